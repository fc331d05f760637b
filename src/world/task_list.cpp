/*
 * Manages two kinds of linked lists hanging from a unit: its tasks, whose head is the current one,
 * and the clear-way requests it owns. Task nodes belong to their list and are deleted on removal,
 * so a node pointer must not be used after that. Where a vehicle's head task changes, its tree is
 * mostly reset to 0 along with it. Requests are also shared through serve_for and a holders count,
 * and are deleted when the last holder lets go. replace_unit_references redirects or clears the
 * pointers other units hold to a unit.
 */
#include "world/task_list.hpp"

#include <algorithm>
#include <climits>

#include "world/def_tuning.hpp"
#include "world/unit_predicates.hpp"
#include "world/world_teardown.hpp"

namespace vnta {

namespace {

bool alive(const tclovek* u) { return u && u->hp > 0; }

// Removes every node aimed at `target` whose letter is not kept; with a replacement, retargets
// every node but those whose letter keeps its target.
void fix_task_targets(pjednotka unit, pjednotka old_unit, pjednotka new_unit, std::string_view keep_letters) {
    // These letters matter with a replacement, where their nodes go on pointing at the old unit;
    // keep_letters is consulted when there is none.
    constexpr std::string_view fixed_letters = "EOUXlr";
    // Walking by the address of the link lets the head and inner nodes be unlinked in the same
    // way.
    ttasknode** link = &unit->tasks;
    bool first = true;
    while (*link) {
        ttasknode* node = *link;
        if (node->target == old_unit) {
            if (new_unit) {
                if (fixed_letters.find(static_cast<char>(node->letter)) == std::string_view::npos) node->target = new_unit;
            } else if (keep_letters.find(static_cast<char>(node->letter)) == std::string_view::npos) {
                *link = node->next;
                delete node;
                // first stays true while nodes are being removed from the front, so the tree is
                // reset only when the current task goes.
                if (first && unit->kind == kind_vehicle) unit->tree = 0;
                // link already leads to the successor; advancing it here would skip a node.
                continue;
            }
        }
        link = &node->next;
        first = false;
    }
}

}  // namespace

ttasknode* new_task_node() { return new ttasknode{}; }

void free_unit_tasks(pjednotka unit) {
    if (!unit) return;
    ttasknode* node = unit->tasks;
    unit->tasks = nullptr;
    while (node) {
        ttasknode* next = node->next;
        delete node;
        node = next;
    }
    if (unit->kind == kind_vehicle) unit->tree = 0;
}

// The node is found by address, and one that is not in this unit's list is neither unlinked nor
// deleted.
void remove_task_node(pjednotka unit, ttasknode* node) {
    if (!unit || !node) return;
    ttasknode** link = &unit->tasks;
    while (*link && *link != node) link = &(*link)->next;
    if (!*link) return;
    if (link == &unit->tasks && unit->kind == kind_vehicle) unit->tree = 0;
    *link = node->next;
    delete node;
}

void drop_current_task(pjednotka unit, bool force) {
    if (!unit || !unit->tasks) return;
    ttasknode* head = unit->tasks;
    constexpr std::string_view one_shot = "^_x~";
    // A cyclic head normally moves to the end: A, B, C becomes B, C, A. Force or a one-shot letter
    // deletes it instead. A lone cyclic node stays in place and remains the current task, though
    // the state below is still reset.
    if (force || !head->cycle || one_shot.find(static_cast<char>(head->letter)) != std::string_view::npos) {
        remove_task_node(unit, head);
    } else if (head->next) {
        unit->tasks = head->next;
        head->next = nullptr;
        ttasknode* last = unit->tasks;
        while (last->next) last = last->next;
        last->next = head;
    }
    unit->state_tick = def_micrologic.nervousness.base;
    unit->task_memo = {-1, -1};
    if (unit->kind == kind_vehicle) unit->tree = 0;
}

void remove_task_with_target(pjednotka unit, pjednotka target, uint8_t letter) {
    if (!unit) return;
    for (ttasknode* node = unit->tasks; node; node = node->next) {
        if (node->letter == letter && node->target == target) {
            // The return must follow at once, since the loop step would read the deleted node.
            remove_task_node(unit, node);
            return;
        }
    }
}

int32_t task_count(const tclovek* unit, int32_t limit) {
    int32_t count = 0;
    if (!unit) return 0;
    // Counting stops at limit, so a caller interested in "at least one" can pass 1 and avoid
    // walking the list.
    for (const ttasknode* node = unit->tasks; node && count < limit; node = node->next) ++count;
    return count;
}

// last must be the true end of the list, or null for an empty list; anything else would cut off
// and leak the nodes behind it. Passing it in lets copy loops append without walking the list each
// time. The unit must not be null.
ttasknode* append_task_after(pjednotka unit, ttasknode* last, int32_t plan) {
    ttasknode* node = new_task_node();
    if (!last) {
        unit->tasks = node;
        // State is set when the list was empty; appending behind existing tasks leaves the unit's
        // state alone.
        if (unit->kind != kind_building) unit->state = 1;
    } else {
        last->next = node;
    }
    unit->plan_flag = static_cast<uint8_t>(plan != 0);
    if (plan == 0) unit->nostop = 0;
    return node;
}

ttasknode* last_task(pjednotka unit) {
    ttasknode* last = unit ? unit->tasks : nullptr;
    while (last && last->next) last = last->next;
    return last;
}

ttasknode* append_task(pjednotka unit, int32_t plan) { return append_task_after(unit, last_task(unit), plan); }

// The new node becomes the current task and the former head follows it. Unlike an append to an
// empty list, this does not touch the unit's state.
ttasknode* push_task(pjednotka unit, int32_t plan) {
    ttasknode* node = new_task_node();
    node->next = unit->tasks;
    unit->tasks = node;
    unit->plan_flag = static_cast<uint8_t>(plan != 0);
    if (plan == 0) unit->nostop = 0;
    if (unit->kind == kind_vehicle) unit->tree = 0;
    return node;
}

bool has_task(pjednotka unit, pjednotka target, uint8_t letter) {
    if (!unit) return false;
    for (const ttasknode* node = unit->tasks; node; node = node->next) {
        if (node->letter == letter && node->target == target) return true;
    }
    return false;
}

ttasknode* set_single_task(pjednotka unit, int32_t plan) {
    // Read before the list is freed; the blank used for an empty list matches neither posture
    // letter below.
    const uint8_t old_letter = unit->tasks ? unit->tasks->letter : ' ';
    free_unit_tasks(unit);
    ttasknode* node = new_task_node();
    unit->tasks = node;
    unit->plan = 0;
    if (unit->kind != kind_building) unit->state = 1;
    unit->plan_flag = static_cast<uint8_t>(plan != 0);
    // Actions 32..34 are broken off here and the attack target dropped, so the old action does not
    // run on under the new task. Other actions are left to continue.
    if (unit->action >= 32 && unit->action <= 34) {
        unit->action = 0;
        unit->action_duration = 2;
        unit->action_progress = 1;
        unit->action_started = 1;
        unit->attack_target = nullptr;
    }
    if (plan == 0) unit->nostop = 0;
    // A posture change in progress stays first.
    if (old_letter == 'c' || old_letter == 'w') push_task(unit, plan)->letter = old_letter;
    if (unit->kind == kind_vehicle) unit->tree = 0;
    // This is the new task's node even when a posture node was pushed in front of it, so callers
    // must fill in this pointer and not unit->tasks.
    return node;
}

namespace {

// The cycle mark is not copied. The plan argument overwrites the destination's plan_flag through
// append_task_after.
ttasknode* append_copy(pjednotka destination, ttasknode* last, const ttasknode& from, int32_t plan) {
    ttasknode* node = append_task_after(destination, last, plan);
    node->letter = from.letter;
    node->x = from.x;
    node->y = from.y;
    node->target = from.target;
    node->param1 = from.param1;
    node->param2 = from.param2;
    return node;
}

}  // namespace

bool copy_tasks(pjednotka source, pjednotka destination, bool clear) {
    if (!source || !destination) return true;
    if (source == destination) {
        if (clear) return true;  // the list copied onto itself, cleared first: as it was
        // The nodes there are now, copied once behind them.
        const int32_t count = task_count(source, INT32_MAX);
        // With 5 nodes and room for 3, the first 3 are copied and the result is false.
        const int32_t room = std::max(0, unit_task_max - count);
        ttasknode* last = last_task(destination);
        const ttasknode* from = source->tasks;
        // The number of copies is fixed beforehand because the list grows while it is read;
        // running to its end would copy the copies.
        for (int32_t i = 0; i < std::min(count, room); ++i, from = from->next) {
            last = append_copy(destination, last, *from, source->plan_flag);
        }
        return count <= room;
    }
    if (clear) free_unit_tasks(destination);
    int32_t count = task_count(destination, INT32_MAX);
    ttasknode* last = last_task(destination);
    for (const ttasknode* node = source->tasks; node; node = node->next) {
        // The nodes copied so far stay in the destination, so false means a shortened list, not an
        // unchanged one.
        if (count >= unit_task_max) return false;
        last = append_copy(destination, last, *node, source->plan_flag);
        ++count;
    }
    return true;
}

// Unlike copy_tasks this does not check unit_task_max. A node is copied before it is removed,
// since the copy reads it.
void move_tasks(pjednotka source, pjednotka destination) {
    if (!source || !destination || source == destination) return;
    ttasknode* last = last_task(destination);
    while (source->tasks) {
        last = append_copy(destination, last, *source->tasks, source->plan_flag);
        remove_task_node(source, source->tasks);
    }
}

void clear_task_cycles(pjednotka unit) {
    if (!unit) return;
    for (ttasknode* node = unit->tasks; node; node = node->next) node->cycle = 0;
}

void set_task_cycles(pjednotka unit) {
    if (!unit) return;
    // A person inside a building gets no cycle; marks already set are left as they are.
    if (unit->kind == kind_person && unit->inside && unit->inside->kind == kind_building) return;
    for (ttasknode* node = unit->tasks; node; node = node->next) node->cycle = 1;
}

// Turns a route into a loop when a move order returns to a place or target already in the list.
// Returns true when it has marked a cycle. A letter other than 'M' or 'a' ends an existing cycle
// instead, provided the head is marked.
bool close_waypoint_cycle(pjednotka unit, int32_t x, bool only_older, uint8_t letter, int32_t y,
                          int32_t attack_target_id) {
    if (!unit || !unit->tasks) return false;
    const auto is_move = [](uint8_t l) { return l == 'M' || l == 'a'; };
    if (!is_move(letter)) {
        if (unit->tasks->cycle) clear_task_cycles(unit);
        return false;
    }
    if (!unit->tasks->next) return false;
    const pjednotka target = attack_target_id != 0 ? unit_by_id(attack_target_id) : nullptr;
    ttasknode* last = unit->tasks;
    while (last->next) last = last->next;
    ttasknode* match = nullptr;
    ttasknode* visited = nullptr;  // the node visited last before the match
    for (ttasknode* node = unit->tasks; node; node = node->next) {
        // With only_older the last node is taken to be the new order, which would otherwise match
        // itself.
        if (only_older && node == last) break;
        // An x of 0 means no position was given, so the target alone can match then.
        const bool same_place = (target && node->target == target) || (x != 0 && node->x == x && node->y == y);
        if (same_place && (node->letter == letter || (is_move(node->letter) && is_move(letter)))) {
            match = node;
            break;
        }
        visited = node;
    }
    // visited is the node before the match, or the last one examined without a match. If it is
    // already cyclic, the order cancels the existing loop.
    if (visited && visited->cycle) {
        clear_task_cycles(unit);
        return false;
    }
    if (!match) return false;
    // The match just before the new node (or the new node itself) makes the whole list a cycle.
    ttasknode* start = match;
    // For A, B, C and a new node at B's place, the cycle starts at B and A is done once. If the
    // new node repeats C, a cycle from C would hold a single place, so the whole list is marked
    // instead.
    if (match == last || (only_older && match->next == last)) start = unit->tasks;
    for (ttasknode* node = start; node; node = node->next) {
        node->cycle = 1;
        if (node->letter == 'M') node->letter = 'a';
    }
    return true;
}

// Redirects pointers from old_unit to new_unit, or clears them when new_unit is null. The old
// unit's id, hp and driver are read on the way, so it must still exist during the call.
void replace_unit_references(pjednotka old_unit, pjednotka new_unit, std::string_view keep_letters) {
    if (!old_unit || old_unit == new_unit) return;
    // The whole world is going: no unit keeps anything to scrub.
    const int32_t last = tearing_down_world() ? 0 : jednotky_max_id;
    for (int32_t id = 1; id <= last; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        if (u->action_ref == old_unit) u->action_ref = new_unit;
        if (u->attack_target == old_unit) u->attack_target = new_unit;
        // A healer is cleared even when there is a replacement.
        if (u->kind == kind_person && u->healer == old_unit) u->healer = nullptr;
        if (u->transport == old_unit) u->transport = new_unit;
        if (u->kind == kind_person && u->tamer == old_unit) {
            // A tiger follows the replacement. Otherwise a living mastodont's living driver takes
            // over as tamer; failing that, a dead tamer is cleared and the colours redone, while a
            // living one stays.
            if (new_unit && u->class_ == class_tiger) {
                u->tamer = new_unit;
            } else if (is_mastodont(old_unit) && old_unit->driver && alive(old_unit) && alive(old_unit->driver)) {
                u->tamer = old_unit->driver;
            } else if (!alive(old_unit)) {
                u->tamer = nullptr;
                recolor_unit_palettes(u);
            }
        }
        // With mode_x at -1, mode_y holds a unit id instead of a row. Without a replacement the
        // pair becomes the unit's own position, so the id of the departed unit is not kept.
        if (u->kind == kind_person && u->mode_x == -1 && u->mode_y == old_unit->id) {
            if (new_unit) {
                u->mode_y = new_unit->id;
            } else {
                u->mode_x = u->x;
                u->mode_y = u->y;
            }
        }
        fix_task_targets(u, old_unit, new_unit, keep_letters);
        if (is_behemoth(u)) {
            for (size_t i = 1; i <= behemoth_parts; ++i) {
                if (u->parts[i] && u->parts[i]->attack_target == old_unit) u->parts[i]->attack_target = new_unit;
            }
        }
    }
    // This runs during world teardown too, when the loop above is skipped.
    if (unit_hooks.replace_in_side_lists) {
        for (int32_t side = 1; side <= 8; ++side) unit_hooks.replace_in_side_lists(side, old_unit, new_unit);
    }
}

// A null owner is allowed and gives a request that is in no list.
tclearwayrequest* new_request(pjednotka owner) {
    auto* request = new tclearwayrequest{};
    request->owner = owner;
    if (owner) {
        request->next = owner->request;
        owner->request = request;
    }
    return request;
}

// Unlinks the request from its owner and, with free set, deletes it. With free clear the caller
// keeps the memory and must see to it; holders is not consulted here.
void free_request(tclearwayrequest* request, bool free) {
    if (!request) return;
    if (pjednotka owner = request->owner) {
        tclearwayrequest** link = &owner->request;
        while (*link && *link != request) link = &(*link)->next;
        if (*link) *link = request->next;
    }
    request->next = nullptr;
    request->owner = nullptr;
    if (free) delete request;
}

void release_request(pjednotka unit) {
    if (!unit || !unit->serve_for) return;
    tclearwayrequest* request = unit->serve_for;
    // Cleared before the count drops, so the unit keeps no pointer to a request that may be
    // deleted next. With 2 holders the first release leaves 1; the second reaches 0 and deletes
    // the request.
    unit->serve_for = nullptr;
    if (--request->holders <= 0) free_request(request, true);
}

// Ends both roles of the unit: as owner of requests and as holder of one. Requests still held by
// others lose their owner and live on until their last holder calls release_request.
void clear_unit_task_owners(pjednotka unit) {
    if (!unit) return;
    tclearwayrequest* request = unit->request;
    unit->request = nullptr;
    while (request) {
        // Saved first, because next is cleared and the request may be deleted below.
        tclearwayrequest* next = request->next;
        request->owner = nullptr;
        request->next = nullptr;
        // Nobody holds it: nobody would ever free it.
        if (request->holders <= 0) delete request;
        request = next;
    }
    // Comes last, so that a request the unit both owns and holds survives the loop by its holder
    // count and is then deleted here if no other holder remains.
    release_request(unit);
}

}  // namespace vnta
