/*
 * Keeps one shared window backend behind a mutex and folds input events into key, mouse and focus
 * state.
 */
#include "platform/window.hpp"

#include <mutex>

namespace vnta::platform {

namespace {
std::mutex backend_mutex;
std::shared_ptr<WindowBackend> installed;
}  // namespace

void set_window_backend(std::shared_ptr<WindowBackend> backend) {
    std::lock_guard lock(backend_mutex);
    installed = std::move(backend);
}

// The lock ends on return, so the reference is good only while that backend stays installed.
WindowBackend& window_backend() {
    std::lock_guard lock(backend_mutex);
    if (!installed) throw EWindowError("No window backend is installed");
    return *installed;
}

bool has_window_backend() {
    std::lock_guard lock(backend_mutex);
    return installed != nullptr;
}

void InputState::take(const InputEvent& event) {
    switch (event.kind) {
    case InputEventKind::key_down: {
        KeyState& k = keys[event.vk & 0xFF];
        // Flips only on the change from up to down, so repeated key_down events of a held key
        // leave the toggle alone.
        if (!k.down) k.toggled = !k.toggled;
        k.down = true;
        break;
    }
    case InputEventKind::key_up:
        keys[event.vk & 0xFF].down = false;
        break;
    case InputEventKind::mouse_move:
    case InputEventKind::button_down:
    case InputEventKind::button_up:
        mouse_x = event.x;
        mouse_y = event.y;
        break;
    case InputEventKind::activated:
        active = true;
        break;
    case InputEventKind::deactivated:
        active = false;
        break;
    default:
        break;
    }
}

}  // namespace vnta::platform
