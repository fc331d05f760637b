#pragma once
// The ZUVE script value `tzuvevalue`: a 16-byte tagged record holding nothing, an integer, a real,
// a variable reference, a counted string or a list. Strings and lists are owned by their value:
// copies are deep, storing releases the old content first, and a bitwise move leaves its source
// empty without releasing anything. The interpreter may share a list's chain between values
// instead (share_var): each item counts the links to it, and every change to items in place
// first gives the changed value a chain of its own. The values are plain records (no constructors or
// destructors) so that thread stacks and variable areas can be zeroed and moved as words; every
// owner releases its values with finalize_var.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

// Work done inside one operation on values, in interpreter steps: each list item that a deep
// copy or a release allocates or frees counts zuve_work_per_allocation, each item that a text
// view or a comparison visits counts 1. The interpreter charges it to the running thread's step
// budget, so that one instruction that copies a huge or deeply nested list cannot outlast it.
extern int64_t zuve_value_work;
inline constexpr int64_t zuve_work_per_allocation = 4;

// Counted string: exactly `size` bytes, any value (zero included) allowed. The record and its
// bytes are one block: the bytes follow the record, with room for `capacity` of them. Records are
// made and released only through the functions below.
struct tzuvestring {
    int32_t size;
    int32_t capacity;
    char* data() { return reinterpret_cast<char*>(this + 1); }
    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view bytes() const { return {data(), static_cast<size_t>(size)}; }
    int32_t length() const { return size; }
};

struct tzuvelistitem;

// Value types.
enum : uint8_t {
    zuve_empty = 0,
    zuve_integer = 1,  // booleans are the integers 0 and 1
    zuve_real = 2,
    zuve_reference = 3,
    zuve_string = 4,
    zuve_list = 5,
};

// Scopes of a reference; 0 and above are frame distances.
enum : int8_t {
    // A slot of the thread's parameter stack by its absolute position (index = slot + 1). A call
    // turns a frame reference among its arguments into this form, so that a by-reference
    // parameter bound to the caller's local writes the caller's slot whatever frames lie between.
    zuve_scope_stack = -5,
    zuve_scope_engine = -4,  // an engine variable, the index is its number
    zuve_scope_global = -3,
    zuve_scope_export = -2,
    zuve_scope_local = -1,
};

struct tzuvevalue {
    uint8_t type;
    int8_t scope;  // references only
    int32_t word;  // integer value, reference index (1-based) or list element count
    union {
        double real;
        tzuvestring* string;
        tzuvelistitem* first;  // nil for an empty list
        uint64_t bits;
    } payload;
};
static_assert(sizeof(tzuvevalue) == 16, "a script value is 16 bytes");

struct tzuvelistitem {
    tzuvevalue value;
    tzuvelistitem* next;
    // The links to this item: list values whose chain starts here and items whose successor it
    // is. An item linked more than once is shared and is never changed in place.
    int32_t links;
};

// List items come from a free list of released items (main thread only; a bounded number is
// kept). A new item holds the empty value, no successor and one link; a released item's value
// must hold nothing of its own any more.
tzuvelistitem* new_list_item();
void release_list_item(tzuvelistitem* item);

// Counted strings.
tzuvestring* new_zuve_string(std::string_view text);
tzuvestring* new_empty_zuve_string();
tzuvestring* int_to_zuve_string(int32_t n);
tzuvestring* real_to_zuve_string(double x);
tzuvestring* copy_zuve_string(const tzuvestring* s);
// The longest counted string, in bytes (its length is a signed 32-bit count); tests lower it.
extern size_t zuve_string_limit;
// Whether a string of `a` bytes followed by `b` bytes stays within zuve_string_limit.
inline bool zuve_strings_fit(size_t a, size_t b) { return a <= zuve_string_limit && b <= zuve_string_limit - a; }
// a becomes a followed by b; b is freed; returns a. Past zuve_string_limit it frees b and raises
// "Script string too long".
tzuvestring* concat_zuve_strings(tzuvestring* a, tzuvestring* b);
bool zuve_strings_equal(const tzuvestring* a, const tzuvestring* b);
void free_zuve_string(tzuvestring*& s);
std::string zuve_string_to_text(const tzuvestring* s);

// Values.
inline void clear_var(tzuvevalue& v) { v = tzuvevalue{}; }  // releases nothing
void finalize_var(tzuvevalue& v);
void copy_var(tzuvevalue& target, const tzuvevalue& source);
void copy_var_unfinalized(tzuvevalue& target, const tzuvevalue& source);
// A copy into a target that holds nothing, sharing a list's chain with the source instead of
// copying its items (a string is still copied). Either value may then change: the one changed
// gets its own chain first.
void share_var_unfinalized(tzuvevalue& target, const tzuvevalue& source);
// Gives v's list chain (when it is a list) items linked once only, copying from the first shared
// item on; returns whether it copied.
bool unshare_list(tzuvevalue& v);
// Whether the items of v's chain up to and including `last` (the whole chain for nil) are each
// linked once, so that they may be changed or taken apart in place.
bool list_owned_through(const tzuvevalue& v, const tzuvelistitem* last);
// Bitwise move into a target that holds nothing; the source becomes empty.
inline void move_var(tzuvevalue& target, tzuvevalue& source) {
    target = source;
    clear_var(source);
}
void set_var_int(tzuvevalue& v, int32_t n);
void set_var_bool(tzuvevalue& v, bool b);
void set_var_real(tzuvevalue& v, double x);
void set_var_string(tzuvevalue& v, tzuvestring* s);  // v takes ownership of s
void set_var_text(tzuvevalue& v, std::string_view text);
void set_var_reference(tzuvevalue& v, int8_t scope, int32_t index);
void set_var_empty_list(tzuvevalue& v);

// Views.
int32_t get_var_int(const tzuvevalue& v);
bool var_truth(const tzuvevalue& v);
double var_to_real(const tzuvevalue& v);
std::string var_to_text(const tzuvevalue& v);
// Writes a value: a list as "[", its elements separated by ",", "]" (nested lists alike, without
// deep recursion), anything else through `scalar`. Returns the number of list elements written.
int64_t append_value_text(std::string& out, const tzuvevalue& v, void (*scalar)(std::string&, const tzuvevalue&));
tzuvestring* var_to_zuve_string(const tzuvevalue& v);
// A real rounded to the nearest integer, halves to even, kept to its low 32 bits; reals beyond
// the 64-bit range and NaN give 0.
int32_t zuve_round(double x);

// Lists.
tzuvelistitem* make_var_list(tzuvevalue& v);
tzuvelistitem* wrap_var_in_list(tzuvevalue& v);
void list_prepend_int(tzuvevalue& v, int32_t n);
// `tail` is the caller's cursor (nil at first): the walk to the end starts there, and on return
// it names the item after which the new one was linked (nil while the list was empty). A list
// whose chain is shared gets its own chain first (and the cursor starts again).
void list_append_int(tzuvevalue& v, tzuvelistitem*& tail, int32_t n);
void list_append_copy(tzuvevalue& v, tzuvelistitem*& tail, const tzuvevalue& x);
void list_concat_front(tzuvevalue& a, tzuvevalue& b);  // b's items go in front of a's
void list_concat_back(tzuvevalue& a, tzuvevalue& b);   // b's items go behind a's

// Comparison and sets.
bool comparable_types(uint8_t t1, uint8_t t2);
int compare_vars(const tzuvevalue& a, const tzuvevalue& b);
bool vars_identical(const tzuvevalue& a, const tzuvevalue& b);
bool var_member_of(const tzuvevalue& x, const tzuvevalue& b);
// Each makes left a list; the result replaces right.
void list_intersection(tzuvevalue& left, tzuvevalue& right);
void list_difference(tzuvevalue& left, tzuvevalue& right);
void list_union(tzuvevalue& left, tzuvevalue& right);

// A value that releases what it holds when it goes out of scope; for callers outside the
// interpreter's stacks and areas.
class ZuveValueHolder {
public:
    ZuveValueHolder() { clear_var(v); }
    ~ZuveValueHolder() { finalize_var(v); }
    ZuveValueHolder(const ZuveValueHolder& other) { copy_var_unfinalized(v, other.v); }
    ZuveValueHolder& operator=(const ZuveValueHolder& other) {
        if (this != &other) copy_var(v, other.v);
        return *this;
    }
    tzuvevalue v;
};

}  // namespace vnta
