#pragma once
// The interface definitions read from two text files of the interface data: the layout of the
// controls (Interface\ui.txt: named rectangles, one per interface style) and the colours and
// fonts of texts (Interface\UIColors.txt: 256 palette lines, then named colours with a font per
// interface side). Both files come from mods: the readers check every line and raise
// EUIDefinitionError naming the file, the line and the entry for a line they cannot use.
// Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

class EUIDefinitionError : public Exception {
public:
    using Exception::Exception;
};

// 0 alien; 1, 4, 7 the first side, 2, 5, 8 the second, 3, 6, 9 the third; 1-3 for screens 1024
// pixels wide, 4-6 for 800, 7-9 for 640.
extern int32_t interface_style;
// The interface side of a style: 0 for style 0, else ((style - 1) mod 3) + 1.
int32_t interface_side(int32_t style);

struct tlayout_slot {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool FromFile = false;  // the slot was read from the file, not copied
    friend bool operator==(const tlayout_slot&, const tlayout_slot&) = default;
};

struct tlayout_entry {
    int32_t StyleCount = 0;  // the number of style blocks the file gave
    std::array<tlayout_slot, 10> Slots{};  // per interface style
    friend bool operator==(const tlayout_entry&, const tlayout_entry&) = default;
};

// Names with their values; lookups ignore letter case (ASCII), the list keeps the order in which
// names were first added, and a name read again replaces the values in place. References to the
// values stay valid while names are added (controls keep the entries they bound).
template <typename Value>
class tnamed_table {
public:
    struct Item {
        std::string name;
        Value value;
    };
    void set(std::string_view name, const Value& value);
    const Value* find(std::string_view name) const;
    const std::deque<Item>& items() const { return items_; }
    void clear();

private:
    std::deque<Item> items_;
    std::map<std::string, size_t> index_;  // lower-cased name -> position in items_
};

struct TColorParam {
    std::array<int32_t, 4> colours{};   // $RRGGBB for the interface sides 0, 1, 2 and 3
    std::array<std::string, 4> fonts;   // font names for the sides 0..3
    friend bool operator==(const TColorParam&, const TColorParam&) = default;
};

extern tnamed_table<tlayout_entry> layout_table;
extern tnamed_table<TColorParam> colour_table;
// Only the colours are used; the first 28 are the colour cells of the developer colour dialog.
extern std::array<TColorParam, 256> palette_table;

inline constexpr std::string_view ui_layout_file = "Interface\\ui.txt";
inline constexpr std::string_view ui_colors_file = "Interface\\UIColors.txt";
inline constexpr std::string_view ui_colors_japanese_file = "Interface\\UIColorsJAP.txt";

// The readers of the file texts, into the tables (names already there are replaced, others
// added). `file` names the file in error messages.
void read_ui_layout(std::string_view text, std::string_view file);
void read_ui_colors(std::string_view text, std::string_view file);
// The text save_ui_colors writes.
std::string ui_colors_text();

// Interface\ui.txt through the data-file layer; EInOutError when no layer holds it.
void load_ui_layout();
// Interface\UIColorsJAP.txt while the Japanese texts are active, else Interface\UIColors.txt.
void load_ui_colors();
// The colour file that load_ui_colors reads now.
std::string_view ui_colors_file_name();
// Rewrites the colour file last read (UIColors.txt before any) where the data layer keeps its
// loose copy.
void save_ui_colors();

// The layout entry; "Unknown UI parameter \"name\"" (EUIDefinitionError) when there is none.
const tlayout_entry& get_ui_parameter(std::string_view name);
// The colour for the current interface style's side; "Unknown color: \"name\"" when none.
int32_t get_ui_color(std::string_view name);
// The colour entry (colours and fonts); the same error when none.
const TColorParam& get_ui_color_param(std::string_view name);

// The pak layer's hook for a missing pak: language text 492 with OK and Cancel; Cancel ends the
// program with exit code 1.
void confirm_missing_pak(std::string_view pak_name);

}  // namespace vnta
