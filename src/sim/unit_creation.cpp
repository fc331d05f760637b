/*
 * Checks and builds units, crates, buildings and environment elements. Most kinds come as a pair:
 * a can_create call tests the request and may complete it with a vehicle, a driver, a footprint or
 * a moved position, and the create call then relies on those values, so both should get the same
 * request. The unit creators take a bare record from create_unit_structure, fill in its fields,
 * derive values and pictures from them and only then put the unit on the map. Refusals leave their
 * text in last_placement_error. While a world is loading, several rules, random draws and links
 * are skipped or undone, since the saved state already holds their results.
 */
#include "sim/unit_creation.hpp"

#include <algorithm>
#include <cctype>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "sim/base_rules.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "sim/terrain_data.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/faces/face_choice.hpp"
#include "world/person_names.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// The reason for the latest refusal. A check that passes leaves it empty, but an empty text does
// not prove success: can_create_building also returns false without a text when units that can
// move hold the site.
std::string last_placement_error;
// Each entry may be empty and is tested before it is called, so units can be made without pictures
// or portraits.
tcreationhooks creation_hooks;

namespace {

// Raises a flag for the lifetime of the guard and lowers it on every exit.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    // A copy would lower the flag a second time, at its own end, so copying is ruled out.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// Always false, so a check can store the text and leave in one return statement.
bool refuse(std::string text) {
    last_placement_error = std::move(text);
    return false;
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // letters beyond ASCII can have in a plain char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Rows come first in hex_rows, so y is the outer index. Outside the map the answer is nil and
// callers must test it.
thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

tenvironment_object* env_on_hex(int32_t x, int32_t y) {
    const thex* h = cell(x, y);
    return h ? h->env_object : nullptr;
}

void prepare_pictures(pjednotka unit) {
    if (creation_hooks.prepare_unit_pictures) creation_hooks.prepare_unit_pictures(unit);
    recolor_unit_palettes(unit);
}

const tdefbuilding* valid_building_def(int32_t btype) {
    // Building types count from 1; 0 and numbers above the loaded maximum give nil, not a read
    // outside the table.
    if (btype < 1 || btype > def_buildings_max) return nullptr;
    return building_def(btype);
}

std::string building_def_error(int32_t btype) { return "Building definition error: druh=" + std::to_string(btype); }

bool is_laboratory_kind(int32_t kind) { return kind >= b_lab && kind <= b_lab_full; }

// The hex two steps from (x, y): one along d1, one along d2.
void two_steps(int32_t x, int32_t y, int32_t d1, int32_t d2, int32_t& ox, int32_t& oy) {
    // Brings any direction into 0..5, negative ones included: 7 becomes 1 and -1 becomes 5.
    const size_t a = static_cast<size_t>(((d1 % 6) + 6) % 6), b = static_cast<size_t>(((d2 % 6) + 6) % 6);
    ox = x + hex_dx[a] + hex_dx[b];
    oy = y + hex_dy[a] + hex_dy[b];
}

// A laboratory's two extension parts: the types the request names (one that names no building,
// such as the 255 of a builder's request, becomes the nation's basic laboratory) and their
// places; the extension flag marks them drawn.
void set_laboratory_values(pjednotka b, const tbuildingcreate& request, const tdefbuilding& def) {
    if (!is_laboratory_kind(def.kind)) return;
    const auto part_type = [&](uint8_t t) {
        if (valid_building_def(t)) return t;
        // The type is kept in one byte, so the search result is clamped; a negative one is stored
        // as 0.
        return static_cast<uint8_t>(std::clamp(find_building_def(b_lab_basic, b->nation), 0, 255));
    };
    b->extension_kinds[1] = part_type(request.kind1);
    b->extension_kinds[2] = part_type(request.kind2);
    b->extension_flag = 1;
    // Reads the building's position and direction, which must be set by now.
    set_building_part_hexes(b);
}

void make_artefact_crate(int32_t x, int32_t y, int32_t amount) {
    tcratecreate request;
    request.head.id = -1;
    request.head.x = x;
    request.head.y = y;
    request.head.hp = 200;
    request.amount = amount;
    request.crate_type = crate_artefact;
    // No can_create_crates comes first, because the wanted hex may be taken. The crate is made and
    // then placed near the spot; if that fails it is destroyed, so no record without a place stays
    // behind.
    pjednotka crate = create_crates(request);
    if (!crate) return;
    if (!place_unit_near(crate, 3)) destroy_unit(crate, false);
}

// Numbers up to 31 pass even if fewer chassis are loaded, as long as the array holds them. Chassis
// 25 and 26, which the code below asks for by number, therefore do not depend on def_chassis_max.
bool chassis_in_table(int32_t c) { return c >= 1 && c <= def_chassis_last && c <= std::max(def_chassis_max, 31); }

}  // namespace

void install_creation_hooks() {
    unit_hooks.drop_artefact = make_artefact_crate;
    creation_hooks.init_portrait = init_person_portrait;
    install_face_hooks();
}

void draw_arrival_offset(pjednotka unit) {
    int32_t dx = random_stream_15(11) - 10;
    int32_t dy = random_stream_15(11) - 10;
    // The offset first points towards lower x and y. If that hex lies outside the map, both signs
    // turn together: at x = 3 an offset of -6 would end at -3, so it becomes 6, and dy changes its
    // sign as well.
    if (hex_outside_map(unit->x + dx, unit->y + dy)) {
        dx = -dx;
        dy = -dy;
    }
    unit->crate_dx = static_cast<int8_t>(dx);
    unit->crate_dy = static_cast<int8_t>(dy);
}

void set_building_part_hexes(pjednotka building) {
    if (!building) return;
    const int32_t d = building->dir;
    // params 1 and 2 hold x and y of the first part, 3 and 4 those of the second. For direction 0
    // the first part lies one step along 1 and one along 2 and faces 3; the second lies along 4
    // and 5 and faces 0. Nothing here follows a later move or turn, so the call has to be repeated
    // after one.
    two_steps(building->x, building->y, d + 1, d + 2, building->params[1], building->params[2]);
    two_steps(building->x, building->y, d + 4, d + 5, building->params[3], building->params[4]);
    building->part_dirs[1] = static_cast<uint8_t>((d + 3) % 6);
    building->part_dirs[2] = static_cast<uint8_t>(d % 6);
}

bool check_unit_identifier(const tunitcreate& head) {
    if (!head.ident.empty()) {
        // Case does not count, and only the first 12 characters of the wanted identifier do:
        // "WatchtowerNorth" is looked up as "WATCHTOWERNO". An empty identifier skips the search,
        // so any number of units may have none.
        const std::string wanted = upper(head.ident.substr(0, 12));
        for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (u && !u->ident.empty() && upper(u->ident) == wanted) {
                return refuse("Identifier '" + head.ident + "' already used");
            }
        }
    }
    // Clears the text left by an earlier check, so what a caller finds after this point belongs to
    // the present one.
    last_placement_error.clear();
    return true;
}

// ---- Persons ----

namespace {

// Whether the person may sit in that vehicle at all (a driver already there does not matter).
bool can_enter_vehicle(const thumancreate& person, pjednotka vehicle) {
    const int32_t cls = person.class_;
    // A class outside the table counts as type 0, which the range for manual control refuses.
    const int32_t type = cls >= 1 && cls <= def_classes_last ? def_human.classes[static_cast<size_t>(cls)].class_type : 0;
    if (vehicle->control == control_manual) return type >= classtype_soldier && type <= classtype_scientist;
    // Any class passes for a rider's animal here; can_create_human tests for the desert warrior
    // itself and gives that refusal its own text. Other kinds of control admit nobody.
    return vehicle->control == control_rider;
}

}  // namespace

bool can_create_human(thumancreate& request) {
    request.vehicle = nullptr;
    if (!check_unit_identifier(request.head)) return false;
    if (request.class_ < 1 || request.class_ > def_classes_max || request.class_ > def_classes_last) {
        return refuse("Class definition error: class=" + std::to_string(request.class_));
    }
    // A person of a nation that draws a name needs a sex the names know (the others are made male).
    const auto type = def_human.classes[static_cast<size_t>(request.class_)].class_type;
    if (request.name.empty() && request.head.nation >= 1 && request.head.nation <= 3 && type >= classtype_soldier &&
        type <= classtype_scientist && request.sex != 1 && request.sex != 2) {
        return refuse("Sex definition error: sex=" + std::to_string(request.sex));
    }
    if (!request.head.place) {
        // A person who is not put on the map cannot lie on it, so crawl is cleared in the request;
        // a loaded world keeps the saved value.
        if (!world_loading) request.crawl = 0;
        return true;
    }
    const int32_t x = request.head.x, y = request.head.y;
    if (hex_blocked(x, y)) return refuse("Coordinates out of map!");
    if (const pjednotka u = unit_on_hex(x, y)) {
        if (u->kind != kind_vehicle) return refuse("Cannot create on another object!");
        if (!can_enter_vehicle(request, u)) return refuse("Cannot enter this vehicle!");
        if (u->control == control_rider && request.class_ != class_desert_warior) {
            return refuse("Only desert warrior can ride mastodont!");
        }
        // A vehicle that has its driver has no room: the person would share its hex.
        if (u->driver) return refuse("Cannot create on another object!");
        // create_human reads this to seat the person instead of placing him on the hex.
        request.vehicle = u;
    }
    last_placement_error.clear();
    return true;
}

pjednotka create_human(thumancreate& request, bool dead) {
    FlagGuard creating(creating_unit);
    pjednotka p = create_unit_structure(request.head, kind_person, request.head.id);
    if (!p) return nullptr;
    // 1. Name, sex, class.
    p->name = request.name.substr(0, 30);
    p->sex = request.sex;
    p->class_ = request.class_;
    p->dead_unit = dead ? 1 : 0;
    const uint8_t type = human_class_type(p);
    // Outside the soldier to scientist types the requested sex is ignored and set to 1.
    if (type < classtype_soldier || type > classtype_scientist) p->sex = 1;
    p->importance = request.importance;
    // 2. Aggressivity.
    int32_t aggressivity = request.aggressivity;
    // -99 asks for a random value. Given values are limited to -50..50.
    if (aggressivity == -99) aggressivity = random_stream_15(100) - 50;
    p->aggressivity = std::clamp(aggressivity, -50, 50);
    // 3. Start values, attributes and skills.
    p->apeman_values = {0, 0, 0};
    p->tamer = nullptr;
    p->other_fourth = 0;
    p->active_attack = 1;
    // The request counts attributes and skills from 0, the unit from 1, hence the shift by one
    // here and below.
    for (size_t i = 1; i <= 2; ++i) p->attributes[i] = static_cast<int16_t>(request.attributes[i - 1]);
    // Limited both by the loaded number of skills and by the size of the arrays.
    const int32_t skills = std::clamp(def_skills_max, 0, def_skills_last);
    for (int32_t s = 1; s <= skills; ++s) {
        p->base_skills[static_cast<size_t>(s)] = static_cast<uint8_t>(std::clamp(request.base_skills[static_cast<size_t>(s - 1)], 0, 255));
    }
    // 4. Skills from bonuses, or from the experience.
    if (!request.experience) {
        for (int32_t s = 1; s <= skills; ++s) {
            const size_t i = static_cast<size_t>(s);
            int32_t level = p->base_skills[i] + request.skill_extra[i - 1];
            // A base of 8 with a bonus of 5 gives 13, which is cut to skill_level_max unless the
            // request allows unlimited skills; even then the level must fit a byte.
            if (!request.unlimited_skills) level = std::min(level, skill_level_max);
            p->skills[i] = static_cast<uint8_t>(std::clamp(level, 0, 255));
        }
        // The experience of a level above 10 is that of 10; the level itself stays.
        const std::array<uint8_t, 5> levels = p->skills;
        experience_from_levels(p);
        if (request.unlimited_skills) p->skills = levels;
    } else {
        for (int32_t s = 1; s <= skills; ++s) p->experience[static_cast<size_t>(s)] = request.skill_extra[static_cast<size_t>(s - 1)];
        levels_from_experience(p);
    }
    // 5. Portrait; a generated face draws from stream 13 with the person's seed.
    p->gallery_mode = request.gallery_mode == 2 ? 0 : request.gallery_mode;
    p->gallery = request.gallery;
    p->face = request.face;
    const tportretrecord* given = request.gallery_mode == 2 ? request.portrait.get() : nullptr;
    // A world being read rebuilds its people's faces after the streams were read: every draw of
    // the rebuild is given back (stream 21 of the clothing, and stream 13 of a gallery face, whose
    // clothing may fall back to the plain choice and whose gallery may be read for the first time
    // in this program), so the loaded game goes on with the streams of the game that was saved.
    const uint32_t kept_13 = random_seeds[13];
    const uint32_t kept_21 = random_seeds[21];
    if (p->gallery_mode == 0) {
        const uint32_t kept = random_seeds[13];
        if (request.face_seed == 0) {
            // A face seed of 0 means that none was given, so a stream standing at 0 is moved to 1
            // first. The stored seed is then a real one, from which the face can be drawn again.
            // On this path the draws stay spent.
            if (random_seeds[13] == 0) set_random_stream_seed(13, 1);
            p->face_seed = static_cast<int32_t>(random_seeds[13]);
            if (creation_hooks.init_portrait) creation_hooks.init_portrait(p, given);
        } else {
            p->face_seed = request.face_seed;
            // With a known seed the face is drawn from it and the stream is put back afterwards,
            // so making this person does not shift the faces of later ones.
            set_random_stream_seed(13, request.face_seed);
            if (creation_hooks.init_portrait) creation_hooks.init_portrait(p, given);
            random_seeds[13] = kept;
        }
    } else {
        p->face_seed = request.face_seed;
        if (creation_hooks.init_portrait) creation_hooks.init_portrait(p, given);
    }
    // Must come after the portrait hook, as it undoes that hook's draws on either path above.
    if (world_loading) {
        random_seeds[13] = kept_13;
        random_seeds[21] = kept_21;
    }
    // The first character of the code as a number, '7' giving 7; no code gives 0.
    p->color_digit = p->color_code.empty() ? 0 : static_cast<uint8_t>(p->color_code[0] - '0');
    // 6. Voice (a local stream: only the sound uses it).
    if (p->voice == 0) {
        // The draw picks one of the odd numbers 1, 3 and 5; a woman's voice is one higher and
        // nation 3 adds ten. A draw of 1 for a woman of nation 3 gives 3 + 1 + 10 = 14. A voice
        // already set is kept.
        int32_t voice = 2 * random_stream_7(3) + 1;
        if (p->sex == 2) voice += 1;
        if (p->nation == 3) voice += 10;
        p->voice = static_cast<uint8_t>(voice);
    }
    // Stands after the draw on purpose of order: whatever was drawn, apemen end with 255, and
    // stream 7 has moved on all the same.
    if (type == classtype_apeman) p->voice = 255;
    // 7. Where it is and how it lies.
    p->inside = request.vehicle;
    p->crawl = request.crawl;
    p->speaker = request.speaker;
    p->anim_legs = 1;
    // People who lie, and the two creature classes named here, get footprint kind 2; the others
    // stand on kind 1.
    p->footprint_kind = (p->crawl || p->class_ == class_tiger || p->class_ == 21) ? 2 : 1;
    p->shape.reset();
    p->max_hp = 1000;
    // 8. Derived values.
    update_unit_stats(p);
    if (creation_hooks.prepare_unit_pictures) creation_hooks.prepare_unit_pictures(p);
    // 9. A name when none is given.
    if (p->name.empty()) {
        // The first argument picks the name table, and nation 2 has one for desert warriors and
        // another for the rest. A person of nation 0 who is no apeman gets no name here.
        int32_t nationality = 0;
        if (type == classtype_apeman && p->nation == 0) {
            nationality = 28;
            p->name = random_person_name(1, 1, nationality);
        } else if (p->nation == 1) {
            p->name = random_person_name(1, p->sex, nationality);
        } else if (p->nation == 2) {
            p->name = random_person_name(p->class_ == class_desert_warior ? 2 : 3, p->sex, nationality);
        } else if (p->nation == 3) {
            p->name = random_person_name(4, p->sex, nationality);
        }
        p->name = p->name.substr(0, 30);
    }
    // 10. Campaign catch-up and limits.
    p->last_mission = request.last_mission;
    // Cleared in the caller's request, so the same request used for another person does not carry
    // this one's mission over.
    request.last_mission = 0;
    p->limits.fill(-1);
    if (mission_number != 0) {
        // Grants the missions missed in between, without the present one: last seen in mission 3
        // and made in mission 6, a person gets missions 4 and 5.
        for (int32_t m = p->last_mission + 1; m < mission_number; ++m) grant_mission_experience(p, m);
        p->last_mission = mission_number;
        if (!multiplayer && mission_number <= mission_exp_limit_count) {
            // Outside a single-player campaign, or past the end of the table, the limits stay at
            // the -1 set above. A table entry of 10 gives a limit of 300 for each skill.
            const int32_t limit = 30 * def_game.mission_exp_limits[mission_number];
            for (int32_t s = 1; s <= skills; ++s) p->limits[static_cast<size_t>(s)] = limit;
        }
    }
    // 11. A person made inside a vehicle follows it.
    pjednotka vehicle = request.vehicle;
    if (vehicle && !world_loading) {
        // The form of follow mode that the unit AI reads: -1 in mode_x and the id of the followed
        // unit in mode_y. A loaded person keeps the saved mode.
        p->mode_x = -1;
        p->mode_y = vehicle->id;
    }
    // 12. Onto the map or into the vehicle.
    if (request.head.place) {
        if (!vehicle) {
            Place_unit(p, true);
        } else {
            p->placed = 0;
            const bool on_map = vehicle->placed != 0;
            // The vehicle leaves its hexes before its driver, side and values change and takes
            // them again afterwards, so the map is entered with the new state. A vehicle that was
            // off the map stays off.
            if (on_map) vacate_unit_hexes(vehicle, true);
            vehicle->driver = p;
            set_unit_side(vehicle, p->side);
            update_unit_stats(vehicle);
            recolor_unit_palettes(vehicle);
            if (on_map) occupy_unit_hexes(vehicle, true);
            redraw_fog_all();
        }
    }
    return p;
}

// ---- Crates ----

bool can_create_crates(const tcratecreate& request) {
    if (request.crate_type > crate_type_last) {
        return refuse("Crate type error: type=" + std::to_string(request.crate_type));
    }
    if (hex_blocked(request.head.x, request.head.y)) return refuse("Coordinates out of map!");
    if (!crate_hex_free(request.head.x, request.head.y)) return refuse("Cannot create here!");
    last_placement_error.clear();
    return true;
}

pjednotka create_crates(const tcratecreate& request) {
    pjednotka c = create_unit_structure(request.head, kind_crate, request.head.id);
    if (!c) return nullptr;
    c->ident.clear();
    c->state = 4;
    c->footprint_kind = 1;
    c->amount = request.amount;
    // Crates belong to side 0 and carry no identifier, whatever the request says; the requested
    // health is replaced by 200 as well.
    set_unit_side(c, 0);
    c->hp = 200;
    c->max_hp = 200;
    c->crate_type = request.crate_type;
    // Drawn even for a crate that is there at once, so each crate uses the same number of draws
    // from stream 15.
    draw_arrival_offset(c);
    if (!request.delayed) {
        // -1 means no arrival is awaited. At tick 1000 a short delay gives 1065 and a long one
        // 1525; only the long one also takes the crate off the map until then.
        c->arrival_tick = -1;
    } else if (request.long_delay) {
        c->arrival_tick = game_tick + 525;
        c->placed = 0;
    } else {
        c->arrival_tick = game_tick + 65;
    }
    if (c->placed) Place_unit(c, false);
    return c;
}

// ---- Vehicles ----

namespace {

// The ring-2 hex of direction k (0..6) of a vehicle at (x, y) facing dir: one step back along
// dir + k, then one step along dir + k + 2 (first) or dir + k + 3 (second).
void ring2_hex(int32_t x, int32_t y, int32_t dir, int32_t k, bool second, int32_t& ox, int32_t& oy) {
    // Adding 3 turns the direction round. For dir 0 and k 0 the first hex is a step along 3 and
    // one along 2, the second two steps along 3, which is straight behind the vehicle. k = 6
    // repeats the pair of k = 0.
    const size_t back = static_cast<size_t>((dir + k + 3) % 6);
    const size_t fwd = static_cast<size_t>((dir + k + (second ? 3 : 2)) % 6);
    ox = x + hex_dx[back] + hex_dx[fwd];
    oy = y + hex_dy[back] + hex_dy[fwd];
}

// One examined hex of the vehicle check; false after a refusal.
bool vehicle_site_hex(tvehiclecreate& request, int32_t x, int32_t y) {
    // A person on the site does not block a vehicle he may drive: he is noted as its driver and
    // create_vehicle later takes him off the map. Any other unit or environment element refuses
    // the site.
    if (env_on_hex(x, y)) return refuse("Cannot create on environment!");
    const pjednotka u = unit_on_hex(x, y);
    if (!u) return true;
    if (u->kind != kind_person) return refuse("Cannot create on another object!");
    if (request.control != control_manual && request.control != control_rider) {
        return refuse("This vehicle cannot be driven by human");
    }
    if (request.control == control_rider && u->class_ != class_desert_warior) {
        return refuse("This animal can be rided only by Desert Warrior");
    }
    // The same person met again on a repeated ring hex is no second driver.
    if (request.driver && request.driver != u) return refuse("Only one man can drive a vehicle!");
    request.driver = u;
    return true;
}

}  // namespace

bool can_create_vehicle(tvehiclecreate& request) {
    // Forgets the driver of an earlier check; otherwise a different person on the site would be
    // refused as a second one.
    request.driver = nullptr;
    if (!check_unit_identifier(request.head)) return false;
    // No chassis is turned down without a text; the identifier check has just emptied it.
    if (request.chassis == 0) return false;
    if (!chassis_in_table(request.chassis)) return refuse("Vehicle definition error: chassis=" + std::to_string(request.chassis));
    if (request.engine < 0 || request.engine > def_engines_last) {
        return refuse("Vehicle definition error: engine=" + std::to_string(request.engine));
    }
    if (request.control < 0 || request.control > def_controls_last) {
        return refuse("Vehicle definition error: control=" + std::to_string(request.control));
    }
    if (request.weapon < 0 || request.weapon > def_weapons_last) {
        return refuse("Vehicle definition error: weapon=" + std::to_string(request.weapon));
    }
    // A vehicle that is not put on the map needs no site, so only its parts are checked.
    if (!request.head.place) return true;
    const int32_t x = request.head.x, y = request.head.y, dir = request.head.dir % 6;
    // 1. The hex and its six neighbours lie in the map.
    for (size_t k = 0; k <= 6; ++k) {
        if (hex_blocked(x + hex_dx[k], y + hex_dy[k])) return refuse("Vehicle out of map!");
    }
    // 2. How many rings the chassis size asks for.
    const int32_t size = def_vehicles.chassis[static_cast<size_t>(request.chassis)].unit_size;
    // The 3 is not a third ring but a mark for the ten-hex shape, which the loop below cuts short.
    const int32_t rings = size == 4 ? 3 : size == 5 ? 2 : 1;
    // 3, 4. Ring 1, then ring 2.
    for (size_t k = 0; k <= 6; ++k) {
        if (!vehicle_site_hex(request, x + hex_dx[k], y + hex_dy[k])) return false;
    }
    if (rings >= 2) {
        for (int32_t k = 0; k <= 6; ++k) {
            for (const bool second : {false, true}) {
                // The ten-hex vehicle needs its seven hexes and three more behind it: both hexes
                // of k = 0 and the first of k = 1. For dir 0 these are the steps 3+2, 3+3 and 4+3.
                // With two full rings the loop goes on over the twelve hexes of ring 2.
                if (rings == 3 && k == 1 && second) {
                    last_placement_error.clear();
                    return true;
                }
                int32_t hx = 0, hy = 0;
                ring2_hex(x, y, dir, k, second, hx, hy);
                // Never read outside the map: such a hex counts as blocking.
                if (hex_blocked(hx, hy)) return refuse("Vehicle out of map!");
                if (!vehicle_site_hex(request, hx, hy)) return false;
            }
        }
    }
    last_placement_error.clear();
    return true;
}

namespace {

// Row i - 1 belongs to part i, and its two values go into specs 0 and 1 of that part. The number
// of rows must stay behemoth_parts.
constexpr std::array<std::array<int8_t, 2>, behemoth_parts> behemoth_part_values{
    {{4, -1}, {14, 2}, {22, 1}, {32, -2}, {8, 1}, {26, -1}, {0, 0}, {12, 0}, {24, 0}}};
constexpr int32_t behemoth_part_chassis = 26;

void make_behemoth_parts(pjednotka behemoth) {
    for (size_t i = 1; i <= behemoth_parts; ++i) {
        tvehiclecreate part;
        part.head.x = behemoth->x;
        part.head.y = behemoth->y;
        part.head.dir = behemoth->dir;
        part.head.side = behemoth->side;
        part.head.nation = behemoth->nation;
        part.head.hp = 1000;
        // The parts never take hexes of their own; they are reached only through the links set
        // below.
        part.head.place = 0;
        part.chassis = behemoth_part_chassis;
        part.engine = engine_xenorite;
        part.control = control_computer;
        part.fuel = 100;
        // This calls create_vehicle from within create_vehicle. It ends because the part chassis
        // is not meant to be of the behemoth type, so whoever changes that chassis must keep this
        // true.
        pjednotka p = create_vehicle(part);
        if (!p) return;
        p->specs[0] = behemoth_part_values[i - 1][0];
        p->specs[1] = behemoth_part_values[i - 1][1];
        // Turns are counted in 36 steps and directions in 6, so direction 2 becomes 12.
        p->weapon_dest_dir = static_cast<int16_t>(behemoth->dir * 6);
        // Linked both ways: the part finds its behemoth in parts[1], the behemoth its part in
        // parts[i].
        p->parts[1] = behemoth;
        behemoth->parts[i] = p;
    }
}

}  // namespace

pjednotka create_vehicle(const tvehiclecreate& request) {
    if (request.chassis <= 0 || request.chassis > def_chassis_last) return nullptr;
    FlagGuard creating(creating_unit);
    pjednotka v = create_unit_structure(request.head, kind_vehicle, request.head.id);
    if (!v) return nullptr;
    // 1, 2. Chassis and parts.
    const int32_t chassis = request.chassis == 15 ? chassis_mastodont : request.chassis;
    v->chassis = static_cast<uint8_t>(chassis);
    v->shown_chassis = v->chassis;
    const tdefchassis& def = def_vehicles.chassis[static_cast<size_t>(chassis)];
    v->footprint_kind = def.unit_size;
    v->move_class = def.movement_type;
    v->vehicle_type = def.vehicle_type;
    // A behemoth and a mastodont get fixed equipment, and what the request asks for is ignored.
    // Everything else takes the requested numbers, clamped because they index the definition
    // tables.
    if (v->vehicle_type == vehicle_type_behemoth) {
        v->engine = engine_xenorite;
        v->control = control_computer;
        v->weapon = 59;
    } else if (v->vehicle_type == vehicle_type_mastodont) {
        v->nation = 0;
        v->engine = engine_xenorite;
        v->control = control_rider;
        v->weapon = 61;
    } else {
        v->engine = static_cast<uint8_t>(std::clamp(request.engine, 0, def_engines_last));
        v->control = static_cast<uint8_t>(std::clamp(request.control, 0, def_controls_last));
        v->weapon = static_cast<uint8_t>(std::clamp(request.weapon, 0, def_weapons_last));
    }
    // 3. Weapon, speed constant, health, driver, cargo.
    v->weapon_rotation = def_vehicles.weapons[v->weapon].rotate_type;
    v->speed_constant = def.movement_type == move_foot ? 24 : v->vehicle_type == vehicle_type_behemoth ? 36 : 16;
    v->max_hp = 1000;
    v->driver = request.driver;
    v->remote_driver = nullptr;
    v->cargo.fill(0);
    // 4. Fuel.
    if (v->engine == engine_combustion || v->engine == engine_solar) {
        v->fuel_capacity = v->engine == engine_combustion ? 100000 : 10000;
        // A negative request is an exact amount and a positive one a percentage: -250 gives 250,
        // while 50 gives 50000 for combustion and 5000 for solar. The 64-bit product cannot
        // overflow before the division.
        v->fuel = request.fuel < 0 ? -request.fuel
                                   : static_cast<int32_t>(int64_t{v->fuel_capacity} * request.fuel / 100);
    } else if (v->engine == engine_xenorite) {
        v->fuel_capacity = 0;
        // This engine has no tank; the 1 only keeps the next test from marking the vehicle as out
        // of fuel.
        v->fuel = 1;
    }
    v->out_of_fuel = v->fuel == 0 ? 1 : 0;
    // 5. Turret direction.
    const uint8_t rot = v->weapon_rotation;
    // These mounts start looking the way the vehicle faces, direction 5 giving 30 of 36; the
    // others start at 0.
    const int32_t turret = (rot == 1 || rot == 3 || rot == 4 || v->vehicle_type == vehicle_type_behemoth) ? v->dir * 6 : 0;
    v->aim_dir = static_cast<int8_t>(turret);
    v->weapon_dest_dir = static_cast<int16_t>(turret);
    // 6. The driver: he leaves the map and sits in the vehicle.
    if (pjednotka d = v->driver) {
        // The driver's hex may lie within the vehicle's footprint, so he gives it up before the
        // vehicle is placed.
        if (d->placed) {
            vacate_unit_hexes(d, true);
            d->placed = 0;
        }
        // The vehicle takes the driver's side, whatever the request named, and does so before its
        // values and colours are worked out.
        set_unit_side(v, d->side);
        d->inside = v;
    }
    // 7. Values and the map.
    update_unit_stats(v);
    prepare_pictures(v);
    if (v->placed) Place_unit(v, true);
    // 8. The parts of a behemoth.
    if (!world_loading && v->vehicle_type == vehicle_type_behemoth) make_behemoth_parts(v);
    return v;
}

pjednotka create_riderless_animal(int32_t x, int32_t y, int32_t dir, int32_t side) {
    tvehiclecreate request;
    request.head.x = x;
    request.head.y = y;
    // Any whole number is accepted as a direction: -1 becomes 5.
    request.head.dir = static_cast<uint8_t>(((dir % 6) + 6) % 6);
    request.head.side = static_cast<uint8_t>(std::clamp(side, 0, 8));
    request.head.nation = 3;
    request.head.hp = 1000;
    request.head.place = 1;
    request.chassis = 25;
    // With computer control the site check refuses a hex where a person stands, so no one nearby
    // ends up as a rider.
    request.control = control_computer;
    request.fuel = 100;
    if (!can_create_vehicle(request)) return nullptr;
    return create_vehicle(request);
}

// ---- Buildings ----

namespace {

// Steps 2 to 6 of the building check, run with a rotated footprint in the request; false after
// a refusal (the caller frees the footprint) and, through `occupied`, a site held by units.
bool building_site_ok(tbuildingcreate& request, const tdefbuilding& def, bool keep_shape, bool strict, bool& occupied,
                      pjednotka preview_builder) {
    const int32_t x = request.head.x, y = request.head.y;
    int32_t largest_slope = 0;
    for (const tshapeitem& item : request.shape->items) {
        const int32_t hx = x + item.x, hy = y + item.y;
        if (hex_blocked(hx, hy)) return refuse("Cannot build on map border");
        const thex& h = hex_rows[hy][hx];
        const pjednotka u = h.occupant;
        // Crates other than artefacts do not count as occupants. Neither does the previewing
        // builder, unless the footprint is kept for a real placement.
        if (u && (keep_shape || u != preview_builder) && !(u->kind == kind_crate && u->crate_type != crate_artefact)) {
            // Hard occupants refuse the site at once; others only raise occupied, and the scan
            // goes on because a later hex may still refuse. With keep_shape a unit that cannot
            // act, or whose side has an attitude other than 1, is hard too.
            const bool hard = u->kind == kind_crate || u->kind == kind_building || u->state == 4 ||
                              (u->side == 0 && u->nation == 0) ||
                              (keep_shape && (!unit_can_act(u) || side_attitudes[request.head.side % 9][u->side % 9] != 1));
            if (hard) return refuse("Cannot build on another unit");
            occupied = true;
        }
        // Unexplored ground stops only a strict preview, and only in fog mode 0.
        if (!keep_shape && strict && fog_mode == 0 && (hex_explored(hx, hy) & explored_mask(your_fog_side())) == 0) {
            return refuse("Cannot build on uknown");
        }
        if (h.env_object) return refuse("Cannot build on environment");
        if (h.ground_type == 4 || h.ground_type == 5) return refuse("Cannot build on water");
        if ((h.ground_type == 3 || h.ground_type == 6) && !world_loading) return refuse("Cannot build on this terrain");
        // The high bit marks a slope beyond any limit. Otherwise eight units make one grade: 23
        // gives 2 and passes, 24 gives 3 and is refused.
        const int32_t slope = (h.slope & 0x80) ? 99 : h.slope / 8;
        largest_slope = std::max(largest_slope, slope);
    }
    if (largest_slope >= 3 && !world_loading) return refuse("Cannot build on this terrain");
    if (!world_loading && program_profile() != ProgramProfile::editor) {
        const pshape entrances = rotate_shape(def.entrances, request.head.dir);
        // One entrance hex that lies inside the map and has blocking flags other than 10 is
        // enough; the remaining ones may be blocked.
        bool usable = false;
        for (const tshapeitem& item : entrances->items) {
            const int32_t hx = x + item.x, hy = y + item.y;
            if (!hex_outside_map(hx, hy) && hex_rows[hy][hx].blocking_flags != 10) usable = true;
        }
        if (!usable) return refuse("Entrance cannot be on blocking hex");
    }
    return true;
}

}  // namespace

namespace {

// The building check up to laying out the footprint: the identifier, the definition and, for a
// request that places, the footprint kind and an extension's factory or a mine's source (either
// may move the request). Nil after a refusal.
const tdefbuilding* building_layout_def(tbuildingcreate& request, int32_t& code) {
    if (!check_unit_identifier(request.head)) return nullptr;
    const tdefbuilding* def = valid_building_def(request.btype);
    if (!def) {
        refuse(building_def_error(request.btype));
        return nullptr;
    }
    // Without a place there is nothing to lay out or to snap, so the definition alone is the
    // answer.
    if (!request.head.place) return def;
    // 1. A footprint the placement can use.
    if (def->shape.items.empty() || def->shape.count() > 1000) {
        refuse("Building shape error!");
        return nullptr;
    }
    // 2. Extensions find their factory, mines their source.
    if (!world_loading) {
        const int32_t kind = def->kind;
        if (kind >= b_ext_track && kind <= b_ext_laser && !extension_preview) {
            // The search works on copies, so a failed link leaves the request where it was.
            int32_t x = request.head.x, y = request.head.y, d = request.head.dir;
            pjednotka factory = nullptr;
            if (!snap_to_extension_slot(x, y, d, factory, request.head.nation, request.head.side)) {
                refuse("Cannot link extension to factory");
                return nullptr;
            }
            request.head.x = x;
            request.head.y = y;
            request.head.dir = static_cast<uint8_t>(d);
            if (factory && unit_building_kind(factory) == b_factory) {
                // A factory takes one extension of each kind. Code 444 lets the caller tell this
                // refusal from the others, which leave the code at 0.
                for (size_t i = 1; i <= 5; ++i) {
                    if (unit_building_kind(factory->extensions[i]) == kind) {
                        code = 444;
                        refuse("Extension already exist");
                        return nullptr;
                    }
                }
            }
        } else if (kind == b_oil_mine || kind == b_xenorite_mine) {
            const bool oil = kind == b_oil_mine;
            auto snap = [oil](int32_t& x, int32_t& y, int32_t side) {
                return oil ? snap_to_oil_deposit(x, y, side) : snap_to_xenorium_deposit(x, y, side);
            };
            int32_t x = request.head.x, y = request.head.y;
            bool found = snap(x, y, request.head.side);
            // Only a request with both kinds at 255 gets the second search, with -1 in place of
            // its side.
            if (!found && request.kind1 == 255 && request.kind2 == 255) found = snap(x, y, -1);
            if (!found) {
                refuse(oil ? "Oil source not found" : "Xenorium source not found");
                return nullptr;
            }
            request.head.x = x;
            request.head.y = y;
        }
    }
    return def;
}

}  // namespace

bool can_create_building(tbuildingcreate& request, bool keep_shape, int32_t& code, bool strict, pjednotka preview_builder) {
    code = 0;
    request.tread = 0;
    // Drops a footprint left by an earlier check, so create_building cannot pick up one that was
    // turned or chosen for another request.
    request.shape.reset();
    const tdefbuilding* def = building_layout_def(request, code);
    if (!def) return false;
    if (!request.head.place) {
        // With keep_shape the turned footprint stays in the request, and create_building takes it
        // over instead of turning the definition's again.
        if (keep_shape) request.shape = rotate_shape(def->shape, request.head.dir);
        return true;
    }
    // 3 to 5. The footprint hexes, the slope and the entrances.
    request.shape = rotate_shape(def->shape, request.head.dir);
    request.tread = 1;
    bool occupied = false;
    if (!building_site_ok(request, *def, keep_shape, strict, occupied, preview_builder)) {
        request.shape.reset();
        request.tread = 0;
        return false;
    }
    // 6. Free, or held only by units that may move away.
    if (occupied) return false;
    last_placement_error.clear();
    if (!keep_shape) request.shape.reset();
    return true;
}

pshape building_footprint_layout(tbuildingcreate& request) {
    // This is a question about layout, not a check, so the text of an earlier refusal is put back.
    // The request itself can still come back moved to a slot or a source.
    const std::string saved_error = last_placement_error;
    int32_t code = 0;
    const tdefbuilding* def = building_layout_def(request, code);
    last_placement_error = saved_error;
    if (!def) return nullptr;
    // The result holds map coordinates, not offsets from the building's hex.
    return translate_shape(*rotate_shape(def->shape, request.head.dir), request.head.x, request.head.y);
}

pjednotka create_building(tbuildingcreate& request) {
    const tdefbuilding* def = valid_building_def(request.btype);
    if (!def) {
        last_placement_error = building_def_error(request.btype);
        return nullptr;
    }
    FlagGuard creating(creating_unit);
    pjednotka b = create_unit_structure(request.head, kind_building, request.head.id);
    if (!b) return nullptr;
    // 1, 2. Type, level and the hex lists.
    b->state = 4;
    b->unitmode = 0;
    b->max_hp = 1000;
    b->hp = request.head.hp;
    b->btype = static_cast<uint8_t>(request.btype);
    b->level = request.level;
    b->footprint_kind = 0;
    // The footprint is moved out of the request, which is left without one; if there was none, it
    // is made from the definition.
    b->shape = request.shape ? std::move(request.shape) : rotate_shape(def->shape, b->dir);
    b->entrances = rotate_shape(def->entrances, b->dir);
    // Worked out from the turned footprint, so it has to follow it.
    b->surroundings = shape_border(*b->shape);
    // 4. Weapon, pool, aim, builder, occupants.
    b->turret_weapon = 0;
    b->pool = 0;
    // Looks opposite to the building's direction, in 36 steps: direction 0 gives 18, and direction
    // 4 gives 42, which wraps to 6.
    b->aim_dir = static_cast<int8_t>(((b->dir + 3) * 6) % 36);
    b->builder = request.builder;
    b->occupant_count = 0;
    // 6. Interface values and the laboratory's extensions.
    b->user_interface = {0, 1, 1, 1, 1};
    set_laboratory_values(b, request, *def);
    // 7. Values; whatever stands on the footprint goes; onto the map.
    update_unit_stats(b);
    prepare_pictures(b);
    // Only a building that goes onto the map crushes anything; an unplaced one leaves the units
    // where its footprint would be alone.
    if (b->placed) {
        for (const tshapeitem& item : b->shape->items) {
            const int32_t hx = b->x + item.x, hy = b->y + item.y;
            if (hex_outside_map(hx, hy)) continue;
            // Done before the building takes its hexes, as afterwards the occupant would be the
            // building itself. The test against b keeps it from destroying itself.
            if (const pjednotka u = hex_rows[hy][hx].occupant; u && u != b) destroy_unit(u, true);
        }
    }
    // 3. The base: none while unplaced; a negative one makes a new base.
    b->base = b->placed ? request.base : 0;
    if (b->placed) occupy_unit_hexes_with_surroundings(b, true);
    if (b->placed && request.base < 0) {
        // create_base starts from a building that belongs to no base, not from the negative
        // request.
        b->base = 0;
        create_base(b);
    }
    // 5. Factory extensions are linked anew.
    if (!world_loading) {
        const int32_t kind = def->kind;
        // Run for workshops, factories and extensions alike, so the link is made whichever of them
        // was built first.
        if (kind == b_workshop || kind == b_factory || (kind >= b_ext_track && kind <= b_ext_laser)) {
            link_factory_extensions(b->side);
        }
    }
    b->teleport_exit_x = 0;
    b->teleport_exit_y = 0;
    b->dismantle = 0;
    b->dismantle_threshold = b->hp;
    return b;
}

std::unique_ptr<tclovek> create_fog_building(const tbuildingcreate& request) {
    const tdefbuilding* def = valid_building_def(request.btype);
    if (!def) {
        last_placement_error = building_def_error(request.btype);
        return nullptr;
    }
    // Only a loose record, owned by the caller: it is not placed, and no stats or pictures are
    // worked out for it. It carries just type, level, footprint and laboratory parts.
    std::unique_ptr<tclovek> b = new_unit_record(request.head, kind_building);
    b->btype = static_cast<uint8_t>(request.btype);
    b->level = request.level;
    b->footprint_kind = 0;
    b->shape = rotate_shape(def->shape, b->dir);
    set_laboratory_values(b.get(), request, *def);
    return b;
}

namespace {

// The common part of upgrade and conversion: the new type with a new build phase, and the
// construction starts.
void rebuild_as(pjednotka b, int32_t btype) {
    const bool on_map = b->placed != 0;
    // The building leaves the map in its old state and comes back below in the new one. The
    // footprint, entrance and border lists are not made anew here.
    if (on_map) vacate_unit_hexes_with_surroundings(b, true);
    // Sets the flag again in case leaving the hexes changed it, so the stats below see a placed
    // building as placed.
    b->placed = on_map ? 1 : 0;
    b->btype = static_cast<uint8_t>(btype);
    // The limit keeps the argument from going negative for a building of level 0.
    b->anim_state = random_stream_15(std::max(0, b->level - 1));
    b->construct.fill(0);
    b->research = 0;
    b->suspend = 0;
    update_unit_stats(b);
    prepare_pictures(b);
    b->action = 18;
    b->action_started = 1;
    if (on_map) {
        b->placed = 1;
        occupy_unit_hexes_with_surroundings(b, true);
    }
}

}  // namespace

void upgrade_building(pjednotka building, int32_t lab_kind) {
    if (!building || building->kind != kind_building) return;
    const tdefbuilding* def = building_def(building->btype);
    if (!def) return;
    // A laboratory may name the kind it turns into; a negative lab_kind, or another building,
    // follows the definition. A negative result means there is nothing to upgrade to.
    const int32_t next_kind = is_laboratory_kind(def->kind) && lab_kind >= 0 ? lab_kind : def->upgraded_to;
    if (next_kind < 0) return;
    const int32_t btype = find_building_def(next_kind, building->nation);
    // The nation has no building of that kind, so the old one stays untouched.
    if (btype <= 0) return;
    rebuild_as(building, btype);
}

void convert_building(pjednotka building, int32_t btype) {
    if (!building || building->kind != kind_building || !valid_building_def(btype)) return;
    // Read before the rebuild, since the kind comes from the type that is about to be replaced.
    const int32_t kind = unit_building_kind(building);
    const int32_t weapon = building->turret_weapon;
    rebuild_as(building, btype);
    // A converted bunker or turret carries its old weapon along in the parameter of the
    // construction action.
    if (kind == b_bunker || kind == b_turret) building->action_par[0] = weapon;
}

void crates_on_site(const tbuildingcreate& request, std::array<int32_t, 5>& out) {
    out.fill(0);
    const tdefbuilding* def = valid_building_def(request.btype);
    if (!def) return;
    const pshape shape = rotate_shape(def->shape, request.head.dir);
    for (const tshapeitem& item : shape->items) {
        const pjednotka u = unit_on_hex(request.head.x + item.x, request.head.y + item.y);
        if (!u || u->kind != kind_crate || u->crate_type > 3) continue;
        // Index 0 holds the total, 1 to 4 the crate types 0 to 3. A crate of type 2 with amount 5
        // adds 50 to index 3 and 50 to the total. Higher types, artefacts among them, are left
        // out.
        out[static_cast<size_t>(u->crate_type) + 1] += 10 * u->amount;
        out[0] += 10 * u->amount;
    }
}

// ---- Weapons ----

void set_unit_weapon(pjednotka unit, int32_t weapon, bool keep_on_map) {
    if (!unit || (unit->kind != kind_vehicle && unit->kind != kind_building)) return;
    if (weapon < 0 || weapon > def_weapons_last) return;
    // keep_on_map leaves the hexes alone altogether; otherwise the unit is taken off before the
    // weapon changes and put back once its stats are new.
    const bool on_map = unit->placed != 0 && !keep_on_map;
    if (on_map) vacate_unit_hexes(unit, true);
    // The old weapon's link and field must go while the unit still carries that weapon, because
    // these tests look at the present state.
    if (has_double_laser(unit)) unlink_double_laser(unit, nullptr, true);
    if (has_time_lapser(unit)) remove_time_lapser_field(unit);
    if (unit->kind == kind_building) {
        unit->turret_weapon = static_cast<uint8_t>(weapon);
    } else {
        unit->weapon = static_cast<uint8_t>(weapon);
        unit->weapon_rotation = def_vehicles.weapons[static_cast<size_t>(weapon)].rotate_type;
    }
    prepare_pictures(unit);
    update_unit_stats(unit);
    if (on_map) occupy_unit_hexes(unit, true);
}

// ---- Environment ----

bool can_create_environment(tenvironmentcreate& request) {
    if (hex_outside_map(request.x, request.y)) return refuse("Coordinates out of map!");
    // The set is tested before it is used as an index; the order of the two conditions matters.
    if (request.set < 1 || request.set > def_enviroments_last ||
        def_enviroments.elements[request.set].count < request.check_variant) {
        return refuse("No object of this number!");
    }
    const tdefenviroment& def = def_enviroments.elements[request.set];
    // A set named by ENVIROMENT_TYPE has its z-buffer flag raised.
    if (!def.zbuffer || request.set > def_enviroments_max) return refuse("This set of elements is not defined!");
    // Filled in from the definition for create_environment, which copies both fields as they
    // stand.
    request.type = def.type;
    request.obstacle = def.obstacle ? 1 : 0;
    // Elements that are no obstacle may share their hex with a unit or another element.
    if (request.obstacle) {
        const thex& h = hex_rows[request.y][request.x];
        if (h.env_object) return refuse("Cannot create on another enviroment element!");
        if (h.occupant) return refuse("Cannot create on a unit!");
    }
    last_placement_error.clear();
    return true;
}

tenvironment_object* create_environment(const tenvironmentcreate& request) {
    if (environment_count >= max_environment_objects) return nullptr;
    auto* e = new tenvironment_object{};
    e->x = request.x;
    e->y = request.y;
    e->set = request.set;
    // An unusable set falls back to set 1 and a variant past the end to variant 1, so the picture
    // hook gets numbers that the tables were asked about.
    if (e->set < 1 || e->set > def_enviroments_last || !def_enviroments.elements[e->set].zbuffer) e->set = 1;
    e->variant = request.variant;
    if (e->variant > def_enviroments.elements[e->set].count) e->variant = 1;
    e->type = request.type == 1 ? 2 : request.type;
    e->obstacle = request.obstacle;
    if (creation_hooks.load_environment_pictures) creation_hooks.load_environment_pictures(e);
    // On success the list keeps the element until destroy_environment deletes it. On failure it is
    // freed here, pictures first, and the caller gets nil.
    if (!add_env_object(e)) {
        if (creation_hooks.free_environment_pictures) creation_hooks.free_environment_pictures(e);
        delete e;
        return nullptr;
    }
    return e;
}

void destroy_environment(tenvironment_object* element) {
    if (!element) return;
    if (creation_hooks.free_environment_pictures) creation_hooks.free_environment_pictures(element);
    remove_sight_sources_at(-1, element->x, element->y);
    // The element is taken off the list before it is deleted, so nothing on the map still points
    // to it.
    remove_env_object(element);
    delete element;
}

void crush_environment_at(int32_t x, int32_t y) {
    tenvironment_object* e = env_on_hex(x, y);
    if (!e) return;
    if (e->set < 1 || e->set > def_enviroments_last || !def_enviroments.elements[e->set].destroy) return;
    // Copied because the element no longer exists when the sight and terrain around it are worked
    // out again.
    const int32_t ex = e->x, ey = e->y;
    // The two sight calls frame the removal: one with false while the element still stands, one
    // with true when it is gone. Passability and ground are refreshed last, from the cleared hex.
    refresh_sight_around(nullptr, ex, ey, false, 0);
    destroy_environment(e);
    refresh_sight_around(nullptr, ex, ey, true, 0);
    compute_square_hex_passability(ex, ey, 2);
    compute_hex_ground_rings(ex, ey, 2, 3);
}

void crush_environment_around(pjednotka unit) {
    if (!unit) return;
    for (int32_t ring = 1; ring <= 2; ++ring) {
        // Each ring starts at its corner in direction 4 and walks six sides of ring steps each, so
        // rings 1 and 2 cover 6 + 12 = 18 hexes. The unit's own hex is not touched.
        int32_t x = unit->x + hex_dx[4] * ring, y = unit->y + hex_dy[4] * ring;
        for (size_t d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < ring; ++i) {
                crush_environment_at(x, y);
                x += hex_dx[d];
                y += hex_dy[d];
            }
        }
    }
}

}  // namespace vnta
