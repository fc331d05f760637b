#include "sim/mission_state.hpp"

namespace vnta {

uint8_t mission_campaign = 0;

}  // namespace vnta
