#pragma once
// The menus' share of the start-up: the factories of the menu form classes, registered by class
// name in ui/form_registry so that the start-up and the in-game screen make the forms they cannot
// include; the laid-out marks of the long-lived menu forms; and the desktop picture (the in-game
// form "Deska pro background" of class TDesktopImg) every menu shows behind itself. Main thread
// only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

class TDesktopImg;
class TDXControl;
class TDXForm;
class TDXImageListBox;

// A long-lived form's laid-out mark: the interface style it was laid out for, -1 to lay it out
// again when next shown. Each form registers its mark when made and removes it when freed.
void register_layout_mark(int32_t* mark);
void unregister_layout_mark(int32_t* mark);
// Every registered mark := -1 (the mod switch, the multiplayer debriefing).
void reset_menu_layout_marks();

// A form class is built when its factory is registered; the forms of a class not built yet are
// plain hidden forms of no size, which the menus do not show.
bool menu_form_class_built(std::string_view class_name);

// The desktop picture of the in-game screen's forms; nil without the screen.
TDesktopImg* desktop_picture();
// Shown at the screen's size (behind the menus), or hidden.
void show_desktop_picture();
void hide_desktop_picture();

// A list box's rows anew, with row `selected` chosen (-1: none, and nothing is reported to the
// list's change handler until a row is chosen).
void set_list_rows(TDXImageListBox& list, const std::vector<std::u16string>& rows, int32_t selected);

// A form frees the controls it made, the innermost first.
void free_form_children(TDXControl* control);

// The factories of the menu classes built ("TMainMenu_ver2", "TProfile", "TChoiceSide",
// "TSkirmish", "TLoadForm", "TMenuFile", "TLoadingForm", "TPauseForm", "TTeamForm") and the hooks
// the menus fill: the start-up's first screen and background, the return after a multiplayer game,
// the return of every mission end, the desktop picture after a campaign video, the main menu's load
// form, the in-game screen's load, save, file menu and objectives, the loading screen, music reset
// and header lines of the game starts, and the script's team selection. clear_menu_forms takes them
// out again.
void install_menu_forms();
void clear_menu_forms();

}  // namespace vnta
