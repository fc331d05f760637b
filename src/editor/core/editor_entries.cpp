/*
 * Holds the editor's shared hook record and a table of menu commands keyed by item name, which
 * handlers enter and the menus run.
 */
#include "editor/core/editor_entries.hpp"

#include <map>

namespace vnta::editor {

teditorentries editor_entries;

namespace {
// Built on first use, so registration works even during static initialisation; std::less<> lets a
// string_view be looked up without building a string.
std::map<std::string, std::function<void()>, std::less<>>& commands() {
    static std::map<std::string, std::function<void()>, std::less<>> table;
    return table;
}
}  // namespace

// Replaces an earlier command of that name; an empty function removes it.
void register_editor_command(std::string_view item_name, std::function<void()> command) {
    if (command)
        commands()[std::string(item_name)] = std::move(command);
    else if (auto it = commands().find(item_name); it != commands().end())
        commands().erase(it);
}

bool editor_command_registered(std::string_view item_name) { return commands().contains(item_name); }

bool run_editor_command(std::string_view item_name) {
    auto it = commands().find(item_name);
    if (it == commands().end()) return false;
    // A copy: the command may register or remove commands.
    const std::function<void()> command = it->second;
    command();
    return true;
}

void clear_editor_commands() { commands().clear(); }

}  // namespace vnta::editor
