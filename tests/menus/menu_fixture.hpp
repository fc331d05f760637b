#pragma once
// The menus on the memory window: the widget fixture with a small alien skin (interface style 0)
// written into the program folder, so that the menus' own reloads of the style's tables read it:
// a nine-slice frame "frame" (corners 10 x 10, edges and middle 20), a button "btn" (ends 4 x 12,
// a middle 8 x 12) in four looks, a 60 x 64 list frame with a vertical bar and an 80 x 16 edit
// frame, each piece a plain colour; the templates of the main menu, the profiles, the name
// editor, the side choice, the skirmish list and the query dialog; one-line tables for the three
// human sides. The menus' factories are registered. A script of steps drives the modal dialogs:
// each frame the first step whose moment has come acts (clicks, keys, typing), and a dialog still
// open long after the last step is closed with 999. The side choice (800 x 600, centred on the
// 640 x 480 screen) has its buttons where the screen shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/settings_tree.hpp"
#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_forms.hpp"
#include "sim/game_strings.hpp"
#include "ui/dialogs.hpp"
#include "ui/skin_fixture.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"

namespace vnta::test {

struct tmenu_piece {
    std::string name;
    int32_t width, height;
    uint32_t colour;
};

inline std::vector<tmenu_piece> menu_pieces() {
    std::vector<tmenu_piece> pieces;
    for (const auto& [name, colour] : piece_colours()) {
        const auto [w, h] = piece_size(name);
        pieces.push_back({name, w, h, colour});
    }
    for (const tmenu_piece& p : std::vector<tmenu_piece>{{"vub", 12, 12, 0xC00000},
                                                         {"vubc", 12, 12, 0xFF4040},
                                                         {"vdb", 12, 12, 0x00C000},
                                                         {"vdbc", 12, 12, 0x40FF40},
                                                         {"vsl", 12, 10, 0xE0E0E0},
                                                         {"vbk", 12, 4, 0x303060},
                                                         {"lfr", 60, 64, 0x202020},
                                                         {"efr", 80, 16, 0x283828}})
        pieces.push_back(p);
    return pieces;
}

// The main menu's template with each of the three buttons that follow it marked disabled or not,
// and with or without the skirmish button.
inline std::string main_menu_template(bool campaign_off, bool multiplayer_off, bool credits_off, bool skirmish) {
    std::string t = "[TEMPLATE MainMenu]\n[FrameFlow window]\n0 0\n8 16\n\"frame\"\n\n";
    const char* elements[] = {"current user", "campaign", "multiplayer", "mods", "options", "credits", "quit", "skirmish"};
    for (int k = 0; k < 8; ++k) {
        if (k == 7 && !skirmish) break;
        const bool off = (k == 1 && campaign_off) || (k == 2 && multiplayer_off) || (k == 5 && credits_off);
        t += std::string("[ButtonFlow ") + elements[k] + "]\n20 " + std::to_string(20 + 36 * k) +
             "\n16\n\"btn\"\n\"Button text\"\n" + (off ? "NotEnabled\n\n" : "\n");
    }
    return t + "[Text ver]\n0 0\n100 10\n\"Version text\"\n\n[end TEMPLATE]\n";
}

inline std::string menu_dialog_templates() {
    return "[TEMPLATE Query]\n"
           "[FrameFlow window]\n0 0\n6 3\n\"frame\"\n\n"
           "[Text textbox]\n10 10\n120 20\n\"Label text\"\n\n"
           "[ButtonFlow button]\n0 40\n2\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Profile]\n"
           "[FrameFlow window]\n0 0\n12 5\n\"frame\"\n\n"
           "[Area listbox]\n10 10\n72 64\n\n"
           "[ButtonFlow new]\n100 10\n6\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow rename]\n100 30\n6\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow erase]\n100 50\n6\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow ok]\n100 80\n6\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Profile listbox]\n"
           "[Frame window]\n0 0\n\"listframe\"\n\n"
           "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
           "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Add_or_Rename]\n"
           "[FrameFlow window]\n0 0\n5 2\n\"frame\"\n\n"
           "[Area edit]\n10 10\n80 16\n\n"
           "[ButtonFlow ok]\n10 30\n4\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Profile edit]\n"
           "[Frame window]\n0 0\n\"editframe\"\n\n"
           "[Text caption]\n2 3\n76 10\n\"Edit text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Choose side]\n"
           "[FrameFlow window]\n0 0\n39 29\n\"frame\"\n\n"
           "[ButtonFlow amer]\n120 100\n8\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow rus]\n120 140\n8\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow arab]\n120 180\n8\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow load]\n120 260\n8\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow cancel]\n120 440\n8\n\"btn\"\n\"Button text\"\n\n"
           "[Text why]\n300 100\n300 200\n\"Label text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Skirmish]\n"
           "[FrameFlow window]\n0 0\n10 5\n\"frame\"\n\n"
           "[Area listbox]\n10 10\n72 64\n\n"
           "[ButtonFlow load]\n10 90\n4\n\"btn\"\n\"Button text\"\n\n"
           "[ButtonFlow cancel]\n120 90\n4\n\"btn\"\n\"Button text\"\n\n"
           "[end TEMPLATE]\n"
           "[TEMPLATE Skirmish listbox]\n"
           "[Frame window]\n0 0\n\"listframe\"\n\n"
           "[Scrollbar scroll]\n0 0\n1\n\"vsb\"\n\n"
           "[Text strings]\n2 2\n56 60\n\"Listbox text\"\n\n"
           "[end TEMPLATE]\n";
}

class MenuTest : public WidgetTest {
protected:
    struct tstep {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void SetUp() override {
        WidgetTest::SetUp();
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        product_settings.reset();
        registry_settings.reset();
        old_profiles_ = user_profiles_dir;
        user_profiles_dir = dir_.path() / "UserProfiles";
        mod_active = false;
        std::string sizes;
        for (const tmenu_piece& p : menu_pieces()) {
            dir_.write("Interface/Alien/edit/" + p.name + ".tga", plain_tga(p.width, p.height, p.colour));
            sizes += "Name=" + p.name + "\nWidth=" + std::to_string(p.width) + "\nHeight=" + std::to_string(p.height) +
                     "\n-\n";
        }
        dir_.write("Interface/Alien/edit/sizes.txt", sizes);
        std::string comps = comp_dialog("frame", 0, 0, nine_slice("f"));
        for (const auto& [look, p] : std::vector<std::pair<std::string, std::string>>{
                 {"btn", "b"}, {"btn click", "bc"}, {"btn over", "bo"}, {"btn disable", "bd"}})
            comps += comp_dialog(look, 0, 0,
                                 {{p + "l", 0, 0, "Left top"}, {p + "m", 4, 0, "Middle top"}, {p + "r", 12, 0, "Right top"}});
        for (const auto& [dialog, picture] : std::vector<std::pair<std::string, std::string>>{
                 {"vsb ub", "vub"}, {"vsb ub click", "vubc"}, {"vsb db", "vdb"}, {"vsb db click", "vdbc"},
                 {"vsb slider", "vsl"}, {"vsb sliderback", "vbk"}, {"listframe", "lfr"}, {"editframe", "efr"}})
            comps += comp_dialog(dialog, 0, 0, {{picture, 0, 0, ""}});
        dir_.write("Interface/UICompAlien.txt", comps);
        write_menu_templates(main_menu_template(false, false, false, true));
        // The human sides have tables (of nothing) so that a side's style can be loaded.
        for (const char* side : {"Amer", "Rus", "Arab"}) {
            dir_.write(std::string("Interface/") + side + "/edit/sizes.txt", "Name=none\nWidth=1\nHeight=1\n-\n");
            dir_.write(std::string("Interface/UIDlg") + side + ".txt", "The templates of a side.\n");
            dir_.write(std::string("Interface/UIComp") + side + ".txt", "The pieces of a side.\n");
        }
        colour_table.set("Version text", TColorParam{{0x80FF80, 0x80FF80, 0x80FF80, 0x80FF80},
                                                     {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10",
                                                      "tahoma_bold_10"}});
        for (const auto& [n, text] : std::vector<std::pair<int32_t, const char16_t*>>{
                 {419, u"Player"}, {483, u"Yes"}, {484, u"No"}, {485, u"OK"}, {486, u"Cancel"}, {494, u"User"},
                 {496, u"New"}, {497, u"Rename"}, {498, u"Erase"}, {499, u"Erase it?"}, {501, u"Taken"},
                 {502, u"Campaign"}, {504, u"About Amer"}, {520, u"About Rus"}, {534, u"Russian, sure?"},
                 {539, u"Skirmish"}, {545, u"Options"}, {582, u"Multi"}, {585, u"Credits"}, {587, u"Amer"},
                 {588, u"Rus"}, {589, u"Quit"}, {603, u"Go on?"}, {609, u"Go on"}, {614, u"Load"},
                 {616, u"New campaign"}, {1018, u"Mods"}, {1024, u"Version <VER>"}, {1025, u"Arab"},
                 {1114, u"About Arab"}})
            lang_overrides.items.push_back({n, text});
        create_answer_lists();
        frame_routine = [this] {
            ++frames_;
            if (frames_ > frame_limit_) {
                // A script that never comes to its end: every dialog closes, the test fails.
                steps_.clear();
                if (active_form && active_form->InModal) active_form->ModalResult = 999;
            } else if (!steps_.empty() && steps_.front().ready()) {
                const tstep step = steps_.front();
                steps_.pop_front();
                step.act();
            } else if (steps_.empty() && active_form && active_form->InModal && ++idle_ > 200) {
                active_form->ModalResult = 999;  // a dialog no step closes
            }
            desktop->Render();
            return true;
        };
        form_->Hide();
        install_menu_forms();
        set_style(0);
    }
    void TearDown() override {
        steps_.clear();
        clear_menu_forms();
        main_menu_hooks = {};
        after_game_hook = nullptr;
        if (desktop)
            while (!desktop->Children.empty()) destroy_tree(desktop->Children.back());
        template_groups.clear();
        image_sizes.clear();
        ui_templates.clear();
        ui_components.clear();
        skinned_button_sound_hook = nullptr;
        mod_active = false;
        mod_required_version = std::string(default_mod_required_version);
        mod_version_text.clear();
        mod_version_align = 0;
        user_profiles_dir = old_profiles_;
        product_settings.reset();
        registry_settings.reset();
        if (old_home_.empty())
            ::unsetenv("VNTA_CONFIG_HOME");
        else
            ::setenv("VNTA_CONFIG_HOME", old_home_.c_str(), 1);
        interface_style = 1;
        WidgetTest::TearDown();
    }

    void write_menu_templates(const std::string& main_menu) {
        dir_.write("Interface/UIDlgAlien.txt", "The alien templates.\n" + menu_dialog_templates() + main_menu);
    }
    static void set_style(int32_t style) { apply_interface_style(style); }

    // The script: `act` runs on the first frame on which `ready` holds, after the steps before it.
    void when(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
        idle_ = 0;
        frames_ = 0;
    }
    // When the top form is the one of that name.
    void on_form(const std::u16string& name, std::function<void()> act) {
        when([name] { return active_form && active_form->Name == name; }, std::move(act));
    }
    bool all_steps_taken() const { return steps_.empty(); }

    // Input as the window gives it, in screen pixels.
    void push_click(int32_t x, int32_t y) {
        move_to(x, y);
        push({.kind = platform::InputEventKind::button_down, .x = x, .y = y, .button = 0});
        push({.kind = platform::InputEventKind::button_up, .x = x, .y = y, .button = 0});
    }
    void push_click(const TDXControl& c) { push_click(c.ScreenLeft() + c.Width / 2, c.ScreenTop() + c.Height / 2); }
    void push_key(uint16_t vk) {
        push({.kind = platform::InputEventKind::key_down, .vk = vk});
        push({.kind = platform::InputEventKind::key_up, .vk = vk});
    }
    void push_text(std::u16string_view text) {
        for (char16_t c : text) push({.kind = platform::InputEventKind::character, .ch = c});
    }
    // The button of the query dialog shown now, by answer.
    static TDXImageButton* dialog_button(size_t answer) {
        auto* dialog = dynamic_cast<TDialogForm*>(active_form);
        return dialog && answer < dialog->Buttons.size() ? dialog->Buttons[answer] : nullptr;
    }
    void answer_query(size_t answer) {
        on_form(u"DialogForm", [this, answer] {
            if (TDXImageButton* b = dialog_button(answer)) push_click(*b);
        });
    }

    std::deque<tstep> steps_;
    int idle_ = 0;
    int frame_limit_ = 20000;
    std::string old_home_;
    std::filesystem::path old_profiles_;
};

}  // namespace vnta::test
