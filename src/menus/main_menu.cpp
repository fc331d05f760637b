/*
 * Runs the main menu: it lays the form out from the "MainMenu" template and turns button commands
 * into dialogs, campaign screens and game starts. Command typically hides the menu, runs a dialog
 * modally and then either shows the menu again or hands over to a game, with after_game_hook set
 * beforehand so that the end of the game leads back here. The dialogs live in file-wide pointers
 * that CreateDialogs fills and Done empties, and usable() checks them before a modal run. FormShow
 * goes back to interface style 0 and calls Layout when LayoutStyle differs from it, so setting
 * that mark to another value forces a new layout.
 */
#include "menus/main_menu.hpp"

#include <algorithm>
#include <utility>

#include "base/file_list.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/campaign_screen.hpp"
#include "menus/menu_forms.hpp"
#include "menus/multiplayer_menu_hooks.hpp"
#include "menus/side_choice.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "screen/game_screen.hpp"
#include "screen/side_panels.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/mission_end.hpp"
#include "sound/game_sounds.hpp"
#include "ui/dialogs.hpp"
#include "ui/form_registry.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "world/game_globals.hpp"
#include "world/person_names.hpp"

namespace vnta {

// Each hook may be empty. The code then takes a built-in way, as with start_game and
// show_campaign, or skips the step.
tmain_menu_hooks main_menu_hooks;
TMainMenu_ver2* main_menu = nullptr;
// These stay null until CreateDialogs has run; usable() treats null as a dialog that cannot be
// shown.
TDXForm* profile_form = nullptr;
TDXForm* choice_side_form = nullptr;
TDXForm* create_join_form = nullptr;
TDXForm* enter_ip_form = nullptr;
TDXForm* skirmish_form = nullptr;
TDXForm* mods_form = nullptr;

namespace {

constexpr const char* menu_template = "MainMenu";
constexpr int32_t user_caption_margin = 50;
constexpr int32_t version_label_margin = 10, version_label_bottom = 20;

// The ASCII-case-insensitive position of `key` in `text` from `from`, or npos.
size_t find_any_case(std::u16string_view text, std::u16string_view key, size_t from) {
    // Folds A to Z only, so letters outside ASCII have to match exactly.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    // An empty key reports no match, which also keeps replace_every from looping on it in the
    // any-case mode.
    if (key.empty() || text.size() < key.size()) return std::u16string_view::npos;
    for (size_t at = from; at + key.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < key.size() && lower(text[at + k]) == lower(key[k])) ++k;
        if (k == key.size()) return at;
    }
    return std::u16string_view::npos;
}

// The search resumes behind the inserted value, so a value that itself holds the key is not
// replaced again. In "v<VER>" with value "1.2" it goes on from position 4.
std::u16string replace_every(std::u16string text, std::u16string_view key, std::u16string_view value, bool any_case) {
    size_t at = 0;
    for (;;) {
        at = any_case ? find_any_case(text, key, at) : text.find(key, at);
        if (at == std::u16string::npos) return text;
        text.replace(at, key.size(), value);
        at += value.size();
    }
}

// The game started (the in-game screen shown), or false after a failure was reported.
bool start_game(uint8_t kind, const std::string& name) {
    // With the hook set, the hook alone starts the game and shows its screen; this procedure then
    // returns true without touching the_game_screen.
    try {
        if (main_menu_hooks.start_game) {
            main_menu_hooks.start_game(kind, name);
            return true;
        }
        if (!the_game_screen) throw Exception("there is no in-game screen");
        the_game_screen->StartGame(kind, name);
    } catch (const Exception& e) {
        // A map or save that cannot be read: said, and the menu again.
        if (game_running) game_screen_steps.close_game();
        log_write(log_channel_engine, "Main menu: " + std::string(e.what()));
        create_answer_lists();
        // The error text is shown to the player before the caller gets false and brings the menu
        // back.
        show_query_dialog(platform::ansi_to_wide(e.what()), answers_485, true);
        return false;
    }
    // Reached only when StartGame came back without an exception, so a failed start does not bring
    // up the in-game screen.
    the_game_screen->Show();
    return true;
}

// The dialogs the menu makes, by class and name, and where it keeps them.
struct tmenu_dialog {
    const char* class_name;
    const char16_t* name;
    TDXForm** form;
};
// One table drives both creation and release: a dialog added here is made by CreateDialogs and
// destroyed by Done without further code.
const tmenu_dialog menu_dialogs[] = {
    {"TProfile", u"Profile", &profile_form},
    {"TChoiceSide", u"Choose side", &choice_side_form},
    {"TCreateJoinRetunForm", u"OPSerMulti", &create_join_form},
    {"TEnterIPForm", u"EnterIPForm", &enter_ip_form},
    {"TSkirmish", u"Skirmish", &skirmish_form},
    {"TMods", u"Mods", &mods_form},
};

// A dialog the menu may show: made, of a class built, and still on the desktop.
bool usable(const TDXForm* form, std::string_view class_name) {
    // The pointer is compared with the desktop's children without being followed, so a dialog
    // already removed from the desktop is refused rather than touched.
    if (!form || !desktop || !menu_form_class_built(class_name)) return false;
    const auto& forms = desktop->Children;
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

// The in-game form of a class, when its class is built.
TDXForm* built_in_game_form(std::string_view class_name) {
    return menu_form_class_built(class_name) ? in_game_form(class_name) : nullptr;
}

}  // namespace

// ---- texts ----

std::u16string main_menu_version_text(std::u16string_view text, std::u16string_view program_version_text, bool mod,
                                      std::u16string_view mod_version) {
    // Without a mod, <VER> is the program's version. With one, <MODVER> decides: if the text holds
    // it in capitals, <VER> stays the program's and <MODVER> is the mod's; otherwise <VER> becomes
    // the mod's. For program 1.0 and mod 2.3, "V<VER>" gives "V2.3", while "V<VER> m<MODVER>"
    // gives "V1.0 m2.3".
    if (!mod) return replace_every(std::u16string(text), u"<VER>", program_version_text, true);
    if (text.find(u"<MODVER>") != std::u16string_view::npos)
        return replace_every(replace_every(std::u16string(text), u"<VER>", program_version_text, true), u"<MODVER>",
                             mod_version, false);
    return replace_every(std::u16string(text), u"<VER>", mod_version, true);
}

std::u16string main_menu_user_caption(std::u16string_view label, std::u16string_view name, const TDXFont* font,
                                      int32_t room) {
    std::u16string shown(name);
    // The width is measured over label, colon and name together, but only the name is shortened.
    // Without a font nothing is measured and the full name stays.
    auto caption = [&] { return std::u16string(label) + u": " + shown; };
    // Each shortening drops characters, so the loop ends within the name's length.
    for (size_t step = 0; step <= name.size() && font && font->TextWidth(caption()) > room; ++step) {
        std::u16string shorter = shorten_person_name(shown);
        // A name that cannot get shorter is kept even if it is still too wide.
        if (shorter == shown) break;
        shown = std::move(shorter);
    }
    return caption();
}

// ---- the interface style ----

void apply_interface_style(int32_t style) {
    // The style number changes before the loaders run, so after an exception from one of them
    // interface_style already holds the new value. A caller that catches it has to set a working
    // style again, as ChooseSide does.
    interface_style = style;
    interface_style_changed();
    load_image_sizes();
    load_ui_templates();
    load_ui_components();
}

void TMainMenu_ver2::SetInterfaceStyle(int32_t style) {
    // Taken before the change; afterwards the old style would be lost.
    PreviousStyle = interface_style;
    apply_interface_style(style);
}

// ---- the form ----

void TMainMenu_ver2::Done() {
    if (main_menu == this) main_menu = nullptr;
    // The registry holds the address of this member, so it has to be withdrawn before the form is
    // gone.
    unregister_layout_mark(&LayoutStyle);
    // The dialogs the menu made go with it (those the desktop still holds), then its controls.
    for (const tmenu_dialog& d : menu_dialogs) {
        // The shared pointer is cleared first, also for a dialog the desktop no longer holds. Such
        // a dialog is merely forgotten; the rest are emptied of children and then destroyed.
        TDXForm* form = std::exchange(*d.form, nullptr);
        if (!form || !desktop || std::find(desktop->Children.begin(), desktop->Children.end(), form) == desktop->Children.end())
            continue;
        form->InModal = false;
        free_form_children(form);
        form->Destroy();
    }
    free_form_children(this);
    Window = nullptr;
    Buttons = {};
    VersionLabel = nullptr;
}

void TMainMenu_ver2::FrameTick() { Invalidate(); }

void TMainMenu_ver2::FormCreate() {
    main_menu = this;
    CurrentUser = OElement{};
    Window = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"MainMenu:|window");
    Window->Show();
    for (size_t k = 0; k < Buttons.size(); ++k) {
        // The control names count from 1: index 0 becomes "MainMenu:|$bt1".
        Buttons[k] = TDXControl::Create<TDXImageButton>(
            this, 0, 0, 0, 0, u"MainMenu:|$bt" + platform::utf8_to_utf16(std::to_string(k + 1)));
        Buttons[k]->SetCommand(main_menu_buttons[k].command);
    }
    // No style has the number -1, so the first FormShow runs Layout.
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
    // The server's menu keeps no dialogs: its players' own programs show them.
    if (program_profile() != ProgramProfile::server) CreateDialogs();
    VersionLabel = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
    VersionLabel->TabStop = false;
    VersionLabel->Show();
}

void TMainMenu_ver2::CreateDialogs() {
    for (const tmenu_dialog& d : menu_dialogs) {
        TDXForm* form = create_registered_form(d.class_name, desktop, 0, 0, 0, 0, d.name);
        // A dialog that comes up visible is hidden at once; it should appear only when a command
        // runs it.
        if (form->Visible) form->Hide();
        *d.form = form;
    }
}

void TMainMenu_ver2::FormShow() {
    menu_music = true;
    // A campaign side may have left style 1, 2 or 3 behind, so the menu returns to its own style
    // at each show.
    SetInterfaceStyle(0);
    if (interface_style != LayoutStyle) Layout();
    if (TDesktopImg* picture = desktop_picture()) {
        picture->HideImage();
        picture->ShowImage(main_menu_picture);
    }
    // Comes after Layout, which supplies both the stored user element and the button width that
    // the caption is fitted to.
    UpdateUserCaption();
}

void TMainMenu_ver2::Layout() {
    OElement window;
    get_template_element(menu_template, "window", window);
    Window->ApplyElement(window, true);
    // The template position applies to the form, not to the frame. The frame then sits at 3, 0
    // inside it, and the form takes the frame's size before it is centred.
    Left = window.X;
    Top = window.Y;
    Window->SetBounds(3, 0, Window->Width, Window->Height);
    Width = Window->Width;
    Height = Window->Height;
    if (!window.NoCenter) CenterInView();

    // Blocks multiplayer just for an active mod that asks for this one version; the button is
    // still shown, but disabled.
    const bool multiplayer_refused = mod_active && mod_required_version == mod_version_without_multiplayer;
    for (size_t k = 0; k < Buttons.size(); ++k) {
        const tmain_menu_button& b = main_menu_buttons[k];
        TDXImageButton* button = Buttons[k];
        OElement element;
        get_template_element(menu_template, b.element, element);
        // Button 8 exists only where the skin places it.
        if (b.command == 539 && element.ImageName.empty()) {
            button->Enabled = false;
            button->Hide();
            continue;
        }
        if (k == 0) {
            // The element is stored because UpdateUserCaption applies it again with a new caption,
            // without reading the template.
            CurrentUser = element;
            button->ApplyElement(CurrentUser, true);
        } else {
            // The command number doubles as the number of the button's text.
            button->ReapplyElement(menu_template, b.element, get_lang_text(b.command));
        }
        // Set after the element was applied, so the command from the table is the one that stays.
        button->SetCommand(b.command);
        if (element.ImageName.empty()) continue;  // no such element: the button stays hidden
        button->Enabled = !(b.follows_disabled_flag && element.NotEnabled) && !(b.command == 582 && multiplayer_refused);
        button->Show();
    }

    OElement ver;
    get_template_element(menu_template, "ver", ver);
    VersionLabel->UseScheme = false;
    if (!ver.ColorEntry.empty()) {
        try {
            int32_t colour = 0;
            VersionLabel->Canvas->Font = get_ui_color_font(ver.ColorEntry, colour);
            VersionLabel->TextColor = colour;
        } catch (const EUIDefinitionError&) {
            // an entry the colours lack keeps the label's default look
        }
    }
    VersionLabel->SetCaption(main_menu_version_text(get_lang_text(1024), platform::ansi_to_wide(program_version),
                                                    mod_active, platform::ansi_to_wide(mod_version_text)));
    // Without a font the label gets size 0 x 0.
    const TDXFont* font = VersionLabel->Canvas->Font;
    VersionLabel->Width = font ? font->TextWidth(VersionLabel->Caption) : 0;
    VersionLabel->Height = font ? font->Height : 0;
    // Label coordinates are relative to the form, so the form's position is subtracted to reach
    // the screen's edge. With a 1024 x 768 screen, the form at 300, 200 and a text 100 wide, the
    // label gets Top 548 and Left 614, which is 748 and 914 on the screen. Aligned left it gets
    // -290, which is 10 on the screen. Left and Top must therefore be final here, and so must the
    // label's width.
    VersionLabel->Top = screen_height - Top - version_label_bottom;
    VersionLabel->Left = mod_active && mod_version_align == 1
                             ? version_label_margin - Left
                             : screen_width - Left - VersionLabel->Width - version_label_margin;
    // Marked last: if something above throws, the mark still differs and the next show lays the
    // menu out again.
    LayoutStyle = interface_style;
}

void TMainMenu_ver2::UpdateUserCaption() {
    // A button 250 wide leaves 200 for the caption.
    TDXImageButton* button = Buttons[0];
    CurrentUser.Caption = main_menu_user_caption(get_lang_text(494), current_profile_name(), Canvas->Font,
                                                 button->Width - user_caption_margin);
    // Without a picture in the skin the new caption is stored but the button is not touched.
    if (CurrentUser.ImageName.empty()) return;
    button->ApplyElement(CurrentUser, true);
    button->Show();
}

// ---- commands ----

void TMainMenu_ver2::Command(int32_t id) {
    // A command whose dialog or form is not available does nothing, and the menu stays on screen.
    switch (id) {
    case 485: ModalResult = 485; break;
    case 494:
        if (!usable(profile_form, "TProfile")) break;
        Hide();
        profile_form->CenterOnScreen();
        profile_form->ShowModal();
        // The dialog may have changed the current profile, so the name on the button is built
        // anew.
        UpdateUserCaption();
        Show();
        break;
    case 502: StartCampaign(); break;
    case 539: StartSkirmish(); break;
    case 545:
        if (TDXForm* options = built_in_game_form("TOptiony")) {
            Hide();
            options->CenterOnScreen();
            options->ShowModal();
            Show();
        }
        break;
    case 582:
        // Until the multiplayer screens install their form the menu stays.
        if (multiplayer_menu_hooks.show_create_join) {
            Hide();
            multiplayer_menu_hooks.show_create_join(this, true);
        }
        break;
    case 585:
        if (TDXForm* titles = top_level_form(top_form::title_form); titles && menu_form_class_built("TTitleForm")) {
            Hide();
            hide_desktop_picture();
            titles->Show();
        }
        break;
    case 589:
        // The modal result is set as well, so that a modal run of the menu ends along with the
        // program.
        request_program_exit();
        ModalResult = 589;
        break;
    case 1018: ChooseMod(); break;
    default: break;
    }
}

void TMainMenu_ver2::StartCampaign() {
    // An interrupted game waits in "___interrupt.vtp": go on with it, throw it away, or stay.
    bool interrupted = false;
    // A folder that cannot be listed counts as holding no interrupted game: the error is logged
    // and the side choice follows.
    try {
        TFileList saves;
        list_directory(game_saves_folder().string(), "*.vtp", "", saves, true);
        interrupted = file_list_contains("___interrupt.vtp", saves);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Main menu: ") + e.what());
    }
    if (interrupted) {
        // The answer is an index into this list: 0 goes on with the game, 1 deletes it and moves
        // to the side choice, and anything else leaves the menu as it is.
        const std::vector<std::u16string> answers{get_lang_text(609), get_lang_text(616), get_lang_text(486)};
        const int32_t answer = show_query_dialog(get_lang_text(603), answers, true);
        if (answer == 0) {
            // The game runs from the save, which is then thrown away.
            Hide();
            hide_desktop_picture();
            // Set before the start, so that the way back is in place by the time the game ends.
            after_game_hook = return_to_main_menu;
            const bool started = start_game(3, "___interrupt");
            // Runs after a failed start too, so a save that could not be read is not offered
            // again.
            if (main_menu_hooks.delete_interrupt_save) main_menu_hooks.delete_interrupt_save();
            if (!started) show_main_menu();
            return;
        }
        if (answer != 1) return;
        if (main_menu_hooks.delete_interrupt_save) main_menu_hooks.delete_interrupt_save();
    }
    ChooseSide();
}

void TMainMenu_ver2::ChooseSide() {
    if (!usable(choice_side_form, "TChoiceSide")) return;
    // Result 4 below may open the load form, so it is centred beforehand.
    if (TDXForm* load = built_in_game_form("TLoadForm")) load->CenterOnScreen();
    // Centres an area of 800 x 600: on a 1024 x 768 screen the dialog goes to 112, 84.
    choice_side_form->Left = screen_width / 2 - 400;
    choice_side_form->Top = screen_height / 2 - 300;
    Hide();
    const int32_t result = choice_side_form->ShowModal();
    switch (result) {
    case 2:
    case 3:
    case 5: {
        // Results 2, 3 and 5 map to styles 1, 2 and 3 with codes "Am", "Ru" and "Ar"; result 4 is
        // the load form and has no style.
        const int32_t style = result == 2 ? 1 : result == 3 ? 2 : 3;
        const char* code = result == 2 ? "Am" : result == 3 ? "Ru" : "Ar";
        try {
            apply_interface_style(style);
        } catch (const Exception& e) {
            // A side the interface data lacks (a mod's) leaves the menu as it was.
            log_write(log_channel_engine, std::string("Main menu: the side's interface data: ") + e.what());
            SetInterfaceStyle(0);
            Show();
            return;
        }
        if (main_menu_hooks.show_campaign) {
            main_menu_hooks.show_campaign(code, this);
        } else {
            show_campaign_screen(code, this);
            // If no campaign form exists after the call, nothing would be left on screen, so the
            // menu comes back.
            if (!campaign_form) Show();
        }
        return;
    }
    case 4: {
        // Gives an existing campaign form this menu as the form to return to.
        if (campaign_form) campaign_form->return_form = this;
        std::string name;
        // Without the hook the answer is 0, which simply shows the menu again.
        const int32_t answer = main_menu_hooks.show_load_form ? main_menu_hooks.show_load_form(name) : 0;
        if (answer == 485 && !name.empty())
            start_game_from_menu(3, name);
        else
            Show();
        return;
    }
    default: Show(); return;
    }
}

void TMainMenu_ver2::StartSkirmish() {
    // The cast gives null both when there is no dialog and when it is of another class; either way
    // the menu stays.
    auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
    if (!list || !usable(list, "TSkirmish")) return;
    Hide();
    const int32_t result = list->ShowModal();
    if (result == 1 && !list->SelectedMap.empty()) {
        // A chosen map starts as kind 0 with its folder in front of the name. The menu is not
        // shown here, because start_game_from_menu does that itself if the start fails.
        start_game_from_menu(0, "_skirmish\\" + list->SelectedMap);
        return;
    }
    Show();
}

void TMainMenu_ver2::ChooseMod() {
    if (!usable(mods_form, "TMods")) return;
    Hide();
    const int32_t result = mods_form->ShowModal();
    if (result == 1) {
        // The mod is selected before the style is loaded again, so that the interface data is read
        // with the new mod in place. Without the chosen_mod hook the name passed on is empty.
        const std::string mod = main_menu_hooks.chosen_mod ? main_menu_hooks.chosen_mod(mods_form) : std::string();
        if (main_menu_hooks.select_mod_by_name) main_menu_hooks.select_mod_by_name(mod);
        SetInterfaceStyle(interface_style);
        // The style number itself has not changed, so the comparison in FormShow would not notice
        // that the templates are new; resetting the marks makes up for that.
        reset_menu_layout_marks();
        if (main_menu_hooks.clear_titles_prepared) main_menu_hooks.clear_titles_prepared();
    }
    Show();
}

// ---- the menu's procedures ----

void show_main_menu() {
    show_desktop_picture();
    if (main_menu) main_menu->Show();
}

void return_to_main_menu() {
    // A pending rejection plays in place of the menu, and this call then does not show the menu.
    if (show_reject_sequence) {
        play_pending_rejection();
        return;
    }
    show_main_menu();
}

void start_game_from_menu(uint8_t kind, const std::string& name) {
    // The hook is set before the start. If the start fails, show_main_menu also brings back the
    // desktop picture hidden here.
    after_game_hook = return_to_main_menu;
    hide_desktop_picture();
    if (!start_game(kind, name)) show_main_menu();
}

}  // namespace vnta
