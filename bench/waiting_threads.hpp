#pragma once
// The script threads that wait, for the script benchmarks' set-up checks: the thread list also
// holds the records of threads that ended (a trigger test whose condition was false), kept until
// the list is tidied, so its length is not the number of threads waiting.
#include <cstdint>

#include "zuve/script_records.hpp"

namespace vnta::bench {

inline int32_t waiting_threads() {
    int32_t n = 0;
    for (const tzuvethread* t = zuve_threads; t; t = t->next) n += t->active && t->wait_kind != 0;
    return n;
}

}  // namespace vnta::bench
