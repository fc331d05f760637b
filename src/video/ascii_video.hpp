#pragma once
// ASCII-art videos (".FRM"): each frame a grid of character codes drawn with a bitmap font of
// 8 x 15-pixel glyphs, the look of an old terminal. TAsciiPlayer reads the frames and the font
// and draws a frame into a 16-bit layer; TAsciiVideo wraps it with a loaded flag.
//
// A frame's character stream is row by row; a byte other than 255 is one code, 255 n c stands for
// n copies of c (n = 0: to the end of the frame), runs crossing rows. Frame files and fonts come
// from mods: frame blocks are checked against the file (a block past the end ends the load, the
// frames before it stay), runs stop at width x height codes, only cells inside the target are
// visited, codes without a glyph (224 and up) draw nothing, and a font picture smaller than the
// 16 x 14 glyph grid gives no glyphs. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"

namespace vnta {

inline constexpr int32_t ascii_glyph_width = 8;
inline constexpr int32_t ascii_glyph_height = 15;
inline constexpr int32_t ascii_glyph_count = 224;
inline constexpr uint8_t ascii_blank_code = 254;  // leaves the target as it is

struct tasciiframe {
    uint8_t reserved = 0;
    uint16_t width = 0;   // characters
    uint16_t height = 0;  // character rows
    uint32_t data_length = 0;
    std::string data;
};

class TAsciiPlayer {
public:
    explicit TAsciiPlayer(std::string font = "font.bmp");

    // "intro\" + name through the data layer; an unreadable or too small picture gives no glyphs.
    void LoadFont(std::string_view name);
    // Clears the frames and reads the data file; a missing file leaves none.
    void LoadFrames(std::string_view name);
    // The same from the bytes of a file.
    void LoadFramesData(std::string_view file);
    int32_t FrameCount() const { return static_cast<int32_t>(frames.size()); }
    // Draws the frame (index clamped to the frames) with code (c, r) at pixel (8c, 15r).
    void DrawFrame(int32_t index, tlayer* target) const;
    // Copies glyph `code` to (x, y) of the target when the whole cell fits in it.
    void DrawChar(uint8_t code, int32_t x, tlayer* target, int32_t y) const;
    bool has_glyphs() const { return !glyphs.empty(); }

    std::vector<tasciiframe> frames;
    std::string file_name;
    std::string font_name;
    // 224 glyphs of 15 rows of 8 pixels in the display's format; empty without a font.
    std::vector<uint16_t> glyphs;
};

// Every pixel of the target := 0 (a video with nothing to show).
void clear_video_target(tlayer* target);

class TAsciiVideo {
public:
    TAsciiVideo();
    void Open(std::string_view name);
    void DrawFrame(int32_t index, tlayer* target);
    int32_t FrameCount() const { return player.FrameCount(); }

    TAsciiPlayer player;
    bool loaded = false;
};

}  // namespace vnta
