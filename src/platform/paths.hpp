#pragma once
// Data names and their mapping onto the file system.
//
// A data name uses backslashes (slashes are accepted too) and any letter case, as the game's data
// refers to files. resolve_path() maps it below a base folder by looking up each component
// without regard to ASCII case; an existing component keeps its case on disk, a missing one is
// created in the case given.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::platform {

namespace fs = std::filesystem;

// The components of a data name, split at backslashes and slashes; empty components and "." are
// dropped.
std::vector<std::string> split_data_name(std::string_view name);

// True for a plain relative name: not empty, no root or drive, no ".." component, no NUL.
bool is_plain_relative_name(std::string_view name);

// Throws EPathError naming the value when it is not a plain relative name. `what` says where the
// name came from ("mod name", "save file", ...).
void require_plain_relative_name(std::string_view name, std::string_view what);

// Maps a data name onto a path below `base`. Leading separators are ignored: names such as
// "\mods\x" are relative to the base. ".." components step up (internal names only; outside
// input passes require_plain_relative_name first).
fs::path resolve_path(const fs::path& base, std::string_view name);

// A data name joined with backslashes, as the game's data writes it.
std::string join_data_name(const std::vector<std::string>& parts);

// The file name part of a data name (after the last separator) and the folder part (up to and
// including the last separator).
std::string_view data_name_file(std::string_view name);
std::string_view data_name_folder(std::string_view name);

}  // namespace vnta::platform
