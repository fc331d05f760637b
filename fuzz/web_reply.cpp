// Fuzzes the readers of the online services' replies; the first byte chooses what the rest is:
//   0: a reply text, read by every convention (statuses, error texts, markup, network errors, the
//      list split, the error forms);
//   1: a master server's list reply: a seed byte (its low four bits + 4, as requests draw it),
//      then the reply, taken by the master-server thread as its list request's answer; each
//      listed address answers a status probe, with the answer's bytes from the end of the input;
//   2: address texts, one a line, parsed as the master server's lists name games;
//   3: version texts and UTF-16 code units (byte pairs) for the four-part version and the
//      character-code list; the scrambler's round trip with a number from the first four bytes.
// Expected failures are vnta::Exception; anything else, and a broken invariant, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/main_ini.hpp"
#include "net/game_start.hpp"
#include "net/master_server.hpp"
#include "net/messages.hpp"
#include "net/session_client.hpp"
#include "net/web_reply.hpp"
#include "platform/error.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

void read_reply(std::string_view text) {
    (void)is_ok_reply(text);
    (void)reply_payload(text);
    check(!(is_unauthorised_reply(text) && is_error_reply(text)));
    const std::string stripped = strip_markup(text);
    check(stripped.size() <= text.size());
    check(strip_markup(stripped).size() <= stripped.size());
    (void)network_error_text(text);
    std::string message = "kept";
    if (map_error_reply(text, message)) check(message.find(" On Line: ") != std::string::npos);
    (void)map_unauthorised_reply(text, "Incorrect Password", message);
    (void)reply_error_text(text);
    (void)post_error_text(text);
    std::vector<std::string> list;
    split_reply_list(text, list);
    check(list.size() <= text.size() + 1);
    std::string head, tail;
    split_first(';', text, head, tail);
    check(head.size() + tail.size() <= text.size());
}

void read_list(std::string_view bytes) {
    if (bytes.empty()) return;
    const int32_t seed = 4 + (uint8_t(bytes[0]) & 15);
    bytes.remove_prefix(1);
    // The answer's body: the last bytes of the input, if there are enough.
    tmultidatagram answer;
    clear_datagram(answer);
    answer.set_type(uint8_t(msg::probe_answer));
    const size_t body = bytes.size() >= probe_answer_size ? probe_answer_size : 0;
    std::memcpy(answer.body(), bytes.data() + bytes.size() - body, body);
    answer.write_pos = datagram_header_size + body;
    seal_datagram(answer);
    bytes.remove_suffix(body);

    master_disabled = true;  // the thread body ends at once: no request leaves the harness
    multi_client_active = true;
    TMasterServerThread owner(multi);
    TMasterServerThread* thread = &owner;
    thread->ReadListReply(std::string(bytes), seed);
    const std::vector<std::string> probes = thread->ProbeList();
    // Probing starts only for a list of pairs; any other reply stops the round.
    check(thread->state() == master_stop || (thread->probing() && !probes.empty() && probes.size() % 2 == 0));
    for (size_t i = 0; i < probes.size() && i < 200; i += 2) {
        const tipv4address address = TMasterServerThread::ParseAddress(probes[i]);
        thread->HandleStatusAnswer(address, answer);
    }
    check(thread->servers.Copy().size() <= master_servers_max);
    for (const tserverentry& e : thread->servers.Copy()) {
        check(e.name.size() <= 20);
        check(e.players <= e.max_players && e.max_players <= 12);
    }
}

void read_addresses(std::string_view text) {
    size_t at = 0;
    for (int n = 0; at <= text.size() && n < 256; ++n) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        const tipv4address a = TMasterServerThread::ParseAddress(line);
        check(a == tipv4address{} || address_to_text(a, false) == line || address_to_text(a, true) == line);
        at = end + 1;
    }
}

void read_versions(std::string_view bytes) {
    const std::string four = version_to_four_parts(bytes);
    size_t dots = 0;
    for (char c : four) dots += c == '.';
    check(dots >= 3);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    const std::string codes = char_code_list(units);
    check(codes.front() == '(' && codes.back() == ')');
    if (bytes.size() >= 4) {
        int32_t number;
        std::memcpy(&number, bytes.data(), 4);
        try {
            const std::string encoded = digit_scramble(bytes.substr(4), number, false);
            check(digit_scramble(encoded, number, true) == bytes.substr(4));
        } catch (const Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] & 3) {
            case 0: read_reply(rest); break;
            case 1: read_list(rest); break;
            case 2: read_addresses(rest); break;
            default: read_versions(rest); break;
        }
    } catch (const Exception&) {
    }
    return 0;
}
