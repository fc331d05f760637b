/*
 * Shows the chosen unit in the info panel: its face, health, values, texts, work in progress and
 * queues. Once a frame info_panel_frame_step copies the unit's data into info_panel_cache and
 * raises the global refresh flag where something visible changed; Rebuild then paints cache and
 * unit into an off-screen canvas and records a hot area for the pieces that react to the mouse.
 * The two sub-panels copy the background and that canvas to the screen. Mouse events are matched
 * against the recorded areas, and a new hover leads to another Rebuild, because the hovered area
 * decides which text lines are painted. update_info_panels must run after the frame step, since it
 * acts on the bar_changed flag of that pass.
 */
#include "screen/info_panel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "render/unit_faces.hpp"
#include "screen/command_icons.hpp"
#include "screen/command_panel.hpp"
#include "screen/face_panel.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/hint_messages.hpp"
#include "screen/map_pointer.hpp"
#include "screen/side_panels.hpp"
#include "sim/base_rules.hpp"
#include "sim/selection.hpp"
#include "sim/unit_stats.hpp"
#include "ui/picture_controls.hpp"
#include "ui/ui_fonts.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_texts.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"
#include "world/person_names.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

// The state between gathering and painting. values[1] is speed, [2] armour and [3] to [5] the
// three attacks; [0] holds a vehicle's fuel. The same indexes choose the hover page in pages.
tinfo_panel info_panel_cache;
// A plain pointer to the panel made last; the panel's destructor empties it if it still points
// there.
TInfoPanel* info_panel = nullptr;

namespace {

constexpr int32_t sub_panel_height = 80;  // SubInfoPanel1: the upper rows
constexpr int32_t canvas_key = 255;       // the canvas's transparent colour ($0000FF)
constexpr uint32_t info_refresh_ms = 200;

std::u16string L(int32_t n) { return get_lang_text(n); }
std::u16string num(int64_t n) {
    // The result is plain digits and perhaps a minus sign, so widening char by char is enough.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The layout entry "IP " + name of the current style, its values kept within +-16384 so that
// the sums of places and sizes stay small; none without the entry.
std::optional<tlayout_slot> ip_slot(std::string_view name) {
    const tlayout_entry* e = layout_table.find("IP " + std::string(name));
    if (!e) return std::nullopt;
    // A style outside 0 to 9 uses the nearest valid slot, so the index stays inside the entry. The
    // slot is a copy, and limiting its values leaves the layout table as it is.
    tlayout_slot s = e->Slots[static_cast<size_t>(std::clamp(interface_style, 0, 9))];
    for (int32_t* v : {&s.Left, &s.Top, &s.Width, &s.Height}) *v = std::clamp(*v, -16384, 16384);
    return s;
}

// The interface folder of the style: "Interface\" + side + width.
std::string style_interface_folder() { return "Interface\\" + hint_picture_folder(); }

bool ends_with_tga(std::string_view name) {
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".TGA";
}

// The part of a blit that lies on both surfaces.
void blit(TSurf* to, int32_t x, int32_t y, TSurf* from, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    // Both surfaces are activated before their sizes are read for clipping. clip_blit_rects
    // adjusts the places and sizes passed to it, and nothing is drawn when no common part is left.
    if (!to || !from || !from->Activate() || !to->Activate()) return;
    if (!clip_blit_rects(x, y, sx, sy, w, h, from->width, from->height, to->width, to->height)) return;
    to->Draw(x, y, from, sx, sy, w, h, 0);
}

// A maximum of 0 gives an empty bar instead of a division by zero.
double fraction_of(int32_t a, int32_t b) { return b != 0 ? double(a) / double(b) : 0.0; }

// The limits themselves belong to the lower step: exactly one half is yellow and exactly one
// quarter is red.
int32_t health_colour(double f) { return f > 0.5 ? 0x46D646 : f > 0.25 ? 0xFFFF00 : 0xFF0000; }

// The main skill's index among the four: skill 2 for class 16, skill 1 for class 15, else the
// class type.
int32_t main_skill_of(const tclovek& p, int32_t class_type) {
    if (p.class_ == 16) return 2;
    if (p.class_ == 15) return 1;
    return class_type;
}

// The icon row's picture column, -1 for a name the table lacks.
int32_t icon_column(std::string_view name) {
    const int32_t row = find_icon_by_name(name);
    return row >= 0 ? icon_table[static_cast<size_t>(row)].picture : -1;
}
int32_t icon_column_of_code(int32_t code) {
    const int32_t row = find_icon(code);
    return row >= 0 ? icon_table[static_cast<size_t>(row)].picture : -1;
}

// Indexed by kind minus b_lab_basic, so the names must stay in the order of the laboratory kinds
// up to b_lab_opto.
constexpr std::string_view lab_icons[7] = {"B_BasicLab", "LabWeapon", "LabXenorium", "LabComputer",
                                           "LabBio",     "LabSpace",  "LabOpto"};
// Indexed by kind minus b_ext_track, in the order of the extension kinds up to b_ext_laser.
constexpr std::string_view extension_icons[10] = {"FE_Track", "FE_Gun",       "FE_Rocket",   "FE_NonCombat", "FE_Radar",
                                                  "FE_Xenorium", "FE_Radio", "FE_Stitching", "FE_Computer", "FE_Laser"};

// A kind outside the text table gives an empty string, which the drawing code simply leaves out;
// tech_name and part_name do the same.
std::u16string building_kind_name(int32_t kind) {
    return kind >= 0 && kind <= def_building_texts_last ? apply_nation_word_variant(def_building_texts[size_t(kind)])
                                                        : std::u16string();
}
std::u16string tech_name(int32_t tech) {
    return tech >= 0 && tech <= def_tech_texts_last ? def_tech_texts[size_t(tech)] : std::u16string();
}
std::u16string part_name(size_t part, int32_t n) {
    return n >= 0 && n <= def_vehicle_texts_last && part <= def_vehicle_parts_last ? def_vehicle_texts[part][size_t(n)]
                                                                                    : std::u16string();
}

bool repeats_queue(pjednotka u) { return u && u->tasks && u->tasks->cycle; }

// ---- the cache ----

void raise_dirty() { unit_panel_refresh_requested = true; }

template <typename T>
void set_if_changed(T& field, const T& value, bool& changed) {
    // changed is raised but not lowered here, so several fields can be checked in a row with one
    // flag.
    if (field != value) {
        field = value;
        changed = true;
    }
}

// health fraction := health / maximum when the painted bar no longer matches.
void follow_health(tinfo_panel& c, pjednotka u) {
    // The test is made in whole health points, so rounding in the stored fraction causes no
    // repaint. With a maximum of 200 and a fraction of 0.75 the bar stands for 150; at 149 it no
    // longer matches and the fraction becomes 0.745. A changed maximum is noticed in the same way.
    if (std::nearbyint(u->max_hp * c.health_fraction) != double(u->hp)) {
        c.health_fraction = fraction_of(u->hp, u->max_hp);
        c.bar_changed = true;
    }
}

// Copies a person into the cache. Skill pages, hover pages and the class line are renewed on each
// pass without asking for a repaint, so a change in them appears at the next rebuild; speed,
// armour and attack strength do ask for one.
void update_person(tinfo_panel& c, pjednotka p, bool forced) {
    c.flag = p->inside != nullptr;
    for (int32_t s = 1; s <= 4; ++s) {
        for (int32_t r = 1; r <= 4; ++r) c.skill_pages[size_t(s)][size_t(r)] = human_skill_info_row(p, s, r);
        c.skill_levels[size_t(s)] = p->skills[size_t(s)];
    }
    c.main_skill = main_skill_of(*p, human_class_type(p));
    for (int32_t page = 1; page <= 5; ++page)
        for (int32_t r = 1; r <= 4; ++r) c.pages[size_t(page)][size_t(r)] = human_info_row(p, page, r);
    // The number is watched and the texts are made anew just when it changes, or when forced is
    // set because the cache still holds another unit's texts.
    if (forced || c.values[1] != p->speed) {
        c.values[1] = p->speed;
        c.value_texts[1] = unit_info_value_text(p);
        c.headers[1] = unit_info_header_text(p, 1);
        raise_dirty();
    }
    if (forced || c.values[2] != p->armour) {
        c.values[2] = p->armour;
        c.value_texts[2] = unit_info_line_text(p);
        c.headers[2] = unit_info_header_text(p, 2);
        raise_dirty();
    }
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t a = human_attack_strength(p, i);
        // Attack 1 to 3 goes into values 3 to 5, behind speed and armour.
        if (forced || c.values[size_t(i + 2)] != a) {
            c.values[size_t(i + 2)] = a;
            c.value_texts[size_t(i + 2)] = human_attack_text(p, i);
            raise_dirty();
        }
    }
    follow_health(c, p);
    c.values[0] = 0;  // no per-person counter is kept
    // The name is fetched only on a forced pass, that is for a newly shown unit or after a
    // full-refresh request.
    if (forced) c.lines[1] = human_name_text(p);
    c.lines[2] = human_class_text(p);
}

// Values 3..5 and their texts; dirty only when a value or a text changed.
template <typename Strength, typename Text>
void update_attacks(tinfo_panel& c, pjednotka u, bool forced, Strength strength, Text text) {
    for (int32_t i = 1; i <= 3; ++i) {
        bool changed = forced;
        // Both calls must be made, so they are not joined into one condition: the value and its
        // text are each brought up to date, and a text that changes while its strength stays the
        // same also leads to a repaint.
        set_if_changed(c.values[size_t(i + 2)], strength(u, i), changed);
        set_if_changed(c.value_texts[size_t(i + 2)], text(u, i), changed);
        if (changed) raise_dirty();
    }
}

// Copies a vehicle into the cache. The values come before the five text lines, because a change
// found among them raises the refresh flag that the lines wait for.
void update_vehicle(tinfo_panel& c, pjednotka v, bool forced) {
    c.flag = (v->control == control_manual || v->control == control_rider) && v->driver;
    c.headers[1] = vehicle_crew_text(v);
    for (int32_t page = 1; page <= 5; ++page)
        for (int32_t r = 1; r <= 4; ++r) c.pages[size_t(page)][size_t(r)] = vehicle_info_row(v, page, r);
    bool dirty = forced;
    if (forced || c.values[1] != v->speed) {
        c.values[1] = v->speed;
        c.value_texts[1] = vehicle_speed_text(v);
        dirty = true;
    }
    if (forced || c.values[2] != v->armour) {
        c.values[2] = v->armour;
        c.value_texts[2] = vehicle_armour_text(v);
        dirty = true;
    }
    if (dirty) raise_dirty();
    update_attacks(c, v, forced, vehicle_attack_strength, vehicle_attack_text);
    follow_health(c, v);
    // Fuel is stored without asking for a repaint; the parameter row starts at value 1 and does
    // not show it.
    c.values[0] = v->fuel;
    // This also holds when other code raised the flag since the last frame, not just when this
    // pass found a change.
    if (unit_panel_refresh_requested) {
        c.lines[1] = chassis_name_text(v);
        c.lines[2] = engine_name_text(v);
        c.lines[3] = weapon_name_text(v);
        c.lines[4] = control_mode_text(v);
        c.lines[5] = operator_name_text(v);
    }
}

void update_building(tinfo_panel& c, pjednotka b, bool forced) {
    for (int32_t page = 1; page <= 5; ++page)
        for (int32_t r = 1; r <= 4; ++r) c.pages[size_t(page)][size_t(r)] = building_info_row(b, page, r);
    // The watched values: "Building Defend" shows the second.
    if (forced || c.values[1] != b->speed || c.values[2] != b->armour) {
        // No value texts are made for these two, since a building's parameter row covers values 3
        // to 5.
        c.values[1] = b->speed;
        c.values[2] = b->armour;
        raise_dirty();
    }
    update_attacks(c, b, forced, building_attack_strength, building_attack_text);
    if (unit_panel_refresh_requested) {
        c.lines[1] = building_name_text(b);
        c.lines[2] = turret_weapon_name_text(b);
        c.lines[3] = building_crew_text(b);
        c.lines[4].clear();
        c.lines[5].clear();
    }
    follow_health(c, b);
    // Progress is followed only while an action runs. It sets bar_changed rather than the refresh
    // flag, so the bar can grow by painting over the old picture without a full rebuild.
    if (b->action_progress != c.progress && b->action != 0) {
        c.progress = b->action_progress;
        c.bar_changed = true;
    }
    // Another action means other pieces in PaintBuilding, such as a progress bar instead of a
    // queue, so the whole canvas has to be painted again.
    if (b->action != c.action) {
        c.action = b->action;
        raise_dirty();
    }
}

}  // namespace

// Chooses the unit to show: info_unit if it is set, else the selected vehicle or building with the
// lowest id, else the selected person with the highest id. With persons 3 and 8 and vehicle 12
// selected it is 12; without the vehicle it is 8.
pjednotka info_panel_unit() {
    pjednotka chosen = info_unit;
    if (!chosen) {
        pjednotka person = nullptr;
        for (int32_t id = 1; id <= jednotky_max_id && !chosen; ++id) {
            pjednotka u = unit_by_id(id);
            if (!u || !(u->placed || u->dead_unit) || !u->selected) continue;
            if (u->kind == kind_vehicle || u->kind == kind_building) chosen = u;
            else if (u->kind == kind_person) person = u;
        }
        if (!chosen) chosen = person;
    }
    // The unit counts only if its id still leads to this very record; otherwise the panel is
    // treated as having no unit.
    if (!chosen || chosen->id <= 0 || unit_by_id(chosen->id) != chosen) return nullptr;
    return chosen;
}

// Brings the cache up to date with the chosen unit. A full-refresh request or a change of unit
// forces every watched value and text to be made again, since comparing with another unit's values
// could miss an accidental match.
void update_unit_info_texts() {
    tinfo_panel& c = info_panel_cache;
    // The core's full-refresh request (and the screen's when it is shown) rebuilds every text.
    if (unit_panel_full_refresh_requested) {
        unit_panel_full_refresh_requested = false;
        c.force_refresh = true;
        raise_dirty();
    }
    pjednotka u = info_panel_unit();
    const int32_t id = u ? u->id : 0;
    if (id != c.unit_id) {
        c.force_refresh = true;
        raise_dirty();
    }
    // bar_changed describes this pass alone. It is lowered before the updates that may raise it,
    // so whoever wants it must read it before the next pass.
    c.bar_changed = false;
    // With no unit the early return leaves force_refresh as it is. Unit id 0 makes Rebuild stop
    // after clearing the canvas.
    if (!u) {
        c.kind = 0;
        c.unit_id = 0;
        return;
    }
    c.unit_id = id;
    c.kind = u->kind;
    c.shown_category = static_cast<uint8_t>(unit_ui_category(u));
    // Taken once for the whole update; the cache's own flag is lowered at the end, when the texts
    // belong to this unit.
    const bool forced = c.force_refresh;
    switch (u->kind) {
        case kind_person: update_person(c, u, forced); break;
        case kind_vehicle: update_vehicle(c, u, forced); break;
        case kind_building: update_building(c, u, forced); break;
        default: break;
    }
    c.force_refresh = false;
}

// ---- painting ----

struct TInfoPanel::tpaint {
    TSurf* canvas = nullptr;
    TDXFont* font = nullptr;
    int32_t colour = 0xFFFFFF;
    int32_t line_height = 10;
    int32_t text_width(std::u16string_view t) const { return font ? font->TextWidth(t) : 0; }
};

namespace {

// The colour entry of the panel's texts for the style.
const char* text_colour_name() {
    if (interface_style >= 4 && interface_style <= 6) return "InfoPanel 800 Text";
    if (interface_style >= 7 && interface_style <= 9) return "InfoPanel 640 Text";
    return "InfoPanel Text";
}

}  // namespace

TInfoPanel::~TInfoPanel() {
    // A newer panel may already have taken the global pointer, which must then stay.
    if (info_panel == this) info_panel = nullptr;
}

// Creates both surfaces without a size; the canvas gets its size from place_info_panel or from the
// first Rebuild that finds it differing from the panel.
void TInfoPanel::Init() {
    TDXControl::Init();
    Pictures.clear();
    InfoPanelBk = std::make_unique<TSurf>("InfoPanelBk", this);
    InfoPanelCanvas = std::make_unique<TSurf>("InfoPanelCanvas", this);
    InfoPanelCanvas->colour_key = canvas_key;
}

void TInfoPanel::LoadBackground() {
    InfoPanelBk->SetImage("|" + game_screen_picture("InfoPanel.tga"));
    InfoPanelBk->colour_key = -1;
}

void TInfoPanel::SizeCanvas() {
    InfoPanelCanvas->colour_key = canvas_key;
    // At least one pixel each way, so that a panel without a background still has a valid canvas.
    // Filling it with the key colour makes it fully transparent to begin with.
    InfoPanelCanvas->SetSize(std::max(1, Width), std::max(1, Height), true);
    if (InfoPanelCanvas->Activate()) {
        InfoPanelCanvas->SetColorKey(canvas_key);
        InfoPanelCanvas->FillRect(0, 0, InfoPanelCanvas->width, InfoPanelCanvas->height, canvas_key);
    }
}

// Loads a picture on first use and keeps it under its name and colour key, so the same sheet with
// keys 0 and 255 is held as two surfaces. The pointer returned belongs to the panel and ends with
// FreePictures.
TSurf* TInfoPanel::Picture(const std::string& name, int32_t colour_key) {
    const std::string key = name + "#" + std::to_string(colour_key);
    auto it = Pictures.find(key);
    if (it == Pictures.end()) {
        // A plain name such as "ParamsIcons" becomes InfoPanel\ParamsIcons.tga in the style's
        // folder; a name that already ends in .tga, such as InfoPanelFaces\None.tga, is taken as a
        // path below that folder.
        const std::string file =
            style_interface_folder() + (ends_with_tga(name) ? name : "InfoPanel\\" + name + ".tga");
        auto surface = std::make_unique<TSurf>("InfoPanel " + name, this);
        if (data_file_exists(file)) {
            surface->SetImage("|" + file);
            surface->colour_key = colour_key;
            if (!activate_picture(surface.get())) surface.reset();
        } else {
            surface.reset();
        }
        // A missing or unreadable picture is stored as an empty pointer, so its file is not tried
        // again at each repaint.
        it = Pictures.emplace(key, std::move(surface)).first;
    }
    return it->second.get();
}

// Needed when the interface style changes, because the key holds the picture's name but not its
// folder.
void TInfoPanel::FreePictures() { Pictures.clear(); }

namespace {

// Pieces drawn into the canvas; each adds its hot areas.
struct tpieces {
    TInfoPanel& panel;
    TSurf* canvas;
    TDXFont* font;
    int32_t colour;
    int32_t line_height;

    int32_t width_of(std::u16string_view t) const { return font ? font->TextWidth(t) : 0; }

    // The order of adding matters: where areas overlap, HandleEvent takes the one added first.
    void area(int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, int32_t index, std::u16string text) {
        panel.Areas.push_back(tinfoarea{x, y, w, h, kind, index, std::move(text)});
    }

    void text_at(int32_t x, int32_t y, int32_t right, uint32_t flags, std::u16string_view t) {
        if (t.empty() || !font || !canvas->Lock()) return;
        canvas->font = font;
        canvas->TextOut(x, y, right, 0, flags, t, colour, colour, 0);
        canvas->Unlock();
    }

    // A text at "IP " + name: a name is shortened while it is too wide and that changes it; a
    // text still too wide is cut and hints its whole self. The second text stands at the right end.
    void text(std::string_view name, std::u16string t, std::u16string_view second = {}, bool is_name = false,
              bool line_below = false) {
        // Without a layout entry, or with one that has no width, the text is left out. A style can
        // drop a line this way.
        const std::optional<tlayout_slot> s = ip_slot(name);
        if (!s || s->Width <= 0) return;
        const int32_t x = s->Left, y = s->Top + (line_below ? line_height : 0);
        int32_t right = x + s->Width;
        if (!second.empty()) {
            text_at(x, y, right, text_right, second);
            // The right-hand text is drawn first and takes its room from the left one, with a gap
            // of 2 pixels. In a slot 100 wide a value 30 wide leaves 68 for the label.
            right -= width_of(second) + 2;
        }
        const int32_t room = right - x;
        if (is_name)
            while (width_of(t) > room) {
                // Shortens step by step until the name fits. The loop ends as soon as a step
                // changes nothing, or it would run forever on a name that cannot get shorter.
                std::u16string shorter = shorten_person_name(t);
                if (shorter == t) break;
                t = std::move(shorter);
            }
        if (width_of(t) > room) area(x, y, std::max(0, room), line_height, info_area_cut_text, 0, t);
        text_at(x, y, right, 0, t);
    }

    // A small icon of "Buttons Small": the column of the icon's picture.
    void small_icon(int32_t x, int32_t y, int32_t column, std::u16string hint, int32_t colour_key = 255) {
        // The sheet is a row of icons whose width is the Height of this entry. With a Height of
        // 20, column 3 is read from x = 60. A negative column, the answer for an unknown icon
        // name, draws nothing and adds no area.
        const std::optional<tlayout_slot> size = ip_slot("Building CommButtonsSize");
        TSurf* sheet = panel.Picture("Buttons Small", colour_key);
        if (!size || !sheet || column < 0 || size->Height <= 0 || size->Height > sheet->width) return;
        const int32_t w = size->Height;
        blit(canvas, x, y, sheet, column * w, 0, w, sheet->height);
        area(x, y, w, sheet->height, info_area_picture, 0, std::move(hint));
    }
    void small_icon_at(std::string_view entry, int32_t column, std::u16string hint) {
        if (const std::optional<tlayout_slot> s = ip_slot(entry)) small_icon(s->Left, s->Top, column, std::move(hint));
    }

    // A picture at its entry's place.
    void picture_at(std::string_view entry, const std::string& picture, std::u16string hint = {}) {
        const std::optional<tlayout_slot> s = ip_slot(entry);
        TSurf* p = panel.Picture(picture);
        if (!s || !p) return;
        blit(canvas, s->Left, s->Top, p, 0, 0, p->width, p->height);
        area(s->Left, s->Top, p->width, p->height, info_area_picture, 0, std::move(hint));
    }

    // "ProgressBar " + name: the empty bar, then round(width x fraction) pixels of the full one;
    // the text above it.
    void progress(std::string_view name, double fraction, int32_t text_number) {
        const std::string picture = "ProgressBar " + std::string(name);
        const std::optional<tlayout_slot> s = ip_slot(picture);
        TSurf* p = panel.Picture(picture);
        if (!s || !p) return;
        // The picture holds the empty bar in its upper half and the full bar in the lower. For a
        // picture 120 x 16 and a fraction of 0.25 the upper 8 rows are drawn whole, then 30 pixels
        // of the lower rows over them.
        const int32_t half = p->height / 2;
        const int32_t filled = static_cast<int32_t>(std::nearbyint(p->width * std::clamp(fraction, 0.0, 1.0)));
        blit(canvas, s->Left, s->Top, p, 0, 0, p->width, half);
        blit(canvas, s->Left, s->Top, p, 0, half, filled, half);
        if (text_number > 0) text_at(s->Left, s->Top - line_height, s->Left + p->width, 0, L(text_number));
    }

    // A unit's face at "IP " + entry with its frame and health bar; kind 1..3 sets the width.
    void portrait(std::string_view entry, pjednotka u, int32_t area_kind, std::u16string hint) {
        const std::optional<tlayout_slot> s = ip_slot(entry);
        if (!s || !u || s->Width <= 0) return;
        // The entry's Width is used as the height of the face. At 64 a person is 80 wide and a
        // building 64; at 80 a vehicle is 64 wide.
        const int32_t h = s->Width;
        const int32_t w = u->kind == kind_person    ? static_cast<int32_t>(std::nearbyint(h * 80.0 / 64.0))
                          : u->kind == kind_vehicle ? static_cast<int32_t>(std::nearbyint(h * 64.0 / 80.0))
                                                    : h;
        const int32_t x = s->Left, y = s->Top;
        // A unit without a place in the face table still gets its frame, area and health bar.
        // make_unit_image comes before the face is read, so that the scaled copy is taken from a
        // finished image.
        if (u->id > 0 && u->id < static_cast<int32_t>(unit_faces().size())) {
            make_unit_image(u->id);
            tlayer scaled;
            get_unit_image_scaled(unit_faces()[size_t(u->id)], w, h, scaled);
            if (scaled.width > 0 && canvas->Lock()) {
                canvas->DrawLayer(x, y, &scaled, 0, 0, std::min(w, scaled.width), std::min(h, scaled.height), 0, -1);
                canvas->Unlock();
            }
        }
        canvas->FrameRect(x - 1, y - 1, w + 2, h + 2, 1, 0);
        area(x, y, w, h, area_kind, 0, std::move(hint));
        // The health bar four pixels above.
        const double f = fraction_of(u->hp, u->max_hp);
        canvas->FrameRect(x - 1, y - 9, h + 2, 5, 1, 0);
        // The whole bar is blackened first. A rebuild that does not clear the canvas would
        // otherwise leave the old, longer bar visible after a loss of health.
        canvas->FillRect(x, y - 8, h, 3, 0);
        // The bar is as long as the entry's Width, whatever the width of the face. With 64 and 150
        // of 200 health points, 48 pixels are filled.
        const int32_t filled = static_cast<int32_t>(std::nearbyint(h * std::clamp(f, 0.0, 1.0)));
        if (filled > 0) canvas->FillRect(x, y - 8, filled, 3, health_colour(f));
        if (u->kind == kind_vehicle && u->control == control_remote) {
            // Styles 2, 5 and 8 take colour 0 as transparent in the icon sheet and the others 255;
            // Picture keeps a separate surface for each key.
            const int32_t key = interface_style == 2 || interface_style == 5 || interface_style == 8 ? 0 : 255;
            small_icon(x, y, icon_column("B_RemoteCT"), {}, key);
            panel.Areas.pop_back();  // the portrait's area stays the one that hints
        }
    }

    // "ParamsIcons" and the values centred in equal slots across its width; each slot hints.
    void parameters(std::string_view prefix, const std::string& picture, int32_t first, int32_t count) {
        const tinfo_panel& c = info_panel_cache;
        const std::optional<tlayout_slot> icons = ip_slot(std::string(prefix) + " ParamsIcons");
        const std::optional<tlayout_slot> values = ip_slot(std::string(prefix) + " ParamsValues");
        TSurf* p = panel.Picture(picture);
        if (!icons || !values || !p || count <= 0) return;
        blit(canvas, icons->Left, icons->Top, p, 0, 0, p->width, p->height);
        // The icon strip is divided evenly: 200 pixels for 5 values give slots of 40, and the
        // third number is centred between 80 and 120 from the left of the values.
        const int32_t slot = p->width / count;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t i = first + k;
            const int32_t x = values->Left + k * slot;
            text_at(x, values->Top, x + slot, text_centre, num(c.values[size_t(i)]));
            // The hot area reaches from the upper edge of icon or number to the lower edge of the
            // other, so both react. Its index is the index into values, which HoveredIndex later
            // uses to pick the page.
            const int32_t top = std::min(icons->Top, values->Top);
            const int32_t bottom = std::max(icons->Top + p->height, values->Top + line_height);
            area(icons->Left + k * slot, top, slot, bottom - top, info_area_parameter, i, c.value_texts[size_t(i)]);
        }
    }

    // The four rows of a hover page at prefix + " Line1".."4", or the page's place.
    void page_rows(std::string_view entry, const std::array<tinforow, 5>& page) {
        for (int32_t r = 1; r <= 4; ++r)
            text(std::string(entry) + std::to_string(r), page[size_t(r)].label, page[size_t(r)].value);
    }
};

}  // namespace

// Paints the canvas again and collects the hot areas afresh. Without full the old picture stays
// beneath, which is enough when just a bar has moved; a changed text would show through its
// predecessor. The cache must be up to date, as the texts come from there.
void TInfoPanel::Rebuild(bool full) {
    // Painting adds the areas again, so old ones would otherwise pile up. The index of the hovered
    // area and the clickable unit are also valid for one painting only; the hover itself survives
    // as kind, index and text.
    Areas.clear();
    HoveredArea = -1;
    ClickedUnit = -1;
    if (!InfoPanelCanvas) return;
    // The panel was resized since the canvas was made. SizeCanvas gives an empty canvas, so a
    // partial repaint is no longer possible.
    if (InfoPanelCanvas->width != std::max(1, Width) || InfoPanelCanvas->height != std::max(1, Height)) {
        SizeCanvas();
        full = true;
    }
    if (!InfoPanelCanvas->Activate()) return;
    if (full) InfoPanelCanvas->FillRect(0, 0, InfoPanelCanvas->width, InfoPanelCanvas->height, canvas_key);
    tpaint p;
    p.canvas = InfoPanelCanvas.get();
    try {
        p.font = get_ui_color_font(text_colour_name(), p.colour);
    } catch (const Exception&) {
        p.font = nullptr;  // no text without the colour entry
    }
    if (p.font && p.font->Height > 0) p.line_height = p.font->Height;
    pjednotka u = unit_by_id(info_panel_cache.unit_id);
    // With no unit, or one that is gone, the areas are already empty and a full rebuild leaves a
    // transparent canvas, so just the background shows.
    if (!u || info_panel_cache.unit_id <= 0) return;
    switch (info_panel_cache.kind) {
        case kind_person: PaintPerson(p, u); break;
        case kind_vehicle: PaintVehicle(p, u); break;
        case kind_building: PaintBuilding(p, u); break;
        default: break;
    }
    // The area under the mouse in this paint.
    for (size_t k = 0; k < Areas.size(); ++k)
        if (Areas[k].kind == HoveredKind && Areas[k].index == HoveredIndex && Areas[k].text == HoveredText) {
            // The position in the list may differ from the last painting, so the area is found
            // again by what it stands for. If the hovered piece is no longer painted, HoveredArea
            // stays -1 and a click does nothing.
            HoveredArea = static_cast<int32_t>(k);
            break;
        }
}

void TInfoPanel::PaintPerson(tpaint& p, pjednotka u) {
    const tinfo_panel& c = info_panel_cache;
    tpieces d{*this, p.canvas, p.font, p.colour, p.line_height};
    // Wild creatures get no name line and no skills, and their values are shown only when they
    // belong to the player's side.
    const bool wild = is_wild_creature(u);
    // 1. The lines.
    if (HoveredKind == info_area_parameter && HoveredIndex >= 1 && HoveredIndex <= 5) {
        // While a value or skill is hovered, its four detail rows replace the name and class lines
        // in the same place.
        d.page_rows("Human Line", c.pages[size_t(HoveredIndex)]);
    } else if (HoveredKind == info_area_skill && HoveredIndex >= 1 && HoveredIndex <= 4) {
        d.page_rows("Human Line", c.skill_pages[size_t(HoveredIndex)]);
    } else {
        if (!wild) d.text("Human Desc1", c.lines[1], {}, true);
        d.text("Human Desc2", c.lines[2]);
    }
    // 2. The parameters.
    if (!wild || u->side == your_side) d.parameters("Human", "ParamsIcons", 1, 5);
    // 3. The portrait.
    d.portrait("Human Face", u, info_area_picture, c.lines[1]);
    if (wild) return;
    // 4. The skill bars and icons.
    if (const std::optional<tlayout_slot> bars = ip_slot("Human SkillBars")) {
        const int32_t row = bars->Height / 4;
        for (int32_t s = 1; s <= 4; ++s) {
            const int32_t level = c.skill_levels[size_t(s)];
            TSurf* bar = Picture(s == c.main_skill ? "Human SkillBarDouble" : "Human SkillBar");
            const int32_t y = bars->Top + (s - 1) * row;
            if (bar && level > 0)
                blit(p.canvas, bars->Left, y, bar, 0, 0, bar->width * std::min(level, 10) / 10, bar->height);
            const tinforow& first = c.skill_pages[size_t(s)][1];
            // The area covers the full bar even at level 0, so an untrained skill can be hovered
            // and clicked too.
            d.area(bars->Left, y, bar ? bar->width : 0, row, info_area_skill, s, first.label + u" " + first.value);
        }
    }
    if (const std::optional<tlayout_slot> at = ip_slot("Human SkillsIcons")) {
        if (TSurf* icons = Picture("Human SkillsIcons")) {
            // Three bands stacked, each the four skills' icons one below the other.
            const int32_t band = icons->height / 3, h = band / 4;
            // First the upper band with the four plain icons, then the main skill's icon from the
            // second band over its plain one. For row 2 of a sheet 192 high that is read at 64 +
            // 32 = 96 and drawn 32 below the top.
            blit(p.canvas, at->Left, at->Top, icons, 0, 0, icons->width, band);
            const int32_t main = u->class_ == 15 ? 0 : u->class_ == 16 ? 1 : c.main_skill - 1;
            if (main >= 0 && main < 4)
                blit(p.canvas, at->Left, at->Top + main * h, icons, 0, band + main * h, icons->width, h);
        }
    }
}

void TInfoPanel::PaintVehicle(tpaint& p, pjednotka u) {
    const tinfo_panel& c = info_panel_cache;
    tpieces d{*this, p.canvas, p.font, p.colour, p.line_height};
    d.portrait("Vehicle Face", u, info_area_picture, c.lines[1]);
    // A driver on board goes before a remote one. The id kept in ClickedUnit is what a click on
    // this second face selects.
    if (pjednotka driver = u->driver ? u->driver : u->remote_driver) {
        d.portrait("VehicleDriver Face", driver, info_area_face, L(360));
        ClickedUnit = driver->id;
    }
    if (HoveredKind == info_area_parameter && HoveredIndex >= 1 && HoveredIndex <= 5) {
        d.page_rows("Vehicle Desc", c.pages[size_t(HoveredIndex)]);
    } else {
        for (int32_t k = 1; k <= 5; ++k) d.text("Vehicle Desc" + std::to_string(k), c.lines[size_t(k)]);
    }
    d.parameters("Vehicle", "ParamsIcons", 1, 5);
}

void TInfoPanel::PaintBuilding(tpaint& p, pjednotka u) {
    const tinfo_panel& c = info_panel_cache;
    tpieces d{*this, p.canvas, p.font, p.colour, p.line_height};
    d.portrait("Building Face", u, info_area_picture, c.lines[1]);
    d.text("Building Name", c.lines[1]);
    // Draws a value and lays a hint over its line. If the value was cut, the area with its full
    // text was added just before and wins.
    const auto hinted = [&](std::string_view entry, std::u16string value, int32_t text_number) {
        d.text(entry, std::move(value));
        if (const std::optional<tlayout_slot> s = ip_slot(entry)) d.area(s->Left, s->Top, s->Width, p.line_height, info_area_picture, 0, L(text_number));
    };
    std::u16string level = num(u->level);
    // The bonus is written behind the level, so level 3 with a bonus of 1 reads "3+1"; a bonus of
    // 0 or less is left out.
    if (const int32_t n = upgrade_value(7, u->side); n > 0) level += u"+" + num(n);
    hinted("Building Level", level, 367);
    hinted("Building Defend", num(c.values[2]), 366);
    const tdefbuilding* def = building_def(u->btype);
    if (def && def->power != 0) {
        // A negative power in the definition marks a producer. The line then shows present output
        // and nominal production, for the others present demand and nominal consumption; buildings
        // with power 0 have no such line.
        const bool producer = def->power < 0;
        const int32_t now = producer ? building_power_output(u) : building_power_demand(u);
        const int32_t nominal = producer ? building_power_production(u) : building_power_consumption(u);
        hinted("Building Power", num(now) + u"/" + num(nominal), 368);
    }
    if (def && def->persons > 0) hinted("Building Occupation", num(u->occupant_count) + u"/" + num(def->persons), 369);
    const int32_t a = u->action;
    const int32_t category = c.shown_category;
    const double f = fraction_of(u->action_progress, u->action_duration);
    // The running action is tested before the category, so a building being built, upgraded or
    // fitted with a weapon shows that progress in place of its usual content. A laboratory under
    // upgrade is the exception and keeps its laboratory pieces too.
    const bool laboratory = category >= 18 && category <= 20;
    if (a == 18 && (!def || def->upgraded_from < 0)) {
        d.progress("Build", f, 398);
    } else if (a == 18) {
        d.progress("Upgrade", f, 397);
        if (laboratory) PaintLaboratory(p, u);
    } else if (a == 37) {
        d.progress("PlaceWeapon", f, 399);
    } else if (category == 14 || category == 15) {
        PaintFactory(p, u);
    } else if (laboratory) {
        PaintLaboratory(p, u);
    } else if (category == 30 || category == 31) {
        if (HoveredKind == info_area_parameter && HoveredIndex >= 3 && HoveredIndex <= 5)
            d.page_rows("Building Desc", c.pages[size_t(HoveredIndex)]);
        else
            for (int32_t k = 1; k <= 4; ++k) d.text("Building Desc" + std::to_string(k), c.lines[size_t(k)]);
        // A building's row starts at value 3, so just the attacks appear and the hover test above
        // accepts only 3 to 5.
        d.parameters("Building", "Building ParamsIcons", 3, 3);
    } else if (category == 38 && a == 26) {
        d.progress("Research", f, 0);
    }
}

void TInfoPanel::PaintLaboratory(tpaint& p, pjednotka u) {
    tpieces d{*this, p.canvas, p.font, p.colour, p.line_height};
    for (size_t slot = 1; slot <= 2; ++slot) {
        const int32_t type = u->extension_kinds[slot];
        const tdefbuilding* def = type != 0 ? building_def(type) : nullptr;
        // -1 stands for an empty or unknown slot and falls outside the range tested next, so
        // lab_icons is not read with it.
        const int32_t kind = def ? def->kind : -1;
        if (kind >= b_lab_basic && kind <= b_lab_opto)
            d.small_icon_at("Building LabIcon" + std::to_string(slot), icon_column(lab_icons[kind - b_lab_basic]),
                            building_kind_name(kind));
    }
    const bool researching = u->action == 26;
    if (researching) {
        d.progress("Research", fraction_of(u->action_progress, u->action_duration), 0);
        d.small_icon_at("Building LabResIcon", icon_column_of_code(technology_icon(u->research)), tech_name(u->research));
        d.text("Building LabResText1", L(363));
        d.text("Building LabResText2", tech_name(u->research), {}, false, true);
    }
    const tresearchqueue q = research_queue(u);
    int32_t place = 1;
    // While research runs, the first queue entry is the technology already shown with the progress
    // bar, so the small icons begin with the second. At most five are drawn.
    for (int32_t k = researching ? 1 : 0; k < q.count && place <= 5; ++k, ++place) {
        // Positive entries are technologies; negative ones are laboratory kinds with the sign
        // turned. An entry that is neither still uses up its place, which stays empty.
        const int32_t e = q.techs[size_t(k)];
        const std::string entry = "Building FactoryQueue" + std::to_string(place);
        if (e > 0)
            d.small_icon_at(entry, icon_column_of_code(technology_icon(e)), tech_name(e));
        else if (-e >= b_lab_basic && -e <= b_lab_opto)
            d.small_icon_at(entry, icon_column(lab_icons[-e - b_lab_basic]), building_kind_name(-e));
    }
}

void TInfoPanel::PaintFactory(tpaint& p, pjednotka u) {
    tpieces d{*this, p.canvas, p.font, p.colour, p.line_height};
    for (size_t k = 1; k <= 5; ++k) {
        const int32_t kind = unit_building_kind(u->extensions[k]);
        if (u->extensions[k] && kind >= b_ext_track && kind <= b_ext_laser)
            d.small_icon_at("Building FactoryExt" + std::to_string(k), icon_column(extension_icons[kind - b_ext_track]),
                            building_kind_name(kind));
    }
    const int32_t a = u->action;
    // Only these two actions have a queue to show, and of them only 23 has a progress bar.
    if (a != 23 && a != 60) return;
    if (a == 23) d.progress("Construct", fraction_of(u->action_progress, u->action_duration), 0);
    const tproductionqueue q = production_queue(u);
    const int32_t n = std::min(q.count, 5);
    const auto place = [](int32_t k) {
        // The first entry stands at the large vehicle place and the following ones at
        // FactoryQueue1 onwards, so five entries use the queue places 1 to 4.
        return k == 0 ? std::string("Building FactoryVehicle") : "Building FactoryQueue" + std::to_string(k);
    };
    for (int32_t k = 0; k < n; ++k) {
        const std::array<int32_t, 4>& design = q.entries[size_t(k)];
        // Four zeros are no vehicle design; such an entry is shown with the weapon placing icon
        // and has no part names.
        if (design == std::array<int32_t, 4>{}) {
            d.small_icon_at(place(k), icon_column("PlaceWeapon"), {});
            continue;
        }
        const std::u16string name = part_name(0, design[0]);
        d.picture_at(place(k), factory_design_picture(u->nation, design), name);
        // The entry in work is also described in words, by its parts 0, 1 and 3; part 2 is seen
        // only in the picture.
        if (k == 0) {
            d.text("Building FactoryVehicleText1", name);
            d.text("Building FactoryVehicleText2", part_name(1, design[1]));
            d.text("Building FactoryVehicleText3", part_name(3, design[3]));
        }
    }
    // A repeating queue is marked by an icon at the place behind its last entry; with five entries
    // there is no room and the mark is left out.
    if (repeats_queue(u) && n < 5) d.small_icon_at(place(n), icon_column("Patrol"), {});
}

// Gives a name relative to the style's folder, as Picture expects it. Nation 1 with the design 3,
// 2, 1, 12 becomes InfoPanelFaces\vehimg-u-03-02-01-12.tga.
std::string factory_design_picture(int32_t nation, const std::array<int32_t, 4>& design) {
    static constexpr char letters[4] = {'n', 'u', 'a', 'r'};
    const std::string folder = style_interface_folder();
    bool plain = nation >= 0 && nation <= 3;
    // Parts outside 0 to 99 would not fit the two-digit pattern and, like an unknown nation, get
    // the None picture. The limit also keeps the name within its buffer.
    for (int32_t part : design) plain = plain && part >= 0 && part <= 99;
    if (plain) {
        char name[64];
        std::snprintf(name, sizeof name, "InfoPanelFaces\\vehimg-%c-%02d-%02d-%02d-%02d.tga", letters[nation], design[0],
                      design[1], design[2], design[3]);
        if (data_file_exists(folder + name)) return name;
    }
    return "InfoPanelFaces\\None.tga";
}

// ---- events ----

bool TInfoPanel::HandleEvent(const tdxevent& event) {
    // The base class comes first, and an event it consumes does not reach the panel's areas.
    if (TDXControl::HandleEvent(event)) return true;
    if (!event.is_mouse) return false;
    if (event.kind == ev_mouse_leave) {
        MouseLeave();
        return false;
    }
    int32_t found = -1;
    if (event.inside)
        for (size_t k = 0; k < Areas.size(); ++k)
            if (Areas[k].contains(event.X, event.Y)) {
                found = static_cast<int32_t>(k);
                break;
            }
    const int32_t kind = found >= 0 ? Areas[size_t(found)].kind : -1;
    const int32_t index = found >= 0 ? Areas[size_t(found)].index : 0;
    // A copy, not a reference: Rebuild below clears Areas, while the text is still needed for the
    // hint after it.
    const std::u16string text = found >= 0 ? Areas[size_t(found)].text : std::u16string();
    // The hover is compared by kind, index and text, so moving within one area causes no repaint.
    if (kind != HoveredKind || index != HoveredIndex || text != HoveredText) {
        HoveredKind = kind;
        HoveredIndex = index;
        HoveredText = text;
        // The panel becomes the hot control only if no other control is, and gives that up only if
        // it holds it itself.
        if (found >= 0 && !hot_control) hot_control = this;
        if (found < 0 && hot_control == this) hot_control = nullptr;
        Rebuild(true);
        Invalidate();
        show_command_hint(text, 0);
    }
    // HoveredArea was found by the Rebuild above if the hover changed, so the click acts on what
    // is painted now.
    if (event.kind == ev_left_down && HoveredArea >= 0) {
        if (HoveredKind == info_area_skill && HoveredIndex >= 1 && HoveredIndex <= 4) {
            // A click on a skill is consumed even when nobody is found for it.
            if (pjednotka best = best_person_for_skill(HoveredIndex)) click_unit(best, input_left);
            return true;
        }
        if (HoveredKind == info_area_face) {
            if (pjednotka u = unit_by_id(ClickedUnit)) select_unit(u, 0, true);
            return true;
        }
    }
    // The panel's own rectangle takes the mouse while it is the hot control.
    return hot_control == this && event.inside;
}

void TInfoPanel::MouseLeave() {
    if (hot_control == this) hot_control = nullptr;
    // With nothing hovered there is nothing to undo, which saves a repaint and leaves a hint shown
    // by another panel alone.
    if (HoveredKind < 0) return;
    HoveredKind = -1;
    HoveredIndex = 0;
    HoveredText.clear();
    Rebuild(true);
    Invalidate();
    show_command_hint(u"", 0);
}

// Finds the own placed person to jump to for a skill. Someone better than the shown person wins,
// and of several the best; else the next one of equal level is taken, so repeated clicks go round.
// If persons 6 and 9 both have the top level 7, a weaker person 4 leads to 6, then to 9 and back
// to 6.
pjednotka best_person_for_skill(int32_t skill) {
    if (skill < 1 || skill > 4) return nullptr;
    const int32_t shown_id = std::clamp(info_panel_cache.unit_id, 0, jednotky_max_id);
    pjednotka shown = unit_by_id(shown_id);
    int32_t best = is_person(shown) ? shown->skills[size_t(skill)] : 0;
    pjednotka raiser = nullptr, equal = nullptr;
    const auto visit = [&](int32_t id) {
        pjednotka u = unit_by_id(id);
        if (!is_person(u) || !u->placed || u->side != your_side) return;
        const int32_t level = u->skills[size_t(skill)];
        if (level > best) {
            best = level;
            raiser = u;
        } else if (level == best && !equal) {
            equal = u;
        }
    };
    // The search starts behind the shown person and ends with that person, so the shown one is
    // chosen only if nobody else is as good.
    for (int32_t id = shown_id + 1; id <= jednotky_max_id; ++id) visit(id);
    for (int32_t id = 1; id <= shown_id; ++id) visit(id);
    return raiser ? raiser : equal;
}

// ---- the sub-panels and the screen ----

void TSubInfoPanel::Paint() {
    // A sub-panel has no picture of its own; it is a window onto the panel's two surfaces, read at
    // its own Left and Top.
    auto* owner = dynamic_cast<TInfoPanel*>(Parent);
    if (!owner) return;
    // The background must come first: the canvas goes over it and lets it through where the key
    // colour was left.
    if (owner->InfoPanelBk && activate_picture(owner->InfoPanelBk.get()))
        Canvas->Draw(owner->InfoPanelBk.get(), 0, 0, Left, Top, Width, Height);
    if (owner->InfoPanelCanvas && owner->InfoPanelCanvas->surface)
        Canvas->Draw(owner->InfoPanelCanvas.get(), 0, 0, Left, Top, Width, Height);
}

// The panels start without a size and get it from place_info_panel, once the background picture is
// known.
void create_info_panel(TDXControl& screen) {
    info_panel = TDXControl::Create<TInfoPanel>(&screen, 0, 0, 0, 0, u"InfoPanel");
    info_panel->Sub[0] = TDXControl::Create<TSubInfoPanel>(info_panel, 0, 0, 0, 0, u"SubInfoPanel1");
    info_panel->Sub[1] = TDXControl::Create<TSubInfoPanel>(info_panel, 0, 0, 0, 0, u"SubInfoPanel2");
}

void clear_info_panel() { info_panel = nullptr; }

void place_info_panel(int32_t screen_width, int32_t screen_height) {
    (void)screen_width;
    TInfoPanel* panel = info_panel;
    if (!panel) return;
    // The background is loaded first, as its size becomes the panel's size; without the picture
    // the panel is 0 x 0.
    panel->LoadBackground();
    int32_t w = 0, h = 0;
    if (activate_picture(panel->InfoPanelBk.get())) {
        w = panel->InfoPanelBk->width;
        h = panel->InfoPanelBk->height;
    }
    // The panel sits in the lower left corner. A background 200 high on a screen of 768 gives top
    // 568, and sub-panels of 80 and 120 rows. SizeCanvas follows because it uses the new bounds.
    panel->SetBounds(0, screen_height - h, w, h);
    panel->SizeCanvas();
    panel->Sub[0]->SetBounds(0, 0, w, std::min(sub_panel_height, h));
    panel->Sub[1]->SetBounds(0, std::min(sub_panel_height, h), w, std::max(0, h - sub_panel_height));
    panel->Visible = true;
    for (TSubInfoPanel* sub : panel->Sub) sub->Visible = true;
}

void empty_info_panel_cache() {
    if (info_panel) info_panel->FreePictures();
    // The next pass then makes all texts anew, which also raises the refresh flag for a shown
    // unit.
    info_panel_cache.force_refresh = true;
}

void info_panel_frame_step() {
    update_unit_info_texts();
    TGameScreen* screen = the_game_screen;
    if (!screen) return;
    // 19
    if (unit_panel_refresh_requested) {
        // The coming full rebuild paints the bars as well, so a partial one in the same frame is
        // not needed.
        info_panel_cache.bar_changed = false;
        unit_panel_refresh_requested = false;
        // The request is moved from the global flag into the screen, where it waits until the
        // interval allows the repaint.
        screen->InfoRefreshPending = true;
        if (info_panel_cache.unit_id != screen->LastShownInfoUnit) {
            screen->LastShownInfoUnit = info_panel_cache.unit_id;
            if (screen->CommPanel) screen->CommPanel->RequestedPage = 70;
            // 0 lifts the waiting time, so a newly chosen unit appears at once.
            screen->LastInfoRefresh = 0;
        }
    }
    // 20
    const uint32_t now = platform::tick_count();
    // Repaints for the same unit are at least 201 ms apart: after one at tick 1000, a request at
    // 1100 is served from tick 1201. The unsigned difference also holds across the wrap of the
    // tick count.
    if (screen->InfoRefreshPending && (screen->LastInfoRefresh == 0 || now - screen->LastInfoRefresh > info_refresh_ms)) {
        screen->LastInfoRefresh = now;
        screen->InfoRefreshPending = false;
        if (info_panel) {
            info_panel->Rebuild(true);
            info_panel->Invalidate();
        }
    }
}

void update_info_panels() {
    TGameScreen* screen = the_game_screen;
    // 24
    if (info_panel) {
        if (info_panel_cache.bar_changed) {
            // Repaints over the old canvas, which is enough here because only a bar has moved.
            info_panel->Rebuild(false);
            info_panel->Invalidate();
        }
        if (info_panel->Sub[0]) info_panel->Sub[0]->Invalidate();
    }
    if (!screen) return;
    // 25
    const bool log_hidden = !screen->LogFrom || !screen->LogFrom->Visible;
    for (TDXSplitter* s : face_panel.splitters)
        if (s) s->SetVisible(log_hidden);
    // 26
    if (!multiplayer && screen->SpeedBar && game_speed >= screen->SpeedBar->Min && game_speed <= screen->SpeedBar->Max &&
        screen->SpeedBar->Position != game_speed)
        screen->SpeedBar->SetPosition(game_speed);
}

void install_info_panel_entries() {
    // The entry for the texts gets the whole frame step, which gathers the data and also does the
    // limited full repaint.
    game_screen_entries.update_unit_info_texts = info_panel_frame_step;
    game_screen_entries.update_panels = update_info_panels;
}

}  // namespace vnta
