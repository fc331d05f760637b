#include "sim/unit_actions.hpp"

namespace vnta {

bool find_exit_hex(pjednotka /*vehicle*/, int32_t& /*x*/, int32_t& /*y*/) { return false; }
void get_out_of_vehicle(pjednotka /*person*/, int32_t /*col*/, int32_t /*row*/) {}
void start_anim_13(pjednotka /*unit*/) {}

}  // namespace vnta
