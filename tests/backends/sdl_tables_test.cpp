/*
 * Checks the SDL2 backend's pure lookups, with no window or display: scancodes to virtual keys,
 * virtual keys to control characters, and 16-bit pixels to 32-bit colours. The key tests compare
 * fixed pairs, including inputs that must give 0. The pixel test first holds the whole table
 * against pixel16_to_rgb32 without a ramp, then checks single entries worked out by hand with one.
 */
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <array>

#include "backends/pixel16.hpp"
#include "backends/sdl2/key_map.hpp"
#include "backends/sdl2/present_table.hpp"

namespace vnta::backends {
namespace {

TEST(SdlKeyMap, ScancodesBecomeTheVirtualKeys) {
    // Several scancodes may share a key: left and right Shift both give 16, and keypad Enter gives
    // 13 like Return. A scancode with no mapping gives 0.
    const std::pair<SDL_Scancode, uint16_t> cases[] = {
        {SDL_SCANCODE_A, 65},         {SDL_SCANCODE_Z, 90},         {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_1, 49},         {SDL_SCANCODE_9, 57},         {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F12, 123},      {SDL_SCANCODE_KP_0, 96},      {SDL_SCANCODE_KP_1, 97},
        {SDL_SCANCODE_KP_9, 105},     {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_LEFT, 37},      {SDL_SCANCODE_UP, 38},        {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},      {SDL_SCANCODE_PAGEUP, 33},    {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},       {SDL_SCANCODE_HOME, 36},      {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_DELETE, 46},    {SDL_SCANCODE_TAB, 9},        {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},  {SDL_SCANCODE_ESCAPE, 27},    {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_BACKSPACE, 8},  {SDL_SCANCODE_LSHIFT, 16},    {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},     {SDL_SCANCODE_RCTRL, 17},     {SDL_SCANCODE_LALT, 18},
        {SDL_SCANCODE_RALT, 18},      {SDL_SCANCODE_PAUSE, 19},     {SDL_SCANCODE_PERIOD, 190},
        {SDL_SCANCODE_GRAVE, 192},    {SDL_SCANCODE_UNKNOWN, 0},    {SDL_SCANCODE_F13, 0},
    };
    for (auto [scancode, vk] : cases) EXPECT_EQ(scancode_to_vk(scancode), vk) << scancode;
}

TEST(SdlKeyMap, ControlCharacters) {
    // Ctrl with a letter gives the letter's code less 64, so C is 67 - 64 = 3. Return stays 13
    // with Ctrl held, while a plain letter, Space, or Ctrl with a digit or F1 gives 0.
    const struct {
        uint16_t vk;
        bool ctrl;
        char16_t ch;
    } cases[] = {
        {13, false, 13}, {8, false, 8}, {9, false, 9}, {27, false, 27}, {13, true, 13},
        {67, true, 3},   {86, true, 22}, {65, true, 1}, {90, true, 26}, {67, false, 0},
        {48, true, 0},   {32, false, 0}, {112, true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(key_control_character(c.vk, c.ctrl), c.ch) << c.vk << " " << c.ctrl;
}

TEST(PresentTable, WidensEveryPixelThroughTheRamp) {
    std::vector<uint32_t> table;
    for (bool is_565 : {true, false}) {
        // The vector is reused, so the size check on the second pass also shows that a rebuild
        // replaces the entries rather than appending to them.
        build_present_table(table, is_565, nullptr);
        ASSERT_EQ(table.size(), present_table_size);
        for (uint32_t p = 0; p < present_table_size; ++p)
            ASSERT_EQ(table[p], pixel16_to_rgb32(static_cast<uint16_t>(p), is_565)) << p;
    }
    // A ramp per channel: red inverted, green halved, blue straight; the high byte counts.
    std::array<uint16_t, 768> ramp{};
    // Red, green and blue each own 256 consecutive entries. The filled low bytes of red and blue
    // would show up in the results if they were used.
    for (int i = 0; i < 256; ++i) {
        ramp[i] = static_cast<uint16_t>((255 - i) << 8 | 0xFF);
        ramp[256 + i] = static_cast<uint16_t>((i / 2) << 8);
        ramp[512 + i] = static_cast<uint16_t>(i << 8 | 0x80);
    }
    build_present_table(table, true, ramp.data());
    EXPECT_EQ(table[0x0000], 0xF80107u);  // 7, 3, 7 -> 248, 1, 7
    EXPECT_EQ(table[0xFFFF], 0x007FFFu);
    // Full red widens to 255 and inverts to 0; the empty green field widens to 3, which halves to
    // 1.
    EXPECT_EQ(table[0xF800], 0x000107u);
    build_present_table(table, false, ramp.data());
    // All fifteen colour bits are set, so this equals full white above. Read as 565 the red field
    // would be only 15 of 31, and red would not come out as 0.
    EXPECT_EQ(table[0x7FFF], 0x007FFFu);
}

}  // namespace
}  // namespace vnta::backends
