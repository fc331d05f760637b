#pragma once
// The palette register and the colour profiles.
//
// Every paletted picture set of the world registers its 16-bit palette here under a kind, two
// numbers and a name. The register keeps the colours the palette had when it was registered and
// applies the colour profiles to it: the global profile "data\GlobalColorProfile\colors.txt" and
// the current mission's "colors.txt". A profile is a list of rules; a rule selects palettes by kind,
// numbers or name and adjusts their colours (per-channel brightness, hue, saturation, tint,
// contrast). Only drawing reads the result. Main thread only.
//
// Profile grammar (words of the text tokenizer): everything up to "begin" is skipped; after it a
// first rule is open. Then, until "end" or the end of the file:
//   new                       opens a new rule
//   ? {not} type WORD         terrain, grass, tree, single_tree, boulder, human, vehicle, building
//   ? {not} subtype N | index N | inident WORD | ident WORD
//   ! rgb R G B | all P | hue D | sat P | add P COLOUR | contr P
// any other word after "?" or "!" makes an unknown condition (never changes the result) or an
// unknown action (no effect); other words are ignored. Numbers are integers, the colour of "add"
// is hexadecimal 0x00BBGGRR.
//
// Profiles are outside input: a number that is no integer raises EConvertError naming the file
// and line; a file holds at most max_color_rules rules and max_color_items items per rule, beyond
// which the reader raises EConvertError too.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/picset.hpp"

namespace vnta {

// Palette kinds, the values of the profile's "type" condition.
inline constexpr int32_t palette_kind_other = 0;
inline constexpr int32_t palette_kind_terrain = 1;
inline constexpr int32_t palette_kind_grass = 2;
inline constexpr int32_t palette_kind_tree = 3;
inline constexpr int32_t palette_kind_single_tree = 4;
inline constexpr int32_t palette_kind_boulder = 5;
inline constexpr int32_t palette_kind_human = 6;
inline constexpr int32_t palette_kind_vehicle = 7;
inline constexpr int32_t palette_kind_building = 8;

// Condition codes.
inline constexpr int32_t color_cond_unknown = 0;
inline constexpr int32_t color_cond_type = 1;
inline constexpr int32_t color_cond_subtype = 2;
inline constexpr int32_t color_cond_index = 3;
inline constexpr int32_t color_cond_inident = 4;
inline constexpr int32_t color_cond_ident = 5;
// Action codes.
inline constexpr int32_t color_action_unknown = 0;
inline constexpr int32_t color_action_rgb = 21;
inline constexpr int32_t color_action_all = 22;
inline constexpr int32_t color_action_hue = 23;
inline constexpr int32_t color_action_sat = 24;
inline constexpr int32_t color_action_add = 25;
inline constexpr int32_t color_action_contr = 26;

inline constexpr size_t palette_name_max = 40;
inline constexpr size_t max_color_rules = 10000;
inline constexpr size_t max_color_items = 1000;

// One condition or action of a rule.
struct tcolorcom {
    bool negated = false;
    int32_t code = 0;
    std::array<int32_t, 3> values{};
    std::string text;
};

struct tcolorrule {
    std::vector<tcolorcom> conditions;
    std::vector<tcolorcom> actions;
};

struct tcolorprofile {
    std::vector<tcolorrule> rules;
};
using pcolorprofile = std::unique_ptr<tcolorprofile>;

// One registered palette.
struct tpaletteentry {
    int32_t kind = 0;
    int32_t subtype = 0;
    int32_t index = 0;
    uint16_t* palette = nullptr;
    std::array<uint16_t, tpalette16_entries> registered{};
    // The 512 colours the register last left in the palette (profiles applied, dimmed half
    // rebuilt): a palette that still holds them was given no new colours since.
    std::array<uint16_t, tpalette16_entries> applied{};
    std::array<std::array<double, 3>, 256> vectors{};  // red, green, blue on 0..255
    std::string name;                                  // at most 40 characters
};

// The register, in registration order.
extern std::vector<tpaletteentry> palette_entries;
extern pcolorprofile global_color_profile;
extern pcolorprofile mission_color_profile;

inline constexpr std::string_view global_color_profile_name = "data\\GlobalColorProfile\\colors.txt";

// Registers the palette (or refreshes its entry): takes its 512 colours as the registered ones,
// applies the global and then the mission profile and rebuilds entries 256..511. A palette
// registered again that still holds what the register left in it keeps its registered colours:
// the profiles are applied to them anew, never on top of their own result. Nothing for nil.
void register_palette(uint16_t* palette, int32_t kind, int32_t subtype, std::string_view name, int32_t index);
// Removes every entry of the palette, frees it and leaves the pointer nil.
void unregister_palette(tpalette16& palette);
// Puts the registered colours back into the palette (every entry of it) and resets its vectors;
// no profile is applied.
void restore_palette(uint16_t* palette);
// Entry `entry` (0-based) gets its registered colours back and the profiles applied again.
void reapply_profiles(int32_t entry);

// Nil when the file does not exist.
pcolorprofile parse_color_profile(std::string_view file_name);
// The same from the text of a file; `name` is used in error texts.
pcolorprofile parse_color_profile_text(std::string text, std::string_view name);
void free_color_profile(pcolorprofile& profile);
// Parses the global profile and the mission's (given by its data name).
void load_color_profiles(std::string_view mission_profile);
void free_color_profiles();

// The profiles' rules applied to one entry, from its current vectors.
void apply_color_profiles(tpaletteentry& entry);

// Entries 256..511 from 0..255: grey = (4r + 5g + b) div 10, channel' = grey div 3 + channel div 4.
void build_dimmed_palette(uint16_t* palette);
// grey = (r + g + b) div 3: entry 256 + i becomes (0, grey, 0) and entry i (grey, 0, 0).
void build_entrance_palette(uint16_t* palette);

// HSL with hue in degrees (0 <= h < 360), saturation and lightness 0..100, over channels 0..255.
void rgb_to_hsl(double r, double g, double b, double& h, double& s, double& l);
void hsl_to_rgb(double h, double s, double l, double& r, double& g, double& b);

}  // namespace vnta
