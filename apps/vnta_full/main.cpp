// Entry of the game program; the engine does the work under the game profile.
#include "ui/program_start.hpp"

int main(int argc, char** argv) { return vnta::run_program(vnta::ProgramProfile::game, argc, argv); }
