#pragma once
// The status bars over units: health, the driver's and the occupants' health, progress, energy
// and cargo, the state logos, the display number, the speech and partner markers. The rules give
// a list of pictures (set name, frame, view point, depth) that the overlay pass registers; the
// bar point P (anchor point plus the definition's bar offset, minus the view origin) comes from
// the caller. Main thread only.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vnta {

inline constexpr int32_t status_enemy_offset = 22;
// How long a hit keeps the bars of an enemy unit shown (milliseconds since its hit stamp).
inline constexpr uint32_t status_hit_display_ms = 2000;
// A ridden mount (chassis class 3 with a rider) carries its bars this much higher.
inline constexpr int32_t ridden_mount_raise = 15;

struct tbaritem {
    std::string_view set;  // "misc\selekce\hp_lidi", ...
    int32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = -1;  // -1: drawn without depth
    friend bool operator==(const tbaritem&, const tbaritem&) = default;
};

// ceil(health n / maximum) for n steps, within 0..n; an empty bar for a maximum of 0 or less.
int32_t bar_fill(int32_t health, int32_t steps, int32_t maximum);
// Whether a unit gets bars: selected, or its hit display running while it is seen, not the local
// side's, and its last attacker a friend of the local side.
bool status_bars_shown(bool selected, bool hit_display, bool seen, bool own, bool attacker_friend);

// What the rules read of a unit (the caller fills it from the record and the definitions).
struct tbarvalues {
    int32_t health = 0;
    int32_t maximum = 0;
    bool shown = false;
    bool info_unit = false;  // the selection frames' first value
    int32_t enemy = 0;       // status_enemy_offset when the local side is its enemy, else 0
    bool selected = false;
    int32_t partners = 0;    // team players that have it selected, the local one included
};

// A person: the bar, stunned frames + 22, the frame at (-1, -5), the talk marker at (5, -28)
// while it speaks, the partner marker at (0, -10).
struct tpersonbars {
    tbarvalues v;
    bool stunned = false;
    bool speaking = false;
    int32_t animation_clock = 0;
    int32_t talk_frames = 1;
};
void person_bars(const tpersonbars& p, int32_t px, int32_t py, std::vector<tbaritem>& out);

// The frame counts of the state logos ("misc\loga\logo_power_3", "logo_benzin", "logo_remote",
// "logo_weapon") and the clock they blink by (game_tick).
struct tlogoframes {
    int32_t tick = 0;
    int32_t power = 1;
    int32_t benzin = 1;
    int32_t remote = 1;
    int32_t weapon = 1;
};

struct tvehiclebars {
    tbarvalues v;
    tlogoframes logos;
    int32_t out_of_energy = 0;  // 0, else the engine kind whose logo shows (1 fuel, 2 solar)
    bool remote_lost = false;   // own remote-controlled vehicle without its operator
    int32_t display_number = 0;
    bool cargo_weapon = false;  // weapons 12, 32, 51
    int32_t energy = 0;
    int32_t maximum_energy = 0;
    int32_t engine = 0;         // 1 combustion, 2 solar, 3 xenorite
    bool has_driver = false;
    int32_t driver_health = 0;
    int32_t driver_maximum = 0;
    std::array<int32_t, 5> cargo{};  // [1..4] per material
};
// The selection frame base 3/5/7/9 (+ 8 with a driver, + e, + 1 unless the info unit) at
// (1, -9); health at P; the driver at (0, -4); energy at (0, 3); up to 10 cargo marks; then,
// shown or not, the out-of-energy logo and the remote logo at P, the display number and the
// partner marker.
void vehicle_bars(const tvehiclebars& b, int32_t px, int32_t py, std::vector<tbaritem>& out);
// The display number n > 0 in "people\sada" digits (frame d + 1) at depth -200, 10 pixels up.
void display_number_digits(int32_t n, int32_t px, int32_t py, std::vector<tbaritem>& out);

struct tbuildingbars {
    tbarvalues v;
    tlogoframes logos;
    bool weapon_logo = false;    // own bunker or turret without a weapon, not being built
    bool small_bars = false;     // the definition's bar style 1
    bool hide_work = false;      // the definition hides work progress
    int32_t action = 0;
    int32_t progress = 0;
    int32_t duration = 0;
    std::vector<tbarvalues> occupants;  // the selected people inside, by ascending id
    int32_t frame_width = 0;     // the width of "ramecky" frame 1
};
// The bars and frames while shown, the weapon logo at P and the partner marker (the name text
// is the overlay pass's).
void building_bars(const tbuildingbars& b, int32_t px, int32_t py, std::vector<tbaritem>& out);
// The partner marker of every kind.
void partner_marker(const tbarvalues& v, int32_t px, int32_t py, std::vector<tbaritem>& out);

}  // namespace vnta
