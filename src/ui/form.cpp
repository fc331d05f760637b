/*
 * Gives forms their shared behaviour: setup, key routing, Tab order, placement and the steps of
 * being shown. Init ties the control's OnShow and OnHide to DoShow and DoHide, so showing a form
 * checks its screen mode, sets the focus and then calls the subclass's FormShow. Tab and DoShow
 * share FocusNext, which gathers the tab stops afresh at each call.
 */
#include "ui/form.hpp"

#include "gfx/ui_definitions.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "ui/canvas.hpp"
#include "ui/screen_modes.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

namespace {

void collect_tab_stops(TDXControl* control, std::vector<TDXControl*>& list) {
    for (size_t i = 0; i < control->Children.size(); ++i) {
        TDXControl* child = control->Children[i];
        // A hidden or disabled control drops out together with everything inside it.
        if (!child->Visible || !child->Enabled) continue;
        if (child->TabStop) list.push_back(child);
        collect_tab_stops(child, list);
    }
}

}  // namespace

void TDXForm::Init() {
    TDXControl::Init();
    BackColor = -1;
    // Runs after BackColor is set, so a subclass can choose its own colour here. OnShow and OnHide
    // are assigned afterwards and replace whatever FormCreate put there.
    FormCreate();
    OnShow = [](TDXControl* self) { static_cast<TDXForm*>(self)->DoShow(); };
    OnHide = [](TDXControl* self) { static_cast<TDXForm*>(self)->DoHide(); };
    InitDone = true;
}

void TDXForm::Paint() {
    if (BackColor != -1) Canvas->FillRect(0, 0, Width, Height, BackColor);
}

bool TDXForm::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_key_down) {
        // Tab is not used up by the focus move: KeyDown still receives it.
        if (event.key == vk_tab) FocusNext();
        key_handled = false;
        KeyDown(static_cast<uint16_t>(event.key), event.shift);
        return key_handled || (Parent && Parent == desktop);
    }
    if (event.kind == ev_key_up) KeyUp(static_cast<uint16_t>(event.key), event.shift);
    return false;
}

void TDXForm::FocusNext() {
    // No cap on the list: a form lists as many tab stops as it holds.
    std::vector<TDXControl*> stops;
    collect_tab_stops(this, stops);
    if (stops.empty()) return;
    size_t next = 0;
    // With stops A, B, C and the focus on B, next becomes 2, which is C. The last stop is left out
    // of the search, so C falls back to 0, which is A.
    for (size_t i = 0; i + 1 < stops.size(); ++i)
        if (stops[i] == focused_control) next = i + 1;
    TDXControl::SetFocus(stops[next]);
}

void TDXForm::CenterOnScreen() {
    Left = (screen_width - Width) / 2;
    Top = (screen_height - Height) / 2;
}

void TDXForm::CenterInView() {
    // Heights other than 480 and 600 use the 768 row.
    const int row = screen_height == 480 ? 0 : screen_height == 600 ? 1 : 2;
    int32_t top = 0, bottom = screen_height;
    switch (interface_side(interface_style)) {
    case 0:  // the alien side
        top = 100;
        bottom = row == 0 ? 480 : row == 1 ? 600 : 768;
        break;
    case 1:  // the two human sides with a bar at the top
    case 2:
        top = row == 0 ? 15 : row == 1 ? 19 : 24;
        bottom = row == 0 ? 360 : row == 1 ? 450 : 575;
        break;
    default:
        break;
    }
    Left = (screen_width - Width) / 2;
    // At height 600 on side 1 the band is 19 to 450: a form 200 high gets (450 - 19 - 200) / 2 +
    // 19 = 134. One 500 high would get -15 and is centred on the screen at 50.
    Top = (bottom - top - Height) / 2 + top;
    if (Top < 0) CenterOnScreen();
}

void TDXForm::DoShow() {
    if (ScreenMode != 0 && ScreenMode != screen_modes.current) {
        if (desktop)
            for (const TDXControl* control : desktop->Children) {
                const auto* other = dynamic_cast<const TDXForm*>(control);
                // This form passes the test too, since its own mode equals ScreenMode. A conflict
                // throws before the mode is switched.
                if (!other || !other->Visible || other->ScreenMode == 0 || other->ScreenMode == ScreenMode) continue;
                const std::u16string message = u"Unable to show form \"" + Name + u"\" because another visible form \"" +
                                               other->Name + u"\" uses different screen mode";
                throw Exception(platform::utf16_to_utf8(message));
            }
        set_screen_mode(ScreenMode);
    }
    // Comes before FormShow, so that FormShow can still move the focus elsewhere.
    FocusNext();
    FormShow();
    BringToFront();
}

}  // namespace vnta
