// The game's StartUp on the memory window: the top-level forms, the first screen, the way out by
// request_program_exit, a crash inside a modal dialog, the switches that end the start, and
// --start-mission.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/error_report.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "base/thread_error_slots.hpp"
#include "game/program_start.hpp"
#include "game/startup.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "platform/video_decoder.hpp"
#include "render/map_view.hpp"
#include "support/temp_dir.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/form_registry.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/window_messages.hpp"
#include "video/video_forms.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Thrown by the exit hook in place of ending the test process, so that a program exit deep inside
// StartUp unwinds to run_start_up with its code. It has no base class, so a handler for Exception
// or std::exception lets it pass.
struct Ended {
    int code;
};

// A form class of the registry that notes its own end.
class ProbeScreen : public TDXForm {
public:
    // Static, because StartUp frees the form before the test can look at it. The count lasts for
    // the whole process, so each test that reads it sets it to 0 first.
    static inline int freed = 0;
    void Done() override { ++freed; }
};

// StartUp works on process-wide state: hooks, form table, layout and colour tables, display,
// threads. SetUp therefore puts that state into a known condition and TearDown takes it down
// again, also after a start that stopped halfway. Every question, message or report the program
// would show lands in boxes instead.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_program_profile(ProgramProfile::game);
        ::setenv("VNTA_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        // Opened only after VNTA_CONFIG_HOME points into the temporary folder, so the settings of
        // the user running the tests stay out of it.
        open_product_settings();
        log_init();  // the logs in this program folder
        backends::install_headless_backend();
        init_surfaces();
        clear_messages();
        thread_error_texts.clear();
        // Empty hooks are the starting point; a test fills in just those it watches. An empty
        // start_mission, for example, is what the missing in-game screen case relies on.
        startup_hooks = {};
        main_window_hooks = {};
        windowed = false;
        fps_counter_on = false;
        // The interface definitions the start-up reads: one layout entry, the palette and a colour.
        dir.write("Interface/ui.txt", "Frame\n1\n1\n1 2 3 4\n");
        std::string colours;
        // The colour file needs its 256 palette lines first; the named entry Text follows them,
        // with four numbers and four quoted strings.
        for (int i = 0; i < 256; ++i) colours += "1 2 3 4\n";
        dir.write("Interface/UIColors.txt", colours + "Text\n10 20 30 40\n\"a\"\n\"b\"\n\"c\"\n\"d\"\n");
        std::vector<std::string> args{"WINDOW", "SKIP"};
        // -1 means that the switches did not end the program and the start may go on. A failed
        // ASSERT here makes gtest skip the test body, but TearDown still runs.
        ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
        // The hook must not return to its caller as if nothing had happened, so it throws;
        // run_start_up catches it.
        platform::set_exit_hook([](int code) { throw Ended{code}; });
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view caption, platform::BoxKind) {
            boxes.push_back(platform::utf16_to_utf8(caption) + ": " + platform::utf16_to_utf8(text));
        });
        set_error_report_show_hook([this](const ErrorReport& report) { boxes.push_back("Error Report: " + report.text); });
    }
    void TearDown() override {
        platform::set_exit_hook({});
        platform::set_message_box_hook({});
        set_error_report_show_hook({});
        // An empty factory takes the place of the one a test registered, so the next test does not
        // get a ProbeScreen by accident.
        register_form_factory("TGameScreen", {});
        // The two worker threads end before the forms, the display and the window are taken away.
        stop_shutdown_watchdog();
        stop_mouse_thread();
        for (TDXForm*& form : top_forms) form = nullptr;  // freed by StartUp, or with the desktop
        // A start that ended on a bad switch never opened the display, so there may be no back
        // surface to shut down.
        if (display_back_surface) shutdown_display(true);
        destroy_main_window();
        free_desktop();
        close_surfaces();
        clear_messages();
        thread_error_texts.clear();
        startup_hooks = {};
        main_window_hooks = {};
        window_closing = false;
        app_active = false;
        display_ready = false;
        set_program_arguments({});
        platform::set_window_backend(nullptr);
        layout_table.clear();
        colour_table.clear();
        ui_templates_loader = nullptr;
        pak_not_found_hook = nullptr;
    }
    // StartUp to its end; the exit code when it ended the process, -1 when it returned.
    int run_start_up() {
        // Only Ended is caught. Any other exception that escapes StartUp reaches gtest and fails
        // the test.
        try {
            StartUp();
        } catch (const Ended& ended) {
            return ended.code;
        }
        return -1;
    }
    test::TempDir dir{true};
    std::vector<std::string> boxes;
};

// The checks of the running program sit in the show_main_menu hook, because the forms, the window
// and the display exist only while StartUp runs. The hook then asks for the exit, and the checks
// after run_start_up look at what was taken down.
TEST_F(StartUpTest, FormsFirstScreenAndTheWayOutByRequestProgramExit) {
    ProbeScreen::freed = 0;
    register_form_factory("TGameScreen", [](TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h,
                                            const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<ProbeScreen>(parent, l, t, w, h, name);
    });
    std::vector<std::string> order, stopped;
    startup_hooks.show_desktop_background = [&] { order.push_back("background"); };
    startup_hooks.show_main_menu = [&] {
        order.push_back("main menu");
        // The seven forms exist, hidden, in their order, with their sizes.
        const std::vector<std::u16string> names{u"DemoMenu", u"MainMenu", u"TitleForm", u"GameScreen",
                                                u"VideoForm", u"HlavniMenu", u"CampForm"};
        for (size_t k = 0; k < top_form_count; ++k) {
            ASSERT_NE(top_forms[k], nullptr);
            EXPECT_EQ(top_forms[k]->Name, names[k]);
            EXPECT_FALSE(top_forms[k]->Visible);
            // The forms are also the desktop's first children, in the same order as in top_forms.
            EXPECT_EQ(desktop->Children[k], top_forms[k]);
        }
        // Shows that the game screen was made through the registered factory and not as a plain
        // form.
        EXPECT_NE(dynamic_cast<ProbeScreen*>(game_screen), nullptr);
        EXPECT_EQ(top_level_form(top_form::title_form)->Width, 800);
        EXPECT_EQ(top_level_form(top_form::mod_video_form)->Height, 480);
        // The title and video forms are compared with fixed sizes, the camp form with the current
        // screen width.
        EXPECT_EQ(top_level_form(top_form::camp_form)->Width, screen_width);
        // SKIP: the menu mode's size, in a window.
        EXPECT_EQ(screen_width, 800);
        EXPECT_EQ(screen_height, 600);
        EXPECT_TRUE(windowed_mode);
        EXPECT_TRUE(display_ready);
        // One form is on show when the exit is requested, so the way out has to deal with a
        // visible form; active_form must be null afterwards.
        top_level_form(top_form::main_menu)->Show();
        request_program_exit();
        // The watchdog is there as soon as the exit is requested, while the shutdown is still
        // ahead. After a normal end it must be gone again.
        EXPECT_NE(shutdown_watchdog, nullptr);
    };
    // Each hook notes the thread name set at the moment it is called, so the list proves both the
    // order of the stops and that the name changes between them.
    main_window_hooks.stop_master_server_thread = [&] { stopped.push_back(closing_thread_name()); };
    main_window_hooks.stop_irc_thread = [&] { stopped.push_back(closing_thread_name()); };
    EXPECT_EQ(run_start_up(), -1);
    EXPECT_EQ(order, (std::vector<std::string>{"background", "main menu"}));
    EXPECT_EQ(stopped, (std::vector<std::string>{"MSThread", "IRCThread"}));
    EXPECT_FALSE(mouse_thread_running());
    EXPECT_EQ(shutdown_watchdog, nullptr);
    EXPECT_EQ(active_form, nullptr);
    for (TDXForm* form : top_forms) EXPECT_EQ(form, nullptr);
    EXPECT_EQ(game_screen, nullptr);
    // Exactly one: 0 would mean the game screen was never freed, 2 that it was freed twice.
    EXPECT_EQ(ProbeScreen::freed, 1);
    EXPECT_EQ(main_window, nullptr);
    EXPECT_EQ(desktop, nullptr);
    EXPECT_TRUE(boxes.empty());
    // The folder holds the crash reports, so its absence shows that the run wrote none.
    EXPECT_FALSE(fs::exists(dir.path() / "Error_Logs"));
    EXPECT_TRUE(league_mode_allowed);  // no mod
    EXPECT_TRUE(meters_hidden);
    EXPECT_TRUE(mods_button);
}

// The exception starts in the innermost loop, inside ShowModal inside the menu hook inside
// StartUp. It has to pass through all of them and still lead to the report, the league message,
// the freeing of the forms and the exit code.
TEST_F(StartUpTest, ACrashInsideAModalDialogReportsShutsDownFreesTheFormsAndExitsWithTwo) {
    ProbeScreen::freed = 0;
    register_form_factory("TGameScreen", [](TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h,
                                            const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<ProbeScreen>(parent, l, t, w, h, name);
    });
    TDXForm* dialog = nullptr;
    startup_hooks.show_main_menu = [&] {
        dialog = TDXControl::Create<TDXForm>(desktop, 0, 0, 200, 100, u"Dialog");
        // Nothing is thrown here yet. The callback waits for a frame of the modal loop, which puts
        // the crash inside ShowModal.
        pending_frame_callback = [](TDXForm*) { throw Exception("The dialog failed"); };
        dialog->ShowModal();
    };
    std::vector<std::string> league;
    // With a league game running, the crash must also send a result: code 3 together with the
    // exception's text.
    startup_hooks.league_game_running = [] { return true; };
    startup_hooks.send_league_result = [&](int32_t result, const std::string& text) {
        league.push_back(std::to_string(result) + " " + text);
    };
    EXPECT_EQ(run_start_up(), fatal_exit_code);
    ASSERT_NE(dialog, nullptr);
    // The report was written and shown, the league told, the forms freed, the workers stopped.
    const std::string report = platform::read_file(dir.path() / "Error_Logs" / "ErrorLog0000.txt").value_or("");
    EXPECT_NE(report.find("The dialog failed"), std::string::npos) << report;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error Report: The dialog failed"}));
    EXPECT_EQ(league, (std::vector<std::string>{"3 The dialog failed"}));
    for (TDXForm* form : top_forms) EXPECT_EQ(form, nullptr);
    EXPECT_EQ(ProbeScreen::freed, 1);
    EXPECT_FALSE(mouse_thread_running());
    EXPECT_EQ(shutdown_watchdog, nullptr);
    // Log lines may still be held in memory, so they are flushed before the file is read back.
    log_flush_all();
    // The start of the log's file name is not fixed, so the folder is searched by the ending. If
    // no file matches, the string stays empty and the check below fails.
    std::string crash_log;
    for (const auto& e : platform::list_folder(dir.path() / "debug"))
        if (e.name.ends_with("_Crash.txt")) crash_log = platform::read_file(dir.path() / "debug" / e.name).value_or("");
    EXPECT_NE(crash_log.find("Crash:\r\n-> The dialog failed\r\nEntering CleanUp sequnce.\r\n"), std::string::npos)
        << crash_log;
    // The dialog is not one of top_forms and outlives the crash, so the test destroys it itself,
    // before TearDown frees the desktop it was created on.
    dialog->Destroy();
}

TEST_F(StartUpTest, TheInterfaceDefinitionsAreLoadedBeforeTheWindow) {
    int templates = 0;
    ui_templates_loader = [&] {
        ++templates;
        EXPECT_EQ(main_window, nullptr) << "before the main window";
    };
    // target() returns a pointer only if the stored callable has exactly the asked type. This
    // lambda has a closure type of its own, so the null result in the menu hook shows that a plain
    // function is no longer installed.
    main_window_hooks.install_missing_pak_handler = [] { pak_not_found_hook = [](std::string_view) {}; };
    std::string seen;
    startup_hooks.show_main_menu = [&] {
        seen = std::to_string(get_ui_parameter("FRAME").Slots[1].Width) + " " + std::to_string(get_ui_color("text"));
        // The main window replaced the start-up's plain question about a missing pak.
        EXPECT_EQ(pak_not_found_hook.target<void (*)(std::string_view)>(), nullptr);
        request_program_exit();
    };
    // A value the start must overwrite; it is 1 afterwards.
    interface_style = 7;
    EXPECT_EQ(run_start_up(), -1);
    EXPECT_EQ(templates, 1);
    EXPECT_EQ(seen, "3 10");
    EXPECT_EQ(interface_style, 1);
    EXPECT_TRUE(boxes.empty());

    // Without ui.txt the start ends as a crash naming the file.
    fs::remove(dir.path() / "Interface" / "ui.txt");
    // The table still holds the entries of the first run. It is emptied so the second start
    // depends on the missing file alone.
    layout_table.clear();
    boxes.clear();
    // Should the start succeed against expectation, this ends it at the menu, and the exit code
    // check fails instead of the test hanging.
    startup_hooks.show_main_menu = [] { request_program_exit(); };
    EXPECT_EQ(run_start_up(), fatal_exit_code);
    ASSERT_EQ(boxes.size(), 1u);
    // The message uses the backslash form of the path, although the test wrote the file with a
    // forward slash.
    EXPECT_NE(boxes[0].find("Interface\\ui.txt"), std::string::npos) << boxes[0];
}

// The switch parser accepts these words with -1; it is StartUp that judges their values and ends
// with bad_switch_exit_code. Since no window is opened, the cases can follow each other without a
// teardown between them.
TEST_F(StartUpTest, BadSwitchValuesAndAMissingInGameScreenEndWithOne) {
    struct Case {
        std::vector<std::string> words;
        // Empty when the complaint goes to stderr and not into a message box.
        std::string box;  // the text the message names
    };
    const Case cases[] = {
        {{"CUSTOMRES", "abc", "768"}, "Bad value of switch CUSTOMRES: 'abc'"},
        {{"VTLINK", "none"}, "Bad value of switch VTLINK: 'none'"},
        {{"/J", "x", "10.0.0"}, "10.0.0 is not valid IP address"},
        {{"--start-mission", "Demo1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        boxes.clear();
        std::vector<std::string> args = c.words;
        ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
        // gtest allows one stderr capture at a time. run_start_up turns the exit into a return
        // value, so the capture is closed in each round.
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_start_up(), bad_switch_exit_code);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.box.empty()) {
            EXPECT_NE(err.find("--start-mission Demo1: there is no in-game screen"), std::string::npos) << err;
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        }
        EXPECT_EQ(main_window, nullptr);  // nothing was opened
    }
}

// These switches are handled after those of SetUp and leave SKIP out. The menu hook is set only to
// prove that it is not called.
TEST_F(StartUpTest, StartMissionShowsTheMissionInPlaceOfTheMenus) {
    std::vector<std::string> args{"WINDOW", "--start-mission", "Demo1"};
    ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
    std::vector<std::string> shown;
    startup_hooks.show_main_menu = [&] { shown.push_back("menu"); };
    startup_hooks.start_mission = [&](const std::string& mission) {
        shown.push_back(mission);
        request_program_exit();
    };
    EXPECT_EQ(run_start_up(), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Demo1"}));
    // Without SKIP the first screens use the video mode's size.
    EXPECT_EQ(screen_modes.current, 2);
}

// A decoder that notes the files it is asked to open and plays none of them.
class RefusingDecoder : public platform::VideoDecoder {
public:
    // Keeps a reference to the caller's list, which must outlive the decoder; here it belongs to
    // the fixture.
    explicit RefusingDecoder(std::vector<std::string>& opened) : opened_(opened) {}
    bool open(const std::filesystem::path& path) override {
        // Only the file name is noted, so the expected lists do not depend on the temporary
        // folder.
        opened_.push_back(path.filename().string());
        return false;
    }
    int32_t width() const override { return 0; }
    int32_t height() const override { return 0; }
    int32_t rate_num() const override { return 0; }
    int32_t rate_den() const override { return 0; }
    int32_t frame_count() const override { return -1; }
    bool read_frame(int32_t, std::vector<uint8_t>&) override { return false; }
    void close() override {}

private:
    std::vector<std::string>& opened_;
};

// The menu form of these tests ends the program when it is shown.
class ExitingMenu : public TDXForm {
public:
    // A static pointer, because the form is made by a factory that gets only parent, bounds and
    // name. It is null outside these tests, hence the check in FormShow.
    static inline std::vector<std::string>* order = nullptr;
    void FormShow() override {
        if (order) order->push_back("menu form");
        request_program_exit();
    }
};

class IntroStartUpTest : public StartUpTest {
protected:
    void SetUp() override {
        // Must come first: the base SetUp empties startup_hooks and would wipe the hooks set
        // below.
        StartUpTest::SetUp();
        saved_factory_ = platform::make_video_decoder;
        platform::make_video_decoder = [this] { return std::make_unique<RefusingDecoder>(opened); };
        install_video_forms();
        ExitingMenu::order = &order;
        register_form_factory("TMainMenu_ver2", [](TDXControl* parent, int32_t l, int32_t t, int32_t w, int32_t h,
                                                   const std::u16string& name) -> TDXForm* {
            return TDXControl::Create<ExitingMenu>(parent, l, t, w, h, name);
        });
        startup_hooks.show_desktop_background = [this] { order.push_back("background"); };
        // Both ways to a menu end the program, so the start finishes whichever it takes, and the
        // entry in order tells which one it was.
        startup_hooks.show_main_menu = [this] {
            order.push_back("main menu");
            request_program_exit();
        };
        std::vector<std::string> args{"WINDOW"};  // no SKIP
        ASSERT_EQ(handle_common_switches(ProgramProfile::game, args), -1);
    }
    void TearDown() override {
        // What this fixture added goes first, while its members are still alive, then the base
        // fixture takes down the rest. The decoder factory captured this, so it must not stay
        // behind.
        clear_video_forms();
        register_form_factory("TMainMenu_ver2", {});
        ExitingMenu::order = nullptr;
        platform::make_video_decoder = saved_factory_;
        StartUpTest::TearDown();
    }
    std::function<std::unique_ptr<platform::VideoDecoder>()> saved_factory_;
    std::vector<std::string> opened, order;
};

// Without the file no decoder is asked to open anything, and the menu comes through the
// show_main_menu hook.
TEST_F(IntroStartUpTest, WithoutData4ThereIsNoIntro) {
    EXPECT_EQ(run_start_up(), -1);
    EXPECT_EQ(order, (std::vector<std::string>{"background", "main menu"}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(IntroStartUpTest, WithData4TheIntroRunsItsStepsThenTheMenu) {
    // The content does not matter, since the decoder refuses every file; the file only has to
    // exist. The two later videos are asked for although they are not on disk.
    dir.write("data4.vtp", "any");
    EXPECT_EQ(run_start_up(), -1);
    // Each file is unplayable here, so each step hides the player at once and the next follows.
    EXPECT_EQ(opened, (std::vector<std::string>{"data4.vtp", "Data4c.vtp", "Data4b.vtp"}));
    EXPECT_EQ(order, (std::vector<std::string>{"background", "menu form"}));
}

}  // namespace
}  // namespace vnta
