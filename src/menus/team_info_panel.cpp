/*
 * Shows one unit, looked up by UnitId, as a person, vehicle or building with its own template
 * elements. Paint fits the panel to the screen mode, then fills the labels when the unit changes,
 * while pictures and bars are drawn through the child TInfoDrawing, whose Paint calls back into
 * DrawContent. LayoutRows therefore has to store the picture and bar elements before the drawing
 * can use them. Mouse moves replace the text rows with a breakdown of the value or skill under the
 * pointer, and UpdateTexts puts the normal rows back. In SkillMode the panel also previews how
 * experience would change the four skills, using the two skills_up globals.
 */
#include "menus/team_info_panel.hpp"

#include <algorithm>
#include <cmath>

#include "base/language_texts.hpp"
#include "gfx/image_files.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/face_panels.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "render/unit_faces.hpp"
#include "sim/base_rules.hpp"
#include "sim/experience.hpp"
#include "sim/unit_info_texts.hpp"
#include "sim/unit_stats.hpp"
#include "ui/picture_controls.hpp"
#include "ui/screen_modes.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_texts.hpp"
#include "world/side_tables.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Shared input of the skill preview. DrawSkills hands it to recompute_unit_skill_levels; a
// negative value together with a valid chosen skill leaves the skill rows undrawn.
int32_t skills_up_experience = 0;
// The chosen skill, 1 to 4. With another value Paint clicks no skill button and DrawSkills treats
// no row as the chosen one.
int32_t skills_up_skill = 0;

namespace {

// Indexes into both bar_files and Bars, so the order here must match the file list below.
enum : size_t { bar_aktold, bar_aktnew, bar_old, bar_oldnew, bar_oldrel, bar_plain };
constexpr const char* bar_files[6] = {"human skillbardoubleaktold.tga", "human skillbardoubleaktnew.tga",
                                      "human skillbardoubleold.tga",    "human skillbardoubleoldnew.tga",
                                      "human skillbardoubleoldrel.tga", "human skillBar.tga"};
// Entry i - 1 belongs to class type and skill row i. Prefix is put in front of the name when the
// icon is loaded.
constexpr const char* class_icon_files[4] = {"infoiconcmb.tga", "infoiconeng.tga", "infoiconmch.tga", "infoiconsci.tga"};
// The labels' text flags: bottom-aligned (128) and centred.
constexpr uint16_t bottom_centred = 128 | 16;
// Colour key of the bar pictures: $0000FF.
constexpr int32_t picture_key = 0x0000FF;

std::u16string num(int64_t n) { return platform::utf8_to_utf16(std::to_string(n)); }
std::u16string digits(int32_t n) { return num(n); }

std::u16string label_name(std::u16string_view base, int32_t n) { return std::u16string(base) + digits(n); }

// The right and bottom edges are exclusive: Left 10 with Width 5 covers x 10 to 14. The point must
// be in the same coordinates as the control's Left and Top, and a null control contains nothing.
bool inside(const TDXControl* c, int32_t x, int32_t y) {
    return c && x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

// The element's font and colour on the label (the label keeps them: no scheme colours).
void font_from(TDXLabel* label, const OElement& element) {
    if (element.ColorEntry.empty()) return;
    try {
        int32_t colour = 0;
        // When the lookup throws, the assignment has not happened yet, so the font, colour and
        // scheme flag all stay as they were.
        label->Canvas->Font = get_ui_color_font(element.ColorEntry, colour);
        label->TextColor = colour;
        label->UseScheme = false;
    } catch (const Exception&) {
        // an entry the colours lack keeps the label's look
    }
}

// Sets the position but no size, because the labels placed this way have AutoSize on from Init.
void place(TDXLabel* label, const OElement& element) {
    label->Left = element.X;
    label->Top = element.Y;
    font_from(label, element);
}

// Below the interface folder (both the layers and the picture controls look there).
std::string picture_folder() { return interface_side_folder(interface_style) + "edit\\special\\"; }

std::unique_ptr<tlayer> load_picture(const std::string& file) { return load_image_layer(picture_folder() + file); }

}  // namespace

// Picks the bar's colour (0 green, 1 yellow, 2 red) and its length. Both limits belong to the
// lower band: 30 of 120 health gives r = 0.25, so colour 2, and with a width of 80 the bar is 20
// wide. A maximum of 0 or less returns the default bar, which avoids the division.
thealthbar health_bar(int32_t health, int32_t maximum, int32_t width) {
    if (maximum <= 0) return {};
    // A health above the maximum would draw past the element.
    const double r = std::clamp(double(health) / double(maximum), 0.0, 1.0);
    thealthbar bar;
    bar.colour = r <= 0.25 ? 2 : r <= 0.5 ? 1 : 0;
    bar.width = static_cast<int32_t>(std::lround(double(width) * r));
    return bar;
}

// Length of the experience bar within the bracket lo to hi. With width 100, points 150, lo 100 and
// hi 300 the share is 50 / 200, so the result is 25. An empty bracket counts as full, which also
// avoids dividing by zero; points outside the bracket are clamped to an empty or full bar.
int32_t level_bar_width(int32_t width, int32_t points, int32_t lo, int32_t hi) {
    if (hi == lo) return width;
    const double f = std::clamp(double(points - lo) / double(hi - lo), 0.0, 1.0);
    return static_cast<int32_t>(std::lround(double(width) * f));
}

// Creates the children without sizes or pictures; those come from Layout and LayoutRows during a
// paint. Clear, Paint and HandleEvent use the child pointers without checking them, so this must
// run first.
void TInfo::Init() {
    TDXControl::Init();
    SkillMode = false;
    for (int32_t n = 1; n <= 4; ++n)
        Frames[size_t(n - 1)] = Create<TDXImageFrame>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel", n));
    Drawing = Create<TInfoDrawing>(this, 0, 0, Width, Height, u"Irb-InfoPanel Drawing");
    Drawing->Owner = this;
    Drawing->Show();
    for (int32_t n = 1; n <= 4; ++n) {
        ClassIcons[size_t(n - 1)] = Create<TDXImage>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel Prof", n));
        LivePlus[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel LivePlus", n));
        LiveNum[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel LiveNum", n));
    }
    for (int32_t n = 1; n <= 5; ++n) {
        Hint[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel Hint", n));
        HintNum[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel HintNum", n));
        Num[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, label_name(u"Irb-InfoPanel Num", n));
    }
    for (int32_t n = 1; n <= 4; ++n) {
        auto* b = Create<TDXImageButton>(this, 0, 0, 0, 0, u"Irb-InfoPanel:|$S" + digits(n));
        // The four skill buttons send commands 390 to 393, in skill order.
        b->SetCommand(389 + n);
        SkillButtons[size_t(n - 1)] = b;
    }
    for (auto* labels : {&LivePlus, &LiveNum})
        for (TDXLabel* l : *labels) {
            l->AutoSize = true;
            l->Flags = bottom_centred;
        }
    for (auto* labels : {&Hint, &HintNum})
        for (TDXLabel* l : *labels) l->AutoSize = true;
    // No real key is negative, so this makes the next Paint run Layout.
    LayoutKey = -1;
}

// Destroys the children from the back. The loop ends only because Destroy takes a child out of
// Children. The pointers kept here are then cleared, since they would dangle, and the global
// active panel is reset if it was this one.
void TInfo::Done() {
    while (!Children.empty()) Children.back()->Destroy();
    Frames = {};
    Drawing = nullptr;
    ClassIcons = {};
    SkillButtons = {};
    Num = Hint = HintNum = {};
    LivePlus = LiveNum = {};
    if (active_info_panel == this) active_info_panel = nullptr;
}

// The unit is looked up by id at each use and no pointer is kept between calls. Callers must
// handle null, which is the result for id 0.
pjednotka TInfo::Unit() const { return UnitId > 0 ? unit_by_id(UnitId) : nullptr; }

// Zeroing LastUnitId as well matters: choosing the same unit again then differs from it, so Paint
// fills the panel anew.
void TInfo::Clear() {
    UnitId = LastUnitId = 0;
    for (TDXImageFrame* f : Frames) f->Hide();
    for (TDXImage* i : ClassIcons) i->Hide();
    for (TDXImageButton* b : SkillButtons) b->Hide();
    for (auto* labels : {&Num, &Hint, &HintNum})
        for (TDXLabel* l : *labels) l->SetCaption(u"");
    for (auto* labels : {&LivePlus, &LiveNum})
        for (TDXLabel* l : *labels) l->SetCaption(u"");
    Invalidate();
}

// Loads what depends on screen width and interface style. Widths other than 640 and 800 use the
// 1024 templates. All frames end up hidden, and LayoutRows shows the one that fits the unit.
void TInfo::Layout() {
    Prefix = screen_width == 640 ? "640" : screen_width == 800 ? "800" : "1024";
    static constexpr const char* frame_templates[4] = {"_InfoHuman", "_InfoVehicle", "_InfoBuilding", "_InfoHumanSkill"};
    for (size_t n = 0; n < 4; ++n) {
        OElement window;
        get_template_element(Prefix + frame_templates[n], "window", window);
        Frames[n]->ApplyElement(window, true);
        Frames[n]->Hide();
    }
    LifeGreen = load_picture("lifeg.tga");
    LifeYellow = load_picture("lifey.tga");
    LifeRed = load_picture("lifer.tga");
    LevelBar = load_picture(Prefix + "levelbar.tga");
    LevelBarEmpty = load_picture(Prefix + "levelbarempty.tga");
    for (size_t n = 0; n < Bars.size(); ++n) Bars[n] = load_picture(bar_files[n]);
    // Needs Prefix, which is set at the top of this method.
    LayoutClassIcons();
    for (TDXImageButton* b : SkillButtons) b->Hide();
    LayoutKey = screen_width * interface_style;
}

// Prepares either the skill buttons or the class icons, depending on SkillMode. Icons are left
// hidden here; Paint shows the one that matches the person's class type.
void TInfo::LayoutClassIcons() {
    for (int32_t i = 1; i <= 4; ++i) {
        const std::string element = "prof" + std::to_string(i);
        if (SkillMode) {
            ClassIcons[size_t(i - 1)]->Hide();
            SkillButtons[size_t(i - 1)]->ReapplyElement(Prefix + "_InfoHumanSkill", element, u"");
            continue;
        }
        OElement e;
        get_template_element(Prefix + "_InfoHuman", element, e);
        // The icon is placed and loaded anew (kept as a control: this runs inside a paint).
        TDXImage* icon = ClassIcons[size_t(i - 1)];
        icon->SetBounds(e.X, e.Y, 0, 0);
        icon->LoadImage(picture_folder() + Prefix + class_icon_files[i - 1], 255);
        // The final size comes from the loaded picture, not from the template. HandleEvent uses
        // this height for its hover test, so it also decides how tall the sensitive area is.
        if (TSurf* s = icon->Surface.get(); activate_picture(s)) icon->SetBounds(e.X, e.Y, s->width, s->height);
        icon->Hide();
    }
}

// Places the five text rows and stores the elements that the drawing code reads later. The
// template name is Prefix plus a suffix for the unit's kind, so a person in SkillMode at width 800
// uses "800_InfoHumanSkill".
void TInfo::LayoutRows(pjednotka unit) {
    std::string name = Prefix;
    if (unit->kind == kind_person) name += SkillMode ? "_InfoHumanSkill" : "_InfoHuman";
    else if (unit->kind == kind_vehicle) name += "_InfoVehicle";
    else name += "_InfoBuilding";
    for (int32_t n = 1; n <= 5; ++n) {
        OElement hint, hintnum, number;
        get_template_element(name, "hint" + std::to_string(n), hint);
        get_template_element(name, "hintnum" + std::to_string(n), hintnum);
        place(Hint[size_t(n - 1)], hint);
        place(HintNum[size_t(n - 1)], hintnum);
        // Buildings have no number labels to place; Paint hides them for that kind.
        if (unit->kind != kind_building) {
            get_template_element(name, "number" + std::to_string(n), number);
            TDXLabel* l = Num[size_t(n - 1)];
            l->SetBounds(number.X, number.Y, number.Width, number.Height);
            // The number takes its font and colour from the row's hint element, not from its own.
            font_from(l, hint);
            l->Flags = bottom_centred;
        }
    }
    // Everything that depends on the kind is hidden first, so nothing of the previous unit's
    // layout stays visible when the branches below show their part.
    for (TDXImageFrame* f : Frames) f->Hide();
    for (auto* labels : {&LivePlus, &LiveNum})
        for (TDXLabel* l : *labels) l->Hide();
    get_template_element(name, "picture1", Picture1);
    get_template_element(name, "lives1", Lives1);
    if (unit->kind == kind_person) {
        get_template_element(name, "skill", SkillElement);
        if (!SkillMode) {
            Frames[0]->Show();
            return;
        }
        get_template_element(name, "expbar", ExpBar);
        OElement plus, value;
        get_template_element(name, "exp+", plus);
        get_template_element(name, "expvalue", value);
        for (int32_t i = 1; i <= 4; ++i) {
            // The template describes the first row only; the others follow at multiples of the
            // skill element's height. With a height of 20, row 3 lies 40 lower. DrawSkills uses
            // the same spacing, so labels and bars stay aligned.
            const int32_t dy = (i - 1) * SkillElement.Height;
            TDXLabel* p = LivePlus[size_t(i - 1)];
            TDXLabel* v = LiveNum[size_t(i - 1)];
            p->Left = plus.X;
            p->Top = plus.Y + dy;
            font_from(p, plus);
            v->Left = value.X;
            v->Top = value.Y + dy;
            font_from(v, value);
            p->Show();
            v->Show();
        }
        Frames[3]->Show();
    } else if (unit->kind == kind_vehicle) {
        get_template_element(name, "picture2", Picture2);
        get_template_element(name, "lives2", Lives2);
        Frames[1]->Show();
    } else {
        Frames[2]->Show();
    }
}

// Writes all five rows, empty ones included, which is how an earlier breakdown or another unit's
// text is wiped. Paint calls it for a new unit and HandleEvent on each mouse move over a shown
// unit.
void TInfo::UpdateTexts(pjednotka unit) {
    std::array<std::u16string, 5> text, value;
    if (unit->kind == kind_person) {
        text[0] = human_name_text(unit);
        text[1] = human_class_text(unit);
    } else if (unit->kind == kind_vehicle) {
        text[0] = chassis_name_text(unit);
        text[1] = engine_name_text(unit);
        text[2] = weapon_name_text(unit);
        text[3] = control_mode_text(unit);
        text[4] = operator_name_text(unit);
    } else if (unit->kind == kind_building) {
        const int32_t kind = unit_building_kind(unit);
        if (kind >= 0 && kind <= def_building_texts_last)
            text[0] = apply_nation_word_variant(def_building_texts[size_t(kind)]);
        value[0] = num(unit->level);
        // The side's upgrade is shown apart from the level: level 3 with an upgrade of 2 reads
        // "3+2", and without an upgrade just "3".
        if (const int32_t up = upgrade_value(7, unit->side); up != 0) value[0] += u"+" + num(up);
        value[1] = num(unit->armour);
        const tdefbuilding* def = building_def(unit->btype);
        // The sign of the definition's power selects the pair of figures: positive shows demand
        // and consumption, negative output and production. Zero leaves the row empty.
        if (def && def->power > 0)
            value[2] = num(building_power_demand(unit)) + u"/" + num(building_power_consumption(unit));
        else if (def && def->power < 0)
            value[2] = num(building_power_output(unit)) + u"/" + num(building_power_production(unit));
        if (def && def->persons != 0) value[3] = num(unit->occupant_count) + u"/" + num(def->persons);
    }
    for (size_t n = 0; n < 5; ++n) {
        Hint[n]->SetCaption(text[n]);
        HintNum[n]->SetCaption(value[n]);
    }
}

void TInfo::Paint() {
    // The drawing layer covers the panel (bounds set from outside do not reach it).
    if (Drawing && (Drawing->Width != Width || Drawing->Height != Height)) Drawing->SetBounds(0, 0, Width, Height);
    // The key is the product of width and style, so a change that alters it reloads the pictures.
    // This must come before LayoutRows, which needs Prefix.
    if (LayoutKey < 0 || LayoutKey != screen_width * interface_style) Layout();
    pjednotka unit = Unit();
    // Labels are filled once per chosen unit, not at each paint. A change in speed, armour or
    // attack strength shows up here only after LastUnitId differs from UnitId again.
    if (unit && UnitId != LastUnitId) {
        LayoutRows(unit);
        if (unit->kind == kind_person || unit->kind == kind_vehicle) {
            const bool person = unit->kind == kind_person;
            Num[0]->SetCaption(num(unit->speed));
            Num[1]->SetCaption(num(unit->armour));
            // Strengths 1 to 3 go to Num[2] to Num[4], after speed and armour. ValueBreakdown
            // numbers the same labels 1 to 5.
            for (int32_t c = 1; c <= 3; ++c)
                Num[size_t(c + 1)]->SetCaption(
                    num(person ? human_attack_strength(unit, c) : vehicle_attack_strength(unit, c)));
            for (TDXLabel* l : Num) l->Show();
            for (TDXImage* i : ClassIcons) i->Hide();
            if (person) {
                const int32_t type = human_class_type(unit);
                if (!SkillMode && type >= 1 && type <= 4) ClassIcons[size_t(type - 1)]->Show();
                for (TDXImageButton* b : SkillButtons) b->SetVisible(SkillMode);
                // Clicks the button of the skill that is already chosen, so the new unit starts
                // with that choice applied.
                if (SkillMode && skills_up_skill >= 1 && skills_up_skill <= 4)
                    SkillButtons[size_t(skills_up_skill - 1)]->Click();
            } else {
                for (TDXImageButton* b : SkillButtons) b->Hide();
            }
        } else {
            for (TDXImage* i : ClassIcons) i->Hide();
            for (TDXLabel* l : Num) l->Hide();
            for (TDXImageButton* b : SkillButtons) b->Hide();
        }
        UpdateTexts(unit);
        LastUnitId = UnitId;
    }
}

void TInfo::Changed() {
    TDXControl::Changed();
    if (Drawing) Drawing->SetBounds(0, 0, Width, Height);
}

// The drawing child's canvas is preferred; the panel's own is used while no child exists. Every
// successful LockLayer on it must be followed by Unlock.
TDXCanvas* TInfo::Pen() const { return Drawing ? Drawing->Canvas.get() : Canvas.get(); }

void TInfoDrawing::Paint() {
    if (Owner) Owner->DrawContent();
}

// Runs from the child's Paint and picks what to draw by kind. A vehicle gets a second picture and
// health bar for its driver, if it has one.
void TInfo::DrawContent() {
    pjednotka unit = Unit();
    if (!unit) return;
    if (unit->kind == kind_person) {
        DrawSkills(unit);
    } else if (unit->kind == kind_vehicle) {
        DrawPicture(unit, Picture1, Lives1);
        if (unit->driver) DrawPicture(unit->driver, Picture2, Lives2);
    } else if (unit->kind == kind_building) {
        DrawPicture(unit, Picture1, Lives1);
    }
}

// Draws the unit's face scaled to the picture element, then its health bar. A null unit or an id
// of 0 or less draws nothing and asks for a refill of the team review instead.
void TInfo::DrawPicture(pjednotka unit, const OElement& picture, const OElement& lives) {
    if (!unit || unit->id <= 0) {
        request_team_review_refill();
        return;
    }
    auto& faces = unit_faces();
    if (size_t(unit->id) < faces.size()) {
        tunitimage& image = faces[size_t(unit->id)];
        // Faces are made on first use; a width of 0 marks one not made yet. The reference is held
        // across this call, so the call must not move the list's storage.
        if (image.width == 0) make_unit_image(unit->id);
        tlayer scaled;
        get_unit_image_scaled(image, picture.Width, picture.Height, scaled);
        if (scaled.width > 0 && Pen()->LockLayer()) {
            Pen()->DrawLayer(&scaled, picture.X, picture.Y, 0, 0, scaled.width, scaled.height, 0, -1);
            Pen()->Unlock();
        }
    }
    const thealthbar bar = health_bar(unit->hp, unit->max_hp, lives.Width);
    const tlayer* layer = bar.colour == 0 ? LifeGreen.get() : bar.colour == 1 ? LifeYellow.get() : LifeRed.get();
    // A negative colour, a missing picture or a zero length means no bar.
    if (bar.colour < 0 || !layer || !layer->pixels || bar.width <= 0) return;
    if (Pen()->LockLayer()) {
        Pen()->DrawLayer(layer, lives.X, lives.Y, 0, 0, std::min(bar.width, layer->width), layer->height,
                          surface_key, picture_key);
        Pen()->Unlock();
    }
}

// Also the height of the clickable and hover area of a skill row. Without the plain bar picture it
// is 0 and no row can be hit.
int32_t TInfo::BarHeight() const {
    const tlayer* plain = Bars[bar_plain].get();
    return plain ? plain->height : 0;
}

void TInfo::DrawBar(const tlayer* bar, int32_t x, int32_t y, int32_t level) {
    // A level from a campaign file above 10 would read past the bar picture.
    level = std::clamp(level, 0, 10);
    if (!bar || !bar->pixels || level == 0) return;
    // The division comes first, so each level adds the same whole number of pixels: a picture 105
    // wide gives 10 per level and 30 at level 3. A picture narrower than 10 draws nothing.
    const int32_t w = bar->width / 10 * level;
    if (w <= 0 || !Pen()->LockLayer()) return;
    Pen()->DrawLayer(bar, x, y, 0, 0, w, bar->height, surface_key, picture_key);
    Pen()->Unlock();
}

void TInfo::DrawSkills(pjednotka unit) {
    DrawPicture(unit, Picture1, Lives1);
    const int32_t x = SkillElement.X;
    const int32_t row = SkillElement.Height;
    const int32_t class_row = human_class_type(unit);
    // The plain view shows current levels only, with the bar of the person's own class type
    // highlighted. Skills at level 0 get no bar.
    if (!SkillMode) {
        for (int32_t k = 1; k <= 4; ++k) {
            const int32_t level = unit->skills[size_t(k)];
            if (level <= 0) continue;
            DrawBar((k == class_row ? Bars[bar_aktold] : Bars[bar_plain]).get(), x, SkillElement.Y + (k - 1) * row, level);
        }
        return;
    }
    const bool chosen_valid = skills_up_skill >= 1 && skills_up_skill <= 4;
    if (skills_up_experience < 0 && chosen_valid) return;
    // Levels and experience as they would be if the chosen skill received the experience. It is
    // computed once, since every row reads from it.
    const tskillpreview chosen = recompute_unit_skill_levels(unit, skills_up_skill, skills_up_experience);
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t y = SkillElement.Y + (k - 1) * row;
        const bool is_chosen = k == skills_up_skill;
        const int32_t c = unit->skills[size_t(k)];
        const int32_t n = chosen.levels[size_t(k)];
        // The level this skill would reach if it were chosen instead. It gets its own bar only
        // when it differs from both the current and the previewed level.
        const int32_t r = recompute_unit_skill_levels(unit, k, skills_up_experience).levels[size_t(k)];
        if (!is_chosen && r != c && r != n) DrawBar(Bars[bar_oldrel].get(), x, y, r);
        if (n != c) DrawBar((is_chosen ? Bars[bar_aktnew] : Bars[bar_oldnew]).get(), x, y, n);
        // The current level is drawn last and covers the left part of the bars beneath. With
        // current 3, preview 4 and alternative 6 on a picture 100 wide, the current bar fills 0 to
        // 30, the preview shows from 30 to 40 and the alternative from 40 to 60.
        DrawBar((is_chosen ? Bars[bar_aktold] : Bars[bar_old]).get(), x, y, c);
        const int32_t e = chosen.experience[size_t(k)];
        // Thirty units of stored experience make one displayed point, and the rest is dropped: a
        // gain of 95 reads "+3".
        LivePlus[size_t(k - 1)]->SetCaption(u"+" + num((e - unit->experience[size_t(k)]) / 30));
        const int32_t points = e / 30;
        const auto [lo, hi] = level_bracket(points);
        LiveNum[size_t(k - 1)]->SetCaption(num(points) + u"/" + num(hi));
        const int32_t ey = ExpBar.Y + (k - 1) * row;
        if (LevelBarEmpty && LevelBarEmpty->pixels && Pen()->LockLayer()) {
            Pen()->DrawLayer(LevelBarEmpty.get(), ExpBar.X, ey, 0, 0, LevelBarEmpty->width, LevelBarEmpty->height,
                              surface_key, picture_key);
            Pen()->Unlock();
        }
        // Limited to the picture's width so the draw does not read past it; a missing picture
        // gives 0 and skips the bar.
        const int32_t w = std::min(level_bar_width(ExpBar.Width, points, lo, hi), LevelBar ? LevelBar->width : 0);
        if (LevelBar && LevelBar->pixels && w > 0 && Pen()->LockLayer()) {
            Pen()->DrawLayer(LevelBar.get(), ExpBar.X, ey, 0, 0, w, LevelBar->height, surface_key,
                              picture_key);
            Pen()->Unlock();
        }
    }
}

// Replaces the text rows with the parts that make up number n. The first row is blanked and the
// parts go to rows 2 to 5, so all five are overwritten.
void TInfo::ValueBreakdown(pjednotka unit, int32_t n) {
    Hint[0]->SetCaption(u"");
    HintNum[0]->SetCaption(u"");
    for (int32_t r = 1; r <= 4; ++r) {
        const tinforow row = unit->kind == kind_person ? human_info_row(unit, n, r) : vehicle_info_row(unit, n, r);
        Hint[size_t(r)]->SetCaption(row.label);
        HintNum[size_t(r)]->SetCaption(row.value);
    }
}

// Fills only rows 2 to 4 after blanking the first. The fifth row is already empty because
// HandleEvent calls UpdateTexts beforehand, which gives a person no fifth text.
void TInfo::SkillBreakdown(pjednotka unit, int32_t skill) {
    Hint[0]->SetCaption(u"");
    HintNum[0]->SetCaption(u"");
    for (int32_t r = 1; r <= 3; ++r) {
        const tinforow row = human_skill_info_row(unit, skill, r);
        Hint[size_t(r)]->SetCaption(row.label);
        HintNum[size_t(r)]->SetCaption(row.value);
    }
}

// In SkillMode a left click on a skill row acts as its button and is consumed. Mouse moves only
// change texts and tooltips and return false. Without a unit, or for events other than the mouse,
// the base class decides.
bool TInfo::HandleEvent(const tdxevent& event) {
    pjednotka unit = Unit();
    if (!event.is_mouse || !unit) return TDXControl::HandleEvent(event);
    const int32_t bar_height = BarHeight();
    auto in_row = [&](int32_t k) {
        const int32_t top = SkillElement.Y + (k - 1) * SkillElement.Height;
        return event.X >= SkillElement.X && event.X < SkillElement.X + SkillElement.Width && event.Y >= top &&
               event.Y < top + bar_height;
    };
    if (event.kind == ev_left_down && SkillMode) {
        for (int32_t k = 1; k <= 4; ++k)
            if (in_row(k) && SkillButtons[size_t(k - 1)]->Enabled) {
                SkillButtons[size_t(k - 1)]->Click();
                return true;
            }
        return false;
    }
    if (event.kind != ev_mouse_move) return false;
    // Restores the normal rows first; when the pointer is over nothing special, this is what
    // removes the last breakdown.
    UpdateTexts(unit);
    const bool person = unit->kind == kind_person;
    for (int32_t i = 1; i <= 4; ++i) {
        const TDXImage* icon = ClassIcons[size_t(i - 1)];
        // The area is widened by the skill element's width, so hovering over the bar beside the
        // icon works like the icon itself.
        const bool over_icon = event.X >= icon->Left && event.Y >= icon->Top &&
                               event.X < icon->Left + icon->Width + SkillElement.Width &&
                               event.Y < icon->Top + icon->Height;
        if (person && (over_icon || (SkillMode && in_row(i)))) {
            SkillBreakdown(unit, i);
            return false;
        }
    }
    if (unit->kind == kind_person || unit->kind == kind_vehicle)
        for (int32_t n = 1; n <= 5; ++n)
            if (Num[size_t(n - 1)]->Visible && inside(Num[size_t(n - 1)], event.X, event.Y)) {
                ValueBreakdown(unit, n);
                return false;
            }
    // Indexed by button; the ids are not in ascending order, so the second button shows text 668
    // and the third 667.
    static constexpr int32_t button_tips[4] = {666, 668, 667, 669};
    for (int32_t k = 0; k < 4; ++k)
        if (SkillButtons[size_t(k)]->Visible && inside(SkillButtons[size_t(k)], event.X, event.Y)) {
            show_timed_tooltip(SkillButtons[size_t(k)], get_lang_text(button_tips[k]));
            return false;
        }
    if (SkillMode)
        for (size_t k = 0; k < 4; ++k) {
            for (auto [label, tip] : {std::pair{LivePlus[k], 670}, std::pair{LiveNum[k], 671}})
                if (label->Visible && inside(label, event.X, event.Y)) {
                    hot_control = label;
                    show_timed_tooltip(label, get_lang_text(tip));
                    return false;
                }
        }
    return false;
}

}  // namespace vnta
