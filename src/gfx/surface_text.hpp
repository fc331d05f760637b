#pragma once
// Text, value gauges and lines on surfaces (the TSurf members TextOut, DrawTextLine, DrawGauge and
// Line are declared with the class in surface.hpp), and the shortcut letter of a caption.
//
// Text is drawn with the surface's bitmap font straight into the locked memory, one pixel at a
// time. A text operation takes three $RRGGBB colours, packed with rgb_to_pixel16: the text colour,
// the shortcut colour (the one character after a bar "|") and the back colour (background and
// outline). A back colour that packs to pixel 0 is drawn as pixel 1, so a black outline or
// background stays distinct from a black colour key.
//
// TextOut(x, y, right, bottom, flags, text, colours): nothing unless (x, y) lies on the surface.
// Wraps when flags has text_wrap_always, or text_wrap and the text is wider than right - x:
// the lines of TDXFont::WrapText for right - x, one line height apart; otherwise the text is cut
// to right - x. With text_centre_block and a bottom other than 0 the line (or the block of lines)
// moves down by (bottom - y - its height) div 2. The lines go to DrawTextLine with bottom 0, so
// the vertical part of text_centre never acts through TextOut.
//
// DrawTextLine(x, y, right, bottom, flags, text, colours): one line, neither wrapped nor cut;
// needs the lock (logs through CheckLocked otherwise). Placement in this order: text_centre
// moves x to the middle of x..right by the text width (TDXFont::TextWidth, bars included),
// text_right makes the line end at right, text_outline moves it one pixel right, text_centre
// with a bottom centres it between y and bottom. With text_outline the line is first drawn nine
// times in the back colour at the offsets (-1..1, -1..1), then in its own colours. A bar takes no
// room and draws nothing; it gives the next character the shortcut colour. Each character draws
// the bitmap of its source glyph (its width and height) and moves the pen by that width +
// letter_spacing. Pixels off the surface are never written.
//
// DrawGauge(x, y, w, h, value): a value below -2 is drawn as -(value + 10) in blue, one from -2
// up to 0 as -value in orange, each as one bar (x + 1, y, length, h) without frame; other values
// as a black frame and back with a bar (x + 1, y + 1, length, h - 2), green above 0.5, yellow
// above 0.25, else red. length = (w - 2) * value rounded, halves to even. Through FillRect.
//
// Line(x1, y1, x2, y2, pixel): a line of the 16-bit pixel value along the longer axis, the other
// coordinate rounded with halves to even; the last end is set twice. Locks the surface itself
// (and unlocks it again only when it was not locked before).
#include <cstdint>
#include <string_view>

namespace vnta {

// Text flags; other bits are ignored.
enum : uint32_t {
    text_opaque = 0x0001,        // empty glyph pixels get the back colour, the column after each row 0
    text_outline = 0x0002,       // a one-pixel outline in the back colour; the line moves one pixel right
    text_wrap = 0x0004,          // TextOut: wrap when too wide
    text_wrap_always = 0x0008,   // TextOut: always wrap
    text_centre = 0x0010,        // centre between x and right (and y and bottom when bottom is not 0)
    text_centre_block = 0x0020,  // TextOut: centre the line or block between y and bottom (bottom not 0)
    text_strike = 0x0100,        // the glyph row at line height div 2 is ink
    text_underline = 0x0200,     // the glyph row at line height - 1 is ink, and so is each gap's pixel of it
    text_right = 0x0400,         // the line ends at right
};

// Colours of the gauges ($RRGGBB).
inline constexpr int32_t gauge_blue = 0x00B0EF;
inline constexpr int32_t gauge_orange = 0xFAAA32;
inline constexpr int32_t gauge_green = 0x46D646;
inline constexpr int32_t gauge_yellow = 0xFFFF00;
inline constexpr int32_t gauge_red = 0xFF0000;

// The character right after the first bar "|" of the caption, or "#" when there is none.
char16_t hotkey_char(std::u16string_view text);

}  // namespace vnta
