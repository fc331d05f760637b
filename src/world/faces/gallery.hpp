#pragma once
// Galleries of ready portraits and the portraits of new people.
//
// A gallery is a numbered list of portraits, read from "Gallery\<name>.xgl" or built in memory
// (the lobby's avatars) and registered by name in one process-wide list that only grows. A new
// person's portrait is made at random (random_face, face_choice.hpp) or copied from a gallery
// entry and adapted to the person (gallery_portret); either way the background then follows the
// interface style and animals get a foreground picture. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {

inline constexpr int32_t xicht_gallery_capacity = 200;

struct TXichtGallery {
    bool error = false;       // an entry named a face type that is not available
    std::string error_text;
    std::vector<std::unique_ptr<TXichtPortret>> portraits;  // entries 1..count; nil = empty entry
    bool reader_open = false;
    bool loaded = false;
    std::string file_name;
    std::string gallery_name;
    tsoubor reader;

    TXichtGallery(std::string file, std::string name);  // Create: an empty gallery
    ~TXichtGallery();                                    // Destroy

    int32_t count() const { return static_cast<int32_t>(portraits.size()); }
    // Appends the portrait (the gallery takes it); a full gallery raises EXicht.
    void Add(std::unique_ptr<TXichtPortret> portrait);
    void AddEmpty();
    // A copy of entry i (1-based); nil outside 1..count and for an empty entry.
    std::unique_ptr<TXichtPortret> GetCopy(int32_t i) const;
    // Reads the gallery file: "GALLERY" groups of "PORTRET" records closed by "END_OF_GALLERY",
    // until "END". Syntax faults raise EXicht; an unavailable face type ends the reading quietly
    // with the error flag set and the entries read so far kept.
    void Load();
    // The same from a text in memory.
    void LoadText(std::string text);

private:
    void read_opened();
    void read_group();
};

// The interface style's nation code: "us" for 1, 4, 7; "ru" for 2, 5, 8; "ar" for 3, 6, 9;
// empty for style 0 and anything else.
std::string xicht_style_nation_code(int32_t style);
// The animal foreground prefix of a person class ("vakm-", "tygr-", ...), empty for the others.
std::string xicht_animal_prefix(int32_t person_class);

// The first gallery of that name, or nil.
TXichtGallery* find_gallery(std::string_view name);
// The named gallery, read from "Gallery\<name>.xgl" and appended on first use. A name that is not
// a plain relative name gives nil (gallery names come from scripts and saves). A gallery whose
// reading raises is not kept and the exception passes on.
TXichtGallery* get_gallery(std::string_view name);
// Appends the gallery under its name unless the list already has one of that name, which is then
// returned instead (the argument is dropped).
TXichtGallery* register_gallery(std::string_view name, std::unique_ptr<TXichtGallery> gallery);
// Loads the component pictures and the animated components' pictures of every portrait of the
// gallery (empty entries are passed over); the editor's face gallery window does it after loading
// a gallery file.
void load_gallery_pictures(TXichtGallery& gallery);
// Forgets every gallery (tests; the game keeps them for the whole run).
void free_galleries();

// Entry `face` of the named gallery adapted to a person: side colour, nation, clothing by class,
// background by style. Nil when there is no such gallery or entry.
std::unique_ptr<TXichtPortret> gallery_portret(std::string_view gallery, int32_t face, int32_t nation,
                                               int32_t person_class, int32_t side_colour, bool variant,
                                               int32_t style);

// The background of the interface style ("us-pozadi" or "pokus2-3", "br" appended with the
// variant flag); styles outside 1..9 leave it. With reload slot 1's pictures are released and
// loaded again around the change.
void set_portrait_background(TXichtPortret* portrait, bool variant, int32_t style, bool reload);
// The animal foreground (slot 14): the class's prefix and the style's nation code.
void set_animal_foreground(TXichtPortret* portrait, int32_t person_class, int32_t style, bool reload);

}  // namespace vnta
