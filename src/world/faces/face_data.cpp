/*
 * Reads the texts that describe a face type into a TXichtTyp, keeps one such object per type name,
 * and loads component pictures on demand. xicht_face_type creates the object and calls ReadAll,
 * which parses word-based texts through FaceText into containers of components. While a FaceText
 * is alive, the thread's face_place tells the error functions where reading stands. Pictures are
 * counted per component by xicht_load_component and xicht_unload_component. The cached types own
 * the components, so raw pointers to them last until free_face_types.
 */
#include "world/faces/face_data.hpp"

#include <algorithm>
#include <cstring>
#include <set>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/shrink.hpp"

namespace vnta {

// The position in the table is the kind number used throughout, so the order is fixed; entry 0 is
// blank to make the numbers start at 1. The last column limits the ANIM numbers NactiAnimace
// accepts: 1..4 for OCI, none for NOSY.
const std::array<txichtkinddef, xicht_kinds + 1> xicht_kind_table = {{
    {"", "", "", 0},
    {"POZADI", "Backgrounds", "poz", 0},
    {"KRKY", "Necks", "krk", 0},
    {"OBLICEJE", "Faces", "obl", 3},
    {"TVARE", "Cheeks", "lic", 3},
    {"OCI", "Eyes", "oci", 4},
    {"NOSY", "Noses", "nos", 0},
    {"PUSY", "Mouths", "pus", 4},
    {"USI", "Ears", "uch", 0},
    {"OBOCI", "Eyebrows", "obo", 2},
    {"VLASY", "Hair", "vla", 0},
    {"VOUSY", "Beards", "vou", 4},
    {"SATY", "Clothing", "sat", 0},
    {"BRYLE", "Glasses", "bry", 0},
    {"POPREDI", "Foreground", "pop", 0},
}};

const std::array<const char*, 4> xicht_face_type_names = {"", "male", "female", "ape"};
const std::array<const char*, xicht_properties + 1> xicht_property_names = {"",        "American", "Arabian",
                                                                             "Russian", "Strength", "Age"};

int32_t xicht_kind_index(std::string_view word) {
    // Starting at 1 matters: entry 0 has an empty keyword and would match the empty word that
    // FaceText gives at the end of a text.
    for (int32_t i = 1; i <= xicht_kinds; ++i)
        if (word == xicht_kind_table[static_cast<size_t>(i)].keyword) return i;
    return -1;
}

txichtcolour xicht_default_colour() {
    txichtcolour c;
    c.colour = 0x808080;
    c.contrast = 85;
    c.frequency = 100;
    return c;
}

TXichtKomp* xicht_variant(TXichtKomp* component, int32_t k) {
    if (!component || k < 0 || k > 4) return component;
    // A component without that variant stands in for it, so callers get nil only for a nil
    // component.
    TXichtKomp* v = component->variants[static_cast<size_t>(k)];
    return v ? v : component;
}

tfacefilesource face_file_source;
std::string xicht_face_type_error;

namespace {

// An affinity is a percentage: the weights raise it over 100 to a power, and a value below 0 of
// damaged or modded data would make them not-a-number. Held to 0..100.
int32_t affinity_value(int32_t v) { return std::clamp(v, 0, 100); }

// The face text being read, so that every reader error names it and the place within it.
struct FacePlace {
    const std::string* name = nullptr;
    const tsoubor* file = nullptr;
    const bool* at_end = nullptr;
};
// One per thread, pointing into the FaceText being read; empty outside reading, so where() then
// adds nothing.
thread_local FacePlace face_place;

std::string where() {
    if (!face_place.name) return {};
    if (*face_place.at_end) return " (at the end of " + *face_place.name + ")";
    return " (at line " + std::to_string(face_place.file->line) + " of " + *face_place.name + ")";
}

[[noreturn]] void fail(std::string_view text) {
    throw EXicht(std::string(xicht_error_prefix) + std::string(text) + where());
}
[[noreturn]] void fail_plain(std::string text) { throw EXicht(std::move(text) + where()); }

// The reader of one face text; the end of the text reads as an empty word.
class FaceText {
public:
    explicit FaceText(const std::string& name) : name_(name) {
        if (face_file_source.text) {
            std::optional<std::string> text = face_file_source.text(name);
            if (!text) throw EInOutError("Cannot open face data file \"" + name + "\"");
            soubor_open_text(f_, std::move(*text));
        } else {
            soubor_open_face_data(f_, name);
        }
        // Set once the text is open: a constructor that throws runs no destructor.
        outer_ = face_place;
        // These pointers lead to members of this object, so it must stay where it is and cannot be
        // copied.
        face_place = {&name_, &f_, &at_end_};
    }
    ~FaceText() {
        // Puts back the place of an enclosing reader, or the empty one, before the pointed-to
        // members go away.
        face_place = outer_;
        soubor_close(f_);
    }
    FaceText(const FaceText&) = delete;
    FaceText& operator=(const FaceText&) = delete;

    // The returned reference is to one buffer that the next call overwrites, so a caller that
    // needs a word longer copies it. At the end of the text the word is empty, matches no keyword
    // and so ends the reading loops through an error instead of letting them run forever.
    const std::string& word() {
        soubor_read_word(f_, word_);
        at_end_ = is_end_word(word_);
        if (at_end_) word_.clear();
        return word_;
    }
    int32_t integer() {
        try {
            return soubor_read_int(f_);
        } catch (const EConvertError& e) {
            throw EConvertError(e.what() + where());
        }
    }
    int32_t hex() { return soubor_read_hex(f_); }
    const std::string& name() const { return name_; }
    // A list of the face type would outgrow its capacity.
    [[noreturn]] void full(std::string_view what) const {
        // Names the file already; the line would say nothing more.
        throw EXicht(std::string(xicht_error_prefix) + std::string(what) + " holds more than its capacity in " + name_);
    }

private:
    tsoubor f_;
    std::string word_;
    std::string name_;
    bool at_end_ = false;
    FacePlace outer_;
};

bool face_text_exists(const std::string& name) {
    if (face_file_source.text) return face_file_source.text(name).has_value();
    return face_data_file_exists(name);
}

std::optional<std::string> face_picture_data(const std::string& name) {
    if (face_file_source.picture) return face_file_source.picture(name);
    return load_face_pak_file(name);
}

}  // namespace

TXichtTyp::TXichtTyp(std::string_view name) : type_name(name), folder(with_trailing_backslash(std::string(name))) {
    for (int32_t k = 1; k <= xicht_kinds; ++k) {
        TXichtKompKontejner& c = containers[static_cast<size_t>(k)];
        const txichtkinddef& d = xicht_kind_table[static_cast<size_t>(k)];
        c.kind = k;
        c.folder = folder;
        c.name = d.name;
        c.prefix = d.prefix;
        c.keyword = d.keyword;
    }
    for (int32_t k = 1; k <= xicht_colour_kinds; ++k) colour_kinds[static_cast<size_t>(k)].number = k;
}

// The animations come last because they look up components by name, which NactiKomp must have
// read. An exception leaves the object half filled, and it must then be thrown away, as
// xicht_face_type does.
void TXichtTyp::ReadAll() {
    NactiPoradiKresleni();
    NactiZavislosti();
    NactiKomp();
    NactiBarvy();
    NactiAnimace();
}

void TXichtTyp::NactiPoradiKresleni() {
    FaceText t(folder + "dro");
    if (t.word() != "DRAWORDER") fail_plain("TXichtTyp.NactiPoradiKresleni: not draworder " + folder + "dro");
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_DRAWORDER") break;
        // The test for an empty word must come first: strchr also finds the terminating zero, so
        // w[0] of an empty word would pass as a letter and the loop would go on past the end.
        if (w.empty() || std::strchr("CNOM", w[0]) == nullptr) fail("END_OF_DRAWORDER expected instead of " + w);
        txichtdraworder e;
        e.letter = w[0];
        const int32_t kind = xicht_kind_index(t.word());
        // An unknown kind word is not an error here; it counts as kind 1.
        e.kind = kind < 0 ? 1 : kind;
        e.sub = t.integer();
        if (static_cast<int32_t>(draw_order.size()) >= xicht_max_draw_order) t.full("The draw order");
        draw_order.push_back(e);
    }
}

void TXichtTyp::NactiZavislosti() {
    FaceText t(folder + "dep");
    if (t.word() != "DEPENDENCIES") fail_plain("TXichtTyp.NactiZavislosti: not deps " + folder + "dep");
    for (;;) {
        // Each pair names the parent first, then the dependent. KRKY SATY sets the parent of
        // container 12 to 2 and adds 12 to the dependents of container 2. The last pair naming a
        // dependent decides its parent.
        const std::string a = t.word();
        if (a == "END_OF_DEPENDENCIES") break;
        const std::string b = t.word();
        const int32_t ka = xicht_kind_index(a);
        const int32_t kb = xicht_kind_index(b);
        if (ka < 0 || kb < 0) fail("Unknown DEPENDENCY " + a + ":" + b);
        TXichtKompKontejner& parent = containers[static_cast<size_t>(ka)];
        if (static_cast<int32_t>(parent.dependents.size()) >= xicht_max_dependents) t.full("The dependents of " + a);
        containers[static_cast<size_t>(kb)].parent = ka;
        parent.dependents.push_back(kb);
    }
}

namespace {

void read_component(FaceText& t, TXichtKompKontejner& c) {
    const std::string name = t.word();
    if (c.count() >= xicht_max_components) t.full("The component list of " + c.keyword);
    auto owned = std::make_unique<TXichtKomp>();
    TXichtKomp* k = owned.get();
    k->kind = c.kind;
    k->name = name;
    // Points back at the container, which therefore must keep its address; loading pictures takes
    // folder and path from it.
    k->owner = &c;
    k->variants[0] = k;
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_COMP") break;
        if (w == "SOURCE") {
            k->source = t.word();
        } else if (w == "ANIMACE") {
            k->anim_only = true;
        } else if (w == "PICFILE") {
            const int32_t n = t.integer();
            const std::string file = t.word();
            // Both values are read before the number is checked, so an entry outside 1..4 is
            // passed over whole. A repeated number replaces the sub-picture along with its crop
            // mark and reference point.
            if (n >= 1 && n <= 4) {
                auto sub = std::make_unique<TXichtSubKomp>();
                sub->file = file;
                k->sub[static_cast<size_t>(n)] = std::move(sub);
            }
        } else if (w == "CETNOST") {
            k->frequency = t.integer();
        } else if (w == "DRUH") {
            k->variety = t.integer();
        } else if (w == "SIG") {
            k->signature = t.word();
        } else if (w == "OREZAT") {
            // A number outside 1..4 or naming a sub-picture not defined yet is ignored.
            const int32_t n = t.integer();
            if (n >= 1 && n <= 4 && k->sub[static_cast<size_t>(n)]) k->sub[static_cast<size_t>(n)]->crop = true;
        } else if (w == "REF") {
            const int32_t n = t.integer();
            const int32_t x = t.integer();
            const int32_t y = t.integer();
            if (n >= 1 && n <= 4 && k->sub[static_cast<size_t>(n)]) {
                k->sub[static_cast<size_t>(n)]->ref_x = x;
                k->sub[static_cast<size_t>(n)]->ref_y = y;
            }
        } else if (w == "VL") {
            const int32_t i = t.integer();
            const int32_t v = t.integer();
            if (i >= 1 && i <= xicht_properties) k->affinities[static_cast<size_t>(i)] = affinity_value(v);
        } else if (w == "BODY") {
            const int32_t n = t.integer();
            // The snapping points match the container's partners by position, so the kind's own
            // BODY must stand before the components that have one. With two partners the entry
            // reads 2 and then twenty numbers.
            if (n != static_cast<int32_t>(c.partners.size())) fail("Wrong number of snapping points in " + name);
            k->snaps.clear();
            for (int32_t i = 0; i < n; ++i) {
                txichtsnap s;
                for (size_t j = 1; j <= 10; ++j) s.s[j] = t.integer();
                k->snaps.push_back(s);
            }
        } else {
            fail("END_OF_COMP expected instead of " + w);
        }
    }
    c.components.push_back(std::move(owned));
}

// Lists grow and single settings are overwritten, so a second TYP block of the same kind continues
// the first.
void read_kind_block(FaceText& t, TXichtKompKontejner& c) {
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_TYP") break;
        if (w == "PATH") {
            c.path = t.word();
        } else if (w == "SOURCE") {
            c.source = t.word();
        } else if (w == "BITS") {
            c.bits = t.integer();
        } else if (w == "USUAL") {
            c.usual = t.integer();
        } else if (w == "SMASKOU") {
            c.with_mask = true;
        } else if (w == "SCOLMASKOU") {
            c.with_colour_mask = true;
        } else if (w == "INVMSK") {
            c.inverted_mask = true;
        } else if (w == "SROZESUNEM") {
            c.with_spread = true;
        } else if (w == "BARVY") {
            // Four colour kinds, one for each colour place of the component; 0 means no kind, and
            // the portrait then takes the default colour there.
            for (size_t j = 1; j <= 4; ++j) {
                const int32_t n = t.integer();
                if (n < 0 || n > xicht_colour_kinds) fail("TYP: Unknown COLOR type " + std::to_string(n));
                c.colour_kinds[j] = n;
            }
        } else if (w == "BODY") {
            const int32_t n = t.integer();
            for (int32_t i = 0; i < n; ++i) {
                const std::string kw = t.word();
                const int32_t kind = xicht_kind_index(kw);
                if (kind < 0) fail("Unknown component " + kw);
                if (static_cast<int32_t>(c.partners.size()) >= xicht_max_partners) t.full("The snapping partners of " + c.keyword);
                c.partners.push_back(kind);
                // Taken after the insertion, so positions count from 1: BODY 2 KRKY USI gives
                // partner_position[2] = 1 and partner_position[8] = 2.
                c.partner_position[static_cast<size_t>(kind)] = static_cast<int32_t>(c.partners.size());
            }
        } else if (w == "STIN") {
            c.shadow = t.integer();
        } else if (w == "COMP") {
            read_component(t, c);
        } else {
            fail("END_OF_TYP expected instead of " + w);
        }
    }
}

}  // namespace

void TXichtTyp::NactiKomp() {
    FaceText t(folder + "cmp");
    if (t.word() != "COMPONENTS") fail_plain("TXichtTyp.NactiKomp: no components in " + folder + "cmp" + ", giving up");
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_COMPONENTS") break;
        if (w != "TYP") fail("END_OF_COMPONENTS expected instead of " + w);
        const std::string kw = t.word();
        const int32_t kind = xicht_kind_index(kw);
        if (kind < 0) fail("Unknown TYP " + kw);
        read_kind_block(t, containers[static_cast<size_t>(kind)]);
    }
    // A kind without components gets a placeholder that draws nothing, so no slot stays empty.
    for (int32_t k = 1; k <= xicht_kinds; ++k) {
        TXichtKompKontejner& c = containers[static_cast<size_t>(k)];
        if (c.count() > 0) continue;
        // The placeholder has no sub-pictures, so there is no file to load for it; its frequency
        // above 0 lets the ordinary draw pick it.
        c.bits = 16;
        c.path = c.prefix;
        auto p = std::make_unique<TXichtKomp>();
        p->kind = k;
        p->name = xicht_placeholder_name;
        p->frequency = 100;
        p->owner = &c;
        p->variants[0] = p.get();
        c.components.push_back(std::move(p));
    }
}

void TXichtTyp::NactiBarvy() {
    FaceText t(folder + "col");
    if (t.word() != "COLORS") fail_plain("TXichtTyp.NactiBarvy: not colors " + folder + "col");
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_COLORS") break;
        if (w != "COLOR_TYPE") fail("END_OF_COLORS expected instead of " + w);
        const int32_t n = t.integer();
        if (n < 1 || n > xicht_colour_kinds) fail("COLORS: Unknown COLOR type" + std::to_string(n));
        TDruhBarvy& kind = colour_kinds[static_cast<size_t>(n)];
        kind.name = t.word();
        for (;;) {
            const std::string g = t.word();
            if (g == "END_OF_COLOR_TYPE") break;
            if (g != "COUNT") fail("END_OF_COLOR_TYPE expected instead of" + g);
            const int32_t count = t.integer();
            kind.chosen = t.integer();
            kind.third = t.integer();
            for (int32_t i = 0; i < count; ++i) {
                const std::string c = t.word();
                if (c != "COLOR") fail_plain("COLOR expected instead of " + c);
                if (static_cast<int32_t>(kind.colours.size()) >= xicht_max_components) t.full("The colours of " + kind.name);
                // A colour without KONT or CETN keeps 0 there.
                txichtcolour colour;
                colour.colour = t.hex();
                for (;;) {
                    const std::string e = t.word();
                    if (e == "END_OF_COLOR") break;
                    if (e == "KONT") {
                        colour.contrast = t.integer();
                    } else if (e == "CETN") {
                        colour.frequency = t.integer();
                    } else if (e == "VL") {
                        const int32_t p = t.integer();
                        const int32_t v = t.integer();
                        if (p >= 1 && p <= xicht_properties) colour.affinities[static_cast<size_t>(p)] = affinity_value(v);
                    } else {
                        fail_plain("END_OF_COLOR expected instead of " + e);
                    }
                }
                kind.colours.push_back(colour);
            }
        }
    }
}

void TXichtTyp::NactiAnimace() {
    const std::string name = folder + "ani";
    // The animations are optional: without this text every component keeps only itself as variant
    // 0.
    if (!face_text_exists(name)) return;
    FaceText t(name);
    if (t.word() != "ANIMACE") fail_plain("TXichtTyp.NactiAnimace: not animations " + name);
    for (;;) {
        const std::string w = t.word();
        if (w == "END_OF_ANIMACE") break;
        if (w != "TYP") fail("END_OF_ANIMACE expected instead of " + w);
        const std::string kw = t.word();
        const int32_t kind = xicht_kind_index(kw);
        if (kind < 0) fail("NactiAnimace: Unknown TYP " + kw);
        TXichtKompKontejner& c = containers[static_cast<size_t>(kind)];
        const int32_t variants = xicht_kind_table[static_cast<size_t>(kind)].anim_variants;
        for (;;) {
            const std::string e = t.word();
            if (e == "END_OF_TYP") break;
            if (e != "COMP") fail("END_OF_TYP expected instead of " + e);
            const std::string comp = t.word();
            const int32_t index = xicht_find_component(c, comp);
            if (index < 0) fail_plain("TXichtKompKontejner: NactiAnimace: no kompbyname " + comp);
            TXichtKomp* owner = c.at(index);
            for (;;) {
                const std::string a = t.word();
                if (a == "END_OF_COMP") break;
                if (a != "ANIM") fail("END_OF_COMP expected instead of " + a);
                const int32_t k = t.integer();
                const std::string other = t.word();
                // Number 0 is refused because variant 0 is the component itself, and the upper
                // limit comes from the kind: OBOCI accepts 1 and 2, and 3 is an error.
                if (k < 1 || k > variants) fail_plain("TXichtKompKontejner: NactiAnimace: too many anims");
                const int32_t v = xicht_find_component(c, other);
                if (v < 0) fail_plain("TXichtKompKontejner: NactiAnimace: no kompbyname " + other);
                // Borrowed from the same container, which owns it. It may be an ANIMACE component,
                // which the random choice skips.
                owner->variants[static_cast<size_t>(k)] = c.at(v);
            }
        }
    }
}

void TXichtTyp::LoadAllPictures() {
    for (int32_t k = 1; k <= xicht_kinds; ++k) {
        TXichtKompKontejner& c = containers[static_cast<size_t>(k)];
        for (auto& comp : c.components) xicht_load_component(comp.get());
    }
}

namespace {

std::array<std::unique_ptr<TXichtTyp>, 4> face_types;

int32_t face_type_number(std::string_view name) {
    for (int32_t i = 1; i <= 3; ++i)
        if (name == xicht_face_type_names[static_cast<size_t>(i)]) return i;
    return 0;
}

}  // namespace

// Reads a type at its first request and hands out the same object later. An unknown name gives nil
// with the reason in xicht_face_type_error; faulty or missing data throws.
TXichtTyp* xicht_face_type(std::string_view name) {
    const int32_t i = face_type_number(name);
    if (i == 0) {
        xicht_face_type_error = "XichtPortret: Unavailable facetype " + std::string(name);
        return nullptr;
    }
    auto& slot = face_types[static_cast<size_t>(i)];
    if (!slot) {
        // The slot is filled only once ReadAll has succeeded, so a failed read leaves it empty and
        // the next request reads the files again.
        auto type = std::make_unique<TXichtTyp>(name);
        type->ReadAll();
        slot = std::move(type);
    }
    return slot.get();
}

namespace {

// The files' presence per face type within the held scopes: 0 not looked for yet, 1 found, 2 not.
int32_t face_lookup_scopes = 0;
std::array<uint8_t, 4> face_files_found{};

}  // namespace

tfacelookupscope::tfacelookupscope() {
    if (face_lookup_scopes++ == 0) face_files_found.fill(0);
}

tfacelookupscope::~tfacelookupscope() { --face_lookup_scopes; }

bool xicht_face_type_available(std::string_view name) {
    const int32_t i = face_type_number(name);
    if (i == 0) return false;
    const size_t t = static_cast<size_t>(i);
    // A loaded type needs no texts any more, so it counts as available without a look.
    if (face_types[t]) return true;
    if (face_lookup_scopes > 0 && face_files_found[t] != 0) return face_files_found[t] == 1;
    const bool found = face_text_exists(with_trailing_backslash(std::string(name)) + "dro");
    if (face_lookup_scopes > 0) face_files_found[t] = found ? 1 : 2;
    return found;
}

void load_face_types() {
    for (const char* name : {"female", "male"})
        if (!xicht_face_type(name)) throw EXicht(xicht_face_type_error);
}

// Every pointer to a type, container or component turns invalid here, including those in the
// portraits, so no portrait may be used afterwards.
void free_face_types() {
    for (auto& t : face_types) t.reset();
}

// Compares the names exactly and returns the 1-based index; of duplicates the first wins.
int32_t xicht_find_component(const TXichtKompKontejner& container, std::string_view name) {
    for (int32_t i = 1; i <= container.count(); ++i)
        if (container.at(i)->name == name) return i;
    return -1;
}

// Counts users per component: the first call reads the files, the later ones only raise the count,
// so each call needs its own xicht_unload_component.
void xicht_load_component(TXichtKomp* component) {
    if (!component) return;
    if (component->load_count > 0) {
        // The count stops at its highest value instead of wrapping to 0, which would read as not
        // loaded.
        if (component->load_count < UINT16_MAX) ++component->load_count;
        return;
    }
    const TXichtKompKontejner* c = component->owner;
    for (size_t n = 1; n <= 4; ++n) {
        TXichtSubKomp* s = component->sub[n].get();
        if (!s) continue;
        const std::string base = c ? c->folder + c->path + "\\" : std::string();
        xicht_load_picture(*s, base + s->file);
    }
    // Set only after all four places, so a picture that throws leaves the count at 0 and the next
    // call loads again.
    component->load_count = 1;
}

void xicht_free_component_data(TXichtKomp* component) {
    for (size_t n = 1; n <= 4; ++n)
        if (component->sub[n]) {
            // clear alone keeps the memory reserved; shrink_to_fit asks for its return. The width
            // and height stay.
            component->sub[n]->pixels.clear();
            component->sub[n]->pixels.shrink_to_fit();
        }
}

void xicht_unload_component(TXichtKomp* component) {
    if (!component || component->load_count == 0) return;
    if (--component->load_count == 0) xicht_free_component_data(component);
}

void xicht_load_picture(TXichtSubKomp& sub, std::string_view name) {
    static std::set<std::string> logged;
    const std::string file(name);
    // Leaves an empty picture of size 0 by 0 in place of an error, so one bad file costs only its
    // own picture.
    auto unusable = [&](std::string_view why) {
        sub.pixels.clear();
        sub.width = sub.height = 0;
        sub.bits = 0;
        if (logged.insert(file).second) log_write(log_channel_graphics, "Face picture " + file + ": " + std::string(why));
    };
    const std::optional<std::string> data = face_picture_data(file);
    if (!data) return unusable("not found");
    if (data->size() < 5) return unusable("shorter than its head");
    const auto* b = reinterpret_cast<const uint8_t*>(data->data());
    const uint8_t bits = b[0];
    // The head has five bytes: bits per pixel, then width and height with the low byte first.
    // Bytes 8, 64, 1, 200, 0 mean 8 bits and 320 by 200, so 64000 pixel bytes must follow.
    const uint16_t width = static_cast<uint16_t>(b[1] | (b[2] << 8));
    const uint16_t height = static_cast<uint16_t>(b[3] | (b[4] << 8));
    // The product is taken in 64 bits, since two 16-bit sizes can exceed an int. Unlike the other
    // checks this one throws, which stops the loading of the component.
    if (static_cast<int64_t>(width) * height > xicht_max_picture_pixels)
        throw EXicht("Picture 4x bigger than size of the window: " + file);
    if (bits != 8 && bits != 16) return unusable("bits other than 8 or 16");
    const size_t bytes = static_cast<size_t>(width) * height * (bits / 8);
    // The length was checked to be at least 5, so the subtraction cannot wrap. Extra bytes at the
    // end are ignored.
    if (data->size() - 5 < bytes) return unusable("shorter than its head says");
    sub.pixels.assign(b + 5, b + 5 + bytes);
    sub.width = width;
    sub.height = height;
    sub.bits = bits;
    // 16-bit pictures come as 565 and are turned to 555 once, at loading, so display_565 must be
    // settled before. The buffer holds bytes, so each pixel is joined from two and split again,
    // low byte first.
    if (bits == 16 && !display_565) {
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            const uint16_t p = static_cast<uint16_t>(sub.pixels[i] | (sub.pixels[i + 1] << 8));
            const uint16_t q = color565_to_555(p);
            sub.pixels[i] = static_cast<uint8_t>(q);
            sub.pixels[i + 1] = static_cast<uint8_t>(q >> 8);
        }
    }
}

}  // namespace vnta
