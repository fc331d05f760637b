#pragma once
// Test fixture for the building, vehicle, environment, shape, technology, upgrade, biography and
// sound definitions: those tables (and the ones of definition_test_support.hpp) back to their
// state at program start around each test.
#include "definition_test_support.hpp"
#include "ui/program_profile.hpp"
#include "world/def_bio.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_sounds.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"

namespace vnta::test {

inline void reset_more_definition_tables() {
    def_buildings = {};
    def_building_slots = initial_building_slots;
    def_buildings_max = 0;
    def_vehicles = {};
    def_wheels_max = def_chassis_max = def_engines_max = def_controls_max = def_weapons_max = 0;
    def_enviroments = {};
    def_enviroments_max = 0;
    def_shapes = {};
    def_techs = {};
    def_techs_max = 0;
    def_upgrades = {};
    def_upgrades_max = 0;
    def_nationalities = {};
    def_names.assign(1, std::string());
    def_name_index.clear();
    def_name_bucket_starts = {};
    def_name_band_weights = {};
    def_explosions = {};
    def_explosions_count = 0;
    def_exclamations = {};
    def_exclamations_count = 0;
    def_voices = {};
    def_voices_count = 0;
    def_music = {};
    def_music_count = 0;
    def_music_counts = {};
}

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
