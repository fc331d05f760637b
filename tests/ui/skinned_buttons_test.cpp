// The skinned widgets on the memory window: the name rule, the frame, the button's looks, its
// mouse and key events and its click sound, the check box's width, looks and events, and the
// freeing of the groups with the widget.
#include "ui/skinned_buttons.hpp"

#include <gtest/gtest.h>

#include "skin_fixture.hpp"

namespace vnta::test {
namespace {

using K = platform::InputEventKind;

TEST(SkinNames, NameRules) {
    struct Row {
        const char16_t* name;
        bool button;
        const char* template_name;
        const char* element;
        const char16_t* caption;
        const char* suffix;
    };
    const Row rows[] = {
        {u"Query:|caption$0", true, "Query", "", u"caption", "0"},
        {u"Menu:ok|O|k$12$3", true, "Menu", "ok", u"O|k", "12$3"},
        {u"Menu:ok|Plain", true, "Menu", "ok", u"Plain", ""},
        {u"Menu:ok", true, "Menu", "", u"", ""},
        {u"Menu", true, "Menu", "", u"", ""},
        {u"Query", false, "Query", "", u"", ""},
        {u"Query:window", false, "Query", "window", u"", ""},
        {u"Query:window|a|b", false, "Query", "window", u"", "a|b"},
        {u":|edit", false, "", "", u"", "edit"},
    };
    for (const Row& r : rows) {
        const tskin_name n = r.button ? parse_button_name(r.name) : parse_frame_name(r.name);
        SCOPED_TRACE(platform::utf16_to_utf8(r.name));
        EXPECT_EQ(n.Template, r.template_name);
        EXPECT_EQ(n.Element, r.element);
        EXPECT_EQ(n.Caption, r.caption);
        EXPECT_EQ(n.Suffix, r.suffix);
    }
}

using SkinnedWidgets = SkinTest;

TEST_F(SkinnedWidgets, FrameTakesItsElementOrStaysUnskinned) {
    auto* frame = control<TDXImageFrame>(form_, u"Skin:frame|a", 1, 1, 5, 5);
    EXPECT_EQ(frame->Template, "Skin");
    EXPECT_EQ(frame->ImageName, "frame");
    EXPECT_EQ(frame->Suffix, "a");
    EXPECT_EQ(frame->Left, 3);
    EXPECT_EQ(frame->Top, 4);
    EXPECT_EQ(frame->Width, 80);
    EXPECT_EQ(frame->Height, 60);
    ASSERT_NE(template_groups.find("Skin frame a"), nullptr);
    // Only a template: unskinned, with its own bounds, until an element is applied.
    auto* plain = control<TDXImageFrame>(form_, u"Skin", 1, 2, 5, 6);
    EXPECT_EQ(plain->Width, 5);
    EXPECT_TRUE(plain->Children.empty());
    OElement e = element("frame");
    e.X = 100;
    plain->ApplyElement(e, true);
    EXPECT_EQ(plain->Left, 100);
    EXPECT_EQ(plain->Width, 80);
    // No image name: disabled and hidden.
    auto* none = control<TDXImageFrame>(form_, u"Skin", 0, 0, 5, 5);
    none->ApplyElement(OElement{}, true);
    EXPECT_FALSE(none->Enabled);
    EXPECT_FALSE(none->Visible);
    // Destroying the widget frees its group.
    frame->Destroy();
    EXPECT_EQ(template_groups.find("Skin frame a"), nullptr);
}

class ButtonTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        button_ = control<TDXImageButton>(form_, u"Skin:button||Go$1", 0, 0, 0, 0);
        button_->SetCommand(7);
        form_->on_command = [this](ProbeForm&, int32_t id) { commands_.push_back(id); };
        skinned_button_sound_hook = [this](std::string_view file) { sounds_.emplace_back(file); };
        render();
    }
    // Which look shows, by the middle piece's colour at the button's middle.
    std::string look() {
        const uint16_t p = at(button_->ScreenLeft() + 8, button_->ScreenTop());
        for (const char* piece : {"bm", "bcm", "bom", "bdm"})
            if (p == colour_of(piece)) return piece;
        return "none";
    }
    void mouse(K kind, int32_t x, int32_t y) {
        push({.kind = kind, .x = x, .y = y, .button = 0});
        pump();
        render();
    }

    TDXImageButton* button_ = nullptr;
    std::vector<int32_t> commands_;
    std::vector<std::string> sounds_;
};

TEST_F(ButtonTest, AppliedElementAndEveryLook) {
    EXPECT_EQ(button_->Template, "Skin");
    EXPECT_EQ(button_->ImageName, "btn");
    EXPECT_EQ(button_->Caption, u"|Go");
    EXPECT_EQ(button_->HotKey, u'G');
    EXPECT_EQ(button_->Left, 20);
    EXPECT_EQ(button_->Top, 30);
    EXPECT_EQ(button_->Width, 24);
    EXPECT_EQ(button_->Height, 12);
    for (const char* look : {"btn", "btn click", "btn over", "btn disable"})
        ASSERT_NE(template_groups.find(std::string("Skin ") + look + " 1"), nullptr) << look;
    EXPECT_EQ(look(), "bm");
    EXPECT_TRUE(golden("skinned_button_normal", *button_, VNTA_GOLDEN_DIR));
    mouse(K::mouse_move, 25, 35);
    EXPECT_EQ(look(), "bom");
    EXPECT_TRUE(golden("skinned_button_over", *button_, VNTA_GOLDEN_DIR));
    mouse(K::button_down, 25, 35);
    EXPECT_EQ(look(), "bcm");
    EXPECT_TRUE(golden("skinned_button_click", *button_, VNTA_GOLDEN_DIR));
    // The click ends the hovering; the pointer's next move over the button shows it again.
    mouse(K::button_up, 25, 35);
    EXPECT_EQ(look(), "bm");
    mouse(K::mouse_move, 26, 35);
    EXPECT_EQ(look(), "bom");
    mouse(K::mouse_move, 200, 200);
    EXPECT_EQ(look(), "bm");
    button_->Enabled = false;
    render();
    EXPECT_EQ(look(), "bdm");
    EXPECT_TRUE(golden("skinned_button_disabled", *button_, VNTA_GOLDEN_DIR));
    EXPECT_TRUE(button_->OverShown && button_->DisabledShown);
    // The first paint after re-enabling shows the normal look again.
    button_->Enabled = true;
    render();
    EXPECT_EQ(look(), "bm");
    EXPECT_FALSE(button_->OverShown || button_->DisabledShown);
    // Destroying the button frees its four groups.
    button_->Destroy();
    EXPECT_EQ(group_count(), 0u);
}

TEST_F(ButtonTest, ATinyNormalLookTakesTheClickSize) {
    read_image_sizes("n=cb2\nw=4\nh=5\n-\n", "s.txt");
    read_ui_components(comp_dialog("small", 0, 0, {{"cb2", 0, 0, ""}}) +
                           comp_dialog("small click", 0, 0, {{"bm", 0, 0, ""}}),
                       "small.txt");
    OElement e;
    e.ImageName = "small";
    auto* b = control<TDXImageButton>(form_, u"Skin:|x$9", 0, 0, 0, 0);
    b->ApplyElement(e, true);
    EXPECT_EQ(b->Normal.Width, 4);
    EXPECT_EQ(b->Normal.Height, 5);
    EXPECT_EQ(b->Width, 8);
    EXPECT_EQ(b->Height, 12);
}

TEST_F(ButtonTest, PressMoveOutAndRelease) {
    mouse(K::mouse_move, 25, 35);
    mouse(K::button_down, 25, 35);
    EXPECT_EQ(look(), "bcm");
    mouse(K::mouse_move, 200, 200);
    EXPECT_EQ(look(), "bm") << "out of the button while held: not pressed";
    EXPECT_EQ(hot_control, button_) << "captured";
    mouse(K::button_up, 200, 200);
    EXPECT_TRUE(commands_.empty());
    EXPECT_TRUE(sounds_.empty());
    EXPECT_EQ(hot_control, nullptr);
    // Back in before the release: the click look, and the release clicks with its sound.
    mouse(K::mouse_move, 25, 35);
    mouse(K::button_down, 25, 35);
    mouse(K::mouse_move, 200, 200);
    mouse(K::mouse_move, 30, 36);
    EXPECT_EQ(look(), "bcm");
    mouse(K::button_up, 30, 36);
    EXPECT_EQ(commands_, (std::vector<int32_t>{7}));
    EXPECT_EQ(sounds_, (std::vector<std::string>{"Effects\\Interface\\bclick.wav"}));
}

// A click's command may show a dialog over the form: the button does not hold the mouse while it
// runs, so the dialog's first click is the dialog's.
TEST_F(ButtonTest, TheClickRunsWithTheMouseFree) {
    auto* dialog = form<ProbeForm>(u"Dialog", 100, 100, 100, 60);
    auto* answer = control<TDXImageButton>(dialog, u"Skin:button||Yes$2", 0, 0, 0, 0);
    answer->SetCommand(1);
    answer->Left = 10;
    answer->Top = 10;
    dialog->Tag = 42;
    int32_t result = 0;
    TDXControl* hot_in_click = button_;
    form_->on_command = [&](ProbeForm&, int32_t) {
        hot_in_click = hot_control;
        // The dialog's one click, then its modal loop ends.
        move_to(115, 115);
        push({.kind = K::button_down, .x = 115, .y = 115, .button = 0});
        push({.kind = K::button_up, .x = 115, .y = 115, .button = 0});
        pending_frame_callback = [frames = 0](TDXForm* f) mutable {
            if (++frames > 1000) f->ModalResult = -1;
        };
        result = dialog->ShowModal();
    };
    mouse(K::mouse_move, 25, 35);
    mouse(K::button_down, 25, 35);
    mouse(K::button_up, 25, 35);
    EXPECT_EQ(hot_in_click, nullptr);
    EXPECT_EQ(result, dialog->Tag) << "the dialog's own button answered it";
    EXPECT_EQ(sounds_.size(), 2u);
}

TEST_F(ButtonTest, Keys) {
    key('G');
    EXPECT_EQ(commands_.size(), 1u);
    push({.kind = K::key_down, .vk = vk_control});
    pump();
    key('G');
    EXPECT_EQ(commands_.size(), 1u) << "not with Ctrl held";
    push({.kind = K::key_up, .vk = vk_control});
    pump();
    key(vk_return);
    key(vk_escape);
    EXPECT_EQ(commands_.size(), 1u);
    button_->IsDefault = button_->IsCancel = true;
    key(vk_return);
    key(vk_escape);
    EXPECT_EQ(commands_, (std::vector<int32_t>{7, 7, 7}));
    EXPECT_TRUE(sounds_.empty()) << "keys click silently";
    // Relabelled: the hot key stays what it was, the caption is the new one.
    button_->ReapplyElement("Skin", "button", u"Other");
    EXPECT_TRUE(button_->Caption.empty());
    EXPECT_EQ(button_->Normal.Caption, u"Other");
    EXPECT_EQ(group_count(), 4u);
}

TEST_F(SkinnedWidgets, CheckBoxWidthLooksAndEvents) {
    auto* box = TDXImageCheckbox::CreateWithCaption(form_, 0, 0, 0, 0, u"Skin:box|", u"", u"$a");
    EXPECT_EQ(box->Width, 16) << "no caption: as wide as its on picture";
    EXPECT_EQ(box->Height, 16);
    EXPECT_EQ(box->Left, 40);
    EXPECT_EQ(box->Top, 50);
    // A 40-pixel caption next to a 16-pixel box: 24 + 40.
    box->SetCaption(u"ab cde");  // seven pixels a glyph and five the blank, each with its gap
    EXPECT_EQ(box->Label->Width, 40);
    EXPECT_EQ(box->Width, 24 + 40);
    EXPECT_EQ(box->Label->Left, 24);
    EXPECT_EQ(box->Label->Top, (16 - box->Label->Height) / 2);
    auto* captioned = TDXImageCheckbox::CreateWithCaption(form_, 0, 0, 0, 0, u"Skin:box|", u"ab cde", u"$b");
    EXPECT_EQ(captioned->Caption, u"ab cde");
    EXPECT_EQ(captioned->Width, 24 + 40);
    EXPECT_EQ(captioned->Label->Name, u"CheckText");
    EXPECT_EQ(captioned->Label->TextColor, 0xF0F0F0) << "the colour entry goes to the label";
    for (const char* look : {"box", "box on", "box disable", "box disable on"}) {
        const std::vector<TImg>* group = template_groups.find(std::string("Skin ") + look + " b");
        ASSERT_NE(group, nullptr) << look;
        EXPECT_EQ(group->size(), 1u) << "no caption in the groups";
    }
    destroy_tree(captioned);
    for (const char* look : {"box", "box on", "box disable", "box disable on"})
        EXPECT_EQ(template_groups.find(std::string("Skin ") + look + " b"), nullptr) << look << " freed with the box";
    EXPECT_NE(template_groups.find("Skin box a"), nullptr) << "the other box keeps its groups";

    int changes = 0;
    box->OnChange = [&](TDXControl*) { ++changes; };
    auto colour_at_box = [&] {
        render();
        const uint16_t p = at(40 + 8, 50 + 8);
        for (const char* piece : {"cb", "cbon", "cbd", "cbdon"})
            if (p == colour_of(piece)) return std::string(piece);
        return std::string("none");
    };
    EXPECT_EQ(colour_at_box(), "cb");
    EXPECT_TRUE(golden("skinned_check_box_off", *box, VNTA_GOLDEN_DIR));
    click(45, 55);
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(colour_at_box(), "cbon");
    EXPECT_TRUE(golden("skinned_check_box_on", *box, VNTA_GOLDEN_DIR));
    // Disabling alone does not switch the looks; SetChecked with the same value does, silently.
    box->Enabled = false;
    EXPECT_EQ(colour_at_box(), "cbon");
    box->SetChecked(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(colour_at_box(), "cbdon");
    EXPECT_TRUE(golden("skinned_check_box_disabled_on", *box, VNTA_GOLDEN_DIR));
    box->SetChecked(false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(colour_at_box(), "cbd");
    EXPECT_TRUE(golden("skinned_check_box_disabled", *box, VNTA_GOLDEN_DIR));
    // The hot state follows the pointer over an enabled box.
    box->Enabled = true;
    move_to(45, 55);
    pump();
    EXPECT_EQ(hot_control, box);
    move_to(300, 300);
    pump();
    EXPECT_EQ(hot_control, nullptr);
}

}  // namespace
}  // namespace vnta::test
