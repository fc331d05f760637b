/*
 * Plays the current mod's video on a form of its own and then hands the screen to NextForm, which
 * the prepare_intro hook sets to the main menu. FormShow opens the video with VideoEnded as its
 * callback, or calls VideoEnded directly when there is nothing to play, so the start-up goes on in
 * both cases. The mouse cursor is hidden by FormShow and given back by FormHide.
 */
#include "menus/mod_video_form.hpp"

#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "platform/error.hpp"
#include "ui/form_registry.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/program_control.hpp"
#include "video/avi_control.hpp"
#include "video/video_forms.hpp"

namespace vnta {

namespace {
constexpr uint16_t key_escape = 27;

struct tsaved_mod_video_hooks {
    bool installed = false;
    std::function<void(const tintro_setup&)> prepare_intro;
};
tsaved_mod_video_hooks saved_mod_video_hooks;
}  // namespace

// An empty result means no video, whether the mod names none or looking its name up threw; a
// failed lookup is logged and does not stop the start-up.
std::string mod_video_path() {
    if (mod_video.empty()) return {};
    try {
        return mod_video_name(mod_video);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Mod video skipped: ") + e.what());
        return {};
    }
}

void THlavniMenu::Done() {
    // The AVI control is the form's only control (and has none of its own).
    while (!Children.empty()) Children.back()->Destroy();
    // KeyDown and VideoEnded test this pointer, so it must not outlive the control destroyed
    // above.
    Video = nullptr;
}

void THlavniMenu::FormCreate() {
    Video = TDXControl::Create<TAVIControl>(this, 0, 0, 640, 480, u"AVI Control", uint8_t{0});
}

void THlavniMenu::FormShow() {
    hide_mouse_cursor();
    const std::string path = mod_video_path();
    if (path.empty()) {
        VideoEnded();
        return;
    }
    Video->Show();
    Video->Open(path, true, false, [this](TDXControl*) { VideoEnded(); });
}

void THlavniMenu::FormHide() { restore_mouse_cursor(); }

void THlavniMenu::KeyDown(uint16_t key, uint8_t) {
    if (key == key_escape && Video) Video->Finish();
}

// The video form's own background hook wins over the start-up's, and with neither set the step is
// skipped. The background is shown before NextForm because the menu stands in front of it.
void THlavniMenu::VideoEnded() {
    Hide();
    if (Video) Video->Close();
    if (video_form_hooks.show_desktop_background)
        video_form_hooks.show_desktop_background();
    else if (startup_hooks.show_desktop_background)
        startup_hooks.show_desktop_background();
    if (NextForm) NextForm->Show();
}

void install_mod_video_form() {
    if (saved_mod_video_hooks.installed) return;
    saved_mod_video_hooks.installed = true;
    register_form_factory("THlavniMenu", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                            int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<THlavniMenu>(parent, left, top, width, height, name);
    });
    saved_mod_video_hooks.prepare_intro = startup_hooks.prepare_intro;
    // Chained, not replaced: the earlier hook runs first, from a copy held in the lambda. The cast
    // skips a form of another class, which has no NextForm to set.
    startup_hooks.prepare_intro = [first = saved_mod_video_hooks.prepare_intro](const tintro_setup& setup) {
        if (first) first(setup);
        if (auto* form = dynamic_cast<THlavniMenu*>(setup.mod_video_form)) form->NextForm = setup.main_menu;
    };
}

void clear_mod_video_form() {
    if (!saved_mod_video_hooks.installed) return;
    register_form_factory("THlavniMenu", nullptr);
    startup_hooks.prepare_intro = std::move(saved_mod_video_hooks.prepare_intro);
    saved_mod_video_hooks = {};
}

}  // namespace vnta
