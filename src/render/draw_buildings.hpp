#pragma once
// Drawing of buildings: a building's registered picture is its base frame and shadow for the
// phase its state chooses (under construction, damaged, working, manned), then the animated
// layers the building-animation file attaches to that phase and facing (loops, doors that open
// and close, turrets with the gunner's head), and for the armouries the muzzle flashes of the
// soldiers firing from inside at fixed firing slots.
//
// The drawing reads the unit record and the definitions; every index they bring (type, facing,
// phase, layer picture) is checked, and a bad one draws no parts. It writes only the drawing's
// own fields (screen point, fire point) and the slots' used flags. Main thread only.
#include <array>
#include <cstdint>
#include <optional>

#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The firing slots of the armoury-type buildings: group g = (0 for kind 4, 1 for kind 5) +
// (nation - 1) * 2, facing 0..5, slot 0 the centre and slots 1..count the points soldiers fire
// from, each with its direction 0..35 (-1 for the unused rest).
inline constexpr int32_t firing_slot_groups = 6;
inline constexpr int32_t firing_slot_points = 50;  // 0..49
struct tfiringslot {
    int32_t x = 0;
    int32_t y = 0;
    int32_t dir = -1;
    bool used = true;
};
struct tfiringslottable {
    std::array<std::array<std::array<tfiringslot, firing_slot_points>, 6>, firing_slot_groups> slots{};
    std::array<std::array<int32_t, 6>, firing_slot_groups> count{};
};
extern tfiringslottable firing_slots;
// The points of the table as offsets from the building's screen point (x, y; the third value of
// each entry is always 0 and left out).
struct tslotpoint {
    int8_t x = 0;
    int8_t y = 0;
};
const std::array<std::array<std::array<tslotpoint, firing_slot_points>, 6>, firing_slot_groups>& firing_slot_points_table();
// Builds firing_slots from the point table: the direction of each slot from its offset to the
// centre, the count up to the first (0, 0) point. Run once at start-up.
void init_firing_slots();
// Forgets which buildings had their excess health logged: a new game numbers its units afresh.
void clear_building_drawing_log();
// Among the unused slots 1..count of (g, facing) the one whose direction lies nearest to w (plain
// difference, no wrap; ties keep the lower slot); 0 when none (or g, facing outside the table).
int32_t pick_firing_slot(int32_t g, int32_t facing, int32_t w);

// The state that chooses a building's phase.
struct tbuildingstate {
    int32_t damage = 1;  // 1 above 500 health, 2 from 251 to 500, 3 at 250 or less
    int32_t stage = 0;   // construction stage, 0 none
    bool m = false;
    bool w = false;
    bool o = false;
};
// Step 3 of the building drawing for the main part, with the health limited to max_hp.
tbuildingstate building_phase_state(const tclovek& building);

// A further part of a building, drawn at its own hex like the main part (a laboratory's
// extensions): its building type, facing, hex and palette. Part 2 and part 3 of a building.
struct tbuildingpart {
    int32_t type = 0;
    int32_t facing = 0;
    int32_t x = 0;
    int32_t y = 0;
    const uint16_t* palette = nullptr;
};
// The phase state of part n (2 or 3) of type `type`: as the main part's, but in action 18 a
// construction stage only while the main building's kind is 6 or 7 (part 2) or 6 or 8 (part 3),
// else M; the working actions without 56; the construction phases and kind those of the part.
tbuildingstate building_part_phase_state(const tclovek& building, int32_t n, int32_t type);
// The building's parts 2 and 3 as its record holds them: with the extension flag set, part 2 is
// the record's first extension (type extension_kinds[1], facing part_dirs[1], hex params[1..2],
// part palette 1) and part 3 the second (extension_kinds[2], part_dirs[2], params[3..4], part
// palette 2). None without the flag; a part whose type names no building is left out.
std::array<std::optional<tbuildingpart>, 2> building_extension_parts(const tclovek& building);
// Part n (2 or 3) of the building: base shadow and base frame of its phase at its hex, then its
// layers (a turret layer sets the building's fire point); the building's screen point stays the
// main part's. A bad type, facing or phase draws nothing.
void draw_building_part(pjednotka building, TRegPic* picture, int32_t n, const tbuildingpart& part);
// The phase index of a type for a state: with a stage the first construction phase of that
// number, else the first other phase of the damage class whose letters accept M, W and O; the
// type's phase count when none fits (and -1 for a type outside the table).
int32_t choose_building_phase(int32_t type, const tbuildingstate& state);

// The building drawing of the object pass (object_draw_hooks.draw_building).
void draw_building(pjednotka building, TRegPic* picture);
// The layers of a phase and facing of the building's type at the part's screen point (bx, by).
void draw_building_layers(pjednotka building, TRegPic* picture, int32_t type, int32_t facing, int32_t phase,
                          const tbuildingstate& state, int32_t bx, int32_t by);

}  // namespace vnta
