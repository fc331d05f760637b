#pragma once
// The sound system: the sound paks, the sound device and the mixing thread.
//
// Callers on the main thread never touch the device: they queue command records for the mixing
// thread (TSfxThread) and get back a sound id (from 1 upward; 0 a request that never plays, -1 a
// position out of range) with which they later stop, move, fade, pause or ask about the sound.
// The thread opens each sound into a device buffer (whole, or streamed through a two-half ring),
// fades, pans and ends it. Without a device or a running thread, a speech sound (a name holding
// "dialogs\") becomes a timed pseudo-sound as long as its data, so that waits for speech keep their
// timing; every other sound gets the id 0.
//
// Threads: the main thread calls everything here; the mixing thread owns sound_channels and the
// thread paks. The command mutex guards the command list, the channel mutex the channel list and
// pending_sound_ids; the two are never held together.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/pak.hpp"
#include "base/wav_file.hpp"
#include "platform/audio_output.hpp"

namespace vnta {

// Command codes of tsoundcmd.
enum : int32_t {
    sound_cmd_play = 0,
    sound_cmd_stop = 1,
    sound_cmd_move = 2,
    sound_cmd_end_gently = 3,
    sound_cmd_stop_all = 4,
    sound_cmd_volume = 5,
    sound_cmd_fade_step = 6,
    sound_cmd_pause = 7,
};

// A command for the mixing thread.
struct tsoundcmd {
    std::string name;  // up to 255 characters
    bool loop = false;
    uint8_t reserved = 0;
    int32_t code = 0;
    int32_t x = 0, y = 0;  // -1000..1000
    int32_t id = 0;
    int32_t reserved2 = 0;
    int32_t volume = 0;  // offset in mB
    bool fade_in = false;
    bool positional = false;
    int32_t fade_step = 0;  // mB per pass
};

// One playing sound; made, changed and freed by the mixing thread only.
struct TKanal {
    int32_t id = 0;
    int32_t data_size = 0;    // PCM bytes of the sound
    int32_t read_pos = 0;     // bytes of the data read so far
    int32_t buffer_size = 0;  // bytes
    int32_t half = 0;         // the half filled last (0 or 1)
    int32_t x = 0, y = 0;
    platform::AudioBufferId buffer = 0;
    bool is_static = false;  // the whole data sits in the buffer
    bool ended = false;      // the data ran out
    bool stop_requested = false;
    int32_t volume_offset = 0;
    int32_t fade_level = 0;  // mB, 0 = no fade
    uint8_t silence = 0;     // 128 for 8-bit data (its zero line), else 0
    int32_t loop_start = 0, loop_end = 0;
    bool looping = false;          // loops over its loop region
    bool tail_after_loop = false;  // the loop region runs to the end of the data
    bool positional = false;
    bool fading_in = false;
    bool fading_out = false;
    std::unique_ptr<TWavFile> wav;  // null for static channels
    int32_t fade_step = 0;
    uint32_t saved_play = 0, saved_write = 0, saved_status = 0;
    bool paused = false;
    // The whole data, decoded when it opened: a looping compressed sound, whose loop seeks are
    // then moves within memory.
    std::string memory;
    // The data could not be read or decoded (a damaged entry): the sound ends like a missing one.
    bool broken = false;
    // A loop region shorter than the half of the ring a refill writes: read once, then copied in
    // blocks (playing from it once `in_region_copy` is set, its phase in read_pos).
    std::string region_copy;
    bool in_region_copy = false;
};

class TSoundSystem;

// The mixing thread. With sfx_thread_stepped set it runs no thread of its own: step() does one
// wake-up on the caller's thread (tests).
class TSfxThread {
public:
    explicit TSfxThread(TSoundSystem& system);
    ~TSfxThread();
    TSfxThread(const TSfxThread&) = delete;
    TSfxThread& operator=(const TSfxThread&) = delete;

    void start();
    // Waits for the thread to end (after the stop event).
    void join();
    // One wake-up with the events as they are now; false once the thread has ended.
    bool step();

    std::atomic<int32_t> progress{0};  // the progress marker

private:
    void begin();
    bool wake(bool stop, bool command);
    void finish();
    void execute();
    void take_commands();
    void apply(const tsoundcmd& cmd);
    void open_channel(const tsoundcmd& cmd);
    void channel_pass();
    void refill(TKanal& ch, uint32_t offset, uint32_t bytes);
    void clean_up();
    void free_channel(TKanal& ch);
    void stop_path();

    TSoundSystem& system_;
    std::thread thread_;
    bool began_ = false;
    bool ended_ = false;
    uint32_t pak_owner_ = 0, mod_pak_owner_ = 0;
};

class TSoundSystem {
public:
    TSoundSystem() = default;
    ~TSoundSystem();  // Destroy
    TSoundSystem(const TSoundSystem&) = delete;
    TSoundSystem& operator=(const TSoundSystem&) = delete;

    // Opens the sound device at 44100 / "SoundQuality" (1..4) frames per second; without a device
    // the system stays without thread. Nothing when it is open already.
    void Init();
    void SetActive(bool active);

    int32_t Play(std::string_view name, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                 bool fade_in);
    int32_t PlayAt(std::string_view name, int32_t x, int32_t y, bool loop, int32_t volume, bool fade_in);
    int32_t PlaySound(std::string_view name, bool loop, int32_t volume, bool fade_in);
    // PlaySound of a WAV file the program found on disk itself by its absolute path (an AVI's
    // companion sound below the program folder); a name that is not absolute is refused (-1).
    int32_t PlaySoundFile(const std::string& absolute_path, bool loop, int32_t volume, bool fade_in);
    void StopSound(int32_t id, bool gently);
    void FadeOutSound(int32_t id);
    void TogglePauseSound(int32_t id);
    void StopAll();
    void MoveSound(int32_t id, int32_t x, int32_t y);
    void QueueCommand5(int32_t id, int32_t volume);
    void SetFadeStep(int32_t id, int32_t step);
    int32_t AddTimedSound(int32_t milliseconds);
    bool IsPlaying(int32_t id);

    bool initialized() const { return output != nullptr; }
    bool active = false;
    std::unique_ptr<platform::AudioOutput> output;
    std::unique_ptr<TSfxThread> thread;
    int32_t window = 0;
    int32_t quality = 1;
    uint32_t device_rate = 0;

    // Events of the thread (auto-reset): stop wins over command.
    void signal_stop();
    void signal_command();
    // Takes the signalled events; waits up to `timeout_ms` for one when `wait` is set.
    void take_events(bool wait, uint32_t timeout_ms, bool& stop, bool& command);

    std::mutex command_mutex;
    std::mutex channel_mutex;
    std::deque<std::unique_ptr<tsoundcmd>> commands;

    // Set by another thread: the mixing thread frees every channel and clears it.
    std::atomic<bool> FlushAll{false};
    // The mixing thread runs (cleared when it ends, also after an error).
    std::atomic<bool> thread_running{false};

private:
    int32_t queue_play(std::string name, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                       bool fade_in);
    void queue(std::unique_ptr<tsoundcmd> cmd);
    bool remove_timed(int32_t id);
    std::mutex event_mutex_;
    std::condition_variable event_cond_;
    bool stop_signalled_ = false;
    bool command_signalled_ = false;
};

extern std::unique_ptr<TSoundSystem> sound_system;
extern std::unique_ptr<TPak> sound_pak, sound_mod_pak;
extern std::unique_ptr<TPak> thread_sound_pak, thread_sound_mod_pak;
extern std::vector<std::unique_ptr<TKanal>> sound_channels;
extern std::vector<int32_t> pending_sound_ids;
extern std::vector<int32_t> timed_sound_ids;
extern std::vector<uint32_t> timed_sound_ends;
extern int32_t last_sound_id;
extern int32_t sound_stream_threshold;  // 325760: longer data is streamed
extern int32_t sound_fade_step;         // 1000
// The listener of positional sounds; -9999 in x silences them.
extern std::atomic<int32_t> sound_listener_x, sound_listener_y;

// The millisecond tick count of the pseudo-sounds (the monotonic clock; tests drive their own).
extern uint32_t (*sound_tick_count)();
// Tests: the mixing thread is stepped by hand (TSfxThread::step) instead of running.
extern bool sfx_thread_stepped;

// Start-up of the sound unit: the sound paks (with the mod's), "data5", the language paks.
void init_sound_system();
// Builds the language sound pak `name` ("LangENG"...) from "data2" and "Disk2\*.vtp".
void build_language_pak(std::string_view name);
// Links (add) or unlinks the pak into both sound pak sets; stops the thread meanwhile, so every
// playing sound ends; queued commands stay queued.
void mount_sound_pak(std::string_view name, bool add);
// Asks the mixing thread to free every channel and waits until it has; returns at once when the
// thread does not run.
void flush_all_sounds();
// Stops the thread and frees the sound system and its paks (program end, tests).
void free_sound_system();

// Whether the mixing thread can open a sound of this format (PCM of a device buffer's format,
// block align and bytes per second agreeing with it; 16 bits for compressed data).
bool sound_format_playable(const TWavFormat& format, bool compressed);

}  // namespace vnta
