/*
 * Plays an AVI with an optional companion WAV inside a control. Open checks the name, opens the
 * decoder, starts the sound and sets the elapsed time to 0; FrameTick then turns elapsed time into
 * a frame number, reads that frame into rgb_ and hands it to show_frame, which packs it and
 * invalidates the control so that Paint stretches it. Playback ends through end_now, which without
 * looping keeps the last picture, or through Finish, which closes the control first. Sound calls
 * go through the shared avi_sound_hooks, and controls enter avi_system on construction and leave
 * it on destruction.
 */
#include "video/avi_control.hpp"

#include <algorithm>
#include <cmath>

#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/pixel_window.hpp"
#include "gfx/surface.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "sound/sound_system.hpp"
#include "world/game_globals.hpp"

namespace vnta {

TAVISystem avi_system;
tavi_sound_hooks avi_sound_hooks;

// The format is tested once a row, outside the pixel loops. A pixel of 255, 128, 64 becomes 31 <<
// 11 | 32 << 5 | 8 = 64520 in 5-6-5 and 31 << 10 | 16 << 5 | 8 = 32264 in 5-5-5.
void pack_rgb24_row(const uint8_t* rgb, uint16_t* out, size_t count, bool is_565) {
    if (is_565) {
        for (size_t i = 0; i < count; ++i, rgb += 3)
            out[i] = static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
    } else {
        for (size_t i = 0; i < count; ++i, rgb += 3)
            out[i] = static_cast<uint16_t>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
    }
}

// Each default looks at sound_system when it is called, so the hooks can be installed before a
// sound system exists. With none, play returns -1, which the id > 0 tests in the control treat as
// no sound.
void reset_avi_sound_hooks() {
    // An absolute path is a file the caller found on disk (an AVI's companion); any other name is
    // the sound system's data name, found only when it is a plain relative name.
    avi_sound_hooks.play = [](const std::string& name, bool loop) -> int32_t {
        if (!sound_system) return -1;
        if (is_absolute_path(name)) return sound_system->PlaySoundFile(name, loop, 0, false);
        if (!platform::is_plain_relative_name(name)) return -1;
        return sound_system->PlaySound(name, loop, 0, false);
    };
    avi_sound_hooks.is_playing = [](int32_t id) { return sound_system && sound_system->IsPlaying(id); };
    avi_sound_hooks.toggle_pause = [](int32_t id) {
        if (sound_system) sound_system->TogglePauseSound(id);
    };
    avi_sound_hooks.stop = [](int32_t id) {
        if (sound_system) sound_system->StopSound(id, false);
    };
    avi_sound_hooks.waits = [] { return sound_system && sound_system->thread_running.load(); };
}

namespace {
// Installs the default hooks during static initialisation; avi_sound_hooks is defined earlier in
// this file, so it is already constructed by then.
struct tavi_sound_hooks_start {
    tavi_sound_hooks_start() { reset_avi_sound_hooks(); }
} avi_sound_hooks_start;

bool contains_avi(std::string_view name) { return platform::ascii_lower(name).find(".avi") != std::string::npos; }

std::filesystem::path video_path(const std::string& name) {
    if (is_absolute_path(name)) return std::filesystem::path(name);
    return platform::program_path(name);
}
}  // namespace

void wait_ticks_while(const std::function<bool()>& go_on, uint32_t limit_ms) {
    const uint32_t start = platform::tick_count();
    // Each tick sleeps at least a millisecond, so the count bounds the wait even when the clock
    // stands still (tests replace it).
    for (uint32_t ticks = 0; ticks < limit_ms; ++ticks) {
        if (!go_on()) return;
        // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 gives
        // 16 elapsed milliseconds.
        if (platform::tick_count() - start >= limit_ms) return;
        sleep_tick();
    }
}

void wait_for_avi_sound(int32_t id) {
    if (id <= 0) return;
    wait_ticks_while(
        [id] {
            if (!avi_sound_hooks.waits || !avi_sound_hooks.waits()) return false;
            return !(avi_sound_hooks.is_playing && avi_sound_hooks.is_playing(id));
        },
        avi_sound_wait_limit_ms);
}

std::string mod_video_name(std::string_view name) {
    platform::require_plain_relative_name(name, "mod video");
    return "mods\\" + mod_folder_name + "\\" + std::string(name);
}

// ---- TAVISystem -----------------------------------------------------------------------------

void TAVISystem::Register(TAVIControl* control) { controls.push_back(control); }

void TAVISystem::Unregister(TAVIControl* control) {
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
}

void TAVISystem::CloseAll() {
    // The loop walks a copy, so a change to controls while a control closes cannot invalidate its
    // iteration.
    const std::vector<TAVIControl*> all = controls;
    controls.clear();
    for (TAVIControl* control : all) control->Close();
}

// ---- TAVIControl ----------------------------------------------------------------------------

TAVIControl::TAVIControl(uint8_t mode_value) : mode(mode_value) { avi_system.Register(this); }

TAVIControl::~TAVIControl() {
    Close();
    avi_system.Unregister(this);
}

void TAVIControl::reset_timer() { timer.Update(); }

void TAVIControl::Open(std::string_view name, bool sound, bool looping, tavi_end_callback callback) {
    // 1.
    Close();
    finish_requested = false;
    with_sound = sound;
    loop = looping;
    on_end = std::move(callback);
    video_name = std::string(name);
    last_shown = -1;
    // A failed Open leaves the control closed: Close has already run and open is still false, so
    // FrameTick returns at once.
    auto fail = [this] {
        decoder.reset();
        if (on_end) on_end(Parent);
    };
    // 2. Names come from scripts and mods: one that could leave the program folder is missing.
    if (!is_absolute_path(video_name) && !platform::is_plain_relative_name(video_name)) return fail();
    const std::string file = contains_avi(video_name) ? video_name : video_name + ".avi";
    const std::filesystem::path path = video_path(file);
    if (!platform::file_exists(path)) return fail();
    // 3.
    decoder = platform::make_video_decoder ? platform::make_video_decoder() : nullptr;
    if (!decoder || !decoder->open(path)) return fail();
    rate = decoder->rate_num();
    scale = decoder->rate_den();
    length = decoder->frame_count();
    // 4. The companion sound.
    std::string companion = video_name + ".wav";
    // For "clip.avi" the sound is clip.wav if that exists, otherwise clip.avi.wav; for "clip" it
    // is clip.wav.
    if (contains_avi(video_name) && video_name.size() >= 4) {
        const std::string shorter = video_name.substr(0, video_name.size() - 4) + ".wav";
        if (platform::file_exists(video_path(shorter))) companion = shorter;
    }
    sound_id = -1;
    std::error_code ignored;
    const std::filesystem::path companion_path = std::filesystem::absolute(video_path(companion), ignored);
    if (with_sound && platform::file_exists(companion_path) && avi_sound_hooks.play) {
        // The file found is the one played, not a data name the sound paks may lack.
        sound_id = avi_sound_hooks.play(companion_path.string(), loop);
        // The wait comes before the timer is reset below, so the time spent on it, up to a second,
        // does not count as played.
        wait_for_avi_sound(sound_id);
    }
    // 5.
    reset_timer();
    elapsed = 0;
    current_frame = 0;
    open = true;
    paused = false;
    pause_toggle = false;
    busy = false;
    stopped = false;
}

void TAVIControl::Close() {
    stopped = true;
    // Main thread only: a frame step in progress (busy) is the caller itself, from its end
    // callback, and has nothing more to do once the control is closed.
    if (!open) return;
    free_layer(layer);
    free_window(frame_bitmap);
    surface.reset();
    if (decoder) decoder->close();
    decoder.reset();
    rate = scale = length = 0;
    if (with_sound && sound_id > 0 && avi_sound_hooks.stop) avi_sound_hooks.stop(sound_id);
    sound_id = -1;
    open = false;
}

// Closing and moving the callback out come before the call, so the callback finds a closed control
// and may open a new video, with a new on_end, on it. finish_requested makes further calls do
// nothing until Open clears it.
void TAVIControl::Finish() {
    if (finish_requested || !open) return;
    finish_requested = true;
    Close();
    tavi_end_callback callback = std::move(on_end);
    on_end = nullptr;
    if (callback) callback(Parent);
}

bool TAVIControl::IsReady() const { return !stopped && !finish_requested && open && decoder; }

// While playing, or with force, the switch happens at once; a resume without force waits for the
// next FrameTick. The flag is set, not flipped, so two requests before that tick count as one.
void TAVIControl::TogglePause(bool force) {
    if (!IsReady()) return;
    pause_toggle = true;
    if (force || !paused) FrameTick();
}

// Without loop the control stays open: the surface is kept, so Paint goes on showing the last
// frame until Close, while stopped keeps FrameTick from doing more.
void TAVIControl::end_now() {
    stopped = true;
    if (loop) {
        // Starting over; a looping companion sound goes on by itself.
        reset_timer();
        elapsed = 0;
        stopped = false;
        busy = false;
        return;
    }
    if (sound_id > 0 && avi_sound_hooks.stop) avi_sound_hooks.stop(sound_id);
    sound_id = -1;
    busy = false;
    if (on_end) {
        tavi_end_callback callback = on_end;  // the callback may open another video on this control
        callback(Parent);
    }
}

void TAVIControl::FrameTick() {
    if (stopped || !open) return;
    busy = true;
    // 1.
    if (pause_toggle) {
        if (sound_id > 0 && avi_sound_hooks.toggle_pause) {
            avi_sound_hooks.toggle_pause(sound_id);
            // Only on resuming, as paused still holds the old state here.
            if (paused) wait_for_avi_sound(sound_id);
        }
        reset_timer();
        paused = !paused;
        pause_toggle = false;
    }
    // 2.
    timer.Update();
    if (!paused) elapsed += timer.LastDelta;
    // 3.
    const double per_second = scale > 0 ? std::nearbyint(static_cast<double>(rate) / scale) : 0.0;
    // At 30000 / 1001 the rate rounds to 30, so 0.1 s gives frame 3. Frames are picked by time, so
    // a slow tick skips frames instead of delaying the video. A scale of 0 gives frame 0 without
    // dividing.
    const double frame = per_second > 0 ? std::nearbyint(elapsed / (1.0 / per_second)) : 0.0;
    // The comparison guards the cast, since converting a double beyond the int32_t range is
    // undefined.
    current_frame = frame < 2147483647.0 ? static_cast<int32_t>(frame) : 2147483647;
    // 4.
    if ((!paused && current_frame != last_shown) || finish_requested) {
        // Recorded before the read, so a frame that fails to decode is not tried again on every
        // tick; with a known length the previous picture stays.
        last_shown = current_frame;
        if ((length >= 0 && current_frame >= length) || finish_requested) {
            end_now();
            // Nothing here may touch the state after end_now, whose callback may have opened
            // another video on this control.
            return;
        }
        if (decoder && decoder->read_frame(current_frame, rgb_)) {
            show_frame(current_frame);
        } else if (length < 0) {
            end_now();  // a stream of unknown length ends where its frames end
            return;
        }
    }
    // 5.
    busy = false;
}

void TAVIControl::show_frame(int32_t) {
    const int32_t w = decoder->width(), h = decoder->height();
    // A short buffer is refused whole, as the row loop below reads w * h * 3 bytes.
    if (w <= 0 || h <= 0 || rgb_.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 3) return;
    if (!layer) {
        layer = create_layer(w, h, "AVI Layer");
        frame_bitmap = create_window(static_cast<int16_t>(w), static_cast<int16_t>(h));
        surface = std::make_unique<TSurf>("AVI Surf", this);
    }
    if (surface->width != w || surface->height != h) surface->SetSize(w, h);
    const bool is_565 = display_565;
    for (int32_t y = 0; y < h; ++y)
        pack_rgb24_row(rgb_.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3, frame_bitmap->rows[y],
                       static_cast<size_t>(w), is_565);
    paste_win2layer(frame_bitmap.get(), layer.get());
    if (surface->Lock()) {
        surface->DrawLayer(0, 0, layer.get(), 0, 0, w, h, 0, 0);
        surface->Unlock();
    }
    Invalidate();
}

void TAVIControl::Paint() {
    TDXControl::Paint();
    // No surface exists before the first frame, and until then only the base control is painted.
    if (surface && surface->width > 0 && Canvas)
        Canvas->StretchDraw(surface.get(), 0, 0, Width, Height, 0, 0, surface->width, surface->height);
}

}  // namespace vnta
