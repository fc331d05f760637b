#include "base/data_files.hpp"

#include "platform/files.hpp"
#include "platform/program_dir.hpp"

namespace vnta {

bool data_file_exists(std::string_view name) {
    return platform::file_exists(platform::program_path(name));
}

std::optional<std::string> load_data_file(std::string_view name) {
    return platform::read_file(platform::program_path(name));
}

std::optional<std::string> load_face_data_file(std::string_view name) {
    return load_data_file(name);
}

std::filesystem::path local_data_path(std::string_view name) {
    return platform::program_path(name);
}

}  // namespace vnta
