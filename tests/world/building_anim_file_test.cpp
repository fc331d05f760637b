// The building-animation file: our writer and reader agree, and truncated or inconsistent files
// are refused with a clear error, never read past their end.
#include "world/building_anim_file.hpp"

#include <gtest/gtest.h>

#include "base/byte_order.hpp"
#include "base/read_exception.hpp"
#include "platform/error.hpp"

namespace vnta {
namespace {

// The tests turn a small source text into building records, write those to bytes and read them
// back, then damage the bytes or the text one place at a time to see each fault named. The source
// parser and the binary reader both return a list whose position 0 is building 1, so their results
// compare directly. Edits to the bytes use fixed offsets, so a change of the file's layout means
// new offsets here as well as a new reader and writer.
constexpr const char* source_text = R"(
    { text before the section is skipped: BUILDING 9 }
    GAMEINIT BUILDINGS_ANIM
    BUILDING 1 ANIMATED 1
      FRAME 0 B 1 0 -
      FRAME 1 - 2 7 MO
        ITEM 0 -10 -40 5 1 0 1 4 3 20 0
        ITEM 0 12 -18 2 -2 2 0 1 0 0 9
        ITEM 5 1 2 3 0 1 1 6 0 0 0
    BUILDING 3 ANIMATED 0
      FRAME 0 B 1 0 W
    END_BUILDINGS_ANIM
    BUILDING 99 { after the end word: not read }
)";

std::string write(const std::vector<tbuildinganimation>& buildings) { return write_building_anim_file(buildings); }

// Returns the reader's error text, or an empty string when the bytes are accepted, so comparing
// with "" checks for success. The default of 100 buildings is far above what these files hold,
// which keeps the count check out of the way unless a test passes a smaller limit.
std::string refusal(std::string_view bytes, int32_t max_buildings = 100) {
    try {
        read_building_anim_file(bytes, max_buildings);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

TEST(BuildingAnimFile, SourceWriterAndReaderAgree) {
    const std::vector<tbuildinganimation> source = read_building_anim_source(source_text);
    // The list is as long as the highest building number, 3, so the gap at 2 becomes an entry
    // without frames at index 1.
    ASSERT_EQ(source.size(), 3u);  // building 2 left out: no frames
    EXPECT_TRUE(source[1].frames.empty());

    const tbuildinganimation& b1 = source[0];
    EXPECT_EQ(b1.animated, 1);
    // Nobody states this number in the text: it counts the frames with stage letter B, here frame
    // 0 only.
    EXPECT_EQ(b1.build_stage_frames, 1);
    ASSERT_EQ(b1.frame_count(), 2);
    const tbuildinganimframe& f1 = b1.frames[1];
    EXPECT_FALSE(f1.build_stage);
    EXPECT_TRUE(f1.flag_m);
    EXPECT_FALSE(f1.flag_w);
    EXPECT_TRUE(f1.flag_o);
    EXPECT_EQ(f1.stage, 2);
    EXPECT_EQ(f1.second, 7);
    EXPECT_EQ(f1.item_count(0), 2);
    EXPECT_EQ(f1.item_count(5), 1);
    // Items are indexed by direction, then by order in the text. This is the second ITEM 0 line,
    // "12 -18 2 -2 2 0 1 0 0 9": x, y, depth, picture, play mode, works only, speed, phase shift,
    // pause, second pause. The negative picture must survive as a signed value.
    const tbuildinganimitem& item = f1.items[0][1];
    EXPECT_EQ(item.x(), 12);
    EXPECT_EQ(item.y(), -18);
    EXPECT_EQ(item.depth(), 2);
    EXPECT_EQ(item.picture(), -2);
    EXPECT_EQ(item.play_mode(), 2);
    EXPECT_FALSE(item.works_only());
    EXPECT_EQ(item.speed(), 1);
    EXPECT_EQ(item.second_pause(), 9);
    EXPECT_TRUE(f1.items[0][0].works_only());
    EXPECT_EQ(f1.items[0][0].pause(), 20);
    EXPECT_EQ(f1.items[0][0].phase_shift(), 3);

    // Records -> bytes -> records gives the same records, and bytes -> records -> bytes the same
    // bytes.
    const std::string bytes = write(source);
    // The limit equals the count here, so a file that exactly fills the table must be accepted.
    const std::vector<tbuildinganimation> read = read_building_anim_file(bytes, 3);
    EXPECT_EQ(read, source);
    EXPECT_EQ(write(read), bytes);

    // The layout: version, count, then building 1's number, animated value and highest frame.
    EXPECT_EQ(load_i32le(bytes.data()), 4);
    EXPECT_EQ(load_i16le(bytes.data() + 4), 3);
    EXPECT_EQ(load_i16le(bytes.data() + 6), 1);
    EXPECT_EQ(load_i16le(bytes.data() + 8), 1);
    EXPECT_EQ(load_i16le(bytes.data() + 10), 1);

    // BUILDING_COUNT pads the list with buildings without frames.
    const auto padded = read_building_anim_source("BUILDINGS_ANIM BUILDING_COUNT 5 BUILDING 2 END_BUILDINGS_ANIM");
    EXPECT_EQ(padded.size(), 5u);
    EXPECT_EQ(read_building_anim_file(write(padded), 5), padded);
    EXPECT_TRUE(read_building_anim_file(write({}), 0).empty());
}

TEST(BuildingAnimFile, FrameWithoutItemsTakesNoDirectionBytes) {
    tbuildinganimation empty_frame;
    empty_frame.frames.resize(1);
    tbuildinganimation one_item = empty_frame;
    one_item.frames[0].items[2].resize(1);
    const std::string without = write({empty_frame});
    // The two files differ by a single item in direction 2. One item anywhere in a frame brings in
    // the counts of all six directions, so the growth is 12 + 30 = 42 bytes.
    const std::string with = write({one_item});
    // Six item counts and one 30-byte item.
    EXPECT_EQ(with.size() - without.size(), 6 * 2 + building_anim_item_size);
    const auto read = read_building_anim_file(without, 1);
    for (int32_t d = 0; d < building_anim_directions; ++d) EXPECT_EQ(read[0].frames[0].item_count(d), 0);
}

TEST(BuildingAnimFile, TruncatedFilesAreRefused) {
    const std::string bytes = write(read_building_anim_source(source_text));
    // Tries each length short of the full file. Under 4 bytes there is no whole version number,
    // which the reader reports as a missing file; from 4 on the version is known and the error
    // becomes a truncation.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::string message = refusal(std::string_view(bytes).substr(0, size));
        if (size < 4) {
            EXPECT_EQ(message, "error: missing buildings_anim.bin") << size;
        }
        else EXPECT_TRUE(message.starts_with("error: damaged buildings_anim.bin: truncated")) << size << message;
    }
    // Padding after the last building is no damage: the file reads as without it.
    const auto padded = read_building_anim_file(bytes + std::string(16, '\0'), 100);
    EXPECT_EQ(padded, read_building_anim_file(bytes, 100));
}

TEST(BuildingAnimFile, InconsistentFilesAreRefused) {
    tbuildinganimation anim;
    anim.frames.resize(1);
    anim.frames[0].items[0].resize(1);
    const std::string good = write({anim, anim});
    // Control run: the unchanged file passes with a table of exactly two buildings, so each
    // refusal below comes from the one value patched in.
    ASSERT_EQ(refusal(good, 2), "");
    // Offsets in `good`: version 0, count 4; building 1: number 6, animated 8, highest frame 10;
    // frame 0: number 12, letter 14, stage 15, second 17, letters 19..21, marker 22, has items 24,
    // direction 0 count 25, item 27..56, directions 1..5 counts 57..66, marker 67; building
    // marker 69; building 2 from 71.
    struct Case {
        size_t offset;
        int16_t value;
        const char* message;
    };
    // The stored frame value is the highest frame number, so 21 means 22 frames, one over the
    // limit of 21. Counts are judged before their contents are read: 22 items gives the item
    // message, not a truncation.
    const Case cases[] = {
        {4, 3, "building count 3 exceeds the building table (2)"},
        {6, 2, "building number 2 at position 1"},
        {10, 21, "22 frames in building 1"},
        {12, 1, "frame number 1 at position 0 of building 1"},
        {22, 1235, "marker 1234 expected, 1235 found in building 1 frame 0"},
        {25, 22, "22 items in one direction of building 1 frame 0"},
        {67, 0, "marker 4321 expected, 0 found in building 1 frame 0"},
        {69, 7776, "marker 7777 expected, 7776 found in building 1"},
        {71, 1, "building number 1 at position 2"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // Overwrites two bytes in place, low byte first, so the later offsets stay valid.
        store_u16le(bad.data() + c.offset, static_cast<uint16_t>(c.value));
        EXPECT_EQ(refusal(bad, 2), std::string("error: damaged buildings_anim.bin: ") + c.message) << c.offset;
    }
    std::string version3 = good;
    store_u32le(version3.data(), 3);
    EXPECT_EQ(refusal(version3, 2), "error: missing buildings_anim.bin");
    // A count of 0 or less gives no buildings; a negative item count no items.
    std::string none = good.substr(0, 4);
    append_u16le(none, static_cast<uint16_t>(-1));
    EXPECT_TRUE(read_building_anim_file(none, 0).empty());
    std::string negative_items = good;
    // Offset 57 is the count of direction 1, which was 0 already. Reading -5 as no items therefore
    // leaves the following bytes in step and the rest of the file still parses.
    store_u16le(negative_items.data() + 57, static_cast<uint16_t>(-5));
    EXPECT_EQ(read_building_anim_file(negative_items, 2)[0].frames[0].item_count(1), 0);
}

TEST(BuildingAnimFile, WriterAndSourceRefuseWhatTheFormatCannotHold) {
    tbuildinganimation too_many_frames;
    // 21 is the most the format takes, for frames and for items in one direction, so 22 is the
    // first size refused.
    too_many_frames.frames.resize(22);
    EXPECT_THROW(write({too_many_frames}), Exception);
    tbuildinganimation too_many_items;
    too_many_items.frames.resize(1);
    too_many_items.frames[0].items[3].resize(22);
    EXPECT_THROW(write({too_many_items}), Exception);

    struct Case {
        const char* text;
        const char* message;
    };
    // Building numbers must rise strictly, so a repeat is refused, and frames must start at 0. The
    // ITEM 6 case puts its fault after a line break to show that the reported line number follows
    // the text.
    const Case cases[] = {
        {"nothing here", "BUILDINGS_ANIM not found (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 2 BUILDING 2", "BUILDING 2 does not rise in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 1 FRAME 1 B 1 0 -", "FRAME 1 out of order in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 1 FRAME 0 X 1 0 -", "stage letter X in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 1 FRAME 0 B 1 0 MQ", "condition letters MQ in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 1 FRAME 0 B 1 0 -\r\nITEM 6 0 0 0 0 0 0 1 0 0 0",
         "direction 6 out of range in BUILDINGS_ANIM (at line 2)"},
        {"BUILDINGS_ANIM ITEM 0", "Unexpected identifier ITEM in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING 1", "Unexpected identifier <end of file> in BUILDINGS_ANIM (at line 1)"},
        {"BUILDINGS_ANIM BUILDING_COUNT 1 BUILDING 2 END_BUILDINGS_ANIM",
         "BUILDING_COUNT 1 is below the highest building number (at line 1)"},
    };
    for (const Case& c : cases) {
        try {
            read_building_anim_source(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EReadException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    std::string items = "BUILDINGS_ANIM BUILDING 1 FRAME 0 - 1 0 -";
    // Each ITEM is well formed and goes to direction 4, so only the 22nd can cause the error.
    for (int i = 0; i < 22; ++i) items += " ITEM 4 0 0 0 0 0 0 1 0 0 0";
    EXPECT_THROW(read_building_anim_source(items), EReadException);
}

}  // namespace
}  // namespace vnta
