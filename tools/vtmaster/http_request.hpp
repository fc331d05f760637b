/*
 * Parses a form upload in two steps that share one HttpRequest. The head reader is given the bytes
 * gathered so far and starts from their beginning on each call, so it can be repeated until its
 * status is no longer incomplete. It leaves behind the body's offset and length and the boundary.
 * The body reader then needs exactly those body bytes and that boundary, and splits them into
 * fields. Both report failure through the returned status and a short reason rather than by
 * throwing one of their own errors.
 */
#pragma once
// vtmaster's reader of one HTTP/1.1 POST with a multipart/form-data body: the request line, the
// headers, Content-Length, the boundary and the parts' names and values in their order. The bytes
// come from a network peer: every size is bounded and any input ends in complete, incomplete (more
// bytes are needed) or bad with a reason.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::tools {

// The header limit counts the closing blank line; the body limit is held against the announced
// Content-Length, before the body is looked at.
inline constexpr size_t request_header_limit = 64 * 1024;
inline constexpr size_t request_body_limit = 1024 * 1024;
inline constexpr size_t request_field_limit = 1000;

struct HttpRequestField {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method;
    std::string target;
    bool expect_continue = false;  // "Expect: 100-continue"
    // Also the offset at which the body starts: the whole request takes header_size +
    // content_length bytes.
    size_t header_size = 0;        // up to and including the blank line
    size_t content_length = 0;
    std::string boundary;
    std::vector<HttpRequestField> fields;
};

// Incomplete comes from the head reader alone; the body reader expects all its bytes and answers
// complete or bad.
enum class RequestStatus { incomplete, complete, bad };

struct RequestRead {
    RequestStatus status = RequestStatus::incomplete;
    std::string problem;  // for bad
};

namespace detail {

// Changes ASCII letters alone, independent of the locale; other bytes pass unchanged.
inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The value of `key=` in a header's parameters ("form-data; name=\"ACTION\""), unquoted.
inline bool header_parameter(std::string_view header, std::string_view key, std::string& value) {
    // The key must be given in lower case, since just the header's side is lowered. Items without
    // '=', such as the leading "form-data", are skipped, and the first match wins. When nothing
    // matches, `value` keeps what it held.
    size_t at = 0;
    while (at < header.size()) {
        size_t semi = header.find(';', at);
        if (semi == std::string_view::npos) semi = header.size();
        const std::string_view item = trim(header.substr(at, semi - at));
        at = semi + 1;
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos || lower(trim(item.substr(0, eq))) != key) continue;
        std::string_view v = trim(item.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        value = std::string(v);
        return true;
    }
    return false;
}

inline RequestRead bad(std::string problem) { return {RequestStatus::bad, std::move(problem)}; }

}  // namespace detail

// Reads the head once the blank line has arrived: `request` gets everything but the fields.
inline RequestRead read_request_head(std::string_view data, HttpRequest& request) {
    // Without the blank line the answer is incomplete until the data passes the limit; otherwise
    // endless headers would keep asking for more bytes.
    const size_t end = data.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return data.size() > request_header_limit ? detail::bad("headers too long") : RequestRead{};
    if (end + 4 > request_header_limit) return detail::bad("headers too long");
    // Clears what an earlier request left in the object. An incomplete head returns before this
    // and leaves the object untouched.
    request = {};
    request.header_size = end + 4;
    std::string_view head = data.substr(0, end);
    const size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
    // The target is what lies between the first and the last space, so it may hold spaces itself.
    // A line with a single space has s1 equal to s2 and is refused.
    const size_t s1 = line.find(' '), s2 = line.rfind(' ');
    if (s1 == std::string_view::npos || s2 <= s1 || !line.substr(s2 + 1).starts_with("HTTP/1."))
        return detail::bad("no request line");
    request.method = std::string(line.substr(0, s1));
    request.target = std::string(line.substr(s1 + 1, s2 - s1 - 1));
    bool length_given = false;
    std::string content_type;
    while (!head.empty()) {
        const size_t next = head.find("\r\n");
        const std::string_view header = head.substr(0, next);
        head = next == std::string_view::npos ? std::string_view() : head.substr(next + 2);
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos) return detail::bad("a header without a colon");
        const std::string name = detail::lower(detail::trim(header.substr(0, colon)));
        const std::string_view value = detail::trim(header.substr(colon + 1));
        if (name == "content-length") {
            // Eight digits give at most 99,999,999, so the sum below cannot overflow size_t before
            // it meets the body limit.
            if (value.empty() || value.size() > 8) return detail::bad("bad Content-Length");
            size_t n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return detail::bad("bad Content-Length");
                n = n * 10 + size_t(c - '0');
            }
            if (n > request_body_limit) return detail::bad("body too long");
            request.content_length = n;
            length_given = true;
        } else if (name == "content-type") {
            // Kept in its original case because the boundary is cut from it and must match the
            // body byte for byte.
            content_type = std::string(value);
        } else if (name == "expect") {
            request.expect_continue = detail::lower(value) == "100-continue";
        } else if (name == "transfer-encoding") {
            // The body's end is known from Content-Length alone, so a chunked body could not be
            // split correctly.
            return detail::bad("no transfer encoding is read");
        }
    }
    // Other methods are complete without a length or a form, and their boundary stays empty. Check
    // the method before handing a body to read_request_body.
    if (request.method != "POST") return {RequestStatus::complete, {}};
    if (!length_given) return detail::bad("no Content-Length");
    if (!detail::lower(content_type).starts_with("multipart/form-data")) return detail::bad("no multipart form");
    if (!detail::header_parameter(content_type, "boundary", request.boundary) || request.boundary.empty() ||
        request.boundary.size() > 200)
        return detail::bad("no boundary");
    return {RequestStatus::complete, {}};
}

// Reads the multipart body (exactly content_length bytes) into the fields.
inline RequestRead read_request_body(std::string_view body, HttpRequest& request) {
    request.fields.clear();
    const std::string delimiter = "--" + request.boundary;
    if (!body.starts_with(delimiter)) return detail::bad("the body does not start with the boundary");
    size_t at = delimiter.size();
    for (;;) {
        // At the top of each round `at` stands just behind a delimiter. Two dashes there close the
        // form, and whatever follows them is ignored; a body of the closing delimiter alone gives
        // no fields.
        if (body.substr(at).starts_with("--")) return {RequestStatus::complete, {}};
        if (!body.substr(at).starts_with("\r\n")) return detail::bad("a boundary without a line end");
        at += 2;
        const size_t head_end = body.find("\r\n\r\n", at);
        if (head_end == std::string_view::npos) return detail::bad("a part without its headers' end");
        std::string_view headers = body.substr(at, head_end - at);
        std::string name;
        bool named = false;
        while (!headers.empty()) {
            const size_t next = headers.find("\r\n");
            const std::string_view header = headers.substr(0, next);
            headers = next == std::string_view::npos ? std::string_view() : headers.substr(next + 2);
            const size_t colon = header.find(':');
            if (colon == std::string_view::npos) return detail::bad("a part header without a colon");
            if (detail::lower(detail::trim(header.substr(0, colon))) == "content-disposition")
                named = detail::header_parameter(header.substr(colon + 1), "name", name);
        }
        if (!named) return detail::bad("a part without a name");
        const size_t value_start = head_end + 4;
        // The line end before a delimiter belongs to the delimiter, not to the value. With
        // boundary X, a value part "1\r\n--X--" yields "1", and an empty value has value_end equal
        // to value_start. Line breaks inside a value are kept.
        const size_t value_end = body.find("\r\n" + delimiter, value_start);
        if (value_end == std::string_view::npos) return detail::bad("a part without its closing boundary");
        if (request.fields.size() >= request_field_limit) return detail::bad("too many fields");
        // Repeated names stay separate entries in body order. Fields stored before a later part
        // turns out bad remain in the request, so use them after a complete status.
        request.fields.push_back({name, std::string(body.substr(value_start, value_end - value_start))});
        // Steps over the line end (2 bytes) and the delimiter, which restores the position the
        // next round expects.
        at = value_end + 2 + delimiter.size();
    }
}

}  // namespace vnta::tools
