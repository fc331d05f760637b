/*
 * Shows a 16-bit picture held in memory through an SDL renderer, and turns SDL's events into the
 * platform's input events. Opening starts SDL's video once, then makes the window, the renderer, a
 * 32-bit texture and the back buffer; presenting converts pixels through table_ into that texture
 * and draws it. Translated events wait in pending_ until next_event hands them out one by one,
 * updating input_ as each leaves. A renderer reset sets lost_, and the next present then makes a
 * new texture instead of showing a picture. Closing drops the window, but the video stays started
 * until the destructor runs.
 */
#include "backends/sdl2/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include "backends/sdl2/key_map.hpp"
#include "backends/sdl2/present_table.hpp"
#include "base/key_translation.hpp"
#include "base/log_channels.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "ui/display.hpp"

namespace vnta::backends {

using platform::InputEvent;
using platform::InputEventKind;
using platform::PresentResult;

namespace {

// Bounds the back buffer too: at most 8192 * 8192 pixels of two bytes, with a row of 16384 bytes.
constexpr int32_t max_side = 8192;

// SDL hands over a copy that the caller must release with SDL_free, so it is converted to a string
// of our own first.
std::u16string sdl_clipboard_text() {
    char* text = SDL_GetClipboardText();
    std::u16string result = text ? platform::utf8_to_utf16(text) : std::u16string();
    SDL_free(text);
    return result;
}

void set_sdl_clipboard_text(std::u16string_view text) {
    SDL_SetClipboardText(platform::utf16_to_utf8(text).c_str());
}

constexpr const char* no_display_text =
    "no usable display (DISPLAY and WAYLAND_DISPLAY name none); start with --headless to run without a window";

// Without a display SDL falls back to drivers that show nothing (the game would run unseen);
// a driver the user chose by SDL_VIDEODRIVER is taken as it is.
bool usable_display_driver() {
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Xlib calls this when the connection to the X server is lost. Its default handler calls exit(),
// whose handlers would destroy the window on the dead connection and never return; this one
// writes the fatal display error and ends the process at once.
int lost_display(void*) {
    static constexpr char text[] = "Fatal display error: the connection to the display was lost.";
    log_write(log_channel_dx, text, true);
    // _exit runs no exit handlers and flushes no buffers, so the log has to be flushed here.
    log_flush_all();
    // Written straight to descriptor 2, past stdio; the - 1 leaves out the terminating zero.
    const ssize_t written = ::write(2, text, sizeof text - 1);
    const ssize_t line_end = ::write(2, "\n", 1);
    (void)written;
    (void)line_end;
    ::_exit(fatal_display_exit_code);
}

// The handler is set in the Xlib that SDL loaded, when it loaded one.
void watch_for_a_lost_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so no second
    // Xlib is loaded just to set a handler in it. The dlclose below drops only the reference taken
    // here.
    void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"))) set(lost_display);
    ::dlclose(x11);
}

}  // namespace

// The straight table lets present work before any gamma ramp is set. The true for 5-6-5 must agree
// with the format that back_surface reports.
SdlWindow::SdlWindow() { build_present_table(table_, true, nullptr); }

SdlWindow::~SdlWindow() {
    release();
    // The window goes before the video it lives on. The clipboard hooks call SDL, so they are
    // taken out before the subsystem quits, and a zero wake_type_ makes wake return early.
    if (video_ready_) {
        wake_type_ = 0;
        platform::set_clipboard_hooks({}, {});
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Destroys in the order of dependence: the texture belongs to the renderer, and the renderer draws
// to the window. Clearing the pointers lets this run again without harm, as it does when close is
// followed by the destructor. Pixels obtained from back_surface must not be used afterwards.
void SdlWindow::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    back_.clear();
}

void SdlWindow::close() { release(); }

// Const because display_modes and refresh_rate need the video before a window exists. Once it has
// succeeded, further calls return at once; after a failure nothing stays started, and the next
// call tries again.
bool SdlWindow::start_video(std::string& error) const {
    if (video_ready_) return true;
    // Ctrl+C in the terminal ends the program as usual rather than becoming a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Cannot start the video output: ") + SDL_GetError();
        return false;
    }
    if (!usable_display_driver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = no_display_text;
        return false;
    }
    watch_for_a_lost_display();
    video_ready_ = true;
    const Uint32 type = SDL_RegisterEvents(1);
    // SDL returns -1 when it has no event numbers left. That is stored as 0, which wake and
    // next_event take to mean that there is no wake event.
    wake_type_ = type == static_cast<Uint32>(-1) ? 0 : type;
    platform::set_clipboard_hooks(sdl_clipboard_text, set_sdl_clipboard_text);
    return true;
}

bool SdlWindow::open(const platform::DisplayRequest& request, std::string& error) {
    if (request.width < 1 || request.height < 1 || request.width > max_side || request.height > max_side) {
        error = "Window size " + std::to_string(request.width) + " x " + std::to_string(request.height) +
                " is out of range";
        return false;
    }
    // The size check and the video start come before release, so a failure in either leaves a
    // window that is already open as it was. A failure further down leaves no window.
    if (!start_video(error)) return false;
    release();
    request_ = request;
    // Events still waiting belong to the window just released.
    pending_.clear();

    Uint32 flags = SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = request.width, h = request.height;
    if (!request.windowed || request.full_window) {
        // The window covers the desktop from the start, also where no window manager makes it
        // full screen; the picture is scaled into it.
        SDL_DisplayMode desktop;
        // If the desktop size cannot be read, w and h keep the requested size. For a request of
        // 800 x 600 on a 1920 x 1080 desktop the window is 1920 x 1080, while the texture and back
        // buffer stay 800 x 600.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            w = desktop.w;
            h = desktop.h;
        }
        x = y = 0;
        flags |= request.windowed ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (!request.bordered) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    window_ = SDL_CreateWindow("Vantorra", x, y, w, h, flags);
    if (!window_) {
        error = std::string("Cannot open the window: ") + SDL_GetError();
        return false;
    }
    const Uint32 vsync = request.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Three tries, each asking for less: accelerated, then software with the requested vsync, then
    // software without it. A renderer that cannot wait for the display is thus still accepted as
    // the last resort.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("Cannot present to the window: ") + SDL_GetError();
        release();
        return false;
    }
    // The picture keeps its size in a window and is scaled, keeping its shape, on a whole screen.
    SDL_RenderSetLogicalSize(renderer_, request.width, request.height);
    if (!create_texture(error)) {
        release();
        return false;
    }
    // Rows are rounded up to a multiple of 8 pixels: a width of 1366 gives 1368, while 800 stays
    // 800. Code that walks the surface must step by the pitch, not by the width.
    pitch_pixels_ = (request.width + 7) & ~7;
    back_.assign(static_cast<size_t>(pitch_pixels_) * request.height, 0);
    SDL_ShowCursor(SDL_DISABLE);
    // The first state is read from the window itself; later changes reach input_ as activated and
    // deactivated events.
    input_.active = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    lost_ = false;
    return true;
}

// Called by open and again by upload after a reset, so it first drops the old texture. RGB888
// holds 32 bits a pixel in the layout of the table's entries, and streaming access is what
// SDL_LockTexture requires.
bool SdlWindow::create_texture(std::string& error) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, request_.width,
                                 request_.height);
    if (!texture_) {
        error = std::string("Cannot make the window's picture: ") + SDL_GetError();
        return false;
    }
    return true;
}

platform::WindowSurface SdlWindow::back_surface() {
    // The pitch is given in bytes, two for each pixel. Without a window the surface is empty, so
    // callers must check it before drawing.
    if (!window_) return {};
    return {back_.data(), pitch_pixels_ * 2, request_.width, request_.height, true};
}

PresentResult SdlWindow::present() { return upload({}, true); }

// An empty list converts nothing, but the picture already in the texture is drawn again.
PresentResult SdlWindow::present(std::span<const platform::PresentRect> rects) { return upload(rects, false); }

PresentResult SdlWindow::upload(std::span<const platform::PresentRect> rects, bool whole) {
    if (!window_ || !renderer_) return PresentResult::failed;
    if (lost_ || !texture_) {
        // The renderer dropped its textures: a new one, and the caller redraws everything.
        std::string error;
        // Cleared even if the new texture cannot be made: texture_ is then null, which brings the
        // next present back to this branch.
        lost_ = false;
        return create_texture(error) ? PresentResult::lost : PresentResult::failed;
    }
    const int32_t w = request_.width, h = request_.height;
    // Clips the area to the picture, then converts it. At a width of 800, a rectangle from 790 to
    // 810 is cut to 790..800. One with nothing left counts as success, since there is nothing to
    // convert.
    auto convert = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, w);
        bottom = std::min(bottom, h);
        if (left >= right || top >= bottom) return true;
        const SDL_Rect area{left, top, right - left, bottom - top};
        void* pixels = nullptr;
        int pitch = 0;
        // The locked pixels begin at the area's top left corner, so destination rows count from y
        // - top and columns from 0, while the source is addressed from the whole picture's origin.
        // The texture's pitch is SDL's choice and is in bytes.
        if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
        const uint32_t* table = table_.data();
        for (int32_t y = top; y < bottom; ++y) {
            const uint16_t* src = &back_[static_cast<size_t>(y) * pitch_pixels_ + left];
            uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                        static_cast<ptrdiff_t>(y - top) * pitch);
            // No bounds check is needed: a 16-bit pixel is at most 65535, and the table has 65536
            // entries.
            for (int32_t x = 0; x < right - left; ++x) dst[x] = table[src[x]];
        }
        SDL_UnlockTexture(texture_);
        return true;
    };
    // In the loop below convert stands before the &&, so the remaining rectangles are still
    // converted after one fails.
    bool converted = true;
    if (whole)
        converted = convert(0, 0, w, h);
    else
        for (const platform::PresentRect& r : rects) converted = convert(r.left, r.top, r.right, r.bottom) && converted;
    if (!converted) return PresentResult::failed;
    // SDL does not keep the renderer's contents from one present to the next, so the whole target
    // is cleared and the whole texture copied even when only a few rectangles changed. The clear
    // also blackens the bars beside a scaled picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0)
        return PresentResult::failed;
    SDL_RenderPresent(renderer_);
    return PresentResult::ok;
}

// Only pixels converted from now on use the new ramp. The texture keeps the old colours until the
// picture is presented whole.
void SdlWindow::set_gamma_ramp(const uint16_t* ramp) { build_present_table(table_, true, ramp); }

// Ends a wait in next_event by pushing an event of the registered type. Before the video has
// started there is no such type, and the call does nothing.
void SdlWindow::wake() {
    const uint32_t type = wake_type_;
    if (!type) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    SDL_PushEvent(&e);
}

// Returns the oldest waiting event, or reads SDL events until one of them translates into
// something. One SDL event may yield several: pressing Enter gives a key_down now and its
// character on the next call. False means that the time ran out, wake was called, or the video has
// not started.
bool SdlWindow::next_event(InputEvent& event, uint32_t wait_ms) {
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            // The state is updated as the event is handed out, not when it is translated, so
            // key_state and mouse_position agree with what the caller has seen so far.
            input_.take(event);
            return true;
        }
        if (!video_ready_) return false;
        SDL_Event e;
        int got;
        if (wait_ms == 0) {
            got = SDL_PollEvent(&e);
        } else if (wait_ms == platform::Window::wait_forever) {
            got = SDL_WaitEvent(&e);
        } else {
            // Time used up by ignored events is taken off: if one arrives 30 ms into a wait of
            // 100, the next wait is 70.
            const Uint64 spent = SDL_GetTicks64() - start;
            if (spent >= wait_ms) return false;
            got = SDL_WaitEventTimeout(&e, static_cast<int>(wait_ms - spent));
        }
        if (!got) return false;
        // The caller sees false, just as for a timeout. The test against 0 keeps an unregistered
        // wake type from matching.
        if (e.type == wake_type_ && e.type != 0) {
            if (pending_.empty()) return false;
            continue;
        }
        translate(e);  // an event the game does not use gives none: wait on
    }
}

uint16_t SdlWindow::shift_state(uint16_t mods) const {
    // Starts from the mouse buttons held, then adds the modifiers. Each KMOD mask covers both the
    // left and the right key.
    uint16_t s = buttons_;
    if (mods & KMOD_SHIFT) s |= ss_shift;
    if (mods & KMOD_CTRL) s |= ss_ctrl;
    if (mods & KMOD_ALT) s |= ss_alt;
    if (mods & KMOD_CAPS) s |= ss_caps_lock;
    return s;
}

void SdlWindow::translate(const SDL_Event& e) {
    InputEvent ev;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = InputEventKind::activated; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.kind = InputEventKind::deactivated; break;
        case SDL_WINDOWEVENT_MINIMIZED: ev.kind = InputEventKind::minimised; break;
        case SDL_WINDOWEVENT_RESTORED: ev.kind = InputEventKind::restored; break;
        case SDL_WINDOWEVENT_CLOSE: ev.kind = InputEventKind::close_request; break;
        default: return;
        }
        pending_.push_back(ev);
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The flag makes the next upload replace the texture, and the event tells the caller that
        // the surface was lost.
        lost_ = true;
        ev.kind = InputEventKind::surface_lost;
        pending_.push_back(ev);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint16_t vk = scancode_to_vk(e.key.keysym.scancode);
        if (!vk) return;
        const uint16_t mods = e.key.keysym.mod;
        ev.kind = e.type == SDL_KEYDOWN ? InputEventKind::key_down : InputEventKind::key_up;
        ev.vk = vk;
        // 121 is F10, which is marked as alt even when no Alt key is held.
        ev.alt = (mods & KMOD_ALT) != 0 || vk == 121;
        ev.shift = shift_state(mods);
        pending_.push_back(ev);
        if (e.type == SDL_KEYDOWN) {
            // Ctrl together with Alt types no control letter, because on some keyboard layouts
            // that pair stands for AltGr and types a printable character.
            const bool ctrl = (mods & KMOD_CTRL) != 0 && (mods & KMOD_ALT) == 0;
            const char16_t ch = key_control_character(vk, ctrl);
            if (ch) {
                // The same ev is reused, so the character carries the key's vk, alt and shift, and
                // it follows its key_down in the queue.
                ev.kind = InputEventKind::character;
                ev.ch = ch;
                pending_.push_back(ev);
            }
        }
        return;
    }
    case SDL_TEXTINPUT: {
        ev.kind = InputEventKind::character;
        const uint16_t mods = static_cast<uint16_t>(SDL_GetModState());
        ev.shift = shift_state(mods);
        ev.alt = (mods & KMOD_ALT) != 0;
        // A character beyond U+FFFF arrives as two events, one for each half of its surrogate
        // pair, in order.
        for (char16_t unit : platform::utf8_to_utf16(e.text.text)) {
            if (unit < 32 || unit == 127) continue;  // the control characters come with their keys
            ev.ch = unit;
            pending_.push_back(ev);
        }
        return;
    }
    case SDL_MOUSEMOTION:
        ev.kind = InputEventKind::mouse_move;
        // SDL has already mapped the position to the logical size set in open, so it is in the
        // picture's pixels even when the picture is scaled.
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        ev.shift = shift_state(static_cast<uint16_t>(SDL_GetModState()));
        pending_.push_back(ev);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint16_t bit;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: ev.button = 0; bit = ss_left; break;
        case SDL_BUTTON_RIGHT: ev.button = 1; bit = ss_right; break;
        case SDL_BUTTON_MIDDLE: ev.button = 2; bit = ss_middle; break;
        // Other buttons give no event and leave buttons_ unchanged.
        default: return;
        }
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Updated before shift_state reads it: a press carries its own button's bit, and a release
        // no longer does.
        if (down)
            buttons_ |= bit;
        else
            buttons_ &= static_cast<uint16_t>(~bit);
        ev.kind = down ? InputEventKind::button_down : InputEventKind::button_up;
        // Clicks alternate: the second of two quick clicks is the double click, the third a new one.
        ev.double_click = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.shift = shift_state(static_cast<uint16_t>(SDL_GetModState()));
        if (ev.double_click) ev.shift |= ss_double;
        pending_.push_back(ev);
        return;
    }
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        // SDL marks the direction as flipped when the system reverses scrolling; negating it
        // restores the usual sign. Two notches away from the user then give 2 * 120 = 240.
        // Sideways scrolling is ignored.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return;
        ev.kind = InputEventKind::wheel;
        ev.wheel = notches * 120;
        // next_event translates only when pending_ is empty, so input_ already holds the position
        // of every mouse event before this one.
        ev.x = input_.mouse_x;
        ev.y = input_.mouse_y;
        ev.shift = shift_state(static_cast<uint16_t>(SDL_GetModState()));
        pending_.push_back(ev);
        return;
    }
    default:
        return;
    }
}


platform::KeyState SdlWindow::key_state(uint16_t vk) const {
    if (vk >= 256) return {};
    // scancode_to_vk never yields 20 or 144, so key events cannot keep the toggles of Caps Lock
    // and Num Lock; those two are read from SDL below.
    platform::KeyState k = input_.keys[vk];
    // The lock keys' lights are the system's.
    if (video_ready_ && (vk == 20 || vk == 144)) k.toggled = (SDL_GetModState() & (vk == 20 ? KMOD_CAPS : KMOD_NUM)) != 0;
    return k;
}

void SdlWindow::mouse_position(int32_t& x, int32_t& y) const {
    x = input_.mouse_x;
    y = input_.mouse_y;
}

void SdlWindow::position(int32_t& x, int32_t& y) const {
    x = y = 0;
    if (window_) SDL_GetWindowPosition(window_, &x, &y);
}

void SdlWindow::move_to(int32_t x, int32_t y) {
    if (window_) SDL_SetWindowPosition(window_, x, y);
}

// Opening a window hides the cursor, so a request to show it has to be made again after open.
void SdlWindow::show_system_cursor(bool show) {
    if (video_ready_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

std::vector<platform::DisplayMode> SdlWindow::display_modes() const {
    std::vector<platform::DisplayMode> modes;
    // The game's size is chosen from this list before the window opens.
    std::string error;
    if (!start_video(error)) return modes;
    // A negative count, SDL's sign of failure, skips the loop and gives an empty list. A size can
    // appear more than once, as SDL lists a mode for each refresh rate and the rate is not kept
    // here.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0)
            modes.push_back({m.w, m.h, static_cast<int32_t>(SDL_BITSPERPIXEL(m.format))});
    }
    return modes;
}

int32_t SdlWindow::refresh_rate() const {
    std::string error;
    if (!start_video(error)) return 0;
    // The display of the window once it is open, else the first one; 0 when the driver does not say.
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_DisplayMode mode;
    // SDL gives a negative index when it cannot tell the window's display; the first display is
    // asked instead.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool sdl_display_available(std::string& error) {
    // Asked of the environment, before SDL starts: its probing of the drivers would write lines of
    // its own. A display named but not usable is refused when the window opens (start_video).
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset.
        return value && *value;
    };
    if (named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER")) return true;
    error = no_display_text;
    return false;
}

// Making the object starts no video; that waits for open, display_modes or refresh_rate.
std::unique_ptr<platform::Window> Sdl2Backend::create_window() { return std::make_unique<SdlWindow>(); }

void install_sdl2_backend() { platform::set_window_backend(std::make_shared<Sdl2Backend>()); }

}  // namespace vnta::backends
