#include "sim/dead_units.hpp"

#include <cstdint>

#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/hits.hpp"
#include "sim/side_statistics.hpp"
#include "sim/unit_removal.hpp"
#include "world/bases.hpp"
#include "world/corpses.hpp"
#include "world/def_buildings.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// Ticks after its destruction (dying below this) a vehicle or building is removed.
constexpr int32_t burn_out = -20;
// An unlisted unit is removed once its dying falls below this.
constexpr int32_t unlisted_end = -15;
// A building being taken down at this shown health or above collapses without an explosion.
constexpr int32_t quiet_dismantle_hp = 1000;
// The explosion effects of a vehicle and of a building by its ground-spot type 1 or 2.
constexpr int32_t effect_vehicle = 1;
constexpr int32_t effect_building_spot1 = 10;
constexpr int32_t effect_building_spot2 = 8;
// Where in the hex the effect appears: its centre.
constexpr int32_t hex_centre = 6;

// What a removed unit leaves scattered about its hex.
struct tscatter {
    int32_t count = 0;  // 0: nothing
    tmaterialamounts amounts{};
    int32_t radius = 1;
};

void explosion_at(pjednotka u, int32_t type) {
    if (hit_hooks.create_explosion) hit_hooks.create_explosion(u->x, u->y, hex_centre, type, 1, false);
}

bool being_dismantled(const tclovek* b) { return b->dismantle > 0; }

// The person's turn; true when he is to be removed.
bool person_done(pjednotka p) {
    if (p->dying != -1) return false;
    if (!p->inside) create_corpse(p);
    record_unit_loss(p, p->hit_side);
    return true;
}

bool vehicle_done(pjednotka v) {
    const bool animal = v->vehicle_type == vehicle_type_mastodont;
    if (v->dying == -1) {
        if (animal) {
            create_wreck(v);
            record_unit_loss(v, v->hit_side);
            return true;
        }
        explosion_at(v, effect_vehicle);
    }
    if (animal || v->dying >= burn_out) return false;
    explode_unit(v, 0, 0);
    record_unit_loss(v, v->hit_side);
    return true;
}

bool building_done(pjednotka b, tscatter& scatter) {
    const bool dismantled = being_dismantled(b);
    if (b->dying == -1 && !(dismantled && b->shown_hp >= quiet_dismantle_hp)) {
        const tdefbuilding* def = building_def(b->btype);
        const int32_t spot = def ? def->ground_spot_type : 0;
        if (spot == 1) explosion_at(b, effect_building_spot1);
        if (spot == 2) explosion_at(b, effect_building_spot2);
    }
    if (b->dying >= burn_out && !dismantled) return false;
    const tpool* pool = b->base > 0 ? base_pool(b->base) : nullptr;
    if (is_depot_kind(unit_building_kind(b)) && pool) {
        scatter.amounts = {0, pool->cans, pool->oil, pool->xenorium, 0};
        scatter.count = 1;
        scatter.radius = 2;
        limit_remains(scatter.amounts);
    } else if (dismantled) {
        const tmaterials5 refund = building_refund_value(b, 0.5);
        scatter.amounts = {0, refund[1] + 5, refund[2], refund[3], 0};
        scatter.count = refund[0];
        scatter.radius = 1;
    }
    record_unit_loss(b, b->hit_side);
    if (!dismantled) explode_unit(b, 0, 0);
    return true;
}

void remove_unit(pjednotka u, tscatter& scatter) {
    // A handler of the events may remove the unit itself; its slot tells.
    const int32_t id = u->id;
    const int32_t x = u->x;
    const int32_t y = u->y;
    const auto gone = [&] { return unit_by_id(id) != u; };
    if (u->kind == kind_person) {
        u->dying = 37;
        raise_event_8(zuve_event::HumanDestroyed, id, u->side, u->nation, x, y, u->dir, u->sex, u->class_);
    } else if (u->kind == kind_vehicle) {
        raise_event_10(zuve_event::VehicleDestroyed, id, u->side, u->nation, x, y, u->dir, u->chassis, u->control,
                       u->engine, u->weapon);
    }
    if (gone()) return;
    raise_event_1(zuve_event::UnitDestroyed, id);
    if (gone()) return;
    if (u->kind == kind_vehicle && u->driver) raise_event_1(zuve_event::UnitDestroyed, u->driver->id);
    if (gone()) return;
    if (u->kind == kind_person) u->dying = -1;
    destroy_unit(u, true, false);
    if (scatter.count > 0) scatter_remains(scatter.amounts, x, y, scatter.radius);
}

}  // namespace

void process_dead_units() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // A person dies inside a vehicle off the map as well: he leaves with his events, not
        // with his vehicle.
        if (!u || u->dead_unit || u->hp != 0) continue;
        if (!u->placed && !(u->kind == kind_person && u->inside)) continue;
        tscatter scatter;
        bool done = false;
        switch (u->kind) {
            case kind_person: done = person_done(u); break;
            case kind_vehicle: done = vehicle_done(u); break;
            case kind_building: done = building_done(u, scatter); break;
            default: break;
        }
        if (done) remove_unit(u, scatter);
    }
    for (tunlistednode* n = unlisted_units; n;) {
        tunlistednode* next = n->next;
        if (pjednotka u = n->unit; u && u->dying < 0) {
            if (u->dying < unlisted_end) {
                destroy_unit(u, true, false);
            } else {
                --u->dying;
            }
        }
        n = next;
    }
}

}  // namespace vnta
