#pragma once
// Listings of a folder on disk or inside a pak into a TFileList of name, date and size, the name
// masks of the system (TMaska, mask_match), and deleting folder contents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

struct TFileInfo {
    std::string name;       // without path
    int32_t date_time = 0;  // packed local DOS date-time; 0 for a folder of a pak
    int32_t size = 0;       // bytes on disk, the stored size in a pak, 0 for a folder of a pak
};

struct TFileInfoW {
    std::u16string name;
    int32_t date_time = 0;
    int32_t size = 0;
};

// Records in the order they were added (unsorted, duplicates possible).
class TFileList {
public:
    const TFileInfo& GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Add(TFileInfo info) { items_.push_back(std::move(info)); }
    void Clear() { items_.clear(); }
    const std::vector<TFileInfo>& items() const { return items_; }

private:
    std::vector<TFileInfo> items_;
};

class TFileListW {
public:
    const TFileInfoW& GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The name of a record as 8-bit text.
    std::string String(int32_t index) const;
    void Add(TFileInfoW info) { items_.push_back(std::move(info)); }
    void Clear() { items_.clear(); }
    const std::vector<TFileInfoW>& items() const { return items_; }

private:
    std::vector<TFileInfoW> items_;
};

// A list of masks separated by ";" in the text given, each held in upper case. "*" matches any
// run of characters, "?" any one.
class TMaska {
public:
    TMaska() = default;
    explicit TMaska(std::string_view masks) { SetMasks(masks); }
    // Replaces the masks by the pieces of the text (empty pieces kept; they never match).
    void SetMasks(std::string_view text);
    // True when a mask matches the upper-cased name; a name without "." is tested with one
    // appended.
    bool Matches(std::string_view name) const;
    const std::vector<std::string>& masks() const { return masks_; }

private:
    std::vector<std::string> masks_;
};

// The 1-based position of the match of `mask` in `name`, or -1. Characters are compared as they
// are; each "*"-separated segment is taken at its first fit.
int32_t mask_match(std::string_view name, std::string_view mask);

// With a keep-only list: true when the name is not in it; else with a leave-out list: true when
// it is in it. Names are compared in lower case.
bool is_name_filtered_out(std::string_view name, const std::vector<std::string>* keep_only,
                          const std::vector<std::string>* leave_out);
// True when a record of the list has the name, compared in lower case.
bool file_list_contains(std::string_view name, const TFileList& list);

// Lists a disk folder (absolute, or below the program folder): first the sub-folders matching
// `folder_mask`, then the files matching `file_mask` (system wildcards; an empty mask lists
// nothing of its kind), sorted by name. `create` starts a new list, else records are appended.
void list_directory(std::string_view folder, std::string_view file_mask,
                    std::string_view folder_mask, TFileList& list, bool create,
                    const std::vector<std::string>* keep_only = nullptr,
                    const std::vector<std::string>* leave_out = nullptr);
void list_directory_w(std::u16string_view folder, std::u16string_view file_mask,
                      std::u16string_view folder_mask, TFileListW& list, bool create,
                      const std::vector<std::string>* keep_only = nullptr,
                      const std::vector<std::string>* leave_out = nullptr);

// Deletes the files of a folder (sub-folders stay). Failures are ignored.
void delete_folder_files(std::string_view folder);
// Deletes a folder with everything below it. Symbolic links are removed as links, never
// followed. Failures are ignored.
void delete_directory_tree(std::string_view folder);

}  // namespace vnta
