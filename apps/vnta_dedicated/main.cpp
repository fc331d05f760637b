// Entry of the dedicated server; the engine does the work under the server profile.
#include "ui/program_start.hpp"

int main(int argc, char** argv) { return vnta::run_program(vnta::ProgramProfile::server, argc, argv); }
