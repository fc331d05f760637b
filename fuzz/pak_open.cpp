// Opens the input as a pak file and reads every entry: as data, as a sound and through handles.
// Damaged input must raise vnta::Exception (never crash, hang or leak a lookup).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/pak.hpp"
#include "base/wav_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& input_path() {
    static const fs::path path =
        fs::temp_directory_path() / ("vnta_fuzz_pak_" + std::to_string(::getpid()) + ".vtp");
    return path;
}

void read_entry(vnta::TPak& pak, const vnta::tpakentry& entry) {
    try {
        auto data = pak.LoadFile(entry.name);
        (void)data;
    } catch (const vnta::Exception&) {
    }
    try {
        if (auto wav = pak.OpenWavFile(entry.name, true)) {
            char buffer[777];
            while (wav->Read(buffer, sizeof buffer) > 0) {
            }
        }
    } catch (const vnta::Exception&) {
    }
    try {
        int32_t h = pak.vfs().FileOpen(entry.name, false);
        if (h >= 0) {
            char buffer[64];
            pak.vfs().FileSeek(h, -5, 2);
            pak.vfs().FileRead(h, buffer, sizeof buffer);
            pak.vfs().FileClose(h);
        }
    } catch (const vnta::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(input_path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string name = input_path().string();
    name.resize(name.size() - 4);
    try {
        vnta::TPak pak("fuzz", "", "|" + name);
        for (size_t i = 0; i < pak.directory_count(); ++i) {
            const vnta::tpakentry entry = pak.directory_entry(i);
            read_entry(pak, entry);
        }
        vnta::TFileList list;
        pak.ListFiles("data", "*", "*", list, true);
        if (pak.open_file_count() != 0) __builtin_trap();
    } catch (const vnta::Exception&) {
    }
    ::unlink(input_path().c_str());
    return 0;
}
