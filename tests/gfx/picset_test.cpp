// Picture-set files: layout, aliases, palettes, anchors, the 'T' backup, damaged files and the
// checks of coded data.
#include "gfx/picset.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/program_profile.hpp"
#include "platform/program_dir.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// One pattern that serves all the letters: each third pixel, starting with the first, is
// transparent, and the indices run from 1 to 200, so 0 does not occur. A 1 x 1 frame therefore has
// no opaque pixel.
tpic_frame_source solid_frame(uint16_t w, uint16_t h, int16_t hx = 0, int16_t hy = 0) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    f.hot_x = hx;
    f.hot_y = hy;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = (i % 3) != 0;
        p.index = static_cast<uint8_t>(1 + i % 200);
        // The remainder keeps the word below width x height, which the 'T' data check requires.
        p.colour = static_cast<uint16_t>((i * 37) % (w * h));
        p.level = static_cast<uint8_t>(i % 9);
        p.depth = static_cast<uint8_t>(i);
        f.pixels.push_back(p);
    }
    return f;
}

// The log is flushed first, since lines still held in memory would be missing from the file. A
// file that can't be opened gives an empty string.
std::string read_log(uint8_t channel) {
    log_flush_all();
    std::ifstream in(log_file_path(channel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PicSetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        log_switch = true;
        log_init();
        display_565 = true;
    }
    // The format and the program profile are globals that some tests here change, so they are put
    // back even when a test stops early.
    void TearDown() override {
        display_565 = true;
        set_program_profile(ProgramProfile::game);
        log_switch = false;
    }
    // As a member, the folder exists before SetUp opens the logs and is removed after TearDown.
    test::TempDir dir_{true};
};

TEST_F(PicSetFiles, HeaderLetterAndFirstRecordOffset) {
    // n = 0, letter 'x', F = 2: the first record starts at offset 9.
    std::string file = "Vg.1";
    append_u16le(file, 0);
    // The letter is written in lower case, and the set must report it as 'X'.
    file += 'x';
    append_u16le(file, 2);
    EXPECT_EQ(file.size(), 9u);
    file += encode_pic_record('X', solid_frame(3, 2, -1, -2));
    file += encode_pic_record('X', solid_frame(2, 2));
    dir_.write("a.gmx", file);
    TPicSet set("a.gmx");
    EXPECT_TRUE(set.loaded);
    EXPECT_EQ(set.type_letter, 'X');
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.log_name, "a.gmx");
    ASSERT_TRUE(set.GetPic(1)->Loaded());
    EXPECT_EQ(set.GetPic(1)->width, 3);
    EXPECT_EQ(set.GetPic(1)->hot_y, -2);
    EXPECT_EQ(set.GetPic(2)->width, 2);
    // Frames count from 1. Entry 0 is a placeholder that is never filled from the file.
    EXPECT_FALSE(set.frames[0].Loaded());
}

TEST_F(PicSetFiles, RecordSizeRectAndAnchors) {
    // L = 4 (hot spot -10, -20), 20 x 30, D = 100: 114 bytes.
    std::string record;
    // L is the length in bytes of the anchor block, whose first two words are the hot spot. The
    // record is 2 + 4 + 2 + 2 + 4 + 100 = 114 bytes.
    append_u16le(record, 4);
    append_u16le(record, static_cast<uint16_t>(-10));
    append_u16le(record, static_cast<uint16_t>(-20));
    append_u16le(record, 20);
    append_u16le(record, 30);
    append_u32le(record, 100);
    record += std::string(100, '\0');
    // The extra bytes show that LoadFrame leaves pos at the end of its own record, where the next
    // one would start, and not at the end of the buffer.
    record += "trailing";
    EXPECT_EQ(record.size(), 114u + 8);
    TPic pic;
    size_t pos = 0;
    ASSERT_TRUE(pic.LoadFrame(record, pos, false));
    EXPECT_EQ(pos, 114u);
    trect r;
    pic.GetRect(100, 100, r);
    // The hot spot is added to the position, 100 - 10 = 90 and 100 - 20 = 80, then the size: 90 +
    // 20 and 80 + 30 are both 110. Right and bottom lie one past the last pixel.
    EXPECT_EQ(r, (trect{90, 80, 110, 110}));
    // The anchor cursor: the hot spot, then zeros at the end (the cursor stays at the end).
    tanchor_cursor c = pic_anchor_points(pic);
    // The values start at 1 so that the zeros expected below must have been written by the call.
    int16_t x = 1, y = 1, z = 1;
    pic.NextAnchor(c, x, y);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, -20);
    pic.NextAnchor3(c, x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(c.at, c.end);
    // L = 0: hot spot (0, 0), no block; a nil cursor yields zeros and stays nil.
    std::string bare;
    // Without an anchor block the record is the four length and size fields alone, 2 + 2 + 2 + 4 =
    // 10 bytes.
    append_u16le(bare, 0);
    append_u16le(bare, 1);
    append_u16le(bare, 1);
    append_u32le(bare, 0);
    TPic p0;
    pos = 0;
    ASSERT_TRUE(p0.LoadFrame(bare, pos, false));
    EXPECT_EQ(pos, 10u);
    tanchor_cursor nil = pic_anchor_points(p0);
    EXPECT_EQ(nil.at, nullptr);
    x = y = 5;
    p0.NextAnchor(nil, x, y);
    p0.SkipAnchor(nil);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(nil.at, nullptr);
}

TEST_F(PicSetFiles, AnchorTriplesPairsAndSkips) {
    tpic_frame_source f = solid_frame(2, 2, 4, 5);
    f.anchors = {1, 2, 3, 4, 5};
    dir_.write("b.gmz", encode_picset('Z', {f}));
    TPicSet set("b.gmz");
    const TPic* p = set.GetPic(1);
    ASSERT_TRUE(p->Loaded());
    tanchor_cursor c = pic_anchor_points(*p);
    // A skip passes over one pair of values, so one skip is enough to step over the hot spot.
    p->SkipAnchor(c);  // the hot spot
    int16_t a, b, d;
    p->NextAnchor3(c, a, b, d);
    EXPECT_EQ((std::array<int16_t, 3>{a, b, d}), (std::array<int16_t, 3>{1, 2, 3}));
    p->NextAnchor3(c, a, b, d);  // one value short: the missing one reads 0
    EXPECT_EQ((std::array<int16_t, 3>{a, b, d}), (std::array<int16_t, 3>{4, 5, 0}));
    // At the end of the block a skip must not move the cursor past it.
    p->SkipAnchor(c);
    EXPECT_EQ(c.at, c.end);
}

TEST_F(PicSetFiles, GetPicClampsAndFollowsOneAlias) {
    dir_.write("c.gms", encode_picset('S', {solid_frame(1, 1), solid_frame(2, 1), solid_frame(3, 1)}));
    TPicSet set("c.gms");
    // A number above the frame count gives the last frame, here 7 gives 3. In an empty set the
    // same rule ends at entry 0, which exists even then.
    EXPECT_EQ(set.GetPic(7), &set.frames[3]);
    EXPECT_EQ(set.GetPic(0), &set.frames[0]);
    dir_.write("empty.gms", encode_picset('S', {}));
    TPicSet none("empty.gms");
    EXPECT_TRUE(none.loaded);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.GetPic(0), &none.frames[0]);
    EXPECT_EQ(none.GetPic(65535), &none.frames[0]);

    // Entry 3 = 1: frame 3 shows frame 1; its own record is passed over. Entry 2 = 9 (beyond F)
    // and entry 4 (missing from the short table) count as 0.
    std::vector<tpic_frame_source> frames{solid_frame(4, 1, 7, 8), solid_frame(2, 1), solid_frame(3, 2, -1, -3),
                                          solid_frame(1, 1)};
    // Frame 3 gets anchors of its own so that the null pointer expected later shows that they were
    // dropped.
    frames[2].anchors = {9, 9};
    dir_.write("d.gma", encode_picset('A', frames));
    // The table is indexed by frame number, entry 0 being unused. Its four entries end at frame 3,
    // so frame 4 has none.
    const int16_t table[] = {0, 0, 9, 1};
    dir_.write("d.fst", encode_alias_table(table));
    TPicSet aliased("d.gma", "d.fst");
    // The alias is followed when the frame is asked for; frames[3] itself still holds its own,
    // emptied record.
    EXPECT_EQ(aliased.GetPic(3), &aliased.frames[1]);
    const TPic& own = aliased.frames[3];
    EXPECT_TRUE(own.Loaded());
    EXPECT_EQ(own.alias, 1);
    EXPECT_EQ(own.data, nullptr);
    EXPECT_EQ(own.data_size, 0);
    EXPECT_EQ(own.anchors, nullptr);
    EXPECT_EQ(own.hot_y, -3);  // the hot spot is kept
    EXPECT_EQ(aliased.GetPic(2), &aliased.frames[2]);
    EXPECT_EQ(aliased.frames[2].alias, 0);
    EXPECT_EQ(aliased.GetPic(4), &aliased.frames[4]);
    EXPECT_TRUE(aliased.frames[4].Loaded());
}

TEST_F(PicSetFiles, MissingFilesLeaveTheSetEmpty) {
    TPicSet set("nothing.gmz", "nothing.fst");
    EXPECT_FALSE(set.loaded);
    EXPECT_EQ(set.type_letter, 0);
    EXPECT_EQ(set.Count(), 0);
    // "unknow" is the name a set has until its file has been read. creation_name is filled even
    // when the load fails, cut to 60 characters.
    EXPECT_EQ(set.log_name, "unknow");
    EXPECT_EQ(set.GetPic(5), &set.frames[0]);
    EXPECT_EQ(load_palette16("nothing.p16"), nullptr);
    const std::string long_name(70, 'n');
    TPicSet named(long_name);
    EXPECT_EQ(named.creation_name, long_name.substr(0, 60));
}

TEST_F(PicSetFiles, TBackupCoversTheLargestFrameThroughAliases) {
    std::vector<tpic_frame_source> frames{solid_frame(40, 2), solid_frame(3, 30), solid_frame(50, 50)};
    dir_.write("e.gmt", encode_picset('T', frames));
    const int16_t table[] = {0, 0, 0, 1};  // frame 3 (50 x 50) shows frame 1
    dir_.write("e.fst", encode_alias_table(table));
    TPicSet set("e.gmt", "e.fst");
    // The largest width and the largest height are found separately, 40 from frame 1 and 30 from
    // frame 2, at two bytes a pixel: 2,400 bytes. The record of frame 3, 50 x 50, must not count,
    // as it is not drawn.
    EXPECT_EQ(set.backup_size, 40 * 30 * 2);
    ASSERT_NE(set.backup, nullptr);
    dir_.write("f.gmx", encode_picset('X', frames));
    TPicSet other("f.gmx");
    EXPECT_EQ(other.backup, nullptr);
    EXPECT_EQ(other.backup_size, 0);
}

TEST_F(PicSetFiles, PalettesAnd555Conversion) {
    std::vector<uint16_t> colours(300, 0x1234);
    colours[0] = 0xFFFF;
    colours[1] = 0xF800;
    colours[299] = 0xFFFF;
    dir_.write("p.p16", encode_palette16(colours));
    init_software_gamma(100, 0);
    tpalette16 p565 = load_palette16("p.p16");
    ASSERT_NE(p565, nullptr);
    EXPECT_EQ(p565[0], 0xFFFF);
    EXPECT_EQ(p565[299], 0xFFFF);  // beyond 255: copied, not converted
    // The file holds 300 colours, and the rest of the 512 entries must read 0.
    EXPECT_EQ(p565[300], 0);
    display_565 = false;
    init_software_gamma(100, 0);
    tpalette16 p555 = load_palette16("p.p16");
    // In 555 the red field moves down one bit and green loses its lowest: 0xFFFF becomes 0x7FFF
    // and 0xF800 becomes 0x7C00. Entry 299 lies past the first 256 and keeps its 565 value.
    EXPECT_EQ(p555[0], 0x7FFF);
    EXPECT_EQ(p555[1], 0x7C00);
    EXPECT_EQ(p555[299], 0xFFFF);
    EXPECT_EQ(p555[511], 0);
    // A file of more than 1,024 bytes: only the first 1,024 are read.
    dir_.write("big.p16", std::string(3000, '\x11'));
    // Entry 511 is the last word within the first 1,024 bytes; two bytes of 0x11 make 0x1111.
    EXPECT_EQ(load_palette16("big.p16")[511], 0x1111);
    // 'A' colour words are converted exactly once, alias frames are passed over.
    tpic_frame_source a = solid_frame(4, 3);
    for (auto& px : a.pixels) px.colour = 0xFFFF;
    dir_.write("g.gma", encode_picset('A', {a, a}));
    // Frame 2 shows frame 1. If the conversion followed the alias, frame 1 would be converted
    // twice, and 0x7FFF read as 565 again would become 0x3FFF.
    const int16_t table[] = {0, 0, 1};
    dir_.write("g.fst", encode_alias_table(table));
    TPicSet set("g.gma", "g.fst");
    const TPic& f = set.frames[1];
    int words = 0;
    // A byte with the top bit set is followed by a two-byte colour word; other bytes are
    // transparent runs and stand alone.
    for (int32_t i = 0; i < f.data_size;) {
        if (f.data[i] & 0x80) {
            EXPECT_EQ(load_u16le(&f.data[i + 1]), 0x7FFF);
            ++words;
            i += 3;
        } else {
            ++i;
        }
    }
    // Of the 12 pixels, numbers 0, 3, 6 and 9 are transparent. The 8 left differ in level from
    // their neighbours, so each has its own word.
    EXPECT_EQ(words, 8);
    init_software_gamma(100, 0);
}

TEST_F(PicSetFiles, OldDepthWarningAndRegistry) {
    dir_.write("old.gmz", encode_picset('Z', {solid_frame(2, 2)}, false));
    {
        // LogAll must run while the set is alive, because it lists the sets that exist at that
        // moment; hence the inner block.
        TPicSet set("old.gmz");
        // Old depth data leads to a warning, not a refusal: the set and its frame still load.
        EXPECT_TRUE(set.loaded);
        EXPECT_FALSE(set.current_depth_format);
        EXPECT_TRUE(set.GetPic(1)->Loaded());
        ASSERT_NE(picset_log, nullptr);
        picset_log->LogAll();
    }
    EXPECT_NE(read_log(log_channel_graphics).find("*** WARNING *** File \"old.gmz\" contains OLD ZBUFFER"),
              std::string::npos);
    EXPECT_NE(read_log(log_channel_objects).find("TPicSet: old.gmz"), std::string::npos);
}

TEST_F(PicSetFiles, ServerLoadsNoPictures) {
    dir_.write("s.gms", encode_picset('S', {solid_frame(2, 2)}));
    dir_.write("s.p16", encode_palette16(std::vector<uint16_t>(256, 0x0841)));
    set_program_profile(ProgramProfile::server);
    TPicSet set("s.gms");
    EXPECT_FALSE(set.loaded);
    EXPECT_EQ(set.Count(), 0);
    // On the server GetPic gives null, not the placeholder entry a missing file leads to in the
    // game, so callers there must test for it. Palettes are still loaded.
    EXPECT_EQ(set.GetPic(0), nullptr);
    EXPECT_FALSE(set.LoadAliases("s.gms"));
    EXPECT_NE(load_palette16("s.p16"), nullptr);
}

TEST_F(PicSetFiles, DamagedRecordStopsTheLoad) {
    const std::string good = encode_picset('X', {solid_frame(3, 3), solid_frame(2, 2), solid_frame(4, 4)});
    // Cut inside the third record, then cut inside the second record's length fields.
    const std::string first_two = encode_picset('X', {solid_frame(3, 3), solid_frame(2, 2)});
    // The header's length does not depend on the number of frames, so first_two.size() is where
    // record 3 starts. A cut after that point leaves frame 2 whole; a cut three bytes before it
    // takes the end of record 2, and frame 2 is lost as well.
    struct Case {
        size_t length;
        bool frame2;
    } cases[] = {{good.size() - 1, true}, {first_two.size() + 5, true}, {first_two.size() - 3, false}};
    for (const Case& c : cases) {
        std::string cut = good.substr(0, c.length);
        dir_.write("h.gmx", cut);
        TPicSet set("h.gmx");
        EXPECT_TRUE(set.loaded);
        // The count remains the 3 of the header, so the frames that did not load can still be
        // asked for and report Loaded() as false.
        EXPECT_EQ(set.Count(), 3);
        EXPECT_TRUE(set.GetPic(1)->Loaded());
        EXPECT_EQ(set.GetPic(2)->Loaded(), c.frame2) << c.length;
        EXPECT_FALSE(set.GetPic(3)->Loaded());
    }
    EXPECT_NE(read_log(log_channel_graphics).find("damaged picture set h.gmx"), std::string::npos);
    // Headers that end too early: nothing is loaded.
    for (const std::string& bad : {std::string("Vg"), std::string("Vg.1\x05\x00" "abc", 9)}) {
        // The second header is 9 bytes long, like a complete one, but its n of 5 needs more bytes
        // than the three that follow. Its length is given because the text holds a zero byte, and
        // the literal is split because "abc" would be read as further hex digits.
        dir_.write("i.gmx", bad);
        TPicSet set("i.gmx");
        EXPECT_FALSE(set.loaded);
        EXPECT_EQ(set.Count(), 0);
    }
}

// The checks of coded data, one table per letter: data, size, and whether it holds the frame.
TEST_F(PicSetFiles, CodedDataChecks) {
    // In 'A' a transparent run of 0 stands for 128 pixels, so one zero byte fills 16 x 8. In 'S' a
    // run of 0 covers nothing, and 0 + 0 + 5 falls short of 8. An 'X' run with top bits 10 repeats
    // one index and with 11 is followed by a byte per pixel: 3 of index 7 and 1 skipped fill 2 x
    // 2. 'E' takes one byte a pixel. An unknown letter or an empty area needs no data.
    struct Case {
        char letter;
        std::string data;
        uint16_t w, h;
        bool valid;
    } cases[] = {
        {'A', std::string("\x00", 1), 16, 8, true},               // 128 pixels
        {'A', std::string("\x7f", 1), 16, 8, false},              // 127
        {'A', std::string("\x88\xff", 2), 1, 1, false},           // colour word cut
        {'A', std::string("\x05\x88\xff\xff", 4), 2, 3, true},
        {'A', std::string("\x05\x00", 2), 2, 3, true},              // a last run may overshoot
        {'S', std::string("\x85\x03", 2), 4, 2, true},
        {'S', std::string("\x00\x00\x85", 3), 4, 2, false},
        {'X', std::string("\x83\x07\x01", 3), 2, 2, true},
        {'X', std::string("\xc3\x01\x02", 3), 3, 1, false},       // literal bytes missing
        {'X', std::string("\x82", 1), 2, 1, false},               // fill index missing
        {'E', std::string(6, '\x01'), 3, 2, true},
        {'E', std::string(5, '\x01'), 3, 2, false},
        {'Q', std::string(), 3, 2, true},
        {'A', std::string(), 0, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pic_data_is_valid(c.letter, reinterpret_cast<const uint8_t*>(c.data.data()),
                                    static_cast<int32_t>(c.data.size()), c.w, c.h),
                  c.valid)
            << c.letter << " case " << (&c - cases);

    // Row tables, built and then damaged.
    const tpic_frame_source f = solid_frame(5, 3);
    for (char letter : {'Z', 'T'}) {
        // The data starts with one 32-bit offset per row, 12 bytes for the three rows, so a cut at
        // 10 falls inside the table.
        const std::string good = encode_pic_data(letter, f);
        auto valid = [&](const std::string& d, uint16_t w = 5, uint16_t h = 3) {
            return pic_data_is_valid(letter, reinterpret_cast<const uint8_t*>(d.data()),
                                     static_cast<int32_t>(d.size()), w, h);
        };
        EXPECT_TRUE(valid(good)) << letter;
        EXPECT_FALSE(valid(good.substr(0, 10))) << letter;            // the table cut
        EXPECT_FALSE(valid(good.substr(0, good.size() - 1))) << letter;  // last row short
        EXPECT_FALSE(valid(good, 6, 3)) << letter;                      // rows narrower than the width
        std::string far = good;
        // Byte 4 is the offset of the second row. The large value must be refused before it is
        // used to reach the row.
        store_u32le(far.data() + 4, 0x7FFFFFF0);
        EXPECT_FALSE(valid(far)) << letter;  // row offset outside
        std::string shared = good;         // every row the first row: fine
        // Offsets may repeat or go backwards: all three rows now read the first one, which has the
        // right width.
        store_u32le(shared.data() + 4, load_u32le(shared.data()));
        store_u32le(shared.data() + 8, load_u32le(shared.data()));
        EXPECT_TRUE(valid(shared)) << letter;
    }
    // 'T' pixel words must stay below width x height.
    tpic_frame_source t = solid_frame(2, 2);
    for (auto& p : t.pixels) p = tpic_pixel{true, 3};
    // The encoded string is a temporary that lives until the whole expression has been evaluated,
    // so the pointer stays valid during the call.
    EXPECT_TRUE(pic_data_is_valid('T', reinterpret_cast<const uint8_t*>(encode_pic_data('T', t).data()),
                                  static_cast<int32_t>(encode_pic_data('T', t).size()), 2, 2));
    // In a 2 x 2 frame the offsets run from 0 to 3, so 4 is the first that is refused.
    t.pixels[3].colour = 4;
    const std::string over = encode_pic_data('T', t);
    EXPECT_FALSE(pic_data_is_valid('T', reinterpret_cast<const uint8_t*>(over.data()),
                                   static_cast<int32_t>(over.size()), 2, 2));
}

TEST_F(PicSetFiles, FrameWithoutItsDataKeepsItsAnchorsAndDrawsNothing) {
    // Frame 1's data is a single empty run (D kept), so the stream covers nothing; frame 2 of 3 x 2
    // pixels has no data at all (D = 0); frame 3 is whole. The first two stay loaded with their
    // hot spot and anchor block and draw nothing.
    tpic_frame_source a = solid_frame(4, 4, -1, -2);
    a.anchors = {5, 6, 7};
    tpic_frame_source b = solid_frame(3, 2, -3, -4);
    b.anchors = {8, 9};
    std::string file = "Vg 1";
    append_u16le(file, 0);
    file += 'S';
    append_u16le(file, 3);
    std::string empty_run = encode_pic_record('S', a);
    const size_t data_at = 2 + 10 + 8;  // after L, the anchor block (hot spot and three values), w, h, D
    // D and the record's length are unchanged, so the loader still finds the next record in its
    // place.
    for (size_t i = data_at; i < data_at + 3; ++i) empty_run[i] = 0;
    file += empty_run;
    std::string no_data = encode_pic_record('S', b);
    // The record is cut just before D, and a D of 0 is added in its place: 18 bytes in all.
    no_data.resize(2 + 8 + 4);  // L, the anchor block (hot spot and two values), w, h
    append_u32le(no_data, 0);
    file += no_data;
    // This is the record of frame 1 with its data intact. It shows that the two before it did not
    // shift the reading position.
    file += encode_pic_record('S', a);
    dir_.write("j.gms", file);
    TPicSet set("j.gms");
    ASSERT_EQ(set.Count(), 3);
    struct Row {
        int32_t frame;
        int16_t hot_x, hot_y, first_anchor;
        bool draws;
    };
    for (const Row r : {Row{1, -1, -2, 5, false}, Row{2, -3, -4, 8, false}, Row{3, -1, -2, 5, true}}) {
        SCOPED_TRACE(r.frame);
        const TPic* p = set.GetPic(static_cast<uint16_t>(r.frame));
        EXPECT_TRUE(p->Loaded());
        EXPECT_EQ(p->hot_x, r.hot_x);
        EXPECT_EQ(p->hot_y, r.hot_y);
        tanchor_cursor c = pic_anchor_points(*p);
        p->SkipAnchor(c);
        int16_t ax = 0, ay = 0;
        p->NextAnchor(c, ax, ay);
        EXPECT_EQ(ax, r.first_anchor);
        // Data that fails its check is dropped at load time, so drawing sees a null pointer and
        // not a bad stream.
        EXPECT_EQ(p->data != nullptr, r.draws);
        auto layer = create_layer(8, 8, "j");
        // The layer is filled with 0xFFFF, and a pixel with another value counts as drawn. Frame 3
        // covers columns 3 to 6 and rows 2 to 5, well inside the 8 x 8 layer.
        clear_layer(layer.get(), 0xFFFF);
        set.Draw(layer.get(), 4, 4, static_cast<uint16_t>(r.frame), nullptr);
        bool drawn = false;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) drawn = drawn || layer_get_pixel(layer.get(), x, y) != 0xFFFF;
        EXPECT_EQ(drawn, r.draws);
    }
}

}  // namespace
}  // namespace vnta

namespace vnta {
namespace {

// The demo data's test sets: one per type letter and the 'Z' sprites with anchors, every frame
// loaded (each passed the check of its coded data).
TEST(DemoArt, EveryTestSetLoadsWhole) {
    const std::filesystem::path data = test::demo_data_folder();
    // This is checked before the program folder is changed, so stopping here leaves nothing to put
    // back.
    ASSERT_TRUE(std::filesystem::exists(data / "Data1.vtp")) << "no demo data at " << data;
    const std::filesystem::path previous = platform::program_dir();
    // The program folder has to be set before the paks are opened, as they are looked for there.
    platform::set_program_dir(data);
    open_data_paks();
    const struct {
        const char* name;
        char letter;
        int32_t frames;
        bool anchors;
    } sets[] = {{"art\\test\\test_a.gma", 'A', 1, false},      {"art\\test\\test_e.gme", 'E', 1, false},
                {"art\\test\\test_s.gms", 'S', 1, false},      {"art\\test\\test_x.gmx", 'X', 4, false},
                {"art\\test\\test_z.gmz", 'Z', 6, true},       {"art\\test\\test_t.gmt", 'T', 1, false},
                {"art\\test\\test_z_crate.gmz", 'Z', 1, true}, {"art\\test\\test_z_tower.gmz", 'Z', 8, true}};
    for (const auto& s : sets) {
        TPicSet set(s.name);
        EXPECT_TRUE(set.loaded) << s.name;
        EXPECT_EQ(set.type_letter, s.letter) << s.name;
        EXPECT_EQ(set.Count(), s.frames) << s.name;
        // GetPic turns a number that is too high into the last frame, so the loop relies on the
        // count checked just above to reach each frame once.
        for (int32_t i = 1; i <= set.Count(); ++i) {
            EXPECT_TRUE(set.GetPic(static_cast<uint16_t>(i))->Loaded()) << s.name << " " << i;
            // Four bytes hold the hot spot alone; a longer block means that anchor values follow
            // it.
            EXPECT_EQ(set.GetPic(static_cast<uint16_t>(i))->anchor_length > 4, s.anchors) << s.name;
        }
    }
    EXPECT_NE(load_palette16("art\\test\\test_z.p16"), nullptr);
    // The paks belong to the demo folder and are closed before the earlier program folder is put
    // back.
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
