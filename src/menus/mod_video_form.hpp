#pragma once
// The mod video form "HlavniMenu": when the active mod's ini names a "ModVideo", the intro shows
// this 640 x 480 form in place of the main menu; it plays the video from the mod's folder and then
// shows the desktop picture and its next form (the main menu). Escape ends the video at once.
// Main thread only.
#include <cstdint>
#include <string>

#include "ui/form.hpp"

namespace vnta {

class TAVIControl;

class THlavniMenu : public TDXForm {
public:
    void Done() override;
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    // The end of the video: the form hidden, the video closed, the desktop picture and NextForm.
    void VideoEnded();

    TDXForm* NextForm = nullptr;
    TAVIControl* Video = nullptr;  // "AVI Control"
};

// The data name of the mod's video ("mods\" + mod folder + "\" + ModVideo); empty, with a log
// line, when the ini's value is no plain relative name or no mod names one.
std::string mod_video_path();

// The factory of "THlavniMenu" and its next form from the intro's set-up (after
// install_video_forms); clear_mod_video_form takes them out again.
void install_mod_video_form();
void clear_mod_video_form();

}  // namespace vnta
