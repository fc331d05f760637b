/*
 * Keeps the tree of controls and runs it: showing and hiding, painting, layout, frame steps, and
 * the routing of mouse and key messages. Messages enter at ProcessMessage and go to the hot or
 * focused control if there is one, else down the tree from the front child to the back, while
 * Render goes from back to front. The globals below hold the state shared by all controls and must
 * not outlive the controls they point to. A control destroyed while an event runs is only unlinked
 * and marked, and is deleted when the outermost tevent_scope ends, so code still running inside it
 * can test Destroyed.
 */
#include "ui/control.hpp"

#include <algorithm>
#include <cstdio>

#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "ui/canvas.hpp"
#include "ui/form.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

TDXDesktop* desktop = nullptr;
TDXControl* focused_control = nullptr;
TDXControl* hot_control = nullptr;
TDXForm* active_form = nullptr;
// The forms disabled by a form shown above them, the latest last; hiding the active form takes its
// successor from the end.
std::vector<TDXForm*> covered_forms;
// Set once any control has painted in the current pass; Render clears it at the desktop.
bool render_flag = false;
tmouse_pos last_mouse_pos;
int32_t mouse_repeat_interval = 0;
bool key_handled = false;
bool present_by_blit = true;

namespace {

std::string narrow(const std::u16string& text) { return platform::utf16_to_utf8(text); }

// The events running now, and the controls freed inside them, deleted when the outermost ends.
int32_t event_depth = 0;
// Holds controls already taken out of their parent's child list; Destroy returns early on a marked
// control, so none is entered twice.
std::vector<TDXControl*> freed_in_event;

// Surfaces made with a control as owner register with it.
const bool registration_installed = [] {
    surface_registration_hook = [](TSurf& surface, void* owner, bool add) {
        register_control_surface(static_cast<TDXControl*>(owner), &surface, add);
    };
    return true;
}();

bool point_in(const TDXControl& control, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < control.Width && y < control.Height;
}

uint8_t current_key_shift() {
    uint8_t shift = 0;
    if (key_is_down(vk_shift)) shift |= es_shift;
    if (key_is_down(vk_menu)) shift |= es_alt;
    if (key_is_down(vk_control)) shift |= es_ctrl;
    return shift;
}

}  // namespace

void register_control_surface(TDXControl* control, TSurf* surface, bool add) {
    if (!control || !surface) return;
    auto& list = control->Surfaces;
    // Removing before adding keeps a surface in the list at most once, even if it registers twice.
    list.erase(std::remove(list.begin(), list.end(), surface), list.end());
    if (add) list.push_back(surface);
}

TDXControl::~TDXControl() = default;

void TDXControl::Construct(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                           std::u16string name) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    Name = std::move(name);
    Parent = parent;
    // Top-level forms start hidden, every other control visible.
    Visible = parent != desktop;
    Enabled = true;
    if (parent) parent->Children.push_back(this);
    // The canvas takes the back surface and font as they are now, and exists before Init and
    // Changed so that overrides can use it.
    Canvas = std::make_unique<TDXCanvas>(this, back_surface, default_ui_font());
    Init();
    Changed();
}

void TDXControl::Destroy() {
    // A second call does nothing, which also keeps a control waiting in freed_in_event from being
    // queued again.
    if (Destroyed) return;
    Hide();
    Destroyed = true;
    // Unlike an ordinary hide, this deactivates the surfaces of the whole subtree, whatever
    // ReleaseSurfacesOnHide says, and fires no OnHide.
    HideTree(true, false);
    Done();
    if (Parent) {
        auto& siblings = Parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // A freed surface must not report back to a freed control.
    for (TSurf* surface : Surfaces)
        if (surface->owner == this) surface->owner = nullptr;
    if (event_depth > 0) {
        freed_in_event.push_back(this);
        return;
    }
    delete this;
}

tevent_scope::tevent_scope() { ++event_depth; }

tevent_scope::~tevent_scope() {
    // Only the outermost scope deletes: with two scopes open, the inner one takes the depth from 2
    // to 1 and leaves the controls alone.
    if (--event_depth > 0) return;
    // A deleted control's destructor frees nothing of the tree, so no new entry comes meanwhile;
    // the loop takes them all the same.
    while (!freed_in_event.empty()) {
        std::vector<TDXControl*> freed = std::move(freed_in_event);
        freed_in_event.clear();
        for (TDXControl* control : freed) {
            // The code after a handler may have focused or hovered the control it freed.
            if (focused_control == control) focused_control = nullptr;
            if (hot_control == control) hot_control = nullptr;
            delete control;
        }
    }
}

size_t tevent_scope::pending() { return freed_in_event.size(); }

void TDXControl::Init() { StylePrefix.clear(); }

// Counts the Render passes in which the control paints: one when presenting by blit, otherwise
// two.
void TDXControl::Invalidate() { RepaintCount = present_by_blit ? 1 : 2; }

// Only a root control fills itself, with black, and only when no visible child is there to draw
// instead.
void TDXControl::Paint() {
    if (Parent) return;
    for (const TDXControl* child : Children)
        if (child->Visible) return;
    Canvas->FillRect(0, 0, Width, Height, 0);
}

void TDXControl::Changed() { Invalidate(); }

bool TDXControl::HandleEvent(const tdxevent& original) {
    if (!OnMouse || original.kind >= ev_mouse_leave) return false;
    tdxevent event = original;
    event.inside = point_in(*this, event.X, event.Y);
    bool result = false;
    // A crossing replaces the kind of the event: the first event inside arrives as enter, the
    // first one outside as leave. Only a crossing returns true; after false, the search in
    // ProcessMouse goes on to the controls behind.
    if (hot_control == this && !event.inside) {
        event.kind = ev_mouse_leave;
        hot_control = nullptr;
        result = true;
    } else if (!hot_control && event.inside) {
        event.kind = ev_mouse_enter;
        hot_control = this;
        result = true;
    }
    OnMouse(this, event);
    return result;
}

void TDXControl::Render() {
    if (!Visible) return;
    if (this == desktop) render_flag = false;
    // Later children of the desktop lie in front. If the first form has painted in this pass, the
    // second must paint again, or the first one's pixels would cover it.
    if (Parent && Parent == desktop && render_flag) Invalidate();
    if (RepaintCount == 0) {
        for (size_t i = 0; i < Children.size(); ++i) Children[i]->Render();
        return;
    }
    --RepaintCount;
    render_flag = true;
    Paint();
    if (OnPaint) OnPaint(this);
    // Indexed: a child's paint may hide a control, which adds a placeholder to this list.
    for (size_t i = 0; i < Children.size(); ++i) {
        // The parent has just painted over its children's area, so each child must paint again
        // even if nothing in it changed.
        Children[i]->Invalidate();
        Children[i]->Render();
    }
}

void set_control_visible(TDXControl* control, bool value) {
    if (!control) throw Exception("Unable to show/hide NIL control");
    control->SetVisible(value);
}

void TDXControl::SetVisible(bool value) {
    if (Visible == value) return;
    Visible = value;
    if (auto* form = dynamic_cast<TDXForm*>(this)) {
        if (!form->InitDone)
            throw Exception("Form \"" + narrow(Name) +
                            "\": its Init was overridden; a form's initialisation code belongs in FormCreate.");
        if (!value && form->InModal)
            throw Exception("Form \"" + narrow(Name) +
                            "\" is modal and cannot be hidden with Hide, which does not end the modal loop; a modal "
                            "window ends by setting ModalResult.");
    }
    (Parent ? Parent : this)->Invalidate();
    auto* form = dynamic_cast<TDXForm*>(this);
    const bool top_level = Parent && Parent == desktop && form;
    if (top_level) {
        if (value) {
            // Layout is applied at each showing, so a form takes the bounds of the interface style
            // in force now.
            ApplyLayoutTree();
            // With form A active, showing B disables A and puts it on covered_forms; hiding B
            // takes A off again and enables it.
            if (active_form) {
                active_form->Enabled = false;
                covered_forms.push_back(active_form);
            }
            active_form = form;
        } else if (active_form == form) {
            if (covered_forms.empty()) {
                active_form = nullptr;
            } else {
                active_form = covered_forms.back();
                covered_forms.pop_back();
                active_form->Enabled = true;
            }
        } else {
            // A form hidden while covered leaves the list, so that closing the form above does not
            // make it active.
            covered_forms.erase(std::remove(covered_forms.begin(), covered_forms.end(), form), covered_forms.end());
        }
    }
    if (!value) HideTree(false, true);
    if (value && OnShow) OnShow(this);
    // A floating control leaves a placeholder with its bounds in the parent. Placeholders are
    // excluded, or each one would leave another when it hides.
    if (!value && Floating && !dynamic_cast<TFakeControl*>(this) && Parent)
        TDXControl::Create<TFakeControl>(Parent, Left, Top, Width, Height, u"FakeControl_" + Name);
    // The test comes after the layout and OnShow, so either may still give the form its size.
    if (value && top_level && (Width == 0 || Height == 0)) {
        char text[512];
        std::snprintf(text, sizeof text, "Cannot show form \"%s\", because its size (%d,%d) is invalid.",
                      narrow(Name).c_str(), static_cast<int>(Width), static_cast<int>(Height));
        throw Exception(text);
    }
}

void TDXControl::HideTree(bool release, bool fire_on_hide) {
    if (focused_control == this) focused_control = nullptr;
    // The global is cleared before MouseLeave runs, so the handler no longer finds this control
    // hot.
    if (hot_control == this) {
        hot_control = nullptr;
        MouseLeave();
    }
    if (release || ReleaseSurfacesOnHide)
        for (TSurf* surface : Surfaces) surface->Deactivate();
    // A control that releases its surfaces makes its whole subtree do so. The children get false
    // for the second argument, so OnHide fires only for the control that was hidden itself.
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->HideTree(release || ReleaseSurfacesOnHide, false);
    if (fire_on_hide && OnHide) OnHide(this);
}

void TDXControl::SetFocus(TDXControl* control) {
    // Both the old and the new control repaint, since either may show the focus; null just takes
    // the focus away.
    if (focused_control) focused_control->Invalidate();
    focused_control = control;
    if (focused_control) focused_control->Invalidate();
}

// Adds up Left along the parents: a button at 10 in a form at 200 on a desktop at 0 gives 210.
int32_t TDXControl::ScreenLeft() const {
    int32_t x = 0;
    for (const TDXControl* c = this; c; c = c->Parent) x += c->Left;
    return x;
}

int32_t TDXControl::ScreenTop() const {
    int32_t y = 0;
    for (const TDXControl* c = this; c; c = c->Parent) y += c->Top;
    return y;
}

void TDXControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// The end of the list is the front: the last child is painted last and is the first to be offered
// a mouse event.
void TDXControl::BringToFront() {
    if (!Parent) return;
    auto& list = Parent->Children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void TDXControl::SendToBack() {
    if (!Parent) return;
    auto& list = Parent->Children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
}

// Keeps the address of the parameter, which must stay in place as long as the control uses it.
void TDXControl::BindLayout(const std::u16string& name) { Layout = &get_ui_parameter(narrow(name)); }

void TDXControl::ApplyLayout() {
    if (Layout) {
        // Slot 1 is the common one, so a bound layout needs at least two slots. With StyleCount 4,
        // four slots and interface_style 3, slot 3 is taken; with StyleCount 2 or a style out of
        // range, slot 1.
        const bool per_style = Layout->StyleCount > 2 && interface_style >= 0 &&
                               interface_style < static_cast<int32_t>(Layout->Slots.size());
        const tlayout_slot& slot = Layout->Slots[per_style ? static_cast<size_t>(interface_style) : 1];
        SetBounds(slot.Left, slot.Top, slot.Width, slot.Height);
    }
    Changed();
}

void TDXControl::ApplyLayoutTree() {
    // The parent comes first, so a child's Changed already sees the parent's new bounds.
    ApplyLayout();
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->ApplyLayoutTree();
}

void TDXControl::FrameTickTree() {
    tevent_scope scope;
    FrameTick();
    // The frame step may have destroyed this control; the open scope keeps it in memory for this
    // test.
    if (Destroyed) return;
    // The children as they were: a frame step may free or add controls; a freed one stays in
    // memory until the scope ends and is skipped.
    const std::vector<TDXControl*> children = Children;
    for (TDXControl* child : children)
        if (!child->Destroyed && child->Parent == this && child->Visible) child->FrameTickTree();
}

bool TDXControl::ProcessMessage(uint32_t message, int32_t wparam, int32_t lparam) {
    // Stays open during the whole routing, so that the loops below can still read Destroyed after
    // a handler has freed a control.
    tevent_scope scope;
    if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL)
        return ProcessMouse(message, wparam, lparam);
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
        message == WM_SYSKEYUP)
        return ProcessKey(message, wparam);
    return false;
}

bool TDXControl::ProcessMouse(uint32_t message, int32_t wparam, int32_t lparam) {
    // Signed: a button held outside the window reports points left of or above it.
    const int32_t px = lparam_x(lparam);
    const int32_t py = lparam_y(lparam);
    last_mouse_pos = tmouse_pos{px, py};
    tdxevent event;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: event.kind = ev_left_down; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: event.kind = ev_right_down; break;
    case WM_LBUTTONUP: event.kind = ev_left_up; break;
    case WM_RBUTTONUP: event.kind = ev_right_up; break;
    case WM_MOUSEMOVE: event.kind = ev_mouse_move; break;
    case WM_MOUSEWHEEL: event.kind = ev_wheel; break;
    // Middle button messages end here; they have only updated last_mouse_pos.
    default: return false;
    }
    event.is_mouse = true;
    event.X = event.X2 = px - ScreenLeft();
    event.Y = event.Y2 = py - ScreenTop();
    // The wheel turn is the signed upper half of wparam: 0xFF880000 gives 0xFF88, which is -120.
    if (event.kind == ev_wheel) event.wheel = static_cast<int16_t>((static_cast<uint32_t>(wparam) >> 16) & 0xFFFFu);
    if (wparam & MK_SHIFT) event.shift |= es_shift;
    if (wparam & MK_CONTROL) event.shift |= es_ctrl;
    if (wparam & MK_LBUTTON) event.shift |= es_left;
    if (wparam & MK_RBUTTON) event.shift |= es_right;
    if (wparam & MK_MBUTTON) event.shift |= es_middle;
    if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK) event.shift |= es_double;
    // The mouse flags in wparam have no bit for Alt, so the key itself is asked.
    if (key_is_down(vk_menu)) event.shift |= es_alt;

    // A usable hot control gets every mouse event, even one outside its rectangle, which is how it
    // learns that the mouse has left. That event is spent; the next one searches the tree for a
    // new hot control.
    if (hot_control && hot_control->Visible && hot_control->Enabled) {
        if (this != desktop) return false;
        event.X = event.X2 = px - hot_control->ScreenLeft();
        event.Y = event.Y2 = py - hot_control->ScreenTop();
        event.inside = point_in(*hot_control, event.X, event.Y);
        hot_control->HandleEvent(event);
        return true;
    }
    // A hot control that was hidden or disabled gets no more events, so it is told here that the
    // mouse has left, and the search goes on.
    if (hot_control) {
        TDXControl* was_hot = hot_control;
        hot_control = nullptr;
        was_hot->MouseLeave();
    }
    if (OnMousePreview) {
        event.inside = point_in(*this, event.X, event.Y);
        if (OnMousePreview(event)) return true;
    }
    for (size_t i = Children.size(); i-- > 0;) {
        // If the handler at index 4 of 5 children removes three, indices 3 and 2 are passed over
        // and the loop goes on at 1.
        if (i >= Children.size()) continue;  // a handler may have removed children
        TDXControl* child = Children[i];
        if (!child->Visible || !child->Enabled) continue;
        const int32_t left = child->ScreenLeft(), top = child->ScreenTop();
        if (px < left || py < top || px >= left + child->Width || py >= top + child->Height) continue;
        if (child->ProcessMouse(message, wparam, lparam)) return true;
        if (Destroyed) return true;  // a child's handler freed this control: the event is spent
    }
    event.inside = point_in(*this, event.X, event.Y);
    return HandleEvent(event);
}

bool TDXControl::ProcessKey(uint32_t message, int32_t wparam) {
    tdxevent event;
    event.kind = message == WM_CHAR ? ev_char : (message == WM_KEYUP || message == WM_SYSKEYUP) ? ev_key_up : ev_key_down;
    event.is_mouse = false;
    event.key = wparam;
    event.shift = current_key_shift();
    // With Alt, with Tab or without a focus, the key is offered to the tree instead. Otherwise the
    // focused control has the first say, and the active form's KeyDown gets a key press only if
    // that control returned false.
    if (!(event.shift & es_alt) && event.key != vk_tab && focused_control) {
        if (focused_control->HandleEvent(event)) return false;
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && active_form)
            active_form->KeyDown(static_cast<uint16_t>(event.key), event.shift);
        return true;
    }
    for (size_t i = Children.size(); i-- > 0;) {
        if (i >= Children.size()) continue;
        TDXControl* child = Children[i];
        if (!child->Visible || !child->Enabled) continue;
        if (child->ProcessKey(message, wparam)) return true;
        if (Destroyed) return true;
    }
    return HandleEvent(event);
}

void TFakeControl::Paint() {
    Floating = true;
    // The placeholder draws nothing; it lasts through two paints and hides itself at the third.
    if (++PaintCount >= 3) Hide();
}

void create_desktop(int32_t width, int32_t height) {
    desktop = TDXControl::Create<TDXDesktop>(nullptr, 0, 0, width, height, u"Desktop");
    desktop->ReleaseSurfacesOnHide = true;
    // The desktop was constructed while the global was still null, like its parent, so it started
    // hidden and has to be shown.
    desktop->Show();
}

void free_desktop() {
    if (desktop) desktop->Destroy();
    // Resets the globals that point into the tree, so none refers to a control of the old desktop
    // when a new one is created.
    desktop = nullptr;
    focused_control = nullptr;
    hot_control = nullptr;
    active_form = nullptr;
    covered_forms.clear();
    render_flag = false;
    mouse_repeat_interval = 0;
    key_handled = false;
}

}  // namespace vnta
