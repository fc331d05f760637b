/*
 * Carries the game from its command-line words to its main loop and back out again. game_main
 * waits, then calls StartUp, which checks the folder, resets the start-up globals, has
 * parse_startup_switches fill a plain struct and copies that struct into the globals the later
 * steps read. run_program_screens then sizes the screen, makes the window and the top forms, shows
 * the first one and stays in ModalLoop. Whether it returned or threw decides the ending: both ways
 * run the two clean-up groups and stop the workers, but a crash ends the process here, while a
 * normal end returns to the caller.
 */
#include "game/startup.hpp"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "base/error_report.hpp"
#include "base/language_choice.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/settings_tree.hpp"
#include "game/crash_path.hpp"
#include "game/installed_language_file.hpp"
#include "game/program_start.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/mods.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/net_socket.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "render/map_view.hpp"
#include "sound/game_sounds.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/form_registry.hpp"
#include "ui/frame_timing.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char is needed: std::toupper is undefined for the negative values a
    // plain char can have.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A whole decimal number (an optional sign, digits, nothing else), else the switch error.
int32_t switch_number(std::string_view name, std::string_view text) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // A value outside 32 bits is refused through the error code, and "800x" because parsing stops
    // before the end of the text.
    if (text.empty() || error != std::errc() || end != last)
        throw EStartupSwitchError("Bad value of switch " + std::string(name) + ": '" + std::string(text) + "'");
    return value;
}

// The number of a dotted address part: decimal digits, else 0; stored modulo 256.
int64_t part_number(std::string_view text, bool& ok) {
    int64_t value = 0;
    // Eighteen digits always fit in 64 bits, so a longer text is turned away before it could
    // overflow.
    ok = !text.empty() && text.size() <= 18;
    if (!ok) return 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = error == std::errc() && end == text.data() + text.size();
    return ok ? value : 0;
}

}  // namespace

// Walks the words once, matching each without regard to case; a word that matches nothing is
// passed over without an error. Later words win over earlier ones, so "ENABLEVSYNC DISABLEVSYNC"
// leaves vsync off. Only the returned struct changes, and StartUp applies it after the whole list
// has parsed. Throws EStartupSwitchError for a bad number.
tstartup_switches parse_startup_switches(const std::vector<std::string>& words) {
    tstartup_switches s;
    size_t skip = 0;
    // Gives the word a number of places after the switch, in its original case, or null past the
    // end of the list. Callers must test for null.
    auto next = [&](size_t k, size_t ahead) -> const std::string* {
        return k + ahead < words.size() ? &words[k + ahead] : nullptr;
    };
    for (size_t k = 0; k < words.size(); ++k) {
        // Words taken as a switch's arguments are not read as switches themselves. A count that
        // reaches past the last word does no harm, as the loop simply ends.
        if (skip > 0) {
            --skip;
            continue;
        }
        const std::string word = upper(words[k]);
        if (word == "LOG") s.log = true;
        if (word == "SKIP") s.skip_intro = true;
        if (word == "WINDOW") s.windowed = true;
        if (word == "WINDOWFULL") s.windowed = s.full_window = true;
        if (word == "WINDOWEX") s.windowed = s.window_border = true;
        if (word == "BORDER") s.window_border = true;
        if (word == "TIMEDEMO") {
            s.timedemo_mode = true;
            if (const std::string* file = next(k, 1)) s.timedemo_file = *file;
        }
        if (word == "DEMOMENU") s.demo_menu = true;
        if (word == "DEMO800") s.demo800 = true;
        if (word == "DEMO640") s.demo640 = true;
        if (word == "DEVMODE") s.dev_mode = true;
        if (word == "/H") s.host_at_start = s.host_switch = true;
        if (word == "/J") {
            s.join_at_start = true;
            // The address is the second word after the switch; the first is passed over unread.
            // With fewer words join_text keeps its start value, and ParseServerAddress judges it
            // later.
            if (const std::string* address = next(k, 2)) s.join_text = *address;
            skip = 2;
            continue;
        }
        if (word == "NOLISTING") s.no_listing = true;
        if (word == "VTLINK") {
            s.link_at_start = true;
            const std::string* id = next(k, 1);
            std::string digits;
            if (id)
                for (char c : *id)
                    if (c >= '0' && c <= '9') digits += c;
            // Everything but the digits is dropped, so "ab12-3" gives 123. Without a single digit
            // the word goes in as it stands, which makes switch_number throw with the user's own
            // text in the message. A missing word is no error here.
            if (id) s.link_game_id = switch_number("VTLINK", digits.empty() ? *id : digits);
            skip = 1;
            continue;
        }
        if (word == "ANIMATECREDITWATER") s.animate_credit_water = true;
        if (word == "CBTEST") s.league_test = true;
        if (word == "TXTBINTOTXT") s.dump_texts = true;
        if (word == "CLANBASEURL") {
            if (const std::string* url = next(k, 1)) {
                s.league_url = *url;
                s.league_url_given = true;
            }
            skip = 1;
        }
        if (word == "CUSTOMRES") {
            s.custom_res = true;
            const std::string* w = next(k, 1);
            const std::string* h = next(k, 2);
            // A missing width or height is passed as an empty text, which switch_number refuses,
            // so the switch cannot be given half.
            s.custom_mode.width = switch_number("CUSTOMRES", w ? *w : "");
            s.custom_mode.height = switch_number("CUSTOMRES", h ? *h : "");
            skip = 2;
        }
        if (word == "SAMERES") s.same_res = true;
        if (word == "MASKEXCEPTIONS") s.mask_exceptions = true;
        if (word == "CUSTOMBPP") {
            const std::string* depth = next(k, 1);
            const int32_t bits = switch_number("CUSTOMBPP", depth ? *depth : "");
            // Any valid number other than 32 means 16.
            s.colour_depth = bits == 32 ? 32 : 16;
            skip = 1;
        }
        if (word == "FORCEINSTLANG") {
            if (const std::string* code = next(k, 1)) s.forced_language = upper(*code);
            skip = 1;
        }
        if (word == "ENABLEFPSCOUNTER") s.fps_counter = 1;
        if (word == "DISABLEFPSCOUNTER") s.fps_counter = 0;
        if (word == "ENABLEVSYNC") s.vsync_off = 0;
        if (word == "DISABLEVSYNC") s.vsync_off = 1;
        // The switch sets nothing, but its argument still has to be stepped over so that it is not
        // taken for a switch.
        if (word == "GLOBALBCAST") skip = 1;
        if (word == "FORCENOFLIP") s.force_no_flip = true;
        if (word == "32BITONEXIT") s.restore_32bit = true;
    }
    return s;
}

// Reads "a.b.c.d" with an optional ":port", or takes that text from the first line of "test.txt"
// when given "test". The parts are parsed leniently and the result is checked once, at the end, by
// turning it back into text. Throws EStartupSwitchError when the two differ.
tipv4address ParseServerAddress(std::string_view given) {
    std::string text(given);
    if (text == "test") {
        const auto file = platform::program_path("test.txt");
        std::error_code error;
        // The size is asked for first so that a large file is never loaded. A file that is missing
        // or over 4096 bytes gives an empty text, which the check at the end refuses.
        const auto size = std::filesystem::file_size(file, error);
        const std::optional<std::string> content =
            !error && size <= 4096 ? platform::read_file(file) : std::nullopt;  // one short line is read
        text = content ? content->substr(0, content->find_first_of("\r\n")) : std::string();
    }
    uint8_t bytes[4] = {};
    uint16_t port = default_join_port;
    std::string rest = text;
    bool ok = false;
    // Takes the three parts that end in a dot. When the dots run out, rest becomes empty and the
    // parts still to come are read as 0.
    for (int k = 0; k < 3; ++k) {
        const size_t dot = rest.find('.');
        const std::string part = rest.substr(0, dot);
        bytes[k] = static_cast<uint8_t>(part_number(part, ok) & 0xFF);
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    }
    const size_t colon = rest.find(':');
    bytes[3] = static_cast<uint8_t>(part_number(rest.substr(0, colon), ok) & 0xFF);
    if (colon != std::string::npos) {
        const int64_t value = part_number(rest.substr(colon + 1), ok);
        // A bad port falls back to the default for the moment; the comparison below still refuses
        // the text, since the default does not read like what was typed.
        port = ok ? static_cast<uint16_t>(value & 0xFFFF) : default_join_port;
    }
    const tipv4address address =
        make_ipv4_address(platform::Ipv4Endpoint{platform::make_ipv4(bytes[0], bytes[1], bytes[2], bytes[3]), port});
    if (address_to_text(address, false) != text && address_to_text(address, true) != text)
        throw EStartupSwitchError(text + " is not valid IP address");
    return address;
}

// Turns the stored resolution choice into a size: 1 is 1024 x 768, 0 or less is 800 x 600, and
// from 2 on it counts through the display's larger sizes in the order they are listed. A choice
// beyond the end of that list gives 800 x 600.
tscreen_mode choose_game_mode(int32_t res_det, const std::vector<platform::DisplayMode>& modes) {
    tscreen_mode mode{800, 600};
    if (res_det == 1) return {1024, 768};
    if (res_det < 2) return mode;
    int32_t wanted = res_det - 2;
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const platform::DisplayMode& m : modes) {
        // Both sides must be larger than 1024 x 768, so 1366 x 768 is not counted.
        if (m.width <= 1024 || m.height <= 768) continue;
        const std::pair<int32_t, int32_t> size{m.width, m.height};
        // A size can be listed more than once and must count once, or the choice would point at
        // another size.
        if (std::find(seen.begin(), seen.end(), size) != seen.end()) continue;
        seen.push_back(size);
        // With the sizes 1280 x 1024, 1280 x 1024 and 1920 x 1080, choice 3 starts wanted at 1:
        // the first size lowers it to 0, the repeat is skipped, and 1920 x 1080 is returned.
        if (wanted-- == 0) return {m.width, m.height};
    }
    return mode;
}

}  // namespace vnta

namespace vnta {

namespace {

constexpr uint8_t display_channel = 2;

// One row for each top form. A row's position is also the form's index in top_forms, so moving a
// row changes which slot the form is stored in.
struct top_form_row {
    const char* class_name;
    const char16_t* name;
    int32_t left, top, width, height;  // -1: the screen's width or height
};
// The order of making and of freeing.
constexpr top_form_row top_form_table[top_form_count] = {
    {"TDemoMenu", u"DemoMenu", 0, 0, -1, -1},     {"TMainMenu_ver2", u"MainMenu", 0, 0, -1, -1},
    {"TTitleForm", u"TitleForm", 0, 0, 800, 600}, {"TGameScreen", u"GameScreen", 0, 0, -1, -1},
    {"TVideoForm", u"VideoForm", 0, 0, 0, 0},     {"THlavniMenu", u"HlavniMenu", 0, 0, 640, 480},
    {"TCampForm", u"CampForm", 0, 0, -1, -1},
};

const char16_t read_only_text[] =
    u"This program cannot be run directly from CD or from read-only network location. Please copy content of CD "
    u"to any empty directory on your hard drive and run it from there.";

// Must run after the screen mode is set, because the rows with -1 take screen_width and
// screen_height at this moment.
void create_top_forms() {
    for (size_t k = 0; k < top_form_count; ++k) {
        const top_form_row& row = top_form_table[k];
        top_forms[k] = create_registered_form(row.class_name, desktop, row.left, row.top,
                                              row.width < 0 ? screen_width : row.width,
                                              row.height < 0 ? screen_height : row.height, row.name);
    }
    // game_screen is a second pointer to a form that top_forms holds, not another form.
    game_screen = top_level_form(top_form::game_screen);
}

void free_top_forms() {
    // Cleared first, since the form it points to is destroyed in the loop below.
    game_screen = nullptr;
    for (TDXForm*& form : top_forms) {
        TDXForm* freed = form;
        // The slot is emptied before Destroy, so code that runs during the destruction finds null
        // there and not a half-destroyed form.
        form = nullptr;
        if (!freed) continue;
        freed->InModal = false;
        freed->Destroy();
    }
}

// What the platform cannot do is still read and logged, so a log shows what was asked.
void log_startup_switches(const tstartup_switches& s) {
    // Reads as false when the product settings are not open.
    const bool force_refresh = product_settings && product_settings->ReadBool(u"ForceRefresh", false);
    log_write(display_channel, "FORCENOFLIP: " + std::to_string(s.force_no_flip ? 1 : 0) +
                                   " (no flip chain: frames are always copied)");
    log_write(display_channel, "CUSTOMBPP: " + std::to_string(s.colour_depth) + " (the display is 16-bit)");
    log_write(display_channel, "32BITONEXIT: " + std::to_string(s.restore_32bit ? 1 : 0) +
                                   " (the desktop colour depth is never changed)");
    log_write(display_channel, "ForceRefresh: " + std::to_string(force_refresh ? 1 : 0) + " (no refresh rates here)");
}

// The first screen (step 20).
void show_first_screen(const tstartup_switches& s) {
    // Picks exactly one way in, by rank: a requested mission, hosting, a linked game, joining, the
    // demo menu, and last the intro or the plain main menu. With both "/H" and "/J" given, the
    // game therefore hosts.
    TDXForm* main_menu = top_level_form(top_form::main_menu);
    auto create_join = [](int32_t command) {
        // Without the hook, or when it makes no form, the command is dropped and the main menu
        // stays as it is.
        TDXForm* form = startup_hooks.create_join_form ? startup_hooks.create_join_form() : nullptr;
        if (form) form->Command(command);
    };
    auto show_menu = [] {
        if (startup_hooks.show_main_menu) startup_hooks.show_main_menu();
    };
    if (!start_mission_request().empty()) {
        // Called without a test for an empty hook: StartUp has already ended the process if a
        // mission was asked for and the hook is not set.
        startup_hooks.start_mission(start_mission_request());
    } else if (host_at_start) {
        show_menu();
        main_menu->Command(582);
        create_join(801);
    } else if (link_at_start) {
        show_menu();
        if (startup_hooks.start_multi_client) startup_hooks.start_multi_client();
        // When the game is not found, link_at_start is taken back, so later readers do not see a
        // link in progress, and the menu gets its command without a join form.
        if (startup_hooks.find_master_game && startup_hooks.find_master_game(link_game_id)) {
            main_menu->Command(582);
            create_join(802);
        } else {
            link_at_start = false;
            main_menu->Command(582);
        }
    } else if (join_at_start) {
        show_menu();
        main_menu->Command(582);
        create_join(802);
    } else if (s.demo_menu) {
        top_level_form(top_form::demo_menu)->Show();
    } else {
        // The intro needs three things: it was not skipped, its data file is there, and a hook can
        // prepare it. If one is missing, the background and the main menu come up at once.
        const bool intro = !skip_intro && platform::file_exists(platform::program_path("data4.vtp")) &&
                           startup_hooks.prepare_intro;
        if (!intro) {
            if (startup_hooks.show_desktop_background) startup_hooks.show_desktop_background();
            show_menu();
            return;
        }
        tintro_setup setup;
        setup.video_form = top_level_form(top_form::video_form);
        setup.mod_video_form = top_level_form(top_form::mod_video_form);
        setup.main_menu = main_menu;
        // An active mod with a video of its own puts its form between the intro and the main menu;
        // otherwise the main menu follows the intro directly.
        if (mod_active && !mod_video.empty()) {
            setup.next_form = setup.mod_video_form;
        } else {
            setup.next_form = main_menu;
            setup.show_background = true;
        }
        startup_hooks.prepare_intro(setup);
        hide_mouse_cursor();
        wait_ms(1000);
        setup.video_form->Show();
    }
}

// Steps 12 to 22; an exception ends them early.
void run_program_screens(const tstartup_switches& s) {
    // 12: the product settings.
    read_sounds_disabled();
    // This value and the next are read for the log entry below and steer nothing in this function.
    const bool vid_mem_disabled = product_settings->ReadBool(u"DisableVidMem", false);
    const bool hw_scroll_disabled = product_settings->ReadBool(u"DisableHWScroll", false);
    bool fps_counter_disabled = product_settings->ReadBool(u"DisableFpsCounter", true);
    // A counter that is already on, for instance through ENABLEFPSCOUNTER, stays on whatever the
    // setting says; otherwise the setting decides, and without one the counter is off.
    if (fps_counter_on) fps_counter_disabled = false;
    fps_counter_on = !fps_counter_disabled;
    log_write(display_channel, "DisableVidMem: " + std::to_string(vid_mem_disabled ? 1 : 0) +
                                   ", DisableHWScroll: " + std::to_string(hw_scroll_disabled ? 1 : 0));
    // 13: the interface definitions (layout, colours and the skin tables; interface_style := 1).
    load_ui_definitions();
    menu_music = false;
    // 14: the first screens' size.
    load_screen_modes();
    // Hosting, joining, linking or skipping the intro starts in mode 1, anything else in mode 2.
    set_screen_mode(host_at_start || join_at_start || link_at_start || skip_intro ? 1 : 2);
    // 15, 16: the game's size.
    if (!main_window) main_window = platform::window_backend().create_window();
    // The window has to exist by now, because the list of display modes comes from it. An absent
    // setting counts as 1, which is 1024 x 768.
    screen_modes.modes[3] =
        choose_game_mode(product_settings->ReadInteger(u"ResDet2011", 1), main_window->display_modes());
    // From here each switch overwrites the size before it, so CUSTOMRES wins over DEMO640, which
    // wins over DEMO800, which wins over the setting.
    if (s.demo800)
        screen_modes.modes[3] = {registry_settings ? registry_settings->ReadInteger(u"ScreenModeGameW", 800) : 800,
                                 registry_settings ? registry_settings->ReadInteger(u"ScreenModeGameH", 600) : 600};
    if (s.demo640)
        screen_modes.modes[3] = {registry_settings ? registry_settings->ReadInteger(u"ScreenModeGameW", 640) : 640,
                                 registry_settings ? registry_settings->ReadInteger(u"ScreenModeGameH", 480) : 480};
    if (s.custom_res) screen_modes.modes[3] = s.custom_mode;
    if (s.same_res) screen_modes.modes[1] = screen_modes.modes[2] = screen_modes.modes[3];
    // The current mode was set from the old table, so it is set again to take up the copied size.
    if (s.same_res) set_screen_mode(screen_modes.current);
    // 17, 18: the toolkit, then the window; the system cursor is hidden over it.
    init_toolkit();
    // Comes after the sizes are final and before the top forms are made.
    create_main_window([](uint16_t&, uint16_t) {}, [](uint16_t&, uint16_t) {});
    main_window->show_system_cursor(false);
    // Without vsync nothing holds the frames back: they are paced to the display's refresh. The
    // time demo measures how fast frames can come and is not paced.
    if (vsync_off && !timedemo_mode) frame_pacer.start(main_window->refresh_rate());
    std::printf("Display: %dx%d %s\n", screen_width, screen_height, windowed_mode ? "window" : "full screen");
    std::fflush(stdout);
    // 19, 20, 21
    create_top_forms();
    show_first_screen(s);
    ModalLoop(nullptr);
    // 22: hide what is still shown.
    for (int hides = 0; active_form; ++hides) {
        if (hides == 1000) {
            active_form = nullptr;
            break;
        }
        active_form->Hide();
    }
}

// One clean-up group: an error is logged and marks the kept message with "[!] ".
template <typename Group>
void clean_up_group(std::string& kept, Group group) {
    try {
        group();
    } catch (const std::exception& error) {
        log_write(log_channel_crash, std::string("[!] ") + error.what());
        // The mark is added in front, so two failing groups after a crash leave "[!] [!] ".
        // StartUp looks at the text only after a crash, where anything in it means that the
        // clean-up failed too.
        kept = "[!] " + kept;
    }
}

}  // namespace

// Tries a real write instead of reading permissions, which also catches a read-only medium. An
// existing "testlog.txt" is emptied and then removed, so nothing should be kept under that name.
bool check_program_folder_writable() {
    const std::filesystem::path file = platform::program_path("testlog.txt");
    std::FILE* test = std::fopen(file.c_str(), "wb");
    if (!test) return false;
    std::fclose(test);
    std::error_code error;
    std::filesystem::remove(file, error);
    return true;
}

// Limits the whole process to the lowest processor it is already allowed to use: with 4 and 5
// allowed, it takes 4. If the allowed set cannot be read, nothing changes.
void bind_to_first_processor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) first = cpu;
    if (first < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // The mask is a thread's: each thread running now gets it, and the threads made later inherit it.
    for (const platform::DirEntry& task : platform::list_folder("/proc/self/task")) {
        pid_t tid = 0;
        const auto [end, problem] = std::from_chars(task.name.data(), task.name.data() + task.name.size(), tid);
        // Only names that are a number to the last character count as thread ids. The result is
        // not checked, as a thread may have ended since the folder was listed.
        if (problem == std::errc() && end == task.name.data() + task.name.size()) sched_setaffinity(tid, sizeof one, &one);
    }
    // Sets the calling thread directly, which covers it even when the folder gave no entries.
    sched_setaffinity(0, sizeof one, &one);
}

// Runs the numbered steps in order. The switches must be applied before the screens, which read
// the globals set here. Returns only after a normal end; after a crash it finishes by ending the
// process.
void StartUp() {
    // 1
    if (!check_program_folder_writable()) {
        platform::show_message_box(read_only_text, u"Information", platform::BoxKind::information);
        platform::exit_process(read_only_folder_exit_code);
    }
    // 2
    bind_to_first_processor();
    // Opens the settings only when they are not open yet, as program_start_up may have done it
    // already.
    if (!product_settings) open_product_settings();
    // 3, 4, 5: the state's start; "DisableFullScreen" or the ini's "Windowed" make a window.
    meters_hidden = true;
    // The ini's value is kept before windowed is overwritten, so either source can ask for a
    // window and neither can cancel the other.
    const bool ini_windowed = windowed;
    windowed = product_settings->ReadBool(u"DisableFullScreen", false) || ini_windowed;
    mods_button = true;
    // Start-up globals are reset so that a second run in the same process does not inherit the
    // switches of the first.
    league_test = link_at_start = host_switch = no_listing = false;
    host_at_start = join_at_start = skip_intro = timedemo_mode = false;
    timedemo_file.clear();
    read_language_dat();
    // 6: the switches. A bad value ends the program with exit code 1, naming it.
    tstartup_switches s;
    try {
        s = parse_startup_switches(program_arguments());
        // Parsed inside the same try, so a bad address ends the program just as a bad number does.
        // Without "/J" no address is looked at.
        if (s.join_at_start) join_address = ParseServerAddress(s.join_text);
    } catch (const EStartupSwitchError& error) {
        fatal_exit(error.what(), bad_switch_exit_code);
    }
    // The switch can add a window but not take away one that the settings asked for.
    windowed = windowed || s.windowed;
    full_window = s.full_window;
    bordered = s.window_border;
    skip_intro = s.skip_intro;
    timedemo_mode = s.timedemo_mode;
    timedemo_file = s.timedemo_file;
    dev_mode = s.dev_mode;
    host_at_start = s.host_at_start;
    host_switch = s.host_switch;
    join_at_start = s.join_at_start;
    link_at_start = s.link_at_start;
    link_game_id = s.link_game_id;
    no_listing = s.no_listing;
    league_test = s.league_test;
    if (s.league_url_given) league_url = s.league_url;
    colour_depth = s.colour_depth;
    // A negative value means that neither switch was given, and the earlier setting stays. The
    // same holds for vsync below.
    if (s.fps_counter >= 0) fps_counter_on = s.fps_counter == 1;
    if (s.vsync_off >= 0) vsync_off = s.vsync_off == 1;
    force_no_flip = s.force_no_flip;
    restore_32bit = s.restore_32bit;
    windowed_mode = windowed;
    log_startup_switches(s);
    // 7: a forced language reloads the texts and the fonts (the ini's language is chosen already).
    forced_language = s.forced_language.empty() ? platform::ascii_upper(chosen_language) : s.forced_language;
    if (!s.forced_language.empty()) {
        // The language is chosen first and the texts and fonts are loaded after it, since
        // program_start_up loaded them for the earlier language.
        chosen_language = s.forced_language;
        select_language();
        apply_language_switch();
        load_texts_bin();
        load_ui_fonts();
    }
    // 8, 9, 10
    // The same rule as a mod switch sets: the room and the error report agree.
    update_league_allowed();
    static bool report_source_added = false;
    // The flag is static, so calling StartUp again does not add the source twice. The source reads
    // the globals when a report is made, not their values now.
    if (!report_source_added) {
        report_source_added = true;
        add_error_report_source([](ErrorReportFacts& facts) {
            facts.developer_mode = dev_mode;
            facts.mod_cb_mode = league_mode_allowed;
        });
    }
    // Placed after the language step, so a forced language is loaded by then.
    if (s.dump_texts) dump_texts_to_txt();
    if (windowed) switch_desktop_colour_depth();
    // A mission to start needs the in-game screen that shows it.
    if (!start_mission_request().empty() && !startup_hooks.start_mission) {
        std::fprintf(stderr, "%s: --start-mission %s: there is no in-game screen to show a mission in yet\n",
                     program_name(program_profile()), start_mission_request().c_str());
        platform::exit_process(bad_switch_exit_code);
    }

    // 11 to 24: the screens and the main loop; an exception ends them as a crash.
    std::string kept;
    bool crashed = false;
    try {
        run_program_screens(s);
    } catch (const std::exception& error) {
        crashed = true;
        kept = error.what();
    }
    if (crashed) {
        // 25
        report_crash(kept);
        if (startup_hooks.league_game_running && startup_hooks.league_game_running() && startup_hooks.send_league_result) {
            // An error in sending is swallowed, because the clean-up below has to run either way.
            try {
                startup_hooks.send_league_result(3, kept);
            } catch (const std::exception&) {  // the answer is not waited for
            }
        }
        kept.clear();
    } else if (startup_hooks.league_match_open && startup_hooks.league_match_open() && startup_hooks.send_league_result) {
        // 26
        try {
            startup_hooks.send_league_result(4, "VT CLOSING");
        } catch (const std::exception&) {  // the answer is not waited for
        }
    }
    // 27, 28: each group goes on to the next after an error.
    clean_up_group(kept, [crashed] {
        if (startup_hooks.stop_multi_client) startup_hooks.stop_multi_client();
        shutdown_display(!crashed);
        free_top_forms();
        log_flush_all();
    });
    clean_up_group(kept, [] {
        if (startup_hooks.close_avi_controls) startup_hooks.close_avi_controls();
    });
    // 29: the workers still running end before the process does.
    frame_pacer.stop();
    stop_mouse_thread();
    restore_desktop_colour_depth();
    stop_shutdown_watchdog();
    // 30
    if (!crashed) {
        destroy_main_window();
        free_desktop();
        return;
    }
    // Text is left here only if a clean-up group failed after the crash; then the marks are shown
    // as the fatal message.
    if (!kept.empty()) fatal_exit(kept, fatal_exit_code);
    log_flush_all();
    platform::exit_process(fatal_exit_code);
}

// Holds the start back for at least two seconds. The unsigned subtraction stays right when the
// tick counter wraps: from 0xFFFFFF00 to 0x100 it gives 0x200, or 512 ms.
void game_main() {
    // The program's numbers are formatted with "." everywhere: the C locale is never changed.
    const uint32_t start = platform::tick_count();
    while (platform::tick_count() - start < 2000) platform::sleep_ms(10);
    StartUp();
}

}  // namespace vnta
