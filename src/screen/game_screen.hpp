#pragma once
// The in-game screen: the top-level form on which a game is played (screen mode 3), made once by
// the start-up through its form factory. Its frame hook drives the whole game: it decides how many
// simulation ticks run in a frame, runs them, runs the core's game_frame (input, queued orders,
// the map view frame) and refreshes what is shown over the map. It also keeps the four message
// lines and the command hint label. Game starts are in screen/game_starts.hpp, the map window in
// screen/game_window.hpp. Main thread only.
//
// Every time here is a tick_count, compared by unsigned difference.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_lists.hpp"

namespace vnta {

class TGameWindow;

// The tick schedule of the frame hook: when the next tick is due, the ticks run in this frame
// beyond the first, and the length of a tick.
struct tframeschedule {
    uint32_t next_tick_due = 0;
    uint32_t ticks_this_frame = 0;
    int32_t tick_ms = 0;
};
extern tframeschedule frame_schedule;

// What the frame hook calls of the core and the platform, in slots so that tests can count them.
struct tgamescreensteps {
    void (*game_tick)();
    void (*game_frame)();
    void (*scroll_view)(int32_t tick_ms);
    void (*close_game)();
    void (*sleep)(uint32_t ms);
    // Multiplayer: the tick gate (false: no tick now), the frame step, the queued ticks, the
    // host's tick length and whether the session still waits for the start. Each may be nil.
    bool (*mp_tick_gate)();
    void (*mp_frame)();
    int32_t (*mp_ticks_queued)();
    int32_t (*mp_tick_ms)();
    bool (*mp_waiting_for_start)();
};
extern tgamescreensteps game_screen_steps;
tgamescreensteps default_game_screen_steps();

// The length of a tick in this frame: game_tick_length_ms, 1 in time-demo mode, the host's in
// multiplayer.
int32_t frame_tick_length();

// One line of the message log.
struct tchatline {
    std::u16string text;
    int32_t kind = 0;
    uint32_t expiry = 0;
};
struct tchatlog {
    bool changed = false;
    std::array<tchatline, 5> lines;  // index 0 the newest; four used
    int32_t count = 0;
};

// Message lines live this long.
inline constexpr uint32_t message_line_life_ms = 15000;
// The colour of a message line's kind: the player slots' colours for kinds 21..28, else 8C8663.
int32_t message_line_colour(int32_t kind);

class TCommPanel;

// One row of the in-game forms the screen makes on the desktop at its creation: the form's class
// and the form. The screen knows the classes only by name (the menus and the multiplayer screens
// register them), so a class not built yet is the registry's plain hidden form.
struct tingame_form {
    const char* class_name = "";
    TDXForm* form = nullptr;
};

class TGameScreen : public TDXForm {
public:
    bool LaidOut = false;
    std::u16string ScreenshotName;
    TDXImage* TopBar = nullptr;
    TGameWindow* GameWindow = nullptr;
    // The message log panel "LogFrom" (class TLogForm), the screen's own child.
    TDXControl* LogFrom = nullptr;
    // The in-game forms on the desktop, in the order they were made.
    std::vector<tingame_form> InGameForms;
    bool MiniMapShowsMap = true;
    bool HideCursorOnce = false;
    bool ClearMapWindowOnce = false;
    int32_t LastShownInfoUnit = -1;
    std::array<TDXGenericButton*, 5> ToolBtn{};
    TDXLabel* HintLabel = nullptr;
    uint32_t HintLimit = 0;  // when the hint label hides itself; 0 none
    std::array<TDXLabel*, 4> ChatLabel{};
    tchatlog ChatLog;
    TDXLabel* GamePausedLabel = nullptr;
    TDXGenericButton* PauseBtn = nullptr;
    // Range 1..7; "Speed:|1" until LoadSkin makes "Speed:scroll|1" anew in the command panel for
    // each style.
    TDXImageScrollBar* SpeedBar = nullptr;
    // The command panel (screen/command_panel); its page follows command_category each frame.
    TCommPanel* CommPanel = nullptr;
    TDXGenericButton* SelectionUndo = nullptr;
    TDXGenericButton* SelectionRedo = nullptr;
    TDXGenericButton* LogButton = nullptr;
    std::array<TDXColorPanel*, 2> FilmOverlay{};
    // The sides' decorations above the face panel, "USPanel1", "RusPanel1", "ArabPanel1"; only the
    // style's side shows.
    std::array<TDXImage*, 3> SidePanel{};
    bool ForceFullDraw = false;  // the setting "ForceFullDraw": the map is redrawn whole every frame
    // When the hints' lives were last shifted (once started) and the sound listener last updated.
    bool HintShiftStarted = false;
    uint32_t LastHintShift = 0;
    uint32_t LastListenerUpdate = 0;
    bool InfoRefreshPending = false;
    uint32_t LastInfoRefresh = 0;

    void Done() override;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void Render() override;
    void FrameTick() override;
    // The commands and keys (screen/game_screen_commands.cpp).
    void Command(int32_t id) override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void KeyUp(uint16_t key, uint8_t shift) override;

    // The skin and layout of an interface style (screen/game_screen_layout.cpp).
    void LoadSkin(int32_t style);
    void DesktopPaint(TDXControl* sender);
    void ShowCommandHint(std::u16string_view text, int32_t duration_ms);
    void AddMessageLine(std::u16string_view text, int32_t kind);
    // Lays out the label of line `index`; y is the running height of the lines above.
    void LayoutMessageLine(int32_t index, int32_t& y);
    void RepaintFilmOverlays();
    void PurgeFakeControls();
    void ShiftHintTimesWhilePaused();
    void PerformChangeMap();
    // The end of a game on this screen, after any end of its mission and when the player leaves
    // it: the game closed (its world freed), the screen hidden, after_game_hook.
    void EndGame();

    // Game starts (screen/game_starts.cpp): kinds 0 to 5 of StartGame.
    void StartMission(const std::string& name);
    void StartMultiplayer();
    void StartCampaign(const std::string& file, bool keep_mission);
    void StartSavedGame(const std::string& name);
    void RestartMission();
    void RestartFromTempSave();
    void StartGame(uint8_t kind, const std::string& name);
    void ChangeGame(uint8_t kind, const std::string& name);
    void PrepareStart();
    void FinishStart();
    void ShowCampaignLoading(struct tcampsave* save, int32_t answer, bool continued);
    void ShowPlainLoading();
    void ShowMultiplayerLoading(const std::string& map_file);
    void PrepareSavedGame(const std::string& name);
};

// The one in-game screen; nil outside the start-up's forms (and in tests that make none).
extern TGameScreen* the_game_screen;

// How the last game on the screen ended, taken by EndGame before the game is closed: the end
// state, the tick and the script's result code (1 won, -1 lost, 0 none).
struct tgameend {
    int32_t end_state = 0;
    int32_t tick = 0;
    int32_t result = 0;
};
extern tgameend last_game_end;
// "won", "lost" or "ended" for a result code.
const char* game_result_word(int32_t result);

// The in-game form of that class ("TDesktopImg", "TOptiony", ...): nil without the screen, for a
// class the screen does not make, and for a form freed already.
TDXForm* in_game_form(std::string_view class_name);

// The screen's entries that other parts reach through hooks.
void show_command_hint(std::u16string_view text, int32_t duration_ms);
void add_message_line(std::u16string_view text, int32_t kind);
void game_screen_hint(std::u16string_view text, int32_t duration_ms, bool console);
// The screen's mouse preview: the event is over the screen, not (yet) over the map, nor over a
// face tile (face_pointer_unit -1 until the tile the event reaches sets it).
bool mark_mouse_off_map(tdxevent& event);
// close_game's part of the screen: the pauses, the panels' records, the hot control and focus,
// the sounds and the cursor.
void reset_game_screen_state();
// The frame hook through the screen's slot 5 (the team review form calls it each frame).
void run_game_screen_frame();

// Steps of the frame hook whose owners are not built yet. Each is an empty entry here until its
// owner installs it (the selection's refresh is installed with the screen).
struct tgamescreenentries {
    void (*update_hint_messages)() = nullptr;
    // Extends the life of every timed hint message by the milliseconds the game stood.
    void (*shift_hint_lives)(uint32_t ms) = nullptr;
    bool (*hint_messages_exist)() = nullptr;
    void (*clear_hint_messages)() = nullptr;
    void (*update_command_icons)() = nullptr;
    // The selection's refresh after the core raised selection_changed; clears the flag.
    void (*selection_has_changed)() = nullptr;
    void (*refresh_resource_panel)() = nullptr;
    void (*update_face_tiles)() = nullptr;
    void (*clear_face_tiles)() = nullptr;
    void (*update_unit_info_texts)() = nullptr;
    void (*update_panels)() = nullptr;  // info panel, command panel page, splitters, speed bar
    void (*stop_all_sounds)() = nullptr;
    void (*update_sound_listener)(bool paused) = nullptr;
};
extern tgamescreenentries game_screen_entries;

// Registers the screen's form factory and installs its hooks: the start-up's start_mission (the
// program ends after that mission, printing its result), the end-of-mission screens (every end
// closes the game: EndGame), close_game's reset (chained after what is installed), the hint and
// message hooks, the modal loop's question whether the screen is shown, the starts' reload of a
// side's templates and the view's centring on a xenorite rocket's impact. The game calls it.
void install_game_screen();
void clear_game_screen_hooks();
// At the program's end: a game still running is closed and the script runtime freed.
void close_game_at_exit();

}  // namespace vnta
