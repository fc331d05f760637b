#pragma once
// Numbered log channels 1..16 in the folder "debug" of the program folder.
#include <cstdint>
#include <string_view>

namespace vnta {

// Appends the text as a line to the channel. Never fails its caller.
void log_write(uint8_t channel, std::string_view text, bool flush_now = false);
void log_flush_all();

}  // namespace vnta
