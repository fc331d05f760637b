/*
 * Turns the enemies a Registry reports into target priorities and move orders. mc_attack_create
 * fills a slot's record; mc_attack_step waits for a fresh scan and calls mc_attack_act, which
 * takes back the old priorities, splits the attackers into retreating and fighting units, scores
 * the enemies and sends the fighters out. The record holds its Registry twice: the pointer serves
 * the user count, while the steps look the id up afresh. Event handlers may end the command in the
 * middle of a pass, so values needed after an event are copied or checked again.
 */
#include "groups/group_attack.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "groups/group_registry.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/side_contacts.hpp"
#include "world/task_list.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

tmc& record(int32_t slot) { return mc_pool[static_cast<size_t>(slot)]; }

bool side_ok(int32_t side) { return side >= 0 && side <= 8; }

// Clamps before the cast, so 40000 gives 32767; the cast then drops a fraction. NaN and infinities
// give 0, since NaN has no place in the range.
int16_t clamp_int16(long double v) {
    if (!std::isfinite(static_cast<double>(v))) return 0;
    return static_cast<int16_t>(std::clamp<long double>(v, INT16_MIN, INT16_MAX));
}

tzuvelistitem* int_item(int32_t value) {
    tzuvelistitem* item = new_list_item();
    set_var_int(item->value, value);
    return item;
}

// Appends to a chain through its tail pointer (the head's last `next` when tail is nil).
void append_int(tzuvelistitem*& head, tzuvelistitem*& tail, int32_t value) {
    // Callers start with a nil tail, so the chain is walked on the first append to a filled list;
    // later appends go straight to the end.
    if (!tail)
        for (tzuvelistitem* e = head; e; e = e->next) tail = e;
    tzuvelistitem* item = int_item(value);
    (tail ? tail->next : head) = item;
    tail = item;
}

// The target list of a pass can hold every enemy the Registry keeps; saved games carry it.
void load_unit_list(tzuvelistitem*& head) {
    free_list_elements(head);
    const int32_t count = load_int();
    // Checked before the loop, so a bad count is refused before an item is made.
    if (count < 0 || count > max_units)
        raise_load_error("List count " + std::to_string(count) + " outside 0.." + std::to_string(max_units));
    tzuvelistitem* tail = nullptr;
    for (int32_t i = 0; i < count; ++i) append_int(head, tail, load_int());
}

void set_priority(pjednotka u, int32_t side, int16_t value) {
    if (u && side_ok(side)) set_unit_preset(u, side, value);
}

// Takes back the priorities of the last pass by writing -1 to the targets that are still placed.
// It must run before the list is refilled or the record deleted, as the list is what tells which
// units were marked.
void clear_targets(tmcattack& a) {
    for (const tzuvelistitem* e = a.targets; e; e = e->next) {
        pjednotka u = unit_by_id(get_var_int(e->value));
        if (u && u->placed) set_priority(u, a.side, -1);
    }
    free_list_elements(a.targets);
}

// A retreating unit drops its tasks and walks to its retreat place, if it has one.
void retreat(pjednotka u, const tplace& place) {
    // The tasks go even when no place is set; the unit is then left without orders.
    free_unit_tasks(u);
    if (place.kind == place_none) return;
    ttasknode* t = append_task(u, 0);
    t->letter = 'M';
    // An area travels as its number in param2. Other places give their x and y, so the radius of a
    // circle plays no part.
    if (place.kind == place_area) {
        t->param2 = place.area;
    } else {
        t->x = place.x;
        t->y = place.y;
    }
}

// Goes behind the tasks the unit still has; a caller that wants the move to start at once frees
// them first.
void append_aggressive_move(pjednotka u, int32_t x, int32_t y) {
    ttasknode* t = append_task(u, 0);
    t->letter = 'a';
    t->x = x;
    t->y = y;
}

// Keeps the unit's number, not its pointer: event handlers run between filling and scoring, so the
// unit is looked up again at each use.
struct tscoreentry {
    int32_t id = 0;
    double score = 0.0;
};

// The pass's scratch tables (no allocation per pass).
std::array<tscoreentry, attack_score_capacity> scoring;
// The numbers stand in values[1] to values[count]. Both tables are shared by all Attack commands
// and mean nothing after a pass.
tintlist fighters;

// Works out as g * h / (w[0] + w[1] + w[2]), so toughness and weighted attack multiply. With g =
// 2000, weights 0.5, 0.3, 0.2 and attacks 10, 20, 30, h is 17 and l is 1/2000, which gives 34000.
// The result -1 marks a unit that is missing or cannot attack; mc_attack_act replaces it.
double enemy_score(pjednotka enemy, const std::array<double, 3>& w) {
    if (!enemy || !unit_can_attack(enemy)) return -1.0;
    const tunitproperties p = unit_properties_hook ? unit_properties_hook(enemy) : tunitproperties{};
    const int64_t g = static_cast<int64_t>(enemy->hp) * p.armour;
    // A product of 0 would divide by zero below, so such an enemy gets a fixed score.
    if (g <= 0) return 100.0;
    const double gd = static_cast<double>(g);
    const double h = p.attack[1] * w[0] + p.attack[2] * w[1] + p.attack[3] * w[2];
    const double l = w[0] / gd + w[1] / gd + w[2] / gd;
    if (l == 0) return 100.0;
    const double score = h / l;
    return score == 0 ? 1.0 : score;
}

// The attack record of a slot, nil when absent.
tmcattack* attack_of(int32_t slot) { return slot >= 0 && slot < mc_pool_size ? record(slot).attack : nullptr; }

// Ends the command in full: priorities are taken back and the Registry's user count drops,
// matching the increment in mc_attack_create. clear_targets comes first because it needs the
// record's list and side.
void attack_release(int32_t slot) {
    tmc& mc = record(slot);
    tmcattack* a = mc.attack;
    if (!a) return;
    clear_targets(*a);
    if (a->registry) --a->registry->attack_users;
    mc.attack = nullptr;
    delete a;
}

// Deletes the record alone; the user count and the target priorities stay as they are.
void attack_discard(tmc& mc) {
    delete mc.attack;
    mc.attack = nullptr;
}

bool attack_has_specs(const tmc& mc) { return mc.attack != nullptr; }

void save_list_item(uint8_t keyword, const tzuvelistitem* list) {
    if (!list) return;
    save_keyword(keyword);
    save_list(list);
}

// own_strength is not written because a pass computes it before use, and the Registry goes out as
// an id, from which the loader finds the pointer again.
void attack_save(int32_t slot) {
    const tmcattack* a = attack_of(slot);
    if (!a) return;
    save_int_line(kw("IDENT"), a->id);
    save_int_line(kw("SIDE"), a->side);
    save_int_line(kw("REGID"), a->registry_id);
    save_list_item(kw("UNITS"), a->attackers);
    save_list_item(kw("NEW_UNITS"), a->targets);
    save_fight_places(a->settings);
    save_bool_line(kw("ACTIVE"), a->approaching != 0);
    save_fight_limits(a->settings);
    save_bool_line(kw("NOSTOP"), a->no_stop != 0);
    save_bool_line(kw("DEADUNIT"), a->murder != 0);
}

void attack_load(int32_t slot) {
    // A zeroed record: the block gives every value.
    auto a = std::make_unique<tmcattack>();
    // The struct's own defaults are 1, 250, 250 and -1, so these four need zeroing by hand. An
    // item missing from the block thus loads as 0, which for the fuel limit is not the same as -1,
    // off.
    a->approaching = 0;
    a->settings.people_retreat_health = 0;
    a->settings.vehicle_retreat_health = 0;
    a->settings.fuel_limit = 0;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) break;
        // Reads the value along with the keyword, so the loop goes straight on to the next
        // keyword.
        if (load_fight_setting(a->settings, k)) continue;
        if (k == kw("IDENT")) {
            a->id = load_int();
        } else if (k == kw("SIDE")) {
            a->side = load_int();
        } else if (k == kw("REGID")) {
            a->registry_id = load_int();
            // Looked up at once, so the pointer is set if the Registry's record is already loaded
            // and is nil otherwise. The steps go by the id and do not depend on it.
            a->registry = loaded_registry(a->registry_id);
        } else if (k == kw("UNITS")) {
            load_list(a->attackers);
        } else if (k == kw("NEW_UNITS")) {
            load_unit_list(a->targets);
        } else if (k == kw("ACTIVE")) {
            a->approaching = load_bool() ? 1 : 0;
        } else if (k == kw("NOSTOP")) {
            a->no_stop = load_bool() ? 1 : 0;
        } else if (k == kw("DEADUNIT")) {
            a->murder = load_bool() ? 1 : 0;
        } else {
            refuse_specs_keyword(k);
        }
    }
    tmc& mc = record(slot);
    // The slot's old record is dropped once the whole block has been read. Until then the
    // unique_ptr owns the new one and frees it if reading ends in an exception.
    attack_discard(mc);
    mc.attack = a.release();
}

void attack_member_joined(int32_t slot, int32_t unit_number, int32_t) {
    if (tmcattack* a = attack_of(slot)) list_push_int(unit_number, a->attackers);
}

void attack_member_left(int32_t slot, int32_t unit_number) {
    if (tmcattack* a = attack_of(slot)) list_remove_int(unit_number, a->attackers);
}

// Gives the address of the link, not its value: a nil written through it makes attack_release skip
// the user count.
tmcregistry** attack_registry_link(tmc& mc) { return mc.attack ? &mc.attack->registry : nullptr; }

}  // namespace

// The record owns both chains. Priorities are not reset here; attack_release does that before the
// delete.
tmcattack::~tmcattack() {
    free_list_elements(attackers);
    free_list_elements(targets);
}

tmckind mc_attack_rules() {
    tmckind k;
    k.step = mc_attack_step;
    k.release = attack_release;
    k.discard = attack_discard;
    k.has_specs = attack_has_specs;
    k.save_specs = attack_save;
    k.load_specs = attack_load;
    k.member_joined = attack_member_joined;
    k.member_left = attack_member_left;
    k.registry_link = attack_registry_link;
    return k;
}

// ---- Shared with the Patrol and Move commands ----

void apply_fight_setting(tmcfightsettings& s, const tzuvelistitem* pair) {
    if (!pair || !pair->next) return;
    const tzuvevalue& value = pair->next->value;
    switch (get_var_int(pair->value)) {
        case 2: place_from_var(s.area, value); break;
        case 5: s.people_retreat_health = get_var_int(value); break;
        case 6: s.vehicle_retreat_health = get_var_int(value); break;
        case 7: place_from_var(s.people_retreat_area, value); break;
        case 8: place_from_var(s.vehicle_retreat_area, value); break;
        case 9: s.fuel_limit = get_var_int(value); break;
        default: break;
    }
}

void save_fight_places(const tmcfightsettings& s) {
    save_place_kw(kw("AREA_DONT_LEAVE"), s.area);
    save_newline();
    save_place_kw(kw("AREA_RETREAT_PEOPLE"), s.people_retreat_area);
    save_newline();
    save_place_kw(kw("AREA_RETREAT_VEHICLES"), s.vehicle_retreat_area);
    save_newline();
}

void save_fight_limits(const tmcfightsettings& s) {
    save_int_line(kw("OUT_OF_FUEL"), s.fuel_limit);
    save_int_line(kw("RETREAT_LIVES_PEOPLE"), s.people_retreat_health);
    save_int_line(kw("RETREAT_LIVES_VEHICLES"), s.vehicle_retreat_health);
}

// On false nothing has been read beyond the keyword, so the caller can go on testing it.
bool load_fight_setting(tmcfightsettings& s, uint8_t k) {
    if (k == kw("AREA_DONT_LEAVE")) load_place(s.area);
    else if (k == kw("AREA_RETREAT_PEOPLE")) load_place(s.people_retreat_area);
    else if (k == kw("AREA_RETREAT_VEHICLES")) load_place(s.vehicle_retreat_area);
    else if (k == kw("OUT_OF_FUEL")) s.fuel_limit = load_int();
    else if (k == kw("RETREAT_LIVES_PEOPLE")) s.people_retreat_health = load_int();
    else if (k == kw("RETREAT_LIVES_VEHICLES")) s.vehicle_retreat_health = load_int();
    else return false;
    return true;
}

tmcregistry* live_registry(int32_t id) {
    const int32_t slot = mc_slot_of(id);
    // The id may belong to a command of another kind, so the kind is tested before the record is
    // handed out.
    if (slot < 0 || record(slot).kind != mc_kind_registry) return nullptr;
    return record(slot).registry;
}

tmcregistry* loaded_registry(int32_t id) {
    if (id <= 0) return nullptr;
    // The slot is the id modulo 256: id 515 gives slot 3. Id 259 leads there as well, so the
    // record's own id has to match.
    const int32_t slot = id % 256;
    if (slot >= mc_pool_size) return nullptr;
    tmcregistry* r = record(slot).registry;
    return r && r->id == id ? r : nullptr;
}

bool hex_free_for_move(int32_t x, int32_t y) {
    // Has to come first, as the map rows are indexed with these coordinates next.
    if (hex_outside_map(x, y)) return false;
    const thex& h = hex_rows[y][x];
    return !h.occupant && !h.env_object && h.blocking_flags == 0;
}

std::pair<int32_t, int32_t> random_free_hex_in_place(const tplace& place) {
    if (place.kind != place_area && place.kind != place_circle) return {-1, -1};
    // The limit keeps a crowded place from holding the game up; (-1, -1) can therefore come back
    // although a free hex exists.
    for (int32_t draw = 0; draw < 100; ++draw) {
        const auto hex = place.kind == place_area ? random_hex_in_area(place.area)
                                                  : random_hex_near(place.x, place.y, place.radius);
        if (hex_free_for_move(hex.first, hex.second)) return hex;
    }
    return {-1, -1};
}

void mc_attack_take_units(int32_t slot, int32_t side, const tzuvelistitem* units, tzuvelistitem*& list) {
    const int32_t id = record(slot).id;
    tzuvelistitem* tail = nullptr;
    for (; units; units = units->next) {
        const int32_t n = get_var_int(units->value);
        pjednotka u = n > 0 ? unit_by_id(n) : nullptr;
        // A unit named twice is taken once: the list holds each member once at most.
        if (!u || !u->placed || u->side != side || !mc_has_unit(id, n) || list_contains_int(n, list)) continue;
        free_unit_tasks(u);
        append_int(list, tail, n);
    }
}

// A nested list is a setting pair, a plain number a switch whose sign says on or off: 10 sets
// no_stop and -10 clears it, 12 and -12 do the same for murder. Later items override earlier ones.
void mc_attack_set_options(tmcattack& a, const tzuvelistitem* options) {
    for (; options; options = options->next) {
        if (options->value.type == zuve_list) {
            apply_fight_setting(a.settings, options->value.payload.first);
            continue;
        }
        const int32_t v = get_var_int(options->value);
        const uint8_t on = v > 0 ? 1 : 0;
        if (v == 10 || v == -10) a.no_stop = on;
        else if (v == 12 || v == -12) a.murder = on;
    }
}

std::function<void(int32_t)> mc_attack_side_warning_hook;

void mc_attack_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options) {
    tmc& mc = record(slot);
    attack_discard(mc);
    auto* a = new tmcattack;
    mc.attack = a;
    a->id = mc.id;
    a->registry_id = registry_id;
    a->registry = live_registry(registry_id);
    // The side comes from the Registry and must be known before the units are taken, because they
    // are filtered by it.
    if (a->registry) {
        ++a->registry->attack_users;
        a->side = a->registry->side;
        if ((a->side < 0 || a->side > 8) && mc_attack_side_warning_hook) mc_attack_side_warning_hook(a->side);
    }
    mc_attack_take_units(slot, a->side, units, a->attackers);
    mc_attack_set_options(*a, options);
}

void mc_attack_step(int32_t slot) {
    tmcattack* a = attack_of(slot);
    if (!a) return;
    const tmcregistry* r = live_registry(a->registry_id);
    if (!r) {
        // Copied because a handler of the event may free the record. The -1 tells this ending from
        // the one in mc_attack_act, which passes a count of 0 or more.
        const int32_t id = record(slot).id;
        raise_event_2(zuve_event::McAttackDone, a->id, -1);
        free_mc(id);
        return;
    }
    if (r->refresh_counter == 1) mc_attack_act(slot);
}

void mc_attack_act(int32_t slot) {
    tmcattack* a = attack_of(slot);
    const tmcregistry* r = a ? live_registry(a->registry_id) : nullptr;
    if (!r) return;
    const int32_t own_id = record(slot).id;
    const int32_t registry_id = a->registry_id;
    const int32_t side = a->side;
    // A script handler may end this command or its Registry while an event is raised.
    const auto still_here = [&]() {
        // All three are needed, since the pass goes on using a and r: the id must still own the
        // slot, the slot must hold the same record, and the Registry id must lead to the same
        // Registry.
        return mc_slot_of(own_id) == slot && record(slot).attack == a && live_registry(registry_id) == r;
    };

    clear_targets(*a);

    // The attackers: wounded ones retreat, the others fight.
    int32_t able = 0;
    intlist_clear(fighters);
    for (const tzuvelistitem* e = a->attackers; e; e = e->next) {
        const int32_t n = get_var_int(e->value);
        pjednotka u = n > 0 ? unit_by_id(n) : nullptr;
        if (!u || !u->placed || u->side != r->side || !unit_can_fight(u)) continue;
        // Counted before the health test, so units that are retreating still keep the command
        // alive.
        ++able;
        // At the default of 250 a person with 249 retreats and one with 250 fights. A unit that
        // stays wounded gets its retreat order anew on each pass.
        if (is_person(u) && u->hp < a->settings.people_retreat_health) retreat(u, a->settings.people_retreat_area);
        else if (is_vehicle(u) && u->hp < a->settings.vehicle_retreat_health) retreat(u, a->settings.vehicle_retreat_area);
        else intlist_add(fighters, n);
    }

    // The reported enemies.
    int32_t scored = 0;
    tzuvelistitem* tail = nullptr;
    for (int32_t i = 0; i < r->found_count; ++i) {
        const int32_t n = r->found[static_cast<size_t>(i)];
        pjednotka u = n > 0 ? unit_by_id(n) : nullptr;
        // With murder set, enemies unable to fight are passed over; without it they are taken too.
        if (!u || (a->murder && !unit_can_fight(u))) continue;
        // Accepted enemies beyond the capacity still join the targets but get no score and so no
        // priority.
        if (scored < attack_score_capacity) scoring[static_cast<size_t>(scored++)] = {n, 0.0};
        append_int(a->targets, tail, n);
    }

    // The approaching flag holds the ending back until a scan has found something. found_count is
    // tested, not scored, so enemies passed over above still keep the command going.
    if (!a->approaching && !a->no_stop && (r->found_count == 0 || able == 0)) {
        // The record may be gone after this event, so the lines below use the copied side and id
        // instead of a.
        raise_event_2(zuve_event::McAttackDone, registry_id, able);
        for (int32_t i = 0; i < scored; ++i) set_priority(unit_by_id(scoring[static_cast<size_t>(i)].id), side, -1);
        free_mc(own_id);
        return;
    }

    // The event repeats on each pass for as long as a fighting vehicle stays below the limit.
    if (a->settings.fuel_limit != -1) {
        for (int32_t i = 1; i <= fighters.count; ++i) {
            const int32_t n = fighters.values[static_cast<size_t>(i)];
            const tclovek* u = unit_by_id(n);
            if (!is_vehicle(u) || u->fuel >= a->settings.fuel_limit) continue;
            raise_event_2(zuve_event::McAttackOutOfFuel, registry_id, n);
            if (!still_here()) return;
        }
    }

    // Standing after the ending test, this lets the pass that first finds enemies go on even with
    // no able unit; the test applies in full from the next pass.
    if (a->approaching && r->found_count > 0) a->approaching = 0;

    if (a->approaching) {
        for (int32_t i = 1; i <= fighters.count; ++i) {
            pjednotka u = unit_by_id(fighters.values[static_cast<size_t>(i)]);
            // A busy unit keeps its tasks. An idle one for which no free hex is found waits for
            // the next pass.
            if (!u || u->tasks) continue;
            const auto [x, y] = random_free_hex_in_place(r->area_to_guard);
            if (x != -1 || y != -1) append_aggressive_move(u, x, y);
        }
        return;
    }

    // Score the enemies against the weights of the strength comparison.
    clear_strength(a->own_strength);
    for (int32_t i = 1; i <= fighters.count; ++i)
        if (pjednotka u = unit_by_id(fighters.values[static_cast<size_t>(i)])) add_unit_strength(a->own_strength, u);
    strength_ratio(a->own_strength, r->strength);
    // Copied at once, because strength_w2 is shared and another comparison could overwrite it.
    const std::array<double, 3> w = strength_w2;
    double best = 0.0;
    int32_t best_index = 0;
    for (int32_t i = 0; i < scored; ++i) {
        tscoreentry& entry = scoring[static_cast<size_t>(i)];
        entry.score = enemy_score(unit_by_id(entry.id), w);
        // Strictly greater, so the first of equal scores stays and a -1 cannot win.
        if (entry.score > best) {
            best = entry.score;
            best_index = i;
        }
    }
    // Lies above the best score: 50 gives 61.2, and 0 gives 1.2.
    const auto cap = static_cast<double>((static_cast<long double>(best) + 1.0L) * 1.2L);
    // Enemies that cannot attack get the cap, the last of them the top place.
    for (int32_t i = 0; i < scored; ++i) {
        tscoreentry& entry = scoring[static_cast<size_t>(i)];
        if (entry.score != -1.0) continue;
        entry.score = cap;
        best_index = i;
    }
    const double top = scored > 0 ? scoring[static_cast<size_t>(best_index)].score : 0.0;
    for (int32_t i = 0; i < scored; ++i) {
        const tscoreentry& entry = scoring[static_cast<size_t>(i)];
        pjednotka u = unit_by_id(entry.id);
        if (!u) continue;
        // Scales the top score to 100. With a top of 61.2, the enemy that holds it gets 100 and
        // one scored 50 gets 81.7, rounded to 82.
        long double priority = top > 0 ? std::nearbyint(100.0L / top * entry.score) : 0.0L;
        // A fifth of a person's importance is added, so 12 adds 2 and the sum can pass 100.
        if (is_person(u)) priority += std::nearbyint(static_cast<long double>(u->importance) / 5.0L);
        set_priority(u, side, clamp_int16(priority));
    }

    // The priorities are written by now; just the marching orders are skipped, and the units keep
    // their tasks.
    if (scored == 0 || fighters.count == 0) return;
    // The march goes to the first accepted enemy, not to the one with the top score.
    const tclovek* first = unit_by_id(scoring[0].id);
    if (!first) return;
    const int32_t x = first->x;
    const int32_t y = first->y;
    for (int32_t i = 1; i <= fighters.count; ++i) {
        pjednotka u = unit_by_id(fighters.values[static_cast<size_t>(i)]);
        if (!u) continue;
        // Freed first so that the move starts at once instead of queuing behind older tasks.
        free_unit_tasks(u);
        if (is_person(u) || is_vehicle(u)) append_aggressive_move(u, x, y);
    }
}

}  // namespace vnta
