#pragma once
// A script's event log read back: the list of [event, unit, tick] triples that `on` handlers
// append to, as a script prints it.
#include <cstdint>
#include <string>
#include <vector>

namespace vnta::test {

struct tloggedevent {
    int32_t event = 0;
    int32_t unit = 0;
    int32_t tick = 0;
    bool operator==(const tloggedevent&) const = default;
};

inline std::vector<tloggedevent> parse_event_log(const std::string& text) {
    std::vector<int32_t> numbers;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '-' || (text[at] >= '0' && text[at] <= '9')) {
            size_t used = 0;
            numbers.push_back(std::stoi(text.substr(at), &used));
            at += used;
        } else {
            ++at;
        }
    }
    std::vector<tloggedevent> events;
    for (size_t i = 0; i + 2 < numbers.size(); i += 3) events.push_back({numbers[i], numbers[i + 1], numbers[i + 2]});
    return events;
}

}  // namespace vnta::test
