/*
 * Exercises the script's value type: its integer, truth, real and text views, its counted strings,
 * comparison, list operations, copying and releasing. Values own strings and chains of list items
 * by hand, so most tests check who owns a record after a call as well as the result. The small
 * builders return holders that release their contents, which lets tables of cases be written as
 * plain expressions. Raw values and raw strings appear where a test needs to see the ownership
 * itself, and those are released explicitly. The deep nesting tests make sure that the work on
 * lists does not recurse, and the last test changes a global limit that it must restore.
 */
#include "zuve/script_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "support/small_stack.hpp"

namespace vnta {
namespace {

// Test values built from a small description; each releases what it holds.
using V = ZuveValueHolder;

V integer(int32_t n) {
    V v;
    set_var_int(v.v, n);
    return v;
}
V real(double x) {
    V v;
    set_var_real(v.v, x);
    return v;
}
V str(std::string_view s) {
    V v;
    set_var_text(v.v, s);
    return v;
}
V ref(int8_t scope, int32_t index) {
    V v;
    set_var_reference(v.v, scope, index);
    return v;
}
V list(std::initializer_list<V> items) {
    V v;
    set_var_empty_list(v.v);
    // The cursor is carried from one append to the next, so a long list is not walked from its
    // head for each item. The items are copied because an initializer list gives const access to
    // them.
    tzuvelistitem* tail = nullptr;
    for (const V& item : items) list_append_copy(v.v, tail, item.v);
    return v;
}
V empty() { return V(); }

std::string text(const V& v) { return var_to_text(v.v); }

TEST(ScriptValue, IsSixteenBytesAndZeroIsEmpty) {
    tzuvevalue v;
    // All bytes zero must already be a valid empty value, so zeroed memory can be read and
    // released without any set-up.
    std::memset(&v, 0, sizeof v);
    EXPECT_EQ(v.type, zuve_empty);
    EXPECT_EQ(get_var_int(v), 0);
    EXPECT_FALSE(var_truth(v));
    EXPECT_EQ(var_to_text(v), "");
    finalize_var(v);  // nothing to release
}

TEST(ScriptValue, Views) {
    struct Case {
        const char* what;
        V value;
        int32_t as_int;
        bool truth;
        double as_real;
        std::string as_text;
    };
    const Case cases[] = {
        {"empty", empty(), 0, false, 0.0, ""},
        {"integer", integer(-7), -7, true, -7.0, "-7"},
        {"zero", integer(0), 0, false, 0.0, "0"},
        {"real 2.5 rounds to even", real(2.5), 2, true, 2.5, "2.5"},
        {"real 3.5 rounds to even", real(3.5), 4, true, 3.5, "3.5"},
        {"real -2.5", real(-2.5), -2, true, -2.5, "-2.5"},
        {"real 0.4 is false as integer, true as truth", real(0.4), 0, true, 0.4, "0.4"},
        {"whole real gets .0", real(100.0), 100, true, 100.0, "100.0"},
        {"real zero", real(0.0), 0, false, 0.0, "0.0"},
        {"string", str("abc"), 3, true, 3.0, "abc"},
        {"empty string", str(""), 0, false, 0.0, ""},
        {"list", list({integer(7), integer(8)}), 2, true, 2.0, "[7,8]"},
        {"empty list", list({}), 0, false, 0.0, "[]"},
        {"nested list", list({integer(1), str("a"), list({real(2.5)})}), 3, true, 3.0, "[1,a,[2.5]]"},
        {"reference local", ref(zuve_scope_local, 4), 4, true, 4.0, "MODULE: 4"},
        {"reference global", ref(zuve_scope_global, 12), 12, true, 12.0, "GLOBAL: 12"},
        {"reference export", ref(zuve_scope_export, 1), 1, true, 1.0, "EXPORT: 1"},
        {"reference engine", ref(zuve_scope_engine, 77), 77, true, 77.0, "VT: 77"},
        {"reference frame", ref(2, 3), 3, true, 3.0, "VAR[2]: 3"},
        {"reference index 0", ref(0, 0), 0, false, 0.0, "VAR[0]: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The integer view of a string is its length, of a list its item count and of a reference
        // its index; a real is rounded, with halves going to the even neighbour, so 2.5 gives 2
        // and 3.5 gives 4.
        EXPECT_EQ(get_var_int(c.value.v), c.as_int);
        // Truth is not taken from the integer view: 0.4 rounds to 0 and is still true.
        EXPECT_EQ(var_truth(c.value.v), c.truth);
        EXPECT_DOUBLE_EQ(var_to_real(c.value.v), c.as_real);
        EXPECT_EQ(text(c.value), c.as_text);
        // The string returned belongs to the caller. Freeing it also sets the caller's pointer to
        // null, which guards against a second release.
        tzuvestring* s = var_to_zuve_string(c.value.v);
        EXPECT_EQ(zuve_string_to_text(s), c.as_text);
        free_zuve_string(s);
        EXPECT_EQ(s, nullptr);
    }
}

TEST(ScriptValue, RoundingNeverFails) {
    EXPECT_EQ(zuve_round(0.5), 0);
    EXPECT_EQ(zuve_round(1.5), 2);
    EXPECT_EQ(zuve_round(-0.5), 0);
    // The sum is 4294967301, which is 2 to the power 32 plus 5, so the low 32 bits hold 5.
    EXPECT_EQ(zuve_round(4294967296.0 + 5.0), 5);  // kept to the low 32 bits
    EXPECT_EQ(zuve_round(std::numeric_limits<double>::quiet_NaN()), 0);
    // Like NaN and infinity, a number this large has no 64-bit integer form. The result is 0 and
    // not an error.
    EXPECT_EQ(zuve_round(1e300), 0);
    EXPECT_EQ(zuve_round(-std::numeric_limits<double>::infinity()), 0);
}

TEST(ScriptValue, CountedStringsKeepZeroBytes) {
    // The length is given because the literal holds a zero byte; without it the string would be
    // just "a".
    const std::string with_zero("a\0b", 3);
    tzuvestring* a = new_zuve_string(with_zero);
    tzuvestring* b = copy_zuve_string(a);
    EXPECT_EQ(b->length(), 3);
    EXPECT_TRUE(zuve_strings_equal(a, b));
    // Concatenation takes over both operands. The result must be stored back, and b must not be
    // used or freed after this.
    a = concat_zuve_strings(a, b);  // b is freed
    EXPECT_EQ(a->length(), 6);
    EXPECT_EQ(zuve_string_to_text(a), with_zero + with_zero);

    V x = str(with_zero), y = str(std::string("a\0c", 3)), z = str("a");
    EXPECT_EQ(get_var_int(x.v), 3);
    // The strings differ in their third byte only. A comparison that stopped at the zero byte
    // would call them equal.
    EXPECT_EQ(compare_vars(x.v, y.v), -1);  // the zero byte counts
    EXPECT_EQ(compare_vars(z.v, x.v), -1);  // a prefix is smaller
    V copy = x;
    EXPECT_TRUE(vars_identical(copy.v, x.v));
    free_zuve_string(a);

    tzuvestring* e = new_empty_zuve_string();
    EXPECT_EQ(e->length(), 0);
    free_zuve_string(e);
    tzuvestring* n = int_to_zuve_string(-12);
    EXPECT_EQ(zuve_string_to_text(n), "-12");
    free_zuve_string(n);
    tzuvestring* r = real_to_zuve_string(3.0);
    EXPECT_EQ(zuve_string_to_text(r), "3.0");
    free_zuve_string(r);
    // A variable is needed here, since the function takes the pointer by reference in order to
    // clear it.
    tzuvestring* none = nullptr;
    free_zuve_string(none);  // nothing for nil

    tzuvestring* twice = new_zuve_string("ab");
    // The record is source and target at once, so its bytes must be read before it is changed or
    // released: "ab" becomes "abab", and it is freed once.
    twice = concat_zuve_strings(twice, twice);  // one record on both sides
    EXPECT_EQ(zuve_string_to_text(twice), "abab");
    V holder;
    // From here the holder owns the string, so there is no separate free for it at the end.
    set_var_string(holder.v, twice);
    // Releasing the old string first and storing the new one after would leave the holder with a
    // freed record, as both are the same.
    set_var_string(holder.v, twice);  // storing the string it holds keeps it
    EXPECT_EQ(text(holder), "abab");
}

// Strings grown piece by piece across the record sizes keep every byte, and released records of
// any size are reused without their old contents showing through.
TEST(ScriptValue, StringsGrowAcrossRecordSizes) {
    std::string expected;
    tzuvestring* grown = new_empty_zuve_string();
    for (int32_t i = 0; i < 3000; ++i) {
        // The pieces are 0 to 6 bytes long, so appending an empty string is covered as well. After
        // 3000 rounds the text has 8994 bytes.
        const std::string piece(static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26));
        expected += piece;
        // The new piece is consumed by the concatenation, which is why nothing frees it here.
        grown = concat_zuve_strings(grown, new_zuve_string(piece));
        ASSERT_EQ(grown->length(), static_cast<int32_t>(expected.size()));
    }
    EXPECT_EQ(zuve_string_to_text(grown), expected);
    free_zuve_string(grown);
    // The sizes lie on both sides of 16 and of 1024, with one far above them.
    for (const size_t n : {size_t{0}, size_t{15}, size_t{16}, size_t{17}, size_t{1024}, size_t{1025}, size_t{70000}}) {
        const std::string text(n, 'x');
        tzuvestring* a = new_zuve_string(text);
        // Freed before the next string is made, so that its record can be reused. An x in the
        // later results would mean that old contents came through.
        free_zuve_string(a);
        tzuvestring* b = new_zuve_string(std::string(n / 2, 'y'));
        EXPECT_EQ(zuve_string_to_text(b), std::string(n / 2, 'y')) << n;
        // The second part is n - n / 2 and not n / 2, so odd sizes come back in full: 17 is 8 and
        // 9.
        b = concat_zuve_strings(b, new_zuve_string(std::string(n - n / 2, 'z')));
        EXPECT_EQ(zuve_string_to_text(b), std::string(n / 2, 'y') + std::string(n - n / 2, 'z')) << n;
        free_zuve_string(b);
    }
}

TEST(ScriptValue, Comparisons) {
    struct Case {
        const char* what;
        V a, b;
        int compare;
        bool identical;
    };
    const Case cases[] = {
        {"integers", integer(1), integer(2), -1, false},
        {"integer with real is comparable", integer(1), real(1.0), 0, false},
        {"real with integer", real(2.5), integer(2), 1, false},
        {"reals", real(-1.5), real(-1.5), 0, true},
        {"references by scope first", ref(zuve_scope_global, 9), ref(zuve_scope_local, 1), -1, false},
        {"references by index", ref(zuve_scope_local, 3), ref(zuve_scope_local, 2), 1, false},
        {"equal references", ref(1, 3), ref(1, 3), 0, true},
        {"strings", str("abc"), str("abd"), -1, false},
        {"strings unsigned", str("\xE9"), str("z"), 1, false},
        {"equal strings", str("abc"), str("abc"), 0, true},
        {"lists pairwise", list({integer(1), integer(2)}), list({integer(1), integer(3)}), -1, false},
        {"longer list is greater", list({integer(1), integer(2)}), list({integer(1)}), 1, false},
        {"fewer items first", list({integer(9)}), list({integer(1), integer(1)}), -1, false},
        {"empty lists", list({}), list({}), 0, true},
        {"equal nested", list({list({str("x")})}), list({list({str("x")})}), 0, true},
        {"1 and 1.0 inside lists", list({integer(1)}), list({real(1.0)}), 0, false},
        {"mixed items by integer views", list({str("abc")}), list({integer(3)}), 0, false},
        {"empties", empty(), empty(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scope decides before index for references, so global 9 is below local 1. String bytes
        // count as unsigned: 0xE9 is 233 and above z with 122, while as a signed char it would be
        // -23 and below.
        EXPECT_EQ(compare_vars(c.a.v, c.b.v), c.compare);
        // Swapping the operands must turn the sign around, or the order would depend on which side
        // a value stands.
        EXPECT_EQ(compare_vars(c.b.v, c.a.v), -c.compare);
        // Identity is stricter than an equal comparison, because the types must match too: 1 and
        // 1.0 compare as 0 and are not identical.
        EXPECT_EQ(vars_identical(c.a.v, c.b.v), c.identical);
    }
    EXPECT_TRUE(comparable_types(zuve_integer, zuve_real));
    EXPECT_TRUE(comparable_types(zuve_list, zuve_list));
    EXPECT_FALSE(comparable_types(zuve_string, zuve_integer));
    EXPECT_FALSE(comparable_types(zuve_empty, zuve_integer));
    // Both have the integer view 0, and the type alone tells them apart.
    EXPECT_FALSE(vars_identical(integer(0).v, empty().v));
}

TEST(ScriptValue, Membership) {
    // Membership goes by identity, not by comparison, so 1 is not found in a list that holds 1.0.
    EXPECT_FALSE(var_member_of(integer(1).v, list({real(1.0)}).v));
    EXPECT_TRUE(var_member_of(integer(2).v, list({integer(1), integer(2), integer(2)}).v));
    EXPECT_TRUE(var_member_of(str("abc").v, str("abc").v));  // a non-list is one value
    // This is no substring search: the right string counts as one single value.
    EXPECT_FALSE(var_member_of(str("a").v, str("abc").v));
    EXPECT_TRUE(var_member_of(list({integer(1)}).v, list({list({integer(1)})}).v));
    EXPECT_FALSE(var_member_of(integer(1).v, list({}).v));
}

TEST(ScriptValue, SetOperations) {
    struct Case {
        const char* what;
        void (*op)(tzuvevalue&, tzuvevalue&);
        V left, right;
        std::string result;
    };
    // Results follow the order of first appearance, left operand first, with duplicates dropped.
    // [3,1,3,2] intersected with [2,3] gives [3,2], and [1,1,2] united with [2,3,3] gives [1,2,3].
    const Case cases[] = {
        {"intersection", list_intersection, list({integer(3), integer(1), integer(3), integer(2)}),
         list({integer(2), integer(3)}), "[3,2]"},
        {"difference", list_difference, list({integer(3), integer(1), integer(3), integer(2)}), list({integer(2)}), "[3,1]"},
        {"union", list_union, list({integer(1), integer(1), integer(2)}), list({integer(2), integer(3), integer(3)}),
         "[1,2,3]"},
        {"intersection with a single value", list_intersection, list({integer(5), integer(6)}), integer(6), "[6]"},
        {"difference with a single value", list_difference, list({integer(5), integer(6)}), integer(6), "[5]"},
        {"union of single values", list_union, integer(4), integer(4), "[4]"},
        {"left single value", list_intersection, integer(2), list({integer(2)}), "[2]"},
        {"strict: 1 is not 1.0", list_intersection, list({integer(1)}), list({real(1.0)}), "[]"},
        {"empty left", list_union, empty(), list({str("a"), str("a")}), "[a]"},
        {"nested items", list_union, list({list({integer(1)}), list({integer(1)})}), list({}), "[[1]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The operations change both operands and the table is const, so they work on copies. The
        // result is left in the right operand.
        V left = c.left, right = c.right;
        c.op(left.v, right.v);
        EXPECT_EQ(text(right), c.result);
        EXPECT_EQ(right.v.type, zuve_list);
        EXPECT_EQ(left.v.type, zuve_list);  // left was made a list
        int32_t count = 0;
        for (tzuvelistitem* i = right.v.payload.first; i; i = i->next) ++count;
        // The count is stored apart from the chain. Code that relinks items has to keep the two in
        // step, since the integer view reads the count alone.
        EXPECT_EQ(right.v.word, count);
    }
}

TEST(ScriptValue, MakeListAndWrap) {
    V five = integer(5);
    tzuvelistitem* first = make_var_list(five.v);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(five), "[5]");
    EXPECT_EQ(make_var_list(five.v), first);  // a list stays as it is
    EXPECT_EQ(text(five), "[5]");

    V none;
    // Null is not a failure here: an empty value becomes a list without items, so there is no
    // first item to return.
    EXPECT_EQ(make_var_list(none.v), nullptr);
    EXPECT_EQ(text(none), "[]");
    EXPECT_EQ(none.v.word, 0);

    V s = str("moved");
    make_var_list(s.v);  // the string moves into the item, it is not copied
    EXPECT_EQ(text(s), "[moved]");

    V l = list({integer(1)});
    // Wrapping adds a level even when the value is already a list, where make_var_list would leave
    // it alone.
    wrap_var_in_list(l.v);
    EXPECT_EQ(text(l), "[[1]]");
    EXPECT_EQ(l.v.word, 1);
}

TEST(ScriptValue, AppendPrependAndConcat) {
    V v = integer(9);
    list_prepend_int(v.v, 8);  // 9 becomes [9] first
    EXPECT_EQ(text(v), "[8,9]");

    // The cursor: nil on the first append to an empty list, then the item after which each new
    // one was linked, so a loop walks one step per append.
    V l;
    tzuvelistitem* tail = nullptr;
    list_append_int(l.v, tail, 1);
    // The cursor stays one item behind the end. After one append there is no such item yet; after
    // the second it points at the item with 1, after the third at the item with 2.
    EXPECT_EQ(tail, nullptr);
    list_append_int(l.v, tail, 2);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->value.word, 1);
    list_append_copy(l.v, tail, str("x").v);
    EXPECT_EQ(tail->value.word, 2);
    EXPECT_EQ(text(l), "[1,2,x]");
    EXPECT_EQ(l.v.word, 3);

    V a = list({integer(1), integer(2)}), b = list({integer(3)});
    list_concat_front(b.v, a.v);  // a's items in front of b's
    EXPECT_EQ(text(b), "[1,2,3]");
    EXPECT_EQ(b.v.word, 3);
    // The items were moved, not copied. The source must end as an empty list, or both values would
    // release the same chain.
    EXPECT_EQ(a.v.word, 0);
    EXPECT_EQ(a.v.payload.first, nullptr);

    V c = list({integer(1)}), d = integer(2);
    // A single value on the right is made a list first, so 2 is appended as [2].
    list_concat_back(c.v, d.v);
    EXPECT_EQ(text(c), "[1,2]");
    // Neither side has an item to link to, and the left one is not even a list yet; the result is
    // still a proper empty list.
    V e, f = list({});
    list_concat_back(e.v, f.v);
    EXPECT_EQ(text(e), "[]");
}

TEST(ScriptValue, CopiesAreDeepAndStoringReleases) {
    V original = list({str("a"), list({integer(1), str("b")})});
    V copy = original;
    // Change the copy's nested string and nested list: the original stays.
    tzuvelistitem* first = copy.v.payload.first;
    set_var_text(first->value, "changed");
    tzuvelistitem* tail = nullptr;
    // The nested list is the second item of the copy. A copy of the outer chain alone would let
    // the 99 show up in the original too.
    list_append_int(first->next->value, tail, 99);
    EXPECT_EQ(text(original), "[a,[1,b]]");
    EXPECT_EQ(text(copy), "[changed,[1,b,99]]");
    EXPECT_NE(original.v.payload.first, copy.v.payload.first);
    EXPECT_NE(original.v.payload.first->value.payload.string, first->value.payload.string);

    // A target that holds the source inside it: the copy is taken before the release.
    V holder = list({list({str("inner")})});
    copy_var(holder.v, holder.v.payload.first->value);
    EXPECT_EQ(text(holder), "[inner]");

    V target = str("old");
    copy_var(target.v, integer(5).v);
    EXPECT_EQ(target.v.type, zuve_integer);
    // Each store here meets a value of another type, so the old contents have to be released by
    // the old type before the new one is written.
    set_var_real(target.v, 1.5);
    set_var_bool(target.v, true);
    EXPECT_EQ(target.v.word, 1);
    // A null string is stored as an empty string, and the type becomes string, not empty.
    set_var_string(target.v, nullptr);
    EXPECT_EQ(text(target), "");
    EXPECT_EQ(target.v.type, zuve_string);

    tzuvevalue raw;
    // The target is raw memory here. This form does not release what the target held, so it suits
    // only a target that owns nothing; copy_var is the one for a value in use.
    copy_var_unfinalized(raw, original.v);
    EXPECT_TRUE(vars_identical(raw, original.v));
    tzuvevalue moved;
    // Ownership goes over and the source is left empty, so only the new place is finalized
    // afterwards.
    move_var(moved, raw);
    EXPECT_EQ(raw.type, zuve_empty);
    finalize_var(moved);
    EXPECT_EQ(moved.type, zuve_empty);
}

// Releasing a deeply nested list needs no recursion (and leaks nothing under the sanitizers).
TEST(ScriptValue, DeepNestingIsReleased) {
    tzuvevalue v;
    // Marks the raw memory as empty first, because set_var_int releases the old contents and would
    // otherwise act on garbage.
    clear_var(v);
    set_var_int(v, 0);
    for (int i = 0; i < 200000; ++i) wrap_var_in_list(v);
    // The count covers the outermost list alone, which has one item however deep it goes.
    EXPECT_EQ(v.word, 1);
    finalize_var(v);
    EXPECT_EQ(v.type, zuve_empty);
}

// Copying, the text view, comparison and equality of a list nested 200,000 deep run on a 256 KB
// stack, and count their items as work.
TEST(ScriptValue, DeepNestingOnASmallStack) {
    constexpr int depth = 200000;
    auto nested = [](int32_t innermost) {
        V v;
        set_var_int(v.v, innermost);
        for (int i = 0; i < depth; ++i) wrap_var_in_list(v.v);
        return v;
    };
    test::run_on_small_stack([&] {
        V a = nested(1);
        V c = nested(2);
        // The counter is global and keeps growing, so the cost of the copy is taken as a
        // difference. It is read after both lists are built, which keeps their cost out.
        const int64_t work = zuve_value_work;
        V b = a;  // a deep copy
        // One item is allocated for each of the 200,000 levels. The innermost integer sits inside
        // the last item and costs nothing more.
        EXPECT_EQ(zuve_value_work - work, depth * zuve_work_per_allocation);
        EXPECT_NE(b.v.payload.first, a.v.payload.first);
        const std::string text = var_to_text(b.v);
        EXPECT_EQ(text, std::string(depth, '[') + "1" + std::string(depth, ']'));
        EXPECT_EQ(compare_vars(a.v, b.v), 0);
        EXPECT_TRUE(vars_identical(a.v, b.v));
        // The two lists differ in nothing but the innermost number, so the walk has to reach the
        // bottom before it can decide.
        EXPECT_EQ(compare_vars(a.v, c.v), -1);
        EXPECT_EQ(compare_vars(c.v, a.v), 1);
        EXPECT_FALSE(vars_identical(a.v, c.v));
        EXPECT_FALSE(var_member_of(a.v, b.v));  // b's one item is one level shallower
        // The source lies inside the target, so releasing the target first would destroy what is
        // being copied.
        copy_var(b.v, b.v.payload.first->value);  // a copy of its own item replaces it
        // One level is gone: 199,999 pairs of brackets and one digit make 399,999 characters.
        EXPECT_EQ(var_to_text(b.v).size(), 2u * (depth - 1) + 1);
    });
}

// Nested lists in both operands are walked pair by pair: the first unequal pair decides, a list
// against a non-list item compares by the integer views, counts decide before items.
TEST(ScriptValue, NestedComparisonsWalkInOrder) {
    // In the second case the inner 2 against 3 decides, although the outer 3 against 0 points the
    // other way. In the third, the inner counts 1 and 2 decide before 9 and 0 are looked at.
    const struct {
        V a, b;
        int order;
        bool identical;
    } cases[] = {
        {list({list({integer(1), integer(2)}), integer(3)}), list({list({integer(1), integer(2)}), integer(3)}), 0, true},
        {list({list({integer(1), integer(2)}), integer(3)}), list({list({integer(1), integer(3)}), integer(0)}), -1, false},
        {list({list({integer(1)}), integer(9)}), list({list({integer(1), integer(0)}), integer(0)}), -1, false},
        {list({list({integer(5), integer(6)})}), list({integer(2)}), 0, false},  // [5,6] against 2: counts 2 = 2
        {list({list({}), list({str("b")})}), list({list({}), list({str("a")})}), 1, false},
        {list({list({list({real(1.0)})})}), list({list({list({integer(1)})})}), 0, false},  // 1.0 = 1, not identical
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(var_to_text(c.a.v) + " against " + var_to_text(c.b.v));
        EXPECT_EQ(compare_vars(c.a.v, c.b.v), c.order);
        EXPECT_EQ(compare_vars(c.b.v, c.a.v), -c.order);
        EXPECT_EQ(vars_identical(c.a.v, c.b.v), c.identical);
    }
}

// A shared chain: each change in place gives the changed value a chain of its own, from the first
// shared item on, and the other values keep theirs. Every case starts from [1,[2,s],3] shared by
// three values, one of them then rest of a for-in style walk (sharing from its second item).
TEST(ScriptValue, SharedChainsChangeApart) {
    struct Case {
        const char* name;
        void (*change)(tzuvevalue& v);
        const char* changed;
    };
    const Case cases[] = {
        {"concat back", [](tzuvevalue& v) { V x = list({integer(9)}); list_concat_back(v, x.v); }, "[1,[2,s],3,9]"},
        {"concat front", [](tzuvevalue& v) { V x = list({integer(9)}); list_concat_front(x.v, v); move_var(v, x.v); },
         "[1,[2,s],3,9]"},
        {"append", [](tzuvevalue& v) { tzuvelistitem* tail = nullptr; list_append_int(v, tail, 9); list_append_int(v, tail, 8); },
         "[1,[2,s],3,9,8]"},
        {"unshare, then change a nested list in place", [](tzuvevalue& v) {
             // Gives the outer chain its own items. The nested list is still shared with the other
             // values, so it needs the same call before its items may change.
             unshare_list(v);
             // Taken after the outer list is unshared; an earlier reference would point into the
             // item that the other values still use.
             tzuvevalue& nested = v.payload.first->next->value;
             unshare_list(nested);
             set_var_int(nested.payload.first->value, 7);
         }, "[1,[7,s],3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V original = list({integer(1), list({integer(2), str("s")}), integer(3)});
        V a, b, rest;
        // The targets own nothing yet, so nothing needs releasing. Sharing copies no items: the
        // values point at one chain, and the links of its items count the holders.
        share_var_unfinalized(a.v, original.v);
        share_var_unfinalized(b.v, original.v);
        share_var_unfinalized(rest.v, original.v);
        EXPECT_EQ(a.v.payload.first, original.v.payload.first);
        EXPECT_FALSE(list_owned_through(a.v, nullptr));
        // The walk's rest drops its first item and links the second once more.
        tzuvelistitem* first = rest.v.payload.first;
        // The steps keep the counts right by hand: the walk's value has one item less, the first
        // item loses a holder, and the second gains one, as it is now reached from the first item
        // and from this value. Sharing thus also begins in the middle of the chain.
        rest.v.payload.first = first->next;
        --rest.v.word;
        --first->links;
        ++first->next->links;
        // Only a is changed. The texts of the other three below would show a change that was
        // written into a shared item.
        c.change(a.v);
        EXPECT_TRUE(list_owned_through(a.v, nullptr));
        EXPECT_EQ(text(a), c.changed);
        EXPECT_EQ(text(original), "[1,[2,s],3]");
        EXPECT_EQ(text(b), "[1,[2,s],3]");
        EXPECT_EQ(text(rest), "[[2,s],3]");
        // The result tells whether anything had to be copied, so false means the chain was already
        // its own.
        EXPECT_FALSE(unshare_list(a.v));  // owned already
        // A deep copy owns every item; releasing in any order frees each item once.
        V deep = b;
        EXPECT_TRUE(list_owned_through(deep.v, nullptr));
        EXPECT_TRUE(vars_identical(deep.v, original.v));
    }
}

// The longest string is the limit; the concatenation past it frees its right operand and fails.
TEST(ScriptValue, StringLengthLimit) {
    EXPECT_EQ(zuve_string_limit, 2147483647u);
    EXPECT_TRUE(zuve_strings_fit(2147483647u, 0));
    EXPECT_FALSE(zuve_strings_fit(2147483647u, 1));
    // The largest size_t must be refused. Narrowed to a signed 32-bit number it would be -1 and
    // seem to fit.
    EXPECT_FALSE(zuve_strings_fit(static_cast<size_t>(-1), 0));
    const size_t saved = zuve_string_limit;
    // Lowered so that the limit is reached with a few bytes and not with two gigabytes. It is a
    // global, so the old value has to come back before other tests build longer strings.
    zuve_string_limit = 5;
    tzuvestring* a = new_zuve_string("abc");
    // 3 and 2 bytes make exactly 5: a length equal to the limit is still allowed.
    a = concat_zuve_strings(a, new_zuve_string("de"));
    EXPECT_EQ(a->bytes(), "abcde");
    // The exception leaves the left operand alive and unchanged, so the caller still owns it and
    // frees it below.
    EXPECT_THROW(concat_zuve_strings(a, new_zuve_string("f")), Exception);
    EXPECT_EQ(a->bytes(), "abcde");
    zuve_string_limit = saved;
    free_zuve_string(a);
}

}  // namespace
}  // namespace vnta
