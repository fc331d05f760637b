/*
 * Keeps one portrait tile per own unit and carries changes in the unit records to the screen. The
 * controls must be created before their pictures are loaded or their boxes laid out. From then on
 * update_face_tiles runs each frame: it makes the tiles anew when flagged, copies unit state into
 * them and invalidates those that changed or pulse, and TDXFace::Paint draws from the copied
 * fields. Clicks go the other way, from a tile's unit id to click_unit. The globals hold raw
 * pointers to controls and surfaces, so clear_face_panel has to run when the screen goes.
 */
#include "screen/face_panel.hpp"

#include <algorithm>
#include <memory>
#include <cmath>
#include <numbers>
#include <tuple>

#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "render/unit_faces.hpp"
#include "screen/command_icons.hpp"
#include "screen/map_pointer.hpp"
#include "screen/side_panels.hpp"
#include "sim/hits.hpp"
#include "sim/unit_info_texts.hpp"
#include "ui/canvas.hpp"
#include "ui/control.hpp"
#include "ui/picture_controls.hpp"
#include "world/input_state.hpp"
#include "world/selection_state.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tfacepanel face_panel;
int32_t face_box_options = 0;
tfacepictures face_pictures;
std::vector<tfacetile> face_tiles;
std::vector<int32_t> person_tile_order;
bool face_tiles_dirty = false;

namespace {

// A colour entry of the skin; -1 when the colours lack it (no frame, no flash).
int32_t skin_colour(std::string_view name) {
    try {
        return get_ui_color(name);
    } catch (const Exception&) {
        // Paint tests colours with >= 0, so a skin without this entry costs a frame or a tint and
        // does not break the drawing.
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
    // The free room is split into count + 1 equal gaps, and the result is added to the cell's
    // packed position. With room 200, cell 56 and count 3, 32 pixels are free, the gap is 8, and
    // the cells shift by 8, 16 and 24.
    return static_cast<int32_t>(std::nearbyint(double(room - cell * count) / double(count + 1) * double(k + 1)));
}

}  // namespace

int32_t face_pulse_green(uint32_t ms) {
    // The phase runs through 255 steps of 2 ms, so one pulse takes 510 ms. The result stays within
    // 1..255 and so fits one colour byte: 128 at ms 0, 255 at ms 128, 1 at ms 382.
    const double angle = double((ms / 2) % 255) * 2.0 * std::numbers::pi / 255.0;
    return static_cast<int32_t>(std::nearbyint(std::sin(angle) * 127.0 + 128.0));
}

void TFaceBox::Changed() {
    TDXForm::Changed();
    // An empty box has no grid to fit.
    if (Tiles.empty()) return;
    const tfaceshape shape = box_shape(Box);
    const timagegrid grid = fit_image_grid(static_cast<int32_t>(Tiles.size()), Width, Height, shape.width, shape.height,
                                           face_gap_x, face_gap_y);
    // A tile covers its picture plus the gaps. Paint uses that margin for the frame and the bars,
    // so face_gap_x and face_gap_y must agree with the 6 and 12 it subtracts. A 40 x 50 picture
    // gives a 46 x 62 tile.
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
    // The source offset is the tile's position within the panel, so the copied piece of background
    // joins seamlessly with what surrounds the tile.
    if (face_pictures.background && face_pictures.panel && activate_picture(face_pictures.background))
        Canvas->Draw(face_pictures.background, 0, 0, ScreenLeft() - face_pictures.panel->ScreenLeft(),
                     ScreenTop() - face_pictures.panel->ScreenTop(), w, h);
    int32_t frame = -1;
    if (Selection == 2) frame = skin_colour("FacePanel Selection Frame2");
    if (Selection == 1) frame = skin_colour("FacePanel Selection Frame1");
    // Replaces a selection frame chosen above, so a pulsing tile does not show its selection
    // colour. The shift puts the pulse in the green byte and leaves red and blue at 0.
    if (Mode[0] == 2) frame = face_pulse_green(platform::tick_count()) << 8;
    int32_t flash = -1;
    // The loop stops at the first set flash, so a lower number hides the higher ones.
    for (size_t k = 1; k <= 4 && flash < 0; ++k) {
        if (!Mode[k]) continue;
        flash = k == 4 ? 0xFFFF00 : skin_colour("FacePanel Flash" + std::to_string(k));
        if (flash < 0) flash = 0xFFFF00;  // a flash is shown even without its colour entry
    }
    if (flash >= 0) Canvas->FillRect(3, 3, w - 6, h - 12, flash);
    if (frame >= 0) Canvas->FrameRect(1, 1, w - 2, h - 8, 1, frame);
    // Comes after the flash fill and covers the same rectangle, so a gone unit's portrait area is
    // black even if a flash was left set.
    if (!UnitPresent) Canvas->FillRect(3, 3, w - 6, h - 12, 0);
    Canvas->DrawGauge(1, h - 7, w - 2, 4, BarValue);
    if (!SingleBar) Canvas->DrawGauge(1, h - 2, w - 2, 2, -SecondValue);
    // Faces are indexed by unit id, and ids start at 1. The upper bound guards against a face
    // table shorter than the id.
    if (FaceAvailable && UnitPresent && UnitId > 0 && UnitId < static_cast<int32_t>(unit_faces().size())) {
        tlayer scaled;
        get_unit_image_scaled(unit_faces()[size_t(UnitId)], w - 6, h - 12, scaled);
        if (scaled.width > 0 && Canvas->LockLayer()) {
            // The half blend lets the flash colour filled in beneath show through the portrait; an
            // opaque portrait would cover it.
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
        // Each indicator is an 8-pixel column of the picture: value 3 copies from x = 24. The
        // first sits left of the second at the tile's top right corner.
        if (Indicator1 >= 0) Canvas->Draw(face_pictures.indicators, w - 16, 0, Indicator1 * 8, 0, 8, 20);
        if (Indicator2 >= 0) Canvas->Draw(face_pictures.indicators, w - 8, 0, Indicator2 * 8, 0, 8, 20);
    }
}

bool TDXFace::HandleEvent(const tdxevent& event) {
    if (TDXControl::HandleEvent(event)) return true;
    if (!event.is_mouse) return false;
    // The map pointer's cursor reads the face under the pointer (its "centre on unit" cursor).
    if (event.kind == ev_mouse_enter || event.kind == ev_mouse_move) face_pointer_unit = UnitId;
    if (event.kind == ev_mouse_leave) face_pointer_unit = -1;
    if (event.kind == ev_left_down || event.kind == ev_right_down) {
        // The unit is looked up again at the click because it may have gone since the tile was
        // made. The press counts as handled either way.
        if (pjednotka unit = unit_by_id(UnitId)) click_unit(unit, event.shift);
        return true;
    }
    return false;
}

void TDXFace::MouseLeave() { face_pointer_unit = -1; }

// Works as a three-way comparison for the sort in rebuild_face_tiles. Among heroes, and among the
// others, the lower sort_num comes first: stamp 5 before stamp 9. With equal stamps the ids run
// downwards, so id 30 stands before id 12.
int32_t compare_person_tiles(const tclovek& p, const tclovek& q) {
    const bool hero_p = p.importance >= 100, hero_q = q.importance >= 100;
    if (hero_p != hero_q) return hero_p ? -1 : 1;
    if (p.sort_num != q.sort_num) return p.sort_num > q.sort_num ? 1 : -1;
    const int32_t id_p = p.off_map_team ? p.off_map_sort_id : p.id;
    const int32_t id_q = q.off_map_team ? q.off_map_sort_id : q.id;
    if (id_p != id_q) return id_p < id_q ? 1 : -1;
    return 0;
}

// ---- the boxes and splitters ----

namespace {
// Owns the splitters' picture; face_panel.splitter_picture is a plain pointer to it, so the two
// must be reset together.
std::unique_ptr<TSurf> splitter_surface;
}  // namespace

void create_face_panel(TDXControl& screen) {
    auto* panel = TDXControl::Create<TDXImage>(&screen, 0, 0, 0, 0, u"FacePanel");
    face_panel.panel = panel;
    for (size_t k = 0; k < face_panel.boxes.size(); ++k) {
        face_panel.boxes[k] = TDXControl::Create<TFaceBox>(panel, 0, 0, 0, 0, u"FaceBox" + std::u16string(1, char16_t(u'1' + k)));
        // The index picks the picture proportions in box_shape and matches unit kind - 1 in
        // rebuild_face_tiles, so the order of the boxes is fixed.
        face_panel.boxes[k]->Box = static_cast<int32_t>(k);
        face_panel.boxes[k]->Visible = true;  // not Show: a box is no screen of its own
    }
    for (size_t k = 0; k < face_panel.splitters.size(); ++k)
        face_panel.splitters[k] = TDXControl::Create<TDXSplitter>(panel, 0, 0, 0, 0, u"Splitter" + std::u16string(1, char16_t(u'1' + k)));
    splitter_surface = std::make_unique<TSurf>("SplitterSurf", panel);
    face_panel.splitter_picture = splitter_surface.get();
    // Not owned: the surface belongs to the panel, and the pointer is dropped in clear_face_panel.
    face_pictures.background = panel->Surface.get();
    face_pictures.panel = panel;
}

void load_face_panel_pictures() {
    auto* panel = static_cast<TDXImage*>(face_panel.panel);
    if (!panel) return;
    panel->LoadImage("|" + game_screen_picture("FacePanel.tga"), -1);
    face_panel.splitter_picture->SetImage("|" + game_screen_picture("sliders.tga"));
    face_panel.splitter_picture->colour_key = 255;
}

void clear_face_panel() {
    // The tiles went with the boxes: forget them without freeing them again.
    face_tiles.clear();
    person_tile_order.clear();
    // With the pointers nil, update_face_tiles and layout_face_boxes return at once until a new
    // panel is created.
    face_panel = tfacepanel{};
    face_pictures = tfacepictures{};
    splitter_surface.reset();
}

void free_scaled_faces() {
    for (tunitimage& image : unit_faces())
        for (auto& copies : image.scaled) copies.clear();
}

// The splitters' Left values are the input and the boxes fill the space around them. With slot
// left 10, right margin 20, panel width 700 and 8-pixel splitters at 200 and 400, the boxes start
// at 10, 208 and 408 and are 190, 192 and 272 wide. Widths are held at 0 or more when the
// splitters leave no room.
void layout_face_boxes() {
    auto& [panel, boxes, splitters, picture] = face_panel;
    const tlayout_entry* entry = layout_table.find("FacePanel");
    if (!panel || !entry || !boxes[0] || !boxes[1] || !boxes[2] || !splitters[0] || !splitters[1]) return;
    const tlayout_slot& v = entry->Slots[static_cast<size_t>(std::clamp(interface_style, 0, 9))];
    TDXSplitter* s1 = splitters[0];
    TDXSplitter* s2 = splitters[1];
    boxes[0]->SetBounds(v.Left, v.Top, std::max(0, s1->Left - v.Left), v.Height);
    // Only the top and height come from the slot; the horizontal position stays where the skin or
    // a drag put it.
    for (TDXSplitter* s : {s1, s2}) s->SetBounds(s->Left, v.Top, s->Width, v.Height);
    const int32_t left2 = boxes[0]->Left + boxes[0]->Width + s1->Width;
    boxes[1]->SetBounds(left2, v.Top, std::max(0, s2->Left - s1->Left - s1->Width), v.Height);
    const int32_t left3 = boxes[1]->Left + boxes[1]->Width + s2->Width;
    boxes[2]->SetBounds(left3, v.Top, std::max(0, panel->Width - left3 - v.Width), v.Height);
    for (TFaceBox* box : boxes) box->Changed();
}

bool TDXSplitter::HandleEvent(const tdxevent& event) {
    if (!event.is_mouse) return false;
    TDXSplitter* s1 = face_panel.splitters[0];
    TDXSplitter* s2 = face_panel.splitters[1];
    switch (event.kind) {
        case ev_left_down:
            hot_control = this;
            Dragging = true;
            PressX = event.X;
            PressY = event.Y;
            return true;
        case ev_mouse_move:
            if (Dragging && hot_control == this) {
                // The event's X counts from the splitter's own left edge, so the distance from the
                // press point is the shift to apply. Pressed at 3 and now at 10 with Left 200, it
                // moves to 207.
                int32_t left = event.X + Left - PressX;
                if (this == s2 && face_panel.panel) {
                    // Keeps the middle box at least 25 pixels wide. The right-hand limit is
                    // applied afterwards and wins if the two conflict.
                    if (face_panel.boxes[1]) left = std::max(left, face_panel.boxes[1]->Left + 25);
                    left = std::min(left, face_panel.panel->Width - (interface_style == 1 ? 50 : 100));
                } else if (this == s1) {
                    // The same 25 pixels for the middle box, seen from the first splitter. Here
                    // the minimum of 35 is applied last and wins.
                    if (s2) left = std::min(left, s2->Left - 25 - Width);
                    left = std::max(left, 35);
                }
                Left = left;
                if (face_panel.panel) face_panel.panel->Invalidate();
                // Must follow the change of Left, which the layout reads to size the boxes.
                layout_face_boxes();
            } else if (!Dragging) {
                // Hovering alone makes the splitter hot, so that Paint picks the highlighted
                // frame.
                hot_control = event.inside ? this : nullptr;
                Invalidate();
            }
            return false;
        case ev_left_up:
            hot_control = nullptr;
            Dragging = false;
            Invalidate();
            // Done at the release and not on each move, so sizes cached during the drag are
            // dropped together.
            free_scaled_faces();
            return false;
        default:
            return false;
    }
}

void TDXSplitter::Paint() {
    if (face_pictures.background && activate_picture(face_pictures.background))
        Canvas->Draw(face_pictures.background, 0, 0, Left, Top, Width, Height);
    // The hot frame starts one splitter width to the right in the picture.
    if (face_panel.splitter_picture && activate_picture(face_panel.splitter_picture))
        Canvas->Draw(face_panel.splitter_picture, 0, 0, hot_control == this ? Width : 0, 0, Width, Height);
}

// ---- the tile table ----

void clear_face_tiles() {
    for (const tfacetile& entry : face_tiles)
        if (entry.tile) entry.tile->Destroy();
    face_tiles.clear();
    person_tile_order.clear();
    // The boxes hold the same pointers as the table. Left in place, they would dangle and the next
    // Changed would use them.
    for (TFaceBox* box : face_panel.boxes)
        if (box) box->Tiles.clear();
}

namespace {

// The box kind of a unit that gets a tile, 0 for none.
int32_t face_tile_kind(pjednotka unit) {
    // The range check also keeps kind - 1 a valid box index for the caller.
    if (!unit || unit->kind < kind_person || unit->kind > kind_building) return 0;
    if (!(unit->placed || unit->off_map_team) || !is_player_side_unit(unit)) return 0;
    const int32_t category = unit_ui_category(unit);
    if (category == 0 || group_is_within(category, 37)) return 0;
    return unit->kind;
}

// Expects all three boxes to exist, which update_face_tiles checks first. Vehicles and buildings
// enter their boxes in id order, while people wait until they are sorted.
void rebuild_face_tiles() {
    clear_face_tiles();
    for (int32_t id = 1; id <= jednotky_max_id && face_tiles.size() < face_tiles_max; ++id) {
        pjednotka unit = unit_by_id(id);
        const int32_t kind = face_tile_kind(unit);
        if (kind == 0) continue;
        // A face image is made when a panel first shows its unit (the other units get none).
        if (id < static_cast<int32_t>(unit_faces().size()) && unit_faces()[size_t(id)].width == 0) make_unit_image(id);
        TFaceBox* box = face_panel.boxes[size_t(kind - 1)];
        // Taken before the push, so the number equals the entry's index in face_tiles;
        // person_tile_order relies on that.
        const auto number = static_cast<int32_t>(face_tiles.size());
        const std::string name = "Face " + std::to_string(number) + ", FaceType " + std::to_string(kind);
        auto* face = TDXControl::Create<TDXFace>(box, 0, 0, 0, 0, std::u16string(name.begin(), name.end()));
        face->Tile = number;
        face->UnitId = id;
        face->UnitPresent = true;
        // Read after make_unit_image, so a face made just now counts. A width still at 0 means
        // there is no picture to draw.
        face->FaceAvailable = id < static_cast<int32_t>(unit_faces().size()) && unit_faces()[size_t(id)].width > 0;
        face_tiles.push_back({id, kind, face});
        if (kind == kind_person) person_tile_order.push_back(number);
        else box->Tiles.push_back(face);
    }
    // Sorts tile numbers and leaves the table alone, so each tile's number stays its index. The
    // units can be dereferenced because the loop above has just found each of them.
    std::stable_sort(person_tile_order.begin(), person_tile_order.end(), [](int32_t a, int32_t b) {
        return compare_person_tiles(*unit_by_id(face_tiles[size_t(a)].unit_id), *unit_by_id(face_tiles[size_t(b)].unit_id)) < 0;
    });
    for (int32_t number : person_tile_order) face_panel.boxes[0]->Tiles.push_back(face_tiles[size_t(number)].tile);
    for (TFaceBox* box : face_panel.boxes) box->Changed();
    if (face_panel.panel) face_panel.panel->Invalidate();
}

// A building's actions whose progress the second bar shows (action - 16).
bool shows_work(int32_t action) {
    // The cases are offsets from 16, so they stand for actions 18, 22, 23, 26, 37, 48, 52 and 58.
    switch (action - 16) {
        case 2: case 6: case 7: case 10: case 21: case 32: case 36: case 42: return true;
        default: return false;
    }
}

// What a tile shows of its unit in one frame.
struct tfacestate {
    bool present = false, remote = false, teleport = false, single = true, off_map = false, label_shown = false;
    std::array<uint8_t, 5> mode{};
    double bar = 0, second = 0;
    uint8_t selection = 0;
    int32_t indicator1 = -1, indicator2 = -1;
    std::u16string label;
    friend bool operator==(const tfacestate&, const tfacestate&) = default;
};

tfacestate shown_state(const TDXFace& f) {
    // Filled by position, so the order must match the fields of tfacestate; two swapped bools
    // would still compile.
    return {f.UnitPresent, f.RemoteOperator, f.Teleport, f.SingleBar, f.OffMap, f.LabelShown, f.Mode,
            f.BarValue,    f.SecondValue,    f.Selection, f.Indicator1, f.Indicator2, f.Label};
}

void refresh_face_tile(const tfacetile& entry, uint32_t now) {
    TDXFace& face = *entry.tile;
    pjednotka unit = unit_by_id(entry.unit_id);
    tfacestate fresh = shown_state(face);  // a gone unit keeps its last bars, icons and flashes
    fresh.present = unit != nullptr;
    if (unit) {
        fresh.remote = is_remote_operator_with_room(unit);
        fresh.teleport = is_teleport(unit);
        fresh.mode[0] = static_cast<uint8_t>(command_target_state(unit));
        fresh.bar = unit->max_hp > 0 ? double(unit->hp) / double(unit->max_hp) : 0.0;
        // Bit 0 of selected marks the unit as selected, and the selected unit that is also
        // info_unit gets the second frame colour.
        fresh.selection = !(unit->selected & 1) ? 0 : unit == info_unit ? 2 : 1;
        // Reset first, so a unit that stops working loses its second bar. The old second value
        // stays but is not drawn.
        fresh.single = true;
        if (unit->kind == kind_building && shows_work(unit->action)) {
            fresh.second = unit->action_duration > 0 ? double(unit->action_progress) / double(unit->action_duration) : 0.0;
            fresh.single = false;
        } else if (unit->kind == kind_vehicle && (unit->engine == 1 || unit->engine == 2)) {
            fresh.second = unit->fuel_capacity > 0 ? double(unit->fuel) / double(unit->fuel_capacity) : 0.0;
            // Puts engine 2 in a range of its own, 10..11 against 0..1. Half a tank gives 10.5,
            // which Paint hands to the gauge as -10.5.
            if (unit->engine == 2) fresh.second += 10;
            fresh.single = false;
        }
        std::tie(fresh.indicator1, fresh.indicator2) = unit_status_icons(unit);
        fresh.off_map = unit->off_map_team != 0;
        const bool operating = unit->kind == kind_person && unit->remote_count > 0;
        // While a target of kind 9 is being picked, operators with room show their count even at
        // zero, for example "0/3".
        const bool choosing = fresh.remote && input_mode == input_mode_target && pending_target_kind == 9;
        fresh.label_shown = operating || choosing;
        fresh.label = fresh.label_shown ? platform::utf8_to_utf16(std::to_string(unit->remote_count) + "/" +
                                                                  std::to_string(unit->skills[3]))
                                        : std::u16string();
        for (size_t j = 0; j < 4; ++j) {
            // A reference into the unit record, so clearing an old stamp here ends the alert for
            // the unit itself. The unsigned subtraction stays right when the tick counter wraps.
            uint32_t& stamp = unit->alert_stamps[j];
            if (stamp != 0 && now - stamp > 1000) stamp = 0;
            const bool set = stamp != 0;
            // The phase starts when the alert goes from clear to set, so a flash begins lit.
            // Started at 5000, it is lit until 5199, dark until 5399, then lit again. A newer
            // stamp during the alert prolongs it without restarting the rhythm.
            if (set && !face.AlertSet[j]) face.FlashStart[j] = now;
            face.AlertSet[j] = set;
            fresh.mode[j + 1] = set && (now - face.FlashStart[j]) % 400 < 200;
        }
    }
    const bool same = fresh == shown_state(face);
    if (!same) {
        face.UnitPresent = fresh.present;
        face.RemoteOperator = fresh.remote;
        face.Teleport = fresh.teleport;
        face.SingleBar = fresh.single;
        face.OffMap = fresh.off_map;
        face.LabelShown = fresh.label_shown;
        face.Mode = fresh.mode;
        face.BarValue = fresh.bar;
        face.SecondValue = fresh.second;
        face.Selection = fresh.selection;
        face.Indicator1 = fresh.indicator1;
        face.Indicator2 = fresh.indicator2;
        face.Label = std::move(fresh.label);
    }
    // A pulsing frame is painted anew every frame.
    if (!same || face.Mode[0] == 2) face.Invalidate();
}

}  // namespace

void update_face_tiles() {
    // Returns before touching the flags, so a change raised while there is no panel is still
    // pending when the boxes appear.
    if (!face_panel.boxes[0] || !face_panel.boxes[1] || !face_panel.boxes[2]) return;
    if (units_changed) {
        units_changed = false;
        face_tiles_dirty = true;
    }
    if (face_tiles_dirty) {
        face_tiles_dirty = false;
        rebuild_face_tiles();
    }
    // One time for all tiles, so that they are judged against the same moment.
    const uint32_t now = platform::tick_count();
    for (const tfacetile& entry : face_tiles) refresh_face_tile(entry, now);
}

namespace {
// Kept outside the function because the hook is a plain function pointer and its lambda cannot
// capture.
void (*saved_hit_marker)(pjednotka) = nullptr;
bool hooks_installed = false;
}  // namespace

void install_face_panel_hooks() {
    // A second install would save this file's own marker as the previous one, and that marker
    // would then call itself without end.
    if (hooks_installed) return;
    hooks_installed = true;
    // A building's face picture is named by its interface category and the category's name in
    // the icon-group table.
    unit_face_hooks.building_category = [](int32_t unit_id) { return unit_ui_category(unit_by_id(unit_id)); };
    unit_face_hooks.category_name = [](int32_t category, std::string& name) {
        const int32_t row = find_icon_group(category);
        // Without a group the name is left untouched and false tells the caller so.
        if (row < 0) return false;
        name = std::string(icon_groups[static_cast<size_t>(row)].name);
        return true;
    };
    saved_hit_marker = hit_hooks.hit_marker;
    hit_hooks.hit_marker = [](pjednotka unit) {
        if (saved_hit_marker) saved_hit_marker(unit);
        const uint32_t now = platform::tick_count();
        // A stamp of 0 means no alert, so a hit at tick 0 is stored as 1.
        unit->alert_stamps[0] = now != 0 ? now : 1;
    };
}

void clear_face_panel_hooks() {
    if (!hooks_installed) return;
    // The face hooks return to their defaults, while the hit marker gets back the value saved at
    // install. A marker chained on after the install is overwritten here, so it has to be removed
    // first.
    unit_face_hooks = tunitfacehooks{};
    hit_hooks.hit_marker = saved_hit_marker;
    saved_hit_marker = nullptr;
    hooks_installed = false;
}

}  // namespace vnta
