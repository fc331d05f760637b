// Fuzzes the ini reader, which reads mod ini files that come with user mods: the input is read as
// an ini image and a few values of every kind are looked up. Nothing may raise or crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ini_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    const TIniFile ini = TIniFile::from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view section : {"Main", "main", ""}) {
        (void)ini.ReadString(section, "Mod", "d");
        (void)ini.ReadInteger(section, "ServerPort", -1);
        (void)ini.ReadBool(section, "Windowed", false);
        (void)ini.ValueExists(section, "Mod_Ver");
    }
    return 0;
}
