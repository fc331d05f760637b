#pragma once
// Face types: the layered parts from which the faces of people are composed.
//
// A face type ("male", "female", "ape") describes fourteen component kinds with their components,
// eleven colour kinds with their colours, which kind hangs from which, the order in which the
// parts are drawn and which components replace others in the talking frames. It is read from five
// keyword texts of the face data (the active mod first, then "Data3"): the folder of the type
// holds "dro", "dep", "cmp", "col" and the optional "ani"; the component pictures lie in
// sub-folders and come from the face data pak only.
//
// Faces are simulation: the choice of a person's face draws checksummed random streams, so every
// program (the server too) reads the face types. The texts are outside input: every count is held
// to the fixed capacities below and every fault raises EXicht (or EInOutError for a missing file)
// with the type's reading left behind. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.hpp"
#include "platform/error.hpp"

namespace vnta {

// Faults of the face data and of portrait records.
class EXicht : public Exception {
public:
    using Exception::Exception;
};
// The prefix of the face data's own messages.
inline constexpr std::string_view xicht_error_prefix = "Xicht ERROR: ";

inline constexpr int32_t xicht_kinds = 14;
inline constexpr int32_t xicht_colour_kinds = 11;
inline constexpr int32_t xicht_properties = 5;
inline constexpr int32_t xicht_max_components = 200;  // per kind, and colours per colour kind
inline constexpr int32_t xicht_max_draw_order = 200;
inline constexpr int32_t xicht_max_partners = 10;
inline constexpr int32_t xicht_max_snaps = 10;
inline constexpr int32_t xicht_max_dependents = 50;
inline constexpr int32_t xicht_max_picture_pixels = 128000;  // four times the 160 x 200 work area
inline constexpr const char* xicht_placeholder_name = "NONE! check color depth";

// Kind numbers of the table.
enum : int32_t {
    xicht_background = 1, xicht_neck, xicht_face, xicht_cheeks, xicht_eyes, xicht_nose, xicht_mouth,
    xicht_ears, xicht_eyebrows, xicht_hair, xicht_beard, xicht_clothing, xicht_glasses, xicht_foreground,
};

struct txichtkinddef {
    const char* keyword;
    const char* name;
    const char* prefix;
    int32_t anim_variants;  // the largest animation number a component of the kind may carry
};
// Index 1..14; element 0 is empty.
extern const std::array<txichtkinddef, xicht_kinds + 1> xicht_kind_table;
// The kind whose keyword equals the word exactly, or -1.
int32_t xicht_kind_index(std::string_view word);

// Face types 1 "male", 2 "female", 3 "ape".
extern const std::array<const char*, 4> xicht_face_type_names;  // element 0 empty
// Portrait properties 1..5: "American", "Arabian", "Russian", "Strength", "Age".
extern const std::array<const char*, xicht_properties + 1> xicht_property_names;

// A colour with its ramp contrast and its choice weights.
struct txichtcolour {
    int32_t colour = 0;      // red bits 0-7, green 8-15, blue 16-23
    int32_t contrast = 0;    // KONT
    int32_t frequency = 0;   // CETN
    double weight = 0;       // working value of the weighted choice
    std::array<int32_t, xicht_properties + 1> affinities{50, 50, 50, 50, 50, 50};  // 1..5
};
txichtcolour xicht_default_colour();  // 0x808080, contrast 85, frequency 100

struct txichtsnap {
    std::array<int32_t, 11> s{};  // s[1..10]; s1, s2 place the partner, s7, s9 the spread
};

struct TXichtSubKomp {
    std::string file;
    int32_t ref_x = 0, ref_y = 0;  // the picture's top-left relative to the component's origin
    bool crop = false;             // OREZAT: drawn through the mask
    std::vector<uint8_t> pixels;   // empty while not loaded or when the picture is unusable
    uint16_t width = 0, height = 0;
    uint8_t bits = 0;              // 8 (ramp indices) or 16 (pixels of the display's format)
};

struct TXichtKompKontejner;

struct TXichtKomp {
    int32_t kind = 0;
    std::string name;
    std::string source;
    int32_t frequency = 0;  // CETNOST
    int32_t variety = 0;    // DRUH
    std::string signature;  // SIG
    bool anim_only = false; // ANIMACE: only an animation variant, never chosen
    std::array<TXichtKomp*, 5> variants{};  // [0] itself, [k] the component of talking frame k
    std::array<int32_t, xicht_properties + 1> affinities{50, 50, 50, 50, 50, 50};
    double weight = 0;
    TXichtKompKontejner* owner = nullptr;
    uint16_t load_count = 0;
    std::array<std::unique_ptr<TXichtSubKomp>, 5> sub;  // [1..4]
    std::vector<txichtsnap> snaps;                      // at most xicht_max_snaps
};
// Variant k of the component, or the component itself when that variant is empty.
TXichtKomp* xicht_variant(TXichtKomp* component, int32_t k);

struct TXichtKompKontejner {
    int32_t kind = 0;
    std::string folder;  // the type's folder
    std::string source;
    std::string name, prefix, keyword;
    std::string path;    // picture sub-folder
    bool with_spread = false;
    int32_t bits = 8, usual = 1;
    bool with_mask = false, with_colour_mask = false;
    bool inverted_mask = false;
    std::vector<std::unique_ptr<TXichtKomp>> components;  // 0-based store; numbered 1.. in the list
    std::vector<int32_t> partners;                         // snapping partners in BODY order
    std::array<int32_t, xicht_kinds + 1> partner_position{};  // 0 not a partner
    std::vector<int32_t> dependents;
    int32_t parent = 0;
    int32_t shadow = -1;  // STIN
    std::array<int32_t, 5> colour_kinds{};  // [1..4], 0 the default colour

    int32_t count() const { return static_cast<int32_t>(components.size()); }
    TXichtKomp* at(int32_t i) const { return components[static_cast<size_t>(i - 1)].get(); }  // 1-based
};

struct TDruhBarvy {
    int32_t number = 0;
    std::string name;
    std::vector<txichtcolour> colours;  // numbered 1..
    int32_t chosen = 0;                 // index into colours, 1-based
    int32_t third = 0;                  // stored only
};

struct txichtdraworder {
    int32_t kind = 1;
    int32_t sub = 0;
    char letter = 'N';  // 'C', 'N', 'O' or 'M'
};

struct TXichtTyp {
    std::string type_name;  // "male"
    std::string folder;     // "male\"
    std::array<TXichtKompKontejner, xicht_kinds + 1> containers;  // [1..14]
    std::array<TDruhBarvy, xicht_colour_kinds + 1> colour_kinds;  // [1..11]
    std::vector<txichtdraworder> draw_order;
    txichtcolour default_colour = xicht_default_colour();

    explicit TXichtTyp(std::string_view name);  // Create
    void ReadAll();
    void NactiPoradiKresleni();
    void NactiZavislosti();
    void NactiKomp();
    void NactiBarvy();
    void NactiAnimace();
    void LoadAllPictures();
};

// Where the face readers take their files from. Unset: the texts through assign_face_text_file
// (mod first, then the face data), the pictures from the face data pak only. Tests and fuzz
// targets serve files from memory by setting it; it answers nothing for an absent file.
struct tfacefilesource {
    std::function<std::optional<std::string>(std::string_view name)> text;
    std::function<std::optional<std::string>(std::string_view name)> picture;
};
extern tfacefilesource face_file_source;

// The program's face type of that name (created and read on first use), or nil for a name that
// is none of the three; then xicht_face_type_error holds "XichtPortret: Unavailable facetype " +
// name. A type whose reading fails raises and stays unmade.
TXichtTyp* xicht_face_type(std::string_view name);
extern std::string xicht_face_type_error;
// True when the face type's text files can be found (the choice draws nothing without them).
bool xicht_face_type_available(std::string_view name);
// While one is held (a world being read makes its persons by the thousand), the files of a face
// type not yet read are looked for once per type, not once per person. Scopes may nest.
class tfacelookupscope {
public:
    tfacelookupscope();
    ~tfacelookupscope();
    tfacelookupscope(const tfacelookupscope&) = delete;
    tfacelookupscope& operator=(const tfacelookupscope&) = delete;
};
// Reads the "female" and the "male" face type at the game's set-up, in every program, so that
// missing or broken face files fail there; they stay read for the run. Raises as
// xicht_face_type does.
void load_face_types();
// Frees every face type (program end; tests between fixtures).
void free_face_types();

int32_t xicht_find_component(const TXichtKompKontejner& container, std::string_view name);  // 1-based or -1
void xicht_load_component(TXichtKomp* component);
void xicht_unload_component(TXichtKomp* component);
void xicht_free_component_data(TXichtKomp* component);
// Loads one sub-picture from the face data pak. A picture over 128,000 pixels raises; a missing
// file, bits other than 8 or 16 or a file shorter than its head says leave it without pixels
// (logged once per file on channel 13).
void xicht_load_picture(TXichtSubKomp& sub, std::string_view name);

}  // namespace vnta
