#pragma once
// Orders that scripts give to units. They travel the road of the player's orders: each is
// written as one game string (tick, mode, letter, the script's unit list, the order's fields)
// and queued, so every participant of a multiplayer game runs it at the same tick. The mode is
// "+" (append to the tasks) while the engine variable com_queue is set, else ">". A unit list
// with no ids, or with more than 42, sends nothing; so does an order whose number does not fit
// its four-digit field (see order_encoders.hpp). Main thread only.
#include <cstdint>
#include <string_view>

#include "zuve/script_value.hpp"

namespace vnta {

// The ids of a script's unit list (the integer view of each element) as the unit-list field;
// empty when nothing is to be sent.
std::string script_unit_list_text(const tzuvelistitem* units);

void encode_script_order(const tzuvelistitem* units, uint8_t letter);
// " to:" x "," y " "
void encode_script_order_to(const tzuvelistitem* units, uint8_t letter, int32_t x, int32_t y);
// " unit:" unit " "
void encode_script_order_unit(const tzuvelistitem* units, uint8_t letter, int32_t unit);
// " unit:" unit " " " to:" x "," y " "
void encode_script_order_unit_to(const tzuvelistitem* units, uint8_t letter, int32_t unit, int32_t x, int32_t y);
// " unit:" unit "  par:" par " "
void encode_script_order_unit_par(const tzuvelistitem* units, uint8_t letter, int32_t unit, int32_t par);
// label v " "
void encode_script_order_label(const tzuvelistitem* units, uint8_t letter, std::string_view label, int32_t v);
// label a " " b " " c " " d " "
void encode_script_order_label4(const tzuvelistitem* units, uint8_t letter, std::string_view label, int32_t a,
                                int32_t b, int32_t c, int32_t d);
// As encode_script_order_unit, after replacing each armoury, barracks, breastwork or fort of
// the list by its occupants that the list does not name already.
void encode_attack_order_expanded(const tzuvelistitem* units, uint8_t letter, int32_t unit);

// Writes unit u's task list directly (not through the queue): for each element of `tasks`, a
// list [letter (a one-character string), x, y, target unit, parameter 1, parameter 2, repeat
// mark], a node is appended and filled field by field. An empty element appends nothing and
// stops; a letter of another length or fewer than seven items stops with the node kept as far
// as it was filled. False when u names no unit or an element did not fit. A list full at
// unit_task_max nodes takes no more: the rest is logged and left out (false).
bool set_tasks_from_list(int32_t u, const tzuvelistitem* tasks);

}  // namespace vnta
