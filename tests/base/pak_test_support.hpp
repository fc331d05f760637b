#pragma once
// Helpers of the pak tests: pak files written byte by byte, so that tests can damage any field.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "base/byte_order.hpp"
#include "base/pak.hpp"
#include "base/pak_format.hpp"

namespace vnta::test {

// One entry of a hand-made pak: its stored bytes and its fields (offset and size are filled in).
struct RawEntry {
    std::string name;
    std::string stored;
    uint8_t kind = pak_kind_stored;
    int32_t file_size = -1;  // -1: the stored size
    uint32_t date_time = 0;
    int64_t data_offset = -1;  // -1: where the data is written
};

inline std::string zlib_compress(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// The entry data, the compressed directory and the tail (version and count as given; count -1
// for the number of entries), without a trailer.
// `mutate` may change the uncompressed directory bytes before they are compressed.
inline std::string raw_pak_without_trailer(const std::vector<RawEntry>& raw, uint32_t version = 5,
                                           int64_t count = -1,
                                           const std::function<void(std::string&)>& mutate = {}) {
    std::string out, directory;
    for (const auto& r : raw) {
        tpakentry e;
        e.kind = r.kind;
        e.name = r.name;
        e.date_time = r.date_time;
        e.data_offset = static_cast<int32_t>(r.data_offset < 0 ? static_cast<int64_t>(out.size())
                                                               : r.data_offset);
        e.stored_size = static_cast<int32_t>(r.stored.size());
        e.file_size = r.file_size < 0 ? e.stored_size : r.file_size;
        uint8_t bytes[pak_entry_size];
        pak_entry_encode(e, bytes);
        directory.append(reinterpret_cast<const char*>(bytes), pak_entry_size);
        out += r.stored;
    }
    if (mutate) mutate(directory);
    std::string packed = zlib_compress(directory);
    out += packed;
    append_u32le(out, static_cast<uint32_t>(packed.size()));
    append_u32le(out, static_cast<uint32_t>(directory.size()));
    append_u32le(out, version);
    append_u32le(out, static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(raw.size()) : count));
    append_u32le(out, 0);
    return out;
}

// A complete pak as our writer makes it.
inline std::string raw_pak(const std::vector<RawEntry>& raw, const TExtraInfo& extra = {}) {
    std::string out = raw_pak_without_trailer(raw);
    write_trailer(out, extra);
    return out;
}

// The TPak argument for a pak file path ("|" + path without ".vtp").
inline std::string pak_arg(const std::filesystem::path& path) {
    std::string p = path.string();
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".vtp") == 0) p.resize(p.size() - 4);
    return "|" + p;
}

// A little-endian 16-bit PCM WAV file, with optional cue points (sample positions).
inline std::string make_wav(const std::vector<int16_t>& samples, uint16_t channels,
                            uint32_t rate = 22050, const std::vector<uint32_t>& cues = {},
                            uint16_t bits = 16, size_t data_bytes = SIZE_MAX) {
    std::string data;
    if (bits == 16) {
        for (int16_t s : samples) append_u16le(data, static_cast<uint16_t>(s));
    } else {
        for (int16_t s : samples) append_u8(data, static_cast<uint8_t>((s >> 8) + 128));
    }
    if (data_bytes != SIZE_MAX) data.resize(data_bytes);
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    std::string cue;
    if (!cues.empty()) {
        cue.append("cue ", 4);
        append_u32le(cue, static_cast<uint32_t>(4 + 24 * cues.size()));
        append_u32le(cue, static_cast<uint32_t>(cues.size()));
        for (size_t i = 0; i < cues.size(); ++i) {
            append_u32le(cue, static_cast<uint32_t>(i + 1));
            append_u32le(cue, cues[i]);
            cue.append("data", 4);
            append_u32le(cue, 0);
            append_u32le(cue, 0);
            append_u32le(cue, cues[i]);
        }
    }
    std::string out("RIFF", 4);
    append_u32le(out, static_cast<uint32_t>(36 + data.size() + cue.size()));
    out.append("WAVEfmt ", 8);
    append_u32le(out, 16);
    append_u16le(out, 1);
    append_u16le(out, channels);
    append_u32le(out, rate);
    append_u32le(out, rate * align);
    append_u16le(out, align);
    append_u16le(out, bits);
    out.append("data", 4);
    append_u32le(out, static_cast<uint32_t>(data.size()));
    out += data;
    out += cue;
    return out;
}

// A deterministic test signal: a sweep with some noise.
inline std::vector<int16_t> test_signal(size_t count, uint32_t seed = 1) {
    std::vector<int16_t> s(count);
    uint32_t x = seed;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        phase += 0.01 + 0.0002 * static_cast<double>(i % 500);
        double v = 12000.0 * std::sin(phase) + static_cast<double>(static_cast<int32_t>(x >> 20) - 2048);
        s[i] = static_cast<int16_t>(v);
    }
    return s;
}

}  // namespace vnta::test
