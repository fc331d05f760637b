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
struct tclovek;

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
    bool RemoteOperator = false;  // a remote operator with room for more vehicles
    bool Teleport = false;
    bool OffMap = false;          // a team member off the map
    // When each flash (Mode[1..4]) last began, and whether its alert was set in the last refresh.
    std::array<uint32_t, 4> FlashStart{};
    std::array<bool, 4> AlertSet{};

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

// The draggable bar between two boxes; the press makes it the hot control, moves drag it within
// its limits and re-lay the boxes, the release frees every cached scaled face so that the tiles
// scale them anew at their new sizes.
class TDXSplitter : public TDXControl {
public:
    bool Dragging = false;
    int32_t PressX = 0, PressY = 0;
    bool HandleEvent(const tdxevent& event) override;
    void Paint() override;
};

// The face panel's controls (nil outside the in-game screen) and the splitters' picture, two
// frames side by side (normal, hot).
struct tfacepanel {
    TDXControl* panel = nullptr;
    std::array<TFaceBox*, 3> boxes{};
    std::array<TDXSplitter*, 2> splitters{};
    TSurf* splitter_picture = nullptr;
};
extern tfacepanel face_panel;

// The face panel in the screen: the panel (a picture control), the three boxes "FaceBox1".."3"
// and the splitters "Splitter1", "Splitter2" (placed by the skin); clear_face_panel forgets them
// when the screen goes, and the tile table with them.
void create_face_panel(TDXControl& screen);
// The panel's picture "FacePanel.tga" (no colour key) and the splitters' "sliders.tga" (key 255)
// from the style's in-game folder; the panel's height is its picture's.
void load_face_panel_pictures();
void clear_face_panel();
// The hit marker also raises the hit unit's first alert (its tile flashes), and the unit faces
// learn a building's interface category and its name (so buildings get face pictures); the clear
// puts back what was installed before.
void install_face_panel_hooks();
void clear_face_panel_hooks();

// The boxes between the splitters from the layout entry "FacePanel" of the style (left, top,
// right margin, height; nothing without the entry); each box then lays out its tiles.
void layout_face_boxes();
// Frees the cached scaled copies of every unit's face.
void free_scaled_faces();

// The order of the people's tiles: heroes (importance 100 or more) first, then by the team time
// stamp (sort_num), equal stamps the higher id first (an off-map member's off_map_sort_id in place
// of his id). 1 when p sorts after q, -1 before, 0 equal.
int32_t compare_person_tiles(const tclovek& p, const tclovek& q);

// The tile table: one entry per own unit with a tile, at most face_tiles_max; a tile's number is
// its index here. box_kind is 1 people, 2 vehicles, 3 buildings.
struct tfacetile {
    int32_t unit_id = 0;
    int32_t box_kind = 0;
    TDXFace* tile = nullptr;
};
inline constexpr size_t face_tiles_max = 2001;
extern std::vector<tfacetile> face_tiles;
// The people's tile numbers in display order (the people box shows them so).
extern std::vector<int32_t> person_tile_order;

// Set when the tiles must be made anew: the core raised units_changed (update_face_tiles clears
// that flag and sets this one) or the interface style changed.
extern bool face_tiles_dirty;

// The in-game screen's per-frame step: when face_tiles_dirty is set, clears it, frees the tiles
// and gives a tile to every own unit that has a command-icon category (not one within group 37,
// so factory extensions get none) and is a person, vehicle or building standing on the map (or a
// team member off it), the people ordered by compare_person_tiles; then refreshes every tile:
// presence, the remote-operator and teleport flags, the command-target state (2 repaints the tile
// every frame: its frame pulses), the bars (health; a working building's progress, a vehicle's
// fuel), selection, the status icons, the off-map flag, the "count/capacity" label of a remote
// operator and the four alert flashes (on 200 ms of every 400 while an alert is under a second
// old), invalidating a tile only when something changed. Nothing without the face panel's boxes.
// Presentation only: of the units it touches only the alert stamps, which it clears when old.
void update_face_tiles();
// Frees every tile and empties the table, the boxes and the person order.
void clear_face_tiles();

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
