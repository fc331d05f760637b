// The unit section of the world-state file, "NEW_UNITS": every unit record with its creation
// values (DEFINITION) and its running state (GAME_STATE, with the task list), the reading of one
// unit (`load_unit`) through the same creation checks that scripts and the editor use, and the
// steps after the whole file: the serving links of the clear-way requests and the rebuild of the
// units' map presence and derived values.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "save/world_state_sections.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "sim/sight.hpp"
#include "sim/sight_cells.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/definition_loader.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/shape.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// The four lists are handed over while the program's globals are being set up, so the accessor
// functions called here must work before main starts. The drawing and refusal hooks are not set
// here, which is why the code below tests them before each call.
tworldstatehooks world_state_hooks = [] {
    tworldstatehooks h;
    h.samples = side_statistics_samples();
    h.hits = pending_hit_list();
    h.projectiles = projectile_list();
    h.craters = ground_spot_list();
    return h;
}();
// Tells the reader which clock to use for the ticks it rebuilds from a duration. When true, crate
// arrival and driver ticks count from 0; when false, they count from the current game_tick. It
// must hold its final value before the first unit is read.
bool world_state_new_mission = false;

namespace world_state_detail {

namespace {

// ---- Values ----

[[noreturn, gnu::noinline, gnu::cold]] void raise_out_of_range(int32_t v, const char* what) {
    raise_load_error(std::string(what) + " " + std::to_string(v) + " out of range");
}
// Inline: a unit is some fifty checked values.
inline int32_t load_int_in(int32_t low, int32_t high, const char* what) {
    // Both bounds are inclusive. The value has already been taken from the stream when the test
    // fails, and the raise ends the load, so callers need no error path of their own.
    const int32_t v = load_int();
    if (v < low || v > high) [[unlikely]] raise_out_of_range(v, what);
    return v;
}
// The check comes before the cast, so a 256 in the file stops the load instead of wrapping
// silently to 0. The signed readers below work the same way.
uint8_t load_u8(const char* what) { return static_cast<uint8_t>(load_int_in(0, 255, what)); }
int8_t load_i8(const char* what) { return static_cast<int8_t>(load_int_in(-128, 127, what)); }
int16_t load_i16(const char* what) { return static_cast<int16_t>(load_int_in(INT16_MIN, INT16_MAX, what)); }
uint8_t load_flag() { return load_bool() ? 1 : 0; }
// A counter, tick or other running value of a unit. The game moves its counters by one a tick
// (or by small steps), so a game of five months (at 35 ticks a second) stays within the bound,
// and a value read within it leaves every counter, sum and difference of the tick within the 32
// bits for more than a year of play.
int32_t load_unit_value(const char* what) { return load_int_in(-unit_value_bound, unit_value_bound, what); }
// A coordinate: far enough for any map, small enough that no sum overflows.
int32_t load_coordinate(const char* what) { return load_int_in(-100000, 100000, what); }

void entry(uint8_t k) { save_keyword(k); }
void end_entry() { save_newline(); }

}  // namespace

// ---- Entries a unit block and a remembered building share ----

void write_state_entry(uint8_t k, const tclovek& u) {
    // The keyword goes out before the switch, so a keyword that is not among the cases would still
    // leave a bare entry in the file. Callers therefore pass just the eight handled here. The
    // order of the values in each case is the format, and read_state_entry must take them in the
    // same order.
    save_keyword(k);
    switch (k) {
        case kw("ACTION"):
            save_int(u.action);
            save_bool(u.action_started != 0);
            save_int(u.action_duration);
            save_int(u.action_progress);
            break;
        case kw("MOVE"):
            save_int(u.move_x);
            save_int(u.move_y);
            save_int(u.move_dir);
            save_int(u.move_step);
            save_bool(u.moving != 0);
            break;
        case kw("STATE"):
            save_int(u.state);
            save_int(u.state_tick);
            break;
        case kw("WEAPON_LOADING"):
            save_int(u.volley_left);
            save_int(u.reload_left);
            break;
        case kw("ATTACK"):
            save_int(u.attack_anim);
            save_int(u.aim_dir);
            save_bool(u.aiming != 0);
            save_int(u.attack_cooldown);
            break;
        case kw("PLAN"):
            save_int(u.plan);
            save_bool(u.plan_flag != 0);
            break;
        case kw("ANIM_STATES"):
            save_int(u.anim_state);
            save_int(u.amount);
            save_int(u.arrival_tick);
            save_int(u.anim_state2);
            break;
        case kw("DYING"): save_int(u.dying); break;
        default: break;
    }
    save_newline();
}

// Counterpart of write_state_entry. It returns true once it has consumed the values of an entry,
// and false without touching the stream when the keyword is not one of its own, so the caller can
// still raise the unexpected-keyword error. The keyword itself has already been read by the
// caller.
bool read_state_entry(uint8_t k, tclovek& u) {
    switch (k) {
        case kw("ACTION"):
            u.action = load_u8("ACTION");
            u.action_started = load_flag();
            // The duration may not be negative, while the progress below may be: it goes through
            // the symmetric bound of the running values.
            u.action_duration = load_int_in(0, unit_value_bound, "ACTION duration");
            u.action_progress = load_unit_value("ACTION progress");
            return true;
        case kw("MOVE"): {
            u.move_x = load_coordinate("MOVE");
            u.move_y = load_coordinate("MOVE");
            const uint8_t dir = load_u8("MOVE");
            // A hex has six directions, 0 to 5. A larger byte is turned into 0 rather than
            // refused, so a stored 7 gives direction 0 and the load goes on. POS in the definition
            // does the same.
            u.move_dir = dir > 5 ? 0 : dir;
            u.move_step = load_u8("MOVE");
            u.moving = load_flag();
            return true;
        }
        case kw("STATE"):
            u.state = load_u8("STATE");
            u.state_tick = load_unit_value("STATE");
            return true;
        case kw("WEAPON_LOADING"):
            u.volley_left = load_u8("WEAPON_LOADING");
            u.reload_left = load_u8("WEAPON_LOADING");
            return true;
        case kw("ATTACK"):
            u.attack_anim = load_i8("ATTACK");
            u.aim_dir = load_i8("ATTACK");
            u.aiming = load_flag();
            u.attack_cooldown = load_unit_value("ATTACK");
            return true;
        case kw("PLAN"):
            u.plan = load_unit_value("PLAN");
            u.plan_flag = load_flag();
            return true;
        case kw("ANIM_STATES"):
            u.anim_state = load_unit_value("ANIM_STATES");
            u.amount = load_unit_value("ANIM_STATES");
            u.arrival_tick = load_unit_value("ANIM_STATES");
            u.anim_state2 = load_unit_value("ANIM_STATES");
            return true;
        case kw("DYING"): u.dying = load_unit_value("DYING"); return true;
        default: return false;
    }
}

namespace {

// ---- Unit references of the section ----

// SERVE_FOR entries: the server, and the owner of the record it serves (0 in the file: none,
// kept as `none` until the links are made).
struct ServeLink {
    // These are raw pointers. A link is made just for a unit that was really created, and `owner`
    // stays null until the noted unit references are resolved.
    pjednotka unit = nullptr;
    pjednotka owner = nullptr;
    bool none = false;
};
// A deque, because SERVE_FOR hands the address of a link's `owner` to the reference list while
// later units still add links. Growing a deque at its end leaves existing elements where they are;
// a vector would move them and the noted addresses would dangle.
std::deque<ServeLink>& serve_links() {
    static std::deque<ServeLink> links;
    return links;
}

// Units refused at creation: their running state is read into one of these and dropped once the
// references into it are resolved.
std::vector<std::unique_ptr<tclovek>>& scratch_units() {
    static std::vector<std::unique_ptr<tclovek>> units;
    return units;
}

// ---- Writer ----

void write_task(const ttasknode& t) {
    // One task becomes a TASK entry, PARAMS if needed, and PATROL. The last two carry no task
    // number: load_tasks applies them to the task read most recently, so they have to follow their
    // own TASK directly.
    entry(kw("TASK"));
    // The letter is stored as a string of one character, which the reader takes back with
    // load_char.
    save_string(std::string(1, static_cast<char>(t.letter)));
    save_int(t.x);
    save_int(t.y);
    save_unit_reference(t.target);
    end_entry();
    // Both parameters are left out when both are zero; one non-zero value is enough to write the
    // pair. With 0 and 5 the entry is "PARAMS 0 5".
    if (t.param1 != 0 || t.param2 != 0) {
        entry(kw("PARAMS"));
        save_int(t.param1);
        save_int(t.param2);
        end_entry();
    }
    entry(kw("PATROL"));
    save_bool(t.cycle != 0);
    end_entry();
    save_newline();
}

// Writes what the unit needs to be created again; the values that change while it acts belong to
// write_game_state. What is written here is run through the creation checks on loading, so a value
// those checks refuse costs the unit its place in the loaded world.
void write_definition(const tclovek& u) {
    save_keyword_line(kw("DEFINITION"));
    save_indent();
    if (!u.ident.empty()) {
        entry(kw("IDENT"));
        // Cut to 12 characters here and again in read_definition, so the two limits should change
        // together.
        save_string(u.ident.substr(0, 12));
        end_entry();
    }
    // A unit whose action is action_off_map is written as unplaced even though its `placed` field
    // may be set, because the creation must not put it on a hex. The ACTION entry of the game
    // state sets `placed` again once the unit exists.
    if (!u.placed || u.action == action_off_map) save_keyword_line(kw("UNPLACED"));
    if (u.dead_unit) save_keyword_line(kw("DEADUNIT"));
    entry(kw("POS"));
    save_int(u.x);
    save_int(u.y);
    save_int(u.dir);
    end_entry();
    entry(kw("SIDE"));
    save_int(u.side);
    end_entry();
    entry(kw("NATION"));
    save_int(u.nation);
    end_entry();
    entry(kw("HP"));
    save_int(u.hp);
    end_entry();
    switch (u.kind) {
        case kind_person:
            save_keyword_line(kw("HUMAN"));
            save_indent();
            entry(kw("NAME"));
            save_string(u.name);
            end_entry();
            entry(kw("SEX"));
            save_int(u.sex);
            end_entry();
            entry(kw("ATTR"));
            save_int(u.attributes[1]);
            save_int(u.attributes[2]);
            end_entry();
            entry(kw("CLASS"));
            save_int(u.class_);
            end_entry();
            if (u.importance > 0) {
                entry(kw("IMPORTANCE"));
                save_int(u.importance);
                end_entry();
            }
            // The face number is saved here together with the gallery name, and this is the copy
            // the reader uses. The separate FACE entry further down is read and dropped.
            if (u.gallery_mode == 1) {
                entry(kw("GALERY"));
                save_string(u.gallery);
                save_int(u.face);
            }
            if (u.last_mission != 0) {
                entry(kw("LAST_MISSION"));
                save_int(u.last_mission);
                end_entry();
            }
            entry(kw("BSKILLS"));
            // The skill arrays of a unit are used from index 1 to 4, while the creation request
            // counts from 0. create_from_request shifts by one when it puts the values back.
            for (size_t s = 1; s <= 4; ++s) save_int(u.base_skills[s]);
            end_entry();
            entry(kw("EXPERIENCES"));
            for (size_t s = 1; s <= 4; ++s) save_int(u.experience[s]);
            end_entry();
            entry(kw("COLORS"));
            save_int(u.colors[0]);
            save_int(u.colors[1]);
            end_entry();
            entry(kw("COLOR_CODE"));
            save_string(u.color_code);
            end_entry();
            entry(kw("FACE"));
            save_int(u.face);
            end_entry();
            if (u.aggressivity != 0) {
                entry(kw("AGGRESSIVITY"));
                save_int(u.aggressivity);
                end_entry();
            }
            entry(kw("SPEAKER"));
            // A space, a control character or a quotation mark is replaced by '@', the letter
            // load_unit also starts from when the entry is absent. An undefined speaker therefore
            // comes back as '@'.
            save_string(std::string(1, u.speaker > ' ' && u.speaker != '"' ? u.speaker : '@'));
            end_entry();
            if (u.voice != 0) {
                entry(kw("VOICE"));
                save_int(u.voice);
                end_entry();
            }
            if (u.crawl) save_keyword_line(kw("CRAWL"));
            entry(kw("RANDOM_SEED"));
            save_int(u.face_seed);
            end_entry();
            save_unindent();
            break;
        case kind_vehicle:
            save_keyword_line(kw("VEHICLE"));
            save_indent();
            entry(kw("CHASSIS"));
            save_int(u.chassis);
            entry(kw("COMBINATION"));
            save_int(u.engine);
            save_int(u.control);
            save_int(u.weapon);
            end_entry();
            save_unindent();
            break;
        case kind_building:
            save_keyword_line(kw("BUILDING"));
            save_indent();
            entry(kw("TYPE"));
            save_int(u.btype);
            entry(kw("LEVEL"));
            save_int(u.level);
            entry(kw("BASE"));
            save_int(u.base);
            entry(kw("PARAMS"));
            save_int(u.extension_kinds[1]);
            save_int(u.extension_kinds[2]);
            end_entry();
            save_unindent();
            break;
        // Everything that is not a person, vehicle or building is written as a crate; kind_keyword
        // makes the same choice for the word after UNIT.
        default: {
            save_keyword_line(kw("CRATE"));
            save_indent();
            entry(kw("SIZE"));
            save_int(u.amount);
            // The file holds the ticks still to go, not the tick of arrival, so it stays valid
            // whatever clock the loading game runs on. A crate due at tick 5000, saved at tick
            // 4200, gets 800. One that has already arrived gets -1, which the reader takes as no
            // arrival tick to set.
            save_int(u.arrival_tick > game_tick ? u.arrival_tick - game_tick : -1);
            end_entry();
            entry(kw("CRATE_TYPE"));
            save_int(u.crate_type);
            end_entry();
            save_unindent();
            break;
        }
    }
    save_unindent();
    save_keyword_line(kw("END_OF_DEFINITION"));
}

// Fetches the smoke of a unit from the drawing side. With no hook set the result is an empty
// state, and the smoke entries are then simply left out of the file.
tunitdrawstate drawing_of(const tclovek& u) {
    tunitdrawstate d;
    if (world_state_hooks.unit_drawing.get) world_state_hooks.unit_drawing.get(u, d);
    // The reader refuses a SMOKE_ELEMENTS count above max_smoke_elements, so a longer list is cut
    // here; writing it whole would produce a file that cannot be loaded.
    if (d.smoke.size() > max_smoke_elements) d.smoke.resize(max_smoke_elements);
    return d;
}

void write_person_state(const tclovek& u) {
    save_keyword_line(kw("HUMAN"));
    save_indent();
    // A first limit below zero means that no limits are set, and the entry is left out.
    // read_game_state fills the array with -1 beforehand, so the absence of the entry gives the
    // same state back.
    if (u.limits[1] >= 0) {
        entry(kw("LIMITS"));
        for (size_t s = 1; s <= 4; ++s) save_int(u.limits[s]);
        end_entry();
    }
    if (u.inside) {
        entry(kw("INSIDE"));
        save_unit_reference(u.inside);
        end_entry();
    }
    entry(kw("ANIM_LEGS"));
    save_bool(u.anim_legs != 0);
    end_entry();
    // A zero value leaves no entry, so after loading the field has whatever it held before the
    // entries were read. That is the creation's value, except for ACTIVE_ATTACK, which
    // read_game_state clears first. A field that a creation fills with something else needs the
    // same clearing.
    const auto int_entry = [](uint8_t k, int32_t v) {
        if (v == 0) return;
        entry(k);
        save_int(v);
        end_entry();
    };
    int_entry(kw("TASKDELAY"), u.task_delay);
    int_entry(kw("REMOTECOUNT"), u.remote_count);
    if (u.tamer) {
        entry(kw("TAMER"));
        save_unit_reference(u.tamer);
        end_entry();
    }
    int_entry(kw("ACTIVE_ATTACK"), u.active_attack);
    // An apeman's values, and the taming progress an animal keeps in them.
    if (human_class_type(const_cast<pjednotka>(&u)) == classtype_apeman || u.apeman_state != 0 ||
        std::any_of(u.apeman_values.begin(), u.apeman_values.end(), [](int32_t v) { return v != 0; })) {
        entry(kw("APEMAN_PARAMS"));
        for (int32_t v : u.apeman_values) save_int(v);
        save_int(u.apeman_state);
        end_entry();
    }
    int_entry(kw("CHARGE"), u.charge);
    // For a person CARGO is a kind and an amount. The same keyword in a vehicle's block carries a
    // slot and an amount, and the reader tells them apart by the kind of the unit.
    if (u.cargo_kind > 0) {
        entry(kw("CARGO"));
        save_int(u.cargo_kind);
        save_int(u.cargo_amount);
        end_entry();
    }
    // The count reaches up to the last field that is not zero, and the fields before it are
    // written even when they are zero. With only other_third at 7 the entry reads count 3, then 0,
    // false, 7. With all four at zero nothing is written.
    const int32_t other = u.other_fourth != 0 ? 4 : u.other_third != 0 ? 3 : u.other_flag != 0 ? 2 : u.other_value != 0 ? 1 : 0;
    if (other > 0) {
        entry(kw("OTHER"));
        save_int(other);
        save_int(u.other_value);
        if (other >= 2) save_bool(u.other_flag != 0);
        if (other >= 3) save_int(u.other_third);
        if (other >= 4) save_int(u.other_fourth);
        end_entry();
    }
    save_unindent();
}

void write_vehicle_state(const tclovek& u, const tunitdrawstate& d) {
    save_keyword_line(kw("VEHICLE"));
    save_indent();
    // A vehicle with the xenorite engine gets no fuel entry and keeps after loading the fuel its
    // creation gave it.
    if (u.engine != engine_xenorite) {
        entry(kw("NEW_FUEL"));
        save_int(u.fuel);
        save_bool(u.out_of_fuel != 0);
        end_entry();
    }
    // The exact driver_tick is not stored, just whether it is above zero. The reader turns that
    // flag into a tick 100 after the loading clock. The entry is also needed without a driver when
    // the tick lies more than 100 ahead.
    if (u.driver || u.driver_tick > game_tick + 100) {
        entry(kw("IS_DRIVER"));
        save_unit_reference(u.driver);
        save_bool(u.driver_tick > 0);
        end_entry();
    }
    if (u.remote_driver) {
        entry(kw("IS_REMOTE_DRIVER"));
        save_unit_reference(u.remote_driver);
        end_entry();
    }
    entry(kw("WEAPON_DEST_DIR"));
    save_int(u.weapon_dest_dir);
    end_entry();
    if (d.smoke_intensity[1] != 0) {
        entry(kw("SMOKE_INTENSITY"));
        for (uint8_t v : d.smoke_intensity) save_int(v);
        end_entry();
    }
    if (!d.smoke.empty()) {
        entry(kw("SMOKE_ELEMENTS"));
        save_int(static_cast<int32_t>(d.smoke.size()));
        save_newline();
        save_indent();
        for (const tsavedsmoke& s : d.smoke) {
            save_int(s.size);
            // An element without a positive size is just its size; the five other values are left
            // out. The reader makes the same test on the size, so a change on one side alone would
            // shift everything that follows in the stream.
            if (s.size > 0) {
                save_int(s.byte);
                save_int(s.value1);
                save_int(s.value2);
                save_int(s.value3);
                save_int(s.value4);
            }
            save_newline();
        }
        save_unindent();
    }
    entry(kw("ANIM"));
    // The cast brings the value into 0 to 255, the range load_u8 demands. The research, suspend
    // and dismantle values of a building are cast for the same reason.
    save_int(static_cast<uint8_t>(u.anim_values[0]));
    save_bool(u.anim_values[1] != 0);
    end_entry();
    entry(kw("LEAN"));
    for (int8_t v : u.lean) save_int(v);
    end_entry();
    // Only slots 1 to 4 with something in them are written. Slot 0 is their sum and is not stored:
    // the reader starts it at zero and adds each amount, so cargo of 30 in slot 2 and 20 in slot 4
    // gives 50 in slot 0.
    for (size_t slot = 1; slot <= 4; ++slot) {
        if (u.cargo[slot] <= 0) continue;
        entry(kw("CARGO"));
        save_int(static_cast<int32_t>(slot));
        save_int(u.cargo[slot]);
        end_entry();
    }
    if (u.vehicle_type == vehicle_type_behemoth) {
        entry(kw("COPY"));
        save_int(9);
        for (size_t i = 1; i <= behemoth_parts; ++i) save_unit_reference(u.parts[i]);
        end_entry();
    }
    if (u.chassis == 26) {
        entry(kw("SPECS"));
        // The count 4 announces that a unit reference follows the spec values. The reader also
        // accepts 3, the form without that reference.
        save_int(4);
        for (int8_t v : u.specs) save_int(v);
        save_unit_reference(u.parts[1]);
        end_entry();
    }
    if (u.tree) save_keyword_line(kw("TREE"));
    save_unindent();
}

// Most of a building's entries depend on its building kind or its current action. The reader makes
// no such test and stores an entry whenever it meets one, so the conditions live on the writing
// side alone.
void write_building_state(const tclovek& u) {
    save_keyword_line(kw("BUILDING"));
    save_indent();
    if (u.builder) {
        entry(kw("IS_MASON"));
        save_unit_reference(u.builder);
        end_entry();
    }
    if (u.occupant_count > 0) {
        entry(kw("IS_INSIDE"));
        save_int(u.occupant_count);
        // Occupants are counted from 1, and element 0 of the array takes no part in the entry. The
        // reader accepts at most max_occupants.
        for (size_t i = 1; i <= u.occupant_count && i <= max_occupants; ++i) save_unit_reference(u.occupants[i]);
        end_entry();
    }
    if (u.turret_weapon != 0) {
        entry(kw("TURRET_WEAPON"));
        save_int(u.turret_weapon);
        end_entry();
    }
    if (!u.advantage.empty()) {
        entry(kw("ADVANTAGE"));
        save_string(u.advantage.substr(0, 9));
        end_entry();
    }
    const int32_t bkind = building_kind(u.btype);
    if ((bkind == b_workshop || bkind == b_factory) &&
        (u.action == 23 || u.action == 24 || u.action == 29 || u.action == 30)) {
        entry(kw("CONSTRUCT"));
        for (size_t i = 1; i <= 4; ++i) save_int(u.construct[i]);
        end_entry();
    }
    if (bkind == b_lab || bkind == b_lab_half || bkind == b_lab_full) {
        entry(kw("RESEARCH"));
        save_int(static_cast<uint8_t>(u.research));
        end_entry();
    }
    if (bkind == b_teleport) {
        entry(kw("TELEPORT_EXIT"));
        save_int(u.teleport_exit_x);
        save_int(u.teleport_exit_y);
        end_entry();
    }
    if (u.action == 29) {
        entry(kw("SUSPEND"));
        save_int(static_cast<uint8_t>(u.suspend));
        end_entry();
    }
    if (u.transport) {
        // The depot's material marker: 1 cans, 2 oil, 3 xenorium, 5 cans and oil.
        const bool cans = u.depot_materials[1] != 0, oil = u.depot_materials[2] != 0;
        // CANS has to come before OIL. The reader sets the material afresh on CANS, and turns an
        // OIL that follows it into cans and oil together; the other way round the oil would be
        // lost.
        if (cans) save_keyword_line(kw("CANS"));
        if (oil) save_keyword_line(kw("OIL"));
        if (!cans && !oil && u.depot_materials[3]) save_keyword_line(kw("XENORIUM"));
    }
    if (bkind == b_workshop || bkind == b_factory || bkind == b_bunker || bkind == b_turret) {
        entry(kw("USER_INTERFACE"));
        for (size_t i = 1; i <= 4; ++i) save_int(u.user_interface[i]);
        end_entry();
    }
    // A building whose hit points lie under the threshold needs the entry even when `dismantle` is
    // zero, since the threshold would otherwise be forgotten.
    if (u.dismantle != 0 || u.hp < u.dismantle_threshold) {
        entry(kw("DISMANTLE"));
        // The flag in front is fixed at true, and the reader raises an error on anything else.
        save_bool(true);
        save_int(static_cast<uint8_t>(u.dismantle));
        save_int(u.dismantle_threshold);
        end_entry();
    }
    save_unindent();
}

// "RUN_STATE" n v1..vn: the running values the tick reads that no older entry holds, in this
// order (a reader takes the ones it knows, in range, and passes over the rest). Written when any
// differs from what a new unit has.
std::array<int32_t, 14> run_state_values(const tclovek& u) {
    // The position in this array is the meaning of the value: read_run_state picks the field by
    // the same index. A further value belongs at the end, together with a larger array size and a
    // new case there; putting one in the middle would give every later value to the wrong field.
    return {u.attack_target_id, u.attack_x,      u.attack_y,         u.shot_mode,    u.turret_loading,
            u.failed_seeks,     u.guard_count,   u.gallop_state,     u.self_destructing, u.time_frozen,
            u.reserved_building_id, u.crate_variant, u.unloader_id, u.unloader_mark};
}

void write_run_state(const tclovek& u) {
    // The comparison values come from a default-constructed record and are computed once, at the
    // first call. A change of a default in tclovek thus also changes which units get the entry.
    static const std::array<int32_t, 14> unchanged = run_state_values(tclovek{});
    const std::array<int32_t, 14> values = run_state_values(u);
    if (values == unchanged) return;
    entry(kw("RUN_STATE"));
    save_int(static_cast<int32_t>(values.size()));
    for (int32_t v : values) save_int(v);
    end_entry();
}

void read_run_state(tclovek& u) {
    // The count in the file decides how many values follow. Fewer than 14 leaves the remaining
    // fields untouched, and more than 14 are read and dropped, so the stream stays in step either
    // way. Above 64 the load stops.
    const int32_t n = load_int_in(0, 64, "RUN_STATE");
    for (int32_t i = 0; i < n; ++i) {
        switch (i) {
            // The lower bound is negative because units outside the numbered table may carry ids
            // down to INT16_MIN; see the id check in read_new_units.
            case 0: u.attack_target_id = load_int_in(INT16_MIN, max_units, "RUN_STATE target"); break;
            case 1: u.attack_x = load_coordinate("RUN_STATE"); break;
            case 2: u.attack_y = load_coordinate("RUN_STATE"); break;
            case 3: u.shot_mode = load_u8("RUN_STATE shot mode"); break;
            case 4: u.turret_loading = load_u8("RUN_STATE"); break;
            // Half the integer range leaves the counter room to keep growing after the load. The
            // guard count is bounded in the same way.
            case 5: u.failed_seeks = load_int_in(0, INT32_MAX / 2, "RUN_STATE seeks"); break;
            case 6: u.guard_count = load_int_in(0, INT32_MAX / 2, "RUN_STATE guard count"); break;
            case 7: u.gallop_state = static_cast<uint8_t>(load_int_in(0, 2, "RUN_STATE gallop")); break;
            case 8: u.self_destructing = load_u8("RUN_STATE"); break;
            case 9: u.time_frozen = load_u8("RUN_STATE"); break;
            case 10: u.reserved_building_id = load_int_in(0, max_units, "RUN_STATE reserved unit"); break;
            case 11: u.crate_variant = static_cast<uint8_t>(load_int_in(0, 5, "RUN_STATE crate variant")); break;
            case 12: u.unloader_id = load_i16("RUN_STATE unloader"); break;
            case 13: u.unloader_mark = load_u8("RUN_STATE"); break;
            default: load_int(); break;
        }
    }
}

// The order of the entries matters in a few places, since the reader acts on some of them at once:
// ACTION has to come before MOVE, and UNITMODE and NOSTOP need the places they have here. Each is
// explained at its reader.
void write_game_state(const tclovek& u) {
    save_keyword_line(kw("GAME_STATE"));
    save_indent();
    if (u.crate_dx != 0 || u.crate_dy != 0) {
        entry(kw("CRATERS"));
        save_int(2);
        save_int(u.crate_dx);
        save_int(u.crate_dy);
        end_entry();
    }
    // A crate has neither actions, tasks nor drawing state in the file. Its block ends here with
    // the offset, the pool and the run state.
    if (u.kind == kind_crate) {
        if (u.pool != 0) {
            entry(kw("POOL"));
            save_int(u.pool);
            end_entry();
        }
        write_run_state(u);
        save_unindent();
        save_keyword_line(kw("END_OF_GAME_STATE"));
        return;
    }
    const tunitdrawstate d = drawing_of(u);
    write_state_entry(kw("ACTION"), u);
    // The parameters are saved for these five actions alone. For any other action the reader
    // leaves action_par as the creation set it.
    if (u.action == 18 || u.action == 45 || u.action == 46 || u.action == 54 || u.action == 55) {
        entry(kw("ACTION_PARAMS"));
        for (int32_t v : u.action_par) save_int(v);
        end_entry();
    }
    if (u.action_ref) {
        entry(kw("ACTION_PARAMS2"));
        save_unit_reference(u.action_ref);
        end_entry();
    }
    write_state_entry(kw("MOVE"), u);
    // The reader sets `state` itself from this entry. STATE is written directly after it, so the
    // exact saved value wins; with the two exchanged the saved state would be overwritten by 3 or
    // 4.
    entry(kw("UNITMODE"));
    save_bool(u.unitmode != 0);
    save_int(u.mode_x);
    save_int(u.mode_y);
    end_entry();
    for (uint8_t k : {kw("STATE"), kw("WEAPON_LOADING"), kw("ATTACK")}) write_state_entry(k, u);
    if (u.nostop != 0) {
        entry(kw("NOSTOP"));
        save_int(u.nostop);
        end_entry();
    }
    if (u.tasks) {
        save_keyword_line(kw("TASKS"));
        save_indent();
        // Tasks are written from the head of the list to its end, and load_tasks appends them in
        // that order.
        for (const ttasknode* t = u.tasks; t; t = t->next) write_task(*t);
        save_unindent();
        save_keyword_line(kw("END_OF_TASKS"));
    }
    write_state_entry(kw("PLAN"), u);
    if (u.remember_x != 0 || u.remember_y != 0) {
        entry(kw("REMEMBER"));
        save_int(u.remember_x);
        save_int(u.remember_y);
        end_entry();
    }
    // A request is worth saving only while something holds it and it has at least one pair of
    // values. The second test also protects the count below, which is the number of pairs minus
    // one.
    if (u.request && u.request->holders > 0 && !u.request->values.empty()) {
        const auto& values = u.request->values;
        // At most 256 pairs are written, so the count minus one is at most 255 and fits the byte
        // the reader accepts. Three pairs are stored as count 2 and six numbers.
        const size_t pairs = std::min<size_t>(values.size(), 256);
        entry(kw("REQUEST"));
        save_int(static_cast<int32_t>(pairs - 1));
        for (size_t i = 0; i < pairs; ++i) {
            save_int(values[i].first);
            save_int(values[i].second);
        }
        end_entry();
    }
    if (u.serve_for) {
        entry(kw("SERVE_FOR"));
        // The file names the owner of the request, not the request itself. link_serving_units
        // finds the request again through that owner after the whole file has been read.
        save_unit_reference(u.serve_for->owner);
        end_entry();
    }
    if (u.transport) {
        entry(kw("TRANSPORT"));
        save_unit_reference(u.transport);
        end_entry();
    }
    write_state_entry(kw("ANIM_STATES"), u);
    entry(kw("NERLA_FLAG"));
    save_int(u.nerla_flag);
    write_state_entry(kw("DYING"), u);
    entry(kw("SELECTION"));
    save_int(u.selected);
    save_int(u.selection_value);
    save_int(u.selection_a);
    save_int(u.selection_b);
    end_entry();
    entry(kw("DRAW"));
    save_int(u.screen_x);
    save_int(u.screen_y);
    save_int(u.chassis_dir36);
    end_entry();
    entry(kw("FROM_TO_POS"));
    save_int(u.from_x);
    save_int(u.from_y);
    save_int(u.from_dir);
    save_int(u.to_x);
    save_int(u.to_y);
    save_int(u.to_dir);
    end_entry();
    entry(kw("FROM_TO_XY"));
    save_int(u.from_screen_x);
    save_int(u.from_screen_y);
    save_int(u.to_screen_x);
    save_int(u.to_screen_y);
    end_entry();
    entry(kw("LAST_ACTION"));
    save_int(u.last_action);
    end_entry();
    const auto int_entry = [](uint8_t k, int32_t v) {
        if (v == 0) return;
        entry(k);
        save_int(v);
        end_entry();
    };
    int_entry(kw("MC_COMMANDS"), u.mc_id);
    int_entry(kw("POOL"), u.pool);
    int_entry(kw("EXPIRE_STOPS_TO_ATTACK"), u.expire_stops_to_attack);
    // The value -1 stands for no hit in both tested fields. If either differs the entry is
    // written, with hit_info[1] as its last value.
    if (u.hit_info[0] != -1 || u.hit_side != -1) {
        entry(kw("HIT"));
        save_int(3);
        save_int(u.hit_info[0]);
        save_int(u.hit_side);
        save_int(u.hit_info[1]);
        end_entry();
    }
    int_entry(kw("SORTNUM"), u.sort_num);
    if (u.dead_unit) save_keyword_line(kw("DEADUNIT"));
    // -1 is the empty value of a side here, and one side with another value is enough to write the
    // whole row. The reader hands each element on with its index as the side.
    if (std::any_of(u.unsuitable.begin(), u.unsuitable.end(), [](int16_t v) { return v != -1; })) {
        entry(kw("UNSUITABLE"));
        for (int16_t v : u.unsuitable) save_int(v);
        end_entry();
    }
    if (u.kind == kind_person) write_person_state(u);
    if (u.kind == kind_vehicle) write_vehicle_state(u, d);
    if (u.kind == kind_building) write_building_state(u);
    write_run_state(u);
    save_unindent();
    save_keyword_line(kw("END_OF_GAME_STATE"));
}

// read_new_units holds the reverse mapping. A new kind of unit has to be added in both places, or
// it would be written as a crate.
uint8_t kind_keyword(uint8_t kind) {
    switch (kind) {
        case kind_person: return kw("HUMAN");
        case kind_vehicle: return kw("VEHICLE");
        case kind_building: return kw("BUILDING");
        default: return kw("CRATE");
    }
}

// The order is fixed: id, kind, definition, game state. load_unit needs the kind before the
// definition to know which creation to run, and needs the definition complete before it has a unit
// to read the game state into.
void write_unit(const tclovek& u) {
    entry(kw("UNIT"));
    save_int(u.id);
    save_indent();
    save_keyword_line(kind_keyword(u.kind));
    write_definition(u);
    write_game_state(u);
    save_unindent();
}

// ---- Reader ----

// The creation values of one unit as the definition entries give them.
struct UnitRequest {
    tunitcreate head;
    thumancreate human;
    tvehiclecreate vehicle;
    tbuildingcreate building;
    tcratecreate crate;
    bool dead = false;
    // -1 means that the crate gets no arrival tick from the file.
    int32_t lifetime = -1;
    uint8_t voice = 0;
};

// Collects the entries in any order until END_OF_DEFINITION. The kind words open no scope of their
// own: the entries of all four kinds are taken in one loop, each into its part of the request, and
// create_from_request later uses only the part that fits the kind.
void read_definition(UnitRequest& r, uint8_t kind) {
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_DEFINITION"): return;
            case kw("IDENT"): r.head.ident = load_string().substr(0, 12); break;
            case kw("UNPLACED"): r.head.place = 0; break;
            case kw("DEADUNIT"): r.dead = true; break;
            case kw("POS"): {
                r.head.x = load_coordinate("POS");
                r.head.y = load_coordinate("POS");
                const uint8_t dir = load_u8("Direction");
                r.head.dir = dir > 5 ? 0 : dir;
                break;
            }
            case kw("SIDE"): r.head.side = static_cast<uint8_t>(load_int_in(0, 8, "Side")); break;
            case kw("NATION"): r.head.nation = load_u8("Nation"); break;
            // Negative hit points are accepted as well, down to the same limit as positive ones.
            case kw("HP"): r.head.hp = load_int_in(-hranice_zdravi, hranice_zdravi, "HP"); break;
            case kw("HUMAN"):
            case kw("VEHICLE"):
            case kw("BUILDING"):
            case kw("CRATE"): break;
            case kw("NAME"): r.human.name = load_string(); break;
            case kw("SEX"): r.human.sex = load_u8("SEX"); break;
            case kw("ATTR"):
                // The request keeps the two attributes at 0 and 1, while the unit record they were
                // saved from holds them at 1 and 2.
                r.human.attributes[0] = load_i16("ATTR");
                r.human.attributes[1] = load_i16("ATTR");
                break;
            case kw("CLASS"): r.human.class_ = load_u8("CLASS"); break;
            case kw("IMPORTANCE"): r.human.importance = load_u8("IMPORTANCE"); break;
            case kw("GALERY"):
                r.human.gallery = load_string();
                r.human.face = load_int();
                r.human.gallery_mode = 1;
                break;
            case kw("LAST_MISSION"): r.human.last_mission = load_u8("LAST_MISSION"); break;
            case kw("BSKILLS"):
                for (int32_t& v : r.human.base_skills) v = load_u8("BSKILLS");
                break;
            case kw("EXPERIENCES"):
                for (int32_t& v : r.human.skill_extra) v = load_int_in(0, INT32_MAX, "EXPERIENCES");
                // Marks that the file brought experiences. create_from_request then derives the
                // levels from them; without the mark that step is skipped.
                r.human.experience = 1;
                break;
            case kw("SKILLS"):  // the older form: experiences only
                for (int32_t& v : r.human.skill_extra) v = load_int_in(0, INT32_MAX, "SKILLS");
                r.human.base_skills.fill(0);
                r.human.experience = 1;
                break;
            case kw("COLORS"):
                // The two colours are read and thrown away, as are COLOR_CODE, FACE and STATE
                // below. The reads are still needed, since the next keyword would otherwise be
                // looked for in the middle of their values.
                load_int();
                load_int();
                break;
            case kw("COLOR_CODE"): load_string(); break;
            case kw("FACE"): load_int(); break;
            case kw("STATE"):
                load_int();
                load_int();
                break;
            case kw("AGGRESSIVITY"): r.human.aggressivity = load_int_in(-99, 50, "AGGRESSIVITY"); break;
            case kw("SPEAKER"): r.human.speaker = load_char(); break;
            case kw("VOICE"): r.voice = load_u8("VOICE"); break;
            case kw("CRAWL"): r.human.crawl = 1; break;
            case kw("RANDOM_SEED"): r.human.face_seed = load_int(); break;
            case kw("CHASSIS"): r.vehicle.chassis = load_u8("CHASSIS"); break;
            case kw("COMBINATION"):
                r.vehicle.engine = load_u8("Engine");
                r.vehicle.control = load_u8("Control");
                r.vehicle.weapon = load_u8("Weapon");
                break;
            case kw("TYPE"): {
                int32_t t = load_u8("TYPE");
                // Only for buildings, and only for types of building kind 22: type 13 is read as
                // 11 and type 46 as 44. Other types of that kind stay as they are. The replacement
                // happens before the creation, so the checks and the footprint see the new type.
                if (kind == kind_building && building_kind(t) == 22) t = t == 13 ? 11 : t == 46 ? 44 : t;
                r.building.btype = t;
                break;
            }
            case kw("LEVEL"): r.building.level = load_u8("LEVEL"); break;
            case kw("BASE"): r.building.base = static_cast<int16_t>(load_int_in(0, max_bases, "BASE")); break;
            case kw("PARAMS"):
                r.building.kind1 = load_u8("PARAMS");
                r.building.kind2 = load_u8("PARAMS");
                break;
            case kw("SIZE"):
                r.crate.amount = load_unit_value("SIZE");
                // Half the integer range, so that adding the current game_tick still has room.
                r.lifetime = load_int_in(-1, INT32_MAX / 2, "Crate lifetime");
                break;
            case kw("CRATE_TYPE"): r.crate.crate_type = load_u8("CRATE_TYPE"); break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// The creation of the unit the request describes; nil (with the reason in
// last_placement_error) when the checks refuse it.
pjednotka create_from_request(UnitRequest& r, uint8_t kind) {
    // Cleared first, so that after a refusal load_unit can tell a reason given by the checks from
    // none at all, and does not report the reason of an earlier unit.
    last_placement_error.clear();
    // An unplaced unit may have any position within the coordinate bound; the map is checked just
    // for units that go onto it.
    if (r.head.place && !hex_in_map(r.head.x, r.head.y)) {
        last_placement_error = "Coordinates out of map!";
        return nullptr;
    }
    switch (kind) {
        case kind_person: {
            // People enter the hex map once every unit exists.
            r.human.head = r.head;
            // The creation is told not to place the person, and the wish from the file is put into
            // `placed` afterwards. rebuild_loaded_units does the real placing.
            r.human.head.place = 0;
            if (!can_create_human(r.human)) return nullptr;
            pjednotka p = create_human(r.human, r.dead);
            if (!p) return nullptr;
            p->placed = r.head.place;
            p->voice = r.voice;  // absent: none
            // The file's skills stand whatever number of skills the definitions give.
            for (size_t s = 1; s <= 4; ++s) {
                // The creation may have changed or skipped these values, so the ones from the file
                // are stored over them before the levels are derived.
                p->base_skills[s] = static_cast<uint8_t>(r.human.base_skills[s - 1]);
                p->experience[s] = r.human.skill_extra[s - 1];
            }
            if (r.human.experience) levels_from_experience(p);
            return p;
        }
        case kind_vehicle:
            r.vehicle.head = r.head;
            if (!can_create_vehicle(r.vehicle)) return nullptr;
            return create_vehicle(r.vehicle);
        case kind_building: {
            r.building.head = r.head;
            int32_t code = 0;
            if (!can_create_building(r.building, false, code, false)) return nullptr;
            // Nothing is destroyed while a world is read: the unit references noted so far may
            // point into any unit. An unplaced building covers nothing, so whatever stands on its
            // hexes is hidden from the creation and put back; a placed one on a held hex is refused.
            struct HiddenOccupant {
                int32_t x;
                int32_t y;
                pjednotka unit;
            };
            struct HiddenOccupants {
                std::vector<HiddenOccupant> list;
                // Runs on every way out of the building case, also when the creation refuses or
                // raises an error. On the normal return create_building has finished by then, so
                // the hidden units go back onto their hexes after the building exists.
                ~HiddenOccupants() {
                    for (const HiddenOccupant& h : list) {
                        hex_rows[h.y][h.x].occupant = h.unit;
                        // Follows each direct write to `occupant`, here and when the hex is
                        // emptied, so that whatever keeps track of hex occupants hears of both
                        // changes.
                        note_hex_occupant(h.x, h.y);
                    }
                }
            } hidden;
            // The footprint the creation lays out: the definition's shape turned to the direction.
            const tdefbuilding* def =
                r.building.btype >= 1 && r.building.btype <= def_buildings_max ? building_def(r.building.btype) : nullptr;
            // An unknown type has no definition and so no footprint to look through. The type is
            // tested against the range of the definition table before the lookup.
            if (def) {
                const pshape footprint = rotate_shape(def->shape, r.building.head.dir);
                for (const tshapeitem& item : footprint->items) {
                    const int32_t hx = r.building.head.x + item.x, hy = r.building.head.y + item.y;
                    // Parts of the footprint outside the map are passed over, since hex_rows may
                    // not be indexed with them.
                    if (hex_outside_map(hx, hy)) continue;
                    thex& hex = hex_rows[hy][hx];
                    if (!hex.occupant) continue;
                    // The first held hex refuses a placed building, and at that point nothing has
                    // been hidden yet. For an unplaced building the loop goes on and hides the
                    // occupant of every covered hex.
                    if (r.head.place) {
                        last_placement_error = "Building on a hex another unit holds";
                        return nullptr;
                    }
                    hidden.list.push_back({hx, hy, hex.occupant});
                    hex.occupant = nullptr;
                    note_hex_occupant(hx, hy);
                }
            }
            return create_building(r.building);
        }
        default: {
            r.crate.head = r.head;
            // The creation check is applied to a lifetime of 59 or less, which includes the -1 of
            // a crate that has arrived. A crate due 60 or more ticks ahead is created without it,
            // whatever stands on its hex now.
            if (r.lifetime <= 59 && !can_create_crates(r.crate)) return nullptr;
            pjednotka c = create_crates(r.crate);
            // With a lifetime of 800 the crate arrives at tick 800 in a new mission, and at tick
            // 5000 when the game clock stands at 4200. A crate with -1 keeps the tick from its
            // creation.
            if (c && r.lifetime >= 0) c->arrival_tick = world_state_new_mission ? r.lifetime : game_tick + r.lifetime;
            return c;
        }
    }
}

// Appends the tasks to whatever list the unit already has. `last` is the task that PARAMS and
// PATROL refer to; it is null until the first TASK, and those entries are an error before it.
void load_tasks(pjednotka u) {
    ttasknode* last = nullptr;
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_TASKS"): return;
            case kw("TASK"): {
                const char letter = load_char();
                const int32_t x = load_unit_value("TASK");
                const int32_t y = load_unit_value("TASK");
                // NOSTOP and STATE come before the tasks in the file, so both fields already hold
                // saved values here. They are copied before the append and put back after it.
                const uint8_t plan_flag = u->plan_flag;
                const int32_t nostop = u->nostop;
                const uint8_t state = u->state;
                last = append_task_after(u, last ? last : last_task(u), plan_flag);  // no walk per task
                u->nostop = nostop;  // the list operation's side effects are not the file's
                u->state = state;
                last->letter = static_cast<uint8_t>(letter);
                last->x = x;
                last->y = y;
                // The target may be a unit that has not been read yet, so only the place to fill
                // is noted. The task must stay at its address until the references are resolved.
                load_unit_reference(last->target);
                break;
            }
            case kw("PARAMS"): {
                const int32_t a = load_unit_value("PARAMS");
                const int32_t b = load_unit_value("PARAMS");
                if (!last) raise_load_error("PARAMS before TASK");
                last->param1 = a;
                last->param2 = b;
                break;
            }
            case kw("PATROL"): {
                const uint8_t f = load_flag();
                if (!last) raise_load_error("PATROL before TASK");
                last->cycle = f;
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Reads the entries straight into the unit. For a scratch unit the same values are consumed, which
// keeps the stream in step, but the steps that touch the map, the drawing or the serving links are
// left out.
void read_game_state(pjednotka u, bool scratch) {
    tunitdrawstate d;
    bool drawing = false;
    // Slot 0 is the sum of the others and is built up by the CARGO entries below. Without this
    // reset the cargo from the creation would be counted on top.
    if (u->kind == kind_vehicle) u->cargo[0] = 0;
    // What the writer leaves out when it holds its plain value, whatever the creation gave.
    u->crate_dx = u->crate_dy = 0;
    if (u->kind == kind_person) {
        u->active_attack = 0;
        u->limits.fill(-1);
    }
    const bool small = map_definitions.small_version;
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("RUN_STATE"): read_run_state(*u); break;
            case kw("END_OF_GAME_STATE"):
                // The smoke comes in two entries, so it is gathered in `d` and handed over once at
                // the end. A unit without smoke entries does not call the hook, nor does a scratch
                // unit.
                if (drawing && !scratch && world_state_hooks.unit_drawing.set) world_state_hooks.unit_drawing.set(*u, d);
                return;
            case kw("HUMAN"):
            case kw("VEHICLE"):
            case kw("BUILDING"):
            case kw("CRATE"): break;
            case kw("CRATERS"):
                if (load_int() != 2) raise_load_error("Load crate(rs) error.");
                u->crate_dx = load_i8("CRATERS");
                u->crate_dy = load_i8("CRATERS");
                break;
            case kw("ACTION"):
                read_state_entry(k, *u);
                // Undoes the UNPLACED that write_definition puts down for such a unit.
                // rebuild_loaded_units tests the action as well, so the set flag does not bring a
                // person back onto the map.
                if (u->action == action_off_map) u->placed = 1;
                break;
            case kw("ACTION_PARAMS"):
                for (int32_t& v : u->action_par) v = load_unit_value("ACTION_PARAMS");
                break;
            case kw("ACTION_PARAMS2"): load_unit_reference(u->action_ref); break;
            case kw("MOVE"): {
                const int32_t x = load_coordinate("MOVE");
                const int32_t y = load_coordinate("MOVE");
                const uint8_t dir = load_u8("MOVE");
                const uint8_t step = load_u8("MOVE");
                const uint8_t moving = load_flag();
                // A moving unit is about to be entered at this hex, and hex_rows is indexed with
                // it, so a target outside the map ends the load. For a unit at rest the values are
                // only stored.
                if (moving && !hex_in_map(x, y)) raise_load_error("MOVE target outside the map");
                u->move_x = x;
                u->move_y = y;
                u->move_dir = dir > 5 ? 0 : dir;
                u->move_step = step;
                u->moving = moving;
                // Relies on ACTION having been read already; otherwise a unit that is off the map
                // could be entered at its target.
                if (moving && u->placed && !scratch && u->action != action_off_map) {
                    // Entered at the move target for that step only; the own hex follows.
                    const int32_t ox = u->x, oy = u->y;
                    const uint8_t odir = u->dir;
                    // Place_unit works from the unit's own position and direction, so both are
                    // exchanged for those of the target during the call and restored right after
                    // it. A moving unit holds two places on the map, and without this step another
                    // unit could take the hex it is heading for.
                    set_unit_position(u, x, y);
                    u->dir = u->move_dir;
                    Place_unit(u, true);
                    set_unit_position(u, ox, oy);
                    u->dir = odir;
                    // Clears the lowest bit of the target hex's anchor flags after the placing.
                    // The unit's position has gone back to its own hex by then, so the target is
                    // held without that mark.
                    hex_rows[y][x].anchor_flags = static_cast<uint8_t>(hex_rows[y][x].anchor_flags & ~1);
                }
                break;
            }
            case kw("UNITMODE"):
                u->unitmode = load_flag();
                u->mode_x = load_coordinate("UNITMODE");
                u->mode_y = load_coordinate("UNITMODE");
                // A provisional state: 3 when the mode is set and the unit can act, otherwise 4. A
                // STATE entry after this one replaces it.
                u->state = u->unitmode && unit_can_act(u) ? 3 : 4;
                break;
            case kw("NOSTOP"): u->nostop = load_unit_value("NOSTOP"); break;
            case kw("TASKS"): load_tasks(u); break;
            case kw("REMEMBER"):
                u->remember_x = load_coordinate("REMEMBER");
                u->remember_y = load_coordinate("REMEMBER");
                break;
            case kw("REQUEST"): {
                const int32_t n = load_u8("REQUEST");
                tclearwayrequest* r = new_request(u);
                // The stored count is one less than the number of pairs, so 0 stands for one pair
                // and a request read here has at least one.
                r->values.resize(static_cast<size_t>(n) + 1);
                for (auto& [a, b] : r->values) {
                    a = load_unit_value("REQUEST");
                    b = load_unit_value("REQUEST");
                }
                break;
            }
            case kw("SERVE_FOR"): {
                // The reference is still read, to stay in step, but a refused unit gets no link
                // and so holds no request.
                if (scratch) {
                    load_int();
                    break;
                }
                ServeLink& link = serve_links().emplace_back();
                link.unit = u;
                const int32_t id = load_int();
                // Zero has a meaning of its own here and must not reach the reference list, so
                // this entry checks the range itself instead of calling load_unit_reference.
                if (!unit_reference_in_range(id)) raise_load_error("Unit reference " + std::to_string(id) + " out of range");
                if (id == 0) {
                    link.none = true;
                } else {
                    note_unit_reference(id, link.owner);
                }
                break;
            }
            case kw("TRANSPORT"): load_unit_reference(u->transport); break;
            case kw("NERLA_FLAG"): u->nerla_flag = load_u8("NERLA_FLAG"); break;
            case kw("SELECTION"):
                u->selected = load_u8("SELECTION");
                u->selection_value = load_unit_value("SELECTION");
                u->selection_a = load_i16("SELECTION");
                u->selection_b = load_i16("SELECTION");
                break;
            case kw("DRAW"):
                u->screen_x = load_coordinate("DRAW");
                u->screen_y = load_coordinate("DRAW");
                u->chassis_dir36 = load_u8("DRAW");
                // Screen positions saved by a small version of the map are brought to the full
                // scale. This has to follow the reading of both coordinates, since they are
                // converted as a pair; FROM_TO_XY does it for each of its two points.
                upscale_small_position(u->screen_x, u->screen_y, small);
                break;
            case kw("FROM_TO_POS"):
                u->from_x = load_i16("FROM_TO_POS");
                u->from_y = load_i16("FROM_TO_POS");
                u->from_dir = load_u8("FROM_TO_POS");
                u->to_x = load_i16("FROM_TO_POS");
                u->to_y = load_i16("FROM_TO_POS");
                u->to_dir = load_u8("FROM_TO_POS");
                break;
            case kw("FROM_TO_XY"):
                u->from_screen_x = load_coordinate("FROM_TO_XY");
                u->from_screen_y = load_coordinate("FROM_TO_XY");
                u->to_screen_x = load_coordinate("FROM_TO_XY");
                u->to_screen_y = load_coordinate("FROM_TO_XY");
                upscale_small_position(u->from_screen_x, u->from_screen_y, small);
                upscale_small_position(u->to_screen_x, u->to_screen_y, small);
                break;
            case kw("LAST_ACTION"): u->last_action = load_u8("LAST_ACTION"); break;
            case kw("MC_COMMANDS"): u->mc_id = load_unit_value("MC_COMMANDS"); break;
            case kw("POOL"): u->pool = load_unit_value("POOL"); break;
            case kw("EXPIRE_STOPS_TO_ATTACK"): u->expire_stops_to_attack = load_unit_value("EXPIRE_STOPS_TO_ATTACK"); break;
            case kw("HIT"): {
                const int32_t n = load_int();
                // With a count of 2 the last value is missing and hit_info[1] stays as it is. The
                // writer uses 3.
                if (n != 2 && n != 3) raise_load_error("Load hits error.");
                u->hit_info[0] = load_unit_value("HIT");
                u->hit_side = load_i8("HIT");
                if (n == 3) u->hit_info[1] = load_unit_value("HIT");
                break;
            }
            case kw("SORTNUM"): u->sort_num = load_unit_value("SORTNUM"); break;
            case kw("DEADUNIT"): u->dead_unit = 1; break;
            case kw("UNSUITABLE"):
                for (int32_t side = 0; side < static_cast<int32_t>(u->unsuitable.size()); ++side)
                    set_unit_preset(u, side, load_i16("UNSUITABLE"));
                break;
            case kw("ANIM_BODY"):
                // These values have no field in the unit. They are read to keep the stream in step
                // and dropped, like those of BLOOD, ACTIVE and BUILDRETRIES.
                for (int32_t i = 0; i < 4; ++i) load_int();
                break;
            case kw("BLOOD"):
                load_int();
                load_int();
                break;
            case kw("ACTIVE"):
            case kw("BUILDRETRIES"): load_int(); break;
            // Person.
            case kw("LIMITS"):
                for (size_t s = 1; s <= 4; ++s) u->limits[s] = load_unit_value("LIMITS");
                break;
            case kw("INSIDE"): load_unit_reference(u->inside); break;
            case kw("ANIM_LEGS"): u->anim_legs = load_flag(); break;
            case kw("TASKDELAY"): u->task_delay = load_unit_value("TASKDELAY"); break;
            case kw("REMOTECOUNT"): u->remote_count = load_u8("REMOTECOUNT"); break;
            case kw("TAMER"): load_unit_reference(u->tamer); break;
            case kw("ACTIVE_ATTACK"): u->active_attack = load_unit_value("ACTIVE_ATTACK"); break;
            case kw("APEMAN_PARAMS"):
                for (int32_t& v : u->apeman_values) v = load_unit_value("APEMAN_PARAMS");
                u->apeman_state = load_u8("APEMAN_PARAMS");
                break;
            case kw("CHARGE"): u->charge = load_unit_value("CHARGE"); break;
            case kw("CARGO"):
                if (u->kind == kind_vehicle) {
                    const int32_t slot = load_int_in(1, 4, "CARGO slot");
                    // One eighth of the integer range per slot: four full slots add up to half of
                    // the range, so the sum in slot 0 does not overflow.
                    const int32_t amount = load_int_in(0, INT32_MAX / 8, "CARGO");
                    u->cargo[static_cast<size_t>(slot)] = amount;
                    u->cargo[0] += amount;
                } else {
                    u->cargo_kind = load_int_in(0, 4, "CARGO kind");
                    u->cargo_amount = load_unit_value("CARGO");
                }
                break;
            case kw("OTHER"): {
                if (u->kind != kind_person) raise_load_error("Load \"other\" type error.");
                const int32_t n = load_int();
                if (n > 4) raise_load_error("Load \"other\" error.");
                if (n >= 1) u->other_value = load_unit_value("OTHER");
                if (n >= 2) u->other_flag = load_flag();
                if (n >= 3) u->other_third = load_unit_value("OTHER");
                if (n >= 4) u->other_fourth = load_unit_value("OTHER");
                break;
            }
            // Vehicle.
            case kw("NEW_FUEL"):
            case kw("FUEL"): {
                // NEW_FUEL is in the unit's own measure and FUEL in tens, so FUEL 8 becomes 80.
                // The product is formed in 64 bits because ten times a large file value would not
                // fit into 32.
                int64_t fuel = load_int();
                u->out_of_fuel = load_flag();
                if (k == kw("FUEL")) fuel *= 10;
                // Fuel is held to the capacity, and a full tank also cancels the out-of-fuel flag
                // from the file. The capacity comes from the creation, so it is known by now.
                if (fuel >= u->fuel_capacity) {
                    fuel = u->fuel_capacity;
                    u->out_of_fuel = 0;
                }
                // Protects the cast: a strongly negative FUEL times ten may lie under the 32-bit
                // range and is held at its lower end.
                u->fuel = static_cast<int32_t>(std::max<int64_t>(fuel, INT32_MIN));
                break;
            }
            case kw("IS_DRIVER"):
                load_unit_reference(u->driver);
                // Just the flag is in the file. When it is set the tick is placed 100 ahead of the
                // loading clock, so a game at tick 4200 gets 4300 and a new mission gets 100.
                u->driver_tick = load_bool() ? (world_state_new_mission ? 100 : game_tick + 100) : 0;
                break;
            case kw("IS_REMOTE_DRIVER"): load_unit_reference(u->remote_driver); break;
            case kw("WEAPON_DEST_DIR"): u->weapon_dest_dir = load_i16("WEAPON_DEST_DIR"); break;
            case kw("SMOKE_INTENSITY"):
                for (uint8_t& v : d.smoke_intensity) v = load_u8("SMOKE_INTENSITY");
                u->smoke_head = 0;
                drawing = true;
                break;
            case kw("SMOKE_ELEMENTS"): {
                const int32_t n = load_int_in(0, static_cast<int32_t>(max_smoke_elements), "SMOKE_ELEMENTS");
                d.smoke.assign(static_cast<size_t>(n), {});
                for (tsavedsmoke& s : d.smoke) {
                    s.size = load_i8("SMOKE_ELEMENTS");
                    // An element without a positive size has no further values in the file, as the
                    // writer leaves them out.
                    if (s.size <= 0) continue;
                    s.byte = static_cast<uint8_t>(load_int_in(2, 3, "SMOKE_ELEMENTS picture"));
                    s.value1 = load_unit_value("SMOKE_ELEMENTS");
                    s.value2 = load_unit_value("SMOKE_ELEMENTS");
                    s.value3 = load_i16("SMOKE_ELEMENTS");
                    s.value4 = load_i16("SMOKE_ELEMENTS");
                }
                u->smoke_head = 0;
                // The ring starts at 0 and its end is the number of elements read, so both match
                // the list that is handed to the drawing hook at the end.
                u->smoke_tail = static_cast<uint8_t>(n);
                drawing = true;
                break;
            }
            case kw("ANIM"):
                u->anim_values[0] = load_u8("ANIM");
                u->anim_values[1] = load_flag();
                break;
            case kw("LEAN"):
                for (int8_t& v : u->lean) v = load_i8("LEAN");
                break;
            case kw("COPY"): {
                // Fewer parts than behemoth_parts are accepted, and the missing ones keep their
                // value. Parts are counted from 1.
                const int32_t n = load_int_in(0, static_cast<int32_t>(behemoth_parts), "COPY");
                for (int32_t i = 1; i <= n; ++i) load_unit_reference(u->parts[static_cast<size_t>(i)]);
                break;
            }
            case kw("SPECS"): {
                const int32_t n = load_int();
                if (n < 3 || n > 4) raise_load_error("Load behemoth weapon error.");
                for (int8_t& v : u->specs) v = load_i8("SPECS");
                if (n == 4) load_unit_reference(u->parts[1]);
                break;
            }
            case kw("TREE"): u->tree = 1; break;
            // Building.
            case kw("IS_MASON"): load_unit_reference(u->builder); break;
            case kw("IS_INSIDE"): {
                const int32_t n = load_int_in(0, static_cast<int32_t>(max_occupants), "IS_INSIDE");
                u->occupant_count = static_cast<uint8_t>(n);
                for (int32_t i = 1; i <= n; ++i) load_unit_reference(u->occupants[static_cast<size_t>(i)]);
                break;
            }
            case kw("TURRET_WEAPON"):
                u->turret_weapon = load_u8("TURRET_WEAPON");
                // The creation ran before the turret weapon was known, so the pictures are
                // prepared again now that it is set. A scratch unit is not drawn and skips this.
                if (!scratch && creation_hooks.prepare_unit_pictures) creation_hooks.prepare_unit_pictures(u);
                break;
            case kw("ADVANTAGE"): u->advantage = load_string().substr(0, 9); break;
            case kw("CONSTRUCT"):
                for (size_t i = 1; i <= 4; ++i) u->construct[i] = load_unit_value("CONSTRUCT");
                break;
            case kw("RESEARCH"): u->research = load_u8("RESEARCH"); break;
            case kw("TELEPORT_EXIT"):
                u->teleport_exit_x = load_coordinate("TELEPORT_EXIT");
                u->teleport_exit_y = load_coordinate("TELEPORT_EXIT");
                break;
            case kw("SUSPEND"): u->suspend = load_u8("SUSPEND"); break;
            case kw("CANS"):
                u->depot_materials = {0, 1, 0, 0};
                break;
            case kw("OIL"):
                // After CANS the array is {0, 1, 0, 0}, so OIL makes it {0, 1, 1, 0}, cans and
                // oil. Alone, OIL gives {0, 0, 1, 0}.
                if (u->depot_materials[1] || u->depot_materials[2] || u->depot_materials[3]) {
                    u->depot_materials = {0, 1, 1, 0};
                } else {
                    u->depot_materials = {0, 0, 1, 0};
                }
                break;
            case kw("XENORIUM"): u->depot_materials = {0, 0, 0, 1}; break;
            case kw("USER_INTERFACE"):
                for (size_t i = 1; i <= 4; ++i) u->user_interface[i] = load_unit_value("USER_INTERFACE");
                break;
            case kw("DISMANTLE"):
                if (!load_bool()) raise_load_error("Load dismantle error.");
                u->dismantle = load_u8("DISMANTLE");
                u->dismantle_threshold = load_unit_value("DISMANTLE");
                break;
            case keyword_unknown: raise_unknown_keyword();
            default:
                // The last chance for a keyword: STATE, WEAPON_LOADING, ATTACK, PLAN, ANIM_STATES
                // and DYING are read there. MOVE and ACTION do not get this far, as they have
                // their own cases above.
                if (!read_state_entry(k, *u)) raise_unexpected_keyword(k);
                break;
        }
    }
}

// Reports the refusal to the log and, if the hook is set, to the caller's side. It does not raise:
// one refused unit leaves the rest of the world to be loaded.
void report_refused_unit(int32_t id) {
    const std::string text = "Load error! Unit " + std::to_string(id) + ": " + last_placement_error;
    log_write(log_channel_engine, text);
    if (world_state_hooks.unit_refused) world_state_hooks.unit_refused(platform::ansi_to_wide(text), u"load_unit");
}

}  // namespace

// Reads one unit from DEFINITION to the end of its GAME_STATE; UNIT, the id and the kind have been
// read by the caller. A refusal by the creation checks does not end the load, while a malformed
// entry does.
void load_unit(int32_t id, uint8_t kind) {
    load_expect_keyword(kw("DEFINITION"));
    UnitRequest r;
    r.head.id = static_cast<int16_t>(id);
    // Starting values for entries the definition may leave out. A unit counts as placed unless
    // UNPLACED says otherwise, and the vehicle's fuel is the creation value that a fuel entry in
    // the game state replaces later.
    r.head.place = 1;
    r.human.speaker = '@';
    r.human.last_mission = mission_number;
    r.vehicle.fuel = 80;
    read_definition(r, kind);
    pjednotka u = create_from_request(r, kind);
    bool scratch = false;
    if (!u) {
        if (last_placement_error.empty()) last_placement_error = "Unit number " + std::to_string(id) + " cannot be used";
        report_refused_unit(id);
        auto& list = scratch_units();
        if (list.size() >= static_cast<size_t>(max_units)) raise_load_error("Too many refused units");
        // The game state of a refused unit still stands in the stream and may contain unit
        // references. It is read into a plain record that is not on the map, which has to outlive
        // the resolving of those references. The limit above bounds how many such records a file
        // can cause.
        list.push_back(new_unit_record(r.head, kind));
        u = list.back().get();
        scratch = true;
    }
    load_expect_keyword(kw("GAME_STATE"));
    read_game_state(u, scratch);
}

// Numbered units go first in ascending id, then the unlisted ones from the head of their list.
// read_new_units restores that second order.
void write_new_units() {
    save_keyword_line(kw("NEW_UNITS"));
    save_indent();
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id)
        if (const pjednotka u = Jednotky[static_cast<size_t>(id)]) write_unit(*u);
    for (const tunlistednode* n = unlisted_units; n; n = n->next)
        if (n->unit) write_unit(*n->unit);
    save_unindent();
    save_keyword_line(kw("END_OF_NEW_UNITS"));
}

// Reads units until END_OF_NEW_UNITS. Unit references are only noted here; resolving them,
// link_serving_units and rebuild_loaded_units come after it, because a unit may refer to one that
// stands later in the file.
void read_new_units() {
    if (loading_phase_hook) loading_phase_hook(426, u"");
    // The list may already have units in it. Their number tells afterwards how many nodes at the
    // head are new.
    size_t unlisted_before = 0;
    for (const tunlistednode* n = unlisted_units; n; n = n->next) ++unlisted_before;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_NEW_UNITS")) break;
        if (k == keyword_unknown) raise_unknown_keyword();
        if (k != kw("UNIT")) raise_unexpected_keyword(k);
        const int32_t id = load_int();
        // Zero is no unit's id, as it means "none" in a reference. Negative ids down to the 16-bit
        // limit are accepted, since the id is stored in 16 bits.
        if (id == 0 || id > max_units || id < INT16_MIN) raise_load_error("Unit id " + std::to_string(id) + " out of range");
        const uint8_t kind_word = load_keyword();
        const uint8_t kind = kind_word == kw("HUMAN")      ? kind_person
                             : kind_word == kw("VEHICLE")  ? kind_vehicle
                             : kind_word == kw("BUILDING") ? kind_building
                             : kind_word == kw("CRATE")    ? kind_crate
                                                           : 0;
        // A word that is none of the four kinds drops the unit's header, and the loop goes on with
        // the next keyword, which has to be UNIT or the end of the section. If the data ends there
        // the load stops with an error.
        if (kind == 0) {
            if (kind_word == keyword_end) raise_load_error("Unit " + std::to_string(id) + " cut short");
            continue;
        }
        load_unit(id, kind);
    }
    // New unlisted units went in at the head: put them back into the order of the file.
    size_t count = 0;
    for (const tunlistednode* n = unlisted_units; n; n = n->next) ++count;
    // Cannot go below zero even if the list has become shorter than it was at the start.
    size_t added = count - std::min(count, unlisted_before);
    tunlistednode* reversed = nullptr;
    tunlistednode* rest = unlisted_units;
    // Takes the new nodes off the head one by one and reverses them. With A in the list before and
    // B, then C read from the file, the list is C, B, A; two nodes are moved and the result is B,
    // C, A.
    while (added-- > 0 && rest) {
        tunlistednode* next = rest->next;
        rest->next = reversed;
        reversed = rest;
        rest = next;
    }
    if (reversed) {
        tunlistednode* tail = reversed;
        for (tunlistednode* n = reversed; n; n = n->next) {
            // Called after the reversal, so the loaded units are noted in the order of the file.
            note_loaded_unlisted_unit(n->unit);
            tail = n;
        }
        tail->next = rest;
        unlisted_units = reversed;
    }
}

// Call this only after the references are resolved and the serving links are made, since it frees
// the records that noted references may still point into. The links are dropped first, as they
// hold plain pointers to units.
void clear_unit_section_state() {
    serve_links().clear();
    for (auto& u : scratch_units()) {
        // The record does not release its task list or its entries as a task owner by itself, so
        // both are cleared before the vector destroys it.
        free_unit_tasks(u.get());
        clear_unit_task_owners(u.get());
    }
    scratch_units().clear();
}

// Needs the owners already resolved and the REQUEST entries of all units read. Earlier, an owner
// could still be null or have no request, and the serving unit would be left without one.
void link_serving_units() {
    for (const ServeLink& link : serve_links()) {
        pjednotka u = link.unit;
        if (!u || u->id == 0) continue;
        if (link.none) {
            // A unit that served a request without an owner gets a new one of its own, with itself
            // as the single holder and its present position as the single pair.
            tclearwayrequest* r = new_request(nullptr);
            r->holders = 1;
            r->values = {{u->x, u->y}};
            u->serve_for = r;
        } else if (link.owner && link.owner->request) {
            u->serve_for = link.owner->request;
            // Units that serve the same owner share its request, and each of them counts as a
            // holder. An owner that has no request after loading gives no link, and serve_for
            // stays unset.
            ++u->serve_for->holders;
        }
    }
}

// Base numbers are only range-checked while the units are read. This check has to wait until the
// bases themselves are loaded; 0 means no base and passes.
void check_building_bases() {
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->kind == kind_building && u->base != 0 && !base_by_number(u->base))
            raise_load_error("Building " + std::to_string(id) + " names base " + std::to_string(u->base) +
                             ", not among the bases read");
    }
}

// Last step for the numbered units, after references and links are in place. It covers the ids in
// the table only, not the list of unlisted units.
void rebuild_loaded_units() {
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        switch (u->kind) {
            case kind_person:
                // People were created without being placed, so this is where they enter their own
                // hex. The test on `inside` needs the resolved reference: someone sitting in a
                // vehicle or building must not also stand on the map.
                if (u->placed && !u->inside && u->action != action_off_map && hex_in_map(u->x, u->y)) Place_unit(u, true);
                update_unit_stats(u);
                break;
            case kind_vehicle:
                update_unit_stats(u);
                recolor_unit_palettes(u);
                break;
            case kind_building: update_unit_stats(u); break;
            default: break;
        }
    }
    // Comes after the loop, so the bases are rebuilt from units whose derived values are up to
    // date.
    rebuild_bases();
}

}  // namespace world_state_detail
}  // namespace vnta
