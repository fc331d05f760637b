#pragma once
// The demo game's definition files as the built data holds them: the files of
// data/Data1/data/gameinit copied below a temporary program folder, with buildings_anim.bin
// compiled from buildings_anim.txt by the format code that the tool vtanim uses.
#include <filesystem>
#include <string>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"
#include "world/building_anim_file.hpp"

namespace vnta::test {

inline std::filesystem::path demo_gameinit_source() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "Data1" / "data" /
           "gameinit";
}

// Fills the folder's "data/gameinit" with the demo definitions; false when the source tree holds
// no demo data.
inline bool prepare_demo_gameinit(const TempDir& dir) {
    const std::filesystem::path source = demo_gameinit_source();
    if (!std::filesystem::exists(source)) return false;
    const std::filesystem::path target = dir.path() / "data" / "gameinit";
    std::filesystem::create_directories(target);
    std::filesystem::copy(source, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    if (auto text = platform::read_file(source / "buildings_anim.txt"))
        platform::write_file_atomic(target / "buildings_anim.bin",
                                    write_building_anim_file(read_building_anim_source(std::move(*text))));
    return true;
}

}  // namespace vnta::test
