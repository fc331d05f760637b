#pragma once
// The editor's build of the script runtime switched on for one test: the debug tables made and the
// debug state as at program start, both taken away again at the end.
#include "zuve/script_debug.hpp"

namespace vnta::test {

class DebugBuild {
public:
    DebugBuild() {
        set_zuve_debug_enabled(true);
        reset_zuve_debug_state();
    }
    ~DebugBuild() {
        reset_zuve_debug_state();
        set_zuve_debug_enabled(false);
    }
    DebugBuild(const DebugBuild&) = delete;
    DebugBuild& operator=(const DebugBuild&) = delete;
};

}  // namespace vnta::test
