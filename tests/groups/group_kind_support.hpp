#pragma once
// What the tests of the group-command kinds share: script lists written as text, a unit's task
// letters, and the group-command section written to and read from a stream of either form.
#include <cstdint>
#include <string>
#include <vector>

#include "groups/group_commands.hpp"
#include "groups/group_registry.hpp"
#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "zuve/script_value.hpp"
#include "world/task_list.hpp"
#include "support/mc_section.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// A script list from its text: integers and nested lists, as "[10, [7, [1, 2, 3]], -12]".
inline void parse_script_list(const std::string& text, size_t& at, tzuvevalue& out) {
    set_var_empty_list(out);
    tzuvelistitem* tail = nullptr;
    ++at;  // '['
    while (at < text.size()) {
        const char c = text[at];
        if (c == ']') {
            ++at;
            return;
        }
        if (c == ',' || c == ' ') {
            ++at;
        } else if (c == '[') {
            ZuveValueHolder inner;
            parse_script_list(text, at, inner.v);
            list_append_copy(out, tail, inner.v);
        } else {
            size_t used = 0;
            const int32_t v = std::stoi(text.substr(at), &used);
            at += used;
            list_append_int(out, tail, v);
        }
    }
}

class ScriptList {
public:
    explicit ScriptList(const std::string& text) {
        size_t at = 0;
        parse_script_list(text, at, holder_.v);
    }
    const tzuvelistitem* first() const { return holder_.v.payload.first; }

private:
    ZuveValueHolder holder_;
};

// The script list of the units' numbers.
inline ScriptList unit_list(const std::vector<pjednotka>& units) {
    std::string text = "[";
    for (pjednotka u : units) text += (text.size() > 1 ? "," : "") + std::to_string(u->id);
    return ScriptList(text + "]");
}

// A record taken as the creating built-ins take it: id, kind, priority; then its members
// (without crews). The slot.
inline int32_t make_mc(uint8_t kind, int32_t priority, const std::vector<pjednotka>& units) {
    const int32_t id = alloc_mc();
    tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = kind;
    mc.priority = static_cast<int8_t>(priority);
    if (kind != mc_kind_registry) mc_set_units(mc, unit_list(units).first(), false);
    return id % 256;
}

// A Registry of the side with its defaults, made as McRegistry makes it; its id.
inline int32_t make_registry(int32_t side) {
    const int32_t slot = make_mc(mc_kind_registry, 128, {});
    mc_registry_create(slot, side, nullptr);
    return mc_pool[static_cast<size_t>(slot)].id;
}

// A new pool for the next case of a table; the units of the last one belong to no command.
inline void fresh_mc_pool() {
    init_mc_pool();
    for (pjednotka u : Jednotky)
        if (u) u->mc_id = 0;
}

// The task letters of a unit, in order.
inline std::string task_letters(const tclovek* u) {
    std::string s;
    for (const ttasknode* t = u->tasks; t; t = t->next) s += static_cast<char>(t->letter);
    return s;
}

}  // namespace vnta::test
