// Fuzzes the environment-sound table reader, which reads "data\env_sounds.txt" from the game's
// data or a mod: the input is read as that file for a few section names. A malformed weight may
// raise the tokenizer's conversion error; nothing else may raise, crash or break the table's
// bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/error.hpp"
#include "sound/environment_sounds.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* section : {"Am05cont", "am05CONT", "X", ""}) {
        try {
            load_environment_sounds_text(text, section);
        } catch (const Exception&) {
            continue;  // the conversion error the mission loader reports
        }
        for (const tesoundkind& k : env_sounds.kinds) {
            if (k.count < 0 || k.count > env_sounds_per_kind || k.total < 0) std::abort();
        }
    }
    return 0;
}
