/*
 * Defines the environment object list and empties it by clearing pointers and count together.
 */
#include "world/environment_objects.hpp"

namespace vnta {

std::array<tenvironment_object*, max_environment_objects + 1> environment_objects{};
int32_t environment_count = 0;

void init_environment_objects() {
    environment_objects.fill(nullptr);
    environment_count = 0;
}

}  // namespace vnta
