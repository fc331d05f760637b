/*
 * Builds an uncompressed AVI in one string, front to back. begin_chunk and begin_list write a size
 * of 0 and return where it stands, and patch_size fills it in once the contents are appended;
 * because it measures to the end of the string, it has to run before the next sibling chunk is
 * begun. make_uncompressed_avi writes headers, frames and index in that order, noting each frame's
 * offset for the index, and generated_video_frame makes pictures in the layout it takes.
 */
#include "video/avi_writer.hpp"

#include <stdexcept>

#include "base/byte_order.hpp"

namespace vnta {

namespace {

void put_fourcc(std::string& out, const char* code) { out.append(code, 4); }

// Writes the size of the chunk whose size field starts at `at`.
void patch_size(std::string& out, size_t at) {
    // The size leaves out the four-byte field itself: with the field at 4 and 20 bytes written, 20
    // - 4 - 4 = 12.
    const auto size = static_cast<uint32_t>(out.size() - at - 4);
    out[at] = static_cast<char>(size & 0xFF);
    out[at + 1] = static_cast<char>(size >> 8 & 0xFF);
    out[at + 2] = static_cast<char>(size >> 16 & 0xFF);
    out[at + 3] = static_cast<char>(size >> 24 & 0xFF);
}

size_t begin_chunk(std::string& out, const char* code) {
    put_fourcc(out, code);
    const size_t at = out.size();
    append_u32le(out, 0);
    return at;
}

size_t begin_list(std::string& out, const char* kind) {
    const size_t at = begin_chunk(out, "LIST");
    // The kind follows the size field and so counts in the list's size.
    put_fourcc(out, kind);
    return at;
}

}  // namespace

std::string make_uncompressed_avi(int32_t width, int32_t height, uint32_t rate, uint32_t scale,
                                  const std::vector<std::vector<uint8_t>>& frames) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("AVI size out of range");
    if (rate == 0 || scale == 0) throw std::invalid_argument("AVI rate or scale is 0");
    const size_t row = static_cast<size_t>(width) * 3;
    // Rows are padded to a multiple of 4: width 5 has 15 bytes and stores 16, width 4 has 12 and
    // stores 12. Frame chunks thus have an even size and need no RIFF pad byte.
    const size_t stored_row = (row + 3) / 4 * 4;
    const auto image_size = static_cast<uint32_t>(stored_row * static_cast<size_t>(height));
    // The pixel loop indexes by width and height alone, so a shorter frame would be read past its
    // end.
    for (const auto& frame : frames)
        if (frame.size() != row * static_cast<size_t>(height)) throw std::invalid_argument("AVI frame of the wrong size");
    const auto count = static_cast<uint32_t>(frames.size());

    std::string out;
    const size_t riff = begin_chunk(out, "RIFF");
    put_fourcc(out, "AVI ");
    const size_t hdrl = begin_list(out, "hdrl");
    const size_t avih = begin_chunk(out, "avih");
    append_u32le(out, static_cast<uint32_t>(1000000ull * scale / rate));  // microseconds a frame
    // Bytes a second, multiplied in 64 bits because a large picture times the rate can pass 32
    // bits.
    append_u32le(out, static_cast<uint32_t>(static_cast<uint64_t>(image_size) * rate / scale));
    append_u32le(out, 0);     // padding granularity
    append_u32le(out, 0x10);  // has an index
    append_u32le(out, count);
    append_u32le(out, 0);  // initial frames
    append_u32le(out, 1);  // streams
    append_u32le(out, image_size);
    append_u32le(out, static_cast<uint32_t>(width));
    append_u32le(out, static_cast<uint32_t>(height));
    for (int i = 0; i < 4; ++i) append_u32le(out, 0);
    patch_size(out, avih);
    const size_t strl = begin_list(out, "strl");
    const size_t strh = begin_chunk(out, "strh");
    put_fourcc(out, "vids");
    put_fourcc(out, "DIB ");
    append_u32le(out, 0);  // flags
    append_u16le(out, 0);  // priority
    append_u16le(out, 0);  // language
    append_u32le(out, 0);  // initial frames
    // Scale comes before rate: 30000 / 1001 frames per second is stored as 1001, then 30000.
    append_u32le(out, scale);
    append_u32le(out, rate);
    append_u32le(out, 0);  // start
    append_u32le(out, count);
    append_u32le(out, image_size);
    append_u32le(out, 0xFFFFFFFFu);  // quality: default
    append_u32le(out, 0);            // sample size
    append_u16le(out, 0);
    append_u16le(out, 0);
    append_u16le(out, static_cast<uint16_t>(width));
    append_u16le(out, static_cast<uint16_t>(height));
    patch_size(out, strh);
    const size_t strf = begin_chunk(out, "strf");
    append_u32le(out, 40);
    append_u32le(out, static_cast<uint32_t>(width));
    append_u32le(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
    append_u16le(out, 1);
    append_u16le(out, 24);
    append_u32le(out, 0);  // no compression
    append_u32le(out, image_size);
    for (int i = 0; i < 4; ++i) append_u32le(out, 0);
    patch_size(out, strf);
    patch_size(out, strl);
    patch_size(out, hdrl);

    const size_t movi = begin_list(out, "movi");
    const size_t movi_base = movi + 4;  // index offsets count from the list's kind
    std::vector<uint32_t> offsets;
    for (const auto& frame : frames) {
        // Taken before the chunk begins, so it points at the frame's code. The first is 4, just
        // after the list's kind; with 16-byte images the second is 4 + 8 + 16 = 28.
        offsets.push_back(static_cast<uint32_t>(out.size() - movi_base));
        const size_t chunk = begin_chunk(out, "00db");
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* source = frame.data() + static_cast<size_t>(y) * row;
            for (int32_t x = 0; x < width; ++x) {
                out += static_cast<char>(source[x * 3 + 2]);
                out += static_cast<char>(source[x * 3 + 1]);
                out += static_cast<char>(source[x * 3]);
            }
            out.append(stored_row - row, '\0');
        }
        patch_size(out, chunk);
    }
    patch_size(out, movi);
    const size_t idx1 = begin_chunk(out, "idx1");
    for (uint32_t offset : offsets) {
        put_fourcc(out, "00db");
        append_u32le(out, 0x10);  // key frame
        append_u32le(out, offset);
        // The image alone, without the 8 bytes of its chunk header.
        append_u32le(out, image_size);
    }
    patch_size(out, idx1);
    patch_size(out, riff);
    return out;
}

// The casts keep the low 8 bits, so values wrap: x = 7, y = 0, index = 0 gives 259, stored as 3,
// then 21 and 133.
std::vector<uint8_t> generated_video_frame(int32_t width, int32_t height, int32_t index) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            rgb[i++] = static_cast<uint8_t>(x * 37 + index * 61);
            rgb[i++] = static_cast<uint8_t>(y * 53 + index * 29 + x * 3);
            rgb[i++] = static_cast<uint8_t>((x ^ y) * 19 + index * 97);
        }
    return rgb;
}

}  // namespace vnta
