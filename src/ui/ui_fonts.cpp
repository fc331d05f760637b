/*
 * Resolves a named interface colour to a colour value and a font, loading font files lazily into a
 * list that owns them. load_ui_fonts has to run first, since it fills that list; a lookup on an
 * empty list gets the shared glyphless font. The five fixed interface fonts are loaded eagerly
 * beside the list, and init_message_font is an ordinary lookup whose result is kept.
 */
#include "ui/ui_fonts.hpp"

#include <array>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/language_state.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

std::vector<tfont_file> font_files;

namespace {

constexpr std::array<std::string_view, 5> interface_font_names = {
    "tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13", "tahoma_bold_20"};
constexpr std::array<std::string_view, 5> japanese_font_files = {
    "fonts\\Arial Unicode MS 12,0", "fonts\\Arial Unicode MS 14,0", "fonts\\Arial Unicode MS 15,0",
    "fonts\\Arial Unicode MS 19,0", "fonts\\Arial Unicode MS 21,0"};

// What a lookup returns when there is no font file at all: a font without glyphs draws nothing.
TDXFont& empty_font() {
    static TDXFont font;
    return font;
}

}  // namespace

void list_font_files() {
    // Destroys the listed fonts, so pointers handed out earlier by get_ui_color_font, message_font
    // among them, must be fetched again afterwards.
    font_files.clear();
    TFileList list;
    list_data_files("fonts", "*", "", list);
    font_files.reserve(static_cast<size_t>(list.Count()));
    for (const TFileInfo& info : list.items()) font_files.push_back(tfont_file{info.name, nullptr});
}

void load_font(std::unique_ptr<TDXFont>& font, std::string_view name) {
    if (!language_folder.empty()) {
        const std::string localised = "fonts\\" + language_folder + "\\" + std::string(name);
        if (data_file_exists(localised)) {
            font = std::make_unique<TDXFont>(localised);
            return;
        }
    }
    font = std::make_unique<TDXFont>("fonts\\" + std::string(name));
}

void load_ui_fonts() {
    list_font_files();
    // Fills slots 1 to 5; slot 0 is left alone, so index i of the name tables belongs to slot i +
    // 1.
    for (size_t i = 0; i < 5; ++i) {
        if (japanese_texts)
            ui_fonts[i + 1] = std::make_unique<TDXFont>(japanese_font_files[i]);
        else
            load_font(ui_fonts[i + 1], interface_font_names[i]);
    }
}

void free_ui_fonts() {
    for (auto& font : ui_fonts) font.reset();
    font_files.clear();
}

TDXFont* get_ui_color_font(std::string_view colour_name, int32_t& colour) {
    const TColorParam& param = get_ui_color_param(colour_name.empty() ? std::string_view("Button text") : colour_name);
    // Style 5, for example, reads column (5 - 1) mod 3 + 1 = 2, the same as styles 2 and 8.
    const auto column = static_cast<size_t>(interface_side(interface_style));
    std::string_view font_name = param.fonts[column];
    if (font_name.empty()) font_name = default_font_name;
    // Set before the empty-list return, so the caller gets a valid colour even when there are no
    // fonts.
    colour = param.colours[column];
    if (font_files.empty()) return &empty_font();
    tfont_file* entry = &font_files.front();
    for (tfont_file& file : font_files) {
        if (platform::iequals_ascii(file.name, font_name)) {
            entry = &file;
            break;
        }
    }
    // An entry is always loaded from its own file, so a name the list lacks takes the first
    // entry's font, and that entry's own name still gets its own.
    if (!entry->font) load_font(entry->font, entry->name);
    // The list keeps ownership; the caller must not delete the font.
    return entry->font.get();
}

void init_message_font() {
    int32_t colour = 0;
    // Only the font is used; the looked-up colour is dropped in favour of the fixed red below.
    message_font = get_ui_color_font("GameScreen Vypisy text", colour);
    message_colour = rgb_to_color16(255, 0, 0);
}

}  // namespace vnta
