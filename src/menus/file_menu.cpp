/*
 * Builds the in-game file menu anew at each showing and returns the chosen command as the modal
 * result. FormShow first decides which positions are visible, sizes the frame to their number,
 * creates all eight buttons and then stacks the visible ones without gaps. Escape takes the same
 * path as the last button, through Command.
 */
#include "menus/file_menu.hpp"

#include "base/language_texts.hpp"
#include "menus/menu_forms.hpp"
#include "platform/text_encoding.hpp"
#include "screen/game_screen.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_templates.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"

namespace vnta {

namespace {
constexpr const char* file_menu_template = "FileMenu";
}  // namespace

// Positions count from 0. A multiplayer game keeps only 5, 6 and 7, so three buttons; a single
// game shows seven, or eight with a restart copy.
bool file_menu_button_shown(size_t position, bool multiplayer_game, bool restart_copy) {
    if (position >= 5) return true;
    if (multiplayer_game) return false;
    return position != 4 || restart_copy;
}

// Setting each pointer to null lets FormShow call this on the first showing, when nothing exists
// yet, as well as on later ones.
void TMenuFile::free_controls() {
    for (TDXImageButton*& b : Buttons) {
        if (b) b->Destroy();
        b = nullptr;
    }
    if (Frame) Frame->Destroy();
    Frame = nullptr;
}

void TMenuFile::Done() {
    // The tree may free the children first: only forget them here.
    free_form_children(this);
    Buttons.fill(nullptr);
    Frame = nullptr;
}

void TMenuFile::FormShow() {
    std::array<bool, 8> shown{};
    int32_t count = 0;
    for (size_t p = 0; p < shown.size(); ++p) {
        shown[p] = file_menu_button_shown(p, multiplayer, restart_save_available);
        count += shown[p] ? 1 : 0;
    }
    free_controls();
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"FileMenu:");
    OElement window;
    get_template_element(file_menu_template, "window", window);
    window.Rows += count;
    measure_template_element(window, true);
    // Taken before the "Rus" style gives up a row; the button spacing below depends on it.
    RowHeight = window.MiddleHeight;
    if (get_interface_side_name(interface_style) == "Rus") window.Rows -= 1;
    Frame->ApplyElement(window, true);
    Frame->Show();
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    for (size_t p = 0; p < Buttons.size(); ++p) {
        const std::u16string caption = get_lang_text(file_menu_commands[p]);
        auto* b = TDXControl::Create<TDXImageButton>(
            this, 0, 0, 0, 0,
            u"FileMenu:|" + caption + u"$" + std::u16string(1, static_cast<char16_t>(u'1' + p)));
        b->SetCommand(file_menu_commands[p]);
        Buttons[p] = b;
    }
    int32_t k = 0;
    for (size_t p = 0; p < Buttons.size(); ++p) {
        TDXImageButton* b = Buttons[p];
        if (!shown[p]) {
            b->Hide();
            continue;
        }
        OElement e;
        get_template_element(file_menu_template, "button", e);
        measure_template_element(e, true);
        // k counts visible buttons only, so in a multiplayer game positions 5, 6 and 7 land in
        // rows 0, 1 and 2.
        e.Y += k * RowHeight;
        e.Caption = get_lang_text(file_menu_commands[p]);
        b->ApplyElement(e, true);
        if (!e.ImageName.empty()) b->Show();
        ++k;
    }
    Buttons[7]->IsCancel = true;
    CenterInView();
}

void TMenuFile::KeyDown(uint16_t key, uint8_t shift) {
    (void)shift;
    if (key != vk_escape) return;
    key_handled = true;
    Command(file_menu_commands[7]);
}

int32_t show_file_menu() {
    TDXForm* form = in_game_form("TMenuFile");
    return dynamic_cast<TMenuFile*>(form) ? form->ShowModal() : 0;
}

}  // namespace vnta
