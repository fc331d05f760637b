#pragma once
// Short texts drawn straight into software layers with the message font (texts over the map
// view, video subtitles, the text layers of the in-game screen, registered pictures), which may
// change colour in mid-text: "^" and six hexadecimal digits read as $BBGGRR (other characters
// among the six are skipped; the seven code characters are not drawn and take no room; a code
// cut short by the end of the text changes nothing). Every drawn character takes its source
// glyph's width plus one pixel. Also the darkening of layer rectangles behind such texts and the
// key-event log writers. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/layer.hpp"
#include "gfx/rect.hpp"

namespace vnta {

// The font of the colour entry "GameScreen Vypisy text"; nil until the toolkit sets it, and
// nothing is drawn or measured while it is nil.
extern const TDXFont* message_font;
// The current pixel colour; kept from one draw_coloured_text to the next.
extern uint16_t message_colour;

// Rect := (X, Y, X, Y); each drawn character adds its width + 1 to Right and may lower Bottom to
// Top + its height.
void measure_coloured_text(int32_t x, int32_t y, std::u16string_view text, trect& rect);
// The number of characters before the last blank seen when the width first exceeds MaxWidth (the
// overflowing character included), else before that character; -1 when the whole text fits.
// Code characters count in the positions, not in the width.
int32_t find_message_break(std::u16string_view text, int32_t max_width);
// Breaks Text where find_message_break says: Text keeps the first part, Rest gets the rest
// without its leading characters below code 33. A text whose first word does not fit becomes
// empty with an empty rest.
void split_text_at_width(std::u16string& text, std::u16string& rest, int32_t max_width);
// Draws the ink pixels of the text at (X, Y) in message_colour (Colour, when not 0, becomes it
// first). Drawing stays inside the layer; with Clip also inside its clip rectangle.
void draw_coloured_text(tlayer* layer, int32_t x, int32_t y, std::u16string_view text, uint16_t colour, bool clip);

constexpr uint16_t halve_pixels_565(uint16_t v) { return uint16_t((v >> 1) & 0x7BEF); }
constexpr uint16_t halve_pixels_555(uint16_t v) { return uint16_t((v >> 1) & 0x3DEF); }
// Halves the brightness of the rectangle's pixels inside the layer's clip rectangle.
void clip_and_draw_layer_rect(tlayer* layer, const trect& rect);
// Copies the source rectangle to the destination at the point, each pixel halved; the rectangle
// is trimmed to both layers, source and destination alike.
void darken_copy_rect(const tlayer* source, tlayer* destination, const trect& source_rect, int32_t dest_x,
                      int32_t dest_y);

// The key-event log: the keyboard handlers write to it only while the switch is on; the game
// never opens the file nor turns the switch on. The writers do nothing while the file is closed.
extern bool key_log_on;
extern tsoubor key_log;
void key_log_end_line();
void key_log_word(std::string_view word);
void key_log_int(int32_t value);
// The game tick as six digits with leading zeros.
void key_log_tick(int32_t tick);
void key_log_value(uint8_t value);

}  // namespace vnta
