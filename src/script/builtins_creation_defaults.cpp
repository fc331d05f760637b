// Built-ins InitUc, InitHc, InitVc and InitBc: the defaults of the creation parameters that a
// script sets through the uc_, hc_, vc_ and bc_ engine variables before it creates a unit.
#include "script/builtin_calls.hpp"
#include "script/builtin_families.hpp"
#include "script/mission_variables.hpp"

namespace vnta {

// Scripts have no identifier among the creation parameters: their units are made without one.
void init_unit_create_defaults() {
    uc_request.id = 0;
    uc_request.ident.clear();
    uc_request.place = 0;
    uc_request.x = -1;
    uc_request.y = -1;
    uc_request.dir = 0;
    uc_request.side = 1;
    uc_request.nation = 1;
    uc_request.hp = 1000;
}

// The importance, the face number and the aggressivity keep their values.
void init_human_create_defaults() {
    hc_request.name.clear();
    hc_request.sex = 1;
    hc_request.class_ = 1;
    hc_request.attributes = {10, 10};
    hc_request.base_skills = {};
    hc_request.skill_extra = {};
    hc_request.experience = 0;
    hc_request.last_mission = 0;
    hc_request.vehicle = nullptr;
    hc_request.gallery.clear();
    hc_request.crawl = 0;
    hc_request.speaker = 64;
    hc_request.face_seed = 0;
}

void init_vehicle_create_defaults() {
    vc_request.chassis = 1;
    vc_request.engine = 1;
    vc_request.control = 1;
    vc_request.weapon = 1;
    vc_request.driver = nullptr;
    vc_request.fuel = 100;
}

// The tread flag is the reset's to set, not InitBc's.
void init_building_create_defaults() {
    bc_request.btype = 1;
    bc_request.level = 0;
    bc_request.base = -1;
    bc_request.builder = nullptr;
    bc_request.kind1 = 1;
    bc_request.kind2 = 1;
}

void install_creation_default_builtins(ZuveBuiltinBodies& bodies) {
    bodies[18] = [](tzuvevalue&, const ZuveArguments&) { init_unit_create_defaults(); };
    bodies[19] = [](tzuvevalue&, const ZuveArguments&) { init_human_create_defaults(); };
    bodies[20] = [](tzuvevalue&, const ZuveArguments&) { init_vehicle_create_defaults(); };
    bodies[21] = [](tzuvevalue&, const ZuveArguments&) { init_building_create_defaults(); };
}

}  // namespace vnta
