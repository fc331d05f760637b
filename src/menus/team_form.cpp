/*
 * Lets the player put together a team for a mission and checks it against the script's limits.
 * run_team_selection fills the form from the script's four panels, shows it modally and writes the
 * panels back in their new order. Persons are tfaceitem objects owned by OwnedItems; the face
 * panels hold bare pointers, so moving a person moves a pointer and clearing has to empty the
 * panels first. Each move or change of class ends in Check, whose texts appear on the form and
 * decide whether OK closes it. Groups are numbered 2 to 5 and stored at index 0 to 3.
 */
#include "menus/team_form.hpp"

#include <algorithm>
#include <utility>

#include "base/language_texts.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/menu_forms.hpp"
#include "menus/team_info_panel.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "script/campaign_screens.hpp"
#include "sim/building_occupants.hpp"
#include "ui/dialogs.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/def_texts.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

// Set by FormCreate and cleared by Done; run_team_selection finds the form through it.
TTeamForm* team_form = nullptr;

namespace {

// The class of each class button S1..S7 (its command is 997 + class).
constexpr int32_t button_classes[7] = {1, 2, 3, 4, 5, 8, 9};
constexpr const char* class_elements[7] = {"vojak", "inzenyr", "mechanik", "vedec", "sniper", "mortarer", "bazuker"};
// By group number less 2: group 3 is "selected" and group 4 "selectable", the two between which
// persons move.
constexpr const char* group_elements[4] = {"non-unselectable", "selected", "selectable", "unselectable"};
constexpr const char* sort_elements[5] = {"sold", "eng", "mech", "sci", "prof"};
// In step with sort_elements. Both serve the two rows of boxes by (n - 1) % 5, so box 7 has the
// tip 648 just like box 2.
constexpr int32_t sort_tips[5] = {647, 648, 650, 649, 755};

std::u16string num(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }
std::u16string digit(int32_t n) { return num(n); }

// Left and upper edge count as inside, right and lower edge do not; a null or hidden control holds
// no point, so it gets no tooltip either.
bool inside(const TDXControl* c, int32_t x, int32_t y) {
    return c && c->Visible && x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

std::u16string class_name(int32_t c) {
    // A number outside the table gives an empty name instead of reading beyond it.
    return c >= 0 && c <= def_class_texts_last ? def_class_texts[size_t(c)] : std::u16string();
}

std::u16string check_text(int32_t id, const std::vector<std::u16string>& arguments) {
    return fill_placeholders(get_lang_text(id), arguments);
}

void font_from(TDXLabel* label, const OElement& element) {
    if (element.ColorEntry.empty()) return;
    try {
        int32_t colour = 0;
        // When the lookup throws, none of the three assignments has happened, so the label's look
        // is never half changed.
        label->Canvas->Font = get_ui_color_font(element.ColorEntry, colour);
        label->TextColor = colour;
        label->UseScheme = false;
    } catch (const Exception&) {
        // an entry the colours lack keeps the label's look
    }
}

void place_label(TDXLabel* label, const OElement& element, uint16_t flags) {
    label->SetBounds(element.X, element.Y, element.Width, element.Height);
    label->Flags = flags;
    font_from(label, element);
}

// Takes the indices 1 to 4, the same that serve as sort keys.
int32_t skill_sum(pjednotka p) { return p->skills[1] + p->skills[2] + p->skills[3] + p->skills[4]; }

}  // namespace

// ---- the check ----

std::u16string fill_placeholders(std::u16string text, const std::vector<std::u16string>& arguments) {
    // The search goes on behind the inserted text, so a "%s" within an argument is not filled in
    // again. "%s to %s" with "2" and "5" becomes "2 to 5". Surplus arguments are ignored, and
    // surplus placeholders stay in the text.
    size_t from = 0;
    for (const std::u16string& argument : arguments) {
        const size_t at = text.find(u"%s", from);
        if (at == std::u16string::npos) break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

std::vector<std::u16string> team_check(const tteamlimits& limits,
                                       const std::array<int32_t, team_classes + 1>& class_counts, int32_t team_count) {
    // The text on the team's size comes first when there is one, then the classes in rising order.
    // An empty result means that the team is accepted.
    std::vector<std::u16string> texts;
    const int32_t lo = limits.team_minimum, hi = limits.team_maximum, n = team_count;
    // At most one text on the size. A maximum from 1000 up counts as no limit and is not shown: 3
    // to 6 with 2 persons gives text 729 with both numbers, 3 to 1000 gives text 721 with the 3
    // alone.
    if (lo == hi && n != lo) texts.push_back(check_text(728, {num(lo)}));
    else if (n < lo) texts.push_back(hi < 1000 ? check_text(729, {num(lo), num(hi)}) : check_text(721, {num(lo)}));
    else if (n > hi) texts.push_back(lo > 0 ? check_text(729, {num(lo), num(hi)}) : check_text(722, {num(hi)}));
    // Ends as soon as the form's lines are used up; further classes are reported once earlier ones
    // are put right.
    for (int32_t c = 1; c <= team_classes && texts.size() < size_t(team_check_texts); ++c) {
        const int32_t m = limits.minimum[size_t(c)], M = limits.maximum[size_t(c)], k = class_counts[size_t(c)];
        const std::u16string name = class_name(c);
        // At most one text per class, the exact number being tested first. With limits 2 and 2 and
        // one person it is 727; with 0 and 0 and one person 726; with 1 and 3 and nobody 725; with
        // 0 and 2 and three persons 724. The order matters: after the first two tests the others
        // need not tell equal limits apart.
        if (m == M && m != 0 && k != m) texts.push_back(check_text(727, {num(m), name}));
        else if (m == 0 && M == 0 && k > 0) texts.push_back(check_text(726, {name}));
        else if (m > 0 && k < m)
            texts.push_back(M < 1000 ? check_text(725, {num(m), num(M), name}) : check_text(723, {num(m), name}));
        else if (M < 1000 && k > M)
            texts.push_back(m > 0 ? check_text(725, {num(m), num(M), name}) : check_text(724, {num(M), name}));
    }
    return texts;
}

// ---- the form ----

void TTeamForm::FormCreate() {
    // From here on the script's team selection can find the form.
    team_form = this;
    Frame = Create<TDXImageFrame>(this, 0, 0, 0, 0, u"TeamForm");
    Frame->Show();
    auto button = [this](std::u16string name, int32_t command) {
        auto* b = Create<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|" + name);
        b->SetCommand(command);
        b->Show();
        return b;
    };
    HireButton = button(u"$Hire", 716);
    RemoveButton = button(u"$Remo", 717);
    OK = button(get_lang_text(485) + u"$2", 485);
    Cancel = button(get_lang_text(486) + u"$3", 486);
    // The command carries the class: S6 gets 997 + 8 = 1005, and Command subtracts 997 again.
    for (int32_t s = 1; s <= 7; ++s) ClassButtons[size_t(s - 1)] = button(u"$S" + digit(s), 997 + button_classes[s - 1]);
    InfoPanel = Create<TInfo>(this, 0, 0, 0, 0, u"TeamFormInfoPanel");
    InfoPanel->Show();
    Caption = Create<TDXLabel>(this, 0, 0, 0, 0, u"TeamFormCaption");
    HintLabel = Create<TDXLabel>(this, 0, 0, 0, 0, u"TeamFormHint");
    MyTeam = Create<TDXLabel>(this, 0, 0, 0, 0, u"MyTeam");
    ToMyTeam = Create<TDXLabel>(this, 0, 0, 0, 0, u"ToMyTeam");
    for (TDXLabel* l : {Caption, HintLabel, MyTeam, ToMyTeam}) l->Show();
    // Made in this order but stored by number, so group 5 lands at index 3 although it is made
    // second.
    for (int32_t g : {2, 5, 3, 4}) {
        auto* panel = Create<TFacePanel>(this, 0, 0, 0, 0, u"TeamFormPanel" + digit(g));
        panel->Show();
        Groups[size_t(g - 2)] = panel;
    }
    for (int32_t n = 1; n <= 10; ++n) {
        // Boxes 1 to 5 sort group 3 and boxes 6 to 10 group 4; box 7 is named "$A2".
        const std::u16string name = n <= 5 ? u"TeamForm:|$M" + digit(n) : u"TeamForm:|$A" + digit(n - 5);
        auto* box = Create<TDXImageCheckbox>(this, 0, 0, 0, 0, name);
        box->Show();
        SortBoxes[size_t(n - 1)] = box;
    }
    for (int32_t n = 1; n <= team_check_texts; ++n) {
        CheckLabels[size_t(n - 1)] = Create<TDXLabel>(this, 0, 0, 0, 0, u"TeamForm Test" + digit(n));
        CheckLabels[size_t(n - 1)]->Show();
    }
    DropFace = Create<TFace>(this, 0, 0, 40, 50, u"DropFace");
    DropFace->Hide();
    Allowed.fill(0);
    Limits = tteamlimits{};
    // 1000 means no limit to team_check, whereas a minimum and a maximum of 0 would forbid the
    // class.
    Limits.maximum.fill(1000);
    LayoutKey = -1;
    register_layout_mark(&LayoutKey);
}

void TTeamForm::Done() {
    unregister_layout_mark(&LayoutKey);
    // Left alone when another form has taken the place meanwhile.
    if (team_form == this) team_form = nullptr;
    // The children may be gone already (a screen frees its tree innermost first): only the
    // pointers are compared, nothing of them is read.
    if (active_info_panel == InfoPanel) active_info_panel = nullptr;
    free_form_children(this);
    // After the children, since the panels hold pointers to these items.
    OwnedItems.clear();
    Current = nullptr;
    Frame = nullptr;
    ClassButtons = {};
    OK = HireButton = RemoveButton = Cancel = nullptr;
    CheckLabels = {};
    InfoPanel = nullptr;
    Groups = {};
    Caption = HintLabel = MyTeam = ToMyTeam = nullptr;
    DropFace = nullptr;
    SortBoxes = {};
}

void TTeamForm::Layout() {
    // Widths other than 640 and 800 use the template for 1024.
    const std::string t = std::string(screen_width == 640 ? "640_" : screen_width == 800 ? "800_" : "1024_") + "Teamform";
    OElement e;
    get_template_element(t, "window", e);
    Frame->ApplyElement(e, true);
    // Without its template the form keeps the size it was made with.
    if (Frame->Width > 0 && Frame->Height > 0) SetBounds(Left, Top, Frame->Width, Frame->Height);
    HireButton->ReapplyElement(t, "select", u"");
    RemoveButton->ReapplyElement(t, "unselect", u"");
    OK->ReapplyElement(t, "ok", get_lang_text(485));
    Cancel->ReapplyElement(t, "cancel", get_lang_text(486));
    // A class button is labelled with its class's name.
    for (size_t s = 0; s < 7; ++s) ClassButtons[s]->ReapplyElement(t, class_elements[s], class_name(button_classes[s]));
    OElement info;
    get_template_element(t, "info", info);
    InfoPanel->SetBounds(info.X, info.Y, info.Width, info.Height);
    OElement hint, why, caption, selected, to_select;
    get_template_element(t, "hint", hint);
    place_label(HintLabel, hint, 16);
    get_template_element(t, "why", why);
    // All lines get the same place here; Check later moves the visible ones below each other.
    for (TDXLabel* l : CheckLabels) place_label(l, why, 4);
    get_template_element(t, "caption", caption);
    place_label(Caption, caption, 20);
    Caption->SetCaption(get_lang_text(715));
    get_template_element(t, "selected_people", selected);
    place_label(MyTeam, selected, 16);
    MyTeam->SetCaption(get_lang_text(719));
    get_template_element(t, "to_select", to_select);
    place_label(ToMyTeam, to_select, 16);
    ToMyTeam->SetCaption(get_lang_text(720));
    for (size_t g = 0; g < 4; ++g) {
        OElement area;
        get_template_element(t, group_elements[g], area);
        Groups[g]->SetBounds(area.X, area.Y, area.Width, area.Height);
    }
    for (int32_t n = 1; n <= 10; ++n) {
        OElement box;
        const std::string element = std::string(n <= 5 ? "sortmyteam " : "sortapeople ") + sort_elements[(n - 1) % 5];
        get_template_element(t, element, box);
        SortBoxes[size_t(n - 1)]->ApplyElement(box, true);
        // The number is captured by value, so each box reports itself as 1 to 10.
        SortBoxes[size_t(n - 1)]->OnChange = [this, n](TDXControl*) { SortBoxChanged(n); };
    }
    TFacePanel* g3 = Group(3);
    TFacePanel* g4 = Group(4);
    // Activating a face clicks the button, so it runs through the same Command as a click of the
    // player.
    g3->OnActivate = [](TDXForm* form, TFacePanel*) {
        if (auto* f = dynamic_cast<TTeamForm*>(form)) f->RemoveButton->Click();
    };
    g4->OnActivate = [](TDXForm* form, TFacePanel*) {
        if (auto* f = dynamic_cast<TTeamForm*>(form)) f->HireButton->Click();
    };
    g3->SetDragTarget(1, g4);
    g4->SetDragTarget(1, g3);
    LayoutKey = screen_width * interface_style;
    // Centres the form with the size it has just been given.
    Changed();
}

void TTeamForm::FormShow() {
    // FormCreate leaves the key at -1, so the first showing lays the form out in any case.
    if (LayoutKey < 0 || LayoutKey != screen_width * interface_style) Layout();
    InfoPanel->SkillMode = false;
    InfoPanel->Show();
    // Done takes this pointer back when it still names this form's panel.
    active_info_panel = InfoPanel;
    for (TFacePanel* p : Groups) {
        p->ItemIndex = -1;
        p->Relayout();
    }
    SortBoxes[0]->SetChecked(true);
    // Sorted explicitly as well, so newly added persons are in order whether or not the box
    // reports a change.
    Sort(Group(3), 1);
    SortBoxes[5]->SetChecked(true);
    Sort(Group(4), 1);
    // Hides the class, hire and remove buttons, as nobody is selected, and runs the first check of
    // the team.
    SelectItem(nullptr);
}

void TTeamForm::Changed() {
    TDXForm::Changed();
    if (desktop) {
        // With a desktop 1024 wide and a form 800 wide, Left becomes 112.
        Left = (desktop->Width - Width) / 2;
        Top = (desktop->Height - Height) / 2;
    }
}

void TTeamForm::ClearSelection() {
    if (InfoPanel) InfoPanel->Clear();
    // The panels are emptied before OwnedItems frees the items, so no panel is left with a pointer
    // to a freed one.
    for (TFacePanel* p : Groups) {
        p->Items.clear();
        p->Selection.clear();
        p->ItemIndex = -1;
    }
    OwnedItems.clear();
    Current = nullptr;
    Limits = tteamlimits{};
    Limits.minimum.fill(0);
    // Back to no upper limit; run_team_selection then writes the script's numbers over it.
    Limits.maximum.fill(1000);
    Allowed.fill(0);
}

void TTeamForm::AddPerson(int32_t group, int32_t unit, uint8_t change_class, uint8_t changeable) {
    TFacePanel* panel = Group(group);
    pjednotka u = unit_by_id(unit);
    // A unit that is 0, unknown or no person is passed over silently, and so is also absent from
    // the panels written back to the script.
    if (!panel || unit == 0 || !u || u->kind != kind_person) return;
    auto item = std::make_unique<tfaceitem>();
    item->unit = unit;
    item->change_class = change_class;
    item->changeable = changeable;
    panel->Items.push_back(item.get());
    // Ownership goes here, while the panel keeps the bare pointer taken before; it stays valid
    // when the vector grows, since only the unique_ptr moves.
    OwnedItems.push_back(std::move(item));
}

int32_t TTeamForm::GroupOf(const tfaceitem* item) const {
    // The result 0 means no item or one in no panel; it matches no group, so SelectItem then hides
    // both buttons.
    if (!item) return 0;
    for (int32_t g = 2; g <= 5; ++g) {
        const auto& items = Group(g)->Items;
        if (std::find(items.begin(), items.end(), item) != items.end()) return g;
    }
    return 0;
}

void TTeamForm::SelectItem(tfaceitem* item) {
    Current = item;
    // A class button needs all three: a selected person, that person's leave to change class, and
    // the class being allowed by the script.
    for (size_t s = 0; s < 7; ++s)
        ClassButtons[s]->SetVisible(item && item->change_class && Allowed[size_t(button_classes[s])]);
    const int32_t g = GroupOf(item);
    // Hiring is offered only from group 4 and removing only from group 3, so persons in groups 2
    // and 5 stay where they are.
    HireButton->SetVisible(g == 4 && item->changeable);
    RemoveButton->SetVisible(g == 3 && item->changeable);
    Check();
}

void TTeamForm::MoveItem(TFacePanel* from, TFacePanel* to) {
    // The index may be -1, or lie beyond the end after the panel's last person was moved away;
    // nothing is moved then.
    if (from->ItemIndex < 0 || from->ItemIndex >= static_cast<int32_t>(from->Items.size())) return;
    tfaceitem* item = from->Items[size_t(from->ItemIndex)];
    to->Items.push_back(item);
    // The moved person becomes the selected one of the target panel, and the Sort that follows in
    // Command keeps that selection.
    to->ItemIndex = static_cast<int32_t>(to->Items.size()) - 1;
    from->Items.erase(from->Items.begin() + from->ItemIndex);
    to->Relayout();
    from->Relayout();
}

void TTeamForm::ChangeClass(int32_t c) {
    if (!Current) return;
    if (pjednotka p = unit_by_id(Current->unit)) change_human_class(p, c);
    // Selected again to renew the check, since the new class changes the counts.
    SelectItem(Current);
    Invalidate();
}

void TTeamForm::Sort(TFacePanel* panel, int32_t key) {
    if (!panel) return;
    // The selection is remembered as a pointer, because its index is wrong after sorting.
    tfaceitem* current = panel->ItemIndex >= 0 && panel->ItemIndex < static_cast<int32_t>(panel->Items.size())
                             ? panel->Items[size_t(panel->ItemIndex)]
                             : nullptr;
    // Skills are negated so that the highest comes first: 7 and 3 become -7 and -3. Other keys,
    // such as 5, sort by rising class number.
    auto primary = [key](pjednotka p) {
        return key >= 1 && key <= 4 ? -int32_t(p->skills[size_t(key)]) : int32_t(p->class_);
    };
    std::stable_sort(panel->Items.begin(), panel->Items.end(), [&](const tfaceitem* a, const tfaceitem* b) {
        pjednotka pa = unit_by_id(a->unit), pb = unit_by_id(b->unit);
        // Items whose unit is gone go to the end, and two of them count as equal, which gives the
        // sort a consistent order.
        if (!pa || !pb) return pa != nullptr && pb == nullptr;
        if (primary(pa) != primary(pb)) return primary(pa) < primary(pb);
        // Equal persons are ordered by the higher sum of skills; a further tie keeps the former
        // order, as the sort is stable.
        return skill_sum(pa) > skill_sum(pb);
    });
    if (current) {
        auto it = std::find(panel->Items.begin(), panel->Items.end(), current);
        panel->ItemIndex = static_cast<int32_t>(it - panel->Items.begin());
    }
    Invalidate();
    panel->Invalidate();
}

// Makes five check boxes act as one choice per group. Box 8, for instance, belongs to group 4 and
// has key 3.
void TTeamForm::SortBoxChanged(int32_t box) {
    TDXImageCheckbox* self = SortBoxes[size_t(box - 1)];
    const bool group3 = box <= 5;
    const int32_t key = (box - 1) % 5 + 1;
    int32_t& group_key = group3 ? SortKey3 : SortKey4;
    if (self->Checked) {
        // Stored before the others are unchecked, so that none of them still counts as the group's
        // active key.
        group_key = key;
        const int32_t first = group3 ? 1 : 6;
        const bool was_sorting = Sorting;
        Sorting = true;  // unchecking the others must not re-check them
        for (int32_t n = first; n < first + 5; ++n)
            if (n != box && SortBoxes[size_t(n - 1)]->Checked) SortBoxes[size_t(n - 1)]->SetChecked(false);
        Sorting = was_sorting;
        if (!Sorting) Sort(Group(group3 ? 3 : 4), key);
    } else if (key == group_key && !Sorting) {
        // The active box was unchecked by hand: it is checked again, so one order stays chosen.
        // The flag keeps the nested call from sorting.
        Sorting = true;
        self->SetChecked(true);
        Sorting = false;
    }
}

void TTeamForm::Check() {
    std::array<int32_t, team_classes + 1> counts{};
    // The class counts take in groups 2 and 3, while the team's size passed to team_check is that
    // of group 3 alone.
    for (int32_t g : {2, 3})
        for (const tfaceitem* item : Group(g)->Items)
            if (pjednotka p = unit_by_id(item->unit); p && p->class_ >= 1 && p->class_ <= team_classes) ++counts[p->class_];
    const std::vector<std::u16string> texts = team_check(Limits, counts, static_cast<int32_t>(Group(3)->Items.size()));
    // Filled from the front, so CheckTexts[0] is empty exactly when nothing is wrong, and OK
    // relies on that.
    for (size_t i = 0; i < CheckTexts.size(); ++i) {
        CheckTexts[i] = i < texts.size() ? texts[i] : std::u16string();
        TDXLabel* l = CheckLabels[i];
        l->SetCaption(CheckTexts[i]);
        l->SetVisible(!CheckTexts[i].empty());
        // Each visible line goes 2 pixels below the one before: a line at 400 with height 15 puts
        // the next at 417. The first stays where Layout placed it.
        if (i > 0 && l->Visible) l->Top = CheckLabels[i - 1]->Top + CheckLabels[i - 1]->Height + 2;
    }
    Invalidate();
}

void TTeamForm::Command(int32_t id) {
    switch (id) {
        case 716:
            MoveItem(Group(4), Group(3));
            // Only the receiving group is sorted, as taking a person out leaves the other's order
            // intact.
            Sort(Group(3), SortKey3);
            InfoPanel->Refresh();
            Check();
            if (Group(4)->Items.empty()) HireButton->Hide();
            break;
        case 717:
            MoveItem(Group(3), Group(4));
            Sort(Group(4), SortKey4);
            InfoPanel->Refresh();
            Check();
            if (Group(3)->Items.empty()) RemoveButton->Hide();
            break;
        case 485:
            // OK closes the form only without a complaint; otherwise the first text is shown and
            // the form stays open.
            if (CheckTexts[0].empty()) ModalResult = 485;
            else show_query_dialog(CheckTexts[0], std::vector<std::u16string>{get_lang_text(485)}, false);
            break;
        case 486: {
            const std::vector<std::u16string> answers{get_lang_text(483), get_lang_text(484)};
            if (show_query_dialog(get_lang_text(600), answers, false) == 0) {
                // Set only after the first answer to the question; with the other one the form
                // stays open and the mission's state is untouched.
                end_of_mission = -4;
                ModalResult = 486;
            }
            break;
        }
        // The commands of the seven class buttons; 1003 and 1004 are absent because classes 6 and
        // 7 have no button.
        case 998: case 999: case 1000: case 1001: case 1002: case 1005: case 1006:
            ChangeClass(id - 997);
            InfoPanel->Refresh();
            break;
        default: break;
    }
}

bool TTeamForm::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_mouse_move && HintLabel) {
        HintLabel->SetCaption(u"");
        for (int32_t n = 1; n <= 10; ++n)
            if (inside(SortBoxes[size_t(n - 1)], event.X, event.Y))
                show_timed_tooltip(SortBoxes[size_t(n - 1)], get_lang_text(sort_tips[(n - 1) % 5]));
        for (size_t s = 0; s < 7; ++s)
            if (inside(ClassButtons[s], event.X, event.Y))
                show_timed_tooltip(ClassButtons[s], get_lang_text(731 + int32_t(s)));
    }
    TDXForm::HandleEvent(event);
    // Reports false whatever the form's own handling returned.
    return false;
}

// ---- the script's screen ----

void run_team_selection(tteamselection& screen) {
    TTeamForm* form = team_form;
    // Checked first, so that the script's panels are not cleared without a form to fill them
    // again.
    if (!form) return;  // no form: the panels stay as the script filled them
    // The form is kept between selections, so persons and limits of the last one have to go first.
    form->ClearSelection();
    form->CaptionText = screen.title;
    form->Limits.team_minimum = screen.minimum;
    form->Limits.team_maximum = screen.maximum;
    // Panel 0 of the script is group 2 here, panel 3 is group 5.
    for (size_t panel = 0; panel < screen.panels.size(); ++panel)
        for (const tteamselection::tmember& m : screen.panels[panel])
            form->AddPerson(static_cast<int32_t>(panel) + 2, m.unit, m.change_class, m.changeable);
    for (int32_t c = 1; c <= team_classes; ++c) {
        form->Allowed[size_t(c)] = screen.class_marked[size_t(c)];
        form->Limits.minimum[size_t(c)] = screen.class_minimum[size_t(c)];
        form->Limits.maximum[size_t(c)] = screen.class_maximum[size_t(c)];
    }
    // Returns only when the dialog is closed; until then the script's panels are unchanged.
    form->ShowModal();
    // Written back for every modal result, cancel included. A change of class needs no copying, as
    // ChangeClass made it on the unit itself.
    for (size_t panel = 0; panel < screen.panels.size(); ++panel) {
        auto& members = screen.panels[panel];
        members.clear();
        // The member takes changeable before change_class, the reverse of AddPerson's arguments;
        // mixing them up would compile without complaint.
        for (const tfaceitem* item : form->Group(static_cast<int32_t>(panel) + 2)->Items)
            members.push_back({item->unit, item->changeable != 0, item->change_class != 0});
    }
}

}  // namespace vnta
