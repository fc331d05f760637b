#pragma once
// The installation's language file "language.dat" in the program folder, read by the start-up
// before the command line.
namespace vnta {

// Clears installed_language; when "language.dat" exists and its text without the surrounding
// blanks and control characters is exactly three characters long, installed_language becomes
// that text in upper case.
void read_language_dat();

}  // namespace vnta
