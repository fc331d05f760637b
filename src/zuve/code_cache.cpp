/*
 * Loads a mission's script either from its cached code.bin or by compiling its module sources, and
 * sets up and frees the state such a script runs in. Loading parses the whole file into a CodeBin
 * first and only then installs it into the compiler's and interpreter's shared tables, so a
 * malformed file is refused before those tables are filled. code_bin_data writes the same layout
 * that parse_code_bin reads, so the two must change together. Both ways of getting a script set
 * script_loaded and then call prepare_script_run, which sizes the variable areas from the three
 * scopes. free_script_runtime undoes all this before another script comes.
 */
#include "zuve/code_cache.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/compiler.hpp"
#include "zuve/event_table.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "zuve/linker.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"
#include "zuve/unit_identifiers.hpp"

namespace vnta {

namespace {

// The game lets the compiler's module and library lists go once a script is loaded or compiled.
// The editor keeps them: its main window owns them and writes them back with the mission
// (sources.txt, libarysources.txt), so a save after a load keeps the mission's script.
void forget_module_lists(bool libraries_too) {
    if (program_profile() == ProgramProfile::editor) return;
    zuve_module_lists.modules.clear();
    if (libraries_too) zuve_module_lists.libraries.clear();
}

constexpr std::string_view short_file = "Unexpected end of file (ZUVE_load_bin)";

// A reader over the whole file that refuses to read past its end.
class CodeBinReader {
public:
    explicit CodeBinReader(std::string_view data) : data_(data) {}
    size_t left() const { return data_.size() - pos_; }
    void need(size_t n) const {
        // Compares with what is left instead of adding n to pos_, so a huge n cannot wrap around
        // and pass.
        if (n > left()) throw EZuveLoadBinError(std::string(short_file));
    }
    uint8_t byte() {
        need(1);
        return static_cast<uint8_t>(data_[pos_++]);
    }
    int32_t int32() {
        need(4);
        const int32_t v = load_i32le(data_.data() + pos_);
        pos_ += 4;
        return v;
    }
    // A count of items of at least `item_size` bytes each: never negative, never more than the
    // rest of the file could hold, never above `limit`.
    size_t count(size_t item_size, size_t limit, std::string_view what) {
        const int32_t n = int32();
        if (n < 0 || static_cast<size_t>(n) > limit) throw EZuveLoadBinError("Bad " + std::string(what) + " count in code.bin");
        // Checked before the caller reserves memory, so a damaged count cannot ask for more items
        // than the file has room for. With 10 bytes left and items of 4 bytes, a count of 2 passes
        // (8 bytes) and a count of 3 throws (12 bytes).
        need(static_cast<size_t>(n) * item_size);
        return static_cast<size_t>(n);
    }
    std::string bytes(size_t n) {
        need(n);
        std::string s(data_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    tzuvetrigger record() {
        tzuvetrigger t;
        if (!read_trigger_record(data_, pos_, t)) throw EZuveLoadBinError(std::string(short_file));
        return t;
    }

private:
    // Only a view: the caller's buffer must live as long as the reader. What bytes() returns is a
    // copy and may outlive it.
    std::string_view data_;
    size_t pos_ = 0;
};

// What a code.bin holds, read in full before anything of the runtime changes.
struct CodeBin {
    // Variable counts of the global, export and module scope, in that order; names[] uses the same
    // indexes.
    int32_t sizes[3] = {0, 0, 0};
    std::unique_ptr<tzuvetrigger> starting, final_block;
    std::vector<tzuvetrigger> triggers;
    // Pairs of event number and handler record. Events without a handler are not stored, hence the
    // number beside each record.
    std::vector<std::pair<int32_t, tzuvetrigger>> handlers;
    std::vector<int32_t> code;
    std::vector<std::string> strings;
    std::vector<std::string> names[3];
};

// Reads the sections in their fixed order: three variable counts, tagged blocks up to a 0 byte,
// triggers, event handlers up to a 0 word, code words, strings, and the names of each scope.
// Throws on the first value out of range and touches no global state.
CodeBin parse_code_bin(std::string_view data) {
    CodeBinReader in(data);
    CodeBin bin;
    for (int32_t& size : bin.sizes) size = in.int32();
    for (;;) {
        const uint8_t tag = in.byte();
        if (tag == 0) break;
        if (tag > 2) throw EZuveLoadBinError("Bad block tag " + std::to_string(tag) + " in code.bin");
        // Tag 1 is the starting block, tag 2 the final block. Both are optional, and a repeated
        // tag replaces the block read before it.
        auto block = std::make_unique<tzuvetrigger>(in.record());
        (tag == 1 ? bin.starting : bin.final_block) = std::move(block);
    }
    const size_t trigger_count = in.count(zuve_trigger_record_size, data.size(), "trigger");
    bin.triggers.reserve(trigger_count);
    for (size_t k = 0; k < trigger_count; ++k) bin.triggers.push_back(in.record());
    for (;;) {
        const int32_t event = in.int32();
        if (event == 0) break;
        // The number later indexes zuve_triggers, so it must be within 1 to zuve_event_count. 0
        // can end the list because events count from 1.
        if (event < 1 || event > zuve_event_count) throw EZuveLoadBinError("Bad event number " + std::to_string(event) + " in code.bin");
        bin.handlers.emplace_back(event, in.record());
    }
    // The limit is the size of the fixed code array, which lets install_code_bin copy the words
    // without a check of its own.
    const size_t code_count = in.count(4, static_cast<size_t>(zuve_code_capacity), "code");
    bin.code.reserve(code_count);
    for (size_t k = 0; k < code_count; ++k) bin.code.push_back(in.int32());
    // Each string takes at least its 4-byte length, even when it is empty, so 4 is the smallest
    // item size. For names below it is 1, the length byte.
    const size_t string_count = in.count(4, data.size(), "string");
    bin.strings.reserve(string_count);
    for (size_t k = 0; k < string_count; ++k) {
        const int32_t length = in.int32();
        if (length < 0) throw EZuveLoadBinError("Bad string length in code.bin");
        bin.strings.push_back(in.bytes(static_cast<size_t>(length)));
    }
    for (int s = 0; s < 3; ++s) {
        const size_t n = in.count(1, data.size(), "name");
        // Each scope's count is stored twice, in the header and before its names. Header counts of
        // 3, 1 and 0 must be followed by lists of exactly 3, 1 and 0 names.
        if (static_cast<int64_t>(n) != bin.sizes[s]) throw EZuveLoadBinError("Variable count differs from its names in code.bin");
        for (size_t k = 0; k < n; ++k) {
            const uint8_t length = in.byte();
            if (length > zuve_max_name_length) throw EZuveLoadBinError("Name too long in code.bin");
            bin.names[s].push_back(in.bytes(length));
        }
    }
    return bin;
}

// Declares a variable under its stored name (local names carry their module prefix already).
void declare_loaded_name(const std::string& name, tzuvemodule* scope) {
    // The prefix is emptied for the declaration so that it is not put before a name that already
    // has one. It is restored on both paths, since the setting is shared with the compiler.
    const std::string saved_prefix = zuve_module_prefix;
    zuve_module_prefix.clear();
    try {
        declare_ident(name, ident_variable, scope);
    } catch (const std::exception&) {
        zuve_module_prefix = saved_prefix;
        throw EZuveLoadBinError("Name declared twice in code.bin: " + name);
    }
    zuve_module_prefix = saved_prefix;
}

// Puts a parsed file into the shared tables. The strings are moved out of bin, so bin is used up
// afterwards.
void install_code_bin(CodeBin& bin) {
    reset_compiler();
    free_compile_data();
    // The globals get heap copies of their own; the records in bin die with it.
    if (bin.starting) zuve_starting_block = new tzuvetrigger(*bin.starting);
    if (bin.final_block) zuve_final_block = new tzuvetrigger(*bin.final_block);
    for (const tzuvetrigger& t : bin.triggers) {
        tzuvetrigger* d = add_trigger(t.code_position);
        *d = t;
        // The assignment above also copied the link field of the parsed record, which means
        // nothing in this list, so it is cleared.
        d->next = nullptr;
    }
    for (auto& [event, record] : bin.handlers) {
        tzuvetrigger*& slot = zuve_triggers[static_cast<size_t>(event)];
        // Frees a handler already in the slot. If the file names an event twice, the last record
        // wins.
        delete slot;
        slot = new tzuvetrigger(record);
    }
    std::copy(bin.code.begin(), bin.code.end(), zuve_code.begin());
    zuve_code_count = static_cast<int32_t>(bin.code.size());
    zuve_strings.clear();
    zuve_strings.reserve(bin.strings.size());
    for (std::string& s : bin.strings) zuve_strings.push_back(std::move(s));
    // The names were written in slot order and must be declared in that same order, so that the
    // variables match the slots the code words refer to.
    tzuvemodule* scopes[3] = {global_scope, export_scope, module_scope};
    for (int s = 0; s < 3; ++s)
        for (const std::string& name : bin.names[s]) declare_loaded_name(name, scopes[s]);
    // Comes last on purpose: if a declaration above throws, the module list is still there for
    // compile_mission_scripts to use.
    forget_module_lists(true);
}

// The names of a scope's variables in slot order.
void put_names(std::string& out, const tzuvemodule* scope) {
    const int32_t count = scope ? scope->count : 0;
    // Writes the same scope->count that code_bin_data puts in the header, which is what the
    // loader's comparison of the two relies on.
    append_u32le(out, static_cast<uint32_t>(count));
    int32_t written = 0;
    for (const tzuveident* e = scope ? scope->identifiers : nullptr; e && written < count; e = e->next) {
        // The chain mixes all kinds of identifiers; only these two kinds are written as variables.
        if (e->kind != ident_variable && e->kind != ident_var_parameter) continue;
        // Longer names are cut, because the loader refuses a length above zuve_max_name_length.
        const size_t length = std::min(e->name.size(), zuve_max_name_length);
        append_u8(out, static_cast<uint8_t>(length));
        out.append(e->name, 0, length);
        ++written;
    }
    // A chain shorter than its count (never made by the compiler) is padded with empty names.
    for (; written < count; ++written) append_u8(out, 0);
}

// A module name from the description must be a plain file name before it names a source.
std::string module_source_name(std::string_view folder, std::string_view module) {
    // Separators and the colon are refused as well, so the source lies directly in the mission
    // folder: folder "Missions\a" and module "main" give "Missions\a\main.src".
    if (!platform::is_plain_relative_name(module) || module.find_first_of("\\/:") != std::string_view::npos)
        throw EInOutError("Bad script module name '" + std::string(module) + "'");
    return std::string(folder) + "\\" + std::string(module) + ".src";
}

// The named-constants file lies beside the program folder, outside the data layers.
uint32_t constants_file_date() {
    const std::filesystem::path path = platform::program_dir() / ".." / "ZUVE" / "Prg" / "Constants.dat";
    struct stat st {};
    // A missing file gets date 0, which is never later than code.bin, so its absence does not make
    // the cache stale.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return platform::dos_date_time(st.st_mtime);
}

}  // namespace

std::string mission_folder(std::string_view mission) {
    platform::require_plain_relative_name(mission, "mission");
    return "Missions\\" + std::string(mission);
}

// Reads the first four bytes as a little-endian word. A missing file, a shorter one or a failed
// read all give false and leave word unchanged, so the caller simply sees no usable cache.
bool read_crc_bin(std::string_view path, uint32_t& word) {
    try {
        std::optional<std::string> data = load_data_file(path);
        if (!data || data->size() < 4) return false;
        word = load_u32le(data->data());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void write_crc_bin(std::string_view) {}

// The cache counts as valid when the marker matches, code.bin exists, and no module source,
// constants file or map.txt has a later date than code.bin. Equal dates pass. The module list must
// be filled beforehand, since only the sources it names are compared.
bool script_cache_valid(std::string_view folder) {
    const std::string f(folder);
    uint32_t marker = 0;
    // The word is compared with a fixed marker, not with a sum over the sources; changed sources
    // are noticed by the dates below.
    if (!read_crc_bin(f + "\\crc.bin", marker) || marker != zuve_cache_marker) return false;
    if (!data_file_exists(f + "\\code.bin")) return false;
    const uint32_t c = vfs_file_date(f + "\\code.bin");
    const auto& modules = zuve_module_lists.modules;
    for (size_t i = 0; i < modules.size(); ++i) {
        // The first character of an entry is a mark, not part of the name: "+main" gives "main".
        // Entries are checked here whatever their mark, although compiling takes only those with
        // "+".
        const std::string name = modules[i].empty() ? std::string() : modules[i].substr(1);
        if (!platform::is_plain_relative_name(name) || name.find_first_of("\\/:") != std::string::npos) return false;
        if (vfs_file_date(f + "\\" + name + ".src") > c) return false;
    }
    if (constants_file_date() > c) return false;
    if (vfs_file_date(f + "\\map.txt") > c) return false;
    return true;
}

void load_code_bin_data(std::string_view data) {
    // A loaded code has no source positions: the editor's tables of the code compiled before would
    // put its breakpoints and lines on words of another script.
    if (zuve_debug_enabled) clear_code_positions();
    try {
        CodeBin bin = parse_code_bin(data);
        install_code_bin(bin);
    } catch (...) {
        // A failure may come from parsing or halfway through installing, so the compiler's state
        // is reset in either case before the error goes on to the caller.
        reset_compiler();
        throw;
    }
}

void load_code_bin(std::string_view path) {
    std::optional<std::string> data = load_data_file(path);
    if (!data) throw EZuveLoadBinError(std::string(short_file));
    load_code_bin_data(*data);
}

// Builds the file image from the shared tables, so it must run while the scopes, definitions, code
// and strings are still in place.
std::string code_bin_data() {
    std::string out;
    for (const tzuvemodule* scope : {global_scope, export_scope, module_scope})
        append_u32le(out, static_cast<uint32_t>(scope ? scope->count : 0));
    if (zuve_starting_block) {
        append_u8(out, 1);
        write_trigger_record(out, *zuve_starting_block);
    }
    if (zuve_final_block) {
        append_u8(out, 2);
        write_trigger_record(out, *zuve_final_block);
    }
    append_u8(out, 0);
    uint32_t trigger_count = 0;
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) ++trigger_count;
    append_u32le(out, trigger_count);
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) write_trigger_record(out, *d);
    for (int32_t event = 1; event <= zuve_event_count; ++event) {
        const tzuvetrigger* d = zuve_triggers[static_cast<size_t>(event)];
        if (!d) continue;
        append_u32le(out, static_cast<uint32_t>(event));
        write_trigger_record(out, *d);
    }
    append_u32le(out, 0);
    // The clamp keeps the loop inside the array and the count within what the loader accepts.
    const int32_t code_count = std::clamp(zuve_code_count, 0, zuve_code_capacity);
    append_u32le(out, static_cast<uint32_t>(code_count));
    for (int32_t k = 0; k < code_count; ++k) append_u32le(out, static_cast<uint32_t>(std::as_const(zuve_code)[static_cast<size_t>(k)]));
    append_u32le(out, static_cast<uint32_t>(zuve_strings.size()));
    for (const std::string& s : zuve_strings) {
        append_u32le(out, static_cast<uint32_t>(s.size()));
        out += s;
    }
    for (const tzuvemodule* scope : {global_scope, export_scope, module_scope}) put_names(out, scope);
    return out;
}

void write_code_bin(std::string_view path) {
    platform::write_file_atomic(local_data_path(path), code_bin_data());
}

// Returns false both for a stale cache and for one that fails to load, so the caller can compile
// instead. A load error is only logged, but a bad mission name or an error from prepare_script_run
// is thrown.
bool load_compiled_script(std::string_view mission) {
    const std::string folder = mission_folder(mission);
    if (!script_cache_valid(folder)) return false;
    try {
        load_code_bin(folder + "\\code.bin");
    } catch (const std::exception& e) {
        log_write(1, "Compiled script cache of " + folder + " not used: " + e.what());
        return false;
    }
    // Must be set before the call below, which returns at once while no script is loaded.
    script_loaded = true;
    prepare_script_run();
    return true;
}

// Compiles the modules marked "+" in list order, then links them. Returns false for an empty
// module list or a failed link; other errors clean up and are thrown on.
bool compile_mission_scripts(std::string_view mission) {
    const std::string folder = mission_folder(mission);
    if (zuve_module_lists.modules.empty()) {
        script_loaded = false;
        return false;
    }
    reset_compiler();
    if (!unit_identifiers) build_unit_identifiers();
    bool compiled = true;
    try {
        // A copy, so that entry stays valid even if the shared list changes while a module is
        // parsed.
        const std::vector<std::string> modules = zuve_module_lists.modules;
        for (size_t i = 0; i < modules.size(); ++i) {
            const std::string& entry = modules[i];
            if (entry.empty() || entry[0] != '+') continue;
            const std::string name = entry.substr(1);
            // The number is the position in the whole list, skipped entries included: with "+a",
            // "-b", "+c" the modules get 0 and 2.
            zuve_lexer.module_number = static_cast<int32_t>(i);
            zuve_lexer.open_zuve_source(module_source_name(folder, name));
            parse_module(name);
            zuve_lexer.close_zuve_source();
        }
        finish_compile();
        compiled = link_script();
    } catch (...) {
        // An error while parsing leaves the source open, since the close in the loop was not
        // reached.
        zuve_lexer.close_zuve_source();
        free_compile_data();
        forget_module_lists(false);
        throw;
    }
    free_compile_data();
    // Only the modules go here; the library list is kept, unlike after loading a code.bin.
    forget_module_lists(false);
    script_loaded = compiled;
    if (script_loaded) {
        prepare_script_run();
        write_crc_bin(folder + "\\crc.bin");
    }
    return script_loaded;
}

// Does nothing without a loaded script or once it has started, so a running script does not lose
// its variables to a second call.
void prepare_script_run() {
    if (!script_loaded || script_started) return;
    // The editor's build checks that the script before left no thread and no variable behind.
    if (zuve_debug_enabled) {
        if (zuve_threads) throw Exception("PrepareToRun: threads not destroyed");
        if (!zuve_variable_areas.global.empty()) throw Exception("PrepareToRun: global variables not destroyed");
        if (!zuve_variable_areas.exported.empty()) throw Exception("PrepareToRun: export variables not destroyed");
        if (!zuve_variable_areas.local.empty()) throw Exception("PrepareToRun: local variables not destroyed");
    }
    exclusive_thread = nullptr;
    // One slot per declared variable in each scope; a missing scope gets an empty area. The scopes
    // must therefore still exist at this point.
    allocate_variable_areas(global_scope ? global_scope->count : 0, export_scope ? export_scope->count : 0,
                            module_scope ? module_scope->count : 0);
    enable_all_definitions();
    reset_script_globals();
}

void free_script_runtime() {
    // The pointers to the current and calling thread are cleared before the threads are freed, so
    // they never refer to freed records.
    current_thread = nullptr;
    calling_thread = nullptr;
    free_variable_areas();
    free_all_threads();
    exclusive_thread = nullptr;
    stopped_thread = nullptr;
    free_scope_tree(global_scope);
    zuve_strings.clear();
    free_definitions();
    free_compile_data();
    // Only the words in use are zeroed, so this must come before the count is set to 0. The clamp
    // keeps the range inside the array.
    std::fill(zuve_code.begin(), zuve_code.begin() + std::clamp(zuve_code_count, 0, zuve_code_capacity), 0);
    zuve_code_count = 0;
    script_loaded = false;
    script_started = false;
}

void init_script_globals() {
    free_script_runtime();
    // Empties both lists in the editor too, where forget_module_lists would keep them.
    zuve_module_lists = {};
}

}  // namespace vnta
