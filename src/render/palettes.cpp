/*
 * Builds, recolours and frees the 16-bit palettes of persons, vehicles, buildings, corpses,
 * projectiles, battle flags, cursors and grass. Preparing an object drops its old palettes, copies
 * the neutral palettes of its picture sets and paints ramps of 24 shades over them in side, skin
 * or hair colours; a change of side later repaints the object's own copies. Since objects hold
 * copies, the sets must be loaded first, and a change to a set's palette shows only once the
 * copies are made again. A missing set yields a nil palette, which the painting routines pass
 * over. install_palette_hooks ties all this to the simulation, the mission loader and the game
 * start, and clear_palette_hooks unties it.
 */
#include "render/palettes.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/palette_register.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/unit_faces.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "sim/building_occupants.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/unit_creation.hpp"
#include "world/battle_flags.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"
#include "world/mission_state.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Channels come out as doubles so that the callers can scale and mix them without rounding in
// between.
void unpack(uint16_t pixel, double& r, double& g, double& b) {
    uint8_t r8, g8, b8;
    color16_to_rgb(pixel, r8, g8, b8);
    r = r8;
    g = g8;
    b = b8;
}

// The casts cut the fraction off instead of rounding, so callers round first: 99.9 would be packed
// as 99.
uint16_t pack(double r, double g, double b) {
    return rgb_to_color16_clamped(static_cast<int32_t>(r), static_cast<int32_t>(g), static_cast<int32_t>(b));
}

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The neutral set of a person's body or fall table; nil outside the table.
const tgraphicset* person_cell(const decltype(person_body_sets)& table, int32_t nation, int32_t class_, int32_t sex) {
    if (!in(nation, 0, person_nations - 1) || !in(class_, 1, person_classes - 1) || !in(sex, 1, person_sexes - 1))
        return nullptr;
    return &table[size_t(nation)][size_t(class_)][size_t(sex)];
}

const uint16_t* person_palette(const decltype(person_body_sets)& table, int32_t nation, int32_t class_, int32_t sex) {
    const tgraphicset* s = person_cell(table, nation, class_, sex);
    return s ? s->palette.get() : nullptr;
}

// Nil for a head number outside the table as well as for a set without a palette; copy_palette
// turns either into no palette at all.
const uint16_t* head_palette_of(int32_t sex, int32_t head) {
    if (!in(sex, 1, person_sexes - 1) || !in(head, 1, head_types - 1)) return nullptr;
    return person_head_sets[size_t(sex)][size_t(head)].palette.get();
}

const uint16_t* chassis_palette_of(int32_t chassis) {
    return in(chassis, 0, 100) ? chassis_sets[size_t(chassis)].palette.get() : nullptr;
}

// A vehicle's weapon source: the per-chassis set when the weapon has one and it is loaded, else
// the weapon's own set when loaded.
const uint16_t* vehicle_weapon_source(pjednotka v) {
    const int32_t w = v->weapon;
    if (w == 0 || !in(w, 1, def_weapons_last)) return nullptr;
    // The per-chassis table may be shorter than the weapon list, so its size is tested too; a
    // weapon beyond its end uses its own set.
    if (def_vehicles.weapons[size_t(w)].modify_chassis && in(v->chassis, 0, 100) &&
        size_t(w) < chassis_weapon_sets.size()) {
        const tgraphicset& s = chassis_weapon_sets[size_t(w)][size_t(v->chassis)];
        if (s.loaded()) return s.palette.get();
    }
    const tgraphicset& s = weapon_sets[size_t(w)];
    return s.loaded() ? s.palette.get() : nullptr;
}

const uint16_t* engine_source(pjednotka v) {
    if (!in(v->chassis, 0, 100) || !in(v->engine, 1, 3)) return nullptr;
    return engine_sets[size_t(v->chassis)][size_t(v->engine)].palette.get();
}

const uint16_t* control_source(pjednotka v) {
    if (!in(v->chassis, 0, 100) || !in(v->control, 1, 5)) return nullptr;
    return control_sets[size_t(v->chassis)][size_t(v->control)].palette.get();
}

const tbuildingpictures* building_pictures(int32_t type) {
    if (type < 1 || size_t(type) >= building_sets.size()) return nullptr;
    return &building_sets[size_t(type)];
}

// The type is checked by building_pictures and the facing here, so callers may pass raw values
// from a building or an extension part.
const uint16_t* building_source(int32_t type, int32_t dir) {
    const tbuildingpictures* b = building_pictures(type);
    if (!b || !in(dir, 0, building_dirs - 1)) return nullptr;
    return b->phases[size_t(dir)].palette.get();
}

// The seven head ramp colours: c1 the first given, c2..c7 the skin; the letters of the appearance
// code after its first character put the hair colour into c3..c7; head types 2, 3 and 5 then take
// c1 for c3 (which only the fall and corpse palettes see).
std::array<uint32_t, 8> head_ramp_colours(uint32_t c1, uint32_t skin, uint32_t hair, const std::string& code,
                                          bool with_head_rule_applied, int32_t head_type) {
    std::array<uint32_t, 8> c{};
    c[1] = c1;
    for (size_t i = 2; i <= 7; ++i) c[i] = skin;
    for (size_t i = 1; i < code.size(); ++i) {
        switch (code[i]) {
            case 'B': case 'b': c[3] = hair; break;
            case 'Y': case 'y': c[4] = hair; break;
            case 'M': case 'm': c[5] = hair; break;
            case 'C': case 'c': c[6] = hair; break;
            case 'O': case 'o': c[7] = hair; break;
            default: break;
        }
    }
    // Runs after the letters, so for these head types it overrides a hair colour that B has put
    // into c3.
    if (with_head_rule_applied && (head_type == 2 || head_type == 3 || head_type == 5)) c[3] = c[1];
    return c;
}

// Ramps 2..4 of a type-6 person's body or fall palette by class.
void type6_class_ramps(uint16_t* p, int32_t class_, uint32_t skin, uint32_t side) {
    switch (class_) {
        case 12: ramp(p, 2, skin); ramp(p, 3, skin); ramp(p, 4, skin); break;
        case 15: ramp(p, 2, skin); ramp(p, 3, 0); ramp(p, 4, 0); break;
        case 16: ramp(p, 2, skin); ramp(p, 3, 0); ramp(p, 4, skin); break;
        case 17: ramp(p, 2, skin); ramp(p, 3, skin); ramp(p, 4, side); break;
        default: break;
    }
}

// The dimmed shades are rebuilt after the ramp because they are derived from the palette; in the
// other order they would still show the previous colour. Buildings and turret weapons go through
// here, while persons and vehicles are painted with ramp alone.
void ramp_and_dim(uint16_t* p, uint32_t colour) {
    if (!p) return;
    ramp(p, 1, colour);
    build_dimmed_palette(p);
}

uint32_t skin_of(pjednotka p) { return static_cast<uint32_t>(p->colors[0]); }
uint32_t hair_of(pjednotka p) { return static_cast<uint32_t>(p->colors[1]); }

}  // namespace

// ---- primitives ----

tpalette16 copy_palette(const uint16_t* source, std::string_view /*label*/) {
    if (!source) return nullptr;
    tpalette16 copy(new uint16_t[tpalette16_entries]);
    std::copy(source, source + tpalette16_entries, copy.get());
    return copy;
}

// Overwrites the entries in place, so the target keeps its address and whoever points at it sees
// the new colours.
void copy_palette_into(uint16_t* target, const uint16_t* source) {
    if (!target || !source) return;
    std::copy(source, source + tpalette16_entries, target);
}

void free_palette(tpalette16& palette) {
    if (palette) unregister_palette(palette);
}

// Shade k of count, from dark (k 0) to nearly the full colour (k = count - 1). Each channel gets
// the fraction (t + 1) / count, then the weaker channels are pulled down relative to the
// strongest. Example: (240, 120, 0) at k 0 of 24 with factor 1 scales to (10, 5, 0); the exponent
// is 23 / 12 + 1, about 2.92, so the 5 becomes 10 * 0.5^2.92, rounded to 1, and the shade is (10,
// 1, 0).
std::array<uint8_t, 3> ramp_shade(uint32_t colour, int32_t k, int32_t count, double factor) {
    uint8_t r8, g8, b8;
    tcolor_to_rgb(colour, r8, g8, b8);
    // Each channel times the factor, rounded and held in 8 bits.
    auto scaled = [&](uint8_t c) { return double(static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(c * factor)))); };
    const std::array<double, 3> ch = {scaled(r8), scaled(g8), scaled(b8)};
    size_t m = 0;  // the dominant channel: the first of the largest
    for (size_t i = 1; i < 3; ++i)
        if (ch[i] > ch[m]) m = i;
    // The power 1.2 bends the ramp towards the dark end: k 12 of 24 gives t of about 10.4 instead
    // of 12.
    const double t = k == 0 ? 0.0 : count * std::pow(double(k) / count, 1.2);
    std::array<double, 3> f{};
    for (size_t i = 0; i < 3; ++i) f[i] = ch[i] * (t + 1) / count;
    std::array<uint8_t, 3> out{};
    // Dark shades press the weaker channels down harder (a larger exponent), so they stay saturated.
    const double e = (count - t - 1) / 12.0 + 1.0;
    for (size_t i = 0; i < 3; ++i) {
        // A strongest channel of 0 means black, where the ratio would be 0 / 0; the plain scaled
        // value is taken instead. The strongest channel itself has ratio 1, so the exponent leaves
        // it alone.
        const double v = f[m] == 0 ? std::nearbyint(f[i]) : std::nearbyint(f[m] * std::pow(f[i] / f[m], e));
        out[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    return out;
}

void color_ramp(uint16_t* palette, int32_t first, int32_t count, uint32_t colour, double factor) {
    // A range that does not fit is refused as a whole, not cut short, so a palette is never left
    // with part of a ramp.
    if (!palette || count <= 0 || first < 0 || first + count > tpalette16_entries) return;
    for (int32_t k = 0; k < count; ++k) {
        const auto c = ramp_shade(colour, k, count, factor);
        palette[first + k] = rgb_to_color16(c[0], c[1], c[2]);
    }
}

// Ramp r fills the 24 entries from 24 * (r - 1) + 1: ramp 1 is entries 1 to 24, ramp 2 is 25 to
// 48, ramp 7 is 145 to 168. Entry 0 and those above 168 are not touched. A nil palette or an r
// outside 1 to 7 does nothing, and the preparations rely on this for parts without a palette.
void ramp(uint16_t* palette, int32_t r, uint32_t colour) {
    if (!palette || r < 1 || r > 7) return;
    // Every caller asks for 24 shades at factor 1, mostly of a few side and personal colours: the
    // packed shades are kept per colour and display format (a bounded cache, emptied when full).
    struct cached {
        bool format_565;
        std::array<uint16_t, 24> shades;
    };
    static std::unordered_map<uint32_t, cached> cache;
    auto it = cache.find(colour);
    if (it == cache.end() || it->second.format_565 != display_565) {
        // Clearing invalidates the iterator, which is set again by the insertion below before it
        // is read. An entry packed for the other display format is replaced under the same colour,
        // so stale shades are not handed out after a format change.
        if (cache.size() >= 4096) cache.clear();
        cached c{display_565, {}};
        for (int32_t k = 0; k < 24; ++k) {
            const auto shade = ramp_shade(colour, k, 24, 1.0);
            c.shades[size_t(k)] = rgb_to_color16(shade[0], shade[1], shade[2]);
        }
        it = cache.insert_or_assign(colour, c).first;
    }
    std::copy(it->second.shades.begin(), it->second.shades.end(), palette + 24 * (r - 1) + 1);
}

int32_t clamp_to_byte(double x) {
    const double v = std::nearbyint(x);
    // Written as a negated comparison so that a NaN also ends up as 0; a plain v < 0 would let it
    // through to the integer cast.
    if (!(v >= 0)) return 0;
    if (v > 255) return 255;
    return static_cast<int32_t>(v);
}

// x is the added share: 0.7 turns a channel of 100 into 170, and 200 would give 340 and stops at
// 255. The effect adds up when repeated on the same palette, so a caller that runs again must
// first restore the neutral colours, as recolor_vehicle_palettes does. Only the first 256 entries
// change.
void brighten_palette(uint16_t* palette, double x) {
    if (!palette) return;
    for (size_t i = 0; i < 256; ++i) {
        double r, g, b;
        unpack(palette[i], r, g, b);
        palette[i] = pack(clamp_to_byte((1 + x) * r), clamp_to_byte((1 + x) * g), clamp_to_byte((1 + x) * b));
    }
}

// Three tenths of each channel, with red in the lowest byte: (200, 100, 0) becomes (60, 30, 0).
// The largest result is below 256, so no channel spills into its neighbour.
uint32_t dark_colour(uint32_t colour) {
    uint8_t r, g, b;
    tcolor_to_rgb(colour, r, g, b);
    auto d = [](uint8_t c) { return static_cast<uint32_t>(std::nearbyint(c * 0.3)); };
    return d(r) | d(g) << 8 | d(b) << 16;
}

// Each entry is read before it is written, so target and source may be the same palette, as for
// corpses. At 124 percent a channel of 100 becomes 124, and 220 would give 273 and is held at 255.
void scale_palette(uint16_t* target, const uint16_t* source, int32_t percent) {
    if (!target || !source) return;
    for (size_t i = 0; i < 256; ++i) {
        double r, g, b;
        unpack(source[i], r, g, b);
        auto s = [&](double c) { return std::min(255.0, std::nearbyint(c / 100.0 * percent)); };
        target[i] = pack(s(r), s(g), s(b));
    }
}

// The grey value weighs red, green and blue 4 : 5 : 1 in whole numbers. The two shares need not
// add up to 1; a smaller sum also darkens. Example with 0.1 and 0.3: (100, 200, 0) has grey 140,
// which adds 42 to each channel, giving (52, 62, 42).
void desaturate_palette(uint16_t* palette, double own, double grey) {
    if (!palette) return;
    for (size_t i = 0; i < 256; ++i) {
        double r, g, b;
        unpack(palette[i], r, g, b);
        const double gr = double((4 * int32_t(r) + 5 * int32_t(g) + int32_t(b)) / 10);
        palette[i] = pack(std::nearbyint(r * own + gr * grey), std::nearbyint(g * own + gr * grey),
                          std::nearbyint(b * own + gr * grey));
    }
}

// f is the share of a and the rest comes from b: with f 0.25, channels 40 and 80 give 70.
void blend_palettes(uint16_t* target, const uint16_t* a, const uint16_t* b, double f) {
    if (!target || !a || !b) return;
    for (size_t i = 0; i < 256; ++i) {
        double ar, ag, ab, br, bg, bb;
        unpack(a[i], ar, ag, ab);
        unpack(b[i], br, bg, bb);
        target[i] = pack(clamp_to_byte(std::nearbyint(f * ar + (1 - f) * br)),
                         clamp_to_byte(std::nearbyint(f * ag + (1 - f) * bg)),
                         clamp_to_byte(std::nearbyint(f * ab + (1 - f) * bb)));
    }
}

// A side outside the table gives 0, which paints a black ramp.
uint32_t side_colour(int32_t side) {
    if (!in(side, 0, def_sides_last)) return 0;
    return static_cast<uint32_t>(def_sides.sides[size_t(side)].color);
}

// In mission 15 of campaign 1, persons of side 5 wear the colour of side 7. Vehicles and buildings
// are painted through side_colour directly, so the exception does not reach them.
uint32_t side_color_of(pjednotka unit) {
    if (!unit) return 0;
    if (unit->kind == kind_person && mission_campaign == 1 && mission_number == 15 && unit->side == 5)
        return side_colour(7);
    return side_colour(unit->side);
}

// ---- persons ----

void free_human_palettes(pjednotka p) {
    if (!p) return;
    free_palette(p->body_palette);
    free_palette(p->head_palette);
    free_palette(p->fall_palette);
    free_palette(p->dummy_palette);
}

// Repaints the body only. Side 0 shows the skin colour in ramp 1 instead of a side colour, and the
// class then decides ramps 2 to 4.
void recolor_type6_person(pjednotka p) {
    if (!p) return;
    p->palettes_changed = 1;
    const uint32_t s = side_color_of(p);
    uint16_t* body = p->body_palette.get();
    ramp(body, 1, p->side != 0 ? s : skin_of(p));
    type6_class_ramps(body, human_class(p), skin_of(p), s);
}

// Ramp 1 follows the side of the linked tamer, not the person's own side; without a tamer it is
// the natural colour.
void recolor_type8_person(pjednotka p) {
    if (!p) return;
    p->palettes_changed = 1;
    const pjednotka link = p->tamer;
    ramp(p->body_palette.get(), 1, link ? side_colour(link->side) : type8_natural_colour);
}

void recolor_person_palettes(pjednotka p) {
    if (!p) return;
    p->palettes_changed = 1;
    const uint32_t s = side_color_of(p);
    ramp(p->body_palette.get(), 1, s);
    ramp(p->fall_palette.get(), 1, s);
}

// Rebuilds a person's four palettes from the neutral sets, so it may be called again after a
// change of class, nation or appearance. The class type decides how far it goes: type 8 gets only
// its ramp 1, type 7 keeps the neutral body and fall colours, and neither gets a head palette. The
// dummy palette is painted before that split, so all types have it.
void priprav_paletu_pro_cloveka(pjednotka p) {
    if (!p) return;
    const uint32_t s = side_color_of(p);
    const uint32_t k = skin_of(p);
    const uint32_t h = hair_of(p);
    const int32_t t = human_class_type(p);
    free_human_palettes(p);
    p->body_palette = copy_palette(person_palette(person_body_sets, p->nation, p->class_, p->sex),
                                   "priprav_paletu_pro_cloveka telo");
    p->fall_palette = copy_palette(person_palette(person_fall_sets, p->nation, p->class_, p->sex),
                                   "priprav_paletu_pro_cloveka pad");
    p->dummy_palette = copy_palette(person_dummy_palette.get(), "priprav_paletu_pro_cloveka dummy");
    ramp(p->dummy_palette.get(), 1, s);
    ramp(p->dummy_palette.get(), 2, k);
    ramp(p->dummy_palette.get(), 3, h);
    if (t == 8) {
        recolor_type8_person(p);
        return;
    }
    if (t == 7) return;
    ramp(p->body_palette.get(), 1, s);
    ramp(p->body_palette.get(), 2, k);
    // Must follow the two general ramps, since it replaces ramp 1 for side 0 and ramp 2 onwards by
    // class.
    if (t == 6) recolor_type6_person(p);
    p->head_palette = copy_palette(head_palette_of(p->sex, p->color_digit), "priprav_paletu_pro_cloveka hlava");
    const auto c = head_ramp_colours(dark_head_colour, k, h, p->color_code, false, p->color_digit);
    for (int32_t r = 1; r <= 7; ++r) ramp(p->head_palette.get(), r, c[size_t(r)]);
    // The head palette has been painted with the unchanged colours; the rule for head types 2, 3
    // and 5 goes into this copy, so that it reaches the fall palette alone.
    auto fc = c;
    if (p->color_digit == 2 || p->color_digit == 3 || p->color_digit == 5) fc[3] = fc[1];
    uint16_t* fall = p->fall_palette.get();
    if (t == 6) {
        ramp(fall, 1, p->side != 0 ? s : k);
        type6_class_ramps(fall, p->class_, k, s);
    } else {
        for (int32_t r = 1; r <= 7; ++r) ramp(fall, r, fc[size_t(r)]);
    }
    // Comes after all the body ramps, which would otherwise overwrite the lightened entries.
    if (is_invisible(p)) brighten_palette(p->body_palette.get(), 0.7);
}

// ---- vehicles ----

void free_vehicle_palettes(pjednotka v) {
    if (!v) return;
    free_palette(v->chassis_palette);
    free_palette(v->weapon_palette);
    free_palette(v->engine_palette);
    free_palette(v->control_palette);
}

// Vehicle type 1 has all four palettes and type 3 has no engine palette; other types have only
// chassis and weapon. The side colours are left to recolor_vehicle_palettes, which skips the parts
// that stayed nil.
void priprav_paletu_pro_vozidlo(pjednotka v) {
    if (!v) return;
    free_vehicle_palettes(v);
    v->chassis_palette = copy_palette(chassis_palette_of(v->chassis), "priprav_paletu_pro_vozidlo podvozek");
    v->weapon_palette = copy_palette(vehicle_weapon_source(v), "priprav_paletu_pro_vozidlo zbran");
    if (v->vehicle_type == 1) {
        v->engine_palette = copy_palette(engine_source(v), "priprav_paletu_pro_vozidlo motor");
        v->control_palette = copy_palette(control_source(v), "priprav_paletu_pro_vozidlo rizeni");
    } else if (v->vehicle_type == 3) {
        v->control_palette = copy_palette(control_source(v), "priprav_paletu_pro_vozidlo rizeni zvire");
    }
    recolor_vehicle_palettes(v);
}

void recolor_vehicle_palettes(pjednotka v) {
    if (!v) return;
    // The neutral colours are copied back first because the brightening at the end works on the
    // whole palette: without this, each recolouring of a vehicle with an invisible driver would
    // make it lighter still.
    copy_palette_into(v->chassis_palette.get(), chassis_palette_of(v->chassis));
    copy_palette_into(v->weapon_palette.get(), vehicle_weapon_source(v));
    if (v->vehicle_type == 1) copy_palette_into(v->engine_palette.get(), engine_source(v));
    if (v->vehicle_type == 1 || v->vehicle_type == 3) copy_palette_into(v->control_palette.get(), control_source(v));
    v->palettes_changed = 1;
    uint32_t c = side_colour(v->side);
    // With control 1 or 4 and no driver the vehicle shows its side colour at three tenths of its
    // strength.
    if ((v->control == 1 || v->control == 4) && vehicle_lacks_driver(v)) c = dark_colour(c);
    uint16_t* const all[4] = {v->chassis_palette.get(), v->weapon_palette.get(), v->engine_palette.get(),
                              v->control_palette.get()};
    if (v->vehicle_type == 3) {
        // Type 3 with side 0 shows the natural colour on the chassis in place of a side colour;
        // ramp 2 is natural for all sides. The return below also leaves out the lightening for an
        // invisible driver.
        ramp(all[0], 1, v->side != 0 ? c : animal_natural_colour);
        ramp(all[0], 2, animal_natural_colour);
        for (size_t i = 1; i < 4; ++i) ramp(all[i], 1, c);
        return;
    }
    for (uint16_t* p : all) ramp(p, 1, c);
    if (v->driver && is_invisible(v->driver))
        for (uint16_t* p : all) brighten_palette(p, 0.7);
}

void priprav_paletu_pro_zbran_auta(pjednotka v) {
    if (!v) return;
    free_palette(v->weapon_palette);
    // The old palette is already freed here, so a vehicle that has lost its weapon ends up without
    // a weapon palette.
    if (v->weapon == 0 || !in(v->weapon, 1, def_weapons_last)) return;
    v->weapon_palette = copy_palette(weapon_sets[v->weapon].palette.get(), "priprav_paletu_pro_vozidlo zbran");
    ramp(v->weapon_palette.get(), 1, side_colour(v->side));
}

// ---- buildings ----

void free_building_palettes(pjednotka b) {
    if (!b) return;
    free_palette(b->building_palette);
    for (auto& p : b->anim_palettes) free_palette(p);
    for (auto& p : b->part_palettes) free_palette(p);
}

void free_building_weapon_palette(pjednotka b) {
    if (b) free_palette(b->weapon_palette);
}

void priprav_paletu_pro_budovu(pjednotka b) {
    if (!b) return;
    const uint32_t c = side_colour(b->side);
    free_building_palettes(b);
    b->building_palette = copy_palette(building_source(b->btype, b->dir), "priprav_paletu_pro_budovu");
    ramp_and_dim(b->building_palette.get(), c);
    const tdefbuilding* def = building_def(b->btype);
    const tbuildingpictures* pics = building_pictures(b->btype);
    if (def && pics && in(b->dir, 0, building_dirs - 1)) {
        for (const tbuildinganimframe& frame : def->anim.frames) {
            for (const tbuildinganimitem& item : frame.items[b->dir]) {
                // Items with a negative picture number refer to an animation set: -3 means set 3
                // of the building's facing. Zero and positive numbers need no palette here.
                // Several items may name the same set, so one that already has its palette is
                // skipped; this counts on free_building_palettes having emptied the slots.
                const int32_t p = -item.picture();
                if (!in(p, 1, building_anim_palettes - 1) || b->anim_palettes[size_t(p)]) continue;
                b->anim_palettes[size_t(p)] =
                    copy_palette(pics->anims[b->dir][size_t(p)].palette.get(), "priprav_paletu_pro_budovu anim");
                ramp_and_dim(b->anim_palettes[size_t(p)].get(), c);
            }
        }
    }
    // The extension parts: each a copy of its own type's palette at its facing.
    if (b->extension_flag) {
        for (size_t i = 1; i <= 2; ++i) {
            // A facing outside the table means there is nothing to copy for this part. Parts use
            // indices 1 and 2.
            if (b->part_dirs[i] >= building_dirs) continue;
            b->part_palettes[i] = copy_palette(building_source(b->extension_kinds[i], b->part_dirs[i]),
                                               i == 1 ? "priprav_paletu_pro_budovu pal1" : "priprav_paletu_pro_budovu pal2");
            ramp_and_dim(b->part_palettes[i].get(), c);
        }
    }
}

void priprav_paletu_pro_zbran_budovy(pjednotka b) {
    if (!b) return;
    free_building_weapon_palette(b);
    const int32_t w = b->turret_weapon;
    if (w == 0 || !in(w, 1, def_weapons_last)) return;
    b->weapon_palette = copy_palette(weapon_sets[size_t(w)].palette.get(), "priprav_paletu_pro_zbran_budovy");
    ramp_and_dim(b->weapon_palette.get(), side_colour(b->side));
}

// No neutral copy is needed first, unlike for vehicles: the ramp replaces the same 24 entries each
// time and the dimmed shades are rebuilt from the result.
void recolor_building_palettes(pjednotka b) {
    if (!b) return;
    b->palettes_changed = 1;
    const uint32_t c = side_colour(b->side);
    ramp_and_dim(b->building_palette.get(), c);
    for (auto& p : b->anim_palettes) ramp_and_dim(p.get(), c);
    for (auto& p : b->part_palettes) ramp_and_dim(p.get(), c);
    if (b->turret_weapon != 0) ramp_and_dim(b->weapon_palette.get(), c);
    b->palettes_changed = 1;
}

// Picks the routine by kind and, for persons, by class type. Type 7 has no side colour, so only
// its changed flag is set.
void recolor_object_palettes(pjednotka unit) {
    if (!unit) return;
    unit->palettes_changed = 1;
    if (unit->kind == kind_person) {
        switch (human_class_type(unit)) {
            case 6: recolor_type6_person(unit); break;
            case 7: break;
            case 8: recolor_type8_person(unit); break;
            default: recolor_person_palettes(unit); break;
        }
    } else if (unit->kind == kind_vehicle) {
        recolor_vehicle_palettes(unit);
    } else if (unit->kind == kind_building) {
        recolor_building_palettes(unit);
    }
}

// ---- corpses, projectiles, flags, cursors ----

void free_corpse_palette(tcorpse* corpse) {
    if (corpse) free_palette(corpse->palette);
}

// A corpse with a chassis number is coloured like a type 3 vehicle, with ramp 1 for the side and
// ramp 2 natural; otherwise it takes the person's fall palette with the seven head ramps, where c1
// is the hair colour.
void priprav_paletu_pro_mrtvolu(tcorpse* c) {
    if (!c) return;
    free_corpse_palette(c);
    if (c->chassis != 0) {
        c->palette = copy_palette(chassis_palette_of(c->chassis), "priprav_paletu_pro_mrtvolu");
        ramp(c->palette.get(), 1, c->side != 0 ? side_colour(c->side) : animal_natural_colour);
        ramp(c->palette.get(), 2, animal_natural_colour);
    } else {
        c->palette = copy_palette(person_palette(person_fall_sets, c->nation, c->class_, c->sex), "priprav_paletu_pro_mrtvolu");
        if (!c->palette) return;
        const uint32_t k = static_cast<uint32_t>(c->color1);
        const uint32_t h = static_cast<uint32_t>(c->color2);
        const auto col = head_ramp_colours(h, k, h, c->color_code, true, c->color_digit);
        for (int32_t r = 1; r <= 7; ++r) ramp(c->palette.get(), r, col[size_t(r)]);
    }
    // Darkening comes last so that the painted ramps fade along with the rest: a channel of 200
    // becomes 140.
    scale_palette(c->palette.get(), c->palette.get(), 70);
}

// Entry 0 of each kind is the loaded palette and serves as the model for sides 1 to 8. Palettes
// that exist are refilled in place, so calling this again after a colour change keeps their
// addresses.
void prepare_projectile_palettes() {
    for (auto& kind : projectile_palettes) {
        ramp(kind[0].get(), 1, side_colour(0));
        if (!kind[0]) continue;
        for (int32_t side = 1; side <= 8; ++side) {
            if (kind[size_t(side)]) copy_palette_into(kind[size_t(side)].get(), kind[0].get());
            else kind[size_t(side)] = copy_palette(kind[0].get(), "projectile");
            ramp(kind[size_t(side)].get(), 1, side_colour(side));
        }
    }
}

void free_battle_flag_palette(int32_t slot) {
    if (in(slot, 1, battle_flag_palette_slots)) free_palette(battle_flag_palettes[size_t(slot)]);
}

void prepare_battle_flag_palette(int32_t slot) {
    if (!in(slot, 1, battle_flag_palette_slots)) return;
    free_battle_flag_palette(slot);
    battle_flag_palettes[size_t(slot)] = copy_palette(battle_flag_palette.get(), "bflag");
    // There may be more palette slots than flags; a slot past the last flag takes the colour of
    // side 0 instead of reading beyond the flag table.
    const int32_t side = slot <= max_battle_flags ? battle_flags[size_t(slot)].side : 0;
    ramp(battle_flag_palettes[size_t(slot)].get(), 1, side_colour(side));
}

// Makes the four coloured variants of one cursor; its own palette is only read. A cursor without a
// palette is left as it was.
void prepare_cursor_palettes(int32_t n) {
    if (!in(n, 1, cursor_count)) return;
    tcursorentry& cur = cursor_table[size_t(n)];
    if (!cur.palette) return;
    for (size_t i = 1; i <= 4; ++i) {
        free_palette(cur.variants[i]);
        cur.variants[i] = copy_palette(cur.palette.get(), "cur " + std::to_string(i));
        ramp(cur.variants[i].get(), 1, cursor_colours[i]);
    }
}

// ---- grass ----

void prepare_grass_palettes() {
    // Brightness by column; index 0 is unused. Column 1 turns a channel of 100 into 76 and column
    // 7 into 124, while column 4 is the row's reference at 100.
    static constexpr std::array<int32_t, 8> column_percent = {0, 76, 84, 92, 100, 108, 116, 124};
    for (int32_t g = 1; g <= std::min(def_grass_max, def_grass_last); ++g) {
        const tdefgrasstype& def = def_grass.types[size_t(g)];
        const std::string grass = bracketed_def_name(def.name);
        for (int32_t state = 1; state <= 2; ++state) {
            const int32_t variants = std::min<int32_t>(state == 1 ? def.untrampled_count : def.trampled_count, grass_pictures_max);
            for (int32_t k = 0; k < variants; ++k) {
                auto& m = grass_palettes[size_t(g)][size_t(state)][size_t(k)];
                uint16_t* base = m[4][4].get();
                if (!base) continue;
                const std::string& variant = state == 1 ? def.untrampled[size_t(k)] : def.trampled[size_t(k)];
                const std::string stem = grass + (state == 1 ? ": " : ", trampled: ") + variant + " (";
                // These two calls come before the copying, because the cells below take over the
                // base as they leave it.
                restore_palette(base);
                register_palette(base, palette_kind_grass, k, stem + "4)", 4);
                for (int32_t row = 1; row <= 7; ++row) {
                    for (int32_t col = 1; col <= 7; ++col) {
                        if (row == 4 && col == 4) continue;
                        auto& cell = m[size_t(row)][size_t(col)];
                        if (cell) copy_palette_into(cell.get(), base);
                        else cell = copy_palette(base, "trava");
                    }
                    // Only column 4 is registered, each row under its own number; the remaining
                    // columns are computed from it further down and need no entry.
                    if (row != 4)
                        register_palette(m[size_t(row)][4].get(), palette_kind_grass, k, stem + std::to_string(row) + ")", row);
                }
                // Row 1 must be finished before rows 2 and 3, which are mixed from it and the
                // base: row 2 half and half, row 3 a quarter of row 1.
                desaturate_palette(m[1][4].get(), 0.1, 0.3);
                blend_palettes(m[2][4].get(), m[1][4].get(), base, 0.5);
                blend_palettes(m[3][4].get(), m[1][4].get(), base, 0.25);
                // Rows 5 and 6 lie a quarter and a half of the way from the base to row 7, so row
                // 7 must have its final colours by now.
                blend_palettes(m[5][4].get(), base, m[7][4].get(), 0.75);
                blend_palettes(m[6][4].get(), base, m[7][4].get(), 0.5);
                // Needs all seven rows of column 4 complete, since each cell is scaled from the
                // middle of its row. The dimmed shades follow in a separate pass, once no cell
                // changes any more.
                for (size_t row = 1; row <= 7; ++row)
                    for (size_t col = 1; col <= 7; ++col)
                        if (col != 4) scale_palette(m[row][col].get(), m[row][4].get(), column_percent[col]);
                for (size_t row = 1; row <= 7; ++row)
                    for (size_t col = 1; col <= 7; ++col) build_dimmed_palette(m[row][col].get());
            }
        }
    }
}

// The profiles go onto the registered palettes first; the units are prepared afterwards because
// they hold copies that do not follow their source. Ids without a unit are skipped.
void prepare_all_object_palettes() {
    for (size_t i = 0; i < palette_entries.size(); ++i) reapply_profiles(static_cast<int32_t>(i));
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = unit_by_id(id);
        if (!u) continue;
        if (u->kind == kind_person) priprav_paletu_pro_cloveka(u);
        else if (u->kind == kind_vehicle) priprav_paletu_pro_vozidlo(u);
        else if (u->kind == kind_building) priprav_paletu_pro_budovu(u);
    }
}

void clear_palettes_changed_flags() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (const pjednotka u = unit_by_id(id)) u->palettes_changed = 0;
}

// ---- hooks ----

namespace {

// Pictures are loaded before the palettes are made, since the palettes are copied out of the
// loaded sets. A building also gets its turret weapon's palette, which priprav_paletu_pro_budovu
// does not make.
void prepare_unit_pictures(pjednotka u) {
    if (!u) return;
    if (u->kind == kind_person) {
        load_person_pictures(u);
        priprav_paletu_pro_cloveka(u);
    } else if (u->kind == kind_vehicle) {
        load_vehicle_pictures(u);
        priprav_paletu_pro_vozidlo(u);
    } else if (u->kind == kind_building) {
        load_unit_building_pictures(u);
        priprav_paletu_pro_budovu(u);
        priprav_paletu_pro_zbran_budovy(u);
    }
}

void free_unit_pictures(pjednotka u) {
    if (!u) return;
    free_object_pictures(u->picture, u->old_picture);
    free_human_palettes(u);
    // Called for units of all kinds. It also releases a building's turret palette, which sits in
    // the same weapon_palette field and is not covered by free_building_palettes.
    free_vehicle_palettes(u);
    free_building_palettes(u);
}

void init_corpse_pictures(tcorpse* c) {
    load_corpse_pictures(c);
    priprav_paletu_pro_mrtvolu(c);
}

void init_flag_pictures(int32_t n) { prepare_battle_flag_palette(n); }

// Flag n goes: its palette is freed and the palettes of the later flags move down with them.
void remove_flag_pictures(int32_t n) {
    if (n >= 1 && n <= battle_flag_count) {
        tbattleflag& f = battle_flags[size_t(n)];
        free_object_pictures(f.picture, f.old_picture);
    }
    if (n < 1 || n > battle_flag_palette_slots) return;
    free_battle_flag_palette(n);
    // The flag that goes must still be counted in battle_flag_count. With 4 flags and n 2, slot 2
    // takes the palette of 3 and slot 3 that of 4, which leaves slot 4 empty. The smaller of the
    // two limits keeps i + 1 inside the table.
    for (int32_t i = n; i < std::min(battle_flag_count, battle_flag_palette_slots); ++i)
        battle_flag_palettes[size_t(i)] = std::move(battle_flag_palettes[size_t(i + 1)]);
}

// The element sets are shared by all elements of a kind and live as long as the tables; only the
// element's own picture pair goes.
void free_environment_pictures(tenvironment_object* e) {
    if (e) free_object_pictures(e->picture, e->old_picture);
}

}  // namespace

// Assigning a hook replaces what it held before, so the order matters against other installers
// that use the same hooks.
void install_palette_hooks() {
    unit_hooks.recolor_palettes = recolor_object_palettes;
    unit_hooks.free_unit_pictures = free_unit_pictures;
    creation_hooks.prepare_unit_pictures = prepare_unit_pictures;
    creation_hooks.load_environment_pictures = load_environment_pictures;
    creation_hooks.free_environment_pictures = free_environment_pictures;
    class_change_hooks.rebuild_person_pictures = [](pjednotka p) {
        load_person_pictures(p);
        priprav_paletu_pro_cloveka(p);
    };
    corpse_hooks.init_pictures = init_corpse_pictures;
    corpse_hooks.free_pictures = [](tcorpse* c) {
        if (!c) return;
        free_object_pictures(c->picture, c->old_picture);
        free_corpse_palette(c);
    };
    battle_flag_hooks.init_pictures = init_flag_pictures;
    battle_flag_hooks.free_pictures = remove_flag_pictures;
    battle_flag_hooks.prepare_palette = prepare_battle_flag_palette;
    mission_loader_hooks.load_color_profiles = [](std::string_view profile) { load_color_profiles(profile); };
    mission_loader_hooks.rebuild_object_palettes = prepare_all_object_palettes;
    mission_loader_hooks.rebuild_grass_palettes = prepare_grass_palettes;
    game_start_hooks.init_presentation = load_game_graphics;
    grow_building_pictures_hook = grow_building_pictures;
    unregister_palette_hook = unregister_palette;
    // The hook set above serves later growth; this call brings the picture tables up to the
    // building slots that already exist.
    grow_building_pictures(def_building_slots, true);
    install_object_drawing_hooks();
    install_unit_face_hooks();
}

void clear_palette_hooks() {
    unit_hooks.recolor_palettes = nullptr;
    unit_hooks.free_unit_pictures = nullptr;
    creation_hooks.prepare_unit_pictures = nullptr;
    creation_hooks.load_environment_pictures = nullptr;
    creation_hooks.free_environment_pictures = nullptr;
    class_change_hooks.rebuild_person_pictures = nullptr;
    // The corpse and flag groups are reset whole, whereas in the unit and creation groups only the
    // hooks set by install_palette_hooks are emptied and the others stay.
    corpse_hooks = {};
    battle_flag_hooks = {};
    clear_object_drawing_hooks();
    clear_unit_face_hooks();
    mission_loader_hooks.load_color_profiles = nullptr;
    mission_loader_hooks.rebuild_object_palettes = nullptr;
    mission_loader_hooks.rebuild_grass_palettes = nullptr;
    game_start_hooks.init_presentation = nullptr;
    // Gets an empty function instead of nil, so it can still be called when no pictures are in
    // use.
    grow_building_pictures_hook = [](int32_t, bool) {};
    unregister_palette_hook = nullptr;
}

}  // namespace vnta
