// The unit information panel: the cache of texts and values and when it asks for a repaint, the
// pieces by unit kind (the wild animal's missing lines, the driver's face, the health colours, the
// factory's design pictures), the skill click's choice of a person, the hover, the frame steps
// and the skin's placing, and golden pictures of a person, a vehicle, a building and a factory.
#include "screen/info_panel.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "render/unit_faces.hpp"
#include "screen/command_panel.hpp"
#include "screen/face_panel.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_layout.hpp"
#include "screen/side_panels.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_text.hpp"
#include "widget_fixture.hpp"
#include "world/game_screen_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

constexpr int32_t text_colour = 0xE8E0C0;

// Gives the bytes of a true-colour TGA in one flat colour, stored at 24 bits a pixel. The flat
// colour makes a sampled pixel tell which picture it came from.
std::string picture(int32_t width, int32_t height, uint32_t argb) {
    return test::tga_true_colour(uint16_t(width), uint16_t(height),
                                 std::vector<uint32_t>(size_t(width) * size_t(height), argb), 24);
}
// A picture whose lower half differs from the upper (the progress bars' two halves).
std::string two_halves(int32_t width, int32_t height, uint32_t upper, uint32_t lower) {
    std::vector<uint32_t> px(size_t(width) * size_t(height), upper);
    // The split is by pixel count, so it falls on a row border just when the height is even: 16 x
    // 192 has 3072 pixels and the second colour starts at index 1536, which is row 96.
    for (size_t k = px.size() / 2; k < px.size(); ++k) px[k] = lower;
    return test::tga_true_colour(uint16_t(width), uint16_t(height), px, 24);
}

// The "IP ..." entries of style 1 (left, top, width, height).
struct tentry {
    const char* name;
    tlayout_slot slot;
};
// The names lack the "IP " prefix, which SetUp adds. "Human Desc1" and "Human Line1" share the
// place 104, 14, as do the second pair at 104, 28, so a hovered parameter's page is written over
// the name and class.
const tentry entries[] = {
    {"Human Face", {12, 20, 64, 0}},          {"Human Desc1", {104, 14, 168, 0}},
    {"Human Desc2", {104, 28, 168, 0}},       {"Human Line1", {104, 14, 168, 0}},
    {"Human Line2", {104, 28, 168, 0}},       {"Human Line3", {104, 42, 168, 0}},
    {"Human Line4", {104, 56, 168, 0}},       {"Human ParamsIcons", {12, 120, 0, 0}},
    {"Human ParamsValues", {12, 140, 0, 0}},  {"Human SkillBars", {128, 92, 0, 64}},
    {"Human SkillsIcons", {108, 92, 0, 0}},   {"Vehicle Face", {12, 20, 64, 0}},
    {"VehicleDriver Face", {12, 104, 32, 0}}, {"Vehicle Desc1", {104, 14, 168, 0}},
    {"Vehicle Desc2", {104, 28, 168, 0}},     {"Vehicle Desc3", {104, 42, 168, 0}},
    {"Vehicle Desc4", {104, 56, 168, 0}},     {"Vehicle Desc5", {104, 70, 168, 0}},
    {"Vehicle ParamsIcons", {168, 120, 0, 0}}, {"Vehicle ParamsValues", {168, 140, 0, 0}},
    {"Building Face", {12, 20, 64, 0}},       {"Building Name", {104, 14, 168, 0}},
    {"Building Level", {104, 28, 80, 0}},     {"Building Defend", {192, 28, 80, 0}},
    {"Building Power", {104, 42, 80, 0}},     {"Building Occupation", {192, 42, 80, 0}},
    {"Building CommButtonsSize", {0, 0, 0, 12}}, {"Building FactoryExt1", {104, 84, 0, 0}},
    {"Building FactoryExt2", {120, 84, 0, 0}}, {"Building FactoryVehicle", {12, 100, 0, 0}},
    {"Building FactoryVehicleText1", {50, 100, 220, 0}}, {"Building FactoryQueue1", {12, 136, 0, 0}},
    {"Building FactoryQueue2", {46, 136, 0, 0}}, {"Building FactoryQueue3", {80, 136, 0, 0}},
    {"ProgressBar Build", {104, 70, 0, 0}},   {"ProgressBar Construct", {104, 70, 0, 0}},
};

// Runs the panel on the plain test form, with no game screen behind it. Layout, pictures, clock
// and world are all supplied here. The panel reads much of its state from globals (info_unit,
// your_side, the cache, the request flags), so whatever a test sets there has to be undone in
// TearDown.
class InfoPanelTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        interface_style = 1;
        your_side = 1;
        colour_table.set("InfoPanel Text", TColorParam{{text_colour, text_colour, text_colour, text_colour},
                                                       {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10",
                                                        "tahoma_bold_10"}});
        // The same slot goes into all the styles of an entry, so the positions the tests compute
        // hold whichever style is looked up.
        for (const tentry& e : entries) {
            tlayout_entry le;
            le.StyleCount = 10;
            le.Slots.fill(e.slot);
            layout_table.set(std::string("IP ") + e.name, le);
        }
        const std::string ip = "Interface/Amer/1024/InfoPanel/";
        dir_.write(ip + "ParamsIcons.tga", picture(100, 16, 0xFF4A6A9Au));
        dir_.write(ip + "Human SkillBar.tga", picture(140, 10, 0xFF8AC060u));
        dir_.write(ip + "Human SkillBarDouble.tga", picture(140, 10, 0xFFE0C050u));
        dir_.write(ip + "Human SkillsIcons.tga", two_halves(16, 192, 0xFFC04040u, 0xFF40C080u));
        dir_.write(ip + "ProgressBar Build.tga", two_halves(160, 16, 0xFF1A2014u, 0xFF60A0E0u));
        dir_.write(ip + "ProgressBar Construct.tga", two_halves(160, 16, 0xFF1A2014u, 0xFFC080E0u));
        // A strip 12 * 225 = 2700 pixels wide and 12 high; the height agrees with the 12 in the
        // "Building CommButtonsSize" entry.
        dir_.write(ip + "Buttons Small.tga", picture(12 * 225, 12, 0xFFA0A000u));
        dir_.write("Interface/Amer/1024/InfoPanelFaces/None.tga", picture(32, 24, 0xFF202820u));
        // The one design picture on disk. The factory tests count on it: design 1, 1, 1, 3 of
        // nation 1 finds this file, while other designs fall back to None.tga.
        dir_.write("Interface/Amer/1024/InfoPanelFaces/vehimg-u-01-01-01-03.tga", picture(32, 24, 0xFF304058u));
        dir_.write("Interface/Amer/1024/GameScreen/InfoPanel.tga", picture(280, 168, 0xFF2A3424u));
        // 10000 ms given in nanoseconds. The LL matters, since the product 10,000,000,000 does not
        // fit in 32 bits.
        clock_.set_ns(10000LL * 1000000);
        create_info_panel(*form_);
        // The bounds equal the 280 x 168 background written above, and the halves divide the
        // height as 80 + 88 = 168. They are set before SizeCanvas, which makes the canvas the
        // tests read pixels from.
        info_panel->SetBounds(0, 300, 280, 168);
        info_panel->Sub[0]->SetBounds(0, 0, 280, 80);
        info_panel->Sub[1]->SetBounds(0, 80, 280, 88);
        info_panel->LoadBackground();
        info_panel->SizeCanvas();
        // An empty cache and lowered flags give each test a known start: a refresh request seen
        // later comes from the test's own updates and not from the creation of the panel.
        info_panel_cache = tinfo_panel{};
        unit_panel_refresh_requested = unit_panel_full_refresh_requested = false;
    }
    void TearDown() override {
        // The face table is global and indexed by unit id. A picture left here would turn up on
        // the unit that gets the same id in the next test.
        for (auto& image : unit_faces()) free_unit_image(image);
        // The control tree goes while info_panel still points to it; clear_info_panel follows. The
        // base TearDown comes last because SetUp built the panel on the base fixture's form.
        if (info_panel) destroy_control_tree(info_panel);
        clear_info_panel();
        info_panel_cache = tinfo_panel{};
        unit_panel_refresh_requested = unit_panel_full_refresh_requested = false;
        layout_table.clear();
        hot_control = nullptr;
        your_side = 0;
        info_unit = nullptr;
        WidgetTest::TearDown();
    }
    // The unit shown and painted in full.
    void show(pjednotka u) {
        // The order counts: info_unit overrides any selection, the update fills the cache for that
        // unit, and Rebuild then paints from the cache and lays out Areas anew. Pointers into
        // Areas taken before a call to show must not be used after it.
        info_unit = u;
        update_unit_info_texts();
        info_panel->Rebuild(true);
    }
    // A face picture for the unit (its colour plain).
    static void give_face(pjednotka u, int32_t w, int32_t h, int32_t rgb) {
        // Faces are kept as 16-bit pixels, so the RGB value is converted before it fills the w x h
        // block. The unit's id is the index into the table, so the unit must already exist in the
        // world.
        std::vector<uint16_t> px(size_t(w) * size_t(h), rgb_to_pixel16(rgb));
        set_unit_image(unit_faces()[size_t(u->id)], px.data(), w, h);
    }
    int areas_of(int32_t kind) const {
        int n = 0;
        for (const tinfoarea& a : info_panel->Areas) n += a.kind == kind;
        return n;
    }
    // Reads one 16-bit pixel of the panel's own canvas, not of the screen. The pitch is in bytes,
    // hence the division by 2 to step in pixels. There is no range check: x must stay below 280
    // and y below 168. A canvas that cannot be locked reads as 0.
    uint16_t canvas_at(int32_t x, int32_t y) {
        TSurf* c = info_panel->InfoPanelCanvas.get();
        if (!c->Lock()) return 0;
        const uint16_t p = c->pixels[size_t(y) * size_t(c->pitch / 2) + size_t(x)];
        c->Unlock();
        return p;
    }
    // A mouse event at the panel point.
    bool mouse(uint8_t kind, int32_t x, int32_t y) {
        // Hands the event straight to the panel with inside already set, so no hit test by the
        // desktop takes part and X and Y are the panel's own coordinates. The result is what
        // HandleEvent returns, true for a click it used.
        tdxevent e;
        e.kind = kind;
        e.is_mouse = true;
        e.inside = true;
        e.X = x;
        e.Y = y;
        return info_panel->HandleEvent(e);
    }
    test::FakeClock clock_;
    test::TestWorld world_{30, 30};
};

// Builds the choice up step by step: two selected persons give the later one, a selected machine
// beats both, and info_unit beats the machine. The vehicle is made before the depot and so has the
// lower id, which is why it wins until it is taken off the map.
TEST_F(InfoPanelTest, TheShownUnitIsTheInfoUnitElseTheFirstSelectedMachineElseTheLastPerson) {
    pjednotka p1 = world_.person(2, 2, 1), p2 = world_.person(4, 2, 1);
    pjednotka v = world_.vehicle(6, 6, 0, 1), b = world_.building(10, 10, 0, 1, b_depot);
    EXPECT_EQ(info_panel_unit(), nullptr) << "nothing selected";
    p1->selected = p2->selected = 1;
    EXPECT_EQ(info_panel_unit(), p2) << "the last person";
    b->selected = v->selected = 1;
    EXPECT_EQ(info_panel_unit(), v) << "the first vehicle or building by id";
    v->placed = 0;
    EXPECT_EQ(info_panel_unit(), b) << "a unit off the map does not count";
    info_unit = p1;
    EXPECT_EQ(info_panel_unit(), p1);
}

// Follows the cache through one pass after another. A changed text or watched value raises
// unit_panel_refresh_requested, a changed health fraction raises just bar_changed, and an
// unchanged unit raises neither.
TEST_F(InfoPanelTest, ANewUnitRebuildsEveryTextAndOnlyChangesAskForARepaint) {
    pjednotka p = world_.person(2, 2, 1);
    pjednotka v = world_.vehicle(6, 6, 0, 1);
    info_unit = p;
    update_unit_info_texts();
    EXPECT_EQ(info_panel_cache.unit_id, p->id);
    EXPECT_EQ(info_panel_cache.kind, kind_person);
    EXPECT_TRUE(unit_panel_refresh_requested) << "a new unit";
    EXPECT_FALSE(info_panel_cache.force_refresh);
    EXPECT_EQ(info_panel_cache.lines[1], human_name_text(p));
    EXPECT_EQ(info_panel_cache.value_texts[1], unit_info_value_text(p));
    EXPECT_EQ(info_panel_cache.skill_levels[1], p->skills[1]);

    // Lowered by hand, a job info_panel_frame_step does on the real screen. Without this the next
    // check would see the request left over from the new unit.
    unit_panel_refresh_requested = false;
    update_unit_info_texts();
    EXPECT_FALSE(unit_panel_refresh_requested) << "nothing changed";
    p->armour += 3;
    update_unit_info_texts();
    EXPECT_TRUE(unit_panel_refresh_requested) << "a watched value changed";
    EXPECT_EQ(info_panel_cache.values[2], p->armour);

    // A vehicle's health: the bar changes, a partial repaint is enough.
    info_unit = v;
    // Two passes make a quiet start: the first takes the vehicle over as a new unit, the second
    // finds nothing different. The drop to 400 of 1000 is then the sole change, and the fraction
    // becomes 0.4.
    v->max_hp = 1000;
    v->hp = 1000;
    update_unit_info_texts();
    unit_panel_refresh_requested = false;
    update_unit_info_texts();
    EXPECT_FALSE(info_panel_cache.bar_changed);
    v->hp = 400;
    update_unit_info_texts();
    EXPECT_TRUE(info_panel_cache.bar_changed);
    EXPECT_DOUBLE_EQ(info_panel_cache.health_fraction, 0.4);
    EXPECT_FALSE(unit_panel_refresh_requested) << "health alone is a bar";
    // With health still at 400 this pass finds no difference. bar_changed thus describes one pass,
    // unlike the refresh request, which stays up until it is taken.
    update_unit_info_texts();
    EXPECT_FALSE(info_panel_cache.bar_changed) << "each pass starts clean";

    // The core's full-refresh request rebuilds the lines.
    info_panel_cache.lines[1] = u"stale";
    // Unit and values are the same as in the last pass, so nothing but this request can replace
    // the planted "stale" line. The update also lowers the flag itself.
    unit_panel_full_refresh_requested = true;
    update_unit_info_texts();
    EXPECT_FALSE(unit_panel_full_refresh_requested);
    EXPECT_EQ(info_panel_cache.lines[1], chassis_name_text(v));

    // No unit of this test was ever selected, so without info_unit there is nothing to show and
    // the cache falls back to id 0 and kind 0.
    info_unit = nullptr;
    update_unit_info_texts();
    EXPECT_EQ(info_panel_cache.unit_id, 0);
    EXPECT_EQ(info_panel_cache.kind, 0);
}

// Both units get the same name, so a blank name line for the tiger comes from its being wild and
// not from an empty text. Names are looked for as ink: a pixel in the 60 x 10 block at the first
// line that differs from 0x0000FF, the colour the canvas has where nothing is written.
TEST_F(InfoPanelTest, AWildAnimalShowsNoNameParametersOrSkills) {
    pjednotka soldier = world_.person(2, 2, 1);
    pjednotka tiger = world_.person(4, 4, 0, class_tiger);
    soldier->name = tiger->name = "Ann Bo";
    ASSERT_TRUE(is_wild_creature(tiger));
    show(soldier);
    EXPECT_EQ(areas_of(info_area_parameter), 5);
    EXPECT_EQ(areas_of(info_area_skill), 4);
    const int32_t name_x = 104, name_y = 14;
    bool name_ink = false;
    for (int32_t x = name_x; x < name_x + 60; ++x)
        for (int32_t y = name_y; y < name_y + 10; ++y) name_ink = name_ink || canvas_at(x, y) != rgb_to_pixel16(0x0000FF);
    EXPECT_TRUE(name_ink) << "the soldier's name is written";
    show(tiger);
    EXPECT_EQ(areas_of(info_area_parameter), 0);
    EXPECT_EQ(areas_of(info_area_skill), 0);
    bool ink = false;
    for (int32_t x = name_x; x < name_x + 60; ++x)
        for (int32_t y = name_y; y < name_y + 10; ++y) ink = ink || canvas_at(x, y) != rgb_to_pixel16(0x0000FF);
    EXPECT_FALSE(ink) << "no name";
    tiger->side = 1;  // an own animal shows its parameters
    show(tiger);
    EXPECT_EQ(areas_of(info_area_parameter), 5);
}

// Painting decides both the face area and ClickedUnit, so the two are checked right after show,
// before any mouse event. A driver inside and a remote operator linked through remote_driver count
// alike; with neither, ClickedUnit is -1.
TEST_F(InfoPanelTest, TheDriversFaceIsShownOnlyWithADriverOrOperator) {
    test::VehicleMake remote;
    remote.control = control_remote;
    struct tcase {
        const char* what;
        pjednotka vehicle;
        pjednotka face;  // the unit the face selects, nil none
    };
    pjednotka manned = world_.vehicle(2, 2, 0, 1);
    pjednotka driver = world_.driver_for(manned);
    pjednotka operated = world_.vehicle(6, 6, 0, 1, remote);
    pjednotka op = world_.person(8, 8, 1, class_mechanic);
    operated->remote_driver = op;
    const tcase cases[] = {
        {"no crew", world_.vehicle(12, 12, 0, 1), nullptr},
        {"a driver", manned, driver},
        {"a remote operator", operated, op},
    };
    for (const tcase& c : cases) {
        show(c.vehicle);
        EXPECT_EQ(areas_of(info_area_face), c.face ? 1 : 0) << c.what;
        EXPECT_EQ(info_panel->ClickedUnit, c.face ? c.face->id : -1) << c.what;
    }
    // A click on the face selects the driver.
    show(manned);
    // Looked up after the manned vehicle is shown again, because the loop above ended on another
    // vehicle and its areas. The click point is copied out of the area before the first event is
    // sent.
    const tinfoarea* face = nullptr;
    for (const tinfoarea& a : info_panel->Areas)
        if (a.kind == info_area_face) face = &a;
    ASSERT_NE(face, nullptr);
    const int32_t x = face->left + 2, y = face->top + 2;
    EXPECT_EQ(face->text, get_lang_text(360));
    // The move comes before the click, as with a real mouse: it sets HoveredKind and makes the
    // panel the hot control. Leaving all areas undoes both.
    mouse(ev_mouse_move, x, y);
    EXPECT_EQ(info_panel->HoveredKind, info_area_face);
    EXPECT_EQ(hot_control, info_panel);
    EXPECT_TRUE(mouse(ev_left_down, x, y));
    EXPECT_TRUE(driver->selected & 1);
    mouse(ev_mouse_move, 270, 2);  // off every area
    EXPECT_EQ(info_panel->HoveredKind, -1);
    EXPECT_EQ(hot_control, nullptr);
}

// The cases sit on both sides of each border, which shows that the borders belong to the lower
// colour: 501 of 1000 is green but 500 is yellow, 251 is yellow but 250 is red.
TEST_F(InfoPanelTest, TheHealthBarIsGreenAboveHalfYellowAboveAQuarterElseRed) {
    pjednotka b = world_.building(10, 10, 0, 1, b_depot);
    struct tcase {
        int32_t hp;
        int32_t colour;
    };
    const tcase cases[] = {{1000, 0x46D646}, {501, 0x46D646}, {500, 0xFFFF00}, {251, 0xFFFF00}, {250, 0xFF0000}, {10, 0xFF0000}};
    b->max_hp = 1000;
    for (const tcase& c : cases) {
        b->hp = c.hp;
        show(b);
        // The bar of "Building Face" (12, 20, height 64) lies at rows 12..14, filled from x 12.
        EXPECT_EQ(canvas_at(12, 13), rgb_to_pixel16(c.colour)) << c.hp;
        // The filled length is rounded to whole pixels of 64: health 501 gives 32.06, so 32, and
        // health 10 gives 0.64, so 1, which leaves column 12 red and column 13 black. At full
        // health the black pixel checked is column 76, just past the fill.
        const int32_t filled = static_cast<int32_t>(std::nearbyint(64.0 * c.hp / 1000));
        EXPECT_EQ(canvas_at(12 + filled, 13), rgb_to_pixel16(0)) << c.hp << ": the rest is black";
    }
}

// The file name is made of the nation's letter and four two-digit parts, so 1, 1, 1, 3 of nation 1
// becomes u-01-01-01-03. None.tga is the answer both when the name can be made but no such file
// exists (part 4, nations 2 and 3) and when no name can be made (nation 7, part 300).
TEST_F(InfoPanelTest, AFactoryDesignWithoutItsPictureShowsNone) {
    struct tcase {
        int32_t nation;
        std::array<int32_t, 4> design;
        const char* picture;
    };
    const tcase cases[] = {
        {1, {1, 1, 1, 3}, "InfoPanelFaces\\vehimg-u-01-01-01-03.tga"},
        {1, {1, 1, 1, 4}, "InfoPanelFaces\\None.tga"},
        {2, {1, 1, 1, 3}, "InfoPanelFaces\\None.tga"},
        {7, {1, 1, 1, 3}, "InfoPanelFaces\\None.tga"},   // no such nation
        {1, {1, 1, 1, 300}, "InfoPanelFaces\\None.tga"},  // no two-digit part
    };
    for (const tcase& c : cases) EXPECT_EQ(factory_design_picture(c.nation, c.design), c.picture) << c.design[3];
    EXPECT_EQ(factory_design_picture(3, {12, 3, 2, 45}), "InfoPanelFaces\\None.tga");
}

// The search walks the ids from the one after the shown unit and wraps round. Here the order is c,
// d, enemy, a, b. A person replaces the choice just by a higher level than the best so far, and an
// equal of the shown unit serves when nobody is better. The enemy's 10 never counts, as he is on
// side 2.
TEST_F(InfoPanelTest, ASkillClickSelectsTheBestOwnPersonElseTheNextEqualOne) {
    pjednotka a = world_.person(2, 2, 1), b = world_.person(4, 2, 1), shown = world_.person(6, 2, 1),
              c = world_.person(8, 2, 1), d = world_.person(10, 2, 1);
    pjednotka enemy = world_.person(12, 2, 2);
    for (pjednotka p : {a, b, shown, c, d, enemy}) p->skills[2] = 5;
    info_unit = shown;
    update_unit_info_texts();
    EXPECT_EQ(best_person_for_skill(2), c) << "no one better: the next equal one after the shown unit";
    a->skills[2] = 6;
    b->skills[2] = 7;
    enemy->skills[2] = 10;
    EXPECT_EQ(best_person_for_skill(2), b) << "the walk wraps to id 1; the last to raise the best wins";
    d->skills[2] = 7;
    EXPECT_EQ(best_person_for_skill(2), d) << "d raised it first; b only equals it";
    d->placed = 0;
    EXPECT_EQ(best_person_for_skill(2), b) << "off the map does not count";
    // Skill levels are indexed from 1, so index 0 names no skill and yields nobody.
    EXPECT_EQ(best_person_for_skill(0), nullptr);

    // Through the panel: the second skill's row.
    d->placed = 1;
    // Now the shown unit and b both have 7 and the other own persons 1. Nobody is better, so the
    // walk passes c, d and a and ends at b, the next equal one.
    shown->skills[2] = 7;
    b->skills[2] = 7;
    a->skills[2] = c->skills[2] = d->skills[2] = 1;
    // The levels are changed before this call, so the cache and the rows of Areas are made from
    // the new values.
    show(shown);
    const tinfoarea* row = nullptr;
    for (const tinfoarea& area : info_panel->Areas)
        if (area.kind == info_area_skill && area.index == 2) row = &area;
    ASSERT_NE(row, nullptr);
    const int32_t x = row->left + 3, y = row->top + 2;
    mouse(ev_mouse_move, x, y);
    EXPECT_EQ(info_panel->HoveredIndex, 2);
    EXPECT_TRUE(mouse(ev_left_down, x, y));
    EXPECT_TRUE(b->selected & 1) << "the next one with the same level";
}

// Compares a hash of the text block before, during and after the hover. That the last equals the
// first shows that leaving the panel brings back the very same pixels, not merely some text.
TEST_F(InfoPanelTest, HoveringAParameterShowsItsPageInTheLines) {
    pjednotka p = world_.person(2, 2, 1);
    show(p);
    const tinfoarea* speed = nullptr;
    for (const tinfoarea& a : info_panel->Areas)
        if (a.kind == info_area_parameter && a.index == 1) speed = &a;
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text, unit_info_value_text(p));
    const int32_t x = speed->left + 2, y = speed->top + 2;
    TSurf* canvas = info_panel->InfoPanelCanvas.get();
    auto lines_crc = [&] {
        uint32_t h = 0;
        // Rows 14 to 69 and columns 104 to 271 cover all four "Human Line" entries, whose tops are
        // 14, 28, 42 and 56 and whose width is 168. The unsigned hash simply wraps, and the order
        // of the pixels affects it.
        for (int32_t yy = 14; yy < 70; ++yy)
            for (int32_t xx = 104; xx < 272; ++xx) h = h * 31 + canvas_at(xx, yy);
        return h;
    };
    (void)canvas;
    const uint32_t plain = lines_crc();
    mouse(ev_mouse_move, x, y);
    EXPECT_EQ(info_panel->HoveredKind, info_area_parameter);
    EXPECT_NE(lines_crc(), plain) << "the page's rows replace name and class";
    info_panel->MouseLeave();
    EXPECT_EQ(info_panel->HoveredKind, -1);
    EXPECT_EQ(lines_crc(), plain);
}

// The same pointer on the second call proves the cache. A bare name gets its folder and ending
// added, and a missing file gives nullptr. The surface in first is not touched after FreePictures,
// which empties the cache.
TEST_F(InfoPanelTest, APictureIsLoadedOnceUntilThePanelFreesIt) {
    TSurf* first = info_panel->Picture("ParamsIcons");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 100);
    EXPECT_EQ(info_panel->Picture("ParamsIcons"), first);
    EXPECT_EQ(info_panel->Picture("InfoPanelFaces\\None.TGA")->width, 32) << "a .TGA name is taken as given";
    EXPECT_EQ(info_panel->Picture("Missing"), nullptr);
    info_panel->FreePictures();
    EXPECT_TRUE(info_panel->Pictures.empty());
}

TEST_F(InfoPanelTest, LayoutValuesFarOutOfRangeDrawNothingAmiss) {
    for (const tentry& e : entries) {
        tlayout_entry le;
        le.StyleCount = 10;
        // Left and top lie 3 away from the ends of the 32-bit range, so adding even a small offset
        // to an unchecked value would overflow. The areas must come out no wider than 16384 * 80 /
        // 64 = 20480.
        le.Slots.fill(tlayout_slot{INT32_MAX - 3, INT32_MIN + 3, INT32_MAX, INT32_MAX});
        layout_table.set(std::string("IP ") + e.name, le);
    }
    pjednotka f = world_.building(10, 10, 0, 1, b_factory);
    // Action 23 with a design in construct is the same state as in the producing factory's golden
    // picture, so the production pieces meet the extreme slots too.
    f->action = 23;
    f->construct = {0, 1, 1, 1, 3};
    for (pjednotka u : {world_.person(2, 2, 1), world_.vehicle(6, 6, 0, 1), f}) {
        show(u);
        for (const tinfoarea& a : info_panel->Areas) EXPECT_LE(a.width, 16384 * 80 / 64) << "bounded";
    }
}

// ---- golden pictures ----

class InfoPanelGolden : public InfoPanelTest {
protected:
    // The three words are fixed here, so their pixels in the golden pictures do not hang on a
    // language file. The panel must be visible for render to draw it.
    void SetUp() override {
        InfoPanelTest::SetUp();
        lang_overrides.items.push_back({366, u"Def"});
        lang_overrides.items.push_back({367, u"Lvl"});
        lang_overrides.items.push_back({398, u"Building"});
        info_panel->Visible = true;
    }
    ::testing::AssertionResult pinned(const std::string& name) {
        // Draws the form first, then compares the panel's part with the stored picture of that
        // name. Any change to the fixture's colours, slots or pictures therefore changes all four
        // golden pictures.
        render();
        return golden(name, *info_panel, VNTA_GOLDEN_DIR);
    }
};

TEST_F(InfoPanelGolden, Person) {
    pjednotka p = world_.person(2, 2, 1, class_mechanic);
    p->name = "Tom Orin Vask";
    // The first number belongs to the unused index 0; the four skills are 3, 6, 9 and 2, different
    // so that a swapped row shows.
    p->skills = {0, 3, 6, 9, 2};
    p->max_hp = 1000;
    p->hp = 700;
    give_face(p, 80, 100, 0xC09070);
    show(p);
    EXPECT_TRUE(pinned("info_panel_person"));
}

TEST_F(InfoPanelGolden, Vehicle) {
    test::VehicleMake make;
    make.weapon = 3;
    pjednotka v = world_.vehicle(6, 6, 0, 1, make);
    v->max_hp = 1000;
    // 300 of 1000 falls in the yellow band. Vehicle and driver get faces of different colours, so
    // the picture shows which one lands in which slot.
    v->hp = 300;
    pjednotka driver = world_.driver_for(v);
    give_face(v, 80, 100, 0x506080);
    give_face(driver, 80, 100, 0xC09070);
    show(v);
    EXPECT_TRUE(pinned("info_panel_vehicle"));
}

TEST_F(InfoPanelGolden, BuildingUnderConstruction) {
    pjednotka b = world_.building(10, 10, 0, 1, b_depot);
    b->max_hp = 1000;
    // Exactly half health, which still counts as yellow, and below it an action at 30 of 120, a
    // quarter of its length.
    b->hp = 500;
    b->level = 2;
    b->action = 18;
    b->action_progress = 30;
    b->action_duration = 120;
    give_face(b, 80, 100, 0x808060);
    show(b);
    EXPECT_TRUE(pinned("info_panel_building"));
}

TEST_F(InfoPanelGolden, FactoryProducing) {
    pjednotka f = world_.building(10, 10, 0, 1, b_factory);
    pjednotka track = world_.building(14, 14, 0, 1, b_ext_track);
    f->extensions[1] = track;
    f->max_hp = 1000;
    f->hp = 900;
    f->action = 23;
    f->action_progress = 60;
    f->action_duration = 100;
    // The last four numbers are the design 1, 1, 1, 3, for which the fixture wrote a picture, so
    // the vehicle in work can be told from the queued ones.
    f->construct = {0, 1, 1, 1, 3};
    // A task packs the design's four parts into two numbers, low byte first: 1 + 256 * 1 = 257
    // holds 1 and 1, and 1 + 256 * 4 = 1025 holds 1 and 4. Together they are 1, 1, 1, 4, which has
    // no file.
    for (const auto& [param1, param2] : {std::pair{1 + 256 * 1, 1 + 256 * 4}, std::pair{0, 0}}) {
        ttasknode* t = append_task(f, 0);  // a design without a picture, then an empty one
        t->letter = 'j';
        t->param1 = param1;
        t->param2 = param2;
    }
    f->tasks->cycle = true;  // a repeated queue: the patrol icon follows
    give_face(f, 80, 100, 0x607060);
    show(f);
    EXPECT_TRUE(pinned("info_panel_factory"));
}

// ---- the screen's steps and the skin ----

class InfoPanelScreen : public test::WidgetTest {
protected:
    // Here the game screen itself is created and brings the info panel with it. The background is
    // written in two sizes because LoadSkin is tried with a 1024 and an 800 style.
    void SetUp() override {
        WidgetTest::SetUp();
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        dir_.write("Interface/Amer/1024/GameScreen/InfoPanel.tga", picture(280, 168, 0xFF2A3424u));
        dir_.write("Interface/Amer/800/GameScreen/InfoPanel.tga", picture(224, 134, 0xFF2A3424u));
        form_->Hide();
        screen_ = TDXControl::Create<TGameScreen>(desktop, 0, 0, 640, 480, u"GameScreen");
        clock_.set_ns(50000LL * 1000000);
    }
    // Destroys the screen before its pointer is cleared, then puts back the globals that LoadSkin
    // and the tests change, among them the remembered style and the game's screen mode.
    void TearDown() override {
        if (screen_) destroy_control_tree(screen_);
        the_game_screen = nullptr;
        layout_table.clear();
        remembered_skin_style = -1;
        interface_style = 1;
        side_panels = tsidepanels{};
        info_panel_cache = tinfo_panel{};
        unit_panel_refresh_requested = unit_panel_full_refresh_requested = false;
        info_unit = nullptr;
        screen_modes.modes[3] = game_mode_;
        WidgetTest::TearDown();
    }
    test::FakeClock clock_;
    TGameScreen* screen_ = nullptr;
    // Copied when the fixture is constructed, before SetUp or a test can overwrite modes[3], so
    // TearDown has the former mode to restore.
    const tscreen_mode game_mode_ = screen_modes.modes[3];
};

// The panel sits on the bottom edge: its top is 768 - 168 = 600 in the first case and 600 - 134 =
// 466 in the second. The upper half keeps its 80 rows in both; the lower takes the rest, 88 or 54.
TEST_F(InfoPanelScreen, TheSkinPlacesThePanelAndItsHalvesAtTheBottomLeft) {
    struct tcase {
        int32_t style, width, height;
        int32_t panel_width, panel_height;
    };
    for (const tcase& c : {tcase{1, 1024, 768, 280, 168}, tcase{4, 800, 600, 224, 134}}) {
        screen_width = c.width;
        screen_height = c.height;
        screen_modes.modes[3] = {c.width, c.height};  // the skin lays out the game's screen mode
        ASSERT_NE(info_panel, nullptr);
        info_panel->Picture("anything");  // an entry of the picture cache
        // Lowered first, so that finding it raised afterwards can be put down to LoadSkin.
        info_panel_cache.force_refresh = false;
        screen_->LoadSkin(c.style);
        const TInfoPanel& p = *info_panel;
        EXPECT_EQ((std::array{p.Left, p.Top, p.Width, p.Height}),
                  (std::array{0, c.height - c.panel_height, c.panel_width, c.panel_height}))
            << c.style;
        EXPECT_EQ((std::array{p.Sub[0]->Left, p.Sub[0]->Top, p.Sub[0]->Width, p.Sub[0]->Height}),
                  (std::array{0, 0, c.panel_width, 80}));
        EXPECT_EQ((std::array{p.Sub[1]->Left, p.Sub[1]->Top, p.Sub[1]->Width, p.Sub[1]->Height}),
                  (std::array{0, 80, c.panel_width, c.panel_height - 80}));
        EXPECT_EQ(p.InfoPanelCanvas->width, c.panel_width);
        EXPECT_EQ(p.InfoPanelCanvas->height, c.panel_height);
        EXPECT_TRUE(p.Pictures.empty()) << "the style's pictures are loaded anew";
        EXPECT_TRUE(info_panel_cache.force_refresh) << "and every text rebuilt";
        EXPECT_TRUE(p.Visible);
    }
}

// The clock starts at 50000 ms. The first step rebuilds at once; at 50100 the request has to wait;
// at 50201, 201 ms after the last rebuild, it is carried out. At 50211 the wait would not be over,
// but a different unit skips it.
TEST_F(InfoPanelScreen, ARefreshRequestRebuildsAtMostEveryTwoHundredMilliseconds) {
    test::TestWorld world(20, 20);
    your_side = 1;
    pjednotka p = world.person(2, 2, 1);
    pjednotka q = world.person(4, 2, 1);
    info_unit = p;
    // A marker value: it turns into 70 when the step forces a new command page and stays 3 when
    // the unit is the same.
    screen_->CommPanel->RequestedPage = 3;
    info_panel_frame_step();
    EXPECT_EQ(screen_->LastShownInfoUnit, p->id);
    EXPECT_EQ(screen_->CommPanel->RequestedPage, 70) << "a new unit forces a new command page";
    EXPECT_FALSE(unit_panel_refresh_requested) << "the screen took the request";
    EXPECT_FALSE(screen_->InfoRefreshPending) << "rebuilt at once";
    EXPECT_EQ(screen_->LastInfoRefresh, 50000u);

    screen_->CommPanel->RequestedPage = 3;
    p->armour += 1;  // a change: a request
    clock_.advance_ms(100);
    info_panel_frame_step();
    EXPECT_TRUE(screen_->InfoRefreshPending) << "too soon";
    EXPECT_EQ(screen_->CommPanel->RequestedPage, 3) << "the same unit keeps its page";
    clock_.advance_ms(101);
    info_panel_frame_step();
    EXPECT_FALSE(screen_->InfoRefreshPending);
    EXPECT_EQ(screen_->LastInfoRefresh, 50201u);

    info_unit = q;
    clock_.advance_ms(10);
    info_panel_frame_step();
    EXPECT_FALSE(screen_->InfoRefreshPending) << "another unit is painted at once";
    EXPECT_EQ(screen_->LastShownInfoUnit, q->id);
    // Reset here because this fixture's TearDown leaves your_side alone.
    your_side = 0;
}

TEST_F(InfoPanelScreen, AfterTheCommandPanelABarRepaintsThePanelAndTheSpeedBarFollowsTheGame) {
    test::TestWorld world(20, 20);
    your_side = 1;
    pjednotka v = world.vehicle(4, 4, 0, 1);
    v->max_hp = 100;
    v->hp = 100;
    info_unit = v;
    // The step takes the vehicle over, and the extra update after it leaves bar_changed down. The
    // repaint counts are then zeroed, so they count just what update_info_panels causes.
    info_panel_frame_step();
    update_unit_info_texts();
    ASSERT_FALSE(info_panel_cache.bar_changed);
    info_panel->RepaintCount = info_panel->Sub[0]->RepaintCount = 0;
    update_info_panels();
    EXPECT_EQ(info_panel->RepaintCount, 0) << "nothing changed";
    EXPECT_GT(info_panel->Sub[0]->RepaintCount, 0) << "the upper half every frame";
    v->hp = 50;
    // The update has to run before update_info_panels, since it is what compares the health with
    // the cache and raises the flag that the repaint follows.
    update_unit_info_texts();
    ASSERT_TRUE(info_panel_cache.bar_changed);
    update_info_panels();
    EXPECT_GT(info_panel->RepaintCount, 0) << "the bar repainted";

    // The bar follows game_speed from 4 to 6. Afterwards it must hold 6 twice, for speed 0 and for
    // a changed speed in multiplayer, so an unwanted move would show.
    screen_->SpeedBar->SetPosition(4);
    game_speed = 6;
    update_info_panels();
    EXPECT_EQ(screen_->SpeedBar->Position, 6) << "a script changed the speed";
    game_speed = 0;
    update_info_panels();
    EXPECT_EQ(screen_->SpeedBar->Position, 6) << "no position stands for speed 0";
    multiplayer = true;
    game_speed = 2;
    update_info_panels();
    EXPECT_EQ(screen_->SpeedBar->Position, 6) << "not in multiplayer";
    multiplayer = false;
    for (TDXSplitter* s : face_panel.splitters) EXPECT_TRUE(s->Visible) << "no message log is shown";
    game_speed = 4;
    your_side = 0;
}

// The entry update_unit_info_texts holds info_panel_frame_step and not the function of its own
// name: the core's call thus runs the whole step, with the waiting time and the command page, and
// not the bare cache update.
TEST_F(InfoPanelScreen, TheScreensEntriesAreInstalledWithIt) {
    install_game_screen();
    EXPECT_EQ(game_screen_entries.update_unit_info_texts, &info_panel_frame_step);
    EXPECT_EQ(game_screen_entries.update_panels, &update_info_panels);
    clear_game_screen_hooks();
    EXPECT_EQ(game_screen_entries.update_panels, nullptr);
}

}  // namespace
}  // namespace vnta
