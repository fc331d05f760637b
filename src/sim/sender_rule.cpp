/*
 * Decides whether a player's order or report is accepted, by asking the replaceable
 * sender_side_rule.
 */
#include "sim/sender_rule.hpp"

#include <string>

#include "base/log_channels.hpp"

namespace vnta {

std::function<bool(int32_t, int32_t)> sender_side_rule;

bool sender_may_order_side(int32_t sender_player, int32_t side) {
    return !sender_side_rule || sender_side_rule(sender_player, side);
}

bool sender_may_report_for_player(int32_t sender_player, int32_t player) {
    // With a rule set, a player may speak for itself only; the rule function is not called here,
    // its presence is enough.
    if (!sender_side_rule || sender_player == player) return true;
    log_write(log_channel_multi, "Game string of player " + std::to_string(player) + " from player " +
                                     std::to_string(sender_player) + " dropped");
    return false;
}

}  // namespace vnta
