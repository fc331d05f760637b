#include "platform/dynamic_library.hpp"

#include <dlfcn.h>

namespace vnta::platform {

DynamicLibrary::~DynamicLibrary() { close(); }

bool DynamicLibrary::open(const std::filesystem::path& path) {
    close();
    error_.clear();
    // A path without a folder would make the loader search its own places: always name a file.
    const std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* text = ::dlerror();
        error_ = text ? text : "the library cannot be loaded";
        return false;
    }
    return true;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
    return ::dlsym(handle_, name);
}

void DynamicLibrary::close() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace vnta::platform
