/*
 * Builds modal dialogs from skin templates: a question with one button per answer, and the list of
 * mission objectives. Both create a TDialogForm below the desktop, enlarge the template window by
 * whole middle pieces until the content fits, run ShowModal and free the control tree, also when
 * an exception passes through. A button's command comes back as the modal result, from which the
 * query derives an answer index and the objectives dialog a yes or no to ending the mission.
 * install_dialog_hooks makes these dialogs reachable through hooks and fills the shared answer
 * lists; clear_dialog_hooks takes the hooks out again.
 */
#include "ui/dialogs.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "script/campaign_screens.hpp"
#include "sim/mission_end.hpp"
#include "sim/side_statistics.hpp"
#include "ui/main_window.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

// Ready-made answer sets, named after the text numbers they hold. The position in a list is the
// number show_query_dialog returns: in answers_485_486, text 485 is 0 and text 486 is 1.
TUnicodeStringList answers_483_484, answers_485, answers_485_487, answers_486, answers_485_486;

// The texts are looked up here and then kept, so a change of language reaches the lists with the
// next call.
void create_answer_lists() {
    auto fill = [](TUnicodeStringList& list, std::initializer_list<int32_t> texts) {
        // Emptied first, so that a repeated call does not double the answers and with them the
        // buttons.
        list.Clear();
        for (int32_t t : texts) list.Add(get_lang_text(t));
    };
    fill(answers_483_484, {483, 484});
    fill(answers_485, {485});
    fill(answers_485_487, {485, 487});
    fill(answers_486, {486});
    fill(answers_485_486, {485, 486});
}

void TDialogForm::FormCreate() { BackColor = 0x808080; }

// Every paint asks for the next one, so a shown dialog keeps being repainted.
void TDialogForm::Paint() { Invalidate(); }

// The first button that takes the key ends the search; Return, Space and Escape get their general
// meaning after that, so a button's own hot key wins over them.
void TDialogForm::KeyDown(uint16_t key, uint8_t shift) {
    // The dialog holds the focus, so its buttons' hot keys are offered here.
    tdxevent event;
    event.kind = ev_key_down;
    event.key = key;
    event.shift = shift;
    // An unskinned button (zero size) can be neither seen nor chosen.
    for (TDXImageButton* button : Buttons)
        if (button && button->Visible && button->Enabled && button->Width > 0 && button->Height > 0 &&
            button->HandleEvent(event))
            return;
    // 1 is the command of the first button, so with a single answer Return or Space equals
    // pressing it. With several answers neither key picks one here.
    if ((key == vk_return || key == vk_space) && AnswerCount == 1) ModalResult = 1;
    // -1 lies outside the button commands, which are positive, so callers can tell Escape from a
    // choice.
    if (key == vk_escape && EscapeAllowed) ModalResult = -1;
}

namespace {

constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();

// Layout sums are done in 64 bits and limited here, so huge template values or long texts end at
// the int32 limits instead of overflowing.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -int32_max - 1, int32_max)); }

// The smallest n >= 1 with base + n * step > need (step > 0).
int64_t pieces_to_exceed(int64_t base, int64_t step, int64_t need) {
    // Also covers a need already below base, where the division could give zero or less.
    // Otherwise, with base 100, step 20 and need 140, the result is 40 / 20 + 1 = 3: two steps
    // reach 140 but do not exceed it.
    if (base + step > need) return 1;
    return (need - base) / step + 1;
}

// A dialog is freed with everything it made: children first, so that each widget frees its own
// pictures.
void free_control_tree(TDXControl* control) {
    while (!control->Children.empty()) free_control_tree(control->Children.back());
    // Must precede Destroy, after which the form may no longer exist. The loop above ends because
    // Destroy takes each child out of Children at once, even when its deletion is put off to the
    // end of an event.
    if (auto* form = dynamic_cast<TDXForm*>(control)) form->InModal = false;
    // Destroy hides the control, and a floating control leaves a TFakeControl behind when hidden;
    // without the flag none is put into the tree being freed.
    control->Floating = false;
    control->Destroy();
}

void hide_system_cursor() {
    if (main_window) main_window->show_system_cursor(false);
}

// The label stops following the colour scheme and takes the entry's font and colour; an entry
// the scheme lacks keeps the default look.
void style_label(TDXLabel* label, std::string_view entry) {
    // Switched off before the lookup, so the label leaves the scheme even when the entry is empty
    // or missing.
    label->UseScheme = false;
    if (entry.empty()) return;
    try {
        int32_t colour = 0;
        label->Canvas->Font = get_ui_color_font(entry, colour);
        label->TextColor = colour;
    } catch (const EUIDefinitionError&) {
    }
}

// A missing entry or font counts as width 0, so the button then keeps to its template size unless
// that is very narrow.
int32_t text_width_in(std::string_view entry, std::u16string_view text) {
    try {
        int32_t colour = 0;
        TDXFont* font = get_ui_color_font(entry, colour);
        return font ? font->TextWidth(text) : 0;
    } catch (const EUIDefinitionError&) {
        return 0;
    }
}

std::u16string number_text(size_t i) { return platform::utf8_to_utf16(std::to_string(i)); }

}  // namespace

// Returns the index of the chosen answer, or a negative number after Escape. The dialog lives only
// during the call, and the focus returns to the control that had it before.
int32_t show_query_dialog(std::u16string_view message, const TUnicodeStringList& answers, bool escape_allowed) {
    // 1
    TDXControl* const focused = focused_control;
    // With nothing to choose no dialog opens, and the caller gets the same 0 as for a first
    // answer.
    if (answers.Count() == 0) return 0;
    const int32_t count = answers.Count();
    // 2
    auto* dialog = TDXControl::Create<TDialogForm>(desktop, screen_width / 2, 0, 0, 0, u"DialogForm");
    dialog->AnswerCount = count;
    TDXControl::SetFocus(dialog);
    // A question with one answer can be left with Escape whatever the caller asked for, so even a
    // caller passing false must expect a negative result.
    dialog->EscapeAllowed = escape_allowed || count == 1;
    // 3
    dialog->Frame = TDXControl::Create<TDXImageFrame>(dialog, 0, 0, 0, 0, u"Query");
    // The index at the end keeps the names of buttons with equal answers apart.
    for (int32_t i = 0; i < count; ++i)
        dialog->Buttons.push_back(TDXControl::Create<TDXImageButton>(
            dialog, 0, 0, 0, 0, u"Query:|" + answers.GetString(i) + u"$" + number_text(size_t(i))));
    // 4
    OElement text_box, window, button;
    get_template_element("Query", "textbox", text_box);
    const int64_t tw = text_box.Width;
    const int64_t tb = int64_t{text_box.Y} + text_box.Height;
    get_template_element("Query", "window", window);
    measure_template_element(window, true);
    // The row count and the distances below describe the untouched template and must be read
    // before the window is resized. A window 400 wide with a text box of 360 gives a margin of 40,
    // which is kept at the new size.
    const int32_t r0 = window.Rows;
    const int64_t margin = std::abs(int64_t{window.Width} - tw);
    get_template_element("Query", "button", button);
    measure_template_element(button, true);
    const int64_t gap = std::abs(int64_t{button.Y} - tb);
    const int64_t bottom_margin = int64_t{window.Height} - (int64_t{button.Y} + button.Height);
    // Longest by number of characters, not by pixels; among equals the first stays.
    int32_t longest = 0;
    for (int32_t i = 1; i < count; ++i)
        if (answers.GetString(i).size() > answers.GetString(longest).size()) longest = i;
    const int64_t need = int64_t{text_width_in(button.ColorEntry, answers.GetString(longest))} + 10;
    // For a button 100 wide with a middle piece of 20 and a need of 130, 80 < 130 holds and two
    // pieces make it 140. A skin without a middle piece keeps its width.
    if (int64_t{button.Width} - button.MiddleWidth < need) {
        const int64_t n = button.MiddleWidth > 0 ? pieces_to_exceed(button.Width, button.MiddleWidth, need) : 0;
        button.Columns = clamp32(button.Columns + n);
        button.Width = clamp32(button.Width + n * button.MiddleWidth);
    }
    int64_t bw = button.Width;
    // 5
    auto* label = TDXControl::Create<TDXLabel>(dialog, text_box.X, text_box.Y, 0, 0, u"DialogLabelQ");
    dialog->MessageLabel = label;
    // The wider of text box and buttons decides the width. Buttons of 200 with margin 40 and a
    // middle piece of 50 give 5 columns, since 250 is the first multiple above 240.
    const bool width_from_buttons = tw < bw;
    if (width_from_buttons) {
        label->Width = clamp32(bw);
        if (window.MiddleWidth > 0) {
            window.Columns = clamp32(pieces_to_exceed(0, window.MiddleWidth, bw + margin));
            measure_template_element(window, true);
            // The measured window may be wider than asked for, and the text gets that extra room
            // too.
            label->Width = clamp32(window.Width - margin);
        }
    } else {
        label->Width = clamp32(tw);
        bw = tw;
    }
    // 6
    style_label(label, text_box.ColorEntry);
    const bool alien = get_interface_side_name(interface_style) == "Alien";
    if (alien) label->Width = clamp32(tw);
    label->Flags = text_wrap;
    // Comes after font, width and flags, because the caption is wrapped with them and the label's
    // Height, read next, results from it.
    label->SetCaption(message);
    if (label->Height > text_box.Height) label->Left = std::abs(window.Width / 2 - label->Width / 2);
    // 7
    if (alien) {
        // This style takes one window row per answer and leaves the height of the message out of
        // the sum.
        window.Rows = count;
        measure_template_element(window, true);
    } else if (window.MiddleHeight > 0) {
        // Buttons, text and template distances added up: two buttons of 30, a label ending at 100,
        // gap 10 and bottom margin 20 need 190, and rows are added until the window is higher than
        // that.
        const int64_t wanted = int64_t{count} * button.Height + label->Bottom() + gap + bottom_margin;
        // Each row adds at least one pixel; a skin whose height does not grow with its rows stops.
        int32_t rows = 1;
        for (;; ++rows) {
            window.Rows = rows;
            measure_template_element(window, true);
            if (window.Height > wanted || rows > (1 << 16)) break;
        }
        // A short message does not shrink the window below the template's own rows.
        if (rows < r0) {
            window.Rows = r0;
            measure_template_element(window, true);
        }
    }
    // 8
    dialog->Frame->ApplyElement(window, false);
    dialog->Width = dialog->Frame->Width;
    dialog->Height = dialog->Frame->Height;
    dialog->CenterInView();
    dialog->BackColor = -1;
    // 9
    for (int32_t i = count - 1; i >= 0; --i) {
        TDXImageButton* b = dialog->Buttons[size_t(i)];
        b->ApplyElement(button, false);
        // Stacked upwards from the bottom margin: in a dialog 300 high with margin 20 and two
        // buttons of 30, the last is at 250 and the first at 220.
        b->Top = clamp32(dialog->Height - bottom_margin - int64_t{count - i} * button.Height);
        b->Left = (dialog->Width - b->Width) / 2;
        b->SetHotKeyFromCaption(answers.GetString(i));
        // Commands start at 1; the subtraction after ShowModal turns them back into indexes from
        // 0.
        b->SetCommand(i + 1);
        b->IsDefault = count == 1;
        b->Invalidate();
    }
    // 10, 11
    hide_system_cursor();
    int32_t result = 0;
    try {
        result = dialog->ShowModal() - 1;
    } catch (...) {
        free_control_tree(dialog);
        TDXControl::SetFocus(focused);
        throw;
    }
    free_control_tree(dialog);
    TDXControl::SetFocus(focused);
    return result;
}

int32_t show_query_dialog(std::u16string_view message, const std::vector<std::u16string>& answers,
                          bool escape_allowed) {
    TUnicodeStringList list;
    for (const std::u16string& a : answers) list.Add(a);
    return show_query_dialog(message, list, escape_allowed);
}

namespace {

// The look of an objectives line by its first character.
struct tline_style {
    // The first character of the line; it selects the look and is cut off before display.
    char16_t letter;
    const char* entry;
    uint16_t flags;
};
constexpr tline_style line_styles[] = {
    {u'T', "Mis. obj. caption text", text_wrap},
    {u'N', "Mis. obj. new text", text_wrap},
    {u'O', "Mis. obj. old text", text_wrap},
    {u'X', "Mis. obj. outstriked text", text_wrap | text_strike},
};

constexpr size_t objective_line_limit = 2000;

}  // namespace

// Each line starts with a style letter. Choosing the button with text 631 raises
// EndTheMissionRaised; Escape and the other button just close the dialog.
void show_mission_objectives_dialog(const std::vector<std::u16string>& lines, bool) {
    // 1
    auto* dialog =
        TDXControl::Create<TDialogForm>(desktop, screen_width / 2, screen_height / 2, 0, 0, u"DialogForm");
    dialog->EscapeAllowed = true;
    dialog->Frame = TDXControl::Create<TDXImageFrame>(dialog, 0, 0, 0, 0, u"Mission objectives");
    // 2
    OElement window, text_box, go_on, end;
    get_template_element("Mission objectives", "window", window);
    measure_template_element(window, true);
    get_template_element("Mission objectives", "textbox", text_box);
    get_template_element("Mission objectives", "continue", go_on);
    measure_template_element(go_on, true);
    get_template_element("Mission objectives", "endmission", end);
    measure_template_element(end, true);
    // 3
    const std::u16string go_on_caption = get_lang_text(632), end_caption = get_lang_text(631);
    auto* go_on_button = TDXControl::Create<TDXImageButton>(dialog, 0, 0, 0, 0,
                                                            u"Mission objectives:|" + go_on_caption + u"$0");
    auto* end_button =
        TDXControl::Create<TDXImageButton>(dialog, 0, 0, 0, 0, u"Mission objectives:|" + end_caption + u"$1");
    go_on_button->SetHotKeyFromCaption(go_on_caption);
    end_button->SetHotKeyFromCaption(end_caption);
    // The commands here are the text numbers themselves, so the modal result is compared with 631
    // directly and nothing is subtracted.
    go_on_button->SetCommand(632);
    end_button->SetCommand(631);
    dialog->Buttons = {go_on_button, end_button};
    // 4
    int64_t y = text_box.Y;
    // Each label starts 10 pixels below the previous one, whose height is known once its wrapped
    // caption is set. So y cannot be computed ahead, and after the loop it holds the end of the
    // text.
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* label = TDXControl::Create<TDXLabel>(dialog, text_box.X, clamp32(y), text_box.Width, 0,
                                                   u"DialogLabel" + number_text(i));
        label->UseScheme = false;
        const std::u16string& line = lines[i];
        label->Flags = text_wrap;
        for (const tline_style& style : line_styles)
            if (!line.empty() && line[0] == style.letter) {
                style_label(label, style.entry);
                label->Flags = style.flags;
            }
        // "Xabc" shows as "abc" struck through. An unknown letter is dropped as well, with the
        // default look. The empty line is handled apart because substr(1) on it would throw.
        label->SetCaption(line.empty() ? std::u16string_view() : std::u16string_view(line).substr(1, objective_line_limit));
        dialog->Lines.push_back(label);
        y += int64_t{label->Height} + 10;
    }
    // 5
    const int64_t bottom_margin = int64_t{window.Height} - (int64_t{go_on.Y} + go_on.Height);
    // The end of the text, the template's distance from text box to button, the button and the
    // bottom margin. With a text box from 40 to 240, a button at 250 of height 30, a window of 300
    // and text ending at 340, this is 400; middle pieces of 32 then make the window 428.
    const int64_t height = bottom_margin + y + go_on.Height + go_on.Y - text_box.Y - text_box.Height;
    if (height > window.Height && window.MiddleHeight > 0) {
        const int64_t n = pieces_to_exceed(window.Height, window.MiddleHeight, height);
        window.Rows = clamp32(window.Rows + n);
        window.Height = clamp32(window.Height + n * window.MiddleHeight);
    }
    // 6
    go_on.Y = end.Y = clamp32(int64_t{window.Height} - go_on.Height - bottom_margin);
    // 7
    dialog->Frame->ApplyElement(window, false);
    // The elements already carry the Y measured from the new bottom edge, so the buttons move down
    // with a grown window.
    go_on_button->ApplyElement(go_on, false);
    // When ending is not allowed, the end button gets no element and stays at zero size; KeyDown
    // passes over such buttons, so its hot key has no effect either. The remaining button is
    // centred.
    if (end_the_mission_allowed)
        end_button->ApplyElement(end, false);
    else
        go_on_button->Left = (dialog->Frame->Width - go_on_button->Width) / 2;
    // 8
    dialog->Width = dialog->Frame->Width;
    dialog->Height = dialog->Frame->Height;
    dialog->CenterInView();
    dialog->BackColor = -1;
    hide_system_cursor();
    int32_t result = 0;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        free_control_tree(dialog);
        throw;
    }
    free_control_tree(dialog);
    // Raised after the dialog is freed, so handlers of the event do not find it in the tree.
    if (result == 631) raise_event_0(zuve_event::EndTheMissionRaised);
}

void skip_objectives_dialog() {}

// Returns when the user wants to go on without the pak and ends the process otherwise. Before the
// desktop and display exist, confirm_missing_pak takes over the question.
void ask_about_missing_pak(std::string_view pak_name) {
    if (!desktop || !display_ready) {
        confirm_missing_pak(pak_name);
        return;
    }
    const std::u16string text = get_lang_text(492);
    // The wait cursor while the question is asked; the earlier state afterwards (a pak is looked
    // for while loading, when the cursor may already wait).
    const bool was_busy = busy_cursor;
    busy_cursor = true;
    int32_t answer = 0;
    try {
        answer = show_query_dialog(text, answers_485_486, false);
    } catch (...) {
        busy_cursor = was_busy;
        throw;
    }
    busy_cursor = was_busy;
    // 0 is text 485, the answer to go on; 486 leads to the exit below.
    if (answer == 0) return;
    const std::string line = "Missing pak declined: " + std::string(pak_name);
    std::fprintf(stderr, "%s\n", line.c_str());
    log_write(log_channel_used_files, line);
    // Flushed here because the process ends on the next line.
    log_flush_all();
    platform::exit_process(1);
}

void install_missing_pak_handler() { pak_not_found_hook = ask_about_missing_pak; }

namespace {
platform::QueryHook earlier_query_hook;
// Kept apart from the saved hook, since that one may be empty even when ours is installed.
bool query_hook_installed = false;
}

// Without interactive only the loaders and the answer lists are set up, and the hooks that ask the
// user stay as they were.
void install_dialog_hooks(bool interactive) {
    ui_templates_loader = load_ui_skin_tables;
    main_window_hooks.load_dialog_frame_images = load_dialog_frame_images;
    create_answer_lists();
    if (!interactive) return;
    main_window_hooks.install_missing_pak_handler = install_missing_pak_handler;
    // Saved on the first installation only. A second call would save our own hook as the earlier
    // one, and the fallback inside it would then call itself without end.
    if (!query_hook_installed) earlier_query_hook = platform::current_query_hook();
    query_hook_installed = true;
    platform::set_query_hook([](std::u16string_view text, std::u16string_view caption,
                                const std::vector<std::u16string>& answers, int default_answer) {
        if (!desktop || !display_ready) {
            return earlier_query_hook ? earlier_query_hook(text, caption, answers, default_answer) : default_answer;
        }
        const int32_t answer = show_query_dialog(text, answers, false);
        // Escape on a single-answer question gives a negative number, which becomes the caller's
        // default.
        return answer < 0 ? default_answer : answer;
    });
    // Passes the result on unchanged, so a negative number can reach the log's code here.
    dialog_log_hooks.show_query = [](const std::u16string& text, const std::vector<std::u16string>& answers) {
        return show_query_dialog(text, answers, false);
    };
    mission_end_hooks.query = [](const std::u16string& message, const std::vector<std::u16string>& lines) {
        // Escape counts as the first answer, so the mission end receives an index of 0 or more.
        return std::max(show_query_dialog(message, lines, false), 0);
    };
    objectives_dialog_hook = [](const std::vector<std::u16string>& lines) { show_mission_objectives_dialog(lines); };
}

void clear_dialog_hooks() {
    ui_templates_loader = nullptr;
    main_window_hooks.load_dialog_frame_images = nullptr;
    main_window_hooks.install_missing_pak_handler = nullptr;
    // Put back only if ours was installed; otherwise an empty hook would replace one set
    // elsewhere. The saved hook is cleared after this, not before.
    if (query_hook_installed) platform::set_query_hook(earlier_query_hook);
    query_hook_installed = false;
    earlier_query_hook = nullptr;
    dialog_log_hooks.show_query = nullptr;
    mission_end_hooks.query = nullptr;
    objectives_dialog_hook = nullptr;
    // The groups' controls belong to their forms' trees, which may be gone by now.
    template_groups.clear();
    free_dialog_frame_images();
}

}  // namespace vnta
