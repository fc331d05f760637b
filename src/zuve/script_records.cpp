#include "zuve/script_records.hpp"

#include <algorithm>

#include "base/text_file.hpp"
#include "platform/error.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tzuvethread* zuve_threads = nullptr;
ZuveVariableAreas zuve_variable_areas;
std::vector<tzuvetag> unit_tags;
std::function<void(const std::string&)> runtime_error_hook;

namespace {

void put_int32(std::string& out, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t get_int32(std::string_view data, size_t pos) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// Records of ended threads kept for reuse, so that trigger tests allocate nothing in the steady
// state. Every value of a kept record is empty; at most this many are kept (enough for a few
// hundred triggers due in the same tick; about 19 MB at most).
std::vector<tzuvethread*> spare_threads;
constexpr size_t max_spare_threads = 256;
tzuvethread* last_thread = nullptr;  // the end of zuve_threads
uint32_t last_thread_serial = 0;     // the serial given last

// The slots of a stack that may hold something. The interpreter empties every slot it pops, so the
// slots at and above the depth hold nothing; a depth out of range (a damaged record) counts the
// whole stack.
int32_t used_slots(int32_t depth) { return depth >= 0 && depth <= zuve_stack_size ? depth : zuve_stack_size; }

// Releases what a thread owns (its accumulator and the values below its two depths); the record
// is then kept for reuse or freed.
void free_zuve_thread(tzuvethread* t) {
    finalize_var(t->accumulator);
    for (int32_t i = 0, n = used_slots(t->expression_depth); i < n; ++i) finalize_var(t->expression_stack[i]);
    for (int32_t i = 0, n = used_slots(t->parameter_depth); i < n; ++i) finalize_var(t->parameter_stack[i]);
    if (spare_threads.size() < max_spare_threads) {
        t->expression_depth = 0;
        t->parameter_depth = 0;
        spare_threads.push_back(t);
    } else {
        delete t;
    }
}

void release_area(std::vector<tzuvevalue>& area) {
    for (tzuvevalue& v : area) finalize_var(v);
    area.clear();
    area.shrink_to_fit();
}

int32_t read_number_line(const std::function<std::string()>& read_line) {
    std::string line = read_line();
    size_t first = line.find_first_not_of(" \t");
    size_t last = line.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) throw EInOutError("Invalid numeric input");
    try {
        return text_to_int(std::string_view(line).substr(first, last - first + 1));
    } catch (const EConvertError&) {
        throw EInOutError("Invalid numeric input");
    }
}

}  // namespace

// Definitions.

void write_trigger_record(std::string& out, const tzuvetrigger& t) {
    put_int32(out, t.code_position);
    put_int32(out, t.mark);
    put_int32(out, t.period);
    put_int32(out, t.offset);
    out += static_cast<char>(t.enabled);
    out.append(3, '\0');
    put_int32(out, t.module_number);
    out += static_cast<char>(t.line & 0xFF);
}

bool read_trigger_record(std::string_view data, size_t& pos, tzuvetrigger& t) {
    if (pos > data.size() || data.size() - pos < zuve_trigger_record_size) return false;
    t.code_position = get_int32(data, pos);
    t.mark = get_int32(data, pos + 4);
    t.period = get_int32(data, pos + 8);
    t.offset = get_int32(data, pos + 12);
    t.enabled = static_cast<uint8_t>(data[pos + 16]);
    t.module_number = get_int32(data, pos + 20);
    t.line = static_cast<unsigned char>(data[pos + 24]);
    pos += zuve_trigger_record_size;
    return true;
}

// Threads.

tzuvethread* new_zuve_thread() {
    tzuvethread* t;
    if (!spare_threads.empty()) {
        // A kept record: its values are empty already; the rest is zeroed as in a new one.
        t = spare_threads.back();
        spare_threads.pop_back();
        t->active = 0;
        t->code_position = 0;
        t->wait_kind = 0;
        t->wait_counter = 0;
        t->wait_object = 0;
        clear_var(t->accumulator);
        t->expression_depth = 0;
        t->parameter_depth = 0;
        t->call_depth = 0;
        t->owner = nullptr;
        t->sync = 0;
    } else {
        t = new tzuvethread();  // value-initialised: every value empty, every depth 0
    }
    t->next = nullptr;
    // The serial counts on past a wrap, leaving out 0, which names no thread.
    if (++last_thread_serial == 0) ++last_thread_serial;
    t->serial = last_thread_serial;
    if (!zuve_threads) last_thread = nullptr;
    if (last_thread)
        last_thread->next = t;
    else
        zuve_threads = t;
    last_thread = t;
    return t;
}

void reset_zuve_thread(tzuvethread& t) {
    // Only the slots that may hold something are zeroed (nothing is released).
    for (int32_t i = 0, n = used_slots(t.expression_depth); i < n; ++i) clear_var(t.expression_stack[i]);
    for (int32_t i = 0, n = used_slots(t.parameter_depth); i < n; ++i) clear_var(t.parameter_stack[i]);
    t.expression_depth = 0;
    t.parameter_depth = 0;
    t.call_depth = 0;
    t.code_position = 0;
    t.wait_kind = 0;
    clear_var(t.accumulator);
    t.active = 0;
    t.owner = nullptr;
    t.sync = 1;
}

void start_zuve_thread(tzuvethread& t, tzuvetrigger& d) {
    reset_zuve_thread(t);
    t.code_position = d.code_position;
    t.owner = &d;
    t.active = 1;
}

void free_finished_threads() {
    tzuvethread** link = &zuve_threads;
    last_thread = nullptr;
    while (tzuvethread* t = *link) {
        if (t->active == 0) {
            *link = t->next;
            free_zuve_thread(t);
        } else {
            last_thread = t;
            link = &t->next;
        }
    }
}

void free_all_threads() {
    while (tzuvethread* t = zuve_threads) {
        zuve_threads = t->next;
        free_zuve_thread(t);
    }
    last_thread = nullptr;
    for (tzuvethread* t : spare_threads) delete t;
    spare_threads.clear();
}

// Variable areas.

void free_variable_areas() {
    release_area(zuve_variable_areas.global);
    release_area(zuve_variable_areas.exported);
    release_area(zuve_variable_areas.local);
}

void allocate_variable_areas(int32_t global_size, int32_t export_size, int32_t local_size) {
    free_variable_areas();
    zuve_variable_areas.global.assign(static_cast<size_t>(std::max(global_size, 0)), tzuvevalue{});
    zuve_variable_areas.exported.assign(static_cast<size_t>(std::max(export_size, 0)), tzuvevalue{});
    zuve_variable_areas.local.assign(static_cast<size_t>(std::max(local_size, 0)), tzuvevalue{});
}

tzuvevalue* variable_area_slot(int8_t scope, int32_t index) {
    std::vector<tzuvevalue>* area = nullptr;
    switch (scope) {
        case zuve_scope_global: area = &zuve_variable_areas.global; break;
        case zuve_scope_export: area = &zuve_variable_areas.exported; break;
        case zuve_scope_local: area = &zuve_variable_areas.local; break;
        default: return nullptr;
    }
    if (index < 1 || static_cast<size_t>(index) > area->size()) return nullptr;
    return &(*area)[static_cast<size_t>(index) - 1];
}

// Unit tags.

void set_unit_tag(int32_t unit, int32_t tag) {
    auto at = std::lower_bound(unit_tags.begin(), unit_tags.end(), unit,
                               [](const tzuvetag& pair, int32_t u) { return pair.unit < u; });
    if (at != unit_tags.end() && at->unit == unit)
        at->tag = tag;
    else
        unit_tags.insert(at, tzuvetag{unit, tag});
}

int32_t get_unit_tag(int32_t unit) {
    auto at = std::lower_bound(unit_tags.begin(), unit_tags.end(), unit,
                               [](const tzuvetag& pair, int32_t u) { return pair.unit < u; });
    return at != unit_tags.end() && at->unit == unit ? at->tag : 0;
}

void clear_unit_tags() {
    unit_tags.clear();
    unit_tags.shrink_to_fit();
}

void save_unit_tags(const std::function<void(std::string_view)>& write_line) {
    for (const tzuvetag& pair : unit_tags) {
        if (pair.tag == 0) continue;
        write_line(std::to_string(pair.tag));
        write_line(std::to_string(pair.unit));
    }
    write_line("0");
}

std::vector<std::string> list_unit_tags() {
    std::vector<std::string> lines;
    int64_t previous = 1938493;
    for (const tzuvetag& pair : unit_tags) {
        std::string line = "Tag " + std::to_string(pair.unit) + " ";
        if (line.size() < 12) line.append(12 - line.size(), '.');
        line += " " + std::to_string(pair.tag);
        if (pair.unit != previous + 1) lines.emplace_back(" - ");
        lines.push_back(std::move(line));
        previous = pair.unit;
    }
    lines.emplace_back(" - ");
    return lines;
}

void load_unit_tags(const std::function<std::string()>& read_line) {
    clear_unit_tags();
    for (;;) {
        int32_t tag = read_number_line(read_line);
        if (tag == 0) break;
        int32_t unit = read_number_line(read_line);
        // A number that names no slot of the unit table tags no unit: it is not taken in.
        if (unit < 1 || unit > max_units) continue;
        unit_tags.push_back(tzuvetag{unit, tag});
    }
    // Sorted once into unit order (a file this program wrote is in that order already); of a
    // unit tagged twice the later pair holds, as storing the pairs one by one would leave it.
    std::stable_sort(unit_tags.begin(), unit_tags.end(),
                     [](const tzuvetag& a, const tzuvetag& b) { return a.unit < b.unit; });
    auto kept = unit_tags.begin();
    for (auto at = unit_tags.begin(); at != unit_tags.end(); ++at) {
        if (kept != unit_tags.begin() && (kept - 1)->unit == at->unit)
            (kept - 1)->tag = at->tag;
        else
            *kept++ = *at;
    }
    unit_tags.erase(kept, unit_tags.end());
}

// Runtime errors.

std::string runtime_error_text(const tzuvethread* t, std::string_view message) {
    std::string text = "Runtime error at ";
    text += std::to_string(t ? t->code_position : 0);
    text += ": ";
    text += message;
    text += '!';
    return text;
}

void report_runtime_error(const tzuvethread* t, std::string_view message) {
    if (runtime_error_hook) runtime_error_hook(runtime_error_text(t, message));
}

}  // namespace vnta
