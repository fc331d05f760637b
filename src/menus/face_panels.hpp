#pragma once
// The face grid of the team screens. TFacePanel shows a list of units as a grid of cells: a
// scaled face (or a vehicle's or building's picture), for people four rows of skill-level boxes
// beside it and the name below. It keeps a current cell and, in multiple-selection mode, a set of
// selected cells; in the team selection a face can be dragged to another panel (TFace is the
// face that follows the pointer). Whenever a cell becomes current its unit goes into the active
// unit information panel (active_info_panel). Presentation only; the map selection changes only
// through select_unit. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/form.hpp"

namespace vnta {

class TInfo;
struct tclovek;
using pjednotka = tclovek*;

// One cell. The owning form allocates and frees its items; the panel only lists them.
struct tfaceitem {
    int32_t unit = 0;                  // unit number 1..2000
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the whole cell, panel-relative (Paint)
    uint8_t change_class = 0;          // team selection: the class may be changed
    uint8_t changeable = 0;            // team selection: may move between hired and not hired
    int32_t amount = 0;                // skills increase: experience to hand out (30 a point)
    int32_t chosen_skill = 0;          // 1..4; display mode 1 outside the skills increase: the class type
};

// Cell extras: the skill boxes right of the picture, the name below it.
inline constexpr int32_t face_cell_extra_width = 42;
inline constexpr int32_t face_cell_extra_height = 22;
// Drag threshold in pixels (a move beyond it starts the drag).
inline constexpr int32_t face_drag_threshold = 25;

class TFacePanel : public TDXControl {
public:
    using tactivation = std::function<void(TDXForm* form, TFacePanel* panel)>;

    int32_t ItemIndex = -1;  // the current cell, -1 none
    int32_t ImageWidth = 0, ImageHeight = 0, Columns = 0, Rows = 0;
    std::vector<tfaceitem*> Items;  // not owned
    tactivation OnActivate;         // double click and drop; empty: nothing
    uint8_t MultiSelect = 0;
    std::vector<std::u16string> Selection;  // selected indices as decimal texts
    int32_t DisplayMode = 1;                // 1 people, 2 vehicles, 3 buildings
    int32_t DownX = 0, DownY = 0;
    uint8_t Dragging = 0, DragEnabled = 0;
    TFacePanel* DropTarget = nullptr;
    // "SkillsUp aktold", "aktnew", "old", "oldnew", "oldrel", "Teamform select face",
    // "Teamform inactive select face", "Teamform unselected face"; -1 draws nothing.
    std::array<int32_t, 8> Colours{};

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override { Relayout(); }

    // The grid for the items and the panel's size, the current index clamped, the current cell
    // shown while the team review exists and is hidden.
    void Relayout();
    void ShowItemInfo(int32_t index);
    void SetDragTarget(uint8_t enabled, TFacePanel* target);
    bool Selected(int32_t index) const;
    void ToggleSelected(int32_t index);

private:
    bool HandleDragging(const tdxevent& event);
    bool HandleSelecting(const tdxevent& event);
    void PaintSkillBoxes(tfaceitem& item, pjednotka unit, int32_t x, int32_t y);
    void PaintName(pjednotka unit, int32_t x, int32_t y);
};

// The face that follows the pointer while a face is dragged ("DropFace").
class TFace : public TDXControl {
public:
    void Paint() override;
};

// What the face panels ask of the skills increase and the team review. The review's existence
// and visibility default to the in-game form of class "TReview"; the others, when empty, tell
// nothing (the skills increase counts as hidden).
struct tfacepanelhooks {
    std::function<bool()> review_exists;
    std::function<bool()> review_visible;
    std::function<void()> set_review_refill;  // the review refills itself on its next frame
    std::function<bool()> skills_up_visible;
    std::function<void(tfaceitem* item)> skills_up_select_item;
};
extern tfacepanelhooks face_panel_hooks;

bool team_review_exists();
bool team_review_visible();
// The review's refill flag, set when a shown unit is gone.
void request_team_review_refill();
bool skills_up_form_visible();

// The information panel the face panels fill: the one of the form shown.
extern TInfo* active_info_panel;

// The row height of the skill boxes for a picture height: height div 4, 6 above 27.
int32_t face_skill_row_height(int32_t image_height);

}  // namespace vnta
