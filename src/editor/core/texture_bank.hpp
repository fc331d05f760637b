#pragma once
// The editor's texture bank: up to 1023 numbered 8-bit texture slots, each with a palette of its
// own, from which the textured ground preview paints the map; the named textures of a texture
// file (".gmg"); and the ground textures: for every ground type of the definitions a flat
// texture and one per slope level and direction, two-tone patterns from the masks of
// "textures\dummy.dat" in the ground's "DUMMY_COLOR", shaded by slope. The game has none of it.
//
// A ".gmg" file (little-endian) comes from the data files (mod, editor, game) and is checked
// whole before any of it is used: 4 bytes not read, the texture count N (u16, at most 1023),
// 2 bytes not read, then N textures of width, height (u16 each, above 0), palette size P (u32,
// 1024: 256 entries of red, green, blue and a spare byte), texel size T (u32, width x height),
// 2 kept bytes, a 64-byte name ended by a zero byte, the palette and the texels, every texture
// inside the file. A file that fails the check or cannot be read gives an error box naming the
// file and the reason, and no list; a file no data layer holds gives no list.
//
// "textures\dummy.dat" holds from byte 2 on 37 masks, each u16 width and height (above 0) and
// width x height bytes: the base mask, then levels 1 to 6 with directions 0 to 5 each. A file
// that lacks one of them is a data error: an error box, and the ground-texture table stays empty
// (all 0, which the preview draws as nothing). Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

inline constexpr int32_t texture_bank_slots = 1023;  // slots 1..1023
inline constexpr int32_t texture_pad_columns = 20;   // a row can be read this far past the width
inline constexpr int32_t texture_pad_rows = 30;
inline constexpr int32_t texture_list_capacity = 1023;
inline constexpr int32_t ground_mask_count = 37;

using trgbpalette = std::array<std::array<uint8_t, 4>, 256>;  // red, green, blue, spare

struct ttextureslot {
    int16_t number = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t row_bytes = 0;  // width + 20
    // (width + 20) x (height + 30) palette indices: texel (x, y) is the source's (x mod width,
    // y mod height).
    std::vector<uint8_t> texels;
    std::array<uint16_t, 256> colours{};  // the palette in the display's 16-bit format
    trgbpalette palette{};
    uint16_t padded_width = 0;
    uint16_t padded_height = 0;
};

struct ttexture {
    uint16_t width = 0;
    uint16_t height = 0;
    trgbpalette palette{};
    std::array<uint16_t, 256> colours{};  // from the palette, in the display's format
    std::array<uint8_t, 2> kept{};
    std::vector<uint8_t> texels;  // width x height, row after row
};

struct ttexturename {
    std::string name;
    int32_t index = 0;  // its place in the list
};

struct ttextureentry {
    ttexture texture;
    ttexturename name;
};

struct ttexturelist {
    std::vector<ttextureentry> entries;  // contiguous from the first
    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

// The bank (entry 0 never used) and the list of the current texture set.
extern std::array<std::unique_ptr<ttextureslot>, texture_bank_slots + 1> texture_bank;
extern std::unique_ptr<ttexturelist> current_texture_list;

// The ground-texture table: index 0 the base mask, 16 + 6l + d the mask of level l (1..6) and
// direction d (0..5), g the flat texture of ground type g (1..20), 16 + 36g + 6l + d ground g at
// level l, direction d. 0 where nothing was prepared.
inline constexpr int32_t ground_texture_table_size = 16 + 36 * 20 + 6 * 6 + 5 + 1;
extern std::array<int16_t, ground_texture_table_size> ground_texture_table;
constexpr int32_t mask_texture_index(int32_t level, int32_t direction) { return 16 + 6 * level + direction; }
constexpr int32_t ground_texture_index(int32_t ground, int32_t level, int32_t direction) {
    return level == 0 ? ground : 16 + 36 * ground + 6 * level + direction;
}

// The texture file's list; nothing when the file is missing or refused (then with a box).
std::unique_ptr<ttexturelist> load_texture_list(std::string_view path);
// The list of a file held in memory; nothing, and `reason` set, when it is refused.
std::unique_ptr<ttexturelist> decode_texture_list(std::string_view file, std::string& reason);
// The entry of that name, letter case ignored; nil when there is none.
ttexture* find_texture(ttexturelist* list, std::string_view name);
// Removes entry `index` (0-based); the later ones move down. An index outside the list does nothing.
void delete_texture(ttexturelist& list, int32_t index);
void free_texture_list(std::unique_ptr<ttexturelist>& list);
// Frees every slot and the current list, then loads "textures\" + name as the current list.
void use_texture_set(std::string_view name);

// New slots; each takes the lowest free number. A full bank raises vnta::Exception.
// From the current list's texture of that name; -1 when there is none.
int32_t texture_slot_from_list(std::string_view name);
// From the raw mask at `position` of the block (u16 width, u16 height, the texels), which moves
// past it: palette black but entry 1 white (colour 0xFFFF). A mask that is empty or runs past the
// block raises vnta::Exception.
int32_t texture_slot_from_mask(std::string_view data, size_t& position);
int32_t copy_texture_slot(int32_t slot);
// A copy whose entries 0 and 1 are the colour (0x00BBGGRR) shaded for the slope: with
// f = (100 - 15 level) / 100, g = 1 + 2 (1 - f) / 5 (1 at level 0), D = 0.2, 0.1, -0.1, -0.2,
// -0.1, 0.1 for directions 0..5 (0 for others) and L = 1 + sqrt(level) D / 2, entry 0 is each
// channel times g L and entry 1 times f L, rounded to the nearest (halves to even) and clamped to
// 0..255. The other entries are the copy's.
int32_t shaded_texture_slot(int32_t slot, int32_t level, int32_t direction, uint32_t colour);
// The slot of that number; nil for a free number or one outside 1..1023.
ttextureslot* texture_slot(int32_t number);
void free_texture_slot(int32_t number);
void free_texture_bank();

// The ground textures: use_texture_set("textures.gmg"), then the masks of "textures\dummy.dat"
// (slots 1..37 into the table's mask entries), then for every ground type 1..min(count, 20) its
// flat and its 36 slope textures in its "DUMMY_COLOR". The same definitions give the same slot
// numbers every time.
void prepare_ground_textures();
// The same from the mask file's bytes (the bank is emptied first; a refused file gives a box and
// an empty table). `name` is the file's name for the box.
void build_ground_textures(std::string_view masks, std::string_view name);

}  // namespace vnta::editor
