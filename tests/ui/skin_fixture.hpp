/*
 * Builds a whole skin from generated pictures and texts, so that a test can tell from one pixel
 * which piece was drawn. SetUp writes a picture and a size entry for each piece, then reads the
 * sizes, the component dialogs and the templates in that order. A piece's name ties these
 * together: it is the key of its colour, its file name, its size entry and the picture of its
 * dialog item. Tests derive from SkinTest and fetch elements by name; TearDown destroys the
 * widgets before it empties the tables.
 */
#pragma once
// A small skin on the widget fixture: a nine-slice frame "frame" (corners 10 x 10, edges 20 long,
// middle 20 x 20), a button "btn" of three pieces (ends 4 x 12, a middle 8 x 12) in four looks, a
// check box "box" (16 x 16) in four looks, each piece a plain colour of its own, and the templates
// that use them. The tables are emptied afterwards.
#include <map>
#include <string>

#include "gfx/surface_text.hpp"
#include "platform/text_encoding.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_templates.hpp"
#include "widget_fixture.hpp"

namespace vnta::test {

// The colour is given as 0xRRGGBB and the alpha byte is filled in here. Width and height are cut
// to 16 bits for the picture, so they must fit.
inline std::string plain_tga(int32_t width, int32_t height, uint32_t colour) {
    return tga_true_colour(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF000000u | colour), 24);
}

// The UIComp lines of a dialog: "[dialog name]", the origin, a skipped line, the items.
struct tcomp_piece {
    // The piece's bare name, without folder or extension.
    std::string picture;
    // Relative to the dialog's origin; comp_dialog adds the origin when it writes them.
    int32_t x, y;
    std::string kind;
};
// Positions are written as absolute: with origin 5, 7 a piece at 10, 10 becomes "15 17". An empty
// kind still gives its line, so every item has the same number of lines.
inline std::string comp_dialog(const std::string& name, int32_t ox, int32_t oy, const std::vector<tcomp_piece>& pieces) {
    std::string out = "[dialog " + name + "]\n" + std::to_string(ox) + " " + std::to_string(oy) + "\nskipped\n";
    for (const tcomp_piece& p : pieces)
        out += "[item]\n\"" + p.picture + "\"\n" + std::to_string(p.x + ox) + " " + std::to_string(p.y + oy) + "\n" +
               p.kind + "\n";
    return out + "[end]\n";
}

// Columns and rows start at 0, 10 and 30, which follows from corners of 10 and edges of 20; the
// whole frame is 40 x 40.
inline std::vector<tcomp_piece> nine_slice(const std::string& p) {
    return {{p + "lt", 0, 0, "Left top"},     {p + "mt", 10, 0, "Middle top"},     {p + "rt", 30, 0, "Right top"},
            {p + "lm", 0, 10, "Left middle"}, {p + "mm", 10, 10, "Middle middle"}, {p + "rm", 30, 10, "Right middle"},
            {p + "lb", 0, 30, "Left bottom"}, {p + "mb", 10, 30, "Middle bottom"}, {p + "rb", 30, 30, "Right bottom"}};
}

// The colours of the pieces.
inline const std::map<std::string, uint32_t>& piece_colours() {
    // SetUp makes files from these keys, so a piece used in a dialog needs an entry here. The
    // colours must differ, or a pixel would no longer identify its piece.
    static const std::map<std::string, uint32_t> colours = {
        {"flt", 0xFF0000}, {"fmt", 0x00FF00}, {"frt", 0x2020C0}, {"flm", 0xFFFF00}, {"fmm", 0x404040},
        {"frm", 0x00FFFF}, {"flb", 0xFF00FF}, {"fmb", 0x808000}, {"frb", 0x008080},
        {"bl", 0x203040}, {"bm", 0x304050}, {"br", 0x405060},
        {"bcl", 0x602020}, {"bcm", 0x703030}, {"bcr", 0x804040},
        {"bol", 0x206020}, {"bom", 0x307030}, {"bor", 0x408040},
        {"bdl", 0x505050}, {"bdm", 0x606060}, {"bdr", 0x707070},
        {"cb", 0x101060}, {"cbon", 0x10A010}, {"cbd", 0x484848}, {"cbdon", 0x487048},
    };
    return colours;
}

// The size is read from the name. Frame pieces are "f", column, row: "fmt" is 20 x 10 and "flm" is
// 10 x 20. Names with "c" are check boxes; the rest are button pieces, where a final "m" means the
// wide middle, so "bcm" is 8 x 12.
inline std::pair<int32_t, int32_t> piece_size(const std::string& name) {
    if (name[0] == 'f') {
        const char col = name[1], row = name[2];
        return {col == 'm' ? 20 : 10, row == 'm' ? 20 : 10};
    }
    if (name[0] == 'c') return {16, 16};
    return {name.back() == 'm' ? 8 : 4, 12};
}

class SkinTest : public WidgetTest {
protected:
    void SetUp() override {
        // Comes first because the base fixture provides the folder the pictures are written to.
        WidgetTest::SetUp();
        std::string sizes;
        for (const auto& [name, colour] : piece_colours()) {
            const auto [w, h] = piece_size(name);
            dir_.write("Interface/Amer/edit/" + name + ".tga", plain_tga(w, h, colour));
            sizes += "Name=" + name + "\nWidth=" + std::to_string(w) + "\nHeight=" + std::to_string(h) + "\n-\n";
        }
        read_image_sizes(sizes, "sizes.txt");
        std::string comps = comp_dialog("frame", 5, 7, nine_slice("f"));
        // Each look is a dialog of its own, named by the base name plus a suffix. The pieces sit
        // at 0, 4 and 12, since 4 + 8 = 12, which makes a button 16 wide.
        for (const auto& [look, p] : std::vector<std::pair<std::string, std::string>>{
                 {"btn", "b"}, {"btn click", "bc"}, {"btn over", "bo"}, {"btn disable", "bd"}})
            comps += comp_dialog(look, 0, 0, {{p + "l", 0, 0, "Left top"}, {p + "m", 4, 0, "Middle top"},
                                              {p + "r", 12, 0, "Right top"}});
        for (const auto& [look, p] : std::vector<std::pair<std::string, std::string>>{
                 {"box", "cb"}, {"box on", "cbon"}, {"box disable", "cbd"}, {"box disable on", "cbdon"}})
            comps += comp_dialog(look, 0, 0, {{p, 0, 0, ""}});
        read_ui_components(comps, "UIComp.txt");
        read_ui_templates(
            "[TEMPLATE Skin]\n"
            "[FrameFlow frame]\n3 4\n3 2\n\"frame\"\n\n"
            "[ButtonFlow button]\n20 30\n2\n\"btn\"\n\"Button text\"\n\n"
            "[Checkbox box]\n40 50\n\"box\"\n\"CheckBox text\"\n\n"
            "[end TEMPLATE]\n",
            "UIDlg.txt");
    }
    void TearDown() override {
        // Relies on destroy_tree taking the child out of the desktop's list; otherwise the loop
        // would not end. Going from the back destroys the last child first.
        if (desktop)
            while (!desktop->Children.empty()) destroy_tree(desktop->Children.back());
        template_groups.clear();
        image_sizes.clear();
        ui_templates.clear();
        ui_components.clear();
        skinned_button_sound_hook = nullptr;
        WidgetTest::TearDown();
    }
    // Gives the colour in the screen's 16-bit form, for comparison with a drawn pixel. An unknown
    // piece name throws from at().
    static uint16_t colour_of(const std::string& piece) { return pixel(static_cast<int32_t>(piece_colours().at(piece))); }
    // Takes the element names of the template, "frame", "button" or "box", not the dialog names:
    // "button" is drawn with the "btn" dialogs.
    OElement element(const std::string& name) {
        OElement e;
        get_template_element("Skin", name, e);
        return e;
    }
    size_t group_count() const { return template_groups.items.size(); }
};

}  // namespace vnta::test
