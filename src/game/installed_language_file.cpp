/*
 * Fills installed_language from "language.dat" in the program folder; the value is cleared first,
 * so a file that is absent, unreadable or of the wrong length leaves it empty.
 */
#include "game/installed_language_file.hpp"

#include <optional>
#include <string>

#include "base/language_state.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

void read_language_dat() {
    installed_language.clear();
    std::optional<std::string> text;
    try {
        text = platform::read_file(platform::program_path("language.dat"));
    } catch (const EInOutError&) {
        return;
    }
    if (!text) return;
    std::string_view code = *text;
    while (!code.empty() && static_cast<unsigned char>(code.front()) <= ' ') code.remove_prefix(1);
    while (!code.empty() && static_cast<unsigned char>(code.back()) <= ' ') code.remove_suffix(1);
    // "ger\r\n" is trimmed to "ger" and stored as "GER".
    if (code.size() == 3) installed_language = platform::ascii_upper(code);
}

}  // namespace vnta
