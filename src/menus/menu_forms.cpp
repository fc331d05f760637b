#include "menus/menu_forms.hpp"

#include <algorithm>
#include <functional>

#include "menus/main_menu.hpp"
#include "menus/mods.hpp"
#include "menus/options_form.hpp"
#include "menus/profiles.hpp"
#include "menus/side_choice.hpp"
#include "net/game_start.hpp"
#include "screen/game_screen.hpp"
#include "screen/side_panels.hpp"
#include "sim/game_strings.hpp"
#include "sim/mission_end.hpp"
#include "ui/control.hpp"
#include "ui/form_registry.hpp"
#include "ui/program_control.hpp"
#include "ui/skinned_lists.hpp"

namespace vnta {

namespace {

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

constexpr const char* menu_classes[] = {"TMainMenu_ver2", "TProfile", "TChoiceSide", "TSkirmish"};

struct tsaved_menu_hooks {
    bool installed = false;
    std::function<void()> show_main_menu;
    std::function<void()> show_desktop_background;
    std::function<void()> multi_show_main_menu;
    std::function<void()> show_menu;
};
tsaved_menu_hooks saved;

}  // namespace

// ---- marks ----

void register_layout_mark(int32_t* mark) {
    if (mark && std::find(layout_marks().begin(), layout_marks().end(), mark) == layout_marks().end())
        layout_marks().push_back(mark);
}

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

void set_list_rows(TDXImageListBox& list, const std::vector<std::u16string>& rows, int32_t selected) {
    list.Clear();
    for (const std::u16string& row : rows) list.Items.Add(row);
    const bool chosen = selected >= 0 && size_t(selected) < rows.size();
    const bool none = !rows.empty() && !chosen;
    // The list's own update clamps to a row: with none chosen its rows and bar are set up at the
    // first row, unreported, and the choice is taken away again.
    list.ItemIndex = chosen ? selected : none ? 0 : -1;
    if (none) list.PreviousIndex = 0;
    list.UpdateSelection();
    if (none) {
        list.ItemIndex = list.PreviousIndex = -1;
        list.TopIndex = 0;
    }
    list.Invalidate();
}

void free_form_children(TDXControl* control) {
    while (!control->Children.empty()) {
        TDXControl* child = control->Children.back();
        free_form_children(child);
        child->Destroy();
    }
}

// ---- start-up ----

void install_menu_forms() {
    if (saved.installed) return;
    saved.installed = true;
    register_class<TMainMenu_ver2>("TMainMenu_ver2");
    register_class<TProfile>("TProfile");
    register_class<TChoiceSide>("TChoiceSide");
    register_class<TSkirmish>("TSkirmish");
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
    mission_end_hooks.show_menu = [] {
        if (after_game_hook) after_game_hook();
    };
}

void clear_menu_forms() {
    if (!saved.installed) return;
    for (const char* class_name : menu_classes) register_form_factory(class_name, nullptr);
    clear_options_form();
    clear_mods_form();
    startup_hooks.show_main_menu = std::move(saved.show_main_menu);
    startup_hooks.show_desktop_background = std::move(saved.show_desktop_background);
    multi_game_hooks.show_main_menu = std::move(saved.multi_show_main_menu);
    mission_end_hooks.show_menu = std::move(saved.show_menu);
    main_menu_hooks = {};
    saved = tsaved_menu_hooks{};
}

}  // namespace vnta
