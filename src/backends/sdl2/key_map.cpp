/*
 * Maps SDL's key positions to virtual key numbers, and those numbers to the control characters
 * typed with them. Both functions keep no state, and the second takes the result of the first: the
 * D key gives 65 + 3 = 68, and with Ctrl held 68 - 64 = 4.
 */
#include "backends/sdl2/key_map.hpp"

#include <SDL_scancode.h>

namespace vnta::backends {

uint16_t scancode_to_vk(int scancode) {
    const auto sc = static_cast<SDL_Scancode>(scancode);
    // SDL's letters run in the same order as the virtual keys, so an offset from A is enough.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<uint16_t>(65 + (sc - SDL_SCANCODE_A));
    // SDL lists the digits 1..9 then 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<uint16_t>(49 + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return 48;
    // F1..F12 become 112..123; F10, for example, is 112 + 9 = 121.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<uint16_t>(112 + (sc - SDL_SCANCODE_F1));
    // The numeric pad: SDL lists 1..9 then 0.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return static_cast<uint16_t>(97 + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    // The same number as Return, so the pad's Enter also types character 13.
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_BACKSPACE: return 8;
    // Left and right modifiers share one number, so callers cannot tell the sides apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 18;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_GRAVE: return 192;
    default: return 0;
    }
}

char16_t key_control_character(uint16_t vk, bool ctrl) {
    switch (vk) {
    // Tested before Ctrl, so these four type themselves whether or not it is held.
    case 13: case 8: case 9: case 27: return static_cast<char16_t>(vk);
    default: break;
    }
    if (ctrl && vk >= 65 && vk <= 90) return static_cast<char16_t>(vk - 64);
    return 0;
}

}  // namespace vnta::backends
