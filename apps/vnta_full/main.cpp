// Entry of the game program; the engine does the work under the game profile. The window, the
// sound device and the dialogs are SDL2's, or with "--headless" the memory window and no sound
// device, which need no display. A termination signal ends the program in either window, also
// under a modal dialog. The online services post through libcurl; the main window starts and ends
// the master-server thread, and the start-up's VTLINK asks it for the game.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/curl/curl_http.hpp"
#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "backends/headless/memory_window.hpp"
#include "backends/sdl2/sdl_audio.hpp"
#include "backends/sdl2/sdl_dialogs.hpp"
#include "backends/sdl2/sdl_window.hpp"
#include "game/program_start.hpp"
#include "net/master_server.hpp"
#include "platform/termination_signals.hpp"
#include "ui/main_window.hpp"
#include "ui/program_control.hpp"
#include "ui/window_messages.hpp"

int main(int argc, char** argv) {
    vnta::tfront_end front_end;
    front_end.install_backends = [](bool headless) {
        // First, before any thread starts: the signals are blocked in every thread but the one
        // that waits for them.
        vnta::platform::watch_termination_signals([] { vnta::post_termination_request(); });
        vnta::install_ffmpeg_video();  // the intro and AVI videos, with or without a window
        vnta::backends::install_curl_http_backend();
        vnta::main_window_hooks.start_master_server_thread = vnta::start_master_server_thread;
        vnta::main_window_hooks.stop_master_server_thread = vnta::stop_master_server_thread;
        vnta::startup_hooks.find_master_game = vnta::find_master_game;
        vnta::install_master_server_client_hooks();
        if (headless) {
            vnta::backends::install_headless_backend();
        } else {
            // Without a display SDL would fall back to a driver that shows nothing.
            if (std::string error; !vnta::backends::sdl_display_available(error)) {
                std::fprintf(stderr, "VntaFull: %s\n", error.c_str());
                std::exit(1);
            }
            vnta::backends::install_sdl2_backend();
            vnta::backends::install_sdl_audio();
            vnta::backends::install_sdl_dialog_hooks();
        }
    };
    return vnta::run_program(vnta::ProgramProfile::game, argc, argv, front_end);
}
