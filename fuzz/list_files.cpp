// Fuzzes the readers of small list files; the first byte chooses the reader of the rest:
//   0: the orders file of vtsim and vtnet (lines "tick game-string" with \xHH escapes);
//   1: the script language's constants file (ZUVE\Constants.dat: name and value pairs);
//   2: the mod allow and disallow lists (one name a line), read from the mod's folder on disk.
// Expected failures are vnta::Exception or an error text; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/mod_state.hpp"
#include "fuzz_support.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "tools/orders_file.hpp"
#include "zuve/named_constants.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

const std::filesystem::path& program_folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = fuzz::temp_folder() / "program";
        std::filesystem::create_directories(f / "mods" / "fz");
        platform::set_program_dir(f);
        return f;
    }();
    return folder;
}

void orders(std::string_view bytes) {
    const std::filesystem::path path = fuzz::write_temp_file("orders.txt", bytes);
    std::multimap<int32_t, std::string> read;
    const std::string error = tools::read_orders(path.string(), read);
    for (const auto& [tick, order] : read) check(tick >= 0 && tick <= 999999 && !order.empty() && order.size() <= game_string_max);
    check(error.empty() || error.find(path.string()) == 0);
}

void constants(std::string_view bytes) {
    fuzz::write_temp_file("program/const.dat", bytes);
    try {
        const auto pairs = load_named_constants_file("const.dat");
        for (const auto& [name, value] : pairs) check(!name.empty());
    } catch (const Exception&) {
    }
}

void mod_list(std::string_view bytes) {
    fuzz::write_temp_file("program/mods/fz/list.txt", bytes);
    mod_folder_name = "fz";
    std::unique_ptr<NameList> list;
    try {
        load_mod_name_list("list.txt", list);
    } catch (const Exception&) {
    }
    if (list) check(!list->empty());
    mod_folder_name.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)program_folder();
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: orders(bytes); break;
    case 1: constants(bytes); break;
    default: mod_list(bytes); break;
    }
    return 0;
}
