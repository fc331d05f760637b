#pragma once
// The game window: a 16-bit back surface in memory that `present` shows, the input events of the
// window, and the display's facts. The engine sees only this interface; a front end installs the
// backend that makes windows (SDL2 for the game, the memory window for the server and the tests).
//
// Threads: every call belongs to the thread that opened the window, except `wake`, which any
// thread may call.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace vnta::platform {

struct DisplayRequest {
    int32_t width = 640;
    int32_t height = 480;
    bool windowed = true;     // false: the whole screen, the picture scaled to fit (letterboxed)
    bool bordered = true;     // a window with a frame and a title bar
    bool full_window = false; // a window as large as the screen, without a frame
    bool vsync = false;       // presentation waits for the display's refresh
};

// The back surface: 16-bit pixels, 5-6-5 or 5-5-5. `pitch` is the distance of two rows in bytes.
struct WindowSurface {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool is_565 = true;

    uint16_t* row(int32_t y) const {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
    }
};

// A rectangle of the surface, right and bottom exclusive.
struct PresentRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class PresentResult {
    ok,
    lost,    // the presentation was lost (the display changed); redraw everything and present again
    failed,  // presentation failed for another reason
};

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    bool operator==(const DisplayMode&) const = default;
};

enum class InputEventKind : uint8_t {
    key_down,
    key_up,
    character,
    mouse_move,
    button_down,
    button_up,
    wheel,
    close_request,
    activated,
    deactivated,
    minimised,
    restored,
    surface_lost,
};

struct InputEvent {
    InputEventKind kind = InputEventKind::mouse_move;
    uint16_t vk = 0;            // key events: the virtual key, in the numbering of base/key_translation
    bool alt = false;           // key and character events: the system-key form (Alt held, or F10)
    char16_t ch = 0;            // character events: one UTF-16 unit
    int32_t x = 0, y = 0;       // mouse events: client pixels of the back surface
    uint8_t button = 0;         // 0 left, 1 right, 2 middle
    bool double_click = false;  // button_down: the second click within the double-click interval
    int32_t wheel = 0;          // wheel: +120 per notch away from the user, -120 towards
    uint16_t shift = 0;         // the tshiftstate of keys and buttons held (base/key_translation)
};

struct KeyState {
    bool down = false;
    bool toggled = false;  // flips with each press (the lock keys: their light)
};

// The key, mouse and focus state the events taken so far leave, as the system's state follows the
// messages read. Every window backend keeps one and passes each event it hands out through `take`.
struct InputState {
    std::array<KeyState, 256> keys{};
    int32_t mouse_x = 0, mouse_y = 0;
    bool active = false;
    void take(const InputEvent& event);
    KeyState key(uint16_t vk) const { return vk < 256 ? keys[vk] : KeyState{}; }
};

class EWindowError : public Exception {
public:
    using Exception::Exception;
};

class Window {
public:
    virtual ~Window() = default;

    // Opens the window, or opens it again at a new size or style (a rebuild: the back surface is
    // new, its content undefined). False with a reason in `error` on failure.
    virtual bool open(const DisplayRequest& request, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // The back surface; pixels null while the window is closed.
    virtual WindowSurface back_surface() = 0;

    // Shows the whole back surface, or only the rectangles given (clipped to the surface).
    virtual PresentResult present() = 0;
    virtual PresentResult present(std::span<const PresentRect> rects) = 0;

    // The gamma ramp: red, green and blue 256 entries each (16 bits, the high byte the level);
    // nullptr restores the straight ramp.
    virtual void set_gamma_ramp(const uint16_t* ramp) = 0;
    virtual bool has_gamma() const = 0;

    // Takes the next input event. Waits up to `wait_ms` for one (0 polls; wait_forever waits until
    // an event comes or `wake` is called). False when none came or the wait was woken.
    static constexpr uint32_t wait_forever = 0xFFFFFFFFu;
    virtual bool next_event(InputEvent& event, uint32_t wait_ms) = 0;
    // Ends a wait of next_event at once (or the next one, when none waits); any thread.
    virtual void wake() = 0;

    // The state of a virtual key as of the events taken so far.
    virtual KeyState key_state(uint16_t vk) const = 0;
    // The mouse position in client pixels of the back surface.
    virtual void mouse_position(int32_t& x, int32_t& y) const = 0;
    // The window's position on the desktop.
    virtual void position(int32_t& x, int32_t& y) const = 0;
    virtual void move_to(int32_t x, int32_t y) = 0;
    virtual void show_system_cursor(bool show) = 0;
    // The display's modes in the order the system lists them.
    virtual std::vector<DisplayMode> display_modes() const = 0;
    // The refresh rate of the display the window shows on, in Hz; 0 when it is not known.
    virtual int32_t refresh_rate() const { return 0; }
    // True while the window has the input focus.
    virtual bool is_active() const = 0;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual std::unique_ptr<Window> create_window() = 0;
};

// Installs the backend (a front end does, once at start); null removes it.
void set_window_backend(std::shared_ptr<WindowBackend> backend);
// The installed backend; throws EWindowError when none is installed.
WindowBackend& window_backend();
bool has_window_backend();

}  // namespace vnta::platform
