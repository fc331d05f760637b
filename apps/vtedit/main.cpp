// Entry of the scenario editor: its Qt front end (the application, the engine's window in memory,
// the sound device, the video decoder and the dialogs) and its program block, which run_program
// runs under the editor profile after the data start-up.
#include "editor/editor_application.hpp"
#include "editor/editor_main.hpp"
#include "game/program_start.hpp"

int main(int argc, char** argv) {
    vnta::editor::EditorApplication application(argc, argv);
    vnta::tfront_end front_end;
    front_end.install_backends = [&application](bool) { application.start(); };
    front_end.program_body = vnta::editor::editor_main;
    return vnta::run_program(vnta::ProgramProfile::editor, argc, argv, front_end);
}
