#pragma once
// A fresh temporary folder for one test, removed at the end; optionally made the program folder.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/program_dir.hpp"

namespace vnta::test {

class TempDir {
public:
    explicit TempDir(bool as_program_dir = false) {
        static std::atomic<int> counter{0};
        const char* base = std::getenv("VNTA_TEST_TMP");
        std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
        path_ = root / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (as_program_dir) {
            previous_ = platform::program_dir();
            platform::set_program_dir(path_);
            restore_ = true;
        }
    }
    ~TempDir() {
        if (restore_) platform::set_program_dir(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (creating its folders) and returns its path.
    std::filesystem::path write(const std::string& relative, std::string_view bytes) const {
        auto p = path_ / relative;
        platform::write_file_atomic(p, bytes);
        return p;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool restore_ = false;
};

}  // namespace vnta::test
