/*
 * Runs a cut-scene script as a small interpreter: SetScript splits the lines once into verbs and
 * arguments, and pc then walks through them. Each Update either moves the current video's frame on
 * by the clock or, when no video is playing, runs steps until one yields or a limit is met, so the
 * script stands still during playback. Keys reach it through KeyPress, which sets flags that the
 * "if" verb copies into condition for the conditional jumps. The flags and sequence_result are
 * globals shared by all sequences, while videos, sounds and position belong to each object.
 */
#include "video/video_sequence.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "platform/clock.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"

namespace vnta {

// KeyPress looks up five of these names and uses the index without testing for -1, so k_enter,
// k_up, k_down, k_left and k_right have to stay in the table. The order is free for the code here.
std::array<tsequence_flag, sequence_flag_count> sequence_flags{{
    {"k_down", true, 0},
    {"k_up", true, 0},
    {"k_enter", true, 0},
    {"k_r", true, 0},
    {"k_ctrlx", true, 0},
    {"k_esc", true, 0},
    {"pardek_alive", false, 0},
    {"miroslan_alive", false, 0},
    {"ilsa_alive", false, 0},
    {"k_left", true, 0},
    {"k_right", true, 0},
}};

// Written by the "result" verb and zeroed by Reset, so it has to be read before the next script is
// set. Stop leaves it alone.
int32_t sequence_result = 0;

int32_t sequence_flag_index(std::string_view name) {
    for (size_t i = 0; i < sequence_flags.size(); ++i)
        if (name == sequence_flags[i].name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char for characters above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lower case, because it is compared with text that went through lower().
constexpr std::string_view videos_prefix = "videos\\";

}  // namespace

std::string resolve_video_path(std::string_view rest) {
    const std::string r(rest);
    for (const std::string& candidate : {videos_folder + r, "Videos\\" + r, "Videos" + fallback_language_suffix + r})
        if (data_file_exists(candidate)) return candidate;
    return {};
}

tsequence_sound sound_system_services() {
    tsequence_sound s;
    // The global is looked up at each call, not when the services are made, so a sequence built
    // before the sound system still finds it later.
    s.play = [](std::string_view name) { return sound_system ? sound_system->PlaySound(name, false, 0, false) : 0; };
    s.stop = [](int32_t id) {
        if (sound_system) sound_system->StopSound(id, false);
    };
    s.is_playing = [](int32_t id) { return sound_system && sound_system->IsPlaying(id); };
    return s;
}

// Only the first blank splits: a second one stays in the argument, so "jmp  a" looks for the label
// " a". An empty line gives an empty verb, which step() reports as unknown.
tseqline parse_sequence_line(std::string_view line) {
    tseqline l;
    const size_t blank = line.find(' ');
    l.verb = std::string(line.substr(0, blank));
    // Verbs without an argument end here. Without this return, npos + 1 would wrap to 0 and the
    // whole line would become the argument.
    if (blank == std::string_view::npos) return l;
    for (char c : line.substr(blank + 1))
        if (c != '"') l.argument += c;
    if (lower(std::string_view(l.argument).substr(0, videos_prefix.size())) == videos_prefix) {
        std::string path = resolve_video_path(std::string_view(l.argument).substr(videos_prefix.size()));
        // When no file is found the argument stays as written, so later messages name what the
        // script asked for.
        if (!path.empty()) l.argument = std::move(path);
    }
    return l;
}

TZibXSeq::TZibXSeq(int32_t fps)
    : frames_per_second(fps == -1 ? 25 : fps), clock(platform::monotonic_ms), sound(sound_system_services()) {}

TZibXSeq::~TZibXSeq() = default;

void TZibXSeq::LoadScript(std::string_view name) {
    std::vector<std::string> lines;
    load_data_strings(lines, name);
    SetScript(std::move(lines));
}

void TZibXSeq::SetScript(std::vector<std::string> lines) {
    script = std::move(lines);
    parsed.clear();
    parsed.reserve(script.size());
    // Video paths are resolved here, once; a language suffix that changes later does not reach a
    // script already set.
    for (const std::string& line : script) parsed.push_back(parse_sequence_line(line));
    Reset();
}

// Puts the script back to its first line with nothing loaded or sounding. The condition and the
// shared flags keep their values.
void TZibXSeq::Reset() {
    sequence_result = 0;
    free_all();
    failed_videos.clear();
    stop_sounds();
    pc = 0;
    finished = false;
    waiting_for_key = false;
    messages.clear();
}

void TZibXSeq::message(std::string text) {
    if (messages.size() < sequence_max_messages) messages.push_back(std::move(text));
}

void TZibXSeq::free_all() {
    videos.clear();
    // current points into an object owned by videos, so it must never outlive the entry.
    current = nullptr;
    playing = false;
}

void TZibXSeq::stop_sounds() {
    if (sound_id != 0 && sound.stop) sound.stop(sound_id);
    if (bg_sound_id != 0 && sound.stop) sound.stop(bg_sound_id);
    sound_id = 0;
    // A zero id is also what ends the repetition, since Update restarts the background sound only
    // while the id is not 0.
    bg_sound_id = 0;
}

TUniVideo* TZibXSeq::find_video(std::string_view name) {
    for (auto& v : videos)
        if (v->name == name) return v.get();
    return nullptr;
}

// Returned pointers stay valid while videos grows, because the vector holds owners and not the
// videos themselves.
TUniVideo* TZibXSeq::load_video(const std::string& name) {
    if (TUniVideo* v = find_video(name)) return v;
    // A loop over a video that is not there would otherwise build and open it at every pass.
    if (std::find(failed_videos.begin(), failed_videos.end(), name) != failed_videos.end()) return nullptr;
    auto v = std::make_unique<TUniVideo>();
    v->name = name;
    v->Open(name);
    if (!v->Loaded()) {
        message("C_load_video: unable to load " + name);
        if (failed_videos.size() < sequence_max_messages) failed_videos.push_back(name);
        return nullptr;
    }
    videos.push_back(std::move(v));
    return videos.back().get();
}

// The first matching label wins, and case counts. With the label at index 4, pc becomes 4 and
// step() then moves it to 5.
void TZibXSeq::jump(const std::string& label) {
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].verb == "label" && parsed[i].argument == label) {
            pc = static_cast<int32_t>(i);  // the step's advance goes on behind the label
            return;
        }
    // pc is untouched here, so the script goes on with the line after the jump.
    message("process next action: missing label " + label);
}

void TZibXSeq::play_speech(const std::string& argument) {
    std::string name = argument;
    if (lower(name).find(videos_prefix) != std::string::npos) {
        name = name.size() > 7 ? name.substr(7) : std::string();
        const size_t dot = name.rfind('.');
        // A dot counts as the start of an extension only when no backslash follows it: "a.b\c"
        // keeps its full name.
        if (dot != std::string::npos && name.find('\\', dot) == std::string::npos) name.resize(dot);
        TPak* mod = mod_active ? sound_mod_pak.get() : nullptr;
        if (!find_dialog_file_in(mod, name, "videos") && !find_dialog_file_in(sound_pak.get(), name, "videos"))
            name = "videos\\" + name;
        name += ".wav";
    }
    // A speech still sounding is not interrupted; the new one is dropped, not queued.
    if (sound_id != 0 && sound.is_playing && sound.is_playing(sound_id)) return;
    sound_name = name;
    sound_id = sound.play ? sound.play(sound_name) : 0;
}

// The name is kept for Update, which plays it again whenever the sound has ended. A request made
// while one is still playing is ignored.
void TZibXSeq::play_background(const std::string& argument) {
    if (bg_sound_id != 0 && sound.is_playing && sound.is_playing(bg_sound_id)) return;
    bg_sound_name = argument;
    bg_sound_id = sound.play ? sound.play(bg_sound_name) : 0;
}

// Runs the line at pc. A true result hands the frame back to Update; "stay" keeps pc on the line
// so that it runs again next time.
bool TZibXSeq::step() {
    if (pc < 0) pc = 0;
    if (static_cast<size_t>(pc) >= parsed.size()) {
        finished = true;
        return true;
    }
    const tseqline& line = parsed[static_cast<size_t>(pc)];
    const std::string& verb = line.verb;
    const std::string& arg = line.argument;
    bool yield = false;
    bool stay = false;
    if (verb == "load") {
        load_video(arg);
    } else if (verb == "play") {
        TUniVideo* v = find_video(arg);
        if (!v) {
            message("C_play_video: playing not loaded " + arg);
            v = load_video(arg);
        }
        if (!v) {
            message("C_play_video: unable to play " + arg);
        } else {
            current = v;
            start_time = clock ? clock() : 0;
            playing = true;
            frame = 0;
        }
        // Yields even when the video could not be played, so a loop of failing plays costs one
        // pass per Update.
        yield = true;
    } else if (verb == "free") {
        auto it = std::find_if(videos.begin(), videos.end(), [&](const auto& v) { return v->name == arg; });
        if (it == videos.end()) {
            message("C_free_video: unable to free " + arg);
        } else {
            // Compared before the erase, which destroys the video that current may point to.
            if (current == it->get()) {
                current = nullptr;
                playing = false;
            }
            videos.erase(it);
        }
    } else if (verb == "freeall") {
        free_all();
        stop_sounds();
    } else if (verb == "sound") {
        play_speech(arg);
    } else if (verb == "bgsound") {
        play_background(arg);
    } else if (verb == "s_wait") {
        // The line repeats at each Update until the speech ends; with no speech it is passed at
        // once.
        if (sound_id != 0 && sound.is_playing && sound.is_playing(sound_id)) stay = yield = true;
    } else if (verb == "label" || verb == "esc_entry") {
        // marks only
    } else if (verb == "jmp") {
        jump(arg);
    } else if (verb == "if") {
        // Reading a key flag clears it, so one press satisfies one test. An unknown name leaves
        // the condition from the previous "if".
        for (tsequence_flag& f : sequence_flags)
            if (arg == f.name) {
                condition = f.value;
                if (f.cleared_when_read) f.value = 0;
            }
    } else if (verb == "jmp_y") {
        // The two jumps test for exactly 1 and 0; a flag holding 2 would take neither.
        if (condition == 1) jump(arg);
    } else if (verb == "jmp_n") {
        if (condition == 0) jump(arg);
    } else if (verb == "key" || (verb == "tag" && arg == "key")) {
        // pc rests on this line until KeyPress moves it on.
        waiting_for_key = true;
        stay = yield = true;
    } else if (verb == "tag") {
        // other tags mean nothing here
    } else if (verb == "nop" || verb == "end") {
        // "end" does not finish the script: it yields and the next line follows. Only running past
        // the last line or Stop sets finished.
        yield = true;
    } else if (verb == "result") {
        // from_chars accepts a minus but no plus or leading blank: "-3" gives -3, "+3" gives 0,
        // and so does a number too large for 32 bits.
        int32_t value = 0;
        const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), value);
        // Anything but a whole decimal number gives 0.
        sequence_result = r.ec == std::errc() && r.ptr == arg.data() + arg.size() ? value : 0;
    } else {
        message("process next action: unknow action" + verb);
        message("process next action: unknow parsed action 255");
        yield = true;
    }
    if (!stay) ++pc;
    return yield;
}

void TZibXSeq::Update() {
    if (finished) return;
    if (!current) playing = false;
    // Done before the video branch, so the background also repeats during playback. If play
    // returns 0, the repetition ends.
    if (bg_sound_id != 0 && !(sound.is_playing && sound.is_playing(bg_sound_id)))
        bg_sound_id = sound.play ? sound.play(bg_sound_name) : 0;
    if (playing) {
        const uint64_t now = clock ? clock() : 0;
        // Kept small enough that the product stays in 64 bits whatever the clock did.
        const uint64_t limit = uint64_t(INT64_MAX) / uint64_t(std::max(frames_per_second, 1));
        const int64_t elapsed = now >= start_time ? static_cast<int64_t>(std::min(now - start_time, limit)) : 0;
        // Rounded down: 100 ms at 25 frames per second is 2.5, so frame 2 shows.
        const int64_t f = std::max<int64_t>(elapsed * frames_per_second / 1000, 0);
        const int32_t count = current->FrameCount();
        // Time is up: the last frame is held and the script resumes at the next Update. Fifty
        // frames at 25 per second end at 2000 ms.
        if (f >= count) {
            frame = std::max(count - 1, 0);
            playing = false;
        } else {
            frame = static_cast<int32_t>(f);
        }
        return;
    }
    const uint64_t begin = clock ? clock() : 0;
    for (int32_t n = 0; n < sequence_step_limit; ++n) {
        if (step()) return;
        if (clock && clock() - begin >= sequence_step_time_limit_ms) return;
    }
    message("process next action: step limit reached at line " + std::to_string(pc));
}

// current outlives playback, so the last frame stays visible until the video is freed, replaced or
// escaped from.
void TZibXSeq::Draw(tlayer* target) {
    if (current)
        current->DrawFrame(frame, target);
    else
        clear_video_target(target);
}

void TZibXSeq::KeyPress(int32_t key) {
    // Every key code ends the wait, including those that set no flag.
    if (waiting_for_key) {
        ++pc;
        waiting_for_key = false;
    }
    int32_t flag = -1;
    switch (key) {
    case seq_key_enter: flag = sequence_flag_index("k_enter"); break;
    case seq_key_up: flag = sequence_flag_index("k_up"); break;
    case seq_key_down: flag = sequence_flag_index("k_down"); break;
    case seq_key_left: flag = sequence_flag_index("k_left"); break;
    case seq_key_right: flag = sequence_flag_index("k_right"); break;
    case seq_key_escape: Escape(); return;
    default: return;
    }
    for (tsequence_flag& f : sequence_flags) f.value = 0;
    sequence_flags[static_cast<size_t>(flag)].value = 1;
}

// Jumps to the first "esc_entry", cutting the video and the speech; the background sound and the
// loaded videos stay. A script without an entry is stopped.
void TZibXSeq::Escape() {
    for (size_t e = 0; e < parsed.size(); ++e)
        if (parsed[e].verb == "esc_entry") {
            // The line before the entry runs next; an entry on the first line runs itself.
            pc = e == 0 ? 0 : static_cast<int32_t>(e) - 1;
            current = nullptr;
            playing = false;
            waiting_for_key = false;
            if (sound_id != 0 && sound.stop) sound.stop(sound_id);
            sound_id = 0;
            return;
        }
    Stop();
}

void TZibXSeq::Stop() {
    free_all();
    stop_sounds();
    pc = 0;
    // Update does nothing from here on until Reset clears the mark.
    finished = true;
}

}  // namespace vnta
