// The web replies' conventions: statuses, error texts, markup, lists, the digit scrambler, the
// four-part version and the character-code list; and the POST with its retries over a scripted
// client.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "net/sock_thread.hpp"
#include "net/web_reply.hpp"
#include "platform/error.hpp"

namespace vnta {
namespace {

// The reply helpers get literal texts, mostly in tables, and have to give back exact strings,
// since the results are shown to the player or taken apart further. A reply is first sorted by its
// leading characters, then a coded error is mapped to its text, and what is left loses its markup
// and is put in quotes. ERR401 is kept apart from the other errors all the way, so that the caller
// can supply its own message. The retry test drives post_with_retries over a client that plays
// back outcomes and counts the tries, without a network.
TEST(WebReply, StatusesAreReadFromTheFirstCharactersExactly) {
    struct Case {
        const char* reply;
        bool ok, unauthorised, error;
    };
    for (const Case& c : std::vector<Case>{{"OK:", true, false, false},
                                          {"OK:payload", true, false, false},
                                          {"ok:", false, false, false},
                                          {"OK", false, false, false},
                                          {"ERR401", false, true, false},
                                          {"ERR401+3", false, true, false},
                                          {"ERR404+17", false, false, true},
                                          {"ERR", false, false, true},
                                          {"err404", false, false, false},
                                          {"", false, false, false}}) {
        EXPECT_EQ(is_ok_reply(c.reply), c.ok) << c.reply;
        EXPECT_EQ(is_unauthorised_reply(c.reply), c.unauthorised) << c.reply;
        EXPECT_EQ(is_error_reply(c.reply), c.error) << c.reply;
    }
    EXPECT_EQ(reply_payload("OK:"), "");
    EXPECT_EQ(reply_payload("OK:a;b"), "a;b");
}

TEST(WebReply, ErrorCodesBecomeTheirTextsWithTheLine) {
    // What stands before the first plus is the code; the rest is copied as text and not read as a
    // number, which is why "1+2" survives below. Without a plus the line is -1.
    EXPECT_EQ(error_reply_text("ERR404+17"), "Incorrect Mod Version On Line: 17");
    EXPECT_EQ(error_reply_text("ERR404"), "Incorrect Mod Version On Line: -1");
    EXPECT_EQ(error_reply_text("ERR999+2"), "Unknown Error On Line: 2");
    EXPECT_EQ(error_reply_text("Err403+1+2"), "Unsupported Mod On Line: 1+2");  // the code's case is ignored
    // The last row shows that the whole code has to match: "ERR404x" begins like a known code and
    // still gets the unknown text.
    const std::vector<std::pair<const char*, const char*>> table = {
        {"ERR400", "Bad Request"},           {"ERR401", "Unauthorised"},          {"ERR402", "Incompatible Version"},
        {"ERR403", "Unsupported Mod"},       {"ERR404", "Incorrect Mod Version"}, {"ERR500", "Internal Server Error"},
        {"ERR503", "Service Unavailable"},   {"ERR404x", "Unknown Error"}};
    for (const auto& [code, text] : table) EXPECT_EQ(error_reply_text(code), std::string(text) + " On Line: -1");

    // A mapping that does not apply returns false and leaves the message as it was, so mappings
    // can be tried one after another on the same string.
    std::string message = "kept";
    EXPECT_FALSE(map_error_reply("ERR401", message));
    EXPECT_FALSE(map_error_reply("OK:", message));
    EXPECT_EQ(message, "kept");
    EXPECT_TRUE(map_error_reply("ERR500+9", message));
    EXPECT_EQ(message, "Internal Server Error On Line: 9");
    EXPECT_FALSE(map_unauthorised_reply("ERR402", "Incorrect Password", message));
    EXPECT_TRUE(map_unauthorised_reply("ERR401", "Incorrect Password", message));
    EXPECT_EQ(message, "Incorrect Password");
}

TEST(WebReply, MarkupIsStrippedAndALoneClosingBracketStays) {
    EXPECT_EQ(strip_markup("<b>x</b>"), "x");
    EXPECT_EQ(strip_markup("a>b"), "a>b");
    EXPECT_EQ(strip_markup("<html><body>Service <i>down</i></body></html>"), "Service down");
    // Without a closing bracket nothing is removed, so plain text with a comparison sign survives.
    EXPECT_EQ(strip_markup("a<b"), "a<b");
    // The cut goes from the first character through the bracket after b and leaves "c>", whose
    // bracket has no partner any more.
    EXPECT_EQ(strip_markup("<a<b>c>"), "c>");  // the first "<" pairs with the next ">"
    EXPECT_EQ(strip_markup("x<>y<unclosed"), "xy<unclosed");
    EXPECT_EQ(strip_markup(""), "");
}

TEST(WebReply, NetworkErrorsOfAnUnknownHostReadNotConnected) {
    EXPECT_EQ(network_error_text("Socket Error # 11004\r\nCould not resolve host: x"), "Not Connected To Internet");
    EXPECT_EQ(network_error_text("Socket Error # 11004"), "Not Connected To Internet");
    EXPECT_EQ(network_error_text("Socket Error # 10061\r\nRefused"), "Socket Error # 10061\r\nRefused");
    // The bare number is not enough; the socket error wording in front of it is needed.
    EXPECT_EQ(network_error_text("11004"), "11004");
    // The known socket error is replaced as a whole, so the markup on its second line is gone
    // before the text is put in quotes.
    EXPECT_EQ(post_error_text("Socket Error # 11004\r\n<b>x</b>"), "Error \"Not Connected To Internet\"");
    EXPECT_EQ(post_error_text("Read <i>timed</i> out."), "Error \"Read timed out.\"");
    // A coded reply is mapped and stays without quotes, while other text is stripped and quoted.
    // quoted_reply_text below skips the mapping and quotes the code itself.
    EXPECT_EQ(reply_error_text("ERR403"), "Unsupported Mod On Line: -1");
    EXPECT_EQ(reply_error_text("<p>Gone</p>"), "Error \"Gone\"");
    EXPECT_EQ(quoted_reply_text("ERR403"), "Error \"ERR403\"");
}

TEST(WebReply, ListsSplitAtSemicolonsWithoutAnEmptyLastItem) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // A semicolon ends an item instead of separating two. So ";" gives one empty item, "a;" gives
    // one item, and the empty text gives none.
    for (const Case& c : std::vector<Case>{{"", {}},
                                          {"a;;b", {"a", "", "b"}},
                                          {"a;", {"a"}},
                                          {";", {""}},
                                          {"a;b;", {"a", "b"}},
                                          {"one", {"one"}}}) {
        // The old item proves that the list is replaced and not added to.
        std::vector<std::string> list = {"stale"};
        split_reply_list(c.text, list);
        EXPECT_EQ(list, c.items) << c.text;
    }
    std::string head, tail;
    split_first(';', "a;b;c", head, tail);
    EXPECT_EQ(head, "a");
    EXPECT_EQ(tail, "b;c");
    // The tail still holds "b;c" from the call before, so the check also shows that it is emptied
    // when there is no separator.
    split_first(';', "abc", head, tail);
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(tail, "");
}

TEST(WebReply, DigitScrambleRoundTripsAndWrapsPast255) {
    // |sin 1| = 0.841470984807897: the digits 841479848.
    EXPECT_EQ(sine_digit_text(1), "841479848");
    // The length is given because the text starts with a zero byte. The literal is split before
    // "ab", as a and b are hex digits and would be drawn into the escape.
    const std::string plain("\x00\x01\xFA\xFF" "ab", 6);
    const std::string encoded = digit_scramble(plain, 1, false);
    // The digits 8, 4, 1, 4, 7, 9 are added byte by byte: 00 becomes 08, 01 becomes 05, FA becomes
    // FB, a plus 7 is h, and b plus 9 is k.
    EXPECT_EQ(encoded, std::string("\x08\x05\xFB\x03" "hk", 6));  // 0xFF + 4 wraps to 0x03
    EXPECT_EQ(digit_scramble(encoded, 1, true), plain);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    // The numbers reach both ends of the 32-bit range. The lowest is written as a subtraction
    // because its positive part does not fit an int literal.
    for (int32_t n : {1, 4, 13, -7, 2147483647, -2147483647 - 1})
        EXPECT_EQ(digit_scramble(digit_scramble(all, n, false), n, true), all) << n;
    // The digits start again after the ninth.
    const std::string ten = digit_scramble(std::string(10, '\0'), 1, false);
    // Zero bytes encode to the bare digits, so both positions hold 8.
    EXPECT_EQ(ten[9], ten[0]);
    EXPECT_EQ(digit_scramble("", 5, false), "");
    // The number 0 has no digits: the scrambler fails, whatever the text.
    EXPECT_EQ(sine_digit_text(0), "");
    EXPECT_THROW(digit_scramble("abc", 0, false), Exception);
    EXPECT_THROW(digit_scramble("", 0, true), Exception);
}

TEST(WebReply, VersionsBecomeFourParts) {
    EXPECT_EQ(version_to_four_parts("1.12.10"), "1.12.10.0");
    EXPECT_EQ(version_to_four_parts("1.12.10 (Steam)"), "1.12.10.19");
    EXPECT_EQ(version_to_four_parts("1.0.0.0"), "1.0.0.0");
    EXPECT_EQ(version_to_four_parts("2"), "2.0.0.0");
    // The letter ends the second part and becomes a number part of its own: 1, 09 and 2, filled up
    // with one zero. The leading zero of 09 is kept.
    EXPECT_EQ(version_to_four_parts("1.09b"), "1.09.2.0");
    // The empty text counts as one empty part, followed by three zeros.
    EXPECT_EQ(version_to_four_parts(""), ".0.0.0");
}

TEST(WebReply, CharacterCodesAreListedInBrackets) {
    EXPECT_EQ(char_code_list(u"Ab"), "(65,98)");
    EXPECT_EQ(char_code_list(u""), "()");
    // Codes are decimal, 0x010D being 269. The semicolon is listed as 59, so no character of the
    // text can be mistaken for the list's own punctuation.
    EXPECT_EQ(char_code_list(u"\u010D;"), "(269,59)");
}

// A client whose POSTs give the scripted outcomes in turn ("!" + text: fails with the text).
class ScriptedClient : public platform::HttpClient {
public:
    explicit ScriptedClient(std::deque<std::string> outcomes) : outcomes_(std::move(outcomes)) {}
    // Once the script is used up, further POSTs succeed with "OK:".
    std::string post_form(const std::string&, const platform::HttpForm&) override {
        ++posts;
        // Counted before the connection is marked as up, so it catches a POST sent over one left
        // from an earlier try.
        if (connected_) ++posts_while_connected;
        const std::string next = outcomes_.empty() ? std::string("OK:") : outcomes_.front();
        if (!outcomes_.empty()) outcomes_.pop_front();
        // Set before the throw, so a failed POST leaves the connection up too and the next try has
        // to close it.
        connected_ = true;
        if (!next.empty() && next[0] == '!') throw platform::EHttpError(next.substr(1));
        return next;
    }
    bool connected() const override { return connected_; }
    void disconnect() override {
        // The first disconnect of a POST leaves the connection up once: the caller waits and tries again.
        if (stubborn_ && connected_) {
            // Used up once in the client's life. A disconnect with nothing connected does not
            // spend it.
            stubborn_ = false;
            return;
        }
        connected_ = false;
    }
    int posts = 0, posts_while_connected = 0;
    bool stubborn_ = true;

private:
    std::deque<std::string> outcomes_;
    bool connected_ = false;
};

TEST(WebReply, GracefulClosesAreRetriedTenTimesThenGiveUp) {
    const std::string closed = std::string("!") + platform::http_closed_gracefully;
    ScriptedClient client(std::deque<std::string>(12, closed));
    // The counter belongs to the caller and is handed to every call, so its value after giving up
    // matters to the next POST.
    uint8_t retries = 0;
    tpostresult r = post_with_retries(client, "http://x/", {}, retries);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.reply, "POST - Out of Retry`s");
    // One first try and ten retries use eleven of the twelve scripted closes.
    EXPECT_EQ(client.posts, 11);
    // This holds although the client ignores one disconnect, so the connection has to be checked
    // again before posting.
    EXPECT_EQ(client.posts_while_connected, 0);  // every try disconnected first
    EXPECT_EQ(retries, 0);
    // The twelfth close, then a reply: the count starts again and the reply stands.
    r = post_with_retries(client, "http://x/", {}, retries);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.reply, "OK:");
    // The second call meets the last scripted close, retries once and gets "OK:" from the empty
    // script: 11 and 2 make 13.
    EXPECT_EQ(client.posts, 13);

    // The "OK:" behind the failure would be reached by a retry. The failure's text comes back
    // unchanged, with its line break and without the mapping for unknown hosts.
    ScriptedClient other({"!Socket Error # 11004\r\nno host", "OK:"});
    r = post_with_retries(other, "http://x/", {}, retries);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.reply, "Socket Error # 11004\r\nno host");
    EXPECT_EQ(other.posts, 1);  // other failures are not retried
}

TEST(WebReply, WithoutABackendEveryPostFails) {
    platform::set_http_backend({});
    // Without a backend a client object is still made; the failure comes with the POST and not
    // here.
    auto client = platform::make_http_client({});
    EXPECT_THROW(
        {
            try {
                client->post_form("http://127.0.0.1:1/", {{"ACTION", "GETMYIP"}});
            } catch (const platform::EHttpError& e) {
                // The message is checked here and the exception thrown on, so that the outer check
                // still sees its type.
                EXPECT_STREQ(e.what(), "No HTTP client");
                throw;
            }
        },
        platform::EHttpError);
}

}  // namespace
}  // namespace vnta
