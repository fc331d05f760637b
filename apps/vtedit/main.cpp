// Entry of the scenario editor; the engine does the work under the editor profile. Its AVI videos
// (the mission scripts' minimap video) go through the FFmpeg decoder.
#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "game/program_start.hpp"

int main(int argc, char** argv) {
    vnta::tfront_end front_end;
    front_end.install_backends = [](bool) { vnta::install_ffmpeg_video(); };
    return vnta::run_program(vnta::ProgramProfile::editor, argc, argv, front_end);
}
