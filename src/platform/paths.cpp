#include "platform/paths.hpp"

#include <map>
#include <mutex>
#include <system_error>

#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Directory listings keyed by folder, valid while the folder's modification time is unchanged.
struct FolderListing {
    fs::file_time_type mtime;
    std::map<std::string, std::string> by_lower;  // lower-cased name -> name on disk
};

std::mutex cache_mutex;
std::map<std::string, FolderListing> listing_cache;

// The on-disk name of `component` inside `folder`, or empty when there is none.
std::string find_component(const fs::path& folder, const std::string& component) {
    std::error_code ec;
    if (fs::exists(folder / component, ec)) return component;
    auto mtime = fs::last_write_time(folder, ec);
    if (ec) return {};
    std::lock_guard lock(cache_mutex);
    auto& listing = listing_cache[folder.string()];
    if (listing.by_lower.empty() || listing.mtime != mtime) {
        listing.by_lower.clear();
        listing.mtime = mtime;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Keep the smallest name in byte order when several differ only in case.
            auto [pos, inserted] = listing.by_lower.emplace(ascii_lower(name), name);
            if (!inserted && name < pos->second) pos->second = name;
        }
    }
    auto found = listing.by_lower.find(ascii_lower(component));
    return found == listing.by_lower.end() ? std::string() : found->second;
}

}  // namespace

std::vector<std::string> split_data_name(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || is_separator(name[i])) {
            std::string_view part = name.substr(start, i - start);
            if (!part.empty() && part != ".") parts.emplace_back(part);
            start = i + 1;
        }
    }
    return parts;
}

bool is_plain_relative_name(std::string_view name) {
    if (name.empty() || is_separator(name[0])) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
    for (const auto& part : split_data_name(name))
        if (part == "..") return false;
    return !split_data_name(name).empty();
}

void require_plain_relative_name(std::string_view name, std::string_view what) {
    if (!is_plain_relative_name(name))
        throw EPathError("Invalid " + std::string(what) + " \"" + std::string(name) +
                         "\": a plain relative name is required");
}

fs::path resolve_path(const fs::path& base, std::string_view name) {
    fs::path path = base;
    bool existing = true;  // every component so far exists on disk
    for (const auto& part : split_data_name(name)) {
        if (part == "..") {
            // A folder given with a trailing separator ("dir/") has an empty last component:
            // drop it first, so ".." leaves the folder itself.
            if (!path.has_filename()) path = path.parent_path();
            path = path.parent_path();
            continue;
        }
        if (existing) {
            std::string on_disk = find_component(path, part);
            if (!on_disk.empty()) {
                path /= on_disk;
                continue;
            }
            existing = false;
        }
        path /= part;
    }
    return path;
}

std::string join_data_name(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

std::string_view data_name_file(std::string_view name) {
    size_t pos = name.find_last_of("\\/");
    return pos == std::string_view::npos ? name : name.substr(pos + 1);
}

std::string_view data_name_folder(std::string_view name) {
    size_t pos = name.find_last_of("\\/");
    return pos == std::string_view::npos ? std::string_view() : name.substr(0, pos + 1);
}

}  // namespace vnta::platform
