// Entry of the scenario editor; the engine does the work under the editor profile.
#include "ui/program_start.hpp"

int main(int argc, char** argv) { return vnta::run_program(vnta::ProgramProfile::editor, argc, argv); }
