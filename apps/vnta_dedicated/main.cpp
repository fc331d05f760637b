// Entry of the dedicated server; the engine does the work under the server profile, with the
// memory window in place of a display. Its session host announces itself as dedicated, under the
// server-name setting or the first player's name.
#include "backends/headless/memory_window.hpp"
#include "game/program_start.hpp"
#include "net/session_host.hpp"

int main(int argc, char** argv) {
    vnta::install_dedicated_host_build();
    vnta::tfront_end front_end;
    front_end.install_backends = [](bool) { vnta::backends::install_headless_backend(); };
    return vnta::run_program(vnta::ProgramProfile::server, argc, argv, front_end);
}
