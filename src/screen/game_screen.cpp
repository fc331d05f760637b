#include "screen/game_screen.hpp"

#include <algorithm>
#include <cstdio>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "gfx/change_list.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "screen/command_icon_rules.hpp"
#include "screen/command_icons.hpp"
#include "screen/command_panel.hpp"
#include "screen/face_panel.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_screen_layout.hpp"
#include "screen/game_starts.hpp"
#include "screen/game_window.hpp"
#include "screen/hint_messages.hpp"
#include "screen/info_panel.hpp"
#include "screen/map_keys.hpp"
#include "screen/side_panels.hpp"
#include "screen/top_layers.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/hits.hpp"
#include "sim/mission_end.hpp"
#include "sim/selection.hpp"
#include "sim/side_statistics.hpp"
#include "sim/view_scroll.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/form_registry.hpp"
#include "ui/frame_timing.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_templates.hpp"
#include "video/video_forms.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

tframeschedule frame_schedule;
tgamescreenentries game_screen_entries;
TGameScreen* the_game_screen = nullptr;
tgameend last_game_end;

namespace {

void sleep_a_while(uint32_t ms) { platform::sleep_ms(ms); }
bool session_tick_gate() { return wait_for_tick_hook ? wait_for_tick_hook() : true; }
void session_frame() {
    if (multi_frame_hook) multi_frame_hook();
    // The host's pause: the paused label shows, and Space asks to resume.
    if (multiplayer) mp_paused = multi_paused;
}
int32_t session_ticks_queued() { return tick_queue_length; }
int32_t session_tick_ms() { return multi_tick_ms.load(); }
// The session has not yet entered the running game (its mission still loads on some peer).
bool session_waiting_for_start() { return game_start_pending; }

}  // namespace

tgamescreensteps default_game_screen_steps() {
    return tgamescreensteps{&GameTick,          &game_frame,           &scroll_view,         &close_game,
                            &sleep_a_while,     &session_tick_gate,    &session_frame,       &session_ticks_queued,
                            &session_tick_ms,   &session_waiting_for_start};
}
tgamescreensteps game_screen_steps = default_game_screen_steps();

int32_t frame_tick_length() {
    if (timedemo_mode) return 1;
    if (multiplayer && game_screen_steps.mp_tick_ms) return game_screen_steps.mp_tick_ms();
    return game_tick_length_ms();
}

int32_t message_line_colour(int32_t kind) {
    static constexpr int32_t slot_colours[8] = {0x4080FF, 0xFFFF80, 0xE04040, 0x80FFFF,
                                                0xFFC040, 0xFF80FF, 0x40FF40, 0xE0E0E0};
    return kind >= 21 && kind <= 28 ? slot_colours[kind - 21] : 0x8C8663;
}

namespace {

uint32_t now_ms() { return platform::tick_count(); }
// t has come (unsigned difference read as signed).
bool reached(uint32_t now, uint32_t t) { return int32_t(now - t) >= 0; }

// The screen's labels take their colours from the screen, not from the colour scheme.
class TScreenLabel : public TDXLabel {
public:
    void Init() override {
        TDXLabel::Init();
        UseScheme = false;
    }
};

// The screen's plain buttons. Until the interface colours hold the button entries (the demo data
// has none yet) they draw a grey frame and a white caption of their own.
class TScreenButton : public TDXGenericButton {
public:
    void Paint() override {
        for (const char* name : {"Button text", "Button text hi-light", "Button text hi-light disable", "Button text disable"})
            if (!colour_table.find(name)) {
                Canvas->FrameRect(0, 0, Width, Height, 1, 0x808080);
                if (!Canvas->Lock()) return;
                Canvas->TextOut(0, 0, Width, Height, Flags | text_centre | text_centre_block, Caption, 0xFFFFFF,
                                0xFFFFFF, 0);
                Canvas->Unlock();
                return;
            }
        TDXGenericButton::Paint();
    }
};

int32_t below_1024_shift() { return screen_width > 1024 ? screen_height - 768 : 0; }

// "CommPanelHint" of the current style: left, top (of a 768-pixel-high screen) and the width
// the label leaves free. Until the layout holds it, a place above the bottom panels.
tlayout_slot comm_panel_hint() {
    if (const tlayout_entry* entry = layout_table.find("CommPanelHint"))
        return entry->Slots[static_cast<size_t>(std::clamp(interface_style, 0, 9))];
    return tlayout_slot{15, std::max(0, screen_height - 208) - below_1024_shift(), 30, 0};
}

int32_t font_height_of(const TDXControl* control) {
    return control->Canvas && control->Canvas->Font ? control->Canvas->Font->Height : 0;
}

// The counts the game prints when its screen closes (the headless runs read them).
struct tframecounts {
    int64_t frames = 0;
    int64_t ticks = 0;
    int32_t most_in_frame = 0;
};
tframecounts frame_counts;

void count_tick() {
    ++frame_counts.ticks;
    count_game_step();
}

// The selection's refresh after the core changed who is selected (units got into or out of
// vehicles); the flag is the screen's to clear.
void refresh_changed_selection() {
    selection_has_changed();
    selection_changed = false;
}

void call(void (*entry)()) {
    if (entry) entry();
}

}  // namespace

// ---- the in-game forms ----

namespace {

// The forms of the table before the video forms and after them; bounds -1 are the screen's
// width or height, -2 centres a 212 x 512 form on the screen, -3 a 200 x 40 one.
struct tingame_form_row {
    const char* class_name;
    const char16_t* name;
    int32_t left, top, width, height;
};
constexpr int32_t screen_size = -1, centred_menu = -2, centred_pause = -3;
constexpr tingame_form_row forms_before_videos[] = {
    {"TMenuFile", u"MenuFileForm", centred_menu, centred_menu, 212, 512},
    {"TOptiony", u"Options", 0, 0, 0, 0},
    {"TTeamForm", u"TeamForm", 0, 0, 800, 600},
    {"TReview", u"ReviewTeamForm", 0, 0, 800, 600},
    {"TSkillsUp", u"SkillsUpForm", 0, 0, 800, 600},
    {"TVictoryForm", u"VictoryForm", 0, 0, 0, 0},
    {"THelpForm", u"HelpForm", 0, 0, 500, 500},
    {"TDesktopImg", u"Deska pro background", 0, 0, 800, 600},
    {"TDiplomacyForm", u"DiplomacyForm", centred_menu, centred_menu, 212, 512},
    {"TChatForm", u"ChatForm", 0, 0, 0, 0},
    {"TDebrief", u"Debriefing", 0, 0, 0, 0},
    {"TMultiDebrief", u"MultiDebriefing", 0, 0, 0, 0},
    {"TLoadForm", u"LoadForm", 0, 0, 0, 0},
    {"TLoadingForm", u"LoadingForm", 0, 0, screen_size, screen_size},
};
constexpr tingame_form_row forms_after_videos[] = {
    {"TPauseForm", u"PauseForm", centred_pause, centred_pause, 200, 40},
};

int32_t row_value(int32_t value, int32_t screen, int32_t size) {
    if (value == screen_size) return screen;
    if (value == centred_menu || value == centred_pause) return (screen - size) / 2;
    return value;
}

void create_in_game_form(TGameScreen& screen, const tingame_form_row& row) {
    const int32_t width = row_value(row.width, screen_width, 0), height = row_value(row.height, screen_height, 0);
    TDXForm* form = create_registered_form(row.class_name, desktop, row_value(row.left, screen_width, width),
                                           row_value(row.top, screen_height, height), width, height, row.name);
    if (form->Visible) form->Hide();
    screen.InGameForms.push_back(tingame_form{row.class_name, form});
}

// The rows of the in-game forms table in its order (the video forms in their place among them),
// then the message log panel as the screen's own child.
void create_in_game_forms(TGameScreen& screen) {
    screen.InGameForms.clear();
    for (const tingame_form_row& row : forms_before_videos) create_in_game_form(screen, row);
    const tgame_video_forms videos = create_game_video_forms(desktop);
    const std::pair<const char*, TDXForm*> video_rows[] = {
        {"TSlideForm", videos.slide},  {"TAsciiForm", videos.ascii},      {"TZibXForm", videos.zibx},
        {"TZibSeqForm", videos.email}, {"TZibSeqForm", videos.receiver}, {"TZibSeqForm", videos.full_screen},
        {"TAVI_ALL", videos.avi},
    };
    for (const auto& [class_name, form] : video_rows) screen.InGameForms.push_back(tingame_form{class_name, form});
    for (const tingame_form_row& row : forms_after_videos) create_in_game_form(screen, row);
    TDXForm* log = create_registered_form("TLogForm", &screen, 0, 0, 0, 0, u"LogFrom");
    if (log->Visible) log->Hide();
    screen.LogFrom = log;
}

}  // namespace

TDXForm* in_game_form(std::string_view class_name) {
    if (!the_game_screen || !desktop) return nullptr;
    for (const tingame_form& row : the_game_screen->InGameForms) {
        if (row.class_name != class_name) continue;
        // A form freed before the screen (the desktop frees its forms one by one) is gone.
        const auto& forms = desktop->Children;
        return std::find(forms.begin(), forms.end(), row.form) != forms.end() ? row.form : nullptr;
    }
    return nullptr;
}

// ---- the form ----

void TGameScreen::FormCreate() {
    LaidOut = false;
    ScreenMode = 3;
    the_game_screen = this;
    ScreenshotName.clear();
    OnMousePreview = mark_mouse_off_map;
    disable_hw_scroll = product_settings && product_settings->ReadBool(u"DisableHWScroll", false);
    ForceFullDraw = product_settings && product_settings->ReadBool(u"ForceFullDraw", false);
    // The map window fills the screen below the toolbar until the layout by interface style
    // places it.
    GameWindow = TDXControl::Create<TGameWindow>(this, 0, 32, Width, std::max(0, Height - 32), u"GameWindow");
    TopBar = TDXControl::Create<TDXImage>(this, 0, 0, Width, 32, u"TopBar");
    static constexpr int32_t tool_commands[5] = {791, 792, 793, 795, 796};
    for (size_t k = 0; k < ToolBtn.size(); ++k) {
        ToolBtn[k] = TDXControl::Create<TScreenButton>(TopBar, 4 + int32_t(k) * 100, 4, 96, 24,
                                                          u"ToolBtn" + std::u16string(1, char16_t(u'0' + k)));
        ToolBtn[k]->SetTextId(tool_commands[k] == 793 && multiplayer ? 794 : tool_commands[k]);
    }
    GamePausedLabel = TDXControl::Create<TScreenLabel>(this, 0, 0, 0, 0, u"GamePausedLabel");
    GamePausedLabel->Floating = true;
    GamePausedLabel->AutoSize = true;
    GamePausedLabel->SetCaption(get_lang_text(438));
    GamePausedLabel->Left = std::max(0, (Width - GamePausedLabel->Width) / 2);
    GamePausedLabel->Top = GameWindow->Top + std::max(0, (GameWindow->Height - GamePausedLabel->Height) / 2);
    GamePausedLabel->Visible = false;
    PauseBtn = TDXControl::Create<TScreenButton>(TopBar, std::max(0, Width - 100), 4, 96, 24, u"PauseBtn");
    PauseBtn->SetTextId(927);
    SpeedBar = TDXControl::Create<TDXImageScrollBar>(this, 0, 0, 0, 0, u"Speed:|1");
    SpeedBar->Min = 1;
    SpeedBar->Max = 7;
    SpeedBar->SetPosition(speed_bar_position);
    // Dragging the bar moves the speed as the speed keys do.
    SpeedBar->OnChange = [this](TDXControl*) { set_speed_bar_position(SpeedBar->Position); };
    HintLabel = TDXControl::Create<TScreenLabel>(this, 0, 0, 0, 0, u"HintLabel");
    HintLabel->Floating = true;
    HintLabel->Caption = u"GameScreen Hint ";
    HintLabel->Visible = false;
    for (size_t k = 0; k < ChatLabel.size(); ++k) {
        ChatLabel[k] = TDXControl::Create<TScreenLabel>(this, 15, 0, 450, 0,
                                                       u"ChatLabel" + std::u16string(1, char16_t(u'0' + k)));
        ChatLabel[k]->Floating = true;
        ChatLabel[k]->Visible = false;
    }
    // The command panel holds the selection buttons (its buttons come last, below).
    CommPanel = TDXControl::Create<TCommPanel>(this, 0, 0, 0, 0, u"CommPanel");
    if (layout_table.find("CommPanel")) {
        CommPanel->BindLayout(u"CommPanel");
        CommPanel->ApplyLayout();
    }
    SelectionUndo = TDXControl::Create<TScreenButton>(CommPanel, 4, 4, 96, 24, u"SelectionUndo");
    SelectionUndo->SetTextId(355);
    SelectionRedo = TDXControl::Create<TScreenButton>(CommPanel, 104, 4, 96, 24, u"SelectionRedo");
    SelectionRedo->SetTextId(356);
    LogButton = TDXControl::Create<TScreenButton>(this, 204, std::max(0, Height - 28), 96, 24, u"LogButton");
    LogButton->SetTextId(712);
    for (size_t k = 0; k < FilmOverlay.size(); ++k) {
        FilmOverlay[k] = TDXControl::Create<TDXColorPanel>(this, 0, 0, 0, 0, u"GameScreenFilmOverlay");
        FilmOverlay[k]->Colour = 0;
        FilmOverlay[k]->BlockMouse = true;
        FilmOverlay[k]->Floating = true;
        FilmOverlay[k]->Visible = false;
    }
    create_side_panels(*this);  // the minimap, resource and hint panels
    create_face_panel(*this);   // the unit tiles' boxes and splitters
    create_info_panel(*this);   // the unit information panel
    create_side_decorations(*this);
    // The in-game forms, hidden on the desktop, and the message log panel.
    if (desktop) create_in_game_forms(*this);
    MiniMapShowsMap = true;
    HideCursorOnce = ClearMapWindowOnce = false;
    LastShownInfoUnit = -1;
    ChatLog = tchatlog{};
    InfoRefreshPending = false;
    LastInfoRefresh = 0;
    // The command icons' places, before the command panel makes its buttons.
    if (data_file_exists("Interface\\Buttons.txt")) load_icon_layout();
    CommPanel->LoadPictures();
    CommPanel->BuildButtons();
    // Last: the text, face and meter layers over the map, written by the overlay pass.
    create_game_top_layers(GameWindow);
    install_top_layer_hooks();
}

void TGameScreen::FormShow() {
    // The screen takes the game's screen size; the layout by interface style is not built yet, so
    // the map window fills the screen below the toolbar and the film bars lie above and below it.
    SetBounds(0, 0, screen_width, screen_height);
    if (remembered_skin_style <= 0) {  // no skin loaded: LoadSkin's layout stands otherwise
        TopBar->SetBounds(0, 0, Width, 32);
        GameWindow->SetBounds(0, 32, Width, std::max(0, Height - 32));
        PauseBtn->Left = std::max(0, Width - 100);
        FilmOverlay[0]->SetBounds(0, 32, Width, std::max(0, Height / 10));
        FilmOverlay[1]->SetBounds(0, std::max(32, Height - Height / 10), Width, Height / 10);
        LogButton->Top = std::max(0, Height - 28);
        GamePausedLabel->Left = std::max(0, (Width - GamePausedLabel->Width) / 2);
        GamePausedLabel->Top = GameWindow->Top + std::max(0, (GameWindow->Height - GamePausedLabel->Height) / 2);
    }
    if (desktop) desktop->OnPaint = [this](TDXControl* sender) { DesktopPaint(sender); };
    unit_panel_full_refresh_requested = true;
    if (LogFrom && LogFrom->Visible) LogFrom->Hide();
    ToolBtn[2]->SetTextId(multiplayer ? 794 : 793);
    LaidOut = true;
}

void TGameScreen::FormHide() {
    if (desktop) desktop->OnPaint = nullptr;
    LaidOut = false;
    if (frame_counts.frames > 0) {
        std::printf("In-game screen: %lld ticks in %lld frames, at most %d ticks in one frame\n",
                    static_cast<long long>(frame_counts.ticks), static_cast<long long>(frame_counts.frames),
                    frame_counts.most_in_frame);
        std::fflush(stdout);
        frame_counts = tframecounts{};
    }
}

void TGameScreen::Render() {
    if (!Visible || !LaidOut) return;
    if (GameWindow && GameWindow->RepaintCount > 0) {
        // Drawn over or next to the map picture: they follow its repaint.
        for (TDXControl* control : std::initializer_list<TDXControl*>{TopBar, info_panel, PauseBtn, LogButton,
                                                                      FilmOverlay[0], FilmOverlay[1], SidePanel[0],
                                                                      SidePanel[1], SidePanel[2]})
            if (control) control->Invalidate();
    }
    TDXForm::Render();
}

void TGameScreen::DesktopPaint(TDXControl* /*sender*/) {
    if (!GameWindow) return;
    if (view.width1 != GameWindow->Width || view.height1 != GameWindow->Height) {
        view.width1 = static_cast<int16_t>(GameWindow->Width);
        view.height1 = static_cast<int16_t>(GameWindow->Height);
        chlist_reset(GameWindow->Width, GameWindow->Height);
        clamp_view_origin();
    }
    GameWindow->Canvas->FillRect(0, 0, GameWindow->Width, GameWindow->Height, 0);
    GameWindow->FullRedrawCount = 2;
}

void TGameScreen::ShowCommandHint(std::u16string_view text, int32_t duration_ms) {
    if (text.empty()) {
        HintLimit = 0;
        HintLabel->Hide();
        return;
    }
    HintLimit = duration_ms != 0 ? now_ms() + uint32_t(duration_ms) : 0;
    if (duration_ms != 0 && HintLimit == 0) HintLimit = 1;  // 0 means none
    HintLabel->Flags = 14;
    HintLabel->TextColor = 0xDFDFDF;
    HintLabel->HighlightColor = 0xFF0000;
    HintLabel->OutlineColor = 0;
    const tlayout_slot place = comm_panel_hint();
    HintLabel->Left = place.Left;
    HintLabel->Top = place.Top + below_1024_shift();
    HintLabel->Width = std::max(0, screen_width - place.Width);
    HintLabel->SetCaption(text);
    HintLabel->Height = 3 * font_height_of(HintLabel) + 2;
    HintLabel->Show();
    HintLabel->Invalidate();
}

void TGameScreen::AddMessageLine(std::u16string_view text, int32_t kind) {
    for (size_t k = 3; k > 0; --k) ChatLog.lines[k] = ChatLog.lines[k - 1];
    ChatLog.count = std::min(ChatLog.count + 1, 4);
    ChatLog.lines[0] = tchatline{std::u16string(text), kind, now_ms() + message_line_life_ms};
    add_dialog_log_line(nullptr, std::u16string(text), 0, 0, 0, 0);
    post_console_message(platform::utf16_to_utf8(text));
}

void TGameScreen::LayoutMessageLine(int32_t index, int32_t& y) {
    tchatline& line = ChatLog.lines[static_cast<size_t>(index)];
    TDXLabel* label = ChatLabel[static_cast<size_t>(index)];
    if (line.text.empty()) {
        if (GameWindow && GameWindow->Visible && label->Visible) label->Hide();
        return;
    }
    label->Flags = 14;
    label->TextColor = message_line_colour(line.kind);
    label->HighlightColor = 0;
    label->OutlineColor = 0;
    label->Left = 15;
    label->Width = 450;
    label->SetCaption(line.text);
    int32_t lines = 1, widest = 450;
    if (label->Canvas->Font) label->Canvas->Font->WrapText(line.text, 450, nullptr, lines, widest);
    label->Height = (font_height_of(label) + 2) * std::max(lines, 1);
    label->Width = widest;
    y += label->Height;
    label->Top = comm_panel_hint().Top - y + below_1024_shift();
    if (!reached(now_ms(), line.expiry)) {
        if (!label->Visible) {
            ChatLog.changed = true;
            label->Show();
        }
    } else {
        if (label->Visible) {
            ChatLog.changed = true;
            label->Hide();
        }
        line.text.clear();
    }
}

void TGameScreen::RepaintFilmOverlays() {
    if (!ingame_video) return;
    for (TDXColorPanel* overlay : FilmOverlay) overlay->Invalidate();
}

void TGameScreen::PurgeFakeControls() {
    for (TDXControl* parent : std::initializer_list<TDXControl*>{this, GameWindow}) {
        if (!parent) continue;
        std::vector<TDXControl*> hidden;
        for (TDXControl* child : parent->Children) {
            if (dynamic_cast<TFakeControl*>(child)) {
                if (!child->Visible) hidden.push_back(child);
            } else if (child->Floating) {
                child->Invalidate();
            }
        }
        for (TDXControl* fake : hidden) fake->Destroy();
    }
}

void TGameScreen::ShiftHintTimesWhilePaused() {
    const uint32_t now = now_ms();
    if (!HintShiftStarted) {
        HintShiftStarted = true;
        LastHintShift = now;
        return;
    }
    const uint32_t elapsed = now - LastHintShift;
    if (elapsed <= 100) return;
    LastHintShift = now;
    if (Enabled && !game_paused) return;
    if (game_screen_entries.shift_hint_lives) game_screen_entries.shift_hint_lives(elapsed);
}

void TGameScreen::EndGame() {
    last_game_end = tgameend{end_of_mission, game_tick, mission_result_code()};
    game_screen_steps.close_game();
    if (Visible) Hide();
    if (after_game_hook) after_game_hook();
}

const char* game_result_word(int32_t result) { return result == 1 ? "won" : result == -1 ? "lost" : "ended"; }

void TGameScreen::PerformChangeMap() {
    const std::string name = next_mission_name;
    next_mission_name.clear();
    ChangeGame(0, name);
}

void TGameScreen::FrameTick() {
    // 1
    if (!game_running) {
        tick_timer.CountFrame(true);
        return;
    }
    // 2. The map window copies only what the view's frame changed (the change list); a whole copy
    // follows a scroll, a full redraw of the view, the desktop's paint or the end of a pause.
    tick_timer.CountFrame(false);
    ++frame_counts.frames;
    PurgeFakeControls();
    ShiftHintTimesWhilePaused();
    // 3
    if (Enabled && end_of_mission != 0) {
        EndGame();
        return;
    }
    // 4
    if (multiplayer && !Enabled && end_of_mission != 0) {
        if (active_form && active_form->Visible && active_form->InModal) {
            active_form->ModalResult = 486;
            return;
        }
        TDXForm* chat = game_screen_forms.in_game_chat_form ? game_screen_forms.in_game_chat_form() : nullptr;
        if (chat && active_form == chat) {
            chat->Command(695);  // the chat form's cancel: the text goes, the form hides
            return;
        }
    }
    // 5
    if (map_change_pending && !next_mission_name.empty()) {
        PerformChangeMap();
        return;
    }
    // 6, 7
    if (game_screen_steps.mp_frame) game_screen_steps.mp_frame();
    if (multiplayer && game_screen_steps.mp_waiting_for_start && game_screen_steps.mp_waiting_for_start()) {
        if (draw_cursor_layer) draw_cursor_layer();
        return;
    }
    // 8
    if (game_paused) frame_schedule.next_tick_due = now_ms();
    // 9
    call(game_screen_entries.update_hint_messages);
    for (TDXColorPanel* overlay : FilmOverlay) overlay->SetVisible(interface_hidden || game_tick == 0);
    // 10
    if (!game_paused) {
        tframeschedule& s = frame_schedule;
        while (!reached(now_ms(), s.next_tick_due - uint32_t(s.tick_ms))) game_screen_steps.sleep(1);
        if (game_tick <= 3) {
            s.next_tick_due = now_ms();
            s.ticks_this_frame = 0;
        }
        s.tick_ms = frame_tick_length();
        int32_t in_frame = 0;
        for (;;) {
            const uint32_t gate_start = now_ms();
            if (multiplayer && game_screen_steps.mp_tick_gate && !game_screen_steps.mp_tick_gate()) break;
            s.next_tick_due += (now_ms() - gate_start) + uint32_t(s.tick_ms);
            game_screen_steps.game_tick();
            count_tick();
            ++in_frame;
            frame_counts.most_in_frame = std::max(frame_counts.most_in_frame, in_frame);
            if (end_of_mission != 0) return;
            if (multiplayer && game_screen_steps.mp_ticks_queued && game_screen_steps.mp_tick_gate) {
                while (game_screen_steps.mp_ticks_queued() > tick_catch_up_queue && game_screen_steps.mp_tick_gate()) {
                    game_screen_steps.game_tick();
                    count_tick();
                    if (end_of_mission != 0) return;
                }
            }
            game_screen_steps.scroll_view(s.tick_ms);
            if (HideCursorOnce) {
                if (main_window) main_window->show_system_cursor(false);
                HideCursorOnce = false;
            }
            if (!reached(now_ms(), s.next_tick_due) || timedemo_mode) break;
            ++s.ticks_this_frame;
            if (int64_t(s.ticks_this_frame) > int64_t(max_undisplayed_ticks)) {
                s.next_tick_due = now_ms();
                break;
            }
        }
        s.ticks_this_frame = 0;
    } else {
        game_screen_steps.scroll_view(28);
    }
    // The selection's refresh after the core changed it under the player.
    if (selection_changed && game_screen_entries.selection_has_changed) game_screen_entries.selection_has_changed();
    // 11
    call(game_screen_entries.update_command_icons);
    // 12
    if (Visible) {
        if (multiplayer && mp_paused) game_screen_steps.scroll_view(50);
        game_screen_steps.game_frame();
    }
    // 13
    const uint32_t now = now_ms();
    if (now - LastListenerUpdate > 300) {
        LastListenerUpdate = now;
        if (game_screen_entries.update_sound_listener) game_screen_entries.update_sound_listener(game_paused);
    }
    // 14
    if (ChatLog.changed || ForceFullDraw) GameWindow->FullRedrawCount = 2;
    GameWindow->Invalidate();
    call(game_screen_entries.refresh_resource_panel);
    ChatLog.changed = false;
    int32_t y = 0;
    for (int32_t k = 0; k < 4; ++k) {
        LayoutMessageLine(k, y);
        if (ChatLabel[static_cast<size_t>(k)]->Visible) ChatLabel[static_cast<size_t>(k)]->Invalidate();
    }
    // 15
    TopBar->Invalidate();
    HintLabel->Invalidate();
    // 16
    if (HintLimit != 0 && reached(now, HintLimit)) {
        HintLimit = 0;
        HintLabel->Hide();
    }
    // 17
    LogButton->Invalidate();
    // 18 to 24: the face tiles, the info texts, the info and command panels, the speed bar.
    call(game_screen_entries.update_face_tiles);
    call(game_screen_entries.update_unit_info_texts);
    update_command_panel(CommPanel, SelectionUndo, SelectionRedo, SpeedBar, multiplayer);
    call(game_screen_entries.update_panels);
    // 25
    GamePausedLabel->SetVisible(user_pause || mp_paused);
    // 27
    RepaintFilmOverlays();
}

// ---- entries reached through hooks ----

void show_command_hint(std::u16string_view text, int32_t duration_ms) {
    if (the_game_screen) the_game_screen->ShowCommandHint(text, duration_ms);
}

void add_message_line(std::u16string_view text, int32_t kind) {
    if (the_game_screen) the_game_screen->AddMessageLine(text, kind);
}

void game_screen_hint(std::u16string_view text, int32_t duration_ms, bool console) {
    show_command_hint(text, duration_ms);
    if (console) post_console_message(platform::utf16_to_utf8(text));
}

bool mark_mouse_off_map(tdxevent& /*event*/) {
    mouse_off_map = true;
    // No face is under the pointer until a face tile on the way of this event says so.
    face_pointer_unit = -1;
    return false;
}

void reset_game_screen_state() {
    if (tlayer* view_layer = map_window_view_layer()) clear_layer(view_layer, 0);
    game_paused = user_pause = mp_paused = false;
    call(game_screen_entries.clear_face_tiles);
    unit_panel_refresh_requested = true;
    unit_panel_full_refresh_requested = true;
    info_unit = nullptr;
    info_panel_cache.unit_id = 0;
    info_panel_cache.progress = -1;
    call(game_screen_entries.clear_hint_messages);
    if (hot_control) {
        TDXControl* was_hot = hot_control;
        hot_control = nullptr;
        was_hot->MouseLeave();
    }
    TDXControl::SetFocus(nullptr);
    call(game_screen_entries.stop_all_sounds);
    if (draw_cursor_layer) draw_cursor_layer();
}

void run_game_screen_frame() {
    if (the_game_screen) the_game_screen->FrameTick();
}

// ---- installation ----

namespace {

// Controls do not free their children: the screen frees the tree it made, deepest first, leaving
// no placeholders behind.
void destroy_tree(TDXControl* control) {
    while (!control->Children.empty()) destroy_tree(control->Children.back());
    control->Floating = false;
    control->Destroy();
}

}  // namespace

void TGameScreen::Done() {
    if (desktop && LaidOut) desktop->OnPaint = nullptr;
    if (the_game_screen == this) the_game_screen = nullptr;
    clear_top_layer_hooks();
    // The in-game forms go with the screen that made them (those the desktop still holds).
    for (const tingame_form& row : InGameForms)
        if (desktop && std::find(desktop->Children.begin(), desktop->Children.end(), row.form) != desktop->Children.end()) {
            row.form->InModal = false;
            destroy_tree(row.form);
        }
    InGameForms.clear();
    LogFrom = nullptr;
    while (!Children.empty()) destroy_tree(Children.back());
    clear_face_panel();
    clear_info_panel();
    TDXForm::Done();
}

namespace {

struct tsavedscreenhooks {
    bool installed = false;
    std::function<void()> close_presentation;
    std::function<void(const std::string&)> start_mission;
    std::function<void()> hide_game_screen;
    std::function<void(int32_t)> screen_command;
    std::function<void()> start_game_screen;
};
tsavedscreenhooks saved_hooks;

void stop_all_sounds() {
    if (sound_system) sound_system->StopAll();
}

// The game's "--start-mission": the mission starts through the screen, which is then shown.
// A mission that cannot start ends the program like a bad switch value (exit code 1, naming it).
void start_mission_from_command_line(const std::string& name) {
    try {
        if (!the_game_screen) throw Exception("there is no in-game screen");
        the_game_screen->StartMission(name);
        the_game_screen->Show();
    } catch (const Exception& error) {
        fatal_exit("--start-mission " + name + ": " + error.what(), bad_switch_exit_code);
    }
    std::printf("Mission %s started in the in-game screen\n", name.c_str());
    std::fflush(stdout);
    // Until the menus take over, the program ends with the mission: one line with its result.
    after_game_hook = [name] {
        std::printf("Mission %s %s at tick %d\n", name.c_str(), game_result_word(last_game_end.result),
                    static_cast<int>(last_game_end.tick));
        std::fflush(stdout);
        request_program_exit();
    };
}

}  // namespace

void install_game_screen() {
    if (saved_hooks.installed) return;
    saved_hooks.installed = true;
    install_map_keys();
    install_command_icon_rules();
    register_form_factory("TGameScreen", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                            int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TGameScreen>(parent, left, top, width, height, name);
    });
    saved_hooks.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.close_presentation = [first = saved_hooks.close_presentation] {
        if (first) first();
        reset_game_screen_state();
    };
    saved_hooks.start_mission = startup_hooks.start_mission;
    startup_hooks.start_mission = start_mission_from_command_line;
    saved_hooks.hide_game_screen = mission_end_hooks.hide_game_screen;
    // Every end of the mission ends the game: closed, the screen hidden, after_game_hook (the
    // frame hook's end of the game could not run on a hidden screen).
    mission_end_hooks.hide_game_screen = [] {
        if (the_game_screen) the_game_screen->EndGame();
    };
    saved_hooks.screen_command = mission_end_hooks.screen_command;
    mission_end_hooks.screen_command = [](int32_t command) {
        if (the_game_screen) the_game_screen->Command(command);
    };
    saved_hooks.start_game_screen = multi_game_hooks.start_game_screen;
    multi_game_hooks.start_game_screen = [] {
        if (!the_game_screen) {
            start_multiplayer_mission();
            return;
        }
        // The desktop picture behind the menus goes; the game screen takes the game's mode.
        if (TDXForm* picture = in_game_form("TDesktopImg"); picture && picture->Visible) picture->Hide();
        the_game_screen->StartMultiplayer();
        the_game_screen->Show();
    };
    game_screen_hint_hook = game_screen_hint;
    // The side's messages show on the hint line for their time until the hint messages exist.
    game_message_hook = [](std::u16string_view text, int32_t duration_ms, int32_t) {
        show_command_hint(text, duration_ms);
    };
    game_screen_shown = [] { return the_game_screen && the_game_screen->Visible; };
    game_screen_entries.selection_has_changed = refresh_changed_selection;
    game_screen_entries.update_command_icons = update_command_icons;
    game_screen_entries.update_sound_listener = update_sound_listener;
    game_screen_entries.stop_all_sounds = stop_all_sounds;
    game_screen_entries.update_face_tiles = update_face_tiles;
    game_screen_entries.clear_face_tiles = clear_face_tiles;
    install_face_panel_hooks();
    // The sequence and AVI forms start their campaign through the screen.
    video_form_hooks.start_campaign = [](const std::string& file) {
        if (!the_game_screen) return;
        the_game_screen->StartCampaign(file, false);
        the_game_screen->Show();
    };
    // The xenorite rocket's impact centres the view on its hex.
    hit_hooks.centre_view = [](int32_t x, int32_t y) {
        if (!hex_outside_map(x, y)) scroll_to_hex = thexpos{x, y};
    };
    // A campaign's loading form wears its side: the side's image sizes, templates and components.
    game_start_screen_hooks.reload_side_templates = load_ui_skin_tables;
    game_start_screen_hooks.load_skin = [](int32_t style) { if (the_game_screen) the_game_screen->LoadSkin(style); };
    install_hint_message_hooks();
    install_side_panel_hooks();
    install_info_panel_entries();
}

void close_game_at_exit() {
    if (game_running) close_game();
    free_script_runtime();
}

void clear_game_screen_hooks() {
    if (!saved_hooks.installed) return;
    clear_side_panel_hooks();
    clear_hint_message_hooks();
    register_form_factory("TGameScreen", nullptr);
    game_start_hooks.close_presentation = std::move(saved_hooks.close_presentation);
    startup_hooks.start_mission = std::move(saved_hooks.start_mission);
    after_game_hook = nullptr;  // the --start-mission's end, when it was set
    game_screen_forms.query = default_game_screen_forms().query;
    mission_end_hooks.hide_game_screen = std::move(saved_hooks.hide_game_screen);
    mission_end_hooks.screen_command = std::move(saved_hooks.screen_command);
    multi_game_hooks.start_game_screen = std::move(saved_hooks.start_game_screen);
    game_screen_hint_hook = nullptr;
    game_message_hook = nullptr;
    game_screen_shown = nullptr;
    game_screen_entries = tgamescreenentries{};
    video_form_hooks.start_campaign = nullptr;
    game_start_screen_hooks.reload_side_templates = nullptr;
    game_start_screen_hooks.load_skin = nullptr;
    hit_hooks.centre_view = nullptr;
    clear_face_panel_hooks();
    saved_hooks = tsavedscreenhooks{};
    clear_map_keys();
    clear_command_icon_rules();
}

}  // namespace vnta
