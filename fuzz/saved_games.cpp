// Whole saved games: the files of one save, mutated together, are packed as the game packs a save,
// loaded as the game loads it and played on for a few hundred ticks. The files may disagree with
// each other (a description naming units the world lacks, identifiers of missing units, a script
// state of another mission): the load fails with an error of the game (vnta::Exception) or the
// game runs; anything else is a finding.
//
// The input is a list of files: for each, one byte with the name's length, the name (a plain file
// name), four bytes little-endian with the length of the contents and the contents. The seeds are
// saves of the demo missions written by the game (vtsim --save-at) and turned into this form.
//
// The game data is the build's demo data (gamedata beside the fuzz folder), copied once into the
// target's private folder, which is the program folder of the runs.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "fuzz_support.hpp"
#include "game/headless_run.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "save/saved_game_writer.hpp"
#include "zuve/script_threads.hpp"

namespace {

using namespace vnta;
namespace fs = std::filesystem;

constexpr int32_t ticks_per_input = 300;
constexpr int64_t step_budget = 20000;
constexpr size_t max_files = 16;
constexpr std::u16string_view profile = u"fuzz";

// The program folder: a copy of the demo data, made once.
const fs::path& program_folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path demo = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "gamedata";
        // The demo data is built by the build's demo_data target; without it there is nothing
        // to load, which is said once rather than thrown.
        if (ec || !fs::is_regular_file(demo / "Data1.vtp", ec)) {
            std::fprintf(stderr, "fuzz_saved_games: no demo data in %s (build the target demo_data first)\n",
                         demo.c_str());
            std::_Exit(1);
        }
        const fs::path to = fuzz::temp_folder() / "game";
        fs::copy(demo, to, fs::copy_options::recursive, ec);
        if (ec) {
            std::fprintf(stderr, "fuzz_saved_games: cannot copy the demo data: %s\n", ec.message().c_str());
            std::_Exit(1);
        }
        platform::set_program_dir(to);
        user_profiles_dir = to / "UserProfiles";
        return to;
    }();
    return folder;
}

// Writes the files of the input into the folder; false for an input that is no file list.
bool write_files(std::string_view in, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    size_t count = 0;
    while (!in.empty()) {
        if (++count > max_files) return false;
        const size_t name_length = static_cast<uint8_t>(in[0]);
        if (in.size() < 1 + name_length + 4) return false;
        const std::string name(in.substr(1, name_length));
        const uint32_t length = load_u32le(in.data() + 1 + name_length);
        in.remove_prefix(1 + name_length + 4);
        if (length > in.size() || name.empty() || !platform::is_plain_relative_name(name) ||
            name.find_first_of("/\\") != std::string::npos)
            return false;
        fuzz::write_temp_file((folder.lexically_relative(fuzz::temp_folder()) / name).string(), in.substr(0, length));
        in.remove_prefix(length);
    }
    return count > 0;
}

}  // namespace

// The program folder is made before the first input: a missing demo data ends the run with
// its message, not as a finding.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)program_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& game = program_folder();
    const fs::path stage = fuzz::temp_folder() / "stage";
    if (!write_files(std::string_view(reinterpret_cast<const char*>(data), size), stage)) return 0;
    const fs::path saves = game / "UserProfiles" / "normal" / "fuzz" / "GameSaves";
    fs::create_directories(saves);
    if (!pack_save_folder(stage, saves / "s")) return 0;
    theadlessoptions options;
    options.seed = 1;
    options.ticks = ticks_per_input;
    options.stop_at_mission_end = true;
    const int64_t budget = zuve_thread_step_budget;
    zuve_thread_step_budget = step_budget;
    try {
        run_headless(saved_game_scenario("s", profile), options, nullptr);
    } catch (const Exception&) {
        // A save the game refuses: its error is the expected outcome.
    }
    zuve_thread_step_budget = budget;
    return 0;
}
