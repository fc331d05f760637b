/*
 * Reads portraits from gallery texts, keeps the galleries in one list and hands out copies of
 * their entries adapted to a person. Load and LoadText differ only in how they open the reader;
 * read_opened then walks the groups and read_group turns the records into entries. gallery_portret
 * gets its gallery through get_gallery, which reads it on first use, and changes a copy, so the
 * stored entry stays as it was read.
 */
#include "world/faces/gallery.hpp"

#include <array>
#include <utility>

#include "platform/paths.hpp"
#include "world/faces/face_choice.hpp"

namespace vnta {

namespace {

// A word that is_end_word recognises is not shown, so at the end of the text the message stops
// after the given text.
[[noreturn]] void gallery_error(std::string_view text, std::string_view word) {
    const std::string shown = is_end_word(word) ? std::string() : std::string(word);
    throw EXicht(std::string(xicht_error_prefix) + std::string(text) + shown);
}

// The list holds pointers, so a gallery keeps its address while the list grows and a
// TXichtGallery* handed out stays valid until free_galleries.
std::vector<std::unique_ptr<TXichtGallery>>& gallery_list() {
    static std::vector<std::unique_ptr<TXichtGallery>> list;
    return list;
}

}  // namespace

TXichtGallery::TXichtGallery(std::string file, std::string name)
    : file_name(std::move(file)), gallery_name(std::move(name)) {}

TXichtGallery::~TXichtGallery() {
    if (reader_open) soubor_close(reader);
}

void TXichtGallery::Add(std::unique_ptr<TXichtPortret> portrait) {
    // Checked before appending: with 199 entries one more fits, with 200 it raises. Empty entries
    // count too.
    if (count() >= xicht_gallery_capacity)
        throw EXicht(std::string(xicht_error_prefix) + "Too many portraits in gallery " + gallery_name);
    portraits.push_back(std::move(portrait));
}

void TXichtGallery::AddEmpty() { Add(nullptr); }

std::unique_ptr<TXichtPortret> TXichtGallery::GetCopy(int32_t i) const {
    if (i < 1 || i > count()) return nullptr;
    const TXichtPortret* p = portraits[static_cast<size_t>(i - 1)].get();
    if (!p) return nullptr;
    return clone_portret(*p);
}

// The entries read are appended to those the gallery already holds; nothing clears the list first.
void TXichtGallery::Load() {
    if (reader_open) soubor_close(reader);
    soubor_open(reader, file_name);
    reader_open = true;
    read_opened();
}

void TXichtGallery::LoadText(std::string text) {
    if (reader_open) soubor_close(reader);
    soubor_open_text(reader, std::move(text));
    reader_open = true;
    read_opened();
}

void TXichtGallery::read_opened() {
    std::string word;
    try {
        do {
            soubor_read_word(reader, word);
            if (word == "GALLERY") {
                // The word is still "GALLERY" afterwards, so the loop goes on and a file may hold
                // several groups before "END".
                read_group();
            } else if (word != "END") {
                gallery_error("END expected instead of ", word);
            }
        } while (!error && word != "END");
    } catch (...) {
        // The reader is closed and its flag cleared before the exception passes on, so the
        // destructor does not close it a second time.
        soubor_close(reader);
        reader_open = false;
        throw;
    }
    soubor_close(reader);
    reader_open = false;
    if (!error) loaded = true;
}

void TXichtGallery::read_group() {
    std::string word;
    for (;;) {
        soubor_read_word(reader, word);
        if (word == "END_OF_GALLERY") return;
        if (word != "PORTRET") gallery_error("END_OF_GALLERY expected instead of ", word);
        auto p = std::make_unique<TXichtPortret>();
        // The word "PORTRET" was consumed above, so Read is told not to expect it again.
        p->Read(reader, false);
        // Without a type the record was left right after the type's name, so the reader stands
        // inside it and no further entry could be parsed from there.
        if (!p->type) {
            // The entry is dropped and the rest of the file is not read: the entries before it
            // stay usable.
            error = true;
            error_text = xicht_face_type_error;
            return;
        }
        Add(std::move(p));
    }
}

std::string xicht_style_nation_code(int32_t style) {
    if (style < 1 || style > 9) return {};
    static const std::array<const char*, 3> codes = {"us", "ru", "ar"};
    // Style 5 gives (5 - 1) % 3 = 1, hence "ru".
    return codes[static_cast<size_t>((style - 1) % 3)];
}

std::string xicht_animal_prefix(int32_t person_class) {
    switch (person_class) {
        case 13: return "vakm-";
        case 14: return "tygr-";
        case 18: return "phor-";
        case 19:
        case 20: return "ryba-";
        case 21: return "kun-";
        default: return {};
    }
}

TXichtGallery* find_gallery(std::string_view name) {
    for (const auto& g : gallery_list())
        if (g->gallery_name == name) return g.get();
    return nullptr;
}

TXichtGallery* get_gallery(std::string_view name) {
    if (TXichtGallery* g = find_gallery(name)) return g;
    // The name becomes a file name below the gallery folder: only plain names are taken.
    if (!platform::is_plain_relative_name(name)) return nullptr;
    auto g = std::make_unique<TXichtGallery>("Gallery\\" + std::string(name) + ".xgl", std::string(name));
    // Loaded before it joins the list, so a raising file leaves the list unchanged. A gallery that
    // merely sets its error flag is kept and not read again by later calls.
    g->Load();
    gallery_list().push_back(std::move(g));
    return gallery_list().back().get();
}

TXichtGallery* register_gallery(std::string_view name, std::unique_ptr<TXichtGallery> gallery) {
    if (TXichtGallery* g = find_gallery(name)) return g;
    if (!gallery) return nullptr;
    gallery->gallery_name = std::string(name);
    gallery_list().push_back(std::move(gallery));
    return gallery_list().back().get();
}

void load_gallery_pictures(TXichtGallery& gallery) {
    for (const auto& portrait : gallery.portraits) {
        if (!portrait) continue;
        xicht_load_components(*portrait);
        xicht_load_anim_components(*portrait);
    }
}

void free_galleries() { gallery_list().clear(); }

std::unique_ptr<TXichtPortret> gallery_portret(std::string_view gallery, int32_t face, int32_t nation,
                                               int32_t person_class, int32_t side_colour, bool variant,
                                               int32_t style) {
    TXichtGallery* g = get_gallery(gallery);
    // Only the upper bound is tested here; GetCopy answers nil for numbers below 1 and for empty
    // entries.
    if (!g || face > g->count()) return nullptr;
    std::unique_ptr<TXichtPortret> p = g->GetCopy(face);
    if (!p) return nullptr;
    p->SetSideColor(side_colour);
    p->SetNation(nation);
    p->ChooseClothing(xicht_class_code(person_class));
    set_portrait_background(p.get(), variant, style, false);
    return p;
}

void set_portrait_background(TXichtPortret* portrait, bool variant, int32_t style, bool reload) {
    if (!portrait) return;
    std::string name;
    switch (style) {
        case 1: case 4: case 7: name = "us-pozadi"; break;
        case 2: case 3: case 5: case 6: case 8: case 9: name = "pokus2-3"; break;
        default: return;
    }
    // Style 4 with the variant flag gives "us-pozadibr", style 5 without it "pokus2-3".
    if (variant) name += "br";
    // Must come before the change: the unload works on whatever component the slot holds, and
    // afterwards that would be the new one.
    if (reload) xicht_unload_slot(*portrait, xicht_background);
    portrait->SetComponentByName(xicht_background, name);
    if (reload) xicht_load_slot(*portrait, xicht_background);
}

void set_animal_foreground(TXichtPortret* portrait, int32_t person_class, int32_t style, bool reload) {
    if (!portrait) return;
    if (reload) xicht_unload_slot(*portrait, xicht_foreground);
    const std::string prefix = xicht_animal_prefix(person_class);
    // Class 14 with style 3 gives "tygr-ar"; with style 0 only the prefix is left.
    const std::string name = prefix.empty() ? std::string() : prefix + xicht_style_nation_code(style);
    portrait->SetComponentByName(xicht_foreground, name);
    if (reload) xicht_load_slot(*portrait, xicht_foreground);
}

}  // namespace vnta
