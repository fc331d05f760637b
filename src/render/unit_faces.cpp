/*
 * Builds and caches the face pictures that panels show for units. make_unit_image fills an empty
 * record of the table from unit_faces, either by drawing a person's portrait or by reading a
 * picture file, and both ways end in set_unit_image, which copies the pixels into the record.
 * get_unit_image_scaled then lends reduced copies cached inside that record, so freeing or
 * refilling the record ends those loans. The portrait functions compose and draw faces directly,
 * without the table. The installed hooks let unit code release or move records by id and have new
 * portraits composed.
 */
#include "render/unit_faces.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/colour_packing.hpp"
#include "base/data_files.hpp"
#include "gfx/downscale.hpp"
#include "gfx/image_files.hpp"
#include "gfx/ui_definitions.hpp"
#include "base/log_channels.hpp"
#include "platform/error.hpp"
#include "sim/unit_actions.hpp"
#include "world/faces/face_choice.hpp"
#include "world/faces/portrait.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

constexpr int32_t unit_face_ids = 2000;

bool valid_id(int32_t id) { return id >= 1 && id <= unit_face_ids; }

// Adapts the release to the hook, which passes an id where free_unit_image wants a record; ids
// outside 1..2000 are ignored.
void free_unit_image_of(int32_t id) {
    if (valid_id(id)) free_unit_image(unit_faces()[static_cast<size_t>(id)]);
}

}  // namespace

tunitfacehooks unit_face_hooks;

// Relies on interface_side returning 0..3, since the result indexes the table directly; the
// table's order decides which folder each number gets.
std::string interface_side_folder(int32_t style) {
    static const char* const folders[] = {"Alien\\", "Amer\\", "Rus\\", "Arab\\"};
    return folders[interface_side(style)];
}

namespace {

// Pads only 0..9, so 7 gives "07" while 12 and negative numbers pass through unchanged.
std::string two_digits(int32_t n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

// The record is touched only by the last call, so every earlier return, for an absent file, a bad
// header or a failed decode, leaves it as it was. The substitute picture is tried when the named
// file cannot be loaded, not when its contents fail to decode.
void load_face_file(tunitimage& image, const std::string& name) {
    std::optional<std::string> file = load_data_buffer(name);
    if (!file) file = load_data_buffer("Interface\\MissingFace.TGA");
    if (!file) return;
    ttga_info info;
    if (!read_tga_info(*file, info) || info.width <= 0 || info.height <= 0) return;
    std::vector<uint16_t> pixels(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    if (!tga_to_color16(*file, pixels.data(), 2 * info.width, nullptr)) return;
    set_unit_image(image, pixels.data(), info.width, info.height);
}

// Nation 1 with chassis 3, engine 1, control 2 and weapon 12 gives the file name
// "vehimg-u-03-01-02-12.TGA". A nation outside 0..3 gets no prefix, and the name starts with the
// chassis digits.
std::string vehicle_face_file(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon,
                              int32_t style) {
    static const char* const prefixes[] = {"vehimg-n-", "vehimg-u-", "vehimg-a-", "vehimg-r-"};
    const std::string prefix = nation >= 0 && nation <= 3 ? prefixes[nation] : "";
    return "interface\\" + interface_side_folder(style) + "Faces\\" + prefix + two_digits(chassis) + "-" +
           two_digits(engine) + "-" + two_digits(control) + "-" + two_digits(weapon) + ".TGA";
}

// Categories 0 and 37, a missing name hook and a category without a name all give an empty string,
// which make_unit_image takes as no picture to load.
std::string building_face_file(int32_t nation, int32_t category, int32_t style) {
    if (category == 0 || category == 37 || !unit_face_hooks.category_name) return {};
    std::string name;
    if (!unit_face_hooks.category_name(category, name)) return {};
    return "Interface\\" + interface_side_folder(style) + "Faces\\" + std::to_string(nation) + name + ".tga";
}

void make_unit_image(int32_t id) {
    if (id < 1 || id > 2000) return;
    const pjednotka u = unit_by_id(id);
    if (!u) return;
    tunitimage& image = unit_faces()[static_cast<size_t>(id)];
    // A filled record is kept, so a unit whose look changed needs its record freed before a new
    // picture is built. A failed load leaves pixels null, and the next call tries again.
    if (image.pixels) return;
    switch (u->kind) {
        case kind_person: {
            // The layer only borrows this zeroed buffer, and set_unit_image copies it before it
            // goes out of scope. A person without a portrait therefore gets an all-zero picture.
            std::vector<uint16_t> pixels(static_cast<size_t>(portrait_width * portrait_height));
            tlayer layer;
            layer.width = portrait_width;
            layer.height = portrait_height;
            layer.pitch = 2 * portrait_width;
            layer.pixels = pixels.data();
            layer.clip = {0, 0, portrait_width, portrait_height};
            layer.is_565 = display_565;
            if (u->portrait) u->portrait->DrawPortrait(&layer);
            set_unit_image(image, pixels.data(), portrait_width, portrait_height);
            break;
        }
        case kind_vehicle:
            load_face_file(image, vehicle_face_file(u->nation, u->chassis, u->engine, u->control, u->weapon,
                                                    interface_style));
            break;
        case kind_building: {
            if (!unit_face_hooks.building_category) return;
            const std::string name =
                building_face_file(u->nation, unit_face_hooks.building_category(id), interface_style);
            if (!name.empty()) load_face_file(image, name);
            break;
        }
        default: break;
    }
}

std::vector<tunitimage>& unit_faces() {
    // One element more than there are ids, so an id is its own index.
    static std::vector<tunitimage> faces(unit_face_ids + 1);
    return faces;
}

// Assigning a fresh record releases the full picture and all scaled copies, so layers lent by
// get_unit_image_scaled must no longer be used.
void free_unit_image(tunitimage& image) { image = tunitimage{}; }

void move_unit_image(int32_t from_id, int32_t to_id) {
    // Equal ids must stop here, because the final reset of the source would otherwise wipe the
    // record itself.
    if (!valid_id(from_id) || !valid_id(to_id) || from_id == to_id) return;
    std::vector<tunitimage>& faces = unit_faces();
    faces[static_cast<size_t>(to_id)] = std::move(faces[static_cast<size_t>(from_id)]);
    // Moving empties the pointers but leaves width and height behind, so the source is reset
    // explicitly.
    faces[static_cast<size_t>(from_id)] = tunitimage{};
}

void set_unit_image(tunitimage& image, const uint16_t* pixels, int32_t width, int32_t height) {
    // Freeing first also drops scaled copies of the previous picture. The source pixels must
    // therefore not belong to this record, and unusable input leaves it empty.
    free_unit_image(image);
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    image.pixels = std::make_unique<uint16_t[]>(n);
    std::copy(pixels, pixels + n, image.pixels.get());
    image.width = width;
    image.height = height;
}

// Only reduces or keeps size, never enlarges. The result borrows its pixels from the cache; they
// stay valid while the record keeps its copies, even when further sizes are added, since growing
// the list moves the pointers and not the pixel buffers.
void get_unit_image_scaled(tunitimage& image, int32_t w, int32_t h, tlayer& result) {
    // Widths above the cache's last are refused rather than indexing past it.
    if (w < 0 || h < 0 || w > image.width || h > image.height || w > unit_image_max_scaled_width || !image.pixels)
        return;
    std::vector<tscaledimage>& copies = image.scaled[static_cast<size_t>(w)];
    auto found = std::find_if(copies.begin(), copies.end(), [h](const tscaledimage& c) { return c.height == h; });
    if (found == copies.end()) {
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        tscaledimage made;
        made.height = h;
        // A zero width or height still gets one element, so the lent pointer is not null and the
        // empty size is cached like any other.
        made.pixels = std::make_unique<uint16_t[]>(n > 0 ? n : 1);
        if (n > 0) {
            // The scratch buffers are sized for this request: the image widened to 32 bits, then
            // the scaled copy before it goes back to the display's format.
            std::vector<uint32_t> wide(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
            if (display_565)
                rgb565_to_rgb32(image.pixels.get(), wide.data(), wide.size());
            else
                rgb555_to_rgb32(image.pixels.get(), wide.data(), wide.size());
            std::vector<uint32_t> scratch(n);
            downscale_image32(reinterpret_cast<uint8_t*>(scratch.data()), w, h, 4 * w,
                              reinterpret_cast<const uint8_t*>(wide.data()), image.width, image.height,
                              4 * image.width);
            if (display_565) {
                rgb32_to_rgb565(scratch.data(), made.pixels.get(), n);
            } else {
                convert_row_32_to_555(scratch.data(), made.pixels.get(), n);
            }
        }
        copies.push_back(std::move(made));
        // Adding to the vector can invalidate its iterators, so the new element is looked up
        // afresh.
        found = copies.end() - 1;
    }
    const std::unique_ptr<uint16_t[]>& copy = found->pixels;
    result.pixels = copy.get();
    result.pitch = 2 * w;
    result.width = w;
    result.height = h;
    result.is_565 = display_565;
}

// Tries every column count and keeps the widest image. Five images of 80 x 100 in an area of 200 x
// 100 with gaps of 2 give width 38 and height 48 for both four columns by two rows and five
// columns by one row; the later, five-column result wins. A returned width of 0 means nothing
// fits.
timagegrid fit_image_grid(int32_t count, int32_t area_width, int32_t area_height, int32_t image_width,
                          int32_t image_height, int32_t gap_x, int32_t gap_y) {
    timagegrid best;
    if (image_width <= 0 || image_height <= 0) return best;
    const double ratio = static_cast<double>(image_height) / image_width;
    const double inverse = static_cast<double>(image_width) / image_height;
    for (int32_t c = 1; c <= count; ++c) {
        // Rounded up so a partly filled last row counts: five images in two columns need three
        // rows.
        const int32_t r = (count + c - 1) / c;
        int32_t w = area_width / c - gap_x;
        if (w <= 0) continue;
        w = std::min(w, image_width);
        // Halves round to even (the default rounding mode).
        int32_t h = static_cast<int32_t>(std::nearbyint(ratio * w));
        const int32_t m = std::min(area_height / r - gap_y, image_height);
        // Here the row height is the tighter limit, so the width is derived from it and truncated,
        // then the height is recomputed to keep the proportions. With m = 48 and an 80 x 100
        // image, w becomes 38 and h 48.
        if (m <= h) {
            w = static_cast<int32_t>(std::trunc(inverse * m));
            h = static_cast<int32_t>(std::nearbyint(ratio * w));
        }
        if (w >= best.width) best = {w, h, c, r};
    }
    return best;
}

void compose_portrait_picture(TXichtPortret& portrait, bool talking_frames) {
    try {
        xicht_load_components(portrait);
        portrait.GenerujPortret();
        if (talking_frames) {
            xicht_load_anim_components(portrait);
            // The animation components are released before the exception goes on to the outer
            // handler, which logs an Exception and lets the release of the basic components below
            // still run.
            try {
                portrait.PrepareAnimations();
            } catch (...) {
                xicht_unload_anim_components(portrait);
                throw;
            }
            xicht_unload_anim_components(portrait);
            // The frames are made; the work area goes until the next composition.
            portrait.FreeWorkLayer();
        }
    } catch (const Exception& e) {
        log_write(log_channel_graphics, std::string("Face picture: ") + e.what());
    }
    xicht_unload_components(portrait);
}

void draw_talking_face(const tclovek& person, int32_t eyebrow, int32_t eye, int32_t mouth, tlayer* layer) {
    if (!layer || !layer->pixels) return;
    clear_layer(layer, 0);
    TXichtPortret* portrait = person.portrait;
    if (!portrait) return;
    portrait->DrawPortrait(layer);
    // Paste order matters: each patch covers what lies beneath it, so the eye frame goes over the
    // eyebrow frame where they overlap.
    portrait->ShowUpperFrameRow(eyebrow, layer);
    portrait->ShowUpperFrame(eye, layer);
    portrait->ShowLowerFrame(mouth, layer);
}

void install_unit_face_hooks() {
    portrait_picture_hook = compose_portrait_picture;
    unit_hooks.free_unit_image = free_unit_image_of;
    unit_action_hooks.move_unit_image = move_unit_image;
}

// Leaves unit_face_hooks and the stored images alone; only the three hooks set by
// install_unit_face_hooks are reset.
void clear_unit_face_hooks() {
    portrait_picture_hook = nullptr;
    unit_hooks.free_unit_image = nullptr;
    unit_action_hooks.move_unit_image = nullptr;
}

}  // namespace vnta
