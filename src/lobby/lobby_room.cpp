/*
 * Runs the multiplayer lobby room, where players pick map, settings, teams, sides and colours
 * before a game. FrameTick drives it: timers start searches and refresh the games list, and when
 * the player or settings version changes, rebuild_view redraws map, settings and sides from
 * MultiDef. Control changes travel the other way, as numbered SendLobbyChange messages from the
 * OnChange handlers, which the Filling flag silences while code fills the controls. FormCreate
 * builds the fixed controls, lay_out the panels, and FormShow prepares both for a new session. The
 * install and clear functions connect the room to the program's hooks.
 */
#include "lobby/lobby_room.hpp"

#include <algorithm>
#include <mutex>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "base/main_ini.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/ui_definitions.hpp"
#include "net/adverts.hpp"
#include "net/game_start.hpp"
#include "net/master_server.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "net/store_binding.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "render/palettes.hpp"
#include "screen/game_screen.hpp"
#include "sim/game_strings.hpp"
#include "sim/value_previews.hpp"
#include "ui/dialogs.hpp"
#include "ui/display.hpp"
#include "ui/form_registry.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "world/multi_def.hpp"

namespace vnta {

tlobbyroomhooks lobby_room_hooks;
// Set by FormCreate and cleared by Done, so it is null whenever no room form exists. The status
// callback and the entry form test it before they use the room.
TOPMultiForm* lobby_room = nullptr;
bool multi_screens_active = false;
// While this is set, JoinGame ignores the address of the list entry it gets and uses join_address,
// and FrameTick ends the program instead of returning to a menu once the session is no longer
// joined.
bool join_by_address = false;

namespace {

constexpr uint32_t search_period_ms = 1000;
constexpr uint32_t master_period_ms = 3000;
constexpr uint32_t games_period_ms = 500;
constexpr uint32_t chat_period_ms = 100;
// Counted in characters of the chat edit. FormCreate sets this limit and FormShow sets it again on
// each show, so a limit changed in between does not last.
constexpr int32_t chat_edit_max = 375;

std::u16string number(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }
std::u16string wide(std::string_view s) { return platform::utf8_to_utf16(s); }

OElement element_of(const std::string& template_name, const std::string& element) {
    OElement e;
    get_template_element(template_name, element, e);
    return e;
}

// Due when `last` is 0 or `period` has passed; the timer then restarts.
bool due(uint32_t& last, uint32_t period, uint32_t now) {
    // The subtraction is unsigned, so it stays right when the millisecond counter wraps. With last
    // = 4294967000 and now = 704 the difference is 1000, which makes a 1000 ms timer due.
    if (last != 0 && now - last < period) return false;
    // Zero is reserved for "run at once", so a clock reading of exactly 0 is stored as 1. Stored
    // as 0, it would make the timer due again on the next call.
    last = now == 0 ? 1 : now;
    return true;
}

// The label takes place, size and font of the element.
void place_label(TDXLabel* label, const OElement& e) {
    label->SetBounds(e.X, e.Y, e.Width, e.Height);
    label->UseScheme = false;
    // An element without a colour entry still gives the label its place and size, but the font and
    // text colour stay as they were.
    if (e.ColorEntry.empty()) return;
    try {
        int32_t colour = 0;
        label->Canvas->Font = get_ui_color_font(e.ColorEntry, colour);
        label->TextColor = colour;
    } catch (const EUIDefinitionError&) {
        // an entry the colour scheme lacks keeps the label's own font and colour
    }
}

// The colour code of a game side in the colour list's markup: the number is drawn in its colour.
std::u16string swatch(int32_t side) { return u"#" + number(int32_t(side_colour(side) & 0xFFFFFF)) + u" "; }

// Each item keeps its number beside its text as the item's object, which the position and nation
// handlers read back as the value to send. The box's own caption is not set here, so callers
// follow up with SetText.
void fill_box(TDXImageComboBox* box, const std::vector<tboxitem>& items) {
    box->List->Clear();
    for (const tboxitem& item : items) box->List->Items.AddObject(item.first, item.second);
    box->List->UpdateSelection();
}

void set_shown(TDXControl* c, bool shown) {
    if (c && c->Visible != shown) c->SetVisible(shown);
}

// Mouse moves call this again and again over the same control. A tooltip that already shows this
// text for this control is therefore left alone, so it neither flickers nor starts its time anew.
// Any other tooltip is hidden first.
void show_hint(TDXControl* control, const std::u16string& text, bool timed) {
    if (text.empty()) return;
    if (current_tooltip && current_tooltip->Owner == control && current_tooltip->Text == text) return;
    hide_tooltip();
    if (timed)
        show_timed_tooltip(control, text);
    else
        show_tooltip(control, text);
}

// Takes the game's advert back from the master server: launch '1' when the game starts, '0' when
// the host leaves (nothing is sent without an endpoint).
void withdraw_advert(char launch) {
    std::string result;
    tadvertoptions options;
    options.no_listing = no_listing;
    advertise_game(true, launch, result, options);
}

bool is_name_or_chat_edit(const TOPMultiForm& room, const TDXControl* c) {
    return c && (c == room.ChatEdit || c == room.NameEdit);
}

}  // namespace

// A name from the store wins over the candidate, and the candidate wins over the profile name. A
// player with a store name therefore gets it back even after typing something else into the name
// edit.
std::u16string multiplayer_name(std::u16string_view candidate) {
    if (std::u16string store = steam_user_name(); !store.empty()) return store;
    if (!candidate.empty()) return std::u16string(candidate);
    return current_profile_name();
}

void player_window_size(int32_t& width, int32_t& height) {
    OElement e = element_of("Player", "window");
    measure_template_element(e, true);
    width = e.Width;
    height = e.Height;
}

// The last number tells a take-over (-1) from a plain join (0). A side of -1 is what Command
// passes when the player opens a new side in the team instead of joining an existing one.
void join_team_side(int32_t team, int32_t side, bool take_over) {
    multi.SendLobbyChange(3, team, side, take_over ? -1 : 0, {});
}

// Button commands carry their team and side inside the id. 100007 asks for a new side in team 7,
// 200305 joins side 5 of team 3 (305 / 100 = 3, 305 % 100 = 5), and 300002 adds a computer to team
// 2. An id outside these ranges and the fixed cases comes back with the kind the command object
// starts with.
troomcommand decode_room_command(int32_t id) {
    troomcommand c;
    switch (id) {
    case 803: c.kind = troomcommand::leave; return c;
    case 804: c.kind = troomcommand::start; return c;
    case 839: c.kind = troomcommand::join_game; return c;
    case 840: c.kind = troomcommand::kick; return c;
    case 1029: c.kind = troomcommand::league; return c;
    default: break;
    }
    if (id >= 100000 && id < 100100) {
        c.kind = troomcommand::join_new_side;
        c.team = id - 100000;
    } else if (id >= 200000 && id < 300000) {
        // Two decimal digits hold the side, so this scheme has room for sides 0 to 99 in each
        // team. The ids built for the buttons must keep to the same split.
        c.kind = troomcommand::join_side;
        c.team = (id - 200000) / 100;
        c.side = (id - 200000) % 100;
    } else if (id >= 300000 && id < 300100) {
        c.kind = troomcommand::add_computer;
        c.team = id - 300000;
    }
    return c;
}

// ---- creation and layout ----------------------------------------------------------------------

bool TOPMultiForm::LeagueFeatures() const { return !league_disabled && league_allowed; }

void TOPMultiForm::FormCreate() {
    lobby_room = this;
    // 1, 2: the map folders (the translations of their names come with the name lists).
    MapFolders = build_map_list(false);
    // 3
    WaitingDialog = create_registered_form("TWaitFor", desktop, 0, 0, 0, 0, u"Multiplayer wait for someone");
    // 4
    Window = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi:|Wind");
    KickFrame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi:|Listicka");
    StartButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Multi:|" + get_lang_text(804) + u"$Start");
    StartButton->SetCommand(804);
    LeaveButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Multi:|" + get_lang_text(803) + u"$Leave");
    LeaveButton->SetCommand(803);
    LockBox = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Multi:|", u"", u"$MCh1");
    RandomPositionsBox = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Multi:|", get_lang_text(831), u"$MCh2");
    RandomColoursBox = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Multi:|", get_lang_text(835), u"$MCh4");
    SharedSidesBox = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Multi:|", get_lang_text(837), u"$MCh5");
    // The tags of the three setting boxes are the setting indexes that setting_box_changed sends
    // with change 11. LockBox has a tag too, but it reports through lock_box_changed, which does
    // not read it.
    LockBox->Tag = 26;
    RandomPositionsBox->Tag = 27;
    RandomColoursBox->Tag = 28;
    SharedSidesBox->Tag = 29;
    // The sixth tab exists only if the league features are on when the form is created. Without
    // them Tabs[6] stays unfilled, which is why loops over the whole array test the pointer.
    const int32_t tabs = LeagueFeatures() ? 6 : 5;
    for (int32_t n = 1; n <= tabs; ++n)
        Tabs[size_t(n)] = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Multi:|", u"", u"$Zal" + number(n));
    ChatList = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Chat listbox:|$L1");
    NameEdit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"Name edit:|$E1");
    ChatEdit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"Chat edit:|$E2");
    ChatEdit->ForbiddenChars = u"\r";
    ChatEdit->MaxLength = chat_edit_max;
    CaptionLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Caption");
    JoinResultLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"JoinResult");
    CounterLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"CounterLine");
    StatusLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Status");
    MeasuringLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"");
    MeasuringLabel->Flags = 4;
    MeasuringLabel->Hide();
    // 5
    NationTexts = {get_lang_text(1113), get_lang_text(810), get_lang_text(811), get_lang_text(812)};
    // 6
    {
        // The callback is set under the same lock that Done takes to clear it. It goes through the
        // global lobby_room instead of a captured pointer, so a status change that comes when no
        // room exists does nothing.
        std::lock_guard guard(multi.StatusLock);
        multi.status_callback = [](void*) {
            if (lobby_room) lobby_room->StatusChanged();
        };
        multi.status_data = nullptr;
    }
    NameEdit->OnEnter = [this](TDXControl*) {
        // Forgetting the remembered edit when Enter is pressed lets the focus leave the edit.
        // Otherwise keep_edit_focus would pull the focus back on the next frame.
        RememberedEdit = nullptr;
        if (lobby_room_hooks.name_entered) lobby_room_hooks.name_entered(*this);
    };
    ChatEdit->OnEnter = [this](TDXControl*) {
        RememberedEdit = nullptr;
        if (lobby_room_hooks.chat_entered) lobby_room_hooks.chat_entered(*this);
    };
    // These three share one handler because their tags tell them apart. LockBox needs its own,
    // since its meaning depends on whether the player is the host or a guest.
    for (TDXImageCheckbox* box : {RandomPositionsBox, RandomColoursBox, SharedSidesBox})
        box->OnChange = [this](TDXControl* sender) { setting_box_changed(sender); };
    LockBox->OnChange = [this](TDXControl* sender) { lock_box_changed(sender); };
    for (int32_t n = 1; n <= tabs; ++n)
        Tabs[size_t(n)]->OnChange = [this, n](TDXControl* sender) { tab_changed(n, sender); };
    // The room's own hook sees every mouse button before its controls do (the name's commit).
    OnMousePreview = [this](tdxevent& event) {
        if (event.kind == ev_left_down || event.kind == ev_right_down) commit_name();
        return false;
    };
    // 7
    const std::u16string stored =
        registry_settings ? registry_settings->ReadStringW(u"MultiPlayerName", current_profile_name())
                          : current_profile_name();
    NameEdit->SetText(multiplayer_name(stored));
    multi.player_name = platform::wide_to_ansi(NameEdit->Text);
    // 8
    ChatForm = create_registered_form("TOPChatForm", desktop, 0, 0, screen_width, screen_height, u"ChatForm");
    // The loop walks a copy of the child list, because destroying a control can change
    // desktop->Children during the walk. Clearing out forms with this name first means that the
    // editor created below has no older twin on the desktop.
    if (desktop)
        for (TDXControl* c : std::vector<TDXControl*>(desktop->Children))
            if (c->Name == u"Multi_Avatar") destroy_control_tree(c);
    AvatarEditor = create_registered_form("TMulti_Avatar", desktop, 0, 0, screen_width, screen_height, u"Multi_Avatar");
}

void TOPMultiForm::Done() {
    {
        // The callback goes first, before the labels it would write to are torn down. The base
        // class's Done runs last, after the forms owned by the room have been destroyed.
        std::lock_guard guard(multi.StatusLock);
        multi.status_callback = nullptr;
    }
    // The global is cleared only if it still points at this form, so a room created in the
    // meantime keeps its pointer.
    if (lobby_room == this) lobby_room = nullptr;
    // A running multiplayer game still needs its frame hook, so the hook is removed only when no
    // such game is on.
    if (multi_frame_hook && !multiplayer) multi_frame_hook = nullptr;
    MapFolders.clear();
    // The loop takes the addresses of the members so that it can null them as well. These three
    // forms are children of the desktop and not of the room, so destroying the room alone would
    // leave them behind.
    for (TDXForm** form : {&WaitingDialog, &ChatForm, &AvatarEditor}) {
        if (*form && desktop) {
            (*form)->InModal = false;
            if ((*form)->Visible) (*form)->Hide();
            destroy_control_tree(*form);
        }
        *form = nullptr;
    }
    TDXForm::Done();
}

// Teams, rows, labels and boxes are children of their panels and go with them, so pointers to them
// must not be kept across this call. LeaguePanel goes too, which is why FormShow creates it only
// after a possible new layout.
void TOPMultiForm::free_panels() {
    for (TDXControl** panel : {reinterpret_cast<TDXControl**>(&PlayersPanel), reinterpret_cast<TDXControl**>(&OptionsPanel),
                               reinterpret_cast<TDXControl**>(&MapPanel), reinterpret_cast<TDXControl**>(&KickPanel),
                               reinterpret_cast<TDXControl**>(&GamesPanel), &LeaguePanel}) {
        if (*panel) destroy_control_tree(*panel);
        *panel = nullptr;
    }
}

void TOPMultiForm::make_panels(const OElement& panel) {
    free_panels();
    PlayersPanel = TDXControl::Create<TMPlayers>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Players");
    int32_t y = 5;
    for (size_t n = 1; n <= 9; ++n) {
        auto* team = TDXControl::Create<TMTeam>(PlayersPanel, 0, y, 0, 0, u"Team" + number(int32_t(n)));
        // The tag equals the team's index in Teams, and show_sides looks a team up by that same
        // index. The control named Team4, for example, sits in Teams[3] and has tag 3.
        team->PositionBox->Tag = int32_t(n) - 1;
        team->Rows.fill(nullptr);
        team->Hide();
        y += team->Height;
        PlayersPanel->Teams[n - 1] = team;
    }
    y = 5;
    // The twelve rows belong to the panel and not to a team. show_sides hands them out from the
    // front each time, so the same row can stand in a different team after a rebuild. The places
    // given here last only until then.
    for (size_t n = 1; n <= 12; ++n) {
        auto* row = TDXControl::Create<TStrana>(PlayersPanel, 3, y, 0, 0, u"Team-Player" + number(int32_t(n)));
        row->Hide();
        y += row->Height;
        PlayersPanel->Rows[n - 1] = row;
    }
    OptionsPanel = TDXControl::Create<TMOptions>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Options");
    const OElement hint = element_of("Servers", "hint1");
    for (int32_t n = 0; n < map_setting_count; ++n) {
        auto* label = TDXControl::Create<TDXLabel>(OptionsPanel, 0, 0, panel.Width / 3 - 14, 20, u"AdvPanelLB" + number(n));
        place_label(label, hint);
        // place_label has just applied the element's own width, so the column width is set again.
        // A panel 600 wide gives 600 / 3 - 14 = 186.
        label->Width = panel.Width / 3 - 14;
        label->Hide();
        auto* box = TDXControl::Create<TDXImageComboBox>(OptionsPanel, 0, 0, 0, 0,
                                                         u"Options combobox:combobox|combo" + number(n));
        box->Tag = n;
        // The handler captures the setting index n, because settings_box_changed needs it to find
        // the matching entry of the current map description.
        box->OnChange = [this, n](TDXControl* sender) { settings_box_changed(n, sender); };
        box->Hide();
        OptionsPanel->Labels[size_t(n)] = label;
        OptionsPanel->Boxes[size_t(n)] = box;
    }
    MapPanel = TDXControl::Create<TMMapGame>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Map");
    MapPanel->MapBox->OnChange = [this](TDXControl* sender) { map_chosen(sender); };
    MapPanel->GameTypeBox->OnChange = [this](TDXControl* sender) { game_type_chosen(sender); };
    GamesPanel = TDXControl::Create<TMServers>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Servers");
    GamesPanel->Servers->OnSelection = [this](TDXControl* sender) { GameSelected(sender); };
    KickPanel = TDXControl::Create<TMKick>(this, panel.X, panel.Y, panel.Width, panel.Height, u"Panel Kick");
    for (TDXControl* p : {static_cast<TDXControl*>(PlayersPanel), static_cast<TDXControl*>(OptionsPanel),
                          static_cast<TDXControl*>(MapPanel), static_cast<TDXControl*>(GamesPanel),
                          static_cast<TDXControl*>(KickPanel)})
        p->Hide();
}

// Applies the interface style's template to the fixed controls and builds the panels anew.
// FormShow, FrameTick and the map methods use the panels without null checks, so a layout must
// have run before the room is first shown.
void TOPMultiForm::lay_out() {
    Window->ApplyElement(element_of("Multi", "window"), true);
    KickFrame->ApplyElement(element_of("Multi", "kick-listicka"), true);
    StartButton->ApplyElement(element_of("Multi", "start"), true);
    LeaveButton->ApplyElement(element_of("Multi", "leave"), true);
    LockBox->ApplyElement(element_of("Multi", "lock"), true);
    RandomPositionsBox->ApplyElement(element_of("Multi", "rndpositions"), true);
    RandomColoursBox->ApplyElement(element_of("Multi", "rndsidecol"), true);
    SharedSidesBox->ApplyElement(element_of("Multi", "multiside"), true);
    make_panels(element_of("Multi", "panel"));
    // Tabs counts from 1 to match the tab numbers, so slot 0 is skipped. The null test covers the
    // sixth tab, which exists only with the league features.
    for (size_t n = 1; n < Tabs.size(); ++n)
        if (Tabs[n]) Tabs[n]->ApplyElement(element_of("Multi", "zal" + std::to_string(n)), true);
    const OElement chat = element_of("Multi", "chat");
    ChatList->ApplyElement(element_of("Chat listbox", "window"));
    // Size and look come from the list box's own template, while the place comes from the room's
    // template. The place must be set after ApplyElement, or the template's position would replace
    // it. The chat and name edits below follow the same order.
    ChatList->Left = chat.X;
    ChatList->Top = chat.Y;
    ChatStringsElement = element_of("Chat listbox", "strings");
    const OElement chat_edit = element_of("Multi", "chatedit");
    ChatEdit->ApplyElement(element_of("Chat edit", "window"));
    ChatEdit->Left = chat_edit.X;
    ChatEdit->Top = chat_edit.Y;
    const OElement name_edit = element_of("Multi", "nameedit");
    NameEdit->ApplyElement(element_of("Name edit", "window"));
    NameEdit->Left = name_edit.X;
    NameEdit->Top = name_edit.Y;
    place_label(CaptionLabel, element_of("Multi", "caption"));
    place_label(CounterLabel, element_of("Multi", "playernum"));
    place_label(StatusLabel, element_of("Multi", "status"));
    place_label(JoinResultLabel, element_of("Multi", "joinresult"));
    for (TDXLabel* label : {CaptionLabel, CounterLabel, StatusLabel, JoinResultLabel}) label->SetCaption(u"");
    SetBounds(Left, Top, 800, 600);
    // Remembering the style lets FormShow skip the costly rebuild until the interface style
    // changes.
    LaidOutStyle = interface_style;
}

void TOPMultiForm::FormShow() {
    // 1
    hide_tooltip();
    // 2
    const std::u16string stored =
        registry_settings ? registry_settings->ReadStringW(u"MultiPlayerName", current_profile_name())
                          : current_profile_name();
    std::u16string name = multiplayer_name(stored);
    // Semicolons are removed before the name reaches the edit, the session and the registry, so
    // all three get the same text. "A;B" becomes "AB".
    std::erase(name, u';');
    NameEdit->SetText(name);
    multi.SendLobbyChange(0, 0, 0, 0, platform::wide_to_ansi(name));
    if (registry_settings) registry_settings->WriteStringW(u"MultiPlayerName", name);
    // 3
    if (lobby_room_hooks.announce_avatar) lobby_room_hooks.announce_avatar();
    // 4
    RememberedEdit = nullptr;
    multi_screens_active = true;
    // 5
    if (interface_style != LaidOutStyle) lay_out();
    // 6
    if (LeagueFeatures() && lobby_room_hooks.league_panel) {
        // A league panel from an earlier show is destroyed before the hook makes a new one. If
        // lay_out has just run, free_panels has already set the pointer to null.
        if (LeaguePanel) destroy_control_tree(LeaguePanel);
        const OElement panel = element_of("Multi", "panel");
        LeaguePanel = lobby_room_hooks.league_panel(*this, panel.X, panel.Y, panel.Width, panel.Height);
    }
    // 7
    ChatEdit->MaxLength = chat_edit_max;
    // 8
    const bool host = multi.IsHost();
    // A host starts on the map tab and a guest on the players tab. SelectTab comes first, so when
    // the tick below reaches tab_changed with Filling set, the tab is already the selected one and
    // is not selected a second time.
    SelectTab(host ? 3 : 1);
    Filling = true;
    Tabs[host ? 3 : 1]->SetChecked(true);
    Filling = false;
    // 9
    Filling = true;
    MapPanel->MapBox->List->Clear();
    // The list must keep the order of MapFolders, because map_chosen uses the box's index directly
    // as an index into that vector. Only the shown text is translated.
    for (const std::string& folder : MapFolders) MapPanel->MapBox->List->Items.Add(lookup_translated_text(wide(folder)));
    MapPanel->MapBox->List->UpdateSelection();
    if (!MultiDef.MapName.empty()) {
        std::string folder, type;
        if (split_map_name(MultiDef.MapName, MapFolders, folder, type)) show_map(folder, type);
    }
    Filling = false;
    // 10
    LastSearch = LastGames = LastMaster = LastChat = 0;
    RefreshSettingsControls();
    multi_frame_hook = multi_frame;
    // Forgetting the map that was built makes the next rebuild load its description again, even if
    // the new session plays the same map as the last one.
    ResetView();
    Filling = true;
    LockBox->SetChecked(false);
    Filling = false;
    // 11
    set_shown(Tabs[4], host);
    set_shown(KickFrame, !host);
    MapPanel->GameTypeBox->SetReadOnly(!host);
    // 12
    if (LeagueFeatures() && lobby_room_hooks.league_room_shown) lobby_room_hooks.league_room_shown(*this);
    // 13
    CenterOnScreen();
    FrameTick();
}

// ---- the per-frame work -------------------------------------------------------------------------

void TOPMultiForm::FrameTick() {
    // 1
    if (join_by_address && !multi.Joined && multi_frame_hook) {
        // A session joined by address has no menu to go back to, so losing it ends the program.
        // The frame hook is part of the condition and FormShow sets it, so a join that fails
        // before the room was ever shown does not by itself lead here.
        request_program_exit();
        return;
    }
    // 2
    if (focused_control && !focused_control->Hint.empty()) {
        ErrorShown = false;
        StatusLabel->SetCaption(focused_control->Hint);
    } else if (!focused_control && !ErrorShown) {
        StatusLabel->SetCaption(u"");
    }
    // 3
    if (multi.leave_failed) return;
    // 4
    if (multi.ChatConnLost) {
        // The flag is cleared before the dialog opens, so one lost connection gives one message.
        multi.ChatConnLost = false;
        if (multi_game_hooks.hide_waiting_dialog) multi_game_hooks.hide_waiting_dialog();
        show_query_dialog(get_lang_text(873), answers_485, false);
    }
    // 5
    if (const bool shown = multi.Joined && multi.host_silent; shown != WaitingShown) {
        // WaitingShown holds the state last reported, so the hook is called only when the host
        // falls silent or answers again, and not on each frame.
        WaitingShown = shown;
        if (multi_game_hooks.waiting_dialog) multi_game_hooks.waiting_dialog(1, shown);
    }
    const uint32_t now = platform::tick_count();
    // 6
    if (due(LastSearch, search_period_ms, now)) {
        const bool first = LastGames == 0;
        multi.SearchServers();
        // If the games list has not been built since the room was shown, its timer is put back to
        // 0 after the search, so the list is still built in this same frame.
        if (first) LastGames = 0;
    }
    // 7
    if (due(LastMaster, master_period_ms, now))
        if (const std::shared_ptr<TMasterServerThread> thread = master_server()) thread->Start();
    // 8
    if (due(LastGames, games_period_ms, now)) rebuild_games_list();
    // 9
    if (multi.Joined && due(LastChat, chat_period_ms, now) && lobby_room_hooks.chat_tick) lobby_room_hooks.chat_tick(*this);
    // 10
    set_shown(JoinResultLabel, !multi.Joined);
    // Once the session is gone, the view is emptied and hidden, the session is left, and the form
    // the player came from is shown, or else the main menu. The return matters: the steps below
    // would otherwise work on the definition of a room that has been left.
    if (!multi.Joined) {
        ResetView();
        Hide();
        multi.Leave();
        if (ReturnForm)
            ReturnForm->Show();
        else if (startup_hooks.show_main_menu)
            startup_hooks.show_main_menu();
        return;
    }
    // 11: the versions first, then the definition they describe (it is at least as new).
    const int32_t players_version = multi.PlayersVersion;
    const int32_t settings_version = multi.MapVersion;
    multi.TakeDefinition();
    // An empty definition forces a rebuild on each frame until players arrive, even when both
    // version numbers stand still.
    if (players_version != ShownPlayersVersion || settings_version != ShownSettingsVersion ||
        MultiDef.player_count == 0)
        rebuild_view();
    // The versions stored are those read before the definition was taken, not the current ones. A
    // change that arrives during the rebuild therefore still differs on the next frame and causes
    // another one.
    ShownPlayersVersion = players_version;
    ShownSettingsVersion = settings_version;
    // 12
    const bool host = multi.IsHost();
    // These rights are set anew on each frame, so they follow the host role without any event. The
    // start button disappears once a start has been requested, and the kick button needs at least
    // one player besides the first.
    set_shown(StartButton, host && !multi.start_requested);
    set_shown(KickPanel->KickButton, host && MultiDef.player_count > 1);
    for (TDXImageComboBox* box : OptionsPanel->Boxes)
        if (box) box->SetReadOnly(!host);
    for (TDXImageCheckbox* box : {RandomPositionsBox, RandomColoursBox, SharedSidesBox}) box->Enabled = host;
    MapPanel->MapBox->SetReadOnly(!host);
    MapPanel->GameTypeBox->SetReadOnly(!host);
    // 13
    if (LockIsHosts != host || LockBox->Caption.empty()) {
        // The caption is set only when the role changes or the box has none yet. The host reads
        // text 817 and a guest reads 818, since the same box sends a different change for each of
        // them.
        LockIsHosts = host;
        LockBox->SetCaption(get_lang_text(host ? 817 : 818));
    }
    // 14
    const multi_state state = multi.GameState;
    if (state == multi_state::Load || state == multi_state::Game) {
        // State Load starts the game together with the others, while state Game means it is
        // already running and this player enters late.
        start_game(state == multi_state::Game);
        return;
    }
    // 15
    keep_edit_focus();
}

// Keeps typing alive while the player clicks around the room. The first focus on the name or chat
// edit is remembered, a move from one edit to the other is followed, and a focus that goes
// anywhere else is brought back. Enter and commit_name release it by clearing RememberedEdit.
void TOPMultiForm::keep_edit_focus() {
    TDXControl* f = focused_control;
    if (!RememberedEdit) {
        if (is_name_or_chat_edit(*this, f)) RememberedEdit = f;
        return;
    }
    if (f == RememberedEdit) return;
    if (is_name_or_chat_edit(*this, f))
        RememberedEdit = f;
    else
        SetFocus(RememberedEdit);
}

void TOPMultiForm::commit_name() {
    // This runs on each left or right button press in the room, so it ends at once unless the name
    // edit has the focus. What is left is a click elsewhere while a name is being edited, which
    // counts as finishing the name.
    if (focused_control != NameEdit || !Visible) return;
    if (last_mouse_pos.X >= NameEdit->ScreenLeft() && last_mouse_pos.Y >= NameEdit->ScreenTop() &&
        last_mouse_pos.X < NameEdit->ScreenLeft() + NameEdit->Width &&
        last_mouse_pos.Y < NameEdit->ScreenTop() + NameEdit->Height)
        return;  // a click into the name edit keeps editing it
    // The fallback is an empty string here and not the profile name, so a name that was never
    // stored counts as changed and is written and sent.
    const std::u16string stored =
        registry_settings ? registry_settings->ReadStringW(u"MultiPlayerName", u"") : std::u16string();
    if (NameEdit->Text != stored) {
        const std::u16string name = multiplayer_name(NameEdit->Text);
        if (registry_settings) registry_settings->WriteStringW(u"MultiPlayerName", name);
        multi.SendLobbyChange(0, 0, 0, 0, platform::wide_to_ansi(name));
        Invalidate();
    }
    // This must be cleared before the focus goes, or keep_edit_focus would give the focus straight
    // back to the name edit on the next frame.
    RememberedEdit = nullptr;
    SetFocus(nullptr);
}

// Only tooltips are handled here. The event then goes to the base class in each case, so the
// controls still see the mouse move.
bool TOPMultiForm::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_mouse_move) {
        const int32_t x = event.X, y = event.Y;
        if (point_in_control(ChatList, x, y)) {
            if (!current_tooltip) show_tooltip(ChatList, get_lang_text(862));
        } else {
            if (current_tooltip && current_tooltip->Owner == ChatList) hide_tooltip();
            const std::pair<TDXControl*, int32_t> hints[] = {
                {RandomPositionsBox, 832}, {SharedSidesBox, 834}, {RandomColoursBox, 836},
                {LockBox, multi.IsHost() ? 827 : 863}, {ChatEdit, 861},
            };
            bool matched = false;
            for (const auto& [control, text] : hints)
                if (point_in_control(control, x, y)) {
                    show_hint(control, get_lang_text(text), true);
                    matched = true;
                    break;
                }
            // Texts 855 and 856 are swapped against the tab order: tab 4 shows 856 and tab 5 shows
            // 855. The loop is skipped once one of the boxes above has matched.
            static constexpr int32_t tab_hints[] = {852, 853, 854, 856, 855};  // tabs 1 to 5
            for (size_t n = 1; n <= 5 && !matched; ++n)
                if (point_in_control(Tabs[n], x, y)) {
                    show_hint(Tabs[n], get_lang_text(tab_hints[n - 1]), true);
                    matched = true;
                }
        }
    }
    return TDXForm::HandleEvent(event);
}

// ---- the views ----------------------------------------------------------------------------------

tsettingslayout TOPMultiForm::settings_layout() const {
    // Tells load_map_description where the setting controls may stand. The sizes 600 and 300 serve
    // only while the options panel does not exist, and the box height is read from the first box
    // that was really created.
    tsettingslayout l;
    const OElement hint = element_of("Servers", "hint1");
    l.left = hint.X;
    l.top = hint.Y;
    l.panel_width = OptionsPanel ? OptionsPanel->Width : 600;
    l.panel_height = OptionsPanel ? OptionsPanel->Height : 300;
    if (OptionsPanel && OptionsPanel->Boxes[0]) l.box_height = OptionsPanel->Boxes[0]->Height;
    return l;
}

void TOPMultiForm::LoadMapDescription() {
    // Storing the name first marks the map as built, so rebuild_view does not load it again on
    // each change of the players, even if the description turns out to have an error.
    BuiltMap = MultiDef.MapName;
    // Each setting is hidden and its hints are emptied before loading, since the new map may offer
    // fewer settings than the old one and the leftovers would stay on screen.
    for (size_t n = 0; n < size_t(map_setting_count); ++n) {
        OptionsPanel->Labels[n]->Hide();
        OptionsPanel->Boxes[n]->Hide();
        OptionsPanel->HintLists[n].Clear();
    }
    // Loading can itself change settings, such as the map's defaults. Those values go out through
    // this function as change 11, the same message a click on a box sends.
    const settingsender send = [](int32_t index, int32_t value) { multi.SendLobbyChange(11, index, value, 0, {}); };
    load_map_description(Description, MultiDef.MapName, MultiDef.league != 0, MapFolders, settings_layout(), send);
    if (!Description.error.empty()) ShowSetupError(Description.error);
    const bool host = multi.IsHost();
    Filling = true;
    for (const tsettingentry& e : Description.entries) {
        // An entry names its control through its index, not through its place in the list. Maps
        // may leave settings out, so the third entry can well belong to box 7.
        const size_t n = size_t(e.index);
        TDXLabel* label = OptionsPanel->Labels[n];
        TDXImageComboBox* box = OptionsPanel->Boxes[n];
        label->Left = e.label_x;
        label->Top = e.label_y;
        label->SetCaption(e.caption);
        label->Show();
        box->Left = e.box_x;
        box->Top = e.box_y;
        box->List->Clear();
        for (const std::u16string& item : e.items) box->List->Items.Add(item);
        box->List->ItemIndex = e.selected;
        box->List->UpdateSelection();
        box->ItemIndex = e.selected;
        // The caption is set only for an index inside the item list, so an entry without a valid
        // choice keeps the text the box had before.
        if (e.selected >= 0 && e.selected < int32_t(e.items.size())) box->SetText(e.items[size_t(e.selected)]);
        box->SetReadOnly(!host);
        OptionsPanel->HintLists[n].Clear();
        // A list entry brings one hint for each choice. A checkbox entry has exactly two, with the
        // text for "on" at position 0 and the text for "off" at position 1.
        if (e.kind == settingkind::listbox)
            for (const std::u16string& hint : e.hints) OptionsPanel->HintLists[n].Add(hint);
        else
            for (int32_t k = 0; k < 2; ++k)
                OptionsPanel->HintLists[n].Add(k == 0 ? Description.settings[n].on_text : Description.settings[n].off_text);
        box->Show();
    }
    Filling = false;
    MapPanel->ShowDescription(Description.view_text);
}

// Finds the description entry for the box and passes the new choice on as change 11. For a
// checkbox entry the box's hint is updated as well, because its text depends on the state chosen.
void TOPMultiForm::settings_box_changed(int32_t index, TDXControl* sender) {
    if (Filling) return;
    auto* box = dynamic_cast<TDXImageComboBox*>(sender);
    if (!box) return;
    const settingsender send = [](int32_t i, int32_t value) { multi.SendLobbyChange(11, i, value, 0, {}); };
    for (const tsettingentry& e : Description.entries) {
        if (e.index != index) continue;
        if (e.kind == settingkind::checkbox)
            box->Hint = checkbox_changed(Description, e, box->ItemIndex, send);
        else
            listbox_changed(e, box->ItemIndex, send);
        return;
    }
}

void TOPMultiForm::RefreshSettingsControls() {
    // The captions that come back run parallel to Description.entries, so caption k belongs to the
    // box named by entry k. The loop stops at the shorter of the two lists.
    const tsettingsrefresh r = refresh_settings_controls(Description, MultiDef.settings, RandomColoursBox->Checked,
                                                         SharedSidesBox->Checked, -1, MultiDef.league != 0,
                                                         multi.Joined);
    for (size_t k = 0; k < Description.entries.size() && k < r.captions.size(); ++k) {
        TDXImageComboBox* box = OptionsPanel->Boxes[size_t(Description.entries[k].index)];
        if (box->Visible) box->SetText(r.captions[k]);
    }
    Filling = true;
    RandomPositionsBox->SetChecked(r.random_positions);
    RandomColoursBox->SetChecked(r.random_colours);
    SharedSidesBox->SetChecked(r.shared_sides);
    // Only the host's box mirrors the lock of the room. A guest's box holds that player's own
    // choice, sent as change 8, and must not be overwritten with the room's state.
    if (multi.IsHost()) LockBox->SetChecked(multi.locked != 0);
    Filling = false;
    if (r.rebuild_sides) BuildSides();
}

void TOPMultiForm::show_map(const std::string& folder, const std::string& type) {
    const std::u16string shown_folder = lookup_translated_text(wide(folder));
    const std::u16string shown_type = lookup_translated_text(wide(type));
    // The folder is stored with its backslash, so game_type_chosen can simply append the type:
    // folder A and type B give "A\B", the form in which map names are sent.
    MapPanel->Folder = wide(folder) + u"\\";
    MapPanel->MapBox->SetText(shown_folder);
    for (size_t i = 0; i < MapFolders.size(); ++i)
        if (platform::iequals_ascii(MapFolders[i], folder)) MapPanel->MapBox->ItemIndex = int32_t(i);
    // The game types of the folder.
    MapPanel->GameTypeBox->List->Clear();
    // Texts holds the raw type names in the same order as the translated ones in the box. The
    // index chosen in the box therefore leads back to the name the session expects.
    MapPanel->Texts.Clear();
    try {
        const tgametypes types = fill_game_types(folder, MultiDef.league != 0);
        for (size_t i = 0; i < types.raw.size(); ++i) {
            MapPanel->GameTypeBox->List->Items.Add(types.shown[i]);
            MapPanel->Texts.Add(wide(types.raw[i]));
            if (platform::iequals_ascii(types.raw[i], type)) MapPanel->GameTypeBox->ItemIndex = int32_t(i);
        }
    } catch (const Exception& error) {
        // A folder whose types cannot be read puts the error in the status line, but the map's
        // name, picture and caption are still shown.
        ShowSetupError(wide(error.what()));
    }
    MapPanel->GameTypeBox->List->UpdateSelection();
    MapPanel->GameTypeBox->SetText(shown_type);
    MapPanel->Caption = shown_folder;
    if (lobby_room_hooks.debriefing_map_label) lobby_room_hooks.debriefing_map_label(shown_folder);
    const std::string picture = "missions\\_multiplayer\\" + folder + "\\mappic.tga";
    if (data_file_exists(picture)) {
        MapPanel->MapPicture->LoadImage("|" + picture, -1);
        MapPanel->MapPicture->Show();
    } else {
        MapPanel->MapPicture->Hide();
    }
    CaptionLabel->SetCaption(shown_folder + u" - " + shown_type);
}

void TOPMultiForm::map_chosen(TDXControl*) {
    if (Filling) return;
    const int32_t index = MapPanel->MapBox->ItemIndex;
    if (index < 0 || index >= int32_t(MapFolders.size())) return;
    const std::string& folder = MapFolders[size_t(index)];
    std::string first;
    try {
        // The first game type is looked up before anything changes. If that fails, the error is
        // shown and the session keeps its current map, because nothing has been sent.
        first = first_game_type(folder, MultiDef.league != 0);
    } catch (const Exception& error) {
        ShowSetupError(wide(error.what()));
        return;
    }
    show_map(folder, first);
    multi.SendLobbyChange(10, 0, 0, 0, folder + "\\" + first);
}

// An empty folder means that no map has been shown yet, so there is nothing a type could be joined
// to. The index is checked against Texts, the list the raw name is read from.
void TOPMultiForm::game_type_chosen(TDXControl*) {
    if (Filling || MapPanel->Folder.empty()) return;
    const int32_t index = MapPanel->GameTypeBox->ItemIndex;
    if (index < 0 || index >= MapPanel->Texts.Count()) return;
    multi.SendLobbyChange(10, 0, 0, 0,
                          platform::wide_to_ansi(MapPanel->Folder) + platform::wide_to_ansi(MapPanel->Texts.GetString(index)));
}

void TOPMultiForm::rebuild_view() {
    std::string folder, type;
    if (split_map_name(MultiDef.MapName, MapFolders, folder, type)) {
        // The map here comes from the session, so Filling is set to stop the boxes from sending it
        // back as if the player had chosen it.
        Filling = true;
        show_map(folder, type);
        Filling = false;
    }
    if (MultiDef.MapName != BuiltMap) {
        LoadMapDescription();
        if (multi.IsHost()) multi.SendLobbyChange(8, 1, 0, 0, {});
    }
    // The host's boxes follow the settings too: its side set-up must read what the guests read
    // (a description's defaults reach the settings, not the boxes the host clicked).
    RefreshSettingsControls();
    // The players version counts as shown only after the sides were built without an error. If
    // BuildSides fails, shown_version keeps its old value. The version is read again here, after
    // the build.
    if (BuildSides()) multi.shown_version = multi.PlayersVersion.load();
    RefreshKickList();
}

bool TOPMultiForm::BuildSides() {
    const tsideboxes boxes{RandomPositionsBox->Checked, RandomColoursBox->Checked, SharedSidesBox->Checked};
    ErrorShown = false;
    ErrorText.clear();
    StatusLabel->SetCaption(u"");
    // The sides and the counter are shown even when the set-up has an error, so the player can see
    // what to change. An error in the map description is reported ahead of one in the sides, since
    // the sides are built from that description.
    Sides = build_sides(MultiDef, Description, boxes, MultiDef.own_player);
    show_sides();
    CounterLabel->SetCaption(Sides.counter);
    if (!Description.error.empty()) {
        ShowSetupError(Description.error);
        return false;
    }
    if (!Sides.ok) {
        ShowSetupError(Sides.error);
        return false;
    }
    StatusLabel->SetCaption(Sides.notice);
    return true;
}

void TOPMultiForm::fill_row(TStrana& row, const tsiderow& d, int32_t team) {
    (void)team;
    row.TeamName->SetCaption(wide(d.names));
    row.FirstPlayer = d.first_player;
    // Colour: its number with the side's swatch, or "?" without one.
    std::vector<tboxitem> colours;
    // An item with a colour above 0 gets the markup in front of its text: a side colour of
    // 0x0000FF and the text "3" give "#255 3". An item of 0 or below stays plain.
    for (const tboxitem& item : d.colour_items)
        colours.emplace_back(item.second > 0 ? swatch(item.second) + item.first : item.first, item.second);
    fill_box(row.ColourBox, colours);
    // The caption: the number on its side's colour, "?" on none.
    row.ColourBox->SetText(d.colour_caption);
    // A value of -1 stands for no colour of its own, which is the case while the player has not
    // been given a colour.
    row.ColourBox->SetCaptionColor(d.colour > 0 ? int32_t(side_colour(d.colour) & 0xFFFFFF) : -1);
    row.ColourBox->SetReadOnly(!d.colour_editable);
    set_shown(row.ColourBox, d.colour_shown);
    fill_box(row.PositionBox, d.position_items);
    row.PositionBox->SetText(d.position_caption);
    row.PositionBox->SetReadOnly(!d.position_editable);
    fill_box(row.NationBox, d.nation_items);
    row.NationBox->SetText(d.nation_caption);
    row.NationBox->SetReadOnly(!d.nation_editable);
    set_shown(row.NationBox, d.nation_shown);
    row.SetJoinCaption(d.button_caption);
    row.JoinButton->SetCommand(d.button_command);
    set_shown(row.JoinButton, d.button_shown);
    row.LockBox->SetCaption(get_lang_text(828));
    // The handler is taken off while the tick is set, so showing the session's state does not send
    // it back. It returns only for a row whose box may be used. It refers to the row by reference,
    // so the row must outlive its box.
    row.LockBox->OnChange = nullptr;
    row.LockBox->SetChecked(d.closed_checked);
    row.LockBox->Enabled = d.closed_enabled;
    if (d.closed_enabled) row.LockBox->OnChange = [&row](TDXControl* sender) { row.LockChanged(sender); };
    set_shown(row.LockBox, d.closed_shown);
    row.Status->SetState(d.status_icon);
    // The own row's boxes send the player's choices.
    row.ColourBox->OnChange = [](TDXControl* sender) {
        auto* box = static_cast<TDXImageComboBox*>(sender);
        // The colour is sent as the index in the list, unlike position and nation, which send the
        // number stored with the item. No selection (-1) is sent as 0.
        multi.SendLobbyChange(5, std::max(box->ItemIndex, 0), 0, 0, {});
    };
    row.PositionBox->OnChange = [](TDXControl* sender) {
        auto* box = static_cast<TDXImageComboBox*>(sender);
        const int32_t i = box->ItemIndex;
        // An index outside the list gives 0, so GetObject is called only for an item that exists.
        multi.SendLobbyChange(2, i >= 0 && i < box->List->Items.Count() ? box->List->Items.GetObject(i) : 0, 0, 0, {});
    };
    row.NationBox->OnChange = [](TDXControl* sender) {
        auto* box = static_cast<TDXImageComboBox*>(sender);
        const int32_t i = box->ItemIndex;
        const int32_t data = i >= 0 && i < box->List->Items.Count() ? box->List->Items.GetObject(i) : 0;
        // Nation entry 4 is not sent as a nation number. It goes out as nation 1 with change 18
        // set to 1, and the colour is put back to 0. Any other entry sends its own number and sets
        // change 18 to 0, so switching away from entry 4 undoes its mark.
        if (data == 4) {
            multi.SendLobbyChange(1, 1, 0, 0, {});
            multi.SendLobbyChange(18, 1, 0, 0, {});
            multi.SendLobbyChange(5, 0, 0, 0, {});
        } else {
            multi.SendLobbyChange(1, data, 0, 0, {});
            multi.SendLobbyChange(18, 0, 0, 0, {});
        }
    };
}

void TOPMultiForm::show_sides() {
    // Teams and rows are hidden first and then shown again as needed, because a rebuild may use
    // fewer of them than the one before.
    for (TMTeam* t : PlayersPanel->Teams)
        if (t) t->Hide();
    for (TStrana* r : PlayersPanel->Rows)
        if (r) r->Hide();
    size_t next_row = 0;
    int32_t y = 5;
    constexpr int32_t row_gap = 2;
    for (const tteampanel& panel : Sides.teams) {
        // A panel with team number 0 has no frame: its rows stand directly in the players panel at
        // the left edge. Numbered teams use the slot of the same number, so Teams[0] is not used
        // here.
        TMTeam* team = panel.team > 0 ? PlayersPanel->Teams[size_t(panel.team)] : nullptr;
        int32_t row_left = 3, row_top = y;
        if (team) {
            team->Rows.fill(nullptr);
            team->FitRows(int32_t(panel.rows.size()));
            team->Left = 0;
            team->Top = y;
            team->SetJoinCaption(panel.join_caption);
            team->JoinButton->SetCommand(panel.join_command);
            team->AddComputer->SetCommand(300000 + panel.team);
            set_shown(team->AddComputer, panel.add_computer_shown);
            team->NameEdit->SetText(panel.label);
            team->NameEdit->Hide();
            team->CountLabel->SetCaption(panel.count_label);
            Filling = true;
            fill_box(team->PositionBox, panel.map_team_items);
            // The caption stays "?" unless one of the offered map teams matches the current one.
            std::u16string caption = u"?";
            for (const tboxitem& item : panel.map_team_items)
                if (item.second == panel.map_team) caption = item.first;
            team->PositionBox->SetText(caption);
            Filling = false;
            team->PositionBox->Enabled = panel.map_team_enabled;
            team->PositionBox->SetReadOnly(!panel.map_team_enabled);
            set_shown(team->PositionBox, panel.map_team_shown);
            team->Show();
            row_left = 18;
            // Rows inside a team start 22 below its top edge to leave room for the team's own
            // controls. The first team stands at 5, so its first row stands at 27.
            row_top = y + 22;
        }
        for (const tsiderow& d : panel.rows) {
            // The panel owns a fixed number of rows for all teams together. Players beyond that
            // number are not drawn.
            if (next_row >= PlayersPanel->Rows.size()) break;
            TStrana* row = PlayersPanel->Rows[next_row];
            // A team notes its rows under their number in the whole panel, not counted from 0
            // within the team. If the first team has two rows, the second team's first row is in
            // slot 2 and its slots 0 and 1 stay null.
            if (team) team->Rows[next_row] = row;
            ++next_row;
            fill_row(*row, d, panel.team);
            row->Left = row_left;
            row->Top = row_top;
            row_top += row->Height + row_gap;
            if (row->Visible) row->Hide();
            row->Show();
            // Rows and teams are siblings in the same panel, so a row has to be raised or the
            // frame of its team could cover it.
            row->BringToFront();
        }
        // The next block starts below the team's frame, whose height FitRows has adapted to its
        // rows, or below the last row if there is no frame.
        y = team ? team->Top + team->Height + row_gap : row_top;
    }
    PlayersPanel->Invalidate();
}

void TOPMultiForm::RefreshKickList() {
    TDXImageListBox* list = KickPanel->Players;
    list->Clear();
    // Player 0 is left out, so that player cannot be picked for a kick. With a player_count of 4
    // the list holds players 1 to 3. Each item carries the player's id, which the kick command
    // sends, so a change in the order of players cannot hit the wrong one.
    for (int32_t p = 1; p < std::min(MultiDef.player_count, multi_max_players); ++p)
        list->Items.AddObject(wide(MultiDef.players[size_t(p)].name), MultiDef.players[size_t(p)].id);
    list->UpdateSelection();
    list->Invalidate();
}

void TOPMultiForm::rebuild_games_list() {
    TDXImageColourServerListBox* list = GamesPanel->Servers;
    tipv4address remembered{};
    if (list->ItemIndex >= list->Items.Count()) list->ItemIndex = -1;
    // The address of the selected game is copied before the lists are cleared, since the entry it
    // is read from lives in GameEntries. build_games_list uses it to find the selection again when
    // the rows have moved.
    if (const TDXCIBData* d = list->Data(list->ItemIndex); d && d->entry) remembered = d->entry->address;
    std::vector<tserverentry> local;
    {
        // The lock is held only while the servers found on the local network are copied. Building
        // and drawing the list work on the copy.
        std::lock_guard guard(multi.ListLock);
        for (const tlanserver& lan : multi.lan_servers) local.push_back(server_entry_of(lan));
    }
    std::vector<tserverentry> listed;
    if (const std::shared_ptr<TMasterServerThread> thread = master_server()) listed = thread->servers.Copy();
    tgameslist games = build_games_list(local, listed, MultiDef.seed, remembered);
    list->Clear();
    GameEntries.clear();
    // The list box gets pointers into GameEntries, so the vector is filled completely before the
    // first address is taken. It must not be changed afterwards until the list is cleared, as is
    // done at the next rebuild.
    GameEntries.reserve(games.rows.size());
    for (const tgamesrow& row : games.rows) GameEntries.push_back(row.entry);
    const auto previous = list->OnSelection;
    // The handler is removed while the selection is restored. Otherwise the rebuild, which runs
    // every half second, could query the selected server again each time without a click.
    list->OnSelection = nullptr;
    for (size_t i = 0; i < games.rows.size(); ++i)
        list->AddEntry(wide(games.rows[i].text), games.rows[i].colour, &GameEntries[i]);
    list->ItemIndex = games.selection;
    list->UpdateSelection();
    list->OnSelection = previous;
    FillGamePlayers();
}

void TOPMultiForm::GameSelected(TDXControl* sender) {
    if (!sender) throw Exception("Assertion failed: the games list's change needs its sender");
    auto* list = static_cast<TDXImageColourServerListBox*>(sender);
    const TDXCIBData* d = list->Data(list->ItemIndex);
    // The query's answer is not awaited here. FillGamePlayers reads it from multi.query_answer
    // whenever the games list is rebuilt, so the names appear with a later refresh.
    if (d && d->entry) multi.QueryServer(d->entry->address);
}

void TOPMultiForm::FillGamePlayers() {
    std::string names;
    {
        std::lock_guard guard(multi.ListLock);
        names = multi.query_answer;
    }
    TDXImageListBox* list = GamesPanel->Players;
    list->Clear();
    size_t at = 0;
    for (;;) {
        // A name counts only when a carriage return follows it, and an empty name ends the list.
        // "A\rB\r" gives two names, while "A\rB" gives only A.
        const size_t cr = names.find('\r', at);
        if (cr == std::string::npos) break;
        const std::string name = names.substr(at, cr - at);
        if (name.empty()) break;
        list->Items.Add(platform::ansi_to_wide(name));
        at = cr + 1;
    }
    list->UpdateSelection();
}

// Answers only for a league game, and the own player is skipped. One other player with a private
// network address is enough for true, and the start command then refuses to start.
bool TOPMultiForm::AnyLocalPlayer() const {
    if (!MultiDef.league) return false;
    for (int32_t p = 0; p < std::min(MultiDef.player_count, multi_max_players); ++p) {
        if (p == MultiDef.own_player) continue;
        tipv4address a;
        std::copy(MultiDef.players[size_t(p)].address.begin(), MultiDef.players[size_t(p)].address.end(), a.bytes.begin());
        if (is_private_address(a)) return true;
    }
    return false;
}

bool TOPMultiForm::ListPlayersNotLoggedIn() {
    if (!MultiDef.league) return false;
    bool any = false;
    for (int32_t p = 0; p < std::min(MultiDef.player_count, multi_max_players); ++p) {
        const tmultiplayer& player = MultiDef.players[size_t(p)];
        // An empty session id and the text "NOID" both count as not logged in. Besides its answer,
        // this method adds a chat line for each such player, so calling it twice lists them twice.
        if (!player.league_session_id.empty() && player.league_session_id != "NOID") continue;
        ChatList->Items.Add(u"Player \"" + wide(player.name) + u"\" Needs to login");
        any = true;
    }
    if (any) ChatList->UpdateSelection();
    return any;
}

// ---- the controls' changes ----------------------------------------------------------------------

void TOPMultiForm::SelectTab(int32_t n) {
    // The new number must be stored before the other tabs are unticked. tab_changed ticks the
    // selected tab again when it loses its tick, so with the old number still in place the old tab
    // would fight back.
    SelectedTab = n;
    for (size_t k = 1; k < Tabs.size(); ++k)
        if (Tabs[k] && int32_t(k) != n) Tabs[k]->SetChecked(false);
    for (TDXControl* p : {static_cast<TDXControl*>(PlayersPanel), static_cast<TDXControl*>(OptionsPanel),
                          static_cast<TDXControl*>(MapPanel), static_cast<TDXControl*>(KickPanel),
                          static_cast<TDXControl*>(GamesPanel)})
        set_shown(p, false);
    if (LeagueFeatures()) set_shown(LeaguePanel, false);
    switch (n) {
    case 1: set_shown(PlayersPanel, true); break;
    case 2: set_shown(OptionsPanel, true); break;
    case 3: set_shown(MapPanel, true); break;
    case 4: set_shown(KickPanel, true); break;
    case 5: set_shown(GamesPanel, true); break;
    case 6:
        if (LeagueFeatures()) set_shown(LeaguePanel, true);
        break;
    default: break;
    }
    Invalidate();
}

void TOPMultiForm::tab_changed(int32_t n, TDXControl* sender) {
    if (n == 6 && !LeagueFeatures()) return;
    auto* box = static_cast<TDXImageCheckbox*>(sender);
    if (box->Checked) {
        // A tick set by the player selects the tab even if it is already the current one. A tick
        // set by code under Filling does so only when the tab differs.
        if (SelectedTab != n || !Filling) SelectTab(n);
    } else if (n == SelectedTab) {
        box->SetChecked(true);  // a selected tab cannot be unselected
    }
}

void TOPMultiForm::setting_box_changed(TDXControl* sender) {
    // Ticks set by code or outside a session are not sent. This keeps RefreshSettingsControls from
    // echoing values that have just come from the session.
    if (Filling || !multi.Joined) return;
    auto* box = static_cast<TDXImageCheckbox*>(sender);
    multi.SendLobbyChange(11, box->Tag, box->Checked ? 1 : 0, 0, {});
}

// One box has two meanings. For the host it locks the room (change 12), and for a guest it sets
// the player's own state (change 8).
void TOPMultiForm::lock_box_changed(TDXControl* sender) {
    if (Filling) return;
    auto* box = static_cast<TDXImageCheckbox*>(sender);
    if (multi.IsHost()) {
        multi.SendLobbyChange(12, box->Checked ? 1 : 0, 0, 0, {});
        return;
    }
    const int32_t own = MultiDef.own_player;
    // In a league game a guest whose session id is "NOID" cannot keep the tick. It is taken back
    // under Filling, so that the reset itself sends nothing, and a message gives the reason.
    if (box->Checked && MultiDef.league && own >= 0 && own < multi_max_players &&
        MultiDef.players[size_t(own)].league_session_id == "NOID") {
        Filling = true;
        box->SetChecked(false);
        Filling = false;
        show_query_dialog(u"You need to log into clanbase", answers_485, false);
        return;
    }
    multi.SendLobbyChange(8, box->Checked ? 1 : 0, 0, 0, {});
}

void TOPMultiForm::StatusChanged() {
    std::u16string text;
    {
        std::lock_guard guard(multi.StatusLock);
        // The text is copied under the lock and the label is set after the lock is released, so
        // drawing work does not hold up whoever writes the status.
        text = multi.StatusText;
    }
    JoinResultLabel->SetCaption(text);
}

// ErrorShown does more than keep the text in the status line: while it is set, the start command
// shows ErrorText instead of starting the game. BuildSides clears both before it checks again.
void TOPMultiForm::ShowSetupError(const std::u16string& text) {
    ErrorShown = true;
    ErrorText = text;
    StatusLabel->SetCaption(text);
}

void TOPMultiForm::ResetView() {
    BuiltMap.clear();
    // Putting the shown versions back to 0 makes FrameTick see the next session's versions as new,
    // provided they are not 0 themselves.
    ShownPlayersVersion = ShownSettingsVersion = 0;
    ShownChatCount = 0;
    if (ChatList->Items.Count() > 0) ChatList->Clear();
    ChatEdit->SetText(u"");
}

// ---- hosting, joining, the commands and the start ------------------------------------------------

void TOPMultiForm::StartHosting() {
    ShownPlayersVersion = 0;
    multi.CreateServer();
    // Lets the next frame search for servers at once instead of waiting for the rest of the
    // period.
    LastSearch = 0;
    std::u16string text;
    {
        std::lock_guard guard(multi.StatusLock);
        text = multi.StatusText;
    }
    if (!text.empty()) show_query_dialog(text, answers_485, false);
    JoinResultLabel->SetCaption(u"");
    if (!multi.Joined) return;
    multi.TakeDefinition();
    // A map already in the definition is kept, and the loop below then does not run at all. It
    // looks for a default only when the name is empty.
    std::string map = MultiDef.MapName;
    // The first folder that has a game of this kind: a folder holding only league games (the
    // plain lists leave them in without a mod) cannot be hosted as a plain game.
    for (size_t i = 0; map.empty() && i < MapFolders.size(); ++i) {
        try {
            map = MapFolders[i] + "\\" + first_game_type(MapFolders[i], false);
        } catch (const Exception&) {
        }
    }
    if (map.empty()) return;
    multi.SendLobbyChange(10, 0, 0, 0, map);
    // Index 29 is the tag of SharedSidesBox, so a new room starts with shared sides on. The box
    // itself is ticked under Filling, since its handler would send the same change a second time.
    multi.SendLobbyChange(11, 29, 1, 0, {});
    Filling = true;
    SharedSidesBox->SetChecked(true);
    Filling = false;
}

bool TOPMultiForm::JoinGame(const tserverentry* entry) {
    const tipv4address address = join_by_address || !entry ? join_address : entry->address;
    // At most 25 characters of the password are used. With an empty session password
    // multi.password is not touched and keeps its earlier value.
    if (!session_password.empty()) multi.password = session_password.substr(0, 25);
    if (multi.Join(address, join_by_address)) return true;
    // After a failed join the reason is copied under the lock and shown in a dialog. The label is
    // then cleared, so the old reason does not stand in the room later.
    std::u16string text;
    {
        std::lock_guard guard(multi.StatusLock);
        text = multi.StatusText;
    }
    if (!text.empty()) show_query_dialog(text, answers_485, false);
    JoinResultLabel->SetCaption(u"");
    return false;
}

void TOPMultiForm::Command(int32_t id) {
    const troomcommand c = decode_room_command(id);
    switch (c.kind) {
    case troomcommand::leave:
        // The advert is withdrawn while the session still knows this player as the host. After
        // Leave, the question could no longer be relied on.
        if (multi.IsHost()) withdraw_advert('0');
        multi.Leave();
        host_switch = false;
        Hide();
        if (ReturnForm)
            ReturnForm->Show();
        else if (startup_hooks.show_main_menu)
            startup_hooks.show_main_menu();
        return;
    case troomcommand::start:
        // The checks run from the league rules to set-up errors, and the first one that fails
        // decides the message. ListPlayersNotLoggedIn also writes the missing players into the
        // chat, so it is asked only when no local player was found.
        if (MultiDef.league && AnyLocalPlayer()) {
            show_query_dialog(u"You can not do a lan match with Clanbase", answers_485, false);
        } else if (MultiDef.league && ListPlayersNotLoggedIn()) {
            show_query_dialog(u"Not all players have Logged In", answers_485, false);
        } else if (ErrorShown) {
            show_query_dialog(ErrorText, answers_485, false);
        } else {
            // The advert is taken back just before the start, so the game is not offered to new
            // players while it loads. A league game then starts through its hook if one is set,
            // and any other through RequestStart.
            withdraw_advert('1');
            if (MultiDef.league && lobby_room_hooks.league_start)
                lobby_room_hooks.league_start();
            else
                multi.RequestStart(0);
        }
        host_switch = false;
        return;
    case troomcommand::join_game: {
        TDXImageColourServerListBox* list = GamesPanel->Servers;
        const TDXCIBData* d = list->Data(list->ItemIndex);
        if (!d || !d->entry) return;
        // The entry is copied because the list only points into GameEntries. A rebuild of the
        // games list, for example while the password is being asked for, would leave that pointer
        // dangling.
        const tserverentry entry = *d->entry;
        // A password typed for an earlier game must not reach this one. The hook is expected to
        // supply the new one, and if it returns false the player stays in the current room.
        session_password.clear();
        if (entry.has_password && lobby_room_hooks.ask_password && !lobby_room_hooks.ask_password()) return;
        if (multi.Joined) multi.Leave();
        ShownPlayersVersion = 0;
        // The old room's definition is emptied, so its map and players are not taken for those of
        // the new game. With player_count at 0, FrameTick also rebuilds the view until new data
        // arrives.
        MultiDef = tmultidef{};
        Hide();
        const bool saved = join_by_address;
        // The flag is switched off during the join, since JoinGame would otherwise go to the
        // address of the command line and not to the chosen game. Its old value returns
        // afterwards.
        join_by_address = false;
        if (!JoinGame(&entry)) {
            if (multi.Joined)
                Show();
            else if (ReturnForm)
                ReturnForm->Show();
        }
        join_by_address = saved;
        return;
    }
    case troomcommand::kick: {
        TDXImageListBox* list = KickPanel->Players;
        if (list->ItemIndex < 0 || list->ItemIndex >= list->Items.Count()) return;
        multi.SendLobbyChange(13, list->Items.GetObject(list->ItemIndex), 0, 0, {});
        return;
    }
    case troomcommand::league:
        if (lobby_room_hooks.league_command) lobby_room_hooks.league_command(id);
        return;
    case troomcommand::join_new_side:
        // The chosen position is reset to 0 before the change of side, so a position picked for
        // the old side is not carried along. Joining an existing side does the same.
        multi.SendLobbyChange(2, 0, 0, 0, {});
        join_team_side(c.team, -1, false);
        return;
    case troomcommand::join_side:
        multi.SendLobbyChange(2, 0, 0, 0, {});
        join_team_side(c.team, c.side, false);
        return;
    case troomcommand::add_computer: multi.SendLobbyChange(14, c.team, 0, 0, {}); return;
    case troomcommand::none: return;
    }
}

void TOPMultiForm::start_game(bool late) {
    // Keeps a second call from setting the sides up again while the first is still at it. The flag
    // is released before the game itself starts.
    if (start_running_) return;
    start_running_ = true;
    // An open drop-down is a form of its own, so hiding the room would not close it.
    if (active_form && dynamic_cast<TDXDropForm*>(active_form)) active_form->Hide();
    // Every peer sets the sides up from the same data before the game starts.
    multi.TakeDefinition();
    // A late player enters a game whose sides have already been settled, so they are not built
    // again here.
    if (!late) {
        const tsideboxes boxes{RandomPositionsBox->Checked, RandomColoursBox->Checked, SharedSidesBox->Checked};
        build_sides(MultiDef, Description, boxes, MultiDef.own_player);
    }
    start_running_ = false;
    if (late) {
        // The network statistics window remembers the shown room and hides it.
        start_multiplayer_game(true, Description.game_type);
        if (Visible) Hide();
        return;
    }
    Hide();
    start_multiplayer_game(false, Description.game_type);
}

// ---- installation -------------------------------------------------------------------------------

namespace {

// The form the start-up's host and join switches reach until the create and join form exists:
// 801 hosts a game and shows the room, 802 joins the address of the command line.
class TRoomEntryForm : public TDXForm {
public:
    // The room is this form's: it goes with it.
    void Done() override {
        // Hidden first and then destroyed. The room's own Done sets lobby_room back to null, so a
        // later command creates a new one.
        if (lobby_room) {
            if (lobby_room->Visible) lobby_room->Hide();
            destroy_control_tree(lobby_room);
        }
        TDXForm::Done();
    }
    void Command(int32_t id) override {
        if (id != 801 && id != 802) return;
        if (!lobby_room) {
            create_registered_form("TOPMultiForm", desktop, 0, 0, 800, 600, u"OPMulti");
            // The pointer is set by the room's FormCreate and not by this call's result. It stays
            // null if no room came into being, for example because no factory is registered for
            // the name.
            if (!lobby_room) return;
        }
        // The client must run before hosting or joining. multi_client_active records that it was
        // started from here, so the stop hook knows that it has to stop it.
        if (!multi.OnLine) {
            multi.StartClient();
            multi_client_active = true;
        }
        if (id == 801) {
            lobby_room->StartHosting();
        } else {
            // The flag stays set after the join, so FrameTick ends the program when this session
            // is over instead of opening the main menu.
            join_by_address = true;
            lobby_room->JoinGame(nullptr);
        }
        // If hosting or joining failed, the menu stays on screen and the room stays hidden. The
        // reason was already shown by StartHosting or JoinGame.
        if (!multi.Joined) return;
        // The room stands where the create and join form would: the main menu leaves the screen
        // (Leave brings it back), so nothing of it shows around a centred room.
        if (TDXForm* menu = top_forms[size_t(top_form::main_menu)]; menu && menu->Visible) menu->Hide();
        lobby_room->Show();
    }
};

bool installed = false;
std::function<TDXForm*()> saved_create_join;
std::function<void()> saved_stop_client;
bool entry_installed = false;

// Returns the entry form that already stands on the desktop or creates one, so repeated calls do
// not pile up forms, each of which would take the room with it when it closes.
TDXForm* room_entry_form() {
    if (desktop)
        for (TDXControl* c : desktop->Children)
            if (auto* form = dynamic_cast<TRoomEntryForm*>(c)) return form;
    return TDXControl::Create<TRoomEntryForm>(desktop, 0, 0, 0, 0, u"OPSerMulti");
}

}  // namespace

void install_lobby_room() {
    // A second call must do nothing. It would save the hooks set by the first call as the "old"
    // ones, and clear_lobby_room could then no longer restore the real ones.
    if (installed) return;
    installed = true;
    register_form_factory("TOPMultiForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                             int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TOPMultiForm>(parent, left, top, width, height, name);
    });
    multi_game_hooks.screen_command = [](int32_t command) {
        if (game_screen) game_screen->Command(command);
    };
    multi_game_hooks.present_frame = [] { present_frame(); };
    saved_create_join = startup_hooks.create_join_form;
    saved_stop_client = startup_hooks.stop_multi_client;
    // The entry form only fills a gap: if another create and join form is already registered,
    // neither that hook nor the stop hook is touched. The flag tells clear_lobby_room whether
    // there is anything to restore.
    entry_installed = !startup_hooks.create_join_form;
    if (entry_installed) {
        startup_hooks.create_join_form = room_entry_form;
        // The program's end: the client the entry started stops, and the entry goes with its room.
        startup_hooks.stop_multi_client = [] {
            if (multi_client_active) {
                multi_client_active = false;
                multi.StopClient();
            }
            // The form is only noted in the loop and destroyed after it, because destroying it
            // inside would change the child list being walked. Its Done takes the room along.
            TDXControl* entry = nullptr;
            if (desktop)
                for (TDXControl* c : desktop->Children)
                    if (dynamic_cast<TRoomEntryForm*>(c)) entry = c;
            if (entry) destroy_control_tree(entry);
        };
    }
}

void clear_lobby_room() {
    if (!installed) return;
    installed = false;
    register_form_factory("TOPMultiForm", nullptr);
    multi_game_hooks.screen_command = nullptr;
    multi_game_hooks.present_frame = nullptr;
    // The saved hooks go back only if this code replaced them. Otherwise the saved copies could
    // overwrite hooks that someone else has set since the installation.
    if (entry_installed) {
        startup_hooks.create_join_form = std::move(saved_create_join);
        startup_hooks.stop_multi_client = std::move(saved_stop_client);
    }
    entry_installed = false;
    // Drops all the room's hooks at once, including whatever their functions had captured. Callers
    // test each hook before use, so a room that is still open simply goes without them.
    lobby_room_hooks = tlobbyroomhooks{};
}

}  // namespace vnta
