// The diplomacy dialog on the demo skin: which sides get panels and in what order in a team game
// and without teams, which panels offer attitude boxes, the buttons and message boxes shown for a
// side of one player, an attitude chosen (the "+" game string, the word in its colour at once,
// event 62), the other side's attitude once its string ran, the five tick buttons, the allied
// victory box, OK's message bytes and the next chat's recipients; golden images of both layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "lobby_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "script/script_runner.hpp"
#include "sim/value_previews.hpp"
#include "world/sim_globals.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/plain_widgets.hpp"

namespace vnta::test {
namespace {

class Diplomacy : public LobbyFormsTest {
protected:
    // A team game of TwoRivers: the local player (1) shares side 2 with player 2 in team 1 beside
    // side 1; side 5 is team 2's; side 3 has no players.
    static void team_game() {
        define_game({{1, 1, {0}, "alpha"}, {2, 1, {1, 2}, "bravo charlie"}, {5, 2, {3}, "delta"}}, 1);
    }
    // No teams: the local player (2) alone on side 4, beside sides 1 and 6.
    static void free_for_all() {
        define_game({{1, 0, {0}, "alpha"}, {4, 0, {2}, "echo", 1}, {6, 0, {1}, "foxtrot", 0}}, 2, "OpenField\\Skirmish");
    }
    // The dialog shown and one frame of it run (the other sides' attitudes reach their boxes).
    TDiplomacyForm& shown() {
        TDiplomacyForm* form = diplomacy_form();
        EXPECT_NE(form, nullptr);
        form->Show();
        form->FrameTick();
        render();
        return *form;
    }
    // The sides with a shown panel, top to bottom.
    static std::vector<int32_t> panel_order(const TDiplomacyForm& form) {
        std::vector<const TDiplomacyPlayer*> panels;
        for (const TDiplomacyPlayer* p : form.Panels)
            if (p && p->Visible) panels.push_back(p);
        std::sort(panels.begin(), panels.end(), [](auto* a, auto* b) { return a->Top < b->Top; });
        std::vector<int32_t> sides;
        for (const TDiplomacyPlayer* p : panels) sides.push_back(p->Side);
        return sides;
    }
    static std::vector<int32_t> with_boxes(const TDiplomacyForm& form) {
        std::vector<int32_t> sides;
        for (const TDiplomacyPlayer* p : form.Panels)
            if (p && p->Visible && p->HasBoxes()) sides.push_back(p->Side);
        return sides;
    }
    // Opens the side's attitude box and clicks the item.
    void choose(TDiplomacyPlayer& panel, int32_t item) {
        click(*panel.YourBox);
        ASSERT_TRUE(panel.YourBox->DropForm->Visible);
        render();
        const TDXImageListBox& list = *panel.YourBox->List;
        ASSERT_LT(size_t(item), list.Rows.size());
        click(*list.Rows[size_t(item)]);
    }
};

TEST_F(Diplomacy, TeamGameShowsTheTeamsOwnFirstWithoutBoxes) {
    team_game();
    TDiplomacyForm& form = shown();
    EXPECT_TRUE(form.AnyTeams());
    EXPECT_EQ(panel_order(form), (std::vector<int32_t>{2, 1, 5}));  // the local side first; side 3 has none
    EXPECT_EQ(with_boxes(form), (std::vector<int32_t>{5}));
    EXPECT_TRUE(form.TeamLabels[1]->Visible);
    EXPECT_TRUE(form.TeamLabels[2]->Visible);
    EXPECT_FALSE(form.TeamLabels[3]->Visible);
    EXPECT_EQ(form.TeamLabels[1]->Caption, u"West bank");  // the map description's team names
    EXPECT_EQ(form.TeamLabels[2]->Caption, u"East bank");
    EXPECT_LT(form.TeamLabels[1]->Top, form.Panels[2]->Top);
    EXPECT_LT(form.Panels[1]->Bottom(), form.TeamLabels[2]->Top);
    EXPECT_EQ(form.Panels[2]->NameLabel->Caption, u"bravo charlie");
    EXPECT_EQ(form.Panels[2]->NameLabel->TextColor, side_name_colours[2]);
    // Two sides in the own team and two players on the own side: buttons 689 and 690 and the own
    // message box; no allied-victory box in a team game.
    EXPECT_TRUE(form.Buttons[2]->Visible);
    EXPECT_TRUE(form.Buttons[3]->Visible);
    EXPECT_TRUE(form.Panels[2]->MessageBox->Visible);
    EXPECT_FALSE(form.VictoryBox->Visible);
    // Laid out on the screen: centred, the panels inside the frame, the buttons below them.
    EXPECT_EQ(form.Left, (screen_width - form.Width) / 2);
    EXPECT_EQ(form.Width, form.Frame->Width);
    EXPECT_EQ(form.Height, form.Frame->Height);
    EXPECT_LT(form.Panels[5]->Bottom(), form.Buttons[0]->Top);
    EXPECT_LE(form.OkButton->Bottom(), form.Height);
    EXPECT_TRUE(golden("diplomacy_team_layout", form));
    form.Hide();
}

TEST_F(Diplomacy, WithoutTeamsTheLocalSideComesFirstAndBoxesFollowTheFlags) {
    free_for_all();
    allied_victory[4] = 0;
    TDiplomacyForm& form = shown();
    EXPECT_FALSE(form.AnyTeams());
    EXPECT_EQ(panel_order(form), (std::vector<int32_t>{4, 1, 6}));
    EXPECT_EQ(with_boxes(form), (std::vector<int32_t>{1, 6}));
    for (const TDXLabel* label : form.TeamLabels)
        if (label) EXPECT_FALSE(label->Visible);
    EXPECT_EQ(form.Panels[1]->Top - form.Panels[4]->Top, form.Panels[4]->Height);
    EXPECT_TRUE(form.Panels[1]->MessageBox->Checked);
    EXPECT_FALSE(form.Panels[6]->MessageBox->Checked);
    // One player on the own side: neither its message box nor 690; no team button.
    EXPECT_FALSE(form.Panels[4]->MessageBox->Visible);
    EXPECT_FALSE(form.Buttons[3]->Visible);
    EXPECT_FALSE(form.Buttons[2]->Visible);
    EXPECT_TRUE(form.VictoryBox->Visible);
    EXPECT_FALSE(form.VictoryBox->Checked);
    EXPECT_TRUE(sent_.empty()) << "showing sends nothing";
    EXPECT_TRUE(golden("diplomacy_free_for_all_layout", form));
    form.Hide();
}

TEST_F(Diplomacy, ChoosingEnemySendsItShowsItAndRaisesEvent62) {
    ScriptRunner runner;
    runner.load("var a, b, v;\non DiplomacyChanged(x, y, z) do begin a := x; b := y; v := z; end;\n");
    runner.run_ticks(1);
    team_game();
    TDiplomacyForm& form = shown();
    TDiplomacyPlayer& panel = *form.Panels[5];
    EXPECT_EQ(panel.YourBox->Text, get_lang_text(675));  // neutral at the start
    EXPECT_EQ(panel.TheirBox->Text, get_lang_text(675));
    click(*panel.YourBox);
    render();
    EXPECT_TRUE(golden("diplomacy_attitude_list", *panel.YourBox->List));
    click(*panel.YourBox);  // closed again
    choose(panel, 2);       // the items: Friend, Neutral, Enemy
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], plus_game_string(game_tick, 2, 5, 2));
    EXPECT_EQ(panel.YourBox->Text, get_lang_text(676));
    EXPECT_EQ(panel.YourBox->CaptionText->TextColor, uint32_t(get_ui_color("Enemy")));
    EXPECT_EQ(runner.integer("a"), 2);
    EXPECT_EQ(runner.integer("b"), 5);
    EXPECT_EQ(runner.integer("v"), 2);
    EXPECT_TRUE(runner.errors().empty());
    // The tables change only when the strings run: the frame shows the other side's attitude once
    // its string ran, and keeps the own choice.
    side_attitudes[2][5] = att_enemy;
    form.FrameTick();
    EXPECT_EQ(panel.TheirBox->Text, get_lang_text(675));
    side_attitudes[5][2] = att_friend;
    form.FrameTick();
    EXPECT_EQ(panel.TheirBox->Text, get_lang_text(674));
    EXPECT_EQ(panel.TheirBox->CaptionText->TextColor, uint32_t(get_ui_color("Friend")));
    EXPECT_EQ(panel.YourBox->Text, get_lang_text(676));
    form.Hide();
}

TEST_F(Diplomacy, TickButtonsAndOkChooseTheChatsRecipients) {
    free_for_all();
    side_attitudes[4][1] = att_friend;
    side_attitudes[4][6] = att_enemy;
    TDiplomacyForm& form = shown();
    EXPECT_EQ(form.Panels[1]->YourBox->Text, get_lang_text(674));  // every show reads the table
    EXPECT_EQ(form.Panels[6]->YourBox->Text, get_lang_text(676));
    struct Case {
        std::vector<int32_t> commands;
        bool side1, side6;
    };
    const Case cases[] = {
        {{diplomacy_none}, false, false},
        {{diplomacy_none, diplomacy_friends}, true, false},
        {{diplomacy_none, diplomacy_all}, true, true},
        {{diplomacy_all, diplomacy_none}, false, false},
        {{diplomacy_none, diplomacy_team, diplomacy_own}, false, false},  // no team, one player
    };
    for (const Case& c : cases) {
        for (int32_t command : c.commands) form.Command(command);
        EXPECT_EQ(form.Panels[1]->MessageBox->Checked, c.side1) << c.commands.back();
        EXPECT_EQ(form.Panels[6]->MessageBox->Checked, c.side6) << c.commands.back();
    }
    form.Command(diplomacy_none);
    form.Command(diplomacy_friends);
    form.Command(diplomacy_ok);
    EXPECT_EQ(form.ModalResult, diplomacy_ok);
    EXPECT_EQ(MultiDef.Colors[1].flag, 1);
    EXPECT_EQ(MultiDef.Colors[6].flag, 0);
    EXPECT_EQ(MultiDef.Colors[4].flag, 0) << "the own box is hidden";
    EXPECT_EQ(MultiDef.Colors[3].flag, 0) << "no panel";
    form.Hide();
    // The next chat goes to the own side's player (2) and side 1's (0), not to side 6's (1).
    MultiDef.players[2].present = 1;
    multi.player_name = "echo";
    multi.SendChat("hello");
    const std::vector<std::string> sent = strings();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, sent[0].find('\x01')), "02");
}

TEST_F(Diplomacy, TeamButtonTicksTheOwnTeamAndOwnSide) {
    team_game();
    TDiplomacyForm& form = shown();
    form.Command(diplomacy_none);
    form.Command(diplomacy_team);
    EXPECT_TRUE(form.Panels[1]->MessageBox->Checked);
    EXPECT_FALSE(form.Panels[2]->MessageBox->Checked);
    EXPECT_FALSE(form.Panels[5]->MessageBox->Checked);
    form.Command(diplomacy_own);
    EXPECT_TRUE(form.Panels[2]->MessageBox->Checked);
    form.Hide();
}

TEST_F(Diplomacy, AlliedVictoryBoxSendsTheOwnSidesFlag) {
    free_for_all();
    TDiplomacyForm& form = shown();
    EXPECT_TRUE(form.VictoryBox->Checked);
    click(*form.VictoryBox);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], plus_game_string(game_tick, 4, 4, 0));
    form.Hide();
}

TEST_F(Diplomacy, ResetLaysTheDialogOutAgainForTheNextGame) {
    team_game();
    TDiplomacyForm& form = shown();
    form.Hide();
    free_for_all();
    form.Show();
    EXPECT_EQ(panel_order(form), (std::vector<int32_t>{2, 1, 5})) << "the style did not change";
    form.Hide();
    ASSERT_TRUE(game_screen_forms.reset_diplomacy_player);
    game_screen_forms.reset_diplomacy_player();
    form.Show();
    EXPECT_EQ(panel_order(form), (std::vector<int32_t>{4, 1, 6}));
    form.Hide();
}

}  // namespace
}  // namespace vnta::test
