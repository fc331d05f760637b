// Fuzz target: builds a nested script list from the input, tests the units of a small world
// against it as a filter and writes it into a unit's task list as task descriptions. The list is
// read as script_value_bytes.hpp describes (the keywords lie below 0xF0).
#include <cstddef>
#include <cstdint>

#include "script/script_orders.hpp"
#include "zuve/script_records.hpp"
#include "world/task_list.hpp"
#include "script/unit_filter.hpp"
#include "script_value_bytes.hpp"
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
    fuzz::read_script_values(data, size, root);
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (Jednotky[static_cast<size_t>(id)]) unit_matches_filter(*Jednotky[static_cast<size_t>(id)], root.payload.first);
    for (tunlistednode* n = unlisted_units; n; n = n->next) unit_matches_filter(*n->unit, root.payload.first);
    const pjednotka soldier = Jednotky[4];
    set_tasks_from_list(soldier->id, root.payload.first);
    free_unit_tasks(soldier);
    finalize_var(root);
    return 0;
}
