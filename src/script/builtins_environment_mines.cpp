// Built-ins that change the map itself: environment elements placed and removed one by one, from
// lists or scattered over an area; the stages of a xenorite rocket strike and other explosions;
// mines and timed charges laid, shown, set off and asked about; contaminated hexes; and units
// moved out of an area. Values are drawn from random stream 14 and hexes from stream 12 (through
// random_hex_in_area), in the order written here, which every peer repeats. Numbers outside their
// tables give the failure result and read nothing outside the tables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/random_streams.hpp"
#include "script/builtin_families.hpp"
#include "script/thread_work.hpp"
#include "script/builtin_unit_args.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "script/unit_filter.hpp"
#include "world/game_globals.hpp"
#include "sim/hits.hpp"
#include "world/map_marks.hpp"
#include "sim/side_contacts.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "world/sim_globals.hpp"
#include "sim/terrain_data.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_tasks.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

namespace {

constexpr int32_t free_hex_draws = 100;       // random hexes drawn in search of a free one
constexpr int32_t no_score = 10000;           // above every ring score that counts
constexpr int32_t max_tree_elements = 30;     // element numbers PlaceTreesToArea keeps
constexpr int32_t last_tree_element = 99;
constexpr int32_t last_weighted_ring = 120;   // 120 div j is 0 for every ring beyond
constexpr int32_t max_charge_time = 100;
constexpr int32_t teleport_spread = 10;
constexpr int32_t upgrade_contamination = 25;
constexpr int32_t contamination_strength = 6000;

// Explosion effects and pending hits.
constexpr int32_t effect_mine = 5;
constexpr int32_t effect_rocket = 7;
constexpr int32_t hex_centre = 6;
constexpr int32_t hit_charge = 13;
constexpr int32_t hit_contamination = 20;
constexpr int32_t hit_rocket = 24;
constexpr int32_t hit_art_contamination = 25;
constexpr int32_t rocket_strength = 125;

const tarea* usable_area(int32_t n) {
    const tarea* a = area_by_number(n);
    return a && a->bitmap ? a : nullptr;
}

bool hex_in_area(const tarea& a, int32_t x, int32_t y) {
    return (a.bitmap->at(x, y) & 1) != 0 && !hex_outside_map(x, y);
}

// A free hex (on the map, of a walkable kind) among up to 100 draws in the area; false when
// none of them is.
bool draw_free_hex(int32_t area, int32_t& x, int32_t& y) {
    for (int32_t k = 0; k < free_hex_draws; ++k) {
        const auto [hx, hy] = random_hex_in_area(area);
        if (hex_blocked(hx, hy)) continue;
        x = hx;
        y = hy;
        return true;
    }
    return false;
}

// Sum over the rings j = 1..radius around (x, y) of 120 div j for each hex of the ring that lies
// on the map and holds what `holds` counts. Ring j starts j steps along direction 4 and goes j
// steps in each direction 0..5, each hex looked at before its step.
template <class Holds>
int32_t ring_score(int32_t x, int32_t y, int32_t radius, Holds holds) {
    int32_t score = 0;
    const int32_t last = std::min(radius, last_weighted_ring);
    for (int32_t j = 1; j <= last; ++j) {
        const int32_t weight = last_weighted_ring / j;
        int64_t hx = int64_t(x) - j, hy = y;
        for (size_t d = 0; d < 6; ++d) {
            for (int32_t s = 0; s < j; ++s) {
                if (hx >= INT32_MIN && hx <= INT32_MAX && hy >= INT32_MIN && hy <= INT32_MAX) {
                    const auto cx = static_cast<int32_t>(hx), cy = static_cast<int32_t>(hy);
                    if (!hex_outside_map(cx, cy) && holds(cx, cy)) score += weight;
                }
                hx += hex_dx[d];
                hy += hex_dy[d];
            }
        }
    }
    return score;
}

// The hexes one placement looks at: the draws for a free hex and the weighted rings about it.
int64_t search_work(int32_t radius) {
    const int64_t r = std::clamp(radius, 0, last_weighted_ring);
    return free_hex_draws + 3 * r * (r + 1);
}

void append_pair(tzuvevalue& list, tzuvelistitem*& tail, std::initializer_list<int32_t> values) {
    ZuveValueHolder entry;
    set_var_empty_list(entry.v);
    tzuvelistitem* fields = nullptr;
    for (const int32_t v : values) list_append_int(entry.v, fields, v);
    list_append_copy(list, tail, entry.v);
}

// ---- Environment elements ----

tenvironment_object* element_at(int32_t x, int32_t y) {
    return hex_outside_map(x, y) ? nullptr : hex_rows[y][x].env_object;
}

int32_t variant_count(int32_t element) {
    return element >= 1 && element <= def_enviroments_last ? def_enviroments.elements[static_cast<size_t>(element)].count : 0;
}

int32_t random_variant(int32_t element) { return random_stream_14(variant_count(element)) + 1; }

// An element number the definitions name (the test the placement check makes).
bool element_defined(int32_t element) {
    return element >= 1 && element <= def_enviroments_last && element <= def_enviroments_max &&
           def_enviroments.elements[static_cast<size_t>(element)].zbuffer;
}

// Checks a placement request and creates the element when the check allows it. The request
// holds bytes: an element or variant outside its table is refused as an unknown element instead
// of wrapping into another one (a variant below 1 names no picture).
bool place_element(int32_t x, int32_t y, int32_t element, int32_t variant) {
    const bool in_tables = element >= 1 && element <= def_enviroments_last && variant >= 1 && variant <= 255;
    tenvironmentcreate request;
    request.x = x;
    request.y = y;
    request.set = in_tables ? static_cast<uint8_t>(element) : 0;
    request.variant = in_tables ? static_cast<uint8_t>(variant) : 0;
    request.check_variant = request.variant;
    return can_create_environment(request) && create_environment(request) != nullptr;
}

void refresh_after_placement() {
    recompute_sight();
    prepare_map_terrain();
}

void refresh_after_removal() {
    compute_all_hex_passability();
    compute_all_hex_ground();
    recompute_sight();
}

void builtin_replace_environment(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    if (hex_outside_map(x, y)) {
        set_var_bool(result, false);
        return;
    }
    destroy_environment(element_at(x, y));
    place_element(x, y, args.i(3), args.i(4));
    prepare_map_terrain();
    set_var_bool(result, true);
}

void remove_element(tzuvevalue& result, const ZuveArguments& args, bool rebuild) {
    tenvironment_object* e = element_at(args.i(1), args.i(2));
    if (e) {
        destroy_environment(e);
        if (rebuild) refresh_after_removal();
    }
    set_var_bool(result, e != nullptr);
}

void builtin_remove_environment(tzuvevalue& r, const ZuveArguments& a) { remove_element(r, a, true); }
void builtin_remove_environment_without_rebuild(tzuvevalue& r, const ZuveArguments& a) { remove_element(r, a, false); }

void builtin_place_environment(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    if (hex_outside_map(x, y)) {
        set_var_bool(result, false);
        return;
    }
    place_element(x, y, args.i(3), args.i(4));
    refresh_after_placement();
    set_var_bool(result, true);
}

void builtin_place_rand_environment(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    if (hex_outside_map(x, y)) {
        set_var_bool(result, false);
        return;
    }
    place_element(x, y, args.i(3), random_variant(args.i(3)));
    refresh_after_placement();
    set_var_bool(result, true);
}

void builtin_is_environment(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, element_at(args.i(1), args.i(2)) != nullptr);
}

void builtin_list_environment_area(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const tarea* a = usable_area(args.i(1));
    if (!a) return;
    tzuvelistitem* tail = nullptr;
    for (int32_t n = 1; n <= environment_count; ++n) {
        const tenvironment_object* e = environment_objects[static_cast<size_t>(n)];
        if (e && hex_in_area(*a, e->x, e->y)) append_pair(result, tail, {e->x, e->y, e->set, e->variant});
    }
}

void builtin_place_environment_list(tzuvevalue& result, const ZuveArguments& args) {
    int32_t created = 0;
    bool format_error = false, create_error = false;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next) {
        // A value that is no list counts as a list of that one value: too short for an entry.
        std::array<int32_t, 4> field{};
        int32_t count = 0;
        if (item->value.type == zuve_list) {
            for (const tzuvelistitem* f = item->value.payload.first; f && count < 4; f = f->next) field[static_cast<size_t>(count++)] = get_var_int(f->value);
        } else {
            count = 1;
        }
        if (count < 3) {
            format_error = true;
            continue;
        }
        const int32_t variant = count >= 4 ? field[3] : random_variant(field[2]);
        if (!hex_outside_map(field[0], field[1]) && place_element(field[0], field[1], field[2], variant)) {
            ++created;
        } else {
            create_error = true;
        }
    }
    refresh_after_placement();
    if (format_error) report_runtime_error(args.thread, "PlaceEnvironmentList: list format error.");
    if (create_error) report_runtime_error(args.thread, "PlaceEnvironmentList: creating environment error.");
    set_var_int(result, created);
}

void builtin_remove_environment_area(tzuvevalue& result, const ZuveArguments& args) {
    const tarea* a = usable_area(args.i(1));
    if (!a) {
        set_var_bool(result, false);
        return;
    }
    // From the end: a removal moves the last element into the freed place, which was seen already.
    for (int32_t n = environment_count; n >= 1; --n) {
        tenvironment_object* e = environment_objects[static_cast<size_t>(n)];
        if (e && hex_in_area(*a, e->x, e->y)) destroy_environment(e);
    }
    refresh_after_removal();
    set_var_bool(result, true);
}

void builtin_place_trees_to_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t area = args.i(1), count = args.i(3), candidates = args.i(4), radius = args.i(5);
    set_var_int(result, 0);
    if (count <= 0 || !usable_area(area)) return;
    std::array<int32_t, max_tree_elements> kept{};
    int32_t kept_count = 0;
    for (const tzuvelistitem* item = args.l(2); item && kept_count < max_tree_elements; item = item->next) {
        const int32_t element = get_var_int(item->value);
        if (element <= last_tree_element && element_defined(element)) kept[static_cast<size_t>(kept_count++)] = element;
    }
    if (kept_count == 0) return;
    if (!charge_thread_work(work_units({count, std::max(candidates, 1), search_work(radius)}))) return;
    const auto has_element = [](int32_t x, int32_t y) { return hex_rows[y][x].env_object != nullptr; };
    int32_t created = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t best = no_score, best_x = 0, best_y = 0;
        bool found = false;
        for (int32_t c = 0; c < candidates && best != 0; ++c) {
            int32_t x = 0, y = 0;
            if (!draw_free_hex(area, x, y) || element_at(x, y)) continue;
            const int32_t score = ring_score(x, y, radius, has_element);
            if (score < best) {
                best = score;
                best_x = x;
                best_y = y;
                found = true;
            }
        }
        if (!found) continue;
        const int32_t element = kept[static_cast<size_t>(random_stream_14(kept_count))];
        if (place_element(best_x, best_y, element, random_variant(element))) ++created;
    }
    refresh_after_placement();
    set_var_int(result, created);
}

// ---- Xenorite rocket and explosions ----

void builtin_prepare_xenorite_rocket(tzuvevalue&, const ZuveArguments&) { prepare_xenorite_rocket(); }

// A blast reaches some 30 hexes; from farther away than this it reaches no hex of any map (and
// the ring walks keep clear of the ends of int32).
constexpr int32_t rocket_centre_limit = 100000;

void builtin_xenorite_rocket(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    if (std::llabs(int64_t(x)) <= rocket_centre_limit && std::llabs(int64_t(y)) <= rocket_centre_limit) xenorite_rocket_ring(x, y, args.i(3));
    copy_var(result, args.value(4));
}

// The rocket's blast is shown under the fog too, without depth; the mine's with depth mode 1.
void explosion_effect(int32_t x, int32_t y, int32_t type) {
    const bool rocket = type == effect_rocket;
    if (hit_hooks.create_explosion && !hex_outside_map(x, y))
        hit_hooks.create_explosion(x, y, hex_centre, type, rocket ? 0 : 1, rocket);
}

void builtin_xenorite_explosion(tzuvevalue&, const ZuveArguments& args) {
    explosion_effect(args.i(1), args.i(2), effect_rocket);
}

void builtin_send_xenorite_rocket(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    const bool on_map = !hex_outside_map(x, y);
    if (on_map) queue_hit(rocket_strength, hit_rocket, nullptr, tdamage{0, 2000, 20000, 17000}, x, y, hex_centre);
    set_var_int(result, on_map ? 1 : 0);
}

void builtin_mine_explosion(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    const bool on_map = !hex_outside_map(x, y);
    if (on_map) {
        explosion_effect(x, y, effect_mine);
        explode_unit(nullptr, x, y);
        if (args.i(3) != 0) queue_hit(game_tick + 1, hit_charge, nullptr, tdamage{0, 1000, 1000, 1000}, x, y, hex_centre);
    }
    set_var_int(result, on_map ? 1 : 0);
}

// ---- Mines and charges ----

// The sight group whose visibility byte a side reads and sets; -1 for a side outside 0..8.
int32_t sight_group(int32_t side) {
    if (side < 0 || side > 8) return -1;
    const int32_t group = side_fog[static_cast<size_t>(side)];
    return group >= 0 && group <= 8 ? group : -1;
}

// Waiting mines, timed charges and charges about to go off.
bool is_explosive(const tmapmark& m) { return signed_mark_kind(m.kind) <= 0; }

// Calls op(mark) for each mark at the hex, in list order.
template <class Op>
void for_each_mark_at(int32_t x, int32_t y, Op op) {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.x == x && m.y == y) op(m);
    }
}

tmapmark* first_mark_at(int32_t x, int32_t y) {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.x == x && m.y == y) return &m;
    }
    return nullptr;
}

tmapmark* first_explosive_at(int32_t x, int32_t y) {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.x == x && m.y == y && is_explosive(m)) return &m;
    }
    return nullptr;
}

// A timed charge (time not 0: it counts up from -min(|time|, 100)) or a waiting mine (time 0)
// of the side at the hex; the side owns it and sees it. Whether it was laid. A side outside
// 0..8 or a hex off the map lays nothing.
bool lay_mine(int32_t x, int32_t y, int32_t side, int32_t time) {
    if (sight_group(side) < 0 || hex_outside_map(x, y)) return false;
    bool laid = false;
    if (time != 0) {
        const auto ticks = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t(time)), max_charge_time));
        laid = add_timed_charge_mark(x, y, side, static_cast<uint8_t>(256 - ticks));
    } else {
        laid = add_remote_charge_mark(x, y, side);
    }
    // The side is kept as its negative, so that the charge names no unit as its attacker.
    if (laid) map_marks[1].owner_id = static_cast<int16_t>(-side);
    return laid;
}

// The side that owns an explosive: the side a script mine was laid for, or the side of the
// person who planted a charge (-1 when he is gone).
int32_t explosive_owner_side(const tmapmark& mine) {
    if (mine.owner_id <= 0) return -mine.owner_id;
    const pjednotka planter = unit_by_id(mine.owner_id);
    return planter ? planter->side : -1;
}

void builtin_place_mine(tzuvevalue& result, const ZuveArguments& args) {
    const bool laid = lay_mine(args.i(1), args.i(2), args.i(3), args.i(4));
    set_var_int(result, laid && args.i(4) == 0 ? 1 : 0);
}

void builtin_launch_mine(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    const bool armed = n >= 1 && n <= map_mark_count && signed_mark_kind(map_marks[static_cast<size_t>(n)].kind) < 0;
    if (armed) map_marks[static_cast<size_t>(n)].kind = 0;
    set_var_int(result, armed ? 1 : 0);
}

// Sets off every explosive at the hex that the side sees; whether there was one.
bool launch_mines_at(int32_t x, int32_t y, int32_t side) {
    const int32_t group = sight_group(side);
    if (group < 0 || hex_outside_map(x, y)) return false;
    bool any = false;
    for_each_mark_at(x, y, [&](tmapmark& m) {
        if (!is_explosive(m) || !m.seen_by[static_cast<size_t>(group)]) return;
        m.kind = 0;
        any = true;
    });
    return any;
}

void builtin_launch_mine_at_pos(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, launch_mines_at(args.i(1), args.i(2), args.i(3)) ? 1 : 0);
}

void builtin_view_mine_at_pos(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t group = sight_group(args.i(3));
    bool any = false;
    if (group >= 0) {
        for_each_mark_at(args.i(1), args.i(2), [&](tmapmark& m) {
            if (!is_explosive(m)) return;
            m.seen_by[static_cast<size_t>(group)] = 1;
            any = true;
        });
    }
    set_var_int(result, any ? 1 : 0);
}

void builtin_mine_at_pos(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, first_explosive_at(args.i(1), args.i(2)) != nullptr);
}

// The number of the mark of the mine the person laid; 0 when none (or a link beyond the list).
int32_t mine_link(pjednotka u) {
    if (!u || u->kind != kind_person || u->charge < 1 || u->charge > map_mark_count) return 0;
    return is_explosive(map_marks[static_cast<size_t>(u->charge)]) ? u->charge : 0;
}

void builtin_mine_of_unit(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = mine_link(named_unit(args.i(1)));
    if (n == 0) {
        set_var_bool(result, false);
        return;
    }
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    list_append_int(result, tail, map_marks[static_cast<size_t>(n)].x);
    list_append_int(result, tail, map_marks[static_cast<size_t>(n)].y);
}

void builtin_remove_mine_of_unit(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = mine_link(named_unit(args.i(1)));
    if (n > 0) remove_map_mark_entry(n);
    set_var_bool(result, n > 0);
}

void builtin_place_mines_to_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t area = args.i(1), count = args.i(2), radius = args.i(3), side = args.i(4), time = args.i(5);
    set_var_int(result, 0);
    if (count <= 0 || !usable_area(area)) return;
    if (!charge_thread_work(work_units({count, search_work(radius)}))) return;
    const auto has_explosive = [](int32_t x, int32_t y) { return first_explosive_at(x, y) != nullptr; };
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = 0, y = 0;
        if (!draw_free_hex(area, x, y) || has_explosive(x, y)) continue;
        if (ring_score(x, y, radius, has_explosive) < no_score) lay_mine(x, y, side, time);
    }
}

void builtin_check_mines_in_area(tzuvevalue& result, const ZuveArguments& args) {
    filter_units_in_area(args.i(1), args.l(2), [](pjednotka u) {
        if (!u->placed || (u->kind == kind_person && u->inside)) return;
        const tmapmark* mine = first_explosive_at(u->x, u->y);
        if (!mine) return;
        const int32_t owner = explosive_owner_side(*mine);
        if (owner >= 0 && u->side != owner) launch_mines_at(u->x, u->y, owner);
    });
    set_var_bool(result, true);
}

void builtin_get_resource_visibility(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t group = sight_group(args.i(3));
    const tmapmark* m = first_mark_at(args.i(1), args.i(2));
    set_var_bool(result, group >= 0 && m && m->seen_by[static_cast<size_t>(group)] != 0);
}

void builtin_set_resource_visibility(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t group = sight_group(args.i(3));
    tmapmark* m = group >= 0 ? first_mark_at(args.i(1), args.i(2)) : nullptr;
    if (m) m->seen_by[static_cast<size_t>(group)] = 1;
    set_var_bool(result, m != nullptr);
}

void builtin_get_list_of_resources_in_area(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const tarea* a = usable_area(args.i(1));
    if (!a) return;
    // Hexes row by row, each row from the left; the marks of one hex in list order.
    std::vector<const tmapmark*> found;
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        if ((m.kind == mark_oil || m.kind == mark_xenorium) && hex_in_area(*a, m.x, m.y)) found.push_back(&m);
    }
    std::stable_sort(found.begin(), found.end(), [](const tmapmark* p, const tmapmark* q) {
        return p->y != q->y ? p->y < q->y : p->x < q->x;
    });
    tzuvelistitem* tail = nullptr;
    for (const tmapmark* m : found) {
        list_append_int(result, tail, m->x);
        list_append_int(result, tail, m->y);
        list_append_int(result, tail, m->kind);
    }
}

// ---- Contamination ----

bool contamination_at(int32_t x, int32_t y) {
    bool found = false;
    for_each_pending_hit([&](const thit& h) { found = found || (h.kind == hit_contamination && h.x == x && h.y == y); });
    return found;
}

void builtin_contaminate(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(1), x = args.i(2), y = args.i(3);
    bool done = false;
    if (side >= 0 && side <= 8 && !hex_outside_map(x, y)) {
        const int32_t n = hex_rows[y][x].mark_index;
        const bool deposit = n >= 1 && n <= map_mark_count && map_marks[static_cast<size_t>(n)].kind == mark_xenorium;
        if (deposit && !contamination_at(x, y)) {
            const int32_t up = upgrade_value(upgrade_contamination, side);
            queue_hit(contamination_strength, hit_contamination, nullptr, tdamage{0, 10 * up / 100, 10 * up / 100, 0}, x, y, 0);
            raise_event_3(zuve_event::SibDepositContaminated, 0, x, y);
            done = true;
        }
    }
    set_var_bool(result, done);
}

void builtin_art_contamination(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    const bool on_map = !hex_outside_map(x, y);
    if (on_map) {
        const auto strength = static_cast<int32_t>(int64_t(args.i(3)) * contamination_strength / 100);
        queue_hit(strength, hit_art_contamination, nullptr, tdamage{0, 2000, 2000, 0}, x, y, hex_centre);
    }
    set_var_bool(result, on_map);
}

// ---- Moving units out of an area ----

// Each unit gets up to 100 draws of a target hex; a unit for which none is on the map and free
// stays where it is (an area without a free hex would otherwise be drawn from for ever).
void builtin_check_build_up_area(tzuvevalue& result, const ZuveArguments& args) {
    std::vector<pjednotka> units;
    filter_units_in_area(args.i(1), args.l(3), [&](pjednotka u) {
        if (u->placed && !(u->kind == kind_person && u->inside)) units.push_back(u);
    });
    const int32_t target = args.i(2);
    for (const pjednotka u : units) {
        for (int32_t k = 0; k < free_hex_draws; ++k) {
            const auto [x, y] = random_hex_in_area(target);
            if (hex_outside_map(x, y) || unit_on_hex(x, y)) continue;
            // As TeleportUnit with the spread 10 and the sound: persons on their own and vehicles.
            const bool movable = (u->kind == kind_person && !u->inside) || u->kind == kind_vehicle;
            if (movable && start_teleport(u, x, y, teleport_spread)) play_special_sound(u, 1);
            break;
        }
    }
    set_var_bool(result, false);
}

}  // namespace

void install_environment_mine_builtins(ZuveBuiltinBodies& bodies) {
    bodies[346] = builtin_replace_environment;
    bodies[347] = builtin_remove_environment;
    bodies[348] = builtin_remove_environment_without_rebuild;
    bodies[349] = builtin_place_environment;
    bodies[350] = builtin_place_rand_environment;
    bodies[351] = builtin_is_environment;
    bodies[352] = builtin_place_trees_to_area;
    bodies[353] = builtin_list_environment_area;
    bodies[354] = builtin_place_environment_list;
    bodies[355] = builtin_remove_environment_area;
    bodies[356] = builtin_xenorite_rocket;
    bodies[357] = builtin_prepare_xenorite_rocket;
    bodies[358] = builtin_xenorite_explosion;
    bodies[429] = builtin_send_xenorite_rocket;
    bodies[440] = builtin_get_resource_visibility;
    bodies[441] = builtin_set_resource_visibility;
    bodies[442] = builtin_get_list_of_resources_in_area;
    bodies[453] = builtin_mine_explosion;
    bodies[454] = builtin_place_mine;
    bodies[455] = builtin_launch_mine;
    bodies[456] = builtin_launch_mine_at_pos;
    bodies[457] = builtin_view_mine_at_pos;
    bodies[458] = builtin_mine_at_pos;
    bodies[459] = builtin_mine_of_unit;
    bodies[460] = builtin_remove_mine_of_unit;
    bodies[489] = builtin_contaminate;
    bodies[495] = builtin_art_contamination;
    bodies[511] = builtin_place_mines_to_area;
    bodies[512] = builtin_check_mines_in_area;
    bodies[513] = builtin_check_build_up_area;
}

}  // namespace vnta
