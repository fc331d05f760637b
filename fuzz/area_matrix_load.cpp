// Fuzz target: reads a matrix value from the input (see script_value_bytes.hpp; the input's
// values are the matrix's elements), fills the node table and link matrix from it and searches
// the routes from node 1 to every node.
#include <cstddef>
#include <cstdint>

#include "script/area_matrix.hpp"
#include "script_value_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    tzuvevalue matrix;
    fuzz::read_script_values(data, size, matrix);
    load_area_matrix(matrix);
    if (area_matrix.node_count > max_matrix_nodes) __builtin_trap();
    for (int32_t to = 0; to <= area_matrix.node_count + 1; ++to) {
        if (shortest_matrix_path(1, to) &&
            (best_matrix_path.length < 1 || best_matrix_path.length > max_matrix_nodes ||
             best_matrix_path.nodes[static_cast<size_t>(best_matrix_path.length)] != to))
            __builtin_trap();
    }
    finalize_var(matrix);
    return 0;
}
