#pragma once
// The face panel's portrait boxes and tiles: TFaceBox arranges its tiles in the largest grid
// that fits (people, vehicles, buildings each in the picture proportions of their box), TDXFace
// draws one unit's portrait with its selection frame, flash colour, bars, label and indicator
// icons, and selects the unit when clicked. Which units get tiles and the per-frame refresh of
// the tiles' state fields belong to the in-game screen. Presentation only; main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TSurf;

inline constexpr int32_t face_gap_x = 6;
inline constexpr int32_t face_gap_y = 12;

class TDXFace : public TDXControl {
public:
    int32_t Tile = -1;
    int32_t UnitId = 0;
    bool UnitPresent = false;  // false: the unit is gone; the portrait area is black
    bool FaceAvailable = false;
    double BarValue = 0;       // the main bar's fill, 0..1
    double SecondValue = 0;    // the second bar's, drawn negated
    uint8_t Selection = 0;     // 0 none, 1 "FacePanel Selection Frame1", 2 "... Frame2"
    std::u16string Label;
    bool SingleBar = false;
    bool LabelShown = false;
    // Byte 0: 1 the portrait translucent, 2 a pulsing frame; bytes 1..4 flash requests, the first
    // set one wins (4 yellow, 1..3 "FacePanel Flash" + n).
    std::array<uint8_t, 5> Mode{};
    int32_t Indicator1 = -1, Indicator2 = -1;  // columns of the indicator picture, -1 none

    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void MouseLeave() override;
};

class TFaceBox : public TDXForm {
public:
    int32_t Box = 0;               // 0 people, 1 vehicles, 2 buildings
    std::vector<TDXFace*> Tiles;   // in display order
    void Paint() override {}
    void Changed() override;
};

// The unit id of the tile under the mouse, -1 for none.
extern int32_t hovered_face_unit;
// The in-game screen's face-box options: bit 0 spreads a box's columns, bit 1 its rows.
extern int32_t face_box_options;
// The face panel's background, copied under each tile, and its 8 x 20 indicator pieces side by
// side; either may be nil (nothing drawn).
struct tfacepictures {
    TSurf* background = nullptr;
    TDXControl* panel = nullptr;  // the control the background covers
    TSurf* indicators = nullptr;
};
extern tfacepictures face_pictures;

// The green byte of the pulsing frame at `ms`.
int32_t face_pulse_green(uint32_t ms);

}  // namespace vnta
