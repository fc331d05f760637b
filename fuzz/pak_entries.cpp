// A structure-aware pak target: the input is a list of raw directory records with the contents
// of their entries, and the harness builds a well-formed pak from them (entry data encoded by
// kind, the directory compressed, tail and trailer), so that the reader sees valid directories
// with hostile fields instead of failing on the compressed directory.
//
// Input: one byte of pak flags, then entries until the input ends (at most 16), each
//   24 bytes   the head of the 152-byte record (marker, kind, reserved, date, stored size, file
//              size, data offset, link)
//   1 byte     the name length
//   n bytes    the name
//   2 bytes    the content length (little-endian), then the content
// The record's reserved byte says which fields stay as the input gives them: bit 0 the stored
// size, bit 1 the file size, bit 2 the data offset, bit 3 the marker, bit 4 a name length above
// 127; the others are filled in from the encoded content (a longer name is cut to 127 bytes). Kind 1 contents that pak_convert_wav accepts are stored converted,
// kinds 2 and 3 are encoded as the pak writer encodes them.
// Pak flags: bits 0-1 the trailer (none, a "VTP2" label, an "EIH1" block, the writer's "EIH2"
// block), bit 2 the official flag, bit 3 a damaged version word, bit 4 a damaged reserved tail
// word, bit 5 a count one too high, bit 6 a count of 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_order.hpp"
#include "base/pak_format.hpp"
#include "base/pak_test_support.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace vnta;

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::string take(size_t n) {
        n = std::min(n, size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

std::string encode_content(uint8_t kind, const std::string& content) {
    if (kind == pak_kind_sound) {
        std::string stored;
        if (pak_convert_wav(content, "Sounds\\a.wav", stored)) return stored;
        return content;
    }
    if (kind == pak_kind_compressed || kind == pak_kind_scrambled) return pak_encode_entry_data(kind, content);
    return content;
}

std::string build_pak(Input& in) {
    const uint8_t flags = in.byte();
    std::string data, directory;
    for (int n = 0; n < 16 && !in.empty(); ++n) {
        std::string head = in.take(24);
        head.resize(24, '\0');
        const uint8_t name_length = in.byte();
        const std::string name = in.take(name_length);
        const uint8_t low = in.byte();
        const std::string content = in.take(low | static_cast<size_t>(in.byte()) << 8);

        auto* h = reinterpret_cast<uint8_t*>(head.data());
        const uint8_t keep = h[3];
        const uint8_t kind = h[2];
        const std::string stored = encode_content(kind, content);
        if (!(keep & 1)) store_u32le(h + 8, static_cast<uint32_t>(stored.size()));
        if (!(keep & 2))
            store_u32le(h + 12, static_cast<uint32_t>(kind == pak_kind_compressed || kind == pak_kind_scrambled
                                                          ? content.size()
                                                          : stored.size()));
        if (!(keep & 4)) store_u32le(h + 16, static_cast<uint32_t>(data.size()));
        if (!(keep & 8)) store_u16le(h, pak_entry_marker);

        std::string record(pak_entry_size, '\0');
        std::memcpy(record.data(), head.data(), head.size());
        record[24] = static_cast<char>(keep & 16 ? name_length : std::min<uint8_t>(name_length, pak_name_max));
        std::memcpy(record.data() + 25, name.data(), std::min(name.size(), pak_name_max));
        directory += record;
        data += stored;
    }
    const size_t entries = directory.size() / pak_entry_size;
    std::string out = data;
    const std::string packed = test::zlib_compress(directory);
    out += packed;
    append_u32le(out, static_cast<uint32_t>(packed.size()));
    append_u32le(out, static_cast<uint32_t>(directory.size()));
    append_u32le(out, flags & 8 ? 4 : pak_version);
    append_u32le(out, flags & 64 ? 0 : static_cast<uint32_t>(entries + (flags & 32 ? 1 : 0)));
    append_u32le(out, flags & 16 ? 1 : 0);

    TExtraInfo extra;
    extra.official = (flags & 4) != 0;
    switch (flags & 3) {
        case 1: out += "VTP2KEY123456"; break;
        case 2: {
            std::string block("VTP3", 4);
            append_u16le(block, 1);
            block.append("EIH1", 4);
            append_u8(block, 3);
            append_u8(block, 5);
            append_u16le(block, 3);
            block += TTarrowEncryptionType(3, 5).Encode("key");
            out += block;
            break;
        }
        case 3:
            extra.key_text = "key";
            write_trailer(out, extra);
            break;
        default: break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const std::string image = build_pak(in);
    try {
        auto pak = fuzz::open_pak_image(image);
        fuzz::read_pak_entries(*pak);
        // The extra information of the trailer is read as well.
        if (size > 0 && (data[0] & 3) == 3 && pak->extra.official != ((data[0] & 4) != 0)) __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
