/*
 * Turns the command line into settings, reads the address to join, picks the game's screen size
 * and offers ways to close, send a key to or pause the running program. The parsing functions work
 * on their arguments and return a result, leaving the global start-up state alone; bad numbers and
 * addresses leave them as EStartupSwitchError. The /J address is kept as plain text while the
 * switches are read and is checked separately by ParseServerAddress. The last three functions go
 * through the window's message queue, so what they post takes effect when a message loop handles
 * it.
 */
#include "ui/startup.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/net_socket.hpp"
#include "platform/program_dir.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A whole decimal number (an optional sign, digits, nothing else), else the switch error.
int32_t switch_number(std::string_view name, std::string_view text) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        throw EStartupSwitchError("Bad value of switch " + std::string(name) + ": '" + std::string(text) + "'");
    return value;
}

// The number of a dotted address part: decimal digits, else 0; stored modulo 256.
int64_t part_number(std::string_view text, bool& ok) {
    int64_t value = 0;
    // Eighteen digits always fit in an int64_t, so the conversion cannot overflow.
    ok = !text.empty() && text.size() <= 18;
    if (!ok) return 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = error == std::errc() && end == text.data() + text.size();
    return ok ? value : 0;
}

}  // namespace

tstartup_switches parse_startup_switches(const std::vector<std::string>& words) {
    tstartup_switches s;
    // Words still to pass over as values of the last switch. A count reaching past the end of the
    // list does no harm.
    size_t skip = 0;
    auto next = [&](size_t k, size_t ahead) -> const std::string* {
        return k + ahead < words.size() ? &words[k + ahead] : nullptr;
    };
    for (size_t k = 0; k < words.size(); ++k) {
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
            // The address is the second word after /J; the word between is passed over unread.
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
            // Only the digits of the word count: "game42" gives 42. A word without digits goes on
            // unchanged, so that the error shows what was typed.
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
            // A missing word is passed as empty text, which switch_number refuses, so CUSTOMRES
            // needs both numbers.
            s.custom_mode.width = switch_number("CUSTOMRES", w ? *w : "");
            s.custom_mode.height = switch_number("CUSTOMRES", h ? *h : "");
            skip = 2;
        }
        if (word == "SAMERES") s.same_res = true;
        if (word == "MASKEXCEPTIONS") s.mask_exceptions = true;
        if (word == "CUSTOMBPP") {
            const std::string* depth = next(k, 1);
            const int32_t bits = switch_number("CUSTOMBPP", depth ? *depth : "");
            // Any number other than 32 gives 16.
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
        if (word == "GLOBALBCAST") skip = 1;
        if (word == "FORCENOFLIP") s.force_no_flip = true;
        if (word == "32BITONEXIT") s.restore_32bit = true;
    }
    return s;
}

tipv4address ParseServerAddress(std::string_view given) {
    std::string text(given);
    if (text == "test") {
        const auto file = platform::program_path("test.txt");
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        const std::optional<std::string> content =
            !error && size <= 4096 ? platform::read_file(file) : std::nullopt;  // one short line is read
        text = content ? content->substr(0, content->find_first_of("\r\n")) : std::string();
    }
    uint8_t bytes[4] = {};
    uint16_t port = default_join_port;
    std::string rest = text;
    // Holds the outcome of the latest part_number call only. A bad address part simply becomes 0
    // and is caught by the comparison at the end; the flag decides just the port.
    bool ok = false;
    for (int k = 0; k < 3; ++k) {
        const size_t dot = rest.find('.');
        const std::string part = rest.substr(0, dot);
        bytes[k] = static_cast<uint8_t>(part_number(part, ok) & 0xFF);
        // With no dot left the rest becomes empty, so the remaining bytes are 0: "10.1" is read as
        // 10.1.0.0.
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    }
    const size_t colon = rest.find(':');
    bytes[3] = static_cast<uint8_t>(part_number(rest.substr(0, colon), ok) & 0xFF);
    if (colon != std::string::npos) {
        const int64_t value = part_number(rest.substr(colon + 1), ok);
        port = ok ? static_cast<uint16_t>(value & 0xFFFF) : default_join_port;
    }
    const tipv4address address =
        make_ipv4_address(platform::Ipv4Endpoint{platform::make_ipv4(bytes[0], bytes[1], bytes[2], bytes[3]), port});
    if (address_to_text(address, false) != text && address_to_text(address, true) != text)
        throw EStartupSwitchError(text + " is not valid IP address");
    return address;
}

tscreen_mode choose_game_mode(int32_t res_det, const std::vector<platform::DisplayMode>& modes) {
    tscreen_mode mode{800, 600};
    if (res_det == 1) return {1024, 768};
    if (res_det < 2) return mode;
    // Zero-based index among the distinct larger sizes. With res_det 3 and the list 1280 x 1024,
    // 1280 x 1024, 1600 x 1200, it starts at 1, the first entry lowers it to 0, the repeat is
    // passed over and 1600 x 1200 is returned.
    int32_t wanted = res_det - 2;
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const platform::DisplayMode& m : modes) {
        // Both sides must be larger, so 1366 x 768 does not count.
        if (m.width <= 1024 || m.height <= 768) continue;
        const std::pair<int32_t, int32_t> size{m.width, m.height};
        if (std::find(seen.begin(), seen.end(), size) != seen.end()) continue;
        seen.push_back(size);
        if (wanted-- == 0) return {m.width, m.height};
    }
    return mode;
}

void request_program_exit() {
    // Started before the close is posted, so it already covers the whole shutdown.
    start_shutdown_watchdog();
    post_message(WM_CLOSE, 0, 0);
}

void post_key_down(uint16_t key) { post_message(WM_KEYDOWN, key, 0); }

// The queue is emptied before the time is looked at again, so slow message handlers can stretch
// the wait beyond ms. With ms 0 it returns without handling any message. WM_QUIT ends it early,
// and the caller is not told.
void wait_ms(uint32_t ms) {
    const uint32_t start = platform::tick_count();
    tmsg msg;
    while (platform::tick_count() - start < ms) {
        while (peek_message(msg, true)) {
            if (msg.message == WM_QUIT) {
                post_message(WM_QUIT, 0, 0);  // left for the main loop
                return;
            }
            // A message used up as an accelerator must not be dispatched too, or one key press
            // would act twice.
            if (!translate_accelerator(msg)) dispatch_message(msg);
        }
        // Gives up the processor between looks at the queue instead of spinning.
        platform::sleep_ms(1);
    }
}

}  // namespace vnta
