#include "sim/side_options.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "sim/game_globals.hpp"
#include "base/log_channels.hpp"
#include "sim/multi_def.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "sim/side_tables.hpp"

namespace vnta {

namespace {

void set_side_option(std::array<uint8_t, 9>& row, uint8_t option_letter, bool value) {
    if (!multiplayer) {
        if (your_side <= 8) row[your_side] = value ? 1 : 0;
    } else if (your_side != 0) {
        encode_side_option(option_letter, value ? 1 : 0);
    }
}

}  // namespace

void encode_side_option(uint8_t option_letter, int32_t value) {
    if (value < 0 || value > 9999 || your_side > 8) {  // would not fit its four-digit field
        log_write(log_channel_multi, "Side option value out of range: " + std::to_string(value));
        return;
    }
    char fields[24];
    std::snprintf(fields, sizeof fields, "%04d %04d ", static_cast<int>(your_side), static_cast<int>(value));
    std::string text = game_string_tick_field();
    text += '>';
    text += static_cast<char>(side_option_letter);
    text += static_cast<char>(option_letter);
    text += fields;
    queue_game_string(text);
}

void set_side_stand_ground(bool value) { set_side_option(stand_ground, side_option_stand_ground, value); }
void set_side_run_away_wounded(bool value) { set_side_option(run_away_wounded, side_option_run_away_wounded, value); }
void set_side_run_away_non_combat(bool value) {
    set_side_option(run_away_noncombat, side_option_run_away_noncombat, value);
}
void set_side_run_away_vehicles(bool value) { set_side_option(run_away_vehicles, side_option_run_away_vehicles, value); }

}  // namespace vnta
