/*
 * Keeps a table of named golden dumpers and sets up the global script state that a case needs
 * while its dumper runs. GoldenEnvironment saves the current hooks, module lists and unit
 * identifiers, turns the directives of the case into lookup tables, and installs hooks that answer
 * from those tables. Its destructor puts the saved state back, so environments that overlap must
 * end in the reverse order of their creation. dump_text gives dumpers a plain ASCII form for
 * strings.
 */
#include "golden_harness.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/text_encoding.hpp"
#include "script/identifiers.hpp"
#include "script/lexer.hpp"
#include "script/name_hooks.hpp"
#include "script/sorted_name_list.hpp"
#include "script/unit_identifiers.hpp"

namespace vnta::test {

namespace {

// The table is built on first use, so a registration that runs during static initialization finds
// it ready whatever the order of the source files.
std::map<std::string, GoldenDumper>& modes() {
    static std::map<std::string, GoldenDumper> table;
    return table;
}

struct Builtin {
    std::string name;
    std::string signature;
};

// The tables a case describes; shared with the installed hooks.
struct Tables {
    // Keyed by unit number and kept sorted, which lets max_unit_number read the last key.
    std::map<int32_t, std::string> units;
    std::vector<std::string> areas;
    SortedNameList engine_variables;
    std::set<int32_t> read_only;
    SortedNameList builtin_names;
    std::map<int32_t, Builtin> builtins;
};

// A missing word counts as 0; a word that does not start with a number makes std::stol throw.
int32_t number_word(const std::vector<std::string>& words, size_t i) {
    return i < words.size() ? static_cast<int32_t>(std::stol(words[i])) : 0;
}

}  // namespace

// The first dumper of a mode stays: a second registration under the same name changes nothing and
// returns false.
bool register_golden_mode(const std::string& mode, GoldenDumper dumper) {
    return modes().emplace(mode, std::move(dumper)).second;
}

const std::map<std::string, GoldenDumper>& golden_modes() { return modes(); }

// Built from the path the compiler saw for this source, so the source tree must still be there
// when the tests run.
std::filesystem::path golden_folder() { return std::filesystem::path(__FILE__).parent_path() / "golden"; }

struct GoldenEnvironment::Saved {
    ZuveNameHooks hooks;
    ZuveModuleLists module_lists;
    std::optional<SortedNameList> unit_identifiers;
    int32_t module_number = 0;
    std::string module_prefix;
};

GoldenEnvironment::GoldenEnvironment(const GoldenCase& c) : saved_(new Saved) {
    saved_->hooks = zuve_name_hooks;
    saved_->module_lists = zuve_module_lists;
    saved_->unit_identifiers = unit_identifiers;
    saved_->module_number = zuve_lexer.module_number;
    saved_->module_prefix = zuve_module_prefix;

    auto tables = std::make_shared<Tables>();
    ZuveModuleLists lists;
    lists.modules.push_back("+" + c.name);
    for (const auto& words : c.directives) {
        // Each directive needs at least its key word. Unknown keys and directives with too few
        // words are passed over silently.
        const std::string& key = words[0];
        if (key == "unit" && words.size() >= 3) {
            tables->units[number_word(words, 2)] = words[1];
        } else if (key == "area" && words.size() >= 2) {
            tables->areas.push_back(words[1]);
        } else if (key == "engine_variable" && words.size() >= 3) {
            tables->engine_variables.add(words[1], number_word(words, 2));
            if (words.size() >= 4 && words[3] == "read_only") tables->read_only.insert(number_word(words, 2));
        } else if (key == "builtin" && words.size() >= 4) {
            int32_t number = number_word(words, 2);
            tables->builtin_names.add(words[1], number);
            // A lone "-" stands for an empty signature, since the word itself must be present for
            // the directive to count.
            tables->builtins[number] = Builtin{words[1], words[3] == "-" ? std::string() : words[3]};
        } else if (key == "library" && words.size() >= 2) {
            lists.libraries.push_back(words[1]);
        }
    }

    ZuveNameHooks hooks;
    // Each hook holds its own shared pointer, so the tables outlive this constructor for as long
    // as a hook that uses them.
    hooks.find_engine_variable = [tables](std::string_view name, int32_t& n) { return tables->engine_variables.find(name, n); };
    hooks.engine_variable_read_only = [tables](int32_t n) { return tables->read_only.count(n) != 0; };
    hooks.find_builtin_function = [tables](std::string_view name, int32_t& n) { return tables->builtin_names.find(name, n); };
    hooks.builtin_function_name = [tables](int32_t n) {
        auto at = tables->builtins.find(n);
        return at == tables->builtins.end() ? std::string() : at->second.name;
    };
    hooks.builtin_function_signature = [tables](int32_t n) {
        auto at = tables->builtins.find(n);
        return at == tables->builtins.end() ? std::string() : at->second.signature;
    };
    hooks.area_count = [tables] { return static_cast<int32_t>(tables->areas.size()); };
    // Areas are numbered from 1: n = 1 reads areas[0]. There is no range check, so n must lie in
    // 1..area_count().
    hooks.area_name = [tables](int32_t n) { return tables->areas[static_cast<size_t>(n - 1)]; };
    hooks.max_unit_number = [tables] { return tables->units.empty() ? 0 : tables->units.rbegin()->first; };
    hooks.unit_identifier = [tables](int32_t unit) {
        auto at = tables->units.find(unit);
        return at == tables->units.end() ? std::string() : at->second;
    };
    zuve_name_hooks = std::move(hooks);
    zuve_module_lists = std::move(lists);
    zuve_lexer.module_number = 0;
    zuve_module_prefix = module_prefix_for(c.name);
    // Takes no arguments, so it comes after the globals of the case are in place.
    build_unit_identifiers();
}

GoldenEnvironment::~GoldenEnvironment() {
    zuve_name_hooks = std::move(saved_->hooks);
    zuve_module_lists = std::move(saved_->module_lists);
    unit_identifiers = std::move(saved_->unit_identifiers);
    zuve_lexer.module_number = saved_->module_number;
    zuve_module_prefix = std::move(saved_->module_prefix);
    delete saved_;
}

std::string dump_text(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Without the cast, a byte such as 0xE9 could be negative where char is signed and would
        // print as \xFFFFFFE9, cut short by the buffer, instead of \xE9.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += ch;
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace vnta::test
