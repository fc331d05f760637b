// The face panel's boxes and tiles on the memory window: the grid a box lays its tiles in, and
// what a tile draws for its states (selection frames, the pulse, flashes, a unit that is gone).
#include "screen/face_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "render/unit_faces.hpp"
#include "sim/unit_info_texts.hpp"
#include "screen/game_screen.hpp"
#include "world/input_state.hpp"
#include "world/unit_record.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"
#include "support/test_world.hpp"
#include "widget_fixture.hpp"

namespace vnta {
namespace {

// Exercises face boxes, their tiles and the splitters between them in three fixtures, reading
// results as bounds, screen pixels and fields. The first fixture lays out and draws tiles made by
// hand; the second feeds synthetic mouse events to the splitters. In the third, units in a small
// world lead to tiles: `units_changed` makes `update_face_tiles()` rebuild the table, and without
// that flag the call refreshes the tiles already there. Much of the state is global (the tables,
// `face_panel`, the flags, the interface style), so teardowns and some tests reset what they
// changed, and the order of set, update and check matters.
constexpr int32_t frame1 = 0x2040C0, frame2 = 0xC04020, flash1 = 0x00C0C0, flash2 = 0xC000C0, flash3 = 0x808000;

// Fills every entry with one colour, so the expected pixels don't depend on which entry the
// drawing picks.
TColorParam colour(int32_t rgb) {
    TColorParam c;
    c.colours.fill(rgb);
    return c;
}

// Tiles here are made by hand and hold no world unit, so layout and drawing can be checked without
// the tile table.
class FacePanel : public test::WidgetTest {
protected:
    // The base set-up runs first because it provides `form_`. The five colours differ from one
    // another and from the background, so a single pixel tells which of them was drawn.
    void SetUp() override {
        WidgetTest::SetUp();
        colour_table.set("FacePanel Selection Frame1", colour(frame1));
        colour_table.set("FacePanel Selection Frame2", colour(frame2));
        colour_table.set("FacePanel Flash1", colour(flash1));
        colour_table.set("FacePanel Flash2", colour(flash2));
        colour_table.set("FacePanel Flash3", colour(flash3));
        form_->BackColor = 0x404040;
        box_ = TDXControl::Create<TFaceBox>(form_, 0, 0, 300, 62, u"FaceBox1");
        box_->Show();
    }
    // These two globals outlive the fixture: a spreading option or a hovered unit left behind
    // would change the tests that follow.
    void TearDown() override {
        face_box_options = 0;
        face_pointer_unit = -1;
        WidgetTest::TearDown();
    }
    // The tile starts with zero size and gets its bounds from `box_->Changed()`, so a caller must
    // run that before it renders or checks positions. Creating the control makes it a child of the
    // box; the list that the layout walks is filled separately here.
    TDXFace* add_tile() {
        TDXFace* face = TDXControl::Create<TDXFace>(box_, 0, 0, 0, 0, u"Face");
        face->UnitPresent = true;
        box_->Tiles.push_back(face);
        return face;
    }
    // Replaces the time source for the whole test, so the pulse depends on the time set here and
    // not on how fast the test runs.
    test::FakeClock clock_;
    TFaceBox* box_ = nullptr;
};

// A cell is the picture plus 6 pixels of width and 12 of height. For people in a box 62 high the
// picture is 50 high and 40 wide, giving cells of 46 x 62. In 100 x 124, two such cells fit
// across, so the fourth tile starts at (46, 62).
TEST_F(FacePanel, BoxesFitTheirTilesInTheirProportions) {
    struct tcase {
        // `box` counts the kinds from 0 (people, vehicles, buildings), whereas `box_kind` in the
        // tile table counts them from 1.
        int32_t box, width, height, tiles;
        int32_t left1, top1, width1, height1;  // the last tile's bounds
    };
    const tcase cases[] = {
        {0, 300, 62, 1, 0, 0, 46, 62},    // one person fills the height - 12 at 40 x 50
        {0, 300, 62, 3, 92, 0, 46, 62},   // a row of three
        {1, 300, 52, 1, 0, 0, 56, 52},    // a vehicle 50 x 40
        {2, 300, 62, 1, 0, 0, 56, 62},    // a building 50 x 50
        {0, 100, 124, 4, 46, 62, 46, 62}, // two rows of two
        {0, 300, 40, 1, 0, 0, 28, 40},    // a low box shrinks the picture: 22 x 28
    };
    for (const tcase& c : cases) {
        // The controls are destroyed before the list is cleared, because clearing a list of
        // pointers would leave the old tiles as children of the box.
        for (TDXFace* f : box_->Tiles) f->Destroy();
        box_->Tiles.clear();
        box_->Box = c.box;
        for (int32_t k = 0; k < c.tiles; ++k) add_tile();
        box_->SetBounds(0, 0, c.width, c.height);
        // Comes after the kind, the tiles and the bounds are set, since the cell size and the
        // number of columns depend on all three.
        box_->Changed();
        // The last tile shows the most: its position depends on the cell size, the column count
        // and the row. With three tiles in a row it starts at 2 * 46 = 92.
        const TDXFace* last = box_->Tiles.back();
        EXPECT_EQ(last->Left, c.left1) << c.box << " " << c.tiles;
        EXPECT_EQ(last->Top, c.top1) << c.box << " " << c.tiles;
        EXPECT_EQ(last->Width, c.width1) << c.box << " " << c.tiles;
        EXPECT_EQ(last->Height, c.height1) << c.box << " " << c.tiles;
    }
}

TEST_F(FacePanel, SpreadingOptionsShareTheRoomOut) {
    for (int32_t k = 0; k < 2; ++k) add_tile();
    face_box_options = 1;
    box_->Changed();
    // Two 46-pixel cells in 300: the gaps are (300 - 92) / 3 = 69.33 each.
    EXPECT_EQ(box_->Tiles[0]->Left, 69);
    // Two gaps make 138.67, rounded to 139, plus the first cell's 46 gives 185. Doubling the
    // rounded 69 would give 184, so the rounding has to come after the gaps are summed.
    EXPECT_EQ(box_->Tiles[1]->Left, 139 + 46);
    // The cell is as high as the box, so there is no spare height to share out.
    EXPECT_EQ(box_->Tiles[0]->Top, 0);
}

// The tile sits at the box's origin, so (1, 1) falls on its frame and (10, 10) well inside it. A
// tile with no picture and no state leaves both at the form's background.
TEST_F(FacePanel, TileStatesDraw) {
    TDXFace* face = add_tile();
    box_->Changed();
    struct tcase {
        const char* what;
        uint8_t selection;
        // Entry 0 belongs to the frame and is left at 0 here; entries 1 to 3 flash in the table's
        // colours and entry 4 in yellow. Where 2 and 3 are both set, the lower one shows.
        std::array<uint8_t, 5> mode;
        bool present;
        int32_t frame_pixel;  // at (1, 1), -1: the form's background
        int32_t inside;       // at (10, 10)
    };
    const tcase cases[] = {
        {"plain", 0, {}, true, -1, 0x404040},
        {"selected", 1, {}, true, frame1, 0x404040},
        {"second selection", 2, {}, true, frame2, 0x404040},
        {"flash 1", 0, {0, 1, 0, 0, 0}, true, -1, flash1},
        {"flash 2 over 3", 0, {0, 0, 2, 3, 0}, true, -1, flash2},
        {"flash 4 yellow", 0, {0, 0, 0, 0, 1}, true, -1, 0xFFFF00},
        {"gone", 1, {0, 1, 0, 0, 0}, false, frame1, 0x000000},
    };
    // One tile runs through all the cases, so the three state fields are written anew each time
    // and nothing carries over. In the last case the missing unit turns the inside black and hides
    // the flash, but the selection frame stays.
    for (const tcase& c : cases) {
        face->Selection = c.selection;
        face->Mode = c.mode;
        face->UnitPresent = c.present;
        // The fields are written directly, so the tile is marked for repainting; otherwise the
        // pixels read below could be those of the previous case.
        face->Invalidate();
        render();
        // The screen holds 16-bit pixels, so the expected colour goes through the same reduction
        // instead of being compared as 24 bits.
        EXPECT_EQ(at(1, 1), pixel(c.frame_pixel < 0 ? 0x404040 : c.frame_pixel)) << c.what;
        EXPECT_EQ(at(10, 10), pixel(c.inside)) << c.what;
    }
}

TEST_F(FacePanel, PulsingFrameWithoutSelection) {
    TDXFace* face = add_tile();
    box_->Changed();
    // With `Selection` at 0, this value alone makes the tile draw a frame, in a green that follows
    // the clock.
    face->Mode[0] = 2;
    // The argument is in milliseconds and the green swings around 128: it peaks at 255 after 128
    // ms and is back at 128 after 510.
    EXPECT_EQ(face_pulse_green(0), 128);
    EXPECT_EQ(face_pulse_green(2 * 64), 255) << "a quarter turn";
    EXPECT_EQ(face_pulse_green(2 * 255), 128) << "the period is 510 ms";
    // Starting at tick 0 puts the first frame at green 128 and the second, 128 ms later, at 255.
    // That gap is wide enough to survive the reduction to 16 bits.
    clock_.set_ns(0);
    face->Invalidate();
    render();
    const uint16_t first = at(1, 1);
    // The shift moves the value into the green byte of 0xRRGGBB, leaving red and blue at 0.
    EXPECT_EQ(first, pixel(face_pulse_green(platform::tick_count()) << 8));
    clock_.advance_ms(128);
    face->Invalidate();
    render();
    EXPECT_NE(at(1, 1), first);
    EXPECT_EQ(at(1, 1), pixel(face_pulse_green(platform::tick_count()) << 8));
}

TEST_F(FacePanel, HoverFollowsTheMouse) {
    TDXFace* face = add_tile();
    face->UnitId = 7;
    box_->Changed();
    tdxevent enter;
    enter.kind = ev_mouse_enter;
    enter.is_mouse = true;
    face->HandleEvent(enter);
    EXPECT_EQ(face_pointer_unit, 7) << "the map pointer's cursor reads it";
    face->MouseLeave();
    EXPECT_EQ(face_pointer_unit, -1);
    // Every event over the screen starts without a face: the screen's preview clears it before
    // the event reaches a tile.
    face->HandleEvent(enter);
    tdxevent move;
    move.kind = ev_mouse_move;
    move.is_mouse = true;
    EXPECT_FALSE(mark_mouse_off_map(move));
    EXPECT_EQ(face_pointer_unit, -1);
}

TEST(PersonTiles, HeroesFirstThenStampsThenHigherIds) {
    struct tperson {
        int16_t id;
        int32_t stamp;
        int16_t importance;
    };
    // Importance 100 is enough to count as a hero and 99 is not, so 5 sorts by its stamp among the
    // rest. Heroes 7 and 2 follow their stamps 90 and 95, although 2 has the higher importance.
    // Then come 5, 4 and the two with stamp 50, 9 before 3.
    const std::vector<tperson> people = {{3, 50, 0}, {9, 50, 0}, {4, 20, 0}, {7, 90, 100}, {2, 95, 120}, {5, 10, 99}};
    std::vector<tclovek> units(people.size());
    for (size_t k = 0; k < people.size(); ++k) {
        units[k].id = people[k].id;
        units[k].sort_num = people[k].stamp;
        units[k].importance = people[k].importance;
    }
    // The pointers refer into `units`, which must not grow or be reordered from here on.
    std::vector<const tclovek*> order;
    for (const tclovek& u : units) order.push_back(&u);
    std::stable_sort(order.begin(), order.end(),
                     [](const tclovek* a, const tclovek* b) { return compare_person_tiles(*a, *b) < 0; });
    std::vector<int16_t> ids;
    for (const tclovek* u : order) ids.push_back(u->id);
    EXPECT_EQ(ids, (std::vector<int16_t>{7, 2, 5, 4, 9, 3}));
    // A unit must compare equal to itself: the sort uses "below 0" as its less-than, and that has
    // to be false for equal elements.
    EXPECT_EQ(compare_person_tiles(units[0], units[0]), 0);
    EXPECT_EQ(compare_person_tiles(units[0], units[1]), 1) << "equal stamps: the higher id first";
}

// A panel 600 wide with splitters at 300 and 450, each 10 wide, which gives round numbers for the
// boxes between them.
class FaceSplitters : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        tlayout_entry e;
        e.StyleCount = 10;
        // All slots are alike, so the layout doesn't depend on the current style: 4 from the left,
        // 8 from the top, 6 free at the right and 60 high.
        for (auto& slot : e.Slots) slot = tlayout_slot{4, 8, 6, 60, true};
        layout_table.set("FacePanel", e);
        face_panel.panel = TDXControl::Create<TDXControl>(form_, 0, 0, 600, 80, u"FacePanel");
        for (size_t k = 0; k < 3; ++k)
            face_panel.boxes[k] = TDXControl::Create<TFaceBox>(face_panel.panel, 0, 0, 0, 0, u"FaceBox");
        face_panel.splitters[0] = TDXControl::Create<TDXSplitter>(face_panel.panel, 300, 8, 10, 60, u"Splitter1");
        face_panel.splitters[1] = TDXControl::Create<TDXSplitter>(face_panel.panel, 450, 8, 10, 60, u"Splitter2");
        // The boxes were created with zero size and get their bounds here, so the layout entry,
        // the panel and both splitters must exist by now.
        layout_face_boxes();
    }
    // The globals drop their pointers to the controls before the base teardown. The style goes
    // back to 1 because the limit test changes it.
    void TearDown() override {
        face_panel = tfacepanel{};
        hot_control = nullptr;
        layout_table.clear();
        interface_style = 1;
        WidgetTest::TearDown();
    }
    // `X` is relative to the splitter, so 5 is the middle of its 10 pixels.
    static tdxevent mouse(uint8_t kind, int32_t x) {
        tdxevent e;
        e.kind = kind;
        e.is_mouse = true;
        e.inside = true;
        e.X = x;
        e.Y = 5;
        return e;
    }
    // Presses at x = 5 inside the splitter, moves by dx and releases.
    static void drag(TDXSplitter* s, int32_t dx) {
        EXPECT_TRUE(s->HandleEvent(mouse(ev_left_down, 5)));
        // While the splitter is the hot control, it keeps handling moves that fall outside its own
        // 10 pixels.
        EXPECT_EQ(hot_control, s);
        s->HandleEvent(mouse(ev_mouse_move, 5 + dx));
        // The release repeats the X of the move although the splitter has already shifted; the
        // expected positions count `dx` once.
        s->HandleEvent(mouse(ev_left_up, 5 + dx));
        EXPECT_EQ(hot_control, nullptr);
    }
};

// The first box runs from 4 to the splitter at 300, hence 296. The second runs from 310 to 450,
// and the third from 460 to 6 short of the panel's edge, hence 134.
TEST_F(FaceSplitters, BoxesLieBetweenTheSplitters) {
    const auto& b = face_panel.boxes;
    EXPECT_EQ(b[0]->Left, 4);
    EXPECT_EQ(b[0]->Top, 8);
    EXPECT_EQ(b[0]->Width, 296);
    EXPECT_EQ(b[0]->Height, 60);
    EXPECT_EQ(b[1]->Left, 310);
    EXPECT_EQ(b[1]->Width, 140);
    EXPECT_EQ(b[2]->Left, 460);
    EXPECT_EQ(b[2]->Width, 600 - 460 - 6);
    drag(face_panel.splitters[0], -100);
    EXPECT_EQ(face_panel.splitters[0]->Left, 200);
    EXPECT_EQ(b[0]->Width, 196) << "a move lays the boxes out again";
    EXPECT_EQ(b[1]->Left, 210);
}

// The drags build on one another. The first splitter ends at 415, so its right edge and the second
// box lie at 425. The second splitter's lower limit is then 450, where it already stands.
TEST_F(FaceSplitters, DragsStopAtTheirLimits) {
    TDXSplitter* s1 = face_panel.splitters[0];
    TDXSplitter* s2 = face_panel.splitters[1];
    drag(s1, -1000);
    EXPECT_EQ(s1->Left, 35);
    drag(s1, 1000);
    EXPECT_EQ(s1->Left + s1->Width, s2->Left - 25) << "25 pixels left of the second";
    drag(s2, -1000);
    EXPECT_EQ(s2->Left, face_panel.boxes[1]->Left + 25);
    // The margin is measured to the splitter's left edge and depends on the style. In the second
    // round the splitter stands at 550, and a drag to the right brings it back to 500.
    for (const auto& [style, margin] : {std::pair{1, 50}, std::pair{4, 100}}) {
        interface_style = style;
        drag(s2, 1000);
        EXPECT_EQ(s2->Left, 600 - margin) << style;
    }
}

// A press and release without a move is enough to empty the lists of scaled pictures. Two sizes
// are filled so that clearing just one of them would fail the test.
TEST_F(FaceSplitters, ReleaseFreesTheScaledFaces) {
    tunitimage& image = unit_faces()[5];
    image.scaled[20].push_back({2, std::make_unique<uint16_t[]>(40)});
    image.scaled[100].push_back({2, std::make_unique<uint16_t[]>(200)});
    TDXSplitter* s = face_panel.splitters[1];
    EXPECT_TRUE(s->HandleEvent(mouse(ev_left_down, 5)));
    s->HandleEvent(mouse(ev_left_up, 5));
    EXPECT_EQ(s->Left, 450) << "no drag";
    EXPECT_TRUE(image.scaled[20].empty());
    EXPECT_TRUE(image.scaled[100].empty());
}

// The tile table over a small world: the face panel's boxes made as in the screen, your side 1.
class FaceTiles : public test::WidgetTest {
protected:
    // `world_` is a member, so the world already exists when the panel is created here.
    void SetUp() override {
        WidgetTest::SetUp();
        create_face_panel(*form_);
        your_side = 1;
    }
    // The tiles are cleared while the boxes that hold them still exist; the panel follows, then
    // the base teardown.
    void TearDown() override {
        clear_face_tiles();
        clear_face_panel();
        your_side = 0;
        info_unit = nullptr;
        WidgetTest::TearDown();
    }
    // Raises the flag by hand because the tests write unit fields such as `sort_num` directly,
    // which does not request a rebuild.
    static void rebuild() {
        units_changed = true;
        update_face_tiles();
    }
    // The unit ids a box shows, in display order.
    static std::vector<int32_t> shown(size_t box) {
        std::vector<int32_t> ids;
        for (const TDXFace* f : face_panel.boxes[box]->Tiles) ids.push_back(f->UnitId);
        return ids;
    }
    test::TestWorld world_{30, 30};
};

TEST_F(FaceTiles, OwnPlacedUnitsGetTilesInTheirBoxes) {
    struct tcase {
        const char* what;
        pjednotka unit;
        int32_t box;  // 1..3, 0 no tile
    };
    const tcase cases[] = {
        {"own person", world_.person(2, 2, 1), 1},
        {"own vehicle", world_.vehicle(4, 4, 0, 1), 2},
        {"own building", world_.building(8, 8, 0, 1, b_factory), 3},
        {"enemy person", world_.person(12, 2, 2), 0},
        {"enemy building", world_.building(14, 14, 0, 2, b_depot), 0},
        {"own person off the map", world_.person(16, 2, 1, class_soldier, 1, false), 0},
        {"crate", world_.crate(18, 18), 0},
    };
    EXPECT_TRUE(face_tiles.empty());
    update_face_tiles();
    EXPECT_EQ(face_tiles.size(), 3u) << "units_changed was raised by the creations";
    EXPECT_FALSE(units_changed) << "the rebuild clears the flag";
    for (const tcase& c : cases) {
        const auto it = std::find_if(face_tiles.begin(), face_tiles.end(),
                                     [&](const tfacetile& t) { return t.unit_id == c.unit->id; });
        if (c.box == 0) {
            EXPECT_EQ(it, face_tiles.end()) << c.what;
            continue;
        }
        // Asserted rather than expected, since the lines below read through the iterator.
        ASSERT_NE(it, face_tiles.end()) << c.what;
        EXPECT_EQ(it->box_kind, c.box) << c.what;
        // Comparing the whole list also shows that no other unit landed in this box.
        EXPECT_EQ(shown(size_t(c.box - 1)), std::vector<int32_t>{c.unit->id}) << c.what;
        // A tile's number is its index in the table, and its name combines that number with the
        // box kind counted from 1.
        const auto number = static_cast<int32_t>(it - face_tiles.begin());
        EXPECT_EQ(it->tile->Tile, number) << c.what;
        const std::string name = "Face " + std::to_string(number) + ", FaceType " + std::to_string(c.box);
        EXPECT_EQ(it->tile->Name, std::u16string(name.begin(), name.end())) << c.what;
        EXPECT_EQ(it->tile->Parent, face_panel.boxes[size_t(c.box - 1)]) << c.what;
    }
    // Only the units the panel shows get face images (a person's is its 80 x 100 portrait).
    EXPECT_EQ(unit_faces()[size_t(cases[0].unit->id)].width, 80);
    EXPECT_EQ(unit_faces()[size_t(cases[3].unit->id)].width, 0) << "the enemy person has no tile";
    EXPECT_FALSE(unit_faces()[size_t(cases[3].unit->id)].pixels);
    // The images live in a global table indexed by unit id, so they are freed here rather than
    // left for a later test that reuses the ids.
    for (tunitimage& image : unit_faces()) free_unit_image(image);
}

TEST_F(FaceTiles, BuildingsGetTheFacePictureOfTheirCategory) {
    // The face panel's hooks name a building's picture by its interface category: a depot of
    // nation 1 under the American style shows Interface\Amer\Faces\1Depot.tga.
    test::TempDir dir(true);
    std::filesystem::create_directories(dir.path() / "Interface" / "Amer" / "Faces");
    // A 5 x 3 picture: these dimensions, read back below, show that this very file was loaded.
    const std::vector<uint32_t> red(5 * 3, 0xFFFF0000u);
    std::ofstream(dir.path() / "Interface" / "Amer" / "Faces" / "1Depot.tga", std::ios::binary)
        << test::tga_true_colour(5, 3, red, 32);
    const int32_t style = interface_style;
    interface_style = 1;
    install_face_panel_hooks();
    pjednotka depot = world_.building(8, 8, 0, 1, b_depot);
    pjednotka factory = world_.building(14, 14, 0, 1, b_factory);  // no picture of its own: none
    for (pjednotka b : {depot, factory}) free_unit_image(unit_faces()[size_t(b->id)]);  // earlier tests' images
    make_unit_image(depot->id);
    make_unit_image(factory->id);
    EXPECT_EQ(unit_faces()[size_t(depot->id)].width, 5);
    EXPECT_EQ(unit_faces()[size_t(depot->id)].height, 3);
    EXPECT_EQ(unit_faces()[size_t(factory->id)].width, 0);
    clear_face_panel_hooks();
    EXPECT_EQ(unit_face_hooks.building_category, nullptr);
    free_unit_image(unit_faces()[size_t(depot->id)]);
    free_unit_image(unit_faces()[size_t(factory->id)]);
    interface_style = style;
}

TEST_F(FaceTiles, PeopleAreShownHeroesFirstThenByStampHigherIdFirst) {
    pjednotka a = world_.person(2, 2, 1), b = world_.person(4, 2, 1), hero = world_.person(6, 2, 1),
              early = world_.person(8, 2, 1);
    a->sort_num = b->sort_num = 50;
    hero->sort_num = 90;
    hero->importance = 100;
    early->sort_num = 10;
    // The hero leads despite his late stamp of 90, then comes stamp 10. The two with stamp 50 are
    // settled by id, so `b` stands before `a`.
    rebuild();
    EXPECT_EQ(shown(0), (std::vector<int32_t>{hero->id, early->id, b->id, a->id}));
}

TEST_F(FaceTiles, OnlyAFlaggedChangeRebuildsAndARemovedUnitsTileIsFreed) {
    pjednotka keep = world_.person(2, 2, 1);
    pjednotka gone = world_.vehicle(4, 4, 0, 1);
    // Copied because the record is released before the id is compared.
    const int16_t gone_id = gone->id;
    rebuild();
    ASSERT_EQ(face_tiles.size(), 2u);
    pjednotka late = world_.building(8, 8, 0, 1, b_depot);
    // Creating the building raised the flag; lowering it shows that the table alone doesn't notice
    // a new unit.
    units_changed = false;
    update_face_tiles();
    EXPECT_EQ(face_tiles.size(), 2u) << "a new unit waits for the flag";
    EXPECT_TRUE(shown(2).empty());
    units_changed = true;
    update_face_tiles();
    EXPECT_EQ(shown(2), std::vector<int32_t>{late->id});

    // Valid until the rebuild further down frees the control, and not to be used after that.
    TDXFace* old_tile = face_panel.boxes[1]->Tiles.at(0);
    EXPECT_TRUE(old_tile->UnitPresent);
    gone->placed = 0;
    vacate_unit_hexes(gone, false);
    release_record(gone);
    // Lowered again after the release, so the next call can do no more than refresh the tiles.
    units_changed = false;
    update_face_tiles();
    EXPECT_FALSE(old_tile->UnitPresent) << "until the rebuild the tile shows the unit gone";
    units_changed = true;
    update_face_tiles();
    EXPECT_EQ(face_tiles.size(), 2u);
    EXPECT_TRUE(shown(1).empty());
    for (const tfacetile& t : face_tiles) EXPECT_NE(t.unit_id, gone_id);
    const auto& children = face_panel.boxes[1]->Children;
    EXPECT_TRUE(children.empty()) << "the tile control is freed";
    EXPECT_EQ(shown(0), std::vector<int32_t>{keep->id});
}

TEST_F(FaceTiles, EachFrameRefreshesBarsAndSelection) {
    pjednotka person = world_.person(2, 2, 1);
    test::VehicleMake solar;
    solar.engine = 2;
    pjednotka vehicle = world_.vehicle(4, 4, 0, 1, solar);
    vehicle->fuel_capacity = 200;
    vehicle->fuel = 50;
    rebuild();
    TDXFace* p = face_panel.boxes[0]->Tiles.at(0);
    TDXFace* v = face_panel.boxes[1]->Tiles.at(0);
    EXPECT_DOUBLE_EQ(p->BarValue, 1.0);
    EXPECT_EQ(p->Selection, 0);
    EXPECT_TRUE(p->SingleBar);
    EXPECT_FALSE(v->SingleBar);
    // The fuel is 50 of 200, or 0.25; the added 10 marks the colour within the same number.
    EXPECT_DOUBLE_EQ(v->SecondValue, 0.25 + 10) << "a solar engine's fuel, drawn blue";
    person->hp = 250;
    person->selected = 1;
    vehicle->selected = 1;
    info_unit = vehicle;
    person->max_hp = 500;
    // The flag is down, so this refreshes the existing tiles and `p` and `v` stay valid.
    update_face_tiles();
    EXPECT_DOUBLE_EQ(p->BarValue, 0.5);
    EXPECT_EQ(p->Selection, 1);
    EXPECT_EQ(v->Selection, 2) << "selected and the info unit";
    // A maximum of 0 must give an empty bar instead of a division by zero.
    person->max_hp = 0;
    person->selected = 0;
    update_face_tiles();
    EXPECT_DOUBLE_EQ(p->BarValue, 0.0) << "no maximum";
    EXPECT_EQ(p->Selection, 0);
}

TEST_F(FaceTiles, ClearEmptiesEveryBox) {
    world_.person(2, 2, 1);
    world_.vehicle(4, 4, 0, 1);
    world_.building(8, 8, 0, 1, b_depot);
    rebuild();
    ASSERT_EQ(face_tiles.size(), 3u);
    clear_face_tiles();
    EXPECT_TRUE(face_tiles.empty());
    EXPECT_TRUE(person_tile_order.empty());
    // Both lists are checked: `Tiles` is what the box lays out, `Children` shows whether the
    // controls themselves are gone.
    for (TFaceBox* box : face_panel.boxes) {
        EXPECT_TRUE(box->Tiles.empty());
        EXPECT_TRUE(box->Children.empty());
    }
}

TEST_F(FaceTiles, TeamMembersOffTheMapGetTilesSortedByTheirSortId) {
    pjednotka here = world_.person(2, 2, 1);
    pjednotka away = world_.person(4, 2, 1, class_soldier, 1, false);
    pjednotka gone = world_.person(6, 2, 1, class_soldier, 1, false);  // off the map, not on the team
    away->off_map_team = 1;
    here->sort_num = away->sort_num = gone->sort_num = 5;
    // Equal stamps: the higher id first, the off-map member by his sort id.
    for (const auto& [sort_id, order] : {std::pair{here->id + 50, std::vector<int32_t>{away->id, here->id}},
                                         std::pair{0, std::vector<int32_t>{here->id, away->id}}}) {
        away->off_map_sort_id = sort_id;
        rebuild();
        EXPECT_EQ(shown(0), order) << sort_id;
    }
    update_face_tiles();
    // The last round used sort id 0, so the member who is off the map is the second tile.
    EXPECT_TRUE(face_panel.boxes[0]->Tiles.at(1)->OffMap);
    EXPECT_FALSE(face_panel.boxes[0]->Tiles.at(0)->OffMap);
    // A style change asks for the tiles anew as a changed unit list does.
    face_tiles_dirty = true;
    update_face_tiles();
    EXPECT_FALSE(face_tiles_dirty);
    EXPECT_EQ(face_tiles.size(), 2u);
}

TEST_F(FaceTiles, TheTileStatesOfAFrame) {
    pjednotka plain = world_.person(2, 2, 1);
    pjednotka factory = world_.building(8, 8, 0, 1, b_factory);
    pjednotka tower = world_.building(14, 8, 0, 1, b_control_tower);
    // The operator is marked as placed so that he gets a tile, and his skill of 3 is the room that
    // the labels show.
    pjednotka operator_ = world_.occupant_for(tower, class_mechanic);
    operator_->placed = 1;
    operator_->skills[3] = 3;
    rebuild();
    const auto tile_of = [](pjednotka u) {
        for (const tfacetile& t : face_tiles)
            if (t.unit_id == u->id) return t.tile;
        // The cast gives both returns the same type, without which the lambda's return type could
        // not be deduced.
        return static_cast<TDXFace*>(nullptr);
    };
    ASSERT_TRUE(tile_of(plain) && tile_of(factory) && tile_of(operator_));
    struct tcase {
        const char* what;
        std::function<void()> set;
        pjednotka unit;
        std::function<void(const TDXFace&)> check;
    };
    // The cases share their units and run in order, so a state set by one lasts until another
    // changes it. The progress of 30, for instance, is still there when the duration becomes 0,
    // where the bar must show 0 rather than divide.
    const std::vector<tcase> cases = {
        {"a building at work shows its progress", [&] {
             factory->action = 16 + 21;
             factory->action_progress = 30;
             factory->action_duration = 120;
         }, factory, [](const TDXFace& f) {
             EXPECT_FALSE(f.SingleBar);
             EXPECT_DOUBLE_EQ(f.SecondValue, 0.25);
         }},
        {"an idle building a single bar", [&] { factory->action = 16 + 3; }, factory,
         [](const TDXFace& f) { EXPECT_TRUE(f.SingleBar); }},
        {"no work total", [&] {
             factory->action = 16 + 2;
             factory->action_duration = 0;
         }, factory, [](const TDXFace& f) { EXPECT_DOUBLE_EQ(f.SecondValue, 0.0); }},
        {"a remote operator with room", [&] {}, operator_, [](const TDXFace& f) {
             EXPECT_TRUE(f.RemoteOperator);
             EXPECT_FALSE(f.LabelShown) << "no vehicle yet, no remote order";
         }},
        {"the remote order shows the operator's room", [&] {
             input_mode = input_mode_target;
             pending_target_kind = 9;
         }, operator_, [](const TDXFace& f) {
             EXPECT_TRUE(f.LabelShown);
             EXPECT_EQ(f.Label, u"0/3");
         }},
        {"a full operator shows his count", [&] {
             input_mode = input_mode_normal;
             pending_target_kind = 0;
             // The count now equals his room of 3, so he is no longer offered as an operator, and
             // the label appears even without a pending order.
             operator_->remote_count = 3;
         }, operator_, [](const TDXFace& f) {
             EXPECT_FALSE(f.RemoteOperator);
             EXPECT_TRUE(f.LabelShown);
             EXPECT_EQ(f.Label, u"3/3");
         }},
        {"a pending unit order no one can give", [&] {
             input_mode = input_mode_target;
             pending_target_kind = 3;
         }, plain, [](const TDXFace& f) { EXPECT_EQ(f.Mode[0], 1); }},
        {"no pending order", [&] {
             input_mode = input_mode_normal;
             pending_target_kind = 0;
         }, plain, [](const TDXFace& f) { EXPECT_EQ(f.Mode[0], 0); }},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        update_face_tiles();
        c.check(*tile_of(c.unit));
        // The icons are compared with the function's own answer, first state and then place, so
        // this checks the copying into the tile and not the choice of icon.
        const auto [state, place] = unit_status_icons(c.unit);
        EXPECT_EQ(tile_of(c.unit)->Indicator1, state);
        EXPECT_EQ(tile_of(c.unit)->Indicator2, place);
    }
    // The fixture's teardown doesn't reset the input mode, so the test does.
    input_mode = input_mode_normal;
    pending_target_kind = 0;
}

TEST_F(FaceTiles, AnAlertFlashesInPhasesForASecond) {
    test::FakeClock clock;
    pjednotka unit = world_.person(2, 2, 1);
    rebuild();
    TDXFace* tile = face_panel.boxes[0]->Tiles.at(0);
    // Alert 2 appears in `Mode[3]`: the alerts are shifted by one because entry 0 is used for
    // orders. A stamp of 0 means no alert.
    unit->alert_stamps[2] = platform::tick_count();
    struct tphase {
        double after_ms;  // since the previous frame
        uint8_t shown;
    };
    // On while (now - start) mod 400 < 200, the start being the frame that first saw the alert.
    const tphase phases[] = {{0, 1}, {150, 1}, {100, 0}, {100, 0}, {100, 1}, {300, 0}, {260, 0}};
    double at = 0;
    for (const tphase& p : phases) {
        clock.advance_ms(p.after_ms);
        at += p.after_ms;
        tile->RepaintCount = 0;
        update_face_tiles();
        EXPECT_EQ(tile->Mode[3], p.shown) << at << " ms";
        EXPECT_EQ(tile->Mode[1] + tile->Mode[2] + tile->Mode[4], 0) << "only the raised alert flashes";
    }
    EXPECT_EQ(unit->alert_stamps[2], 0u) << "an alert older than a second is cleared";
    // The loop's last frame already took in the end of the alert, so a further frame at the same
    // instant finds nothing to redraw.
    tile->RepaintCount = 0;
    update_face_tiles();
    EXPECT_EQ(tile->RepaintCount, 0) << "nothing changed, nothing repainted";
}

}  // namespace
}  // namespace vnta
