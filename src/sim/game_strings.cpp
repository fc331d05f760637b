#include "sim/game_strings.hpp"

#include <cstdint>
#include <cstdio>

#include "base/log_channels.hpp"
#include "world/multi_def.hpp"
#include "sim/game_string_interpreter.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tgamestringitem* order_queue_head = nullptr;
tgamestringitem* order_queue_tail = nullptr;

std::function<void(std::string_view)> send_game_string_hook;
std::function<bool(std::string&, size_t, int32_t&)> fetch_game_string_hook;
std::function<bool()> wait_for_tick_hook;
std::function<void(uint16_t)> multi_key_hook;
std::function<void()> multi_frame_hook;
std::function<void()> after_game_hook;

void queue_game_string(std::string_view text) {
    text = text.substr(0, game_string_max);
    if (multiplayer) {
        if (send_game_string_hook) {
            send_game_string_hook(text);
            return;
        }
        log_write(log_channel_multi, "No sender for a game string in a multiplayer game; queued locally: \"" +
                                         std::string(text) + "\"");
    }
    auto* item = new tgamestringitem{std::string(text), game_tick, nullptr};
    if (order_queue_tail) {
        order_queue_tail->next = item;
    } else {
        order_queue_head = item;
    }
    order_queue_tail = item;
}

bool next_game_string(std::string& destination, size_t max_length) {
    tgamestringitem* item = order_queue_head;
    if (!item || item->due_tick > game_tick) return false;
    destination.assign(item->text, 0, std::min(max_length, item->text.size()));
    order_queue_head = item->next;
    if (!order_queue_head) order_queue_tail = nullptr;
    delete item;
    return true;
}

void clear_game_strings() {
    while (order_queue_head) {
        tgamestringitem* next = order_queue_head->next;
        delete order_queue_head;
        order_queue_head = next;
    }
    order_queue_tail = nullptr;
}

void execute_queued_game_strings() {
    static std::string text;  // kept, so that draining allocates nothing once it has grown
    if (!multiplayer) {
        // Only the strings queued before this drain began: a string queued while draining (an
        // order given by a handler of the Command event) waits for the next drain, so a handler
        // that orders cannot keep the drain going for ever.
        const tgamestringitem* last = order_queue_tail;
        while (last) {
            const bool was_last = order_queue_head == last;
            if (!next_game_string(text, game_string_max)) break;
            execute_game_string(text, local_player_number.load());
            if (was_last) break;
        }
        return;
    }
    if (!fetch_game_string_hook) return;
    int32_t sender = game_string_sender_unknown;
    while (fetch_game_string_hook(text, game_string_max, sender)) {
        if (!text.empty()) execute_game_string(text, sender);
        sender = game_string_sender_unknown;
    }
}

std::string game_string_tick_field() {
    return int_to_6digits(game_tick % 1000000 + (game_tick < 0 ? 1000000 : 0));
}

namespace {

std::string fixed_digits(uint32_t value, int width, uint32_t limit) {
    if (value > limit) return {};
    char digits[12];
    std::snprintf(digits, sizeof digits, "%0*u", width, static_cast<unsigned>(value));
    return digits;
}

}  // namespace

// Nothing for a value outside 0..9999 (never wrapped to its low digits); the order writers
// refuse and log the order that would carry it.
std::string int_to_4digits(int32_t value) {
    return value < 0 ? std::string() : fixed_digits(static_cast<uint32_t>(value), 4, 9999);
}

std::string int_to_6digits(int32_t value) {
    return value < 0 ? std::string() : fixed_digits(static_cast<uint32_t>(value), 6, 999999);
}

std::string int_to_10digits(int32_t value) { return fixed_digits(static_cast<uint32_t>(value), 10, UINT32_MAX); }

char order_mode_char(bool append) { return append ? '+' : '>'; }

}  // namespace vnta
