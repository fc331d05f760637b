#pragma once
// A shared library loaded at run time (dlopen), its exports looked up by name (dlsym), and
// released when the object goes. Main thread.
#include <filesystem>
#include <string>

namespace vnta::platform {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library at the path (its symbols bound at once, kept to itself); false, with the
    // system's text in error(), when it cannot be loaded. A library open before is released first.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return handle_ != nullptr; }
    // The address of the export with exactly this name; null when the library has none.
    void* symbol(const char* name) const;
    void close();
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace vnta::platform
