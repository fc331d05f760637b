#pragma once
// The group-command section of a saved game written to and read from bytes, in either form, for
// tests of the pool and of the kinds' saved blocks.
#include <stdexcept>
#include <string>

#include "groups/group_commands.hpp"
#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// Writes the section into a file of the form and returns its bytes.
inline std::string write_mc_section(bool binary) {
    TempDir dir(true);
    save_binary_mode = binary;
    save_open("mc.dat");
    write_mc_commands();
    save_close();
    return platform::read_file(dir.path() / "mc.dat").value_or("<missing>");
}

// Reads bytes that start with the section's keyword into the pool.
inline void read_mc_section(bool binary, const std::string& bytes) {
    save_binary_mode = binary;
    load_open_data(bytes);
    struct Close {
        ~Close() { load_close(); }
    } close;
    if (load_keyword() != kw("MC_COMMANDS")) throw std::runtime_error("no section");
    read_mc_commands();
}

}  // namespace vnta::test
