#pragma once
// The message queue of the main window: the toolkit, the main window and the modal loop speak in
// window messages (a number with two 32-bit parameters). Messages posted by the program (any
// thread) and the input events of the window are taken from one queue, in the order they came;
// the window's events become messages only when they are taken, so the window's key and mouse
// state then is that of the message. A timer posts WM_TIMER when it is due and nothing else is
// waiting. `dispatch_message` hands a message to `window_procedure`.
#include <cstdint>

#include "platform/window.hpp"

namespace vnta {

// Message numbers.
enum : uint32_t {
    WM_NULL = 0,
    WM_DESTROY = 2,
    WM_MOVE = 3,
    WM_SIZE = 5,
    WM_CLOSE = 16,
    WM_QUIT = 18,
    WM_ACTIVATEAPP = 28,
    WM_KEYDOWN = 256,
    WM_KEYUP = 257,
    WM_CHAR = 258,
    WM_SYSKEYDOWN = 260,
    WM_SYSKEYUP = 261,
    WM_COMMAND = 273,
    WM_TIMER = 275,
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_RBUTTONDBLCLK = 518,
    WM_MBUTTONDOWN = 519,
    WM_MBUTTONUP = 520,
    WM_MBUTTONDBLCLK = 521,
    WM_MOUSEWHEEL = 522,
};

// The key and button flags of a mouse message's first parameter.
enum : int32_t {
    MK_LBUTTON = 1,
    MK_RBUTTON = 2,
    MK_SHIFT = 4,
    MK_CONTROL = 8,
    MK_MBUTTON = 16,
};

// Second parameter of a key message: the key was pressed with Alt held.
inline constexpr int32_t key_alt_context = 0x20000000;
// WM_SIZE's first parameter when the window was minimised (0 when it came back).
inline constexpr int32_t size_minimized = 1;

// The commands of the main window.
inline constexpr int32_t command_close = 1001;          // Alt+X
inline constexpr int32_t command_switch_display = 1002;  // Alt+Enter
inline constexpr int32_t command_rebuild_display = 1003; // the display's picture was lost

// The timer that repeats the last mouse move while mouse_repeat_interval is not 0.
inline constexpr int32_t mouse_repeat_timer = 666;

// Virtual keys the toolkit looks at.
enum : uint16_t {
    vk_tab = 9,
    vk_return = 13,
    vk_shift = 16,
    vk_control = 17,
    vk_menu = 18,  // Alt
};

struct tmsg {
    uint32_t message = WM_NULL;
    int32_t wparam = 0;
    int32_t lparam = 0;
};

// lParam of a mouse message: y in the high word, x in the low word.
inline int32_t mouse_lparam(int32_t x, int32_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu));
}
inline int32_t lparam_x(int32_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
inline int32_t lparam_y(int32_t lparam) { return static_cast<int16_t>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFF); }

// The window whose events the queue takes, and whose key state the toolkit reads; set by the main
// window (and by tests) on the main thread before messages are taken, nil without one. A post
// from another thread wakes it under the same lock, so once set_message_window has let a window
// go, no thread touches it again.
void set_message_window(platform::Window* window);
platform::Window* message_window();  // main thread

// A termination signal: marks the program as asked to end and posts WM_CLOSE, which then closes
// the window even while a modal form runs (every running loop ends on the WM_QUIT that follows).
// Any thread.
void post_termination_request();
bool termination_requested();
void clear_termination_request();  // tests

// Turns a window event into its message: keys WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP with
// Alt) with the virtual key, characters WM_CHAR, mouse events the move, button and double-click
// messages with the position and MK_ flags, the wheel WM_MOUSEWHEEL with its delta in the high
// word, a close request WM_CLOSE, activation WM_ACTIVATEAPP 1/0, minimising WM_SIZE 1 (coming back
// WM_SIZE 0), a lost surface WM_COMMAND 1003.
tmsg message_of_event(const platform::InputEvent& event);

// Appends a message to the queue and wakes a waiting taker; any thread.
void post_message(uint32_t message, int32_t wparam = 0, int32_t lparam = 0);
// The next message without waiting: posted messages first in their order, then one event of the
// window, then a due timer. With `remove` it leaves the queue. False when there is none.
bool peek_message(tmsg& msg, bool remove);
// Takes the next message, waiting for one; false when it is WM_QUIT.
bool get_message(tmsg& msg);
// Waits until a message is waiting (a posted one, a window event or a due timer), or at most
// `timeout_ms` milliseconds.
void wait_message(uint32_t timeout_ms = platform::Window::wait_forever);
// Empties the queue and stops every timer (a new window, tests).
void clear_messages();

// Starts (or starts again) a timer that posts WM_TIMER with `id` every `interval_ms` milliseconds
// of tick_count; stops it for an interval of 0.
void set_timer(int32_t id, uint32_t interval_ms);
void kill_timer(int32_t id);

// The main window's accelerators: Alt+Enter gives WM_COMMAND 1002, Alt+X WM_COMMAND 1001, sent
// straight to window_procedure. True when the message was one of them (and is handled).
bool translate_accelerator(const tmsg& msg);
void dispatch_message(const tmsg& msg);

// Whether a key is down, as of the messages taken so far (false without a window).
bool key_is_down(uint16_t vk);

using twindow_procedure = void (*)(uint32_t message, int32_t wparam, int32_t lparam);
// The main window's procedure; the main window installs its own, default_window_procedure until then.
extern twindow_procedure window_procedure;
// Key, character, mouse and wheel messages go to the desktop's ProcessMessage (a mouse move is
// remembered, and with mouse_repeat_interval not 0 the repeat timer starts again at that
// interval); the repeat timer posts the last mouse move again (and stops once the interval is 0);
// WM_CLOSE, unless the active form runs a modal loop, becomes WM_DESTROY, which posts WM_QUIT.
void default_window_procedure(uint32_t message, int32_t wparam, int32_t lparam);
// The parameters of the last mouse move the default procedure handled.
void last_mouse_move(int32_t& wparam, int32_t& lparam);

}  // namespace vnta
