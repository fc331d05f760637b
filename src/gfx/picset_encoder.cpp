/*
 * Builds the bytes of picture files, alias tables and palettes from plain pixels and values, in
 * the layouts that picset.cpp reads. encode_picset writes the header and appends one record per
 * frame; encode_pic_record places the anchor block and sizes before the data; encode_pic_data
 * checks the pixel count and picks the encoder of the letter. The stream letters let a run cross
 * the end of a row, while the row-table letters start afresh on each row. Input that a check
 * rejects throws EPicEncodeError, so the caller gets no partial result.
 */
#include "gfx/picset_encoder.hpp"

#include <algorithm>

#include "base/byte_order.hpp"

namespace vnta {

namespace {

// Marked noreturn, so encode_pic_data may end in its default case without returning a value.
[[noreturn]] void fail(const std::string& text) { throw EPicEncodeError("picture encoder: " + text); }

// Length of the run of pixels from i (at most `limit`) for which `same` holds.
template <class Pred> size_t run_length(const std::vector<tpic_pixel>& px, size_t i, size_t limit, Pred same) {
    size_t n = 0;
    while (i + n < px.size() && n < limit && same(px[i + n])) ++n;
    return n;
}

std::string encode_a(const std::vector<tpic_pixel>& px) {
    std::string out;
    for (size_t i = 0; i < px.size();) {
        if (!px[i].opaque) {
            size_t n = run_length(px, i, SIZE_MAX, [](const tpic_pixel& p) { return !p.opaque; });
            i += n;
            // Byte 0 stands for 128 pixels, as a byte of 0x80 would mark a colour. A run of 300
            // becomes 0, 0, 44.
            for (; n >= 128; n -= 128) append_u8(out, 0);
            // Nothing is written for a remainder of zero, because a 0 byte would add another 128
            // pixels.
            if (n) append_u8(out, static_cast<uint8_t>(n));
        } else {
            if (px[i].level > 8) fail("'A' level above 8");
            append_u8(out, static_cast<uint8_t>(0x80 | px[i].level));
            // Written as given. The loader turns these words from 5-6-5 to 5-5-5 when the display
            // needs it, so they should be 5-6-5.
            append_u16le(out, px[i].colour);
            ++i;
        }
    }
    return out;
}

std::string encode_e(const std::vector<tpic_pixel>& px) {
    std::string out;
    for (const tpic_pixel& p : px) {
        // Refused because 0 is what a transparent pixel is written as, so the pixel would vanish.
        if (p.opaque && !p.index) fail("'E' index 0 is transparent");
        append_u8(out, p.opaque ? p.index : 0);
    }
    return out;
}

std::string encode_s(const std::vector<tpic_pixel>& px) {
    std::string out;
    for (size_t i = 0; i < px.size();) {
        const bool shadow = px[i].opaque;
        // The length has seven bits, so longer runs are split: 200 opaque pixels become 0xFF, 0xC9
        // (127 + 73).
        const size_t n = run_length(px, i, 127, [&](const tpic_pixel& p) { return p.opaque == shadow; });
        append_u8(out, static_cast<uint8_t>((shadow ? 0x80 : 0) | n));
        i += n;
    }
    return out;
}

std::string encode_x(const std::vector<tpic_pixel>& px) {
    std::string out;
    for (size_t i = 0; i < px.size();) {
        if (!px[i].opaque) {
            const size_t n = run_length(px, i, 127, [](const tpic_pixel& p) { return !p.opaque; });
            append_u8(out, static_cast<uint8_t>(n));
            i += n;
            continue;
        }
        const uint8_t index = px[i].index;
        // Repeats and literals keep their count in six bits, hence the limit of 63; transparent
        // runs above have seven.
        const size_t same = run_length(px, i, 63, [&](const tpic_pixel& p) { return p.opaque && p.index == index; });
        // A repeat takes two bytes at any length, so it is used from three pixels on: five of
        // index 7 become 0x85, 0x07.
        if (same >= 3) {
            append_u8(out, static_cast<uint8_t>(0x80 | same));
            append_u8(out, index);
            i += same;
            continue;
        }
        // A literal run up to the next transparent pixel or the next run of three equal indexes.
        size_t n = 0;
        while (i + n < px.size() && n < 63 && px[i + n].opaque) {
            const uint8_t k = px[i + n].index;
            // The first pixel skips this test, as it is known to start no such run, so n ends at 1
            // or more and the outer loop advances. Indexes 4 5 5 6 6 6 give 0xC3 4 5 5, then 0x83
            // 6.
            if (n > 0 && run_length(px, i + n, 3, [&](const tpic_pixel& p) { return p.opaque && p.index == k; }) >= 3)
                break;
            ++n;
        }
        append_u8(out, static_cast<uint8_t>(0xC0 | n));
        for (size_t k = 0; k < n; ++k) append_u8(out, px[i + k].index);
        i += n;
    }
    return out;
}

// Row tables: 'Z' offsets count from the end of the table, 'T' offsets from the start of the data.
std::string encode_rows(char letter, const tpic_frame_source& f) {
    std::string rows;
    std::vector<uint32_t> offsets;
    for (uint32_t r = 0; r < f.height; ++r) {
        // Noted before the row's words are added, so it is the row's start within rows; the
        // table's size is added later where needed.
        offsets.push_back(static_cast<uint32_t>(rows.size()));
        const tpic_pixel* row = f.pixels.data() + size_t(r) * f.width;
        for (uint32_t c = 0; c < f.width;) {
            if (!row[c].opaque) {
                uint32_t n = 0;
                while (c + n < f.width && n < 255 && !row[c + n].opaque) ++n;
                // The run length has one byte, hence the limit of 255. Five transparent pixels are
                // 0x0500 in 'Z' and 0xFF05 in 'T'.
                append_u16le(rows, static_cast<uint16_t>(letter == 'Z' ? n << 8 : 0xFF00 | n));
                c += n;
                continue;
            }
            if (letter == 'Z') {
                // A zero low byte marks a transparent run, so the depth above it would be read as
                // a length.
                if (!row[c].index) fail("'Z' index 0 is transparent");
                append_u16le(rows, static_cast<uint16_t>(row[c].depth << 8 | row[c].index));
            } else {
                // Words from 0xFF00 up are read back as transparent runs.
                if (row[c].colour >= 0xFF00) fail("'T' pixel word 0xFF00 or above");
                append_u16le(rows, row[c].colour);
            }
            ++c;
        }
    }
    std::string out;
    // With three rows the first offset is 12 for 'T', past the table, and 0 for 'Z'.
    const uint32_t base = letter == 'Z' ? 0 : 4 * uint32_t(f.height);
    for (uint32_t o : offsets) append_u32le(out, base + o);
    return out + rows;
}

}  // namespace

std::string encode_pic_data(char letter, const tpic_frame_source& frame) {
    if (frame.pixels.size() != size_t(frame.width) * frame.height) fail("pixel count is not width * height");
    // Comes before the switch, so a frame of no pixels is accepted with any letter.
    if (frame.pixels.empty()) return {};
    switch (letter) {
        case 'A': return encode_a(frame.pixels);
        case 'E': return encode_e(frame.pixels);
        case 'S': return encode_s(frame.pixels);
        case 'X': return encode_x(frame.pixels);
        case 'Z':
        case 'T': return encode_rows(letter, frame);
        default: fail(std::string("unknown type letter '") + letter + "'");
    }
}

std::string encode_pic_record(char letter, const tpic_frame_source& frame) {
    const std::string data = encode_pic_data(letter, frame);
    std::string out;
    if (frame.anchor_block) {
        // The block length is 4 + 2 per value and has to fit in 16 bits: 32765 values give 65534.
        if (frame.anchors.size() > 32765) fail("anchor block too long");
        append_u16le(out, static_cast<uint16_t>(4 + 2 * frame.anchors.size()));
        append_u16le(out, static_cast<uint16_t>(frame.hot_x));
        append_u16le(out, static_cast<uint16_t>(frame.hot_y));
        for (int16_t v : frame.anchors) append_u16le(out, static_cast<uint16_t>(v));
    } else {
        // Without a block the hot spot is not stored, and the frame loads with 0, 0.
        append_u16le(out, 0);
    }
    append_u16le(out, frame.width);
    append_u16le(out, frame.height);
    append_u32le(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

std::string encode_picset(char letter, const std::vector<tpic_frame_source>& frames, bool current_depth,
                          std::string_view text) {
    if (frames.size() > 65535) fail("more than 65535 frames");
    if (text.size() > 65535) fail("text block too long");
    // Four bytes, so the text length falls at offset 4. The loader tells the depth format from the
    // third one, '.' or a space.
    std::string out = current_depth ? std::string("Vg.1") : std::string("Vg 1");
    append_u16le(out, static_cast<uint16_t>(text.size()));
    out += text;
    // Written as passed; frames with pixels need it in upper case, as encode_pic_data matches no
    // other.
    append_u8(out, static_cast<uint8_t>(letter));
    append_u16le(out, static_cast<uint16_t>(frames.size()));
    for (const tpic_frame_source& f : frames) out += encode_pic_record(letter, f);
    return out;
}

// The loader looks entries up by frame number, so the first one belongs to frame 0 and is not
// used.
std::string encode_alias_table(std::span<const int16_t> entries) {
    std::string out;
    for (int16_t e : entries) append_u16le(out, static_cast<uint16_t>(e));
    return out;
}

// Any count is accepted here; load_palette16 reads at most 512 words and converts the first 256 as
// 5-6-5.
std::string encode_palette16(std::span<const uint16_t> colours) {
    std::string out;
    for (uint16_t c : colours) append_u16le(out, c);
    return out;
}

}  // namespace vnta
