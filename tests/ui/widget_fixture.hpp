/*
 * Gives a widget test a shown form, known fonts and colours, and helpers that queue input or read
 * pixels off the window's back surface. SetUp fills global tables (font list, colour_table,
 * scrollbar_images) before init_toolkit runs and the form is made, and TearDown empties them again
 * so the next test starts from nothing. The click, key and typed helpers queue events and pump
 * them at once. The pixel helpers read the back surface as it stands, so a test calls render
 * before at, count or golden.
 */
#pragma once
// The widgets on the memory window: the toolkit fixture with a data folder holding one test font
// ("tahoma_bold_10", 10 pixels high), every colour-scheme entry the widgets read (each its own
// colour), a 32 x 48 scroll-bar picture whose five cells are plain colours, and one shown form
// covering the screen. Pictures of widgets are pinned by golden CRCs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/language_texts.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "support/font_file.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "toolkit_fixture.hpp"
#include "ui/main_window.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"

namespace vnta::test {

// Colours of the scroll-bar picture's cells.
inline constexpr int32_t cell_up = 0xFF0000, cell_down = 0x00FFFF, cell_slider = 0xFFFFFF, cell_left = 0xFF00FF,
                         cell_right = 0x00FF00;

inline const std::vector<std::pair<const char*, int32_t>>& scheme_colours() {
    // Edit text and Label text are both 0xFFFFFF, the same as cell_slider, and Label text hi-light
    // matches cell_up. Tell those apart by the rectangle passed to count, not by colour.
    static const std::vector<std::pair<const char*, int32_t>> colours = {
        {"Listbox back", 0x000040},           {"Listbox lista active", 0x0000C0},
        {"Listbox lista inactive", 0x404080}, {"Listbox text", 0xFFFF00},
        {"Edit border active", 0xFF8000},     {"Edit border inactive", 0x806040},
        {"Edit text", 0xFFFFFF},              {"Combobox pozadi active", 0x004000},
        {"Combobox pozadi inactive", 0x203020}, {"Combobox text", 0xE0E0E0},
        {"Label text", 0xFFFFFF},             {"Label text hi-light", 0xFF0000},
        {"Label text outline", 0x000000},     {"Button text", 0xC0C0C0},
        {"Button text hi-light", 0xFFFF80},   {"Button text hi-light disable", 0x808040},
        {"Button text disable", 0x606060},    {"Scrollbar pozadi", 0x303030},
        {"Scrollbar ramecek", 0x909090},      {"CheckBox text", 0xF0F0F0},
        {"CheckBox border", 0xA0A0A0},        {"CheckBox checked", 0x00E000},
        {"ToolTip text", 0x123456},
    };
    return colours;
}

// Printable ASCII, 6 x 10 glyphs (the blank 4 wide and empty) with a pattern of their own.
inline std::string widget_font_bytes() {
    std::vector<FontGlyph> glyphs;
    for (uint16_t c = 32; c < 127; ++c) {
        std::vector<std::string> rows;
        const int width = c == 32 ? 4 : 6;
        // Rows 0 and 9 and column 5 stay blank, so neighbouring glyphs never touch. For 'A' (65)
        // in row 1 the sum is 2022 + 3x, which divides by 4 only at x = 2, giving "..#...".
        for (int y = 0; y < 10; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                row += c != 32 && y > 0 && y < 9 && x < 5 && (c * 31 + y * 7 + x * 3) % 4 == 0 ? '#' : '.';
            rows.push_back(row);
        }
        glyphs.push_back(drawn_glyph(c, rows));
    }
    return font_file_bytes("widget font", 10, 10, glyphs);
}

class WidgetTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The font file has to be on disk before list_font_files runs, and the scheme entries
        // below refer to it by this name.
        dir_.write("fonts/tahoma_bold_10", widget_font_bytes());
        list_font_files();
        colour_table.clear();
        // All four colours and all four fonts of an entry are the same, so a widget draws alike
        // whichever slot it picks.
        for (const auto& [name, colour] : scheme_colours())
            colour_table.set(name, TColorParam{{colour, colour, colour, colour},
                                               {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10",
                                                "tahoma_bold_10"}});
        scroll_cells_ = std::make_unique<TSurf>("ScrollbarImages");
        scroll_cells_->SetSize(32, 48, true);
        ASSERT_TRUE(scroll_cells_->Activate());
        // Two columns of three 16 x 16 cells. Only five are painted; the one at 16, 32 gets no
        // colour.
        scroll_cells_->FillRect(0, 0, 16, 16, cell_up);
        scroll_cells_->FillRect(0, 16, 16, 16, cell_down);
        scroll_cells_->FillRect(0, 32, 16, 16, cell_slider);
        scroll_cells_->FillRect(16, 0, 16, 16, cell_left);
        scroll_cells_->FillRect(16, 16, 16, 16, cell_right);
        // A plain pointer: scroll_cells_ keeps ownership, so the global must be cleared before the
        // surface is freed.
        scrollbar_images = scroll_cells_.get();
        init_toolkit();
        form_ = form(u"Widgets", 0, 0, 640, 480);
        // Matches no scheme or cell colour, so bare form is not counted as part of a widget.
        form_->BackColor = 0x102030;
        form_->Show();
    }
    // The order matters: the scroll-bar picture and the fonts stay alive while
    // ToolkitTest::TearDown runs, and scrollbar_images is nulled before its surface goes.
    void TearDown() override {
        current_tooltip = nullptr;
        ToolkitTest::TearDown();
        scrollbar_images = nullptr;
        scroll_cells_.reset();
        toolkit_surface_cache.reset();
        free_ui_fonts();
        colour_table.clear();
        lang_overrides.items.clear();
    }

    // The colour is thrown away. Every scheme entry names the same font, so the choice of "Edit
    // text" makes no difference.
    TDXFont* widget_font() {
        int32_t colour = 0;
        return get_ui_color_font("Edit text", colour);
    }
    // Repaints everything.
    void render() {
        desktop->Invalidate();
        desktop->Render();
    }
    // No bounds check: x and y must lie on the back surface.
    uint16_t at(int32_t x, int32_t y) { return window_.back_surface().row(y)[x]; }
    // Packing to 16 bits drops low bits, so two close 24-bit colours can become the same pixel.
    static uint16_t pixel(int32_t colour) { return rgb_to_pixel16(colour); }
    // Pixels of that colour in the screen rectangle.
    int count(int32_t colour, int32_t left, int32_t top, int32_t width, int32_t height) {
        // The wanted colour is packed once and compared in 16 bits. The right and bottom edges are
        // exclusive and nothing is clipped, so the rectangle must lie on the screen.
        const uint16_t p = pixel(colour);
        int n = 0;
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x) n += at(x, y) == p;
        return n;
    }
    int count_in(int32_t colour, const TDXControl& c) {
        return count(colour, c.ScreenLeft(), c.ScreenTop(), c.Width, c.Height);
    }
    // The control's rectangle on the screen against its pinned CRC.
    ::testing::AssertionResult golden(const std::string& name, const TDXControl& c,
                                      const std::filesystem::path& dir) {
        const platform::WindowSurface s = window_.back_surface();
        // The image points straight into the back surface: it starts at the control's top left
        // pixel and keeps the pitch of the whole surface. The control must therefore lie fully on
        // the screen.
        tgolden_image image{.pixels = s.row(c.ScreenTop()) + c.ScreenLeft(),
                            .width = c.Width,
                            .height = c.Height,
                            .pitch = s.pitch,
                            .is_565 = s.is_565};
        return matches_golden_image(dir, name, image);
    }
    void click(int32_t x, int32_t y) {
        // The pointer is moved first; press and release then go out at the same spot and are
        // handled by one pump.
        move_to(x, y);
        push({.kind = platform::InputEventKind::button_down, .x = x, .y = y, .button = 0});
        push({.kind = platform::InputEventKind::button_up, .x = x, .y = y, .button = 0});
        pump();
    }
    // Sends no character event, just as typed sends no key events; a test of text entry has to
    // pick the one the widget listens to.
    void key(uint16_t vk) {
        push({.kind = platform::InputEventKind::key_down, .vk = vk});
        push({.kind = platform::InputEventKind::key_up, .vk = vk});
        pump();
    }
    void typed(char16_t c) {
        push({.kind = platform::InputEventKind::character, .ch = c});
        pump();
    }

    TempDir dir_{true};
    std::unique_ptr<TSurf> scroll_cells_;
    ProbeForm* form_ = nullptr;
};

}  // namespace vnta::test
