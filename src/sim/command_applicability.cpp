#include "sim/command_applicability.hpp"

namespace vnta {

bool command_applies(pjednotka /*unit*/, pjednotka /*target*/, int32_t /*kind*/, bool /*inside_allowed*/,
                     bool /*friends_only*/) {
    return false;
}

int32_t default_command_kind(pjednotka /*unit*/, pjednotka /*target*/, int32_t /*x*/, int32_t /*y*/,
                             bool /*inside_allowed*/) {
    return 0;
}

}  // namespace vnta
