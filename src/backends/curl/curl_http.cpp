/*
 * Posts forms over libcurl and hands back the reply body, or throws EHttpError with the text for
 * the failure. A client keeps one easy and one multi handle between posts: the easy handle gets
 * its options afresh for each post, while the multi handle holds the open connections. post_form
 * drives the transfer itself in a loop, and libcurl calls back into the client for body, headers
 * and sockets. A transfer that fails drops both handles, and the next post makes new ones. A
 * client has no lock of its own, so its calls must not overlap.
 */
#include "backends/curl/curl_http.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>

namespace vnta::backends {

namespace {

using platform::EHttpError;

// The steady clock never jumps, so setting the system time can neither trigger nor delay the read
// time-out.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class CurlHttpClient : public platform::HttpClient {
public:
    explicit CurlHttpClient(const platform::HttpClientOptions& options) : options_(options) {}
    ~CurlHttpClient() override { disconnect(); }

    std::string post_form(const std::string& url, const platform::HttpForm& form) override;
    bool connected() const override { return open_sockets_ > 0; }
    // Freeing the multi handle runs on_close for the sockets it still holds, so this object must
    // still be whole at that point; the count is set to 0 only afterwards. Calling it twice does
    // no harm.
    void disconnect() override {
        // The multi handle keeps the connections: freeing it closes them.
        if (multi_) curl_multi_cleanup(multi_);
        if (easy_) curl_easy_cleanup(easy_);
        multi_ = nullptr;
        easy_ = nullptr;
        open_sockets_ = 0;
    }

private:
    struct Transfer {
        std::string body;
        std::string status_line;
        bool header_seen = false;
        bool too_long = false;
    };

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // The check comes before the append, so the body never grows past the limit; a reply of
        // exactly the limit still passes. The flag lets post_form tell this stop from other write
        // errors.
        if (t->body.size() + n > platform::http_reply_limit) {
            t->too_long = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
    // libcurl hands over one header line per call, without a closing zero byte, hence the explicit
    // length. A later status line replaces an earlier one, so the final response's line remains.
    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // Every response's first line is its status line (an interim "100 Continue" comes first).
        if (line.rfind("HTTP/", 0) == 0) t->status_line = line.substr(0, 200);
        return n;
    }
    // A count rather than a flag, because libcurl may have several sockets open at once, for
    // example while it tries more than one address of a host.
    static curl_socket_t on_open(void* user, curlsocktype, curl_sockaddr* address) {
        const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
        if (s != CURL_SOCKET_BAD) ++static_cast<CurlHttpClient*>(user)->open_sockets_;
        return s;
    }
    static int on_close(void* user, curl_socket_t s) {
        auto* self = static_cast<CurlHttpClient*>(user);
        if (self->open_sockets_ > 0) --self->open_sockets_;
        return ::close(s);
    }

    // A failed transfer leaves no connection behind.
    template <class Scope>
    [[noreturn]] void fail(Scope& scope, const std::string& message) {
        // The easy handle must leave the multi handle before disconnect frees both. Clearing added
        // then keeps the TransferScope destructor, which runs during the throw, from touching the
        // freed handles.
        if (scope.added) curl_multi_remove_handle(multi_, easy_);
        scope.added = false;
        disconnect();
        throw EHttpError(message);
    }

    // Handles that exist are kept, so a second post to the same server can reuse its open
    // connection.
    void open_handles() {
        if (!easy_) easy_ = curl_easy_init();
        if (!multi_) multi_ = curl_multi_init();
        if (!easy_ || !multi_) throw EHttpError("curl could not be set up");
    }

    platform::HttpClientOptions options_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    int open_sockets_ = 0;
};

// Frees the form and takes the transfer out of the multi handle, whichever way the POST ends.
struct TransferScope {
    CURLM* multi;
    CURL* easy;
    curl_mime* mime;
    curl_slist* headers;
    bool added = false;
    ~TransferScope() {
        if (added) curl_multi_remove_handle(multi, easy);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }
};

std::string CurlHttpClient::post_form(const std::string& url, const platform::HttpForm& form) {
    open_handles();
    // Clears the options of the last post, among them pointers to its local variables, but keeps
    // the live connections.
    curl_easy_reset(easy_);
    // The empty "Expect:" header stops libcurl from asking for a "100 Continue" before it sends
    // the form.
    TransferScope scope{multi_, easy_, curl_mime_init(easy_), curl_slist_append(nullptr, "Expect:")};
    if (!scope.mime || !scope.headers) throw EHttpError("curl could not make the form");
    for (const platform::HttpField& field : form) {
        curl_mimepart* part = curl_mime_addpart(scope.mime);
        // The value goes in with its length and may hold zero bytes; the name ends at its first
        // zero byte.
        if (!part || curl_mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK)
            throw EHttpError("curl could not make the form");
    }
    Transfer transfer;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, scope.mime);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, scope.headers);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlHttpClient::on_body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlHttpClient::on_header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &transfer);
    // The socket callbacks get the client, not the transfer, because a connection can outlive the
    // post that opened it.
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &CurlHttpClient::on_open);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &CurlHttpClient::on_close);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
    // With 0 or less, libcurl's own connect time-out stays in force.
    if (options_.connect_timeout_ms > 0)
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long(options_.connect_timeout_ms));
    // Cookies stay off: no cookie file or jar is ever named.
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) throw EHttpError("curl could not start the request");
    scope.added = true;

    // The read time-out counts from the last byte that moved once the request began to go out.
    bool sending = false;
    curl_off_t sent = 0, received = 0;
    long header_bytes = 0;
    int64_t last_activity = now_ms();
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi_, &running) != CURLM_OK) fail(scope, "curl failed in its transfer loop");
        // Leaves before the time-out check, so a transfer that has just ended is not reported as
        // timed out.
        if (!running) break;
        curl_off_t up = 0, down = 0;
        long headers = 0;
        curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(easy_, CURLINFO_HEADER_SIZE, &headers);
        const int64_t now = now_ms();
        if (up != sent || down != received || headers != header_bytes) {
            sent = up;
            received = down;
            header_bytes = headers;
            last_activity = now;
            sending = true;
        }
        // Before the first byte moves only the connect time-out applies. With a limit of 5000 and
        // the last change seen at 1200 ms, a check at 6200 still passes and one at 6210 fails.
        if (sending && options_.read_timeout_ms > 0 && now - last_activity > int64_t(options_.read_timeout_ms))
            fail(scope, "Read timed out.");
        // Waits 10 ms at most, so the time-out is checked even when the sockets stay silent.
        if (curl_multi_poll(multi_, nullptr, 0, 10, nullptr) != CURLM_OK) fail(scope, "curl failed in its transfer loop");
    }
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) code = message->data.result;
    if (code != CURLE_OK) {
        const std::string text = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
        // This test must come first: an overlong body reaches here as a plain write error, whose
        // text would hide the cause.
        if (transfer.too_long) fail(scope, "Reply too long");
        if (code == CURLE_COULDNT_RESOLVE_HOST) fail(scope, "Socket Error # 11004\r\n" + text);
        if (code == CURLE_GOT_NOTHING) fail(scope, platform::http_closed_gracefully);
        fail(scope, text);
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    // Redirects are not followed, so a 302 ends here too. The throw bypasses fail: the exchange
    // itself was complete, and the connection may serve the next post.
    if (status < 200 || status > 299)
        throw EHttpError(transfer.status_line.empty() ? "HTTP status " + std::to_string(status) : transfer.status_line);
    return std::move(transfer.body);
}

// Shared by both functions below, so the global set-up runs once whichever is called first.
std::once_flag curl_started;

}  // namespace

std::unique_ptr<platform::HttpClient> make_curl_http_client(const platform::HttpClientOptions& options) {
    std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_unique<CurlHttpClient>(options);
}

void install_curl_http_backend() {
    std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    platform::set_http_backend(&make_curl_http_client);
}

}  // namespace vnta::backends
