/*
 * Merges three sources into one stream of messages: the deque of posts, the input events of the
 * window and the map of timers. A taking loop runs through get_message, which alternates
 * peek_message and wait_message; the message then reaches window_procedure through
 * translate_accelerator or dispatch_message. Posts may come from any thread, so the deque and the
 * window pointer each have a mutex, and the two are never held together. The timers and the
 * remembered mouse move have no lock of their own and belong to the main thread.
 */
#include "ui/window_messages.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "base/key_translation.hpp"
#include "platform/clock.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"

namespace vnta {

twindow_procedure window_procedure = default_window_procedure;

namespace {

// The window of the queue: written on the main thread under window_mutex, read there freely;
// another thread (a post) reads it only under the lock, so a window the main thread has let go
// of is never woken.
std::mutex window_mutex;
platform::Window* queue_window = nullptr;

// The program is asked to end (a termination signal): any thread sets it, the window
// procedures read it.
std::atomic<bool> termination_asked{false};

// Posted messages; any thread.
std::mutex queue_mutex;
// Waited on only while there is no window; with one, the taker sleeps in the window's next_event
// and a post ends that sleep through wake().
std::condition_variable queue_arrived;
// A deque because peek_message puts an event it only looked at back at the front, while posts join
// at the end.
std::deque<tmsg> posted;

// Timers, main thread.
struct ttimer {
    uint32_t interval = 0;
    uint32_t started = 0;  // tick_count when it was set or last fired
};
std::map<int32_t, ttimer> timers;

// The last move default_window_procedure saw, kept so that the repeat timer can post it again.
int32_t last_move_wparam = 0;
int32_t last_move_lparam = 0;

int32_t mouse_flags(tshiftstate shift) {
    int32_t flags = 0;
    if (shift & ss_left) flags |= MK_LBUTTON;
    if (shift & ss_right) flags |= MK_RBUTTON;
    if (shift & ss_shift) flags |= MK_SHIFT;
    if (shift & ss_ctrl) flags |= MK_CONTROL;
    if (shift & ss_middle) flags |= MK_MBUTTON;
    return flags;
}

// A due timer becomes WM_TIMER and starts its next interval.
bool take_due_timer(tmsg& msg, bool remove) {
    const uint32_t now = platform::tick_count();
    // The map runs in order of id, so of several due timers the lowest id is served first.
    for (auto& [id, timer] : timers) {
        // The unsigned difference stays right when the tick counter wraps: started at 0xFFFFFFF0
        // and read at 0x10, 32 ms have passed.
        if (now - timer.started < timer.interval) continue;
        // Counts on from now, not from the missed due time, so late periods are dropped: an
        // interval of 100 set at 1000 and taken at 1350 gives one message and is next due at 1450.
        // A mere look leaves the timer due.
        if (remove) timer.started = now;
        msg = tmsg{WM_TIMER, id, 0};
        return true;
    }
    return false;
}

// Milliseconds until the first timer is due; Window::wait_forever without timers.
uint32_t time_to_next_timer() {
    uint32_t wait = platform::Window::wait_forever;
    const uint32_t now = platform::tick_count();
    for (const auto& [id, timer] : timers) {
        const uint32_t passed = now - timer.started;
        // Compared before subtracting, since an overdue timer (interval 50, passed 60) would
        // otherwise wrap to a huge wait instead of 0.
        const uint32_t left = passed >= timer.interval ? 0 : timer.interval - passed;
        if (left < wait) wait = left;
    }
    return wait;
}

bool pop_posted(tmsg& msg, bool remove) {
    std::lock_guard<std::mutex> guard(queue_mutex);
    if (posted.empty()) return false;
    msg = posted.front();
    if (remove) posted.pop_front();
    return true;
}

}  // namespace

tmsg message_of_event(const platform::InputEvent& event) {
    using K = platform::InputEventKind;
    const int32_t position = mouse_lparam(event.x, event.y);
    switch (event.kind) {
    case K::key_down:
        // Alt chooses both the message number and the context bit; translate_accelerator insists
        // on the two together.
        return {event.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, event.vk, event.alt ? key_alt_context : 0};
    case K::key_up:
        return {event.alt ? WM_SYSKEYUP : WM_KEYUP, event.vk, event.alt ? key_alt_context : 0};
    case K::character:
        return {WM_CHAR, static_cast<int32_t>(event.ch), event.alt ? key_alt_context : 0};
    case K::mouse_move:
        return {WM_MOUSEMOVE, mouse_flags(event.shift), position};
    case K::button_down: {
        static constexpr uint32_t down[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr uint32_t dbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        // A button number of 3 or more is taken as the left button, which keeps the index inside
        // the tables.
        const int b = event.button < 3 ? event.button : 0;
        return {event.double_click ? dbl[b] : down[b], mouse_flags(event.shift), position};
    }
    case K::button_up: {
        static constexpr uint32_t up[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        return {up[event.button < 3 ? event.button : 0], mouse_flags(event.shift), position};
    }
    case K::wheel:
        // The delta is shifted as unsigned so that its sign bits survive in the high word: -120
        // with Ctrl held gives 0xFF880008.
        return {WM_MOUSEWHEEL,
                static_cast<int32_t>((static_cast<uint32_t>(event.wheel) << 16) |
                                     static_cast<uint32_t>(mouse_flags(event.shift))),
                position};
    case K::close_request: return {WM_CLOSE, 0, 0};
    case K::activated: return {WM_ACTIVATEAPP, 1, 0};
    case K::deactivated: return {WM_ACTIVATEAPP, 0, 0};
    case K::minimised: return {WM_SIZE, size_minimized, 0};
    case K::restored: return {WM_SIZE, 0, 0};
    case K::surface_lost: return {WM_COMMAND, command_rebuild_display, 0};
    }
    // A kind without a case becomes WM_NULL, which default_window_procedure ignores.
    return {};
}

void post_message(uint32_t message, int32_t wparam, int32_t lparam) {
    {
        std::lock_guard<std::mutex> guard(queue_mutex);
        posted.push_back(tmsg{message, wparam, lparam});
    }
    // By now the message is in the deque and its lock released, so a woken taker can get the lock
    // and finds the message.
    queue_arrived.notify_all();
    std::lock_guard<std::mutex> guard(window_mutex);
    if (queue_window) queue_window->wake();
}

void set_message_window(platform::Window* window) {
    std::lock_guard<std::mutex> guard(window_mutex);
    queue_window = window;
}

platform::Window* message_window() { return queue_window; }

void post_termination_request() {
    // Set before the post: when the WM_CLOSE is handled, the flag must already be there to carry
    // it past the modal check.
    termination_asked = true;
    post_message(WM_CLOSE, 0, 0);
}

bool termination_requested() { return termination_asked; }

void clear_termination_request() { termination_asked = false; }

bool peek_message(tmsg& msg, bool remove) {
    if (pop_posted(msg, remove)) return true;
    if (queue_window) {
        platform::InputEvent event;
        if (queue_window->next_event(event, 0)) {
            msg = message_of_event(event);
            // An event taken without removing waits at the head of the queue.
            if (!remove) {
                std::lock_guard<std::mutex> guard(queue_mutex);
                // At the front, not the end: another thread may have posted since the deque was
                // found empty, and the next take must return the message just reported.
                posted.push_front(msg);
            }
            return true;
        }
    }
    return take_due_timer(msg, remove);
}

void wait_message(uint32_t timeout_ms) {
    const uint32_t start = platform::tick_count();
    tmsg msg;
    // Peeks without removing, so the message is still there for the caller. The loop looks again
    // after each sleep because a sleep can end with nothing to take.
    while (!peek_message(msg, false)) {
        uint32_t wait = time_to_next_timer();
        if (timeout_ms != platform::Window::wait_forever) {
            const uint32_t passed = platform::tick_count() - start;
            if (passed >= timeout_ms) return;
            // Sleeps for the nearer of the two limits: with a timeout of 100, 30 already passed
            // and a timer due in 200, it waits 70.
            wait = std::min(wait, timeout_ms - passed);
        }
        if (queue_window) {
            platform::InputEvent event;
            if (queue_window->next_event(event, wait)) {
                std::lock_guard<std::mutex> guard(queue_mutex);
                // next_event has already taken the event from the window, so it must be kept here
                // or it would be lost.
                posted.push_back(message_of_event(event));
            }
        } else {
            std::unique_lock<std::mutex> lock(queue_mutex);
            // Tested under queue_mutex before sleeping as well as after, so a post made between
            // the peek and the wait is not missed, and a spurious wake-up goes back to sleep.
            auto arrived = [] { return !posted.empty(); };
            if (wait == platform::Window::wait_forever)
                queue_arrived.wait(lock, arrived);
            else
                queue_arrived.wait_for(lock, std::chrono::milliseconds(wait), arrived);
        }
    }
}

bool get_message(tmsg& msg) {
    while (!peek_message(msg, true)) wait_message();
    // The WM_QUIT has left the queue too, and stays readable in msg.
    return msg.message != WM_QUIT;
}

void clear_messages() {
    std::lock_guard<std::mutex> guard(queue_mutex);
    posted.clear();
    // Timers and the remembered move go as well, so no repeat of an old move can follow. The
    // window and the termination flag stay as they are.
    timers.clear();
    last_move_wparam = 0;
    last_move_lparam = 0;
}

void set_timer(int32_t id, uint32_t interval_ms) {
    if (interval_ms == 0) {
        timers.erase(id);
        return;
    }
    // Setting a running timer again restarts its interval from now; the mouse handling relies on
    // this to push the repeat back.
    timers[id] = ttimer{interval_ms, platform::tick_count()};
}

void kill_timer(int32_t id) { timers.erase(id); }

bool translate_accelerator(const tmsg& msg) {
    if (msg.message != WM_SYSKEYDOWN || !(msg.lparam & key_alt_context)) return false;
    // 0 stands for no command; other Alt keys return false and are left to the caller.
    int32_t command = 0;
    if (msg.wparam == vk_return) command = command_switch_display;
    if (msg.wparam == 'X') command = command_close;
    if (command == 0) return false;
    // Called directly, not posted, so the command has run before this returns, ahead of whatever
    // is queued.
    if (window_procedure) window_procedure(WM_COMMAND, command, 0);
    return true;
}

void dispatch_message(const tmsg& msg) {
    if (window_procedure) window_procedure(msg.message, msg.wparam, msg.lparam);
}

bool key_is_down(uint16_t vk) { return queue_window && queue_window->key_state(vk).down; }

void last_mouse_move(int32_t& wparam, int32_t& lparam) {
    wparam = last_move_wparam;
    lparam = last_move_lparam;
}

void default_window_procedure(uint32_t message, int32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        if (desktop) desktop->ProcessMessage(message, wparam, lparam);
        return;
    case WM_TIMER:
        if (wparam != mouse_repeat_timer) return;
        // The posted move comes back through the queue as WM_MOUSEMOVE and sets the timer again
        // below, so the repeat keeps itself going until the interval becomes 0.
        if (mouse_repeat_interval != 0)
            post_message(WM_MOUSEMOVE, last_move_wparam, last_move_lparam);
        else
            kill_timer(mouse_repeat_timer);
        return;
    case WM_CLOSE:
        // A modal dialog ends only by its result; closing under it would leave its loop running.
        // A termination signal ends the program all the same: every loop ends on the WM_QUIT.
        if (active_form && active_form->InModal && !termination_requested()) return;
        // Calls itself, not window_procedure, so an installed procedure does not see this
        // WM_DESTROY.
        default_window_procedure(WM_DESTROY, 0, 0);
        return;
    case WM_DESTROY:
        post_message(WM_QUIT);
        return;
    default:
        break;
    }
    // The move and button messages are the unbroken range 512 to 521; the wheel is named
    // separately.
    if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL) {
        if (message == WM_MOUSEMOVE) {
            // Stored before the desktop runs, so a handler that asks last_mouse_move gets the
            // current move.
            last_move_wparam = wparam;
            last_move_lparam = lparam;
        }
        if (desktop) desktop->ProcessMessage(message, wparam, lparam);
        // Buttons and the wheel restart the timer too, not just moves.
        if (mouse_repeat_interval != 0) set_timer(mouse_repeat_timer, static_cast<uint32_t>(mouse_repeat_interval));
    }
}

}  // namespace vnta
