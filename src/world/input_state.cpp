#include "world/input_state.hpp"

namespace vnta {

bool mouse_off_map = false;

}  // namespace vnta
