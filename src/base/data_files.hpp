#pragma once
// The data-file layer: every data name the engine reads or writes is looked up here.
//
// Until the pak layer and mods are wired in, names are looked up as loose files below the
// program folder (case-insensitive, see platform/paths.hpp).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vnta {

// True when a layer holds the data name.
bool data_file_exists(std::string_view name);

// The whole data file, or nothing when no layer holds it. Read failures throw EInOutError.
std::optional<std::string> load_data_file(std::string_view name);

// The whole face-data file (active mod, then the face data), or nothing.
std::optional<std::string> load_face_data_file(std::string_view name);

// Where a writer puts a file of this name on disk.
std::filesystem::path local_data_path(std::string_view name);

}  // namespace vnta
