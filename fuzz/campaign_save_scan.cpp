// The scan of saved games for the campaign save they belong to: a description's text as the
// campaign screen reads it, and a folder of saved games (the input as the description of a loose
// save, and the same bytes as a whole pack file) searched for the names the text gives. The first
// byte chooses: even, the text alone; odd, the folder as well.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "menus/campaign_screen.hpp"
#include "platform/error.hpp"

namespace {

using namespace vnta;
namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool folder = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string name = campaign_save_of_description(text);
    if (name.empty()) __builtin_trap();  // never empty: a name or the sentinel
    if (!folder) return 0;
    const fs::path saves = fuzz::temp_folder() / "GameSaves";
    std::error_code ec;
    fs::remove_all(saves, ec);
    fs::create_directories(saves / "loose");
    fuzz::write_temp_file("GameSaves/loose/description.txt", text);
    fuzz::write_temp_file("GameSaves/packed.vtp", text);
    try {
        const auto found = find_campaign_saved_games(saves, {name, "Am01-0$A"});
        if (found.size() > 2) __builtin_trap();
        if (name != no_campaign_save_name && found.empty()) __builtin_trap();  // the loose save names it
    } catch (const Exception&) {
        // An error of the game is an answer.
    }
    return 0;
}
