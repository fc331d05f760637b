#include "sim/game_strings.hpp"

#include <cstdio>

#include "base/log_channels.hpp"
#include "sim/multi_def.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/sim_globals.hpp"

namespace vnta {

tgamestringitem* order_queue_head = nullptr;
tgamestringitem* order_queue_tail = nullptr;

std::function<void(std::string_view)> send_game_string_hook;
std::function<bool(std::string&, size_t)> fetch_game_string_hook;
std::function<bool()> wait_for_tick_hook;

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
        while (next_game_string(text, game_string_max)) execute_game_string(text, local_player_number.load());
        return;
    }
    if (!fetch_game_string_hook) return;
    while (fetch_game_string_hook(text, game_string_max)) {
        if (!text.empty()) execute_game_string(text, game_string_sender_unknown);
    }
}

std::string game_string_tick_field() {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", static_cast<int>(game_tick % 1000000 + (game_tick < 0 ? 1000000 : 0)));
    return digits;
}

}  // namespace vnta
