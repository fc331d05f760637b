#include "base/log_channels.hpp"

namespace vnta {

void log_write(uint8_t, std::string_view, bool) {}
void log_flush_all() {}

}  // namespace vnta
