// The pak format pinned to fixed bytes: checked-in paks with a stored, a compressed and a
// scrambled entry, a key text and each kind of trailer. The reader must read them and the writer
// must make the same bytes again, so a change of the keystream, the key-text coder, the entry or
// directory layout or the trailer fails here. VNTA_UPDATE_GOLDEN=1 rewrites the files (only for a
// deliberate change of the format).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "base/pak.hpp"
#include "base/pak_format.hpp"
#include "base/pak_test_support.hpp"
#include "base/random_streams.hpp"
#include "platform/files.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

struct PinnedEntry {
    const char* name;
    uint8_t kind;
    uint32_t date_time;
    std::string data;
};

std::string every_byte_twice() {
    std::string out;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) out += static_cast<char>(b);
    return out;
}

const std::vector<PinnedEntry>& pinned_entries() {
    static const std::vector<PinnedEntry> entries = {
        {"readme.txt", pak_kind_stored, 0x5A2B6C31u, "Stored as it is.\r\n"},
        {"data\\gameinit\\table.txt", pak_kind_compressed, 0x5A2C0000u,
         "SIDES SIDE 1 NAME one SIDE 2 NAME two SIDE 3 NAME three SIDE 1 NAME one SIDE 2 NAME two END\r\n"},
        {"data\\secret.bin", pak_kind_scrambled, 0x4B3A2910u, every_byte_twice()},
    };
    return entries;
}

constexpr uint32_t kTrailerSeed = 2026;  // the shared generator's state when the trailer is drawn
const TExtraInfo kExtra{true, true, "Key text 42"};

// The pak as our writer makes it: entry data, then the directory region with its trailer.
std::string write_pinned() {
    std::string out;
    std::vector<tpakentry> entries;
    for (const PinnedEntry& p : pinned_entries()) {
        tpakentry e;
        e.kind = p.kind;
        e.name = p.name;
        e.date_time = p.date_time;
        e.data_offset = static_cast<int32_t>(out.size());
        const std::string stored = pak_encode_entry_data(p.kind, p.data);
        e.stored_size = static_cast<int32_t>(stored.size());
        e.file_size = static_cast<int32_t>(p.data.size());
        out += stored;
        entries.push_back(e);
    }
    std::vector<const tpakentry*> pointers;
    for (const tpakentry& e : entries) pointers.push_back(&e);
    const uint32_t state = random_state();
    set_random_state(kTrailerSeed);
    out += pak_directory_bytes(pointers, kExtra);
    set_random_state(state);
    return out;
}

// The other trailer kinds the reader knows, put after the same entries and directory.
struct TrailerKind {
    const char* file;
    std::string trailer;
    std::string key;
    bool official;
};

std::vector<TrailerKind> trailer_kinds(const std::string& ours, size_t our_trailer_size) {
    std::string eih1("VTP3", 4);
    append_u16le(eih1, 1);
    eih1 += "EIH1";
    append_u8(eih1, 3);
    append_u8(eih1, 5);
    append_u16le(eih1, 6);
    eih1 += TTarrowEncryptionType(3, 5).Encode("Old 77");
    return {
        {"pinned.vtp", ours.substr(ours.size() - our_trailer_size), "Key text 42", true},
        {"pinned_eih1.vtp", eih1, "Old 77", false},
        {"pinned_label.vtp", std::string("VTP2ab12_xyzw", 13), "ab12", false},
        {"pinned_plain.vtp", "", "", false},
    };
}

size_t our_trailer_size() {
    std::string trailer;
    write_trailer(trailer, kExtra);
    return trailer.size();
}

TEST(PakPinned, WriterMakesTheCheckedInBytes) {
    const std::string ours = write_pinned();
    const size_t trailer_size = our_trailer_size();
    const std::string body = ours.substr(0, ours.size() - trailer_size);
    const bool update = std::getenv("VNTA_UPDATE_GOLDEN") != nullptr;
    for (const TrailerKind& t : trailer_kinds(ours, trailer_size)) {
        const fs::path path = kFixtures / t.file;
        if (update) platform::write_file_atomic(path, body + t.trailer);
        const auto pinned = platform::read_file(path);
        ASSERT_TRUE(pinned.has_value()) << path;
        EXPECT_EQ(*pinned, body + t.trailer) << t.file;
    }
    // A few fields by hand: the stored entry at offset 0, the tail before our trailer.
    EXPECT_EQ(ours.substr(0, 18), "Stored as it is.\r\n");
    const std::string tail = ours.substr(ours.size() - trailer_size - pak_tail_size, pak_tail_size);
    EXPECT_EQ(load_u32le(tail.data() + 4), 3 * pak_entry_size);
    EXPECT_EQ(load_u32le(tail.data() + 8), pak_version);
    EXPECT_EQ(load_u32le(tail.data() + 12), 3u);
    EXPECT_EQ(ours.substr(ours.size() - trailer_size, 10), std::string("VTP3\x01\x00" "EIH2", 10));
}

TEST(PakPinned, ReaderReadsEveryEntryAndTrailer) {
    const size_t trailer_size = our_trailer_size();
    for (const TrailerKind& t : trailer_kinds(write_pinned(), trailer_size)) {
        SCOPED_TRACE(t.file);
        TPak pak("pinned", "", test::pak_arg(kFixtures / t.file));
        ASSERT_EQ(pak.directory_count(), pinned_entries().size());
        int32_t offset = 0;  // the data lie in file order
        for (const PinnedEntry& p : pinned_entries()) {
            size_t i = 0;
            while (i < pak.directory_count() && pak.directory_entry(i).name != p.name) ++i;
            ASSERT_LT(i, pak.directory_count()) << p.name;
            const tpakentry& e = pak.directory_entry(i);
            EXPECT_EQ(e.kind, p.kind);
            EXPECT_EQ(e.date_time, p.date_time);
            EXPECT_EQ(e.file_size, static_cast<int32_t>(p.data.size()));
            EXPECT_EQ(e.data_offset, offset);
            offset += e.stored_size;
            EXPECT_EQ(pak.LoadFile(p.name).value_or("<absent>"), p.data) << p.name;
        }
        EXPECT_EQ(pak.extra.key_text, t.key);
        EXPECT_EQ(pak.extra.has_key_text, !t.key.empty());
        EXPECT_EQ(pak.extra.official, t.official);
        EXPECT_EQ(pak_is_official(kFixtures / t.file), t.official);
    }
}

}  // namespace
}  // namespace vnta
