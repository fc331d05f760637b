#pragma once
// The key translation of the text input and the command keys: a virtual-key number (the Win32
// numbering, which the backends map their key codes onto) and the shift state become a 16-bit key
// code and the character the key types on a US layout.
#include <cstdint>

namespace vnta {

// The shift state of a key or mouse event, one bit per held key or button. Caps Lock is the
// toggled state of the Caps Lock key, which the backend adds to every key event.
using tshiftstate = uint16_t;
enum : tshiftstate {
    ss_shift = 1,
    ss_alt = 2,
    ss_ctrl = 4,
    ss_left = 8,
    ss_right = 16,
    ss_middle = 32,
    ss_double = 64,
    ss_caps_lock = 128,
};

// Key-code offsets of the modifiers.
inline constexpr uint16_t key_shift_offset = 1024;
inline constexpr uint16_t key_ctrl_offset = 512;
inline constexpr uint16_t key_alt_offset = 256;

// key_code := vk + 1024 with Shift, + 512 with Ctrl, + 256 with Alt; with Caps Lock on, the letter
// codes 65..90 gain 1024 and 1089..1114 lose it. character := what the code types, 0 for none
// (every code with Ctrl or Alt types none).
void translate_key(uint16_t vk, tshiftstate shift, uint16_t& key_code, char16_t& character);

// The character of a key code as translate_key gives it; 0 for none.
char16_t key_code_character(uint16_t key_code);

}  // namespace vnta
