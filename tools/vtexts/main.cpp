// vtexts: compiles numbered language texts.
//
//   vtexts bin <source.txt> <texts.bin>    the texts file of a language
//   vtexts wri <source.txt> <file.wri>     an override file (UTF-16 with byte-order mark)
//
// The source is UTF-8 text, one text a line: "number=text". Blank lines and lines beginning with
// '#' or ';' are comments. Texts keep their markers: '*' becomes a '|' and '~' a line break when
// the program shows them; "%s" and "%d" are the placeholders of formatted texts. Numbers run from
// 1 (0 is allowed in an override file) up to what a texts file can hold; each may appear once. In
// texts.bin the texts a source leaves out are empty. An override text cannot hold a double quote.
//
// Errors name the file and line and end with exit code 2; nothing is written then.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.hpp"
#include "base/language_texts.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

namespace {

class SourceError : public Exception {
public:
    using Exception::Exception;
};

constexpr const char* usage_text =
    "usage: vtexts bin <source.txt> <texts.bin>\n"
    "       vtexts wri <source.txt> <file.wri>\n"
    "       vtexts --help | --version\n";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The highest number a texts file can hold: its offset table (one 32-bit entry per text and one
// for the end) must fit a file below 2^31 bytes.
constexpr int64_t kHighestTextNumber =
    ((int64_t{1} << 31) - 1 - 2 - static_cast<int64_t>(ident_list_version.size()) - 4) / 4 - 1;

// The texts of a source by number.
std::map<int32_t, std::u16string> read_source(const std::string& path, int32_t lowest) {
    std::optional<std::string> bytes = platform::read_file(path);
    if (!bytes) throw SourceError(path + ": no such file");
    std::string_view text = *bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::map<int32_t, std::u16string> texts;
    size_t pos = 0;
    for (int line_number = 1; pos < text.size(); ++line_number) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = path + ":" + std::to_string(line_number) + ": ";
        std::string_view trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) throw SourceError(where + "expected number=text");
        const std::string_view digits = trim(line.substr(0, equals));
        int64_t number = 0;
        if (digits.empty() || digits.size() > 9) throw SourceError(where + "expected a text number");
        for (char c : digits) {
            if (c < '0' || c > '9') throw SourceError(where + "expected a text number");
            number = number * 10 + (c - '0');
        }
        if (number < lowest) throw SourceError(where + "text numbers start at " + std::to_string(lowest));
        if (number > kHighestTextNumber)
            throw SourceError(where + "text numbers end at " + std::to_string(kHighestTextNumber));
        const std::string_view value = line.substr(equals + 1);
        std::u16string wide = platform::utf8_to_utf16(value);
        if (platform::utf16_to_utf8(wide) != value) throw SourceError(where + "the text is not valid UTF-8");
        if (!texts.emplace(static_cast<int32_t>(number), std::move(wide)).second)
            throw SourceError(where + "text " + std::to_string(number) + " is given twice");
    }
    return texts;
}

std::string texts_bin_image(const std::map<int32_t, std::u16string>& texts) {
    std::string image = build_numbered_texts_bin(ident_list_version, texts);
    TextsBin check(image);  // what the program reads back
    return image;
}

// Entries "number="text"" separated by CR LF; the reader joins a quoted word whole.
std::string wri_image(const std::map<int32_t, std::u16string>& texts, const std::string& path) {
    std::u16string all;
    for (const auto& [number, text] : texts) {
        if (text.find(u'"') != std::u16string::npos)
            throw SourceError(path + ": override " + std::to_string(number) + " holds a double quote");
        all += platform::utf8_to_utf16(std::to_string(number));
        all += u"=\"";
        all += text;
        all += u"\"\r\n";
    }
    std::string out("\xFF\xFE", 2);
    out.reserve(2 + 2 * all.size());
    for (char16_t c : all) append_u16le(out, static_cast<uint16_t>(c));
    // What the program reads back must be what the source says.
    const std::vector<TLangData> entries = parse_lang_overrides(out);
    size_t i = 0;
    for (const auto& [number, text] : texts) {
        if (i >= entries.size() || entries[i].number != number)
            throw SourceError(path + ": override " + std::to_string(number) + " does not read back");
        ++i;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtexts", args, usage_text)) return *code;
    if (args.empty() || (args[0] != "bin" && args[0] != "wri"))
        return tools::usage_error("vtexts", args.empty() ? "a command is required" : "unknown command " + args[0]);
    if (args.size() != 3) return tools::usage_error("vtexts", args[0] + " needs a source and an output file");
    return tools::run_tool("vtexts", [&] {
        const bool bin = args[0] == "bin";
        const auto texts = read_source(args[1], bin ? 1 : 0);
        const std::string image = bin ? texts_bin_image(texts) : wri_image(texts, args[1]);
        platform::write_file_atomic(args[2], image);
        std::printf("%s: %zu texts, numbers up to %d\n", args[2].c_str(), texts.size(),
                    texts.empty() ? 0 : texts.rbegin()->first);
        return 0;
    });
}
