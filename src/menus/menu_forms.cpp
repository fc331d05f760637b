/*
 * Puts the menu forms within reach of code that knows them only through the form registry and hook
 * structs, and takes them out again. install_menu_forms registers a factory per class, keeps the
 * earlier hook values in `saved` and writes the menus' functions over them; clear_menu_forms puts
 * those values back. The loading screen and desktop picture functions look their form up by name
 * at each call and do nothing when it is absent. The layout marks are a separate list, untouched
 * by install and clear.
 */
#include "menus/menu_forms.hpp"

#include <algorithm>
#include <functional>

#include "menus/file_menu.hpp"
#include "menus/load_form.hpp"
#include "menus/loading_form.hpp"
#include "menus/main_menu.hpp"
#include "menus/mods.hpp"
#include "menus/options_form.hpp"
#include "menus/profiles.hpp"
#include "menus/side_choice.hpp"
#include "menus/team_form.hpp"
#include "script/campaign_screens.hpp"
#include "net/game_start.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_starts.hpp"
#include "screen/game_screen.hpp"
#include "screen/side_panels.hpp"
#include "sim/game_strings.hpp"
#include "sim/mission_end.hpp"
#include "sound/game_sounds.hpp"
#include "ui/dialogs.hpp"
#include "ui/control.hpp"
#include "ui/form_registry.hpp"
#include "ui/program_control.hpp"
#include "ui/skinned_lists.hpp"

namespace vnta {

namespace {

// A function-local static is built at the first call, so a mark can be registered whatever the
// initialization order of the program's units.
std::vector<int32_t*>& layout_marks() {
    static std::vector<int32_t*> marks;
    return marks;
}

template <typename T>
void register_class(const char* class_name) {
    register_form_factory(class_name, [](TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                         const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<T>(parent, left, top, width, height, name);
    });
}

// clear_menu_forms walks this list, while install_menu_forms names the classes one by one: a class
// added there must be added here too, or its factory stays registered after the clear.
constexpr const char* menu_classes[] = {"TMainMenu_ver2", "TProfile",     "TChoiceSide", "TSkirmish", "TLoadForm",
                                        "TMenuFile",      "TLoadingForm", "TPauseForm",  "TTeamForm"};

// Earlier hook values, held from install to clear. screen_forms and start_screen_hooks are copied
// whole, but only the three members of each that the menus replace are put back.
struct tsaved_menu_hooks {
    bool installed = false;
    std::function<void()> show_main_menu;
    std::function<void()> show_desktop_background;
    std::function<void()> multi_show_main_menu;
    std::function<void()> show_menu;
    tgamescreenforms screen_forms;
    tgamestartscreenhooks start_screen_hooks;
    std::function<bool(std::array<std::u16string, 3>&)> loading_screen_lines;
    std::function<void(tteamselection&)> team_selection;
};

// The loading form of the in-game forms: shown with its picture key and texts, hidden again.
void show_loading(const std::string& picture_key, const std::u16string& name, const std::u16string& coordinate,
                  const std::u16string& briefing) {
    // The cast gives null for a missing form and also for a form of another class; either way
    // nothing is shown.
    auto* form = dynamic_cast<TLoadingForm*>(in_game_form("TLoadingForm"));
    if (!form) return;
    form->PictureName = picture_key;
    form->Layout(name, coordinate, briefing);
    form->Show();
}

void hide_loading() {
    if (TDXForm* form = in_game_form("TLoadingForm"); form && form->Visible) form->Hide();
}
tsaved_menu_hooks saved;

}  // namespace

// ---- marks ----

void register_layout_mark(int32_t* mark) {
    if (mark && std::find(layout_marks().begin(), layout_marks().end(), mark) == layout_marks().end())
        layout_marks().push_back(mark);
}

// Must be called before the memory of the mark goes away, since reset_menu_layout_marks writes
// through each pointer in the list. An unknown mark leaves the list as it was.
void unregister_layout_mark(int32_t* mark) {
    auto& marks = layout_marks();
    marks.erase(std::remove(marks.begin(), marks.end(), mark), marks.end());
}

void reset_menu_layout_marks() {
    for (int32_t* mark : layout_marks()) *mark = -1;
}

// ---- shared pieces ----

bool menu_form_class_built(std::string_view class_name) { return form_factory_registered(class_name); }

TDesktopImg* desktop_picture() { return dynamic_cast<TDesktopImg*>(in_game_form("TDesktopImg")); }

void show_desktop_picture() {
    if (TDesktopImg* picture = desktop_picture()) picture->Show();
}

void hide_desktop_picture() {
    if (TDesktopImg* picture = desktop_picture(); picture && picture->Visible) picture->Hide();
}

// An index outside the rows counts as no choice. With 3 rows, selected 1 sets ItemIndex 1, while 5
// or -1 takes the `none` path and ends with ItemIndex and PreviousIndex at -1. With no rows `none`
// stays false and ItemIndex is -1 from the start.
void set_list_rows(TDXImageListBox& list, const std::vector<std::u16string>& rows, int32_t selected) {
    list.Clear();
    for (const std::u16string& row : rows) list.Items.Add(row);
    const bool chosen = selected >= 0 && size_t(selected) < rows.size();
    const bool none = !rows.empty() && !chosen;
    // The list's own update clamps to a row: with none chosen its rows and bar are set up at the
    // first row, unreported, and the choice is taken away again.
    list.ItemIndex = chosen ? selected : none ? 0 : -1;
    // Made equal to ItemIndex before the update, so that UpdateSelection finds no change to
    // report.
    if (none) list.PreviousIndex = 0;
    list.UpdateSelection();
    if (none) {
        list.ItemIndex = list.PreviousIndex = -1;
        list.TopIndex = 0;
    }
    list.Invalidate();
}

// Works depth first and leaves `control` itself alive. The loop reads Children afresh each round
// and relies on Destroy taking the child out of its parent's list to come to an end.
void free_form_children(TDXControl* control) {
    while (!control->Children.empty()) {
        TDXControl* child = control->Children.back();
        free_form_children(child);
        child->Destroy();
    }
}

// ---- start-up ----

void install_menu_forms() {
    // A second install would save the menus' own functions as the earlier ones, and
    // clear_menu_forms could then no longer bring back the real ones.
    if (saved.installed) return;
    saved.installed = true;
    register_class<TMainMenu_ver2>("TMainMenu_ver2");
    register_class<TProfile>("TProfile");
    register_class<TChoiceSide>("TChoiceSide");
    register_class<TSkirmish>("TSkirmish");
    register_class<TLoadForm>("TLoadForm");
    register_class<TMenuFile>("TMenuFile");
    register_class<TLoadingForm>("TLoadingForm");
    register_class<TPauseForm>("TPauseForm");
    main_menu_hooks.show_load_form = show_load_form_for_menu;
    main_menu_hooks.delete_interrupt_save = delete_interrupt_save;
    // The in-game screen's load, save, menu and objectives, and the loading screen of its starts.
    saved.screen_forms = game_screen_forms;
    game_screen_forms.load_form = show_load_form_in_game;
    game_screen_forms.menu_form = show_file_menu;
    game_screen_forms.objectives_dialog = [] { show_mission_objectives_dialog(objective_lines); };
    saved.start_screen_hooks = game_start_screen_hooks;
    game_start_screen_hooks.show_loading = show_loading;
    game_start_screen_hooks.hide_loading = hide_loading;
    game_start_screen_hooks.reset_music = reset_game_music;
    saved.loading_screen_lines = game_start_hooks.loading_screen_lines;
    // The header lines are copied at each call, so they are those of the current mission; `lines`
    // is overwritten even when the result is false, which means the first line is empty.
    game_start_hooks.loading_screen_lines = [](std::array<std::u16string, 3>& lines) {
        lines = mission_header_lines;
        return !lines[0].empty();
    };
    register_class<TTeamForm>("TTeamForm");
    saved.team_selection = team_selection_hook;
    team_selection_hook = run_team_selection;
    install_options_form();
    install_mods_form();
    saved.show_main_menu = startup_hooks.show_main_menu;
    startup_hooks.show_main_menu = show_main_menu;
    saved.show_desktop_background = startup_hooks.show_desktop_background;
    startup_hooks.show_desktop_background = show_desktop_picture;
    saved.multi_show_main_menu = multi_game_hooks.show_main_menu;
    multi_game_hooks.show_main_menu = show_main_menu;
    // Every way a mission ends to the menus goes back to what started the game.
    saved.show_menu = mission_end_hooks.show_menu;
    // after_game_hook is read when the mission ends, not here, so a game returns through the hook
    // set by then; while it is empty nothing happens.
    mission_end_hooks.show_menu = [] {
        if (after_game_hook) after_game_hook();
    };
}

// Without a preceding install it returns at once, so the empty values in `saved` are not written
// over live hooks.
void clear_menu_forms() {
    if (!saved.installed) return;
    for (const char* class_name : menu_classes) register_form_factory(class_name, nullptr);
    clear_options_form();
    clear_mods_form();
    startup_hooks.show_main_menu = std::move(saved.show_main_menu);
    startup_hooks.show_desktop_background = std::move(saved.show_desktop_background);
    multi_game_hooks.show_main_menu = std::move(saved.multi_show_main_menu);
    mission_end_hooks.show_menu = std::move(saved.show_menu);
    game_screen_forms.load_form = std::move(saved.screen_forms.load_form);
    game_screen_forms.menu_form = std::move(saved.screen_forms.menu_form);
    game_screen_forms.objectives_dialog = std::move(saved.screen_forms.objectives_dialog);
    game_start_screen_hooks.show_loading = std::move(saved.start_screen_hooks.show_loading);
    game_start_screen_hooks.hide_loading = std::move(saved.start_screen_hooks.hide_loading);
    game_start_screen_hooks.reset_music = std::move(saved.start_screen_hooks.reset_music);
    game_start_hooks.loading_screen_lines = std::move(saved.loading_screen_lines);
    team_selection_hook = std::move(saved.team_selection);
    main_menu_hooks = {};
    // Resets `installed` as well, so a later install_menu_forms does its work again.
    saved = tsaved_menu_hooks{};
}

}  // namespace vnta
