// Fuzzes the game-definition loader: the input is read as a definition file (every section reader
// behind the grammar) and as each of the six translated text lists. Definition errors are expected;
// anything else (a crash, a sanitizer report, an exception of another kind) is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/read_exception.hpp"
#include "fuzz_support.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "world/building_anim_file.hpp"
#include "world/def_texts.hpp"
#include "world/definition_loader.hpp"

namespace {

// The program folder holds a building-animation file of a few buildings, which the
// BUILDINGS_ANIM section reads before its text.
void make_program_folder() {
    const std::filesystem::path folder = vnta::fuzz::temp_folder() / "program";
    std::filesystem::create_directories(folder / "data" / "gameinit");
    std::vector<vnta::tbuildinganimation> buildings(3);
    buildings[0].animated = 1;
    buildings[0].frames.resize(2);
    buildings[0].frames[0].build_stage = true;
    buildings[0].build_stage_frames = 1;
    buildings[0].frames[1].items[2].resize(1);
    vnta::fuzz::write_temp_file("program/data/gameinit/buildings_anim.bin",
                                vnta::write_building_anim_file(buildings));
    vnta::platform::set_program_dir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (make_program_folder(), true);
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        vnta::read_game_definition_text(bytes);
    } catch (const vnta::Exception&) {
        // EReadException, EConvertError and the plain unknown-nation error
    }
    // The same bytes behind a GAMEINIT, so that short inputs reach the section readers.
    try {
        vnta::read_game_definition_text("GAMEINIT " + bytes);
    } catch (const vnta::Exception&) {
    }
    for (std::string_view list : vnta::definition_text_list_names) {
        try {
            vnta::read_definition_texts_bytes(list, bytes);
        } catch (const vnta::Exception&) {
        }
    }
    // Back to the state at program start, clearing only what this input filled (cheap). Clearing
    // here rather than before the next input also frees in this run what it allocated, which
    // spares libFuzzer's leak check after every input.
    vnta::clear_read_game_definitions();
    return 0;
}
