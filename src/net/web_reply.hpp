#pragma once
// How the online services' replies are read, and the small text encodings of their requests.
//
// The master server, the game adverts and the league service answer every HTTP POST with one line
// of text whose first three characters give its status: "OK:" and the payload; "ERR401" and
// anything (unauthorised); "ERR" + a code and, optionally, "+" and a line number (an error code
// reply); anything else has no status. Every reply is outside input: these functions accept any
// text, end on any text, and only `digit_scramble` fails (with a vnta::Exception).
//
// The IPv4 text of a stored address is platform::ipv4_text (platform/net_socket.hpp).
//
// Beside them: the POST with its retries, which the master-server thread and the adverts share,
// and the shared web client of the adverts and the league requests.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.hpp"

namespace vnta {

// The first three characters are "OK:" (exactly: "ok:" is no success).
bool is_ok_reply(std::string_view reply);
// Everything from the fourth character on (empty for a shorter text).
std::string_view reply_payload(std::string_view reply);
// The first six characters are "ERR401".
bool is_unauthorised_reply(std::string_view reply);
// The first three characters are "ERR" and the reply is no unauthorised reply.
bool is_error_reply(std::string_view reply);

// The code's text ("Bad Request", ... "Unknown Error"; the code is the text before the first "+",
// compared without regard to case), " On Line: " and the text after the "+" ("-1" without one).
std::string error_reply_text(std::string_view reply);
// For an error reply: message := error_reply_text and true; else the message stays and false.
bool map_error_reply(std::string_view reply, std::string& message);
// For an unauthorised reply: message := text and true; else the message stays and false.
bool map_unauthorised_reply(std::string_view reply, std::string_view text, std::string& message);

// Removes every stretch from a "<" to the next ">" after it, both included; a ">" without a "<"
// before it stays.
std::string strip_markup(std::string_view text);
// The message of a failed POST as the player reads it: "Not Connected To Internet" when the five
// characters after the first fifteen are "11004" (a host name that does not resolve), else the
// message as it is.
std::string network_error_text(std::string_view message);

// head := the text before the first separator, tail := the text after it; without one head := the
// text and tail := empty.
void split_first(char separator, std::string_view text, std::string& head, std::string& tail);
// The list emptied, then the heads of repeated split_first at ";" until the tail is empty: ""
// gives no item, "a;;b" gives a, "" and b, "a;" gives a alone.
void split_reply_list(std::string_view text, std::vector<std::string>& list);

// Each byte moved by the digits of sine_digit_text(number) in turn (the first again after the
// last): up (mod 256) to encode, down to decode. Throws vnta::Exception when the number has no
// digits (0) or a digit used is none (an exponent's "e").
std::string digit_scramble(std::string_view text, int32_t number, bool decode);

// The version text as four dotted parts ("1.12.10" -> "1.12.10.0"; a letter ends a part and
// starts the next with its place in the alphabet: "1.12.10 (Steam)" -> "1.12.10.19").
std::string version_to_four_parts(std::string_view version);

// "(" + the decimal value of every UTF-16 code unit, joined by "," + ")": "Ab" -> "(65,98)".
std::string char_code_list(std::u16string_view text);

// The error texts of a request, the same for every caller unless it says otherwise:
// a POST that failed: Error "<strip_markup(network_error_text(message))>";
std::string post_error_text(std::string_view message);
// a reply that is no success: error_reply_text for an error reply, else quoted_reply_text;
std::string reply_error_text(std::string_view reply);
// any reply: Error "<strip_markup(reply)>".
std::string quoted_reply_text(std::string_view reply);

inline constexpr const char* post_out_of_retries = "POST - Out of Retry`s";
inline constexpr uint8_t post_retries_max = 10;
inline constexpr uint32_t post_retry_pause_ms = 100;

struct tpostresult {
    std::string reply;    // the reply body, or the failure's message (never "OK:")
    bool failed = false;  // the POST failed; reply holds the message
};
// Disconnects the client (while it still reports a connection: 10 ms, and again), then posts.
// A connection that the server closed gracefully raises the retry count and, while it is at most
// 10, is posted again after 100 ms; after that the reply is "POST - Out of Retry`s" and the count
// starts again. Success resets the count. Any other failure gives its message.
tpostresult post_with_retries(platform::HttpClient& client, const std::string& url, const platform::HttpForm& form,
                              uint8_t& retry_count);

// The one HTTP client of the game adverts and the league requests (default settings), made at
// its first use. Every request holds web_client_lock for its whole length.
std::mutex& web_client_lock();
platform::HttpClient& web_client();  // with web_client_lock held
void free_web_client();              // at the end of the run (and in tests)

}  // namespace vnta
