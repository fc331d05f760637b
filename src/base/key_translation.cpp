/*
 * Combines a virtual key and its modifiers into one key code and derives the typed character from
 * that code. translate_key adds an offset for each modifier, settles Caps Lock and then asks
 * key_code_character, which returns 0 where it has no character.
 */
#include "base/key_translation.hpp"

namespace vnta {

namespace {
// The characters of the OEM keys 186..192 and 219..222, without and with Shift.
constexpr char16_t oem_plain_186[] = u";=,-./`";
constexpr char16_t oem_shift_186[] = u":+<_>?~";
constexpr char16_t oem_plain_219[] = u"[\\]'";
constexpr char16_t oem_shift_219[] = u"{|}\"";
// Shift with the digit keys 0..9.
constexpr char16_t shifted_digits[] = u")!@#$%^&*(";
}  // namespace

char16_t key_code_character(uint16_t code) {
    if (code >= 1024) {
        // Removing 1024 gives back the plain key: 1073 becomes 49, whose shifted digit is '!'.
        const uint16_t vk = static_cast<uint16_t>(code - 1024);
        if (vk == 32) return u' ';
        if (vk >= 48 && vk <= 57) return shifted_digits[vk - 48];
        if (vk >= 65 && vk <= 90) return static_cast<char16_t>(u'A' + (vk - 65));
        switch (vk) {
            case 106: return u'*';
            case 107: return u'+';
            case 109: return u'-';
            case 111: return u'/';
            default: break;
        }
        // Each OEM table is indexed from the first key of its range: 191 is index 5, '?' here and
        // '/' without Shift.
        if (vk >= 186 && vk <= 192) return oem_shift_186[vk - 186];
        if (vk >= 219 && vk <= 222) return oem_shift_219[vk - 219];
        return 0;
    }
    if (code >= 256) return 0;  // Ctrl or Alt
    if (code == 32) return u' ';
    if (code >= 48 && code <= 57) return static_cast<char16_t>(u'0' + (code - 48));
    if (code >= 65 && code <= 90) return static_cast<char16_t>(u'a' + (code - 65));
    if (code >= 96 && code <= 105) return static_cast<char16_t>(u'0' + (code - 96));
    switch (code) {
        case 106: return u'*';
        case 107: return u'+';
        case 109: return u'-';
        case 110: return u'.';
        case 111: return u'/';
        default: break;
    }
    if (code >= 186 && code <= 192) return oem_plain_186[code - 186];
    if (code >= 219 && code <= 222) return oem_plain_219[code - 219];
    return 0;
}

void translate_key(uint16_t vk, tshiftstate shift, uint16_t& key_code, char16_t& character) {
    uint32_t code = vk;
    if (shift & ss_shift) code += key_shift_offset;
    if (shift & ss_ctrl) code += key_ctrl_offset;
    if (shift & ss_alt) code += key_alt_offset;
    // Caps Lock reverses Shift for letters only, and must come after the offsets because it tests
    // the combined code: 65 gains the Shift offset, while 1089 loses it and types 'a'.
    if (shift & ss_caps_lock) {
        if (code >= 65 && code <= 90)
            code += key_shift_offset;
        else if (code >= 1089 && code <= 1114)
            code -= key_shift_offset;
    }
    key_code = static_cast<uint16_t>(code);
    // Without this bound a raw value such as 1089 would be read as a shifted letter.
    character = vk <= 255 ? key_code_character(key_code) : 0;  // virtual keys are 0..255
}

}  // namespace vnta
