/*
 * Edits script list chains through references to their heads, keeps the 1-based fixed lists within
 * their bounds, and writes and reads both in the saved game. The save functions put a count or a
 * kind first, and the matching load functions check that number before they build on it. Strength
 * records are filled unit by unit, from health and properties to three components and then to row
 * and total sums. strength_ratio compares two such records through the shared weight vectors
 * strength_w1 and strength_w2, which keep their values after the call, so a reader of them depends
 * on which comparison ran last.
 */
#include "groups/group_command_helpers.hpp"

#include <cmath>

#include "base/save_stream.hpp"
#include "platform/program_profile.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// ---- Integer lists in script list chains ----

int32_t list_length(const tzuvelistitem* head) {
    int32_t n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

// The next pointer is read before the element is released, as the element must not be touched
// afterwards. The head moves along with the loop, so it ends nil and the list can be filled again
// at once.
void free_list_elements(tzuvelistitem*& head) {
    while (head) {
        tzuvelistitem* next = head->next;
        finalize_var(head->value);
        release_list_item(head);
        head = next;
    }
}

bool list_contains_int(int32_t value, const tzuvelistitem* head) {
    for (; head; head = head->next)
        if (get_var_int(head->value) == value) return true;
    return false;
}

namespace {

tzuvelistitem* int_item(int32_t value) {
    tzuvelistitem* item = new_list_item();
    set_var_int(item->value, value);
    return item;
}

// Line breaks of the list forms: before the values when more than 4, before every 20th value.
void save_values(int32_t count, auto value_at) {
    // Four values stay on the line of the count, while five start a new line; with 45 values there
    // are further breaks before the 20th and the 40th. value_at is called once per value with
    // rising 1-based positions, and save_list relies on that order.
    save_int(count);
    if (count > 0) {
        if (count > 4) save_newline();
        for (int32_t i = 1; i <= count; ++i) {
            if (i % 20 == 0) save_newline();
            save_int(value_at(i));
        }
    }
    save_newline();
}

int32_t load_list_count(int32_t capacity) {
    const int32_t count = load_int();
    // The count is checked before a caller uses it as a loop bound or an index, so a damaged save
    // ends in a load error and not in a write past a list.
    if (count < 0 || count > capacity)
        raise_load_error("List count " + std::to_string(count) + " outside 0.." + std::to_string(capacity));
    return count;
}

}  // namespace

// The target is freed before the source is read, so the source must not be the target's own chain.
void copy_list_as_ints(const tzuvelistitem* source, tzuvelistitem*& target) {
    free_list_elements(target);
    // tail holds the address of the link to fill next, first the head itself and then the next
    // field of the newest element. That keeps the order of the source and needs no special case
    // for the first element.
    tzuvelistitem** tail = &target;
    for (int32_t n = 0; source && n < list_capacity; source = source->next, ++n) {
        *tail = int_item(get_var_int(source->value));
        tail = &(*tail)->next;
    }
}

void list_push_int(int32_t value, tzuvelistitem*& head) {
    tzuvelistitem* item = int_item(value);
    item->next = head;
    head = item;
}

bool list_remove_int_found(int32_t value, tzuvelistitem*& head) {
    // at points to the link that leads to the current element, so unlinking the first element
    // works like unlinking a later one.
    for (tzuvelistitem** at = &head; *at; at = &(*at)->next) {
        tzuvelistitem* item = *at;
        // The stored type must be integer here, whereas list_contains_int compares the integer
        // view of an element whatever its type. Chains built by int_item satisfy both.
        if (item->value.type != zuve_integer || item->value.word != value) continue;
        *at = item->next;
        finalize_var(item->value);
        release_list_item(item);
        return true;
    }
    return false;
}

void list_remove_int(int32_t value, tzuvelistitem*& head) { list_remove_int_found(value, head); }

void save_list(const tzuvelistitem* head) {
    const tzuvelistitem* cursor = head;
    // The callback ignores the position it is given and steps its own cursor, so the chain is
    // walked once and not searched from the head for each value.
    save_values(list_length(head), [&cursor](int32_t) {
        const int32_t v = get_var_int(cursor->value);
        cursor = cursor->next;
        return v;
    });
}

void load_list(tzuvelistitem*& head) {
    // The old chain goes before the count is read, so a refused count leaves an empty list.
    // Elements are linked as they are made, so a load that breaks off later leaves those read so
    // far reachable from the head.
    free_list_elements(head);
    const int32_t count = load_list_count(list_capacity);
    tzuvelistitem** tail = &head;
    for (int32_t i = 0; i < count; ++i) {
        *tail = int_item(load_int());
        tail = &(*tail)->next;
    }
}

// ---- Fixed integer lists ----

void intlist_add(tintlist& list, int32_t value) {
    // With 199 entries the new value goes to index 200, the last one; with 200 the call changes
    // nothing and gives the caller no sign of it.
    if (list.count < 0 || list.count >= intlist_capacity) return;
    list.values[static_cast<size_t>(++list.count)] = value;
}

bool intlist_contains(int32_t value, const tintlist& list) {
    // The second bound keeps the search inside the array even when count holds more than the
    // capacity.
    for (int32_t i = 1; i <= list.count && i <= intlist_capacity; ++i)
        if (list.values[static_cast<size_t>(i)] == value) return true;
    return false;
}

bool intlist_delete_at(int32_t position, tintlist& list) {
    if (position < 1 || position > list.count || position > intlist_capacity) return false;
    // Deleting position 2 of 5, 7, 9 moves the 9 down and leaves 5, 9 with a count of 2. The order
    // of the rest is kept, so positions after the deleted one drop by one.
    for (int32_t i = position; i < list.count; ++i)
        list.values[static_cast<size_t>(i)] = list.values[static_cast<size_t>(i + 1)];
    --list.count;
    return true;
}

bool intlist_remove(int32_t value, tintlist& list) {
    for (int32_t i = 1; i <= list.count && i <= intlist_capacity; ++i)
        if (list.values[static_cast<size_t>(i)] == value) return intlist_delete_at(i, list);
    return false;
}

bool intlist_add_unique(int32_t value, tintlist& list) {
    if (intlist_contains(value, list)) return true;
    // A full list ignores the value, yet the answer is still false, so false means "was not
    // present" and not "was stored".
    intlist_add(list, value);
    return false;
}

bool intlist_add_unique_bounded(int32_t value, tintlist& list) {
    if (list.count > intlist_capacity) return false;
    return intlist_add_unique(value, list);
}

// The old values stay in the array, but the functions here read no further than count.
void intlist_clear(tintlist& list) { list.count = 0; }

void save_intlist(const tintlist& list) {
    save_values(list.count, [&list](int32_t i) { return list.values[static_cast<size_t>(i)]; });
}

void load_intlist(tintlist& list) {
    const int32_t count = load_list_count(intlist_capacity);
    // The count stays 0 until the last value is in, so a load error midway leaves an empty list
    // and not a half-filled one.
    list.count = 0;
    for (int32_t i = 1; i <= count; ++i) list.values[static_cast<size_t>(i)] = load_int();
    list.count = count;
}

// ---- Optional values ----

void save_opt_value(int32_t value) {
    // Negative values share one form: -7 is written as a single 0 and comes back as -1.
    if (value < 0) {
        save_int(0);
        return;
    }
    save_int(1);
    save_int(value);
}

void load_opt_value(int32_t& target) {
    const int32_t flag = load_int();
    if (flag == 0) target = -1;
    else if (flag == 1) target = load_int();
    // The editor stops on a corrupt save; the game leaves the target as it was.
    else if (program_profile() == ProgramProfile::editor) raise_load_error("Load error.");
}

// ---- Places ----

void place_from_var(tplace& place, const tzuvevalue& value) {
    // The reset comes first, so a list with fewer than three elements leaves place_none, and
    // unit_in_place then answers false for it.
    place = tplace{};
    if (value.type == zuve_list) {
        const tzuvelistitem* e = value.payload.first;
        if (e && e->next && e->next->next) {
            place.kind = place_circle;
            place.x = get_var_int(e->value);
            place.y = get_var_int(e->next->value);
            place.radius = get_var_int(e->next->next->value);
        }
        return;
    }
    place.kind = place_area;
    place.area = get_var_int(value);
}

bool unit_in_place(const tclovek* unit, const tplace& place) {
    if (!unit) return false;
    const tclovek* at = unit->kind == kind_person && unit->inside ? unit->inside : unit;
    switch (place.kind) {
        case place_area: return hex_in_area(place.area, at->x, at->y);
        // The edge belongs to the circle: at radius 3 a unit three hexes away is inside.
        case place_circle: return hex_distance(place.x, place.y, at->x, at->y) <= place.radius;
        default: return false;
    }
}

void save_place(const tplace& place) {
    save_int(place.kind);
    if (place.kind == place_area) {
        save_int(place.area);
    } else if (place.kind == place_circle) {
        save_int(place.x);
        save_int(place.y);
        save_int(place.radius);
    }
}

void save_place_kw(uint8_t keyword, const tplace& place) {
    save_keyword(keyword);
    save_place(place);
}

void load_place(tplace& place) {
    place = tplace{};
    const int32_t kind = load_int();
    // The range is checked before the cast to 8 bits, which would turn 256 into 0 and pass it off
    // as no place.
    if (kind < 0 || kind > place_circle) raise_load_error("Place kind " + std::to_string(kind) + " outside 0..2");
    place.kind = static_cast<uint8_t>(kind);
    if (kind == place_area) {
        place.area = load_int();
    } else if (kind == place_circle) {
        place.x = load_int();
        place.y = load_int();
        place.radius = load_int();
    }
}

// ---- Strength ----

tunitproperties (*unit_properties_hook)(pjednotka unit) = get_unit_properties;
std::array<double, 3> strength_w1{1.0 / 3, 1.0 / 3, 1.0 / 3};
std::array<double, 3> strength_w2{};

void reset_strength_weights() {
    strength_w1 = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    strength_w2 = {};
}

void clear_strength(tstrength& s) { s = tstrength{}; }

// With speed 20 and sight and range 10 the root is 1, so armour 100 gives a base of 100. Health
// 1000 then weighs 820 * 100 / 820 = 100, health 590 weighs 50, and health 250 or less weighs 0.
// An attack value of 3 against a class turns the weight of 50 into 150.
std::array<int32_t, 3> strength_components(int32_t health, const tunitproperties& p) {
    // Speed, sight and range count as at least 5, because a zero in one of them would make the
    // whole product zero. Armour has no such floor, so armour 0 gives no strength.
    const double p1 = p.speed < 5 ? 5 : p.speed;
    const double p2 = p.armour;
    const double p3 = p.sight < 5 ? 5 : p.sight;
    const double p4 = p.range < 5 ? 5 : p.range;
    const double raw = std::sqrt(std::sqrt(p3 / 10) * (p1 / 20 * p4 / 10)) * p2;
    const auto base = static_cast<int64_t>(std::nearbyint(raw));
    const int64_t weight = health > 250 ? (static_cast<int64_t>(health) - 180) * base / 820 : 0;
    std::array<int32_t, 3> out{};
    for (size_t c = 0; c < 3; ++c) out[c] = static_cast<int32_t>(weight * p.attack[c + 1]);
    return out;
}

std::array<int32_t, 3> unit_strength(pjednotka unit) {
    const tunitproperties p = unit_properties_hook ? unit_properties_hook(unit) : tunitproperties{};
    return strength_components(unit->hp, p);
}

void add_strength(tstrength& s, int32_t unit_class, const std::array<int32_t, 3>& components) {
    if (unit_class < 1 || unit_class > 3) return;
    auto& row = s.reff[static_cast<size_t>(unit_class - 1)];
    // Components 10, 20, 30 for class 2 go to row index 1, and both its ceff and sum grow by 60.
    // Updating the three levels together keeps ceff equal to the row sums.
    int64_t total = 0;
    for (size_t c = 0; c < 3; ++c) {
        row[c] = static_cast<int32_t>(static_cast<int64_t>(row[c]) + components[c]);
        total += components[c];
    }
    s.ceff[static_cast<size_t>(unit_class - 1)] =
        static_cast<int32_t>(s.ceff[static_cast<size_t>(unit_class - 1)] + total);
    s.sum = static_cast<int32_t>(s.sum + total);
}

void add_unit_strength(tstrength& s, pjednotka unit) {
    const int32_t cls = unit_body_class(unit);
    // The class is tested before unit_strength runs, so a unit that would not be counted costs no
    // property lookup.
    if (cls < 1 || cls > 3) return;
    add_strength(s, cls, unit_strength(unit));
}

namespace {

// w_out[j] = sum over c of reff[j][c] * w_in[c], normalised to a sum of 1 (all 0 for a sum of 0).
void weigh(const tstrength& s, const std::array<double, 3>& w_in, std::array<double, 3>& w_out) {
    double total = 0;
    std::array<double, 3> v{};
    for (size_t j = 0; j < 3; ++j) {
        for (size_t c = 0; c < 3; ++c) v[j] += static_cast<double>(s.reff[j][c]) * w_in[c];
        total += v[j];
    }
    for (size_t j = 0; j < 3; ++j) w_out[j] = total == 0 ? 0.0 : v[j] / total;
}

// Adds up the rows of each column, giving the whole side's strength against one target class, and
// weights it by that class's share in w.
double weighted_column_sums(const tstrength& s, const std::array<double, 3>& w) {
    double v = 0;
    for (size_t c = 0; c < 3; ++c) {
        const double column = static_cast<double>(s.reff[0][c]) + s.reff[1][c] + s.reff[2][c];
        v += column * w[c];
    }
    return v;
}

}  // namespace

double strength_ratio(const tstrength& a, const tstrength& b) {
    // Every comparison leaves its own weights, the ones without sums included, so that nothing
    // of an earlier comparison (of another game, or before a load) is read afterwards.
    reset_strength_weights();
    // These results come straight after the reset, so a caller reading strength_w2 afterwards
    // finds zeros.
    if (a.sum == 0 && b.sum == 0) return 1.0;
    if (a.sum == 0) return 0.0;
    if (b.sum == 0) return 99999.0;
    // Odd passes set W2 from B's rows under W1, even passes set W1 from A's rows under W2, so each
    // side's class shares follow from the other's. If A has only the row 100, 50, 0 in class 1 and
    // B only 40, 0, 0 in class 2, W2 settles at 0, 1, 0 and W1 at 1, 0, 0. Then A counts 50, B
    // counts 40 and the ratio is 1.25.
    for (int pass = 1; pass <= 6; ++pass) {
        if (pass % 2 == 1) weigh(b, strength_w1, strength_w2);
        else weigh(a, strength_w2, strength_w1);
    }
    const double va = weighted_column_sums(a, strength_w2);
    const double vb = weighted_column_sums(b, strength_w1);
    return vb == 0 ? 0.0 : va / vb;
}

void save_strength(const tstrength& s) {
    save_keyword(kw("STRENGTH"));
    save_newline();
    save_indent();
    save_keyword(kw("REFF"));
    save_indent();
    save_newline();
    for (const auto& row : s.reff) {
        for (int32_t v : row) save_int(v);
        save_newline();
    }
    save_unindent();
    save_keyword(kw("CEFF"));
    save_indent();
    for (int32_t v : s.ceff) save_int(v);
    save_unindent();
    save_newline();
    save_keyword(kw("SUM"));
    save_int(s.sum);
    save_newline();
    save_unindent();
    save_keyword(kw("END_OF_DEFINITION"));
    save_newline();
}

// The parts may come in any order, and ceff and sum are taken as stored, not worked out from reff.
// The record is not cleared first, so a part missing from the data keeps its earlier values.
void load_strength(tstrength& s) {
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_DEFINITION")) return;
        if (k == keyword_end) raise_keyword_expected(keyword_word(kw("END_OF_DEFINITION")));
        if (k == kw("CEFF")) {
            for (int32_t& v : s.ceff) v = load_int();
        } else if (k == kw("REFF")) {
            for (auto& row : s.reff)
                for (int32_t& v : row) v = load_int();
        } else if (k == kw("SUM")) {
            s.sum = load_int();
        }
    }
}

// ---- Kind blocks ----

void save_int_line(uint8_t keyword, int32_t value) {
    save_keyword(keyword);
    save_int(value);
    save_newline();
}

void save_bool_line(uint8_t keyword, bool value) {
    save_keyword(keyword);
    save_bool(value);
    save_newline();
}

void refuse_specs_keyword(uint8_t keyword) {
    if (keyword == keyword_unknown) raise_unknown_keyword();
    if (keyword == keyword_end) raise_load_error("Group-command section ends early");
    raise_unexpected_keyword(keyword);
}

int32_t load_int_within(const char* what, int32_t lo, int32_t hi) {
    const int32_t v = load_int();
    if (v < lo || v > hi)
        raise_load_error(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

int16_t load_int16_value() {
    const int32_t v = load_int();
    // The check comes before the narrowing cast, which would turn 40000 into -25536.
    if (v < INT16_MIN || v > INT16_MAX) raise_load_error("Value " + std::to_string(v) + " outside 16 bits");
    return static_cast<int16_t>(v);
}

}  // namespace vnta
