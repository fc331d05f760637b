#pragma once
// The three display sizes the program shows its screens in (1 menu, 2 video, 3 game), the switch
// between them, and the start-up of the interface definitions that reads them. Main thread only.
#include <array>
#include <cstdint>
#include <functional>

namespace vnta {

struct tscreen_mode {
    int32_t width = 0;
    int32_t height = 0;
};

struct tscreen_modes {
    // The mode the display is in: 1 menu, 2 video, 3 game (0 before the first switch; a form of
    // mode 0 accepts any).
    uint8_t current = 0;
    std::array<tscreen_mode, 4> modes{};  // [1..3]; [0] unused
};

extern tscreen_modes screen_modes;
// The size of the current display; everything that is drawn uses it.
extern int32_t screen_width;
extern int32_t screen_height;

// Rebuilds the window and the display surfaces at screen_width x screen_height. Installed by the
// main window; empty until then.
extern std::function<void()> display_rebuild_routine;

// The profile settings "ScreenModeMenuW"/"H" (800 x 600), "ScreenModeVideoW"/"H" (640 x 480)
// and "ScreenModeGameW"/"H" (1024 x 768), the defaults when no profile is open; current := 1.
void load_screen_modes();
// Makes mode 1..3 current and rebuilds the display at its size. Another index raises
// vnta::Exception and changes nothing.
void set_screen_mode(int32_t index);

// The template loaders of the interface sides (image sizes, templates, components), run by
// load_ui_definitions after the colours; installed by the toolkit's templates, empty until then.
extern std::function<void()> ui_templates_loader;

// Loads all interface definitions once at start-up: interface_style := 1; the layout
// (ui.txt) and the colours (UIColors.txt), the templates; opens the current profile's settings
// when none is open; gamma_setting and brightness_setting := the profile's "Gamma" and
// "Brightness" (0); the screen modes; confirm_missing_pak becomes the pak layer's hook for a
// missing pak. A missing or damaged ui.txt or UIColors.txt raises its error.
void load_ui_definitions();

}  // namespace vnta
