#pragma once
// Task-list helpers for tests: append an order task and read a unit's list as its letters.
#include <cstdint>
#include <string>

#include "world/task_list.hpp"
#include "world/unit_record.hpp"

namespace vnta::test {

// Appends a task with the letter and target as an order would (plan 1).
inline ttasknode* add_task(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
    ttasknode* n = append_task(u, 1);
    n->letter = letter;
    n->target = target;
    return n;
}

// The letters of the unit's task list, head first.
inline std::string task_letters(pjednotka u) {
    std::string s;
    for (ttasknode* t = u->tasks; t; t = t->next) s += static_cast<char>(t->letter);
    return s;
}

}  // namespace vnta::test
