// The editor's texture bank: slot numbers, tiling, the slope shading, the texture file and its
// checks, the mask file and the ground textures prepared from the definitions.
#include "editor/core/texture_bank.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "texture_files.hpp"
#include "world/def_sides.hpp"

namespace vnta::editor {
namespace {

using test::GmgTexture;
using test::gmg_file;
using test::mask_file;

// The bank empty, the boxes recorded, two ground types of known colours; all restored after.
class TextureBank : public ::testing::Test {
protected:
    // Each test starts with no slot in use, so it can name exact slot numbers: the first one made
    // is 1. The ground definitions and the display format are program-wide values, hence the
    // copies taken here before anything overwrites them.
    void SetUp() override {
        free_texture_bank();
        free_texture_list(current_texture_list);
        ground_texture_table.fill(0);
        saved_grounds_ = def_grounds;
        saved_max_ = def_grounds_max;
        saved_565_ = display_565;
        // Two grounds fix the size of the table that the ground tests expect: one set of mask
        // slots and two sets of ground slots.
        def_grounds_max = 2;
        def_grounds.grounds[1].dummy_color = default_dummy_color;
        def_grounds.grounds[2].dummy_color = 0x204060;
        // The hook collects each text instead of showing a box, so a test can count and read the
        // messages. It captures this, so it must not outlive the fixture.
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view, platform::BoxKind) {
            boxes.push_back(platform::utf16_to_utf8(text));
        });
    }
    // The hook goes first because it points into this fixture. The rest puts the shared values
    // back, so that tests running later in the same process do not see two grounds or a changed
    // display format.
    void TearDown() override {
        platform::set_message_box_hook({});
        free_texture_bank();
        free_texture_list(current_texture_list);
        ground_texture_table.fill(0);
        def_grounds = saved_grounds_;
        def_grounds_max = saved_max_;
        display_565 = saved_565_;
    }
    // Makes a slot from a block that begins with the mask. The advanced position is dropped, so
    // tests that care about it call texture_slot_from_mask themselves.
    static int32_t mask_slot(const std::string& data) {
        size_t at = 0;
        return texture_slot_from_mask(data, at);
    }
    // A mask is a little-endian width and height of two bytes each, then one byte per texel. The
    // texel count is deliberately not checked against w x h, which lets a test build a mask that
    // is too short.
    static std::string one_mask(uint16_t w, uint16_t h, std::vector<uint8_t> texels) {
        std::string m;
        append_u16le(m, w);
        append_u16le(m, h);
        m.append(texels.begin(), texels.end());
        return m;
    }
    std::vector<std::string> boxes;

private:
    tdefgrounds saved_grounds_;
    int32_t saved_max_ = 0;
    bool saved_565_ = true;
};

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Palette bytes are read as red, green, blue; the fourth byte is left out of the comparison.
Rgb entry(const ttextureslot& s, size_t i) { return {s.palette[i][0], s.palette[i][1], s.palette[i][2]}; }
// Found by the test library when a comparison fails. The casts matter: a uint8_t would be printed
// as a character.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// Texel value 0 gets the lighter colour and value 1 the darker one. The colour argument has red in
// its low byte: at level 0, 0x507090 comes back unshaded as (144, 112, 80), that is 0x90, 0x70,
// 0x50, whatever the direction.
TEST_F(TextureBank, ShadingBySlopeLevelAndDirection) {
    const int32_t mask = mask_slot(one_mask(2, 1, {0, 1}));
    const struct {
        int32_t level, direction;
        uint32_t colour;
        Rgb lighter, darker;
    } rows[] = {
        {6, 0, 0x507090, {244, 190, 135}, {18, 14, 10}},
        {1, 3, 0x507090, {137, 107, 76}, {110, 86, 61}},
        {3, 1, 0x507090, {185, 144, 103}, {86, 67, 48}},
        {0, 0, 0x507090, {144, 112, 80}, {144, 112, 80}},
        {0, 4, 0x507090, {144, 112, 80}, {144, 112, 80}},
        {3, 7, 0x507090, {170, 132, 94}, {79, 62, 44}},   // no direction: factor 0
        {3, -1, 0x507090, {170, 132, 94}, {79, 62, 44}},
        {2, 5, 0x507090, {173, 134, 96}, {108, 84, 60}},
        {6, 0, 0xFFFFFF, {255, 255, 255}, {32, 32, 32}},  // clamped at 255
    };
    // The expected palette is the same in both display formats. The 16-bit colours are compared
    // with rgb_to_color16 called under the same setting.
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << "level " << r.level << " direction " << r.direction << " 565 " << is_565);
            const int32_t n = shaded_texture_slot(mask, r.level, r.direction, r.colour);
            const ttextureslot& s = *texture_slot(n);
            EXPECT_EQ(entry(s, 0), r.lighter);
            EXPECT_EQ(entry(s, 1), r.darker);
            EXPECT_EQ(s.colours[0], rgb_to_color16(r.lighter.r, r.lighter.g, r.lighter.b));
            EXPECT_EQ(s.colours[1], rgb_to_color16(r.darker.r, r.darker.g, r.darker.b));
            // The shading fills two entries and entry 2 stays zero. The texels equal those of the
            // mask, so a shaded slot differs from it in its colours.
            EXPECT_EQ(s.colours[2], 0);
            EXPECT_EQ(s.texels, texture_slot(mask)->texels);
            // s refers to this slot, so nothing may read it after this call.
            free_texture_slot(n);
        }
    }
}

TEST_F(TextureBank, SlotsTileTheirTextureAndTakeTheLowestFreeNumber) {
    // The 3 x 2 source is repeated to 23 x 32. As 23 is not a multiple of 3, the last repeat is
    // cut: column 22 shows source column 22 % 3 = 1.
    const int32_t a = mask_slot(one_mask(3, 2, {0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(a, 1);
    const ttextureslot& s = *texture_slot(a);
    EXPECT_EQ(s.number, 1);
    EXPECT_EQ(s.row_bytes, 23);
    EXPECT_EQ(s.padded_width, 23);
    EXPECT_EQ(s.padded_height, 32);
    ASSERT_EQ(s.texels.size(), 23u * 32u);
    const uint8_t source[2][3] = {{0, 1, 1}, {1, 0, 0}};
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 23; ++x) ASSERT_EQ(s.texels[size_t(y) * 23 + size_t(x)], source[y % 2][x % 3]) << x << "," << y;
    // A mask has no colours of its own: value 1 becomes white and value 0 black.
    EXPECT_EQ(s.colours[1], 0xFFFF);
    EXPECT_EQ(entry(s, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(s.colours[0], 0);

    // Slots 2 and 3 follow the original in 1. Once 2 is freed, the next copy takes it rather than
    // 4, and its number field says 2 although it was copied from 3.
    EXPECT_EQ(copy_texture_slot(a), 2);
    EXPECT_EQ(copy_texture_slot(a), 3);
    free_texture_slot(2);
    EXPECT_EQ(texture_slot(2), nullptr);
    EXPECT_EQ(copy_texture_slot(3), 2);
    EXPECT_EQ(texture_slot(2)->number, 2);
    // Numbers outside the bank give a null pointer, as a freed slot does, while copying from an
    // empty slot raises.
    EXPECT_EQ(texture_slot(0), nullptr);
    EXPECT_EQ(texture_slot(1024), nullptr);
    EXPECT_THROW(copy_texture_slot(77), Exception);

    // A full bank raises; nothing outside it is made.
    while (texture_slot(texture_bank_slots) == nullptr) copy_texture_slot(a);
    // Since the lowest free number is taken first, the highest slot is filled only once all below
    // it are. Then copying and shading both raise instead of returning a number.
    EXPECT_THROW(copy_texture_slot(a), Exception);
    EXPECT_THROW(shaded_texture_slot(a, 1, 1, 0), Exception);

    // Masks that are empty or run past the block raise and leave the position.
    free_texture_bank();
    // In turn: a width of 0, three texels where 2 x 2 needs four, and two bytes where the header
    // alone takes four.
    for (const std::string& bad : {one_mask(0, 2, {}), one_mask(2, 2, {1, 1, 1}), std::string("\x02", 1)}) {
        size_t at = 0;
        EXPECT_THROW(texture_slot_from_mask(bad, at), Exception);
        EXPECT_EQ(at, 0u);
    }
    // Reading starts behind three filler bytes. The first mask takes 4 + 1 bytes, so the position
    // moves from 3 to 8; the second takes 4 + 2 and ends at 14, the end of the block. Getting
    // slots 1 and 2 also shows that the refused masks above used up no slot.
    size_t at = 3;
    const std::string two = std::string(3, 'x') + one_mask(1, 1, {1}) + one_mask(2, 1, {0, 1});
    EXPECT_EQ(texture_slot_from_mask(two, at), 1);
    EXPECT_EQ(at, 8u);
    EXPECT_EQ(texture_slot_from_mask(two, at), 2);
    EXPECT_EQ(at, two.size());
}

TEST_F(TextureBank, TextureFileListAndSlots) {
    GmgTexture grass{"Grass", 2, 2, {0, 1, 2, 3}, {0x102030, 0xFF8040, 0x0000FF, 0xFFFFFF}};
    GmgTexture sand{"sand", 3, 1, {3, 2, 1}, {0x000000, 0x112233}};
    std::string reason;
    auto list = decode_texture_list(gmg_file({grass, sand}), reason);
    ASSERT_TRUE(list) << reason;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->entries[1].name.name, "sand");
    EXPECT_EQ(list->entries[1].name.index, 1);
    // The lookup ignores case: the entry was written as "Grass". The pointer leads into the list,
    // so t is not to be used once entry 0 is deleted below.
    const ttexture* t = find_texture(list.get(), "GRASS");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->texels, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(t->kept, (std::array<uint8_t, 2>{7, 9}));
    // Here 0xFF8040 gives red 0xFF, so the high byte is red, the reverse of the ground colours,
    // where the low byte is red.
    EXPECT_EQ(t->palette[1], (std::array<uint8_t, 4>{0xFF, 0x80, 0x40, 0}));
    EXPECT_EQ(find_texture(list.get(), "rock"), nullptr);
    EXPECT_EQ(find_texture(nullptr, "grass"), nullptr);
    // Deleting closes the gap and renumbers: sand moves from index 1 to 0. An index past the end,
    // such as 5, changes nothing.
    delete_texture(*list, 0);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->entries[0].name.name, "sand");
    EXPECT_EQ(list->entries[0].name.index, 0);
    delete_texture(*list, 5);
    EXPECT_EQ(list->count(), 1);

    // Colours by dropping low bits, in the display's format when the file is read.
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        current_texture_list = decode_texture_list(gmg_file({grass, sand}), reason);
        // The slot of the first round is not freed here, so the test asks for a positive number
        // and not a particular one.
        const int32_t n = texture_slot_from_list("grass");
        ASSERT_GT(n, 0);
        const ttextureslot& s = *texture_slot(n);
        // For 0xFF8040 this is 31 * 2048 + 32 * 32 + 8 = 64520 with six bits of green, and 31 *
        // 1024 + 16 * 32 + 8 = 32264 with five.
        EXPECT_EQ(s.colours[1], is_565 ? (0xFF / 8) * 2048 + (0x80 / 4) * 32 + 0x40 / 8 : (0xFF / 8) * 1024 + (0x80 / 8) * 32 + 0x40 / 8);
        EXPECT_EQ(s.texels[size_t(s.row_bytes) * 3 + 21], 3) << "row 3, column 21: source (1, 1)";
        // An unknown name gives -1 and, as the check after the loop shows, no message box.
        EXPECT_EQ(texture_slot_from_list("rock"), -1);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TextureBank, RefusedTextureFiles) {
    GmgTexture ok{"ok", 2, 2, {0, 1, 1, 0}, {}};
    // The variants start from a valid texture and change one size, so that size is what gets them
    // refused.
    GmgTexture wide_palette = ok;
    wide_palette.palette_size = 1000;
    GmgTexture lying = ok;
    lying.texel_size = 5;
    GmgTexture empty{"empty", 0, 4, {}, {}};
    std::string truncated = gmg_file({ok, ok});
    // The cut falls at the very end, after a complete first texture: one good entry does not save
    // the list.
    truncated.resize(truncated.size() - 1);
    // The second argument of gmg_file replaces the true count. The cut header is built with an
    // explicit length because its literal begins with null bytes, which would otherwise end the
    // string at once.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a count of 65,535", gmg_file({ok}, 65535)},
        {"a count of 1,024", gmg_file({ok}, 1024)},
        {"a palette of 1,000 bytes", gmg_file({wide_palette})},
        {"texel bytes that are not width x height", gmg_file({lying})},
        {"a texture of width 0", gmg_file({empty})},
        {"a truncated texture", truncated},
        {"a count beyond the textures", gmg_file({ok}, 2)},
        {"a cut header", std::string("\0\0\0\0\1", 5)},
    };
    for (const auto& c : cases) {
        // Declared afresh for each case, so a text left by an earlier one cannot satisfy the
        // check.
        std::string reason;
        EXPECT_FALSE(decode_texture_list(c.file, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    std::string reason;
    EXPECT_TRUE(decode_texture_list(gmg_file({}), reason)) << "no textures is a list";

    // Through the data files: a box naming the file, and no list; a missing file: no list, no box.
    vnta::test::TempDir dir(true);
    dir.write("textures/bad.gmg", gmg_file({ok}, 65535));
    dir.write("textures/good.gmg", gmg_file({ok}));
    EXPECT_FALSE(load_texture_list("textures\\bad.gmg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("textures\\bad.gmg"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("65535"), std::string::npos) << boxes[0];
    EXPECT_FALSE(load_texture_list("textures\\none.gmg"));
    EXPECT_EQ(boxes.size(), 1u);
    // A second set replaces the first and frees every slot.
    use_texture_set("good.gmg");
    ASSERT_TRUE(current_texture_list);
    EXPECT_EQ(texture_slot_from_list("ok"), 1);
    // A set that fails to load does not leave the former one in place: the list becomes null and
    // slot 1 is empty.
    use_texture_set("bad.gmg");
    EXPECT_FALSE(current_texture_list);
    EXPECT_EQ(texture_slot(1), nullptr);
}

// A set is one flat texture and 6 levels x 6 directions, 1 + 36 = 37 slots. With the masks and two
// grounds that makes 3 x 37 = 111, so slot 112 must stay empty.
TEST_F(TextureBank, GroundTexturesFromTheMasks) {
    vnta::test::TempDir dir(true);
    dir.write("textures/textures.gmg", gmg_file({GmgTexture{"t", 1, 1, {0}, {}}}));
    dir.write("textures/dummy.dat", mask_file(37));
    prepare_ground_textures();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(current_texture_list);
    // Masks 1..37, then per ground its flat texture and its 36 slopes.
    EXPECT_EQ(ground_texture_table[0], 1);
    EXPECT_EQ(ground_texture_table[size_t(mask_texture_index(1, 0))], 2);
    EXPECT_EQ(ground_texture_table[size_t(mask_texture_index(6, 5))], 37);
    EXPECT_EQ(ground_texture_table[1], 38);
    EXPECT_EQ(ground_texture_table[size_t(ground_texture_index(1, 1, 0))], 39);
    EXPECT_EQ(ground_texture_table[size_t(ground_texture_index(1, 6, 5))], 74);
    EXPECT_EQ(ground_texture_table[2], 75);
    EXPECT_EQ(ground_texture_table[size_t(ground_texture_index(2, 6, 5))], 111);
    EXPECT_EQ(ground_texture_table[3], 0) << "no third ground";
    EXPECT_EQ(texture_slot(112), nullptr);
    // Ground 2 at level 3, direction 4 is mask (3, 4) in its shaded colour.
    const ttextureslot& s = *texture_slot(ground_texture_table[size_t(ground_texture_index(2, 3, 4))]);
    EXPECT_EQ(s.texels, texture_slot(ground_texture_table[size_t(mask_texture_index(3, 4))])->texels);
    EXPECT_EQ(entry(*texture_slot(ground_texture_table[2]), 0), (Rgb{0x60, 0x40, 0x20}));
    // A copy of the table, not a reference. Preparing again must give the same numbers; if the old
    // slots were kept, the second pass would start at 112.
    const auto first = ground_texture_table;
    prepare_ground_textures();
    EXPECT_EQ(ground_texture_table, first);
    EXPECT_EQ(texture_slot(112), nullptr);

    // Masks missing: a box and an empty table, whatever was prepared before.
    for (const std::string& bad : {mask_file(36), std::string(100, '\x01'), mask_file(37, 0, 2)}) {
        boxes.clear();
        dir.write("textures/dummy.dat", bad);
        prepare_ground_textures();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("textures\\dummy.dat"), std::string::npos) << boxes[0];
        for (const int16_t slot : ground_texture_table) ASSERT_EQ(slot, 0);
        EXPECT_EQ(texture_slot(1), nullptr);
    }
}

TEST_F(TextureBank, DemoTextureFiles) {
    TPak pak("GamePak", "", "|" + (vnta::test::demo_data_folder() / "Data1").string());
    const auto gmg = pak.LoadFile("textures\\textures.gmg");
    const auto masks = pak.LoadFile("textures\\dummy.dat");
    ASSERT_TRUE(gmg && masks);
    std::string reason;
    auto list = decode_texture_list(*gmg, reason);
    ASSERT_TRUE(list) << reason;
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(find_texture(list.get(), "grass"));
    EXPECT_TRUE(find_texture(list.get(), "sand"));
    EXPECT_EQ(list->entries[0].texture.width, 8);
    // The masks alone are enough here: current_texture_list is still empty, and list is only a
    // local of this test.
    build_ground_textures(*masks, "textures\\dummy.dat");
    EXPECT_TRUE(boxes.empty());
    const ttextureslot& base = *texture_slot(ground_texture_table[0]);
    EXPECT_EQ(base.width, 16);
    EXPECT_EQ(base.height, 16);
    EXPECT_EQ(ground_texture_table[size_t(ground_texture_index(2, 6, 5))], 111);

    // The same files through the data layer, where the demo pak holds them packed.
    free_texture_bank();
    ground_texture_table.fill(0);
    // The shared pak is set aside for this one call. EXPECT_NO_THROW also catches an exception, so
    // the line that puts the pak back is always reached; the ASSERT, which leaves the test on
    // failure, comes after it.
    std::unique_ptr<TPak> saved_game_pak = std::move(game_pak);
    game_pak = std::make_unique<TPak>("GamePak", "", "|" + (vnta::test::demo_data_folder() / "Data1").string());
    EXPECT_NO_THROW(prepare_ground_textures());
    game_pak = std::move(saved_game_pak);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(current_texture_list);
    EXPECT_EQ(current_texture_list->count(), 2);
    EXPECT_EQ(ground_texture_table[size_t(ground_texture_index(2, 6, 5))], 111);
}

}  // namespace
}  // namespace vnta::editor
