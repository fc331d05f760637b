#pragma once
// AVI playback inside a toolkit control. TAVIControl decodes its video through the platform's
// video decoder (platform/video_decoder.hpp), packs each frame to the display's 16-bit format,
// keeps it on a surface of its own and stretches it over its rectangle when painted. A companion
// WAV of the same name plays through the sound system. Time comes from the control's own
// TTimerSystem (the injectable clock), so the frame shown follows the clock, not the frame loop.
// avi_system keeps every AVI control made so that all can be closed at program end. Main thread
// only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_decoder.hpp"
#include "ui/control.hpp"
#include "ui/frame_timing.hpp"

namespace vnta {

struct tlayer;
struct twindow;

// Packs `count` RGB24 pixels to 16 bits by dropping the low bits: (r >> 3) << 11 | (g >> 2) << 5 |
// b >> 3 for 5-6-5, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 for 5-5-5.
void pack_rgb24_row(const uint8_t* rgb, uint16_t* out, size_t count, bool is_565);

// The sound-system calls of the companion WAV. The defaults go to `sound_system`; tests put their
// own in. `play` gets the absolute path of the companion file (the AVI control) or a sound's data
// name (the intro player) and returns the sound id (0 or less: none). `waits` tells whether waiting for a sound to start can end by itself (the
// mixing thread runs).
struct tavi_sound_hooks {
    std::function<int32_t(const std::string& name, bool loop)> play;
    std::function<bool(int32_t id)> is_playing;
    std::function<void(int32_t id)> toggle_pause;
    std::function<void(int32_t id)> stop;
    std::function<bool()> waits;
};
extern tavi_sound_hooks avi_sound_hooks;
void reset_avi_sound_hooks();

// Sleeps a millisecond tick at a time while `go_on` holds, limit_ms milliseconds at the most.
void wait_ticks_while(const std::function<bool()>& go_on, uint32_t limit_ms);

// Longest wait for a companion sound to start (opening and resuming).
inline constexpr uint32_t avi_sound_wait_limit_ms = 1000;
// Waits, a millisecond tick at a time, until the sound plays; ends at once for an id of 0 or less
// or when the sound system runs no thread, and after avi_sound_wait_limit_ms at the latest.
void wait_for_avi_sound(int32_t id);

// "mods\" + the active mod's folder + "\" + name, the form scripts and the campaign's AVI form
// use. The name comes from scripts and the mod's ini file: EPathError unless it is a plain
// relative name.
std::string mod_video_name(std::string_view name);

class TAVIControl;

class TAVISystem {
public:
    void Register(TAVIControl* control);
    void Unregister(TAVIControl* control);  // the control is being freed
    // Closes every registered control and empties the register.
    void CloseAll();
    std::vector<TAVIControl*> controls;  // not owned
};
extern TAVISystem avi_system;

using tavi_end_callback = std::function<void(TDXControl* parent)>;

class TAVIControl : public TDXControl {
public:
    // Made through TDXControl::Create<TAVIControl>(parent, left, top, width, height, name, mode).
    explicit TAVIControl(uint8_t mode = 0);
    ~TAVIControl() override;

    void Paint() override;
    void FrameTick() override;

    // Plays `name` (a data name below the program folder, or an absolute path): see the source for
    // the steps. A file that is missing or cannot be decoded calls `on_end` at once.
    void Open(std::string_view name, bool with_sound, bool loop, tavi_end_callback on_end);
    void Close();
    void Finish();
    void TogglePause(bool force);
    bool IsReady() const;

    std::string video_name;
    std::unique_ptr<twindow> frame_bitmap;  // the packed frame, rows top-down
    std::unique_ptr<tlayer> layer;          // "AVI Layer"
    std::unique_ptr<TSurf> surface;         // "AVI Surf"
    std::unique_ptr<platform::VideoDecoder> decoder;
    int32_t rate = 0, scale = 0, length = 0;  // frames per second rate / scale; frames
    int32_t sound_id = -1;
    int32_t current_frame = 0;
    int32_t last_shown = -1;
    double elapsed = 0;  // seconds
    bool loop = false, with_sound = false;
    TTimerSystem timer;
    bool stopped = true, open = false, paused = false, pause_toggle = false, finish_requested = false, busy = false;
    uint8_t mode = 0;
    tavi_end_callback on_end;

private:
    void end_now();
    void reset_timer();
    void show_frame(int32_t index);
    std::vector<uint8_t> rgb_;
};

}  // namespace vnta
