#pragma once
// The command icons: the fixed table of the 239 icon codes behind the command panel's buttons
// (names, hints, research technologies, the groups a click opens), the tree of the 68 icon
// groups that says which icons a kind of unit or an opened sub-menu offers, the interface
// category of a unit, and the reader of "Interface\Buttons.txt", which places each icon in a
// cell of the panel's grid. The command key of an icon is command_key_code (screen/map_keys).
// Main thread only.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "world/unit_record.hpp"

namespace vnta {

// The state of an icon for the current selection: 0 hidden, 1 enabled, 2 disabled (the hint
// shows the reason), 3 done (a finished research).
struct TIconState {
    uint8_t state = 0;
    std::u16string reason;
    uint8_t checked = 0;  // 1: drawn pressed (the mode it stands for is active)
};

// One row of icon_table.
struct ticondef {
    uint8_t code = 0;
    int32_t technology = 0;  // the research icons' technology 1..72, else 0
    std::string_view name;   // empty for the two rows without a name
    TIconState state;
    // The cell inside the icon grid (pixels); width 0: no place in the panel, no button.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t group = 0;       // the icon group a click opens, 0 a plain command
    int32_t hint = 0;        // language text of the hint, 0 none
    int32_t short_name = 0;  // research icons: the technology's short name (hint + 1)
    int32_t picture = 0;     // column in the button picture sheet; -1 drawn as a frame
};

inline constexpr int32_t icon_count = 239;
// The rows in the order in which the command panel creates its buttons.
extern std::array<ticondef, icon_count> icon_table;
// The research icon of each technology 0..72 (entry 0 holds 0).
extern const std::array<uint8_t, 73> tech_icons;

// A set of icon codes 0..239.
struct ticonset {
    std::array<uint64_t, 4> words{};
    constexpr ticonset() = default;
    constexpr ticonset(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) add(c);
    }
    constexpr void add(int32_t code) {
        if (code >= 0 && code < 240) words[static_cast<size_t>(code) / 64] |= uint64_t{1} << (code % 64);
    }
    constexpr bool has(int32_t code) const {
        return code >= 0 && code < 240 && (words[static_cast<size_t>(code) / 64] >> (code % 64) & 1) != 0;
    }
    constexpr ticonset& operator|=(const ticonset& other) {
        for (size_t k = 0; k < words.size(); ++k) words[k] |= other.words[k];
        return *this;
    }
    constexpr bool empty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    bool operator==(const ticonset&) const = default;
};

// One row of icon_groups. Groups 0..40 are interface categories of units, 51..66 sub-menus that
// icons open; 69 is the root.
struct ticongroup {
    uint8_t code = 0;
    std::string_view name;
    uint8_t parent = 0;    // 69 for the groups under the root and for the root
    ticonset offered;      // offered by this group and every group below it
    ticonset own;          // offered by this group alone
    uint16_t option_flags = 0;  // the unit option switches (0..12) of units of this group
};
inline constexpr int32_t icon_group_count = 68;
inline constexpr uint8_t icon_group_root = 69;
extern const std::array<ticongroup, icon_group_count> icon_groups;

// The interface category of the unit the command icons are computed for (0 none).
extern uint8_t command_category;

// Row index of the icon with the code, -1 none.
int32_t find_icon(int32_t code);
// Row index of the first row whose name equals `name` ignoring letter case, -1 none.
int32_t find_icon_by_name(std::string_view name);
// The technology of the code's row (0 for a code without a row).
int32_t icon_technology(int32_t code);
// The research icon of a technology (0 outside 0..72).
int32_t technology_icon(int32_t technology);

// The setters of the plain availability rules: state 1 when shown, else 0, and checked 0; the
// same with the given checked value; state 1 when both a and b hold, checked kept.
void set_icon_state(bool show, TIconState& state);
void set_icon_state_checked(bool show, uint8_t checked, TIconState& state);
void set_icon_state_both(bool a, bool b, TIconState& state);

// The building kind an icon places; -1 for any other icon, or with strict an Exception
// "Icon IT_<name> is not building".
int32_t icon_building_kind(int32_t code, bool strict);

// Row index of the group, -1 none.
int32_t find_icon_group(int32_t code);
// Whether `ancestor` is the group itself or one of its ancestors below the root.
bool group_is_within(int32_t group, int32_t ancestor);
// The icons the command panel offers for a group: the own set of the group itself and the
// offered sets of it and of its ancestors below the root (empty for an unknown group).
ticonset group_icon_set(int32_t group);
// The group under the root that the group lies in, times 65536, plus the OR of the option
// flags on the way (0 for the root and unknown groups).
int32_t group_option_flags(int32_t group);

// The interface category of a vehicle (9), a person by its person key, a building by its kind.
int32_t ui_category_for(bool is_vehicle, bool is_person, bool is_building, int32_t building_kind,
                        int32_t person_key);
// The category of a unit: a person by the class type of its class; 0 for none.
int32_t unit_ui_category(pjednotka unit);

// Reads "Interface\Buttons.txt" through the data layer into the layout columns of icon_table
// (parse_icon_layout); EInOutError when the file is missing or a number is no number.
void load_icon_layout();
// The lines of a layout text: cell, half flag and picture column in free format, then the rest
// of the line as the icon's name. The layout columns are cleared first; a later line for an icon
// replaces an earlier one; an unknown name does nothing. EInOutError naming the line for a field
// that is no integer.
void parse_icon_layout(std::string_view text);

}  // namespace vnta
