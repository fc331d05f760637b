// The query and mission-objectives dialogs, driven by messages posted from their modal frames:
// the answers by key and click, Escape, the widening for long answers, many answers, the
// objectives' lines and buttons with the end-mission event, and the hooks the game installs.
#include "ui/dialogs.hpp"

#include <gtest/gtest.h>

#include "base/language_texts.hpp"
#include "base/pak.hpp"
#include "platform/dialogs.hpp"
#include "script/campaign_screens.hpp"
#include "script/script_runner.hpp"
#include "sim/mission_end.hpp"
#include "sim/side_statistics.hpp"
#include "skin_fixture.hpp"
#include "support/demo_data.hpp"
#include "ui/main_window.hpp"
#include "ui/mouse_cursor.hpp"
#include "video/video_forms.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta::test {
namespace {

using frame_action = std::function<void(TDialogForm&)>;

// The dialog calls block in a modal loop until an answer ends them, so a test cannot act after the
// call. It arms on_frames first, then calls the dialog, and the armed callback runs from inside
// the loop to inspect the form or post input. The skin is a tiny one written here, so positions
// and sizes in the tests can be worked out from its numbers.
class Dialogs : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The two numbers after a frame's position are its middle columns and rows of 20 pixels,
        // with another 20 for the borders. The query's 6 by 3 gives 20 + 6 * 20 = 140 wide and 20
        // + 3 * 20 = 80 high; the objectives' 8 by 3 gives 180 by 80.
        read_ui_templates(
            "[TEMPLATE Query]\n"
            "[FrameFlow window]\n0 0\n6 3\n\"frame\"\n\n"
            "[Text textbox]\n10 10\n120 20\n\"Label text\"\n\n"
            "[ButtonFlow button]\n0 40\n2\n\"btn\"\n\"Button text\"\n\n"
            "[end TEMPLATE]\n"
            "[TEMPLATE Mission objectives]\n"
            "[FrameFlow window]\n0 0\n8 3\n\"frame\"\n\n"
            "[Text textbox]\n10 10\n160 20\n\"Label text\"\n\n"
            "[ButtonFlow continue]\n10 50\n2\n\"btn\"\n\"Button text\"\n\n"
            "[ButtonFlow endmission]\n140 50\n2\n\"btn\"\n\"Button text\"\n\n"
            "[end TEMPLATE]\n",
            "UIDlg.txt");
        // All four entries of a colour get the same value and font, so the tests can compare a
        // label's TextColor without regard to which entry the dialog took.
        for (const auto& [name, colour] : std::vector<std::pair<const char*, int32_t>>{
                 {"Mis. obj. caption text", 0xFFD060},
                 {"Mis. obj. new text", 0x80FF80},
                 {"Mis. obj. old text", 0xB0B0B0},
                 {"Mis. obj. outstriked text", 0x908070}})
            colour_table.set(name, TColorParam{{colour, colour, colour, colour},
                                               {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"}});
        // The bar stands before the hot key's letter: E ends the mission and C continues. The
        // objectives' buttons also carry these text numbers, 631 and 632, as their command ids.
        lang_overrides.items.push_back({631, u"|End mission"});
        lang_overrides.items.push_back({632, u"|Continue"});
        lang_overrides.items.push_back({485, u"OK"});
        lang_overrides.items.push_back({486, u"Cancel"});
        lang_overrides.items.push_back({492, u"A pak is missing."});
        create_answer_lists();
    }
    // These globals outlive a test. The callback may still be armed when no dialog ran, and it can
    // hold references to the finished test's locals; a leftover permission to end the mission
    // would change the objectives' buttons in the next test.
    void TearDown() override {
        pending_frame_callback = nullptr;
        end_the_mission_allowed = false;
        display_ready = false;
        SkinTest::TearDown();
    }
    // Runs each action on one frame of the next modal dialog, in order; a dialog still open 50
    // frames after the last action is ended with 999.
    void on_frames(std::vector<frame_action> actions) {
        // The lambda owns the actions and its own frame count k, hence mutable. With two actions,
        // k = 0 and 1 run them, 2 to 52 pass idle, and 53 sets 999, so a dialog that ignores its
        // input fails the test's result check instead of hanging it.
        pending_frame_callback = [actions = std::move(actions), k = size_t(0)](TDXForm* form) mutable {
            auto* dialog = dynamic_cast<TDialogForm*>(form);
            ASSERT_NE(dialog, nullptr);
            if (k < actions.size())
                actions[k](*dialog);
            else if (k > actions.size() + 50)
                dialog->ModalResult = 999;
            ++k;
        };
    }
    // The key is only posted here; the loop handles it later. A check of its effect therefore
    // belongs in a following action, not in the same one.
    static frame_action press(uint16_t key) {
        return [key](TDialogForm&) { post_message(WM_KEYDOWN, key, 0); };
    }
    // Aims at the control's centre in screen coordinates, packed with y in the high 16 bits and x
    // in the low ones: (70, 54) becomes 54 << 16 | 70 = 3539014. Both must be non-negative, since
    // a negative x would overwrite the bits of y.
    static void post_click(const TDXControl& c) {
        const int32_t x = c.ScreenLeft() + c.Width / 2, y = c.ScreenTop() + c.Height / 2;
        post_message(WM_MOUSEMOVE, 0, y << 16 | x);
        post_message(WM_LBUTTONDOWN, MK_LBUTTON, y << 16 | x);
        post_message(WM_LBUTTONUP, 0, y << 16 | x);
    }
    // Only the index is kept, because the buttons do not exist until the dialog is made. It is
    // looked up when the frame runs, and at() throws if there is no such button.
    static frame_action click_button(size_t i) {
        return [i](TDialogForm& d) { post_click(*d.Buttons.at(i)); };
    }
    static TUnicodeStringList answers(std::initializer_list<const char16_t*> texts) {
        TUnicodeStringList list;
        for (const char16_t* t : texts) list.Add(t);
        return list;
    }
};

// The armed callback serves as a probe: a modal loop would have taken it, so finding it still set
// proves that none started. The answer is 0 even though Escape is allowed.
TEST_F(Dialogs, NoAnswersNoDialog) {
    const size_t forms = desktop->Children.size();
    on_frames({});
    EXPECT_EQ(show_query_dialog(u"Nothing to answer", TUnicodeStringList{}, true), 0);
    EXPECT_EQ(desktop->Children.size(), forms);
    EXPECT_NE(pending_frame_callback, nullptr) << "no modal loop ran";
}

// Answers are returned counted from 0, while the button's command id counts from 1; Escape returns
// -2. The call passes false for Escape, yet a single answer allows it anyway.
TEST_F(Dialogs, OneAnswer) {
    auto* keep = control(form_, u"Focused", 0, 0, 10, 10);
    struct Case {
        const char* what;
        frame_action action;
        int32_t result;
    };
    const Case cases[] = {
        {"Enter", press(vk_return), 0},
        {"Space", press(vk_space), 0},
        {"hot key", press('Y'), 0},
        {"click", click_button(0), 0},
        {"Escape", press(vk_escape), -2},
    };
    const size_t forms = desktop->Children.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus is set anew in each round, so that the check after the dialog tests this
        // round's restoring and does not depend on the round before.
        TDXControl::SetFocus(keep);
        // A result of 0 alone would not prove that a dialog appeared, since a call without answers
        // returns 0 too. The flag shows that the checks really ran.
        bool checked = false;
        on_frames({[&](TDialogForm& d) {
                       checked = true;
                       EXPECT_EQ(d.Name, u"DialogForm");
                       EXPECT_EQ(focused_control, &d);
                       EXPECT_TRUE(d.EscapeAllowed) << "always with one answer";
                       ASSERT_EQ(d.Buttons.size(), 1u);
                       const TDXImageButton& b = *d.Buttons[0];
                       // The name keeps the caption as given, with its bar, and ends in the
                       // answer's position counted from 0.
                       EXPECT_EQ(b.Name, u"Query:||Yes$0");
                       EXPECT_EQ(b.HotKey, u'Y');
                       EXPECT_EQ(b.CommandId, 1);
                       EXPECT_TRUE(b.IsDefault);
                       EXPECT_EQ(d.Width, 140);
                       EXPECT_EQ(d.Height, 80);
                       // This comes to 40, the template's own y for the button: with one answer
                       // the window keeps its height of 80. Across, the button is centred and the
                       // template's x of 0 is not used.
                       EXPECT_EQ(b.Top, 80 - 28 - 12);
                       EXPECT_EQ(b.Left, (140 - b.Width) / 2);
                       EXPECT_EQ(d.MessageLabel->Name, u"DialogLabelQ");
                       EXPECT_EQ(d.MessageLabel->Width, 120);
                       EXPECT_EQ(d.BackColor, -1);
                   },
                   c.action});
        EXPECT_EQ(show_query_dialog(u"Go on?", answers({u"|Yes"}), false), c.result);
        EXPECT_TRUE(checked);
        EXPECT_EQ(desktop->Children.size(), forms) << "the dialog is freed";
        EXPECT_EQ(focused_control, keep) << "the focus comes back";
    }
    EXPECT_EQ(group_count(), 0u) << "the dialog's pictures went with it";
}

// With two answers there is no default button, so Enter and Space choose nothing, and Escape works
// only when the caller allows it. The first three actions must leave the dialog open for the
// fourth to look at.
TEST_F(Dialogs, TwoAnswersWithoutEscape) {
    // Starts at a value other than the expected 0, so the check below cannot pass if the action
    // that sets it never ran.
    int32_t after_escape = -1;
    on_frames({press(vk_escape), press(vk_return), press(vk_space),
               [&](TDialogForm& d) {
                   after_escape = d.ModalResult;
                   EXPECT_FALSE(d.Buttons[0]->IsDefault);
                   EXPECT_LT(d.Buttons[0]->Top, d.Buttons[1]->Top) << "the first answer on top";
               },
               click_button(1)});
    EXPECT_EQ(show_query_dialog(u"Which?", answers({u"First", u"Second"}), false), 1);
    EXPECT_EQ(after_escape, 0) << "Escape, Enter and Space did nothing";
    on_frames({press(vk_escape)});
    EXPECT_EQ(show_query_dialog(u"Which?", answers({u"First", u"Second"}), true), -2);
}

TEST_F(Dialogs, ALongAnswerWidensByWholeMiddlePieces) {
    const std::u16string long_answer = u"A long answer text here";
    // The text needs 10 pixels beside its own width. The assertion after it makes sure this
    // exceeds the plain button's 24 pixels, or the test would widen nothing.
    const int32_t need = widget_font()->TextWidth(long_answer) + 10;
    ASSERT_GT(need, 24);
    // The smallest whole number of 8-pixel middles that makes the button wider than the need.
    int32_t button_width = 24;
    while (button_width <= need) button_width += 8;
    // The window in turn grows by whole 20-pixel columns until they exceed the button plus 20. For
    // a need of 130 the button becomes 24 + 14 * 8 = 136; 7 columns give 140, not above 156, so it
    // takes 8, and the window is 20 + 160 = 180 wide. An exact fit still takes one more step in
    // both loops.
    int32_t window_columns = 1;
    while (window_columns * 20 <= button_width + 20) ++window_columns;
    const int32_t window_width = 20 + window_columns * 20;
    on_frames({[&](TDialogForm& d) {
                   EXPECT_EQ(d.Buttons[1]->Width, button_width);
                   EXPECT_EQ(d.Buttons[0]->Width, button_width) << "every button the same";
                   EXPECT_EQ(d.Width, window_width);
                   // The label keeps the template's margins of 10 pixels on either side, so it
                   // widens along with the window.
                   EXPECT_EQ(d.MessageLabel->Width, window_width - 20);
                   EXPECT_EQ(d.Frame->Element.Columns, window_columns);
                   EXPECT_TRUE(golden("query_long_answer", d, VNTA_GOLDEN_DIR));
               },
               click_button(0)});
    EXPECT_EQ(show_query_dialog(u"The message wraps inside the widened window, over more than one line.",
                                answers({u"No", long_answer.c_str()}), false),
              0);
}

// On the alien side the message keeps the textbox's width however wide the buttons make the
// window, and the window has a middle row per answer.
TEST_F(Dialogs, TheAlienSideKeepsTheTextboxWidthAndARowPerAnswer) {
    // Selects the alien side. This class's TearDown does not touch the value, so the test sets it
    // to 1 again at its end.
    interface_style = 0;
    const std::u16string long_answer = u"A long answer text here";
    // The template has 3 rows, and the counts lie on both sides of that: 2 answers shrink the
    // window to 60 pixels and 5 stretch it to 120. The rows thus follow the answers and are not
    // merely a minimum.
    for (const size_t count : {size_t(2), size_t(5)}) {
        SCOPED_TRACE(count);
        TUnicodeStringList list;
        list.Add(long_answer);
        for (size_t i = 1; i < count; ++i) list.Add(u"No");
        on_frames({[&](TDialogForm& d) {
                       EXPECT_EQ(d.MessageLabel->Width, 120);
                       EXPECT_GT(d.Width, 140) << "the buttons still widen the window";
                       EXPECT_EQ(d.Frame->Element.Rows, int32_t(count));
                       EXPECT_EQ(d.Height, 20 + int32_t(count) * 20);
                   },
                   click_button(0)});
        EXPECT_EQ(show_query_dialog(u"Alien", list, false), 0);
    }
    interface_style = 1;
}

// Without its template the dialog has no size: showing it fails with the toolkit's error, and the
// dialog is freed and the focus given back all the same.
TEST_F(Dialogs, AMissingTemplateFailsAndLeavesNothingBehind) {
    // No frame actions are armed, because the error comes before any modal loop could run them.
    // The checks after the catch cover the cleanup on the way out: form count, focus and active
    // form.
    ui_templates.clear();
    auto* keep = control(form_, u"Focused", 0, 0, 10, 10);
    TDXControl::SetFocus(keep);
    const size_t forms = desktop->Children.size();
    try {
        show_query_dialog(u"No skin", answers({u"A", u"B"}), false);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot show form \"DialogForm\", because its size (0,0) is invalid.");
    }
    EXPECT_EQ(desktop->Children.size(), forms);
    EXPECT_EQ(focused_control, keep);
    EXPECT_EQ(active_form, form_);
}

// Buttons stacked 12 pixels apart need 14 * 12 = 168 pixels, more than the template's whole height
// of 80, so the window has to grow. The last button has command id 14 and gives the answer 13.
TEST_F(Dialogs, FourteenAnswersShow) {
    TUnicodeStringList many;
    for (int i = 0; i < 14; ++i) many.Add(u"Answer " + platform::utf8_to_utf16(std::to_string(i)));
    on_frames({[](TDialogForm& d) {
                   ASSERT_EQ(d.Buttons.size(), 14u);
                   for (size_t i = 0; i < 14; ++i) {
                       EXPECT_TRUE(d.Buttons[i]->Visible);
                       EXPECT_EQ(d.Buttons[i]->CommandId, int32_t(i) + 1);
                       if (i > 0) {
                           EXPECT_EQ(d.Buttons[i]->Top, d.Buttons[i - 1]->Top + 12);
                       }
                   }
                   EXPECT_GE(d.Buttons[0]->Top, d.MessageLabel->Bottom()) << "the window grew for them";
               },
               click_button(13)});
    EXPECT_EQ(show_query_dialog(u"Many", many, false), 13);
}

// The first character of each line picks its look and is dropped from the caption: T is the
// caption, N new, X struck out. An unknown one such as ? gives plain white text. Permission to end
// the mission is off here, as TearDown leaves it.
TEST_F(Dialogs, ObjectivesWithoutPermissionToEnd) {
    on_frames({[&](TDialogForm& d) {
                   ASSERT_EQ(d.Lines.size(), 4u);
                   struct Row {
                       const char16_t* caption;
                       int32_t colour;
                       uint16_t flags;
                   };
                   const Row rows[] = {{u"Objectives", 0xFFD060, text_wrap},
                                       {u"Take the hill", 0x80FF80, text_wrap},
                                       {u"Hold the bridge", 0x908070, text_wrap | text_strike},
                                       {u"Plain line", 0xFFFFFF, text_wrap}};
                   // y follows the stack of labels from the textbox's top, with a gap of 10 after
                   // each. If every label were 12 high, the tops would be 10, 32, 54 and 76, and y
                   // would end at 98. The window's height is checked against that end further
                   // down.
                   int32_t y = 10;
                   for (size_t i = 0; i < 4; ++i) {
                       const TDXLabel& l = *d.Lines[i];
                       EXPECT_EQ(l.Name, u"DialogLabel" + platform::utf8_to_utf16(std::to_string(i)));
                       EXPECT_EQ(l.Caption, rows[i].caption);
                       EXPECT_EQ(l.TextColor, rows[i].colour);
                       EXPECT_EQ(l.Flags, rows[i].flags);
                       EXPECT_EQ(l.Top, y);
                       EXPECT_EQ(l.Width, 160);
                       y += l.Height + 10;
                   }
                   const TDXImageButton& go_on = *d.Buttons[0];
                   const TDXImageButton& end = *d.Buttons[1];
                   EXPECT_EQ(go_on.CommandId, 632);
                   EXPECT_EQ(end.CommandId, 631);
                   EXPECT_EQ(go_on.HotKey, u'C');
                   EXPECT_EQ(end.Width, 0) << "unskinned: neither seen nor clicked";
                   // With the other button gone, this one is centred instead of standing at the
                   // template's x of 10.
                   EXPECT_EQ(go_on.Left, (d.Width - go_on.Width) / 2);
                   // The window grew by whole rows for the lines; the buttons keep their margin.
                   EXPECT_EQ((d.Height - 80) % 20, 0);
                   EXPECT_GE(d.Height, y + 12);
                   // The button stays 30 pixels above the window's bottom edge, as in the
                   // template, where it is at 50 of 80.
                   EXPECT_EQ(go_on.Top, d.Height - 12 - 18);
                   EXPECT_TRUE(golden("objectives_continue_only", d, VNTA_GOLDEN_DIR));
               },
               press('E'), click_button(0)});
    show_mission_objectives_dialog({u"TObjectives", u"NTake the hill", u"XHold the bridge", u"?Plain line"});
}

// The script counts how often the event reaches it. The count is not reset between the cases, so
// the expected values run on: click and hot key raise it to 1 and 2, then Continue and Escape
// leave it at 2.
TEST_F(Dialogs, ObjectivesEndTheMissionRaisesItsEvent) {
    ScriptRunner runner;
    runner.load("var raised;\non EndTheMissionRaised(p) do raised := raised + 1;\n");
    runner.run_ticks(1);
    end_the_mission_allowed = true;
    struct Case {
        frame_action action;
        int32_t raised;
    };
    const Case cases[] = {{click_button(1), 1}, {press('E'), 2}, {click_button(0), 2}, {press(vk_escape), 2}};
    for (const Case& c : cases) {
        on_frames({[](TDialogForm& d) {
                       // With permission given before the dialog is built, the end button gets its
                       // skin and width, and both buttons stand at their template positions
                       // instead of one being centred.
                       EXPECT_EQ(d.Buttons[1]->Width, 24);
                       EXPECT_EQ(d.Buttons[1]->Left, 140);
                       EXPECT_EQ(d.Buttons[0]->Left, 10);
                   },
                   c.action});
        show_mission_objectives_dialog({u"NOne line"});
        // Read with no further tick after the dialog, so the handler must already have run by the
        // time the call returns.
        EXPECT_EQ(runner.integer("raised"), c.raised);
    }
    EXPECT_TRUE(runner.errors().empty());
}

// The demo skin the build makes, as the game shows it: the interface files and pictures of the
// built demo data, read through the loaders, with the demo colour scheme (its font is the
// fixture's).
TEST_F(Dialogs, TheDemoSkinShowsBothDialogs) {
    const std::filesystem::path interface =
        test::demo_data_folder().parent_path() / "data" / "stage" / "Data1" / "Interface";
    ASSERT_TRUE(std::filesystem::exists(interface / "UIDlgAmer.txt")) << "build the demo data first";
    // The files go into the test's own folder, so the built demo data stays untouched. Overwriting
    // is allowed because the fixture may already have put files of the same names there.
    std::filesystem::copy(interface, dir_.path() / "Interface",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    load_ui_colors();
    load_ui_skin_tables();
    on_frames({[&](TDialogForm& d) {
                   EXPECT_EQ(d.Buttons[0]->Width, d.Buttons[1]->Width);
                   EXPECT_GT(d.Buttons[0]->Width, 0);
                   EXPECT_TRUE(golden("query_demo_skin", d, VNTA_GOLDEN_DIR));
               },
               click_button(1)});
    // The second answer is clicked, since an answer of 1 cannot be confused with the 0 of a dialog
    // that never opened.
    EXPECT_EQ(show_query_dialog(get_lang_text(492), answers_485_486, false), 1);
    end_the_mission_allowed = true;
    on_frames({[&](TDialogForm& d) {
                   EXPECT_GT(d.Buttons[1]->Width, 0);
                   EXPECT_TRUE(golden("objectives_demo_skin", d, VNTA_GOLDEN_DIR));
               },
               click_button(0)});
    // One line for each of the four letters with a colour of their own, so the picture shows every
    // such style, including O for an old objective.
    show_mission_objectives_dialog({u"TMission objectives", u"NReach the hill with every unit.",
                                    u"OFind the depot.", u"XKeep the bridge standing."});
}

// The steps build on each other: the recording hook must be in place before the install, which
// keeps it as the fallback and gives it back when cleared. In between, each installed hook is
// called as its user would call it and answered through a real dialog.
TEST_F(Dialogs, TheGameInstallsItsDialogs) {
    std::vector<std::u16string> earlier;
    // Records the text and returns the default, so the test can tell whether this hook or a dialog
    // answered.
    platform::set_query_hook([&](std::u16string_view text, std::u16string_view, const std::vector<std::u16string>&,
                                 int default_answer) {
        earlier.emplace_back(text);
        return default_answer;
    });
    install_dialog_hooks(true);
    EXPECT_TRUE(ui_templates_loader);
    EXPECT_TRUE(main_window_hooks.load_dialog_frame_images);
    ASSERT_TRUE(main_window_hooks.install_missing_pak_handler);
    // Before the window shows, the earlier hook answers.
    EXPECT_EQ(platform::ask_query(u"Early", u"Caption", {u"A", u"B"}, 1), 1);
    EXPECT_EQ(earlier, (std::vector<std::u16string>{u"Early"}));
    // From here on the installed hook asks in a dialog. The next call has default 0 but gets 1,
    // which can only come from the click.
    display_ready = true;
    on_frames({click_button(1)});
    EXPECT_EQ(platform::ask_query(u"Late", u"Caption", {u"A", u"B"}, 0), 1);
    on_frames({click_button(0)});
    EXPECT_EQ(dialog_log_hooks.show_query(u"Log", {u"OK"}), 0);
    on_frames({click_button(2)});
    EXPECT_EQ(mission_end_hooks.query(u"Lost", {u"Again", u"Load", u"Leave"}), 2);
    on_frames({press(vk_escape)});
    // The query dialog itself would return -2 for Escape; this hook turns that into 0, so its
    // caller always has a valid line here.
    EXPECT_EQ(mission_end_hooks.query(u"Lost", {u"Again"}), 0) << "Escape chooses no line below the first";
    bool shown = false;
    on_frames({[&](TDialogForm& d) { shown = d.Lines.size() == 2; }, press(vk_escape)});
    objectives_dialog_hook({u"TA", u"NB"});
    EXPECT_TRUE(shown);
    // The video forms' question (before a campaign's start), which the video forms ask in the
    // query dialog when the dialogs are on.
    install_video_forms(true);
    ASSERT_TRUE(video_form_hooks.ask);
    on_frames({click_button(1)});
    EXPECT_EQ(video_form_hooks.ask(u"Watch?", {u"Yes", u"No"}), 1);

    // The missing pak: OK goes on, Cancel ends the program with exit code 1.
    main_window_hooks.install_missing_pak_handler();
    ASSERT_TRUE(pak_not_found_hook);
    // The cursor waits while the question is asked, and is as it was afterwards.
    for (const bool waiting_before : {false, true}) {
        busy_cursor = waiting_before;
        // Escape is posted first and must be ignored, as this question demands a choice; the click
        // on OK then lets the call return.
        on_frames({[](TDialogForm& d) {
                       EXPECT_FALSE(d.EscapeAllowed);
                       EXPECT_EQ(d.MessageLabel->Caption, u"A pak is missing.");
                       EXPECT_TRUE(busy_cursor);
                   },
                   press(vk_escape), click_button(0)});
        pak_not_found_hook("Data9");
        EXPECT_EQ(busy_cursor, waiting_before);
    }
    busy_cursor = false;
    struct Exited {
        int code;
    };
    // Throwing in place of exiting keeps the test process alive and brings control back here
    // together with the exit code.
    platform::set_exit_hook([](int code) { throw Exited{code}; });
    on_frames({click_button(1)});
    testing::internal::CaptureStderr();
    try {
        pak_not_found_hook("Data9");
        ADD_FAILURE() << "Cancel must end the program";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 1);
    }
    // The captured output has to be taken back after the call; it must name the pak that was not
    // found.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Data9"), std::string::npos);
    platform::set_exit_hook(nullptr);
    pak_not_found_hook = nullptr;

    // display_ready is still true, so the question after this can reach the recording hook only
    // because the dialog hook itself is gone.
    clear_dialog_hooks();
    clear_video_forms();
    EXPECT_FALSE(ui_templates_loader);
    EXPECT_FALSE(objectives_dialog_hook);
    EXPECT_FALSE(video_form_hooks.ask);
    EXPECT_EQ(platform::ask_query(u"Again", u"Caption", {u"A"}, 0), 0);
    EXPECT_EQ(earlier.back(), u"Again") << "the earlier hook is back";
    // The hook refers to a local of this test and must not outlive it.
    platform::set_query_hook(nullptr);
}

}  // namespace
}  // namespace vnta::test
