#pragma once
// The mods: the list "Mods" (class TMods) the main menu shows, and the switch to another mod at
// run time (apply_mod and its selectors): the sound thread's channels stopped, the mod's pak (or
// loose folder), sound paks and name lists opened, the language texts, fonts, profile and
// interface data loaded again, the menus marked to lay themselves out anew, the cursor and the
// desktop picture. A mod named by a peer must be an installed mod's plain folder name, and a mod
// whose pak cannot be opened is refused with the previous mod kept. Main thread only, while no
// game runs.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;

// The list's first row: no mod.
inline constexpr const char* default_mod_row = "Default";

class TMods : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Mods:|wind"
    TDXImageButton* LoadButton = nullptr;    // command 1
    TDXImageButton* CancelButton = nullptr;  // command 2
    TDXImageListBox* List = nullptr;  // "Mods listbox:|Lst"
    int32_t LayoutStyle = -1;
    std::string SelectedMod;  // the chosen row's text, empty while none

    void Done() override;
    void FormCreate() override;
    void FormShow() override;
    void Command(int32_t id) override { ModalResult = id; }

    // "Default", then the name of each mod ini in listing order; the row of the active mod (the
    // last one of its name), else "Default". Every mod value is as it was afterwards.
    void Refresh();
    void SelectionChanged();
};

// The folder names of the mod inis "mods\*.ini", sorted.
std::vector<std::string> mod_ini_folders();

// The mod pak's CRC-32 into mod_pak_crc while a mod with a "mod.vtp" is active, else 0.
void compute_mod_pak_crc();
// league_allowed and the start-up's league_mode_allowed: no mod, the league test switch or an
// official mod pak.
void update_league_allowed();

// The switch to the active mod's data (mod_active, mod_folder_name and the ini's values set):
// false after a refusal, reported in a message naming the pak, with the previous mod back.
bool apply_mod();
// "Default" switches to no mod; any other name to the first mod ini whose Mod value equals it. A
// name no ini carries changes nothing (false).
bool select_mod_by_name(const std::string& name);
// A mod folder name whose ini exists, or empty for no mod; anything else changes nothing (false).
bool select_mod_by_folder(const std::string& folder);
// The mod a joined server plays: selected, then the multiplayer screens join again.
void switch_to_server_mod(const std::string& folder);

// The class registered, the main menu's mod choice and the session client's server mod switch
// filled; clear takes them out again.
void install_mods_form();
void clear_mods_form();

}  // namespace vnta
