/*
 * Turns portrait records into portraits and back, and composes the picture of a face from layers.
 * ApplyRecord resolves names to components of the shared face type; GenerujPortret measures the
 * talking regions, places the parts, draws them in the type's order into a work layer and shrinks
 * that to the picture. PrepareAnimations then repeats the drawing for small patches with variants
 * swapped into the slots, and the Show methods paste these. Slots, origins, mask, ramps and clip
 * are members that each step overwrites, so the order of calls matters, and components must be
 * loaded before drawing or they are passed over.
 */
#include "world/faces/portrait.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gfx/colour_packing.hpp"
#include "gfx/shrink.hpp"
#include "gfx/view_colour_tables.hpp"

namespace vnta {

namespace {

[[noreturn]] void fail(std::string_view text) { throw EXicht(std::string(xicht_error_prefix) + std::string(text)); }

// The end of the text comes back as an empty word. It matches no keyword, so the parsing loops run
// into their failure branch instead of reading on for ever.
std::string read_word(tsoubor& f) {
    std::string w = soubor_read_word(f);
    if (is_end_word(w)) w.clear();
    return w;
}

// Answers nil instead of raising, also for kind 0, which stands for "no parent".
TXichtKompKontejner* container_of(TXichtTyp* type, int32_t kind) {
    if (!type || kind < 1 || kind > xicht_kinds) return nullptr;
    return &type->containers[static_cast<size_t>(kind)];
}

}  // namespace

// ---- The text record ----

void write_portret_record(const tportretrecord& r, tportretwriter& out) {
    auto line = [&](std::string_view text) {
        out.word(text);
        out.eol();
    };
    line("PORTRET");
    out.indent(2);
    out.word("PAK");
    line(r.face_type);
    // Voice 0 is not written, which is why the reader treats the VOICE line as optional.
    if (r.voice != 0) {
        out.word("VOICE");
        line(std::to_string(r.voice));
    }
    line("PORT_COMPONENTS");
    out.indent(2);
    if (!r.name.empty()) {
        out.word("NAZEV");
        line(r.name);
    }
    for (const tportretkind& k : r.kinds) {
        out.word("TYP");
        line(k.kind);
        out.indent(2);
        if (k.has_component) {
            out.word("COMP");
            line(k.component);
        }
        if (k.has_colours) {
            out.word("BARVY");
            for (size_t i = 0; i < 4; ++i) {
                // The mask drops bits 24 to 31, so the value fits the six hex digits. Four pairs
                // of colour and contrast follow each other on one line.
                out.word(hex_digits_text(k.colours[i] & 0xFFFFFF, 6));
                out.word(std::to_string(k.contrasts[i]));
            }
            out.eol();
        }
        if (k.has_shift) {
            out.word("POSUN");
            out.word(std::to_string(k.shift_x));
            line(std::to_string(k.shift_y));
        }
        if (k.has_spread) {
            out.word("ROZESUN");
            out.word(std::to_string(k.spread_x));
            line(std::to_string(k.spread_y));
        }
        out.unindent(2);
        line("END_OF_TYP");
    }
    out.unindent(2);
    line("END_OF_PORT_COMPONENTS");
    out.unindent(2);
    line("END_OF_PORTRET");
}

tportretrecord read_portret_record(tsoubor& f, bool header, const std::function<bool(const std::string&)>& keep_reading) {
    tportretrecord r;
    // With header false the caller has already consumed the word "PORTRET", as the gallery reader
    // does.
    if (header && read_word(f) != "PORTRET") fail("XichtPortret: PORTRET expected, expect a crash !");
    if (read_word(f) != "PAK") fail("XichtPortret: PAK expected, expect a crash ;) ");
    r.face_type = read_word(f);
    // A refusal returns a record that holds only the face type and leaves the reader in the middle
    // of the record, so the caller cannot go on reading from it.
    if (keep_reading && !keep_reading(r.face_type)) return r;
    std::string w = read_word(f);
    // One word is read ahead: if it is VOICE, its number is taken and the next word replaces it
    // for the test below.
    if (w == "VOICE") {
        // Only the low eight bits survive the cast: 257 becomes 1.
        r.voice = static_cast<uint8_t>(soubor_read_int(f));
        w = read_word(f);
    }
    if (w != "PORT_COMPONENTS") fail("XichtPortret: PORT_COMPONENTS expected instead of " + w);
    for (;;) {
        w = read_word(f);
        if (w == "END_OF_PORT_COMPONENTS") break;
        if (w == "NAZEV") {
            r.name = read_word(f);
        } else if (w == "TYP") {
            const std::string kw = read_word(f);
            if (xicht_kind_index(kw) < 0) {
                // A block of an unknown kind is skipped whole.
                for (;;) {
                    const std::string s = read_word(f);
                    if (s == "END_OF_TYP") break;
                    // An empty word means the text ended inside the block; without this test the
                    // skipping would not stop.
                    if (s.empty()) fail("XichtPortret: END_OF_TYP expected instead of ");
                }
                continue;
            }
            tportretkind k;
            k.kind = kw;
            // The parts of a block may come in any order and may be missing; a repeated part
            // overwrites the earlier one. The has_ flags tell ApplyRecord which parts were given.
            for (;;) {
                const std::string e = read_word(f);
                if (e == "END_OF_TYP") break;
                if (e == "COMP") {
                    k.has_component = true;
                    k.component = read_word(f);
                } else if (e == "BARVY") {
                    k.has_colours = true;
                    for (size_t i = 0; i < 4; ++i) {
                        k.colours[i] = soubor_read_hex(f) & 0xFFFFFF;
                        k.contrasts[i] = soubor_read_int(f);
                    }
                } else if (e == "POSUN") {
                    k.has_shift = true;
                    k.shift_x = soubor_read_int(f);
                    k.shift_y = soubor_read_int(f);
                } else if (e == "ROZESUN") {
                    k.has_spread = true;
                    k.spread_x = soubor_read_int(f);
                    k.spread_y = soubor_read_int(f);
                } else {
                    fail("XichtPortret: END_OF_TYP expected instead of " + e);
                }
            }
            // A kind that occurs twice is stored twice; ApplyRecord goes through them in order, so
            // the later block wins.
            r.kinds.push_back(std::move(k));
        } else {
            fail("XichtPortret: END_OF_PORT_COMPONENTS expected instead of " + w);
        }
    }
    if (read_word(f) != "END_OF_PORTRET") fail("XichtPortret: END_OF_PORTRET expected, expect a crash !");
    return r;
}

// ---- The portrait ----

TXichtPortret::TXichtPortret(TXichtTyp* face_type) : type(face_type) {
    side_colour.colour = 0x808080;
    side_colour.contrast = 85;
}

void TXichtPortret::Read(tsoubor& f, bool header) {
    // Asking for the type here already creates it on first use. For an unavailable type the
    // parsing stops early, and ApplyRecord then finds nil again and leaves the portrait without a
    // type.
    const tportretrecord r = read_portret_record(f, header, [](const std::string& name) {
        return xicht_face_type(name) != nullptr;
    });
    ApplyRecord(r);
}

void TXichtPortret::ApplyRecord(const tportretrecord& r) {
    type = xicht_face_type(r.face_type);
    // Voice, name, slots and colours keep their former values when the type is missing.
    if (!type) return;
    voice = r.voice;
    name = r.name;
    for (const tportretkind& k : r.kinds) {
        const int32_t kind = xicht_kind_index(k.kind);
        if (kind < 0) continue;
        const size_t i = static_cast<size_t>(kind);
        TXichtKompKontejner& c = type->containers[i];
        if (k.has_component) {
            const int32_t found = xicht_find_component(c, k.component);
            // The search gives a 1-based number or -1. A name the type does not know is replaced
            // by a choice of ChooseComponentPlain, since at() does no range check and must not see
            // -1.
            slots[i] = c.at(found > 0 ? found : ChooseComponentPlain(kind));
        }
        if (k.has_colours) {
            for (size_t j = 0; j < 4; ++j) {
                colours[i][j + 1].colour = k.colours[j];
                colours[i][j + 1].contrast = k.contrasts[j];
                colours[i][j + 1].frequency = 0;
            }
        }
        if (k.has_shift) shift[i] = {k.shift_x, k.shift_y};
        if (k.has_spread) spread[i] = {k.spread_x, k.spread_y};
    }
    // Kinds the record did not mention get their first component, because Layout raises on an
    // empty slot. This needs at least one component in such a container.
    for (int32_t kind = 1; kind <= xicht_kinds; ++kind) {
        const size_t i = static_cast<size_t>(kind);
        if (!slots[i]) slots[i] = type->containers[i].at(1);
    }
}

tportretrecord TXichtPortret::ToRecord() const {
    tportretrecord r;
    r.face_type = type ? type->type_name : std::string();
    r.voice = voice;
    r.name = name;
    for (int32_t kind = 1; kind <= xicht_kinds; ++kind) {
        const size_t i = static_cast<size_t>(kind);
        tportretkind k;
        k.kind = xicht_kind_table[i].keyword;
        // All four parts are marked as present, so a written portrait carries a full block for
        // each of the fourteen kinds and reading it back overrides every part.
        k.has_component = k.has_colours = k.has_shift = k.has_spread = true;
        k.component = slots[i] ? slots[i]->name : std::string();
        for (size_t j = 0; j < 4; ++j) {
            k.colours[j] = colours[i][j + 1].colour & 0xFFFFFF;
            k.contrasts[j] = colours[i][j + 1].contrast;
        }
        k.shift_x = shift[i][0];
        k.shift_y = shift[i][1];
        k.spread_x = spread[i][0];
        k.spread_y = spread[i][1];
        r.kinds.push_back(std::move(k));
    }
    return r;
}

namespace {

class SouborWriter final : public tportretwriter {
public:
    explicit SouborWriter(tsoubor& f) : f_(f) {}
    void word(std::string_view text) override { soubor_write_word(f_, text); }
    void eol() override { soubor_write_eol(f_); }
    void indent(int32_t n) override { soubor_indent(f_, n); }
    void unindent(int32_t n) override { soubor_unindent(f_, n); }

private:
    tsoubor& f_;
};

}  // namespace

void xicht_write_portret(const TXichtPortret& portrait, tsoubor& out) {
    SouborWriter w(out);
    write_portret_record(portrait.ToRecord(), w);
}

// The slots point to components owned by the face type, so the copy shares them and is bound to
// the type's lifetime. The picture, the talking frames and the work layer are not copied; the copy
// has to generate its own.
std::unique_ptr<TXichtPortret> clone_portret(const TXichtPortret& p) {
    auto c = std::make_unique<TXichtPortret>(p.type);
    c->slots = p.slots;
    c->origins = p.origins;
    c->shift = p.shift;
    c->spread = p.spread;
    c->colours = p.colours;
    c->grey = p.grey;
    c->name = p.name;
    c->voice = p.voice;
    c->side_colour = p.side_colour;
    c->MakeHeadKey();
    return c;
}

// Colour 4 of the clothing carries the side colour, so clothing pixels from 192 to 255 are drawn
// in it. The contrast stored there is left alone.
void TXichtPortret::SetSideColor(int32_t colour) {
    side_colour.colour = colour;
    colours[xicht_clothing][4].colour = colour;
}

void TXichtPortret::SetHairColour(int32_t colour, int32_t contrast, int32_t j) {
    if (j < 1 || j > 4) return;
    colours[xicht_hair][static_cast<size_t>(j)].colour = colour;
    colours[xicht_hair][static_cast<size_t>(j)].contrast = contrast;
}

// Joins the hair's variety, a space and the signatures of hair and beard. With variety 3 and
// signatures "A" and "B" the key is "3 AB"; without hair the variety counts as 0.
void TXichtPortret::MakeHeadKey() {
    const TXichtKomp* hair = slots[xicht_hair];
    const TXichtKomp* beard = slots[xicht_beard];
    head_key = std::to_string(hair ? hair->variety : 0) + " " + (hair ? hair->signature : std::string()) +
               (beard ? beard->signature : std::string());
}

void TXichtPortret::Layout() {
    // Kinds that nobody places stay at 0, 0, and nothing is carried over from a former layout.
    origins.fill({});
    // A kind passes on its origin as it stands at its turn. A part hanging from a lower-numbered
    // kind is therefore placed before it places its own partners.
    for (int32_t kind = 1; kind <= xicht_kinds; ++kind) {
        const size_t i = static_cast<size_t>(kind);
        const TXichtKomp* comp = slots[i];
        if (!comp) throw EXicht("AktKomp Empty");
        const TXichtKompKontejner* c = container_of(type, kind);
        if (!c) continue;
        // Snap j belongs to partner j. The shorter list decides, so surplus snaps are ignored and
        // partners without a snap are not placed from here.
        const size_t points = std::min(comp->snaps.size(), c->partners.size());
        for (size_t j = 0; j < points; ++j) {
            const size_t a = static_cast<size_t>(c->partners[j]);
            // With a snap of 60, an own origin of 10 and a partner shift of -2 the partner lands
            // at 68. A partner shared by two kinds keeps the position set last.
            origins[a].x = comp->snaps[j].s[1] + origins[i].x + shift[a][0];
            origins[a].y = comp->snaps[j].s[2] + origins[i].y + shift[a][1];
        }
    }
    MakeHeadKey();
}

// Gives the top-left corner of sub-picture n in the work area: its reference point plus the kind's
// origin from the last Layout. Numbers out of range and absent sub-pictures give a default point,
// which draw_entry never asks for.
txy64 TXichtPortret::PripravParametry(int32_t kind, int32_t n) const {
    txy64 at;
    if (kind < 1 || kind > xicht_kinds || n < 1 || n > 4) return at;
    const size_t i = static_cast<size_t>(kind);
    const TXichtKomp* comp = slots[i];
    if (!comp || !comp->sub[static_cast<size_t>(n)]) return at;
    const TXichtSubKomp& s = *comp->sub[static_cast<size_t>(n)];
    at.x = static_cast<int64_t>(s.ref_x) + origins[i].x;
    at.y = static_cast<int64_t>(s.ref_y) + origins[i].y;
    const TXichtKompKontejner* c = container_of(type, kind);
    if (c && c->with_spread) {
        const TXichtKompKontejner* parent = container_of(type, c->parent);
        // The 1-based place of this kind among its parent's partners selects the same snap that
        // Layout used. 0 means the parent does not know the kind, and a missing parent counts the
        // same; both raise.
        const int32_t m = parent ? parent->partner_position[i] : 0;
        if (m == 0) throw EXicht("TXichtPortret.PripravParametry: index=0");
        const TXichtKomp* pc = slots[static_cast<size_t>(c->parent)];
        txichtsnap q;
        // When the parent's component has no such snap, q stays zero and only the portrait's own
        // spread counts.
        if (pc && static_cast<size_t>(m) <= pc->snaps.size()) q = pc->snaps[static_cast<size_t>(m - 1)];
        const int64_t dx = static_cast<int64_t>(spread[i][0]) + q.s[7];
        const int64_t dy = static_cast<int64_t>(spread[i][1]) + q.s[9];
        // Sub-pictures 1 and 2 move apart by the same distance, 3 and 4 stay. With a spread of 2
        // and s7 of 5, a pair at x 60 goes to 53 and 67.
        if (n == 1) {
            at.x -= dx;
            at.y -= dy;
        } else if (n == 2) {
            at.x += dx;
            at.y += dy;
        }
    }
    return at;
}

// ---- Ramps ----

namespace {

// c is the brightness of the base colour, top the brightness aimed at by the last step of its
// ramp.
struct tramp {
    int32_t c = 0;
    double top = 0;
};

tramp ramp_of(const txichtcolour& colour) {
    uint8_t r, g, b;
    unpack_rgb24(colour.colour, r, g, b);
    tramp t;
    // The weights add up to 1024, and the 1 makes up for the fractions dropped, so c lies in
    // 1..255. Black gives 1, white 76 + 149 + 29 + 1 = 255, and grey 0x808080 gives 38 + 75 + 14 +
    // 1 = 128.
    t.c = ((r * 306) >> 10) + ((g * 601) >> 10) + ((b * 117) >> 10) + 1;
    // A negative contrast counts as 0.
    t.top = static_cast<double>(t.c) + std::max(colour.contrast, 0);
    // Keeps top above c, since the difference is a divisor in shade_channel. The cap that follows
    // can undo this only for c = 255, which is handled there.
    if (t.top == t.c) t.top = t.c + 1;
    if (t.top > 255) t.top = 255;
    return t;
}

// Steps 0 to 32 rise from black to the channel's own value, steps 33 to 63 go on from there
// towards 255. For grey 128 with contrast 85 (c 128, top 213), step 16 gives 64, step 32 gives 128
// and step 63 gives 213.
uint8_t shade_channel(uint8_t ch, int32_t k, const tramp& t) {
    double v;
    if (k <= 32) {
        v = std::nearbyint(ch / 32.0 * k);
    } else if (t.top - t.c <= 0) {
        v = ch;  // a white colour: nothing left to brighten
    } else {
        // Scales the step so that at 63 the channel has covered the share (top - c) / (255 - c) of
        // its way to 255. Here c is below 255, so g is positive.
        const double g = 31.0 / (t.top - t.c) * (255 - t.c);
        v = std::nearbyint((255 - ch) / g * (k - 32) + ch);
    }
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

void shade_bytes(const txichtcolour& colour, int32_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
    const tramp t = ramp_of(colour);
    unpack_rgb24(colour.colour, r, g, b);
    r = shade_channel(r, k, t);
    g = shade_channel(g, k, t);
    b = shade_channel(b, k, t);
}

}  // namespace

int32_t xicht_colour_shade(const txichtcolour& colour, int32_t k) {
    uint8_t r, g, b;
    shade_bytes(colour, std::clamp(k, 0, 63), r, g, b);
    return pack_rgb24(r, g, b);
}

int32_t xicht_hair_color(const TXichtPortret& p, int32_t k) { return xicht_colour_shade(p.colours[xicht_hair][1], k); }
int32_t xicht_skin_color(const TXichtPortret& p, int32_t k) { return xicht_colour_shade(p.colours[xicht_face][1], k); }

// Fills four ramps of 64 shades from the kind's colours 1 to 4. The tables are shared by all
// kinds, so they must be rebuilt before each indexed picture is drawn.
void TXichtPortret::build_ramps(int32_t kind) {
    for (size_t j = 1; j <= 4; ++j) {
        const txichtcolour& colour = colours[static_cast<size_t>(kind)][j];
        for (int32_t k = 0; k < 64; ++k) {
            uint8_t r, g, b;
            shade_bytes(colour, k, r, g, b);
            ramps[j][static_cast<size_t>(k)] = pack_rgb16(r, g, b);
        }
    }
}

// Takes the smaller value of each channel, so a shadow can darken what lies below it but not
// brighten it, and overlapping shadows do not add up.
uint16_t darken565(uint16_t a, uint16_t b) {
    uint8_t ar, ag, ab, br, bg, bb;
    unpack565(a, ar, ag, ab);
    unpack565(b, br, bg, bb);
    return pack565(std::min(ar, br), std::min(ag, bg), std::min(ab, bb));
}

uint16_t darken555(uint16_t a, uint16_t b) {
    uint8_t ar, ag, ab, br, bg, bb;
    unpack555(a, ar, ag, ab);
    unpack555(b, br, bg, bb);
    return pack555(std::min(ar, br), std::min(ag, bg), std::min(ab, bb));
}

// ---- Drawing ----

void TXichtPortret::draw_entry(const txichtdraworder& e) {
    if (e.sub < 1 || e.sub > 4 || e.kind < 1 || e.kind > xicht_kinds) return;  // no such sub-picture
    const size_t kind = static_cast<size_t>(e.kind);
    const TXichtKomp* comp = slots[kind];
    const TXichtSubKomp* s = comp ? comp->sub[static_cast<size_t>(e.sub)].get() : nullptr;
    if (!s || comp->load_count == 0 || s->pixels.empty()) {
        // A mask that cannot be drawn becomes 255 everywhere. While mask_inverted is false, the
        // parts cut by it then show whole instead of vanishing.
        if (e.letter == 'M') std::fill(mask.begin(), mask.end(), uint8_t{255});
        return;
    }
    const TXichtKompKontejner* c = container_of(type, e.kind);
    // The old mask is wiped before the clipping below can return, so a mask lying outside the area
    // still replaces the former one. Everything outside the new mask picture counts as 0.
    if (e.letter == 'M' && s->bits == 8) {
        mask_inverted = c && c->inverted_mask;
        std::fill(mask.begin(), mask.end(), uint8_t{0});
    }
    // The place, cut to the work area or to the clip rectangle.
    const txy64 at = PripravParametry(e.kind, e.sub);
    // The 64-bit values keep far-off positions from overflowing while they are clipped.
    int64_t x = at.x, y = at.y, w = s->width, h = s->height, skip_x = 0, skip_y = 0;
    int64_t left = 0, top = 0, right = portrait_work_width, bottom = portrait_work_height;
    if (clip_flag) {
        left = std::max<int64_t>(clip.left, 0);
        top = std::max<int64_t>(clip.top, 0);
        right = std::min<int64_t>(clip.right, portrait_work_width);
        bottom = std::min<int64_t>(clip.bottom, portrait_work_height);
    }
    // Cuts off the left part and remembers how many source columns to skip: x = -5 with width 20
    // becomes x = 0, width 15, skip_x = 5.
    if (x < left) {
        skip_x = left - x;
        w -= skip_x;
        x = left;
    }
    if (y < top) {
        skip_y = top - y;
        h -= skip_y;
        y = top;
    }
    // Right and bottom are exclusive: x = 150 with a right edge of 160 leaves at most 10 columns.
    // A part wholly outside ends up below 1 and is dropped.
    w = std::min(w, right - x);
    h = std::min(h, bottom - y);
    if (w < 1 || h < 1 || !work) return;
    const size_t sw = s->width;
    if (s->bits == 16) {
        // Pure green in the display's format marks transparent pixels.
        const uint16_t key = display_565 ? 0x07E0 : 0x03E0;
        for (int64_t r = 0; r < h; ++r) {
            uint16_t* row = layer_row(work.get(), static_cast<int32_t>(y + r));
            const size_t src = (static_cast<size_t>(skip_y + r) * sw + static_cast<size_t>(skip_x)) * 2;
            for (int64_t q = 0; q < w; ++q) {
                const size_t o = src + static_cast<size_t>(q) * 2;
                // The pixels are stored as two bytes each, the low byte first.
                const uint16_t p = static_cast<uint16_t>(s->pixels[o] | (s->pixels[o + 1] << 8));
                if (p != key) row[x + q] = p;
            }
        }
        return;
    }
    // A mask goes into the mask buffer only and leaves the work layer untouched. Its effect lasts
    // for the following entries until the next mask.
    if (e.letter == 'M') {
        for (int64_t r = 0; r < h; ++r) {
            const size_t src = static_cast<size_t>(skip_y + r) * sw + static_cast<size_t>(skip_x);
            std::copy_n(s->pixels.begin() + static_cast<std::ptrdiff_t>(src), w,
                        mask.begin() + static_cast<std::ptrdiff_t>((y + r) * portrait_work_width + x));
        }
        return;
    }
    build_ramps(e.kind);
    const bool shadow = c && c->shadow == e.sub;
    // 'O' is always drawn through the mask, 'C' only when the sub-picture asks for it, and the
    // other letters ignore the mask.
    const bool masked = e.letter == 'O' || (e.letter == 'C' && s->crop);
    for (int64_t r = 0; r < h; ++r) {
        uint16_t* row = layer_row(work.get(), static_cast<int32_t>(y + r));
        const size_t src = static_cast<size_t>(skip_y + r) * sw + static_cast<size_t>(skip_x);
        const size_t mrow = static_cast<size_t>((y + r) * portrait_work_width + x);
        for (int64_t q = 0; q < w; ++q) {
            const uint8_t v = s->pixels[src + static_cast<size_t>(q)];
            // Index 0 is transparent, so the first shade of ramp 1 is never drawn.
            if (v == 0) continue;
            // Normally a pixel shows where the mask is not 0; with an inverted mask it shows where
            // the mask is 0.
            if (masked && ((mask[mrow + static_cast<size_t>(q)] != 0) == mask_inverted)) continue;
            // The upper two bits choose the ramp and the lower six the shade: 130 gives ramp 130 /
            // 64 + 1 = 3 and shade 130 % 64 = 2.
            const uint16_t colour = ramps[static_cast<size_t>(v / 64 + 1)][v % 64];
            uint16_t& d = row[x + q];
            d = shadow ? (display_565 ? darken565(d, colour) : darken555(d, colour)) : colour;
        }
    }
}

void TXichtPortret::PripravPortret(bool clip_on) {
    // An existing work layer is reused and not cleared, so pixels that no entry covers keep what
    // the previous drawing left there.
    if (!work) work = create_layer(portrait_work_width, portrait_work_height, "TXichtPortret.PripravPortret");
    if (mask.empty()) mask.assign(static_cast<size_t>(portrait_work_width) * portrait_work_height, 0);
    clip_flag = clip_on;
    if (!type) return;
    for (const txichtdraworder& e : type->draw_order) draw_entry(e);
}

void TXichtPortret::GenerujPortret() {
    // This must come before Layout: measuring the regions lays out many variants and leaves the
    // origins of the last one behind. Layout then places the real slots again.
    ResetAnimations();
    Layout();
    try {
        PripravPortret(false);
        picture = create_layer(portrait_width, portrait_height, "TXichtPortret.GenerujPortret");
        shrink_layer(2, work.get(), picture.get());
    } catch (...) {
        FreeWorkLayer();  // the work layer lives only while a picture is made, also when it fails
        throw;
    }
    if (grey) layer_apply_table(picture.get());
    FreeWorkLayer();
}

void TXichtPortret::DrawPortrait(tlayer* layer) const {
    if (picture && layer) paste_layer2layer(picture.get(), layer);
}

void TXichtPortret::FreeWorkLayer() {
    work.reset();
    // Swapping with an empty vector gives the memory back, which clear() need not do, and makes
    // PripravPortret start with a fresh mask.
    std::vector<uint8_t>().swap(mask);
    mask_inverted = false;
}

// ---- Picture loads of the slots ----

void xicht_load_slot(TXichtPortret& p, int32_t kind) {
    if (kind >= 1 && kind <= xicht_kinds) xicht_load_component(p.slots[static_cast<size_t>(kind)]);
}
void xicht_unload_slot(TXichtPortret& p, int32_t kind) {
    if (kind >= 1 && kind <= xicht_kinds) xicht_unload_component(p.slots[static_cast<size_t>(kind)]);
}
void xicht_load_components(TXichtPortret& p) {
    for (int32_t k = 1; k <= xicht_kinds; ++k) xicht_load_slot(p, k);
}
void xicht_unload_components(TXichtPortret& p) {
    for (int32_t k = 1; k <= xicht_kinds; ++k) xicht_unload_slot(p, k);
}
void xicht_load_slot_variants(TXichtPortret& p, int32_t kind) {
    if (kind < 1 || kind > xicht_kinds) return;
    TXichtKomp* comp = p.slots[static_cast<size_t>(kind)];
    if (!comp) return;
    // Starts at 1 because variant 0 is the component itself, which xicht_load_slot takes care of.
    // The kind's table entry limits the numbers.
    for (int32_t v = 1; v <= xicht_kind_table[static_cast<size_t>(kind)].anim_variants; ++v)
        if (TXichtKomp* var = comp->variants[static_cast<size_t>(v)]) xicht_load_component(var);
}
void xicht_unload_slot_variants(TXichtPortret& p, int32_t kind) {
    if (kind < 1 || kind > xicht_kinds) return;
    TXichtKomp* comp = p.slots[static_cast<size_t>(kind)];
    if (!comp) return;
    for (int32_t v = 1; v <= xicht_kind_table[static_cast<size_t>(kind)].anim_variants; ++v)
        if (TXichtKomp* var = comp->variants[static_cast<size_t>(v)]) xicht_unload_component(var);
}
// Needed before PrepareAnimations: draw_entry passes over components that are not loaded, so their
// parts would be absent from the frames.
void xicht_load_anim_components(TXichtPortret& p) {
    for (int32_t k = 1; k <= xicht_kinds; ++k) xicht_load_slot_variants(p, k);
}
void xicht_unload_anim_components(TXichtPortret& p) {
    for (int32_t k = 1; k <= xicht_kinds; ++k) xicht_unload_slot_variants(p, k);
}

// ---- Talking frames ----
// Small patches of the finished picture for every mouth variant (lower frames) and every pair of
// eyebrow and eye variants (upper frames), pasted over the picture while the person speaks.
namespace {

// A region in 64-bit work-area pixels while it grows.
struct tregion {
    // The edges start the wrong way round, so the first sub-picture replaces all four. A region
    // left untouched has a negative size.
    int64_t left = std::numeric_limits<int32_t>::max();
    int64_t top = std::numeric_limits<int32_t>::max();
    int64_t right = -std::numeric_limits<int32_t>::max();
    int64_t bottom = -std::numeric_limits<int32_t>::max();
};

// Grows the region by every sub-picture of the kind's component, placed by origin and reference
// point (the spread is not applied).
void grow_by_kind(const TXichtPortret& p, int32_t kind, tregion& r) {
    const TXichtKomp* comp = p.slots[static_cast<size_t>(kind)];
    if (!comp) return;
    const txy64 origin = p.origins[static_cast<size_t>(kind)];
    for (size_t n = 1; n <= 4; ++n) {
        const TXichtSubKomp* s = comp->sub[n].get();
        if (!s) continue;
        const int64_t x0 = origin.x + s->ref_x, y0 = origin.y + s->ref_y;
        r.left = std::min(r.left, x0);
        r.right = std::max(r.right, x0 + s->width);
        r.top = std::min(r.top, y0);
        r.bottom = std::max(r.bottom, y0 + s->height);
    }
}

// Outwards to even pixels; the division drops the fraction (-3 / 2 = -1).
void round_to_even(tregion& r) {
    // The picture is half the size of the work area, so a frame must begin and end on whole pairs
    // of pixels to fit it: left 5 becomes 4, right 7 becomes 8.
    r.left = 2 * (r.left / 2);
    r.top = 2 * (r.top / 2);
    if (r.right % 2 != 0) r.right = 2 * (r.right / 2 + 1);
    if (r.bottom % 2 != 0) r.bottom = 2 * (r.bottom / 2 + 1);
}

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

trect to_rect(const tregion& r) { return {saturate(r.left), saturate(r.top), saturate(r.right), saturate(r.bottom)}; }

// Mouth variant i with its face and cheeks (variant 3 when the mouth is wide open).
void put_lower_variants(TXichtPortret& p, int32_t i, bool with_beard) {
    // Variants are taken from the saved slots, not from the current ones; otherwise each step
    // would look for a variant of the previous variant.
    const auto& saved = p.saved_slots;
    p.slots[xicht_mouth] = xicht_variant(saved[xicht_mouth], i);
    if (with_beard) p.slots[xicht_beard] = xicht_variant(saved[xicht_beard], i);
    p.slots[xicht_face] = i == 4 ? xicht_variant(saved[xicht_face], 3) : saved[xicht_face];
    p.slots[xicht_cheeks] = i == 4 ? xicht_variant(saved[xicht_cheeks], 3) : saved[xicht_cheeks];
}

void put_upper_variants(TXichtPortret& p, int32_t i, int32_t j) {
    p.slots[xicht_eyebrows] = xicht_variant(p.saved_slots[xicht_eyebrows], i);
    p.slots[xicht_eyes] = xicht_variant(p.saved_slots[xicht_eyes], j);
}

// Draws the region of the work layer with the slots in place and shrinks it into the frame. A
// region that no sub-picture reached, or one larger than the picture itself (face data with far
// snapping points), gets no frame.
void make_frame(TXichtPortret& p, const trect& region, tportretframe& frame, const char* routine) {
    // Dropped first, so a frame that is not made shows nothing instead of an old patch.
    frame.layer.reset();
    // Widened to 64 bits because the edges of an untouched region lie almost the whole 32-bit
    // range apart on either side of zero.
    const int64_t w = (int64_t(region.right) - region.left) / 2, h = (int64_t(region.bottom) - region.top) / 2;
    if (w < 1 || h < 1 || w > portrait_width || h > portrait_height) return;
    p.clip = region;
    // The swapped components bring their own snaps, so the origins must be computed anew before
    // drawing. The clip set above limits the work to the region.
    p.Layout();
    p.PripravPortret(true);
    frame.layer = create_layer(static_cast<int32_t>(w), static_cast<int32_t>(h), routine);
    // Position and size count in picture pixels: a region from 40 to 100 gives x = 20 and a width
    // of 30.
    frame.x = region.left / 2;
    frame.y = region.top / 2;
    shrink_layer_rect(2, region, p.work.get(), frame.layer.get());
}

// Puts the saved slots back when the work is done, also when a layout raises on the way.
class SlotsRestorer {
public:
    explicit SlotsRestorer(TXichtPortret& p) : p_(p) {}
    SlotsRestorer(const SlotsRestorer&) = delete;
    SlotsRestorer& operator=(const SlotsRestorer&) = delete;
    // Relies on saved_slots having been filled before the object is made. There is one such store
    // per portrait, so two of these scopes must not be nested.
    ~SlotsRestorer() { p_.slots = p_.saved_slots; }

private:
    TXichtPortret& p_;
};

}  // namespace

void TXichtPortret::ComputeRegions() {
    saved_slots = slots;
    const SlotsRestorer restore(*this);
    tregion upper;
    // All 15 pairs of eyebrow and eye variants feed one common region. Each patch is thus large
    // enough to cover what any other patch of its group has painted.
    for (int32_t i = 0; i <= 2; ++i) {
        for (int32_t j = 0; j <= 4; ++j) {
            put_upper_variants(*this, i, j);
            Layout();
            grow_by_kind(*this, xicht_eyes, upper);
            grow_by_kind(*this, xicht_eyebrows, upper);
        }
    }
    round_to_even(upper);
    // The eyebrow and eye variants of the last upper step stay in place for the lower ones.
    tregion lower;
    for (int32_t i = 0; i <= 4; ++i) {
        put_lower_variants(*this, i, false);
        Layout();
        for (int32_t kind : {xicht_beard, xicht_cheeks, xicht_face, xicht_mouth}) grow_by_kind(*this, kind, lower);
    }
    round_to_even(lower);
    // Keeps the lower patches from reaching above work row 100, which is picture row 50. A lower
    // region ending at or above that row gets no frame.
    if (lower.top < 100) lower.top = 100;
    // A region nothing reached keeps its start values, which give no frame (see make_frame).
    upper_region = to_rect(upper);
    lower_region = to_rect(lower);
}

void TXichtPortret::FreeFrames() {
    for (auto& row : upper_frames)
        for (tportretframe& f : row) f.layer.reset();
    for (tportretframe& f : lower_frames) f.layer.reset();
}

void TXichtPortret::ResetAnimations() {
    // Done first because it raises on an empty slot; the old picture and frames are then still in
    // place.
    ComputeRegions();
    picture.reset();
    FreeFrames();
    eyebrow_variant = 0;
    eye_variant = 0;
    mouth_variant = 0;
}

// Needs the regions from ComputeRegions and must follow GenerujPortret, which frees the frames.
// The first frame creates the work layer if there is none, the others reuse it, and it is not
// released here.
void TXichtPortret::PrepareAnimations() {
    saved_slots = slots;
    const SlotsRestorer restore(*this);
    for (int32_t i = 0; i <= 4; ++i) GenerujSpodek(i);
    // The mouth, beard, face and cheeks of the last lower step remain in the slots while the upper
    // frames are drawn, so swapping the two loops would change what the frames show.
    for (int32_t i = 0; i <= 2; ++i)
        for (int32_t j = 0; j <= 4; ++j) GenerujVrsek(i, j);
}

void TXichtPortret::GenerujSpodek(int32_t i) {
    if (i < 0 || i > 4) return;
    // Reads saved_slots and leaves the variants in the slots; PrepareAnimations saves them before
    // and puts them back afterwards.
    put_lower_variants(*this, i, true);
    make_frame(*this, lower_region, lower_frames[static_cast<size_t>(i)], "TXichtPortret.GenerujSpodek");
}

void TXichtPortret::GenerujVrsek(int32_t i, int32_t j) {
    if (i < 0 || i > 2 || j < 0 || j > 4) return;
    put_upper_variants(*this, i, j);
    make_frame(*this, upper_region, upper_frames[static_cast<size_t>(i)][static_cast<size_t>(j)],
               "TXichtPortret.GenerujVrsek");
}

namespace {

void show_frame(TXichtPortret& p, const tportretframe& frame, tlayer* layer) {
    if (!frame.layer || !layer) return;
    const int32_t w = frame.layer->width, h = frame.layer->height;
    p.frame_source = {0, 0, w, h};
    // Source and target have the same size, so nothing is scaled. The target is counted from the
    // layer's top-left corner, where the layer must hold the portrait.
    p.frame_destination = {frame.x, frame.y, frame.x + w, frame.y + h};
    paste_layer2layer_rect_copy(p.frame_source, frame.layer.get(), p.frame_destination, layer);
}

}  // namespace

void TXichtPortret::ShowLowerFrame(int32_t i, tlayer* layer) {
    if (i < 0 || i > 4) return;
    // Remembered even when there is no frame or layer to paste.
    mouth_variant = i;
    show_frame(*this, lower_frames[static_cast<size_t>(i)], layer);
}

void TXichtPortret::ShowUpperFrame(int32_t j, tlayer* layer) {
    if (j < 0 || j > 4) return;
    eye_variant = j;
    // An upper patch shows eyebrows and eyes together, so the eyebrow variant shown last selects
    // the row: with eyebrows 2 and eyes 3 it is upper_frames[2][3].
    show_frame(*this, upper_frames[static_cast<size_t>(eyebrow_variant)][static_cast<size_t>(j)], layer);
}

void TXichtPortret::ShowUpperFrameRow(int32_t i, tlayer* layer) {
    if (i < 0 || i > 2) return;
    eyebrow_variant = i;
    // The counterpart of ShowUpperFrame: the eyebrows change and the eyes keep the variant shown
    // last.
    show_frame(*this, upper_frames[static_cast<size_t>(i)][static_cast<size_t>(eye_variant)], layer);
}

}  // namespace vnta
