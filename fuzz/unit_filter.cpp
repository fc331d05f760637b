// Fuzz target: builds a nested script list from the input, tests the units of a small world
// against it as a filter and writes it into a unit's task list as task descriptions. Byte 0xF0 opens a list, 0xF1 closes one; 0xF2 takes the next four
// bytes as a little-endian integer; 0xF3 is the one-letter string "M", 0xF4 the string "MM"; any other byte b is the integer b (the keywords lie below
// 0xF0). Lists left open end with the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/script_orders.hpp"
#include "script/script_records.hpp"
#include "sim/task_list.hpp"
#include "script/unit_filter.hpp"
#include "support/test_world.hpp"

namespace {

vnta::test::TestWorld& world() {
    static vnta::test::TestWorld& w = *[] {
        auto* made = new vnta::test::TestWorld();
        const vnta::pjednotka b = made->building(10, 10, 0, 1, 4);
        made->occupant_for(b);
        const vnta::pjednotka v = made->vehicle(20, 20, 0, 2);
        made->driver_for(v);
        v->remote_driver = made->person(22, 20, 2);
        made->person(5, 5, 3);
        made->crate(30, 30);
        return made;
    }();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    world();
    runtime_error_hook = nullptr;
    tzuvevalue root;
    clear_var(root);
    set_var_empty_list(root);
    // The open lists with their tails; depth is bounded by the input size.
    std::vector<tzuvevalue> open(1);
    std::vector<tzuvelistitem*> tails(1, nullptr);
    open[0] = root;
    auto close = [&] {
        tzuvevalue done = open.back();
        open.pop_back();
        tails.pop_back();
        list_append_copy(open.back(), tails.back(), done);
        finalize_var(done);
    };
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b == 0xF0) {
            tzuvevalue list;
            clear_var(list);
            set_var_empty_list(list);
            open.push_back(list);
            tails.push_back(nullptr);
        } else if (b == 0xF1) {
            if (open.size() > 1) close();
        } else if (b == 0xF3 || b == 0xF4) {
            tzuvevalue letter;
            clear_var(letter);
            set_var_text(letter, b == 0xF3 ? "M" : "MM");
            list_append_copy(open.back(), tails.back(), letter);
            finalize_var(letter);
        } else {
            int32_t n = b;
            if (b == 0xF2 && i + 4 < size) {
                n = static_cast<int32_t>(uint32_t(data[i + 1]) | uint32_t(data[i + 2]) << 8 |
                                         uint32_t(data[i + 3]) << 16 | uint32_t(data[i + 4]) << 24);
                i += 4;
            }
            tzuvevalue number;
            clear_var(number);
            set_var_int(number, n);
            list_append_copy(open.back(), tails.back(), number);
        }
    }
    while (open.size() > 1) close();
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (Jednotky[static_cast<size_t>(id)]) unit_matches_filter(*Jednotky[static_cast<size_t>(id)], open[0].payload.first);
    for (tunlistednode* n = unlisted_units; n; n = n->next) unit_matches_filter(*n->unit, open[0].payload.first);
    const pjednotka soldier = Jednotky[4];
    set_tasks_from_list(soldier->id, open[0].payload.first);
    free_unit_tasks(soldier);
    finalize_var(open[0]);
    return 0;
}
