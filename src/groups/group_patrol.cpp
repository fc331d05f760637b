/*
 * Keeps a group of units wandering over the area that a Registry guards, preferring hexes that
 * have gone unseen for longest. The area is held as a byte map in which 0 means outside and higher
 * values mean a longer time out of sight. When the Registry's refresh counter is at 1, a step ages
 * that map, reports a found enemy or, if there is none, sends idle patrollers to chosen hexes.
 * Creating a patrol raises the Registry's patrol_users and releasing it lowers the count, so the
 * two have to stay paired.
 */
#include "groups/group_patrol.hpp"

#include <algorithm>
#include <string>

#include "base/random_streams.hpp"
#include "groups/group_registry.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

tmc& record(int32_t slot) { return mc_pool[static_cast<size_t>(slot)]; }

// Gives null both for a slot outside the pool and for a record without patrol data, so callers
// need a single test.
tmcpatrol* patrol_of(int32_t slot) { return slot >= 0 && slot < mc_pool_size ? record(slot).patrol : nullptr; }

void patrol_release(int32_t slot) {
    tmc& mc = record(slot);
    tmcpatrol* p = mc.patrol;
    if (!p) return;
    // Undoes the increment made in mc_patrol_create. patrol_discard deletes the data without
    // touching this count.
    if (p->registry) --p->registry->patrol_users;
    mc.patrol = nullptr;
    delete p;
}

void patrol_discard(tmc& mc) {
    delete mc.patrol;
    mc.patrol = nullptr;
}

bool patrol_has_specs(const tmc& mc) { return mc.patrol != nullptr; }

constexpr char hex_digits[] = "0123456789ABCDEF";

void patrol_save(int32_t slot) {
    const tmcpatrol* p = patrol_of(slot);
    if (!p) return;
    save_int_line(kw("IDENT"), p->id);
    save_int_line(kw("SIDE"), p->side);
    save_int_line(kw("REGID"), p->registry_id);
    if (p->patrollers) {
        save_keyword(kw("UNITS"));
        save_list(p->patrollers);
    }
    save_fight_places(p->settings);
    save_fight_limits(p->settings);
    // Without a map the AREAS block is left out entirely, and after loading the pointer is null
    // again. An empty map does write the block, with its box but no rows.
    if (!p->map) return;
    const tpatrolmap& m = *p->map;
    save_keyword_line(kw("AREAS"));
    save_int(m.x0);
    save_int(m.y0);
    save_int(m.width);
    save_int(m.height);
    save_newline();
    // An empty map has no rows.
    if (m.width > 0 && m.height > 0) {
        std::string row(static_cast<size_t>(2 * m.width), '0');
        for (int32_t y = 0; y < m.height; ++y) {
            for (int32_t x = 0; x < m.width; ++x) {
                const uint8_t v = m.cells[static_cast<size_t>(y * m.width + x)];
                // The high digit comes first: a cell of 47 is 2 * 16 + 15 and is written as 2F.
                row[static_cast<size_t>(2 * x)] = hex_digits[v >> 4];
                row[static_cast<size_t>(2 * x + 1)] = hex_digits[v & 15];
            }
            save_string(row);
            save_newline();
        }
    }
    save_keyword_line(kw("END_OF_AREAS"));
}

int32_t hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;  // adds nothing
}

// The box is bounded by the map's tables and every row holds two digits per cell.
std::unique_ptr<tpatrolmap> load_patrol_map() {
    auto m = std::make_unique<tpatrolmap>();
    m->x0 = load_int();
    m->y0 = load_int();
    m->width = load_int();
    m->height = load_int();
    // The bounds are tested before the cells are allocated, so a damaged save can't ask for a huge
    // map.
    if (m->x0 < -map_hex_columns || m->x0 > map_hex_columns || m->y0 < -map_hex_rows || m->y0 > map_hex_rows ||
        m->width < 0 || m->width > map_hex_columns || m->height < 0 || m->height > map_hex_rows)
        raise_load_error("Patrol map " + std::to_string(m->width) + " x " + std::to_string(m->height) + " out of range");
    if (m->width > 0 && m->height > 0) {
        m->cells.assign(static_cast<size_t>(m->width) * static_cast<size_t>(m->height), 0);
        for (int32_t y = 0; y < m->height; ++y) {
            const std::string row = load_string();
            // The loop below reads characters up to 2 * width - 1, so the row length has to match
            // first.
            if (row.size() != static_cast<size_t>(2 * m->width))
                raise_load_error("Patrol map row of " + std::to_string(row.size()) + " digits, " +
                                 std::to_string(2 * m->width) + " expected");
            for (int32_t x = 0; x < m->width; ++x)
                m->at(x, y) = static_cast<uint8_t>(hex_digit_value(row[static_cast<size_t>(2 * x)]) * 16 +
                                                   hex_digit_value(row[static_cast<size_t>(2 * x + 1)]));
        }
    } else {
        // One dimension may be 0 while the other is not; both are zeroed so that an empty map has
        // a single form.
        m->width = 0;
        m->height = 0;
    }
    load_expect_keyword(kw("END_OF_AREAS"));
    return m;
}

// The data is built apart from the record and put in place at the end, so the record never holds a
// half-read patrol.
void patrol_load(int32_t slot) {
    auto p = std::make_unique<tmcpatrol>();
    // Clears whatever the constructor set, so a limit that does not occur in the save ends up as
    // 0.
    p->settings.people_retreat_health = 0;
    p->settings.vehicle_retreat_health = 0;
    p->settings.fuel_limit = 0;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) break;
        if (load_fight_setting(p->settings, k)) continue;
        if (k == kw("IDENT")) {
            p->id = load_int();
        } else if (k == kw("SIDE")) {
            p->side = load_int();
        } else if (k == kw("REGID")) {
            p->registry_id = load_int();
            // Only the number is saved; the pointer has to be looked up again.
            p->registry = loaded_registry(p->registry_id);
        } else if (k == kw("UNITS")) {
            load_list(p->patrollers);
        } else if (k == kw("AREAS")) {
            p->map = load_patrol_map();
        } else {
            refuse_specs_keyword(k);
        }
    }
    tmc& mc = record(slot);
    // The record holds a plain owning pointer, so an older patrol must be deleted before release()
    // hands over the new one.
    patrol_discard(mc);
    mc.patrol = p.release();
}

void patrol_member_joined(int32_t slot, int32_t unit_number, int32_t) {
    if (tmcpatrol* p = patrol_of(slot)) list_push_int(unit_number, p->patrollers);
}

void patrol_member_left(int32_t slot, int32_t unit_number) {
    if (tmcpatrol* p = patrol_of(slot)) list_remove_int(unit_number, p->patrollers);
}

// Hands out the address of the pointer, not its value, so the caller can redirect or clear the
// link in place.
tmcregistry** patrol_registry_link(tmc& mc) { return mc.patrol ? &mc.patrol->registry : nullptr; }

void set_patrol_options(tmcpatrol& p, const tzuvelistitem* options) {
    for (; options; options = options->next) {
        if (options->value.type == zuve_list) {
            apply_fight_setting(p.settings, options->value.payload.first);
            continue;
        }
        const int32_t v = get_var_int(options->value);
        // 11 switches aggressive moves on and -11 switches them off; with both in the list the
        // later one wins. Nested lists are fight settings and were handled above.
        if (v == 11 || v == -11) p.aggressive = v > 0 ? 1 : 0;
    }
}

// Ages every area cell on the map by the sight of the side's sight group.
void age_patrol_map(tpatrolmap& m, int32_t side) {
    // A side outside 0 to 8 has no sight group; its cells then count as unseen and simply grow
    // older.
    const int32_t group = side >= 0 && side <= 8 ? side_fog[static_cast<size_t>(side)] : -1;
    for (int32_t y = 0; y < m.height; ++y) {
        for (int32_t x = 0; x < m.width; ++x) {
            uint8_t& v = m.at(x, y);
            const int32_t hx = m.x0 + x;
            const int32_t hy = m.y0 + y;
            // Cells outside the area stay 0 and never start to age, which keeps them apart from
            // area cells, whose lowest value is 1.
            if (v == 0 || hex_outside_map(hx, hy)) continue;
            const bool seen = group >= 0 && group <= 8 && hex_sight_count(hx, hy, static_cast<size_t>(group)) > 0;
            // A seen hex starts again at 1, so after nine unseen rounds it stands at 10, the value
            // choose_patrol_hex asks for first. Growth ends at 255, because a wrap to 0 would take
            // the hex out of the area.
            if (seen) v = 1;
            else if (v < 255) ++v;
        }
    }
}

// Scratch list filled anew by each step that gets that far. It is shared by all patrol commands,
// so nothing in it outlasts a step.
tintlist patrollers;

}  // namespace

tmcpatrol::~tmcpatrol() { free_list_elements(patrollers); }

tmckind mc_patrol_rules() {
    tmckind k;
    k.step = mc_patrol_step;
    k.release = patrol_release;
    k.discard = patrol_discard;
    k.has_specs = patrol_has_specs;
    k.save_specs = patrol_save;
    k.load_specs = patrol_load;
    k.member_joined = patrol_member_joined;
    k.member_left = patrol_member_left;
    k.registry_link = patrol_registry_link;
    return k;
}

// Null means the place is neither an area nor a circle; an empty map means the kind fits but no
// hexes were found. Callers have to allow for both.
std::unique_ptr<tpatrolmap> make_patrol_map(const tplace& place) {
    if (place.kind == place_area) {
        auto m = std::make_unique<tpatrolmap>();
        const tarea* a = area_by_number(place.area);
        const thexmask* bitmap = a ? a->bitmap.get() : nullptr;
        if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return m;
        m->x0 = bitmap->left;
        m->y0 = bitmap->top;
        m->width = bitmap->width;
        m->height = bitmap->height;
        m->cells.assign(static_cast<size_t>(m->width) * static_cast<size_t>(m->height), 0);
        for (int32_t y = 0; y < m->height; ++y) {
            for (int32_t x = 0; x < m->width; ++x) {
                uint8_t v = bitmap->at(m->x0 + x, m->y0 + y);
                if (!hex_outside_map(m->x0 + x, m->y0 + y)) v &= 1;
                m->at(x, y) = v;
            }
        }
        return m;
    }
    if (place.kind != place_circle) return nullptr;
    auto m = std::make_unique<tpatrolmap>();
    const tmapgeometry* g = map_geometry;
    if (!g) return m;
    const auto inside = [&place](int32_t x, int32_t y) { return hex_distance(place.x, place.y, x, y) <= place.radius; };
    // The limits start inverted, so if no map hex lies within the radius, left stays above right
    // and the empty map is returned.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t y = g->first_hex_row; y <= g->last_hex_row; ++y) {
        for (int32_t x = g->hex_first_col[static_cast<size_t>(y)]; x <= g->hex_last_col[static_cast<size_t>(y)]; ++x) {
            if (!inside(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right) return m;
    m->x0 = left;
    m->y0 = top;
    m->width = right - left + 1;
    m->height = bottom - top + 1;
    m->cells.assign(static_cast<size_t>(m->width) * static_cast<size_t>(m->height), 0);
    for (int32_t y = 0; y < m->height; ++y)
        for (int32_t x = 0; x < m->width; ++x)
            m->at(x, y) = !hex_outside_map(left + x, top + y) && inside(left + x, top + y) ? 1 : 0;
    return m;
}

// Draws random cells until one is old enough, then checks that its hex can be entered. A blocked
// hex costs one of 100 attempts, and the threshold starts again at 10 for the next.
std::pair<int32_t, int32_t> choose_patrol_hex(const tpatrolmap& map) {
    if (map.width <= 0 || map.height <= 0) return {-1, -1};
    for (int32_t attempt = 0; attempt < 100; ++attempt) {
        int32_t threshold = 10;
        int32_t counter = 0;
        int32_t x = 0;
        int32_t y = 0;
        for (;;) {
            x = random_stream_12(map.width);
            y = random_stream_12(map.height);
            ++counter;
            // The sixth draw of each round lowers the threshold by one before its own test, and
            // the counter then restarts. Draw 6 asks for 9, draw 12 for 8, and draw 54 accepts a
            // hex seen just now. At draw 60 the threshold is 0 and any cell passes, so the loop
            // has an end.
            if (counter > 5) --threshold;
            if (map.cells[static_cast<size_t>(y * map.width + x)] >= threshold) break;
            if (counter > 5) counter = 0;
        }
        if (hex_free_for_move(map.x0 + x, map.y0 + y)) return {map.x0 + x, map.y0 + y};
    }
    return {-1, -1};
}

void mc_patrol_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options) {
    tmc& mc = record(slot);
    patrol_discard(mc);
    auto* p = new tmcpatrol;
    mc.patrol = p;
    p->id = mc.id;
    p->registry_id = registry_id;
    p->registry = live_registry(registry_id);
    // The side comes from the Registry and must be set before the units are taken, since that call
    // receives it. Without a live Registry the command still exists, but its first step ends it.
    if (p->registry) {
        ++p->registry->patrol_users;
        p->side = p->registry->side;
    }
    mc_attack_take_units(slot, p->side, units, p->patrollers);
    set_patrol_options(*p, options);
    if (p->registry) p->map = make_patrol_map(p->registry->area_to_guard);
}

void mc_patrol_step(int32_t slot) {
    tmcpatrol* p = patrol_of(slot);
    if (!p) return;
    // Kept apart from the patrol data, because a handler of the events raised below may free that
    // data.
    const int32_t own_id = record(slot).id;
    // Looked up by number and not through the stored pointer, so a Registry that has ended is
    // noticed and the patrol ends with McDone and -1.
    const tmcregistry* r = live_registry(p->registry_id);
    if (!r) {
        raise_event_2(zuve_event::McDone, p->id, -1);
        free_mc(own_id);
        return;
    }
    if (r->refresh_counter != 1) return;

    intlist_clear(patrollers);
    // The usable members are copied out first, so the loop over them is not disturbed when a
    // handler changes the command's own list.
    for (const tzuvelistitem* e = p->patrollers; e; e = e->next) {
        const int32_t n = get_var_int(e->value);
        pjednotka u = n > 0 ? unit_by_id(n) : nullptr;
        if (u && u->placed && u->side == r->side && unit_can_fight(u)) intlist_add(patrollers, n);
    }
    // Ageing comes before the enemy check, so the map keeps up even in rounds that end with a
    // sighting.
    if (p->map) age_patrol_map(*p->map, p->side);

    const int32_t registry_id = p->registry_id;
    for (int32_t i = 0; i < r->found_count; ++i) {
        const int32_t n = r->found[static_cast<size_t>(i)];
        if (n > 0 && unit_by_id(n)) {
            // One enemy per round is reported and no patrol orders follow. Returning at once also
            // avoids using the patrol after the handler has run.
            raise_event_2(zuve_event::McPatrolSeesEnemy, registry_id, n);
            return;
        }
    }

    const bool can_choose = r->area_to_guard.kind == place_area || r->area_to_guard.kind == place_circle;
    for (int32_t i = 1; i <= patrollers.count; ++i) {
        const int32_t n = patrollers.values[static_cast<size_t>(i)];
        pjednotka u = unit_by_id(n);
        if (!u) continue;
        // A limit of -1 switches the fuel check off. A vehicle low on fuel raises the event again
        // in each round in which this loop reaches it.
        if (p->settings.fuel_limit != -1 && is_vehicle(u) && u->fuel < p->settings.fuel_limit) {
            raise_event_2(zuve_event::McPatrolOutOfFuel, registry_id, n);
            // A handler may have ended this command or its Registry.
            if (mc_slot_of(own_id) != slot || record(slot).patrol != p || live_registry(registry_id) != r) return;
            // The handler may also have removed the unit, so the old pointer is not reused.
            u = unit_by_id(n);
            if (!u) continue;
        }
        // Units that still have a task are left to finish it, so a patroller gets a new goal only
        // when idle.
        if (u->tasks || !can_choose || !p->map) continue;
        const auto [x, y] = choose_patrol_hex(*p->map);
        // No suitable hex was found; the unit stays idle and is tried again in a later round.
        if (x == -1 && y == -1) continue;
        ttasknode* t = append_task(u, 0);
        t->letter = p->aggressive ? 'a' : 'M';
        t->x = x;
        t->y = y;
    }
}

}  // namespace vnta
