#pragma once
// The unit information panel of the in-game screen. update_unit_info_texts keeps, once per
// frame, a cache of the texts and values of the unit shown (info_panel_cache) and flags the panel
// when it must be painted again; TInfoPanel paints the panel from that cache into its canvas, and
// its two TSubInfoPanel children copy their rectangles of the canvas to the screen. A person shows
// portrait, name, class, skill bars and five parameter values; a vehicle its picture, the
// driver's face and the names of its parts; a building its picture, name, level, defence, power,
// occupation and the work in hand (construction, upgrade, research, production with its queue).
// Hovering a part shows more lines about it, clicking a skill selects the own person best at it,
// clicking the driver's face selects the driver.
//
// Places, sizes and pictures come from the layout entries "IP " + piece name of the current style
// and from "InfoPanel\<name>.tga" of the style's interface folder; a piece whose entry or picture
// is missing is left out. Presentation only: reads the simulation, never changes it. Main thread
// only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/unit_info_texts.hpp"
#include "ui/control.hpp"

namespace vnta {

class TSurf;
class TSubInfoPanel;

// The info cache (tinfo_panel).
struct tinfo_panel {
    int32_t unit_id = 0;  // the unit shown; 0 none
    int32_t kind = 0;     // 1 person, 2 vehicle, 3 building
    bool flag = false;    // person: inside a vehicle or building; vehicle: manual or rider control with a driver
    double health_fraction = 0;  // vehicle and building: health / maximum as last painted
    // 0: a person's counter (always 0: no such counter is kept), a vehicle's fuel; 1 and 2: the
    // watched values (speed and armour); 3..5: the three attack values.
    std::array<int32_t, 6> values{};
    std::array<std::u16string, 6> value_texts;  // 1..5
    std::array<std::u16string, 3> headers;      // 1..2 (a vehicle: 1 its crew line)
    // Person: 1 name, 2 class; vehicle: 1..5 chassis, engine, weapon, control mode, operator;
    // building: 1..3 name, weapon, crew.
    std::array<std::u16string, 6> lines;
    // The hover pages 1..5 of the parameters and 1..4 of a person's skills, rows 1..4 each.
    std::array<std::array<tinforow, 5>, 6> pages;
    std::array<std::array<tinforow, 5>, 5> skill_pages;
    std::array<int32_t, 5> skill_levels{};  // 1..4
    int32_t main_skill = 0;                 // the class type, the index of the highlighted skill
    int32_t progress = 0, action = 0;       // a building's remembered progress and action
    bool force_refresh = false;             // every text is rebuilt on the next pass
    bool bar_changed = false;               // a bar changed: a partial repaint suffices
    uint8_t shown_category = 0;             // unit_ui_category of the unit
};
extern tinfo_panel info_panel_cache;

// The unit the panel shows: info_unit when set, else among the selected units that stand on the
// map or are dead bodies the first vehicle or building in id order, else the last person; nil
// when none.
pjednotka info_panel_unit();
// Once per frame: the cache follows the shown unit. A change of unit, or the core's full-refresh
// request, rebuilds every text; a changed value raises the core's refresh request
// (unit_panel_refresh_requested, the panel's dirty flag); a changed bar sets bar_changed.
void update_unit_info_texts();

// Hot-area kinds.
enum : int32_t {
    info_area_picture = 0,
    info_area_skill = 1,
    info_area_parameter = 2,
    info_area_face = 3,
    info_area_cut_text = 4,
};
struct tinfoarea {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t kind = 0;
    int32_t index = 0;  // the sub-index: skill 1..4, parameter 1..5
    std::u16string text;
    bool contains(int32_t x, int32_t y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

class TInfoPanel : public TDXControl {
public:
    ~TInfoPanel() override;
    void Init() override;
    void Paint() override {}
    bool HandleEvent(const tdxevent& event) override;
    void MouseLeave() override;

    // Paints the cache into the canvas; a full rebuild first clears it.
    void Rebuild(bool full);
    // Frees the loaded pictures (the skin changed).
    void FreePictures();
    // "InfoPanel.tga" of the style's in-game folder, no colour key.
    void LoadBackground();
    // The canvas and the mask take the panel's size.
    void SizeCanvas();

    std::vector<tinfoarea> Areas;  // of the last paint
    int32_t HoveredArea = -1;      // index into Areas
    int32_t HoveredKind = -1, HoveredIndex = 0;
    std::u16string HoveredText;
    int32_t ClickedUnit = -1;  // the unit a kind-3 area selects
    std::map<std::string, std::unique_ptr<TSurf>> Pictures;  // by picture name
    std::unique_ptr<TSurf> InfoPanelBk;
    std::unique_ptr<TSurf> InfoPanelCanvas;  // colour key 255
    // The music-player strip steers a program that does not exist here: always disabled.
    bool MusicStripEnabled = false;
    std::array<TSubInfoPanel*, 2> Sub{};

    // The picture of that name, loaded once ("...TGA" as given, else "InfoPanel\" + name + ".tga"
    // of the style's interface folder); nil when it cannot be read.
    TSurf* Picture(const std::string& name, int32_t colour_key = 255);

private:
    struct tpaint;
    void PaintPerson(tpaint& p, pjednotka unit);
    void PaintVehicle(tpaint& p, pjednotka unit);
    void PaintBuilding(tpaint& p, pjednotka unit);
    void PaintLaboratory(tpaint& p, pjednotka unit);
    void PaintFactory(tpaint& p, pjednotka unit);
};

// Its rectangle of the info panel's canvas, over the panel's background.
class TSubInfoPanel : public TDXControl {
public:
    void Paint() override;
};

// The info panel of the in-game screen; nil outside it.
extern TInfoPanel* info_panel;

// Makes "InfoPanel" with "SubInfoPanel1" and "SubInfoPanel2" in the screen (placed by the skin).
void create_info_panel(TDXControl& screen);
// Forgets the panel when the screen goes.
void clear_info_panel();
// The skin's step for the panel: its picture and bounds (left 0, bottom of the screen), the canvas
// of its size, the sub-panels (the upper 80 rows, the rest).
void place_info_panel(int32_t screen_width, int32_t screen_height);
// The style changed: the loaded pictures are freed and every text rebuilt.
void empty_info_panel_cache();

// The best own person for skill 1..4 (the shown unit's level the start): the ids after the shown
// unit to the highest, then from 1 to it; the last one to raise the best, else the first equal
// one; nil when none.
pjednotka best_person_for_skill(int32_t skill);
// The factory design's picture: "InfoPanelFaces\vehimg-" + n/u/a/r + "-" + the four parts in two
// digits + ".tga" of the style's interface folder, or "InfoPanelFaces\None.tga" when the data
// lacks it.
std::string factory_design_picture(int32_t nation, const std::array<int32_t, 4>& design);

// The screen's frame steps for the panel: after the texts, the refresh request and the rebuild
// at most every 200 ms (with the command panel's page reset on a new unit); after the command
// panel, the partial rebuild of a changed bar.
void info_panel_frame_step();
void update_info_panels();
// The screen's entries for these steps (update_unit_info_texts, update_panels).
void install_info_panel_entries();

}  // namespace vnta
