#include "sim/multi_def.hpp"

namespace vnta {

tmultidef MultiDef;
bool multiplayer = false;

}  // namespace vnta
