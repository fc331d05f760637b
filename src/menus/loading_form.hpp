#pragma once
// The loading screen "LoadingForm" and the pause box "PauseForm" of the in-game screen. The
// loading screen covers the screen (at most 1024 x 768, centred) while a game loads: a picture
// chosen for the mission ("LoadImgs\<width>\<key>.tga", "Am01_cont.tga" of that width when the
// mission's own is missing), the mission's name, map coordinate and briefing, and a phase line
// the loaders set through loading_phase_hook. The pause box shows "Paused" while the game is
// paused; Space on it resumes. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/form.hpp"

namespace vnta {

class TDXImage;
class TDXLabel;
class TDXLoadProgress;

// The mission header lines of the next game start (417 + ": " + name, 418 + ": " + coordinate,
// the briefing); line 1 empty: no header.
extern std::array<std::u16string, 3> mission_header_lines;

struct tloadingformhooks {
    // The debriefing's mission-name label: emptied, then set to the name.
    std::function<void(const std::u16string& name)> debriefing_mission_name;
};
extern tloadingformhooks loading_form_hooks;

// The loading picture's data path below "Interface\" for a form `width` wide and picture key
// `key` (empty: the plain picture): the key's own, else "Am01_cont.tga" of that width, else
// empty (the picture shown keeps what it had).
std::string loading_picture_path(std::string_view key, int32_t width);

class TLoadingForm : public TDXForm {
public:
    std::string PictureName;  // empty: the default picture
    TDXImage* Background = nullptr;  // "LoadingBkIm"
    TDXLabel* PhaseLabel = nullptr;
    TDXLabel* NameLabel = nullptr;   // "Lname"
    TDXLabel* CoordLabel = nullptr;  // "Lcoord"
    TDXLabel* BriefLabel = nullptr;  // "Lbrief"
    TDXLoadProgress* Progress = nullptr;

    void Done() override;
    void Paint() override {}
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override {}

    void Layout(const std::u16string& name, const std::u16string& coordinate, const std::u16string& briefing);
};

// The loading screen's phase procedure (loading_phase_hook): the phase text, the form in front,
// the screen presented; nothing while no loading form shows.
void show_loading_phase(int32_t text_number, std::u16string_view text);

class TPauseForm : public TDXForm {
public:
    TDXLabel* StatusLabel = nullptr;  // "PauseFormStatusLabel"

    void Done() override;
    void Paint() override {}
    void FormCreate() override;
    void FormShow() override {}
    // Space flips game_paused and shows the form exactly while paused.
    void KeyDown(uint16_t key, uint8_t shift) override;
};

}  // namespace vnta
