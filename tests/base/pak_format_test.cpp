// The bytes of pak files: trailers, tail, directory, entry kinds and damaged files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "base/crc32.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "base/random_streams.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

using test::RawEntry;

// Checks the pak reader and writer at byte level, mostly with paks put together in memory, changed
// at chosen offsets and written to a temporary folder. Opening a TPak finds the trailer, then the
// tail and the directory, and damage there raises EPakError at once; damage inside compressed data
// shows up when that entry is read. key_block lays out a key trailer by hand, so the tests can
// have kinds and key lengths that write_trailer does not make. The parameters 3 and 5 go in front
// of the key because decoding needs the same pair as encoding.
std::string key_block(const char* magic, std::string_view key, bool with_flag, uint8_t flag) {
    std::string out("VTP3", 4);
    append_u16le(out, 1);
    out.append(magic, 4);
    append_u8(out, 3);
    append_u8(out, 5);
    append_u16le(out, static_cast<uint16_t>(key.size()));
    out += TTarrowEncryptionType(3, 5).Encode(key);
    if (with_flag) append_u8(out, flag);
    return out;
}

TEST(PakFormat, XorWithCrcUsesTheStandardChecksumAndIsItsOwnInverse) {
    std::string buffer = "abcdEFGH";
    xor_with_crc(buffer.data(), buffer.size());
    // The first four bytes are XORed with the checksum of the bytes after them, which stay as they
    // are. The second call therefore computes the same checksum and restores the text.
    EXPECT_EQ(load_u32le(buffer.data()), load_u32le("abcd") ^ crc32_of("EFGH"));
    xor_with_crc(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, "abcdEFGH");
    // With nothing after the first four bytes the checksum is that of no data, which is 0, so the
    // buffer does not change.
    std::string short_buffer = "abcd";
    xor_with_crc(short_buffer.data(), short_buffer.size());
    EXPECT_EQ(short_buffer, "abcd");
}

TEST(PakFormat, KeystreamRestartsEvery5789Bytes) {
    const auto& key = pak_keystream();
    // XOR with zeros leaves the bare keystream. Two lengths and one byte more cover two restarts:
    // the last byte, at index 2 * pak_keystream_length, must be key[0] again.
    std::string zeros(pak_keystream_length * 2 + 1, '\0');
    pak_keystream_xor(zeros.data(), zeros.data(), zeros.size());
    for (size_t i = 0; i < zeros.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(zeros[i]), key[i % pak_keystream_length]) << i;
    // Key bytes run from 0 to 254; the value 255 does not occur.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](uint8_t b) { return b < 255; }));
}

TEST(PakFormat, KeyTextScramblerReversesTheTextAndDecodesEveryParameterPair) {
    // The bytes 0xFF and 0x01 at the end check that the coder handles values near both ends of the
    // byte range, not just letters.
    const std::string text = "Key text 123 \xff\x01";
    for (uint8_t p1 = 2; p1 <= 6; ++p1)
        for (uint8_t p2 = 2; p2 <= 6; ++p2) {
            TTarrowEncryptionType coder(p1, p2);
            std::string stored = coder.Encode(text);
            EXPECT_EQ(stored.size(), text.size());
            EXPECT_NE(stored, text);
            EXPECT_EQ(coder.Decode(stored), text);
        }
    // The stored text is in reverse order: a change of the first clear byte changes the last.
    TTarrowEncryptionType coder(2, 3);
    std::string a = coder.Encode("AAAA"), b = coder.Encode("BAAA");
    // Equal first bytes also show that a changed character has no effect on the bytes stored
    // before it.
    EXPECT_EQ(a.substr(0, 3), b.substr(0, 3));
    EXPECT_NE(a[3], b[3]);
}

TEST(PakFormat, TrailerVariants) {
    test::TempDir dir;
    const std::string base = test::raw_pak_without_trailer({{"a.txt", "hello"}});
    // 41 bytes is the longest key the reader still finds; the table has a row on each side of that
    // limit.
    const std::string key41(41, 'k');
    struct Case {
        const char* what;
        std::string trailer;
        bool opens;
        std::string key;
        bool official;
    };
    std::string ours_empty, ours_41;
    // The fields are the has-key flag, the official flag and the key text, in that order.
    write_trailer(ours_empty, {false, true, ""});
    write_trailer(ours_41, {true, false, key41});
    // A trailer that is not recognised is not skipped, so its bytes stand where the tail is
    // expected and opening fails, as in the 42-byte row. EIH1 ends with the key and counts as not
    // official. The label trailer gives "ab12" as its key text.
    const std::vector<Case> cases = {
        {"no trailer", "", true, "", false},
        {"empty key, official", ours_empty, true, "", true},
        {"41-byte key", ours_41, true, key41, false},
        {"42-byte key is not found", key_block("EIH2", std::string(42, 'k'), true, 1), false, "", false},
        {"EIH1 has no flag", key_block("EIH1", "abc", false, 0), true, "abc", false},
        {"EIH2 official", key_block("EIH2", "xyz", true, 1), true, "xyz", true},
        {"label trailer", std::string("VTP2ab12_xyzw", 13), true, "ab12", false},
    };
    // 4 bytes "VTP3", 2 for the number, 4 for the kind, 2 parameters, 2 for the key length, no key
    // and 1 flag byte make 15.
    EXPECT_EQ(ours_empty.size(), 15u);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = dir.write("p" + std::to_string(n++) + ".vtp", base + c.trailer);
        if (!c.opens) {
            EXPECT_THROW(TPak("t", "", test::pak_arg(path)), EPakError);
            continue;
        }
        TPak pak("t", "", test::pak_arg(path));
        // Reading an entry proves that the tail and directory were found in front of the trailer,
        // not just that the constructor returned.
        EXPECT_EQ(pak.LoadFile("a.txt").value_or(""), "hello");
        EXPECT_EQ(pak.extra.key_text, c.key);
        // An empty key counts as no key text, even when a key trailer is there.
        EXPECT_EQ(pak.extra.has_key_text, !c.key.empty());
        EXPECT_EQ(pak.extra.official, c.official);
        // pak_is_official works from the path alone and must agree with what the opened pak
        // reports.
        EXPECT_EQ(pak_is_official(path), c.official);
    }
}

TEST(PakFormat, WriterFindsItsOwnTrailerAndCutsOverlongKeys) {
    test::TempDir dir;
    std::string with_empty_key;
    // A known state makes it visible if write_trailer fails to put the generator back.
    set_random_state(12345);
    write_trailer(with_empty_key, {false, true, ""});
    EXPECT_EQ(random_state(), 12345u);  // the shared generator is left as it was
    auto path = dir.write("e.vtp", test::raw_pak_without_trailer({}) + with_empty_key);
    int fd = ::open(path.c_str(), O_RDONLY);
    // Positions are counted from the end of the file. The block starts after the 6 bytes of "VTP3"
    // and its number, and 15 - 6 = 9.
    EXPECT_EQ(pak_find_trailer3(fd), -15);  // the key block 9 bytes before the end
    EXPECT_EQ(pak_read_official_flag(fd, -15), 1);
    ::close(fd);

    const std::string long_key(60, 'z');
    auto long_path = dir.write("l.vtp", test::raw_pak({{"a", "b"}}, {true, false, long_key}));
    TPak pak("t", "", test::pak_arg(long_path));
    // A 60-byte key is cut to 41, since a longer one would make a trailer the reader cannot find.
    EXPECT_EQ(pak.extra.key_text, long_key.substr(0, 41));
}

TEST(PakFormat, DirectoryRules) {
    test::TempDir dir;
    // Two entries of one name: the later one counts.
    auto dup = dir.write("dup.vtp", test::raw_pak({{"Dup.txt", "first"}, {"dup.TXT", "second"}}));
    TPak dup_pak("t", "", test::pak_arg(dup));
    // Both entries stay in the directory; the lookup by name, which ignores case, is what picks
    // the later one.
    EXPECT_EQ(dup_pak.directory_count(), 2u);
    EXPECT_EQ(dup_pak.LoadFile("DUP.txt").value_or(""), "second");

    // Version 4 in the tail, or a damaged reserved word: one entry is read, and the pak log says
    // so, naming the pak and the tail's words.
    {
        test::TempDir program(true);
        // The switch has to be on before log_init, and the log file goes into the program folder
        // made above.
        log_switch = true;
        log_init();
        std::string v4 = test::raw_pak_without_trailer({{"a", "1"}, {"b", "2"}, {"c", "3"}}, 4);
        const auto v4_path = dir.write("v4.vtp", v4);
        TPak v4_pak("t", "", test::pak_arg(v4_path));
        EXPECT_EQ(v4_pak.directory_count(), 1u);
        std::string bad_reserved = test::raw_pak_without_trailer({{"a", "1"}, {"b", "2"}});
        // Without a trailer the tail ends the file, so its last four bytes are the reserved word.
        store_u32le(bad_reserved.data() + bad_reserved.size() - 4, 9);
        const auto reserved_path = dir.write("reserved.vtp", bad_reserved);
        TPak reserved_pak("t", "", test::pak_arg(reserved_path));
        EXPECT_EQ(reserved_pak.directory_count(), 1u);
        // An intact pak as a counterpart: both entries are read, and the log must have no line
        // about its tail.
        TPak good_pak("t", "", test::pak_arg(dir.write("good.vtp", test::raw_pak({{"a", "1"}, {"b", "2"}}))));
        EXPECT_EQ(good_pak.directory_count(), 2u);
        // The lines must be flushed to the file before it is read. Logging is then switched off
        // and set up again, so later tests run without it.
        log_flush_all();
        const std::string log = platform::read_file(log_file_path(log_channel_used_files)).value_or("");
        log_switch = false;
        log_init();
        EXPECT_NE(log.find(v4_path.string() + ": tail version 4, reserved word 0: read as holding one entry"),
                  std::string::npos) << log;
        EXPECT_NE(log.find(reserved_path.string() + ": tail version 5, reserved word 9: read as holding one entry"),
                  std::string::npos) << log;
        EXPECT_EQ(log.find("good.vtp: tail version"), std::string::npos) << log;
    }

    // No entries.
    TPak empty("t", "", test::pak_arg(dir.write("empty.vtp", test::raw_pak({}))));
    EXPECT_EQ(empty.directory_count(), 0u);
    EXPECT_FALSE(empty.vfs().FileExists("a"));

    // A count beyond the directory takes only the entries that are there.
    std::string many = test::raw_pak_without_trailer({{"a", "1"}}, 5, 1000000000);
    TPak many_pak("t", "", test::pak_arg(dir.write("many.vtp", many)));
    EXPECT_EQ(many_pak.directory_count(), 1u);

    // An unknown kind reads as stored bytes.
    RawEntry odd{"odd", "bytes"};
    odd.kind = 7;
    TPak odd_pak("t", "", test::pak_arg(dir.write("odd.vtp", test::raw_pak({odd}))));
    EXPECT_EQ(odd_pak.LoadFile("odd").value_or(""), "bytes");
}

TEST(PakFormat, DamagedFilesRaiseInsteadOfEndingTheProcess) {
    test::TempDir dir;
    const std::string good = test::raw_pak({{"a.txt", "hello"}, {"b.txt", "world"}});
    auto set_u32 = [](std::string s, size_t at, uint32_t v) {
        store_u32le(s.data() + at, v);
        return s;
    };
    // The tail starts with the packed directory size, followed at +4 by the unpacked size; the
    // cases below overwrite these two words.
    const size_t tail = good.size() - 15 - pak_tail_size;  // trailer with an empty key: 15 bytes
    std::string damaged_stream = good;
    // Five bytes before the tail is still inside the packed directory, so this flips bits in the
    // stream and leaves its sizes intact.
    damaged_stream[tail - 5] = static_cast<char>(damaged_stream[tail - 5] ^ 0x55);
    RawEntry beyond{"x", "data"};
    // The entry data is 4 bytes long, so an offset of 1000 points far past it.
    beyond.data_offset = 1000;
    // Two entries unpack to 2 * 152 = 304 bytes, while 3 * 152 claims 456. In a directory record,
    // byte 24 is the name length, and 0xFFFFFFF0 at byte 8 reads as the signed size -16.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"four zero bytes of a failed build", std::string(4, '\0')},
        {"shorter than a tail", std::string(19, 'x')},
        {"garbage", std::string(300, 'x')},
        {"directory size beyond the file", set_u32(good, tail, 100000)},
        {"unpacked size other than the stream's", set_u32(good, tail + 4, 3 * 152)},
        {"unpacked size far beyond the stream", set_u32(good, tail + 4, 0x7FFFFF00)},
        {"damaged directory stream", damaged_stream},
        {"data beyond the entry data", test::raw_pak({beyond})},
        {"name length above 127", test::raw_pak_without_trailer({{"a", "b"}}, 5, -1,
                                                                [](std::string& d) { d[24] = char(200); })},
        {"negative size", test::raw_pak_without_trailer({{"a", "b"}}, 5, -1,
                                                        [](std::string& d) { store_u32le(d.data() + 8, 0xFFFFFFF0u); })},
    };
    int n = 0;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        auto path = dir.write("bad" + std::to_string(n++) + ".vtp", bytes);
        // The catch is written out because the message counts as well: whatever the damage, it is
        // the same text with the path in it.
        try {
            TPak pak("t", "", test::pak_arg(path));
            ADD_FAILURE() << "opened";
        } catch (const EPakError& e) {
            EXPECT_EQ(std::string(e.what()), "File " + path.string() + " has corrupted header.");
        }
    }
}

TEST(PakFormat, CompressedEntryOfTheWrongSizeFailsTheReadOnly) {
    test::TempDir dir;
    // The last field is the claimed unpacked size: "some text" has 9 bytes but claims 5. The
    // directory itself is valid, so the pak opens and the mismatch appears on reading.
    RawEntry bad{"bad.txt", pak_encode_entry_data(pak_kind_compressed, "some text"), pak_kind_compressed, 5};
    RawEntry good{"good.txt", pak_encode_entry_data(pak_kind_compressed, "fine"), pak_kind_compressed, 4};
    RawEntry huge{"huge.txt", pak_encode_entry_data(pak_kind_compressed, "x"), pak_kind_compressed,
                  0x7FFFFFFF};
    TPak pak("t", "", test::pak_arg(dir.write("k.vtp", test::raw_pak({bad, good, huge}))));
    try {
        pak.LoadFile("bad.txt");
        ADD_FAILURE() << "read";
    } catch (const EPakError& e) {
        EXPECT_EQ(std::string(e.what()), "Error decompressing bad.txt");
    }
    EXPECT_THROW(pak.LoadFile("huge.txt"), EPakError);
    // This read comes after two failed ones on purpose: a bad entry must leave the pak usable for
    // the others.
    EXPECT_EQ(pak.LoadFile("good.txt").value_or(""), "fine");
    // The failed reads must have closed their files too, although they ended in an exception.
    EXPECT_EQ(pak.open_file_count(), 0u);
}

// Returns the highest resident memory the process has reached so far, which Linux gives in
// kilobytes. The value never falls, so it is useful as a difference between two calls.
int64_t peak_memory_kb() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PakFormat, CompressedEntriesInflateIntoAGrowingBuffer) {
    // Sizes across the first buffer and its doublings decode exactly; a stream that yields more
    // or fewer bytes than the entry claims fails.
    std::string big;
    // Numbered lines that repeat after 977 give just over 3,000,000 bytes that compress well but
    // are not one single run.
    for (int i = 0; big.size() < 3'000'000; ++i) big += "line " + std::to_string(i % 977) + "\n";
    struct Case {
        std::string data;
        // 0 is a real claim in the last row, so -1 has to mark "use the true size".
        int64_t claimed;  // -1: the data's size
        bool ok;
    };
    // The claims one below and one above the true size must both fail, which shows that the size
    // is compared exactly and not just used as a limit.
    const std::vector<Case> cases = {
        {"", -1, true},
        {"x", -1, true},
        {std::string(64 * 1024, 'a'), -1, true},
        {std::string(64 * 1024 + 1, 'a'), -1, true},
        {big, -1, true},
        {big, static_cast<int64_t>(big.size()) - 1, false},
        {big, static_cast<int64_t>(big.size()) + 1, false},
        {"", 1, false},
        {"x", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.data.size()) + " bytes claimed as " + std::to_string(c.claimed));
        tpakentry e;
        e.name = "c.txt";
        e.kind = pak_kind_compressed;
        e.file_size = static_cast<int32_t>(c.claimed < 0 ? static_cast<int64_t>(c.data.size()) : c.claimed);
        // Encoded anew for each case, because the decode call below takes the string by move.
        std::string stored = pak_encode_entry_data(pak_kind_compressed, c.data);
        if (c.ok)
            EXPECT_EQ(pak_decode_entry_data(e, std::move(stored)), c.data);
        else
            EXPECT_THROW(pak_decode_entry_data(e, std::move(stored)), EPakError);
    }
}

TEST(PakFormat, DamagedCompressedEntryCostsOnlyWhatItInflates) {
    // 256 KB of noise may claim about 266 MB; reading it must not set that much memory aside.
    std::string stored(256 * 1024, '\0');
    // A fixed start value gives the same noise on every run. The top byte is used because the low
    // bits of such a generator repeat after a short period.
    uint32_t x = 7;
    for (char& c : stored) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    tpakentry e;
    e.name = "noise.bin";
    e.kind = pak_kind_compressed;
    // 262,144 * 1040 = 272,629,760, which still fits in the signed 32-bit size field.
    e.file_size = static_cast<int32_t>(stored.size() * 1040);
    const int64_t before = peak_memory_kb();
    EXPECT_THROW(pak_decode_entry_data(e, std::move(stored)), EPakError);
    // The peak may grow by less than 64 MB, well under the size claimed, so reserving and filling
    // the claimed size up front would show here.
    EXPECT_LT(peak_memory_kb() - before, 64 * 1024);
}

}  // namespace
}  // namespace vnta
