#pragma once
// The HTTP client over libcurl: the only code that includes the curl headers. The game program
// and the tests install it into platform::set_http_backend.
//
// A form goes out as multipart/form-data (one part per field, in the given order). Failures:
// - a host name that does not resolve: "Socket Error # 11004", CR LF, then curl's text;
// - a connection that the server closed without a reply: "Connection Closed Gracefully.";
// - no byte of the reply for the read time-out: "Read timed out.";
// - an HTTP status other than 2xx: the status line ("HTTP/1.1 404 Not Found");
// - a reply body longer than platform::http_reply_limit: "Reply too long";
// - anything else: curl's text.
#include <memory>

#include "platform/http_client.hpp"

namespace vnta::backends {

std::unique_ptr<platform::HttpClient> make_curl_http_client(const platform::HttpClientOptions& options);

// Initialises libcurl once for the process and installs make_curl_http_client.
void install_curl_http_backend();

}  // namespace vnta::backends
