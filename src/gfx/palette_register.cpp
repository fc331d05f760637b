/*
 * Keeps a list of 16-bit palettes and recolours them by rules read from text profiles. Colours
 * travel from an entry's registered copy into floating-point vectors, through the global rules and
 * then the mission rules, and back into the lower half of the live palette; the upper half is then
 * derived from that result. Working from the registered copy lets profiles change without earlier
 * results piling up. Loading profiles does not touch palettes already registered: they change at
 * the next register_palette or reapply_profiles. Entries hold plain pointers to palettes owned
 * elsewhere, so a palette must be unregistered before its memory goes.
 */
#include "gfx/palette_register.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_file.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/error.hpp"

namespace vnta {

std::vector<tpaletteentry> palette_entries;
pcolorprofile global_color_profile;
pcolorprofile mission_color_profile;

namespace {

// Vectors stay finite whatever a profile multiplies them by, so no rule can turn them into
// infinities or NaN that later rules would carry on.
constexpr double vector_limit = 1.0e9;

// NaN is the one value unequal to itself; it is caught first because clamp would let it through.
double bounded(double v) {
    if (!(v == v)) return 0;
    return std::clamp(v, -vector_limit, vector_limit);
}

// Reads the registered colours, not the live palette, and only the lower 256, since the upper half
// is rebuilt from those.
void take_vectors(tpaletteentry& e) {
    for (size_t i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        color16_to_rgb(e.registered[i], r, g, b);
        e.vectors[i] = {double(r), double(g), double(b)};
    }
}

void store_vectors(tpaletteentry& e) {
    for (size_t i = 0; i < 256; ++i)
        e.palette[i] = rgb_to_color16_real(e.vectors[i][0], e.vectors[i][1], e.vectors[i][2]);
}

// The position in the table is the kind number ("tree" gives 3), so the order must match the
// palette_kind constants. An unlisted word gives palette_kind_other, so such a condition selects
// palettes of kind 0.
int32_t kind_of_word(std::string_view w) {
    static constexpr std::array<std::string_view, 9> words = {
        "", "terrain", "grass", "tree", "single_tree", "boulder", "human", "vehicle", "building"};
    for (size_t k = 1; k < words.size(); ++k)
        if (w == words[k]) return static_cast<int32_t>(k);
    return palette_kind_other;
}

bool condition_holds(const tcolorcom& c, const tpaletteentry& e, bool& known) {
    known = true;
    switch (c.code) {
        case color_cond_type: return e.kind == c.values[0];
        case color_cond_subtype: return e.subtype == c.values[0];
        case color_cond_index: return e.index == c.values[0];
        // An empty text is found in every name, so this condition then holds for every palette.
        case color_cond_inident: return e.name.find(c.text) != std::string::npos;
        // Names are cut to palette_name_max characters at registration, so a longer word never
        // matches here or above.
        case color_cond_ident: return e.name == c.text;
        default: known = false; return true;
    }
}

// All known conditions must hold, and a rule without conditions applies to every palette. For "not
// type tree" on a tree, test and negated are both true, so the rule is rejected.
bool rule_applies(const tcolorrule& rule, const tpaletteentry& e) {
    if (rule.actions.empty()) return false;
    for (const tcolorcom& c : rule.conditions) {
        bool known = true;
        const bool test = condition_holds(c, e, known);
        if (!known) continue;  // an unknown condition never changes the result
        if (test == c.negated) return false;
    }
    return true;
}

// Actions work on unrounded vectors that may pass 255 in between: 200 at 150 percent is 300, and a
// following 50 percent gives 150, not 127.
void apply_action(const tcolorcom& a, tpaletteentry& e) {
    for (auto& v : e.vectors) {
        switch (a.code) {
            case color_action_rgb:
                for (size_t ch = 0; ch < 3; ++ch) v[ch] = v[ch] * a.values[ch] / 100.0;
                break;
            case color_action_all:
                for (size_t ch = 0; ch < 3; ++ch) v[ch] = v[ch] * a.values[0] / 100.0;
                break;
            case color_action_hue:
            case color_action_sat: {
                double h, s, l;
                // The conversion limits channels to 0..255 first, so brightness above 255 gained
                // from earlier actions is lost here.
                rgb_to_hsl(v[0], v[1], v[2], h, s, l);
                // Adding 360 before the last fmod keeps the sum from going negative: hue 10 turned
                // by -400 is 10 - 40 + 360 = 330.
                if (a.code == color_action_hue) {
                    // Any turn, however large or negative, lands in 0..359.
                    h = std::fmod(h + std::fmod(double(a.values[0]), 360.0) + 360.0, 360.0);
                } else {
                    // Saturation 50 at 150 percent becomes 75, and 80 stops at 100. A grey has
                    // saturation 0 and stays grey.
                    s = a.values[0] < 0 ? 0.0 : std::min(100.0, std::nearbyint(s * a.values[0] / 100.0));
                }
                hsl_to_rgb(h, s, l, v[0], v[1], v[2]);
                break;
            }
            // Blends towards the given colour: at 25 percent, a channel of 100 and a tint of 200
            // give 50 + 75 = 125.
            case color_action_add: {
                uint8_t cr, cg, cb;
                tcolor_to_rgb(static_cast<uint32_t>(a.values[1]), cr, cg, cb);
                const std::array<double, 3> c = {double(cr), double(cg), double(cb)};
                const double p = a.values[0];
                for (size_t ch = 0; ch < 3; ++ch) v[ch] = p / 100.0 * c[ch] + (100.0 - p) / 100.0 * v[ch];
                break;
            }
            // Contrast stretches around 128: 178 at 150 percent becomes 50 * 1.5 + 128 = 203. Zero
            // percent makes every channel 128.
            case color_action_contr:
                for (size_t ch = 0; ch < 3; ++ch)
                    v[ch] = std::clamp(std::nearbyint((v[ch] - 128.0) * a.values[0] / 100.0 + 128.0), 0.0, 255.0);
                break;
            default: return;
        }
        for (double& ch : v) ch = bounded(ch);
    }
}

// Later rules see the colours left by earlier ones, so their order matters. A nil profile changes
// nothing.
void apply_profile(const tcolorprofile* profile, tpaletteentry& e) {
    if (!profile) return;
    for (const tcolorrule& rule : profile->rules) {
        if (!rule_applies(rule, e)) continue;
        for (const tcolorcom& a : rule.actions) apply_action(a, e);
    }
}

int32_t read_number(tsoubor& f, std::string_view name) {
    const std::string w = soubor_read_word(f);
    try {
        return text_to_int(w);
    } catch (const EConvertError& error) {
        throw EConvertError(std::string(name) + " line " + std::to_string(f.word_line) + ": " + error.what());
    }
}

}  // namespace

void rgb_to_hsl(double r, double g, double b, double& h, double& s, double& l) {
    r = std::clamp(r, 0.0, 255.0) / 255.0;
    g = std::clamp(g, 0.0, 255.0) / 255.0;
    b = std::clamp(b, 0.0, 255.0) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    l = (mx + mn) / 2.0;
    // Greys leave here because the divisions below need d above 0.
    if (d == 0) {
        h = 0;
        s = 0;
    } else {
        s = l > 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);
        // With red largest and g below b the quotient is negative, so 6 is added: (255, 0, 127.5)
        // gives -0.5 + 6 = 5.5, hue 330.
        if (mx == r) h = (g - b) / d + (g < b ? 6.0 : 0.0);
        else if (mx == g) h = (b - r) / d + 2.0;
        else h = (r - g) / d + 4.0;
        h *= 60.0;
        // A tiny negative quotient plus 6 can round to exactly 6, which would give 360.
        if (h >= 360.0) h -= 360.0;
    }
    s *= 100.0;
    l *= 100.0;
}

void hsl_to_rgb(double h, double s, double l, double& r, double& g, double& b) {
    s = std::clamp(s, 0.0, 100.0) / 100.0;
    l = std::clamp(l, 0.0, 100.0) / 100.0;
    if (s == 0) {
        r = g = b = l * 255.0;
        return;
    }
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    // Corrects t by one turn at most, so the hue must already be in 0..360. Hue 330, saturation
    // 100, lightness 50 give q = 1 and p = 0; red's t of 1.25 wraps to 0.25 and yields 255, green
    // yields 0 and blue 127.5.
    auto channel = [&](double t) {
        if (t < 0) t += 1.0;
        if (t > 1) t -= 1.0;
        if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        return p;
    };
    const double hk = h / 360.0;
    r = channel(hk + 1.0 / 3.0) * 255.0;
    g = channel(hk) * 255.0;
    b = channel(hk - 1.0 / 3.0) * 255.0;
}

// Starts from the vectors as they stand, so a second call without take_vectors in between would
// apply the rules twice. The caller must rebuild the upper half and refresh the applied copy
// afterwards.
void apply_color_profiles(tpaletteentry& e) {
    apply_profile(global_color_profile.get(), e);
    apply_profile(mission_color_profile.get(), e);
    store_vectors(e);
}

// Entries are found by address, so registering a palette again updates its entry instead of adding
// one. The buffer must hold 512 colours.
void register_palette(uint16_t* palette, int32_t kind, int32_t subtype, std::string_view name, int32_t index) {
    if (!palette) return;
    auto it = std::find_if(palette_entries.begin(), palette_entries.end(),
                           [&](const tpaletteentry& e) { return e.palette == palette; });
    const bool known = it != palette_entries.end();
    if (!known) {
        // Growing the vector can move the entries, so references to them do not survive a
        // registration.
        palette_entries.emplace_back();
        it = palette_entries.end() - 1;
    }
    tpaletteentry& e = *it;
    e.palette = palette;
    // New colours become the registered ones; the register's own result is not taken for them.
    if (!known || !std::equal(e.applied.begin(), e.applied.end(), palette))
        std::copy(palette, palette + tpalette16_entries, e.registered.begin());
    take_vectors(e);
    e.kind = kind;
    e.subtype = subtype;
    e.index = index;
    e.name = std::string(name.substr(0, palette_name_max));
    apply_color_profiles(e);
    // The dimmed half needs the recoloured lower half, and the applied copy must come last to
    // cover both. Otherwise the next registration would mistake the register's own result for new
    // colours.
    build_dimmed_palette(palette);
    std::copy(palette, palette + tpalette16_entries, e.applied.begin());
}

void unregister_palette(tpalette16& palette) {
    if (!palette) return;
    const uint16_t* p = palette.get();
    // Entries go before the memory does, so none is left dangling. Later entries move down, which
    // changes the numbers reapply_profiles takes.
    std::erase_if(palette_entries, [&](const tpaletteentry& e) { return e.palette == p; });
    palette.reset();
}

void restore_palette(uint16_t* palette) {
    if (!palette) return;
    for (tpaletteentry& e : palette_entries) {
        if (e.palette != palette) continue;
        std::copy(e.registered.begin(), e.registered.end(), palette);
        take_vectors(e);
    }
}

// Out-of-range numbers are ignored. Colours written straight into the palette since its
// registration are overwritten.
void reapply_profiles(int32_t entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= palette_entries.size()) return;
    tpaletteentry& e = palette_entries[static_cast<size_t>(entry)];
    std::copy(e.registered.begin(), e.registered.end(), e.palette);
    take_vectors(e);
    apply_color_profiles(e);
    build_dimmed_palette(e.palette);
    std::copy(e.palette, e.palette + tpalette16_entries, e.applied.begin());
}

namespace {

pcolorprofile parse_words(tsoubor& f, std::string_view name) {
    auto profile = std::make_unique<tcolorprofile>();
    for (;;) {
        const std::string w = soubor_read_word(f);
        // A text without "begin" gives a profile with no rules, not nil.
        if (is_end_word(w)) return profile;
        if (w == "begin") break;
    }
    profile->rules.emplace_back();
    auto add_item = [&](std::vector<tcolorcom>& list) -> tcolorcom& {
        // Conditions and actions are separate lists, each checked against the limit on its own.
        if (list.size() >= max_color_items)
            throw EConvertError(std::string(name) + " line " + std::to_string(f.word_line) + ": too many items in one rule");
        return list.emplace_back();
    };
    for (;;) {
        std::string w = soubor_read_word(f);
        if (is_end_word(w) || w == "end") break;
        // Fetched anew for each word, because opening a rule can move the others.
        tcolorrule& rule = profile->rules.back();
        if (w == "new") {
            if (profile->rules.size() >= max_color_rules)
                throw EConvertError(std::string(name) + " line " + std::to_string(f.word_line) + ": too many rules");
            profile->rules.emplace_back();
        } else if (w == "?") {
            tcolorcom& c = add_item(rule.conditions);
            w = soubor_read_word(f);
            // Repeated "not" words do not cancel out; two negate just as one does.
            while (w == "not") {
                c.negated = true;
                w = soubor_read_word(f);
            }
            if (w == "type") {
                c.code = color_cond_type;
                c.values[0] = kind_of_word(soubor_read_word(f));
            } else if (w == "subtype") {
                c.code = color_cond_subtype;
                c.values[0] = read_number(f, name);
            } else if (w == "index") {
                c.code = color_cond_index;
                c.values[0] = read_number(f, name);
            } else if (w == "inident" || w == "ident") {
                c.code = w == "ident" ? color_cond_ident : color_cond_inident;
                c.text = soubor_read_word(f);
                if (is_end_word(c.text)) c.text.clear();
            } else {
                // The operand of an unknown word is not skipped: it is read next as an ordinary
                // word, so "new" there would open a rule.
                c.code = color_cond_unknown;
                if (is_end_word(w)) break;
            }
        } else if (w == "!") {
            tcolorcom& a = add_item(rule.actions);
            w = soubor_read_word(f);
            if (w == "rgb") {
                a.code = color_action_rgb;
                for (int32_t& v : a.values) v = read_number(f, name);
            } else if (w == "all" || w == "hue" || w == "sat" || w == "contr") {
                a.code = w == "all" ? color_action_all
                         : w == "hue" ? color_action_hue
                         : w == "sat" ? color_action_sat
                                      : color_action_contr;
                a.values[0] = read_number(f, name);
            } else if (w == "add") {
                a.code = color_action_add;
                a.values[0] = read_number(f, name);
                a.values[1] = soubor_read_hex(f);
            } else {
                a.code = color_action_unknown;
                if (is_end_word(w)) break;
            }
        }
    }
    return profile;
}

}  // namespace

pcolorprofile parse_color_profile_text(std::string text, std::string_view name) {
    tsoubor f;
    soubor_open_text(f, std::move(text));
    return parse_words(f, name);
}

pcolorprofile parse_color_profile(std::string_view file_name) {
    tsoubor f;
    soubor_open(f, file_name);
    if (f.not_found) return nullptr;
    return parse_words(f, file_name);
}

void free_color_profile(pcolorprofile& profile) { profile.reset(); }

// Both old profiles go first, so if the global file raises, neither is left; if the mission's
// raises, the new global one stays in place.
void load_color_profiles(std::string_view mission_profile) {
    free_color_profiles();
    global_color_profile = parse_color_profile(global_color_profile_name);
    if (!mission_profile.empty()) mission_color_profile = parse_color_profile(mission_profile);
}

void free_color_profiles() {
    free_color_profile(global_color_profile);
    free_color_profile(mission_color_profile);
}

// Unpacked (200, 100, 50) gives grey 135 and becomes (95, 70, 57). The largest result is 85 + 63 =
// 148, so the casts lose nothing.
void build_dimmed_palette(uint16_t* palette) {
    if (!palette) return;
    for (size_t i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        color16_to_rgb(palette[i], r, g, b);
        const int32_t grey = (4 * r + 5 * g + b) / 10;
        palette[256 + i] = rgb_to_color16(static_cast<uint8_t>(grey / 3 + r / 4), static_cast<uint8_t>(grey / 3 + g / 4),
                                          static_cast<uint8_t>(grey / 3 + b / 4));
    }
}

// Overwrites the source colours, so it is not repeatable: a second run would average the red ramp
// and cut it to about a third.
void build_entrance_palette(uint16_t* palette) {
    if (!palette) return;
    for (size_t i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        color16_to_rgb(palette[i], r, g, b);
        const auto grey = static_cast<uint8_t>((r + g + b) / 3);
        palette[256 + i] = rgb_to_color16(0, grey, 0);
        palette[i] = rgb_to_color16(grey, 0, 0);
    }
}

}  // namespace vnta
