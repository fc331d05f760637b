#pragma once
// The fonts of the user interface: the list of font files of the data folder "fonts" with a slot
// each for its font, loaded when a named colour first asks for it; the five interface fonts
// (ui_fonts in gfx/dx_font.hpp, font 1 being the font of every new surface); and the font and
// colour of a named interface colour for the current interface style. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dx_font.hpp"

namespace vnta {

struct tfont_file {
    std::string name;               // the file name in "fonts"
    std::unique_ptr<TDXFont> font;  // loaded on first use
};

// The font files, in the order the data layer lists them (the mod's first).
extern std::vector<tfont_file> font_files;

// The font a named colour falls back to when it names none.
inline constexpr std::string_view default_font_name = "tahoma_bold_10";

// Empties the list (freeing its fonts) and fills it with the names of the files of the data
// folder "fonts", mod and base data.
void list_font_files();
// font := the font of "fonts\" + language folder + "\" + name when the data holds that file
// (a language other than the base one), else of "fonts\" + name.
void load_font(std::unique_ptr<TDXFont>& font, std::string_view name);
// list_font_files, then the five interface fonts: with the Japanese texts the five "Arial Unicode
// MS" fonts named by their files, otherwise "tahoma_bold_10", "_11", "_12", "_13" and "_20"
// through load_font.
void load_ui_fonts();
// Frees the interface fonts and the list.
void free_ui_fonts();

// The font and colour of the named interface colour ("" stands for "Button text") for the current
// interface style: style 0 the default column, style s the column (s - 1) mod 3 + 1. A column
// without a font name takes "tahoma_bold_10". The font comes from the list entry of that name,
// loaded into it on first use; a name the list lacks takes the first entry's own font. An empty
// list gives a font without glyphs. A name missing from the colours raises EUIDefinitionError
// "Unknown color: \"name\"".
TDXFont* get_ui_color_font(std::string_view colour_name, int32_t& colour);

// The font of the on-screen coloured messages: message_font := the font of the colour
// "GameScreen Vypisy text", message_colour := pure red (in the display's pixel format).
void init_message_font();

}  // namespace vnta
