/*
 * Reads palette textures and masks from data files and keeps drawable copies of them in a bank of
 * numbered slots. decode_texture_list checks and unpacks a texture set into a list; the slot
 * functions tile a list entry or a mask into a padded slot of its own. prepare_ground_textures
 * runs the whole path: it loads the set and the mask file, then build_ground_textures makes a
 * shaded copy of each mask for each ground and writes the slot numbers into ground_texture_table.
 * Bad file contents end in a message box, while a full bank or a wrong slot number raises an
 * Exception.
 */
#include "editor/core/texture_bank.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "world/def_sides.hpp"

namespace vnta::editor {

// The slot number is the index. Element 0 stays empty because free_number starts at 1, and a null
// pointer marks a free slot.
std::array<std::unique_ptr<ttextureslot>, texture_bank_slots + 1> texture_bank;
// Null after a set that could not be loaded; texture_slot_from_list then answers -1 for every
// name.
std::unique_ptr<ttexturelist> current_texture_list;
// Holds slot numbers, not the slots themselves, and 0 where there is none. Freeing slots leaves
// the numbers here, so the table has to be reset or rebuilt along with the bank.
std::array<int16_t, ground_texture_table_size> ground_texture_table{};

namespace {

constexpr size_t file_header_size = 8;
// Width and height (2 bytes each), palette and texel sizes (4 each), two kept bytes and the
// 64-byte name: 4 + 8 + 2 + 64 = 78.
constexpr size_t texture_header_size = 78;
// 256 entries of four bytes.
constexpr uint32_t palette_size = 1024;
constexpr size_t name_size = 64;
constexpr std::string_view masks_file = "textures\\dummy.dat";

// Neither reader checks its range; the callers compare with the size first.
uint16_t u16_at(std::string_view s, size_t at) { return load_u16le(s.data() + at); }
uint32_t u32_at(std::string_view s, size_t at) { return load_u32le(s.data() + at); }

void error_box(std::string_view file, std::string_view reason) {
    platform::show_message_box(platform::utf8_to_utf16("Texture file " + std::string(file) + ": " + std::string(reason)),
                               u"Error", platform::BoxKind::error);
}

// The lowest free number; a full bank raises.
int32_t free_number() {
    // Because the lowest free number is taken, the number of a freed slot is soon given out again;
    // a number kept after the freeing may then name another texture.
    for (int32_t n = 1; n <= texture_bank_slots; ++n)
        if (!texture_bank[size_t(n)]) return n;
    throw Exception("Texture bank full: all " + std::to_string(texture_bank_slots) + " texture slots are in use");
}

// A slot of the texture tiled into its padded area, entered in the bank.
int32_t new_slot(uint16_t width, uint16_t height, const uint8_t* texels, const trgbpalette& palette,
                 const std::array<uint16_t, 256>& colours) {
    // Width and height must not be 0, as both are divisors below; the list decoder and
    // texture_slot_from_mask refuse such sizes beforehand. The number is fetched first, so a full
    // bank raises before anything is built.
    const int32_t number = free_number();
    auto slot = std::make_unique<ttextureslot>();
    slot->number = static_cast<int16_t>(number);
    slot->width = width;
    slot->height = height;
    slot->padded_width = static_cast<uint16_t>(width + texture_pad_columns);
    slot->padded_height = static_cast<uint16_t>(height + texture_pad_rows);
    slot->row_bytes = int32_t(width) + texture_pad_columns;
    const size_t rows = size_t(height) + texture_pad_rows;
    slot->texels.resize(size_t(slot->row_bytes) * rows);
    for (size_t y = 0; y < rows; ++y) {
        // The padding repeats the texture from its start: with a height of 32, row 33 is a copy of
        // source row 1. The columns wrap in the same way.
        const uint8_t* source = texels + (y % height) * size_t(width);
        uint8_t* row = slot->texels.data() + y * size_t(slot->row_bytes);
        for (size_t x = 0; x < size_t(slot->row_bytes); ++x) row[x] = source[x % width];
    }
    slot->palette = palette;
    slot->colours = colours;
    texture_bank[size_t(number)] = std::move(slot);
    return number;
}

ttextureslot& existing_slot(int32_t number, const char* routine) {
    ttextureslot* slot = texture_slot(number);
    if (!slot) throw Exception(std::string(routine) + ": no texture slot " + std::to_string(number));
    return *slot;
}

// The channel times the factor, rounded to the nearest (halves to even), within 0..255.
uint8_t shaded_channel(uint8_t channel, double factor) {
    const double v = std::nearbyint(double(channel) * factor);
    if (!(v > 0)) return 0;  // NaN too
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// Opposite directions cancel: 0 and 3 give 0.2 and -0.2, 1 and 4 give 0.1 and -0.1. A direction
// outside 0 to 5 shades nothing.
double direction_factor(int32_t direction) {
    switch (direction) {
        case 0: return 0.2;
        case 1:
        case 5: return 0.1;
        case 2:
        case 4: return -0.1;
        case 3: return -0.2;
        default: return 0;
    }
}

// Entry i of the slot := the colour's channels times the factor.
void shade_entry(ttextureslot& slot, size_t i, uint32_t colour, double factor) {
    // The lowest byte is red, then green, then blue, so 0x0000FF is pure red. The palette entry
    // and its 16-bit colour are written together because both describe the same texel value.
    const uint8_t r = shaded_channel(static_cast<uint8_t>(colour), factor);
    const uint8_t g = shaded_channel(static_cast<uint8_t>(colour >> 8), factor);
    const uint8_t b = shaded_channel(static_cast<uint8_t>(colour >> 16), factor);
    slot.palette[i] = {r, g, b, 0};
    slot.colours[i] = rgb_to_color16(r, g, b);
}

// Checks the 37 masks from byte 2 on; false with the reason when one is missing or empty.
bool check_masks(std::string_view data, std::string& reason) {
    // Checking all masks up front lets build_ground_textures cut them out without meeting a bad
    // one halfway. A mask of 32 x 32 takes 4 + 1024 bytes, so the one after a first mask of that
    // size starts at 2 + 1028 = 1030.
    size_t at = 2;
    for (int32_t i = 1; i <= ground_mask_count; ++i) {
        if (at + 4 > data.size()) {
            reason = "mask " + std::to_string(i) + " of " + std::to_string(ground_mask_count) + " is missing";
            return false;
        }
        const uint32_t w = u16_at(data, at), h = u16_at(data, at + 2);
        if (w == 0 || h == 0) {
            reason = "mask " + std::to_string(i) + " is empty";
            return false;
        }
        if (at + 4 + uint64_t(w) * h > data.size()) {
            reason = "mask " + std::to_string(i) + " runs past the end of the file";
            return false;
        }
        at += 4 + size_t(w) * h;
    }
    return true;
}

}  // namespace

// ---- The texture list ----

std::unique_ptr<ttexturelist> decode_texture_list(std::string_view file, std::string& reason) {
    // The reason is written only when null is returned. One bad texture refuses the whole list; no
    // partial list comes back.
    if (file.size() < file_header_size) {
        reason = "shorter than its header";
        return nullptr;
    }
    const uint32_t count = u16_at(file, 4);
    if (count > uint32_t(texture_list_capacity)) {
        reason = "holds " + std::to_string(count) + " textures, more than " + std::to_string(texture_list_capacity);
        return nullptr;
    }
    auto list = std::make_unique<ttexturelist>();
    list->entries.reserve(count);
    size_t at = file_header_size;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string which = "texture " + std::to_string(i + 1);
        // The subtraction cannot wrap: at starts within the file and moves on only after the whole
        // texture was found to fit.
        if (file.size() - at < texture_header_size) {
            reason = which + " is cut off";
            return nullptr;
        }
        const uint16_t width = u16_at(file, at), height = u16_at(file, at + 2);
        const uint32_t p = u32_at(file, at + 4), t = u32_at(file, at + 8);
        if (width == 0 || height == 0) {
            reason = which + " has no pixels";
            return nullptr;
        }
        if (p != palette_size) {
            reason = which + " has a palette of " + std::to_string(p) + " bytes, not " + std::to_string(palette_size);
            return nullptr;
        }
        // One side is widened first because two uint16_t values multiply as int, which 65535 x
        // 65535 would overflow.
        if (uint64_t(t) != uint64_t(width) * height) {
            reason = which + " gives " + std::to_string(t) + " texel bytes for " + std::to_string(width) + " x " +
                     std::to_string(height);
            return nullptr;
        }
        if (uint64_t(file.size() - at) < texture_header_size + uint64_t(p) + t) {
            reason = which + " runs past the end of the file";
            return nullptr;
        }
        ttextureentry entry;
        ttexture& tex = entry.texture;
        tex.width = width;
        tex.height = height;
        tex.kept = {static_cast<uint8_t>(file[at + 12]), static_cast<uint8_t>(file[at + 13])};
        const std::string_view name_field = file.substr(at + 14, name_size);
        // A name may fill all 64 bytes without a zero; find then gives npos, and the minimum turns
        // that into the full length.
        entry.name.name = std::string(name_field.substr(0, std::min(name_field.find('\0'), name_field.size())));
        // The index is the position in the list from 0, while the messages count textures from 1.
        entry.name.index = static_cast<int32_t>(i);
        const size_t palette_at = at + texture_header_size;
        for (size_t c = 0; c < 256; ++c) {
            for (size_t k = 0; k < 4; ++k) tex.palette[c][k] = static_cast<uint8_t>(file[palette_at + 4 * c + k]);
            tex.colours[c] = rgb_to_color16(tex.palette[c][0], tex.palette[c][1], tex.palette[c][2]);
        }
        const char* texels = file.data() + palette_at + p;
        tex.texels.assign(reinterpret_cast<const uint8_t*>(texels), reinterpret_cast<const uint8_t*>(texels) + t);
        list->entries.push_back(std::move(entry));
        // The next header follows the texels directly: a 16 x 16 texture takes 78 + 1024 + 256 =
        // 1358 bytes.
        at = palette_at + p + t;
    }
    return list;
}

std::unique_ptr<ttexturelist> load_texture_list(std::string_view path) {
    // The whole file from the first layer that holds it (mod, editor, game), packed entries too;
    // then the check. A file that cannot be read is refused like a bad one.
    std::optional<std::string> bytes;
    try {
        bytes = load_data_file(path);
    } catch (const Exception& e) {
        error_box(path, e.what());
        return nullptr;
    }
    // A file that is not there gives null without a message; the caller has to notice it.
    if (!bytes) return nullptr;
    std::string reason;
    auto list = decode_texture_list(*bytes, reason);
    if (!list) error_box(path, reason);
    return list;
}

// Upper and lower case count as equal for ASCII letters, and the first of several equal names
// wins. The pointer leads into the list's vector, so it must not be kept across delete_texture or
// the freeing of the list.
ttexture* find_texture(ttexturelist* list, std::string_view name) {
    if (!list) return nullptr;
    const std::string wanted = platform::ascii_lower(name);
    for (ttextureentry& entry : list->entries)
        if (platform::ascii_lower(entry.name.name) == wanted) return &entry.texture;
    return nullptr;
}

void delete_texture(ttexturelist& list, int32_t index) {
    if (index < 0 || index >= list.count()) return;
    list.entries.erase(list.entries.begin() + index);
    // The entries behind the gap have moved down by one and get their new positions: after
    // deleting index 2 of five, the old 3 and 4 become 2 and 3. Slots made from the texture hold
    // their own copy and stay.
    for (int32_t i = index; i < list.count(); ++i) list.entries[size_t(i)].name.index = i;
}

void free_texture_list(std::unique_ptr<ttexturelist>& list) { list.reset(); }

// The old list is gone before the new one is read, so a failed load leaves no list rather than the
// previous set.
void use_texture_set(std::string_view name) {
    free_texture_bank();
    free_texture_list(current_texture_list);
    current_texture_list = load_texture_list("textures\\" + std::string(name));
}

// ---- Slots ----

int32_t texture_slot_from_list(std::string_view name) {
    // Each call makes a new slot, even for a name already in the bank; the caller keeps the number
    // and frees it.
    const ttexture* tex = find_texture(current_texture_list.get(), name);
    if (!tex) return -1;
    return new_slot(tex->width, tex->height, tex->texels.data(), tex->palette, tex->colours);
}

int32_t texture_slot_from_mask(std::string_view data, size_t& position) {
    // The first test keeps the subtraction in the second from wrapping when the position lies past
    // the end.
    if (position > data.size() || data.size() - position < 4) throw Exception("texture_slot_from_mask: no mask there");
    const uint16_t width = u16_at(data, position), height = u16_at(data, position + 2);
    if (width == 0 || height == 0) throw Exception("texture_slot_from_mask: an empty mask");
    if (uint64_t(data.size() - position - 4) < uint64_t(width) * height)
        throw Exception("texture_slot_from_mask: the mask runs past the data");
    trgbpalette palette{};
    std::array<uint16_t, 256> colours{};
    // Texel value 1 is white and the others black; shaded_texture_slot later overwrites entries 0
    // and 1 in its copies.
    palette[1] = {255, 255, 255, 0};
    colours[1] = 0xFFFF;
    const int32_t number =
        new_slot(width, height, reinterpret_cast<const uint8_t*>(data.data() + position + 4), palette, colours);
    // The position moves on only after the slot exists, so an exception leaves it where it was.
    position += 4 + size_t(width) * height;
    return number;
}

int32_t copy_texture_slot(int32_t slot) {
    const ttextureslot& source = existing_slot(slot, "copy_texture_slot");
    const int32_t number = free_number();
    auto copy = std::make_unique<ttextureslot>(source);
    // The slot carries its own number, which the copy took over from the source and must be given
    // anew.
    copy->number = static_cast<int16_t>(number);
    texture_bank[size_t(number)] = std::move(copy);
    return number;
}

// Entry 0 takes the factor g x l and entry 1 f x l; the other entries stay as in the source. For
// level 2 and direction 0, f is 0.7, g is 1.12 and l about 1.141, so a channel of 100 becomes 128
// in entry 0 and 80 in entry 1. At level 0 all three factors are 1 and both entries hold the plain
// colour.
int32_t shaded_texture_slot(int32_t slot, int32_t level, int32_t direction, uint32_t colour) {
    const int32_t number = copy_texture_slot(slot);
    ttextureslot& shaded = *texture_bank[size_t(number)];
    const double f = (100.0 - 15.0 * level) / 100.0;
    const double g = level > 0 ? 1.0 + 2.0 * (1.0 - f) / 5.0 : 1.0;
    // The maximum keeps a negative level from giving the square root of a negative number.
    const double l = 1.0 + std::sqrt(double(std::max(level, 0))) * direction_factor(direction) / 2.0;
    shade_entry(shaded, 0, colour, g * l);
    shade_entry(shaded, 1, colour, f * l);
    return number;
}

// Takes any number: 0 and the -1 of texture_slot_from_list give null like an empty slot.
ttextureslot* texture_slot(int32_t number) {
    if (number < 1 || number > texture_bank_slots) return nullptr;
    return texture_bank[size_t(number)].get();
}

void free_texture_slot(int32_t number) {
    if (number >= 1 && number <= texture_bank_slots) texture_bank[size_t(number)].reset();
}

void free_texture_bank() {
    for (auto& slot : texture_bank) slot.reset();
}

// ---- Ground textures ----

void build_ground_textures(std::string_view masks, std::string_view name) {
    // Bank and table are emptied before the check, so refused masks leave no old ground textures
    // behind and the table at 0.
    free_texture_bank();
    ground_texture_table.fill(0);
    std::string reason;
    if (!check_masks(masks, reason)) {
        error_box(name, reason);
        return;
    }
    // The same start as in check_masks; each call moves the position on to the next mask.
    size_t at = 2;
    std::array<int32_t, ground_mask_count> mask_slots{};
    for (int32_t i = 0; i < ground_mask_count; ++i) mask_slots[size_t(i)] = texture_slot_from_mask(masks, at);
    ground_texture_table[0] = static_cast<int16_t>(mask_slots[0]);
    // Mask 0 belongs to level 0, then come six directions for each level from 1 to 6, 1 + 36 = 37
    // in all. Level 2 with direction 3 is mask 6 x 1 + 3 + 1 = 10.
    for (int32_t l = 1; l <= 6; ++l)
        for (int32_t d = 0; d < 6; ++d)
            ground_texture_table[size_t(mask_texture_index(l, d))] = static_cast<int16_t>(mask_slots[size_t(6 * (l - 1) + d + 1)]);
    const int32_t grounds = std::min(def_grounds_max, def_grounds_last);
    for (int32_t g = 1; g <= grounds; ++g) {
        const auto colour = static_cast<uint32_t>(def_grounds.grounds[size_t(g)].dummy_color);
        // Each ground uses 37 slots on top of the 37 of the plain masks, so ten grounds need 407;
        // if the bank runs out, free_number raises from here.
        ground_texture_table[size_t(g)] = static_cast<int16_t>(shaded_texture_slot(mask_slots[0], 0, 0, colour));
        for (int32_t l = 1; l <= 6; ++l)
            for (int32_t d = 0; d < 6; ++d)
                ground_texture_table[size_t(ground_texture_index(g, l, d))] =
                    static_cast<int16_t>(shaded_texture_slot(mask_slots[size_t(6 * (l - 1) + d + 1)], l, d, colour));
    }
}

void prepare_ground_textures() {
    // This comes first because it empties the bank. The ground textures need only the masks and
    // the ground colours, so they are built even when the set could not be loaded.
    use_texture_set("textures.gmg");
    std::optional<std::string> masks;
    try {
        masks = load_data_file(masks_file);
    } catch (const Exception& e) {
        // The bank is already empty here, so the table must not keep numbers from an earlier
        // build; the same holds when the file is not found.
        ground_texture_table.fill(0);
        error_box(masks_file, e.what());
        return;
    }
    if (!masks) {
        ground_texture_table.fill(0);
        error_box(masks_file, "not found");
        return;
    }
    build_ground_textures(*masks, masks_file);
}

}  // namespace vnta::editor
