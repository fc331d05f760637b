// Entry of the game program; the engine does the work under the game profile. The window and the
// sound device are SDL2's, or with "--headless" the memory window and no sound device, which need
// no display.
#include <cstring>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "backends/sdl2/sdl_audio.hpp"
#include "backends/sdl2/sdl_window.hpp"
#include "ui/program_start.hpp"

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool headless = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else
            args.push_back(argv[i]);
    }
    if (headless) {
        vnta::backends::install_headless_backend();
    } else {
        vnta::backends::install_sdl2_backend();
        vnta::backends::install_sdl_audio();
    }
    args.push_back(nullptr);
    return vnta::run_program(vnta::ProgramProfile::game, static_cast<int>(args.size() - 1), args.data());
}
