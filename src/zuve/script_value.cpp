#include "zuve/script_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "base/text_file.hpp"
#include "platform/error.hpp"

namespace vnta {

int64_t zuve_value_work = 0;
size_t zuve_string_limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());

namespace {

// The free list of released list items, linked through `next`.
tzuvelistitem* spare_items = nullptr;
size_t spare_item_count = 0;
constexpr size_t max_spare_items = 1 << 16;

// A string record is one block: the record, then room for its bytes. Released records wait in
// free lists by capacity (16, 32, ... 1024 bytes; main thread only), so that making a string of a
// size seen before allocates nothing; larger records are freed, and a bounded number is kept.
constexpr int32_t string_classes = 7;
constexpr int32_t smallest_string_class = 16;
constexpr size_t max_spare_strings = 4096;
// Plain arrays, which outlive the program's static destructors with what they hold.
tzuvestring* spare_strings[string_classes][max_spare_strings];
size_t spare_string_counts[string_classes] = {};
size_t spare_string_total = 0;

// The class whose capacity holds n bytes; string_classes when none does.
int32_t string_class(size_t n) {
    int32_t c = 0;
    for (size_t capacity = smallest_string_class; c < string_classes && capacity < n; capacity *= 2) ++c;
    return c;
}

tzuvestring* allocate_string_record(size_t n) {
    const int32_t c = string_class(n);
    if (c < string_classes && spare_string_counts[c] > 0) {
        --spare_string_total;
        return spare_strings[c][--spare_string_counts[c]];
    }
    const size_t capacity = c < string_classes ? static_cast<size_t>(smallest_string_class) << c : n;
    auto* s = static_cast<tzuvestring*>(::operator new(sizeof(tzuvestring) + capacity));
    s->size = 0;
    s->capacity = static_cast<int32_t>(capacity);
    return s;
}

tzuvestring* string_record(std::string_view text) {
    tzuvestring* s = allocate_string_record(text.size());
    if (!text.empty()) std::memcpy(s->data(), text.data(), text.size());
    s->size = static_cast<int32_t>(text.size());
    return s;
}

void drop_string_record(tzuvestring* s) {
    if (!s) return;
    const auto capacity = static_cast<size_t>(s->capacity);
    const int32_t c = string_class(capacity);
    if (c >= string_classes || capacity != static_cast<size_t>(smallest_string_class) << c ||
        spare_string_total >= max_spare_strings) {
        ::operator delete(s);
        return;
    }
    s->size = 0;
    spare_strings[c][spare_string_counts[c]++] = s;
    ++spare_string_total;
}

}  // namespace

tzuvelistitem* new_list_item() {
    tzuvelistitem* item = spare_items;
    if (item) {
        spare_items = item->next;
        --spare_item_count;
    } else {
        item = new tzuvelistitem;
    }
    clear_var(item->value);
    item->next = nullptr;
    item->links = 1;
    return item;
}

void release_list_item(tzuvelistitem* item) {
    if (spare_item_count >= max_spare_items) {
        delete item;
        return;
    }
    item->next = spare_items;
    spare_items = item;
    ++spare_item_count;
}

namespace {

// Drops one link to a chain of list items: each item that loses its last link is freed with
// everything it owns, and the walk stops at an item that other links keep. A nested list's chain
// is walked before the rest of its enclosing chain; the item that held it waits on a stack
// linked through its own value, so deeply nested lists are released without recursion or
// allocation.
void free_chain(tzuvelistitem* head) {
    int64_t items = 0;
    tzuvelistitem* waiting = nullptr;  // items whose nested chain is being released
    for (;;) {
        if (!head || --head->links > 0) {
            if (!waiting) break;
            tzuvelistitem* item = waiting;
            waiting = item->value.payload.first;
            head = item->next;
            clear_var(item->value);
            release_list_item(item);
            continue;
        }
        ++items;
        tzuvelistitem* item = head;
        if (item->value.type == zuve_list && item->value.payload.first) {
            head = item->value.payload.first;
            item->value.payload.first = waiting;
            waiting = item;
            continue;
        }
        head = item->next;
        if (item->value.type == zuve_string) drop_string_record(item->value.payload.string);
        clear_var(item->value);
        release_list_item(item);
    }
    zuve_value_work += items * zuve_work_per_allocation;
}

tzuvelistitem* new_item() { return new_list_item(); }

// A deep copy of a chain in the same order. Nested chains wait on an explicit stack, so the
// copy takes no machine stack per nesting level and time linear in the items.
tzuvelistitem* copy_chain(const tzuvelistitem* source) {
    struct Pending {
        const tzuvelistitem* source;
        tzuvelistitem** link;
    };
    std::vector<Pending> pending;  // grows only for nested lists
    tzuvelistitem* head = nullptr;
    int64_t items = 0;
    try {
        pending.push_back({source, &head});
        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            tzuvelistitem** link = next.link;
            for (const tzuvelistitem* from = next.source; from; from = from->next) {
                tzuvelistitem* item = new_item();
                *link = item;
                link = &item->next;
                ++items;
                const tzuvevalue& value = from->value;
                if (value.type == zuve_list) {
                    item->value.type = zuve_list;
                    item->value.word = value.word;
                    if (value.payload.first) pending.push_back({value.payload.first, &item->value.payload.first});
                } else {
                    copy_var_unfinalized(item->value, value);
                }
            }
        }
    } catch (...) {
        zuve_value_work += items * zuve_work_per_allocation;
        free_chain(head);
        throw;
    }
    zuve_value_work += items * zuve_work_per_allocation;
    return head;
}

bool list_owned_from(const tzuvelistitem* item) {
    for (; item; item = item->next)
        if (item->links != 1) return false;
    return true;
}

tzuvelistitem* last_item(tzuvelistitem* item) {
    if (!item) return nullptr;
    while (item->next) item = item->next;
    return item;
}

// Links `item` at the end of v's chain, walking from the caller's cursor.
void append_item(tzuvevalue& v, tzuvelistitem*& tail, tzuvelistitem* item) {
    make_var_list(v);
    // A cursor stands behind items this list owned at the last append; only the rest is checked.
    if (!(tail && v.payload.first && v.payload.first->links == 1 && list_owned_from(tail)) && unshare_list(v)) tail = nullptr;
    if (!v.payload.first) {
        v.payload.first = item;
        tail = nullptr;
    } else {
        tzuvelistitem* at = tail ? tail : v.payload.first;
        while (at->next) at = at->next;
        at->next = item;
        tail = at;
    }
    ++v.word;
}

std::string_view bytes_of(const tzuvestring* s) { return s ? s->bytes() : std::string_view(); }

const char* scope_name(int8_t scope) {
    switch (scope) {
        case zuve_scope_engine: return "VT";
        case zuve_scope_global: return "GLOBAL";
        case zuve_scope_export: return "EXPORT";
        case zuve_scope_local: return "MODULE";
        case zuve_scope_stack: return "STACK";
        default: return nullptr;
    }
}

// The text view of a value that is not a list.
void append_scalar_text(std::string& out, const tzuvevalue& v) {
    switch (v.type) {
        case zuve_integer: out += std::to_string(v.word); break;
        case zuve_real: out += real_to_text(v.payload.real); break;
        case zuve_reference:
            if (const char* name = scope_name(v.scope)) {
                out += name;
            } else {
                out += "VAR[";
                out += std::to_string(v.scope);
                out += ']';
            }
            out += ": ";
            out += std::to_string(v.word);
            break;
        case zuve_string: out += bytes_of(v.payload.string); break;
        default: break;
    }
}

// The text view of a value.
void append_text(std::string& out, const tzuvevalue& v) { zuve_value_work += append_value_text(out, v, append_scalar_text); }

template <typename T>
int three_way(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Set operations: a copy of each item of `left` that `keep` accepts and that the result does
// not hold yet, in order of first occurrence; the result then replaces `right`.
template <typename Keep>
void build_set(tzuvevalue& result, tzuvelistitem*& tail, const tzuvelistitem* item, Keep keep) {
    for (; item; item = item->next)
        if (keep(item->value) && !var_member_of(item->value, result))
            list_append_copy(result, tail, item->value);
}

void replace_with(tzuvevalue& target, tzuvevalue& result) {
    finalize_var(target);
    move_var(target, result);
}

}  // namespace

// Counted strings.

tzuvestring* new_zuve_string(std::string_view text) { return string_record(text); }

tzuvestring* new_empty_zuve_string() { return string_record({}); }

tzuvestring* int_to_zuve_string(int32_t n) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    return string_record(std::string_view(digits, static_cast<size_t>(end - digits)));
}

tzuvestring* real_to_zuve_string(double x) { return string_record(real_to_text(x)); }

tzuvestring* copy_zuve_string(const tzuvestring* s) { return string_record(bytes_of(s)); }

tzuvestring* concat_zuve_strings(tzuvestring* a, tzuvestring* b) {
    if (!a) return b ? b : new_empty_zuve_string();
    if (a == b) b = copy_zuve_string(a);  // the same record on both sides: append a copy of it
    if (b) {
        const auto have = static_cast<size_t>(a->size);
        const auto more = static_cast<size_t>(b->size);
        if (!zuve_strings_fit(have, more)) {
            drop_string_record(b);
            throw Exception("Script string too long");
        }
        if (have + more > static_cast<size_t>(a->capacity)) {
            // A bigger block, growing by half again so that a string built piece by piece is
            // copied a logarithmic number of times.
            const size_t grown = std::max(have + more, std::min(zuve_string_limit, have + have / 2));
            tzuvestring* bigger = allocate_string_record(grown);
            if (have) std::memcpy(bigger->data(), a->data(), have);
            bigger->size = a->size;
            drop_string_record(a);
            a = bigger;
        }
        if (more) std::memcpy(a->data() + have, b->data(), more);
        a->size = static_cast<int32_t>(have + more);
        drop_string_record(b);
    }
    return a;
}

bool zuve_strings_equal(const tzuvestring* a, const tzuvestring* b) { return bytes_of(a) == bytes_of(b); }

void free_zuve_string(tzuvestring*& s) {
    drop_string_record(s);
    s = nullptr;
}

std::string zuve_string_to_text(const tzuvestring* s) { return std::string(bytes_of(s)); }

// Values.

void finalize_var(tzuvevalue& v) {
    if (v.type == zuve_string) {
        drop_string_record(v.payload.string);
    } else if (v.type == zuve_list) {
        free_chain(v.payload.first);
    }
    clear_var(v);
}

void copy_var_unfinalized(tzuvevalue& target, const tzuvevalue& source) {
    switch (source.type) {
        case zuve_string:
            clear_var(target);
            target.type = zuve_string;
            target.payload.string = copy_zuve_string(source.payload.string);
            break;
        case zuve_list: {
            tzuvelistitem* chain = copy_chain(source.payload.first);
            clear_var(target);
            target.type = zuve_list;
            target.word = source.word;
            target.payload.first = chain;
            break;
        }
        case zuve_integer:
        case zuve_real:
        case zuve_reference:
            target = source;
            break;
        default:
            clear_var(target);
            break;
    }
}

void share_var_unfinalized(tzuvevalue& target, const tzuvevalue& source) {
    if (source.type != zuve_list) return copy_var_unfinalized(target, source);
    target = source;
    if (tzuvelistitem* first = source.payload.first) ++first->links;
}

bool unshare_list(tzuvevalue& v) {
    if (v.type != zuve_list) return false;
    tzuvelistitem** link = &v.payload.first;
    while (*link && (*link)->links == 1) link = &(*link)->next;
    tzuvelistitem* shared = *link;
    if (!shared) return false;
    // The items from the first shared one on are reached through it: all of them are copied,
    // each copy sharing its value's nested chain.
    tzuvelistitem* head = nullptr;
    tzuvelistitem** end = &head;
    int64_t items = 0;
    try {
        for (const tzuvelistitem* from = shared; from; from = from->next) {
            tzuvelistitem* item = new_item();
            *end = item;
            end = &item->next;
            ++items;
            share_var_unfinalized(item->value, from->value);
        }
    } catch (...) {
        zuve_value_work += items * zuve_work_per_allocation;
        free_chain(head);
        throw;
    }
    zuve_value_work += items * zuve_work_per_allocation;
    --shared->links;  // it was linked more than once
    *link = head;
    return true;
}

bool list_owned_through(const tzuvevalue& v, const tzuvelistitem* last) {
    if (v.type != zuve_list) return true;
    for (const tzuvelistitem* item = v.payload.first; item; item = item->next) {
        if (item->links != 1) return false;
        if (item == last) break;
    }
    return true;
}

void copy_var(tzuvevalue& target, const tzuvevalue& source) {
    if (&target == &source) return;
    // The copy is made first: the source may live inside what the target holds.
    tzuvevalue copy;
    copy_var_unfinalized(copy, source);
    finalize_var(target);
    target = copy;
}

void set_var_int(tzuvevalue& v, int32_t n) {
    finalize_var(v);
    v.type = zuve_integer;
    v.word = n;
}

void set_var_bool(tzuvevalue& v, bool b) { set_var_int(v, b ? 1 : 0); }

void set_var_real(tzuvevalue& v, double x) {
    finalize_var(v);
    v.type = zuve_real;
    v.payload.real = x;
}

void set_var_string(tzuvevalue& v, tzuvestring* s) {
    if (v.type == zuve_string && v.payload.string == s && s) return;  // it holds that string already
    finalize_var(v);
    v.type = zuve_string;
    v.payload.string = s ? s : new_empty_zuve_string();
}

void set_var_text(tzuvevalue& v, std::string_view text) { set_var_string(v, new_zuve_string(text)); }

void set_var_reference(tzuvevalue& v, int8_t scope, int32_t index) {
    finalize_var(v);
    v.type = zuve_reference;
    v.scope = scope;
    v.word = index;
}

void set_var_empty_list(tzuvevalue& v) {
    finalize_var(v);
    v.type = zuve_list;
}

// Views.

int32_t zuve_round(double x) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    double r = std::nearbyint(x);
    if (!(r > -limit && r < limit)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r))));
}

int32_t get_var_int(const tzuvevalue& v) {
    switch (v.type) {
        case zuve_integer:
        case zuve_reference:
        case zuve_list: return v.word;
        case zuve_real: return zuve_round(v.payload.real);
        case zuve_string: return v.payload.string ? v.payload.string->length() : 0;
        default: return 0;
    }
}

bool var_truth(const tzuvevalue& v) {
    switch (v.type) {
        case zuve_integer:
        case zuve_reference:
        case zuve_list: return v.word != 0;
        case zuve_real: return v.payload.real != 0.0;
        case zuve_string: return v.payload.string && v.payload.string->length() != 0;
        default: return false;
    }
}

double var_to_real(const tzuvevalue& v) {
    switch (v.type) {
        case zuve_real: return v.payload.real;
        case zuve_string: return v.payload.string ? v.payload.string->length() : 0;
        case zuve_integer:
        case zuve_reference:
        case zuve_list: return v.word;
        default: return 0.0;
    }
}

int64_t append_value_text(std::string& out, const tzuvevalue& v, void (*scalar)(std::string&, const tzuvevalue&)) {
    if (v.type != zuve_list) {
        scalar(out, v);
        return 0;
    }
    // A nested list's enclosing lists keep their places on an explicit stack.
    std::vector<const tzuvelistitem*> resume;  // per enclosing list: the item after the nested one
    const tzuvelistitem* item = v.payload.first;
    bool first = true;
    int64_t items = 0;
    out += '[';
    for (;;) {
        if (!item) {
            out += ']';
            if (resume.empty()) break;
            item = resume.back();
            resume.pop_back();
            first = false;
            continue;
        }
        if (!first) out += ',';
        first = false;
        ++items;
        if (item->value.type == zuve_list) {
            resume.push_back(item->next);
            out += '[';
            item = item->value.payload.first;
            first = true;
            continue;
        }
        scalar(out, item->value);
        item = item->next;
    }
    return items;
}

std::string var_to_text(const tzuvevalue& v) {
    std::string out;
    append_text(out, v);
    return out;
}

tzuvestring* var_to_zuve_string(const tzuvevalue& v) { return string_record(var_to_text(v)); }

// Lists.

tzuvelistitem* make_var_list(tzuvevalue& v) {
    if (v.type == zuve_list) return v.payload.first;
    if (v.type == zuve_empty) {
        clear_var(v);
        v.type = zuve_list;
        return nullptr;
    }
    return wrap_var_in_list(v);
}

tzuvelistitem* wrap_var_in_list(tzuvevalue& v) {
    tzuvelistitem* item = new_item();
    move_var(item->value, v);
    v.type = zuve_list;
    v.word = 1;
    v.payload.first = item;
    return item;
}

void list_prepend_int(tzuvevalue& v, int32_t n) {
    make_var_list(v);
    tzuvelistitem* item = new_item();
    item->value.type = zuve_integer;
    item->value.word = n;
    item->next = v.payload.first;
    v.payload.first = item;
    ++v.word;
}

void list_append_int(tzuvevalue& v, tzuvelistitem*& tail, int32_t n) {
    tzuvelistitem* item = new_item();
    item->value.type = zuve_integer;
    item->value.word = n;
    append_item(v, tail, item);
}

void list_append_copy(tzuvevalue& v, tzuvelistitem*& tail, const tzuvevalue& x) {
    tzuvelistitem* item = new_item();
    try {
        copy_var_unfinalized(item->value, x);
    } catch (...) {
        release_list_item(item);
        throw;
    }
    append_item(v, tail, item);
}

void list_concat_front(tzuvevalue& a, tzuvevalue& b) {
    make_var_list(a);
    make_var_list(b);
    if (&a == &b) return;
    unshare_list(b);
    if (tzuvelistitem* last = last_item(b.payload.first)) {
        last->next = a.payload.first;
        a.payload.first = b.payload.first;
    }
    a.word += b.word;
    b.word = 0;
    b.payload.first = nullptr;
}

void list_concat_back(tzuvevalue& a, tzuvevalue& b) {
    make_var_list(a);
    make_var_list(b);
    if (&a == &b) return;
    unshare_list(a);
    if (tzuvelistitem* last = last_item(a.payload.first))
        last->next = b.payload.first;
    else
        a.payload.first = b.payload.first;
    a.word += b.word;
    b.word = 0;
    b.payload.first = nullptr;
}

// Comparison and sets.

bool comparable_types(uint8_t t1, uint8_t t2) {
    return t1 == t2 || (t1 == zuve_integer && t2 == zuve_real) || (t1 == zuve_real && t2 == zuve_integer);
}

namespace {

// compare_vars for a pair that is not two lists.
int compare_scalars(const tzuvevalue& a, const tzuvevalue& b) {
    // Items of different kinds met inside two lists compare by their integer views, the rule the
    // interpreter applies to such operands.
    if (!comparable_types(a.type, b.type)) return three_way(get_var_int(a), get_var_int(b));
    switch (a.type) {
        case zuve_integer:
            if (b.type == zuve_real) return three_way(static_cast<double>(a.word), b.payload.real);
            return three_way(a.word, b.word);
        case zuve_real:
            if (b.type == zuve_integer) return three_way(a.payload.real, static_cast<double>(b.word));
            return three_way(a.payload.real, b.payload.real);
        case zuve_reference:
            if (a.scope != b.scope) return three_way(a.scope, b.scope);
            return three_way(a.word, b.word);
        case zuve_string: {
            const std::string_view x = bytes_of(a.payload.string);
            const std::string_view y = bytes_of(b.payload.string);
            size_t n = std::min(x.size(), y.size());
            int c = n ? std::memcmp(x.data(), y.data(), n) : 0;  // memcmp compares unsigned bytes
            if (c != 0) return c < 0 ? -1 : 1;
            return three_way(x.size(), y.size());
        }
        default: return 0;
    }
}

// vars_identical for a pair that is not two lists.
bool identical_scalars(const tzuvevalue& a, const tzuvevalue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case zuve_empty: return true;
        case zuve_integer: return a.word == b.word;
        case zuve_real: return a.payload.real == b.payload.real;
        case zuve_reference: return a.scope == b.scope && a.word == b.word;
        case zuve_string: return zuve_strings_equal(a.payload.string, b.payload.string);
        default: return false;
    }
}

// Walks two lists of equal counts pair by pair, nested lists in place (their enclosing lists wait
// on an explicit stack). `pair` judges two items that are not both lists and returns the walk's
// answer (non-zero) or 0 to go on; `counts` does the same for two nested lists' counts. The end
// of a chain before the other gives `uneven`; 0 when every pair passed.
template <typename Pair, typename Counts>
int walk_list_pairs(const tzuvevalue& a, const tzuvevalue& b, Pair pair, Counts counts, int uneven) {
    std::vector<std::pair<const tzuvelistitem*, const tzuvelistitem*>> resume;
    const tzuvelistitem* x = a.payload.first;
    const tzuvelistitem* y = b.payload.first;
    int64_t items = 0;
    int answer = 0;
    for (;;) {
        if (!x || !y) {
            if (x || y) {
                answer = uneven;
                break;
            }
            if (resume.empty()) break;
            std::tie(x, y) = resume.back();
            resume.pop_back();
            continue;
        }
        ++items;
        const tzuvevalue& u = x->value;
        const tzuvevalue& w = y->value;
        if (u.type == zuve_list && w.type == zuve_list) {
            if ((answer = counts(u.word, w.word)) != 0) break;
            resume.emplace_back(x->next, y->next);
            x = u.payload.first;
            y = w.payload.first;
            continue;
        }
        if ((answer = pair(u, w)) != 0) break;
        x = x->next;
        y = y->next;
    }
    zuve_value_work += items;
    return answer;
}

}  // namespace

int compare_vars(const tzuvevalue& a, const tzuvevalue& b) {
    if (a.type != zuve_list || b.type != zuve_list) return compare_scalars(a, b);
    // Lists: fewer items is smaller; else the first unequal pair decides.
    auto counts = [](int32_t m, int32_t n) { return three_way(m, n); };
    if (int c = counts(a.word, b.word)) return c;
    return walk_list_pairs(a, b, compare_scalars, counts, 0);
}

bool vars_identical(const tzuvevalue& a, const tzuvevalue& b) {
    if (a.type != zuve_list || b.type != zuve_list) return identical_scalars(a, b);
    auto differ = [](const tzuvevalue& u, const tzuvevalue& w) { return identical_scalars(u, w) ? 0 : 1; };
    auto counts = [](int32_t m, int32_t n) { return m != n ? 1 : 0; };
    if (a.word != b.word) return false;
    return walk_list_pairs(a, b, differ, counts, 1) == 0;
}

bool var_member_of(const tzuvevalue& x, const tzuvevalue& b) {
    if (b.type != zuve_list) return vars_identical(x, b);
    for (const tzuvelistitem* item = b.payload.first; item; item = item->next)
        if (vars_identical(x, item->value)) return true;
    return false;
}

void list_intersection(tzuvevalue& left, tzuvevalue& right) {
    make_var_list(left);
    ZuveValueHolder result;
    set_var_empty_list(result.v);
    tzuvelistitem* tail = nullptr;
    build_set(result.v, tail, left.payload.first, [&](const tzuvevalue& x) { return var_member_of(x, right); });
    replace_with(right, result.v);
}

void list_difference(tzuvevalue& left, tzuvevalue& right) {
    make_var_list(left);
    ZuveValueHolder result;
    set_var_empty_list(result.v);
    tzuvelistitem* tail = nullptr;
    build_set(result.v, tail, left.payload.first, [&](const tzuvevalue& x) { return !var_member_of(x, right); });
    replace_with(right, result.v);
}

void list_union(tzuvevalue& left, tzuvevalue& right) {
    make_var_list(left);
    make_var_list(right);
    ZuveValueHolder result;
    set_var_empty_list(result.v);
    tzuvelistitem* tail = nullptr;
    auto all = [](const tzuvevalue&) { return true; };
    build_set(result.v, tail, left.payload.first, all);
    build_set(result.v, tail, right.payload.first, all);
    replace_with(right, result.v);
}

}  // namespace vnta
