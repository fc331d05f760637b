// Every language text the programs ask for by its number is in the demo texts
// (data/texts/texts.txt), so no caption, tooltip, question or answer of the demo shows empty:
// the numbers the sources pass to the text functions (get_lang_text, format_lang_text, a button's
// SetTextId, the in-game screen's questions ask_forms) as a literal, a choice of literals or an
// element of a table of literals, and the hints and short names of the command icon table.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "screen/command_icons.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

fs::path repo_root() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The argument text of each call of `name` in `source` (up to the call's own closing parenthesis).
std::vector<std::string> call_arguments(const std::string& source, const std::string& name) {
    std::vector<std::string> out;
    for (size_t at = source.find(name + "("); at != std::string::npos; at = source.find(name + "(", at + 1)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
        size_t i = at + name.size() + 1;
        int depth = 1;
        std::string argument;
        for (; i < source.size() && depth > 0; ++i) {
            if (source[i] == '(') ++depth;
            if (source[i] == ')' && --depth == 0) break;
            if (source[i] == ',' && depth == 1) break;  // the first argument only
            argument += source[i];
        }
        out.push_back(argument);
    }
    return out;
}

// The numbers of an array of literals named `table` in the source: "table[N] = {a, b, ...}".
std::vector<int32_t> table_numbers(const std::string& source, const std::string& table) {
    std::vector<int32_t> out;
    const std::regex definition("\\b" + table + R"(\[[0-9]*\]\s*=\s*\{([0-9,\s]*)\})");
    std::smatch m;
    if (!std::regex_search(source, m, definition)) return out;
    const std::string list = m[1];
    const std::regex number(R"([0-9]+)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str()));
    return out;
}

// The text numbers the sources ask for, each with a place that asks for it.
std::map<int32_t, std::string> asked_text_numbers() {
    std::map<int32_t, std::string> asked;
    const std::regex literal(R"(^\s*([0-9]+)\s*$)");
    const std::regex choice(R"(^[^?]*\?\s*([0-9]+)\s*:\s*([0-9]+)\s*$)");
    const std::regex element(R"(\b([A-Za-z_][A-Za-z_0-9]*)\[)");
    for (const auto& entry : fs::recursive_directory_iterator(repo_root() / "src")) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string source = platform::read_file(entry.path()).value_or("");
        const std::string where = fs::relative(entry.path(), repo_root()).string();
        for (const char* function : {"get_lang_text", "format_lang_text", "SetTextId", "ask_forms"}) {
            for (const std::string& argument : call_arguments(source, function)) {
                std::smatch m;
                if (std::regex_match(argument, m, literal)) {
                    asked.emplace(std::stoi(m[1]), where);
                } else if (std::regex_match(argument, m, choice)) {
                    asked.emplace(std::stoi(m[1]), where);
                    asked.emplace(std::stoi(m[2]), where);
                }
                for (auto it = std::sregex_iterator(argument.begin(), argument.end(), element);
                     it != std::sregex_iterator(); ++it)
                    for (int32_t n : table_numbers(source, (*it)[1].str())) asked.emplace(n, where);
            }
        }
    }
    for (const ticondef& row : icon_table) {
        if (row.hint > 0) asked.emplace(row.hint, "the command icon " + std::string(row.name));
        if (row.short_name > 0) asked.emplace(row.short_name, "the command icon " + std::string(row.name));
    }
    return asked;
}

// The numbers of the demo texts that are not empty.
std::set<int32_t> demo_text_numbers() {
    std::set<int32_t> numbers;
    const std::string text = platform::read_file(repo_root() / "data" / "texts" / "texts.txt").value_or("");
    const std::regex line(R"((?:^|\n)([0-9]+)=([^\r\n]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        numbers.insert(std::stoi((*it)[1].str()));
    return numbers;
}

TEST(DemoTexts, EveryTextTheProgramsAskForIsThere) {
    const std::map<int32_t, std::string> asked = asked_text_numbers();
    // The scan finds what it should: the question, the paused label, a toolbar button of the
    // table, a choice, an icon's hint.
    for (int32_t n : {599, 438, 795, 794, 489, 302}) EXPECT_TRUE(asked.count(n)) << n;
    const std::set<int32_t> have = demo_text_numbers();
    ASSERT_FALSE(have.empty()) << "no demo texts read";
    std::string missing;
    for (const auto& [n, where] : asked)
        if (!have.count(n)) missing += "  " + std::to_string(n) + " (" + where + ")\n";
    EXPECT_TRUE(missing.empty()) << "texts asked for but not in data/texts/texts.txt:\n" << missing;
}

}  // namespace
}  // namespace vnta
