/*
 * Keeps one ring of smoke puffs per unit id, ages and moves it tick by tick, lists it for drawing
 * and carries it through saves. vehicles_smoke_step turns damage into spawn delays with
 * set_smoke_level, then smoke_step runs the ring; drawing and saving only read it. The slots from
 * head up to, but not including, tail are in use and head == tail means empty, so at most 14 of
 * the 15 slots are filled. Behind the puffs waits one slot that counts down to the next spawn.
 */
#include "render/smoke_wind.hpp"

#include <algorithm>
#include <cstddef>

#include "base/random_streams.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/grass_blast.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// unit_smoke grows this on demand, so a reference or pointer into it holds only until the next
// growth or clear_unit_smoke.
std::vector<tsmokeblock> smoke_table;  // index id

uint8_t next_slot(int32_t i) { return static_cast<uint8_t>((i + 1) % smoke_ring_size); }

void move_puff(tsmokepuff& p, int32_t wind) {
    p.x += p.drift_x + 2 * wind;
    p.y += p.drift_y - 70;
}

}  // namespace

void start_smoke(tsmokeblock& smoke, int32_t level, int32_t maximum_age) {
    smoke.short_delay = static_cast<uint8_t>(3 * level);
    smoke.long_delay = static_cast<uint8_t>(6 * level);
    smoke.maximum_age = static_cast<uint8_t>(maximum_age);
    smoke.head = 0;
    smoke.tail = 0;
    if (level > 0) {
        smoke.tail = 1;
        smoke.puffs[0].age = -1;
    }
}

// Runs every tick, so it adds a slot only to an empty ring; at level 0 the waiting slot stays in
// the ring and spawning resumes from it when the delays return. A higher level means longer pauses
// and thinner smoke: level 4 gives delays 6 and 12, level 1 gives 3 and 3.
void set_smoke_level(tsmokeblock& smoke, int32_t level) {
    if (level > 0 && smoke.head == smoke.tail) {
        smoke.puffs[smoke.tail].age = 0;
        smoke.tail = next_slot(smoke.tail);
    }
    smoke.short_delay = static_cast<uint8_t>(3 * ((level + 1) / 2));
    smoke.long_delay = static_cast<uint8_t>(3 * level);
}

// Negative health divides by 1, like health 0. With maximum 100, health 50 gives q 1 and level 0,
// 49 gives q 2 and level 4, 32 gives q 3 and level 2, 24 gives q 4 and level 1, 19 gives q 5 and
// -1.
int32_t smoke_level_for_health(int32_t health, int32_t maximum) {
    if (maximum <= 0) return 0;
    const int32_t q = maximum / (health < 0 ? 1 : health + 1);
    if (q < 2) return 0;
    if (q == 2) return 4;
    if (q == 3) return 2;
    if (q == 4) return 1;
    return -1;
}

void smoke_step(tsmokeblock& smoke, int32_t tick, int32_t wind, int32_t anchor_x, int32_t anchor_y) {
    const bool ageing = tick % 4 == 0;
    // The slots of the step's start: a pause a spawn lays behind the new puff waits for the next.
    const int32_t tail = smoke.tail;
    for (int32_t i = smoke.head; i != tail; i = next_slot(i)) {
        tsmokepuff& p = smoke.puffs[static_cast<size_t>(i)];
        if (!ageing) {
            move_puff(p, wind);
            continue;
        }
        const int8_t a = p.age;
        p.age = static_cast<int8_t>(a + 1);
        if (p.age > static_cast<int32_t>(smoke.maximum_age)) {
            // Ages fall from head to tail, so the slot that passes the maximum first is the head.
            // With maximum 12, a puff spawned at age 1 is dropped 12 ageing steps, or 48 ticks,
            // later.
            smoke.head = next_slot(smoke.head);
        } else if (a != 0) {
            move_puff(p, wind);
        } else if (next_slot(smoke.tail) != smoke.head && smoke.long_delay != 0) {
            p.x = anchor_x * 100 + random_stream_17(120) - random_stream_17(120);
            p.y = anchor_y * 100 + random_stream_17(25) - random_stream_17(25) - 400;
            p.drift_x = static_cast<int16_t>(random_stream_17(30) - random_stream_17(30));
            p.drift_y = static_cast<int16_t>(random_stream_17(30) - random_stream_17(30));
            p.picture = static_cast<uint8_t>(2 + random_stream_17(2));
            tsmokepuff& pause = smoke.puffs[smoke.tail];
            // A pause of -3 reaches 0 in three ageing steps and spawns on the fourth.
            pause.age = static_cast<int8_t>(
                -(smoke.short_delay + random_stream_17(smoke.long_delay - smoke.short_delay + 1)));
            smoke.tail = next_slot(smoke.tail);
        } else {
            // With the ring full or the long delay 0 the slot goes back to 0 and tries again at
            // the next ageing step.
            p.age = 0;
        }
    }
}

void draw_unit_smoke(const tsmokeblock& smoke, int32_t view_x, int32_t view_y, std::vector<tsmokeitem>& out) {
    if (smoke.head == smoke.tail) return;
    int32_t i = smoke.tail;
    do {
        // Steps back before reading, since tail lies past the newest slot; from 0 it wraps to 14.
        i = (i + smoke_ring_size - 1) % smoke_ring_size;
        const tsmokepuff& p = smoke.puffs[static_cast<size_t>(i)];
        if (p.age > 0) out.push_back({p.x / 100 - view_x, p.y / 100 - view_y - 23, p.picture, p.age});
    } while (i != smoke.head);
}

// Creates every missing block up to id, so lower ids get empty ones too; a negative id shares
// block 0.
tsmokeblock& unit_smoke(int32_t id) {
    const size_t i = static_cast<size_t>(std::max(id, 0));
    while (smoke_table.size() <= i) {
        smoke_table.emplace_back();
        start_smoke(smoke_table.back(), 0, 12);
    }
    return smoke_table[i];
}

const tsmokeblock* find_unit_smoke(int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < smoke_table.size() ? &smoke_table[static_cast<size_t>(id)] : nullptr;
}

void clear_unit_smoke() {
    smoke_table.clear();
    smoke_table.shrink_to_fit();
}

void vehicles_smoke_step() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const tclovek* u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->kind != kind_vehicle || !u->placed || u->vehicle_type == 3) continue;
        tsmokeblock& smoke = unit_smoke(id);
        const int32_t level = smoke_level_for_health(u->hp, u->max_hp);
        if (level >= 0) set_smoke_level(smoke, level);
        smoke_step(smoke, game_tick, wind, u->screen_x, u->screen_y);
    }
}

void save_smoke_block(const tsmokeblock& smoke, tunitdrawstate& state) {
    state.smoke_intensity = {smoke.short_delay, smoke.long_delay, smoke.maximum_age};
    state.smoke.clear();
    for (int32_t i = smoke.head; i != smoke.tail; i = next_slot(i)) {
        const tsmokepuff& p = smoke.puffs[static_cast<size_t>(i)];
        tsavedsmoke s;
        s.size = p.age;
        if (p.age > 0) {
            s.byte = p.picture;
            s.value1 = p.x;
            s.value2 = p.y;
            s.value3 = p.drift_x;
            s.value4 = p.drift_y;
        }
        state.smoke.push_back(s);
    }
}

bool load_smoke_block(const tunitdrawstate& state, tsmokeblock& smoke) {
    // 15 slots would give tail 15, an index next_slot never returns, and the loops from head to
    // tail would not end.
    if (state.smoke.size() >= static_cast<size_t>(smoke_ring_size)) return false;
    for (const tsavedsmoke& s : state.smoke) {
        if (s.size > 0 && s.byte != 2 && s.byte != 3) return false;
    }
    tsmokeblock b;
    b.short_delay = state.smoke_intensity[0];
    b.long_delay = state.smoke_intensity[1];
    b.maximum_age = state.smoke_intensity[2];
    b.head = 0;
    b.tail = static_cast<uint8_t>(state.smoke.size());
    for (size_t i = 0; i < state.smoke.size(); ++i) {
        const tsavedsmoke& s = state.smoke[i];
        tsmokepuff& p = b.puffs[i];
        p.age = s.size;
        if (s.size > 0) {
            p.picture = s.byte;
            p.x = s.value1;
            p.y = s.value2;
            p.drift_x = s.value3;
            p.drift_y = s.value4;
        }
    }
    smoke = b;
    return true;
}

namespace {

struct tsavedsmokehooks {
    bool installed = false;
    tunitdrawhooks unit_drawing;
};
tsavedsmokehooks saved_hooks;

}  // namespace

void install_smoke_save_hooks() {
    // A second install would store these hooks as the earlier ones, and clear_smoke_save_hooks
    // could not put the real earlier ones back.
    if (saved_hooks.installed) return;
    saved_hooks.installed = true;
    saved_hooks.unit_drawing = world_state_hooks.unit_drawing;
    world_state_hooks.unit_drawing.get = [](const tclovek& u, tunitdrawstate& state) {
        if (u.kind != kind_vehicle) return;
        if (const tsmokeblock* smoke = find_unit_smoke(u.id)) save_smoke_block(*smoke, state);
    };
    world_state_hooks.unit_drawing.set = [](tclovek& u, const tunitdrawstate& state) {
        if (u.kind != kind_vehicle) return;
        tsmokeblock& smoke = unit_smoke(u.id);
        // A ring that no longer spawns is saved without its delays and maximum age: its puffs
        // keep the age they rise to.
        tunitdrawstate s = state;
        // With a maximum age of 0 every puff would be dropped at the next ageing step.
        if (s.smoke_intensity[1] == 0) s.smoke_intensity[2] = smoke.maximum_age;
        load_smoke_block(s, smoke);
    };
}

void clear_smoke_save_hooks() {
    if (!saved_hooks.installed) return;
    world_state_hooks.unit_drawing = std::move(saved_hooks.unit_drawing);
    saved_hooks = tsavedsmokehooks{};
}

}  // namespace vnta
