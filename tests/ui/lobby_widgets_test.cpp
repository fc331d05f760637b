// The widgets of the game room on the small list skin: the colour list box (row colours and
// records, the keys, Escape only with a callback), the server list box's round-trip squares and
// pictures, the team row's frame for its side rows, and the decoding of the room's commands.
#include <gtest/gtest.h>

#include <string>

#include "lobby/colour_list_box.hpp"
#include "lobby/lobby_panels.hpp"
#include "lobby/lobby_room.hpp"
#include "list_skin_fixture.hpp"
#include "ui/window_messages.hpp"

namespace vnta {
namespace {

class LobbyWidgets : public test::ListSkinTest {
protected:
    void SetUp() override {
        ListSkinTest::SetUp();
        // A list of ten rows of 12 pixels (the widget font is 10 high); the team row's frame
        // (the nine-slice "frame", a middle row 20 high) and a player row of 24.
        read_ui_templates(
            "[TEMPLATE Tall]\n"
            "[Frame list]\n0 0\n\"lframe\"\n\n"
            "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
            "[Text strings]\n2 2\n56 120\n\"Listbox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE MultiTeam]\n"
            "[FrameFlow window]\n0 0\n3 1\n\"frame\"\n\n"
            "[Area Position]\n100 0\n0 0\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Location combobox]\n"
            "[Combobox combobox]\n0 0\n\"cbase\"\n\n"
            "[Text caption]\n2 2\n46 10\n\"Combobox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Location listbox]\n"
            "[Frame window]\n0 0\n\"lframe\"\n\n"
            "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
            "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Player]\n"
            "[Frame window]\n0 0\n\"eframe\"\n\n"
            "[end TEMPLATE]\n",
            "UIDlg.txt");
    }
    template <typename T>
    T* tall_list() {
        auto* list = control<T>(form_, u"Tall:list|x", 0, 0, 0, 0);
        EXPECT_EQ(list->VisibleRows, 10);
        return list;
    }
    static bool key(TDXControl& c, int32_t vk) { return key_event(c, ev_key_down, vk); }
};

TEST_F(LobbyWidgets, ColourListRowsRecordsAndKeys) {
    auto* list = tall_list<TDXImageColourListBox>();
    EXPECT_EQ(list->Template, u"Tall");
    EXPECT_EQ(list->ElementName, "list");
    EXPECT_EQ(list->Suffix, "x");
    EXPECT_EQ(list->AddItem(u"Ann", 0, u"", 0), 0);
    EXPECT_EQ(list->AddItem(u"Bob", 0xFF0000, u"bob_nick", 7), 1);
    list->InsertItem(0, u"Cid", 0, u"cid", 3);
    EXPECT_EQ(list->GetKeyText(0), u"cid");
    EXPECT_EQ(list->GetKeyText(1), u"Ann");  // no key given: the row text
    EXPECT_EQ(list->GetValue(2), 7);
    list->SetValue(2, 9);
    EXPECT_EQ(list->GetValue(2), 9);
    EXPECT_EQ(list->GetValue(5), 0);
    int selections = 0;
    list->OnSelection = [&](TDXControl*) { ++selections; };
    list->UpdateSelection();  // a non-empty list always has a selection after this
    EXPECT_EQ(list->ItemIndex, 0);
    EXPECT_EQ(selections, 1);
    render();
    // Colour 0 is the list's text colour, 0xFF0000 draws red; the selected row has its colour.
    EXPECT_EQ(list->Rows[2]->TextColor, 0xFF0000u);
    EXPECT_EQ(list->Rows[1]->TextColor, list->TextColour);
    EXPECT_EQ(list->Rows[0]->BackColor, list->SelectionColour);
    EXPECT_EQ(list->Rows[1]->BackColor, -1);
    list->NoHighlight = true;
    render();
    EXPECT_EQ(list->Rows[0]->BackColor, -1);
    // Page Down in three rows with ten visible moves by nine: to the last row, row 2.
    TDXControl::SetFocus(list);
    EXPECT_TRUE(key(*list, vk_next));
    EXPECT_EQ(list->ItemIndex, 2);
    EXPECT_TRUE(key(*list, vk_home));
    EXPECT_EQ(list->ItemIndex, 0);
    EXPECT_TRUE(key(*list, vk_end));
    EXPECT_EQ(list->ItemIndex, 2);
    EXPECT_TRUE(key(*list, vk_prior));
    EXPECT_EQ(list->ItemIndex, 0);
    // Enter and Escape are handled only with their callbacks.
    EXPECT_FALSE(key(*list, vk_escape));
    EXPECT_FALSE(key(*list, vk_return));
    int escapes = 0, changes = 0;
    list->OnEscape = [&](TDXControl*) { ++escapes; };
    list->OnChange = [&](TDXControl*) { ++changes; };
    EXPECT_TRUE(key(*list, vk_escape));
    EXPECT_TRUE(key(*list, vk_return));
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(changes, 1);
    // Letters find a row only with the letter search.
    EXPECT_FALSE(key(*list, 'B'));
    EXPECT_EQ(list->ItemIndex, 0);
    list->LetterSearch = true;
    EXPECT_TRUE(key(*list, 'b'));
    EXPECT_EQ(list->ItemIndex, 2);
    // Without the focus, keys go elsewhere.
    TDXControl::SetFocus(nullptr);
    EXPECT_FALSE(key(*list, vk_home));
    list->Clear();
    EXPECT_EQ(list->Items.Count(), 0);
    EXPECT_EQ(list->ItemIndex, -1);
    EXPECT_EQ(list->Data(0), nullptr);
}

TEST_F(LobbyWidgets, ServerListSquaresAndPictures) {
    EXPECT_EQ(round_trip_colour(0), 0x66A314);
    EXPECT_EQ(round_trip_colour(200), 0x66A314);
    EXPECT_EQ(round_trip_colour(201), 0xF5AB12);
    EXPECT_EQ(round_trip_colour(400), 0xF5AB12);
    EXPECT_EQ(round_trip_colour(401), 0xCC0000);
    auto* list = tall_list<TDXImageColourServerListBox>();
    ASSERT_EQ(list->Squares.size(), 10u);
    // The pictures sit at the row's right edge - 25, - 38 and the square at - 14.
    const TDXImageText* row = list->Rows[0];
    EXPECT_EQ(list->LockImages[0]->Left, row->Left + row->Width - 25);
    EXPECT_EQ(list->DedicatedImages[0]->Left, row->Left + row->Width - 38);
    EXPECT_EQ(list->Squares[0]->Left, row->Left + row->Width - 14);
    std::vector<tserverentry> entries(3);
    entries[0].round_trip = 200;
    entries[0].has_password = 1;
    entries[1].round_trip = 400;
    entries[1].dedicated = 1;
    entries[2].round_trip = 401;
    for (const tserverentry& e : entries) list->AddEntry(u"game", 0, &e);
    render();
    // Without icons the rows are plain.
    EXPECT_FALSE(list->Squares[0]->Visible);
    list->Icons = true;
    render();
    EXPECT_EQ(list->Squares[0]->Colour, 0x66A314);
    EXPECT_EQ(list->Squares[1]->Colour, 0xF5AB12);
    EXPECT_EQ(list->Squares[2]->Colour, 0xCC0000);
    EXPECT_TRUE(list->Squares[2]->Visible);
    EXPECT_FALSE(list->Squares[3]->Visible);
    EXPECT_TRUE(list->LockImages[0]->Visible);
    EXPECT_FALSE(list->LockImages[1]->Visible);
    EXPECT_TRUE(list->DedicatedImages[1]->Visible);
    EXPECT_EQ(list->Data(1)->entry, &entries[1]);
    EXPECT_EQ(list->GetKeyText(1), u"game");
    list->Clear();
    EXPECT_FALSE(list->Squares[0]->Visible);
    EXPECT_FALSE(list->LockImages[0]->Visible);
}

TEST_F(LobbyWidgets, ATeamRowForNoSideRowsIsOneStepTallerThanTheBareWindow) {
    OElement bare;
    get_template_element("MultiTeam", "window", bare);
    measure_template_element(bare, true);
    EXPECT_EQ(bare.Height, 40);
    auto* team = control<TMTeam>(form_, u"Team1", 0, 0, 0, 0);
    EXPECT_EQ(team->Frame->Height, 40);  // one repeat of the middle
    team->FitRows(0);
    EXPECT_EQ(team->Frame->Height, 60);
    EXPECT_EQ(team->RowHeight, 60);
    // Two side rows of 16 need 40 + 32: the middle repeats until the frame is taller.
    team->FitRows(2);
    EXPECT_EQ(team->Frame->Height, 80);
    EXPECT_EQ(fit_rows_count(bare, 40), 2);
}

TEST(LobbyRoomCommands, TheCommandsDecode) {
    struct row {
        int32_t id;
        troomcommand::kind_t kind;
        int32_t team, side;
    };
    const row rows[] = {
        {803, troomcommand::leave, 0, 0},           {804, troomcommand::start, 0, 0},
        {839, troomcommand::join_game, 0, 0},       {840, troomcommand::kick, 0, 0},
        {1029, troomcommand::league, 0, 0},         {100000, troomcommand::join_new_side, 0, 0},
        {100003, troomcommand::join_new_side, 3, 0}, {100099, troomcommand::join_new_side, 99, 0},
        {100100, troomcommand::none, 0, 0},         {200305, troomcommand::join_side, 3, 5},
        {299999, troomcommand::join_side, 999, 99}, {300003, troomcommand::add_computer, 3, 0},
        {300100, troomcommand::none, 0, 0},         {805, troomcommand::none, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        const troomcommand c = decode_room_command(r.id);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.team, r.team);
        EXPECT_EQ(c.side, r.side);
    }
}

}  // namespace
}  // namespace vnta
