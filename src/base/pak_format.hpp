#pragma once
// The bytes of a pak archive (".vtp"): entry data from offset 0, then the directory of 152-byte
// entries compressed as one zlib stream, the 20-byte tail and the trailer with the key block.
//
// Every integer is little-endian; sizes and offsets are below 2^31. Reading checks every count,
// offset and size against the file and reports a damaged file as EPakError, never by ending the
// process: paks also come from users (saves, mods).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

// Any failure of the pak layer: damaged files, refused operations, decoding errors.
class EPakError : public Exception {
public:
    using Exception::Exception;
};

class TPak;

inline constexpr uint16_t pak_entry_marker = 0x0A0D;  // CR LF
inline constexpr size_t pak_entry_size = 152;
inline constexpr size_t pak_tail_size = 20;
inline constexpr uint32_t pak_version = 5;
inline constexpr size_t pak_name_max = 127;
inline constexpr size_t pak_keystream_length = 5789;
inline constexpr int32_t pak_size_limit = 0x7FFFFFFF;  // sizes and offsets stay below 2^31

// Storage kinds of an entry.
enum : uint8_t {
    pak_kind_stored = 0,
    pak_kind_sound = 1,
    pak_kind_compressed = 2,
    pak_kind_scrambled = 3,
};

// One directory entry. In memory the name is held at its own length; `link` names the linked pak
// that holds the data (nullptr for the pak's own entries) and is written as 0.
struct tpakentry {
    uint16_t marker = pak_entry_marker;  // 0: a loose file on disk (made up in memory only)
    uint8_t kind = pak_kind_stored;
    uint32_t date_time = 0;  // packed local DOS date-time
    int32_t stored_size = 0;
    int32_t file_size = 0;
    int32_t data_offset = 0;
    TPak* link = nullptr;
    std::string name;
};

// The key text and official flag of a pak's trailer.
struct TExtraInfo {
    bool has_key_text = false;
    bool official = false;
    std::string key_text;
};

// The 152 bytes of an entry: the name field is zero beyond the name, `link` and the reserved byte
// are 0. Names longer than 127 bytes are cut.
void pak_entry_encode(const tpakentry& entry, uint8_t* out);
// Reads the 152 bytes of an entry; false when the name length is above 127.
bool pak_entry_decode(const uint8_t* in, tpakentry& entry);

// XORs the first four bytes (one little-endian word) with the CRC-32 of the bytes after them, when
// the buffer is longer than 4 bytes. Its own inverse.
void xor_with_crc(void* buffer, size_t length);

// The pak keystream, drawn once from the shared random generator (see pak_format.cpp). The first
// call fills it and leaves the shared generator after the last draw; the start-up makes that call
// (init_pak_module) before anything else draws.
const std::array<uint8_t, pak_keystream_length>& pak_keystream();
// XORs the bytes with the keystream, restarting it every 5789 bytes. Source and destination may
// be the same buffer.
void pak_keystream_xor(const void* source, void* destination, size_t length);

// Stored bytes of an entry from the source bytes, for kinds 0, 2 and 3 (kind 1 is made by the
// sound converter). Kind 2 compresses at level 9 and applies xor_with_crc.
std::string pak_encode_entry_data(uint8_t kind, std::string_view source);
// The data of an entry from its stored bytes: kinds 0, 1 and unknown kinds as stored, kind 2
// inflated to `file_size` bytes (EPakError "Error decompressing " + name on any mismatch or
// damaged stream), kind 3 descrambled. `stored` is consumed.
std::string pak_decode_entry_data(const tpakentry& entry, std::string&& stored);

// The key-text scrambler: an abstract text coder and the one the trailer uses.
class TEncryptionType {
public:
    virtual ~TEncryptionType() = default;
    virtual std::string Encode(std::string_view text) const = 0;
    virtual std::string Decode(std::string_view text) const = 0;
};

// Two passes of digit shifts: p1's digits forwards, then p2's digits over the reversed text.
class TTarrowEncryptionType : public TEncryptionType {
public:
    TTarrowEncryptionType(uint8_t p1, uint8_t p2);
    std::string Encode(std::string_view text) const override;
    std::string Decode(std::string_view text) const override;
    uint8_t p1() const { return p1_; }
    uint8_t p2() const { return p2_; }

private:
    uint8_t p1_, p2_;
    std::string digits1_, digits2_;  // digit values 1..9
};

// Reading the end of an open pak file (a file descriptor and its size).

// Reads the key block that begins `from_end` bytes before the end of the file (just after a
// "VTP3" marker) into `extra`. Result: the length of the whole trailer (from_end + 6).
int32_t read_key_block(int fd, int64_t file_size, int32_t from_end, TExtraInfo& extra);
// The position of the "VTP3" marker counted back from the end (a negative number), 0 when there is
// none.
int32_t pak_find_trailer3(int fd);
// The official flag of the key block after the "VTP3" marker at `position` (from
// pak_find_trailer3); 0 for "EIH1" or an unknown magic.
int pak_read_official_flag(int fd, int32_t position);
// The official flag of the "VTP3" trailer of a pak file; false when the file cannot be opened or
// has no such trailer.
bool pak_is_official(const std::filesystem::path& path);

// Appends the trailer for `extra` to `out`: "VTP3", the word 1, "EIH2", p1 and p2 each drawn as
// 2 + Random(5) from the shared generator (whose state is then restored), the length and the
// scrambled key text (at most 41 bytes, so that readers find it), the official flag.
void write_trailer(std::string& out, const TExtraInfo& extra);

// The directory region as stored: the compressed entries, the tail and the trailer.
std::string pak_directory_bytes(const std::vector<const tpakentry*>& entries,
                                const TExtraInfo& extra);

// A directory as read from a pak file.
struct PakDirectory {
    std::vector<tpakentry> entries;  // in file order; marker always non-zero
    int64_t directory_offset = 0;    // end of the entry data
    TExtraInfo extra;
};

// Reads the trailer, tail and directory of an open pak file. `path` names the file in errors.
// A damaged file raises EPakError "File " + path + " has corrupted header.".
PakDirectory read_pak_directory(int fd, const std::string& path);

}  // namespace vnta
