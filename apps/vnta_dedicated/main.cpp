// Entry of the dedicated server; the engine does the work under the server profile, with the
// memory window in place of a display.
#include "backends/headless/memory_window.hpp"
#include "ui/program_start.hpp"

int main(int argc, char** argv) {
    vnta::backends::install_headless_backend();
    return vnta::run_program(vnta::ProgramProfile::server, argc, argv);
}
