#include "screen/face_panel.hpp"

#include <cmath>
#include <numbers>

#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "render/unit_faces.hpp"
#include "screen/map_pointer.hpp"
#include "ui/canvas.hpp"
#include "ui/picture_controls.hpp"
#include "world/unit_record.hpp"

namespace vnta {

int32_t hovered_face_unit = -1;
int32_t face_box_options = 0;
tfacepictures face_pictures;

namespace {

// A colour entry of the skin; -1 when the colours lack it (no frame, no flash).
int32_t skin_colour(std::string_view name) {
    try {
        return get_ui_color(name);
    } catch (const Exception&) {
        return -1;
    }
}

// The picture proportions of a box: the widest picture and its height per width.
struct tfaceshape {
    int32_t width, height;
};
tfaceshape box_shape(int32_t box) {
    switch (box) {
        case 0: return {40, 50};  // people: 40 wide, 50/40 high
        case 1: return {50, 40};  // vehicles
        default: return {50, 50};
    }
}

// The spread of `count` cells of `cell` pixels over `room`: the gap before cell k + 1.
int32_t spread(int32_t room, int32_t cell, int32_t count, int32_t k) {
    return static_cast<int32_t>(std::nearbyint(double(room - cell * count) / double(count + 1) * double(k + 1)));
}

}  // namespace

int32_t face_pulse_green(uint32_t ms) {
    const double angle = double((ms / 2) % 255) * 2.0 * std::numbers::pi / 255.0;
    return static_cast<int32_t>(std::nearbyint(std::sin(angle) * 127.0 + 128.0));
}

void TFaceBox::Changed() {
    TDXForm::Changed();
    if (Tiles.empty()) return;
    const tfaceshape shape = box_shape(Box);
    const timagegrid grid = fit_image_grid(static_cast<int32_t>(Tiles.size()), Width, Height, shape.width, shape.height,
                                           face_gap_x, face_gap_y);
    const int32_t cell_w = grid.width + face_gap_x, cell_h = grid.height + face_gap_y;
    size_t n = 0;
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns && n < Tiles.size(); ++column, ++n) {
            int32_t left = column * cell_w, top = row * cell_h;
            if (face_box_options & 1) left += spread(Width, cell_w, grid.columns, column);
            if (face_box_options & 2) top += spread(Height, cell_h, grid.rows, row);
            Tiles[n]->SetBounds(left, top, cell_w, cell_h);
        }
    // Tiles beyond the grid take no room.
    for (; n < Tiles.size(); ++n) Tiles[n]->SetBounds(0, 0, 0, 0);
}

void TDXFace::Paint() {
    const int32_t w = Width, h = Height;
    if (w <= 0 || h <= 0) return;
    if (face_pictures.background && face_pictures.panel && activate_picture(face_pictures.background))
        Canvas->Draw(face_pictures.background, 0, 0, ScreenLeft() - face_pictures.panel->ScreenLeft(),
                     ScreenTop() - face_pictures.panel->ScreenTop(), w, h);
    int32_t frame = -1;
    if (Selection == 2) frame = skin_colour("FacePanel Selection Frame2");
    if (Selection == 1) frame = skin_colour("FacePanel Selection Frame1");
    if (Mode[0] == 2) frame = face_pulse_green(platform::tick_count()) << 8;
    int32_t flash = -1;
    for (size_t k = 1; k <= 4 && flash < 0; ++k) {
        if (!Mode[k]) continue;
        flash = k == 4 ? 0xFFFF00 : skin_colour("FacePanel Flash" + std::to_string(k));
        if (flash < 0) flash = 0xFFFF00;  // a flash is shown even without its colour entry
    }
    if (flash >= 0) Canvas->FillRect(3, 3, w - 6, h - 12, flash);
    if (frame >= 0) Canvas->FrameRect(1, 1, w - 2, h - 8, 1, frame);
    if (!UnitPresent) Canvas->FillRect(3, 3, w - 6, h - 12, 0);
    Canvas->DrawGauge(1, h - 7, w - 2, 4, BarValue);
    if (!SingleBar) Canvas->DrawGauge(1, h - 2, w - 2, 2, -SecondValue);
    if (FaceAvailable && UnitPresent && UnitId > 0 && UnitId < static_cast<int32_t>(unit_faces().size())) {
        tlayer scaled;
        get_unit_image_scaled(unit_faces()[size_t(UnitId)], w - 6, h - 12, scaled);
        if (scaled.width > 0 && Canvas->LockLayer()) {
            const uint32_t flags = Mode[0] == 1 || flash >= 0 ? uint32_t{surface_blend_half} : 0u;
            Canvas->DrawLayer(&scaled, 3, 3, 0, 0, scaled.width, scaled.height, flags, -1);
            Canvas->Unlock();
        }
    }
    if (LabelShown && !Label.empty() && Canvas->Lock()) {
        Canvas->TextOut(3, 3, w - 3, 0, 0, Label, 0xFFFFFF, 0xFFFFFF, -1);
        Canvas->Unlock();
    }
    if (face_pictures.indicators && activate_picture(face_pictures.indicators)) {
        if (Indicator1 >= 0) Canvas->Draw(face_pictures.indicators, w - 16, 0, Indicator1 * 8, 0, 8, 20);
        if (Indicator2 >= 0) Canvas->Draw(face_pictures.indicators, w - 8, 0, Indicator2 * 8, 0, 8, 20);
    }
}

bool TDXFace::HandleEvent(const tdxevent& event) {
    if (TDXControl::HandleEvent(event)) return true;
    if (!event.is_mouse) return false;
    if (event.kind == ev_mouse_enter || event.kind == ev_mouse_move) hovered_face_unit = UnitId;
    if (event.kind == ev_mouse_leave) hovered_face_unit = -1;
    if (event.kind == ev_left_down || event.kind == ev_right_down) {
        if (pjednotka unit = unit_by_id(UnitId)) click_unit(unit, event.shift);
        return true;
    }
    return false;
}

void TDXFace::MouseLeave() { hovered_face_unit = -1; }

}  // namespace vnta
