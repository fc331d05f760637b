#pragma once
// The unit information panel of the team screens (TInfo): one person, vehicle or building with
// its portrait and health bar, five value rows, descriptive text rows, and for a person the skill
// bars with the icon of the person's class. In skill mode (the skills increase) the bars compare
// the current levels with those after the reward, each skill row shows the gain and the progress
// to the next level, and four skill buttons (commands 390..393) choose the skill that gets the
// full reward. Hovering a row fills the descriptive rows with a breakdown of that value.
//
// Places, fonts and pictures come from the templates prefix + "_InfoHuman", "_InfoHumanSkill",
// "_InfoVehicle", "_InfoBuilding" (prefix "640", "800" or "1024" by screen width) and from the
// side's "edit\special\" picture folder. Presentation only; main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/layer.hpp"
#include "ui/control.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
struct tclovek;
using pjednotka = tclovek*;

// The skills increase's amount and chosen skill (1..4, else none) that skill mode shows.
extern int32_t skills_up_experience;
extern int32_t skills_up_skill;

// The health bar's picture and width for health / maximum on a bar `width` wide: 0 green,
// 1 yellow, 2 red, -1 no bar (maximum 0). The ratio is kept to 0..1.
struct thealthbar {
    int32_t colour = -1;
    int32_t width = 0;
};
thealthbar health_bar(int32_t health, int32_t maximum, int32_t width);
// The level bar's width: full at the top level (the bracket collapses).
int32_t level_bar_width(int32_t width, int32_t points, int32_t lo, int32_t hi);

class TInfo;
// The layer of the panel that draws the portraits and bars: above the frames, below the labels.
class TInfoDrawing : public TDXControl {
public:
    TInfo* Owner = nullptr;
    void Paint() override;
};

class TInfo : public TDXControl {
public:
    bool SkillMode = false;
    // The unit shown and the unit last laid out, by number (0 none): a number of a unit freed
    // meanwhile finds nothing.
    int32_t UnitId = 0;
    int32_t LastUnitId = 0;
    std::string Prefix = "1024";
    // aktold, aktnew, old, oldnew, oldrel, plain.
    std::array<std::unique_ptr<tlayer>, 6> Bars;
    OElement SkillElement, Lives1, Lives2, ExpBar, Picture1, Picture2;
    std::array<TDXImageFrame*, 4> Frames{};  // person, vehicle, building, person in skill mode
    TInfoDrawing* Drawing = nullptr;
    std::array<TDXImage*, 4> ClassIcons{};
    std::array<TDXImageButton*, 4> SkillButtons{};
    std::array<TDXLabel*, 5> Num{}, Hint{}, HintNum{};
    std::array<TDXLabel*, 4> LivePlus{}, LiveNum{};
    std::unique_ptr<tlayer> LifeGreen, LifeYellow, LifeRed, LevelBar, LevelBarEmpty;
    int32_t LayoutKey = -1;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    // Step 3 of the paint: the portraits, health and skill bars of the unit shown.
    void DrawContent();
    void Refresh() { LastUnitId = 0; }
    void Clear();
    pjednotka Unit() const;

    void Layout();
    void LayoutClassIcons();
    void LayoutRows(pjednotka unit);
    void UpdateTexts(pjednotka unit);
    void DrawPicture(pjednotka unit, const OElement& picture, const OElement& lives);
    void DrawSkills(pjednotka unit);

private:
    void DrawBar(const tlayer* bar, int32_t x, int32_t y, int32_t level);
    void ValueBreakdown(pjednotka unit, int32_t n);
    void SkillBreakdown(pjednotka unit, int32_t skill);
    int32_t BarHeight() const;
    TDXCanvas* Pen() const;
};

}  // namespace vnta
