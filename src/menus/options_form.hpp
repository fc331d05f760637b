#pragma once
// The options dialog "Options" (class TOptiony), shown modally from the main menu and from the
// in-game screen's options command: the three sound volumes, gamma and brightness take effect and
// are stored while their bars move (with a test sound for effects and speech); the game speed,
// the subtitles and the four unit-behaviour options are applied and stored by OK. Cancel puts
// every bar back to its value at showing time, which stores and applies the old values again.
// Made once with the in-game screen's forms and laid out again only when the interface style
// changes. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXImageScrollBar;
class TDXLabel;

// The id of the test sound the volume bars played last (0: none yet).
extern int32_t test_sound_id;

// The test sounds of the effects and the speech bar.
inline constexpr const char* effects_test_sound = "Effects\\People\\Weapons\\Am\\pistol.wav";
inline constexpr const char* speech_test_sound = "Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav";
// The speech test sound: the plain path when the data holds it, else the language's folder.
std::string speech_test_sound_path();

// A volume bar's position for a volume and back (the bars run 0..5000 for -5000..0).
inline constexpr int32_t volume_bar_offset = 5000;

class TOptiony : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "Options:|wind"
    TDXImageButton* OkButton = nullptr;
    TDXImageButton* CancelButton = nullptr;
    TDXImageScrollBar* MusicBar = nullptr;    // "Options:|ScVolMusic"
    TDXImageScrollBar* EffectsBar = nullptr;  // "Options:|ScVolEffects"
    TDXImageScrollBar* SpeechBar = nullptr;   // "Options:|ScVolSpeech"
    TDXImageScrollBar* GammaBar = nullptr;    // "Options:|ScGamma"
    TDXImageScrollBar* BrightnessBar = nullptr;  // "Options:|ScBri"
    TDXImageScrollBar* SpeedBar = nullptr;    // "Options:|ScSpeed"
    TDXImageCheckbox* Subtitles = nullptr;      // "$Sub", text 550
    TDXImageCheckbox* AutoObjectives = nullptr;  // "$AutoObj", text 563
    TDXImageCheckbox* Wounded = nullptr;        // "$Wounded", text 574
    TDXImageCheckbox* NonSoldiers = nullptr;    // "$NonSoldiers", text 571
    TDXImageCheckbox* Vehicles = nullptr;       // "$Vehicles", text 577
    // The bar captions in the order music, effects, speech, gamma, brightness, speed.
    std::array<TDXLabel*, 6> BarLabels{};
    // The section captions: sound, graphics, game, units; then the units' explanation.
    std::array<TDXLabel*, 4> SectionLabels{};
    TDXLabel* UnitText = nullptr;

    // The values at showing time, put back by cancel.
    int32_t ShownMusic = 0, ShownEffects = 0, ShownSpeech = 0;
    int32_t ShownGamma = 0, ShownBrightness = 0, ShownSpeed = 0;
    int32_t LayoutStyle = -1;
    bool Ready = false;  // showing finished: the volume bars play their test sounds
    tdxevent LastEvent{};

    void Done() override;
    void Paint() override {}
    bool HandleEvent(const tdxevent& event) override;
    void FormCreate() override;
    void FormShow() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void Command(int32_t id) override;

    // The timed tooltip of the check box under the point (form coordinates), by its state.
    void ShowCheckBoxTooltip(int32_t x, int32_t y);
    // A behaviour box toggled: its tooltip for the new state at once.
    void CheckBoxChanged();

private:
    void Layout();
    void MusicChanged();
    void EffectsChanged();
    void SpeechChanged();
    void DisplayChanged();
    void TestSound(const std::string& name, int32_t volume);

    const TDXImageCheckbox* tooltip_box_ = nullptr;
    std::u16string tooltip_text_;
};

// The class registered, and the in-game screen's options command showing the form; clear takes
// both out again.
void install_options_form();
void clear_options_form();
// The options form of the in-game screen shown modally (nothing without it).
void show_options_form();

}  // namespace vnta
