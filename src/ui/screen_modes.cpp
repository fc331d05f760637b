/*
 * Keeps the sizes of the three display modes, read from the profile, and switches the display
 * between them. load_ui_definitions calls load_screen_modes once a profile is open;
 * set_screen_mode then copies a mode's size to screen_width and screen_height, which drawing
 * reads, and runs the rebuild routine.
 */
#include "ui/screen_modes.hpp"

#include <string>

#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/display_gamma.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/error.hpp"

namespace vnta {

tscreen_modes screen_modes;
int32_t screen_width = 0;
int32_t screen_height = 0;
std::function<void()> display_rebuild_routine;
std::function<void()> ui_templates_loader;

namespace {

int32_t profile_integer(const char16_t* name, int32_t default_value) {
    return registry_settings ? registry_settings->ReadInteger(name, default_value) : default_value;
}

}  // namespace

void load_screen_modes() {
    screen_modes.current = 1;
    screen_modes.modes[1] = {profile_integer(u"ScreenModeMenuW", 800), profile_integer(u"ScreenModeMenuH", 600)};
    screen_modes.modes[2] = {profile_integer(u"ScreenModeVideoW", 640), profile_integer(u"ScreenModeVideoH", 480)};
    screen_modes.modes[3] = {profile_integer(u"ScreenModeGameW", 1024), profile_integer(u"ScreenModeGameH", 768)};
}

void set_screen_mode(int32_t index) {
    // Checked before anything is written, so a bad index leaves the size and the current mode as
    // they were.
    if (index < 1 || index > 3) throw Exception("set_screen_mode: no screen mode " + std::to_string(index));
    screen_width = screen_modes.modes[static_cast<size_t>(index)].width;
    screen_height = screen_modes.modes[static_cast<size_t>(index)].height;
    screen_modes.current = static_cast<uint8_t>(index);
    // Runs last, because it rebuilds from the new screen_width and screen_height.
    if (display_rebuild_routine) display_rebuild_routine();
}

void load_ui_definitions() {
    interface_style = 1;
    load_ui_layout();
    load_ui_colors();
    if (ui_templates_loader) ui_templates_loader();
    // A profile is opened here because the two reads below use registry_settings directly, without
    // the fallback of profile_integer.
    if (!registry_settings) select_profile(current_profile_name());
    gamma_setting = registry_settings->ReadInteger(u"Gamma", 0);
    brightness_setting = registry_settings->ReadInteger(u"Brightness", 0);
    load_screen_modes();
    pak_not_found_hook = confirm_missing_pak;
}

}  // namespace vnta
