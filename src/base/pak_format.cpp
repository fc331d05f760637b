/*
 * Turns pak entries and directories into bytes and back, working on strings and open descriptors.
 * A pak is laid out as entry data, a compressed directory, a tail of five 32-bit words and a
 * trailer with the key text and official flag. Reading therefore runs backwards: the trailer's
 * length gives the end of the tail, and the tail gives the place and size of the directory. Sizes
 * and offsets from the file are checked before they are used, and a directory that fails is
 * reported by exception. Writer and reader share the scrambling steps, so a change to one side
 * must be matched on the other.
 */
#include "base/pak_format.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "base/byte_order.hpp"
#include "base/crc32.hpp"
#include "base/log_channels.hpp"
#include "base/random_streams.hpp"

namespace vnta {

namespace {

// Our archive constants, kept together: every reader and writer of our paks uses these.
constexpr uint32_t kKeystreamSeed = 0x6D2B79F5u;
// The key-text scrambler turns its parameter p into the digits of f(p); both functions use only
// correctly rounded operations, so the digits are the same on every machine.
double tarrow_function1(uint8_t p) { return std::sqrt(static_cast<double>(p) + 2.0) * 31.0; }
double tarrow_function2(uint8_t p) { return std::sqrt(static_cast<double>(p) * 3.0 + 7.0) * 17.0; }

constexpr char kMarker2[4] = {'V', 'T', 'P', '2'};
constexpr char kMarker3[4] = {'V', 'T', 'P', '3'};
constexpr char kMagic1[4] = {'E', 'I', 'H', '1'};
constexpr char kMagic2[4] = {'E', 'I', 'H', '2'};
constexpr int kTrailerSearch = 50;  // key blocks up to 50 bytes are found
// The 9 bytes are the fixed parts of a key block: magic 4, two parameters, length 2 and flag 1.
// That leaves 41 bytes of key text in a block of 50.
constexpr size_t kMaxKeyText = kTrailerSearch - 9;
// Deflate expands by at most about 1032:1; anything claiming more is damaged.
constexpr int64_t kMaxInflateRatio = 1040;

bool is_ascii_alnum(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool same4(const void* a, const char (&b)[4]) { return std::memcmp(a, b, 4) == 0; }

// True only when all `count` bytes were read; the end of the file counts as failure. Negative
// offsets are refused first, so callers can subtract from the file size without testing for a
// short file.
bool read_at(int fd, int64_t offset, void* buffer, size_t count) {
    if (offset < 0) return false;
    auto p = static_cast<char*>(buffer);
    while (count > 0) {
        ssize_t n = ::pread(fd, p, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int64_t file_size_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Writes the value with 12 decimals and keeps the digits 1 to 9 as small numbers, leaving out
// zeros and the point. For p = 2 the first function gives sqrt(4) * 31 = 62, so the digits are 6
// and 2.
std::string digit_string(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 12);
    std::string digits;
    for (char* c = text; c < result.ptr; ++c)
        if (*c >= '1' && *c <= '9') digits.push_back(static_cast<char>(*c - '0'));
    // The scrambler takes positions modulo the number of digits, so the list must not be empty.
    if (digits.empty()) digits.push_back(1);
    return digits;
}

// Inflates a zlib stream into exactly `expected` bytes. False on a damaged stream or any other
// size. The output grows with what the stream yields, so a damaged stream that claims a large
// size costs memory only for what it really inflates to.
bool inflate_exact(const uint8_t* source, size_t source_size, size_t expected, std::string& out) {
    z_stream z {};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(source);
    z.avail_in = static_cast<uInt>(source_size);
    constexpr size_t first_size = 64 * 1024;
    // Starts with eight times the input, at least 64 KiB, but not above `expected`. With 10,000
    // bytes of input and 1,000,000 expected, the buffer grows as needed through 80,000, 160,000,
    // 320,000 and 640,000 to 1,000,000.
    out.assign(std::min(expected, std::max(first_size, source_size * 8)), '\0');
    uint8_t spare = 0;  // takes the first byte beyond `expected`, which makes the stream too long
    int ret = Z_OK;
    while (ret == Z_OK && z.total_out <= expected) {
        if (z.total_out == out.size() && out.size() < expected)
            out.resize(std::min(expected, out.size() * 2));
        // Once the buffer is full at `expected`, inflate still needs a call to read the end of the
        // stream and its checksum. The spare byte gives it room: if it gets filled, total_out
        // passes `expected` and the loop ends in failure.
        if (z.total_out < out.size()) {
            z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
            z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        } else {
            z.next_out = &spare;
            z.avail_out = 1;
        }
        ret = inflate(&z, Z_NO_FLUSH);  // Z_BUF_ERROR when the input ends before the stream
    }
    // Both tests are needed: a stream may end early with too few bytes, or reach the right size
    // without a valid end.
    const bool ok = ret == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    return ok;
}

[[noreturn]] void corrupt(const std::string& path) {
    throw EPakError("File " + path + " has corrupted header.");
}

}  // namespace

void pak_entry_encode(const tpakentry& e, uint8_t* out) {
    // Clearing first gives the gaps and the unused rest of the name field a fixed value, so equal
    // entries give equal bytes. The link is not stored.
    std::memset(out, 0, pak_entry_size);
    store_u16le(out, e.marker);
    out[2] = e.kind;
    store_u32le(out + 4, e.date_time);
    store_u32le(out + 8, static_cast<uint32_t>(e.stored_size));
    store_u32le(out + 12, static_cast<uint32_t>(e.file_size));
    store_u32le(out + 16, static_cast<uint32_t>(e.data_offset));
    // A longer name would be cut here without notice; add_file turns such names away beforehand.
    size_t length = std::min(e.name.size(), pak_name_max);
    out[24] = static_cast<uint8_t>(length);
    std::memcpy(out + 25, e.name.data(), length);
}

bool pak_entry_decode(const uint8_t* in, tpakentry& e) {
    e.marker = load_u16le(in);
    e.kind = in[2];
    e.date_time = load_u32le(in + 4);
    e.stored_size = load_i32le(in + 8);
    e.file_size = load_i32le(in + 12);
    e.data_offset = load_i32le(in + 16);
    e.link = nullptr;
    size_t length = in[24];
    // Only the name length is checked here. Sizes and offsets are left to read_pak_directory,
    // which knows where the data area ends.
    if (length > pak_name_max) return false;
    e.name.assign(reinterpret_cast<const char*>(in + 25), length);
    return true;
}

void xor_with_crc(void* buffer, size_t length) {
    // XORs the first four bytes with the CRC of all that follow. Those later bytes stay unchanged,
    // so a second call finds the same CRC and restores the start; one function serves both
    // directions. Four bytes or fewer are left as they are.
    if (length <= 4) return;
    auto p = static_cast<uint8_t*>(buffer);
    uint32_t crc = ~crc32_update(0xFFFFFFFFu, p + 4, length - 4);
    store_u32le(p, load_u32le(p) ^ crc);
}

const std::array<uint8_t, pak_keystream_length>& pak_keystream() {
    // Built once on first use. Scrambled entries in existing paks depend on the seed, the length
    // and the order of the draws, so changing one of them makes those entries unreadable.
    static const std::array<uint8_t, pak_keystream_length> table = [] {
        std::array<uint8_t, pak_keystream_length> t {};
        set_random_state(kKeystreamSeed);
        for (auto& b : t) b = static_cast<uint8_t>(random_draw(255));
        return t;
    }();
    return table;
}

void pak_keystream_xor(const void* source, void* destination, size_t length) {
    const auto& key = pak_keystream();
    auto src = static_cast<const uint8_t*>(source);
    auto dst = static_cast<uint8_t*>(destination);
    // A pass per length of the key, the key from its start each time: a plain loop the compiler
    // can widen.
    for (size_t at = 0; at < length; at += pak_keystream_length) {
        const size_t n = std::min(length - at, pak_keystream_length);
        for (size_t k = 0; k < n; ++k) dst[at + k] = static_cast<uint8_t>(src[at + k] ^ key[k]);
    }
}

std::string pak_encode_entry_data(uint8_t kind, std::string_view source) {
    if (kind == pak_kind_compressed) {
        // compressBound gives the largest possible result; compress2 then puts the true length
        // into `size`, to which the string is cut. The CRC step must follow that cut, because it
        // covers the final bytes.
        uLongf size = compressBound(static_cast<uLong>(source.size()));
        std::string out(size, '\0');
        int ret = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                            reinterpret_cast<const Bytef*>(source.data()),
                            static_cast<uLong>(source.size()), 9);
        if (ret != Z_OK) throw EPakError("Compression failed (zlib error " + std::to_string(ret) + ")");
        out.resize(size);
        xor_with_crc(out.data(), out.size());
        return out;
    }
    // Kinds other than compressed and scrambled pass through unchanged, sound data among them.
    std::string out(source);
    if (kind == pak_kind_scrambled) pak_keystream_xor(out.data(), out.data(), out.size());
    return out;
}

std::string pak_decode_entry_data(const tpakentry& entry, std::string&& stored) {
    if (entry.kind == pak_kind_scrambled) {
        pak_keystream_xor(stored.data(), stored.data(), stored.size());
        return std::move(stored);
    }
    if (entry.kind != pak_kind_compressed) return std::move(stored);
    // Tests the claimed size before inflating. With 100 stored bytes, anything above 100 * 1040 +
    // 1024 = 105,024 is refused; the added 1024 leaves room for very short streams.
    if (entry.file_size < 0 ||
        entry.file_size > static_cast<int64_t>(stored.size()) * kMaxInflateRatio + 1024)
        throw EPakError("Error decompressing " + entry.name);
    // Must come before inflating: the XOR covers the zlib header, and without undoing it the
    // stream would not be recognized.
    xor_with_crc(stored.data(), stored.size());
    std::string out;
    if (!inflate_exact(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(),
                       static_cast<size_t>(entry.file_size), out))
        throw EPakError("Error decompressing " + entry.name);
    return out;
}

TTarrowEncryptionType::TTarrowEncryptionType(uint8_t p1, uint8_t p2)
    : p1_(p1), p2_(p2), digits1_(digit_string(tarrow_function1(p1))),
      digits2_(digit_string(tarrow_function2(p2))) {}

// Adds the first digits to the text, then reverses it and adds the second digits. With p1 = 2
// (digits 6, 2) and p2 = 3 (digits 6, 8), "AB" becomes "GD", is reversed to "DG" and ends as "JO".
// The length stays the same and sums wrap within a byte.
std::string TTarrowEncryptionType::Encode(std::string_view text) const {
    const size_t n = text.size();
    std::string pass1(n, '\0');
    for (size_t j = 0; j < n; ++j)
        pass1[j] = static_cast<char>(static_cast<uint8_t>(text[j]) + digits1_[j % digits1_.size()]);
    std::string out(n, '\0');
    for (size_t k = 0; k < n; ++k)
        out[k] = static_cast<char>(static_cast<uint8_t>(pass1[n - 1 - k]) +
                                   digits2_[k % digits2_.size()]);
    return out;
}

// Undoes the steps in the opposite order: second digits off while reversing, then the first digits
// off. "JO" gives "GD" and then "AB" with the parameters above.
std::string TTarrowEncryptionType::Decode(std::string_view text) const {
    const size_t n = text.size();
    std::string pass1(n, '\0');
    for (size_t k = 0; k < n; ++k)
        pass1[n - 1 - k] =
            static_cast<char>(static_cast<uint8_t>(text[k]) - digits2_[k % digits2_.size()]);
    for (size_t j = 0; j < n; ++j)
        pass1[j] = static_cast<char>(static_cast<uint8_t>(pass1[j]) - digits1_[j % digits1_.size()]);
    return pass1;
}

// `from_end` is the length of the key block, which starts right after the six marker bytes.
int32_t read_key_block(int fd, int64_t file_size, int32_t from_end, TExtraInfo& extra) {
    // magic (4), p1, p2, key length (2), key text, official flag ("EIH2" only)
    const int64_t start = file_size - from_end;
    uint8_t head[8];
    if (from_end >= 8 && read_at(fd, start, head, sizeof head) &&
        (same4(head, kMagic1) || same4(head, kMagic2))) {
        const bool has_flag = same4(head, kMagic2);
        extra.official = false;
        const size_t key_length = load_u16le(head + 6);
        // The key text and the flag must lie inside the block; a block that does not is ignored.
        if (8 + key_length + (has_flag ? 1 : 0) <= static_cast<size_t>(from_end)) {
            std::string stored(key_length, '\0');
            if (read_at(fd, start + 8, stored.data(), key_length)) {
                extra.key_text = TTarrowEncryptionType(head[4], head[5]).Decode(stored);
                extra.has_key_text = !extra.key_text.empty();
            }
            uint8_t flag = 0;
            if (has_flag && read_at(fd, start + 8 + static_cast<int64_t>(key_length), &flag, 1))
                extra.official = flag != 0;
        }
    }
    // The whole trailer is the block plus its marker, and it is returned even when the block was
    // ignored, so the tail is still found. A 5-byte key text makes a block of 14 and a trailer of
    // 20.
    return from_end + 6;
}

int32_t pak_find_trailer3(int fd) {
    const int64_t size = file_size_of(fd);
    // Goes from the end of the file backwards, so the marker nearest the end wins.
    for (int32_t i = 0; i <= kTrailerSearch; ++i) {
        uint8_t marker[6];
        if (!read_at(fd, size - 6 - i, marker, sizeof marker)) return 0;
        // The result is the marker's position counted from the end, as a negative number; 0 means
        // no key block. A 9-byte block gives -15, and a marker with nothing after it gives 0.
        if (same4(marker, kMarker3)) return i > 0 ? -(i + 6) : 0;
    }
    return 0;
}

int pak_read_official_flag(int fd, int32_t position) {
    if (position >= 0) return 0;
    const int64_t size = file_size_of(fd);
    TExtraInfo extra;
    // Takes the six marker bytes off again: position -15 means a block of 9 bytes.
    const int32_t from_end = -position - 6;
    uint8_t magic[4];
    // Only an "EIH2" block carries the flag, so every other magic reads as not official.
    if (!read_at(fd, size - from_end, magic, 4) || !same4(magic, kMagic2)) return 0;
    read_key_block(fd, size, from_end, extra);
    return extra.official ? 1 : 0;
}

bool pak_is_official(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int32_t position = pak_find_trailer3(fd);
    // A file without a trailer, or one that cannot be opened, counts as not official.
    bool official = position != 0 && pak_read_official_flag(fd, position) != 0;
    ::close(fd);
    return official;
}

void write_trailer(std::string& out, const TExtraInfo& extra) {
    // The order of these fields is what read_key_block expects. An empty key text gives 15 bytes
    // in all and the longest one 56, the farthest the search reaches.
    out.append(kMarker3, 4);
    append_u16le(out, 1);
    out.append(kMagic2, 4);
    // The parameters come from the shared generator, which is left as it was: writing a pak (a
    // saved game, say) must not move the simulation's random numbers.
    const uint32_t state = random_state();
    const auto p1 = static_cast<uint8_t>(2 + random_draw(5));
    const auto p2 = static_cast<uint8_t>(2 + random_draw(5));
    set_random_state(state);
    append_u8(out, p1);
    append_u8(out, p2);
    // A longer key text would make the block too long to be found again.
    std::string_view key = extra.key_text;
    if (key.size() > kMaxKeyText) key = key.substr(0, kMaxKeyText);
    append_u16le(out, static_cast<uint16_t>(key.size()));
    out += TTarrowEncryptionType(p1, p2).Encode(key);
    append_u8(out, extra.official ? 1 : 0);
}

std::string pak_directory_bytes(const std::vector<const tpakentry*>& entries,
                                const TExtraInfo& extra) {
    // Entries are packed in the order given, and readers see them in that order. An empty list
    // still makes a short, valid zlib stream, so such a pak can be read back.
    std::string raw(entries.size() * pak_entry_size, '\0');
    for (size_t i = 0; i < entries.size(); ++i)
        pak_entry_encode(*entries[i], reinterpret_cast<uint8_t*>(raw.data()) + i * pak_entry_size);
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(packed_size, '\0');
    int ret = compress2(reinterpret_cast<Bytef*>(out.data()), &packed_size,
                        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    if (ret != Z_OK) throw EPakError("Compression failed (zlib error " + std::to_string(ret) + ")");
    out.resize(packed_size);
    // The tail holds the packed size, the unpacked size, the version, the entry count and a zero
    // word. The reader finds it by counting back from the end, so these bytes must be the last
    // thing written to the pak.
    append_u32le(out, static_cast<uint32_t>(packed_size));
    append_u32le(out, static_cast<uint32_t>(raw.size()));
    append_u32le(out, pak_version);
    append_u32le(out, static_cast<uint32_t>(entries.size()));
    append_u32le(out, 0);
    write_trailer(out, extra);
    return out;
}

PakDirectory read_pak_directory(int fd, const std::string& path) {
    PakDirectory dir;
    const int64_t size = file_size_of(fd);
    if (size < static_cast<int64_t>(pak_tail_size)) corrupt(path);

    // The trailer: a "VTP2" label, a "VTP3" key block within the last 56 bytes, or none.
    int64_t trailer = 0;
    uint8_t label[13];
    if (size >= 13 && read_at(fd, size - 13, label, sizeof label) && same4(label, kMarker2)) {
        trailer = 13;
        // The label has room for nine characters; the text ends at the first one that is not a
        // letter or digit.
        for (int i = 4; i < 13 && is_ascii_alnum(label[i]); ++i)
            dir.extra.key_text.push_back(static_cast<char>(label[i]));
        dir.extra.has_key_text = !dir.extra.key_text.empty();
    } else {
        for (int32_t i = 0; i <= kTrailerSearch; ++i) {
            uint8_t marker[6];
            if (!read_at(fd, size - 6 - i, marker, sizeof marker)) break;
            if (!same4(marker, kMarker3)) continue;
            if (i > 0) trailer = read_key_block(fd, size, i, dir.extra);
            break;
        }
    }

    // The tail.
    const int64_t tail_end = size - trailer;
    uint8_t tail[pak_tail_size];
    // The trailer may have taken up most of a small file, so the room for the tail is tested again
    // here.
    if (tail_end < static_cast<int64_t>(pak_tail_size) ||
        !read_at(fd, tail_end - static_cast<int64_t>(pak_tail_size), tail, sizeof tail))
        corrupt(path);
    const uint32_t packed = load_u32le(tail);
    const uint32_t unpacked = load_u32le(tail + 4);
    uint32_t count = load_u32le(tail + 12);
    const uint32_t version = load_u32le(tail + 8);
    const uint32_t reserved = load_u32le(tail + 16);
    if (version != pak_version || reserved != 0) {
        // Such a pak reads as holding its first entry only; say so, as the data then looks absent.
        count = 1;
        log_write(log_channel_used_files,
                  "*********** WARNING *********: " + path + ": tail version " + std::to_string(version) +
                      ", reserved word " + std::to_string(reserved) + ": read as holding one entry");
    }

    // Worked out in 64 bits, so a too large packed size gives a negative offset instead of
    // wrapping. For 10,000 bytes with a trailer of 15, a tail of 20 and 400 packed bytes, the
    // directory starts at 9,565.
    dir.directory_offset = tail_end - static_cast<int64_t>(pak_tail_size) - packed;
    // These tests come before the allocation below: an offset of zero or more means the packed
    // size fits inside the file.
    if (packed == 0 || dir.directory_offset < 0 || unpacked > static_cast<uint32_t>(pak_size_limit) ||
        unpacked > static_cast<int64_t>(packed) * kMaxInflateRatio)
        corrupt(path);

    std::vector<uint8_t> packed_bytes(packed);
    if (!read_at(fd, dir.directory_offset, packed_bytes.data(), packed)) corrupt(path);
    std::string raw;
    if (!inflate_exact(packed_bytes.data(), packed, unpacked, raw)) corrupt(path);

    // The smaller of the two counts is used, so a count larger than the unpacked data cannot lead
    // to reading past its end.
    const size_t taken = std::min<size_t>(count, unpacked / pak_entry_size);
    dir.entries.resize(taken);
    for (size_t i = 0; i < taken; ++i) {
        tpakentry& e = dir.entries[i];
        // The data of each entry must end at or before the directory. Build relies on this when it
        // copies only the bytes up to directory_offset and keeps the old entries. One bad entry
        // rejects the whole directory.
        if (!pak_entry_decode(reinterpret_cast<const uint8_t*>(raw.data()) + i * pak_entry_size, e) || e.stored_size < 0 ||
            e.file_size < 0 || e.data_offset < 0 ||
            static_cast<int64_t>(e.data_offset) + e.stored_size > dir.directory_offset)
            corrupt(path);
        // Entries of a file always read from the file: a stored marker 0 must not turn a name
        // into a path on disk.
        if (e.marker == 0) e.marker = pak_entry_marker;
    }
    return dir;
}

}  // namespace vnta
