#pragma once
// Portraits: the face of one person composed from the components of a face type.
//
// A portrait holds one component per kind (its slots), four colours per kind, a shift and a
// spread per kind, a name, a voice and its owner's side colour. The composer places the components
// by their snapping points, builds 64-shade ramps from the colours, draws the face type's draw
// order into a 160 x 200 work layer with masks and shadows and shrinks it by two into the 80 x 100
// picture. A portrait is also kept as a keyword text record ("PORTRET" ... "END_OF_PORTRET") in
// galleries and in the stored campaign characters: `tportretrecord` is that record as text, and
// the reader applies its rules when a record becomes a portrait. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"
#include "world/faces/face_data.hpp"

namespace vnta {

inline constexpr int32_t portrait_work_width = 160;
inline constexpr int32_t portrait_work_height = 200;
inline constexpr int32_t portrait_width = 80;
inline constexpr int32_t portrait_height = 100;

// One "TYP" block of a portrait record; the flags say which entries the block holds.
struct tportretkind {
    std::string kind;       // the kind keyword
    bool has_component = false;
    std::string component;  // COMP
    bool has_colours = false;
    std::array<int32_t, 4> colours{};    // BARVY: 0xBBGGRR
    std::array<int32_t, 4> contrasts{};  // BARVY
    bool has_shift = false;
    int32_t shift_x = 0, shift_y = 0;    // POSUN
    bool has_spread = false;
    int32_t spread_x = 0, spread_y = 0;  // ROZESUN
};
// A portrait record as text: the face type's name, the voice, the name and its "TYP" blocks in
// the order read (blocks of unknown kinds are dropped by the reader).
struct tportretrecord {
    std::string face_type;  // PAK
    uint8_t voice = 0;      // VOICE, 0 none
    std::string name;       // NAZEV
    std::vector<tportretkind> kinds;
};

// Where a record is written: a word (quoted by the writer when it holds a blank), the line's end,
// and the indent of the following lines.
class tportretwriter {
public:
    virtual ~tportretwriter() = default;
    virtual void word(std::string_view text) = 0;
    virtual void eol() = 0;
    virtual void indent(int32_t n) = 0;
    virtual void unindent(int32_t n) = 0;
};
// Writes the record in the record's layout ("PORTRET" at the writer's indent, its lines deeper);
// entries a read block lacked are left out.
void write_portret_record(const tportretrecord& record, tportretwriter& out);
// Reads a record from the reader; with `header` the first word must be "PORTRET", without it the
// caller has read it. `keep_reading`, when given, is asked with the "PAK" name and a false answer
// ends the reading after the "PAK" line (the record then holds only the name). Every fault raises
// EXicht with the reader's messages.
tportretrecord read_portret_record(tsoubor& f, bool header,
                                   const std::function<bool(const std::string&)>& keep_reading = {});

struct txy64 {
    int64_t x = 0;
    int64_t y = 0;
};

// A talking frame: a patch of the finished picture (nil until prepared) and where it lies in the
// 80 x 100 picture.
struct tportretframe {
    std::unique_ptr<tlayer> layer;
    int32_t x = 0;
    int32_t y = 0;
};

struct TXichtPortret {
    TXichtTyp* type = nullptr;
    std::array<TXichtKomp*, xicht_kinds + 1> slots{};                          // [1..14]
    std::array<txy64, xicht_kinds + 1> origins{};                              // set by Layout
    std::array<std::array<txichtcolour, 5>, xicht_kinds + 1> colours{};        // [kind][1..4]
    txichtcolour side_colour;                                                  // 0x808080, 85
    std::string name;
    uint8_t voice = 0;
    std::array<std::array<int32_t, 2>, xicht_kinds + 1> spread{};              // ROZESUN
    std::array<std::array<int32_t, 2>, xicht_kinds + 1> shift{};               // POSUN
    trect clip{0, 0, portrait_work_width, portrait_work_height};
    bool clip_flag = false;
    std::unique_ptr<tlayer> picture;  // the finished 80 x 100 picture
    bool grey = false;
    std::unique_ptr<tlayer> work;     // the 160 x 200 work layer while composing
    std::array<std::array<uint16_t, 64>, 5> ramps{};  // [1..4]
    // The work area's mask (160 x 200), made with the work layer and freed with it: each
    // composition starts from a closed mask.
    std::vector<uint8_t> mask;
    bool mask_inverted = false;
    std::string head_key;
    std::array<int32_t, xicht_properties + 1> properties{50, 50, 50, 50, 50, 50};
    // Talking frames: the rectangles of the last frame copy, the fifteen
    // upper frames [eyebrow variant 0..2][eye variant 0..4], the five lower frames [mouth variant
    // 0..4], the variants shown last, the two regions in work-area pixels and the slots as they
    // were before a variant was put in.
    trect frame_source;
    trect frame_destination;
    std::array<std::array<tportretframe, 5>, 3> upper_frames;
    std::array<tportretframe, 5> lower_frames;
    int32_t eyebrow_variant = 0;
    int32_t eye_variant = 0;
    int32_t mouth_variant = 0;
    trect upper_region;
    trect lower_region;
    std::array<TXichtKomp*, xicht_kinds + 1> saved_slots{};

    explicit TXichtPortret(TXichtTyp* face_type = nullptr);  // Create

    // Reads a record (see read_portret_record) and applies it: an unknown face type stops after
    // "PAK" and leaves the portrait without type; a "COMP" the kind lacks takes a plain random
    // component; "BARVY" sets colour and contrast and clears the frequency; slots still empty take
    // the first component of their kind.
    void Read(tsoubor& f, bool header);
    // The same from a record already read.
    void ApplyRecord(const tportretrecord& record);
    tportretrecord ToRecord() const;

    void SetSideColor(int32_t colour);
    void SetHairColour(int32_t colour, int32_t contrast, int32_t j);
    void MakeHeadKey();
    void Layout();
    // Where sub-picture n of the kind's component lies in the work area (64-bit sums).
    txy64 PripravParametry(int32_t kind, int32_t n) const;
    void PripravPortret(bool clip);
    void GenerujPortret();
    void DrawPortrait(tlayer* layer) const;
    // Frees the work layer and the mask.
    void FreeWorkLayer();

    // Talking frames.
    // Both regions: the upper one over every eyebrow and eye variant, the lower one over every
    // mouth variant; rounded outwards to even pixels; the lower one starts at row 100 or below.
    void ComputeRegions();
    // The first step of GenerujPortret: the regions, then no picture, no frames, variants 0.
    void ResetAnimations();
    void FreeFrames();
    // All twenty frames from the loaded variant pictures; the work layer stays.
    void PrepareAnimations();
    void GenerujSpodek(int32_t i);               // lower frame i, mouth variant 0..4
    void GenerujVrsek(int32_t i, int32_t j);     // upper frame, eyebrow variant i, eye variant j
    // Set the shown variant and paste the frame it selects into the layer (raw coordinates); a
    // frame that was never made pastes nothing.
    void ShowLowerFrame(int32_t i, tlayer* layer);
    void ShowUpperFrame(int32_t j, tlayer* layer);
    void ShowUpperFrameRow(int32_t i, tlayer* layer);

    // Choice (face_choice.cpp).
    void ResetProperties();
    void SetNation(int32_t n);
    int32_t ChooseComponentPlain(int32_t kind);
    int32_t ChooseComponent(int32_t kind);
    int32_t ChooseComponentByClass(int32_t kind, std::string_view code);
    void ChooseAllPlain();
    void ChooseAll();
    void ChooseClothing(std::string_view code);
    void SetComponentByName(int32_t kind, std::string_view name);
    void ChooseColourPlain(int32_t colour_kind);
    void ChooseColour(int32_t colour_kind);
    void TakeColours();
    void TakeColoursWithSide();
    void ChooseColoursPlain();
    void ChooseColoursWeighted();

private:
    void build_ramps(int32_t kind);
    void draw_entry(const txichtdraworder& entry);
};

// Writes the portrait's record through the keyword text writer.
void xicht_write_portret(const TXichtPortret& portrait, tsoubor& out);
// A new portrait of the same face type, slots, origins, shifts, spreads, colours, grey flag, name,
// voice and side colour; head key computed; properties 50; no picture or work layer.
std::unique_ptr<TXichtPortret> clone_portret(const TXichtPortret& portrait);

// Shade k (0..63) of a colour record as red + green * 256 + blue * 65,536, by the ramp rules.
int32_t xicht_colour_shade(const txichtcolour& colour, int32_t k);
// Shade k of the hair's (kind 10) and the face's (kind 3) first colour.
int32_t xicht_hair_color(const TXichtPortret& portrait, int32_t k);
int32_t xicht_skin_color(const TXichtPortret& portrait, int32_t k);

void xicht_load_components(TXichtPortret& portrait);
void xicht_unload_components(TXichtPortret& portrait);
void xicht_load_slot(TXichtPortret& portrait, int32_t kind);
void xicht_unload_slot(TXichtPortret& portrait, int32_t kind);
void xicht_load_anim_components(TXichtPortret& portrait);
void xicht_unload_anim_components(TXichtPortret& portrait);
void xicht_load_slot_variants(TXichtPortret& portrait, int32_t kind);
void xicht_unload_slot_variants(TXichtPortret& portrait, int32_t kind);

// Per-channel minimum of two pixels of the named format.
uint16_t darken565(uint16_t a, uint16_t b);
uint16_t darken555(uint16_t a, uint16_t b);

}  // namespace vnta
