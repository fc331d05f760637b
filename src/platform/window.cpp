#include "platform/window.hpp"

#include <mutex>

namespace vnta::platform {

namespace {
std::mutex backend_mutex;
std::shared_ptr<WindowBackend> installed;
}  // namespace

void set_window_backend(std::shared_ptr<WindowBackend> backend) {
    std::lock_guard lock(backend_mutex);
    installed = std::move(backend);
}

WindowBackend& window_backend() {
    std::lock_guard lock(backend_mutex);
    if (!installed) throw EWindowError("No window backend is installed");
    return *installed;
}

bool has_window_backend() {
    std::lock_guard lock(backend_mutex);
    return installed != nullptr;
}

}  // namespace vnta::platform
