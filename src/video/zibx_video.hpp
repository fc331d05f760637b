#pragma once
// ZibX videos (".ZBX"): short palettised videos of the game's own format. A file is a frame count,
// a palette of 256 entries (red, green, blue, unused) and the frame blocks; each frame changes an
// 8-bit picture kept by the player by one of six encodings. The player loads the file whole,
// brings its picture up to the requested frame incrementally and draws it through the palette,
// converted to the display's pixel format when the file was opened, into a 16-bit layer. It has
// no clock: the caller picks the frame.
//
// Files come from mods, so every size and offset is checked: a frame block that runs past the end
// of the file ends the load (the frames before it stay), a frame applies only the items its data
// holds, the video measures 1..2048 pixels each way, and every write that would fall outside the
// picture is clipped or skipped. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"

namespace vnta {

inline constexpr int32_t zibx_max_side = 2048;

// Frame encodings.
enum : uint16_t {
    zibx_whole = 0,
    zibx_pixels = 2,
    zibx_blocks2 = 3,
    zibx_blocks4 = 4,
    zibx_rectangle = 8,
    zibx_runs = 9,
};

// One frame as stored: the header fields and its own copy of the encoding data.
struct TFrame {
    uint16_t reserved0 = 0;
    uint16_t reserved1 = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t encoding = 0;
    uint16_t reserved2 = 0;
    int32_t item_count = 0;
    uint32_t data_length = 0;
    std::string data;
};

class TZibVideo {
public:
    TZibVideo();
    ~TZibVideo();
    TZibVideo(const TZibVideo&) = delete;
    TZibVideo& operator=(const TZibVideo&) = delete;

    // Clears the video and loads the data file (the mod's, the paks', the data folders'); a
    // missing file leaves it empty and not loaded.
    void Open(std::string_view name);
    // The same from the bytes of a file.
    void OpenData(std::string_view file);
    int32_t FrameCount() const { return static_cast<int32_t>(frames.size()); }
    // Brings the picture to frame `index` and writes it through the colour table into the target
    // from its top-left corner, where the two overlap. Nothing for an index outside the frames.
    void DrawFrame(int32_t index, tlayer* target);

    int32_t width = 0;
    int32_t height = 0;
    std::vector<TFrame> frames;
    bool loaded = false;
    std::array<uint8_t, 1024> palette{};
    std::array<uint16_t, 256> colours{};
    std::unique_ptr<tlayer256> picture;  // "ZIBiX video layer", made on the first draw
    int32_t last_applied = -1;

private:
    void clear();
    void apply(const TFrame& frame);
};

// Applies one frame's change to an 8-bit picture (exposed for the tests of single encodings).
void apply_zibx_frame(const TFrame& frame, tlayer256& picture);

}  // namespace vnta
