// vtwri: turns a UTF-8 word list into a UTF-16 ".wri" list, as the translated definition texts are
// kept (data\gameinit\*.wri).
//
//   vtwri <source.txt> <file.wri>
//
// The source is UTF-8 text in the keyword format of the lists: words separated by blanks and line
// breaks, double quotes around words with blanks, braces around comments. The output is UTF-16
// little-endian with a byte-order mark and CR LF line ends; the tool prints how many words the
// program will read from it. Errors end with exit code 2 and write nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "base/text_file.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

namespace {

std::vector<std::u16string> words_of(std::string_view wri) {
    TUniSoubor f;
    uni_soubor_open_bytes(f, wri);
    std::vector<std::u16string> words;
    for (;;) {
        std::u16string word = uni_soubor_read_word(f);
        if (is_end_word(word) && f.position >= f.length) return words;
        words.push_back(std::move(word));
    }
}

std::string wri_image(std::string_view source) {
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    std::u16string text = platform::utf8_to_utf16(source);
    if (platform::utf16_to_utf8(text) != source) throw Exception("the source is not valid UTF-8");
    std::string out("\xFF\xFE", 2);
    out.reserve(2 + 2 * text.size() + 64);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) append_u16le(out, u'\r');
        append_u16le(out, static_cast<uint16_t>(text[i]));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtwri", args, "usage: vtwri <source.txt> <file.wri>\n"
                                                          "       vtwri --help | --version\n"))
        return *code;
    if (args.size() != 2) return tools::usage_error("vtwri", "a source and an output file are required");
    return tools::run_tool("vtwri", [&] {
        std::optional<std::string> source = platform::read_file(argv[1]);
        if (!source) throw Exception(std::string(argv[1]) + ": no such file");
        const std::string image = wri_image(*source);
        const size_t words = words_of(image).size();
        platform::write_file_atomic(argv[2], image);
        std::printf("%s: %zu words\n", argv[2], words);
        return 0;
    });
}
