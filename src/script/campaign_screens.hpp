#pragma once
// The screens and dialogs that the campaign built-ins open: the squad selection, the skills
// screen that hands out a mission's experience, the objectives dialog and the on-screen hint.
// Each is reached through a hook that the interface installs; without one the headless default
// holds: the selection keeps its panels as filled, the skills screen chooses no skill, the
// objectives dialog and the hint return at once. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vnta {

// The squad-selection screen's state (ClearSelection empties it).
struct tteamselection {
    enum panel : int32_t { hired_fixed = 0, hired_changeable = 1, not_hired_changeable = 2, not_hired_fixed = 3 };
    struct tmember {
        int32_t unit = 0;
        bool changeable = false;
        bool change_class = false;
    };
    std::string title;
    int32_t minimum = 0;
    int32_t maximum = 1000;
    std::array<std::vector<tmember>, 4> panels;
    // Classes 1..21 (element 0 unused): marked, and their minimum and maximum counts.
    std::array<bool, 22> class_marked{};
    std::array<int32_t, 22> class_minimum{};
    std::array<int32_t, 22> class_maximum{};

    void ClearSelection();
};
// Shows the screen modally; the player moves people between the panels.
extern std::function<void(tteamselection& screen)> team_selection_hook;

// The skills screen of RewardPeople: the text, the experience each person gets, and per person
// the skill the player chose (1..4, 0 none), which the hook fills.
struct tskillsscreen {
    std::string text;
    int32_t experience = 0;
    struct tentry {
        int32_t unit = 0;
        int32_t chosen_skill = 0;
    };
    std::vector<tentry> people;
};
extern std::function<void(tskillsscreen& screen)> skills_screen_hook;
// Set while RewardPeople shows the skills screen.
extern bool skills_screen_active;

// The objectives dialog, given the display lines ("T" + heading, or a status letter + text).
extern std::function<void(const std::vector<std::u16string>& lines)> objectives_dialog_hook;
// An on-screen hint from HintSpec: the text and the script's value.
extern std::function<void(const std::u16string& text, int32_t value)> script_hint_hook;

}  // namespace vnta
