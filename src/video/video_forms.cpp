/*
 * Runs the forms that play the intro videos, scripted sequences and AVI films, and hands over to
 * whatever follows them. The intro form is driven by its tick: whenever its player is hidden, the
 * next step opens another video or closes the form. Sequence and AVI forms end in
 * start_campaign_or_next, which starts a campaign or shows the next form and then forgets both.
 * Screens above are reached through hooks that may be empty. Forms hold plain pointers to their
 * child controls, which their Done methods destroy and clear, and game_video_forms records the
 * latest set of in-game forms.
 */
#include "video/video_forms.hpp"

#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/dialogs.hpp"
#include "ui/form_registry.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/picture_controls.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_fonts.hpp"
#include "video/avi_control.hpp"
#include "video/vid_util.hpp"
#include "video/video_sequence.hpp"
#include "world/game_globals.hpp"

namespace vnta {

tvideo_form_hooks video_form_hooks;
bool intro_video_playing = false;

namespace {

constexpr uint16_t key_enter = 13, key_escape = 27, key_end = 35, key_left = 37, key_down = 40;

// With a mod video set, the intro skips its last film and leaves the mouse cursor hidden when it
// closes.
bool mod_video_set() { return mod_active && !mod_video.empty(); }

void show_background_form() {
    if (video_form_hooks.show_desktop_background)
        video_form_hooks.show_desktop_background();
    else if (startup_hooks.show_desktop_background)
        startup_hooks.show_desktop_background();
}

// The command-line switch "SAMERES": the sequence form is centred.
bool same_resolution() {
    for (const std::string& word : program_arguments())
        if (platform::iequals_ascii(word, "SAMERES")) return true;
    return false;
}

// A control frees only itself: a form frees the controls it made, the innermost first.
void destroy_children(TDXControl* control) {
    // The list is read afresh on each pass, because destroying a child is what takes it out of
    // Children; the loop ends only through that removal.
    while (!control->Children.empty()) {
        TDXControl* child = control->Children.back();
        destroy_children(child);
        child->Destroy();
    }
}

// The campaign screen's current entry: the hook's, else the current campaign save (whose name
// begins with its campaign's code).
bool campaign_entry(std::string& name, int32_t& mission) {
    // An installed hook decides alone: when it returns false, the save is not consulted.
    if (video_form_hooks.campaign_entry) return video_form_hooks.campaign_entry(name, mission);
    if (!current_campaign_save) return false;
    name = current_campaign_save->name;
    mission = current_campaign_save->mission;
    return true;
}

// A campaign takes precedence over next_form, which is shown only when the campaign name is empty.
// Both arguments are the form's own fields, taken by reference and cleared here, so that showing
// the form again does not repeat an old hand-over.
void start_campaign_or_next(std::string& campaign, TDXForm*& next_form) {
    // Kept in a variable because the name is cleared before video_end is told whether a campaign
    // was started.
    const bool starts = !campaign.empty();
    if (starts) {
        if (video_form_hooks.start_campaign) video_form_hooks.start_campaign(campaign);
    } else if (next_form) {
        show_background_form();
        next_form->Show();
    }
    campaign.clear();
    next_form = nullptr;
    if (video_form_hooks.video_end) video_form_hooks.video_end(starts);
}

// The area of the receiver and e-mail pictures, bound to the layout entry "AsciiArea". Interface
// definitions without the entry leave the area where the full-screen form has it (logged), so
// that the in-game screen, which makes these forms, still starts.
template <typename T, typename... Args>
T* bind_ascii_area(TDXForm* form, Args&&... args) {
    // The fallback builds the control with fixed bounds and does not call ApplyLayout, as there is
    // no entry to apply. Extra arguments go to the control's constructor, which is how TZibSeqArea
    // learns its form.
    if (!layout_table.find("AsciiArea")) {
        log_write(log_channel_engine, "Video forms: no layout entry \"AsciiArea\"; the area stays at 0, 0, 640 x 480");
        return TDXControl::Create<T>(form, 0, 0, 640, 480, u"AsciiArea", std::forward<Args>(args)...);
    }
    T* area = TDXControl::CreateNamed<T>(form, u"AsciiArea", std::forward<Args>(args)...);
    area->ApplyLayout();
    return area;
}

}  // namespace

// ---- TAviPlayer -----------------------------------------------------------------------------

void TAviPlayer::Init() {
    TDXControl::Init();
    // Hiding the player by any route also ends its sound and closes the decoder. Stop itself hides
    // the control, so the two can call each other; the flag in Stop breaks the circle.
    OnHide = [](TDXControl* self) { static_cast<TAviPlayer*>(self)->Stop(); };
    sound_id = -1;
}

void TAviPlayer::Done() { Stop(); }

// Each tick asks for a repaint, and Paint is where the video advances.
void TAviPlayer::FrameTick() { Invalidate(); }

void TAviPlayer::Open(std::string_view file, bool letterbox_value) {
    bind_vid_library();
    letterbox = letterbox_value;
    // Set before the open is tried, because Stop returns at once while this is false, and the
    // failure branch below calls Stop.
    intro_video_playing = true;
    path = is_absolute_path(file) ? std::string(file) : platform::program_path(file).string();
    const std::string file_name(platform::data_name_file(path));
    // This match is case-sensitive. Other names swap their last extension, so "data4.vtp" plays
    // "data4.WAV", and a name without a dot just gains ".WAV".
    if (file_name == "Data4c.vtp") {
        sound_name = "hudba\\ArPruD.wav";
    } else {
        const size_t dot = file_name.rfind('.');
        sound_name = (dot == std::string::npos ? file_name : file_name.substr(0, dot)) + ".WAV";
    }
    sound_started = false;
    frame_width = frame_height = 0;
    VidInit(path.c_str(), 0, &frame_width, &frame_height);
    // VidInit's result is not needed: it leaves both sizes at 0 when it fails. The surface is made
    // anew at the size of each video.
    if (frame_width > 0 && frame_height > 0) {
        surface = std::make_unique<TSurf>("AVISurf", this);
        surface->SetSize(frame_width, frame_height);
        Show();
    } else {
        Stop();
        Hide();
    }
}

void TAviPlayer::Stop() {
    // Makes repeated calls harmless, among them the one that OnHide makes from the Hide below. For
    // that, the flag has to be cleared before Hide.
    if (!intro_video_playing) return;
    // Only ids above 0 stand for a playing sound; -1 marks none.
    if (sound_id > 0 && avi_sound_hooks.stop) avi_sound_hooks.stop(sound_id);
    sound_id = -1;
    intro_video_playing = false;
    Hide();
    VidDone();
}

void TAviPlayer::Paint() {
    // The back surface may be absent, and the surface exists only after a video has opened.
    // Returning here also leaves the sound unstarted until a paint can really draw.
    if (!intro_video_playing || !surface || !back_surface) return;
    // 1.
    if (!sound_started) {
        sound_started = true;
        if (avi_sound_hooks.play) sound_id = avi_sound_hooks.play(sound_name, false);
        platform::sleep_ms(100);
    }
    // The letterboxed picture keeps its size and is centred with these: a 640 x 320 frame on an
    // 800 x 600 screen lands at (80, 140). Without letterbox it is stretched over the whole
    // screen.
    const int32_t sw = screen_width, sh = screen_height;
    // 2.
    back_surface->FillRect(0, 0, sw, sh, 0);
    // 3.
    bool ended = false;
    // When the lock fails, no frame is taken and `ended` stays false, so the video goes on at the
    // next paint. The surface is drawn below whether or not a new frame was written, and Stop
    // waits until after that drawing, so the last frame is still put on the back surface.
    if (surface->Lock()) {
        vid_frame_loop(surface->pixels, surface->pitch, frame_width, frame_height, display_565, ended);
        surface->Unlock();
    }
    // 4.
    if (letterbox)
        back_surface->Draw((sw - frame_width) / 2, (sh - frame_height) / 2, surface.get(), 0, 0, frame_width,
                           frame_height, 0);
    else
        back_surface->StretchDraw(0, 0, sw, sh, surface.get(), 0, 0, frame_width, frame_height);
    // 5.
    if (ended) Stop();
    // 6.
    back_surface->FillRect(0, 0, 2, sh, 0);
    // Covers rows 79 to 84 across the full width, after the picture, so that the band lies on top
    // of it.
    if (letterbox) back_surface->FillRect(0, 79, sw, 6, 0);
}

// ---- TVideoForm -----------------------------------------------------------------------------

void TVideoForm::FormCreate() {
    ScreenMode = 2;
    player = TDXControl::Create<TAviPlayer>(this, 0, 0, 320, 240, u"AviPlayer");
}

void TVideoForm::FormShow() {
    hide_mouse_cursor();
    SetBounds(0, 0, screen_width, screen_height);
    // first_video has to be set before the form is shown, since it is opened here; later films
    // come from FrameTick.
    player->Open(first_video, false);
}

void TVideoForm::FormHide() {
    if (!mod_video_set()) restore_mouse_cursor();
}

void TVideoForm::KeyDown(uint16_t key, uint8_t) {
    // Stops the current film only. The player is then hidden, and the next tick goes on to the
    // following step.
    if (key == key_escape) player->Stop();
}

void TVideoForm::FrameTick() {
    // A visible player means that a film is still running. One that failed to open has hidden
    // itself, so the sequence moves on by itself at the next tick.
    if (player->Visible) return;
    switch (step) {
        case 0: player->Open("Data4.vtp", false); break;
        case 1: player->Open("Data4c.vtp", false); break;
        case 2:
            // With a mod video set nothing is opened, the player stays hidden, and the tick after
            // this one reaches the closing step.
            if (!mod_video_set()) player->Open("Data4b.vtp", false);
            break;
        case 3:
            Hide();
            if (show_background) show_background_form();
            if (next_form) next_form->Show();
            // The increment below turns this into 0, the first step.
            step = -1;
            break;
        default: break;
    }
    ++step;
}

// ---- TZibSeqForm ----------------------------------------------------------------------------

void TZibSeqArea::Paint() {
    if (!form || !form->sequence || !Canvas) return;
    // The layer may be drawn on only between a successful lock and Unlock; without the lock this
    // paint is skipped.
    if (!Canvas->LockLayer()) return;
    form->sequence->Draw(&Canvas->Layer);
    Canvas->Unlock();
}

// Two flags give three variants: full screen (true, false), receiver (false, false) and e-mail
// (false, true). They are constant because FormCreate picks the controls and the screen mode from
// them.
TZibSeqForm::TZibSeqForm(bool full_screen_value, bool email_value)
    : full_screen(full_screen_value), email(email_value) {}

TZibSeqForm::~TZibSeqForm() = default;

TZibSeqForm* TZibSeqForm::CreateFullScreen(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                           int32_t height, std::string_view name) {
    return TDXControl::Create<TZibSeqForm>(parent, left, top, width, height, platform::ansi_to_wide(name), true, false);
}
TZibSeqForm* TZibSeqForm::CreateReceiver(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                         int32_t height, std::string_view name) {
    return TDXControl::Create<TZibSeqForm>(parent, left, top, width, height, platform::ansi_to_wide(name), false, false);
}
TZibSeqForm* TZibSeqForm::CreateEmail(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                      std::string_view name) {
    return TDXControl::Create<TZibSeqForm>(parent, left, top, width, height, platform::ansi_to_wide(name), false, true);
}

void TZibSeqForm::FormCreate() {
    init_message_font();
    if (!full_screen) {
        background = TDXControl::Create<TDXImage>(this, 0, 0, Width, Height, u"AsciiFormBkIm");
        background->LoadImage(email ? "emailback.tga" : "receiver.tga", -1);
    }
    // The sequence is made here, so LoadScript, FormShow and FrameTick all need FormCreate to have
    // run.
    sequence = std::make_unique<TZibXSeq>(25);
    if (full_screen) {
        area = TDXControl::Create<TZibSeqArea>(this, 0, 0, 640, 480, u"ZibSeqArea", this);
    } else {
        area = bind_ascii_area<TZibSeqArea>(this, this);
    }
    ScreenMode = full_screen ? 2 : 1;
}

void TZibSeqForm::LoadScript(std::string_view file) { sequence->LoadScript(file); }

void TZibSeqForm::FormShow() {
    menu_music = false;
    if (sound_system) sound_system->StopAll();
    hide_mouse_cursor();
    // Rewinds the loaded script, so that the same form can be shown again from the beginning.
    sequence->Reset();
    if (same_resolution())
        CenterOnScreen();
    else
        SetBounds(0, 0, Width, Height);
}

void TZibSeqForm::FormHide() { restore_mouse_cursor(); }

bool TZibSeqForm::HandleEvent(const tdxevent& event) {
    // Mouse presses are reported as handled but do nothing, so a click does not skip the sequence.
    if (event.kind == ev_left_down || event.kind == ev_right_down) return true;
    if (event.kind != ev_key_down) return false;
    const int32_t key = event.key;
    // Codes 37 to 40 are the four arrow keys. Together with Enter and Escape they go to the
    // sequence, which decides what they do, while End below closes the whole form.
    if (key == key_enter || key == key_escape || (key >= key_left && key <= key_down)) {
        sequence->KeyPress(key);
        return true;
    }
    if (key == key_end) {
        Finish();
        return true;
    }
    return false;
}

void TZibSeqForm::FrameTick() {
    sequence->Update();
    // Finish hides the form, so the test of Visible keeps later ticks from finishing the same
    // sequence twice and repeating the hand-over.
    if (sequence->finished && Visible) Finish();
    Invalidate();
}

void TZibSeqForm::Finish() {
    sequence->Stop();
    restore_mouse_cursor();
    Hide();
    // The question is put only when a campaign is about to start, the current entry is at mission
    // 11, and its name begins with "am" in any case. It has to come before start_campaign_or_next,
    // which clears the campaign name and may start the campaign that follows.
    if (!campaign.empty()) {
        std::string entry;
        int32_t mission = -1;
        if (campaign_entry(entry, mission) && mission == 11 &&
            entry.size() >= 2 && platform::ascii_lower(entry.substr(0, 2)) == "am") {
            const std::vector<std::u16string> answers{get_lang_text(771), get_lang_text(772)};
            const int32_t answer = video_form_hooks.ask ? video_form_hooks.ask(get_lang_text(770), answers) : 0;
            // The answer index is stored one higher, so the first answer gives 1 and the second 2.
            // Without an ask hook the index is 0 and the result 1.
            sequence_result = answer + 1;
        }
    }
    start_campaign_or_next(campaign, next_form);
}

// ---- TAVI_ALL -------------------------------------------------------------------------------

void TAVI_ALL::FormCreate() {
    avi = TDXControl::Create<TAVIControl>(this, 0, 0, Width, Height, u"AVI Control", uint8_t{0});
}

void TAVI_ALL::FormShow() {
    menu_music = false;
    if (sound_system) sound_system->StopAll();
    update_music(true);
    // The forced step may start a new (or looping) track: the wait is bounded.
    wait_ticks_while(
        [] { return music_sound != 0 && avi_sound_hooks.is_playing && avi_sound_hooks.is_playing(music_sound); },
        avi_form_music_wait_ms);
    hide_mouse_cursor();
    // Serves both as the player's end callback and as the direct way out when the name is refused.
    // It captures the form, so the callback must not run after the form is gone.
    auto ended = [this](TDXControl*) { VideoEnded(); };
    std::string name;
    // Both ways of forming the name may throw. A refused name is logged and treated as a film that
    // has already ended, so the campaign or next form still follows and the player does not hang
    // on an empty screen.
    try {
        if (name_is_data_path) {
            platform::require_plain_relative_name(video_name, "campaign video");
            name = video_name;
        } else {
            name = mod_video_name(video_name);
        }
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("AVI form: ") + e.what());
        ended(this);
        return;
    }
    avi->Open(name, true, false, ended);
}

void TAVI_ALL::FormHide() { restore_mouse_cursor(); }

void TAVI_ALL::KeyDown(uint16_t key, uint8_t) {
    if (key == key_escape) avi->Finish();
}

void TAVI_ALL::VideoEnded() {
    // The form hides before the hand-over, so that it is already out of the way when the next form
    // is shown.
    Hide();
    start_campaign_or_next(campaign, next_form);
}

// ---- Forms made and never shown --------------------------------------------------------------

void TSlideForm::FormCreate() {
    ScreenMode = 3;
    image = TDXControl::Create<TDXImage>(this, 0, 0, Width, Height, u"SlideDXImage");
}

void TAsciiForm::FormCreate() {
    background = TDXControl::Create<TDXImage>(this, 0, 0, Width, Height, u"AsciiFormBkIm");
    background->LoadImage("receiver.tga", -1);
    area = bind_ascii_area<TDXControl>(this);
}

void TZibXForm::FormCreate() {
    ScreenMode = 2;
    area = TDXControl::Create<TDXControl>(this, 0, 0, 640, 480, u"ZibXArea");
}

tgame_video_forms game_video_forms;

// Four of these forms share the name "ZibSeqForm", so callers tell them apart by the returned
// pointers and not by name. The pointers do not own the forms; forget_game_video_form clears each
// one when its form is freed.
tgame_video_forms create_game_video_forms(TDXControl* parent) {
    tgame_video_forms forms;
    forms.slide = TDXControl::Create<TSlideForm>(parent, 0, 0, screen_width, screen_height, u"SlideForm");
    forms.ascii = TDXControl::Create<TAsciiForm>(parent, 0, 0, screen_width, screen_height, u"AsciiForm");
    forms.zibx = TDXControl::Create<TZibXForm>(parent, 0, 0, 800, 600, u"ZibXForm");
    forms.email = TZibSeqForm::CreateEmail(parent, 0, 0, 800, 600, "ZibSeqForm");
    forms.receiver = TZibSeqForm::CreateReceiver(parent, 0, 0, 800, 600, "ZibSeqForm");
    forms.full_screen = TZibSeqForm::CreateFullScreen(parent, 0, 0, 800, 600, "ZibSeqForm");
    forms.avi = TDXControl::Create<TAVI_ALL>(parent, 0, 0, 800, 600, u"ZibSeqForm");
    // A second call replaces the record as a whole; the earlier forms are then no longer reachable
    // through it.
    game_video_forms = forms;
    return forms;
}

namespace {
// A form being freed leaves the in-game screen's list.
void forget_game_video_form(const TDXForm* form) {
    // Only a field that points to this very form is cleared. Freeing a form of an earlier set
    // therefore leaves the newer record as it is.
    tgame_video_forms& f = game_video_forms;
    if (f.full_screen == form) f.full_screen = nullptr;
    if (f.receiver == form) f.receiver = nullptr;
    if (f.email == form) f.email = nullptr;
    if (f.avi == form) f.avi = nullptr;
    if (f.slide == form) f.slide = nullptr;
    if (f.ascii == form) f.ascii = nullptr;
    if (f.zibx == form) f.zibx = nullptr;
}
}  // namespace

void TVideoForm::Done() {
    // The intro form comes from the form factory and is not part of game_video_forms, so unlike
    // the forms below it has no entry to clear.
    destroy_children(this);
    player = nullptr;
}
void TZibSeqForm::Done() {
    // The record is cleared before the controls go, so that nobody reaches a half-freed form
    // through it. The pointers to the controls are set to null afterwards, as they would otherwise
    // dangle.
    forget_game_video_form(this);
    destroy_children(this);
    background = nullptr;
    area = nullptr;
}
void TAVI_ALL::Done() {
    forget_game_video_form(this);
    destroy_children(this);
    avi = nullptr;
}
void TSlideForm::Done() {
    forget_game_video_form(this);
    destroy_children(this);
    image = nullptr;
}
void TAsciiForm::Done() {
    forget_game_video_form(this);
    destroy_children(this);
    background = nullptr;
    area = nullptr;
}
void TZibXForm::Done() {
    forget_game_video_form(this);
    destroy_children(this);
    area = nullptr;
}

// ---- Start-up -------------------------------------------------------------------------------

void install_video_forms(bool ask_in_dialogs) {
    register_form_factory("TVideoForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                           int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TVideoForm>(parent, left, top, width, height, name);
    });
    startup_hooks.prepare_intro = [](const tintro_setup& setup) {
        // Any other kind of form in the setup is left alone.
        auto* form = dynamic_cast<TVideoForm*>(setup.video_form);
        if (!form) return;
        form->first_video = "data4.vtp";
        // FormShow already opens "data4.vtp", so the steps begin after 0, which would play the
        // same film again. The order is then data4, Data4c, Data4b (without a mod video) and the
        // hand-over.
        form->step = 1;
        form->next_form = setup.next_form;
        form->show_background = setup.show_background;
    };
    startup_hooks.close_avi_controls = [] { avi_system.CloseAll(); };
    if (ask_in_dialogs) {
        video_form_hooks.ask = [](const std::u16string& text, const std::vector<std::u16string>& answers) {
            // A negative dialog result becomes 0, so the caller always gets a valid first answer
            // and never a negative index.
            return std::max(show_query_dialog(text, answers, false), 0);
        };
    }
}

void clear_video_forms() {
    register_form_factory("TVideoForm", {});
    startup_hooks.prepare_intro = nullptr;
    startup_hooks.close_avi_controls = nullptr;
    // Only the hook that install_video_forms may set is emptied; the other members of
    // video_form_hooks stay as their installers left them.
    video_form_hooks.ask = nullptr;
}

}  // namespace vnta
