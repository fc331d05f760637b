// The control tree on the memory window: the form stack, showing and hiding, mouse and key
// routing, repainting and the placeholder of a hidden floating control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/surface.hpp"
#include "toolkit_fixture.hpp"

namespace vnta::test {
namespace {

using K = platform::InputEventKind;

TEST_F(ToolkitTest, ControlsOnTheDesktopStartHiddenOthersVisible) {
    ProbeForm* a = form(u"A");
    TDXControl* child = control(a, u"Child", 0, 0, 10, 10);
    TDXControl* grandchild = control(child, u"Grandchild", 0, 0, 5, 5);
    EXPECT_FALSE(a->Visible);
    EXPECT_TRUE(child->Visible);
    EXPECT_TRUE(grandchild->Visible);
    EXPECT_TRUE(a->InitDone);
    EXPECT_EQ(desktop->Children.back(), a);
    EXPECT_EQ(a->Children.back(), child);
    EXPECT_EQ(child->ScreenLeft(), 0);
}

TEST_F(ToolkitTest, TheFormStackFollowsShowingAndHiding) {
    ProbeForm* a = form(u"A");
    ProbeForm* b = form(u"B");
    struct Step {
        ProbeForm* form;
        bool show;
        ProbeForm* active;
        std::vector<TDXForm*> covered;
        bool a_enabled, b_enabled;
    };
    const std::vector<Step> steps = {
        {a, true, a, {}, true, true},
        {b, true, b, {a}, false, true},     // B over A disables A and covers it
        {b, false, a, {}, true, true},      // hiding B gives A back, enabled
        {b, true, b, {a}, false, true},
        {a, false, b, {}, false, true},     // a covered A leaves the list and stays disabled
        {a, true, a, {b}, false, false},    // shown again it is active, yet not enabled
        {a, false, b, {}, false, true},
        {b, false, nullptr, {}, false, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        step.form->SetVisible(step.show);
        EXPECT_EQ(active_form, step.active) << "step " << i;
        EXPECT_EQ(covered_forms, step.covered) << "step " << i;
        EXPECT_EQ(a->Enabled, step.a_enabled) << "step " << i;
        EXPECT_EQ(b->Enabled, step.b_enabled) << "step " << i;
    }
    EXPECT_EQ(a->shows, 2);
    EXPECT_EQ(b->hides, 2);
}

TEST_F(ToolkitTest, ShowingAndHidingRefuseWhatCannotWork) {
    EXPECT_THROW(set_control_visible(nullptr, true), Exception);
    try {
        set_control_visible(nullptr, false);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unable to show/hide NIL control");
    }

    // A form left without size by its FormShow is refused after OnShow ran.
    ProbeForm* z = form(u"Zero", 0, 0, 200, 50);
    z->on_show = [](ProbeForm& f) { f.Width = 0; };
    try {
        z->Show();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot show form \"Zero\", because its size (0,50) is invalid.");
    }
    EXPECT_EQ(z->shows, 1);
    EXPECT_TRUE(z->Visible);

    // A modal form cannot be hidden by Hide, and a form whose Init skipped the form's own is refused.
    ProbeForm* m = form(u"Modal");
    m->Show();
    m->InModal = true;
    EXPECT_THROW(m->Hide(), Exception);
    m->InModal = false;
    struct BrokenForm : TDXForm {
        void Init() override { TDXControl::Init(); }
    };
    auto* broken = form<BrokenForm>(u"Broken");
    EXPECT_THROW(broken->Show(), Exception);
    EXPECT_TRUE(broken->Visible) << "the flag changes before the checks";
    broken->Visible = false;  // it could not be hidden either
}

// A button that records the kinds of the events it gets.
struct MouseProbe {
    std::vector<uint8_t> kinds;
    std::vector<std::pair<int32_t, int32_t>> points;
    void attach(TDXControl* c) {
        c->OnMouse = [this](TDXControl*, tdxevent& e) {
            kinds.push_back(e.kind);
            points.push_back({e.X, e.Y});
        };
    }
};

TEST_F(ToolkitTest, TheHotControlGetsLeaveAndNextMoveGoesBelowThePointer) {
    ProbeForm* a = form(u"A", 100, 100, 300, 200);
    TDXControl* button = control(a, u"Button", 10, 10, 50, 20);  // screen 110..160 x 110..130
    TDXControl* other = control(a, u"Other", 100, 10, 50, 20);   // screen 200..250
    control(a, u"Plain", 200, 10, 50, 20);                        // screen 300..350, no OnMouse
    MouseProbe on_button, on_other;
    on_button.attach(button);
    on_other.attach(other);
    a->Show();

    move_to(115, 115);
    pump();
    EXPECT_EQ(hot_control, button);
    EXPECT_EQ(on_button.kinds, (std::vector<uint8_t>{ev_mouse_enter}));
    EXPECT_EQ(on_button.points.back(), (std::pair<int32_t, int32_t>{5, 5}));
    EXPECT_EQ(last_mouse_pos.X, 115);
    EXPECT_EQ(last_mouse_pos.Y, 115);

    // Straight onto the other button: the move reaches only the hot one, as a leave.
    move_to(205, 115);
    pump();
    EXPECT_EQ(on_button.kinds, (std::vector<uint8_t>{ev_mouse_enter, ev_mouse_leave}));
    EXPECT_EQ(on_button.points.back(), (std::pair<int32_t, int32_t>{95, 5}));
    EXPECT_EQ(hot_control, nullptr);
    EXPECT_TRUE(on_other.kinds.empty());
    move_to(206, 116);
    pump();
    EXPECT_EQ(hot_control, other);
    EXPECT_EQ(on_other.kinds, (std::vector<uint8_t>{ev_mouse_enter}));

    // Held by the hot control, a button press lands there with the flags of the message.
    tdxevent pressed;
    other->OnMouse = [&](TDXControl*, tdxevent& e) { pressed = e; };
    push({.kind = K::button_down, .x = 210, .y = 112, .button = 0, .double_click = true,
          .shift = ss_left | ss_ctrl});
    pump();
    EXPECT_EQ(pressed.kind, ev_left_down);
    EXPECT_EQ(pressed.shift, es_left | es_ctrl | es_double);
    EXPECT_TRUE(pressed.inside);
    EXPECT_EQ(pressed.X, 10);
    EXPECT_EQ(pressed.Y2, 2);

    // Leaving, then over the plain control: nothing becomes hot there.
    move_to(305, 115);
    move_to(306, 115);
    pump();
    EXPECT_EQ(hot_control, nullptr) << "a control without OnMouse never becomes hot";

    // Hiding the hot control clears it and calls its MouseLeave.
    move_to(115, 115);
    pump();
    ASSERT_EQ(hot_control, button);
    button->Hide();
    EXPECT_EQ(hot_control, nullptr);
}

// An edit box: takes keys and characters, except Tab.
class EditProbe : public TDXControl {
public:
    std::vector<std::pair<uint8_t, int32_t>> got;
    bool takes_keys = true;
    void Init() override {
        TDXControl::Init();
        TabStop = true;
    }
    bool HandleEvent(const tdxevent& event) override {
        if (event.is_mouse || event.key == vk_tab || focused_control != this) return false;
        got.push_back({event.kind, event.key});
        return takes_keys;
    }
};

TEST_F(ToolkitTest, KeysGoToTheFocusedControlAndTabToTheForm) {
    ProbeForm* a = form(u"A");
    auto* first = control<EditProbe>(a, u"First", 0, 0, 50, 20);
    auto* second = control<EditProbe>(a, u"Second", 0, 30, 50, 20);
    a->Show();
    ASSERT_EQ(focused_control, first);  // showing focuses the first tab stop

    push({.kind = K::character, .ch = u'q'});
    push({.kind = K::key_down, .vk = 'Q'});
    push({.kind = K::key_up, .vk = 'Q'});
    pump();
    EXPECT_EQ(first->got, (std::vector<std::pair<uint8_t, int32_t>>{{ev_char, 'q'}, {ev_key_down, 'Q'},
                                                                      {ev_key_up, 'Q'}}));
    EXPECT_TRUE(second->got.empty());
    EXPECT_TRUE(a->keys_down.empty());

    push({.kind = K::key_down, .vk = vk_tab});
    pump();
    EXPECT_EQ(focused_control, second);
    EXPECT_EQ(a->keys_down, (std::vector<uint16_t>{vk_tab}));
    EXPECT_EQ(first->got.size(), 3u);

    // A key the focused control leaves goes to the active form's KeyDown.
    second->takes_keys = false;
    push({.kind = K::key_down, .vk = 37});
    pump();
    EXPECT_EQ(a->keys_down, (std::vector<uint16_t>{vk_tab, 37}));

    // Alt combinations travel through the tree to the form.
    push({.kind = K::key_down, .vk = vk_menu, .alt = true});
    push({.kind = K::key_down, .vk = 'B', .alt = true});
    pump();
    EXPECT_EQ(a->keys_down, (std::vector<uint16_t>{vk_tab, 37, vk_menu, 'B'}));
    EXPECT_EQ(first->got.size(), 3u);
}

TEST_F(ToolkitTest, InvalidatingTheLowestFormRepaintsTheFormsAbove) {
    ProbeForm* a = form(u"A");
    ProbeForm* b = form(u"B");
    ProbeForm* c = form(u"C");
    auto* inner = control<PaintProbe>(a, u"Inner", 5, 5, 20, 20);
    auto* deeper = control<PaintProbe>(inner, u"Deeper", 1, 1, 5, 5);
    a->Show();
    b->Show();
    c->Show();
    auto counts = [&] { return std::vector<int>{a->paints, inner->paints, deeper->paints, b->paints, c->paints}; };
    desktop->Render();
    desktop->Render();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));

    inner->Invalidate();
    desktop->Render();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2, 2, 2})) << "the control, its subtree and both forms above";
    desktop->Render();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2, 2, 2}));

    // Flipping two buffers: every repaint lasts two frames.
    present_by_blit = false;
    inner->Invalidate();
    EXPECT_EQ(inner->RepaintCount, 2);
    desktop->Render();
    EXPECT_EQ(counts(), (std::vector<int>{1, 3, 3, 3, 3}));
    desktop->Render();
    EXPECT_EQ(counts(), (std::vector<int>{1, 4, 4, 4, 4}));
}

TEST_F(ToolkitTest, AHiddenFloatingControlLeavesAPlaceholderForThreePaints) {
    ProbeForm* a = form(u"A");
    TDXControl* label = control(a, u"Label", 7, 8, 30, 12);
    label->Floating = true;
    a->Show();
    desktop->Render();
    label->Hide();
    ASSERT_EQ(a->Children.size(), 2u);
    auto* fake = dynamic_cast<TFakeControl*>(a->Children.back());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->Name, u"FakeControl_Label");
    EXPECT_EQ(fake->GetBoundsRect(), label->GetBoundsRect());
    for (int paint = 1; paint <= 3; ++paint) {
        EXPECT_TRUE(fake->Visible) << "before paint " << paint;
        a->Invalidate();
        desktop->Render();
        EXPECT_EQ(fake->PaintCount, paint);
        EXPECT_TRUE(fake->Floating);
    }
    EXPECT_FALSE(fake->Visible);
    EXPECT_EQ(a->Children.size(), 2u) << "hiding a placeholder leaves no other";
}

TEST_F(ToolkitTest, SurfacesRegisterWithTheirControlAndAreReleasedOnHide) {
    ProbeForm* a = form(u"A");
    TDXControl* picture = control(a, u"Picture", 0, 0, 10, 10);
    a->ReleaseSurfacesOnHide = true;
    a->Show();
    {
        TSurf surface("Picture/ImSurf", picture);
        surface.SetSize(4, 4, true);
        ASSERT_TRUE(surface.Activate());
        EXPECT_EQ(picture->Surfaces, (std::vector<TSurf*>{&surface}));
        a->Hide();  // the form releases the surfaces of its whole tree
        EXPECT_EQ(surface.surface, nullptr);
    }
    EXPECT_TRUE(picture->Surfaces.empty());
}

TEST_F(ToolkitTest, LayoutEntriesGiveTheBoundsOfTheCurrentStyle) {
    tlayout_entry per_style;
    per_style.StyleCount = 4;
    per_style.Slots[1] = {1, 2, 30, 40, true};
    per_style.Slots[2] = {5, 6, 70, 80, true};
    tlayout_entry single;
    single.StyleCount = 1;
    single.Slots[1] = {9, 9, 11, 12, true};
    single.Slots[2] = {0, 0, 1, 1, false};
    layout_table.set("ToolkitPerStyle", per_style);
    layout_table.set("ToolkitSingle", single);
    ProbeForm* a = form(u"A");
    TDXControl* p = TDXControl::CreateNamed(a, u"ToolkitPerStyle");
    TDXControl* q = TDXControl::CreateNamed(a, u"ToolkitSingle");
    EXPECT_EQ(p->Width, 0) << "bounds come with ApplyLayout";
    interface_style = 2;
    a->Show();  // showing a form applies the layout to its tree
    EXPECT_EQ(p->GetBoundsRect(), (trect{5, 6, 75, 86}));
    EXPECT_EQ(q->GetBoundsRect(), (trect{9, 9, 20, 21}));
    EXPECT_THROW(TDXControl::CreateNamed(a, u"ToolkitMissing"), EUIDefinitionError);
    layout_table.clear();
}

}  // namespace
}  // namespace vnta::test
