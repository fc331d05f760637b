// Fuzz target: the script lexer over arbitrary source bytes, with a unit identifier and an area
// name installed so that every classification path is reachable. A compile error is the only
// exception the lexer may raise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text_encoding.hpp"
#include "zuve/lexer.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/areas.hpp"
#include "world/unit_record.hpp"

namespace {

// A map unit with an identifier and a named area, installed once for the whole run.
void install_names() {
    using namespace vnta;
    zuve_module_lists = ZuveModuleLists{{"+fuzz"}, {"library"}};
    zuve_name_hooks.find_engine_variable = [](std::string_view name, int32_t& n) {
        n = 1;
        return platform::iequals_ascii(name, "tick");
    };
    static tclovek hero;
    hero.ident = "Hero";
    Jednotky[1] = &hero;
    jednotky_max_id = std::max(jednotky_max_id, 1);
    auto north = std::make_unique<tarea>();
    north->name = "North";
    areas[1] = std::move(north);
    area_count = 1;
    build_unit_identifiers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (install_names(), true);
    (void)installed;
    vnta::ZuveLexer lexer;
    lexer.module_number = size % 3;  // a mission module, a library and a number naming neither
    try {
        lexer.open_zuve_text(std::string(reinterpret_cast<const char*>(data), size));
        // Every token but the end consumes at least one byte.
        for (size_t n = 0; lexer.token != vnta::ztok::end_of_file; ++n) {
            if (n > size) __builtin_trap();
            lexer.zuve_next_token();
        }
    } catch (const vnta::EZuveCompileError&) {
    }
    lexer.close_zuve_source();
    return 0;
}
