// Built-ins that reach the presentation: the script's debug log, the display gamma, sounds and
// music (five music built-ins are obsolete and only say so), the exclamation switches, the video
// in the minimap and achievements. None of them changes the simulation.
#include <string>
#include <system_error>

#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "gfx/display_gamma.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "save/script_state.hpp"
#include "script/builtin_families.hpp"
#include "script/script_presentation.hpp"
#include "zuve/script_debug.hpp"

namespace vnta {

namespace {

void append_scalar(std::string& out, const tzuvevalue& v) {
    switch (v.type) {
        case zuve_empty: out += "---"; break;
        case zuve_integer: out += std::to_string(v.word); break;
        case zuve_real: out += zuve_real_text(v.payload.real); break;
        case zuve_reference:
            switch (v.scope) {
                case zuve_scope_engine: out += "VT"; break;
                case zuve_scope_global: out += "GLOBAL"; break;
                case zuve_scope_export: out += "EXPORT"; break;
                case zuve_scope_local: out += "MODULE"; break;
                // A scope without a name here keeps its number in the text, so two such scopes
                // stay distinguishable in the log.
                default: out += "VAR[" + std::to_string(v.scope) + "]"; break;
            }
            out += " " + std::to_string(v.word);
            break;
        case zuve_string: out += "\"" + zuve_string_to_text(v.payload.string) + "\""; break;
        default: out += "???"; break;
    }
}

}  // namespace

// Stands outside the unnamed namespaces, so code in other source files can link to it;
// append_scalar is handed over as the callback that writes the single values.
std::string debug_log_text(const tzuvevalue& v) {
    std::string out;
    append_value_text(out, v, append_scalar);
    return out;
}

namespace {

void builtin_debug_log(tzuvevalue&, const ZuveArguments& args) { log_write(log_channel_script, debug_log_text(args.value(1))); }
void builtin_nothing(tzuvevalue&, const ZuveArguments&) {}

void builtin_get_gamma(tzuvevalue& result, const ZuveArguments&) { set_var_int(result, gamma_setting); }
// apply_gamma_ramp takes the brightness first and the gamma second. Each setter fills only its own
// place and passes -1 for the other, so swapping the two arguments would change the wrong setting.
void builtin_set_gamma(tzuvevalue&, const ZuveArguments& args) { apply_gamma_ramp(-1, args.i(1)); }
void builtin_get_brightness(tzuvevalue& result, const ZuveArguments&) { set_var_int(result, brightness_setting); }
void builtin_set_brightness(tzuvevalue&, const ZuveArguments& args) { apply_gamma_ramp(args.i(1), -1); }

// A sound file below the data folders; a name that leads out of them plays nothing.
void builtin_play_sound_xy(tzuvevalue&, const ZuveArguments& args) {
    // The extension is added before the check, so the name that is checked is exactly the one
    // handed to the player. Arguments 1 and 2 are not read.
    const std::string file = args.s(3) + ".wav";
    if (platform::is_plain_relative_name(file) && zuve_presentation_hooks.play_sound) zuve_presentation_hooks.play_sound(file);
}

// Takes the name from the number of the call, which lets one body serve all the obsolete numbers
// and still report the right function.
void report_obsolete(const ZuveArguments& args) {
    report_runtime_error(args.thread, builtin_function_name(args.number) + ": obsolete ZUVE function not supported.");
}
void builtin_obsolete(tzuvevalue&, const ZuveArguments& args) { report_obsolete(args); }

void builtin_music_is_playing(tzuvevalue& result, const ZuveArguments&) {
    // Without a player hook the answer is false; the first operand also keeps an empty hook from
    // being called.
    set_var_bool(result, zuve_presentation_hooks.music_is_playing && zuve_presentation_hooks.music_is_playing());
}

// The two switches have opposite senses: this one stores "off", the video one stores "on".
// Enabling therefore writes false here and true there.
void builtin_enable_exclamations(tzuvevalue&, const ZuveArguments&) { exclamation_switches.exclamations_off = false; }
void builtin_disable_exclamations(tzuvevalue&, const ZuveArguments&) { exclamation_switches.exclamations_off = true; }
void builtin_enable_video_exclamations(tzuvevalue&, const ZuveArguments&) { exclamation_switches.video_exclamations_on = true; }
void builtin_disable_video_exclamations(tzuvevalue&, const ZuveArguments&) {
    exclamation_switches.video_exclamations_on = false;
}

// A video name is a plain file name: it is joined into a path below the program folder.
bool plain_file_name(const std::string& name) {
    // Stricter than the check for sounds: separators and colons are refused as well, so "intro"
    // passes and "sub\intro" does not.
    return platform::is_plain_relative_name(name) && name.find_first_of("\\/:") == std::string::npos && name != ".";
}

// The video "mods\<active mod>\<name>.avi" in the program folder; nothing without that file.
void builtin_minimap_video_play(tzuvevalue&, const ZuveArguments& args) {
    const std::string& name = args.s(1);
    if (!plain_file_name(name)) return;
    std::string data_name = "mods\\";
    // With the mod folder "abc" the name "intro" leads to mods\abc\intro.avi, without a mod folder
    // to mods\intro.avi.
    if (!mod_folder_name.empty()) data_name += mod_folder_name + "\\";
    const std::filesystem::path file = platform::program_path(data_name + name + ".avi");
    // With the error code the test does not throw on a file system error; such a path counts as no
    // file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return;
    // Both fields are set before the hook runs: if the player reports the end from within the
    // opening call, that report must not be overwritten by a late active = true.
    minimap_video.minimap = args.b(3);
    minimap_video.active = true;
    std::filesystem::path without_extension = file;
    // Takes off only the last extension, the .avi added above: "a.b.avi" becomes "a.b".
    without_extension.replace_extension();
    if (zuve_presentation_hooks.open_minimap_video) {
        zuve_presentation_hooks.open_minimap_video(without_extension.string(), args.i(2), &minimap_video_ended);
    } else {
        minimap_video_ended();  // no player: the video has run out at once
    }
}

void builtin_minimap_video_stop(tzuvevalue&, const ZuveArguments&) {
    if (!minimap_video.active) return;
    if (zuve_presentation_hooks.finish_minimap_video) zuve_presentation_hooks.finish_minimap_video();
    // The player may already have reported the end through the callback it got on opening; the
    // second look at active keeps the end from being handled twice.
    if (minimap_video.active) minimap_video_ended();
}

void builtin_minimap_video_is_active(tzuvevalue& result, const ZuveArguments&) { set_var_bool(result, minimap_video.active); }

// The editor sets no achievement.
void builtin_set_achievement(tzuvevalue&, const ZuveArguments& args) {
    if (zuve_debug_enabled) return;
    // An active mod blocks achievements too. The result is left untouched in every case, so the
    // script cannot tell whether one was set.
    if (!mod_active && zuve_presentation_hooks.set_achievement) zuve_presentation_hooks.set_achievement(args.s(1));
}

}  // namespace

// The index is the built-in's number, the same one report_obsolete turns into a name; a body put
// at another index would answer for a different function.
void install_display_builtins(ZuveBuiltinBodies& bodies) {
    bodies[359] = builtin_debug_log;
    bodies[360] = builtin_nothing;  // DebugLogAll
    bodies[361] = builtin_nothing;  // MultiplayerCRC
    bodies[362] = builtin_get_gamma;
    bodies[363] = builtin_set_gamma;
    bodies[364] = builtin_get_brightness;
    bodies[365] = builtin_set_brightness;
    bodies[366] = builtin_play_sound_xy;
    for (int32_t n = 367; n <= 371; ++n) bodies[static_cast<size_t>(n)] = builtin_obsolete;  // the old music built-ins
    bodies[372] = builtin_music_is_playing;
    bodies[473] = builtin_enable_exclamations;
    bodies[474] = builtin_disable_exclamations;
    bodies[498] = builtin_enable_video_exclamations;
    bodies[499] = builtin_disable_video_exclamations;
    bodies[538] = builtin_minimap_video_play;
    bodies[539] = builtin_minimap_video_stop;
    bodies[540] = builtin_minimap_video_is_active;
    bodies[543] = builtin_set_achievement;
}

}  // namespace vnta
