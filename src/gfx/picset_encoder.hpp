#pragma once
// The writer of picture sets, alias tables and palettes (the layouts are in picset.hpp and
// span_decoders.hpp): frames given pixel by pixel are coded in the form of the set's letter.
// Used by the picture tool and by the tests, which build their own small sets.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

class EPicEncodeError : public Exception {
public:
    using Exception::Exception;
};

// One pixel of a frame to code. Transparent pixels carry nothing else.
struct tpic_pixel {
    bool opaque = false;
    uint16_t colour = 0;  // 'A': the colour word (premultiplied by level / 8); 'T': the table index
    uint8_t level = 8;    // 'A': 0..8
    uint8_t index = 0;    // 'E', 'X', 'Z': the palette index ('E' and 'Z': 1..255)
    uint8_t depth = 0;    // 'Z'
};

struct tpic_frame_source {
    uint16_t width = 0;
    uint16_t height = 0;
    // With an anchor block (the default), its first pair is the hot spot, then `anchors`.
    bool anchor_block = true;
    int16_t hot_x = 0;
    int16_t hot_y = 0;
    std::vector<int16_t> anchors;
    std::vector<tpic_pixel> pixels;  // width * height, top row first
};

// The coded data of the frame. Runs of the stream forms continue from row to row. Raises
// EPicEncodeError for a pixel the letter cannot code or a pixel count that is not width * height.
std::string encode_pic_data(char letter, const tpic_frame_source& frame);
// The whole frame record: L, the anchor block, width, height, D and the coded data.
std::string encode_pic_record(char letter, const tpic_frame_source& frame);
// A picture file: "g." (or "g " for the old depth format) in bytes 1-2, the text block and the
// records of the frames (frame 1 first).
std::string encode_picset(char letter, const std::vector<tpic_frame_source>& frames, bool current_depth = true,
                          std::string_view text = {});
// An alias table: entry i for frame i (entry 0 unused).
std::string encode_alias_table(std::span<const int16_t> entries);
// A palette file of 16-bit colours.
std::string encode_palette16(std::span<const uint16_t> colours);

}  // namespace vnta
