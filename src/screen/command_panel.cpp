/*
 * Shows the command icons of the current unit category as buttons and turns clicks on them into
 * commands or page changes. BuildButtons creates a button for each icon_table row that has a
 * width, and ShowPage then shows those in the page's icon set, copying their state from the table.
 * A click goes back to the panel: it opens a sub-menu, steps back a page, or sends the icon's key
 * to game_key_down. RequestedPage is the page of the unit's category and BuiltPage the one on
 * show; they differ while a sub-menu is open. update_command_panel keeps both in step with
 * command_category. Init must come before LoadPictures and BuildButtons, which use what it
 * creates.
 */
#include "screen/command_panel.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "screen/command_icon_rules.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/map_keys.hpp"
#include "screen/side_panels.hpp"
#include "sim/view_scroll.hpp"
#include "sound/game_sounds.hpp"
#include "ui/canvas.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_templates.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/input_state.hpp"
#include "world/selection_state.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// When set, gets the click sound's file name in place of play_sound.
void (*command_panel_sound_hook)(std::string_view file) = nullptr;
// When set, its result replaces the screen mode's width in the choice of the factory box template.
int32_t (*command_panel_display_width)() = nullptr;

namespace {

// PlaceOptionButtons takes twice this margin off the panel's width, so the two places must change
// together.
constexpr int32_t option_button_left = 25;
constexpr int32_t option_button_pitch = 14;
constexpr int32_t option_button_height = 12;

// These are icon codes, not row indexes of icon_table; find_icon turns one into the other.
constexpr int32_t code_cancel = 0;
constexpr int32_t code_cancel2 = 1;
constexpr int32_t code_stop = 3;
constexpr int32_t code_construct_vehicle = 47;
constexpr int32_t code_rebuild_bunker = 72;
constexpr int32_t code_rebuild_turret = 73;
constexpr int32_t code_upgrade_building = 43;
constexpr int32_t code_upgrade_armory = 44;
constexpr int32_t code_lab_weapon = 160;
constexpr int32_t code_lab_opto = 165;
constexpr int32_t code_veh_build = 201;
constexpr int32_t code_place_weapon = 216;
constexpr int32_t code_place_weapon2 = 217;

// The upper levels of the upgrade-chain research icons: hidden rather than drawn disabled.
constexpr std::array<uint8_t, 14> upper_levels = {127, 128, 130, 131, 133, 134, 136, 137, 139, 140, 142, 143, 145, 146};

// Null when the skin has no such entry or the style lies outside its slots, so callers must test
// the result.
const tlayout_slot* layout_slot(std::string_view name) {
    const tlayout_entry* e = layout_table.find(name);
    if (!e || interface_style < 0 || interface_style >= int32_t(e->Slots.size())) return nullptr;
    return &e->Slots[size_t(interface_style)];
}

// Makes one UTF-16 unit of each byte, so it suits plain ASCII names and digits only.
std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// A code without a row gives a shared hidden state, so callers can read the result without a test.
const TIconState& row_state(int32_t code) {
    static const TIconState none;
    const int32_t r = find_icon(code);
    return r >= 0 ? icon_table[size_t(r)].state : none;
}

bool same_state(const TIconState& a, const TIconState& b) {
    return a.state == b.state && a.checked == b.checked && a.reason == b.reason;
}

// Text 370 with the three costs.
std::u16string cost_text(const tmaterials& c) { return format_lang_text(370, {c[1], c[2], c[3]}); }
// Drops the first two characters of the cost text, because its callers put their own line break
// before it; a text of two characters or fewer becomes empty.
std::u16string cost_line(const tmaterials& c) {
    const std::u16string t = cost_text(c);
    return t.size() > 2 ? t.substr(2) : std::u16string();
}
// Appends to out. A negative kind or a kind without a definition for the nation returns false and
// leaves out as it was.
bool building_cost_text(int32_t kind, int32_t nation, std::u16string& out) {
    const int32_t def = kind >= 0 ? find_building_def(kind, nation) : 0;
    if (def <= 0) return false;
    out += cost_text(building_cost(def));
    return true;
}

void play_click_sound(int32_t code) {
    const std::string file = std::string("Effects\\Interface\\") +
                             (code == code_cancel || code == code_cancel2 || code == code_stop ? "cancel.wav" : "funkce.wav");
    if (command_panel_sound_hook) {
        command_panel_sound_hook(file);
    } else {
        play_sound(file);
    }
}

}  // namespace

// ---- TCommButton ----

void TCommButton::SetPressedLook(bool value) {
    // Repainting is asked for only on a real change, as mouse moves during a hold call this again
    // and again.
    if (PressedLook == value) return;
    PressedLook = value;
    if (Panel) Panel->Invalidate();
}

void TCommButton::Paint() {
    if (!Canvas) return;
    // An icon without a picture is drawn as a frame around its hotkey letter, grey when disabled
    // and green otherwise.
    if (Picture == -1) {
        const bool disabled = State.state == 2;
        Canvas->FrameRect(5, 5, Width - 10, Height - 10, 2, disabled ? 0x404040 : 0x008000);
        if (Canvas->Lock()) {
            Canvas->TextOut(0, 0, Width, Height, text_centre | text_centre_block, std::u16string(1, HotKey),
                            disabled ? 0x606060 : 0x00CF00, -1, -1);
            Canvas->Unlock();
        }
        return;
    }
    // The style is checked before it indexes the slots; without a size or a sheet nothing is
    // drawn.
    const tlayout_slot* size = Panel && Panel->SizeParam && interface_style >= 0 && interface_style < 10
                                   ? &Panel->SizeParam->Slots[size_t(interface_style)]
                                   : nullptr;
    TSurf* sheet = Panel ? Panel->ButtonSheet.get() : nullptr;
    if (!size || !sheet || Width <= 0 || Height <= 0 || !activate_picture(sheet)) return;
    const int32_t A = size->Width, Hb = size->Height;
    int32_t column = 0;
    // Picture columns: 0 disabled, 1 enabled, 2 under the mouse, 3 done, 4 pressed or checked.
    // Pressed wins over the mouse being inside.
    if (State.state == 1) {
        column = PressedLook || State.checked ? 4 : MouseInside ? 2 : 1;
    } else if (State.state == 3) {
        column = 3;
    }
    int32_t sx = column * A;
    int32_t sy = Picture * Hb;
    // Pictures that don't fit in the sheet's height go on in its right half. With a height of 400
    // and cells of 40, picture 9 ends exactly at 400 and stays on the left, while picture 12
    // starts at 480 and is read at 80 in the right half.
    if (sheet->height > 0 && sy + Hb > sheet->height) {
        sy -= sheet->height;
        sx += sheet->width / 2;
    }
    // A half-width button shows the left half of its picture cell.
    Canvas->Draw(sheet, 0, 0, sx, sy, Half ? A / 2 : A, Hb);
}

// Builds the hint from the text, then the price. The order of the tests matters: the price of a
// vehicle or weapon design is added even to a disabled icon, while building prices come after the
// disabled return and so appear only for the other states.
std::u16string TCommButton::BuildPendingHint() const {
    std::u16string text = HintText;
    const auto& d = factory_choices.design;
    if (Code == code_construct_vehicle) {
        text += u'\r';
        text += cost_line(vehicle_cost(d[1], d[2], d[3], d[4]));
    } else if (Code == code_place_weapon || Code == code_place_weapon2) {
        text += u'\r';
        // With zeros for the other three parts the price covers the fourth design choice alone.
        text += cost_line(vehicle_cost(0, 0, 0, d[4]));
    }
    if (State.state == 2) {
        text += u"\r(" + State.reason + u")";
        return text;
    }
    const pjednotka shown = info_unit;
    if (!shown) return text;
    if (Code == code_rebuild_bunker || Code == code_rebuild_turret) {
        const int32_t def = find_building_def(Code == code_rebuild_bunker ? b_bunker : b_turret, shown->nation);
        if (def > 0) {
            tmaterials c = building_cost(def);
            const tmaterials5 refund = building_refund_value(shown, 0.5);
            // A rebuild shows the new building's cost less the refund for the present one,
            // material by material: a cost of 100 with a refund of 30 shows 70.
            for (size_t k = 1; k <= 3; ++k) c[k] -= refund[k];
            text += cost_text(c);
        }
        return text;
    }
    const int32_t placed = icon_building_kind(Code, false);
    if (placed != -1) {
        // For a person inside a building, the building's nation decides which definition is
        // priced, not the person's.
        const pjednotka whose = is_person(shown) && is_building(shown->inside) ? shown->inside : shown;
        building_cost_text(placed, whose->nation, text);
        return text;
    }
    if (!is_building(shown)) return text;
    if (Code == code_upgrade_building || Code == code_upgrade_armory) {
        const tdefbuilding* def = building_def(shown->btype);
        // A negative upgraded_to means there is no further level, so no price is added.
        if (def && def->upgraded_to >= 0) building_cost_text(def->upgraded_to, shown->nation, text);
    } else if (Code >= code_lab_weapon && Code <= code_lab_opto) {
        // Relies on the lab kinds being numbered in the order of their icon codes: 160 gives
        // b_lab_xenorium - 1, 161 gives b_lab_xenorium, and 165 gives b_lab_xenorium + 4.
        building_cost_text(b_lab_xenorium - 1 + (Code - code_lab_weapon), shown->nation, text);
    }
    return text;
}

// Returns true when the button has taken the event. A press makes the button hot_control and sets
// Holding; the command runs on release, and only if the mouse is still inside, so dragging off the
// button cancels it.
bool TCommButton::HandleEvent(const tdxevent& e) {
    if (e.is_mouse) {
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
        if (inside != MouseInside) {
            MouseInside = inside;
            Invalidate();
        }
    }
    switch (e.kind) {
        case ev_left_up:
            // A release that ends a press on another control is left to that control.
            if (hot_control != this) return false;
            show_command_hint(u"", 0);
            hot_control = nullptr;
            SetPressedLook(false);
            Holding = false;
            // The hold is fully ended before Click, since Click can change the page and hide this
            // very button.
            if (MouseInside) Click(e.shift);
            return true;
        case ev_mouse_move:
            if (Holding) {
                // During a hold the look follows the mouse: up when dragged outside, down again on
                // return.
                SetPressedLook(MouseInside);
            } else if (hot_control == nullptr || hot_control == this) {
                if (MouseInside) {
                    // The hint is built and its clock started only on entry, while hot_control is
                    // not yet this button. Further moves inside don't restart the wait.
                    if (hot_control != this && Row >= 0 && icon_table[size_t(Row)].hint > 0) {
                        PendingHint = BuildPendingHint();
                        HintTime = platform::tick_count();
                    }
                    hot_control = this;
                } else {
                    hot_control = nullptr;
                    show_command_hint(u"", 0);
                }
            }
            return true;
        case ev_left_down:
            Holding = true;
            SetPressedLook(true);
            hot_control = this;
            Invalidate();
            return true;
        case ev_key_down:
            // Ctrl+E is passed on even if E is this button's hotkey.
            if ((e.shift & es_ctrl) && e.key == 69) return false;
            if (e.key == 27) {
                // Escape belongs to a shown cancel icon; without one it goes on to the map's
                // keys, where it cancels a pending command.
                bool cancelled = false;
                if (Panel) {
                    for (int32_t code : {code_cancel, code_cancel2}) {
                        TCommButton* b = Panel->ButtonFor(code);
                        if (b && b->Visible) {
                            b->Click(e.shift);
                            cancelled = true;
                        }
                    }
                }
                return cancelled;
            }
            // The '#' hotkey is excluded because its value, 35, would otherwise match a key of
            // that number. Letters match because BuildButtons stores them in upper case.
            if (HotKey != u'#' && e.key == int32_t(HotKey)) {
                Click(e.shift);
                return true;
            }
            return false;
        case ev_right_down:
            Invalidate();
            return true;
        default: return e.is_mouse;
    }
}

void TCommButton::FrameTick() {
    // An empty PendingHint means that no hint is waiting.
    if (PendingHint.empty()) return;
    // The mouse has gone to another control before the wait ended, so the hint is dropped.
    if (hot_control != this) {
        PendingHint.clear();
        return;
    }
    if (platform::tick_count() - HintTime > 500) {
        const std::u16string text = std::move(PendingHint);
        // A moved-from string has no promised content; clearing it makes sure the hint is shown
        // once and not again on the next tick.
        PendingHint.clear();
        show_tooltip(this, text);
    }
}

void TCommButton::MouseLeave() {
    show_command_hint(u"", 0);
    PressedLook = false;
    // Without this, the next mouse move over the button would count as part of a drag instead of a
    // fresh entry.
    Holding = false;
    MouseInside = false;
}

void TCommButton::Click(uint8_t shift) {
    // The sound comes before the state test, so a disabled or done icon clicks audibly but does
    // nothing.
    play_click_sound(Code);
    if (State.state != 1 || !Panel) return;
    show_command_hint(u"", 0);
    const int32_t group = Row >= 0 ? icon_table[size_t(Row)].group : 0;
    TCommPanel* panel = Panel;
    if (group != 0) {
        panel->ShowPage(uint8_t(group));
        // Set after the page is shown. It keeps the sub-menu open for several commands until
        // update_command_panel sees Shift released.
        if (shift & es_shift) panel->HeldByShift = true;
    } else if (Code < 2) {
        panel->PageBack();
    } else if (!panel->HeldByShift || (shift & es_shift)) {
        uint16_t key = uint16_t(KeyCode);
        // A command runs as if its key had been pressed. Afterwards the panel returns to the
        // unit's own page, which closes an open sub-menu; no member of the button is read after
        // this call.
        game_key_down(key, shift);
        panel->ShowPage(panel->RequestedPage);
    }
}

// ---- TCommPanel ----

TCommPanel::~TCommPanel() = default;

void TCommPanel::Init() {
    TDXControl::Init();
    // One 12-pixel line each, 14 apart, 25 in from the panel's left edge.
    for (size_t k = 0; k < OptionButtons.size(); ++k) {
        // Created with width 0; PlaceOptionButtons sets the real width.
        TOptButton* b = TDXControl::Create<TOptButton>(this, option_button_left, option_button_pitch * int32_t(k), 0,
                                                       option_button_height,
                                                       u"CommPanelOptButton" + widen(std::to_string(k + 1)));
        b->Order = uint8_t(k + 1);
        b->Visible = false;
        OptionButtons[k] = b;
    }
    // Takes the line below the last option button.
    CheckBox = TDXControl::Create<TDXCheckBox>(this, option_button_left,
                                               option_button_pitch * int32_t(OptionButtons.size()), 0,
                                               option_button_height, u"CommPanelCheckBox");
    CheckBox->Caption = u"Global";
    // Must follow the creation of the check box, which it resizes without a null test.
    PlaceOptionButtons();
    Background = std::make_unique<TSurf>(platform::utf16_to_utf8(Name) + "/CommPanelBk", this);
    ButtonSheet = std::make_unique<TSurf>(platform::utf16_to_utf8(Name) + "/CommPanelBtnIm", this);
    SizeParam = layout_table.find("CommButtonsSize");
}

void TCommPanel::LoadPictures() {
    Background->SetImage("Interface\\CommPanel.tga");
    ButtonSheet->SetImage("Interface\\Buttons.tga");
}

// Null for an unknown code and also for an icon that has no place in the grid.
TCommButton* TCommPanel::ButtonFor(int32_t code) const {
    const int32_t r = find_icon(code);
    return r >= 0 ? Buttons[size_t(r)] : nullptr;
}

// Can be run again after a change of layout or skin: old buttons and boxes are destroyed first.
// Buttons is indexed by icon_table row, so rows without a place keep a null entry.
void TCommPanel::BuildButtons() {
    // 1
    for (TCommButton*& b : Buttons) {
        if (b) b->Destroy();
        b = nullptr;
    }
    // 2
    // The in-game screen's mode, as the skin lays it out: at a game start the display can still be
    // in the menus' mode.
    const tscreen_mode& game = screen_modes.modes[3];
    // The first source that gives a width wins: the hook, the game mode, the current screen, then
    // 1024.
    const int32_t width = command_panel_display_width ? command_panel_display_width()
                          : game.width > 0                ? game.width
                          : screen_width > 0              ? screen_width
                                                          : 1024;
    // Wider displays share the 1024 template: 1920 gives "1024", while 800 stays "800".
    const std::u16string size_word = widen(std::to_string(width <= 1024 ? width : 1024));
    // A skin without the size's factory template leaves the panel without its boxes rather than
    // failing the screen.
    OElement element;
    get_template_element(platform::utf16_to_utf8(size_word) + "_Factory combobox", "combobox", element);
    for (size_t i = 0; i < FactoryBoxes.size(); ++i) {
        if (FactoryBoxes[i]) destroy_control_tree(FactoryBoxes[i]);  // the box and its composed pieces
        FactoryBoxes[i] = nullptr;
        // An empty image name marks a template that was not found. The box stays null, and the
        // other methods skip null boxes.
        if (element.ImageName.empty()) continue;
        // The name ends in a single digit made from the index, so this works for at most ten
        // boxes.
        FactoryBoxes[i] = TDXControl::Create<TDXImageComboBox>(
            this, 0, 0, 0, 0, size_word + u"_Factory combobox:combobox|" + char16_t(u'0' + i));
    }
    if (interface_style >= 1 && interface_style <= 9) PlaceFactoryBoxes();
    PlaceOptionButtons();
    // 3
    SizeParam = layout_table.find("CommButtonsSize");
    const tlayout_slot* grid = layout_slot("CommButtons");
    const int32_t gl = grid ? grid->Left : 0, gt = grid ? grid->Top : 0;
    const int32_t cw = grid ? grid->Width : 0, ch = grid ? grid->Height : 0;
    // 4
    for (int32_t r = 0; r < icon_count; ++r) {
        const ticondef& row = icon_table[size_t(r)];
        if (row.width == 0) continue;
        // Table positions count 36 to a cell. The quotient picks the cell, scaled to the skin's
        // size, and the remainder is added as plain pixels: left 54 is cell 1 plus 18, so gl + cw
        // + 18.
        const int32_t left = gl + cw * (row.left / 36) + row.left % 36;
        const int32_t top = gt + ch * (row.top / 36) + row.top % 36;
        const bool half = row.width == 18;
        TCommButton* b = TDXControl::Create<TCommButton>(this, left, top, half ? cw / 2 : cw, ch,
                                                         u"CommBtn_" + widen(row.name));
        b->Panel = this;
        b->Row = r;
        b->Code = row.code;
        b->HintText = row.hint > 0 ? get_lang_text(row.hint) : std::u16string();
        const char16_t key = hotkey_char(b->HintText);
        // Key events are compared with upper-case letter values, as with 69 for E, so a small
        // letter is raised by taking off 32.
        b->HotKey = key >= u'a' && key <= u'z' ? char16_t(key - 32) : key;
        b->KeyCode = int16_t(command_key_code(row.code));
        b->Picture = row.picture;
        b->Half = half;
        // Stays hidden until ShowPage finds it in a page's set.
        b->Visible = false;
        Buttons[size_t(r)] = b;
    }
}

// Fits the lines to the panel's present width and hides them; a panel narrower than 50 gives width
// 0 rather than a negative one.
void TCommPanel::PlaceOptionButtons() {
    const int32_t width = std::max(0, Width - 50);
    const auto place = [width](TDXControl* c) {
        c->SetBounds(c->Left, c->Top, width, c->Height);
        c->Visible = false;
    };
    for (TDXControl* c : OptionButtons) place(c);
    place(CheckBox);
}

void TCommPanel::PlaceFactoryBoxes() {
    // Line of each box within the shared slot, so the boxes don't stand in index order. With a
    // slot height of 20, box 1 sits 60 below the slot's top and is 19 high, leaving a pixel
    // between lines. The last box has its own slot.
    static constexpr int32_t rows[5] = {1, 3, 2, 0, 0};
    static constexpr int32_t labels[5] = {372, 373, 377, 376, 376};
    const tlayout_slot* combos = layout_slot("CommPanelCombos");
    const tlayout_slot* turret = layout_slot("CommPanelTurretComboBox");
    for (size_t i = 0; i < FactoryBoxes.size(); ++i) {
        TDXImageComboBox* box = FactoryBoxes[i];
        if (!box) continue;
        const tlayout_slot* s = i < 4 ? combos : turret;
        if (s) box->SetBounds(s->Left, rows[i] * s->Height + s->Top, s->Width, s->Height - 1);
        box->Visible = false;
        // Numbered from 1, as factory_combo_changed receives it.
        box->Tag = int32_t(i) + 1;
        box->Hint = get_lang_text(labels[i]);
        box->OnChange = [box](TDXControl*) { factory_combo_changed(box->Tag, box->ItemIndex); };
    }
}

// Shows a page without touching RequestedPage, which is how a sub-menu can lie over the unit's
// page. It does nothing while the layout is being rebuilt.
void TCommPanel::ShowPage(uint8_t page) {
    if (LayoutRebuilding) return;
    // 1
    for (size_t i = 0; i < FactoryBoxes.size(); ++i) {
        TDXImageComboBox* box = FactoryBoxes[i];
        if (!box) continue;
        // The first four boxes belong to the vehicle design pages and the fifth to the weapon
        // pages; each also needs its construct or place icon not to be hidden.
        const bool show = i < 4 ? (page == 14 || page == 15) && row_state(code_construct_vehicle).state != 0
                                : ((page == 30 || page == 31) && row_state(code_place_weapon).state != 0) ||
                                      (page == 66 && row_state(code_place_weapon2).state != 0);
        box->SetVisible(show);
        // A box with the focus is not refilled, so the list doesn't change under the user.
        if (!show || focused_control == box || !box->List) continue;
        const auto& list = factory_choices.lists[i < 4 ? i + 1 : 5];
        box->List->Clear();
        for (const tconstructionentry& e : list) box->List->Items.AddObject(apply_nation_word_variant(e.text), e.def);
        if (!box->DropForm || !box->DropForm->Visible) {
            const int32_t chosen = factory_choices.chosen[i < 4 ? i + 1 : 5];
            // The choice counts from 1 and the list from 0: choice 3 of 5 gives item 2. Choice 0
            // or one past the end gives -1 and an empty text.
            const bool valid = chosen >= 1 && chosen <= int32_t(list.size());
            box->ItemIndex = valid ? chosen - 1 : -1;
            box->List->ItemIndex = box->ItemIndex;
            if (box->CaptionText) box->SetText(valid ? box->List->Items.GetString(chosen - 1) : std::u16string());
            box->Text = valid ? box->List->Items.GetString(chosen - 1) : std::u16string();
        }
    }
    // 2
    BuiltPage = page;
    const ticonset set = group_icon_set(page);
    // 3
    for (int32_t r = 0; r < icon_count; ++r) {
        TCommButton* b = Buttons[size_t(r)];
        if (!b) continue;
        TIconState& st = icon_table[size_t(r)].state;
        if (st.state == 2 && std::find(upper_levels.begin(), upper_levels.end(), icon_table[size_t(r)].code) != upper_levels.end()) {
            // Written into the shared table, not just the button, so other readers of the row see
            // the icon as hidden too until its state is set again.
            st.state = 0;
        }
        b->SetVisible(set.has(b->Code) && st.state >= 1 && st.state <= 3);
        // The button keeps its own copy of the state, so the panel is repainted only when
        // something visible has changed.
        if (!same_state(st, b->State)) {
            Invalidate();
            b->State = st;
        }
    }
}

// Finds the way back by search, as no history is kept: the first icon that opens the shown page,
// then the first group that offers that icon. If no icon opens the page, nothing changes.
void TCommPanel::PageBack() {
    int32_t target = -1;
    for (const ticondef& row : icon_table) {
        if (row.group == BuiltPage) {
            target = row.code;
            break;
        }
    }
    // From page 51 a vehicle must return through its own build icon, whichever icon the search
    // found first.
    if (BuiltPage == 51 && RequestedPage == 9) target = code_veh_build;
    if (target < 0) return;
    // Page 66 opened over page 30 or 31 returns straight to that page instead of to the first
    // group that offers the icon.
    if (BuiltPage == 66 && (RequestedPage == 30 || RequestedPage == 31)) {
        ShowPage(RequestedPage);
        return;
    }
    for (const ticongroup& g : icon_groups) {
        if (g.own.has(target) || g.offered.has(target)) {
            ShowPage(g.code);
            return;
        }
    }
}

void TCommPanel::Paint() {
    if (!Canvas || Width <= 0 || Height <= 0 || !activate_picture(Background.get())) return;
    const bool wide_styles = interface_style == 2 || interface_style == 3 || interface_style == 5 ||
                             interface_style == 6 || interface_style == 8 || interface_style == 9;
    int32_t variant = 0;
    // Tests RequestedPage, not BuiltPage, so an open sub-menu keeps the background of the unit's
    // own page.
    if (wide_styles && (RequestedPage == 14 || RequestedPage == 15)) variant = 1;
    if (wide_styles && RequestedPage >= 29 && RequestedPage <= 31) variant = 2;
    Canvas->Draw(Background.get(), 0, 0, variant * Width, 0, Width, Height);
}

void update_command_panel(TCommPanel* panel, TDXControl* selection_undo, TDXControl* selection_redo,
                          TDXControl* speed_bar, bool multiplayer_game) {
    if (!panel) return;
    // 21
    if (command_panel_dirty) {
        // Rebuilds the page on show, so an open sub-menu stays open while its icon states are
        // refreshed.
        panel->ShowPage(panel->BuiltPage);
        panel->Invalidate();
        command_panel_dirty = false;
    }
    // 22
    const bool shift_down = command_shift_held();
    // The unit's page is shown again when the category has changed, when no sub-menu is open, or
    // when Shift has been let go after holding one. In the remaining case, a sub-menu over an
    // unchanged category, the panel is left alone.
    if (command_category != panel->RequestedPage || panel->RequestedPage == panel->BuiltPage ||
        (panel->HeldByShift && !shift_down)) {
        panel->HeldByShift = false;
        panel->RequestedPage = command_category;
        panel->ShowPage(panel->RequestedPage);
    }
    // 23
    const uint8_t c = command_category;
    // These categories have the design boxes or a background variant of their own, and the undo,
    // redo and speed controls are hidden for them. The speed bar is also hidden in a multiplayer
    // game.
    const bool selection_buttons = c != 14 && c != 15 && c != 29 && c != 30 && c != 31;
    if (selection_undo) selection_undo->SetVisible(selection_buttons);
    if (selection_redo) selection_redo->SetVisible(selection_buttons);
    if (speed_bar) speed_bar->SetVisible(selection_buttons && !multiplayer_game);
}

}  // namespace vnta
