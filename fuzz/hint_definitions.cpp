// Fuzzes the reader of the hint definitions (Interface\HintDef<side>.txt): any text either reads
// or raises the reader's error; an id never reaches past the 256 definitions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/error.hpp"
#include "screen/hint_messages.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    try {
        vnta::read_hint_definitions(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vnta::Exception&) {
    }
    vnta::free_hint_definitions();
    return 0;
}
