// The team selection's rules: the check texts, Hire and Remove between the groups, the sort
// boxes, the face panels' grid, skill rows, dragging and their two guards, and the information
// panel's bars.
#include "menus/team_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "menus/face_panels.hpp"
#include "menus/team_info_panel.hpp"
#include "render/unit_faces.hpp"
#include "script/campaign_screens.hpp"
#include "support/test_world.hpp"
#include "ui/modal_loop.hpp"
#include "ui/skinned_buttons.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "sim/unit_info_texts.hpp"
#include "world/def_buildings.hpp"
#include "ui/widget_fixture.hpp"
#include "world/def_texts.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta::test {
namespace {

// Replaces the whole override table, so that expected texts do not depend on the language data.
// The table is global and keeps these entries until it is cleared or filled again.
void set_texts(const std::vector<std::pair<int32_t, std::u16string>>& texts) {
    lang_overrides.items.clear();
    for (const auto& [n, t] : texts) lang_overrides.items.push_back({n, t});
}

const std::vector<std::pair<int32_t, std::u16string>> check_texts = {
    {721, u"min %s"},        {722, u"max %s"},          {723, u"cmin %s %s"}, {724, u"cmax %s %s"},
    {725, u"crange %s %s %s"}, {726, u"none %s"},       {727, u"cexact %s %s"}, {728, u"exact %s"},
    {729, u"range %s %s"},
};

TEST(TeamCheck, TextsFollowTheLimitsInOrder) {
    set_texts(check_texts);
    struct tcase {
        const char* what;
        tteamlimits limits;
        std::array<int32_t, team_classes + 1> counts;
        int32_t team;
        std::vector<std::u16string> texts;
    };
    // The class maxima are set to 1000 so that a class adds no text unless a case narrows it. For
    // the team, 0 and 1000 act as no limit: 2 to 1000 gives "min 2", 0 to 2 gives "max 2", and 2
    // to 4 names both ends.
    auto limits = [](int32_t lo, int32_t hi) {
        tteamlimits l;
        l.maximum.fill(1000);
        l.team_minimum = lo;
        l.team_maximum = hi;
        return l;
    };
    std::vector<tcase> cases;
    cases.push_back({"defaults", limits(0, 1000), {}, 5, {}});
    {
        // Group 2 counts for the classes only: two in group 3 miss the exact three.
        tcase c{"exact team", limits(3, 3), {}, 2, {u"exact 3"}};
        c.counts[1] = 5;
        cases.push_back(c);
    }
    cases.push_back({"too few, open top", limits(2, 1000), {}, 1, {u"min 2"}});
    cases.push_back({"too few, range", limits(2, 4), {}, 1, {u"range 2 4"}});
    cases.push_back({"too many, no bottom", limits(0, 2), {}, 3, {u"max 2"}});
    {
        tcase c{"a class no one may take", limits(0, 1000), {}, 0, {}};
        c.limits.minimum[3] = c.limits.maximum[3] = 0;
        c.counts[3] = 1;
        c.texts = {u"none " + def_class_texts[3]};
        cases.push_back(c);
    }
    {
        // Eight failing classes: the team text first, then the first five classes.
        tcase c{"eight failing classes", limits(1, 1000), {}, 0, {u"min 1"}};
        // The class maxima stay at 1000, so these classes fail with "cmin" and not with a range.
        // Classes 6 to 8 fail too, but their texts are left out: six texts come back for nine
        // failures.
        for (int32_t k = 1; k <= 8; ++k) {
            c.limits.minimum[size_t(k)] = 2;
            if (k <= 5) c.texts.push_back(u"cmin 2 " + def_class_texts[size_t(k)]);
        }
        cases.push_back(c);
    }
    for (const tcase& c : cases) EXPECT_EQ(team_check(c.limits, c.counts, c.team), c.texts) << c.what;
    EXPECT_EQ(fill_placeholders(u"no placeholder", {u"1", u"2"}), u"no placeholder");
    EXPECT_EQ(fill_placeholders(u"%s and %s", {u"%s", u"b"}), u"%s and b");  // an argument is never refilled
    lang_overrides.items.clear();
}

TEST(TeamInfoBars, HealthAndLevelBars) {
    struct tcase {
        int32_t health, maximum, colour, width;
    };
    // The width is the share of 80 pixels: 500 of 1000 gives 40, 250 gives 20. Health above the
    // maximum is cut to the full bar and negative health to 0. A maximum of 0 has no share to work
    // out and gives colour -1, for which the width is not compared.
    const tcase cases[] = {
        {1000, 1000, 0, 80}, {500, 1000, 1, 40}, {250, 1000, 2, 20}, {0, 1000, 2, 0},
        {300, 0, -1, 0},     {2000, 1000, 0, 80}, {-50, 1000, 2, 0},
    };
    for (const tcase& c : cases) {
        const thealthbar bar = health_bar(c.health, c.maximum, 80);
        EXPECT_EQ(bar.colour, c.colour) << c.health << "/" << c.maximum;
        if (c.colour >= 0) {
            EXPECT_EQ(bar.width, c.width) << c.health << "/" << c.maximum;
        }
    }
    EXPECT_EQ(level_bar_width(80, 500, 500, 500), 80);  // the top level: the bracket collapses
    EXPECT_EQ(level_bar_width(80, 150, 100, 200), 40);
    EXPECT_EQ(level_bar_width(80, 900, 100, 200), 80);
}

TEST(FacePanelRows, SkillRowHeightByPictureHeight) {
    EXPECT_EQ(face_skill_row_height(28), 6);
    EXPECT_EQ(face_skill_row_height(65), 6);
    EXPECT_EQ(face_skill_row_height(24), 6);
    EXPECT_EQ(face_skill_row_height(20), 5);
}

// Runs the team form on the widget fixture's desktop with a test world behind it, so that panel
// items refer to real units. Tests that fill the groups with AddPerson call show to give them
// cells, then send commands or events and read the groups back.
class TeamFormTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        world_ = std::make_unique<TestWorld>();
        face_panel_hooks.review_exists = [] { return true; };
        face_panel_hooks.review_visible = [] { return false; };
        form_team_ = TDXControl::Create<TTeamForm>(desktop, 0, 0, 640, 480, u"TeamForm");
    }
    void TearDown() override {
        // The form goes before the world, because its items name units of that world. The hooks
        // are global and go back to their defaults so that these answers do not reach other tests.
        form_team_->Destroy();
        face_panel_hooks = {};
        world_.reset();
        WidgetTest::TearDown();
    }
    // A person of the class with that combat level.
    int32_t person(uint8_t cls, uint8_t combat) {
        pjednotka p = world_->person(2, 2, 1, cls, 1, false);
        p->skills[1] = combat;
        return p->id;
    }
    std::vector<int32_t> units(int32_t g) {
        std::vector<int32_t> ids;
        for (const tfaceitem* item : form_team_->Group(g)->Items) ids.push_back(item->unit);
        return ids;
    }
    // Shown; the test skin has no team templates, so the groups get their places here.
    void show() {
        form_team_->Show();
        for (int32_t g = 2; g <= 5; ++g) {
            // The four groups get the same rectangle and lie on top of each other, which is why
            // the drag test moves group 4 away. Relayout has to follow SetBounds, since the cells
            // are worked out from the new size.
            form_team_->Group(g)->SetBounds(0, 0, 400, 150);
            form_team_->Group(g)->Relayout();
        }
    }
    std::unique_ptr<TestWorld> world_;
    TTeamForm* form_team_ = nullptr;
};

TEST_F(TeamFormTest, HireAndRemoveMoveTheCurrentPersonAndShowTheNext) {
    const int32_t a = person(1, 5), b = person(1, 3), c = person(1, 1);
    form_team_->ClearSelection();
    form_team_->AddPerson(4, a, 0, 1);
    form_team_->AddPerson(4, b, 0, 1);
    form_team_->AddPerson(4, c, 0, 1);
    form_team_->AddPerson(4, 0, 0, 1);     // no unit number
    form_team_->AddPerson(6, a, 0, 1);     // no such group
    show();
    TFacePanel* g4 = form_team_->Group(4);
    ASSERT_EQ(units(4), (std::vector<int32_t>{a, b, c}));  // sorted by combat, highest first
    // ItemIndex says whom the command moves, and ShowItemInfo makes that person Current. After a
    // leaves, index 0 holds b, so repeating the command hires the group from the top: a, b, then
    // c.
    g4->ItemIndex = 0;
    g4->ShowItemInfo(0);
    form_team_->Command(716);
    EXPECT_EQ(units(3), (std::vector<int32_t>{a}));
    EXPECT_EQ(units(4), (std::vector<int32_t>{b, c}));
    // The person now at the same place of group 4 is current.
    ASSERT_NE(form_team_->Current, nullptr);
    EXPECT_EQ(form_team_->Current->unit, b);
    EXPECT_TRUE(form_team_->HireButton->Visible);
    form_team_->Command(716);
    form_team_->Command(716);
    EXPECT_EQ(units(4), std::vector<int32_t>{});
    // Group 4 emptied: its button hides, the hired person stays current.
    EXPECT_FALSE(form_team_->HireButton->Visible);
    EXPECT_TRUE(form_team_->RemoveButton->Visible);
    EXPECT_EQ(form_team_->Current->unit, c);
    // Remove goes by group 3's ItemIndex: Current is still c, yet a is the one moved back.
    form_team_->Group(3)->ItemIndex = 0;
    form_team_->Command(717);
    EXPECT_EQ(units(3), (std::vector<int32_t>{b, c}));
    EXPECT_EQ(units(4), (std::vector<int32_t>{a}));
}

TEST_F(TeamFormTest, ClassButtonsNeedTheFlagAndTheAllowedClass) {
    const int32_t a = person(1, 1);
    form_team_->ClearSelection();
    form_team_->AddPerson(3, a, 1, 1);
    form_team_->Allowed[2] = 1;
    form_team_->Allowed[8] = 1;
    show();
    form_team_->Group(3)->ShowItemInfo(0);
    std::vector<bool> shown;
    for (TDXImageButton* b : form_team_->ClassButtons) shown.push_back(b->Visible);
    // The buttons are not numbered like the classes: allowing classes 2 and 8 shows the second and
    // the sixth of seven.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, false, true, false}));
    form_team_->Command(999);  // engineer
    EXPECT_EQ(unit_by_id(a)->class_, 2);
    form_team_->Current->change_class = 0;
    // The cleared flag takes effect when the item is selected again, which sets the buttons'
    // visibility anew; the classes themselves are still allowed.
    form_team_->SelectItem(form_team_->Current);
    for (TDXImageButton* b : form_team_->ClassButtons) EXPECT_FALSE(b->Visible);
}

TEST_F(TeamFormTest, UncheckingTheCheckedSortBoxKeepsItAndDoesNotSort) {
    // a has the higher class and the lower combat, so combat highest first and class lowest first
    // both give b, a. The order alone would not show a new sort, which is why the items are
    // swapped below.
    const int32_t a = person(2, 1), b = person(1, 9);
    form_team_->ClearSelection();
    form_team_->AddPerson(3, a, 0, 1);
    form_team_->AddPerson(3, b, 0, 1);
    show();
    EXPECT_EQ(units(3), (std::vector<int32_t>{b, a}));  // key 1: combat
    form_team_->SortBoxes[4]->SetChecked(true);         // key 5: class, lowest first
    EXPECT_EQ(units(3), (std::vector<int32_t>{b, a}));
    EXPECT_FALSE(form_team_->SortBoxes[0]->Checked);
    // Put them out of the key's order: unchecking the box must not sort again.
    std::swap(form_team_->Group(3)->Items[0], form_team_->Group(3)->Items[1]);
    form_team_->SortBoxes[4]->SetChecked(false);
    // One key has to stay in force, so the box that holds it cannot be cleared by hand; checking
    // another box changes the key.
    EXPECT_TRUE(form_team_->SortBoxes[4]->Checked);
    EXPECT_EQ(units(3), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(form_team_->SortKey3, 5);
}

TEST_F(TeamFormTest, OkNeedsAnEmptyCheckAndCancelEndsTheMission) {
    set_texts(check_texts);
    const int32_t a = person(1, 1);
    form_team_->ClearSelection();
    form_team_->AddPerson(4, a, 0, 1);
    // The limit has to be set before show, as the check texts are expected as soon as the form is
    // shown. The one person sits in group 4, outside the team, so the team counts 0 and misses the
    // minimum of 1.
    form_team_->Limits.team_minimum = 1;
    show();
    EXPECT_EQ(form_team_->CheckTexts[0], u"min 1");
    EXPECT_TRUE(form_team_->CheckLabels[0]->Visible);
    EXPECT_FALSE(form_team_->CheckLabels[1]->Visible);
    form_team_->Group(4)->ItemIndex = 0;
    form_team_->Command(716);
    EXPECT_EQ(form_team_->CheckTexts[0], u"");
    form_team_->Command(485);
    EXPECT_EQ(form_team_->ModalResult, 485);
}

TEST_F(TeamFormTest, TheScriptsSelectionComesBackInPanelOrder) {
    const int32_t a = person(1, 3), b = person(1, 7), c = person(2, 1);
    tteamselection screen;
    screen.ClearSelection();
    // The script's panels map to the form's groups: hired_changeable fills group 3 and
    // not_hired_changeable group 4, and the same pair is read back when the form closes.
    screen.panels[tteamselection::hired_changeable] = {{a, true, false}, {b, true, true}};
    screen.panels[tteamselection::not_hired_changeable] = {{c, true, false}};
    screen.class_marked[1] = true;
    // The form is shown modally: Remove the current person of the team, then OK.
    int frames = 0;
    // Called for the frames of the modal loop, it goes by the state it finds. With two people in
    // group 3 it removes index 0, which is b, since combat 7 sorts before 3 even though a was
    // given first. The next frame finds one person left and presses OK. The frame limit turns a
    // step that has no effect into a failed test instead of an endless loop.
    frame_routine = [&] {
        if (++frames > 50) form_team_->ModalResult = 999;  // never reached when the steps work
        else if (units(3).size() == 2) {
            form_team_->Group(3)->ItemIndex = 0;
            form_team_->Command(717);
        } else {
            form_team_->Command(485);
        }
        desktop->Render();
        return true;
    };
    run_team_selection(screen);
    // The routine refers to locals of this test and must be gone before they are.
    frame_routine = nullptr;
    EXPECT_LT(frames, 50);
    ASSERT_EQ(screen.panels[tteamselection::hired_changeable].size(), 1u);
    EXPECT_EQ(screen.panels[tteamselection::hired_changeable][0].unit, a);
    ASSERT_EQ(screen.panels[tteamselection::not_hired_changeable].size(), 2u);
    EXPECT_EQ(screen.panels[tteamselection::not_hired_changeable][0].unit, b);  // sorted by combat
    EXPECT_TRUE(screen.panels[tteamselection::hired_changeable][0].changeable);
}

TEST_F(TeamFormTest, FacePanelGridFitsItsItemsInEveryMode) {
    TFacePanel* panel = form_team_->Group(2);
    panel->SetBounds(0, 0, 400, 150);
    std::vector<tfaceitem> items(12);
    // The layout is checked by its limits instead of exact sizes, for 1 to 12 items in three
    // modes: enough cells for the items, pictures no larger than the mode's size, and the grid
    // with its cell margins inside the panel.
    for (int32_t mode = 1; mode <= 3; ++mode)
        for (size_t n = 1; n <= items.size(); ++n) {
            panel->Items.clear();
            // The panel holds plain pointers into items, so the vector must not grow while they
            // are listed. The clear after the loops also drops them before the vector is gone.
            for (size_t k = 0; k < n; ++k) panel->Items.push_back(&items[k]);
            panel->DisplayMode = mode;
            panel->Relayout();
            const int32_t largest_w = mode == 1 ? 52 : mode == 2 ? 80 : 64;
            const int32_t largest_h = mode == 1 ? 65 : 64;
            EXPECT_GE(panel->Columns * panel->Rows, int32_t(n)) << mode << " " << n;
            EXPECT_LE(panel->ImageWidth, largest_w);
            EXPECT_LE(panel->ImageHeight, largest_h);
            EXPECT_LE(panel->Columns * (panel->ImageWidth + face_cell_extra_width), panel->Width) << mode << " " << n;
            EXPECT_LE(panel->Rows * (panel->ImageHeight + face_cell_extra_height), panel->Height) << mode << " " << n;
            EXPECT_EQ(panel->ItemIndex, 0);
        }
    panel->Items.clear();
    panel->Relayout();
    EXPECT_EQ(panel->ItemIndex, -1);
}

TEST_F(TeamFormTest, ADragStartsBeyondTwentyFivePixelsAndADropOutsideMovesNothing) {
    const int32_t a = person(1, 1);
    form_team_->ClearSelection();
    form_team_->AddPerson(3, a, 0, 1);
    show();
    TFacePanel* g3 = form_team_->Group(3);
    form_team_->Group(4)->SetBounds(0, 300, 400, 150);
    render();
    const tfaceitem& cell = *g3->Items[0];
    auto event = [](uint8_t kind, int32_t x, int32_t y) {
        tdxevent e;
        e.kind = kind;
        e.is_mouse = true;
        e.X = x;
        e.Y = y;
        return e;
    };
    const int32_t x = cell.left + 5, y = cell.top + 5;
    g3->HandleEvent(event(ev_left_down, x, y));
    // The limit itself does not count: 25 pixels start nothing, 26 start the drag.
    g3->HandleEvent(event(ev_mouse_move, x + 25, y));
    EXPECT_EQ(g3->Dragging, 0);
    g3->HandleEvent(event(ev_mouse_move, x + 26, y));
    EXPECT_EQ(g3->Dragging, 1);
    EXPECT_TRUE(form_team_->DropFace->Visible);
    // Dropped beside group 4: the face hides and nothing moves.
    g3->HandleEvent(event(ev_mouse_move, 450, 320));
    g3->HandleEvent(event(ev_left_up, 450, 320));
    EXPECT_FALSE(form_team_->DropFace->Visible);
    EXPECT_EQ(units(3), std::vector<int32_t>{a});
    // Dropped inside group 4: the person leaves the team.
    g3->HandleEvent(event(ev_left_down, x, y));
    g3->HandleEvent(event(ev_mouse_move, 50, 320));
    g3->HandleEvent(event(ev_left_up, 50, 320));
    EXPECT_EQ(units(4), std::vector<int32_t>{a});
    EXPECT_EQ(units(3), std::vector<int32_t>{});
}

TEST_F(TeamFormTest, PanelsGuardTheirIndexAndGoneUnits) {
    const int32_t a = person(1, 1), b = person(1, 2);
    form_team_->ClearSelection();
    form_team_->AddPerson(3, a, 0, 1);
    form_team_->AddPerson(3, b, 0, 1);
    show();
    TFacePanel* g3 = form_team_->Group(3);
    // An index past the list shows nothing.
    form_team_->InfoPanel->UnitId = 0;
    g3->ShowItemInfo(2);
    EXPECT_EQ(form_team_->InfoPanel->UnitId, 0);
    g3->ShowItemInfo(1);
    EXPECT_NE(form_team_->InfoPanel->UnitId, 0);
    // A destroyed unit (its table entry gone) gets no picture built.
    free_unit_image(unit_faces()[size_t(a)]);
    pjednotka gone = Jednotky[size_t(a)];
    Jednotky[size_t(a)] = nullptr;
    ASSERT_EQ(unit_by_id(a), nullptr);
    render();
    EXPECT_EQ(unit_faces()[size_t(a)].width, 0);
    Jednotky[size_t(a)] = gone;
    // An empty panel paints nothing: its rectangle looks the same with and without it shown.
    TFacePanel* g5 = form_team_->Group(5);
    // Group 5 has no people here. It is moved away from the rectangle the groups share, so that
    // their painting stays out of the pixels compared. The first copy is taken with the panel
    // hidden, the second with it shown, and a render is needed before each.
    g5->SetBounds(500, 300, 100, 100);
    g5->Hide();
    render();
    std::vector<uint16_t> before;
    for (int32_t y = 300; y < 400; ++y)
        for (int32_t x = 500; x < 600; ++x) before.push_back(at(x, y));
    g5->Show();
    render();
    std::vector<uint16_t> after;
    for (int32_t y = 300; y < 400; ++y)
        for (int32_t x = 500; x < 600; ++x) after.push_back(at(x, y));
    EXPECT_EQ(g5->ItemIndex, -1);
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// The form run modally by the script's selection, driven by clicks: Cancel asks first; No keeps
// the form, Yes ends the mission with -4 and still hands back group 3.
class TeamFormModal : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        world_ = std::make_unique<TestWorld>();
        form_team_ = TDXControl::Create<TTeamForm>(desktop, 0, 0, 640, 480, u"TeamForm");
        lang_overrides.items.push_back({600, u"Abandon?"});
    }
    void TearDown() override {
        form_team_->Destroy();
        face_panel_hooks = {};
        world_.reset();
        // The test leaves -4 in this global, so it is cleared for the tests that follow.
        end_of_mission = 0;
        MenuTest::TearDown();
    }
    std::unique_ptr<TestWorld> world_;
    TTeamForm* form_team_ = nullptr;
};

TEST_F(TeamFormModal, CancelConfirmedEndsTheMissionAndNoKeepsTheForm) {
    const int32_t a = world_->person(2, 2, 1, 1, 1, false)->id;
    tteamselection screen;
    screen.ClearSelection();
    screen.panels[tteamselection::hired_changeable] = {{a, true, false}};
    end_of_mission = 0;
    // Four steps are queued before run_team_selection, which returns when the form has closed:
    // Cancel and No, then Cancel and Yes. The second form step runs with the form still open and
    // must find end_of_mission unchanged at 0.
    on_form(u"TeamForm", [this] { form_team_->Cancel->Click(); });
    answer_query(1);  // No
    on_form(u"TeamForm", [this] {
        EXPECT_EQ(end_of_mission, 0);
        form_team_->Cancel->Click();
    });
    answer_query(0);  // Yes
    run_team_selection(screen);
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(end_of_mission, -4);
    EXPECT_EQ(form_team_->ModalResult, 486);
    ASSERT_EQ(screen.panels[tteamselection::hired_changeable].size(), 1u);
    EXPECT_EQ(screen.panels[tteamselection::hired_changeable][0].unit, a);
}

}  // namespace
}  // namespace vnta::test

namespace vnta::test {
namespace {

// Tests the information panel alone, placed in the widget fixture's form without a team form
// around it. A test sets UnitId to a unit of the test world and renders; the captions are filled
// on that render, so they are read after it.
class TeamInfoTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        world_ = std::make_unique<TestWorld>();
        info_ = TDXControl::Create<TInfo>(form_, 0, 0, 300, 300, u"TeamFormInfoPanel");
        info_->Show();
    }
    void TearDown() override {
        info_->Destroy();
        world_.reset();
        WidgetTest::TearDown();
    }
    std::unique_ptr<TestWorld> world_;
    TInfo* info_ = nullptr;
};

TEST_F(TeamInfoTest, ABuildingShowsItsLevelArmourPowerAndOccupants) {
    pjednotka b = world_->building(10, 10, 0, 1, b_barracks);
    b->level = 2;
    b->armour = 35;
    const tdefbuilding* def = building_def(b->btype);
    ASSERT_NE(def, nullptr);
    // One occupant gives the first number of the "1/n" text; n comes from the building's
    // definition, and a building that takes no people has an empty row instead.
    world_->occupant_for(b);
    info_->UnitId = b->id;
    render();
    EXPECT_EQ(info_->HintNum[0]->Caption, u"2");
    EXPECT_EQ(info_->HintNum[1]->Caption, u"35");
    const std::u16string people = def->persons ? u"1/" + platform::utf8_to_utf16(std::to_string(def->persons)) : u"";
    EXPECT_EQ(info_->HintNum[3]->Caption, people);
    EXPECT_EQ(info_->HintNum[4]->Caption, u"");
    for (TDXLabel* l : info_->Num) EXPECT_FALSE(l->Visible);  // a building has no value rows
    // Clearing forgets the unit: nothing is laid out until a unit is set again.
    info_->Clear();
    EXPECT_EQ(info_->UnitId, 0);
    for (TDXLabel* l : info_->HintNum) EXPECT_EQ(l->Caption, u"");
}

TEST_F(TeamInfoTest, APersonShowsSpeedArmourAndAttackAndHoverBreaksThemDown) {
    pjednotka p = world_->person(5, 5, 1, class_soldier, 1, false);
    p->speed = 12;
    p->armour = 7;
    info_->UnitId = p->id;
    render();
    EXPECT_EQ(info_->Num[0]->Caption, u"12");
    EXPECT_EQ(info_->Num[1]->Caption, u"7");
    EXPECT_TRUE(info_->Num[0]->Visible);
    // Over value row 2 the rows below the first show the armour's breakdown.
    TDXLabel* armour = info_->Num[1];
    // The row is given a known place, 100 to 150 by 130 to 146, so that the point 110, 135 is over
    // it.
    armour->SetBounds(100, 130, 50, 16);
    tdxevent move;
    move.kind = ev_mouse_move;
    move.is_mouse = true;
    move.X = 110;
    move.Y = 135;
    info_->HandleEvent(move);
    EXPECT_EQ(info_->Hint[0]->Caption, u"");
    // The expected texts come from human_info_row itself, asked for value row 2, which is Num[1].
    // The test therefore checks which part goes into which row, not the wording or the numbers.
    EXPECT_EQ(info_->Hint[1]->Caption, human_info_row(p, 2, 1).label);
    EXPECT_EQ(info_->HintNum[4]->Caption, human_info_row(p, 2, 4).value);
}

TEST_F(TeamFormTest, ReviewPanelsSelectWithShiftAndClearOnEmptyPlaces) {
    const int32_t a = person(1, 1), b = person(1, 2);
    std::vector<tfaceitem> items(2);
    items[0].unit = a;
    items[1].unit = b;
    // The panel is made here and not by the form, so the test destroys it itself while the items
    // it points to still exist.
    auto* panel = TDXControl::Create<TFacePanel>(desktop, 0, 0, 400, 150, u"ReviewPeople");
    panel->MultiSelect = 1;
    for (tfaceitem& i : items) panel->Items.push_back(&i);
    panel->Relayout();
    panel->Show();
    render();
    auto press = [&](const tfaceitem& cell, uint8_t shift) {
        tdxevent e;
        e.kind = ev_left_down;
        e.is_mouse = true;
        e.shift = shift;
        e.X = cell.left + 3;
        e.Y = cell.top + 3;
        panel->HandleEvent(e);
        e.kind = ev_left_up;
        panel->HandleEvent(e);
    };
    press(items[0], 0);
    // Selection holds item indexes as text. A plain press starts it with "0", Shift adds "1", and
    // Shift on the chosen item 0 takes it out again, which leaves "1".
    EXPECT_EQ(panel->Selection, std::vector<std::u16string>{u"0"});
    press(items[1], es_shift);
    EXPECT_EQ(panel->Selection, (std::vector<std::u16string>{u"0", u"1"}));
    EXPECT_EQ(panel->ItemIndex, 1);
    press(items[0], es_shift);
    EXPECT_EQ(panel->Selection, std::vector<std::u16string>{u"1"});
    tfaceitem nowhere;
    // The 3 added in press puts the click at 399, 149, the last pixel of the 400 by 150 panel,
    // which the two cells leave free.
    nowhere.left = 399 - 3;
    nowhere.top = 149 - 3;
    press(nowhere, 0);
    EXPECT_TRUE(panel->Selection.empty());
    EXPECT_EQ(panel->ItemIndex, -1);
    panel->Destroy();
}

}  // namespace
}  // namespace vnta::test
