/*
 * Builds the panels of the game room from UI templates and turns the player's actions on them into
 * session changes. Init or FormCreate makes a panel's child controls; mouse moves then reach
 * HandleEvent, which finds the control under the pointer and shows its tooltip. Choices made in
 * the boxes go out through the global session object or join_team_side, while the lobby room's
 * state decides whether some of them are passed on. Children use panel-relative coordinates, and
 * their numbered names come from counters shared by the rows and by the teams.
 */
#include "lobby/lobby_panels.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "lobby/lobby_room.hpp"
#include "net/session_client.hpp"
#include "platform/text_encoding.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "world/multi_def.hpp"

namespace vnta {

namespace {

std::u16string number(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }

// The background of the map's description.
constexpr int32_t description_back = 0x101C28;

// The tooltip of a control: kept while it is the one shown, else the shown one goes first.
void show_hint(TDXControl* control, const std::u16string& text, bool timed) {
    // Empty text returns before hide_tooltip, so a tooltip already on screen stays.
    if (text.empty()) return;
    // Mouse moves arrive in quick succession, and without this test each would restart the
    // tooltip. The text is compared too, because one box can change its hint when another item is
    // chosen.
    if (current_tooltip && current_tooltip->Owner == control && current_tooltip->Text == text) return;
    hide_tooltip();
    if (timed)
        show_timed_tooltip(control, text);
    else
        show_tooltip(control, text);
}

OElement element_of(const std::string& template_name, const std::string& element) {
    OElement e;
    get_template_element(template_name, element, e);
    return e;
}

// A combo box placed at an element of the template (the combo box skins itself from its name).
TDXImageComboBox* make_combo(TDXControl* parent, const std::u16string& name, const std::string& template_name,
                             const std::string& element) {
    auto* box = TDXControl::Create<TDXImageComboBox>(parent, 0, 0, 0, 0, name);
    // Just the element's position is used; its width and height are ignored.
    const OElement e = element_of(template_name, element);
    box->Left = e.X;
    box->Top = e.Y;
    return box;
}

}  // namespace

// The right and bottom edges are outside: Left 10 and Width 20 accept x from 10 to 29. A null or
// hidden control never matches, so callers may pass slots that have not been filled.
bool point_in_control(const TDXControl* c, int32_t x, int32_t y) {
    return c && c->Visible && x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

TDXLabel* make_element_label(TDXControl* parent, const std::u16string& name, const std::string& template_name,
                             const std::string& element, int32_t alignment, std::u16string_view caption) {
    const OElement e = element_of(template_name, element);
    auto* label = TDXControl::Create<TDXLabel>(parent, e.X, e.Y, e.Width, e.Height, name);
    // Turned off even when the element names no colour entry, in which case the label's font and
    // colour are left alone.
    label->UseScheme = false;
    if (!e.ColorEntry.empty()) {
        try {
            int32_t colour = 0;
            // The lookup returns the font and fills in the colour by reference, so the colour is
            // applied only after the lookup has succeeded.
            label->Canvas->Font = get_ui_color_font(e.ColorEntry, colour);
            label->TextColor = colour;
        } catch (const EUIDefinitionError&) {
            // an entry the colour scheme lacks keeps the label's own font and colour
        }
    }
    label->Flags = static_cast<uint16_t>(alignment);
    label->SetCaption(caption);
    return label;
}

// ---- TStatus ----

void TStatus::Init() {
    TDXControl::Init();
    Image = TDXControl::Create<TDXImage2>(this, 0, 0, 0, 0, Name + u" stimg");
    Image->Hide();
}

void TStatus::SetState(int32_t state) {
    static constexpr const char* pictures[] = {"Alien\\edit\\special\\server.tga", "Alien\\edit\\special\\ready.tga",
                                               "Alien\\edit\\special\\notready.tga"};
    // Going back to 0 also forgets the last picture, so the next valid state loads its own again.
    if (state < 1 || state > 3) {
        State = 0;
        Image->Hide();
        return;
    }
    // Repeated calls with the same state do not load the file again. The table starts at state 1,
    // so state 2 takes pictures[1].
    if (state != State) {
        Image->LoadImage(pictures[state - 1], 255);
        // The image and this control take the picture's size only once the picture could be
        // activated; otherwise the earlier bounds remain.
        if (activate_picture(Image->Cached)) {
            Image->SetBounds(0, 0, Image->Cached->width, Image->Cached->height);
            SetBounds(Left, Top, Image->Cached->width, Image->Cached->height);
        }
        State = state;
    }
    Image->Show();
}

// ---- TMPlayers ----

void TMPlayers::Init() {
    // Places just the panel itself; the row and team slots stay null until they are filled from
    // outside this class.
    TDXControl::Init();
    Rows.fill(nullptr);
    Teams.fill(nullptr);
    const OElement panel = element_of("Multi", "panel");
    SetBounds(panel.X, panel.Y, panel.Width, panel.Height);
}

// ---- TStrana ----

void TStrana::FormCreate() {
    // The number ends the names of the row's controls, which keeps them distinct between rows: the
    // third row gets CC3, NC3 and PC3. The counter is not reduced when a row goes away.
    Number = ++row_counter;
    const std::u16string n = number(Number);
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Player:window|wind" + n);
    ColourBox = make_combo(this, u"Color combobox:combobox|CC" + n, "Player", "Color combo");
    NationBox = make_combo(this, u"Nation combobox:combobox|NC" + n, "Player", "Nation combo");
    PositionBox = make_combo(this, u"Position combobox:combobox|PC" + n, "Player", "Position combo");
    TeamName = make_element_label(this, u"Player nameteam" + n, "Player", "Nameteam", 0, u"");
    // Kept in a member because SetJoinCaption applies this element again whenever the caption
    // changes.
    JoinElement = element_of("Player", "Join/Leave");
    JoinButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Player:Join/Leave| $BT" + n);
    LockBox = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Player:Lock|", u"ULBO", u"$CHL" + n);
    const OElement status = element_of("Player", "status");
    Status = TDXControl::Create<TStatus>(this, status.X, status.Y, status.Width, status.Height,
                                         u"Player status image" + n);
    const OElement avatar = element_of("Player", "avatar");
    Avatar = TDXControl::Create<TDXLayerImage>(this, avatar.X, avatar.Y, avatar.Width, avatar.Height,
                                               u"Player avatar image" + n);
    // FirstPlayer is read at the moment of the click, so the handler stays right when the row is
    // given another player. Its starting value of -1 is turned away by AvatarClicked.
    Avatar->OnLeftDown = [this](tdxevent&) { AvatarClicked(FirstPlayer); };
    Avatar->Hide();
    // The row takes its size from the skinned frame and keeps its position.
    RowHeight = Frame->Height;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

void TStrana::SetJoinCaption(std::u16string_view text) {
    JoinButton->ReapplyElement("Player", JoinElement.Name, text);
}

void TStrana::LockChanged(TDXControl* sender) {
    // Nothing is stored here: the box's new state goes to the session as 1 or 0. A sender of
    // another class is ignored.
    if (auto* box = dynamic_cast<TDXImageCheckbox*>(sender)) multi.SendLobbyChange(7, box->Checked ? 1 : 0, 0, 0, {});
}

void TStrana::AvatarClicked(int32_t player) {
    // Has to come before the array access below, since a row without a player passes -1.
    if (player < 0 || player >= multi_max_players) return;
    const uint8_t sex = MultiDef.players[size_t(player)].avatar_sex;
    // A guest who changes avatars is no longer ready.
    if (!multi.IsHost() && lobby_room && lobby_room->LockBox) {
        lobby_room->LockBox->SetChecked(false);
        // The change handler is called here with the box as its sender, even if the box was
        // already unchecked.
        if (lobby_room->LockBox->OnChange) lobby_room->LockBox->OnChange(lobby_room->LockBox);
    }
    // The hook may be empty; a guest's click then has no effect beyond clearing the lock box.
    if (lobby_room_hooks.show_avatar_editor) lobby_room_hooks.show_avatar_editor(player, sex);
}

// The command id carries the arguments. 100003 calls join_team_side(3, -1, false), and 200512
// calls join_team_side(5, 12, true), the last two digits being the second argument. Ids outside
// both ranges are ignored.
void TStrana::Command(int32_t id) {
    if (id >= 100000 && id <= 100099)
        join_team_side(id - 100000, -1, false);
    else if (id >= 200000 && id < 300000)
        join_team_side((id - 200000) / 100, (id - 200000) % 100, true);
}

bool TStrana::HandleEvent(const tdxevent& event) {
    // A move over one of the five controls below ends here with true. Other moves, and events of
    // other kinds, go on to TDXForm::HandleEvent.
    if (event.kind == ev_mouse_move) {
        const int32_t x = event.X, y = event.Y;
        if (point_in_control(ColourBox, x, y)) {
            show_hint(ColourBox, get_lang_text(849), true);
            return true;
        }
        if (point_in_control(PositionBox, x, y)) {
            show_hint(PositionBox, get_lang_text(850), true);
            return true;
        }
        if (point_in_control(NationBox, x, y)) {
            show_hint(NationBox, get_lang_text(851), true);
            return true;
        }
        if (point_in_control(JoinButton, x, y)) {
            // The hint follows the button's current command. The range is the same as the first
            // one in Command, so the two have to change together.
            const int32_t id = JoinButton->CommandId;
            show_hint(JoinButton, get_lang_text(id >= 100000 && id <= 100099 ? 845 : 842), true);
            return true;
        }
        if (point_in_control(LockBox, x, y)) {
            // Unlike the other hints of the row, this one is shown without a time limit.
            show_hint(LockBox, get_lang_text(829), false);
            return true;
        }
    }
    return TDXForm::HandleEvent(event);
}

// ---- TMTeam ----

int32_t fit_rows_count(OElement element, int32_t target) {
    // The element is a copy, so the caller's Rows stays unchanged. If heights measure 40 plus 10
    // per repeat, Rows starts at 1 and the target is 65, then 2 gives 60 and goes on, 3 gives 70
    // and is returned. The result is thus the first count that passes the target, not the last
    // that fits. The limit of 10000 ends the loop when the height does not grow.
    int32_t count = element.Rows;
    do {
        ++count;
        element.Rows = count;
        measure_template_element(element, true);
    } while (element.Height <= target && count < 10000);
    return count;
}

void TMTeam::Init() {
    TDXControl::Init();
    // Ends the names of the team's controls, as the row number does in TStrana, but from a
    // separate counter.
    Number = ++team_counter;
    const std::u16string n = number(Number);
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiTeam:|MultiTeamWind" + n);
    JoinElement = element_of("MultiTeam", "J/L");
    JoinButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"MultiTeam:J/L| $MultiTeamJ/L" + n);
    AddComputer = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0,
                                                     u"MultiTeam:AddComputer| $MultiTeamAddComputer" + n);
    AddComputer->ReapplyElement("MultiTeam", "AddComputer", u"Add Comp");
    AddComputer->SetCommand(805);
    const OElement name_at = element_of("MultiTeam", "TeamName");
    NameEdit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"Name edit:window|MultiTeamEdit" + n);
    // The size comes from the edit's own skin; the TeamName element supplies just the position.
    NameEdit->Left = name_at.X;
    NameEdit->Top = name_at.Y;
    PositionBox = make_combo(this, u"Location combobox:combobox|MultiTeamPCM" + n, "MultiTeam", "Position");
    PositionBox->OnChange = [this](TDXControl* sender) { PositionChanged(sender); };
    CountLabel = make_element_label(this, u"MultiTeamPlayersnum" + n, "MultiTeam", "TeamNum", 0, u"O1/O2");
    Rows.fill(nullptr);
    // One repeat of the frame's middle: the bare team row.
    OElement window = element_of("MultiTeam", "window");
    window.Rows = 1;
    Frame->ApplyElement(window, true);
    RowHeight = Frame->Height;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

void TMTeam::SetJoinCaption(std::u16string_view text) {
    JoinButton->ReapplyElement("MultiTeam", JoinElement.Name, text);
}

// Sizes the frame for the bare team plus its side rows: a bare height of 50, a row height of 30
// and two rows give a target of 110. A negative count is treated as zero. Even then the frame gets
// at least one repeat more than the template's own count, because fit_rows_count steps before it
// measures.
void TMTeam::FitRows(int32_t rows) {
    OElement window = element_of("MultiTeam", "window");
    // Measured with the template's own Rows, whereas Init builds the frame with Rows set to 1.
    OElement bare = window;
    measure_template_element(bare, true);
    OElement player = element_of("Player", "window");
    measure_template_element(player, true);
    const int32_t target = bare.Height + std::max(rows, 0) * player.Height;
    window.Rows = fit_rows_count(window, target);
    Frame->ApplyElement(window, true);
    RowHeight = Frame->Height;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

void TMTeam::PositionChanged(TDXControl* sender) {
    // While the room itself is filling the boxes, a change is not the player's choice and must not
    // be sent to the session.
    if (lobby_room && lobby_room->Filling) return;
    auto* box = dynamic_cast<TDXImageComboBox*>(sender);
    if (!box) return;
    const int32_t index = box->ItemIndex;
    // The value sent is the number stored with the chosen item, not its index. With no selection,
    // or an index past the end, 0 is sent.
    const int32_t data = index >= 0 && index < box->List->Items.Count() ? box->List->Items.GetObject(index) : 0;
    // The box's tag is the team's index: the panel of lobby team t carries t.
    multi.SendLobbyChange(9, box->Tag, data, 0, {});
}

bool TMTeam::HandleEvent(const tdxevent& event) {
    // The hint appears only while the box can be used. Unlike TStrana, this class answers false
    // for other events and does not call its base.
    if (event.kind == ev_mouse_move && PositionBox->Enabled && !PositionBox->ReadOnly &&
        point_in_control(PositionBox, event.X, event.Y)) {
        show_hint(PositionBox, get_lang_text(848), true);
        return true;
    }
    return false;
}

// ---- TMOptions ----

void TMOptions::Init() {
    TDXControl::Init();
    // Each list runs parallel to the box with the same index: string k is the hint for item k of
    // that box.
    for (TUnicodeStringList& list : HintLists) list.Clear();
    Boxes.fill(nullptr);
    Labels.fill(nullptr);
}

bool TMOptions::HandleEvent(const tdxevent& event) {
    if (event.kind != ev_mouse_move) return false;
    for (size_t i = 0; i < Boxes.size(); ++i) {
        TDXImageComboBox* box = Boxes[i];
        // Slots without a box are null and are skipped here as well.
        if (!point_in_control(box, event.X, event.Y)) continue;
        const int32_t k = box->ItemIndex;
        // The search ends at the box under the pointer even when its item has no hint; a tooltip
        // shown earlier is then left alone.
        if (k < 0 || k >= HintLists[i].Count() || HintLists[i].GetString(k).empty()) return false;
        show_hint(box, HintLists[i].GetString(k), true);
        return true;
    }
    return false;
}

// ---- TMMapGame ----

void TMMapGame::Init() {
    TDXControl::Init();
    Hint1 = make_element_label(this, u"MapGame DescriptionOH1", "MapGame", "hint1", 2, get_lang_text(821));
    Hint2 = make_element_label(this, u"MapGame DescriptionOH2", "MapGame", "hint2", 2, get_lang_text(822));
    const OElement map = element_of("MapGame", "map");
    MapPicture = TDXControl::Create<TDXImage2>(this, map.X, map.Y, map.Width, map.Height, u"Obrazek mapy");
    MapPicture->Hide();
    MapBox = make_combo(this, u"MapName combobox:combobox|MP", "MapGame", "mapname");
    GameTypeBox = make_combo(this, u"GameTyp combobox:combobox|GP", "MapGame", "gametyp");
    Title = make_element_label(this, u"Obsah", "MapGame", "content", 4, u"");
    // The title and the description are placed from the same element, so the title is moved up 20
    // pixels to stand above the text.
    Title->Top -= 20;
    Title->Hide();
    const OElement content = element_of("MapGame", "content");
    Description = TDXControl::Create<TDXImage>(this, content.X, content.Y, content.Width, content.Height,
                                               u"Map Description Img");
    Description->Surface->name = "Map Description Surf";
    // A surface one pixel high serves until ShowDescription gives it the height of the text. The
    // width is held at 1 or more in case the element has none.
    Description->Surface->SetSize(std::max(content.Width, 1), 1);
    // The picture is drawn by ShowDescription rather than read from a file, so it is marked as
    // loaded by hand.
    Description->Loaded = true;
    Description->ClearUnderScrollBars = false;
    Description->CreateScrollBars(true, false);
    if (Description->VScrollBar)
        Description->VScrollBar->OnChange = [this](TDXControl* sender) {
            Description->ScrollChanged(sender);
            if (Parent) Parent->Invalidate();
        };
    Texts.Clear();
}

void TMMapGame::Paint() {
    if (!FirstPaint) return;
    // Cleared before the Changed calls, so a repaint they cause returns at once.
    FirstPaint = false;
    MapBox->Changed();
    Title->Changed();
}

void TMMapGame::ShowDescription(const std::u16string& text) {
    const OElement content = element_of("MapGame", "content");
    int32_t colour = 0xFFFFFF;
    TDXFont* font = default_ui_font();
    try {
        font = get_ui_color_font(content.ColorEntry, colour);
    } catch (const EUIDefinitionError&) {
        // an entry the colour scheme lacks keeps the first interface font in white
    }
    // The same width is used for counting the lines and for drawing them; if the two differed, the
    // surface height would no longer match the text.
    const int32_t width = std::max(Description->Width - 16, 1);
    int32_t lines = 0, widest = 0;
    if (font) font->WrapText(text, width, nullptr, lines, widest);
    const int32_t line_height = font ? font->Height : 12;
    // Two pixels are left above and below the text: 10 lines of 14 give 144, and no lines give 4.
    // The cap of 4096 limits the surface, so a longer text has no room for its end.
    const int32_t height = std::clamp(lines * line_height + 4, 1, 4096);
    TSurf* s = Description->Surface.get();
    s->SetSize(std::max(Description->Width, 1), height);
    s->font = font;
    s->FillRect(0, 0, s->width, s->height, description_back);
    // If the lock fails, the text is left out and the plain background is shown.
    if (s->Lock()) {
        s->TextOut(2, 2, width, 0, text_wrap_always, text, colour, colour, -1);
        s->Unlock();
    }
    Description->Changed();
    // A new text starts at its first line, wherever the previous one had been scrolled to.
    if (Description->VScrollBar) Description->VScrollBar->SetPosition(0);
    Invalidate();
}

// ---- TMKick ----

void TMKick::Init() {
    TDXControl::Init();
    Hint1 = make_element_label(this, u"Kick DescriptionOH1", "Kick", "hint1", 2, get_lang_text(840));
    Players = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Players listbox:window|Kick_Player_Lst");
    const OElement list = element_of("Kick", "playerslst");
    Players->Left = list.X;
    Players->Top = list.Y;
    KickButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Kick:kick|" + get_lang_text(840) + u"$Kick_button");
    // The number serves as both the caption's language text and the command. The panel has no
    // Command of its own, so the press is handled elsewhere.
    KickButton->SetCommand(840);
}

// ---- TMServers ----

void TMServers::Init() {
    TDXControl::Init();
    Hint1 = make_element_label(this, u"Servers DescriptionOH1", "Servers", "hint1", 2, get_lang_text(847));
    Hint2 = make_element_label(this, u"Servers DescriptionOH2", "Servers", "hint2", 2, get_lang_text(846));
    Players = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Servers listbox:|Servery");
    {
        // Both lists are skinned by hand from templates other than the one in their names, with
        // Template set before the element is applied. The Servers template only positions them.
        OElement e = element_of("msplayers listbox", "window");
        Players->Template = u"msplayers listbox";
        Players->ApplyElement(e);
        const OElement at = element_of("Servers", "playerslst");
        Players->Left = at.X;
        Players->Top = at.Y;
    }
    Servers = TDXControl::Create<TDXImageColourServerListBox>(this, 0, 0, 0, 0, u"Servers listbox:|Server_Player_Lst");
    {
        OElement e = element_of("MSServers listbox", "window");
        Servers->Template = u"MSServers listbox";
        Servers->ApplyElement(e);
        Servers->Changed();
        const OElement at = element_of("Servers", "serverslst");
        Servers->Left = at.X;
        Servers->Top = at.Y;
    }
    Servers->Icons = true;
    JoinButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0,
                                                    u"Servers:join|" + get_lang_text(839) + u"$servers join button");
    // As with the kick button, one number is both caption text and command.
    JoinButton->SetCommand(839);
}

}  // namespace vnta
