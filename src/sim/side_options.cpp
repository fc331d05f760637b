/*
 * Turns the four option setters into either a direct table write or a queued order, all through
 * set_side_option.
 */
#include "sim/side_options.hpp"

#include <array>

#include "world/game_globals.hpp"
#include "base/log_channels.hpp"
#include "world/multi_def.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/order_encoders.hpp"
#include "world/side_tables.hpp"

namespace vnta {

namespace {

void set_side_option(std::array<uint8_t, 9>& row, uint8_t option_letter, bool value) {
    if (!multiplayer) {
        // The row has nine entries, so a your_side above 8 writes nothing.
        if (your_side <= 8) row[your_side] = value ? 1 : 0;
    } else if (your_side != 0) {
        // The local row is left untouched here; writing it at once would put this machine ahead of
        // the others, which change only when the queued string is carried out.
        encode_side_option(option_letter, value ? 1 : 0);
    }
}

}  // namespace

void encode_side_option(uint8_t option_letter, int32_t value) {
    tgamestringwriter w('>', side_option_letter);
    // The letter goes in as one raw byte, viewed with an explicit length of 1 because no
    // terminator follows it.
    w.text(std::string_view(reinterpret_cast<const char*>(&option_letter), 1)).value4(your_side).value4(value);
    queue_written_order(w, log_channel_multi);
}

void set_side_stand_ground(bool value) { set_side_option(stand_ground, side_option_stand_ground, value); }
void set_side_run_away_wounded(bool value) { set_side_option(run_away_wounded, side_option_run_away_wounded, value); }
void set_side_run_away_non_combat(bool value) {
    set_side_option(run_away_noncombat, side_option_run_away_noncombat, value);
}
void set_side_run_away_vehicles(bool value) { set_side_option(run_away_vehicles, side_option_run_away_vehicles, value); }

}  // namespace vnta
