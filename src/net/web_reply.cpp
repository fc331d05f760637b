/*
 * Reads the web server's text replies, turns failures into messages for the player and posts forms
 * through a shared HTTP client. A reply is sorted by its prefix into success, refused
 * authorisation or another error, and the helpers then cut out its payload, list or error text.
 * Beside these stand small text conversions for requests: digit scrambling, versions in four parts
 * and character codes. The text functions keep no state; the client is the one shared object and
 * has its own lock.
 */
#include "net/web_reply.hpp"

#include <memory>

#include "net/sock_thread.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

bool is_ok_reply(std::string_view reply) { return reply.starts_with("OK:"); }

// Drops three characters without looking at them, so test is_ok_reply first. A bare "OK:" gives an
// empty payload.
std::string_view reply_payload(std::string_view reply) { return reply.size() > 3 ? reply.substr(3) : std::string_view(); }

bool is_unauthorised_reply(std::string_view reply) { return reply.starts_with("ERR401"); }

bool is_error_reply(std::string_view reply) { return reply.starts_with("ERR") && !is_unauthorised_reply(reply); }

// "ERR404+17" becomes "Incorrect Mod Version On Line: 17". Without a "+" the whole reply is the
// code and the line is -1; a code must match an entry entirely, or the text stays "Unknown Error".
std::string error_reply_text(std::string_view reply) {
    const size_t plus = reply.find('+');
    const std::string code = platform::ascii_lower(reply.substr(0, plus));
    const std::string line = plus == std::string_view::npos ? "-1" : std::string(reply.substr(plus + 1));
    struct entry {
        const char* code;
        const char* text;
    };
    static constexpr entry table[] = {
        {"err400", "Bad Request"},           {"err401", "Unauthorised"},         {"err402", "Incompatible Version"},
        {"err403", "Unsupported Mod"},       {"err404", "Incorrect Mod Version"}, {"err500", "Internal Server Error"},
        {"err503", "Service Unavailable"},
    };
    std::string text = "Unknown Error";
    for (const entry& e : table)
        if (code == e.code) text = e.text;
    return text + " On Line: " + line;
}

// The message is left alone when the answer is false, so several such tests can run in turn on one
// message.
bool map_error_reply(std::string_view reply, std::string& message) {
    if (!is_error_reply(reply)) return false;
    message = error_reply_text(reply);
    return true;
}

bool map_unauthorised_reply(std::string_view reply, std::string_view text, std::string& message) {
    if (!is_unauthorised_reply(reply)) return false;
    message = std::string(text);
    return true;
}

std::string strip_markup(std::string_view text) {
    // Removing the first pair leaves no "<" before the place it was cut, so one pass from the left
    // removes what repeating it would; a "<" without a ">" after it ends the pairs.
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    // "a<b>c<d" gives "ac<d": the pair goes, and the last "<" has no partner and stays.
    while (at < text.size()) {
        const size_t open = text.find('<', at);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

std::string network_error_text(std::string_view message) {
    // The number must start at index 15, as in "Socket Error # 11004". The length test comes first
    // because substr throws when its start lies past the end.
    if (message.size() >= 20 && message.substr(15, 5) == "11004") return "Not Connected To Internet";
    return std::string(message);
}

// Cuts at the first separator only: "a=b=c" at "=" gives "a" and "b=c". The text must not view
// head, which is overwritten before tail is cut.
void split_first(char separator, std::string_view text, std::string& head, std::string& tail) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        head = std::string(text);
        tail.clear();
        return;
    }
    head = std::string(text.substr(0, at));
    tail = std::string(text.substr(at + 1));
}

// "a;;b;" gives "a", "" and "b": an empty entry in the middle is kept, while a closing ";" adds
// none.
void split_reply_list(std::string_view text, std::vector<std::string>& list) {
    list.clear();
    while (!text.empty()) {
        const size_t at = text.find(';');
        list.emplace_back(text.substr(0, at));
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    }
}

// With number 1 the digits start 8, 4, so "AB" becomes "IF", and decoding with the same number
// gives "AB" back. Bytes wrap at 256, so any byte survives the round trip. A number without digits
// throws even for an empty text.
std::string digit_scramble(std::string_view text, int32_t number, bool decode) {
    const std::string digits = sine_digit_text(number);
    if (digits.empty()) throw Exception("Scramble number " + std::to_string(number) + " gives no digits");
    std::string out(text.size(), '\0');
    size_t k = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char d = digits[k];
        // Tested only when the place is reached, so a text that ends before a non-digit still goes
        // through.
        if (d < '0' || d > '9')
            throw Exception("Scramble number " + std::to_string(number) + " gives no digit at place " +
                            std::to_string(k + 1));
        const auto b = uint8_t(text[i]);
        out[i] = char(uint8_t(decode ? b - (d - '0') : b + (d - '0')));
        if (++k == digits.size()) k = 0;
    }
    return out;
}

namespace {

// One part of a version text: digits up to a ".", a letter or the end; `rest` is what the next
// part reads (after a letter: its place in the alphabet, then the text after it).
std::string read_version_part(std::string_view text, std::string& rest) {
    std::string part;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            part.push_back(c);
        } else if (c >= 'a' && c <= 'z') {
            rest = std::to_string(c - 'a' + 1) + std::string(text.substr(i + 1));
            return part;
        } else if (c == '.') {
            rest = std::string(text.substr(i + 1));
            return part;
        }
    }
    rest.clear();
    return part;
}

}  // namespace

std::string version_to_four_parts(std::string_view version) {
    std::string rest = platform::ascii_lower(version), next;
    std::string out = read_version_part(rest, next);
    for (int i = 0; i < 3; ++i) {
        rest = std::move(next);
        const std::string part = read_version_part(rest, next);
        out += "." + (part.empty() ? std::string("0") : part);
    }
    return out;
}

std::string char_code_list(std::u16string_view text) {
    std::string out = "(";
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ",";
        // These are UTF-16 units, so a character outside the basic plane gives two numbers.
        out += std::to_string(unsigned(text[i]));
    }
    return out + ")";
}

std::string post_error_text(std::string_view message) {
    // The error number is looked for before the markup goes, since removing pairs would shift its
    // place.
    return "Error \"" + strip_markup(network_error_text(message)) + "\"";
}

std::string quoted_reply_text(std::string_view reply) { return "Error \"" + strip_markup(reply) + "\""; }

std::string reply_error_text(std::string_view reply) {
    return is_error_reply(reply) ? error_reply_text(reply) : quoted_reply_text(reply);
}

tpostresult post_with_retries(platform::HttpClient& client, const std::string& url, const platform::HttpForm& form,
                              uint8_t& retry_count) {
    for (;;) {
        client.disconnect();
        // Waits up to about a second for the old connection to go, then posts either way.
        for (int i = 0; client.connected() && i < 100; ++i) {
            platform::sleep_ms(10);
            client.disconnect();
        }
        try {
            tpostresult result{client.post_form(url, form), false};
            retry_count = 0;
            return result;
        } catch (const platform::EHttpError& error) {
            // Only a connection the server closed gracefully is worth another try; any other HTTP
            // error returns at once with its own text.
            if (std::string_view(error.what()) != platform::http_closed_gracefully) return {error.what(), true};
            // Counts before comparing, so a count starting at 0 with a limit of 3 allows four
            // posts and three pauses. The pauses block the calling thread.
            if (++retry_count <= post_retries_max) {
                platform::sleep_ms(post_retry_pause_ms);
                continue;
            }
            retry_count = 0;
            return {post_out_of_retries, true};
        }
    }
}

namespace {
std::mutex web_lock;
std::unique_ptr<platform::HttpClient> web;
}  // namespace

std::mutex& web_client_lock() { return web_lock; }

// Takes no lock itself: hold web_client_lock() both for this call and for as long as the reference
// is used, since free_web_client destroys the client. The next call after that makes a new one.
platform::HttpClient& web_client() {
    if (!web) web = platform::make_http_client({});
    return *web;
}

void free_web_client() {
    // The mutex is not recursive, so a caller that already holds web_client_lock() must release it
    // first.
    std::lock_guard guard(web_lock);
    web.reset();
}

}  // namespace vnta
