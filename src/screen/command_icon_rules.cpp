/*
 * Works out the state, check mark and refusal text of the command icons for info_unit.
 * update_command_icons copies the unit and its vehicle, driver or building into scratch records,
 * and the shared pass record says which copy the rules judge. With shift held, queued tasks are
 * played forward on the copies and on imagined_techs, so the icons fit the unit as its queue will
 * leave it, while task_path collects the route. normal_rules or the target mode sets the icons,
 * and common_rules closes the pass. The steps must keep this order, since later ones read what
 * earlier ones left.
 */
#include "screen/command_icon_rules.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "sim/unit_stats.hpp"
#include "sim/weapon_links.hpp"
#include "ui/window_messages.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/local_fog.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// Optional override for the shift test; while it is null, command_shift_held asks the keyboard
// state instead.
bool (*command_icons_shift_held)() = nullptr;
// One record per unit kind, so copying a second unit of the same kind replaces the first. They are
// static because command_unit keeps pointing at one of them after the pass has ended.
tclovek icon_scratch_person;
tclovek icon_scratch_vehicle;
tclovek icon_scratch_building;
// Indexed by technology number 1 to 72; slot 0 is unused. It is refilled from the side's real
// table on each update, so marks made for queued research last for one pass.
std::array<timaginedtech, 73> imagined_techs{};

namespace {

// Icon codes the rules name.
enum : int32_t {
    // Some codes are the start of a run and are used with an offset: ic_use_artefact1 covers 219
    // to 233, ic_opto_research1 covers 184 to 195, ic_lab_weapon covers 160 to 165 and
    // ic_cp_soldier_f covers 156 to 159. Renumbering one of these moves its whole run.
    ic_stop = 3, ic_fort_stop = 4, ic_attack = 5, ic_attack_ground = 6, ic_attack_prior = 7, ic_attack_no = 8,
    ic_exit_vehicle = 9, ic_free = 10, ic_hold = 11, ic_stand_ground = 12, ic_sleep_on = 13, ic_sleep_off = 14,
    ic_space_on = 16, ic_time_on = 17, ic_walk = 18, ic_crawl = 19, ic_place_delayed = 20, ic_place_exp = 21,
    ic_fire_exp = 22, ic_recycle = 24, ic_tame = 27, ic_tame_ar = 28, ic_infect = 34, ic_contaminate = 35,
    ic_teleport_exit = 36, ic_teleport_exit2 = 37, ic_crane_repair = 39, ic_hidden_camera = 41,
    ic_upgrade_building = 43, ic_upgrade_armory = 44, ic_everybody_exit = 45, ic_exit_building = 46,
    ic_construct_vehicle = 47, ic_sabre = 48, ic_carabine = 49, ic_self_destruction = 50, ic_cargo_unload = 51,
    ic_cargo_unload2 = 52, ic_put_down = 53, ic_b_depot = 57, ic_b_workshop = 58, ic_b_armoury = 59,
    ic_b_basic_lab = 60, ic_b_remote_ct = 61, ic_b_teleport = 62, ic_b_solar = 63, ic_b_oil = 64,
    ic_b_xenorium = 65, ic_b_oil_tower = 66, ic_b_mine = 67, ic_b_bworks = 68, ic_b_bunker = 69, ic_b_turret = 70,
    ic_behemoth = 71, ic_rebuild_bunker = 72, ic_rebuild_turret = 73, ic_cp_soldier = 148, ic_cp_mechanic = 149,
    ic_cp_scientist = 150, ic_cp_engineer = 151, ic_cp_sniper = 152, ic_cp_bazooker = 153, ic_cp_mortarer = 154,
    ic_cp_kamikaze = 155, ic_cp_soldier_f = 156, ic_lab_weapon = 160, ic_fe_track = 166, ic_fe_gun = 167,
    ic_fe_rocket = 168, ic_fe_noncombat = 169, ic_fe_radar = 170, ic_fe_xenorium = 171, ic_fe_radio = 172,
    ic_fe_stitching = 173, ic_fe_computer = 174, ic_fe_laser = 175, ic_transport_stop = 181, ic_upgrade_lab1 = 182,
    ic_upgrade_lab2 = 183, ic_opto_research1 = 184, ic_veh_transport = 197, ic_depot_transport = 198,
    ic_veh_build = 201, ic_build_resources = 202, ic_build_fort = 204, ic_factory_add_ext = 205,
    ic_lab_basic_research = 206, ic_replace_weapon = 207, ic_action_pause = 208, ic_action_resume = 209,
    ic_action_cancel = 210, ic_link_to_ct = 211, ic_unlink = 212, ic_ct_link = 213, ic_ct_unlink = 214,
    ic_make_invisible = 215, ic_place_weapon = 216, ic_place_weapon2 = 217, ic_cancel_place_weapon = 218,
    ic_use_artefact1 = 219, ic_patrol = 234, ic_patrol2 = 235, ic_link_to_base = 236, ic_bury = 237,
    ic_maintenance = 238,
};

// Row index by code, filled once (icon_table's order never changes).
const std::array<int16_t, 240>& row_of_code() {
    static const std::array<int16_t, 240> rows = [] {
        std::array<int16_t, 240> r{};
        r.fill(-1);
        // Running from the last row to the first lets the lowest row win if a code occurs twice.
        // The code is used as an index directly, so codes in icon_table must stay within 0 to 239.
        for (int32_t i = icon_count - 1; i >= 0; --i) r[icon_table[size_t(i)].code] = int16_t(i);
        return r;
    }();
    return rows;
}

// A code without a row yields a shared dummy that is reset on each such call: writes to it are
// lost and reads give an empty state. The rules can therefore name a code without first testing
// that the table has it.
TIconState& I(int32_t code) {
    static TIconState dummy;
    const int16_t row = code >= 0 && code < 240 ? row_of_code()[size_t(code)] : int16_t(-1);
    if (row < 0) return dummy = TIconState{};
    return icon_table[size_t(row)].state;
}

void S(int32_t code, bool show) { set_icon_state(show, I(code)); }
// State 0 hides an icon, 1 offers it, 2 shows it as refused with a reason text, and 3 marks a
// technology already researched. Hiding leaves checked and the reason as they were.
void hide(int32_t code) { I(code).state = 0; }
// A state without touching checked (the Part's "state :=").
void set_state(int32_t code, bool on) { I(code).state = on ? 1 : 0; }

// Zero or less clears the text, so a reason left by an earlier pass does not stay on the icon.
void set_reason_text(TIconState& s, int32_t n) {
    if (n > 0) {
        s.reason = get_lang_text(n);
    } else {
        s.reason.clear();
    }
}

bool in(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Includes the cargo bays 12, 32 and 51 and the cranes 13 and 52, so a unit carrying one of those
// loses its attack icons in normal_rules.
bool non_combat(int32_t w) { return in(w, {1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55}); }
bool cargo_bay(int32_t w) { return in(w, {12, 32, 51}); }
bool crane(int32_t w) { return in(w, {13, 52}); }
bool ground_attack(int32_t k) { return in(k, {4, 6, 7, 19, 23}); }
// Lists the technologies whose next step is t + 1. The last of each run of three is left out: 48
// leads to 49 and 49 to 50, but 50 has no entry.
bool upgrade_chain(int32_t t) { return in(t, {48, 49, 51, 52, 54, 55, 57, 58, 60, 61, 63, 64, 66, 67}); }

// True means the side is allowed the thing. An index outside the table answers false, so the icon
// that depends on it is hidden.
bool R(int32_t kind, int32_t side) {
    if (kind < 0 || kind >= side_restriction_count || side < 0 || side > 8) return false;
    return side_restrictions[size_t(kind)][size_t(side)] != 0;
}
// The bounds are tested before indexing: technologies count from 1 and sides run from 0 to 8.
// Callers must handle the null returned for anything else.
const tsidetech* side_tech(int32_t t, int32_t side) {
    if (t < 1 || t > side_tech_count || side < 0 || side > 8) return nullptr;
    return &side_techs[size_t(t)][size_t(side)];
}
bool researched(int32_t t, int32_t side) {
    const tsidetech* st = side_tech(t, side);
    return st && st->researched;
}
// Reads the pass's own table, in which queued research already counts as finished, whereas
// researched reads the side's real one.
bool imagined_researched(int32_t t) { return t >= 1 && t <= 72 && imagined_techs[size_t(t)].researched; }
void mark_researched(int32_t t) {
    if (t >= 1 && t <= 72) imagined_techs[size_t(t)].researched = 1;
}
// The reason shown is the short name on the technology's own icon. A technology without an icon or
// a row gives text number 0, which clears the reason.
void short_name_reason(int32_t t, TIconState& s) {
    const int32_t icon = technology_icon(t);
    const int16_t row = icon > 0 ? row_of_code()[size_t(icon)] : int16_t(-1);
    set_reason_text(s, row >= 0 ? icon_table[size_t(row)].short_name : 0);
}

// Gives -1 for anything but a building, which matches none of the kinds the rules compare with.
int32_t kind_of(pjednotka b) { return is_building(b) ? building_kind(b->btype) : -1; }
bool has_tasks(pjednotka u) { return u && u->tasks; }
bool repeats(pjednotka u) { return u && u->tasks && u->tasks->cycle; }


// The context of one pass.
struct tpass {
    // The scratch copy being judged. queued_tasks may move it to another unit, for instance from a
    // person to the vehicle boarded, and B, P and V have to be changed along with it.
    pjednotka u = nullptr;  // command_unit
    // B, P and V give the kind of u at the moment. SB stays set when a building itself was shown,
    // while SP together with B means a building reached through a person inside it. BA admits
    // orders to the building, CA says the unit can act, and AR that it has a fire kind.
    bool B = false, P = false, V = false, SB = false, SP = false, BA = false, CA = false, AR = false;
    // Interface category of what the person is inside, set early in normal_rules; 0 means not
    // inside anything.
    int32_t CC = 0;
    bool shift = false;
};

// The fields of a record that the rules and the unit predicates read; the record itself owns
// shapes and texts and is not copied whole, so the copy allocates nothing.
void copy_record(tclovek& d, const tclovek& s) {
    // A field that a rule or a predicate starts to read on a copy must be added to this list.
    // Otherwise the scratch record still holds the value of whichever unit was copied into it
    // before.
    d.id = s.id;
    d.kind = s.kind;
    d.side = s.side;
    d.nation = s.nation;
    d.placed = s.placed;
    d.dir = s.dir;
    d.x = s.x;
    d.y = s.y;
    d.hp = s.hp;
    d.pool = s.pool;
    d.footprint_kind = s.footprint_kind;
    d.max_hp = s.max_hp;
    d.tasks = s.tasks;
    d.action_ref = s.action_ref;
    d.plan_flag = s.plan_flag;
    d.unitmode = s.unitmode;
    d.mode_x = s.mode_x;
    d.mode_y = s.mode_y;
    d.action = s.action;
    d.action_par = s.action_par;
    d.action_started = s.action_started;
    d.action_duration = s.action_duration;
    d.action_progress = s.action_progress;
    d.stun_ticks = s.stun_ticks;
    d.selected = s.selected;
    d.dead_unit = s.dead_unit;
    d.unsuitable = s.unsuitable;
    d.use_side_options = s.use_side_options;
    d.own_options = s.own_options;
    d.speed = s.speed;
    d.armour = s.armour;
    d.sight_range = s.sight_range;
    d.stealth = s.stealth;
    d.attack = s.attack;
    d.fire_kind = s.fire_kind;
    d.fire_min_range = s.fire_min_range;
    d.fire_max_range = s.fire_max_range;
    d.work_value = s.work_value;
    d.time_frozen = s.time_frozen;
    d.idle_ticks = s.idle_ticks;
    d.moving = s.moving;
    d.move_x = s.move_x;
    d.move_y = s.move_y;
    d.sex = s.sex;
    d.class_ = s.class_;
    d.attributes = s.attributes;
    d.skills = s.skills;
    d.base_skills = s.base_skills;
    d.experience = s.experience;
    d.limits = s.limits;
    d.importance = s.importance;
    // Links such as inside, driver and occupants arrive as plain pointers to the original units.
    // update_command_icons joins the copy of a person to the copy of its vehicle or building
    // afterwards, so that both ends of the link agree.
    d.inside = s.inside;
    d.crawl = s.crawl;
    d.protection = s.protection;
    d.cargo_kind = s.cargo_kind;
    d.cargo_amount = s.cargo_amount;
    d.other_value = s.other_value;
    d.charge = s.charge;
    d.aggressivity = s.aggressivity;
    d.apeman_state = s.apeman_state;
    d.apeman_values = s.apeman_values;
    d.remote_count = s.remote_count;
    d.tamer = s.tamer;
    d.active_attack = s.active_attack;
    d.healer = s.healer;
    d.other_flag = s.other_flag;
    d.chassis = s.chassis;
    d.engine = s.engine;
    d.control = s.control;
    d.weapon = s.weapon;
    d.vehicle_type = s.vehicle_type;
    d.move_class = s.move_class;
    d.driver = s.driver;
    d.remote_driver = s.remote_driver;
    d.cargo = s.cargo;
    d.fuel = s.fuel;
    d.fuel_capacity = s.fuel_capacity;
    d.out_of_fuel = s.out_of_fuel;
    d.self_destructing = s.self_destructing;
    d.parts = s.parts;
    d.btype = s.btype;
    d.level = s.level;
    d.base = s.base;
    d.builder = s.builder;
    d.occupant_count = s.occupant_count;
    d.occupants = s.occupants;
    d.extensions = s.extensions;
    d.extension_kinds = s.extension_kinds;
    d.params = s.params;
    d.user_interface = s.user_interface;
    d.construct = s.construct;
    d.research = s.research;
    d.suspend = s.suspend;
    d.turret_weapon = s.turret_weapon;
    d.turret_loading = s.turret_loading;
    d.depot_materials = s.depot_materials;
    d.service_flag = s.service_flag;
    d.teleport_exit_x = s.teleport_exit_x;
    d.teleport_exit_y = s.teleport_exit_y;
    d.low_power_flag = s.low_power_flag;
    d.dismantle = s.dismantle;
}

// Copies a unit into its scratch record; the copy owns nothing (its task head is shared).
pjednotka copy_unit(pjednotka u) {
    if (!u) return nullptr;
    // The kind selects the record. Kinds other than person, vehicle and building have none, and
    // the caller gets null.
    tclovek* dest = u->kind == kind_person ? &icon_scratch_person
                    : u->kind == kind_vehicle ? &icon_scratch_vehicle
                    : u->kind == kind_building ? &icon_scratch_building
                                                : nullptr;
    if (!dest) return nullptr;
    // A unit that already is the scratch record is left alone, which keeps the changes made to it
    // during the pass.
    if (dest != u) copy_record(*dest, *u);
    return dest;
}

// The building copied with the person as its only occupant.
pjednotka copy_building_with(pjednotka building, pjednotka person) {
    // The result is used without a null test, so callers must check is_building first.
    pjednotka b = copy_unit(building);
    // Occupants count from 1. Both directions are set, because some rules go from the person to
    // inside and others from the building to occupants[1].
    b->occupant_count = 1;
    b->occupants[1] = person;
    person->inside = b;
    return b;
}

// Passes when your_side is 0 or the unit's side is above 8; the latter also keeps side_fog from
// being indexed past its sides. Otherwise the unit's side must share your fog entry.
bool sees_through_own_fog(pjednotka u) {
    if (your_side == 0 || !u || u->side > 8) return true;
    return side_fog[u->side] == your_fog_side();
}

// The attack kind of the imagined person's (new) class.
void refresh_attack_kind(pjednotka p) {
    const tdefattack* a = class_attack(p);
    // A class without an attack record gets 0, the value that the rules read as having no weapon.
    p->fire_kind = a ? uint8_t(a->anim[2]) : 0;
}

// A crate on the hex gives the imagined unit its material.
void take_crate(pjednotka u, int32_t x, int32_t y) {
    const pjednotka c = unit_on_hex(x, y);
    // The type is limited to 1 to 4 because it indexes cargo for a vehicle, where slot 0 holds the
    // total. With a total of 20 and a crate of type 2, cargo[2] becomes 10 and cargo[0] becomes
    // 30.
    if (!c || c->kind != kind_crate || c->crate_type < 1 || c->crate_type > 4) return;
    if (is_person(u)) {
        u->cargo_kind = c->crate_type;
        u->cargo_amount = 10;
    } else if (is_vehicle(u)) {
        u->cargo[c->crate_type] = 10;
        u->cargo[0] += 10;
    }
}

// A path item is either a hex as x and y, or a negative marker followed by a unit id. A target
// with id 0 or less counts as absent, and the task's hex is used instead.
void path_target_or_hex(const ttasknode* t) {
    if (t->target && t->target->id > 0) {
        add_task_path_item(-1, t->target->id);
    } else {
        add_task_path_item(t->x, t->y);
    }
}
void path_target(const ttasknode* t) {
    if (t->target && t->target->id > 0) add_task_path_item(-1, t->target->id);
}

// The path items of one task, without effects (other units' runs).
void path_items_only(const ttasknode* t) {
    // Grouped by what a task contributes to the route: target or hex, hex alone, or target alone.
    // An 'E' counts only with a vehicle as target and an 'e' only with a building, and an unlisted
    // letter adds nothing.
    switch (t->letter) {
        case 'M': case 'p': case '6': case 'A': case 'G': case 'T': case 'a': case 'n': case '}': case 'Q': case 's':
            path_target_or_hex(t);
            break;
        case '%': case '&': case 'B': case 'L': case 'g': case '|': case 'C':
            add_task_path_item(t->x, t->y);
            break;
        case 'E':
            if (is_vehicle(t->target)) path_target(t);
            break;
        case 'e':
            if (is_building(t->target)) path_target(t);
            break;
        case '<': case 'O': case 'm': case 'v': case 'V': case 'X': case 'Y': case 'h': case 'k': case 'l': case 'o':
        case 'r': case 't':
            path_target(t);
            break;
        case 'q':
            path_target(t);
            // A teleport order gives two items, the teleport and then its exit hex. An exit x of 0
            // is taken as no exit set.
            if (is_teleport(t->target) && t->target->teleport_exit_x != 0) {
                add_task_path_item(t->target->teleport_exit_x, t->target->teleport_exit_y);
            }
            break;
        default: break;
    }
}

// The one context that update_command_icons resets and fills and that the queue and the rules then
// read and change, so passes must not overlap.
tpass pass;

// Walks the unit's task list from the head and applies the expected result of each task to the
// copies, adding path items in the same order. It needs the copies linked, imagined_techs filled
// and the path reset beforehand. A unit hidden by the fog test is left as it is and adds no path.
void queued_tasks() {
    tpass& c = pass;
    pjednotka u = c.u;
    if (!u || !sees_through_own_fog(u)) return;
    // 1. The current action first.
    if (u->action == 18 && c.B) c.CA = true;
    // A class change in progress is taken as completed: other_value holds the class being learned,
    // and the attack kind follows from it.
    if (u->action == 22 && c.P) {
        u->class_ = uint8_t(u->other_value);
        refresh_attack_kind(u);
    }
    if (u->action == 26 && c.B) mark_researched(u->research);
    // Cleared only after the tests above have read it. With action 0 the rules that require an
    // idle unit can offer their icons as if the current work were over.
    u->action = 0;
    // 2. The tasks, head first.
    const ttasknode* head = u->tasks;
    // The list head was taken before the loop because c.u may switch to another unit midway; the
    // walk goes on through the original list while u is fetched again for each task.
    for (const ttasknode* t = head; t; t = t->next) {
        u = c.u;
        switch (t->letter) {
            case '!':
                if (is_person(u)) {
                    int32_t k = t->param1;
                    // The change counts only if the building the person is in at this point of the
                    // queue allows it, so an earlier task that enters or leaves a building affects
                    // the answer.
                    if (can_change_class_in(u, u->inside, k)) {
                        u->class_ = uint8_t(k);
                        refresh_attack_kind(u);
                    }
                }
                break;
            case '*':
                // With charge 0 normal_rules considers ic_place_exp; task 'p' with parameter 1
                // sets 99, which makes it consider ic_fire_exp instead.
                if (is_person(u)) u->charge = 0;
                break;
            case 'M':
                if (is_person(u) && is_building(u->inside)) {
                    u->inside = nullptr;
                    c.CA = true;
                } else if (is_building(u) && u->occupant_count > 0 && is_person(u->occupants[1])) {
                    pjednotka p = u->occupants[1];
                    p->inside = nullptr;
                    c.u = p;
                    c.P = true;
                    c.B = false;
                }
                path_target_or_hex(t);
                break;
            case 'p':
                if (is_person(u) && t->param1 == 1) u->charge = 99;
                path_target_or_hex(t);
                break;
            case '6': case 'A': case 'G': case 'T': case 'a': case 'n': case '}':
                path_target_or_hex(t);
                break;
            case '%': case '&': case 'B': case 'L': case 'g': case '|':
                add_task_path_item(t->x, t->y);
                break;
            case '<':
                if (is_person(u)) {
                    u->cargo_kind = t->param1;
                    u->cargo_amount = 10;
                } else if (is_vehicle(u) && t->param1 >= 1 && t->param1 <= 4) {
                    // The parameter was checked to be 1 to 4 because it is the cargo slot; slot 0
                    // is raised too, since the unload rules look at the total.
                    u->cargo[size_t(t->param1)] = 50;
                    u->cargo[0] += 50;
                }
                path_target(t);
                break;
            case 'C': case 's':
                take_crate(u, t->x, t->y);
                add_task_path_item(t->x, t->y);
                break;
            case 'E':
                if (is_person(u) && is_vehicle(t->target)) {
                    // Boarding makes the vehicle the judged unit. The copies are linked both ways,
                    // P gives way to V, and the tasks that follow apply to the vehicle until a 'U'
                    // hands control back to the driver.
                    pjednotka v = copy_unit(t->target);
                    v->driver = u;
                    // The vehicle takes its driver's side. Without this, a vehicle that belonged
                    // to another side would fail the ownership test in normal_rules and show no
                    // orders of its own.
                    set_unit_side(v, u->side);
                    u->inside = v;
                    c.u = v;
                    c.P = false;
                    c.V = true;
                    c.AR = v->fire_kind != 0;
                }
                path_target(t);
                break;
            case 'U':
                if (is_vehicle(u) && is_person(u->driver)) {
                    pjednotka p = u->driver;
                    p->inside = nullptr;
                    c.u = p;
                    c.V = false;
                    c.P = true;
                }
                break;
            case 'e':
                if (is_person(u) && is_building(t->target)) {
                    // The person stays the judged unit for now. Once the queue is done,
                    // update_command_icons finds it inside a building, switches to that building
                    // and works out CA afresh.
                    copy_building_with(t->target, u);
                    c.CA = false;
                } else if (is_building(u) && u->occupant_count > 0 && is_person(u->occupants[1]) &&
                           is_building(t->target) && t->target != u) {
                    pjednotka p = u->occupants[1];
                    copy_building_with(t->target, p);
                    c.u = p;
                    c.P = true;
                    c.B = false;
                }
                path_target(t);
                break;
            case 'W':
                if (is_building(u)) {
                    // The weapon number sits above the low byte of param2: a value of 6400 gives
                    // 6400 / 256 = 25.
                    u->turret_weapon = uint8_t(t->param2 / 256);
                    c.AR = true;
                }
                break;
            case 'b':
                if (is_building(u)) {
                    // The upgrade is looked up by the next kind and the building's nation. If no
                    // such definition exists, btype stays as it was.
                    const tdefbuilding* def = building_def(u->btype);
                    if (def && def->upgraded_to >= 0) {
                        const int32_t next = find_building_def(def->upgraded_to, u->nation);
                        if (next > 0) u->btype = uint8_t(next);
                    }
                    // Read again after btype has changed, because the new kind decides which slot
                    // the extension goes into: 1 for b_lab_half, 2 for b_lab_full.
                    const int32_t k = kind_of(u);
                    if (k == b_lab_half) u->extension_kinds[1] = uint8_t(t->param1);
                    if (k == b_lab_full) u->extension_kinds[2] = uint8_t(t->param1);
                }
                break;
            case 'i':
                // Marking it at once lets technologies that require this one be offered for
                // queueing behind it.
                if (is_building(u) && t->param1 > 0) mark_researched(t->param1);
                break;
            case 'O':
                if (is_person(u)) u->cargo_kind = 0;
                path_target(t);
                break;
            case 'm': case 'v':
                if (is_person(u)) u->cargo_kind = 0;
                if (is_vehicle(u)) u->cargo = {};
                path_target(t);
                break;
            case 'q':
                path_items_only(t);
                break;
            case 'u': case 131:
                if (is_person(u) && is_building(u->inside)) u->inside = nullptr;
                break;
            case 'Q': case 'V': case 'X': case 'Y': case 'h': case 'k': case 'l': case 'o': case 'r': case 't':
                path_target(t);
                break;
            default: break;
        }
    }
    // 3. The repeat item.
    if (info_unit && repeats(info_unit)) add_task_path_item(-1, info_unit->id);
    // 4.
    task_path_own_count = task_path_count;
    // 5. Other units' runs.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka o = Jednotky[size_t(id)];
        if (!o || !o->placed || o == info_unit || !o->tasks) continue;
        if (is_building(o)) {
            // Building types that hold no persons get no run, and neither do persons inside a
            // vehicle.
            const tdefbuilding* def = building_def(o->btype);
            if (!def || def->persons == 0) continue;
        } else if (is_person(o)) {
            if (is_vehicle(o->inside)) continue;
        } else if (!is_vehicle(o)) {
            continue;
        }
        if (!sees_through_own_fog(o)) continue;
        const bool sel = (o->selected & 1) != 0;
        const int32_t start = task_path_count;
        // Opens the unit's run with a header item: -2 for a selected unit or -3 for another,
        // followed by its id. The -1 items and hexes after it belong to this run until the next
        // header.
        add_task_path_item(sel ? -2 : -3, o->id);
        for (const ttasknode* t = o->tasks; t; t = t->next) {
            path_items_only(t);
            // Research queued in your other selected buildings counts as done as well, so the
            // icons of the shown building take the whole selection into account.
            if (sel && is_building(o) && o->side == your_side && t->letter == 'i' && t->param1 > 0) {
                mark_researched(t->param1);
            }
        }
        if (sel && is_building(o) && o->side == your_side && o->action == 26) mark_researched(o->research);
        if (repeats(o)) add_task_path_item(-1, o->id);
        // A run with nothing but its header is taken back. From a count of 7 the header makes 8,
        // and if no item follows the count returns to 7. When the path was already full the header
        // was not added and the count does not match.
        if (task_path_count == start + 1) task_path_count = start;
    }
}

// Either a workshop or a factory will do, but it must be placed and of the same side and nation.
bool side_has_placed_factory(int32_t side, int32_t nation) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka b = Jednotky[size_t(id)];
        if (!is_building(b) || !b->placed || b->side != side || b->nation != nation) continue;
        const int32_t k = kind_of(b);
        if (k == b_workshop || k == b_factory) return true;
    }
    return false;
}

int32_t side_base_count(int32_t side) {
    int32_t n = 0;
    // Bases count from 1 and slots may be null. The loop is held to both the current count and the
    // table size.
    for (int32_t i = 1; i <= base_count && i <= max_bases; ++i) {
        if (bases[size_t(i)] && bases[size_t(i)]->side == side) ++n;
    }
    return n;
}

// The stand_ground flag of your side picks between two layouts: one icon, ic_stand_ground, or the
// pair ic_free and ic_hold. In the pair both can be checked at once, as with unitmode 0 and
// selected_mode_set true: free is lit by the side state and hold by the unit.
void free_hold_rule(pjednotka u) {
    const bool O = your_side <= 8 && stand_ground[your_side] != 0;
    const bool fr = u->unitmode != 0;
    // Limits the index to 8, the last side_state entry that the rules use.
    const tsidestate& ss = side_state[std::min<size_t>(u->side, 8)];
    TIconState& sg = I(ic_stand_ground);
    sg.state = !O;
    sg.checked = !fr;
    TIconState& f = I(ic_free);
    f.state = O;
    f.checked = ss.selected_mode_set || fr;
    TIconState& h = I(ic_hold);
    h.state = O;
    h.checked = ss.selected_mode_clear || !fr;
}

// Gives the icons a common starting value and then overrides it rule by rule, so the order of the
// blocks matters. A null unit is allowed: own, c.V, c.B and c.P are then false, and these guard
// the places that read U.
void normal_rules() {
    tpass& c = pass;
    pjednotka U = c.u;
    // Both belonging to your side and being able to act are required. A unit of yours that cannot
    // act is treated like a foreign one in most blocks.
    const bool own = U && U->side == your_side && c.CA;
    const int32_t side = U ? U->side : 0;
    const int32_t N = U ? U->nation : 0;
    // C1
    for (ticondef& row : icon_table) set_icon_state(own, row.state);
    // C2
    bool fighting = own && c.AR;
    // A fire kind alone is not enough: a cargo bay, crane or other listed weapon takes the attack
    // icons away again.
    if (c.V && non_combat(U->weapon)) fighting = false;
    if (c.B && non_combat(U->turret_weapon)) fighting = false;
    c.CC = c.P && U->inside ? unit_ui_category(U->inside) : 0;
    S(ic_attack, fighting && U->fire_kind != 23);
    S(ic_attack_ground, fighting && ground_attack(U->fire_kind));
    S(ic_free, false);
    S(ic_hold, false);
    S(ic_stand_ground, false);
    // Only controls 1 and 4 with a linked driver provide someone who can get out.
    const bool manned = c.V && (U->control == 1 || U->control == 4) && U->driver;
    S(ic_exit_vehicle, command_category == 9 && manned);
    S(ic_exit_building, c.SP && (c.B || (c.CC != 0 && c.CC != 9)));
    // With shift held and tasks already queued, patrol takes the place of stop for vehicles and
    // persons; otherwise stop is shown and patrol is not.
    const bool queueing = c.shift && (c.V || c.P) && has_tasks(U);
    I(ic_patrol).state = queueing;
    I(ic_patrol).checked = repeats(U);
    S(ic_stop, !queueing && (c.V || c.P));
    const int32_t A = U ? U->action : 0;
    const int32_t K = kind_of(U);
    if (c.B && own) {
        // C3
        for (int32_t code = 75; code <= 146; ++code) {
            // The range holds 72 codes, as many as imagined_techs has usable slots. A code that
            // stands for no technology keeps its starting value.
            const int32_t t = icon_technology(code);
            if (t > 0) research_icon_state(t, side, N, I(code));
        }
        // C4
        const bool Q = c.BA && A != 18 && A != 26 && A != 30;
        // Looks at the states of the group's icons, so it has to follow the loop that sets the
        // research icons. State 3 is accepted, which keeps the menu available when everything in
        // it is already researched.
        S(ic_lab_basic_research, Q && group_has_icon_in_states(ic_lab_basic_research, 1, 3));
        // Each step needs the next kind to be allowed: a building of kind 6 asks the restriction
        // for 7, and one of kind 7 asks for 8.
        set_state(ic_upgrade_lab1, Q && K == 6 && R(7, side));
        set_state(ic_upgrade_lab2, Q && K == 7 && R(8, side));
        static constexpr int32_t lab_kinds[6] = {15, 13, 10, 14, 12, 11};
        // Each extension kind owns two codes, the first for slot 1 and the second for slot 2. Kind
        // 13 is at index 1, so it uses ic_opto_research1 + 2 = 186 in slot 1 and 187 in slot 2.
        for (int32_t k = 0; k < 6; ++k) {
            S(ic_opto_research1 + 2 * k, Q && U->extension_kinds[1] == lab_kinds[k]);
            S(ic_opto_research1 + 2 * k + 1, Q && U->extension_kinds[2] == lab_kinds[k]);
        }
        // C5
        uint32_t Ks = 0;
        // Gathers in Ks one bit for each class, 1 to 21, that a person could change to in this
        // building. Bits of several persons are merged, so an icon appears if any one of them
        // qualifies. A person already changing class, action 22, is passed over.
        const auto collect = [&](pjednotka p, bool any_from_class_0) {
            if (!is_person(p) || p->action == 22) return;
            for (int32_t k = 1; k <= 21; ++k) {
                int32_t nk = k;
                // A person of class 0 is given all the bits when the caller asks for it, without
                // consulting the building.
                if ((any_from_class_0 && p->class_ == 0) || can_change_class_in(p, U, nk)) Ks |= 1u << k;
            }
        };
        // When the building itself is shown, the selected occupants count; the first occupant is
        // added when there is no such view or when a person led here.
        if (c.SB) {
            for (size_t i = 1; i <= U->occupant_count && i <= max_occupants; ++i) {
                if (U->occupants[i] && (U->occupants[i]->selected & 1)) collect(U->occupants[i], false);
            }
        }
        if ((c.SP || !c.SB) && U->occupant_count > 0) collect(U->occupants[1], true);
        const auto has = [&](int32_t k) { return (Ks >> k & 1) != 0; };
        int32_t CC = 0;
        // The category stays 0 if nobody can change class, and since each test below needs a
        // nonzero category, that hides the class icons.
        if (Ks != 0) CC = unit_ui_category(U);
        S(ic_cp_soldier, (CC == 16 || CC == 17) && (has(1) || has(15)));
        S(ic_cp_mechanic, (CC == 14 || CC == 15) && has(3));
        S(ic_cp_scientist, (CC >= 18 && CC <= 20) && has(4));
        S(ic_cp_engineer, (CC == 12 || CC == 13) && (has(2) || has(16)));
        S(ic_cp_soldier_f, CC == 36 && has(1));
        S(ic_cp_soldier_f + 1, CC == 36 && has(3));
        S(ic_cp_soldier_f + 2, CC == 36 && has(4));
        S(ic_cp_soldier_f + 3, CC == 36 && has(2));
        S(ic_cp_sniper, CC == 17 && has(5));
        S(ic_cp_bazooker, CC == 17 && has(9));
        S(ic_cp_mortarer, CC == 17 && has(8));
        // Gives way to class 8: if both bits are set, only ic_cp_mortarer is shown of the two.
        S(ic_cp_kamikaze, CC == 17 && has(17) && !has(8));
        // C6
        if (K == 4 || K == 5 || K == 31) {
            // Collects what the persons inside could do with their weapons, as a union over them.
            // Unlike the class rules above, it counts occupants that are not selected.
            ticonset W;
            const auto weapons = [&](pjednotka p) {
                if (!is_person(p)) return;
                if (ground_attack(p->fire_kind)) W.add(6);
                if (researched(29, side) && p->class_ == 9) W.add(16);
                if (researched(28, side) && p->class_ == 9) W.add(17);
                if (researched(13, side) && p->class_ == 5) W.add(13);
                if (researched(18, side) && p->charge != 0 && p->nation == 2) W.add(22);
            };
            if (c.SB) {
                for (size_t i = 1; i <= U->occupant_count && i <= max_occupants; ++i) weapons(U->occupants[i]);
            }
            if ((c.SP || !c.SB) && U->occupant_count > 0) weapons(U->occupants[1]);
            const bool occupied = U->occupant_count > 0;
            S(ic_stop, occupied);
            S(ic_fort_stop, occupied);
            S(ic_attack, occupied);
            S(ic_attack_ground, W.has(6));
            S(ic_space_on, W.has(16));
            S(ic_time_on, W.has(17));
            S(ic_sleep_on, W.has(13) && !W.has(17));
            // Depends on the state that the class rules have just given ic_cp_soldier, so this
            // block has to stay behind them.
            S(ic_fire_exp, W.has(22) && I(ic_cp_soldier).state != 1);
        }
        // C7
        const int32_t LS = K == 7 ? U->extension_kinds[1] : 0;
        const bool n123 = N >= 1 && N <= 3;
        // An extension that a kind 7 building already has in slot 1 is not offered again. For
        // other kinds LS is 0, which equals none of 10 to 15.
        set_state(ic_lab_weapon, n123 && LS != 10 && R(10, side));
        set_state(ic_lab_weapon + 1, n123 && LS != 11 && R(11, side));
        set_state(ic_lab_weapon + 2, (N == 1 || N == 3) && LS != 12 && R(12, side));
        set_state(ic_lab_weapon + 3, N == 2 && LS != 13 && R(13, side));
        set_state(ic_lab_weapon + 4, N == 3 && LS != 14 && R(14, side));
        set_state(ic_lab_weapon + 5, (N == 1 || N == 2) && LS != 15 && R(15, side));
        // C8
        const tdefbuilding* def = building_def(U->btype);
        // The definition names the kind to upgrade to; -1 stands for none, and the test for G >= 0
        // then hides both upgrade icons.
        const int32_t G = def ? def->upgraded_to : -1;
        set_state(ic_upgrade_building, c.BA && A == 0 && G >= 0 && R(G, side));
        set_state(ic_upgrade_armory, c.BA && A == 0 && G >= 0 && R(G, side));
        S(ic_everybody_exit, c.SB && U->occupant_count > 0 && in(A, {0, 23, 24, 25, 26, 60}));
        S(ic_action_pause, (c.BA && in(A, {23, 26, 60})) || (command_category == 23 && A != 30));
        S(ic_action_resume, c.BA && A == 30);
        S(ic_action_cancel, c.BA && command_category != 23 && in(A, {23, 26, 30, 60}));
        construct_vehicle_state(c.BA && A == 0, I(ic_construct_vehicle));
        flag_icon_state(R(32, side), U->base > 0, 459, I(ic_rebuild_bunker));
        tech_icon_state(32, N == 1 || N == 3, side, I(ic_rebuild_turret));
        if (N == 1 || N == 3) {
            // The technology rule has set the state first; the side restriction then hides the
            // icon outright, and a building outside any base is shown as refused with text 459.
            TIconState& rt = I(ic_rebuild_turret);
            if (!R(33, side)) {
                rt.state = 0;
            } else if (U->base <= 0) {
                rt.state = 2;
                set_reason_text(rt, 459);
            }
        }
        // service_flag swaps the two transport icons, and starting a transport also takes a second
        // base to send to.
        S(ic_depot_transport, !U->service_flag && side_base_count(side) > 1);
        S(ic_transport_stop, U->service_flag != 0);
        flag_icon_state(side == your_side, remote_operator_for(U) != nullptr, 469, I(ic_ct_link));
        S(ic_ct_unlink, side == your_side && active_remote_operator(U) != nullptr);
        tech_icon_state(38, N == 3, side, I(ic_teleport_exit2));
        S(ic_link_to_base, false);
        for (int32_t j = 1; j <= 15; ++j) artefact_icon_state(j, U, I(ic_use_artefact1 + j - 1));
        if (command_category == 30 || command_category == 31) {
            const int32_t Wp = U->turret_weapon;
            S(ic_fort_stop, c.BA && Wp != 0 && !non_combat(Wp));
            // Action 37 suppresses both placing and replacing and brings up the cancel icon
            // instead. Without it, an empty turret offers placing and an armed one replacing.
            flag_icon_state(c.BA && A != 37 && Wp == 0, side_has_placed_factory(side, N), 439, I(ic_place_weapon));
            I(ic_place_weapon2).state = 1;
            flag_icon_state(c.BA && A != 37 && Wp != 0, side <= 8 && side_state[size_t(side)].has_factory, 439,
                            I(ic_replace_weapon));
            S(ic_cancel_place_weapon, A == 37);
            TIconState& pw2 = I(ic_place_weapon2);
            // Choosing the weapon the turret already carries is refused with text 440.
            if (Wp == factory_choices.design[4] && pw2.state == 1) {
                pw2.state = 2;
                set_reason_text(pw2, 440);
            }
        }
        if (c.shift) {
            TIconState& p2 = I(ic_patrol2);
            // The repeat toggle depends on queued tasks, or for kinds 2 and 3 on action 23 of the
            // shown unit. Whichever patrol icon appears removes ic_stop, so this must come after
            // the rules that show ic_stop.
            p2.state = (K == 2 || K == 3) && (has_tasks(U) || (info_unit && info_unit->action == 23));
            p2.checked = repeats(U);
            if (p2.state == 1) hide(ic_stop);
            S(ic_patrol, in(K, {4, 5, 31, 32, 33}) && has_tasks(U));
            if (I(ic_patrol).state == 1) hide(ic_stop);
        }
    }
    if (c.V && own) {
        // C9
        const int32_t Wv = U->weapon;
        S(ic_veh_transport, cargo_bay(Wv));
        S(ic_veh_build, crane(Wv));
        S(ic_recycle, U->vehicle_type != 2 && U->vehicle_type != 3 && side <= 8 && side_state[size_t(side)].has_factory);
        S(ic_crane_repair, crane(Wv));
        S(ic_maintenance, U->control == 1 && U->driver && U->driver->class_ == 3);
        if (U->vehicle_type != 2) free_hold_rule(U);
    }
    if (c.V) {
        // C10
        const int32_t Wv = U->weapon;
        // Unloading is split over two icons by ownership, so a loaded vehicle that is not yours to
        // command still gets ic_cargo_unload2. This is why the block runs without the own test.
        const bool cargo = cargo_bay(Wv) && U->cargo[0] > 0;
        S(ic_cargo_unload, cargo && own);
        S(ic_cargo_unload2, cargo && !own);
        flag_icon_state(own && Wv == 31, remote_operator_for(U) != nullptr, 469, I(ic_ct_link));
        S(ic_ct_unlink, Wv == 31 && active_remote_operator(U) != nullptr);
        hide(ic_link_to_ct);
        S(ic_unlink, U->control == 2);
        tech_icon_state(43, N == 2, side, I(ic_self_destruction));
        // Unlinking an operator takes precedence, and maintenance is removed when both would be
        // shown.
        if (I(ic_maintenance).state == 1 && I(ic_ct_unlink).state == 1) hide(ic_maintenance);
    }
    // Building orders are for persons and for vehicles with a crane. Most lines combine a
    // technology with a side restriction, and the menus that open a group are decided last from
    // the states of their members.
    if (own && (c.P || (c.V && crane(U->weapon)))) {
        // C11
        const bool n123 = N >= 1 && N <= 3;
        set_state(ic_fe_track, n123 && R(16, side));
        tech_icon_state_restricted(39, n123, 17, side, I(ic_fe_gun));
        tech_icon_state_restricted(40, n123, 18, side, I(ic_fe_rocket));
        set_state(ic_fe_noncombat, (N == 1 || N == 3) && R(19, side));
        tech_icon_state_restricted(21, n123, 21, side, I(ic_fe_xenorium));
        TIconState& radar = I(ic_fe_radar);
        radar.state = 0;
        if (N == 1 || N == 2) {
            const tsidetech* t6 = side_tech(6, side);
            const tsidetech* t15 = side_tech(15, side);
            // Either technology 6 or 15 is enough. If neither is finished but one has a state, the
            // icon is refused and technology 6 is named as the reason.
            if ((t6 && t6->researched) || (t15 && t15->researched)) {
                radar.state = 1;
            } else if ((t6 && t6->state) || (t15 && t15->state)) {
                radar.state = 2;
                short_name_reason(6, radar);
            }
        }
        // Applied after the technology test so that a restriction hides the icon even when the
        // technology is there. Nation 2 may pass through either of two entries, nation 1 only
        // through the first.
        if (!(((N == 1 || N == 2) && R(20, side)) || (N == 2 && R(22, side)))) radar.state = 0;
        hide(ic_fe_radio);
        set_state(ic_fe_stitching, N == 2 && R(23, side));
        tech_icon_state_restricted(27, N == 1 || N == 3, 24, side, I(ic_fe_computer));
        tech_icon_state_restricted(10, N == 1, 25, side, I(ic_fe_laser));
        tech_icon_state_restricted(35, N == 1 || N == 2, 27, side, I(ic_b_solar));
        tech_icon_state_restricted(21, n123, 28, side, I(ic_b_xenorium));
        tech_icon_state_restricted(46, n123, 26, side, I(ic_b_oil));
        set_state(ic_b_oil_tower, R(29, side));
        tech_icon_state_restricted(20, true, 30, side, I(ic_b_mine));
        tech_icon_state_restricted(15, N == 1, 36, side, I(ic_b_remote_ct));
        set_state(ic_b_bunker, R(32, side));
        tech_icon_state_restricted(32, N == 1 || N == 3, 33, side, I(ic_b_turret));
        set_state(ic_b_bworks, R(31, side));
        set_state(ic_b_depot, R(0, side));
        set_state(ic_b_workshop, R(2, side));
        set_state(ic_b_armoury, R(4, side));
        set_state(ic_b_basic_lab, R(6, side));
        tech_icon_state_restricted(38, N == 3, 34, side, I(ic_b_teleport));
        // State 2 counts here too: a menu whose entries are all refused still opens, so the player
        // can read the reasons.
        S(ic_build_resources, group_has_icon_in_states(ic_build_resources, 1, 2));
        S(ic_build_fort, group_has_icon_in_states(ic_build_fort, 1, 2));
        S(ic_factory_add_ext, R(3, side) && group_has_icon_in_states(ic_factory_add_ext, 1, 2));
    }
    if (c.P && own) {
        // C12
        const int32_t Cl = U->class_;
        const int32_t Ch = U->charge;
        free_hold_rule(U);
        tech_icon_state(17, N == 2, side, I(ic_hidden_camera));
        tech_icon_state(26, N == 2, side, I(ic_contaminate));
        S(ic_put_down, U->cargo_kind != 0);
        const bool crawling = U->crawl && U->action != 16;
        // Exactly one of the two is checked. Action 16 counts as walking even while crawl is set.
        // The whole state is replaced, which also clears any old reason.
        I(ic_walk) = TIconState{1, {}, uint8_t(!crawling)};
        I(ic_crawl) = TIconState{1, {}, uint8_t(crawling)};
        tech_icon_state(16, N == 1 && !U->inside && U->action != 43, side, I(ic_make_invisible));
        // Only an icon the technology rule has offered is turned into a refusal, so a unit without
        // the technology keeps that earlier result.
        if (I(ic_make_invisible).state == 1 && !side_state[std::min<size_t>(side, 8)].has_opto_lab) {
            I(ic_make_invisible).state = 2;
            set_reason_text(I(ic_make_invisible), 437);
        }
        tech_icon_state(38, N == 3, side, I(ic_teleport_exit));
        two_tech_icon_state(22, 23, N == 3, side, I(ic_behemoth));
        tech_icon_state(33, N == 3, side, I(ic_infect));
        tech_icon_state(42, N == 2 && c.CC == 0, side, I(ic_place_delayed));
        // The charge decides which of this pair is considered: 0 means one can be placed, 1 or
        // more means it can be fired.
        tech_icon_state(18, Ch == 0 && N == 2 && c.CC == 0, side, I(ic_place_exp));
        tech_icon_state(18, Ch >= 1 && N == 2 && c.CC == 0, side, I(ic_fire_exp));
        tech_icon_state(29, Cl == 9, side, I(ic_space_on));
        tech_icon_state(28, Cl == 9, side, I(ic_time_on));
        tech_icon_state(13, Cl == 5, side, I(ic_sleep_on));
        hide(ic_sleep_off);
        tech_icon_state(1, c.CC == 0 && Cl == 4, side, I(ic_tame));
        if (Cl == 11) {
            I(ic_tame_ar).state = 1;
            // The weapon in use is not offered: with active_attack 1 only the carabine is shown,
            // with 2 only the sabre, and with another value both.
            S(ic_sabre, U->active_attack != 1);
            S(ic_carabine, U->active_attack != 2);
        } else {
            hide(ic_tame_ar);
            hide(ic_sabre);
            hide(ic_carabine);
        }
    }
}

// Runs after the rules of whatever input mode is active and may override what they set.
void common_rules(int32_t mode) {
    tpass& c = pass;
    const pjednotka m = main_selected_unit;
    // D1
    const bool foreign = !c.u && m && your_side <= 8 && m->side <= 8 && side_attitudes[your_side][m->side] != att_friend;
    // These two appear when no unit of the pass exists and the main selected unit belongs to a
    // side you are not friends with.
    S(ic_attack_prior, foreign);
    S(ic_attack_no, foreign);
    if (foreign) {
        // The number is kept per observing side: 0 or more checks ic_attack_prior, below -1 checks
        // ic_attack_no, and exactly -1 leaves both unchecked.
        const int16_t prio = m->unsuitable[your_side];
        I(ic_attack_prior).checked = prio >= 0;
        I(ic_attack_no).checked = prio < -1;
        // The category was set to 0 for want of a unit, so it is chosen here from the kind of the
        // selected one.
        command_category = is_person(m) ? 1 : is_vehicle(m) ? 9 : 10;
    }
    // D2
    pjednotka shown = unit_by_id(info_unit ? info_unit->id : 0);
    if (!c.u && is_vehicle(shown)) {
        command_category = 9;
        pjednotka v = copy_unit(shown);
        if (v->side == your_side) {
            if (mode != 2 && v->control == 2) {
                if (v->remote_driver) {
                    S(ic_unlink, is_player_side_unit(shown));
                } else {
                    link_to_tower_state(v->side == your_side, I(ic_link_to_ct));
                }
            }
            if (mode != 2 && v->control == 1) S(ic_exit_vehicle, v->driver != nullptr);
            tech_icon_state(43, v->nation == 2, v->side, I(ic_self_destruction));
            S(ic_cargo_unload2, cargo_bay(v->weapon) && v->cargo[0] > 0);
        }
    }
    // D3
    S(ic_bury, m && m->dead_unit);
    // D4
    icon_scratch_person.tasks = nullptr;
    // The copies outlive the pass but share the task list of the real unit. Dropping the heads
    // keeps them from pointing at tasks that are removed later.
    icon_scratch_vehicle.tasks = nullptr;
    icon_scratch_building.tasks = nullptr;
}

// Forgets the route and the commanded unit together, so neither goes on naming units from the last
// pass.
void drop_order_targets() {
    task_path_count = 0;
    task_path_own_count = 0;
    command_unit = nullptr;
}

}  // namespace

bool command_shift_held() {
    if (command_icons_shift_held) return command_icons_shift_held();
    // Key code 16 is the Windows virtual key for Shift.
    return key_is_down(16);
}

// Items are stored from index 1, and the count is also the index of the last one; slot 0 is filled
// separately by update_command_icons. When the path is full, further items are dropped silently.
void add_task_path_item(int32_t a, int32_t b) {
    if (task_path_count >= task_path_max) return;
    ++task_path_count;
    task_path[size_t(task_path_count)] = {a, b, 0};
}

// A finished technology gives state 1. One that is unfinished but has a state gives 2 and names
// itself as the reason, and with neither the icon stays hidden. When c is false nothing is looked
// up.
void tech_icon_state(int32_t t, bool c, int32_t side, TIconState& s) {
    s.state = 0;
    s.checked = 0;
    if (!c) return;
    const tsidetech* st = side_tech(t, side);
    if (!st) return;
    if (st->researched) {
        s.state = 1;
    } else if (st->state) {
        s.state = 2;
        short_name_reason(t, s);
    }
}

void tech_icon_state_restricted(int32_t t, bool c, int32_t k, int32_t side, TIconState& s) {
    tech_icon_state(t, c, side, s);
    // The restriction comes second because tech_icon_state writes the state from scratch and would
    // undo an earlier hide.
    if (c && !R(k, side)) s.state = 0;
}

// Both technologies must be finished for the icon to be offered, and both need a state for it to
// be refused; otherwise it is hidden. The reason names a, or b if a is already finished, so it
// points to one still missing.
void two_tech_icon_state(int32_t a, int32_t b, bool c, int32_t side, TIconState& s) {
    s.state = 0;
    if (!c) return;
    const tsidetech* ta = side_tech(a, side);
    const tsidetech* tb = side_tech(b, side);
    if (!ta || !tb) return;
    if (ta->researched && tb->researched) {
        s.state = 1;
    } else if (ta->state && tb->state) {
        s.state = 2;
        short_name_reason(ta->researched ? b : a, s);
    }
}

// Hidden without show, offered with both flags, and refused with text n when only enable is
// missing.
void flag_icon_state(bool show, bool enable, int32_t n, TIconState& s) {
    s.state = 0;
    if (!show) return;
    if (enable) {
        s.state = 1;
        return;
    }
    s.state = 2;
    set_reason_text(s, n);
}

// The checks run in order and the first that applies decides: replaced by a later step, finished,
// unavailable, no suitable nation on the side, a missing requirement, a missing artefact. Only a
// technology that passes them all becomes 1.
void research_icon_state(int32_t t, int32_t side, int32_t nation, TIconState& s) {
    s.checked = 0;
    if (t < 1 || t > 72) {
        s.state = 0;
        return;
    }
    const tdeftech& def = def_techs[size_t(t)];
    const bool available = nation >= 1 && nation <= 3 && def.nations[size_t(nation)];
    const timaginedtech& it = imagined_techs[size_t(t)];
    // 1
    if (upgrade_chain(t) && it.researched && t + 1 <= 72 && imagined_techs[size_t(t + 1)].state != 0) {
        // Once a step of a chain is finished and the next one has a state, the finished icon makes
        // room. With 48 done and 49 having a state, 48 is hidden and 49 is judged on its own.
        s.state = 0;
        return;
    }
    // 2..4
    if (it.researched && available) {
        // Finished ones stay visible as state 3, but only if the building's nation has this
        // technology.
        s.state = 3;
        return;
    }
    if (!available || it.state == 0) {
        s.state = 0;
        return;
    }
    // 5
    bool present = false;
    for (int32_t n = 1; n <= 3; ++n) {
        // The side must include at least one of the nations that the technology belongs to.
        if (def.nations[size_t(n)] && side >= 0 && side <= 8 && side_state[size_t(side)].nations_present[size_t(n)]) {
            present = true;
        }
    }
    if (!present) {
        s.state = 0;
        return;
    }
    // 6
    for (size_t r = 1; r <= 2; ++r) {
        // Up to two requirements, 0 meaning none. The imagined table is used, so a requirement
        // that is merely queued is met; the first one missing becomes the reason.
        const int32_t req = def.required[r];
        if (req > 0 && !imagined_researched(req)) {
            s.state = 2;
            short_name_reason(req, s);
            return;
        }
    }
    // 7
    if (t == 24 && (your_side > 8 || side_artefact_flag[your_side] == 0)) {
        // Technology 24 additionally needs the artefact flag of your side and is refused with text
        // 464 without it.
        s.state = 2;
        set_reason_text(s, 464);
        return;
    }
    s.state = 1;
}

void construct_vehicle_state(bool show, TIconState& s) {
    s.state = 0;
    if (!show) return;
    const auto& d = factory_choices.design;
    // Filled in by the combination test; left at 0 it clears the reason text.
    int32_t reason = 0;
    if (vehicle_combination_allowed(d[1], d[2], d[3], d[4], reason)) {
        s.state = 1;
    } else {
        s.state = 2;
        set_reason_text(s, reason);
    }
}

// Searches your units for a control tower or a vehicle with weapon 31 whose operator still has
// room, and stops at the first found. What it saw on the way decides which refusal is given.
void link_to_tower_state(bool show, TIconState& s) {
    s.state = 0;
    if (!show) return;
    bool tower = false;
    bool operator_seen = false;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka u = Jednotky[size_t(id)];
        if (!u || !is_player_side_unit(u)) continue;
        const auto look = [&](pjednotka p) {
            if (!is_remote_operator(p)) return false;
            // Noted before the room test, so that an operator who is full is told apart from there
            // being none.
            operator_seen = true;
            return is_remote_operator_with_room(p);
        };
        if (is_building(u) && kind_of(u) == b_control_tower) {
            tower = true;
            for (size_t i = 1; i <= u->occupant_count && i <= max_occupants; ++i) {
                if (look(u->occupants[i])) {
                    s.state = 1;
                    return;
                }
            }
        } else if (is_vehicle(u) && u->weapon == 31) {
            tower = true;
            if (look(u->driver)) {
                s.state = 1;
                return;
            }
        }
    }
    s.state = 2;
    // Text 467 means no tower was found, 468 a tower without an operator, and 469 an operator
    // without room.
    set_reason_text(s, !tower ? 467 : operator_seen ? 469 : 468);
}

void artefact_icon_state(int32_t j, pjednotka unit, TIconState& s) {
    s.state = 0;
    if (j < 1 || j > side_artefact_count || your_side > 8 || !unit) return;
    const auto& slot = artefact_slots[your_side][size_t(j)];
    const int32_t K = slot[0];
    const int32_t Pl = slot[1];
    const int32_t Bk = kind_of(unit);
    const bool lab = Bk == 6 || Bk == 7 || Bk == 8;
    // Pl says where the artefact can be used. A positive value is the id of one unit, and the copy
    // has the same id as the original. Zero admits any building of kind 6, 7 or 8. A negative
    // value demands an extension: -12 needs kind 12 in slot 1 of kinds 7 and 8, or in slot 2 of
    // kind 8.
    const bool usable = (Pl > 0 && Pl == unit->id) ||
                        (lab && (Pl == 0 || (Pl < 0 && (((Bk == 7 || Bk == 8) && unit->extension_kinds[1] == -Pl) ||
                                                        (Bk == 8 && unit->extension_kinds[2] == -Pl)))));
    // An empty slot, K 0, hides the icon; K 1 shows it refused with text 465, and other values
    // offer it.
    flag_icon_state(usable && K != 0, K != 1, 465, s);
}

// Both bounds are inclusive. The states are read as they stand, so the rules for the group's
// members must run first. An unknown icon or group gives false.
bool group_has_icon_in_states(int32_t icon, int32_t lo, int32_t hi) {
    const int16_t row = icon >= 0 && icon < 240 ? row_of_code()[size_t(icon)] : int16_t(-1);
    if (row < 0) return false;
    const int32_t g = find_icon_group(icon_table[size_t(row)].group);
    if (g < 0) return false;
    const ticonset& set = icon_groups[size_t(g)].offered;
    for (int32_t code = 2; code <= 238; ++code) {
        if (!set.has(code)) continue;
        const int32_t st = I(code).state;
        if (st >= lo && st <= hi) return true;
    }
    return false;
}

void apply_queued_tasks() { queued_tasks(); }

void update_command_icons() {
    tpass& c = pass;
    c = tpass{};
    // 1
    pjednotka src = info_unit;
    // Other kinds, such as crates, are treated like having no unit at all.
    if (src && src->kind != kind_person && src->kind != kind_vehicle && src->kind != kind_building) src = nullptr;
    c.u = copy_unit(src);
    c.B = is_building(c.u);
    c.P = is_person(c.u);
    c.V = is_vehicle(c.u);
    c.SB = c.B;
    c.SP = c.P;
    c.BA = c.B;
    if (c.P && is_building(c.u->inside)) {
        // 2
        copy_building_with(c.u->inside, c.u);
        c.BA = true;
    } else if (c.P && is_vehicle(c.u->inside)) {
        // 3
        pjednotka v = copy_unit(c.u->inside);
        // Somebody sitting in a vehicle is commanded through it: the two copies are linked, and
        // the vehicle becomes the judged unit.
        v->driver = c.u;
        c.u->inside = v;
        c.SP = false;
        c.P = false;
        c.V = true;
        c.u = v;
    } else if (c.V && is_person(c.u->driver)) {
        // 4
        pjednotka p = copy_unit(c.u->driver);
        p->inside = c.u;
        c.u->driver = p;
    }
    // 5, 6
    c.CA = c.u && unit_can_act(c.u);
    c.AR = c.u && c.u->fire_kind != 0;
    if (c.B) c.CA = c.CA && c.u->action != 18;
    // 7
    if (c.B) {
        const int32_t k = kind_of(c.u);
        // Read before copying, because the factory goes into the same building record and
        // overwrites the extension. Kinds 16 to 25 are thus judged as the factory they are
        // attached to.
        pjednotka f = c.u->extensions[1];
        if (k >= 16 && k <= 25 && is_building(f) && kind_of(f) == b_factory) {
            c.u = copy_unit(f);
            c.CA = unit_can_act(c.u) && c.u->action != 18;
        }
    }
    // 8
    imagined_techs = {};
    // The table must be filled before the queue marks anything in it. A side above 8 has no
    // column, and its technologies stay unresearched.
    if (c.u && c.u->side <= 8) {
        for (int32_t t = 1; t <= std::min<int32_t>(def_techs_max, 72); ++t) {
            const tsidetech& st = side_techs[size_t(t)][c.u->side];
            imagined_techs[size_t(t)] = {st.researched, st.state};
        }
    }
    // 9
    task_path_count = 0;
    task_path_own_count = 0;
    // Slot 0 is the starting point of the route: the unit's id, or 0 for none.
    task_path[0] = {-1, c.u ? c.u->id : 0, 0};
    // 10
    c.shift = command_shift_held();
    if (c.shift) queued_tasks();
    // 11
    pjednotka U = c.u;
    if (c.P && is_building(U->inside)) {
        // From here on the building is judged in place of the person. This comes after the queue,
        // so a person whose tasks lead into or out of a building is judged by where it ends up.
        c.P = false;
        c.B = true;
        c.SP = true;
        U = U->inside;
        // The queue is assumed to be finished, so whatever the building is doing now must not
        // block its icons.
        if (c.shift) U->action = 0;
        c.CA = unit_can_act(U);
        c.AR = U->fire_kind != 0;
        // Orders to the building itself need it to be selected; having a person inside does not
        // suffice.
        if (!(U->selected & 1)) c.BA = false;
        c.u = U;
    }
    // Points into a scratch record, so its contents change with the next pass and its task list is
    // dropped at the end of this one.
    command_unit = c.u;
    // 12
    command_category = uint8_t(ui_category_for(c.V, c.P, c.B, c.B ? kind_of(U) : 0, is_person(U) ? U->class_ : 0));
    // Has to be settled before the rules run, since normal_rules tests the category for several
    // icons.
    if (!U) command_category = 0;
    // 14
    if (input_mode == input_mode_normal) {
        normal_rules();
    } else if (input_mode == input_mode_target) {
        // While a target is being chosen only the two stop icons remain. In other modes the states
        // from the previous pass are kept, apart from what common_rules changes.
        for (ticondef& row : icon_table) row.state.state = 0;
        I(ic_stop).state = 1;
        I(ic_fort_stop).state = 1;
    }
    // 15
    common_rules(input_mode);
}

void install_command_icon_rules() { unit_hooks.clear_order_targets = drop_order_targets; }

void clear_command_icon_rules() {
    // Removed only if the hook is still this one, so a function that someone else has installed
    // since stays in place.
    if (unit_hooks.clear_order_targets == drop_order_targets) unit_hooks.clear_order_targets = nullptr;
}

}  // namespace vnta
