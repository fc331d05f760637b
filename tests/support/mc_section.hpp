#pragma once
// The group-command section of a saved game written to and read from bytes, for the tests of the
// pool and its kinds.
#include <stdexcept>
#include <string>

#include "path/group_commands.hpp"
#include "platform/files.hpp"
#include "save/save_stream.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// Writes the section into a file of the form and returns its bytes.
inline std::string write_section(bool binary) {
    TempDir dir(true);
    save_binary_mode = binary;
    save_open("mc.dat");
    write_mc_commands();
    save_close();
    return platform::read_file(dir.path() / "mc.dat").value_or("<missing>");
}

// Reads the section from bytes that start with its MC_COMMANDS keyword.
inline void read_section(bool binary, const std::string& bytes) {
    save_binary_mode = binary;
    load_open_data(bytes);
    struct Close {
        ~Close() { load_close(); }
    } close;
    if (load_keyword() != kw("MC_COMMANDS")) throw std::runtime_error("no section");
    read_mc_commands();
}

}  // namespace vnta::test
