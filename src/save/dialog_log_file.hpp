#pragma once
// The dialog log of a saved game, `dialogs.bin`: little-endian, no padding. A length byte (15) and
// the version text "Dialogs Log 1.0", an int32 line count, then per line a uint16 byte count, the
// UTF-16 text, and four int32: the line's kind, jump, x and y (kind and jump keep their low byte
// when read).
//
// The file comes back with a saved game, so the reader checks every count and length against the
// file's size; a file of another version, or a damaged one, gives an empty log.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sim/side_statistics.hpp"

namespace vnta {

inline constexpr std::string_view dialog_log_version = "Dialogs Log 1.0";
// The longest line the 16-bit byte count carries, in UTF-16 units; longer lines are cut.
inline constexpr size_t dialog_log_max_line = 32767;

std::string dialog_log_bytes(const std::vector<TDialogLog>& log);
// The lines of the file's bytes. False (and `log` empty) for another version or a damaged file.
bool parse_dialog_log(std::string_view bytes, std::vector<TDialogLog>& log);

// Writes `dialog_log` to a file on disk (a temporary file renamed on success).
void write_dialog_log(const std::filesystem::path& path);
// Replaces `dialog_log` with the lines of a data file; a missing, damaged or other-version file
// leaves it empty (damage is logged).
void read_dialog_log(std::string_view name);

}  // namespace vnta
