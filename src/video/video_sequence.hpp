#pragma once
// Video-sequence scripts (".seq"): the cut-scenes between missions. One command a line, a verb and
// an argument; the script loads and plays videos (through TUniVideo, so ZibX and ASCII-art videos
// with their subtitles), plays speech and a repeating background sound, waits for the speech or
// a key, branches on keys and campaign flags, and leaves a result number for the campaign flow.
// The form that shows a sequence calls Update once a frame, hands it the keys and asks it to
// draw.
//
// Scripts come from mods: errors never stop a script, they add a line to the message list (kept
// to its first sequence_max_messages lines), and one Update runs at most sequence_step_limit
// steps and sequence_step_time_limit_ms, so a loop that never yields cannot hang the frame. A
// video that failed to load is not tried again until the script is reset. Time comes from the sequence's
// millisecond clock (monotonic_ms unless a test gives another); sounds go through the sequence's
// sound services (the sound system unless a test gives others). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "video/uni_video.hpp"

namespace vnta {

inline constexpr int32_t sequence_step_limit = 10000;
// The most one Update spends on steps (milliseconds of the sequence's clock): a loop whose steps
// are slow still hands the frame back; it goes on at the next Update.
inline constexpr uint64_t sequence_step_time_limit_ms = 20;
inline constexpr size_t sequence_max_messages = 1000;

// Win32 key codes the sequences react to.
enum : int32_t {
    seq_key_enter = 13,
    seq_key_escape = 27,
    seq_key_left = 37,
    seq_key_up = 38,
    seq_key_right = 39,
    seq_key_down = 40,
};

// The condition flags shared by all sequences: arrow and Enter keys (cleared when read), three
// keys nothing sets, and the three "alive" flags the campaign screen sets from the campaign save.
struct tsequence_flag {
    const char* name;
    bool cleared_when_read;
    uint8_t value;
};
inline constexpr size_t sequence_flag_count = 11;
extern std::array<tsequence_flag, sequence_flag_count> sequence_flags;
// The index of the flag of that name, -1 when none.
int32_t sequence_flag_index(std::string_view name);

// The script's result for the campaign flow.
extern int32_t sequence_result;

// "videos\" + rest names a video: the first of videos_folder + rest, "Videos\" + rest and "Videos"
// + the fallback language suffix + rest that the game data holds; empty when none does.
std::string resolve_video_path(std::string_view rest);

// The sound services of a sequence: play (not looping, volume 0, no fade-in; the id, 0 when
// nothing plays), stop at once, and whether an id still plays.
struct tsequence_sound {
    std::function<int32_t(std::string_view name)> play;
    std::function<void(int32_t id)> stop;
    std::function<bool(int32_t id)> is_playing;
};
// The sound system's services (nothing plays without it).
tsequence_sound sound_system_services();

struct tseqline {
    std::string verb;
    std::string argument;  // double quotes removed, "videos\" names rewritten
};
// Splits a script line at its first blank and rewrites the argument.
tseqline parse_sequence_line(std::string_view line);

class TZibXSeq {
public:
    // -1: 25 frames per second.
    explicit TZibXSeq(int32_t frames_per_second = -1);
    ~TZibXSeq();
    TZibXSeq(const TZibXSeq&) = delete;
    TZibXSeq& operator=(const TZibXSeq&) = delete;

    // Reads the script through the data layer (a missing file gives an empty script), then Reset.
    void LoadScript(std::string_view name);
    // The same with the lines given.
    void SetScript(std::vector<std::string> lines);
    void Reset();
    void Update();
    // The current video's frame (with its subtitle), else the target cleared to 0.
    void Draw(tlayer* target);
    void KeyPress(int32_t key);
    void Escape();
    void Stop();

    std::vector<std::string> script;
    std::vector<tseqline> parsed;
    std::vector<std::unique_ptr<TUniVideo>> videos;
    std::vector<std::string> failed_videos;  // names whose load failed, not tried again
    TUniVideo* current = nullptr;
    uint64_t start_time = 0;
    bool playing = false;
    int32_t frame = 0;
    int32_t frames_per_second = 25;
    int32_t pc = 0;
    int32_t bg_sound_id = 0;
    int32_t sound_id = 0;
    std::string sound_name;
    std::string bg_sound_name;
    uint8_t condition = 0;
    std::vector<std::string> messages;
    bool waiting_for_key = false;
    bool finished = false;

    std::function<uint64_t()> clock;  // milliseconds
    tsequence_sound sound;

private:
    bool step();  // true when the step yields
    void message(std::string text);
    TUniVideo* find_video(std::string_view name);
    TUniVideo* load_video(const std::string& name);
    void free_all();
    void stop_sounds();
    void jump(const std::string& label);
    void play_speech(const std::string& argument);
    void play_background(const std::string& argument);
};

}  // namespace vnta
