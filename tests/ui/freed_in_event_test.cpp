// A control freed inside its own event: every widget kind whose handler runs from an input event
// or a frame step, with a handler that frees the widget itself, its parent panel or its whole
// form. The events go the way the window's events go (the message queue, the desktop's routing,
// the frame step); under the sanitizers any use of a freed control after its handler fails the
// test. Afterwards the freed tree has left the desktop, nothing waits to be deleted, and the focus
// and the hot control point at nothing freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "list_skin_fixture.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"

namespace vnta::test {
namespace {

using K = platform::InputEventKind;

// Picks the root of the tree that the handler frees. The widget sits in a panel and the panel in a
// form, so each step up frees one more level around the control whose event is still running.
enum class tvictim { self, parent, form };
const char* victim_name(tvictim v) { return v == tvictim::self ? "itself" : v == tvictim::parent ? "its parent" : "its form"; }

// Every control of the tree below `control`, and the control.
void collect(TDXControl* control, std::vector<TDXControl*>& out) {
    // The control goes in before its children, and the walk reads Children, so it has to run while
    // the whole tree is alive. The pointers gathered here are later only compared.
    out.push_back(control);
    for (TDXControl* child : control->Children) collect(child, out);
}
// Compares addresses only and never reads through `wanted`, so it may be asked about a control
// that is already deleted. `root` and everything below it must be alive.
bool in_tree(TDXControl* root, const TDXControl* wanted) {
    if (root == wanted) return true;
    for (TDXControl* child : root->Children)
        if (in_tree(child, wanted)) return true;
    return false;
}

// The using lines make the input helpers public because the act functions reach them through a
// FreedInEvent reference. free_tree can stay protected: it is static and the test body calls it by
// name. Its loop relies on Destroy taking a child out of Children at once, even inside an event
// where the deletion itself waits; otherwise it would meet the same last child for ever.
class FreedInEvent : public ListSkinTest {
public:
    using ListSkinTest::click;
    using ListSkinTest::key;
    using ToolkitTest::move_to;
    using ToolkitTest::pump;
    using ToolkitTest::push;
    // The screen centre of a control.
    void click_centre(TDXControl& c) { click(c.ScreenLeft() + c.Width / 2, c.ScreenTop() + c.Height / 2); }
protected:
    // Frees a tree as its owner would: the children first.
    static void free_tree(TDXControl* control) {
        while (!control->Children.empty()) free_tree(control->Children.back());
        // The cast gives null for anything but a form, so only forms have their modal state
        // cleared before Destroy.
        if (auto* form = dynamic_cast<TDXForm*>(control)) form->InModal = false;
        control->Floating = false;
        control->Destroy();
    }
};

// One widget kind: how it is made in its parent, how its handler is armed with `free_it`, and the
// events a player sends it.
struct tkind {
    // Goes into the trace together with the victim, so a failure tells which combination broke.
    const char* name;
    // Returns the widget as a child of `parent`, filled and ready for input but without its
    // handler. Changes made during the set-up therefore can't count as the handler's run.
    std::function<TDXControl*(TDXControl* parent)> make;
    // `free_it` comes by value because the handler keeps its own copy after arm has returned. That
    // copy lives in the widget or in the form, often in the very control being freed while it
    // runs.
    std::function<void(TDXControl& widget, ProbeForm& form, std::function<void()> free_it)> arm;
    // Has to deliver its events before it returns, since the checks follow directly. An ASSERT in
    // here leaves only this function; the test goes on and then also fails on the handler's count.
    std::function<void(FreedInEvent& test, TDXControl& widget)> act;
};

// At least two rows are needed, as several kinds click the second one to get a change of
// selection. The caller reports the new rows with Changed().
void add_rows(TUnicodeStringList& items) {
    for (const char16_t* item : {u"one", u"two", u"three"}) items.Add(item);
}

// Each kind runs once per victim on a fresh form: make, render, note the doomed controls, arm,
// act, check, clear up. The global focus, hot control and active form carry over between rounds,
// so every round must leave them pointing at live controls.
TEST_F(FreedInEvent, EveryWidgetKindSurvivesAHandlerThatFreesItItsParentOrItsForm) {
    const std::vector<tkind> kinds = {
        {"plain button (click, the form's command)",
         [](TDXControl* p) {
             auto* b = TDXControl::Create<TDXGenericButton>(p, 20, 20, 60, 20, u"Button");
             b->CommandId = 7;
             return b;
         },
         [](TDXControl&, ProbeForm& form, std::function<void()> free_it) {
             // The button reports its click to the form as a command, so the handler sits in the
             // form and not in the widget. Other command ids are let through without freeing
             // anything.
             form.on_command = [free_it](ProbeForm&, int32_t id) {
                 if (id == 7) free_it();
             };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click_centre(w); }},
        {"plain button (hot key)",
         [](TDXControl* p) {
             auto* b = TDXControl::Create<TDXGenericButton>(p, 20, 20, 60, 20, u"Button");
             b->CommandId = 7;
             b->HotKey = u'Q';
             return b;
         },
         [](TDXControl&, ProbeForm& form, std::function<void()> free_it) {
             form.on_command = [free_it](ProbeForm&, int32_t id) {
                 if (id == 7) free_it();
             };
         },
         [](FreedInEvent& t, TDXControl&) { t.key('Q'); }},
        {"plain check box",
         [](TDXControl* p) { return TDXControl::Create<TDXCheckBox>(p, 20, 20, 120, 20, u"Check"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXCheckBox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click_centre(w); }},
        {"plain scroll bar (arrow)",
         [](TDXControl* p) {
             auto* b = TDXControl::Create<TDXScrollBar>(p, 20, 20, 16, 100, u"Bar");
             b->Vertical = true;
             b->Max = 10;
             // Starts midway so that the arrow has room to move the bar. At an end the click could
             // change nothing and the handler would not run.
             b->Position = 5;
             return b;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXScrollBar&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 4, w.ScreenTop() + 4); }},
        {"plain list box (the selection's change)",
         [](TDXControl* p) {
             auto* l = TDXControl::Create<TDXListBox>(p, 20, 20, 120, 60, u"List");
             add_rows(l->Items);
             l->Changed();
             return l;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXListBox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             auto& l = static_cast<TDXListBox&>(w);
             // One and a half rows down is the middle of the second row: with an ItemHeight of 14,
             // y is 14 + 7 = 21.
             t.click(w.ScreenLeft() + 5, w.ScreenTop() + l.ItemHeight + l.ItemHeight / 2);
         }},
        {"plain list box (the click)",
         [](TDXControl* p) {
             auto* l = TDXControl::Create<TDXListBox>(p, 20, 20, 120, 60, u"List");
             add_rows(l->Items);
             l->Changed();
             return l;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             // Waits for the click and not for a change of selection, so a click on the first row
             // is enough here.
             static_cast<TDXListBox&>(w).OnClick = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 5, w.ScreenTop() + 3); }},
        {"plain combo box (a row chosen in its drop-down)",
         [](TDXControl* p) {
             auto* c = TDXControl::Create<TDXComboBox>(p, 20, 20, 120, 20, u"Combo");
             // The rows belong to the combo's inner list, while Changed() is called on the combo
             // itself.
             add_rows(c->List->Items);
             c->Changed();
             return c;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXComboBox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             auto& c = static_cast<TDXComboBox&>(w);
             TDXListBox* list = c.List;
             t.click_centre(w);
             ASSERT_TRUE(c.DropForm->Visible);
             // The coordinates are worked out before the click is sent. When it returns, the
             // handler has freed the combo and its list, so nothing after this may use `c`, `list`
             // or `w`.
             t.click(list->ScreenLeft() + 5, list->ScreenTop() + list->ItemHeight + 2);
         }},
        {"plain edit box (Enter)",
         [](TDXControl* p) { return TDXControl::Create<TDXEdit>(p, 20, 20, 120, 20, u"Edit"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXEdit&>(w).OnEnter = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             // The click gives the edit box the focus, without which Enter would not reach it.
             t.click_centre(w);
             t.key(vk_return);
         }},
        {"plain edit box (the change its frame step reports)",
         [](TDXControl* p) { return TDXControl::Create<TDXEdit>(p, 20, 20, 120, 20, u"Edit"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXEdit&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             t.click_centre(w);
             t.push({.kind = K::character, .ch = u'a'});
             t.pump();
             // The typed character only alters the text; OnChange comes from the frame step. The
             // control is thus freed while the frame update walks the tree, not during an input
             // event.
             FrameUpdate();
         }},
        {"skinned button",
         [](TDXControl* p) {
             auto* b = TDXControl::Create<TDXImageButton>(p, 0, 0, 0, 0, u"Skin:button|x");
             b->SetCommand(7);
             return b;
         },
         [](TDXControl&, ProbeForm& form, std::function<void()> free_it) {
             form.on_command = [free_it](ProbeForm&, int32_t id) {
                 if (id == 7) free_it();
             };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click_centre(w); }},
        {"skinned check box",
         [](TDXControl* p) { return TDXControl::Create<TDXImageCheckbox>(p, 0, 0, 0, 0, u"Skin:box|x"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageCheckbox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 2, w.ScreenTop() + 2); }},
        {"skinned scroll bar (arrow)",
         [](TDXControl* p) {
             auto* b = TDXControl::Create<TDXImageScrollBar>(p, 0, 0, 0, 0, u"Bars:v10|x");
             b->Max = 10;
             // Max is set first so that 5 is within the range when the position is applied.
             b->SetPosition(5);
             return b;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageScrollBar&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 3, w.ScreenTop() + 3); }},
        {"skinned list box (the selection's change)",
         [](TDXControl* p) {
             auto* l = TDXControl::Create<TDXImageListBox>(p, 0, 0, 0, 0, u"Lists:list|x");
             add_rows(l->Items);
             l->Changed();
             return l;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageListBox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 5, w.ScreenTop() + 2 + 12 + 6); }},
        {"skinned list box (the choice)",
         [](TDXControl* p) {
             auto* l = TDXControl::Create<TDXImageListBox>(p, 0, 0, 0, 0, u"Lists:list|x");
             add_rows(l->Items);
             l->Changed();
             return l;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageListBox&>(w).OnSelect = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click(w.ScreenLeft() + 5, w.ScreenTop() + 2 + 6); }},
        {"skinned combo box (a row chosen in its drop-down)",
         [](TDXControl* p) {
             auto* c = TDXControl::Create<TDXImageComboBox>(p, 0, 0, 0, 0, u"Pick combobox:pick|x");
             add_rows(c->List->Items);
             c->Changed();
             return c;
         },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageComboBox&>(w).OnChange = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             auto& c = static_cast<TDXImageComboBox&>(w);
             TDXImageListBox* list = c.List;
             t.click(w.ScreenLeft() + w.Width - 4, w.ScreenTop() + w.Height / 2);  // the drop button
             // The pointer is tested before Visible is read, so a drop-down that was never made
             // fails the check without a null access.
             ASSERT_TRUE(c.DropForm && c.DropForm->Visible);
             // The sum passes the top edge and one row of 12, then goes 6 into the second row: 2 +
             // 12 + 6 = 20. The skinned list box kinds aim the same way, leaving out the 12 for
             // the first row.
             t.click(list->ScreenLeft() + 5, list->ScreenTop() + 2 + 12 + 6);
         }},
        {"skinned edit box (Enter)",
         [](TDXControl* p) { return TDXControl::Create<TDXImageEdit>(p, 0, 0, 0, 0, u"Edits:edit|x"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             static_cast<TDXImageEdit&>(w).OnEnter = [free_it](TDXControl*) { free_it(); };
         },
         [](FreedInEvent& t, TDXControl& w) {
             t.click_centre(w);
             t.key(vk_return);
         }},
        {"a control's own mouse handler",
         [](TDXControl* p) { return TDXControl::Create<TDXControl>(p, 20, 20, 40, 40, u"Plain"); },
         [](TDXControl& w, ProbeForm&, std::function<void()> free_it) {
             w.OnMouse = [free_it](TDXControl*, tdxevent& e) {
                 // OnMouse sees other mouse events too, so the kind is checked. Freeing on the
                 // press means that a release that follows finds its control gone.
                 if (e.kind == ev_left_down) free_it();
             };
         },
         [](FreedInEvent& t, TDXControl& w) { t.click_centre(w); }},
    };
    for (const tkind& kind : kinds) {
        for (const tvictim victim : {tvictim::self, tvictim::parent, tvictim::form}) {
            SCOPED_TRACE(std::string(kind.name) + ", freeing " + victim_name(victim));
            ProbeForm* owner = form(u"Owner", 0, 0, 400, 300);
            owner->Show();
            TDXControl* panel = control(owner, u"Panel", 10, 10, 380, 280);
            TDXControl* widget = kind.make(panel);
            render();
            // Whichever victim is chosen, the widget is part of the doomed tree. After the act
            // step `widget` is dangling in every round, `panel` in two of the three, and `owner`
            // only when the form was freed.
            TDXControl* const doomed = victim == tvictim::self ? widget : victim == tvictim::parent ? panel : owner;
            // The freed tree, the widget's drop-down (which lives on the desktop) included.
            std::vector<TDXControl*> freed;
            collect(doomed, freed);
            // A drop-down is a child of the desktop, not of its combo box, so collecting the
            // doomed tree misses it. It is found by the start of its name.
            for (TDXControl* top : std::vector<TDXControl*>(desktop->Children))
                if (top->Name.find(u"DropForm of ") == 0) collect(top, freed);
            int times = 0;
            kind.arm(*widget, *owner, [&times, doomed] {
                // A second run is counted but frees nothing, because `doomed` is dangling by then.
                // A handler that runs twice so shows up as a count of 2 and not as a double free.
                if (times++ == 0) free_tree(doomed);
            });
            kind.act(*this, *widget);
            EXPECT_EQ(times, 1) << "the handler ran once";
            // Inside an event Destroy only queues the control; the queue is emptied when the
            // outermost scope closes. Anything left here would mean that a scope stayed open or
            // skipped its deletions.
            EXPECT_EQ(tevent_scope::pending(), 0u) << "freed when the event ended";
            for (const TDXControl* c : freed) {
                EXPECT_FALSE(in_tree(desktop, c)) << "a freed control is still in the tree";
                EXPECT_NE(focused_control, c);
                EXPECT_NE(hot_control, c);
            }
            if (victim == tvictim::form) {
                // The owner form was shown above the fixture's form_, so freeing it must hand
                // activity and input back to form_.
                EXPECT_EQ(active_form, form_) << "the form below is active again";
                EXPECT_TRUE(form_->Enabled);
            } else {
                // Clears what the handler left standing. When the form was the victim, `owner` is
                // already deleted and must not be touched.
                free_tree(owner);
            }
            // The next frame and the next events find nothing freed.
            render();
            move_to(30, 30);
            pump();
            // This global outlives the round, so it is reset to keep one kind's mouse press from
            // affecting the next.
            mouse_repeat_interval = 0;
        }
    }
}

// A freed control is deleted once the outermost event ends, not inside a nested one; a second
// Destroy of it inside the event does nothing.
TEST_F(FreedInEvent, TheOutermostEventDeletesAndASecondDestroyIsHarmless) {
    TDXControl* a = control(form_, u"A", 0, 0, 10, 10);
    {
        tevent_scope outer;
        {
            tevent_scope inner;
            a->Destroy();
            // The first call has already detached and queued the control. The count stays at 1,
            // where a second entry would make it 2 and delete the control twice.
            a->Destroy();
            EXPECT_EQ(tevent_scope::pending(), 1u);
        }
        EXPECT_EQ(tevent_scope::pending(), 1u) << "still inside the outer event";
        // Reading `a` is valid only because the outer scope still holds back the deletion. Once
        // that scope closes, the pointer is dangling.
        EXPECT_TRUE(a->Destroyed);
        EXPECT_FALSE(in_tree(desktop, a));
    }
    EXPECT_EQ(tevent_scope::pending(), 0u);
    // Outside any event Destroy deletes at once.
    TDXControl* b = control(form_, u"B", 0, 0, 10, 10);
    // No scope is open, so nothing is queued and `b` is dangling as soon as this returns.
    b->Destroy();
    EXPECT_EQ(tevent_scope::pending(), 0u);
}

}  // namespace
}  // namespace vnta::test
