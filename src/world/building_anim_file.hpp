#pragma once
// The building-animation file "data\gameinit\buildings_anim.bin": its records, its reader and its
// writer (the one place that knows the format), and the text source from which our tool vtanim
// compiles it.
//
// Binary layout, little-endian, int16 values signed:
//
//   int32  version, 4
//   int16  building count B; buildings 1..B follow in order (0 or less: none)
//   per building:
//     int16  building number, equal to its position 1..B
//     int16  animated
//     int16  highest frame F; frames 0..F follow (less than 0: none)
//     per frame:
//       int16  frame number, equal to its position 0..F
//       uint8  stage letter, 'B' for a build-stage frame
//       int16  stage number
//       int16  second number
//       3 x uint8  the letters 'M', 'W', 'O' (each flag is set when its byte is that letter)
//       int16  marker 1234
//       uint8  has items; 0: no direction data follows and all six directions are empty
//       if it has items, per direction 0..5: int16 item count c, then c items of 30 bytes
//       int16  marker 4321
//     int16  marker 7777
//
// The reader checks every count against the data and the tables (at most 21 frames per building
// and 21 items per direction), every number and marker, and refuses bytes after the last
// building. The whole file is decoded before anything is stored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.hpp"

namespace vnta {

inline constexpr int32_t building_anim_version = 4;
inline constexpr int32_t building_anim_frames_max = 21;  // frames 0..20
inline constexpr int32_t building_anim_items_max = 21;   // items per direction
inline constexpr int32_t building_anim_directions = 6;
inline constexpr size_t building_anim_item_size = 30;

// The text of the error for a missing file or a version other than 4.
inline constexpr std::string_view missing_building_anim_text = "error: missing buildings_anim.bin";

// One picture of an animation frame: 30 bytes kept as the file holds them. The building drawing
// reads the fields below; the other bytes are carried along unread.
struct tbuildinganimitem {
    std::array<uint8_t, building_anim_item_size> bytes{};

    // Byte offsets of the fields.
    static constexpr size_t x_offset = 0;          // int16 picture x offset
    static constexpr size_t y_offset = 2;          // int16 picture y offset
    static constexpr size_t depth_offset = 4;      // int16 depth offset
    static constexpr size_t picture_offset = 6;    // int16: >= 0 effect-list entry, -p extra set p
    static constexpr size_t play_mode_offset = 8;  // int16: 0 cycles, 1 forth and back, 2 by state
    static constexpr size_t works_only_offset = 13;  // uint8: non-zero, shown only while working
    // int16: a cycle of n pictures lasts n * 350 / speed; a file may hold 0, which the drawing
    // must not divide by.
    static constexpr size_t speed_offset = 18;
    static constexpr size_t phase_offset = 20;     // int16 phase shift
    static constexpr size_t pause_offset = 22;     // int16 pause after a cycle
    static constexpr size_t second_pause_offset = 24;  // int16 second pause (mode 1)

    int16_t field(size_t offset) const { return load_i16le(bytes.data() + offset); }
    void set_field(size_t offset, int16_t value) { store_u16le(bytes.data() + offset, static_cast<uint16_t>(value)); }

    int16_t x() const { return field(x_offset); }
    int16_t y() const { return field(y_offset); }
    int16_t depth() const { return field(depth_offset); }
    int16_t picture() const { return field(picture_offset); }
    int16_t play_mode() const { return field(play_mode_offset); }
    bool works_only() const { return bytes[works_only_offset] != 0; }
    int16_t speed() const { return field(speed_offset); }
    int16_t phase_shift() const { return field(phase_offset); }
    int16_t pause() const { return field(pause_offset); }
    int16_t second_pause() const { return field(second_pause_offset); }

    bool operator==(const tbuildinganimitem&) const = default;
};

// One animation frame of a building type.
struct tbuildinganimframe {
    bool build_stage = false;  // letter "B"
    bool flag_m = false;       // condition letters M, W and O
    bool flag_w = false;
    bool flag_o = false;
    int32_t stage = 0;
    int32_t second = 0;
    // Items per direction 0..5; the item count of a direction is the size of its list.
    std::array<std::vector<tbuildinganimitem>, building_anim_directions> items;

    int32_t item_count(int32_t direction) const {
        return static_cast<int32_t>(items[static_cast<size_t>(direction)].size());
    }
    bool operator==(const tbuildinganimframe&) const = default;
};

// The animation data of one building type.
struct tbuildinganimation {
    int32_t animated = 0;            // non-zero: the building has frames to choose from
    int32_t build_stage_frames = 0;  // frames marked "B"
    std::vector<tbuildinganimframe> frames;  // frames 0..F

    int32_t frame_count() const { return static_cast<int32_t>(frames.size()); }
    bool operator==(const tbuildinganimation&) const = default;
};

// Decodes a file image: element i is building i + 1. `max_buildings` is the highest building
// number the file may give (the building table's highest index). Raises Exception
// "error: damaged buildings_anim.bin: " + what for any fault (an image too short for its version
// or of another version than 4 among them); missing_building_anim_text is the caller's, for a
// file that is not there. Bytes after the
// last building are ignored.
std::vector<tbuildinganimation> read_building_anim_file(std::string_view bytes, int32_t max_buildings);

// Encodes buildings 1..n (element i is building i + 1). Raises Exception when a building has more
// frames or a direction more items than the format allows, or there are more than 32767 buildings.
// The build-stage frame counts are not stored (the reader counts the "B" frames).
std::string write_building_anim_file(std::span<const tbuildinganimation> buildings);

// The text source of the file. Words as in the definition files (blanks, braces for comments);
// everything up to the word BUILDINGS_ANIM is skipped, and reading ends at END_BUILDINGS_ANIM, so
// the source can stand inside the BUILDINGS_ANIM section of "buildings_anim.txt", whose text the
// game skips.
//
//   BUILDING_COUNT n   optional: the building count B written, at least the highest building
//                      number given (default: that number)
//   BUILDING n         starts building n; numbers rise, those left out get no frames
//   ANIMATED a         the building's animated value
//   FRAME f L s t F    frame f (0, 1, ... in order): stage letter L ("B" or "-"), stage number s,
//                      second number t, condition letters F (any of "M", "W", "O", or "-")
//   ITEM d x y z p m w v h a b
//                      an item of the current frame in direction d: offsets x, y, depth z,
//                      picture p, play mode m, works-only w (0 or 1), speed v, phase shift h,
//                      pause a, second pause b
//
// Raises EReadException with " (at line N)" for a fault in the source.
std::vector<tbuildinganimation> read_building_anim_source(std::string text);

}  // namespace vnta
