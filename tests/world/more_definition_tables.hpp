#pragma once
// Test fixture for the building, vehicle, environment, shape, technology, upgrade, biography and
// sound definitions: those tables (and the ones of definition_test_support.hpp) back to their
// state at program start around each test.
#include "definition_test_support.hpp"
#include "platform/program_profile.hpp"
#include "world/def_bio.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_sounds.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"

namespace vnta::test {

inline void reset_more_definition_tables() { clear_game_definitions(); }

class MoreDefinitions : public Definitions {
protected:
    void SetUp() override {
        Definitions::SetUp();
        reset_more_definition_tables();
    }
    void TearDown() override {
        reset_more_definition_tables();
        set_program_profile(ProgramProfile::game);
        Definitions::TearDown();
    }
};

}  // namespace vnta::test
