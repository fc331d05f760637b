// Fuzzes vtmaster's reader of an HTTP request (a peer's bytes): the head with its headers,
// Content-Length and boundary, then the multipart body of that length. Any input ends complete,
// incomplete or bad, within the reader's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/vtmaster/http_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta::tools;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    const RequestRead head = read_request_head(bytes, request);
    if (head.status != RequestStatus::complete || request.method != "POST") return 0;
    if (request.header_size > bytes.size() || request.content_length > request_body_limit) std::abort();
    const std::string_view body = bytes.substr(request.header_size, request.content_length);
    const RequestRead read = read_request_body(body, request);
    if (read.status == RequestStatus::complete) {
        if (request.fields.size() > request_field_limit) std::abort();
        for (const HttpRequestField& f : request.fields)
            if (f.value.size() > body.size()) std::abort();
    }
    return 0;
}
