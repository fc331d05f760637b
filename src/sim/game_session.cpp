/*
 * Runs the simulation tick in one fixed order, does the per-frame work around it, and keeps the
 * game options and the script's text lines. GameTick reaches the rules of other parts through the
 * tick_steps slots and calls carry_out_deferred_destroys between steps, so that a later step does
 * not meet units already marked to go. The script step, the mission end check and the queued
 * strings run even under stop_action; the tick counter and the unit steps do not. GameTick and
 * game_frame share last_input_step_time, which keeps one throttle for both. The display lines are
 * rebuilt after the unit steps and so show their results.
 */
#include "sim/game_session.hpp"
#include "sim/projectiles.hpp"

#include <cmath>
#include <string>

#include "world/game_globals.hpp"
#include "base/settings_tree.hpp"
#include "world/multi_def.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/game_strings.hpp"
#include "sim/grass.hpp"
#include "sim/grass_blast.hpp"
#include "sim/group_command_hooks.hpp"
#include "sim/order_encoders.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/side_options.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "sim/object_moves.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_info_texts.hpp"
#include "sim/unit_removal.hpp"
#include "sim/view_scroll.hpp"
#include "world/def_sides.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// At 1 the very first tick lowers it to 0 and asks for the music; at 0 it rests until set again.
int16_t music_restart_countdown = 1;
int64_t last_input_step_time = 0;
int32_t animation_clock = 0;
// The index is shared with game_option_names and game_option_defaults, and first_tick_setup relies
// on it for elements 1 to 4.
std::array<uint8_t, game_option_count> game_options = {1, 1, 0, 1, 0};
int16_t common_hints_shown = 0;
std::array<int16_t, 5> weapon_hints_shown{};
std::array<std::u16string, display_lines_max> display_lines;
int32_t display_line_count = 0;
TUnicodeStringList counter_texts;
std::unique_ptr<TMeter> tick_meter;
std::array<int32_t, 2> path_search_ms{};
std::function<int64_t()> session_clock_ms = [] { return static_cast<int64_t>(platform::monotonic_ms()); };

// The values are positional and must follow the member order of tticksteps. Most slots have the
// same signature, so two swapped entries would still compile and only change the simulation.
tticksteps default_tick_steps() {
    return tticksteps{&script_tick,          &step_group_commands,  &check_mission_end, &end_mission,
                      &execute_queued_game_strings, &regrow_grass, &StepAllUnits,      &update_charges,
                      &process_pending_hits, &update_health,        &age_corpses,       &start_object_moves,
                      &decay_side_contacts,
                      &expire_sight_sources, &process_dead_units,   &update_object_anchors,
                      &sync_step,            &check_out_of_sync};
}
tticksteps tick_steps = default_tick_steps();

// A rate of 35 ticks a second gives 28.57 and so 29 ms. Exact halves go to the even number in the
// default rounding mode: 62.5 becomes 62.
int32_t game_tick_length_ms() {
    const int32_t speed = game_speed >= 0 && game_speed <= 7 ? game_speed : normal_game_speed;
    return static_cast<int32_t>(std::nearbyint(1000.0 / game_speed_tps[static_cast<size_t>(speed)]));
}

namespace {

constexpr std::array<const char*, game_option_count> game_option_names = {
    "GO_AutoMissionObjectives", "GO_PermanentStandGround", "GO_RunAwayWounded", "GO_RunAwayNonCombat",
    "GO_RunAwayVehicles"};
constexpr std::array<uint8_t, game_option_count> game_option_defaults = {1, 1, 0, 1, 0};

// The input step, at most once per 50 ms from the tick or the frame.
void input_step(int64_t now) {
    // After a step at 1000 a call at 1049 does nothing and one at 1050 runs. The time is stored
    // even without a hook.
    if (now - last_input_step_time < 50) return;
    if (presentation_hooks.update_mouse_cursor) presentation_hooks.update_mouse_cursor();
    last_input_step_time = now;
}

void call(void (*hook)()) {
    if (hook) hook();
}

// The limits are applied while the value still has 64 bits, so the narrowing cannot wrap. A
// negative rest counts as 0.
int32_t clamp_meter(int64_t ms) { return static_cast<int32_t>(ms < 0 ? 0 : ms > 100000 ? 100000 : ms); }

}  // namespace

// The tick_steps slots, tick_meter and counter_texts are left as they are.
void init_game_session() {
    max_undisplayed_ticks = 15;
    music_restart_countdown = 1;
    last_input_step_time = 0;
    animation_clock = 0;
    game_options = game_option_defaults;
    common_hints_shown = 0;
    weapon_hints_shown.fill(0);
    for (std::u16string& line : display_lines) line.clear();
    display_line_count = 0;
    path_search_ms = {0, 0};
    clear_game_strings();
    mp_selectmsg = false;
}

void load_game_options() {
    for (size_t i = 0; i < game_option_count; ++i) {
        game_options[i] = registry_settings ? registry_settings->ReadBool(game_option_names[i], game_option_defaults[i] != 0)
                                            : game_option_defaults[i];
    }
    common_hints_shown = static_cast<int16_t>(registry_settings ? registry_settings->ReadInteger("GO_CommonHints", 0) : 0);
    for (size_t i = 0; i < weapon_hints_shown.size(); ++i) {
        // The stored names count from 1: element 0 is read from "GO_WeaponHints1".
        weapon_hints_shown[i] = static_cast<int16_t>(
            registry_settings ? registry_settings->ReadInteger("GO_WeaponHints" + std::to_string(i + 1), 0) : 0);
    }
}

// The hint masks that load_game_options reads are not written here.
void save_game_options() {
    if (!registry_settings) return;
    for (size_t i = 0; i < game_option_count; ++i) registry_settings->WriteBool(game_option_names[i], game_options[i] != 0);
}

void first_tick_setup() {
    if (!game_running) return;
    // Element 0, the automatic objectives, has no side option and is not passed on.
    set_side_stand_ground(game_options[1] != 0);
    set_side_run_away_wounded(game_options[2] != 0);
    set_side_run_away_non_combat(game_options[3] != 0);
    set_side_run_away_vehicles(game_options[4] != 0);
}

std::u16string tick_count_text(int32_t ticks) {
    // Widened before the sign is turned, because the lowest int32_t has no positive counterpart.
    const int64_t a = ticks < 0 ? -static_cast<int64_t>(ticks) : ticks;
    // A minute is 2100 ticks and an hour 126000. 128135 ticks are 3661 seconds and give "1:01:01";
    // -70 ticks give "-0:02".
    const int64_t seconds = (a / 35) % 60, minutes = (a / 2100) % 60, hours = a / 126000;
    char text[32];
    if (hours == 0) {
        std::snprintf(text, sizeof text, "%s%lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(minutes),
                      static_cast<long long>(seconds));
    } else {
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", ticks < 0 ? "-" : "", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    }
    return platform::ansi_to_wide(text);
}

namespace {

// Expands a "#key" line: the format line after the key in Counters.wri, its placeholders filled
// from the following list elements (`item` advances past those used).
std::u16string format_display_line(std::u16string_view key, const tzuvelistitem*& item) {
    std::u16string line = u"^FFFFFF";
    // A key that is missing, or is the last line, leaves just the colour prefix and uses no list
    // elements.
    const int32_t at = counter_texts.IndexOfText(key);
    if (at >= 0 && at + 1 < counter_texts.Count()) {
        const std::u16string& format = counter_texts.GetString(at + 1);
        const size_t first = format.find_first_not_of(u' ');
        if (first != std::u16string::npos) line += format.substr(first);
    }
    std::u16string previous;
    size_t from = 0;
    for (;;) {
        const size_t percent = line.find(u'%', from);
        if (percent == std::u16string::npos || percent + 1 >= line.size()) break;
        const char16_t letter = line[percent + 1];
        // When the list runs out the placeholders still get a text: "0" for d, "0:00" for t,
        // nothing for p and s, and the code of side -1 for c.
        const tzuvevalue* value = item ? &item->value : nullptr;
        // Each placeholder uses up one element, even one with an unknown letter, which repeats the
        // text inserted before it.
        if (item) item = item->next;
        std::u16string text;
        switch (letter) {
            case u'c': text = platform::ansi_to_wide(side_colour_code(value ? get_var_int(*value) : -1)); break;
            case u'd': text = platform::ansi_to_wide(value ? std::to_string(get_var_int(*value)) : "0"); break;
            case u'p': text = value ? platform::ansi_to_wide(side_player_names(get_var_int(*value))) : u""; break;
            case u's': text = value ? platform::ansi_to_wide(var_to_text(*value)) : u""; break;
            case u't': text = value ? tick_count_text(get_var_int(*value)) : u"0:00"; break;
            default: text = previous; break;
        }
        line.replace(percent, 2, text);
        // Go on behind the inserted text, so that a value holding "%" is shown as it is.
        from = percent + text.size();
        previous = std::move(text);
    }
    return line;
}

}  // namespace

void update_display_strings() {
    display_line_count = 0;
    // The notice replaces the script's lines for as long as sync_loss is set.
    if (multiplayer && sync_loss) {
        display_lines[0] = u"^FFFFFFSynchronization lost";
        display_line_count = 1;
        return;
    }
    const tzuvevalue& list = display_strings.v;
    // A value that is not a list shows no lines.
    const tzuvelistitem* item = list.type == zuve_list ? list.payload.first : nullptr;
    while (item && display_line_count < display_lines_max) {
        std::u16string text = platform::ansi_to_wide(var_to_text(item->value));
        // Advanced before the expansion, so that format_display_line starts at the element behind
        // the key.
        item = item->next;
        if (!text.empty() && text[0] == u'#') text = format_display_line(std::u16string_view(text).substr(1), item);
        // Elements from display_line_count on may still hold text of an earlier tick.
        display_lines[static_cast<size_t>(display_line_count++)] = std::move(text);
    }
}

void GameTick() {
    int64_t start = session_clock_ms();
    if (tick_meter) tick_meter->NextColumn();
    if (game_tick == 1) first_tick_setup();
    carry_out_deferred_destroys();
    tick_steps.script_tick();
    // What the script destroyed goes before the group commands step over the units.
    carry_out_deferred_destroys();
    if (!stop_action) tick_steps.mc_step_all();
    carry_out_deferred_destroys();
    int64_t now = session_clock_ms();
    if (tick_meter) tick_meter->AddValue(clamp_meter(now - start), 0);
    start = now;
    path_search_ms = {0, 0};

    // The hook is tested last, so the countdown runs down without it too.
    if (music_restart_countdown > 0 && --music_restart_countdown == 0 && presentation_hooks.update_music) {
        presentation_hooks.update_music(true);
    }
    if (dialogue_skipped && !ingame_video && !stop_action) dialogue_skipped = false;
    // A result that is already set stands, and the check is not asked again.
    if (end_of_mission == 0) end_of_mission = tick_steps.check_mission_end();
    if (end_of_mission != 0) {
        tick_steps.end_mission();
        // The rest of the tick is left out, including the display lines and both sync steps.
        return;
    }
    tick_steps.execute_queued_game_strings();
    // Units a script destroyed inside an event's handler go once the phase that raised it ends.
    carry_out_deferred_destroys();

    if (!stop_action) {
        // Raised before the unit steps, so that they see the new number.
        ++game_tick;
        if (game_tick % 5 == 0) tick_steps.regrow_grass();
        wind_step();
        input_step(session_clock_ms());
        carry_out_deferred_destroys();
        tick_steps.step_all_units();
        carry_out_deferred_destroys();
        tick_steps.update_charges();
        carry_out_deferred_destroys();
        tick_steps.process_pending_hits();
        carry_out_deferred_destroys();
        tick_steps.update_health();
        carry_out_deferred_destroys();
        tick_steps.age_corpses();
        tick_steps.start_object_moves();
        call(presentation_hooks.view_tick_step);
        // After the map view's effects (the explosions step before the projectiles, as the
        // drawing orders them), but in every program: the impacts blow the grass away.
        projectiles_step();
        carry_out_deferred_destroys();
        tick_steps.decay_side_contacts();
        tick_steps.expire_sight_sources();
        call(presentation_hooks.environment_sound_step);
        tick_steps.process_dead_units();
        carry_out_deferred_destroys();
        // The moves of what started since the first start (a hit's reaction, an occupant let out
        // of a building that went) start in this tick too, and every unit's anchor follows.
        tick_steps.start_object_moves();
        tick_steps.update_object_anchors();
    }
    // Outside the stop_action block, so the script's lines stay current while the units stand
    // still.
    update_display_strings();

    if (tick_meter) {
        now = session_clock_ms();
        // The path searches have their own series and are taken out here: 40 ms with shares of 10
        // and 5 add 25, then 5, then 10.
        tick_meter->AddValue(clamp_meter(now - start - path_search_ms[0] - path_search_ms[1]), 1);
        tick_meter->AddValue(clamp_meter(path_search_ms[1]), 2);
        tick_meter->AddValue(clamp_meter(path_search_ms[0]), 3);
    }
    tick_steps.sync_step();
    tick_steps.check_out_of_sync();
}

void game_frame() {
    const int64_t now = session_clock_ms();
    animation_clock = static_cast<int32_t>(now / 30);
    input_step(now);
    // Strings queued between two ticks are carried out here without waiting for the next tick.
    tick_steps.execute_queued_game_strings();
    update_speech_subtitle();
    call(presentation_hooks.update_speech_title);
    call(presentation_hooks.map_view_frame);
    follow_scroll_request();
}

}  // namespace vnta
