// The talking frames of a portrait: small patches of the finished picture for every mouth variant
// (lower frames) and every pair of eyebrow and eye variants (upper frames), pasted over the
// picture while the person speaks.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "gfx/shrink.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {

namespace {

// A region in 64-bit work-area pixels while it grows.
struct tregion {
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
    frame.layer.reset();
    const int64_t w = (int64_t(region.right) - region.left) / 2, h = (int64_t(region.bottom) - region.top) / 2;
    if (w < 1 || h < 1 || w > portrait_width || h > portrait_height) return;
    p.clip = region;
    p.Layout();
    p.PripravPortret(true);
    frame.layer = create_layer(static_cast<int32_t>(w), static_cast<int32_t>(h), routine);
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
    ~SlotsRestorer() { p_.slots = p_.saved_slots; }

private:
    TXichtPortret& p_;
};

}  // namespace

void TXichtPortret::ComputeRegions() {
    saved_slots = slots;
    const SlotsRestorer restore(*this);
    tregion upper;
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
    ComputeRegions();
    picture.reset();
    FreeFrames();
    eyebrow_variant = 0;
    eye_variant = 0;
    mouth_variant = 0;
}

void TXichtPortret::PrepareAnimations() {
    saved_slots = slots;
    const SlotsRestorer restore(*this);
    for (int32_t i = 0; i <= 4; ++i) GenerujSpodek(i);
    for (int32_t i = 0; i <= 2; ++i)
        for (int32_t j = 0; j <= 4; ++j) GenerujVrsek(i, j);
}

void TXichtPortret::GenerujSpodek(int32_t i) {
    if (i < 0 || i > 4) return;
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
    p.frame_destination = {frame.x, frame.y, frame.x + w, frame.y + h};
    paste_layer2layer_rect_copy(p.frame_source, frame.layer.get(), p.frame_destination, layer);
}

}  // namespace

void TXichtPortret::ShowLowerFrame(int32_t i, tlayer* layer) {
    if (i < 0 || i > 4) return;
    mouth_variant = i;
    show_frame(*this, lower_frames[static_cast<size_t>(i)], layer);
}

void TXichtPortret::ShowUpperFrame(int32_t j, tlayer* layer) {
    if (j < 0 || j > 4) return;
    eye_variant = j;
    show_frame(*this, upper_frames[static_cast<size_t>(eyebrow_variant)][static_cast<size_t>(j)], layer);
}

void TXichtPortret::ShowUpperFrameRow(int32_t i, tlayer* layer) {
    if (i < 0 || i > 2) return;
    eyebrow_variant = i;
    show_frame(*this, upper_frames[static_cast<size_t>(i)][static_cast<size_t>(eye_variant)], layer);
}

}  // namespace vnta
