#pragma once
// Helpers shared by the fuzz targets: a private temporary folder for readers that need files on
// disk, and opening a pak image with every entry read.
//
// The folder lies below the temporary folder ($TMPDIR) and is removed when the target exits and
// when a sanitizer stops it with a report. A pak image is on disk only while TPak opens it: the
// pak keeps its descriptor, so the file is removed at once.
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_list.hpp"
#include "base/pak.hpp"
#include "base/wav_file.hpp"

namespace vnta::fuzz {

namespace fs = std::filesystem;

inline void remove_temp_folder();

inline const fs::path& temp_folder() {
    // Never destroyed: the removal at exit runs after the destructors of static objects.
    static const fs::path& folder = *[] {
        auto* f = new fs::path(fs::temp_directory_path() / ("vnta_fuzz_" + std::to_string(::getpid())));
        fs::create_directories(*f);
        return f;
    }();
    static const bool cleanup = [] {
        std::atexit(remove_temp_folder);
        __sanitizer_set_death_callback(remove_temp_folder);
        return true;
    }();
    (void)cleanup;
    return folder;
}

inline void remove_temp_folder() {
    std::error_code ec;
    fs::remove_all(temp_folder(), ec);
}

// Writes a file below the temporary folder quickly (no sync: nothing needs it to survive).
inline fs::path write_temp_file(const std::string& name, std::string_view bytes) {
    const fs::path path = temp_folder() / name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Opens the bytes as a pak file; raises what TPak raises. The file is gone when this returns.
inline std::unique_ptr<TPak> open_pak_image(std::string_view bytes) {
    const fs::path path = write_temp_file("image.vtp", bytes);
    std::string name = path.string();
    name.resize(name.size() - 4);
    std::unique_ptr<TPak> pak;
    try {
        pak = std::make_unique<TPak>("fuzz", "", "|" + name);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    ::unlink(path.c_str());
    return pak;
}

// Reads one entry as data, as a sound (seeking to a few places) and through a handle. Damaged
// entries raise vnta::Exception, which is the expected outcome.
inline void read_pak_entry(TPak& pak, const tpakentry& entry) {
    try {
        auto data = pak.LoadFile(entry.name);
        (void)data;
    } catch (const Exception&) {
    }
    try {
        if (auto wav = pak.OpenWavFile(entry.name, true)) {
            char buffer[777];
            while (wav->Read(buffer, sizeof buffer) > 0) {
            }
            if (!wav->compressed)
                for (int32_t at : {0, wav->data_size / 2, wav->data_size, wav->data_size + 3, -1, 0x7FFFFFF0})
                    if (wav->Seek(at) >= 0) wav->Read(buffer, 5);
        }
    } catch (const Exception&) {
    }
    try {
        auto decoded = decode_wav_file(pak, entry.name);
        (void)decoded;
    } catch (const Exception&) {
    }
    try {
        int32_t h = pak.vfs().FileOpen(entry.name, false);
        if (h >= 0) {
            char buffer[64];
            pak.vfs().FileSeek(h, -5, 2);
            pak.vfs().FileRead(h, buffer, sizeof buffer);
            pak.vfs().FileClose(h);
        }
    } catch (const Exception&) {
    }
}

// Every entry, a listing, and no handle left open.
inline void read_pak_entries(TPak& pak) {
    for (size_t i = 0; i < pak.directory_count(); ++i) read_pak_entry(pak, pak.directory_entry(i));
    TFileList list;
    pak.ListFiles("data", "*", "*", list, true);
    if (pak.open_file_count() != 0) __builtin_trap();
}

}  // namespace vnta::fuzz
