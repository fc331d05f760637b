#pragma once
// The one place where the sender of an order is checked against the side it acts for: every
// listed unit, and the side of a side-option or side-attitude string, passes through it, and so
// does a string that speaks for a player (the checksum record). The rule is the multiplayer
// host's; while `sender_side_rule` is empty every sender may order every side (single player,
// and script orders for computer sides). Main thread only.
#include <cstdint>
#include <functional>

namespace vnta {

extern std::function<bool(int32_t sender_player, int32_t side)> sender_side_rule;
bool sender_may_order_side(int32_t sender_player, int32_t side);
// While the rule is on, only that player may send a string that speaks for it; a refused string
// is logged on channel 7.
bool sender_may_report_for_player(int32_t sender_player, int32_t player);

}  // namespace vnta
