#pragma once
// What the mission script's speech, question, medal, sound, music and video built-ins ask of the
// presentation (sound system, video players, victory screen, achievements), and the presentation
// state that those built-ins set and the screen reads: the exclamation switches and the minimap
// video. Every hook has a headless default that never blocks, so the game and the server run
// mission scripts without a display. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "world/unit_record.hpp"

namespace vnta {

// One line of the victory screen's list.
struct TMissionResultLine {
    bool gained = false;
    std::u16string text;
    bool operator==(const TMissionResultLine&) const = default;
};

// The record the victory screen shows: a title and `count` lines.
struct TMissionResult {
    std::u16string title;
    int32_t count = 0;
    std::array<TMissionResultLine, 4> lines;
    bool operator==(const TMissionResult&) const = default;
};

struct ZuvePresentationHooks {
    // Stops the person's previous speech and plays the dialogue sound `sound` (".wav" appended,
    // looked up among the dialogue sounds), or, without such a file or with an empty name, a
    // silent timer as long as the text; shows the text as the current speech with its radio
    // flag; with block_exclamations nobody exclaims while the line plays. Returns the sound's
    // handle (>= 0), which the waits ask about. Headless: handle 0, a sound that has already ended.
    std::function<int32_t(pjednotka person, const std::string& sound, const std::u16string& text, bool radio,
                          bool block_exclamations)>
        speak_line;
    // The radio click, played when the dialogue sound exists.
    std::function<void(const std::string& sound)> play_radio_click;
    // A dialogue sound without a speaker (".wav" appended).
    std::function<void(const std::string& sound)> play_dialog_sound;
    // A sound file played once, not positioned (the name with its extension).
    std::function<void(const std::string& file)> play_sound;
    std::function<void()> stop_all_sounds;
    // The current music track plays or a next one is queued. Headless: false.
    std::function<bool()> music_is_playing;
    // The victory screen, modal. Headless: returns at once.
    std::function<void(const TMissionResult& result)> show_victory_screen;
    // Opens the minimap video (path without extension) and shows it; `ended` is to be called
    // once when it runs out or is finished. Headless: the video ends at once.
    std::function<void(const std::string& path, int32_t option, std::function<void()> ended)> open_minimap_video;
    // Ends the playing minimap video as if it had run out (its end handler runs).
    std::function<void()> finish_minimap_video;
    // The achievement manager: marks the named achievement achieved. Empty without one.
    std::function<void(const std::string& name)> set_achievement;
};
extern ZuvePresentationHooks zuve_presentation_hooks;

// The switches the exclamation code reads: exclamations off, video exclamations on.
struct texclamationswitches {
    bool exclamations_off = false;
    bool video_exclamations_on = false;
};
extern texclamationswitches exclamation_switches;

// The game screen's minimap video: whether its control plays, and the game screen's minimap flag
// (the minimap is shown; a video may take its place).
struct tminimapvideo {
    bool active = false;
    bool minimap = true;
};
extern tminimapvideo minimap_video;

// The minimap video's end handler: closes and hides the control and shows the minimap again.
void minimap_video_ended();

// The text of a spoken line as the log keeps it: parts in parentheses or brackets and runs of
// "***" removed, blanks trimmed.
std::u16string clean_speech_text(std::u16string_view text);

}  // namespace vnta
