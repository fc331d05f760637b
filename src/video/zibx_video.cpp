/*
 * Decodes palettised video frames into an 8-bit picture and pastes that picture through a 16-bit
 * colour table. OpenData copies the blocks of a file into frames; DrawFrame later applies them in
 * order, since a frame may change only part of the picture and so builds on those before it.
 * last_applied records how far the picture has got, and has to go back to -1 whenever the picture
 * or the frames are replaced.
 */
#include "video/zibx_video.hpp"

#include <algorithm>
#include <cstring>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"

namespace vnta {

namespace {

// The fields OpenData reads fill these bytes: six 16-bit values, then the item count and the data
// length at 12 and 16.
constexpr size_t frame_header = 20;
constexpr size_t palette_bytes = 1024;

// Writes into the picture memory only: offsets beyond it are skipped.
struct tpicture_writer {
    tlayer256& picture;
    size_t memory;

    // Offsets are flat and count the pitch: with a pitch of 320, offset 325 is column 5 of row 1.
    void put(uint64_t offset, uint8_t value) const {
        if (offset < memory) picture.pixels[offset] = value;
    }
    // `n` bytes at pixel (x, y), clipped to the picture's width and rows.
    void row(int64_t x, int64_t y, const uint8_t* bytes, int64_t n) const {
        if (y < 0 || y >= picture.height) return;
        int64_t from = 0;
        if (x < 0) from = -x;
        // In a picture 320 wide, four bytes at x = 318 are cut to two, so nothing runs into the
        // next row.
        const int64_t to = std::min<int64_t>(n, int64_t(picture.width) - x);
        if (from >= to) return;
        std::memcpy(picture.pixels + y * picture.pitch + x + from, bytes + from, static_cast<size_t>(to - from));
    }
};

}  // namespace

void apply_zibx_frame(const TFrame& frame, tlayer256& picture) {
    if (!picture.pixels) return;
    const tpicture_writer out{picture, static_cast<size_t>(picture.pitch) * static_cast<size_t>(picture.height)};
    const auto* d = reinterpret_cast<const uint8_t*>(frame.data.data());
    const size_t length = frame.data.size();
    // Only the items the data holds are applied.
    auto items = [&](size_t item_size) -> size_t {
        if (frame.item_count <= 0) return 0;
        // With 27 bytes of data and items of 7, a stated count of 10 is reduced to 3.
        return std::min<size_t>(static_cast<size_t>(frame.item_count), length / item_size);
    };
    switch (frame.encoding) {
    case zibx_whole: {
        // Only whole groups of four bytes are copied, so 10 bytes of data change 8. The copy is
        // flat, so the data has to be laid out with the picture's pitch.
        const size_t n = std::min(length / 4 * 4, out.memory);
        if (n) std::memcpy(picture.pixels, d, n);
        break;
    }
    case zibx_pixels:
        for (size_t i = 0, n = items(4); i < n; ++i) {
            // The low byte is the colour and the upper 24 bits the offset: 0x00014A07 writes 7 at
            // offset 330.
            const uint32_t v = load_u32le(d + i * 4);
            out.put(v >> 8, static_cast<uint8_t>(v & 255));
        }
        break;
    case zibx_blocks2:
        for (size_t i = 0, n = items(7); i < n; ++i) {
            const uint8_t* item = d + i * 7;
            // A 24-bit offset, low byte first, followed by the four pixels of a 2x2 block: two on
            // this row, two one pitch further down.
            const uint64_t o = uint64_t(item[0]) | uint64_t(item[1]) << 8 | uint64_t(item[2]) << 16;
            out.put(o, item[3]);
            out.put(o + 1, item[4]);
            out.put(o + uint64_t(picture.pitch), item[5]);
            out.put(o + uint64_t(picture.pitch) + 1, item[6]);
        }
        break;
    case zibx_blocks4:
        for (size_t i = 0, n = items(18); i < n; ++i) {
            const uint8_t* item = d + i * 18;
            // Positions count in blocks of four pixels, so the pair (3, 2) starts at pixel (12,
            // 8). Sixteen colours follow, row by row.
            for (int r = 0; r < 4; ++r) out.row(4 * int64_t(item[0]), 4 * int64_t(item[1]) + r, item + 2 + r * 4, 4);
        }
        break;
    case zibx_rectangle: {
        // The item count acts only as a switch here; the size comes from the four edges, of which
        // right and bottom are exclusive.
        if (frame.item_count <= 0 || length < 8) break;
        const int64_t x0 = load_u16le(d), y0 = load_u16le(d + 2), x1 = load_u16le(d + 4), y1 = load_u16le(d + 6);
        const int64_t w = std::max<int64_t>(x1 - x0, 0);
        size_t at = 8;
        int64_t y = y0;
        // The body runs before y1 is tested, so a rectangle whose y1 is not below y0 still writes
        // one row.
        do {
            if (w > 0 && at + static_cast<size_t>(w) > length) break;
            // Rows below the picture change nothing more.
            if (y >= picture.height) break;
            out.row(x0, y, d + at, w);
            at += static_cast<size_t>(w);
            ++y;
        } while (y < y1);
        break;
    }
    case zibx_runs: {
        if (frame.item_count <= 0) break;
        size_t at = 0;
        for (int32_t i = 0; i < frame.item_count && at + 6 <= length; ++i) {
            const int64_t row = load_u16le(d + at), column = load_u16le(d + at + 2), n = load_u16le(d + at + 4);
            at += 6;
            // A run cut short by the end of the data is dropped whole; those before it stay
            // applied.
            if (at + static_cast<size_t>(n) > length) break;
            out.row(column, row, d + at, n);
            at += static_cast<size_t>(n);
        }
        break;
    }
    default:
        break;  // encodings 1, 5, 6, 7 and unknown ones change nothing
    }
}

TZibVideo::TZibVideo() = default;
TZibVideo::~TZibVideo() = default;

// The picture is kept for reuse; with last_applied at -1 the next draw applies the frames from the
// first one.
void TZibVideo::clear() {
    frames.clear();
    width = 0;
    height = 0;
    last_applied = -1;
    loaded = false;
}

void TZibVideo::Open(std::string_view name) {
    clear();
    if (auto file = load_data_buffer(name)) OpenData(*file);
}

void TZibVideo::OpenData(std::string_view file) {
    clear();
    if (file.size() < 4 + palette_bytes) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const uint32_t count = load_u32le(bytes);
    std::memcpy(palette.data(), bytes + 4, palette_bytes);
    size_t at = 4 + palette_bytes;
    // The count is checked against the file: each block needs at least its size word.
    for (uint32_t i = 0; i < count; ++i) {
        if (file.size() - at < 4) break;
        const uint32_t size = load_u32le(bytes + at);
        // Written as subtractions from the file size so that a huge size word cannot overflow a
        // sum. at never passes the end of the file, so they do not wrap either.
        if (size < frame_header || file.size() - at - 4 < size) break;
        const uint8_t* r = bytes + at + 4;
        TFrame f;
        f.reserved0 = load_u16le(r);
        f.reserved1 = load_u16le(r + 2);
        f.width = load_u16le(r + 4);
        f.height = load_u16le(r + 6);
        f.encoding = load_u16le(r + 8);
        f.reserved2 = load_u16le(r + 10);
        f.item_count = load_i32le(r + 12);
        f.data_length = load_u32le(r + 16);
        // The data may be shorter than its block; the next block is still found through the
        // block's size, not the data length.
        if (f.data_length > size - frame_header) break;
        // Only the first frame's size is checked, because it alone sets the size of the video.
        if (frames.empty() && (f.width < 1 || f.width > zibx_max_side || f.height < 1 || f.height > zibx_max_side))
            break;
        f.data.assign(reinterpret_cast<const char*>(r + frame_header), f.data_length);
        if (frames.empty()) {
            width = f.width;
            height = f.height;
        }
        frames.push_back(std::move(f));
        at += 4 + size;
    }
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = rgb_to_color16(palette[size_t(i) * 4], palette[size_t(i) * 4 + 1], palette[size_t(i) * 4 + 2]);
    // Means that the count and palette were read; there may still be no frames, and DrawFrame then
    // draws nothing.
    loaded = true;
}

void TZibVideo::apply(const TFrame& frame) { apply_zibx_frame(frame, *picture); }

void TZibVideo::DrawFrame(int32_t index, tlayer* target) {
    if (index < 0 || index >= FrameCount() || !target) return;
    // A video of another size was opened since the last draw, so the old picture no longer fits.
    if (picture && (picture->width != width || picture->height != height)) free_layer256(picture);
    if (!picture) {
        picture = create_layer256(width, height, "ZIBiX video layer");
        last_applied = -1;
    }
    // Going back starts over from the first frame, over the picture as it is.
    if (index < last_applied) last_applied = -1;
    // From frame 4 to frame 7 this applies 5, 6 and 7; asking for the same frame again applies
    // none and only pastes.
    for (int32_t n = last_applied + 1; n <= index; ++n) apply(frames[static_cast<size_t>(n)]);
    last_applied = std::max(last_applied, index);
    paste_layer2562layer(picture.get(), target, colours.data());
}

}  // namespace vnta
