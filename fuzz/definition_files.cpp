// Fuzzes the game-definition loader: the input is read as a definition file (every section reader
// behind the grammar) and as each of the six translated text lists. Definition errors are expected;
// anything else (a crash, a sanitizer report, an exception of another kind) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/read_exception.hpp"
#include "platform/error.hpp"
#include "world/def_texts.hpp"
#include "world/definition_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vnta::clear_game_definitions();  // each input starts from program start
    try {
        vnta::read_game_definition_text(bytes);
    } catch (const vnta::Exception&) {
        // EReadException, EConvertError and the plain unknown-nation error
    }
    // The same bytes behind a GAMEINIT, so that short inputs reach the section readers.
    try {
        vnta::read_game_definition_text("GAMEINIT " + bytes);
    } catch (const vnta::Exception&) {
    }
    for (std::string_view list : vnta::definition_text_list_names) {
        try {
            vnta::read_definition_texts_bytes(list, bytes);
        } catch (const vnta::Exception&) {
        }
    }
    return 0;
}
