// Sound entries: IMA ADPCM, the 58-byte header, loop points and TWavFile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "base/wav_file.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using test::RawEntry;

// Follows sounds from WAV bytes through conversion and storage to the PCM data that TWavFile hands
// out. Most tests write WAV files with make_wav, open them through a TPak and compare what
// read_all collects with the source; others put stored entries together by hand to reach damaged
// states. A stored sound is a 58-byte header followed by plain samples or ADPCM blocks, and the
// header's offsets are checked directly. An open TWavFile counts as an open file of its pak, so
// the tests let it go before they expect a count of 0. The reference files are found beside this
// source file.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

// Reads little-endian 16-bit samples. The division drops an odd last byte: 5 bytes give 2 samples.
std::vector<int16_t> samples_of(std::string_view bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = load_i16le(bytes.data() + 2 * i);
    return out;
}

// Reads from the current position until Read returns 0 or less, and keeps just the bytes each call
// reports. The piece size is a parameter so that tests can show the result does not depend on how
// reads are split.
std::string read_all(TWavFile& wav, int32_t piece) {
    std::string out;
    std::string buf(static_cast<size_t>(piece), '\0');
    for (;;) {
        int32_t n = wav.Read(buf.data(), piece);
        if (n <= 0) break;
        out.append(buf.data(), static_cast<size_t>(n));
    }
    return out;
}

// The reference stream was made by a standard tool: a mono IMA ADPCM WAV file (blocks of a
// 4-byte header, the first sample and step index, then codes low nibble first) and the tool's own
// decoding of it to 16-bit PCM.
TEST(PakSound, DecoderAgreesWithAStandardDecoder) {
    const std::string wav = platform::read_file(kFixtures / "ima_adpcm_reference.wav").value();
    const std::vector<int16_t> expected =
        samples_of(platform::read_file(kFixtures / "ima_adpcm_reference.raw").value());
    // Offsets 20 and 32 are the format tag and the block size in a standard WAV header.
    ASSERT_EQ(load_u16le(wav.data() + 20), 0x11);  // IMA ADPCM
    const size_t block_align = load_u16le(wav.data() + 32);
    // Skips the chunk name and its 4-byte size to reach the first block.
    const size_t data = wav.find("data") + 8;
    // Each byte after the 4-byte block header holds two codes, and the header itself gives one
    // more sample. A block of 256 bytes would have 252 * 2 + 1 = 505.
    const size_t per_block = (block_align - 4) * 2 + 1;
    size_t blocks = 0, compared = 0;
    for (size_t at = data; at + block_align <= wav.size(); at += block_align, ++blocks) {
        // Every block starts afresh from the sample and step index in its header, so an error
        // cannot carry over from the block before.
        ima_channel_state state{load_i16le(wav.data() + at), static_cast<uint8_t>(wav[at + 2])};
        ASSERT_EQ(expected.at(blocks * per_block), state.predictor);
        std::vector<uint8_t> codes(block_align - 4);
        for (size_t k = 0; k < codes.size(); ++k) {
            auto b = static_cast<uint8_t>(wav[at + 4 + k]);
            // Swaps the two halves of the byte, 0xA3 becoming 0x3A, because the decoder takes the
            // high half first.
            codes[k] = static_cast<uint8_t>((b << 4) | (b >> 4));  // to high nibble first
        }
        // One sample less than the block holds, since the first comes from the header and is not
        // decoded; for the same reason the comparison below starts at + 1.
        std::vector<int16_t> out(per_block - 1);
        ima_adpcm_decode(codes.data(), out.data(), out.size(), 1, state);
        for (size_t i = 0; i < out.size(); ++i, ++compared)
            ASSERT_EQ(out[i], expected.at(blocks * per_block + 1 + i)) << "block " << blocks << " sample " << i;
    }
    // Without these two checks a file in which no block was found would pass.
    EXPECT_GE(blocks, 3u);
    EXPECT_GT(compared, 1500u);
}

TEST(PakSound, ZeroCodesFromTheZeroStateStayZero) {
    std::vector<uint8_t> codes(50, 0);
    // Filled with 1 so that the zeros expected below must have been written by the decoder.
    std::vector<int16_t> out(100, 1);
    // At index 0 the step is 7, and code 0 adds 7 >> 3 = 0, so the sample stays 0. The code also
    // lowers the index by one, which is held at 0.
    ima_channel_state state = ima_adpcm_decode(codes.data(), out.data(), out.size(), 1, {});
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(state.index, 0);
    EXPECT_EQ(state.predictor, 0);
}

TEST(PakSound, CompressedEntriesBlocksAndReading) {
    test::TempDir dir;
    struct Case {
        const char* name;
        uint16_t channels;
        size_t data_bytes;
        uint32_t data_size;    // after the reduction
        uint32_t stored_size;  // after the header
    };
    // The data is cut to a multiple of 4 bytes for mono and 8 for stereo: 4102 becomes 4100 or
    // 4096. ADPCM takes a quarter of that, in blocks of up to 512 code bytes with 6 more each. For
    // 4100 bytes that is 1025 code bytes in three blocks, 512 + 6, 512 + 6 and 1 + 6.
    const std::vector<Case> cases = {
        {"mono.wav", 1, 4100, 4100, 518 + 518 + 7},
        {"stereo.wav", 2, 4102, 4096, 518 + 518},
        {"odd.wav", 1, 4102, 4100, 518 + 518 + 7},
        {"long.wav", 2, 50000, 50000, 50000 / 4 + 6 * 25},
    };
    for (const auto& c : cases) {
        const auto signal = test::test_signal(c.data_bytes / 2 + 1, c.channels);
        dir.write(std::string("src/") + c.name, test::make_wav(signal, c.channels, 22050, {}, 16, c.data_bytes));
    }
    TPak pak("t", (dir.path() / "src").string(), "|" + (dir.path() / "s").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tpakentry entry;
        const std::string stored = pak.ReadEntry(c.name, entry).value();
        EXPECT_EQ(entry.kind, pak_kind_sound);
        // The entry keeps the size of the source file with its 44-byte header, even where the
        // sound data was cut.
        EXPECT_EQ(entry.file_size, static_cast<int32_t>(44 + c.data_bytes));
        EXPECT_EQ(stored.size(), sound_header_size + c.stored_size);
        EXPECT_EQ(load_u32le(stored.data() + 40), c.data_size);
        // After the 44 bytes of WAV header come the compressed flag at 44, the loop start at 45,
        // the loop end at 49, the flag for a defaulted end at 53 and the stored size at 54. A loop
        // start of -1 means none.
        EXPECT_EQ(stored[44], 1);
        EXPECT_EQ(load_i32le(stored.data() + 45), -1);
        EXPECT_EQ(load_u32le(stored.data() + 54), c.stored_size);

        auto whole = pak.OpenWavFile(c.name, true);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(whole->compressed);
        EXPECT_FALSE(whole->has_loop);
        EXPECT_EQ(whole->data_size, static_cast<int32_t>(c.data_size));
        EXPECT_EQ(whole->format.channels, c.channels);
        const std::string pcm = read_all(*whole, whole->data_size);
        ASSERT_EQ(pcm.size(), c.data_size);
        // A compressed sound can be read from front to back only; going back raises an error.
        EXPECT_THROW(whole->Seek(0), EPakError);
        auto pieces = pak.OpenWavFile(c.name, false);
        // Single bytes split every sample, so the reader has to keep its decoding state and the
        // unread half between calls.
        EXPECT_EQ(read_all(*pieces, 1), pcm);

        // ADPCM follows the signal closely.
        const auto source = test::test_signal(c.data_bytes / 2 + 1, c.channels);
        const auto decoded = samples_of(pcm);
        double error = 0;
        for (size_t i = 0; i < decoded.size(); ++i) error += std::abs(decoded[i] - source[i]);
        // ADPCM loses detail, so the test limits the mean difference per sample instead of asking
        // for equal data.
        EXPECT_LT(error / static_cast<double>(decoded.size()), 400.0);
    }
    EXPECT_EQ(pak.open_file_count(), 0u);
}

TEST(PakSound, UncompressedSoundsAndLoopPoints) {
    test::TempDir dir;
    struct Case {
        const char* path;
        uint16_t channels, bits;
        std::vector<uint32_t> cues;
        int32_t loop_start, loop_end;  // -2: the data size
        bool defaulted;
    };
    // Loop points are byte offsets. Cue 100 in 16-bit stereo is 100 * 4 = 400, and cues 900 and
    // 100 in mono give 200 and 1800 whatever their order. One cue sets just the start, and the end
    // then defaults to the data size.
    const std::vector<Case> cases = {
        {"one_cue.wav", 2, 16, {100}, 400, -2, true},
        {"reversed.wav", 1, 16, {900, 100}, 200, 1800, false},
        {"ordered.wav", 1, 16, {100, 900}, 200, 1800, false},
        {"Effects/fx.wav", 1, 16, {}, -1, -1, false},
        {"eight_bit.wav", 1, 8, {}, -1, -1, false},
    };
    for (const auto& c : cases)
        dir.write(std::string("src/") + c.path,
                  test::make_wav(test::test_signal(3000), c.channels, 11025, c.cues, c.bits));
    dir.write("src/text.wav", "not a sound");
    TPak pak("t", (dir.path() / "src").string(), "|" + (dir.path() / "u").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The path with a slash is turned into the form in which the pak looks names up.
        const std::string name = platform::join_data_name(platform::split_data_name(c.path));
        const std::string source = platform::read_file(dir.path() / "src" / c.path).value();
        auto wav = pak.OpenWavFile(name, true);
        ASSERT_TRUE(wav);
        EXPECT_FALSE(wav->compressed);
        EXPECT_EQ(wav->header_size, sound_header_size);
        EXPECT_EQ(wav->loop_start, c.loop_start);
        EXPECT_EQ(wav->loop_end, c.loop_end == -2 ? wav->data_size : c.loop_end);
        EXPECT_EQ(wav->loop_end_defaulted, c.defaulted);
        EXPECT_EQ(wav->has_loop, c.loop_start >= 0);
        const std::string pcm = read_all(*wav, 1000);
        // Uncompressed samples come back unchanged, so they equal the source from behind its
        // 44-byte header.
        EXPECT_EQ(pcm, source.substr(44, static_cast<size_t>(wav->data_size)));
        // Seek takes an offset into the sound data but returns the position with the header
        // counted: 58 + 10 = 68.
        EXPECT_EQ(wav->Seek(10), sound_header_size + 10);
        char b[2];
        EXPECT_EQ(wav->Read(b, 2), 2);
        EXPECT_EQ(std::string(b, 2), pcm.substr(10, 2));
    }
    // Extraction gives the source file back where nothing was lost.
    for (const char* name : {"ordered.wav", "one_cue.wav", "eight_bit.wav"})
        EXPECT_EQ(decode_wav_file(pak, name).value_or(""),
                  platform::read_file(dir.path() / "src" / name).value())
            << name;
    // The name ends in .wav but the content is no sound, so the entry is stored as plain bytes and
    // OpenWavFile returns nothing instead of raising an error.
    tpakentry text;
    EXPECT_EQ(pak.ReadEntry("text.wav", text).value_or(""), "not a sound");
    EXPECT_EQ(text.kind, pak_kind_stored);
    EXPECT_FALSE(pak.OpenWavFile("text.wav", true));
}

TEST(PakSound, LooseWavFiles) {
    test::TempDir dir;
    const auto signal = test::test_signal(2000);
    std::string with_list = test::make_wav(signal, 1, 8000, {50});
    // A "LIST" chunk before the data, and an 18-byte format chunk.
    with_list.insert(36, std::string("LIST\x04\x00\x00\x00info", 12));
    std::string fmt18 = test::make_wav(signal, 1);
    // The chunk size at offset 16 has to match the two bytes inserted next, or the reader would
    // look for the data chunk in the wrong place.
    store_u32le(fmt18.data() + 16, 18);
    fmt18.insert(36, std::string(2, '\0'));
    dir.write("sounds/list.wav", with_list);
    dir.write("sounds/fmt18.wav", fmt18);
    dir.write("sounds/bad.wav", "RIFF....WAVEfmt ");
    // With an empty third argument the pak reads the loose files themselves, without turning them
    // into stored sounds.
    TPak pak("t", (dir.path() / "sounds").string(), "");
    auto list = pak.OpenWavFile("list.wav", true);
    ASSERT_TRUE(list);
    // The 12 bytes of the LIST chunk are not counted in header_size, but the two extra format
    // bytes further down are, giving 46. The samples must be right in both files.
    EXPECT_EQ(list->header_size, 44);
    EXPECT_EQ(list->loop_start, 100);
    EXPECT_TRUE(list->loop_end_defaulted);
    EXPECT_EQ(samples_of(read_all(*list, 333)), signal);
    auto f18 = pak.OpenWavFile("fmt18.wav", false);
    ASSERT_TRUE(f18);
    EXPECT_EQ(f18->header_size, 46);
    EXPECT_FALSE(f18->has_loop);
    EXPECT_EQ(samples_of(read_all(*f18, 4096)), signal);
    // A loose WAV file cut off in its format chunk gives an empty result, the same as an absent
    // one.
    EXPECT_FALSE(pak.OpenWavFile("bad.wav", true));
    EXPECT_FALSE(pak.OpenWavFile("absent.wav", true));
    // Both readers hold their files open, so they have to go before the count is checked.
    list.reset();
    f18.reset();
    EXPECT_EQ(pak.open_file_count(), 0u);
}

TEST(PakSound, DamagedSoundEntriesRaise) {
    test::TempDir dir;
    // Builds the 58-byte header: 40 bytes of a normal WAV header, the data size, the compressed
    // flag, loop start and end as -1, the flag for a defaulted end and the stored size.
    auto header = [](uint32_t data_size, bool compressed, uint32_t stored_size) {
        std::string h = test::make_wav({}, 1).substr(0, 40);
        append_u32le(h, data_size);
        append_u8(h, compressed ? 1 : 0);
        append_u32le(h, 0xFFFFFFFFu);
        append_u32le(h, 0xFFFFFFFFu);
        append_u8(h, 0);
        append_u32le(h, stored_size);
        return h;
    };
    auto sound = [](std::string name, std::string stored) {
        return RawEntry{std::move(name), std::move(stored), pak_kind_sound};
    };
    const std::string one_block = std::string(4, '\0') + std::string(6, '\0');  // 8 samples
    // Uncompressed rows claim 500 stored bytes where 100 exist, or 200 data bytes from 100 stored.
    // In the compressed rows, 4 bytes are fewer than the 6 a block needs besides its codes, and
    // one block yields 16 bytes where 40 are claimed.
    TPak pak("t", "", test::pak_arg(dir.write("d.vtp", test::raw_pak({
        sound("short_header.wav", "RIFF"),
        sound("stored_beyond_entry.wav", header(100, false, 500) + std::string(100, 'x')),
        sound("data_beyond_stored.wav", header(200, false, 100) + std::string(100, 'x')),
        sound("tiny_block.wav", header(16, true, 4) + std::string(4, '\0')),
        sound("blocks_end_early.wav", header(40, true, 10) + one_block),
        sound("good.wav", header(16, true, 10) + one_block),
    }))));
    // These contradictions can be seen from the header and the entry size, so opening already
    // fails.
    for (const char* name : {"short_header.wav", "stored_beyond_entry.wav", "data_beyond_stored.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(pak.OpenWavFile(name, true), EPakError);
    }
    // These headers agree with their entries. The fault lies in the blocks and comes out when they
    // are decoded, so opening has to succeed first.
    for (const char* name : {"tiny_block.wav", "blocks_end_early.wav"}) {
        SCOPED_TRACE(name);
        auto wav = pak.OpenWavFile(name, true);
        ASSERT_TRUE(wav);
        try {
            read_all(*wav, 4096);
            ADD_FAILURE();
        } catch (const EPakError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "File " + std::string(name) +
                          " is invalid, run MAKE_SOUND. (Napred nezapomen najit a smazat ten VTP "
                          "soubor ve kterem se nachazi)");
        }
    }
    // The same hand-made header with fitting sizes reads well, so the cases above fail for their
    // damage and not for the way they were built. Zero codes decode to 16 zero bytes.
    auto good = pak.OpenWavFile("good.wav", true);
    EXPECT_EQ(read_all(*good, 4096), std::string(16, '\0'));
    good.reset();
    EXPECT_EQ(pak.open_file_count(), 0u);
}

// Cue positions are a frame size times a sample number, two 32-bit fields: the largest of both
// must saturate at the size limit instead of overflowing. The reproducers as they were filed: a
// pak with one stored WAV file and a bare WAV file, each with bytes_per_sec 0xFFFFFFFF at one
// sample a second and a cue point at sample 0xFFFFFFFF (or near it).
TEST(PakSound, HugeCuePositionsSaturate) {
    // The length is passed because the data has zero bytes in it; without it the string would end
    // at the first one.
    const std::string pak_bytes(
        "\x52\x49\x46\x46\x4a\x00\x00\x00\x57\x41\x56\x45\x66\x6d\x74\x20\x10\x00\x00\x00\x01\x00"
        "\x01\x00\x01\x00\x00\x00\xff\xff\xff\xff\x02\x00\x10\x00\x64\x61\x74\x61\x02\x00\x00\x00"
        "\x00\x00\x63\x75\x65\x20\x1c\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\xff\xff\xff\xff"
        "\x64\x61\x74\x61\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x78\xda\xe3\xe5\x62\x00"
        "\x83\x20\x28\x06\x01\xd6\x44\xbd\xf2\xc4\x32\x86\x01\x05\x00\x5b\xd1\x02\x9e\x19\x00\x00"
        "\x00\x98\x00\x00\x00\x05\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00",
        127);
    const std::string bare(
        "\x52\x49\x46\x46\x4a\x00\x00\x00\x57\x41\x56\x45\x66\x6d\x74\x20\x10\x00\x00\x00\x01\x00"
        "\x01\x00\x01\x00\x00\x00\xff\xff\xff\xff\x02\x00\x10\x00\x64\x61\x74\x61\x01\x00\x00\x00"
        "\x00\x63\x75\x65\x20\x1c\x00\x00\x00\x01\x00\x63\x75\x65\x00\x00\x00\xff\xff\xff\xff\x64"
        "\x61\x74\x61\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff",
        81);
    test::TempDir dir;
    TPak pak("t", "", test::pak_arg(dir.write("cue.vtp", pak_bytes)));
    ASSERT_EQ(pak.directory_count(), 1u);
    // The filed record holds its name four bytes early, so the entry has the name read from there.
    const std::string name = pak.directory_entry(0).name;
    {
        auto wav = pak.OpenWavFile(name, true);
        ASSERT_TRUE(wav);
        // The frame size is bytes per second over the sample rate, 0xFFFFFFFF / 1. Multiplied by
        // sample 0xFFFFFFFF it gives about 1.8e19, beyond a signed 64-bit number, so the product
        // has to be limited and not just computed in a wider type.
        EXPECT_EQ(wav->loop_start, pak_size_limit);
        EXPECT_EQ(wav->loop_end, 2);
        EXPECT_TRUE(wav->loop_end_defaulted);
        // The limited start lies far behind the 2 bytes of data, so the sound counts as having no
        // loop although loop_start is not negative.
        EXPECT_FALSE(wav->has_loop);
        EXPECT_EQ(read_all(*wav, 100), std::string(2, '\0'));
    }
    const std::optional<std::string> decoded = decode_wav_file(pak, name);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), 46u);  // no loop, so no cue chunk
    EXPECT_EQ(pak.open_file_count(), 0u);

    std::string stored;
    // Calls the conversion directly, without a pak, to check the stored header for the second
    // reproducer.
    ASSERT_TRUE(pak_convert_wav(bare, "a.wav", stored));
    ASSERT_EQ(stored.size(), static_cast<size_t>(sound_header_size) + 1);
    EXPECT_EQ(stored[44], 0);  // a loop start keeps the sound uncompressed
    // The limited value is what gets stored, so a pak built from such a file holds a loop start in
    // range of its signed field.
    EXPECT_EQ(load_i32le(stored.data() + 45), pak_size_limit);
    EXPECT_EQ(load_i32le(stored.data() + 49), 1);  // the data size, defaulted
    EXPECT_EQ(stored[53], 1);
}

}  // namespace
}  // namespace vnta
