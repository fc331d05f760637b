#pragma once
// An HTTP client that posts multipart forms and returns the reply body as text. The engine never
// includes an HTTP library: a front end installs its client through `set_http_backend` (the curl
// backend, backends/curl/curl_http.hpp). Without one every POST fails with "No HTTP client".
//
// A reply is outside input: a body longer than `http_reply_limit` bytes fails the POST.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace vnta::platform {

// A failed POST: the message says what failed (for a host name that does not resolve it begins
// "Socket Error # 11004", for a connection that the server closed without a reply it is
// `http_closed_gracefully`).
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* http_closed_gracefully = "Connection Closed Gracefully.";
inline constexpr const char* http_no_client = "No HTTP client";
inline constexpr size_t http_reply_limit = size_t(1) << 20;

// One text field of a form; the fields go out in their order.
struct HttpField {
    std::string name;
    std::string value;
};
using HttpForm = std::vector<HttpField>;

// Time-outs in milliseconds; 0 leaves the backend's own default.
struct HttpClientOptions {
    uint32_t connect_timeout_ms = 0;
    // The longest wait for the next byte of the reply once the request went out.
    uint32_t read_timeout_ms = 0;
    bool cookies = false;
};

// One client; it may keep its connection open between requests. One thread at a time.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Posts the form as multipart/form-data and returns the reply body. Throws EHttpError on any
    // failure, an HTTP status other than 2xx included (its message is the status line).
    virtual std::string post_form(const std::string& url, const HttpForm& form) = 0;
    virtual bool connected() const = 0;
    virtual void disconnect() = 0;
};

using HttpBackend = std::function<std::unique_ptr<HttpClient>(const HttpClientOptions&)>;
// Installs the backend (an empty one: none). The programs and tests call it before any client is
// made; clients made earlier keep their backend.
void set_http_backend(HttpBackend backend);
// A client of the installed backend, or one whose every POST fails with `http_no_client`.
std::unique_ptr<HttpClient> make_http_client(const HttpClientOptions& options);

}  // namespace vnta::platform
