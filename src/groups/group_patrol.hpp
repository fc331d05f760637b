#pragma once
// The Patrol group command (kind 6): keeps units of one side moving through the place its
// Registry guards, preferring the hexes the side has not seen for the longest time. Like the
// Attack command it acts only on the tick on which its Registry has finished a scan; once the
// Registry reports an enemy it gives no orders and raises McPatrolSeesEnemy instead.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "groups/group_attack.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

// The patrol area as a box of cells: cell (x, y) at y * width + x stands for hex (x0 + x,
// y0 + y). 0 marks a hex outside the area; 1..255 counts the scans since the side last saw it.
struct tpatrolmap {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;

    uint8_t& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(y * width + x)]; }
};

struct tmcpatrol {
    int32_t id = 0;
    int32_t side = 0;
    int32_t registry_id = 0;
    tmcregistry* registry = nullptr;  // its patrol_users count includes this command
    tzuvelistitem* patrollers = nullptr;
    tmcfightsettings settings;
    std::unique_ptr<tpatrolmap> map;
    uint8_t aggressive = 0;  // not saved

    tmcpatrol() = default;
    tmcpatrol(const tmcpatrol&) = delete;
    tmcpatrol& operator=(const tmcpatrol&) = delete;
    ~tmcpatrol();
};

tmckind mc_patrol_rules();

// The map of a named area (its box, cells on the map masked to bit 0) or of a circle (the box of
// its hexes on the map); nil for a place of kind none.
std::unique_ptr<tpatrolmap> make_patrol_map(const tplace& place);
// Up to 100 attempts of the threshold schedule on stream 12, each accepted when the hex is free
// for a move; (-1, -1) when none was, or when the map is empty (nothing drawn).
std::pair<int32_t, int32_t> choose_patrol_hex(const tpatrolmap& map);

// The set-up after the record got its id, kind, priority and members; the registry id names a
// live Registry (the caller checked it).
void mc_patrol_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options);
void mc_patrol_step(int32_t slot);

}  // namespace vnta
