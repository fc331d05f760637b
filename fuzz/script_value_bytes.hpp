#pragma once
// Script values from fuzz input: the bytes become the elements of one list. Byte 0xF0 opens a
// list, 0xF1 closes one; 0xF2 takes the next four bytes as a little-endian integer; 0xF3 is the
// one-letter string "M", 0xF4 the string "MM"; any other byte b is the integer b. Lists left
// open end with the input; the nesting depth is bounded by the input size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zuve/script_value.hpp"

namespace vnta::fuzz {

// root (holding nothing) becomes the list of the values read from the bytes.
inline void read_script_values(const uint8_t* data, size_t size, tzuvevalue& root) {
    clear_var(root);
    set_var_empty_list(root);
    std::vector<tzuvevalue> open(1, root);
    std::vector<tzuvelistitem*> tails(1, nullptr);
    auto append = [&](tzuvevalue& element) {
        list_append_copy(open.back(), tails.back(), element);
        finalize_var(element);
    };
    auto close = [&] {
        tzuvevalue done = open.back();
        open.pop_back();
        tails.pop_back();
        append(done);
    };
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        tzuvevalue element;
        clear_var(element);
        if (b == 0xF0) {
            set_var_empty_list(element);
            open.push_back(element);
            tails.push_back(nullptr);
            continue;
        }
        if (b == 0xF1) {
            if (open.size() > 1) close();
            continue;
        }
        if (b == 0xF3 || b == 0xF4) {
            set_var_text(element, b == 0xF3 ? "M" : "MM");
        } else {
            int32_t n = b;
            if (b == 0xF2 && i + 4 < size) {
                n = static_cast<int32_t>(uint32_t(data[i + 1]) | uint32_t(data[i + 2]) << 8 |
                                         uint32_t(data[i + 3]) << 16 | uint32_t(data[i + 4]) << 24);
                i += 4;
            }
            set_var_int(element, n);
        }
        append(element);
    }
    while (open.size() > 1) close();
    root = open[0];
}

}  // namespace vnta::fuzz
