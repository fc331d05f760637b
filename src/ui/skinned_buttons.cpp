/*
 * Skins frames, buttons and check boxes with groups of template pictures and shows a change of
 * state by switching whole groups. Init splits the control's name and, when it names an element,
 * ApplyElement composes a group for each look. Events change flags and call Invalidate; the next
 * Paint compares those flags with the look on screen and swaps groups if they differ. Done frees
 * the groups by template, image name and suffix. The pictures in the groups share their surfaces
 * through toolkit_surface_cache.
 */
#include "ui/skinned_buttons.hpp"

#include <algorithm>

#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "platform/text_encoding.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/form.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

void forget_template_piece(const std::string& key, const TDXControl* control);  // ui_templates.cpp

std::function<void(std::string_view file)> skinned_button_sound_hook;

namespace {

std::string narrow(std::u16string_view text) { return platform::utf16_to_utf8(text); }

constexpr std::string_view click_sound = "Effects\\Interface\\bclick.wav";

void play_click_sound() {
    if (skinned_button_sound_hook) {
        skinned_button_sound_hook(click_sound);
        return;
    }
    if (sound_system && sound_system->initialized()) sound_system->PlaySound(click_sound, false, VolumeEffects, false);
}

// The looks of one widget share the element's geometry and differ in image name alone, which also
// gives each look's group its own key.
OElement with_image(const OElement& element, const std::string& image) {
    OElement copy = element;
    copy.ImageName = image;
    return copy;
}

}  // namespace

// Splits at the first colon, then at the first bar after it: "Main:window|A" gives Template
// "Main", Element "window" and Suffix "A". Without a colon the whole name, bars included, becomes
// the Template, and Init applies nothing.
tskin_name parse_frame_name(std::u16string_view name) {
    tskin_name out;
    const size_t colon = name.find(u':');
    if (colon == std::u16string_view::npos) {
        out.Template = narrow(name);
        return out;
    }
    out.Template = narrow(name.substr(0, colon));
    const std::u16string_view rest = name.substr(colon + 1);
    const size_t bar = rest.find(u'|');
    out.Element = narrow(rest.substr(0, bar));
    if (bar != std::u16string_view::npos) out.Suffix = narrow(rest.substr(bar + 1));
    return out;
}

// The caption runs from the first bar after the colon to the next dollar sign:
// "Main:button||Open$A" gives Element "button", Caption "|Open" and Suffix "A". The second bar
// stays in the caption, where it marks the hot key.
tskin_name parse_button_name(std::u16string_view name) {
    tskin_name out;
    const size_t colon = name.find(u':');
    out.Template = narrow(name.substr(0, colon));
    if (colon == std::u16string_view::npos) return out;
    const std::u16string_view rest = name.substr(colon + 1);
    const size_t bar = rest.find(u'|');
    // Without a bar only a suffix is looked for and Element stays empty, so Init applies no
    // element to such a name.
    if (bar == std::u16string_view::npos) {
        const size_t dollar = rest.find(u'$');
        if (dollar != std::u16string_view::npos) out.Suffix = narrow(rest.substr(dollar + 1));
        return out;
    }
    out.Element = narrow(rest.substr(0, bar));
    const std::u16string_view after = rest.substr(bar + 1);
    const size_t dollar = after.find(u'$');
    out.Caption = std::u16string(after.substr(0, dollar));
    if (dollar != std::u16string_view::npos) out.Suffix = narrow(after.substr(dollar + 1));
    return out;
}

// ---- TDXImage2 ----

TDXImage2::~TDXImage2() {
    if (Cached && toolkit_surface_cache) toolkit_surface_cache->Release(Cached);
}

void TDXImage2::Init() {
    // The shared surface comes with LoadImage; no surface of its own.
    TDXControl::Init();
    ClearUnderScrollBars = true;
}

void TDXImage2::Done() { forget_template_piece(GroupKey, this); }

void TDXImage2::LoadImage(std::string_view file, int32_t colour_key) {
    if (!toolkit_surface_cache) toolkit_surface_cache = std::make_unique<TSurfCache>();
    TSurf* old = Cached;
    // The new surface is taken before the old one is released, so loading the same file again does
    // not let go of a surface that is still wanted.
    Cached = toolkit_surface_cache->Get(file, colour_key);
    if (old) toolkit_surface_cache->Release(old);
    Loaded = true;
    Invalidate();
}

void TDXImage2::Paint() {
    if (!Loaded || !activate_picture(Cached)) return;
    if (!Tiled) {
        Canvas->Draw(Cached, 0, 0, 0, 0, Width, Height, 0);
        return;
    }
    // A stretched piece may be far larger than the screen (its size comes from skin files): only
    // the tiles on the drawing surface are drawn.
    const int32_t sw = Cached->width, sh = Cached->height;
    // The bounds below are relative to the control, in 64 bits so that the sums cannot overflow. A
    // 1000 wide control at screen x -100 on an 800 wide surface gives x0 = 100 and x1 = 900.
    const int64_t left = ScreenLeft(), top = ScreenTop();
    const int64_t surface_w = Canvas->Surface ? Canvas->Surface->width : screen_width;
    const int64_t surface_h = Canvas->Surface ? Canvas->Surface->height : screen_height;
    const int64_t x0 = std::max<int64_t>(0, -left), x1 = std::min<int64_t>(Width, surface_w - left);
    const int64_t y0 = std::max<int64_t>(0, -top), y1 = std::min<int64_t>(Height, surface_h - top);
    if (x0 >= x1 || y0 >= y1) return;
    // Starts at the tile that holds the first visible pixel: x0 = 100 with 64 wide tiles starts at
    // column 1, and x1 = 900 ends at column 14. A tile that crosses the control's own edge is
    // drawn cut.
    for (int64_t r = y0 / sh; r * sh < y1; ++r)
        for (int64_t c = x0 / sw; c * sw < x1; ++c)
            Canvas->Draw(Cached, static_cast<int32_t>(c * sw), static_cast<int32_t>(r * sh), 0, 0,
                         static_cast<int32_t>(std::min<int64_t>(sw, Width - c * sw)),
                         static_cast<int32_t>(std::min<int64_t>(sh, Height - r * sh)), 0);
}

// ---- TDXImageFrame ----

void TDXImageFrame::Init() {
    TDXControl::Init();
    const tskin_name n = parse_frame_name(Name);
    Template = n.Template;
    Suffix = n.Suffix;
    if (!n.Template.empty() && !n.Element.empty()) {
        OElement e;
        get_template_element(n.Template, n.Element, e);
        ApplyElement(e, true);
    }
}

// The key must be the one ApplyElement composed under, so Template, ImageName and Suffix may not
// change while the frame lives.
void TDXImageFrame::Done() { free_template_images(template_group_key(Template, ImageName, Suffix)); }

void TDXImageFrame::ApplyElement(const OElement& element, bool measure) {
    // An image name already set wins, so a later element composes under the same key as the first
    // and Done still finds the group.
    if (ImageName.empty()) ImageName = element.ImageName;
    Element = element;
    Element.ImageName = ImageName;
    if (!Template.empty() && !ImageName.empty()) {
        compose_template_images(Template, Element, Suffix, measure, false, this, true);
        SetBounds(Element.X, Element.Y, Element.Width, Element.Height);
        Invalidate();
    } else {
        Enabled = false;
        Hide();
    }
}

// ---- TDXImageButton ----

void TDXImageButton::Init() {
    TDXControl::Init();
    const tskin_name n = parse_button_name(Name);
    Template = n.Template;
    Caption = n.Caption;
    Suffix = n.Suffix;
    SetHotKeyFromCaption(Caption);
    if (!n.Template.empty() && !n.Element.empty()) {
        OElement e;
        get_template_element(n.Template, n.Element, e);
        ApplyElement(e, true);
    }
}

void TDXImageButton::SetHotKeyFromCaption(std::u16string_view caption) {
    char16_t key = caption.find(u'|') == std::u16string_view::npos ? u'#' : hotkey_char(caption);
    if (key >= u'a' && key <= u'z') key = static_cast<char16_t>(key - u'a' + u'A');
    HotKey = key;
}

void TDXImageButton::Done() {
    for (const OElement* e : {&Normal, &Click_, &Over, &Disable})
        if (!e->ImageName.empty()) free_template_images(template_group_key(Template, e->ImageName, Suffix));
}

void TDXImageButton::ApplyElement(const OElement& element, bool measure) {
    OElement e = element;
    // The button's own caption wins over the element's, which is why ReapplyElement empties
    // Caption first.
    if (!Caption.empty()) e.Caption = Caption;
    ImageName = e.ImageName;
    // One element gives four looks: image "ok" leads to the groups "ok", "ok click", "ok over" and
    // "ok disable".
    Normal = with_image(e, ImageName);
    Click_ = with_image(e, ImageName + " click");
    Over = with_image(e, ImageName + " over");
    Disable = with_image(e, ImageName + " disable");
    if (Template.empty() || ImageName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    for (OElement* g : {&Normal, &Click_, &Over, &Disable})
        compose_template_images(Template, *g, Suffix, measure, false, this, true);
    Left = Normal.X;
    Top = Normal.Y;
    // A normal look too small to hold the button takes the click look's size.
    const OElement& size = int64_t{Normal.Width} + Normal.Height >= 10 ? Normal : Click_;
    // For example, a normal look of 4 x 5 sums to 9 and takes the click look's size, while 5 x 5
    // keeps its own.
    Width = size.Width;
    Height = size.Height;
    for (const OElement* g : {&Click_, &Over, &Disable})
        show_template_group(template_group_key(Template, g->ImageName, Suffix), false);
    // The flags must match the groups: the loop above left just the normal look visible, and Paint
    // reads all three flags false as that look.
    ClickShown = OverShown = DisabledShown = false;
    Invalidate();
}

void TDXImageButton::show_group(int which) {
    const OElement* groups[4] = {&Normal, &Click_, &Over, &Disable};
    for (int i = 0; i < 4; ++i)
        if (i != which) show_template_group(template_group_key(Template, groups[i]->ImageName, Suffix), false);
    show_template_group(template_group_key(Template, groups[which]->ImageName, Suffix), true);
    // The button draws nothing itself, so what lay under a hidden group is redrawn by the parent,
    // or by the parent's parent when InvalidateGrandparent is set.
    TDXControl* target = InvalidateGrandparent && Parent ? Parent->Parent : Parent;
    if (target) target->Invalidate();
}

// Picks the look from the state and swaps groups only when the flags say another one is shown. A
// pressed button gets the click look, a captured one with the mouse dragged off it the normal
// look, and plain hovering the over look. Without the flags each paint would invalidate the parent
// again and painting would not come to rest.
void TDXImageButton::Paint() {
    if (Enabled) {
        if ((!Hover || Captured) && Pressed) {
            if (!ClickShown || OverShown) {
                show_group(1);
                ClickShown = true;
                OverShown = DisabledShown = false;
            }
        } else if (!Hover || Captured) {
            if (ClickShown || OverShown) {
                show_group(0);
                ClickShown = OverShown = DisabledShown = false;
            }
        } else if (!OverShown) {
            show_group(2);
            OverShown = true;
            ClickShown = DisabledShown = false;
        }
    } else if (!DisabledShown) {
        // OverShown stays on, so the first paint after re-enabling shows the normal look.
        show_group(3);
        ClickShown = false;
        OverShown = DisabledShown = true;
    }
}

bool TDXImageButton::HandleEvent(const tdxevent& event) {
    switch (event.kind) {
    case ev_left_down:
        hot_control = this;
        Pressed = Captured = true;
        Invalidate();
        return true;
    case ev_left_up:
        if (!event.inside) Hover = false;
        if (hot_control) {
            // The state is reset before the click runs, and after Click returns nothing of the
            // button is touched, since the command may have destroyed it.
            Captured = Pressed = false;
            Invalidate();
            hot_control = nullptr;
            // The button is not hot while its click runs: a dialog the click shows gets the
            // mouse (the next move over the button makes it hot again).
            if (event.inside) {
                play_click_sound();
                Click();
            }
        }
        return false;
    case ev_mouse_move:
        // While captured, Hover is held false so that Paint chooses between the click and normal
        // looks by Pressed alone. Dragging off the button shows it released, and letting go there
        // does not click.
        if (Captured) {
            hot_control = this;
            Hover = false;
            if (Pressed != event.inside) {
                Pressed = event.inside;
                Invalidate();
            }
        } else if (event.inside && !Hover) {
            Hover = true;
            hot_control = this;
            Invalidate();
        } else if (!event.inside && Hover) {
            Hover = false;
            if (hot_control == this) hot_control = nullptr;
            Invalidate();
        }
        return false;
    case ev_key_down:
        // A key click goes straight to Click, with no sound and no pressed look.
        if (!button_key_clicks(event, HotKey, IsCancel, IsDefault)) return false;
        Click();
        return true;
    default: return false;
    }
}

void TDXImageButton::MouseLeave() {
    Hover = false;
    Invalidate();
}

void TDXImageButton::SetCommand(int32_t id) {
    CommandId = id;
    if (Visible) Invalidate();
}

void TDXImageButton::Click() {
    Hover = Captured = false;
    // The search climbs from the parent and stops at the nearest form, so a button on a nested
    // form does not reach the outer one.
    for (TDXControl* c = Parent; c; c = c->Parent)
        if (auto* form = dynamic_cast<TDXForm*>(c)) {
            form->Command(CommandId);
            return;
        }
}

void TDXImageButton::ReapplyElement(std::string_view template_name, std::string_view element,
                                    std::u16string_view caption) {
    // ApplyElement prefers Caption to the element's caption, so the old text must go or it would
    // win over the new one. Caption stays empty afterwards, the new text living in the four looks,
    // and HotKey is not changed.
    Caption.clear();
    OElement e;
    get_template_element(template_name, element, e);
    e.Caption = caption;
    ApplyElement(e, true);
}

// ---- TDXImageCheckbox ----

TDXImageCheckbox* TDXImageCheckbox::CreateWithCaption(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                                      int32_t height, std::u16string_view prefix,
                                                      std::u16string_view caption, std::u16string_view suffix) {
    // With prefix "Main:check|", caption "Sound" and suffix "$A" the name becomes
    // "Main:check|Sound$A", which Init then parses.
    std::u16string name(prefix);
    name += caption;
    name += suffix;
    auto* box = TDXControl::Create<TDXImageCheckbox>(parent, left, top, width, height, name);
    box->Label->SetCaption(caption);
    box->Caption = caption;
    return box;
}

void TDXImageCheckbox::Init() {
    TDXControl::Init();
    // Made before the element is applied, because ApplyElement styles and places the label.
    Label = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"CheckText");
    const tskin_name n = parse_button_name(Name);
    Template = n.Template;
    Caption = n.Caption;
    Suffix = n.Suffix;
    if (!n.Template.empty() && !n.Element.empty()) {
        OElement e;
        get_template_element(n.Template, n.Element, e);
        ApplyElement(e, true);
    }
}

void TDXImageCheckbox::Done() {
    for (const OElement* e : {&On, &Base, &DisableOn, &Disable})
        if (!e->ImageName.empty()) free_template_images(template_group_key(Template, e->ImageName, Suffix));
}

void TDXImageCheckbox::ApplyElement(const OElement& element, bool measure) {
    if (ImageName.empty()) ImageName = element.ImageName;
    OElement e = element;
    // The colour entry is the label's: the groups get no caption.
    const std::string colour_entry = e.ColorEntry;
    e.ColorEntry.clear();
    Base = with_image(e, ImageName);
    On = with_image(e, ImageName + " on");
    Disable = with_image(e, ImageName + " disable");
    DisableOn = with_image(e, ImageName + " disable on");
    if (Template.empty() || ImageName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    // Base, the unchecked look, is the one left visible, which agrees with CheckedShown starting
    // as false.
    compose_template_images(Template, Base, Suffix, measure, false, this, true);
    for (OElement* g : {&On, &Disable, &DisableOn}) {
        compose_template_images(Template, *g, Suffix, measure, false, this, true);
        show_template_group(template_group_key(Template, g->ImageName, Suffix), false);
    }
    Label->UseScheme = false;
    try {
        int32_t colour = 0;
        Label->Canvas->Font = get_ui_color_font(colour_entry, colour);
        Label->TextColor = colour;
    } catch (const EUIDefinitionError&) {
        // an entry the colour scheme lacks keeps the label's own font and colour
    }
    Label->AutoSize = true;
    Label->SetCaption(Caption);
    place_label();
    Left = On.X;
    Top = On.Y;
    Invalidate();
}

// The label starts at one and a half times the picture's width and is centred on its height. A 16
// x 16 picture with a 50 x 12 label puts the label at 24, 2 and makes the control 74 x 16; without
// a caption the control is as wide as the picture.
void TDXImageCheckbox::place_label() {
    const int32_t label_left = round_half_even(On.Width * 1.5);
    Label->Left = label_left;
    Label->Top = (On.Height - Label->Height) / 2;
    Height = On.Height;
    Width = Caption.empty() ? On.Width : label_left + Label->Width;
}

void TDXImageCheckbox::Paint() {
    // CheckedShown is the state on screen. Equal flags mean there is nothing to switch, and
    // SetChecked makes them differ to force a pass.
    if (CheckedShown == Checked) return;
    const std::string* shown = nullptr;
    if (Enabled)
        shown = Checked ? &On.ImageName : &Base.ImageName;
    else
        shown = Checked ? &DisableOn.ImageName : &Disable.ImageName;
    for (const OElement* g : {&On, &Base, &DisableOn, &Disable})
        if (&g->ImageName != shown) show_template_group(template_group_key(Template, g->ImageName, Suffix), false);
    show_template_group(template_group_key(Template, *shown, Suffix), true);
    CheckedShown = Checked;
    if (Parent) Parent->Invalidate();
}

void TDXImageCheckbox::SetChecked(bool value) {
    tevent_scope scope;  // the change handler may free the box
    // Set even when the value stays the same, so that the next paint picks the look again, with
    // Enabled as it is then.
    CheckedShown = !value;
    if (value == Checked) return;
    Checked = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

void TDXImageCheckbox::SetCaption(std::u16string_view text) {
    Caption = text;
    Label->SetCaption(text);
    // A new caption changes the label's width and with it the control's.
    place_label();
    Invalidate();
}

bool TDXImageCheckbox::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_left_down) {
        // The box switches on the press, not on the release.
        SetChecked(!Checked);
        if (TabStop) SetFocus(this);
    } else if (event.kind == ev_mouse_move) {
        if (Enabled && event.inside)
            hot_control = this;
        else if (hot_control == this)
            hot_control = nullptr;
    }
    return false;
}

}  // namespace vnta
