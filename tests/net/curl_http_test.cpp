// The curl backend of the HTTP client: forms reach the server as multipart fields in their order,
// and each way a POST fails gives its message (an unknown host, a close without a reply, a silent
// server, an HTTP error status, a reply too long). A raw server on the platform's TCP socket
// answers with canned bytes where vtmaster would answer too well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "backends/curl/curl_http.hpp"
#include "net/web_reply.hpp"
#include "platform/net_socket.hpp"
#include "support/vtmaster.hpp"

namespace vnta {
namespace {

using namespace std::chrono;

// Turns a failed POST into its message for comparison. The reply of a successful one is dropped
// for a fixed text that no expected message equals; another exception type passes through and
// fails the test.
std::string post_error(platform::HttpClient& client, const std::string& url, const platform::HttpForm& form) {
    try {
        client.post_form(url, form);
    } catch (const platform::EHttpError& e) {
        return e.what();
    }
    return "(no error)";
}

// Answers every connection with the same bytes once it has read the request's head and body.
class RawServer {
public:
    explicit RawServer(std::string answer, bool keep_open = false) : answer_(std::move(answer)), keep_open_(keep_open) {
        // Port 0 lets the system pick a free port, which url() reads back. Listening starts before
        // the thread does, so a client may connect as soon as the constructor returns.
        listener_.listen({platform::ipv4_loopback, 0});
        thread_ = std::thread([this] {
            // Sockets moved in here stay open until the thread ends; the others go out of scope
            // with their pass of the loop.
            std::vector<platform::TcpSocket> kept;
            while (!stop_) {
                // The timeout brings the loop back to stop_ even when no client comes; otherwise
                // the destructor could wait forever in join.
                auto c = listener_.accept(50);
                if (!c) continue;
                std::string data;
                char buffer[4096];
                // The request is read to its end before the answer, since closing a socket with
                // unread input can reset the connection and lose the reply.
                for (;;) {
                    // The whole text is searched after each read, because the blank line may be
                    // split between two reads.
                    const size_t head = data.find("\r\n\r\n");
                    if (head != std::string::npos) {
                        const size_t at = data.find("Content-Length: ");
                        // The number starts 16 characters on, behind the header's name, colon and
                        // space, and stoul stops at the line end. Without the header the request
                        // ends at the blank line.
                        const size_t length = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                        // The 4 is the blank line itself: a head ending at 100 with a body of 50
                        // is complete at 154 bytes.
                        if (data.size() >= head + 4 + length) break;
                    }
                    const platform::TcpRead r = c->read(buffer, sizeof buffer, 2000);
                    if (r.status != platform::TcpReadStatus::data) break;
                    data.append(buffer, r.size);
                }
                c->send(answer_.data(), answer_.size(), 5000);
                if (keep_open_) kept.push_back(std::move(*c));
            }
        });
    }
    ~RawServer() {
        // Set before join, or the loop would not end. The join must finish before the members go,
        // as the thread uses the listener and the answer.
        stop_ = true;
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.local_port()) + "/"; }

private:
    std::string answer_;
    bool keep_open_;
    platform::TcpSocket listener_;
    // Atomic because the test's thread writes it while the server's thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(CurlHttp, FormsGoOutAsMultipartFieldsInTheirOrder) {
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    auto client = backends::make_curl_http_client({});
    // The names are not in alphabetical order, so a sorted form would be noticed. The values cover
    // a quote and a semicolon, which have a meaning in multipart headers, an empty field and a
    // long one.
    const platform::HttpForm form = {{"ACTION", "GETMYIP"},   {"ZED", "last? no"}, {"AAA", "a b;c\"d"},
                                     {"EMPTY", ""},           {"VER", "1.0"},      {"LONG", std::string(3000, 'x')}};
    EXPECT_EQ(client->post_form(master.url(), form), "OK:127.0.0.1");
    const auto requests = master.wait_requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].names(), (std::vector<std::string>{"ACTION", "ZED", "AAA", "EMPTY", "VER", "LONG"}));
    EXPECT_EQ(requests[0].field("AAA"), "a b;c\"d");
    EXPECT_EQ(requests[0].field("EMPTY"), "");
    EXPECT_EQ(requests[0].field("LONG"), std::string(3000, 'x'));
    EXPECT_EQ(requests[0].peer, "127.0.0.1");
    // vtmaster closes every connection after its reply.
    EXPECT_FALSE(client->connected());
}

TEST(CurlHttp, AnUnknownHostReadsNotConnectedToInternet) {
    auto client = backends::make_curl_http_client({500, 500, false});
    // The top-level name "invalid" is reserved and never resolves.
    const std::string error = post_error(*client, "http://no-such-host.invalid/", {{"ACTION", "GETMYIP"}});
    // Searching backwards from position 0 tests for a prefix; the text behind the line break is
    // left open.
    EXPECT_EQ(error.rfind("Socket Error # 11004\r\n", 0), 0u) << error;
    EXPECT_EQ(network_error_text(error), "Not Connected To Internet");
}

TEST(CurlHttp, EachFailureGivesItsMessage) {
    // Only the first GETMYIP is closed without a reply. The second is answered, which shows that
    // the same client works again after a failure.
    test::VtMaster master("GETMYIP close 1\nSTATUS delay 1500\n");
    ASSERT_NE(master.port(), 0);
    auto client = backends::make_curl_http_client({500, 500, false});
    EXPECT_EQ(post_error(*client, master.url(), {{"ACTION", "GETMYIP"}}), "Connection Closed Gracefully.");
    EXPECT_EQ(client->post_form(master.url(), {{"ACTION", "GETMYIP"}}), "OK:127.0.0.1");
    const auto start = steady_clock::now();
    EXPECT_EQ(post_error(*client, master.url(), {{"ACTION", "STATUS"}}), "Read timed out.");
    // The bound lies below the scripted delay of 1500, so the client must have given up by itself
    // rather than waited for the reply.
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 1400);
    // The connection is dropped after the timeout, so the late reply cannot be read as the answer
    // to a later request.
    EXPECT_FALSE(client->connected());

    RawServer unavailable("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndown");
    // The message is the status line alone, without the body "down".
    EXPECT_EQ(post_error(*client, unavailable.url(), {{"ACTION", "STATUS"}}), "HTTP/1.1 503 Service Unavailable");
    // One byte over the limit, with a matching Content-Length, so the size is all that is wrong
    // with the reply.
    const std::string big(platform::http_reply_limit + 1, 'x');
    RawServer too_long("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big);
    EXPECT_EQ(post_error(*client, too_long.url(), {{"ACTION", "STATUS"}}), "Reply too long");
    // Nobody listens on the port: curl's own text.
    platform::TcpSocket closed;
    closed.listen({platform::ipv4_loopback, 0});
    // The port number is read before the close, while the socket still has one.
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.local_port()) + "/";
    closed.close();
    EXPECT_NE(post_error(*client, url, {{"ACTION", "STATUS"}}), "(no error)");
}

TEST(CurlHttp, AKeptConnectionIsConnectedUntilDisconnected) {
    // The server holds the connection open, so the client has to find the end of the reply by its
    // length of 3.
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nOK:", true);
    auto client = backends::make_curl_http_client({});
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(client->post_form(server.url(), {{"ACTION", "STATUS"}}), "OK:");
    EXPECT_TRUE(client->connected());
    client->disconnect();
    EXPECT_FALSE(client->connected());
}

TEST(CurlHttp, TheInstalledBackendMakesTheClients) {
    backends::install_curl_http_backend();
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    auto client = platform::make_http_client({});
    EXPECT_EQ(client->post_form(master.url(), {{"ACTION", "STATUS"}}), "OK:up");
    // Removes the backend again, so later tests do not come to rely on it.
    platform::set_http_backend({});
}

}  // namespace
}  // namespace vnta
