/*
 * Holds the table of dump modes and exchanges the script compiler's global state for the one a
 * golden case asks for. GoldenEnvironment first copies the globals into Saved, then parses the
 * directives into a Tables object, and only after that replaces areas, units, hooks and module
 * lists; its destructor puts the saved values back. The installed hooks and Saved share the Tables
 * through a shared_ptr, while Jednotky only holds raw pointers into it. Environments that overlap
 * therefore have to end in reverse order of their creation.
 */
#include "golden_harness.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/text_encoding.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/lexer.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/sorted_name_list.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/areas.hpp"
#include "world/unit_record.hpp"

namespace vnta::test {

namespace {

// The table is built on the first call, so static initializers in other test files can register
// modes whatever order the files are initialized in.
std::map<std::string, GoldenDumper>& modes() {
    static std::map<std::string, GoldenDumper> table;
    return table;
}

// The tables a case describes; shared with the installed hooks.
struct Tables {
    std::map<int32_t, std::string> units;
    std::vector<std::string> areas;
    SortedNameList engine_variables;
    std::set<int32_t> read_only;
    // Owns the units that Jednotky points to; since each record is allocated separately, growth of
    // the vector does not move it.
    std::vector<std::unique_ptr<tclovek>> records;
};

int32_t number_word(const std::vector<std::string>& words, size_t i) {
    return i < words.size() ? static_cast<int32_t>(std::stol(words[i])) : 0;
}

}  // namespace

// A name already taken keeps its first dumper, and the result is then false.
bool register_golden_mode(const std::string& mode, GoldenDumper dumper) {
    return modes().emplace(mode, std::move(dumper)).second;
}

const std::map<std::string, GoldenDumper>& golden_modes() { return modes(); }

std::filesystem::path golden_folder() { return std::filesystem::path(__FILE__).parent_path() / "golden"; }

struct GoldenEnvironment::Saved {
    ZuveNameHooks hooks;
    std::array<std::unique_ptr<tarea>, max_areas + 1> areas;
    int32_t area_count = 0;
    std::array<pjednotka, max_units + 1> units{};
    int32_t max_unit = 0;
    std::shared_ptr<Tables> tables;
    ZuveModuleLists module_lists;
    std::optional<SortedNameList> unit_identifiers;
    int32_t module_number = 0;
    std::string module_prefix;
};

// Until all directives are parsed the globals are only copied, so a directive that throws leaves
// them as they were.
GoldenEnvironment::GoldenEnvironment(const GoldenCase& c) : saved_(new Saved) {
    saved_->hooks = zuve_name_hooks;
    saved_->module_lists = zuve_module_lists;
    saved_->unit_identifiers = unit_identifiers;
    saved_->module_number = zuve_lexer.module_number;
    saved_->module_prefix = zuve_module_prefix;

    auto tables = std::make_shared<Tables>();
    ZuveModuleLists lists;
    // The case is module 0 and libraries are numbered after the modules, so the first library is
    // number 1.
    lists.modules.push_back("+" + c.name);
    for (const auto& words : c.directives) {
        const std::string& key = words[0];
        if (key == "unit" && words.size() >= 3) {
            tables->units[number_word(words, 2)] = words[1];
        } else if (key == "area" && words.size() >= 2) {
            tables->areas.push_back(words[1]);
        } else if (key == "engine_variable" && words.size() >= 3) {
            tables->engine_variables.add(words[1], number_word(words, 2));
            if (words.size() >= 4 && words[3] == "read_only") tables->read_only.insert(number_word(words, 2));
        } else if (key == "builtin" && words.size() >= 4) {
            // The built-in table is the program's own; the directive states what the case expects of it.
            int32_t number = 0;
            // Evaluated left to right: the signature is looked up only once the name was found
            // under the expected number.
            if (!FindBuiltinFunction(words[1], number) || number != number_word(words, 2) ||
                builtin_function_signature(number) != (words[3] == "-" ? std::string() : words[3])) {
                // A constructor that throws gets no destructor call, so Saved has to be freed
                // here.
                delete saved_;
                throw std::runtime_error("golden case " + c.name + ": built-in " + words[1] + " differs from the table");
            }
        } else if (key == "library" && words.size() >= 2) {
            lists.libraries.push_back(words[1]);
        }
    }

    for (size_t n = 0; n < areas.size(); ++n) saved_->areas[n] = std::move(areas[n]);
    saved_->area_count = area_count;
    saved_->units = Jednotky;
    saved_->max_unit = jednotky_max_id;

    ZuveNameHooks hooks;
    // Capturing the shared_ptr by value keeps the tables alive for as long as a copy of the hook
    // exists.
    hooks.find_engine_variable = [tables](std::string_view name, int32_t& n) { return tables->engine_variables.find(name, n); };
    hooks.engine_variable_read_only = [tables](int32_t n) { return tables->read_only.count(n) != 0; };
    zuve_name_hooks = std::move(hooks);
    area_count = 0;
    for (const std::string& name : tables->areas) {
        auto area = std::make_unique<tarea>();
        area->name = name;
        // Counting up before indexing leaves slot 0 empty, so the first area gets number 1.
        areas[static_cast<size_t>(++area_count)] = std::move(area);
    }
    Jednotky.fill(nullptr);
    jednotky_max_id = 0;
    for (const auto& [number, identifier] : tables->units) {
        tables->records.push_back(std::make_unique<tclovek>());
        Jednotky[static_cast<size_t>(number)] = tables->records.back().get();
        tables->records.back()->ident = identifier;
        jednotky_max_id = std::max(jednotky_max_id, number);
    }
    saved_->tables = tables;
    zuve_module_lists = std::move(lists);
    zuve_lexer.module_number = 0;
    zuve_module_prefix = module_prefix_for(c.name);
    // Has to follow the filling of Jednotky, from which the identifier list is built.
    build_unit_identifiers();
}

GoldenEnvironment::~GoldenEnvironment() {
    zuve_name_hooks = std::move(saved_->hooks);
    zuve_module_lists = std::move(saved_->module_lists);
    unit_identifiers = std::move(saved_->unit_identifiers);
    zuve_lexer.module_number = saved_->module_number;
    zuve_module_prefix = std::move(saved_->module_prefix);
    for (size_t n = 0; n < areas.size(); ++n) areas[n] = std::move(saved_->areas[n]);
    area_count = saved_->area_count;
    // The old unit table must be back before Saved is deleted, because that releases the records
    // the case's pointers refer to.
    Jednotky = saved_->units;
    jednotky_max_id = saved_->max_unit;
    delete saved_;
}

std::string dump_text(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Without the unsigned value a byte such as 0xE9 could be negative, and %02X would print
        // it sign-extended instead of as \xE9.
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
