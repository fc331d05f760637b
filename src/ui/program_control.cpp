/*
 * Holds the start-up state as globals with their defaults, and reaches the main window by posting
 * messages. A posted message is handled only when the queue is next read, so request_program_exit
 * and post_key_down return before the window has reacted.
 */
#include "ui/program_control.hpp"

#include "platform/clock.hpp"
#include "ui/shutdown_watchdog.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

bool skip_intro = false;
bool timedemo_mode = false;
std::string timedemo_file;
bool host_at_start = false, join_at_start = false, link_at_start = false;
bool host_switch = false;
tipv4address join_address{};
int32_t link_game_id = 0;
bool no_listing = false;
uint8_t colour_depth = 16;
std::string forced_language;
bool force_no_flip = false, restore_32bit = false;
bool league_mode_allowed = false;
bool league_test = false;
bool mods_button = false;
std::array<TDXForm*, top_form_count> top_forms{};
TDXForm* game_screen = nullptr;
tstartup_hooks startup_hooks;

TDXForm* top_level_form(top_form which) { return top_forms[static_cast<size_t>(which)]; }

void request_program_exit() {
    start_shutdown_watchdog();
    if (timedemo_mode && startup_hooks.write_timedemo_statistics) startup_hooks.write_timedemo_statistics();
    post_message(WM_CLOSE, 0, 0);
}

void post_key_down(uint16_t key) { post_message(WM_KEYDOWN, key, 0); }

void wait_ms(uint32_t ms) {
    const uint32_t start = platform::tick_count();
    tmsg msg;
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it
    // gives 32. With ms 0 no message is handled.
    while (platform::tick_count() - start < ms) {
        while (peek_message(msg, true)) {
            if (msg.message == WM_QUIT) {
                // Taken off the queue here, the quit message would be lost to the main loop unless
                // posted again; the wait ends early.
                post_message(WM_QUIT, 0, 0);  // left for the main loop
                return;
            }
            if (!translate_accelerator(msg)) dispatch_message(msg);
        }
        platform::sleep_ms(1);
    }
}

}  // namespace vnta
