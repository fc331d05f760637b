#include "sim/sync_check.hpp"

namespace vnta {

tsyncrecord* sync_loss = nullptr;

void sync_step() {}
void check_out_of_sync() {}
void handle_sync_record(std::string_view /*record*/) {}

}  // namespace vnta
