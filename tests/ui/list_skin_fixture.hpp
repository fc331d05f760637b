#pragma once
// The skin of the scroll bars, list boxes, combo boxes and edit boxes on top of the small skin:
// plain-coloured pieces and the templates that use them.
//   vertical bar "vsb": buttons 12 x 12, slider 12 x 10, a 12 x 4 slider back tile;
//   horizontal bar "hsb": buttons 12 x 12, slider 10 x 12, a 4 x 12 slider back tile;
//   template "Bars": "v10" (vertical, 10 tiles: 64 high), "h10" (horizontal, 64 wide), "h6"
//   (horizontal, 6 tiles: 48 wide), "hflat" (44 wide, a slider as long as its back: no track length);
//   "Tree": "Hscroll" and "Vscroll" with one tile each;
//   "Lists": a list box "list" of a 60 x 64 frame with 5 rows of 12 pixels;
//   "Pick combobox": a combo box "pick" (a 50 x 14 base and a 14 x 14 drop button) whose list is
//   "window" of "Pick listbox";
//   "Edits": an 80 x 16 edit box "edit"; "Memo": an 80 x 40 box "memo" with a 60 x 30 caption.
#include <string>
#include <tuple>
#include <vector>

#include "skin_fixture.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"

namespace vnta::test {

struct tlist_piece {
    const char* name;
    int32_t width, height;
    uint32_t colour;
};

inline const std::vector<tlist_piece>& list_pieces() {
    static const std::vector<tlist_piece> pieces = {
        {"vub", 12, 12, 0xC00000}, {"vubc", 12, 12, 0xFF4040}, {"vdb", 12, 12, 0x00C000}, {"vdbc", 12, 12, 0x40FF40},
        {"vsl", 12, 10, 0xE0E0E0}, {"vbk", 12, 4, 0x303060},   {"hub", 12, 12, 0xA00000}, {"hubc", 12, 12, 0xFF6060},
        {"hdb", 12, 12, 0x00A000}, {"hdbc", 12, 12, 0x60FF60}, {"hsl", 10, 12, 0xD0D0D0}, {"hbk", 4, 12, 0x306030},
        {"hfsl", 20, 12, 0xB0B0B0}, {"lfr", 60, 64, 0x202020}, {"cbase", 50, 14, 0x405080}, {"cdb", 14, 14, 0x80A0C0},
        {"cdbc", 14, 14, 0xC0E0FF}, {"efr", 80, 16, 0x283828}, {"mfr", 80, 40, 0x382828},
    };
    return pieces;
}

class ListSkinTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        std::string sizes;
        for (const tlist_piece& p : list_pieces()) {
            dir_.write(std::string("Interface/Amer/edit/") + p.name + ".tga", plain_tga(p.width, p.height, p.colour));
            sizes += std::string("Name=") + p.name + "\nWidth=" + std::to_string(p.width) +
                     "\nHeight=" + std::to_string(p.height) + "\n-\n";
        }
        read_image_sizes(sizes, "sizes.txt");
        std::string comps;
        const std::vector<std::pair<std::string, std::string>> single = {
            {"vsb ub", "vub"},       {"vsb ub click", "vubc"}, {"vsb db", "vdb"},    {"vsb db click", "vdbc"},
            {"vsb slider", "vsl"},   {"vsb sliderback", "vbk"}, {"hsb ub", "hub"},   {"hsb ub click", "hubc"},
            {"hsb db", "hdb"},       {"hsb db click", "hdbc"}, {"hsb slider", "hsl"}, {"hsb sliderback", "hbk"},
            {"hfl ub", "hub"},       {"hfl ub click", "hubc"}, {"hfl db", "hdb"},    {"hfl db click", "hdbc"},
            {"hfl slider", "hfsl"},  {"hfl sliderback", "hbk"}, {"lframe", "lfr"},   {"cbase", "cbase"},
            {"cbase db", "cdb"},     {"cbase db click", "cdbc"}, {"eframe", "efr"},  {"mframe", "mfr"},
        };
        for (const auto& [dialog, picture] : single) comps += comp_dialog(dialog, 0, 0, {{picture, 0, 0, ""}});
        read_ui_components(comps, "UIComp.txt");
        read_ui_templates(
            "[TEMPLATE Bars]\n"
            "[Scrollbar v10]\n5 6\n10\n\"vsb\"\n\n"
            "[Scrollbar h10]\n0 0\n10\n\"hsb\"\n\n"
            "[Scrollbar h6]\n0 0\n6\n\"hsb\"\n\n"
            "[Scrollbar hflat]\n0 0\n5\n\"hfl\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Tree]\n"
            "[Scrollbar Hscroll]\n0 0\n1\n\"hsb\"\n\n"
            "[Scrollbar Vscroll]\n0 0\n1\n\"vsb\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Lists]\n"
            "[Frame list]\n10 20\n\"lframe\"\n\n"
            "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
            "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Pick combobox]\n"
            "[Combobox pick]\n0 0\n\"cbase\"\n\n"
            "[Text caption]\n2 2\n46 10\n\"Combobox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Pick listbox]\n"
            "[Frame window]\n0 0\n\"lframe\"\n\n"
            "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
            "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Edits]\n"
            "[Frame edit]\n0 0\n\"eframe\"\n\n"
            "[Text caption]\n2 3\n76 10\n\"Edit text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Memo]\n"
            "[Frame memo]\n0 0\n\"mframe\"\n\n"
            "[Text caption]\n2 2\n60 30\n\"Edit text\"\n\n"
            "[end TEMPLATE]\n",
            "UIDlg.txt");
    }
    void TearDown() override {
        mouse_repeat_interval = 0;
        SkinTest::TearDown();
    }
    static uint16_t list_colour(const std::string& piece) {
        for (const tlist_piece& p : list_pieces())
            if (piece == p.name) return pixel(static_cast<int32_t>(p.colour));
        return 0;
    }
    // Mouse events straight to a control, in its own coordinates.
    static bool mouse(TDXControl& c, uint8_t kind, int32_t x, int32_t y, uint8_t shift = 0) {
        tdxevent e;
        e.kind = kind;
        e.is_mouse = true;
        e.X = e.X2 = x;
        e.Y = e.Y2 = y;
        e.inside = x >= 0 && y >= 0 && x < c.Width && y < c.Height;
        e.shift = shift;
        return c.HandleEvent(e);
    }
    static bool key_event(TDXControl& c, uint8_t kind, int32_t key, uint8_t shift = 0) {
        tdxevent e;
        e.kind = kind;
        e.key = key;
        e.shift = shift;
        return c.HandleEvent(e);
    }
};

}  // namespace vnta::test
