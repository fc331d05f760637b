/*
 * Builds the in-game diplomacy dialog and keeps its captions in step with the session's tables.
 * FormShow runs lay_out only when the interface style differs from the one last laid out, then
 * refresh_from_tables; after that FrameTick compares the captions with side_attitudes and rewrites
 * those that differ. Edits leave through queue_plus_game_string and do not write the tables here.
 * The ticks of the message boxes stay in the controls until the OK command copies them into
 * MultiDef.Colors. A panel's child controls are made by its own FormShow, so they may be used only
 * after the panel has been shown.
 */
#include "lobby/diplomacy.hpp"

#include <algorithm>
#include <vector>

#include "base/language_texts.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "net/map_description.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "sim/value_previews.hpp"
#include "ui/form_registry.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

// The four members start as empty functions, so each use below tests the member before calling it.
tdebriefingiconhooks debriefing_icon_hooks;

namespace {

constexpr std::string_view form_template = "Diplomacie";
constexpr std::string_view panel_template = "Diplomacie player";
constexpr int32_t diplomacy_event = 62;
constexpr int32_t icon_kind_player = 2;
// The step equals the icon's width, so neighbouring icons touch without a gap.
constexpr int32_t icon_width = 14, icon_height = 13, icon_step = 14;
constexpr int32_t team_gap = 5;

std::u16string number(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }

OElement element_of(std::string_view template_name, std::string_view name) {
    OElement e;
    get_template_element(template_name, name, e);
    return e;
}

// Used for the window elements, whose Width and Height set the size of a panel or of the dialog.
OElement measured(std::string_view template_name, std::string_view name) {
    OElement e = element_of(template_name, name);
    measure_template_element(e, true);
    return e;
}

// The label stops following the colour scheme and takes the entry's font and colour; an entry the
// scheme lacks keeps the label's default look.
void style_label(TDXLabel& label, std::string_view entry) {
    label.UseScheme = false;
    if (entry.empty()) return;
    try {
        int32_t colour = 0;
        // A missing entry throws before either assignment takes place, so font and colour are
        // replaced together or not at all.
        label.Canvas->Font = get_ui_color_font(entry, colour);
        label.TextColor = colour;
    } catch (const EUIDefinitionError&) {
    }
}

// The label at the element's bounds in its font, with the language text.
void place_label(TDXLabel& label, const OElement& e, int32_t text) {
    style_label(label, e.ColorEntry);
    label.SetBounds(e.X, e.Y, e.Width, e.Height);
    label.SetCaption(get_lang_text(text));
    label.Show();
}

// Keeps a missing UI colour from ending the show: without a "Friend" entry, for example, FormShow
// gets white (0xFFFFFF) for that attitude.
int32_t ui_colour_or(std::string_view name, int32_t fallback) {
    try {
        return get_ui_color(name);
    } catch (const EUIDefinitionError&) {
        return fallback;
    }
}

// Only sides 1 to 8 can have a panel; attitude() below also accepts side 0.
bool valid_side(int32_t s) { return s >= 1 && s <= 8; }

// The first index is the side that holds the attitude, the second the side it is directed at, so
// swapping the arguments asks for the other side's view. The range test protects the table lookup,
// since your_side is passed in unchecked.
int32_t attitude(int32_t from, int32_t to) {
    if (from < 0 || from > 8 || to < 0 || to > 8) return att_neutral;
    return side_attitudes[size_t(from)][size_t(to)];
}

// The member sides of lobby team t in the order the side set-up listed them.
std::vector<int32_t> team_members(int32_t t) {
    std::vector<int32_t> sides;
    if (t < 1 || t > 8) return sides;
    const auto& counts = MultiDef.SideCount[size_t(t)];
    // Entry 0 is the number of listed sides and the sides themselves start at entry 9: a count of
    // 3 reads entries 9, 10 and 11. The clamp keeps the highest index at 16 whatever the count
    // holds.
    const int32_t n = std::clamp(counts[0], 0, 8);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t s = counts[size_t(8 + k)];
        // Sides without players and repeated sides are dropped, so a team can come out empty and a
        // side appears at most once in it.
        if (valid_side(s) && MultiDef.Colors[size_t(s)].player_count > 0 &&
            std::find(sides.begin(), sides.end(), s) == sides.end())
            sides.push_back(s);
    }
    return sides;
}

// The team's name from the map description of the game (the map team the lobby team stands for);
// the text 830 and the number when the description does not name it.
std::u16string team_name(const tmapdescription& desc, int32_t t) {
    const int32_t m = MultiDef.map_team[size_t(t)];
    // A map team outside 1..map_team_count falls back to the lobby team's own number: with m = 0
    // and t = 3 the name of team 3 is looked up.
    const int32_t index = m >= 1 && m <= map_team_count ? m : t;
    if (desc.loaded && !desc.Teams[size_t(index)].name.empty()) return desc.Teams[size_t(index)].name;
    return get_lang_text(830) + u" " + number(t);
}

// lay_out loads the description once, ahead of its team loop, and hands it to team_name for each
// label.
tmapdescription game_description() {
    tmapdescription desc;
    try {
        load_map_description(desc, MultiDef.MapName, MultiDef.league != 0, build_map_list(MultiDef.league != 0),
                             tsettingslayout{}, {});
    } catch (const Exception&) {
        desc.loaded = false;  // no map list: the teams keep their numbers
    }
    return desc;
}

// Takes the pointer by reference so that it is null afterwards; the null tests elsewhere then
// hold, and a second call does nothing.
template <typename T>
void destroy(T*& control) {
    if (!control) return;
    destroy_control_tree(control);
    control = nullptr;
}

}  // namespace

// ---- TDiplomacyPlayer ----

void TDiplomacyPlayer::FormCreate() {
    // The captions are later compared with these words to get back to an attitude number, so the
    // same array must serve for writing and for reading them.
    for (size_t a = 0; a < Words.size(); ++a) Words[a] = get_lang_text(attitude_word_texts[a]);
    PlayerCount = 1;
}

void TDiplomacyPlayer::FormShow() {
    // The side number goes into each control's name and keeps the names of the eight panels apart.
    const std::u16string s = number(Side);
    // The order must follow the attitude numbers (neutral, friend, enemy), because SetAttitudes
    // indexes Colours and Words with the same value.
    Colours = {ui_colour_or("Neutral", 0xFFFFFF), ui_colour_or("Friend", 0xFFFFFF), ui_colour_or("Enemy", 0xFFFFFF)};
    // A panel may be shown more than once, so the controls of the previous show go first; on the
    // first show the pointers are null and nothing happens.
    destroy(Frame);
    destroy(YourBox);
    destroy(TheirBox);
    destroy(Picture);
    destroy(MessageBox);
    destroy(NameLabel);
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Diplomacy player:|wind" + s);
    Frame->ApplyElement(element_of(panel_template, "window"), true);
    Frame->Show();

    // Only the position of dip1 is used; its width and height are not applied to the box.
    const OElement dip1 = element_of(panel_template, "dip1");
    YourBox = TDXControl::Create<TDXImageComboBox>(this, 0, 0, 0, 0, u"Diplomacie combobox:combobox|DCC1 " + s);
    YourBox->Left = dip1.X;
    YourBox->Top = dip1.Y;
    // The list runs friend, neutral, enemy, which is not the order of the attitude numbers. An
    // item's index is therefore no attitude value, and YourAttitudeChanged finds the value by the
    // text instead.
    for (int32_t a : {att_friend, att_neutral, att_enemy})
        YourBox->List->Items.Add(std::u16string(attitude_item_prefix) + Words[size_t(a)]);
    YourBox->List->FramedHighlight = true;
    YourBox->List->Changed();
    YourBox->OnChange = [this](TDXControl* sender) { YourAttitudeChanged(sender); };
    YourBox->Show();

    const OElement name = element_of(panel_template, "name");
    NameLabel = TDXControl::Create<TDXLabel>(this, name.X, name.Y, name.Width, name.Height, u"DName" + s);
    style_label(*NameLabel, name.ColorEntry);
    // Replaces the colour style_label has just taken from the template entry; only the entry's
    // font remains. place_panel sets NameColour before it shows the panel.
    NameLabel->TextColor = NameColour;
    NameLabel->Show();

    const OElement colour = element_of(panel_template, "color");
    Picture = TDXControl::Create<TDXImage>(this, colour.X, colour.Y, colour.Width, colour.Height,
                                           u"Diplomacie players img" + s);
    Picture->Surface = std::make_unique<TSurf>("Diplomacie players img" + std::to_string(Side) + " surface", Picture);
    // An element without a size still gets a surface of at least 1 by 1 pixel.
    Picture->Surface->SetSize(std::max(colour.Width, 1), std::max(colour.Height, 1));
    Picture->Surface->colour_key = 0x0000FF;  // the key the surface is made with
    Picture->Loaded = true;
    Picture->Show();

    const OElement dip2 = element_of(panel_template, "dip2");
    // This box gets no list items; its caption is written by SetAttitudes alone.
    TheirBox = TDXControl::Create<TDXImageComboBox>(this, 0, 0, 0, 0, u"Diplomacie combobox:combobox|DCC2 " + s);
    TheirBox->Left = dip2.X;
    TheirBox->Top = dip2.Y;
    TheirBox->SetReadOnly(true);
    TheirBox->Show();

    MessageBox = TDXControl::Create<TDXImageCheckbox>(this, 0, 0, 0, 0, u"Diplomacie player:|$DPCH" + s);
    MessageBox->ApplyElement(element_of(panel_template, "msgto"), true);
    MessageBox->Show();
    FitSize();
}

// Picks up a NameColour changed after the label was made, and repaints only when the two differ.
void TDiplomacyPlayer::FrameTick() {
    if (NameLabel && NameLabel->TextColor != NameColour) {
        NameLabel->TextColor = NameColour;
        NameLabel->Invalidate();
    }
}

void TDiplomacyPlayer::Changed() {
    TDXForm::Changed();
    // The drop-down list opens below the box wherever the panel now stands.
    if (YourBox) YourBox->Changed();
}

void TDiplomacyPlayer::SetAttitudes(int32_t yours, int32_t theirs) {
    const std::pair<TDXImageComboBox*, int32_t> boxes[] = {{YourBox, yours}, {TheirBox, theirs}};
    for (const auto& [box, value] : boxes) {
        // Besides -1 this skips values above 2, which would index past Words and Colours.
        // SetAttitudes(1, -1) writes the friend word into YourBox in Colours[1] and leaves
        // TheirBox alone.
        if (!box || value < 0 || value > 2) continue;
        box->SetText(Words[size_t(value)]);
        if (box->CaptionText) {
            box->CaptionText->TextColor = uint32_t(Colours[size_t(value)]);
            box->CaptionText->Invalidate();
        }
    }
}

int32_t TDiplomacyPlayer::AttitudeOf(const TDXImageComboBox* box) const {
    if (!box) return -1;
    // Compares with the bare words. A caption that still carries the item prefix matches none and
    // gives -1, which FrameTick sees as different from the table's attitude and rewrites.
    for (size_t a = 0; a < Words.size(); ++a)
        if (box->Text == Words[a]) return int32_t(a);
    return -1;
}

void TDiplomacyPlayer::YourAttitudeChanged(TDXControl*) {
    // SetAttitudes below changes the text of this same box; should that raise OnChange again, the
    // nested call ends here and nothing is sent twice.
    if (InChange || !YourBox) return;
    InChange = true;
    std::u16string chosen = YourBox->Text;
    // Items carry the position code in front of the word: "#2 " plus the friend word must become
    // the plain word before the comparisons.
    if (chosen.starts_with(attitude_item_prefix)) chosen.erase(0, attitude_item_prefix.size());
    int32_t value = -1;
    if (chosen == Words[att_friend]) value = att_friend;
    if (chosen == Words[att_neutral]) value = att_neutral;
    if (chosen == Words[att_enemy]) value = att_enemy;
    // A text that is none of the three words leaves value at -1, and neither a string nor an event
    // goes out.
    if (value >= 0) {
        SetAttitudes(value, -1);
        queue_plus_game_string(your_side, Side, value);
        raise_event_3(diplomacy_event, your_side, Side, value);
    }
    InChange = false;
}

void TDiplomacyPlayer::FitSize() {
    const OElement window = measured(panel_template, "window");
    Width = window.Width + 25;
    Height = window.Height;
}

void TDiplomacyPlayer::DrawPlayerIcons(int32_t count) {
    if (count != -1) PlayerCount = count;
    if (!Picture || !Picture->Surface) return;
    TSurf& surface = *Picture->Surface;
    surface.Activate();
    // Wipes the icons of an earlier draw. The fill is the surface's colour key from FormShow, so
    // the places without an icon stay transparent.
    surface.FillRect(0, 0, surface.width, surface.height, 0x0000FF);
    TSurf* icon = debriefing_icon_hooks.icon ? debriefing_icon_hooks.icon(icon_kind_player, Side) : nullptr;
    if (icon && icon->Activate()) {
        // Centres the 13-pixel icon: a height of 20 gives 10 - 6 = 4, and the icon ends at 17. A
        // height of 8 gives 2 after abs, and the fit test below then draws nothing.
        const int32_t y = std::abs(surface.height / 2 - 6);
        for (int32_t k = 0; k < std::max(PlayerCount, 0); ++k) {
            const int32_t x = k * icon_step;
            // Stops at the first icon that would be cut off: in a width of 40 the icons at 0 and
            // 14 fit, while the third would end at 42.
            if (x + icon_width > surface.width || y + icon_height > surface.height) break;
            surface.Draw(x, y, icon, 0, 0, icon_width, icon_height, 0);
        }
    }
    Picture->Invalidate();
}

// place_panel hides both boxes for the local side and its team-mates, so those panels are passed
// over when attitudes are refreshed.
bool TDiplomacyPlayer::HasBoxes() const { return YourBox && YourBox->Visible; }

// ---- TDiplomacyForm ----

void TDiplomacyForm::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Diplomacie:|Wind");
    // The command number is also the number of the caption's language text, here and for the group
    // buttons below.
    OkButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Diplomacie:|" + get_lang_text(diplomacy_ok) + u"$Ok");
    OkButton->SetCommand(diplomacy_ok);
    VictoryBox =
        TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Diplomacie:|", get_lang_text(680), u"$Check");
    VictoryBox->OnChange = [this](TDXControl*) {
        if (refreshing_) return;
        // With the local side given as both ends the string carries allied victory (1 or 0);
        // YourAttitudeChanged uses the same call with the panel's side as the second.
        queue_plus_game_string(your_side, your_side, VictoryBox->Checked ? 1 : 0);
    };
    CaptionLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie nadpis");
    TheirLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie TA");
    YourLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie YE");
    HintLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie hint");
    SendLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie send");
    for (int32_t t = 1; t <= 8; ++t)
        TeamLabels[size_t(t)] = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Team Name" + number(t));
    for (size_t k = 0; k < Buttons.size(); ++k) {
        // Buttons[k] carries command 687 + k, so Buttons[2] is the team button and Buttons[3] the
        // own-side button, which lay_out addresses by index.
        const int32_t command = diplomacy_all + int32_t(k);
        Buttons[k] = TDXControl::Create<TDXImageButton>(
            this, 0, 0, 0, 0, u"Diplomacie:|" + get_lang_text(command) + u"$Bt" + number(int32_t(k) + 1));
        Buttons[k]->SetCommand(command);
    }
    LaidOutStyle = -1;
}

// Chooses between the team layout and the plain list of sides, and hides the allied-victory box
// when true. player_count is not looked at, so a side with a team counts even without players.
bool TDiplomacyForm::AnyTeams() const {
    for (size_t s = 1; s <= 8; ++s)
        if (MultiDef.Colors[s].team > 0) return true;
    return false;
}

void TDiplomacyForm::place_panel(TDiplomacyPlayer& panel, int32_t top, bool boxes) {
    const tmulticolour& side = MultiDef.Colors[size_t(panel.Side)];
    panel.FitSize();
    // Must precede Show, because the panel's FormShow copies NameColour into the label it makes.
    panel.NameColour = side_name_colours[size_t(panel.Side)];
    panel.Show();
    panel.Left = (Width - panel.Width) / 2;
    panel.Top = top;
    panel.Changed();
    // NameLabel and the boxes below exist only once Show has run the panel's FormShow.
    panel.NameLabel->SetCaption(platform::ansi_to_wide(side.names));
    panel.DrawPlayerIcons(side.player_count);
    // Hidden after Show, since FormShow makes both boxes visible.
    if (!boxes) {
        panel.YourBox->Hide();
        panel.TheirBox->Hide();
    }
}

// Works from the top down: the panels are stacked at the template's width, the frame is grown
// until it holds them, and then the controls at the bottom move down by the growth.
void TDiplomacyForm::lay_out() {
    // 1: the panels afresh, hidden; the side icons copied from their sheet again.
    for (int32_t s = 1; s <= 8; ++s) {
        destroy(Panels[size_t(s)]);
        Panels[size_t(s)] = TDXControl::Create<TDiplomacyPlayer>(this, 0, 0, 0, 0, u"DPlayer" + number(s));
        Panels[size_t(s)]->Side = s;
        // place_panel shows again just the sides that take part. From then on Visible marks a side
        // as present for the height step, the refresh, FrameTick and Command.
        Panels[size_t(s)]->Hide();
    }
    if (debriefing_icon_hooks.cut) debriefing_icon_hooks.cut();
    for (TDXLabel* label : TeamLabels)
        if (label) label->Hide();

    // 2: the column heads, the width, the buttons.
    place_label(*SendLabel, element_of(form_template, "send"), 685);
    place_label(*YourLabel, element_of(form_template, "your attitude"), 683);
    place_label(*TheirLabel, element_of(form_template, "their attitude"), 684);
    OElement window = measured(form_template, "window");
    // place_panel centres each panel on the dialog's Width, so the width has to be set before the
    // panels are placed.
    Width = window.Width;
    CenterOnScreen();
    // Brings back buttons that an earlier layout hid; the team and own-side buttons are hidden
    // again below where they do not apply.
    for (TDXImageButton* button : Buttons) button->Show();

    const int32_t own = your_side;
    const bool own_valid = valid_side(own) && MultiDef.Colors[size_t(own)].player_count > 0;
    const OElement player = element_of(form_template, "player");
    if (AnyTeams()) {
        // 3: the own team(s) first, the local side first in them; then every other team.
        std::vector<int32_t> order;
        for (int32_t t = 1; t <= 8; ++t) {
            const std::vector<int32_t> members = team_members(t);
            // With the local side in team 3 the order becomes 3, 1, 2, 4 and so on, and own_teams
            // is 1; positions below own_teams are the local side's teams.
            if (std::find(members.begin(), members.end(), own) != members.end()) order.push_back(t);
        }
        const size_t own_teams = order.size();
        for (int32_t t = 1; t <= 8; ++t)
            if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
        const OElement team = element_of(form_template, "team");
        const tmapdescription desc = game_description();
        int32_t y = player.Y;
        int32_t own_members = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const int32_t t = order[k];
            std::vector<int32_t> members = team_members(t);
            if (members.empty()) continue;
            const bool own_team = k < own_teams;
            if (own_team) {
                // The partition is stable, so the other members keep their order: 2, 5, 7 with
                // local side 5 becomes 5, 2, 7.
                std::stable_partition(members.begin(), members.end(), [own](int32_t s) { return s == own; });
                own_members += int32_t(members.size());
            }
            TDXLabel& label = *TeamLabels[size_t(t)];
            style_label(label, team.ColorEntry);
            label.SetBounds(team.X, y, team.Width, team.Height);
            label.SetCaption(team_name(desc, t));
            label.Show();
            y += team.Height;
            for (int32_t s : members) {
                TDiplomacyPlayer& panel = *Panels[size_t(s)];
                place_panel(panel, y, !own_team);
                y += panel.Height;
            }
            y += team_gap;
        }
        // The count includes the local side, so 2 means there is at least one team-mate to tick.
        Buttons[2]->SetVisible(own_members >= 2);
    } else {
        // 4: the local side first, then every other side with players.
        Buttons[2]->Hide();
        std::vector<int32_t> order;
        if (own_valid) order.push_back(own);
        for (int32_t s = 1; s <= 8; ++s)
            if (s != own && MultiDef.Colors[size_t(s)].player_count > 0) order.push_back(s);
        for (size_t k = 0; k < order.size(); ++k) {
            TDiplomacyPlayer& panel = *Panels[size_t(order[k])];
            // The height is read in the next line's argument, before place_panel does its own
            // FitSize. With player.Y at 100 and panels 30 high the tops are 100, 130 and 160.
            panel.FitSize();
            place_panel(panel, player.Y + int32_t(k) * panel.Height, order[k] != own);
            // The new boxes start from MultiDef's flags, which the OK command writes.
            panel.MessageBox->SetChecked(MultiDef.Colors[size_t(order[k])].flag != 0);
        }
    }
    // 5: a side of one player sends nothing to itself.
    if (!own_valid || MultiDef.Colors[size_t(own)].player_count < 2) {
        if (own_valid && Panels[size_t(own)]->MessageBox) Panels[size_t(own)]->MessageBox->Hide();
        Buttons[3]->Hide();
    }

    // 6: the height from the panels; the frame's rows grow to hold it.
    const OElement hint = element_of(form_template, "hint");
    const int32_t window_bottom = window.Y + window.Height;
    int32_t lowest = player.Y, panel_height = 0;
    for (int32_t s = 1; s <= 8; ++s) {
        const TDiplomacyPlayer& panel = *Panels[size_t(s)];
        if (!panel.Visible) continue;
        lowest = std::max(lowest, panel.Bottom());
        panel_height = panel.Height;
    }
    // Room for the lowest panel, one more panel height, and the template's distance from the
    // hint's top to the window's bottom. A lowest edge of 300, a panel height of 30, a hint at 350
    // and a window bottom of 400 need 380.
    const int64_t need = int64_t{lowest} + panel_height + (int64_t{window_bottom} - hint.Y);
    OElement frame = window;
    // Without a middle part the frame keeps its template size, as adding rows could not make it
    // taller.
    if (frame.MiddleHeight > 0) {
        int32_t rows = 1;
        for (;; ++rows) {
            frame.Rows = rows;
            measure_template_element(frame, true);
            // Takes the smallest number of rows whose bottom edge reaches the needed height; the
            // second test ends the loop after 4097 rows if the height is never reached.
            if (int64_t{frame.Y} + frame.Height >= need || rows > (1 << 12)) break;
        }
        if (get_interface_side_name(interface_style) == "Amer") {
            frame.Rows = rows + 1;
            measure_template_element(frame, true);
        }
    }
    Frame->ApplyElement(frame, false);
    Frame->Show();
    Width = Frame->Width;
    Height = Frame->Height;
    CenterOnScreen();
    for (TDiplomacyPlayer* panel : Panels)
        if (panel && panel->Visible) {
            // The frame's width may differ from the template width the panels were centred on, so
            // they are centred again.
            panel->Left = (Width - panel->Width) / 2;
            panel->Changed();
        }

    // 7: what stands at the bottom keeps its distance from the frame's bottom edge.
    const int32_t shift = Height - window_bottom;
    for (size_t k = 0; k < Buttons.size(); ++k) {
        // The template position is applied first and the shift added to it, so repeated layouts do
        // not push the buttons further down each time.
        Buttons[k]->ApplyElement(element_of(form_template, "b" + std::to_string(k + 1)), true);
        Buttons[k]->Top += shift;
    }
    OkButton->ApplyElement(element_of(form_template, "ok"), true);
    OkButton->Top += shift;
    OkButton->Show();
    VictoryBox->ApplyElement(element_of(form_template, "check"), true);
    VictoryBox->Top += shift;
    style_label(*HintLabel, hint.ColorEntry);
    HintLabel->Flags = text_wrap;
    HintLabel->SetBounds((Width - hint.Width) / 2, hint.Y + shift, hint.Width, hint.Height);
    HintLabel->SetCaption(get_lang_text(686));
    HintLabel->Show();
    const OElement caption = element_of(form_template, "caption");
    CaptionLabel->Flags = text_centre;
    place_label(*CaptionLabel, caption, 673);
    // Comes after place_label, which sets Left from the template.
    CaptionLabel->Left = (Width - caption.Width) / 2;
    // 8
    LaidOutStyle = interface_style;
}

void TDiplomacyForm::refresh_from_tables() {
    refreshing_ = true;
    const int32_t own = your_side;
    if (AnyTeams()) {
        VictoryBox->Hide();
    } else {
        VictoryBox->Show();
        // The range test guards the table lookup; a local side outside 0..8 shows the box
        // unticked.
        VictoryBox->SetChecked(own >= 0 && own <= 8 && allied_victory[size_t(own)] != 0);
    }
    for (TDiplomacyPlayer* panel : Panels)
        if (panel && panel->Visible && panel->HasBoxes()) panel->SetAttitudes(attitude(own, panel->Side), -1);
    refreshing_ = false;
}

void TDiplomacyForm::FormShow() {
    // The layout is kept between shows, so a change of players or teams appears only after
    // reset_diplomacy_layout has cleared the mark.
    if (LaidOutStyle != interface_style) lay_out();
    refresh_from_tables();
}

void TDiplomacyForm::FrameTick() {
    const int32_t own = your_side;
    for (TDiplomacyPlayer* panel : Panels) {
        if (!panel || !panel->Visible || panel->Side == own || !panel->HasBoxes()) continue;
        const int32_t theirs = attitude(panel->Side, own), yours = attitude(own, panel->Side);
        // A box that already reads correctly gets -1 and is not rewritten each frame. If YourBox
        // reads neutral (0) while the table holds 1, and TheirBox agrees, the call is
        // SetAttitudes(1, -1).
        panel->SetAttitudes(panel->AttitudeOf(panel->YourBox) != yours ? yours : -1,
                            panel->AttitudeOf(panel->TheirBox) != theirs ? theirs : -1);
    }
}

void TDiplomacyForm::Command(int32_t id) {
    const int32_t own = your_side;
    // Visits the panels of the sides present. The group commands only add ticks, so several can be
    // combined; diplomacy_none alone clears them.
    auto each_panel = [this](auto&& step) {
        for (TDiplomacyPlayer* panel : Panels)
            if (panel && panel->Visible && panel->MessageBox) step(*panel);
    };
    switch (id) {
        case diplomacy_ok:
            for (int32_t s = 1; s <= 8; ++s) {
                const TDiplomacyPlayer* panel = Panels[size_t(s)];
                const bool box = panel && panel->Visible && panel->MessageBox && panel->MessageBox->Visible;
                // Written for all eight sides, so a side whose panel or box is hidden gets 0 and
                // an older tick does not linger.
                MultiDef.Colors[size_t(s)].flag = box && panel->MessageBox->Checked ? 1 : 0;
            }
            ModalResult = diplomacy_ok;
            return;
        case diplomacy_all:
            each_panel([own](TDiplomacyPlayer& p) {
                if (p.Side != own) p.MessageBox->SetChecked(true);
            });
            return;
        case diplomacy_friends:
            each_panel([own](TDiplomacyPlayer& p) {
                // Goes by the caption the player sees, not by side_attitudes.
                if (p.Side != own && p.YourBox && p.YourBox->Text == p.Words[att_friend]) p.MessageBox->SetChecked(true);
            });
            return;
        case diplomacy_team: {
            for (int32_t t = 1; t <= 8; ++t) {
                const std::vector<int32_t> members = team_members(t);
                if (std::find(members.begin(), members.end(), own) == members.end()) continue;
                for (int32_t s : members)
                    if (s != own && Panels[size_t(s)] && Panels[size_t(s)]->MessageBox)
                        Panels[size_t(s)]->MessageBox->SetChecked(true);
            }
            return;
        }
        case diplomacy_own:
            // The same condition under which lay_out keeps the own-side button and box visible.
            if (valid_side(own) && MultiDef.Colors[size_t(own)].player_count > 1 && Panels[size_t(own)] &&
                Panels[size_t(own)]->MessageBox)
                Panels[size_t(own)]->MessageBox->SetChecked(true);
            return;
        case diplomacy_none: each_panel([](TDiplomacyPlayer& p) { p.MessageBox->SetChecked(false); }); return;
        default: return;
    }
}

// ---- the game's dialog ----

TDiplomacyForm* diplomacy_form() {
    if (!desktop) return nullptr;
    for (TDXControl* c : desktop->Children)
        if (auto* form = dynamic_cast<TDiplomacyForm*>(c)) return form;
    // The size is provisional: lay_out replaces it with the frame's size and centres the dialog
    // again.
    TDXForm* made = create_registered_form("TDiplomacyForm", desktop, (screen_width - 512) / 2,
                                           (screen_height - 212) / 2, 512, 212, u"DiplomacyForm");
    return dynamic_cast<TDiplomacyForm*>(made);
}

void show_diplomacy_dialog() {
    TDiplomacyForm* form = diplomacy_form();
    if (!form) return;
    // The icons must exist before the show, since lay_out has them cut and each panel draws them
    // while it is being placed.
    if (debriefing_icon_hooks.create) debriefing_icon_hooks.create(form);
    try {
        form->ShowModal();
    } catch (...) {
        // The icons are freed on the way out of an exception as well, and the exception goes on to
        // the caller.
        if (debriefing_icon_hooks.free) debriefing_icon_hooks.free();
        throw;
    }
    if (debriefing_icon_hooks.free) debriefing_icon_hooks.free();
}

// Only marks a form that already exists; it does not create one.
void reset_diplomacy_layout() {
    if (!desktop) return;
    for (TDXControl* c : desktop->Children)
        if (auto* form = dynamic_cast<TDiplomacyForm*>(c)) form->LaidOutStyle = -1;
}

// Has to run before the first diplomacy_form(), which creates the dialog by this class name.
void install_diplomacy_form() {
    register_form_factory("TDiplomacyForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                                int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TDiplomacyForm>(parent, left, top, width, height, name);
    });
}

void clear_diplomacy_form() { register_form_factory("TDiplomacyForm", nullptr); }

}  // namespace vnta
