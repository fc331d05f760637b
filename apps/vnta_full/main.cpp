// Entry of the game program; the engine does the work under the game profile.
#include "ui/program_start.hpp"
#ifdef VNTA_WITH_SDL2
#include "backends/sdl2/sdl_audio.hpp"
#endif

int main(int argc, char** argv) {
#ifdef VNTA_WITH_SDL2
    vnta::backends::install_sdl_audio();
#endif
    return vnta::run_program(vnta::ProgramProfile::game, argc, argv);
}
