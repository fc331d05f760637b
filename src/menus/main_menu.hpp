#pragma once
// The main menu "MainMenu": the screen between games, a column of skinned buttons over the desktop
// picture with the current player's name on the first button and the version line at the bottom
// of the screen. It opens the profiles, the side choice and the campaign screen, the skirmish
// list, the mods, the options, the credits and the multiplayer screens, and every game started
// from it comes back to it through after_game_hook. It is always shown in interface style 0.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/form.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

class TDXFont;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;

// The menu's buttons: element of template "MainMenu", command (also the number of the caption's
// language text) and whether the element's disabled flag turns the button off. Button 8 is made
// only when the skin has its element.
struct tmain_menu_button {
    const char* element;
    int32_t command;
    bool follows_disabled_flag;
};
inline constexpr std::array<tmain_menu_button, 8> main_menu_buttons{{
    {"current user", 494, false},
    {"campaign", 502, true},
    {"multiplayer", 582, true},
    {"mods", 1018, false},
    {"options", 545, false},
    {"credits", 585, true},
    {"quit", 589, false},
    {"skirmish", 539, false},
}};

// A mod whose required version is this one keeps the multiplayer button off.
inline constexpr std::string_view mod_version_without_multiplayer = "1.09";

// The picture behind the menu.
inline constexpr std::string_view main_menu_picture = "Menu\\Wendo\\menu-main.tga";

// What the menu reaches in forms built later; each empty until installed, and then the menu stays
// shown (the load form: no game starts).
struct tmain_menu_hooks {
    // The load and save form, centred, in load mode (its name edit disabled, the saved games
    // listed), shown modally: its modal result and the text of its name edit.
    std::function<int32_t(std::string& name)> show_load_form;
    // The load and save form's delete operation on the save "___interrupt".
    std::function<void()> delete_interrupt_save;
    // The mod the mods form chose, and the switch to it (paks, texts, profile and interface data).
    std::function<std::string(TDXForm* mods_form)> chosen_mod;
    std::function<void(const std::string& mod)> select_mod_by_name;
    // The titles form lays itself out anew when next shown.
    std::function<void()> clear_titles_prepared;
    // The screens a choice of the menu opens; each empty: the game's own (the in-game screen's
    // StartGame, then the screen shown; show_campaign_screen).
    std::function<void(uint8_t kind, const std::string& name)> start_game;
    std::function<void(const std::string& code, TDXForm* return_form)> show_campaign;
};
extern tmain_menu_hooks main_menu_hooks;

// The version label's text: text 1024 with every "<VER>" (any case) replaced by the program's
// version; with a mod, every "<MODVER>" by the mod's version, or "<VER>" by the mod's version
// when the text has no "<MODVER>".
std::u16string main_menu_version_text(std::u16string_view text, std::u16string_view program_version, bool mod,
                                      std::u16string_view mod_version);

// The first button's caption: text 494 + ": " + the name, the name shortened (initials and the
// last name) while the caption is wider than `room` in `font` and shortening changes it.
std::u16string main_menu_user_caption(std::u16string_view label, std::u16string_view name, const TDXFont* font,
                                      int32_t room);

class TMainMenu_ver2 : public TDXForm {
public:
    TDXImageFrame* Window = nullptr;           // "MainMenu:|window"
    std::array<TDXImageButton*, 8> Buttons{};  // "MainMenu:|$bt1" .. "$bt8", in the order of main_menu_buttons
    OElement CurrentUser;                      // the element of button 1, its caption the player's
    int32_t PreviousStyle = 0;
    int32_t LayoutStyle = -1;
    TDXLabel* VersionLabel = nullptr;          // "Choose side why"

    void Done() override;
    void FrameTick() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override;

    // Stores the style as the previous one and switches to `style` with its interface data.
    void SetInterfaceStyle(int32_t style);
    void UpdateUserCaption();

private:
    void CreateDialogs();
    void Layout();
    void StartCampaign();
    void ChooseSide();
    void StartSkirmish();
    void ChooseMod();
};

// The menu ("MainMenu" of the start-up) and the dialogs it made; nil before.
extern TMainMenu_ver2* main_menu;
extern TDXForm* profile_form;
extern TDXForm* choice_side_form;
extern TDXForm* create_join_form;
extern TDXForm* enter_ip_form;
extern TDXForm* skirmish_form;
extern TDXForm* mods_form;

// The interface style and its data (the style-changed hook, image sizes, templates, components).
void apply_interface_style(int32_t style);

// The desktop picture, then the menu.
void show_main_menu();
// after_game_hook of every game the menu starts: a pending rejection plays its sequence (which
// returns to the campaign screen); otherwise the desktop picture and the menu.
void return_to_main_menu();
// Starts a game through the in-game screen (kind 0 a mission by folder name, 3 a saved game by
// name) and shows the screen; a game that cannot start is reported and the menu comes back.
void start_game_from_menu(uint8_t kind, const std::string& name);

}  // namespace vnta
