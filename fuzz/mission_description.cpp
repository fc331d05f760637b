// Fuzzes the mission description reader and the module and library list readers. The first byte
// chooses what the rest is:
//   0: a mission's description.txt; the bytes after the first 0x01 are the folder's s.txt, which
//      the description may name with SOURCES or LIBARYSOURCES;
//   1: a module list; 2: a library list.
// A load that succeeds must leave plain names only in the lists and a campaign number inside the
// campaign code table. Expected failures are vnta::Exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/language_texts.hpp"
#include "fuzz_support.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "save/mission_loader.hpp"
#include "save/mission_sources.hpp"
#include "zuve/lexer.hpp"
#include "world/mission_state.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

void check_lists() {
    for (const std::string& m : zuve_module_lists.modules) {
        check(m.size() > 1 && (m[0] == '+' || m[0] == '-') && platform::is_plain_relative_name(m.substr(1)));
    }
    for (const std::string& l : zuve_module_lists.libraries) check(platform::is_plain_relative_name(l));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::filesystem::create_directories(fuzz::temp_folder() / "program" / "Missions" / "F");
        platform::set_program_dir(fuzz::temp_folder() / "program");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = bytes.find('\x01');
    const std::string first = bytes.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    fuzz::write_temp_file("program/Missions/F/description.txt", data[0] % 3 == 0 ? first : bytes);
    fuzz::write_temp_file("program/Missions/F/s.txt", data[0] % 3 == 0 ? second : bytes);
    try {
        switch (data[0] % 3) {
            case 0:
                LoadMission("F", false);
                check(mission_campaign < camp_names.size());
                check(platform::is_plain_relative_name(mission_input_name) || mission_input_name.empty());
                check(platform::is_plain_relative_name(mission_output_name) || mission_output_name.empty());
                break;
            case 1: read_module_list("Missions\\F\\s.txt"); break;
            default: read_library_list("Missions\\F\\s.txt"); break;
        }
        check_lists();
    } catch (const Exception&) {
    }
    return 0;
}
