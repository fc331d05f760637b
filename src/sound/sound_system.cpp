/*
 * Turns requests to play, stop, move and fade sounds into commands that a mixing thread carries
 * out on the audio device. A play request gets its id at once and waits in a pending list; the
 * thread wakes on an event or a timeout, empties the command queue, opens a channel per playable
 * sound, refills streamed ones, sets volumes and frees what has stopped. channel_mutex guards the
 * pending and channel lists between that thread and its callers. Without the thread, dialog lines
 * are merely timed by the clock. Paks exist twice, one set for callers and one for the thread.
 */
#include "sound/sound_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "base/settings_tree.hpp"
#include "base/thread_error_slots.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "platform/threads.hpp"

namespace vnta {

std::unique_ptr<TSoundSystem> sound_system;
std::unique_ptr<TPak> sound_pak, sound_mod_pak;
// The mixing thread's own paks. begin() makes that thread their owner and finish() gives them
// back, so the caller's paks above are not shared with it.
std::unique_ptr<TPak> thread_sound_pak, thread_sound_mod_pak;
// Changed by the mixing thread under channel_mutex while it runs. That thread may therefore walk
// the list without the lock, while other threads need the lock even to read it.
std::vector<std::unique_ptr<TKanal>> sound_channels;
// Ids handed out by queue_play whose channel is not open yet. IsPlaying counts them as playing, so
// a path that gives up on a sound has to take its id out again.
std::vector<int32_t> pending_sound_ids;
// Runs parallel to timed_sound_ends: the same index means the same sound, so both are changed
// together. The mixing thread does not touch either, hence no lock.
std::vector<int32_t> timed_sound_ids;
std::vector<uint32_t> timed_sound_ends;
// One counter serves both timed and queued sounds, so an id belongs to one kind. It is raised
// before use: the first id is 1, which leaves 0 and -1 free as "no sound" results.
int32_t last_sound_id = 0;
// Size in bytes up to which a sound without a loop region gets a buffer holding all of it; a
// longer one is streamed unless the caller asked for a loop.
int32_t sound_stream_threshold = 325760;
// Change of fade_level per pass of the mixing thread, not per unit of time. Fade-ins use this
// value directly; a fade-out uses the channel's own copy, which SetFadeStep can change.
int32_t sound_fade_step = 1000;
std::atomic<int32_t> sound_listener_x{0}, sound_listener_y{0};
// When set, no thread is started: begin() runs on the caller's thread and work is done in explicit
// calls of step().
bool sfx_thread_stepped = false;

namespace {

uint32_t monotonic_tick_count() { return static_cast<uint32_t>(platform::monotonic_ms()); }

constexpr std::array<const char*, 9> kLanguageCodes = {"CZE", "ENG", "FRA", "GER", "ITA",
                                                       "JAP", "POL", "RUS", "SPA"};
// As the listener's x, this silences positional channels; y is not looked at.
constexpr int32_t kListenerOff = -9999;
// Longest sleep between two passes. It has to stay well below the time half a ring buffer plays,
// since a pass refills the half that playback has left.
constexpr int32_t kWaitMs = 100;

int32_t clamp_to_int32(int64_t v, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::clamp(v, low, high));
}

// The data of a channel read from its stream, or from memory when decoded whole. Data that cannot
// be read or decoded (its blocks run out before its size, say) ends the stream there and marks
// the channel broken: what was read counts, nothing more comes.
int32_t channel_read(TKanal& ch, uint8_t* out, int32_t count) {
    if (count <= 0) return 0;
    // Memory is read at read_pos, which the caller moves on by the result; a stream keeps its own
    // position. With 1000 bytes in memory and read_pos 900, a request for 400 gives 100, and the
    // next one, at 1000, gives 0.
    if (!ch.memory.empty()) {
        const int32_t size = static_cast<int32_t>(ch.memory.size());
        const int32_t n = std::clamp(size - ch.read_pos, 0, count);
        if (n > 0) std::memcpy(out, ch.memory.data() + ch.read_pos, static_cast<size_t>(n));
        return n;
    }
    if (!ch.wav) return 0;
    int32_t done = 0;
    try {
        while (done < count) {
            const int32_t n = ch.wav->Read(out + done, count - done);
            if (n <= 0) break;
            done += n;
        }
    } catch (const Exception&) {
        // With the stream gone, later calls return 0 at the test above. Bytes of the reads that
        // finished before the exception stay counted in done.
        ch.wav.reset();
        ch.broken = true;
    }
    return done;
}

// Moves the stream and read_pos together, since channel_read uses one or the other. Data in memory
// needs no more than the new read_pos; a failed seek drops the stream and marks the channel
// broken.
void channel_seek(TKanal& ch, int32_t position) {
    if (ch.memory.empty() && ch.wav) {
        try {
            ch.wav->Seek(position);
        } catch (const Exception&) {
            ch.wav.reset();
            ch.broken = true;
        }
    }
    ch.read_pos = position;
}

// Fills `space` bytes from the channel's copy of its loop region, from its phase on, and moves
// the phase: the first piece up to the region's end, then whole regions, each copy doubling what
// is already there.
void fill_from_region_copy(TKanal& ch, uint8_t* out, int32_t space) {
    // The copy must not be empty, or the clamp below gets a range that ends before it starts.
    // refill ends the channel instead of coming here with an empty copy.
    const auto region = static_cast<int32_t>(ch.region_copy.size());
    // Example: region 10, phase 4, space 50. The first piece is 6 bytes, then one whole region
    // makes 16, then copies of 10, 20 and 4 reach 50. The new phase is (50 - 6) % 10 = 4, the same
    // as (4 + 50) % 10.
    int32_t phase = std::clamp(ch.read_pos - ch.loop_start, 0, region - 1);
    const int32_t first = std::min(space, region - phase);
    std::memcpy(out, ch.region_copy.data() + phase, static_cast<size_t>(first));
    int32_t filled = first;
    if (filled < space) {
        // The region from its start, then the filled part copied onto its own end.
        const int32_t whole = std::min(space - filled, region);
        std::memcpy(out + filled, ch.region_copy.data(), static_cast<size_t>(whole));
        const int32_t start = filled;
        filled += whole;
        while (filled < space) {
            // No longer than what lies between start and filled, so source and target cannot
            // overlap in memcpy. That stretch is a whole number of regions, so the copy continues
            // at the right phase.
            const int32_t n = std::min(space - filled, filled - start);
            std::memcpy(out + filled, out + start, static_cast<size_t>(n));
            filled += n;
        }
        phase = (space - start) % region;
    } else {
        phase += first;
        if (phase >= region) phase = 0;
    }
    ch.read_pos = ch.loop_start + phase;
}

// Volume and pan of a channel for the listener, its offset and its fade.
void apply_volume(platform::AudioOutput& out, TKanal& ch) {
    int64_t volume = 0;
    // Listener at (0, 0), sound at (3, 4): distance 5 gives volume -100 and dx 3 gives pan 150.
    // With an offset of -50 and a fade level of -1000 the result is -1150. Pan reaches its limit
    // at 16 units to either side.
    if (ch.positional) {
        const int32_t lx = sound_listener_x.load(std::memory_order_relaxed);
        const int32_t ly = sound_listener_y.load(std::memory_order_relaxed);
        if (lx == kListenerOff) {
            out.set_volume(ch.buffer, platform::audio_volume_silent);
            return;
        }
        // Subtracted as doubles, because the difference of two int32 values may not fit an int32.
        const double dx = static_cast<double>(ch.x) - static_cast<double>(lx);
        const double dy = static_cast<double>(ch.y) - static_cast<double>(ly);
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double pan = std::clamp(dx * 50.0, -800.0, 800.0);
        out.set_pan(ch.buffer, static_cast<int32_t>(pan));
        volume = static_cast<int64_t>(std::max(std::nearbyint(-distance * 20.0), -1e9));
    }
    // Summed in 64 bits, so that extreme offsets and fade levels cannot overflow before the limits
    // are applied.
    volume += static_cast<int64_t>(ch.volume_offset) + ch.fade_level;
    if (volume < platform::audio_volume_silent) volume = platform::audio_volume_silent;
    // A volume above 0 is refused by the device and the last one stays, as any error here.
    out.set_volume(ch.buffer, clamp_to_int32(volume, platform::audio_volume_silent, INT32_MAX));
}

}  // namespace

// The clock behind timed sounds, in milliseconds. AddTimedSound and IsPlaying both read it, so a
// replacement has to serve both on the same scale.
uint32_t (*sound_tick_count)() = monotonic_tick_count;

// Accepts plain PCM whose header agrees with itself: 2 channels of 16 bits at 44100 Hz need a
// block of 4 bytes and 176400 bytes a second. open_channel derives ring sizes from that rate, so a
// wrong or zero one must not pass. Compressed sounds must decode to 16 bits.
bool sound_format_playable(const TWavFormat& f, bool compressed) {
    platform::PcmFormat pcm{f.channels, f.samples_per_sec, f.bits_per_sample};
    if (f.format_tag != 1 || !platform::pcm_format_supported(pcm)) return false;
    if (compressed && f.bits_per_sample != 16) return false;
    return f.block_align != 0 && f.bytes_per_sec != 0 && f.block_align == pcm.block_align() &&
           f.bytes_per_sec == pcm.bytes_per_sec();
}

// ---- TSoundSystem --------------------------------------------------------------------------

TSoundSystem::~TSoundSystem() {
    // Stops and joins the thread while the mutexes, the queue and the output it uses still exist.
    // Without an output SetActive has not started one.
    if (output) SetActive(false);
    thread.reset();
}

void TSoundSystem::Init() {
    if (output) return;
    int32_t q = registry_settings ? registry_settings->ReadInteger("SoundQuality", 1) : 1;
    // Divides 44100: 1 to 4 give 44100, 22050, 14700 and 11025 Hz. The device may settle on
    // another rate, which is read back below.
    quality = std::clamp(q, 1, 4);
    device_rate = 44100u / static_cast<uint32_t>(quality);
    // Without an output there is no mixing thread, and Play falls back to timing dialog lines.
    if (!platform::open_audio_output) return;
    output = platform::open_audio_output(device_rate);
    if (!output) return;
    device_rate = output->device_rate();
    std::lock_guard lock(event_mutex_);
    stop_signalled_ = command_signalled_ = false;
}

void TSoundSystem::SetActive(bool value) {
    if (active == value) return;
    // Recorded even when there is no output, so mount_sound_pak can put back the state it found.
    active = value;
    if (!output) return;
    if (value) {
        thread = std::make_unique<TSfxThread>(*this);
        thread->start();
    } else if (thread) {
        signal_stop();
        thread->join();
        thread.reset();
        // A thread that ended on an exception has not taken the stop event. Left set, it would end
        // the next thread on its first wake.
        std::lock_guard lock(event_mutex_);
        stop_signalled_ = false;
    }
}

void TSoundSystem::signal_stop() {
    {
        std::lock_guard lock(event_mutex_);
        stop_signalled_ = true;
    }
    event_cond_.notify_all();
}

void TSoundSystem::signal_command() {
    {
        std::lock_guard lock(event_mutex_);
        command_signalled_ = true;
    }
    event_cond_.notify_all();
}

// Takes the signals and clears them. Stop wins, and a command signal seen with it stays set. One
// signal may stand for several commands, so whoever takes it has to empty the queue.
void TSoundSystem::take_events(bool wait, uint32_t timeout_ms, bool& stop, bool& command) {
    std::unique_lock lock(event_mutex_);
    if (wait)
        event_cond_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return stop_signalled_ || command_signalled_; });
    stop = stop_signalled_;
    command = !stop && command_signalled_;
    if (stop) stop_signalled_ = false;
    if (command) command_signalled_ = false;
}

void TSoundSystem::queue(std::unique_ptr<tsoundcmd> cmd) {
    {
        // The command is in the queue before the signal goes out, so a thread woken by it finds it
        // there.
        std::lock_guard lock(command_mutex);
        commands.push_back(std::move(cmd));
    }
    signal_command();
}

// Returns -1 for a position outside -1000 to 1000, 0 when nothing will sound, otherwise an id for
// the other calls. With the thread running, an id does not mean the sound exists: a missing one is
// found out later by open_channel, which drops the id.
int32_t TSoundSystem::Play(std::string_view name, bool positional, int32_t x, int32_t y, bool loop,
                           int32_t volume, bool fade_in) {
    if (x < -1000 || x > 1000 || y < -1000 || y > 1000) return -1;
    if (name.size() > 255) name = name.substr(0, 255);
    // Names come from scripts and mods: one that could leave the sound folders is never found.
    const bool findable = platform::is_plain_relative_name(name);
    if (!thread_running.load()) {
        // Timing dialog lines lets IsPlaying answer for them as if they were heard; other sounds
        // simply do not start.
        if (!findable || platform::ascii_lower(name).find("dialogs\\") == std::string::npos) return 0;
        std::unique_ptr<TWavFile> wav;
        try {
            if (sound_pak) wav = sound_pak->OpenWavFile(name, false);
            if (!wav && mod_active && sound_mod_pak) wav = sound_mod_pak->OpenWavFile(name, false);
        } catch (const Exception&) {
            wav.reset();  // a damaged sound counts as missing
        }
        if (!wav || wav->format.bytes_per_sec == 0) return 0;
        // Example: 88200 bytes at 44100 bytes a second last 2000 ms.
        const double ms = static_cast<double>(wav->data_size) / wav->format.bytes_per_sec * 1000.0;
        // A header's rate may be as low as 1 byte a second: the length is held to what a time
        // in milliseconds can be.
        return AddTimedSound(static_cast<int32_t>(std::nearbyint(std::min(ms, double(INT32_MAX)))));
    }
    return queue_play(findable ? std::string(name) : std::string(), positional, x, y, loop, volume, fade_in);
}

// The path goes to queue_play as given, and the mixing thread opens it through the same paks as
// any other name. The result is -1 for a path that is not absolute and 0 without the thread.
int32_t TSoundSystem::PlaySoundFile(const std::string& absolute_path, bool loop, int32_t volume, bool fade_in) {
    if (!is_absolute_path(absolute_path)) return -1;
    // Without the mixing thread only dialog lines are timed; this is none.
    if (!thread_running.load()) return 0;
    return queue_play(absolute_path, false, 0, 0, loop, volume, fade_in);
}

int32_t TSoundSystem::queue_play(std::string name, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                                 bool fade_in) {
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->name = std::move(name);  // an empty name is dropped by the thread
    cmd->loop = loop;
    cmd->code = sound_cmd_play;
    cmd->x = x;
    cmd->y = y;
    cmd->id = ++last_sound_id;
    cmd->volume = volume;
    cmd->fade_in = fade_in;
    cmd->positional = positional;
    const int32_t id = cmd->id;
    {
        // The id becomes pending before the command is queued. The other way round, the thread
        // could open or drop the sound first, and the id added afterwards would stay pending.
        std::lock_guard lock(channel_mutex);
        pending_sound_ids.push_back(id);
    }
    queue(std::move(cmd));
    return id;
}

int32_t TSoundSystem::PlayAt(std::string_view name, int32_t x, int32_t y, bool loop, int32_t volume,
                             bool fade_in) {
    return Play(name, true, x, y, loop, volume, fade_in);
}

int32_t TSoundSystem::PlaySound(std::string_view name, bool loop, int32_t volume, bool fade_in) {
    return Play(name, false, 0, 0, loop, volume, fade_in);
}

bool TSoundSystem::remove_timed(int32_t id) {
    auto it = std::find(timed_sound_ids.begin(), timed_sound_ids.end(), id);
    if (it == timed_sound_ids.end()) return false;
    // Taken before the erase, which invalidates the iterator.
    const auto index = it - timed_sound_ids.begin();
    timed_sound_ids.erase(it);
    timed_sound_ends.erase(timed_sound_ends.begin() + index);
    return true;
}

// A timed sound ends right here, gently or not. For others a command is queued; commands are
// served in order, so one sent straight after Play finds the channel already opened. An unknown id
// has no effect.
void TSoundSystem::StopSound(int32_t id, bool gently) {
    if (remove_timed(id)) return;
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = gently ? sound_cmd_end_gently : sound_cmd_stop;
    cmd->id = id;
    queue(std::move(cmd));
}

void TSoundSystem::FadeOutSound(int32_t id) { StopSound(id, true); }

void TSoundSystem::TogglePauseSound(int32_t id) {
    // A timed sound has no buffer to halt, so pausing it ends it.
    if (remove_timed(id)) return;
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = sound_cmd_pause;
    cmd->id = id;
    queue(std::move(cmd));
}

void TSoundSystem::StopAll() {
    timed_sound_ids.clear();
    timed_sound_ends.clear();
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = sound_cmd_stop_all;
    // The id is not used: apply serves this code before it compares ids. Sounds queued after this
    // command are not affected.
    cmd->id = -1;
    queue(std::move(cmd));
}

// Takes effect at the next apply_volume. A channel that is not positional stores the position, but
// it is not heard.
void TSoundSystem::MoveSound(int32_t id, int32_t x, int32_t y) {
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = sound_cmd_move;
    cmd->id = id;
    cmd->x = x;
    cmd->y = y;
    queue(std::move(cmd));
}

// Replaces the channel's volume offset, it does not add to it. Distance and fade are still added
// on top in apply_volume.
void TSoundSystem::QueueCommand5(int32_t id, int32_t volume) {
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = sound_cmd_volume;
    cmd->id = id;
    cmd->volume = volume;
    queue(std::move(cmd));
}

// Changes the speed of this sound's fade-out; a fade-in keeps to sound_fade_step.
void TSoundSystem::SetFadeStep(int32_t id, int32_t step) {
    if (!thread_running.load()) return;
    auto cmd = std::make_unique<tsoundcmd>();
    cmd->code = sound_cmd_fade_step;
    cmd->id = id;
    cmd->fade_step = step;
    queue(std::move(cmd));
}

// A negative length counts as 0. At tick 5000 a length of 2000 stores the end 7000: IsPlaying says
// true up to and including 7000 and false from 7001 on.
int32_t TSoundSystem::AddTimedSound(int32_t milliseconds) {
    const int32_t id = ++last_sound_id;
    const uint32_t length = milliseconds < 0 ? 0u : static_cast<uint32_t>(milliseconds);
    timed_sound_ids.push_back(id);
    timed_sound_ends.push_back(sound_tick_count() + length);
    return id;
}

bool TSoundSystem::IsPlaying(int32_t id) {
    auto it = std::find(timed_sound_ids.begin(), timed_sound_ids.end(), id);
    if (it != timed_sound_ids.end()) {
        const auto index = static_cast<size_t>(it - timed_sound_ids.begin());
        if (sound_tick_count() <= timed_sound_ends[index]) return true;
        // Expired entries are removed when somebody asks for them, so a timed id that is not asked
        // about stays in the lists until it is stopped or they are cleared.
        remove_timed(id);
        return false;
    }
    if (!thread_running.load()) return false;
    // One lock covers both searches. open_channel moves an id from pending to a channel under the
    // same lock, so there is no moment at which it is in neither. Paused channels count as
    // playing.
    std::lock_guard lock(channel_mutex);
    if (std::find(pending_sound_ids.begin(), pending_sound_ids.end(), id) != pending_sound_ids.end())
        return true;
    return std::any_of(sound_channels.begin(), sound_channels.end(),
                       [id](const std::unique_ptr<TKanal>& ch) { return ch->id == id; });
}

// ---- TSfxThread ----------------------------------------------------------------------------

TSfxThread::TSfxThread(TSoundSystem& system) : system_(system) {}

TSfxThread::~TSfxThread() {
    if (thread_.joinable()) {
        system_.signal_stop();
        thread_.join();
    }
}

void TSfxThread::start() {
    // Set before the thread exists, so that a Play right after SetActive(true) is queued instead
    // of timed.
    system_.thread_running.store(true);
    if (sfx_thread_stepped) {
        begin();
        return;
    }
    thread_ = std::thread([this] { execute(); });
}

// The stop event must have been signalled before, or this waits for a thread that goes on running.
void TSfxThread::join() {
    if (thread_.joinable()) {
        thread_.join();
    } else if (sfx_thread_stepped && !ended_) {
        step();  // serves the stop event on the caller's thread
    }
}

// Runs on the thread that will do the mixing, since it hands that thread the paks. The former
// owners are kept for finish().
void TSfxThread::begin() {
    began_ = true;
    const uint32_t me = platform::current_thread_id();
    if (thread_sound_pak) {
        pak_owner_ = thread_sound_pak->owner_thread;
        pak_set_owner_thread(*thread_sound_pak, me);
    }
    if (thread_sound_mod_pak) {
        mod_pak_owner_ = thread_sound_mod_pak->owner_thread;
        pak_set_owner_thread(*thread_sound_mod_pak, me);
    }
}

void TSfxThread::finish() {
    ended_ = true;
    if (thread_sound_pak) pak_set_owner_thread(*thread_sound_pak, pak_owner_);
    if (thread_sound_mod_pak) pak_set_owner_thread(*thread_sound_mod_pak, mod_pak_owner_);
    // Last, so that whoever sees the flag cleared finds the paks already back with their former
    // owners.
    system_.thread_running.store(false);
}

void TSfxThread::execute() {
    begin();
    for (;;) {
        bool stop = false, command = false;
        // A timeout leaves both flags false and still leads to a pass, which keeps streams and
        // fades going without commands.
        system_.take_events(true, kWaitMs, stop, command);
        if (!wake(stop, command)) return;
    }
}

bool TSfxThread::step() {
    if (ended_) return false;
    bool stop = false, command = false;
    system_.take_events(false, 0, stop, command);
    return wake(stop, command);
}

// One round of work; false means the thread is over. The order matters: a streamed channel opened
// by take_commands is first started in channel_pass, and clean_up, which frees whatever is neither
// playing nor paused, would discard it if it came earlier.
bool TSfxThread::wake(bool stop, bool command) {
    try {
        // The progress numbers mark the step reached; the error text below reports the last one.
        progress = 300;
        if (stop) {
            stop_path();
            finish();
            return false;
        }
        if (command) take_commands();
        channel_pass();
        clean_up();
        progress = 410;
        return true;
    } catch (const std::exception& e) {
        thread_error_texts.set(ErrorSlot::sound_thread,
                               "ERROR CODE: " + std::to_string(progress.load()) + " : " + e.what());
        finish();
        return false;
    }
}

void TSfxThread::take_commands() {
    for (;;) {
        progress = 310;
        std::unique_ptr<tsoundcmd> cmd;
        {
            // Held just to take one command out, so that opening a sound does not block callers
            // that queue more.
            std::lock_guard lock(system_.command_mutex);
            if (system_.commands.empty()) return;
            cmd = std::move(system_.commands.front());
            system_.commands.pop_front();
        }
        progress = 320;
        if (cmd->code == sound_cmd_play) {
            progress = 330;
            open_channel(*cmd);
            progress = 350;
        } else {
            progress = 360;
            apply(*cmd);
            progress = 362;
        }
    }
}

void TSfxThread::apply(const tsoundcmd& cmd) {
    platform::AudioOutput& out = *system_.output;
    if (cmd.code == sound_cmd_stop_all) {
        for (auto& ch : sound_channels) {
            ch->stop_requested = true;
            ch->paused = false;
        }
        return;
    }
    // Relies on the order of the command codes: those served below must lie between stop and
    // pause.
    if (cmd.code < sound_cmd_stop || cmd.code > sound_cmd_pause) return;
    progress = 361;
    for (auto& p : sound_channels) {
        TKanal& ch = *p;
        if (ch.id != cmd.id) continue;
        switch (cmd.code) {
            // The flag is served by channel_pass in the same wake, and clean_up then frees the
            // channel.
            case sound_cmd_stop: ch.stop_requested = true; break;
            case sound_cmd_move:
                ch.x = cmd.x;
                ch.y = cmd.y;
                break;
            case sound_cmd_end_gently:
                // A loop with an end of its own is left, so the sound plays on to the end of its
                // data. One whose end was defaulted is faded out instead, and so is a sound that
                // does not loop or has already left its loop.
                if (ch.tail_after_loop) {
                    ch.fading_out = true;
                } else if (ch.looping) {
                    ch.looping = false;
                } else {
                    ch.fading_out = true;
                }
                break;
            case sound_cmd_volume: ch.volume_offset = cmd.volume; break;
            case sound_cmd_fade_step: ch.fade_step = cmd.fade_step; break;
            case sound_cmd_pause:
                // The first call saves position and status before the buffer stops, the next
                // resumes from them. The paused flag keeps channel_pass from restarting the buffer
                // and clean_up from freeing it.
                if (out.status(ch.buffer) & platform::audio_status_playing) {
                    out.get_position(ch.buffer, ch.saved_play, ch.saved_write);
                    ch.saved_status = out.status(ch.buffer);
                    out.stop(ch.buffer);
                    ch.paused = true;
                } else if (ch.paused) {
                    out.set_position(ch.buffer, ch.saved_play);
                    // A streamed buffer is a ring; a static one loops as it was started.
                    out.play(ch.buffer, !ch.is_static || (ch.saved_status & platform::audio_status_looping));
                    ch.paused = false;
                }
                break;
            default: break;
        }
        return;
    }
}

void TSfxThread::open_channel(const tsoundcmd& cmd) {
    platform::AudioOutput& out = *system_.output;
    // Used wherever opening fails: takes the id out of the pending list, so IsPlaying stops
    // reporting it.
    auto drop = [this, &cmd] {
        std::lock_guard lock(system_.channel_mutex);
        auto it = std::find(pending_sound_ids.begin(), pending_sound_ids.end(), cmd.id);
        if (it != pending_sound_ids.end()) pending_sound_ids.erase(it);
    };
    progress = 200;
    std::unique_ptr<TWavFile> wav;
    // A damaged sound is dropped like a missing one, and so is a name that was refused.
    try {
        if (!cmd.name.empty() && mod_active && thread_sound_mod_pak)
            wav = thread_sound_mod_pak->OpenWavFile(cmd.name, cmd.loop);
        if (!cmd.name.empty() && !wav && thread_sound_pak) wav = thread_sound_pak->OpenWavFile(cmd.name, cmd.loop);
    } catch (const Exception&) {
        wav.reset();
    }
    if (!wav || wav->data_size <= 0 || !sound_format_playable(wav->format, wav->compressed)) {
        drop();
        return;
    }
    progress = 210;
    auto ch = std::make_unique<TKanal>();
    const bool has_loop = wav->has_loop;
    bool loop = cmd.loop;
    const int32_t bps = static_cast<int32_t>(wav->format.bytes_per_sec);
    // A loop region needs a ring, as refill does the looping; the caller's loop flag is then
    // ignored. Sizes are cut to a multiple of 8, so half a ring still holds whole frames of 16-bit
    // stereo. At 44100 bytes a second a region of 10001 bytes gives max(10000, 44096) = 44096;
    // without a region the ring is about two seconds long.
    if (has_loop) {
        loop = false;
        ch->is_static = false;
        ch->buffer_size = std::max((wav->loop_end - wav->loop_start) & ~7, bps & ~7);
    } else if (loop || wav->data_size <= sound_stream_threshold) {
        ch->is_static = true;
        ch->buffer_size = wav->data_size;
    } else {
        ch->is_static = false;
        ch->buffer_size = static_cast<int32_t>((2 * static_cast<int64_t>(bps)) & ~int64_t{7});
    }
    if (has_loop && wav->compressed) {
        // Decoded whole, so that the loop's seeks are moves in memory.
        progress = 215;
        try {
            ch->memory.resize(static_cast<size_t>(wav->data_size));
            int32_t done = 0;
            while (done < wav->data_size) {
                const int32_t n = wav->Read(ch->memory.data() + done, wav->data_size - done);
                if (n <= 0) break;
                done += n;
            }
            // Cut to what was really decoded, so channel_read reports the true end instead of
            // handing out zero bytes.
            ch->memory.resize(static_cast<size_t>(done));
        } catch (const Exception&) {
            drop();
            return;
        }
        if (ch->memory.empty()) {
            drop();
            return;
        }
    }
    progress = 220;
    const platform::PcmFormat format{wav->format.channels, wav->format.samples_per_sec,
                                     wav->format.bits_per_sample};
    ch->buffer = ch->buffer_size > 0 ? out.create_buffer(format, static_cast<uint32_t>(ch->buffer_size)) : 0;
    if (ch->buffer == 0) {
        drop();
        return;
    }
    // The device's own figure replaces the requested one, since locks and halves are computed from
    // it.
    ch->buffer_size = static_cast<int32_t>(out.buffer_size(ch->buffer));
    progress = 230;
    ch->id = cmd.id;
    ch->data_size = wav->data_size;
    ch->x = cmd.x;
    ch->y = cmd.y;
    ch->volume_offset = cmd.volume;
    ch->fade_step = sound_fade_step;
    ch->positional = cmd.positional;
    ch->loop_start = has_loop ? wav->loop_start : 0;
    ch->loop_end = has_loop ? wav->loop_end : 0;
    ch->looping = has_loop;
    ch->tail_after_loop = has_loop && wav->loop_end_defaulted;
    // 8-bit samples are unsigned with their middle at 128; wider ones are signed, so their silence
    // is 0.
    ch->silence = wav->format.bits_per_sample == 8 ? 128 : 0;
    ch->fade_level = 0;
    progress = 100;
    // Before play below, so that a static sound does not begin at the wrong volume.
    apply_volume(out, *ch);
    progress = 240;
    if (ch->is_static) {
        platform::AudioLock lock;
        if (out.lock(ch->buffer, 0, static_cast<uint32_t>(ch->buffer_size), lock)) {
            ch->wav = std::move(wav);
            // Starts out as silence, so data shorter than the buffer leaves a quiet rest.
            std::vector<uint8_t> data(static_cast<size_t>(ch->buffer_size), ch->silence);
            channel_read(*ch, data.data(), ch->buffer_size);
            std::memcpy(lock.first, data.data(), lock.first_bytes);
            out.unlock(ch->buffer, lock);
            ch->wav.reset();
        }
        if (ch->broken) {
            // A sound that cannot be decoded is dropped like a missing one.
            out.release(ch->buffer);
            drop();
            return;
        }
        out.play(ch->buffer, loop);
    } else {
        ch->wav = std::move(wav);
        if (!ch->memory.empty()) ch->wav.reset();
        ch->read_pos = 0;
        ch->half = 0;
        // Puts the cursor in the second half while half says 0. The first channel_pass takes this
        // for a crossing, fills the first half and, as the ring is not playing, starts it at 0.
        // Its next pass finds the cursor below the middle with half at 1 and fills the second. For
        // 88200 bytes the cursor is put at 66150, past the middle at 44100.
        out.set_position(ch->buffer, static_cast<uint32_t>(ch->buffer_size / 4 * 3));
    }
    progress = 250;
    if (cmd.fade_in) {
        // With a step of 1000 it starts at -4000 and rises to -3000, -2000, -1000 and 0, done
        // after four passes.
        ch->fade_level = -4 * sound_fade_step;
        ch->fading_in = true;
    }
    progress = 260;
    // The pending id goes and the channel appears under one lock, so IsPlaying sees no gap.
    std::lock_guard lock(system_.channel_mutex);
    auto it = std::find(pending_sound_ids.begin(), pending_sound_ids.end(), cmd.id);
    if (it != pending_sound_ids.end()) pending_sound_ids.erase(it);
    sound_channels.push_back(std::move(ch));
}

// Fills a span of the ring with the next data, padded with silence. Setting ended does not stop
// the sound: channel_pass does so at the next crossing, after this span has played.
void TSfxThread::refill(TKanal& ch, uint32_t offset, uint32_t bytes) {
    platform::AudioOutput& out = *system_.output;
    progress = 378;
    platform::AudioLock lock;
    if (!out.lock(ch.buffer, offset, bytes, lock)) return;
    std::vector<uint8_t> data(bytes, ch.silence);
    const auto space = static_cast<int32_t>(bytes);
    int32_t filled = 0;
    if (ch.looping) {
        // Counts reads in a row that gave nothing. One may just mean that the data stops before
        // the loop end; a second means the loop start gives nothing either, and without this test
        // the loop would not finish.
        int empty_reads = 0;
        while (filled < space) {
            if (ch.in_region_copy) {
                fill_from_region_copy(ch, data.data() + filled, space - filled);
                filled = space;
                break;
            }
            if (ch.read_pos >= ch.loop_end) {
                progress = 379;
                channel_seek(ch, ch.loop_start);
                // A region shorter than the span is read once; the rest is copies of it.
                const int32_t region = ch.loop_end - ch.loop_start;
                // Avoids a seek per repetition: a region of 1000 bytes would be needed 22 times
                // for a span of 22000. A short read shrinks the copy, and the loop then repeats
                // what there is.
                if (region > 0 && region < space && !ch.broken) {
                    ch.region_copy.assign(static_cast<size_t>(region), '\0');
                    const int32_t n = channel_read(ch, reinterpret_cast<uint8_t*>(ch.region_copy.data()), region);
                    ch.region_copy.resize(static_cast<size_t>(std::max(n, 0)));
                    if (ch.region_copy.empty()) {
                        ch.ended = true;
                        break;
                    }
                    ch.in_region_copy = true;
                    ch.read_pos = ch.loop_start;
                    continue;
                }
            }
            // Stops at the loop end, so that the data after it is not heard while looping. The
            // part before the loop start is played once, on the way in.
            const int32_t n = channel_read(ch, data.data() + filled, std::min(space - filled, ch.loop_end - ch.read_pos));
            if (n <= 0) {
                // The data ends before its loop end: go on from the loop start, and end the sound
                // when the loop gives nothing at all.
                ch.read_pos = ch.loop_end;
                if (++empty_reads >= 2) {
                    ch.ended = true;
                    break;
                }
                continue;
            }
            empty_reads = 0;
            ch.read_pos += n;
            filled += n;
        }
    } else if (ch.read_pos >= ch.data_size) {
        ch.ended = true;
    } else {
        const int32_t n = channel_read(ch, data.data(), std::min(space, ch.data_size - ch.read_pos));
        if (n <= 0)
            ch.read_pos = ch.data_size;
        else
            ch.read_pos += n;
    }
    // Data that could not be decoded ends the sound where it broke.
    if (ch.broken) ch.ended = true;
    std::memcpy(lock.first, data.data(), lock.first_bytes);
    // A locked span that runs over the ring's end comes in two pieces, the second one from the
    // ring's start.
    if (lock.second_bytes) std::memcpy(lock.second, data.data() + lock.first_bytes, lock.second_bytes);
    out.unlock(ch.buffer, lock);
    progress = 380;
}

// half holds the half in which the cursor was last seen. When the cursor turns up in the other
// one, the half it has just left is refilled, so data is written behind playback. A crossing has
// to be seen before the next one happens, hence the short wait between passes.
void TSfxThread::channel_pass() {
    platform::AudioOutput& out = *system_.output;
    for (auto& p : sound_channels) {
        TKanal& ch = *p;
        progress = 370;
        if (ch.fading_out) {
            // Computed in 64 bits, since a command may set any step. With 1000 from level 0, five
            // passes reach -5000, which is not yet below the limit; the sixth gives -6000 and
            // stops the sound.
            ch.fade_level = clamp_to_int32(static_cast<int64_t>(ch.fade_level) - ch.fade_step, -1000000, 1000000);
            if (ch.fade_level < -5000) ch.stop_requested = true;
        } else if (ch.fading_in) {
            ch.fade_level = clamp_to_int32(static_cast<int64_t>(ch.fade_level) + sound_fade_step, -1000000, 1000000);
            if (ch.fade_level >= 0) {
                ch.fade_level = 0;
                ch.fading_in = false;
            }
        }
        progress = 372;
        if (ch.stop_requested) {
            out.stop(ch.buffer);
            ch.ended = true;
            ch.paused = false;
            // Skips the restart at the end of the loop, which would bring the stopped ring back to
            // life.
            continue;
        }
        progress = 100;
        apply_volume(out, ch);
        progress = 374;
        // The device plays a static buffer by itself; clean_up frees it once it has stopped.
        if (ch.is_static) continue;
        uint32_t play = 0, write = 0;
        out.get_position(ch.buffer, play, write);
        const auto half = static_cast<uint32_t>(ch.buffer_size / 2);
        progress = 376;
        bool stopped_at_end = false;
        if (play < half && ch.half == 1) {
            ch.half = 0;
            if (ch.ended) {
                out.stop(ch.buffer);
                ch.paused = false;
                stopped_at_end = true;
            } else {
                refill(ch, half, static_cast<uint32_t>(ch.buffer_size) - half);
            }
        } else if (play >= half && ch.half == 0) {
            ch.half = 1;
            if (ch.ended) {
                out.stop(ch.buffer);
                ch.paused = false;
                stopped_at_end = true;
            } else {
                refill(ch, 0, half);
            }
        }
        progress = 382;
        // A stopped ring is started again, unless it has played out.
        if (!stopped_at_end && !(out.status(ch.buffer) & platform::audio_status_playing) && !ch.paused) {
            out.set_position(ch.buffer, 0);
            out.play(ch.buffer, true);
        }
    }
}

// Gives the buffer back to the device. Zeroing the handle makes a second call harmless.
void TSfxThread::free_channel(TKanal& ch) {
    if (system_.output && ch.buffer) {
        system_.output->stop(ch.buffer);
        system_.output->release(ch.buffer);
    }
    ch.buffer = 0;
    ch.wav.reset();
}

void TSfxThread::clean_up() {
    progress = 390;
    if (system_.FlushAll.load()) {
        progress = 392;
        for (auto& ch : sound_channels) free_channel(*ch);
        // Declared outside the lock, so the channels are destroyed after it is released.
        std::vector<std::unique_ptr<TKanal>> gone;
        {
            std::lock_guard lock(system_.channel_mutex);
            gone.swap(sound_channels);
            pending_sound_ids.clear();
        }
        // Last, because flush_all_sounds waits for this flag to tell that the buffers are gone.
        system_.FlushAll.store(false);
        return;
    }
    for (;;) {
        progress = 396;
        // Searched afresh after each removal, since erase invalidates iterators. The search needs
        // no lock, as this thread is the one that changes the list; the removal does, because of
        // IsPlaying.
        auto it = std::find_if(sound_channels.begin(), sound_channels.end(), [this](const std::unique_ptr<TKanal>& ch) {
            return !(system_.output->status(ch->buffer) & platform::audio_status_playing) && !ch->paused;
        });
        if (it == sound_channels.end()) break;
        progress = 400;
        std::unique_ptr<TKanal> ch;
        {
            std::lock_guard lock(system_.channel_mutex);
            ch = std::move(*it);
            sound_channels.erase(it);
        }
        free_channel(*ch);
        progress = 402;
    }
}

// Runs before finish(), while thread_running is still true. A caller in IsPlaying waits for the
// lock and then finds both lists empty.
void TSfxThread::stop_path() {
    progress = 412;
    std::vector<std::unique_ptr<TKanal>> gone;
    {
        std::lock_guard lock(system_.channel_mutex);
        progress = 420;
        for (auto& ch : sound_channels) free_channel(*ch);
        gone.swap(sound_channels);
        pending_sound_ids.clear();
    }
    progress = 434;
}

// ---- Start-up and paks ---------------------------------------------------------------------

void init_sound_system() {
    sound_pak = std::make_unique<TPak>("SoundPak", "", "Data2");
    thread_sound_pak = std::make_unique<TPak>("SoundPak", "", "Data2");
    const std::string mod_pak_name = "mods\\" + mod_folder_name + "\\mod";
    // A mod's sounds come from its packed file if there is one, else from its sound folder;
    // without a mod the plain sound folder is used. Both copies have to be set up alike, or
    // callers and thread would find different sounds.
    if (mod_active && platform::file_exists(platform::program_path(mod_pak_name + ".vtp"))) {
        sound_mod_pak = std::make_unique<TPak>("SoundModPak", "", mod_pak_name);
        thread_sound_mod_pak = std::make_unique<TPak>("SoundModPak", "", mod_pak_name);
    } else {
        const std::string folder = mod_active ? "mods\\" + mod_folder_name + "\\sound\\" : std::string("sound\\");
        sound_mod_pak = std::make_unique<TPak>("SoundModPak", folder, "");
        thread_sound_mod_pak = std::make_unique<TPak>("SoundModPak", folder, "");
    }
    sound_channels.clear();
    pending_sound_ids.clear();
    timed_sound_ids.clear();
    timed_sound_ends.clear();
    sound_stream_threshold = 325760;
    sound_system = std::make_unique<TSoundSystem>();
    mount_sound_pak("data5", true);
    // An argument such as "langger", in any case, builds LangGER.vtp. This has to come before the
    // next loop, which mounts the language paks that exist, so a new one is used in the same
    // start.
    for (const char* code : kLanguageCodes) {
        const std::string word = platform::ascii_lower(std::string("lang") + code);
        for (const std::string& arg : program_arguments())
            if (platform::ascii_lower(arg) == word) {
                build_language_pak(std::string("Lang") + code);
                break;
            }
    }
    for (const char* code : kLanguageCodes) {
        const std::string name = std::string("Lang") + code;
        if (platform::file_exists(platform::program_path(name + ".vtp"))) mount_sound_pak(name, true);
    }
    sound_fade_step = 1000;
}

// Joins data2 and the .vtp files of the Disk2 folder into one pak, saved in the program folder.
// Files are added without their extension, and one named just ".vtp" is passed over.
void build_language_pak(std::string_view name) {
    TPak pak("LangPak", "", "");
    AddPakFile(pak, "data2", false, 2);
    std::vector<std::string> files;
    for (const platform::DirEntry& item : platform::list_folder(platform::program_path("Disk2"))) {
        const std::string& file = item.name;
        if (!item.is_folder && file.size() > 4 && platform::ascii_lower(file.substr(file.size() - 4)) == ".vtp")
            files.push_back(file.substr(0, file.size() - 4));
    }
    for (const std::string& file : files) AddPakFile(pak, file, false, 2);
    pak.SaveCopy(platform::program_dir() / (std::string(name) + ".vtp"));
}

// Adds or removes a pak file in both copies. The thread is stopped first, because it reads one of
// them; that frees the sounds being played, and the restart does not bring them back. If the
// thread was not active it stays so.
void mount_sound_pak(std::string_view name, bool add) {
    if (!sound_pak || !thread_sound_pak) return;
    const bool was_active = sound_system && sound_system->active;
    if (sound_system) sound_system->SetActive(false);
    if (add) {
        AddPakFile(*sound_pak, name, mod_active, -1);
        AddPakFile(*thread_sound_pak, name, mod_active, -1);
    } else {
        UnlinkPakFile(*sound_pak, name);
        UnlinkPakFile(*thread_sound_pak, name);
    }
    if (sound_system) sound_system->SetActive(was_active);
}

// Returns once the channels are freed. No event is signalled, so the thread may notice the flag
// only after its wait runs out, up to 100 ms later.
void flush_all_sounds() {
    if (!sound_system) return;
    sound_system->FlushAll.store(true);
    if (sfx_thread_stepped) {
        if (sound_system->thread && sound_system->thread_running.load()) sound_system->thread->step();
    } else {
        while (sound_system->thread_running.load() && sound_system->FlushAll.load()) platform::sleep_ms(1);
    }
    // Clears a flag that no thread has served, so that the next one does not begin by flushing.
    sound_system->FlushAll.store(false);
}

void free_sound_system() {
    // First, since its destructor ends the thread, which still uses the lists and hands back the
    // paks released below.
    sound_system.reset();
    sound_channels.clear();
    pending_sound_ids.clear();
    timed_sound_ids.clear();
    timed_sound_ends.clear();
    thread_sound_mod_pak.reset();
    thread_sound_pak.reset();
    sound_mod_pak.reset();
    sound_pak.reset();
}

}  // namespace vnta
