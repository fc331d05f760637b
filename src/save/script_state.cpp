/*
 * Turns the state of the script runtime into lines of text and back: variables, trigger flags,
 * running threads and unit tags. zuve_state_text writes sections that begin with a keyword line;
 * load_zuve_state_text walks the lines with StateLines and hands each section to its reader, which
 * must consume exactly the lines its writer made. The script has to be compiled before loading,
 * because variables are matched by name in its scopes and threads are taken only for equal code.
 * Sections take effect as they are read, so damage further down raises an error with the earlier
 * ones already applied.
 */
#include "save/script_state.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/event_table.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/script_records.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

namespace {

constexpr std::string_view eol = "\r\n";

void line(std::string& out, std::string_view text) {
    out += text;
    out += eol;
}

// Only line breaks force the escaped form. A text such as a\b goes out raw behind a double quote
// and is read back raw, so its backslash stays single.
bool needs_escape(std::string_view bytes) { return bytes.find_first_of("\r\n") != std::string_view::npos; }

// Backslashes are doubled too, or a real backslash followed by n would come back as a line break.
// The bytes a, line feed, b, backslash become a\nb\\.
std::string escape_string(std::string_view bytes) {
    std::string s;
    for (char c : bytes) {
        if (c == '\\') s += "\\\\";
        else if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n";
        else s += c;
    }
    return s;
}

[[noreturn]] void bad(std::string_view what) { throw EInOutError("Damaged script state: " + std::string(what)); }

std::string unescape_string(std::string_view text) {
    std::string s;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            s += text[k];
            continue;
        }
        if (++k >= text.size()) bad("escape at the end of a string");
        switch (text[k]) {
            case '\\': s += '\\'; break;
            case 'r': s += '\r'; break;
            case 'n': s += '\n'; break;
            default: bad("unknown escape in a string");
        }
    }
    return s;
}

// The lines of the file; reading past the last raises.
class StateLines {
public:
    // Splits the text into views on it, so the text must outlive this object. A final line feed
    // opens no further line: "a", CR, LF, "b", CR, LF gives two lines. One CR before the line feed
    // is dropped, which loses no string data because strings holding a CR are written escaped.
    explicit StateLines(std::string_view text) {
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view l = text.substr(at, end - at);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            lines_.push_back(l);
            at = end + 1;
        }
    }
    bool at_end() const { return next_ >= lines_.size(); }
    size_t left() const { return lines_.size() - next_; }
    std::string_view read() {
        if (at_end()) throw EInOutError("Read beyond end of file");
        return lines_[next_++];
    }
    std::optional<std::string_view> peek() const {
        if (at_end()) return std::nullopt;
        return lines_[next_];
    }

private:
    std::vector<std::string_view> lines_;
    size_t next_ = 0;
};

// Accepts one whole decimal number within 32 bits, with blanks around it. "12x", an empty text and
// a number out of range give false.
bool parse_int(std::string_view text, int32_t& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

int32_t to_int(std::string_view text) {
    int32_t v = 0;
    if (!parse_int(text, v)) throw EInOutError("Invalid numeric input");
    return v;
}

// Blank-separated integers of one line, exactly `n` of them.
std::vector<int32_t> int_fields(std::string_view text, size_t n) {
    // With n = 2 the line " 12 7" gives 12 and 7; a leading blank, as write_thread puts before the
    // call stack, is skipped.
    std::vector<int32_t> values;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        if (values.size() == n) bad("too many numbers on a line");
        values.push_back(to_int(text.substr(at, end - at)));
        at = end;
    }
    if (values.size() != n) bad("too few numbers on a line");
    return values;
}

// Reads one value into `target` (released first). Lists are read without recursion, each count
// bounded by the lines left in the file.
void read_value(StateLines& in, tzuvevalue& target) {
    // One list under construction: the list itself, the item added last and the number of elements
    // still to come. The pointer leads to the target or to a value inside a linked item, neither
    // of which moves while deeper lists are added.
    struct Open {
        tzuvevalue* list;
        tzuvelistitem* tail;
        int32_t left;
    };
    std::vector<Open> open;
    finalize_var(target);
    tzuvevalue* slot = &target;
    for (;;) {
        const std::string_view l = in.read();
        if (l.empty()) bad("empty value line");
        const std::string_view rest = l.substr(1);
        ZuveValueHolder item;
        // The outermost value is built straight in the target. An element is built in `item` and
        // then copied to the end of the innermost open list.
        tzuvevalue& v = open.empty() ? *slot : item.v;
        bool opened = false;
        switch (l[0]) {
            case '-': break;
            case 'i': set_var_int(v, to_int(rest)); break;
            case 'r': {
                double x = 0;
                auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), x);
                if (ec != std::errc() || end != rest.data() + rest.size()) throw EInOutError("Invalid numeric input");
                set_var_real(v, x);
                break;
            }
            case 'a': {
                const size_t blank = rest.find(' ');
                if (blank == std::string_view::npos) bad("reference without index");
                set_var_reference(v, static_cast<int8_t>(to_int(rest.substr(0, blank)) & 0xFF), to_int(rest.substr(blank + 1)));
                break;
            }
            case '"': set_var_text(v, rest); break;
            case '\'': set_var_text(v, unescape_string(rest)); break;
            case 'l': {
                // The count is checked against the file before any element is read: with three
                // lines left "l2" fits, "l3" does not.
                const int32_t n = to_int(rest);
                // Every element takes a line, and "]" one more.
                if (n < 0 || static_cast<size_t>(n) >= in.left()) bad("list count beyond the file");
                set_var_empty_list(v);
                opened = true;
                break;
            }
            default: bad("unknown value type");
        }
        tzuvelistitem* added = nullptr;
        if (!open.empty()) {
            Open& top = open.back();
            list_append_copy(*top.list, top.tail, item.v);
            // The tail names the item after which the new one was linked.
            added = top.tail ? top.tail->next : top.list->payload.first;
            top.tail = added;
            --top.left;
        }
        if (opened) {
            // A nested list joins its parent while still empty and is filled there. The pointer
            // must go to that copy, since `item` ends with this pass of the loop.
            tzuvevalue* list = added ? &added->value : slot;
            open.push_back(Open{list, nullptr, to_int(rest)});
        }
        // Close every list whose elements are all read.
        while (!open.empty() && open.back().left == 0) {
            // One element can end several lists. For the lines l1, l0, ], ] the second line
            // completes the outer list and opens an inner one with nothing to read, so both
            // brackets are consumed here before the next value.
            if (in.read() != "]") bad("list not closed by ]");
            open.pop_back();
        }
        if (open.empty()) return;
    }
}

// The variable entries of a scope's chain, at most `size` of them, in slot order.
std::vector<const tzuveident*> area_variables(const tzuvemodule* scope, size_t size) {
    // Position k in the result is slot k of the area, so identifiers of other kinds are left out
    // and take no slot. A missing scope gives no variables.
    std::vector<const tzuveident*> vars;
    for (const tzuveident* e = scope ? scope->identifiers : nullptr; e && vars.size() < size; e = e->next)
        if (e->kind == ident_variable || e->kind == ident_var_parameter) vars.push_back(e);
    return vars;
}

void write_area(std::string& out, const tzuvemodule* scope, const std::vector<tzuvevalue>& area) {
    const std::vector<const tzuveident*> vars = area_variables(scope, area.size());
    line(out, std::to_string(vars.size()));
    for (size_t k = 0; k < vars.size(); ++k) {
        line(out, vars[k]->name);
        write_zuve_value(out, area[k]);
    }
}

// Values find their slot by name without regard to case, so an area still loads after variables
// were added, removed or reordered. A variable the file does not mention keeps the value it has.
void read_area(StateLines& in, const tzuvemodule* scope, std::vector<tzuvevalue>& area) {
    const std::vector<const tzuveident*> vars = area_variables(scope, area.size());
    std::unordered_map<std::string, size_t> slots;
    for (size_t k = 0; k < vars.size(); ++k) slots.emplace(platform::ascii_lower(vars[k]->name), k);
    const int32_t n = to_int(in.read());
    // A variable takes at least a name line and a value line, so seven lines left allow three
    // variables at most.
    if (n < 0 || static_cast<size_t>(n) > in.left() / 2) bad("variable count beyond the file");
    for (int32_t k = 0; k < n; ++k) {
        const auto at = slots.find(platform::ascii_lower(in.read()));
        ZuveValueHolder scratch;
        // The value of an unknown name is read all the same, into a scratch holder, to bring the
        // reader to the next name.
        read_value(in, at == slots.end() ? scratch.v : area[at->second]);
    }
}

void write_fingerprint(std::string& out, ZuveFingerprintMode mode) {
    const ZuveFingerprint f = code_fingerprint(mode);
    line(out, std::to_string(f.count) + " " + std::to_string(f.sum) + " " + std::to_string(f.weighted));
}

bool fingerprint_matches(StateLines& in, ZuveFingerprintMode mode) {
    const std::vector<int32_t> v = int_fields(in.read(), 3);
    const ZuveFingerprint f = code_fingerprint(mode);
    return v[0] == f.count && v[1] == f.sum && v[2] == f.weighted;
}

int32_t trigger_count() {
    int32_t n = 0;
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) ++n;
    return n;
}

// Addresses do not outlive the program, so a thread's trigger is stored as its place in the
// trigger list, counted from 1. The two special blocks get -1 and -2; 0 stands for no owner and
// also for one not in the list.
int32_t owner_number(const tzuvetrigger* owner) {
    if (!owner) return 0;
    if (owner == zuve_final_block) return -2;
    if (owner == zuve_starting_block) return -1;
    int32_t k = 1;
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next, ++k)
        if (d == owner) return k;
    return 0;
}

// The inverse of owner_number. For k = 3 the loop steps twice from the first trigger; a list that
// ends before that is reported as damage.
tzuvetrigger* owner_of_number(int32_t k) {
    if (k == 0) return nullptr;
    if (k == -2) return zuve_final_block;
    if (k == -1) return zuve_starting_block;
    if (k < 0) bad("trigger number");
    tzuvetrigger* d = zuve_trigger_list;
    for (int32_t i = 1; d && i < k; ++i) d = d->next;
    if (!d) bad("trigger number beyond the trigger list");
    return d;
}

// A thread has no end mark of its own: its block runs to the next THREAD or to END_OF_THREADS. REG
// comes before the stacks because read_thread takes from it how many values each stack holds.
void write_thread(std::string& out, const tzuvethread& t) {
    line(out, "THREAD");
    if (&t == stopped_thread) line(out, "BREAKED");
    line(out, "REG");
    write_zuve_value(out, t.accumulator);
    line(out, std::to_string(t.code_position) + " " + std::to_string(t.parameter_depth) + " " +
                  std::to_string(t.expression_depth) + " " + std::to_string(t.call_depth));
    const auto depth = [](int32_t d) { return std::clamp(d, 0, zuve_stack_size); };
    line(out, "PSTACK");
    for (int32_t k = 0; k < depth(t.parameter_depth); ++k) write_zuve_value(out, t.parameter_stack[static_cast<size_t>(k)]);
    line(out, "ESTACK");
    for (int32_t k = 0; k < depth(t.expression_depth); ++k) write_zuve_value(out, t.expression_stack[static_cast<size_t>(k)]);
    line(out, "CSTACK");
    // No line is written for an empty call stack, and read_thread reads none for a depth of 0; the
    // two conditions have to agree.
    if (depth(t.call_depth) > 0) {
        std::string words;
        for (int32_t k = 0; k < depth(t.call_depth); ++k) words += " " + std::to_string(t.call_stack[static_cast<size_t>(k)]);
        line(out, words);
    }
    line(out, t.sync ? "SYNC" : "ASYNC");
    line(out, "TRIGGER");
    line(out, std::to_string(owner_number(t.owner)));
    line(out, "WAITING");
    line(out, std::to_string(t.wait_kind));
    // The kind decides what follows: 1 and 5 a counter, 2 and 4 an object, 3 both on one line,
    // anything else nothing. read_thread follows the same table.
    switch (t.wait_kind) {
        case 1:
        case 5: line(out, std::to_string(t.wait_counter)); break;
        case 2:
        case 4: line(out, std::to_string(t.wait_object)); break;
        case 3: line(out, std::to_string(t.wait_counter) + " " + std::to_string(t.wait_object)); break;
        default: break;
    }
}

bool is_block_end(std::string_view l) { return l == "THREAD" || l == "END_OF_THREADS"; }

int32_t read_depth(int32_t d) {
    if (d < 0 || d > zuve_stack_size) bad("stack depth");
    return d;
}

void read_stack(StateLines& in, std::array<tzuvevalue, zuve_stack_size>& stack, int32_t& depth, int32_t count) {
    for (int32_t k = 0; k < depth; ++k) finalize_var(stack[static_cast<size_t>(k)]);
    depth = 0;
    for (int32_t k = 0; k < count; ++k) {
        depth = k + 1;  // first, so that a value read in part is released with the thread
        read_value(in, stack[static_cast<size_t>(k)]);
    }
}

// Builds one thread from the lines up to the next block mark, which is only peeked at and stays
// for read_threads. Keywords may be absent, but a stack that comes ahead of REG is read with a
// count of 0.
void read_thread(StateLines& in) {
    tzuvethread* t = new_zuve_thread();
    reset_zuve_thread(*t);
    t->wait_counter = 0;
    t->wait_object = 0;
    int32_t parameters = 0, expressions = 0, calls = 0;
    while (in.peek() && !is_block_end(*in.peek())) {
        const std::string_view key = in.read();
        if (key == "BREAKED") {
            stopped_thread = t;
        } else if (key == "REG") {
            read_value(in, t->accumulator);
            const std::vector<int32_t> v = int_fields(in.read(), 4);
            if (v[0] < 0 || v[0] >= zuve_code_count) bad("code position outside the code");
            t->code_position = v[0];
            parameters = read_depth(v[1]);
            expressions = read_depth(v[2]);
            calls = read_depth(v[3]);
        } else if (key == "PSTACK") {
            read_stack(in, t->parameter_stack, t->parameter_depth, parameters);
        } else if (key == "ESTACK") {
            read_stack(in, t->expression_stack, t->expression_depth, expressions);
        } else if (key == "CSTACK") {
            if (calls > 0) {
                const std::vector<int32_t> words = int_fields(in.read(), static_cast<size_t>(calls));
                std::copy(words.begin(), words.end(), t->call_stack.begin());
            }
            t->call_depth = calls;
        } else if (key == "SYNC" || key == "ASYNC") {
            t->sync = key == "SYNC" ? 1 : 0;
        } else if (key == "TRIGGER") {
            t->owner = owner_of_number(to_int(in.read()));
        } else if (key == "WAITING") {
            const int32_t kind = to_int(in.read());
            if (kind < 0 || kind > 5) bad("wait kind");
            t->wait_kind = static_cast<uint8_t>(kind);
            // A counted wait lasts at least one tick (as Wait and DWait give it).
            if (kind == 1) t->wait_counter = std::max(to_int(in.read()), 1);
            if (kind == 2) t->wait_object = to_int(in.read());
            if (kind == 3) {
                const std::vector<int32_t> v = int_fields(in.read(), 2);
                t->wait_counter = std::max(v[0], 1);
                t->wait_object = v[1];
            }
            // Kinds 4 and 5 carry their object or counter on a line of their own, which files of
            // older versions lack.
            int32_t extra = 0;
            // The line is taken only when it is a number. In a file without it the next line is a
            // keyword such as THREAD, which stays unread, and the field keeps what it had.
            if ((kind == 4 || kind == 5) && in.peek() && parse_int(*in.peek(), extra)) {
                in.read();
                (kind == 4 ? t->wait_object : t->wait_counter) = kind == 4 ? extra : std::max(extra, 1);
            }
        }
        // Any other line inside a block is passed over.
    }
    // Depths whose stacks did not come keep empty slots; values read beyond a depth that a later
    // REG line lowered are released.
    const auto settle = [](std::array<tzuvevalue, zuve_stack_size>& stack, int32_t& depth, int32_t wanted) {
        // With five values read and a final depth of 2, slots 2, 3 and 4 are released. With none
        // read and a depth of 3 nothing is released and the three slots stay empty.
        for (int32_t k = wanted; k < depth; ++k) finalize_var(stack[static_cast<size_t>(k)]);
        depth = wanted;
    };
    settle(t->parameter_stack, t->parameter_depth, parameters);
    settle(t->expression_stack, t->expression_depth, expressions);
    t->call_depth = calls;
    t->active = 1;
}

// Threads hold positions in the compiled code, which mean nothing in other code. On a mismatch the
// user is told and the threads are dropped, while variables loaded before stay. `code_match` comes
// from the INST section and is false without it, so INST has to precede THREADS.
void read_threads(StateLines& in, bool code_match) {
    if (!code_match) {
        std::vector<std::u16string> answers{get_lang_text(485)};
        platform::ask_query(platform::utf8_to_utf16(zuve_state_mismatch_message), u"", answers, 0);
        // Skips to the end mark. A stored string cannot be mistaken for it, because a value line
        // begins with its type character; a file without the mark raises at its end.
        while (in.read() != "END_OF_THREADS") {
        }
        return;
    }
    std::string_view l = in.read();
    while (l != "END_OF_THREADS") {
        if (l == "THREAD") {
            read_thread(in);
        }
        l = in.read();
    }
}

}  // namespace

// Writes a finite real with at most 15 significant digits: plain from 0.00001 up to below 1E15,
// with an exponent outside that range. 1234.5 stays "1234.5", 2500 becomes "2500.0", 1E20 becomes
// "1E20".
std::string zuve_real_text(double x) {
    if (!std::isfinite(x)) {
        // Infinities and NaN have no digits to lay out; the names printf gives them are ones that
        // std::from_chars reads back in read_value.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", x);
        return buf;
    }
    if (x == 0) return "0.0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    // d.dddddddddddddde[+-]xx
    std::string digits;
    // The buffer holds one digit, a point and 14 decimals. The point is jumped over, so 1234.5
    // gives 123450000000000 and, once the zeros at the end are cut, 12345 with exponent 3.
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string text = x < 0 ? "-" : "";
    if (std::fabs(x) >= 0.00001 && exponent < 15) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            // The number of digits before the point: with exponent 3 there are four. 12345 splits
            // into 1234 and 5, while 25 is too short and is filled up with two zeros to 2500.
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits;
                text.append(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole);
                text += '.';
                text += digits.substr(whole);
            }
        }
    } else {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += 'E';
        text += std::to_string(exponent);
    }
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    return text;
}

// Produces the lines that read_value takes. A list holding 5 and an empty list gives l2, i5, l0,
// ], ].
void write_zuve_value(std::string& out, const tzuvevalue& value) {
    // Lists are written without recursion: the items still to write, innermost last.
    struct Open {
        const tzuvelistitem* next;
    };
    std::vector<Open> open;
    const tzuvevalue* v = &value;
    for (;;) {
        switch (v->type) {
            case zuve_integer: line(out, "i" + std::to_string(v->word)); break;
            case zuve_real: line(out, "r" + zuve_real_text(v->payload.real)); break;
            case zuve_reference: line(out, "a" + std::to_string(v->scope) + " " + std::to_string(v->word)); break;
            case zuve_string: {
                const std::string_view bytes = v->payload.string ? v->payload.string->bytes() : std::string_view();
                if (needs_escape(bytes))
                    line(out, "'" + escape_string(bytes));
                else
                    line(out, "\"" + std::string(bytes));
                break;
            }
            case zuve_list: {
                int32_t n = 0;
                for (const tzuvelistitem* item = v->payload.first; item; item = item->next) ++n;
                line(out, "l" + std::to_string(n));
                open.push_back(Open{v->payload.first});
                break;
            }
            default: line(out, "-"); break;
        }
        while (!open.empty() && !open.back().next) {
            line(out, "]");
            open.pop_back();
        }
        if (open.empty()) return;
        v = &open.back().next->value;
        // The step to the next item is made before the current value is written, so that after a
        // nested list the outer one goes on behind it.
        open.back().next = open.back().next->next;
    }
}

std::string zuve_state_text() {
    std::string out;
    if (!script_loaded) {
        line(out, "NOT_COMPILED");
        return out;
    }
    line(out, "GLOBAL");
    write_area(out, global_scope, zuve_variable_areas.global);
    line(out, "EXPORT");
    write_area(out, export_scope, zuve_variable_areas.exported);
    line(out, "LOCAL");
    write_area(out, module_scope, zuve_variable_areas.local);
    line(out, "VT_VAR");
    ZuveValueHolder value;
    for (int32_t n = 1; n <= zuve_variable_count; ++n) {
        // Values here carry no name or number. Writer and reader stay in step only by running
        // through the same numbers and passing over the same read-only ones.
        if (zuve_variable_read_only[static_cast<size_t>(n - 1)]) continue;
        GetSystemVariable(n, value.v);
        write_zuve_value(out, value.v);
    }
    line(out, "INST");
    write_fingerprint(out, ZuveFingerprintMode::instructions);
    line(out, "CODE");
    write_fingerprint(out, ZuveFingerprintMode::words);
    line(out, "TRIGGERS");
    std::string flags;
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) flags += d->enabled ? '+' : '-';
    line(out, flags);
    line(out, "EVENT_TRIGGERS");
    // One character per event, event e at position e - 1, with X where no trigger is set.
    flags.clear();
    for (int32_t e = 1; e <= zuve_event_count; ++e) {
        const tzuvetrigger* d = zuve_triggers[static_cast<size_t>(e)];
        flags += !d ? 'X' : d->enabled ? '+' : '-';
    }
    line(out, flags);
    line(out, "THREADS");
    for (const tzuvethread* t = zuve_threads; t; t = t->next)
        if (t->active) write_thread(out, *t);
    line(out, "END_OF_THREADS");
    line(out, "TAGS");
    save_unit_tags([&out](std::string_view l) { line(out, l); });
    return out;
}

void save_zuve_state(const std::filesystem::path& path) { platform::write_file_atomic(path, zuve_state_text()); }

void load_zuve_state_text(std::string_view text) {
    StateLines in(text);
    stopped_thread = nullptr;
    bool code_match = false;
    while (!in.at_end()) {
        const std::string_view key = in.read();
        if (key == "NOT_COMPILED") {
            script_loaded = false;
            return;
        } else if (key == "GLOBAL") {
            read_area(in, global_scope, zuve_variable_areas.global);
        } else if (key == "EXPORT") {
            read_area(in, export_scope, zuve_variable_areas.exported);
        } else if (key == "LOCAL") {
            read_area(in, module_scope, zuve_variable_areas.local);
        } else if (key == "VT_VAR") {
            ZuveValueHolder value;
            for (int32_t n = 1; n <= zuve_variable_count; ++n) {
                if (zuve_variable_read_only[static_cast<size_t>(n - 1)]) continue;
                read_value(in, value.v);
                SetSystemVariable(n, value.v);
            }
        } else if (key == "INST") {
            code_match = fingerprint_matches(in, ZuveFingerprintMode::instructions);
        } else if (key == "CODE") {
            fingerprint_matches(in, ZuveFingerprintMode::words);
        } else if (key == "TRIGGERS") {
            const std::string_view flags = in.read();
            // Flags are matched by position, so they are used only when the list is as long as it
            // was at saving. With another number of triggers all of them are enabled, and flags[k]
            // is then not read.
            const bool same = flags.size() == static_cast<size_t>(trigger_count());
            size_t k = 0;
            for (tzuvetrigger* d = zuve_trigger_list; d; d = d->next, ++k) d->enabled = !same || flags[k] == '+';
        } else if (key == "EVENT_TRIGGERS") {
            // Any flag but + disables the trigger, so an event saved as X switches off a trigger
            // that the script has there now.
            const std::string_view flags = in.read();
            // Positions past a short line keep their flags.
            for (int32_t e = 1; e <= zuve_event_count && static_cast<size_t>(e) <= flags.size(); ++e)
                if (tzuvetrigger* d = zuve_triggers[static_cast<size_t>(e)]) d->enabled = flags[static_cast<size_t>(e - 1)] == '+';
        } else if (key == "THREADS") {
            read_threads(in, code_match);
        } else if (key == "TAGS") {
            load_unit_tags([&in] { return std::string(in.read()); });
        }
        // Other lines are passed over.
    }
    // The restored threads take over from the starting block, so it must not fire again.
    if (zuve_starting_block) zuve_starting_block->enabled = 0;
}

void load_zuve_state(std::string_view name) {
    std::optional<std::string> text = load_data_file(name);
    if (!text) throw EInOutError("File not found: " + std::string(name));
    load_zuve_state_text(*text);
}

}  // namespace vnta
