#pragma once
// The game room "OPMulti": the screen where the players of one session gather before the game.
// It is a view over the session (`multi`) and MultiDef: every choice goes to the host as a lobby
// change and comes back through the host's player list and settings, and the room rebuilds its
// panels whenever the session's versions say that those changed. When the host's session enters
// the load or the game state, the room hands over to the game start (net/game_start).
//
// The room reads the session only under its locks, copying what it shows: ListLock (the LAN games
// and the query answer), MessageLock (the message items), PlayerLock (through TakeDefinition).
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lobby/lobby_panels.hpp"
#include "net/adverts.hpp"
#include "net/games_list.hpp"
#include "net/map_description.hpp"
#include "net/side_setup.hpp"
#include "ui/form.hpp"

namespace vnta {

class TOPMultiForm;

// What later parts of the program install; each may stay empty (the step is skipped).
struct tlobbyroomhooks {
    // The league: the start of a league game, the league panel's own command 1029, the panel
    // itself (made in the room's panel place when the league features are on) and its refresh
    // when the room is shown.
    std::function<void()> league_start;
    std::function<void(int32_t command)> league_command;
    std::function<TDXControl*(TOPMultiForm& room, int32_t left, int32_t top, int32_t width, int32_t height)>
        league_panel;
    std::function<void(TOPMultiForm& room)> league_room_shown;
    // The chat: every 100 ms while joined (the new message items into the chat list), and the
    // Enter callbacks of the chat and the name edits.
    std::function<void(TOPMultiForm& room)> chat_tick;
    std::function<void(TOPMultiForm& room)> chat_entered;
    std::function<void(TOPMultiForm& room)> name_entered;
    // The avatar editor for a player, and the announcing of the own avatar when the room is shown.
    std::function<void(int32_t player, uint8_t sex)> show_avatar_editor;
    std::function<void()> announce_avatar;
    // The multiplayer debriefing's map label.
    std::function<void(const std::u16string& caption)> debriefing_map_label;
    // The join-password dialog for a game that has a password: false when it was cancelled
    // (session_password holds the typed password).
    std::function<bool()> ask_password;
};
extern tlobbyroomhooks lobby_room_hooks;

// The shown room ("OPMulti"), nil while there is none.
extern TOPMultiForm* lobby_room;
// The multiplayer screens are in use.
extern bool multi_screens_active;
// The create and join form's choice: join the typed address (join_address of ui/program_control)
// rather than a listed game. The password typed for the game is net/adverts' session_password.
extern bool join_by_address;

// The player's name in multiplayer: the store's user name, else the candidate, else the current
// profile's name.
std::u16string multiplayer_name(std::u16string_view candidate);
// Width and height of the element "window" of the template "Player".
void player_window_size(int32_t& width, int32_t& height);
// Lobby change 3: join `side` of `team` (-1: the host picks a free side); take_over makes the
// player take the side's values (C = -1).
void join_team_side(int32_t team, int32_t side, bool take_over);
// A command of the room, decoded: what Command does for it.
struct troomcommand {
    enum kind_t { none, leave, start, join_game, kick, league, join_new_side, join_side, add_computer } kind = none;
    int32_t team = 0;
    int32_t side = 0;
};
troomcommand decode_room_command(int32_t id);

class TOPMultiForm : public TDXForm {
public:
    TDXImageFrame* Window = nullptr;
    TDXImageFrame* KickFrame = nullptr;
    // The forms the room makes on the desktop and frees with itself.
    TDXForm* WaitingDialog = nullptr;
    TDXForm* ChatForm = nullptr;
    TDXForm* AvatarEditor = nullptr;
    std::array<TDXImageCheckbox*, 7> Tabs{};  // 1..6
    TDXImageButton* StartButton = nullptr;
    TDXImageButton* LeaveButton = nullptr;
    TDXForm* ReturnForm = nullptr;
    TDXControl* RememberedEdit = nullptr;
    TDXImageCheckbox* LockBox = nullptr;
    TDXImageCheckbox* RandomPositionsBox = nullptr;
    TDXImageCheckbox* RandomColoursBox = nullptr;
    TDXImageCheckbox* SharedSidesBox = nullptr;
    TDXImageListBox* ChatList = nullptr;
    TDXImageEdit* NameEdit = nullptr;
    TDXImageEdit* ChatEdit = nullptr;
    TDXLabel* CaptionLabel = nullptr;
    TDXLabel* JoinResultLabel = nullptr;
    TDXLabel* CounterLabel = nullptr;
    TDXLabel* StatusLabel = nullptr;
    TMPlayers* PlayersPanel = nullptr;
    TMOptions* OptionsPanel = nullptr;
    TDXControl* LeaguePanel = nullptr;
    TMMapGame* MapPanel = nullptr;
    TMKick* KickPanel = nullptr;
    TMServers* GamesPanel = nullptr;
    int32_t LaidOutStyle = -1;
    std::vector<std::string> MapFolders;
    uint32_t LastSearch = 0, LastGames = 0, LastMaster = 0, LastChat = 0;
    int32_t ShownPlayersVersion = 0, ShownSettingsVersion = 0;
    int32_t ShownChatCount = 0;
    std::string BuiltMap;
    std::u16string QuestionTexts[2] = {u"?", u"?"};
    std::array<std::u16string, 4> NationTexts;
    bool ErrorShown = false;
    std::u16string ErrorText;
    TDXLabel* MeasuringLabel = nullptr;
    OElement ChatStringsElement;
    int32_t SelectedTab = 1;

    // The map description of the chosen map and the last side set-up.
    tmapdescription Description;
    tsidesetup Sides;
    // The games list's entries (the rows refer to them) and the rows' order.
    std::vector<tserverentry> GameEntries;
    // The own row's map team box in the players panel's team, the shown lock-box mode (true: the
    // host's lock).
    bool LockIsHosts = false;
    // Set while the room fills its controls: their change callbacks send nothing.
    bool Filling = false;
    // The waiting dialog is shown for a silent host.
    bool WaitingShown = false;

    void Done() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;

    void StartHosting();
    bool JoinGame(const tserverentry* entry);
    void StatusChanged();
    void SelectTab(int32_t n);
    void ShowSetupError(const std::u16string& text);
    void ResetView();
    void RefreshKickList();
    void GameSelected(TDXControl* sender);
    void FillGamePlayers();
    bool AnyLocalPlayer() const;
    bool ListPlayersNotLoggedIn();
    bool LeagueFeatures() const;
    // The side set-up over MultiDef, shown in the players panel; true when valid.
    bool BuildSides();
    // The settings page and the three boxes from MultiDef's settings.
    void RefreshSettingsControls();
    void LoadMapDescription();

private:
    void lay_out();
    void make_panels(const OElement& panel);
    void free_panels();
    void tab_changed(int32_t n, TDXControl* sender);
    void setting_box_changed(TDXControl* sender);
    void lock_box_changed(TDXControl* sender);
    void map_chosen(TDXControl* sender);
    void game_type_chosen(TDXControl* sender);
    void show_map(const std::string& folder, const std::string& type);
    void rebuild_games_list();
    void rebuild_view();
    void show_sides();
    void fill_row(TStrana& row, const tsiderow& data, int32_t team);
    void settings_box_changed(int32_t index, TDXControl* sender);
    void start_game(bool late);
    void keep_edit_focus();
    void commit_name();
    tsettingslayout settings_layout() const;
    bool start_running_ = false;
};

// Registers "TOPMultiForm" and fills the game's multiplayer hooks (the in-game screen's command
// on a lost connection and the presentation of the first frame); until the create and join form
// exists, the start-up's host and join switches come straight into the room.
void install_lobby_room();
void clear_lobby_room();

}  // namespace vnta
