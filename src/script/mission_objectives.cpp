/*
 * Finds one named block in a mission's text list and runs its commands in order on the objective
 * list it was handed. The search takes the first matching header; the loop then reads on until a
 * closing mark or the end of the texts, so an unclosed block runs to the end. Each command is
 * matched by its first word, and ADD and CHG also take the line after them as text.
 */
#include "script/mission_objectives.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/wide_text.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

// The type words, the longer of two with a common start first.
constexpr std::array<std::pair<std::u16string_view, int32_t>, 6> type_words = {{
    {u"MAIN", 1},
    {u"PRIMARY", 1},
    {u"SECONDARY", 3},
    {u"ALTERNATIVE", 2},
    {u"OPTIONALY", 2},
    {u"OPTIONAL", 2},
}};

// The rest of `line` after `command` and a blank, or nothing when the line is another command.
bool command_argument(std::u16string_view line, std::u16string_view command, std::u16string& rest) {
    // What follows must be empty or begin with a blank, so ADDON is not read as ADD.
    if (!line.starts_with(command)) return false;
    const std::u16string_view tail = line.substr(command.size());
    if (!tail.empty() && tail.front() != u' ') return false;
    rest = wide_trim(tail);
    return true;
}

tobjective* find_objective(std::vector<tobjective>& list, const std::string& id) {
    for (tobjective& o : list) {
        if (o.param == id) return &o;
    }
    return nullptr;
}

}  // namespace

tobjectiveblockresult apply_objective_block(const TUnicodeStringList& texts, std::string_view name,
                                            std::vector<tobjective>& objectives,
                                            const std::function<void(const std::string&)>& error) {
    tobjectiveblockresult result;
    const std::u16string head = wide_upper_case(u"# " + platform::ansi_to_wide(name));
    int32_t at = -1;
    for (int32_t i = 0; i < texts.Count(); ++i) {
        if (wide_upper_case(texts.GetString(i)) == head) {
            at = i;
            break;
        }
    }
    if (at < 0) return result;
    result.found = true;
    const int32_t count = texts.Count();
    // The line after i as an objective's text (empty past the end), and the index it was on.
    auto next_text = [&](int32_t& i) -> std::u16string {
        // i is the loop's own counter, passed by reference, so the loop skips the text line and
        // does not read it as a command, even when it is just #.
        ++i;
        return i < count ? texts.GetString(i) : std::u16string();
    };
    for (int32_t i = at + 1; i < count; ++i) {
        // Only this copy is trimmed and put in upper case; objective texts are fetched from the
        // list unchanged.
        const std::u16string line = wide_upper_case(wide_trim(texts.GetString(i)));
        if (line == u"#") break;
        std::u16string rest;
        if (command_argument(line, u"ADD", rest)) {
            int32_t type = 0;
            std::u16string id;
            for (const auto& [word, t] : type_words) {
                if (rest.starts_with(word) && (rest.size() == word.size() || rest[word.size()] == u' ')) {
                    type = t;
                    id = wide_trim(std::u16string_view(rest).substr(word.size()));
                    break;
                }
            }
            // An unknown word still adds an objective when there is room, with kind 0, which goes
            // ahead of the known types and does not set show.
            if (type == 0) {
                const size_t blank = rest.find(u' ');
                const std::u16string word = rest.substr(0, blank);
                id = blank == std::u16string::npos ? std::u16string() : wide_trim(std::u16string_view(rest).substr(blank));
                if (error) error("Unknown objective type '" + platform::wide_to_ansi(word) + "'");
            }
            tobjective o;
            o.kind = type;
            o.param = platform::wide_to_ansi(id);
            o.state = 'N';
            o.text = next_text(i);
            // The limit is tested only after next_text, so a refused ADD still uses up its text
            // line.
            if (static_cast<int32_t>(objectives.size()) >= max_objectives) continue;
            // Equal kinds keep their order of arrival: adding a 2 to kinds 1, 2, 3 gives 1, 2, 2,
            // 3 with the new one third.
            const auto before = std::find_if(objectives.begin(), objectives.end(),
                                             [type](const tobjective& x) { return x.kind > type; });
            objectives.insert(before, std::move(o));
            if (type != 0) result.show = true;
        } else if (command_argument(line, u"OUT", rest)) {
            if (tobjective* o = find_objective(objectives, platform::wide_to_ansi(rest))) o->state = 'X';
        } else if (command_argument(line, u"CHG", rest)) {
            // The text is taken before the search, so that an unknown id does not leave its line
            // to be read as a command.
            std::u16string text = next_text(i);
            if (tobjective* o = find_objective(objectives, platform::wide_to_ansi(rest))) o->text = std::move(text);
        } else if (command_argument(line, u"DEL", rest)) {
            const std::string id = platform::wide_to_ansi(rest);
            const auto it = std::find_if(objectives.begin(), objectives.end(), [&](const tobjective& x) { return x.param == id; });
            if (it != objectives.end()) objectives.erase(it);
        } else if (line == u"DND") {
            result.show = false;
        }
    }
    return result;
}

}  // namespace vnta
