#pragma once
// The control tree of the user interface: every screen, dialog and widget is a TDXControl below
// the one TDXDesktop, drawn into the back surface by the Render pass of each frame. This file
// holds the control base (fields, the nine virtual operations, creation and destruction, layout,
// visibility with the stack of shown top-level forms, focus, the hot control), the routing of
// window messages into tdxevent records, the repaint scheme and the placeholder TFakeControl that
// a hidden floating control leaves. Main thread only.
//
// Controls are made with TDXControl::Create<Class>(parent, ...), which runs Init and Changed once
// the control is in its parent's Children, and ended with Destroy (which frees the object; its
// children and surfaces belong to their owners and stay).
//
// A control may be freed inside an event, also its own: a handler may rebuild the panel whose
// button it serves or close the dialog of its check box. While an event runs (an input message
// routed by ProcessMessage, a frame step of FrameTickTree, a change a widget reports to its
// handler: each holds a tevent_scope), Destroy takes the control out of the tree at once but
// deletes it only when the outermost event has returned, so the code of a widget that runs on
// after its handler touches a control that is still there (and no longer shown).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/rect.hpp"
#include "gfx/ui_definitions.hpp"
#include "ui/canvas.hpp"

namespace vnta {

class TDXControl;
class TDXForm;
class TSurf;

// Event kinds.
enum : uint8_t {
    ev_left_down = 0,
    ev_right_down = 1,
    ev_left_up = 2,
    ev_right_up = 3,
    ev_mouse_move = 4,
    ev_mouse_leave = 5,
    ev_mouse_enter = 6,
    ev_key_down = 7,
    ev_key_up = 8,
    ev_char = 9,
    ev_wheel = 11,
};

// Shift flags of an event (the bits of tshiftstate's low byte).
enum : uint8_t {
    es_shift = 1,
    es_alt = 2,
    es_ctrl = 4,
    es_left = 8,
    es_right = 16,
    es_middle = 32,
    es_double = 64,
};

struct tdxevent {
    uint8_t kind = 0;
    bool is_mouse = false;
    bool inside = false;  // the point lies in the receiving control
    int32_t X = 0, Y = 0;  // relative to the receiving control (mouse events)
    int32_t X2 = 0, Y2 = 0;
    int32_t key = 0;  // the virtual key (kinds 7, 8), the character (kind 9)
    uint8_t shift = 0;
    int32_t wheel = 0;  // the signed wheel delta (kind 11)
};

class TDXControl {
public:
    // Makes a control of class T (constructed with `args` after the common five) in Parent; then
    // Init and Changed.
    template <typename T = TDXControl, typename... Args>
    static T* Create(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                     std::u16string name, Args&&... args) {
        T* control = new T(std::forward<Args>(args)...);
        control->Construct(parent, left, top, width, height, std::move(name));
        return control;
    }
    // Zero bounds and the layout entry of that name (its bounds come with ApplyLayout).
    template <typename T = TDXControl, typename... Args>
    static T* CreateNamed(TDXControl* parent, std::u16string name, Args&&... args) {
        T* control = Create<T>(parent, 0, 0, 0, 0, name, std::forward<Args>(args)...);
        control->BindLayout(name);
        return control;
    }
    // Hide, hide the tree releasing its surfaces (without OnHide), Done, leave the parent, free
    // (inside an event: once the outermost event has returned). A second call does nothing.
    void Destroy();

    TDXControl(const TDXControl&) = delete;
    TDXControl& operator=(const TDXControl&) = delete;

    bool Visible = false;
    const tlayout_entry* Layout = nullptr;
    std::vector<TDXControl*> Children;  // z-order: the last is on top and offered events first
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Enabled = true;
    TDXControl* Parent = nullptr;
    std::function<void(TDXControl*)> OnPaint;
    std::function<void(TDXControl*)> OnShow;
    std::function<void(TDXControl*)> OnHide;
    std::unique_ptr<TDXCanvas> Canvas;
    bool TabStop = false;
    std::u16string Name;
    int32_t Tag = 0;
    std::function<void(TDXControl*, tdxevent&)> OnMouse;
    std::function<bool(tdxevent&)> OnMousePreview;
    std::string StylePrefix;
    std::u16string Hint;
    int32_t HintId = 0;
    bool Floating = false;
    bool ReleaseSurfacesOnHide = false;
    bool FreeOnHide = false;
    std::vector<TSurf*> Surfaces;
    int32_t RepaintCount = 0;
    // Destroy has run: the control has left the tree and waits for the end of the event.
    bool Destroyed = false;

    // The virtual operations, in slot order.
    virtual void Init();
    virtual void Done() {}
    virtual void Invalidate();
    virtual void Paint();
    virtual bool HandleEvent(const tdxevent& event);
    virtual void FrameTick() {}
    virtual void MouseLeave() {}
    virtual void Changed();
    virtual void Render();

    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void HideTree(bool release, bool fire_on_hide);
    static void SetFocus(TDXControl* control);
    bool ProcessMessage(uint32_t message, int32_t wparam, int32_t lparam);

    int32_t ScreenLeft() const;
    int32_t ScreenTop() const;
    int32_t Right() const { return Left + Width; }
    int32_t Bottom() const { return Top + Height; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    trect GetBoundsRect() const { return trect{Left, Top, Left + Width, Top + Height}; }
    void BringToFront();
    void SendToBack();

    // Layout := the entry of the layout table of that name (EUIDefinitionError when missing).
    void BindLayout(const std::u16string& name);
    void ApplyLayout();
    void ApplyLayoutTree();
    void FrameTickTree();

protected:
    TDXControl() = default;
    virtual ~TDXControl();

    friend class tevent_scope;

private:
    void Construct(TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name);
    bool ProcessMouse(uint32_t message, int32_t wparam, int32_t lparam);
    bool ProcessKey(uint32_t message, int32_t wparam);
};

// Held while an event runs (see the top of this file); the outermost one deletes, when it ends,
// the controls freed meanwhile, and clears the focus and the hot control when they are among
// them. Main thread only.
class tevent_scope {
public:
    tevent_scope();
    ~tevent_scope();
    tevent_scope(const tevent_scope&) = delete;
    tevent_scope& operator=(const tevent_scope&) = delete;
    // Controls freed inside events and not deleted yet (tests).
    static size_t pending();
};

// The root; its Paint draws nothing.
class TDXDesktop : public TDXControl {
public:
    void Paint() override {}
};

// What a hidden floating control leaves in its place: it keeps the map view from drawing over the
// spot for three paints (it floats itself), then hides.
class TFakeControl : public TDXControl {
public:
    int32_t PaintCount = 0;
    void Paint() override;
};

// The toolkit's state.
extern TDXDesktop* desktop;
extern TDXControl* focused_control;
extern TDXControl* hot_control;
extern TDXForm* active_form;          // the topmost shown top-level form
extern std::vector<TDXForm*> covered_forms;  // the shown top-level forms under it, oldest first
extern bool render_flag;              // some control painted in the current Render pass
struct tmouse_pos {
    int32_t X = 0, Y = 0;
};
extern tmouse_pos last_mouse_pos;      // desktop pixels of the last mouse message routed
extern int32_t mouse_repeat_interval;  // ms; while not 0 the last mouse move is repeated
extern bool key_handled;

// Whether a frame goes to the display by a copy of the back surface (a repaint lasts one frame)
// or by flipping two buffers (a repaint must reach both, two frames). There is no flip chain
// here, so it stays true; the display owns it.
extern bool present_by_blit;

// Makes the desktop (screen width x height, "Desktop", releasing surfaces on hide) and shows it;
// free_desktop destroys it and empties the toolkit's state. Neither frees the forms.
void create_desktop(int32_t width, int32_t height);
void free_desktop();

// SetVisible of a control that may be nil: "Unable to show/hide NIL control" for nil.
void set_control_visible(TDXControl* control, bool value);

// Adds the surface to (or removes it from) the control's Surfaces; the surfaces' registration
// hook, installed when this file is linked.
void register_control_surface(TDXControl* control, TSurf* surface, bool add);

}  // namespace vnta
