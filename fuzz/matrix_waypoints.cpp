// Fuzz target: the input up to the first byte 0xF5 is a matrix value, the rest the list of
// targets (both as script_value_bytes.hpp reads them); the waypoints between them are found
// in a small world with two areas.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "script/area_matrix.hpp"
#include "zuve/script_records.hpp"
#include "script_value_bytes.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace {

vnta::test::TestWorld& world() {
    static vnta::test::TestWorld& w = *[] {
        auto* made = new vnta::test::TestWorld();
        using vnta::areas;
        areas[1] = std::make_unique<vnta::tarea>();
        areas[1]->bitmap = std::make_unique<vnta::thexmask>(vnta::thexmask{0, 0, 16, 16, std::vector<uint8_t>(256, 1)});
        areas[2] = std::make_unique<vnta::tarea>();
        areas[2]->bitmap = std::make_unique<vnta::thexmask>(vnta::thexmask{10, 10, 4, 4, std::vector<uint8_t>(16, 3)});
        vnta::area_count = 2;
        return made;
    }();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    world();
    runtime_error_hook = nullptr;
    const auto* split = size ? static_cast<const uint8_t*>(std::memchr(data, 0xF5, size)) : nullptr;
    const size_t matrix_size = split ? static_cast<size_t>(split - data) : size;
    tzuvevalue matrix, targets, result;
    fuzz::read_script_values(data, matrix_size, matrix);
    fuzz::read_script_values(data + matrix_size + (split ? 1 : 0), size - matrix_size - (split ? 1 : 0), targets);
    clear_var(result);
    waypoints_from_matrix(matrix, targets, result);
    if (result.type != zuve_list) __builtin_trap();
    finalize_var(result);
    finalize_var(targets);
    finalize_var(matrix);
    return 0;
}
