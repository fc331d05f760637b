// The game's StartUp on the memory window and a copy of the demo data, its hooks installed in the
// order the program installs them, driven by pushed input: the first screen is the main menu over
// the desktop picture (pinned by golden images at 800 x 600 and, with SAMERES, 1024 x 768, which
// the game's window under a virtual X server is compared with), the in-game screen has made every
// form of its table, the menu music plays and a loading form stops it, a click on "skirmish",
// the first row and OK start "_skirmish\Duel", and end state -4 brings the menu back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/pak.hpp"
#include "ui/screen_modes.hpp"
#include "ui/window_messages.hpp"
#include "gfx/ui_definitions.hpp"
#include "gfx/surface.hpp"
#include "base/thread_error_slots.hpp"
#include "base/settings_tree.hpp"
#include "game/program_start.hpp"
#include "game/startup.hpp"
#include "menus/campaign_screen.hpp"
#include "menus/file_menu.hpp"
#include "menus/load_form.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_forms.hpp"
#include "menus/options_form.hpp"
#include "menus/side_choice.hpp"
#include "platform/dialogs.hpp"
#include "platform/headless_audio.hpp"
#include "platform/program_profile.hpp"
#include "screen/game_screen.hpp"
#include "screen/side_panels.hpp"
#include "sim/mission_end.hpp"
#include "sim/sync_check.hpp"
#include "ui/skinned_text.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "support/demo_data.hpp"
#include "support/demo_menu_places.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form_registry.hpp"
#include "ui/main_window.hpp"
#include "ui/program_control.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "video/video_forms.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta::test {
namespace {

namespace fs = std::filesystem;

struct Ended {
    int code;
};

using demo_menu::tpoint;
constexpr int32_t rest_x = demo_menu::rest.x, rest_y = demo_menu::rest.y;

// A stand-in of the loading form: its showing turns the menu music off and stops every sound,
// which the music step must then follow.
class TestLoadingForm : public TDXForm {
public:
    void FormShow() override {
        menu_music = false;
        if (sound_system) sound_system->StopAll();
    }
};

class MenuProgram : public ::testing::Test {
protected:
    struct tstep {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // A control of the desktop that runs the script on every frame of every loop.
    class TStepper : public TDXControl {
    public:
        explicit TStepper(MenuProgram* owner = nullptr) : test(owner) {}
        void FrameTick() override { test->step(); }
        MenuProgram* test;
    };

    void SetUp() override {
        test::copy_demo_data(game_);
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        platform::set_exit_hook([](int code) { throw Ended{code}; });
    }
    void TearDown() override {
        platform::set_exit_hook({});
        platform::set_message_box_hook({});
        if (old_home_.empty())
            ::unsetenv("VNTA_CONFIG_HOME");
        else
            ::setenv("VNTA_CONFIG_HOME", old_home_.c_str(), 1);
        set_program_arguments({});
        platform::set_program_dir(old_program_dir_);
    }

    // The game's start-up with these words, up to its end; false when it ended the process.
    bool run(std::vector<std::string> words) {
        std::vector<std::string> args{"--program-dir", game_.string(), "--headless"};
        args.insert(args.end(), words.begin(), words.end());
        EXPECT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
        backends::install_headless_backend();
        platform::install_headless_audio();
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view, platform::BoxKind) {
            boxes_.push_back(std::string(text.begin(), text.end()));
        });
        register_form_factory("TLoadingForm", [](TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h,
                                                 const std::u16string& name) -> TDXForm* {
            return TDXControl::Create<TestLoadingForm>(parent, l, t, w, h, name);
        });
        init_surfaces();
        clear_messages();
        thread_error_texts.clear();
        bool ended_normally = true;
        try {
            // As the game's start runs them (game/program_start), its store library aside.
            program_start_up(ProgramProfile::game);
            install_game_screen();
            // The script starts with the first screen.
            const std::function<void()> show = startup_hooks.show_main_menu;
            startup_hooks.show_main_menu = [this, show] {
                show();
                if (!stepper_) {
                    stepper_ = TDXControl::Create<TStepper>(desktop, 0, 0, 0, 0, u"Test steps", this);
                    stepper_->Show();
                }
            };
            StartUp();
        } catch (const Ended& e) {
            ADD_FAILURE() << "the program ended with " << e.code;
            ended_normally = false;
        }
        stepper_ = nullptr;
        close_game_at_exit();
        clear_game_screen_hooks();
        program_clean_up(ProgramProfile::game);
        register_form_factory("TLoadingForm", {});
        platform::open_audio_output = nullptr;
        stop_shutdown_watchdog();
        // What the start-up leaves for a process that ends now (as the start-up's own test resets it).
        for (TDXForm*& form : top_forms) form = nullptr;
        close_surfaces();
        clear_messages();
        thread_error_texts.clear();
        startup_hooks = {};
        main_window_hooks = {};
        window_closing = false;
        app_active = false;
        display_ready = false;
        platform::set_window_backend(nullptr);
        layout_table.clear();
        colour_table.clear();
        ui_templates_loader = nullptr;
        pak_not_found_hook = nullptr;
        return ended_normally;
    }

    void step() {
        ++frames_;
        if (frames_ > 3000 || steps_.empty()) {
            if (frames_ > 3000) ADD_FAILURE() << "the script did not come to its end: " << steps_.size() << " steps left";
            steps_.clear();
            request_program_exit();
            frames_ = -1000000;  // once
            // Freed after this frame's ticks: a control is not freed inside its own frame tick.
            stepper_->FreeOnHide = true;
            stepper_->Hide();
            return;
        }
        if (!steps_.front().ready()) return;
        const tstep s = steps_.front();
        steps_.pop_front();
        frames_ = 0;
        s.act();
    }
    void when(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
    }
    // After `count` frames more.
    void after(int count, std::function<void()> act) {
        auto left = std::make_shared<int>(count);
        when([left] { return --*left <= 0; }, std::move(act));
    }
    static backends::MemoryWindow& window() { return dynamic_cast<backends::MemoryWindow&>(*main_window); }
    static void push(const platform::InputEvent& event) { window().push_event(event); }
    static void move_to(int32_t x, int32_t y) {
        push({.kind = platform::InputEventKind::mouse_move, .x = x, .y = y});
    }
    static void click(int32_t x, int32_t y) {
        move_to(x, y);
        push({.kind = platform::InputEventKind::button_down, .x = x, .y = y, .button = 0});
        push({.kind = platform::InputEventKind::button_up, .x = x, .y = y, .button = 0});
    }
    static void click(const TDXControl& c) { click(c.ScreenLeft() + c.Width / 2, c.ScreenTop() + c.Height / 2); }
    static void click(tpoint p) { click(p.x, p.y); }
    static void key(uint16_t vk) {
        push({.kind = platform::InputEventKind::key_down, .vk = vk});
        push({.kind = platform::InputEventKind::key_up, .vk = vk});
    }
    static void type(std::u16string_view text) {
        for (char16_t c : text) push({.kind = platform::InputEventKind::character, .ch = c});
    }
    // A rectangle of the last presented frame against its golden CRC.
    static ::testing::AssertionResult box_is(const std::string& name, const demo_menu::tbox& box) {
        const backends::MemoryWindow& w = window();
        if (w.last_frame().size() != size_t(screen_width) * size_t(screen_height))
            return ::testing::AssertionFailure() << "no whole frame presented";
        const tgolden_image image{w.last_frame().data() + size_t(box.top) * size_t(screen_width) + size_t(box.left),
                                  nullptr, box.width, box.height, screen_width * 2, true};
        return matches_golden_image(VNTA_GOLDEN_DIR, name, image);
    }
    static ::testing::AssertionResult form_is(const std::string& name, const TDXControl& c) {
        return box_is(name, demo_menu::tbox{c.ScreenLeft(), c.ScreenTop(), c.Width, c.Height});
    }
    // The point lies in the control.
    static bool holds(const TDXControl& c, tpoint p) {
        return c.Visible && p.x >= c.ScreenLeft() && p.y >= c.ScreenTop() && p.x < c.ScreenLeft() + c.Width &&
               p.y < c.ScreenTop() + c.Height;
    }
    static bool menu_shown() { return main_menu && main_menu->Visible && active_form == main_menu; }
    static bool form_shown(const char16_t* name) { return active_form && active_form->Name == name; }
    // The last presented frame against its golden CRC, the corner where the pointer rests
    // blanked: the pointer chooses its picture on the wall clock (a late frame shows it busy).
    static ::testing::AssertionResult frame_is(const std::string& name) {
        const backends::MemoryWindow& w = window();
        if (w.last_frame().size() != size_t(screen_width) * size_t(screen_height))
            return ::testing::AssertionFailure() << "no whole frame presented";
        std::vector<uint16_t> pixels = w.last_frame();
        for (int32_t y = 0; y < demo_menu::pointer_corner_height; ++y)
            for (int32_t x = 0; x < demo_menu::pointer_corner_width; ++x) pixels[size_t(y) * size_t(screen_width) + size_t(x)] = 0;
        const tgolden_image image{pixels.data(), nullptr, screen_width, screen_height, screen_width * 2, true};
        return matches_golden_image(VNTA_GOLDEN_DIR, name, image);
    }

    TempDir dir_;
    fs::path game_ = dir_.path() / "game";
    fs::path old_program_dir_ = platform::program_dir();
    std::string old_home_;
    std::deque<tstep> steps_;
    int frames_ = 0;
    TStepper* stepper_ = nullptr;
    std::vector<std::string> boxes_;
};

// The main menu as the program first shows it, at the menus' size (800 x 600) and with SAMERES at
// the game's (1024 x 768): the demo's alien skin over the desktop picture, the player's name on
// the first button, the version line at the bottom right.
TEST_F(MenuProgram, TheFirstScreenIsTheMainMenuAtBothSizes) {
    struct Case {
        std::vector<std::string> words;
        const char* golden;
        int32_t width, height;
    };
    const Case cases[] = {
        {{}, "main_menu_800", 800, 600},
        {{"SAMERES"}, "main_menu_1024", 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        bool compared = false;
        when([] { return menu_shown(); }, [] { move_to(rest_x, rest_y); });
        after(6, [&] {
            EXPECT_EQ(screen_width, c.width);
            EXPECT_EQ(screen_height, c.height);
            EXPECT_TRUE(desktop_picture() && desktop_picture()->Visible);
            EXPECT_EQ(main_menu->CurrentUser.Caption, u"Player: Commander");
            EXPECT_TRUE(frame_is(c.golden));
            compared = true;
        });
        EXPECT_TRUE(run(c.words));
        EXPECT_TRUE(compared);
        EXPECT_TRUE(boxes_.empty());
    }
}

// The whole road of a skirmish game, with the in-game forms and the music on the way.
TEST_F(MenuProgram, ASkirmishGameStartsFromTheMenuAndComesBackToIt) {
    std::vector<std::u16string> in_game_forms;
    bool log_made = false;
    when([] { return menu_shown(); }, [&] {
        // The in-game forms of the table on the desktop, in its order.
        for (const tingame_form& row : the_game_screen->InGameForms) {
            const auto& children = desktop->Children;
            EXPECT_NE(std::find(children.begin(), children.end(), row.form), children.end()) << row.class_name;
            in_game_forms.push_back(row.form->Name);
        }
        log_made = the_game_screen->LogFrom && the_game_screen->LogFrom->Name == u"LogFrom" &&
                   the_game_screen->LogFrom->Parent == the_game_screen && !the_game_screen->LogFrom->Visible;
        for (const char* cls : {"TMenuFile", "TOptiony", "TTeamForm", "TReview", "TSkillsUp", "TVictoryForm", "THelpForm",
                                "TDiplomacyForm", "TChatForm", "TDebrief", "TMultiDebrief", "TLoadForm", "TPauseForm"})
            EXPECT_FALSE(in_game_form(cls)->Visible) << cls;
        EXPECT_NE(dynamic_cast<TDesktopImg*>(in_game_form("TDesktopImg")), nullptr) << "the built desktop picture";
        EXPECT_EQ(in_game_form("TMenuFile")->Width, 212);
        EXPECT_EQ(in_game_form("TMenuFile")->Height, 512);
        EXPECT_EQ(in_game_form("TTeamForm")->Width, 800);
        EXPECT_EQ(in_game_form("THelpForm")->Height, 500);
        EXPECT_EQ(in_game_form("TPauseForm")->Width, 200);
        EXPECT_EQ(in_game_form("TPauseForm")->Height, 40);
        // A class not built yet is a plain form; the built ones are their classes.
        const TDXForm& team = *in_game_form("TTeamForm");
        if (!form_factory_registered("TTeamForm")) EXPECT_EQ(typeid(team), typeid(TDXForm));
        EXPECT_NE(dynamic_cast<const TOptiony*>(in_game_form("TOptiony")), nullptr);
        EXPECT_NE(dynamic_cast<TZibSeqForm*>(in_game_form("TZibSeqForm")), nullptr);
    });
    // The music: the menu's on the next frame, stopped by a loading form.
    after(1, [] {
        EXPECT_EQ(music_requested_name, "Menu.wav");
        EXPECT_TRUE(sound_system && sound_system->IsPlaying(music_sound));
        in_game_form("TLoadingForm")->Show();
    });
    after(3, [] {
        EXPECT_FALSE(sound_system->IsPlaying(music_sound)) << "the loading form's stop stays";
        in_game_form("TLoadingForm")->Hide();
    });
    // Skirmish, the first row, OK.
    when([] { return menu_shown(); }, [] { click(*main_menu->Buttons[7]); });
    when([] { return form_shown(u"Skirmish"); }, [] {
        auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
        EXPECT_EQ(list->Maps, (std::vector<std::string>{"Duel"})) << "the draft of the test mod is no map here";
        click(list->List->ScreenLeft() + 20, list->List->ScreenTop() + 10);
    });
    when([] { return form_shown(u"Skirmish"); }, [] {
        auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
        EXPECT_EQ(list->SelectedMap, "Duel");
        click(*list->LoadButton);
    });
    std::string mission;
    when([] { return the_game_screen && the_game_screen->Visible && game_running; }, [&] {
        mission = mission_path;
        EXPECT_FALSE(desktop_picture()->Visible);
        EXPECT_FALSE(main_menu->Visible);
        // The end state of "back to the menu".
        end_of_mission = -4;
        end_mission();
    });
    bool back = false;
    when([] { return menu_shown(); }, [&] {
        back = true;
        EXPECT_FALSE(game_running);
        EXPECT_FALSE(the_game_screen->Visible);
        EXPECT_TRUE(desktop_picture()->Visible);
        EXPECT_TRUE(menu_music);
    });
    EXPECT_TRUE(run({}));
    EXPECT_EQ(in_game_forms,
              (std::vector<std::u16string>{u"MenuFileForm", u"Options", u"TeamForm", u"ReviewTeamForm", u"SkillsUpForm",
                                           u"VictoryForm", u"HelpForm", u"Deska pro background", u"DiplomacyForm",
                                           u"ChatForm", u"Debriefing", u"MultiDebriefing", u"LoadForm", u"LoadingForm",
                                           u"SlideForm", u"AsciiForm", u"ZibXForm", u"ZibSeqForm", u"ZibSeqForm",
                                           u"ZibSeqForm", u"ZibSeqForm", u"PauseForm"}));
    EXPECT_TRUE(log_made);
    EXPECT_EQ(mission, "_skirmish\\Duel");
    EXPECT_TRUE(back);
    EXPECT_TRUE(boxes_.empty());
}

// At the game's size the points the window test clicks reach their controls, and the screens on
// the way are those pinned for it: the main menu, then (campaign, American) the campaign screen
// of "Am"; back through its cancel button, then the skirmish list, its first row chosen, and OK
// starts the map.
TEST_F(MenuProgram, TheWindowTestsClicksReachTheirControlsAtTheGamesSize) {
    namespace places = demo_menu;
    when([] { return menu_shown(); }, [] { move_to(rest_x, rest_y); });
    after(4, [] {
        EXPECT_TRUE(frame_is("main_menu_1024"));
        for (int32_t row = 0; row < 8; ++row) {
            // The skin's rows: the player, campaign, skirmish, then the others in the table's order.
            const size_t button = row == 0 ? 0 : row == 1 ? 1 : row == 2 ? 7 : size_t(row - 1);
            EXPECT_TRUE(holds(*main_menu->Buttons[button], places::menu_button(row))) << row;
        }
        click(places::menu_button(1));
    });
    when([] { return form_shown(u"Choose side"); }, [] { move_to(rest_x, rest_y); });
    after(4, [] {
        EXPECT_TRUE(frame_is("side_choice_1024"));
        EXPECT_TRUE(holds(*dynamic_cast<TChoiceSide*>(choice_side_form)->American, places::american));
        click(places::american);
    });
    when([] { return campaign_form && campaign_form->Visible && active_form == campaign_form; },
         [] { move_to(rest_x, rest_y); });
    after(4, [] {
        EXPECT_EQ(interface_style, 1);
        EXPECT_TRUE(frame_is("campaign_am_1024"));
        EXPECT_TRUE(holds(*campaign_form->cancel_button, places::campaign_cancel));
        click(places::campaign_cancel);
    });
    when([] { return menu_shown(); }, [] { click(places::menu_button(2)); });
    when([] { return form_shown(u"Skirmish"); }, [] { move_to(rest_x, rest_y); });
    after(4, [] {
        auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
        EXPECT_TRUE(frame_is("skirmish_1024"));
        EXPECT_TRUE(holds(*list->List, places::skirmish_first_row));
        EXPECT_TRUE(holds(*list->LoadButton, places::skirmish_ok));
        click(places::skirmish_first_row);
        move_to(rest_x, rest_y);
    });
    after(4, [] {
        EXPECT_EQ(dynamic_cast<TSkirmish*>(skirmish_form)->SelectedMap, "Duel");
        EXPECT_TRUE(frame_is("skirmish_duel_1024"));
        click(places::skirmish_ok);
    });
    std::string mission;
    when([] { return the_game_screen && the_game_screen->Visible && game_running; }, [&] { mission = mission_path; });
    EXPECT_TRUE(run({"SAMERES"}));
    EXPECT_EQ(mission, "_skirmish\\Duel");
}


// In a skirmish game the save key (F2) opens the load form in save mode, a typed name and Enter
// write the save through the real writer into the profile's GameSaves, the load key (F3) lists it
// and Enter loads it with the world's checksum it had, and F10 opens the file menu, which Escape
// closes. The forms are pinned by golden images of their rectangles.
TEST_F(MenuProgram, AGameSavedFromTheLoadFormLoadsBackTheSameWorld) {
    when([] { return menu_shown(); }, [] { click(*main_menu->Buttons[7]); });
    when([] { return form_shown(u"Skirmish"); }, [] {
        auto* list = dynamic_cast<TSkirmish*>(skirmish_form);
        click(list->List->ScreenLeft() + 20, list->List->ScreenTop() + 10);
    });
    when([] { return form_shown(u"Skirmish"); }, [] { click(*dynamic_cast<TSkirmish*>(skirmish_form)->LoadButton); });
    int32_t saved_checksum = 0;
    const auto in_game = [] { return the_game_screen && the_game_screen->Visible && game_running && active_form == the_game_screen; };
    when(in_game, [] {});
    after(10, [&] {
        game_paused = true;  // the world stands still from the save to the load
        move_to(rest_x, rest_y);
        saved_checksum = sync_checksum();
        key(113);
    });
    when([] { return form_shown(u"LoadForm"); }, [] {
        auto* form = load_form();
        EXPECT_TRUE(form->Edit->Enabled) << "save mode";
        type(u"Duel one");
    });
    // The caret blinks on the wall clock: the list takes the focus for the picture.
    after(2, [] { TDXControl::SetFocus(load_form()->List); });
    after(4, [] {
        const TDXForm& form = *load_form();
        EXPECT_EQ((demo_menu::tbox{form.ScreenLeft(), form.ScreenTop(), form.Width, form.Height}), demo_menu::load_form_box);
        EXPECT_TRUE(form_is("load_form_save_1024", form));
        EXPECT_TRUE(box_is("load_form_save_caption_1024", demo_menu::save_caption_box));
        click(*load_form()->LoadButton);
    });
    when([] { return form_shown(u"DialogForm"); }, [] { key(vk_return); });  // "saved"
    bool written = false;
    when(in_game, [&] {
        const fs::path saves = game_saves_folder();
        written = fs::exists(saves / "Duel one.vtp") || fs::is_directory(saves / "Duel one");
        game_paused = false;
        key(114);
    });
    when([] { return form_shown(u"LoadForm"); }, [] { move_to(rest_x, rest_y); });
    after(4, [] {
        auto* form = load_form();
        EXPECT_FALSE(form->Edit->Enabled) << "load mode";
        ASSERT_EQ(form->List->Items.Count(), 1);
        EXPECT_EQ(row_full_name(form->List->Items.GetString(0)), u"Duel one");
        EXPECT_TRUE(form_is("load_form_load_1024", *form));
        key(vk_return);
    });
    int32_t loaded_checksum = -1;
    when(in_game, [&] {
        loaded_checksum = sync_checksum();
        key(121);
    });
    when([] { return form_shown(u"MenuFileForm"); }, [] { move_to(rest_x, rest_y); });
    after(4, [] {
        auto* menu = dynamic_cast<TMenuFile*>(in_game_form("TMenuFile"));
        int32_t shown = 0;
        for (TDXImageButton* b : menu->Buttons) shown += b->Visible ? 1 : 0;
        EXPECT_EQ(shown, restart_save_available ? 8 : 7);
        EXPECT_EQ((demo_menu::tbox{menu->ScreenLeft(), menu->ScreenTop(), menu->Width, menu->Height}), demo_menu::file_menu_box);
        EXPECT_TRUE(form_is(restart_save_available ? "file_menu_8_1024" : "file_menu_7_1024", *menu));
        key(vk_escape);
    });
    bool back = false;
    when(in_game, [&] {
        back = true;
        end_of_mission = -4;
        end_mission();
    });
    when([] { return menu_shown(); }, [] {});
    EXPECT_TRUE(run({"SAMERES"}));
    EXPECT_TRUE(written) << "the save's pack or folder under GameSaves";
    EXPECT_EQ(loaded_checksum, saved_checksum);
    EXPECT_TRUE(back) << "Escape closed the file menu";
    EXPECT_EQ(boxes_, std::vector<std::string>{});
}

// The options button of the menu shows the options form over the desktop picture (pinned at the
// game's size); the music bar moved and OK store the volume; Escape on a second showing closes it
// with the volume put back. The toolbar's options command in a started map shows the same form.
TEST_F(MenuProgram, TheOptionsFormFromTheMenuAndFromTheGame) {
    namespace places = demo_menu;
    TOptiony* options = nullptr;
    when([] { return menu_shown(); }, [] { click(places::menu_button(5)); });
    when([] { return form_shown(u"Options"); }, [&] {
        options = dynamic_cast<TOptiony*>(active_form);
        move_to(rest_x, rest_y);
    });
    after(4, [&] {
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(frame_is("options_1024"));
        EXPECT_EQ(options->MusicBar->Position, VolumeMusic + volume_bar_offset);
        options->MusicBar->SetPosition(3000);
        click(*options->OkButton);
    });
    when([] { return menu_shown(); }, [] {
        EXPECT_EQ(VolumeMusic, -2000);
        EXPECT_EQ(registry_settings->ReadInteger("VolumeMusic", 0), -2000);
        click(places::menu_button(5));
    });
    when([] { return form_shown(u"Options"); }, [&] {
        options->MusicBar->SetPosition(1000);
        EXPECT_EQ(VolumeMusic, -4000);
        push({.kind = platform::InputEventKind::key_down, .vk = 27});
        push({.kind = platform::InputEventKind::key_up, .vk = 27});
    });
    when([] { return menu_shown(); }, [] {
        EXPECT_EQ(VolumeMusic, -2000);
        EXPECT_EQ(registry_settings->ReadInteger("VolumeMusic", 0), -2000);
        click(places::menu_button(2));
    });
    when([] { return form_shown(u"Skirmish"); }, [] { click(places::skirmish_first_row); });
    after(4, [] { click(places::skirmish_ok); });
    when([] { return the_game_screen && the_game_screen->Visible && game_running; }, [] {
        // The toolbar's options command (795) over the map.
        the_game_screen->Command(795);
    });
    bool over_the_map = false;
    when([] { return form_shown(u"Options") && game_running; }, [&] {
        over_the_map = the_game_screen->Visible && options->Visible && options->InModal;
        click(*options->CancelButton);
    });
    EXPECT_TRUE(run({"SAMERES"}));
    EXPECT_TRUE(over_the_map);
}

}  // namespace
}  // namespace vnta::test
