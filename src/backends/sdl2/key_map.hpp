#pragma once
// SDL scancodes onto the virtual keys of base/key_translation, and the control characters that a
// key types beside its key event.
#include <cstdint>

namespace vnta::backends {

// The virtual key of an SDL scancode; 0 for a key the game does not use.
uint16_t scancode_to_vk(int scancode);

// The control character a key types: 13, 8, 9 and 27 for Enter, Backspace, Tab and Escape, and
// with Ctrl held 1..26 for the letters A..Z (Ctrl+C is 3). 0 for none; printable characters come
// from the text input.
char16_t key_control_character(uint16_t vk, bool ctrl);

}  // namespace vnta::backends
