/*
 * Draws a grid of unit pictures and turns mouse input on it into a current cell, a set of selected
 * cells, or a drag to another panel. Relayout computes the cell size and column count, Paint draws
 * with them and writes each cell's rectangle into its item, and the mouse handlers test the
 * pointer against those rectangles, so a cell can be hit only after it has been painted. A newly
 * current cell goes through ShowItemInfo to the information panel and to the team and skills
 * forms. The review and the skills increase are reached through face_panel_hooks, whose functions
 * may be empty.
 */
#include "menus/face_panels.hpp"

#include <algorithm>
#include <string>

#include "base/language_texts.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/team_form.hpp"
#include "menus/team_info_panel.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "render/unit_faces.hpp"
#include "screen/game_screen.hpp"
#include "sim/experience.hpp"
#include "sim/selection.hpp"
#include "sim/value_previews.hpp"
#include "ui/canvas.hpp"
#include "ui/ui_fonts.hpp"
#include "world/person_names.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tfacepanelhooks face_panel_hooks;
TInfo* active_info_panel = nullptr;

namespace {

// The order must match the enum below and the Colours array: Init stores the colour of name k in
// Colours[k], and the painting code reads it back as Colours[c_...].
constexpr const char* colour_names[8] = {"SkillsUp aktold",      "SkillsUp aktnew",
                                         "SkillsUp old",         "SkillsUp oldnew",
                                         "SkillsUp oldrel",      "Teamform select face",
                                         "Teamform inactive select face", "Teamform unselected face"};
enum : size_t { c_aktold, c_aktnew, c_old, c_oldnew, c_oldrel, c_select, c_inactive, c_unselected };

// Turns a missing colour into -1 instead of letting the exception out of Init, so one absent entry
// does not stop the panel from being set up. Painting tests for -1 before every frame and box.
int32_t colour_entry(const char* name) {
    try {
        return get_ui_color(name);
    } catch (const Exception&) {
        return -1;  // an entry the colours lack draws nothing
    }
}

std::u16string decimal(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }

// The right and bottom edges are excluded, so a point on the border of two neighbouring cells
// belongs to just one of them. An item not yet painted has an all-zero rectangle and contains no
// point.
bool in_cell(const tfaceitem& item, int32_t x, int32_t y) {
    return x >= item.left && y >= item.top && x < item.right && y < item.bottom;
}

// Unit numbers index the face table directly; 0 and numbers past its end give null. The result
// points into the table itself, so a picture built later by make_unit_image shows up through the
// same pointer.
tunitimage* face_record(int32_t unit) {
    auto& faces = unit_faces();
    return unit > 0 && size_t(unit) < faces.size() ? &faces[size_t(unit)] : nullptr;
}

}  // namespace

// The review is the in-game form of class "TReview" unless its hooks say otherwise.
bool team_review_exists() {
    if (face_panel_hooks.review_exists) return face_panel_hooks.review_exists();
    return in_game_form("TReview") != nullptr;
}
bool team_review_visible() {
    if (face_panel_hooks.review_visible) return face_panel_hooks.review_visible();
    const TDXForm* review = in_game_form("TReview");
    return review && review->Visible;
}
// The request is dropped when the review is hidden or the hook is empty, so Paint may call it for
// each missing unit without checking first.
void request_team_review_refill() {
    if (team_review_visible() && face_panel_hooks.set_review_refill) face_panel_hooks.set_review_refill();
}
bool skills_up_form_visible() { return face_panel_hooks.skills_up_visible && face_panel_hooks.skills_up_visible(); }

// A height of 65 gives 6, 20 gives 5, and 27 gives 6 by division. Heights under 4 give 0, which
// PaintSkillBoxes takes as no room for boxes.
int32_t face_skill_row_height(int32_t image_height) { return image_height > 27 ? 6 : image_height / 4; }

// Colours are looked up once here and not at each paint, so a colour definition changed later
// reaches the panel only through another Init.
void TFacePanel::Init() {
    TDXControl::Init();
    ItemIndex = -1;
    MultiSelect = 0;
    Dragging = DragEnabled = 0;
    DisplayMode = 1;
    for (size_t k = 0; k < Colours.size(); ++k) Colours[k] = colour_entry(colour_names[k]);
}

void TFacePanel::Relayout() {
    struct tsize {
        int32_t width, height;
    };
    static constexpr tsize largest[3] = {{52, 65}, {80, 64}, {64, 64}};
    // Another display mode has no entry in the size table and leaves the previous grid untouched.
    if (DisplayMode >= 1 && DisplayMode <= 3) {
        const tsize s = largest[DisplayMode - 1];
        const timagegrid grid = fit_image_grid(static_cast<int32_t>(Items.size()), Width, Height, s.width, s.height,
                                               face_cell_extra_width, face_cell_extra_height);
        ImageWidth = grid.width;
        ImageHeight = grid.height;
        Columns = grid.columns;
        Rows = grid.rows;
    }
    const auto count = static_cast<int32_t>(Items.size());
    // The order of min and max matters for an empty list: count - 1 is then -1 and wins, giving no
    // current cell. With 3 items an index of 7 becomes 2, and -1 becomes 0, so a filled panel has
    // a current cell after each layout.
    ItemIndex = std::min(std::max(ItemIndex, 0), count - 1);
    if (team_review_exists() && !team_review_visible()) ShowItemInfo(ItemIndex);
    Invalidate();
}

// Passes one item's unit to the information panel, then to the team form and the skills increase
// if they are visible. Without an active information panel nothing is passed on at all. Callers
// may hand in -1 or a stale index, as the range is checked first.
void TFacePanel::ShowItemInfo(int32_t index) {
    // An index beyond the list names no item.
    if (index < 0 || index >= static_cast<int32_t>(Items.size()) || !active_info_panel) return;
    tfaceitem* item = Items[size_t(index)];
    if (!item || item->unit < 0 || item->unit > jednotky_max_id) return;
    active_info_panel->UnitId = item->unit;
    active_info_panel->Refresh();
    if (team_form && team_form->Visible) team_form->SelectItem(item);
    if (skills_up_form_visible() && face_panel_hooks.skills_up_select_item) face_panel_hooks.skills_up_select_item(item);
}

// A nonzero enabled also switches HandleEvent from selecting to dragging. The target is kept as a
// bare pointer and read at the drop, so it must outlive its use here or be replaced by null.
void TFacePanel::SetDragTarget(uint8_t enabled, TFacePanel* target) {
    DragEnabled = enabled;
    DropTarget = target;
}

// Compares whole decimal texts, so index 1 does not match an entry "12". The entries are positions
// in Items, not unit numbers, and mean something else once the list is reordered.
bool TFacePanel::Selected(int32_t index) const {
    return std::find(Selection.begin(), Selection.end(), decimal(index)) != Selection.end();
}

void TFacePanel::ToggleSelected(int32_t index) {
    const std::u16string key = decimal(index);
    auto it = std::find(Selection.begin(), Selection.end(), key);
    if (it != Selection.end()) Selection.erase(it);
    else Selection.push_back(key);
}

// Besides drawing, this refreshes the rectangles that in_cell reads, so they follow a new grid
// only at the next paint. The early return covers a panel that has no items or no layout yet.
void TFacePanel::Paint() {
    const auto count = static_cast<int32_t>(Items.size());
    if (count == 0 || Columns <= 0 || ImageWidth <= 0 || ImageHeight <= 0) return;
    const bool focused = focused_control == this;
    // Cells fill row by row. With 7 items in 3 columns the rows start at 0, 3 and 6, and the last
    // row stops after one cell because index 7 is out of range.
    for (int32_t r = 0; r * Columns < count; ++r) {
        for (int32_t c = 0; c < Columns && r * Columns + c < count; ++c) {
            const int32_t index = r * Columns + c;
            tfaceitem& item = *Items[size_t(index)];
            const int32_t x = (ImageWidth + face_cell_extra_width) * c;
            const int32_t y = (ImageHeight + face_cell_extra_height) * r;
            item.left = x;
            item.top = y;
            item.right = x + ImageWidth + face_cell_extra_width;
            item.bottom = y + ImageHeight + face_cell_extra_height;
            int32_t frame = Colours[c_unselected];
            // In multiple selection only membership in Selection decides the frame and the current
            // cell gets no mark of its own. Otherwise the current cell's frame tells whether the
            // panel has the focus.
            if (MultiSelect) frame = Selected(index) ? Colours[c_select] : Colours[c_unselected];
            else if (index == ItemIndex) frame = focused ? Colours[c_select] : Colours[c_inactive];
            if (frame != -1) Canvas->FrameRect(x + 1, y + 1, ImageWidth + 2, ImageHeight + 2, 1, frame);
            // A destroyed unit gets no picture (none is built for it either).
            pjednotka unit = unit_by_id(item.unit);
            tunitimage* image = face_record(item.unit);
            if (!unit || !image) {
                // The cell keeps its frame and its rectangle, so it can still be clicked while the
                // review is asked to refill.
                request_team_review_refill();
                continue;
            }
            // A width of 0 marks a picture not built yet, so pictures are made on first display.
            if (image->width == 0) make_unit_image(item.unit);
            tlayer scaled;
            get_unit_image_scaled(*image, ImageWidth, ImageHeight, scaled);
            if (scaled.width > 0 && Canvas->LockLayer()) {
                Canvas->DrawLayer(&scaled, x + 2, y + 2, 0, 0, scaled.width, scaled.height, 0, -1);
                Canvas->Unlock();
            }
            if (DisplayMode != 1) continue;
            PaintSkillBoxes(item, unit, x, y);
            PaintName(unit, x, y);
        }
    }
}

// Each row k compares three levels: l is the present one, n the one reached if the item's amount
// goes to the chosen skill, r the one reached if it goes to skill k itself. With l = 3, n = 4 and
// r = 5 in a row that is not chosen, boxes 1 to 3 are "old", box 4 "oldnew" and box 5 "oldrel". In
// the chosen row everything above l is "aktnew".
void TFacePanel::PaintSkillBoxes(tfaceitem& item, pjednotka unit, int32_t x, int32_t y) {
    if (unit->kind != kind_person) return;
    const bool skills_up = skills_up_form_visible();
    // Painting writes to the item here: outside the skills increase the highlighted row follows
    // the unit's class type. While that form is shown, the item's own choice is left alone.
    if (!skills_up) item.chosen_skill = human_class_type(unit);
    const int32_t h = face_skill_row_height(ImageHeight);
    if (h <= 0) return;
    tskillpreview chosen;
    if (skills_up) chosen = recompute_unit_skill_levels(unit, item.chosen_skill, item.amount);
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t l = unit->skills[size_t(k)];
        int32_t n = 0, r = 0;
        if (skills_up) {
            n = chosen.levels[size_t(k)];
            r = recompute_unit_skill_levels(unit, k, item.amount).levels[size_t(k)];
        }
        // Without the skills increase n and r stay 0, so the present level alone sets the number
        // of boxes.
        const int32_t boxes = std::min(std::max({l, n, r}), 10);
        const int32_t top = y + (k - 1) * h + 2;
        for (int32_t b = 1; b <= boxes; ++b) {
            int32_t colour;
            if (k == item.chosen_skill) colour = b <= l ? Colours[c_aktold] : Colours[c_aktnew];
            else colour = b <= l ? Colours[c_old] : b <= n ? Colours[c_oldnew] : Colours[c_oldrel];
            // Boxes are 3 pixels wide in steps of 4 and one pixel lower than the row, which leaves
            // gaps. With a row height of 6 the rows start at y + 2, 8, 14 and 20.
            if (colour != -1) Canvas->FillRect(x + ImageWidth + 4 + (b - 1) * 4, top, 3, h - 1, colour);
        }
    }
}

void TFacePanel::PaintName(pjednotka unit, int32_t x, int32_t y) {
    int32_t colour = 0;
    TDXFont* font = nullptr;
    try {
        font = get_ui_color_font("Teamform face text", colour);
    } catch (const Exception&) {
        return;  // no name without its font
    }
    if (!font) return;
    std::u16string name = localize_person_name(platform::ansi_to_wide(unit->name));
    if (name.empty()) name = get_lang_text(708);
    TDXFont* previous = Canvas->Font;
    Canvas->Font = font;
    const int32_t room = ImageWidth + face_cell_extra_width;
    // Shortens step by step until the name fits. The comparison with the previous text ends the
    // loop once shorten_person_name has nothing more to take away; without it an unshortenable
    // wide name would loop forever.
    while (Canvas->TextWidth(name) > room) {
        std::u16string shorter = shorten_person_name(name);
        if (shorter == name) break;
        name = std::move(shorter);
    }
    if (Canvas->Lock()) {
        // A name still too wide is cut at the cell's right edge.
        Canvas->TextOut(x + 1, y + ImageHeight + (face_cell_extra_height - font->Height) / 2, x + room, 0, 0, name,
                        colour, colour, -1);
        Canvas->Unlock();
    }
    // The canvas font is put back even when the lock failed, so later drawing does not inherit the
    // name font.
    Canvas->Font = previous;
}

bool TFacePanel::HandleEvent(const tdxevent& event) {
    if (!event.is_mouse) return TDXControl::HandleEvent(event);
    return DragEnabled ? HandleDragging(event) : HandleSelecting(event);
}

// A press stores its position and takes hot_control, a move past the threshold sets Dragging and
// shows the drop face, and the release decides on the drop and resets both. Moves without
// hot_control are left unhandled.
bool TFacePanel::HandleDragging(const tdxevent& event) {
    TFace* face = team_form ? team_form->DropFace : nullptr;
    switch (event.kind) {
        case ev_left_down: {
            DownX = event.X;
            DownY = event.Y;
            if (focused_control != this) {
                // Coming from another control, the panel shows its current cell first, so a press
                // that hits no cell still brings this panel's unit into the information panel.
                ShowItemInfo(ItemIndex);
                SetFocus(this);
            }
            for (size_t i = 0; i < Items.size(); ++i) {
                if (!in_cell(*Items[i], event.X, event.Y)) continue;
                ItemIndex = static_cast<int32_t>(i);
                ShowItemInfo(ItemIndex);
                Invalidate();
                // Returning before hot_control is taken keeps the second press of a double click
                // from starting a drag.
                if ((event.shift & es_double) && OnActivate) {
                    OnActivate(dynamic_cast<TDXForm*>(Parent), this);
                    return true;
                }
                break;
            }
            if (ItemIndex >= 0) hot_control = this;
            return true;
        }
        case ev_mouse_move:
            if (hot_control != this) return false;
            // Either axis alone is enough: a move of 25 pixels does not start the drag, 26 does.
            // Once started it goes on even if the pointer returns to the starting point.
            if (!Dragging && (std::abs(event.X - DownX) > face_drag_threshold ||
                              std::abs(event.Y - DownY) > face_drag_threshold)) {
                Dragging = 1;
                if (face) {
                    face->Show();
                    face->BringToFront();
                }
            }
            if (Dragging && face && face->Parent) {
                // The event is relative to this panel while the face is placed relative to its own
                // parent, so the position goes through screen coordinates. The face's top left
                // corner ends up at the pointer.
                face->Left = ScreenLeft() + event.X - face->Parent->ScreenLeft();
                face->Top = ScreenTop() + event.Y - face->Parent->ScreenTop();
                face->Invalidate();
            }
            return true;
        case ev_left_up: {
            // The face's top left corner decides the drop, not its overlap with the target. The
            // null tests stand before the lambda because it dereferences both face and DropTarget.
            const bool dropped = Dragging && OnActivate && face && DropTarget && [&] {
                const int32_t fx = face->ScreenLeft(), fy = face->ScreenTop();
                const int32_t tx = DropTarget->ScreenLeft(), ty = DropTarget->ScreenTop();
                return fx >= tx && fy >= ty && fx < tx + DropTarget->Width && fy < ty + DropTarget->Height;
            }();
            if (face) face->Hide();
            Dragging = 0;
            if (hot_control == this) hot_control = nullptr;
            if (Parent) Parent->Invalidate();
            // The callback may lay this panel out anew; nothing of it is touched afterwards.
            if (dropped) OnActivate(dynamic_cast<TDXForm*>(Parent), this);
            return true;
        }
        default: return false;
    }
}

// A press and a move with the button held take the same path, so the current cell follows the
// pointer. With shift held, each newly entered cell is toggled once.
bool TFacePanel::HandleSelecting(const tdxevent& event) {
    const bool press = event.kind == ev_left_down || event.kind == ev_right_down;
    if (press || (event.kind == ev_mouse_move && hot_control == this)) {
        // Must be read before SetFocus, since the test below needs to know whether the panel had
        // the focus before this event.
        const bool was_focused = focused_control == this;
        hot_control = this;
        SetFocus(this);
        bool hit = false;
        for (size_t i = 0; i < Items.size(); ++i) {
            if (!in_cell(*Items[i], event.X, event.Y)) continue;
            hit = true;
            const auto index = static_cast<int32_t>(i);
            // Skips the cell that is already current in a focused panel; otherwise each small move
            // inside one cell would toggle it again under shift.
            if (index != ItemIndex || !was_focused) {
                ItemIndex = index;
                pjednotka unit = unit_by_id(Items[i]->unit);
                if (event.shift & es_shift) {
                    ToggleSelected(index);
                    if (team_review_visible() && unit) select_unit(unit, 1, true);
                } else {
                    Selection.assign(1, decimal(index));
                    if (team_review_visible() && unit) select_unit(unit, 0, true);
                }
                ShowItemInfo(index);
            }
        }
        // A point outside all cells empties the selection and the current cell, but makes no
        // select_unit call.
        if (!hit) {
            Selection.clear();
            ItemIndex = -1;
        }
        Invalidate();
        // The double click is reported even if it hit no cell, so OnActivate has to expect an
        // ItemIndex of -1.
        if (press && (event.shift & es_double) && OnActivate) OnActivate(dynamic_cast<TDXForm*>(Parent), this);
        return true;
    }
    if (event.kind == ev_left_up || event.kind == ev_right_up) {
        if (hot_control == this) {
            hot_control = nullptr;
            Invalidate();
        }
        return true;
    }
    return false;
}

// Draws the team form's current unit fitted to 40 by 50 and takes on the size of the scaled
// picture. Without a team form, a current item or a living unit it draws nothing and keeps its old
// size.
void TFace::Paint() {
    if (!team_form || !team_form->Current) return;
    tunitimage* image = face_record(team_form->Current->unit);
    if (!image || !unit_by_id(team_form->Current->unit)) return;
    if (image->width == 0) make_unit_image(team_form->Current->unit);
    tlayer scaled;
    get_unit_image_scaled(*image, 40, 50, scaled);
    if (scaled.width > 0) {
        Width = scaled.width;
        Height = scaled.height;
        if (Canvas->LockLayer()) {
            Canvas->DrawLayer(&scaled, 0, 0, 0, 0, scaled.width, scaled.height, 0, -1);
            Canvas->Unlock();
        }
    }
    if (Parent && Parent->Parent) Parent->Parent->Invalidate();
}

}  // namespace vnta
