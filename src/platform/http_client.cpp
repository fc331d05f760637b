/*
 * Holds one process-wide backend behind a mutex and makes clients from it, falling back to a stub
 * that fails each POST.
 */
#include "platform/http_client.hpp"

#include <mutex>

namespace vnta::platform {

namespace {

std::mutex backend_lock;
HttpBackend installed_backend;

class NoHttpClient : public HttpClient {
public:
    std::string post_form(const std::string&, const HttpForm&) override { throw EHttpError(http_no_client); }
    bool connected() const override { return false; }
    void disconnect() override {}
};

}  // namespace

void set_http_backend(HttpBackend backend) {
    std::lock_guard guard(backend_lock);
    installed_backend = std::move(backend);
}

std::unique_ptr<HttpClient> make_http_client(const HttpClientOptions& options) {
    HttpBackend backend;
    {
        // Copied under the lock but called after it, so a slow backend does not block other
        // callers.
        std::lock_guard guard(backend_lock);
        backend = installed_backend;
    }
    // A backend that returns null also ends in the stub.
    if (backend)
        if (std::unique_ptr<HttpClient> client = backend(options)) return client;
    return std::make_unique<NoHttpClient>();
}

}  // namespace vnta::platform
