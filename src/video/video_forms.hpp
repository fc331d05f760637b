#pragma once
// The forms that put videos on the screen: the intro form TVideoForm with its 4XM player
// TAviPlayer, the video-sequence form TZibSeqForm (full screen, radio receiver, e-mail) with its
// area TZibSeqArea, the AVI form TAVI_ALL between campaign parts, and the forms made but never
// shown (TSlideForm, TAsciiForm, TZibXForm). Each hides the mouse cursor while it plays; when its
// video or sequence ends it hides itself and starts a campaign or shows the next form its caller
// named, over the desktop background. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.hpp"
#include "ui/form.hpp"

namespace vnta {

class TAVIControl;
class TDXImage;
class TZibXSeq;

// What the forms reach in the screens above the media; each empty until installed (the step is
// skipped, and a question gets the first answer).
struct tvideo_form_hooks {
    // The in-game screen's StartCampaign(file, False), then the in-game screen shown.
    std::function<void(const std::string& campaign)> start_campaign;
    // The campaign screen's current entry: false when there is none, else its campaign name and
    // mission index. Empty: the current campaign save (current_campaign_save).
    std::function<bool(std::string& campaign, int32_t& mission)> campaign_entry;
    // The query dialog: the index of the chosen answer.
    std::function<int32_t(const std::u16string& text, const std::vector<std::u16string>& answers)> ask;
    // The desktop background form; the start-up's own hook when empty.
    std::function<void()> show_desktop_background;
    // The desktop's video end: run when a sequence or AVI form has closed, with whether it
    // started a campaign.
    std::function<void(bool campaign_started)> video_end;
};
extern tvideo_form_hooks video_form_hooks;

// The 4XM intro video plays (one at a time).
extern bool intro_video_playing;

// The player of the intro videos over the Vid* binding (media/vid_util.hpp).
class TAviPlayer : public TDXControl {
public:
    void Init() override;
    void Done() override;
    void Paint() override;
    void FrameTick() override;

    // Binds the library (a run without a decoder ends here); the path is the name when absolute,
    // else below the program folder; the sound is the file name with ".WAV" ("Data4c.vtp":
    // "hudba\ArPruD.wav"). A video of size 0 stops the player and hides it.
    void Open(std::string_view file, bool letterbox_value);
    void Stop();

    int32_t frame_width = 0, frame_height = 0;
    std::unique_ptr<TSurf> surface;  // "AVISurf"
    bool letterbox = false;
    int32_t sound_id = -1;
    std::string path;
    std::string sound_name;
    bool sound_started = false;  // the first paint of the video started its sound
};

class TVideoForm : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void FrameTick() override;

    TAviPlayer* player = nullptr;   // "AviPlayer"
    std::string first_video;        // opened by FormShow
    TDXForm* next_form = nullptr;
    bool show_background = false;
    int32_t step = 0;
};

class TZibSeqForm;

class TZibSeqArea : public TDXControl {
public:
    explicit TZibSeqArea(TZibSeqForm* owner_form = nullptr) : form(owner_form) {}
    void Paint() override;
    TZibSeqForm* form = nullptr;
};

class TZibSeqForm : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    TZibSeqForm(bool full_screen_value, bool email_value);
    ~TZibSeqForm() override;
    static TZibSeqForm* CreateFullScreen(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                         std::string_view name);
    static TZibSeqForm* CreateReceiver(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                       std::string_view name);
    static TZibSeqForm* CreateEmail(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                    std::string_view name);

    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    bool HandleEvent(const tdxevent& event) override;
    void FrameTick() override;

    void LoadScript(std::string_view file);
    void Finish();

    const bool full_screen;
    const bool email;
    TDXImage* background = nullptr;  // "AsciiFormBkIm", receiver and e-mail only
    std::unique_ptr<TZibXSeq> sequence;
    TZibSeqArea* area = nullptr;
    std::string campaign;       // to start afterwards; empty: none
    TDXForm* next_form = nullptr;
};

class TAVI_ALL : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void VideoEnded();

    TAVIControl* avi = nullptr;  // "AVI Control"
    TDXForm* next_form = nullptr;
    std::string video_name;  // below the active mod's folder
    // The campaign screen's videos: video_name is the data name itself (a plain relative name).
    bool name_is_data_path = false;
    std::string campaign;
};

// Longest wait of TAVI_ALL for the music step's track to end.
inline constexpr uint32_t avi_form_music_wait_ms = 1000;

class TSlideForm : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    void FormCreate() override;
    TDXImage* image = nullptr;  // "SlideDXImage"
};

class TAsciiForm : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    void FormCreate() override;
    TDXImage* background = nullptr;  // "AsciiFormBkIm"
    TDXControl* area = nullptr;      // "AsciiArea"
};

class TZibXForm : public TDXForm {
public:
    void Done() override;  // frees the controls it made
    void FormCreate() override;
    TDXControl* area = nullptr;  // "ZibXArea"
};

// The forms the in-game screen makes at its creation on the desktop, all hidden, in its order;
// game_video_forms keeps the last ones made, through which the campaign screen reaches them.
struct tgame_video_forms {
    TZibSeqForm* full_screen = nullptr;
    TZibSeqForm* receiver = nullptr;
    TZibSeqForm* email = nullptr;
    TAVI_ALL* avi = nullptr;
    TSlideForm* slide = nullptr;
    TAsciiForm* ascii = nullptr;
    TZibXForm* zibx = nullptr;
};
extern tgame_video_forms game_video_forms;
tgame_video_forms create_game_video_forms(TDXControl* parent);

// The game's start-up: the factory of "TVideoForm", the intro's set-up and the closing of every
// AVI control at the end (startup_hooks.prepare_intro, close_avi_controls); with `ask_in_dialogs`
// (the skinned dialogs are on) the video form's question is the query dialog (video_form_hooks.ask).
// clear_video_forms takes them out again.
void install_video_forms(bool ask_in_dialogs = false);
void clear_video_forms();

}  // namespace vnta
