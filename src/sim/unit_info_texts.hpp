#pragma once
// The texts and small figures through which the screens explain a unit: the rows of the
// information panel (base value, two bonus columns and the result), one-line summaries, names of
// a unit and its parts, crew and control lines, the two status icons, the production and
// research queues of a building, and the speech subtitle with the speaker's face animation.
// Labels are language texts by number. Everything here is display-only: nothing changes the
// world or a synchronised random stream. Colour codes of sides are those of the side
// definitions (world/def_sides.hpp). Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "world/unit_record.hpp"

namespace vnta {

struct tinforow {
    std::u16string label;
    std::u16string value;
    bool operator==(const tinforow&) const = default;
};

// "+n" for n >= 0 (so "+0"), "-n" below 0.
std::u16string signed_number_text(int32_t n);
// " + n" for n >= 0, " - |n|" below 0.
std::u16string signed_term_text(int32_t n);
// The row with the plain number, the signed number, or the percent change of factor x
// ("+p%" for x >= 1, "-p%" below, p = nearest(|x - 1| x 100)).
void set_info_row(tinforow& row, std::u16string label, int32_t n);
void set_info_row_signed(tinforow& row, std::u16string label, int32_t n);
void set_info_row_percent(tinforow& row, std::u16string label, double x);

// Rows 1 speed, 2 armour, 3..5 attack against persons, vehicles, buildings; columns 1 base,
// 2 and 3 bonuses, 4 result. Outside those: the empty row.
tinforow human_info_row(pjednotka person, int32_t row, int32_t column);
tinforow human_skill_info_row(pjednotka person, int32_t skill, int32_t column);
tinforow vehicle_info_row(pjednotka vehicle, int32_t row, int32_t column);
tinforow building_info_row(pjednotka building, int32_t row, int32_t column);
// The crew's share of a value: the percent change of the power-table row at the crew's level.
tinforow vehicle_crew_factor_row(pjednotka vehicle, int32_t power_row);
tinforow building_crew_factor_row(pjednotka building, int32_t power_row);

std::u16string unit_info_header_text(pjednotka person, int32_t row);
std::u16string unit_info_value_text(pjednotka person);
std::u16string unit_info_line_text(pjednotka person);
std::u16string human_attack_text(pjednotka person, int32_t c);
std::u16string human_name_text(pjednotka person);
std::u16string human_class_text(pjednotka person);
std::u16string vehicle_speed_text(pjednotka vehicle);
std::u16string vehicle_armour_text(pjednotka vehicle);
std::u16string vehicle_attack_text(pjednotka vehicle, int32_t c);
std::u16string building_attack_text(pjednotka building, int32_t c);
std::u16string chassis_name_text(pjednotka vehicle);
std::u16string engine_name_text(pjednotka vehicle);
std::u16string weapon_name_text(pjednotka vehicle);
std::u16string control_mode_text(pjednotka vehicle);
std::u16string vehicle_crew_text(pjednotka vehicle);
std::u16string operator_name_text(pjednotka vehicle);
std::u16string building_name_text(pjednotka building);
std::u16string turret_weapon_name_text(pjednotka building);
std::u16string building_crew_text(pjednotka building);

// (state icon, place icon), -1 for none; (-1, state) when there is no place icon.
std::pair<int32_t, int32_t> unit_status_icons(pjednotka unit);

inline constexpr int32_t info_queue_max = 10;
struct tproductionqueue {
    std::array<std::array<int32_t, 4>, info_queue_max> entries{};  // chassis, engine, control, weapon
    int32_t count = 0;
};
struct tresearchqueue {
    std::array<int32_t, info_queue_max> techs{};
    int32_t count = 0;
};
tproductionqueue production_queue(pjednotka factory);
tresearchqueue research_queue(pjednotka laboratory);

// ---- Speech subtitle ----
// Written by the speech of units: the sound playing (-1 none), its speaker's id and its text.
extern int32_t speech_sound;
extern int32_t speech_speaker;
extern std::u16string speech_text;
// Read by the face layer of the game screen.
extern std::u16string subtitle_name;
extern std::u16string subtitle_text;
extern int32_t speaking_unit;
extern int32_t face_state_a;
extern int32_t face_state_b;
extern int32_t face_mouth;
// The time of the last face change in units of 30 ms of the monotonic clock.
extern int64_t face_changed_at;
// Whether the sound still plays; empty (nothing plays) until the sound system installs it.
extern bool (*speech_playing_hook)(int32_t sound);
// Once per frame: the subtitle lines of the speaker and, every fourth 30-ms unit or later, a
// change of the face drawn from random stream 19.
void update_speech_subtitle();

}  // namespace vnta
