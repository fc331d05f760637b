/*
 * Collects name, date and size records from a disk folder or from the directory of a pak, and
 * deletes folder contents. Disk listings read the folder through platform::list_folder and test
 * names with platform::wildcard_match. Pak listings walk directory_ and test names with TMaska,
 * which splits a mask text into pieces and hands each one to mask_match. TPak::ListFiles chooses
 * between the two by has_pak_file_. The listings append to the caller's list and clear it first
 * only when `create` is set. The delete functions work through error codes and report nothing
 * back.
 */
#include "base/file_list.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/pak.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace fs = std::filesystem;

namespace {

bool list_holds(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return platform::iequals_ascii(item, name); });
}

// "?" matches any character.
bool segment_fits(std::string_view name, size_t at, std::string_view segment) {
    // The name is indexed without a bounds check, so the caller must make sure that at +
    // segment.size() does not pass the end of the name, as mask_match does before each call.
    for (size_t k = 0; k < segment.size(); ++k)
        if (segment[k] != '?' && segment[k] != name[at + k]) return false;
    return true;
}

int32_t clamp_size(uint64_t size) {
    // The comparison is made in 64 bits before narrowing, so an oversized file is listed with
    // pak_size_limit instead of a wrapped or negative size.
    return static_cast<int32_t>(std::min<uint64_t>(size, static_cast<uint64_t>(pak_size_limit)));
}

}  // namespace

std::string TFileListW::String(int32_t index) const {
    return platform::wide_to_ansi(GetItem(index).name);
}

void TMaska::SetMasks(std::string_view text) {
    masks_.clear();
    size_t start = 0;
    // A piece is stored before the end test, so "*.a;" gives "*.A" and an empty mask, and an empty
    // text gives one empty mask.
    for (;;) {
        size_t end = text.find(';', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        masks_.push_back(platform::ascii_upper(piece));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

bool TMaska::Matches(std::string_view name) const {
    std::string upper = platform::ascii_upper(name);
    // The added dot lets "*.*" match a name such as "README", which is tested as "README.".
    if (upper.find('.') == std::string::npos) upper.push_back('.');
    // mask_match compares exactly; case is ignored here only because both the name and the stored
    // masks are in upper case.
    return std::any_of(masks_.begin(), masks_.end(),
                       [&](const std::string& mask) { return mask_match(upper, mask) != -1; });
}

// Works from left to right in three stages: the fixed part before the first asterisk, the segments
// after it, and a check of what is left of the name. "*01.*" against "SAVE01.TXT" has no fixed
// part, finds "01." at offset 4 and so returns 5; the closing asterisk accepts "TXT".
int32_t mask_match(std::string_view name, std::string_view mask) {
    if (mask.empty()) return -1;
    int32_t position = -1;
    size_t i = 0;  // in the name
    size_t m = 0;  // in the mask
    // The part before the first "*", character by character.
    for (; m < mask.size() && mask[m] != '*'; ++m, ++i) {
        if (i >= name.size()) return -1;
        if (mask[m] != '?' && mask[m] != name[i]) return -1;
        // A fixed part ties the match to the start of the name, so the result stays 1 wherever
        // later segments fit.
        position = 1;
    }
    // Without an asterisk the mask must use up the whole name: "AB" against "ABC" ends with i = 2
    // and fails.
    if (m == mask.size()) return i < name.size() ? -1 : (position == -1 ? 1 : position);
    // The segments between asterisks, each at its first fit.
    size_t s = m + 1;
    // s may equal mask.size() after a closing asterisk; substr accepts that and gives an empty
    // segment, which is skipped like the one between two adjacent asterisks.
    while (s <= mask.size()) {
        size_t end = mask.find('*', s);
        if (end == std::string_view::npos) end = mask.size();
        std::string_view segment = mask.substr(s, end - s);
        if (!segment.empty()) {
            // The search starts where the previous segment ended, so segments keep their order and
            // cannot overlap.
            size_t at = i;
            while (at + segment.size() <= name.size() && !segment_fits(name, at, segment)) ++at;
            if (at + segment.size() > name.size()) return -1;
            if (position == -1) position = static_cast<int32_t>(at) + 1;
            i = at + segment.size();
        }
        s = end + 1;
    }
    // Without a closing asterisk the last segment must end the name. An earlier choice is not
    // tried again: "*.A" against "X.A.A" takes ".A" at offset 1, stops at i = 3 of 5 and returns
    // -1.
    if (mask.back() != '*' && i < name.size()) return -1;
    return position == -1 ? 1 : position;
}

bool is_name_filtered_out(std::string_view name, const std::vector<std::string>* keep_only,
                          const std::vector<std::string>* leave_out) {
    // The pointer decides, not the content: an empty keep-only list filters out every name, and a
    // leave-out list passed beside it is not consulted.
    if (keep_only) return !list_holds(*keep_only, name);
    if (leave_out) return list_holds(*leave_out, name);
    return false;
}

bool file_list_contains(std::string_view name, const TFileList& list) {
    return std::any_of(list.items().begin(), list.items().end(), [&](const TFileInfo& info) {
        return platform::iequals_ascii(info.name, name);
    });
}

void list_directory(std::string_view folder, std::string_view file_mask,
                    std::string_view folder_mask, TFileList& list, bool create,
                    const std::vector<std::string>* keep_only,
                    const std::vector<std::string>* leave_out) {
    if (create) list.Clear();
    // One reading of the folder serves both passes below, which is how folders come before files
    // in the list.
    const auto items = platform::list_folder(pak_native_path(folder));
    if (!folder_mask.empty())
        for (const auto& item : items)
            if (item.is_folder && platform::wildcard_match(folder_mask, item.name) &&
                !is_name_filtered_out(item.name, keep_only, leave_out))
                list.Add({item.name, static_cast<int32_t>(platform::dos_date_time(item.mtime)), 0});
    if (!file_mask.empty())
        for (const auto& item : items)
            if (!item.is_folder && platform::wildcard_match(file_mask, item.name) &&
                !is_name_filtered_out(item.name, keep_only, leave_out))
                list.Add({item.name, static_cast<int32_t>(platform::dos_date_time(item.mtime)),
                          clamp_size(item.size)});
}

void list_directory_w(std::u16string_view folder, std::u16string_view file_mask,
                      std::u16string_view folder_mask, TFileListW& list, bool create,
                      const std::vector<std::string>* keep_only,
                      const std::vector<std::string>* leave_out) {
    if (create) list.Clear();
    const auto items = platform::list_folder(pak_native_path(platform::utf16_to_utf8(folder)));
    const std::string files = platform::utf16_to_utf8(file_mask);
    const std::string folders = platform::utf16_to_utf8(folder_mask);
    auto add = [&](const platform::DirEntry& item, int32_t size) {
        std::u16string name = platform::utf8_to_utf16(item.name);
        // The filter lists hold 8-bit names, so the wide name is compared in the form that
        // TFileListW::String returns. The name is moved into the record only after this test.
        if (is_name_filtered_out(platform::wide_to_ansi(name), keep_only, leave_out)) return;
        list.Add({std::move(name), static_cast<int32_t>(platform::dos_date_time(item.mtime)), size});
    };
    if (!folders.empty())
        for (const auto& item : items)
            if (item.is_folder && platform::wildcard_match(folders, item.name)) add(item, 0);
    if (!files.empty())
        for (const auto& item : items)
            if (!item.is_folder && platform::wildcard_match(files, item.name))
                add(item, clamp_size(item.size));
}

void TPak::ListFiles(std::string_view folder, std::string_view file_mask,
                     std::string_view folder_mask, TFileList& list, bool create,
                     const NameList* keep_only, const NameList* leave_out) {
    check_thread(folder);
    if (!has_pak_file_) {
        // Without a pak file the listing comes from disk, and a relative folder is first resolved
        // by LocalPath.
        std::string path = is_absolute_path(folder) ? std::string(folder) : LocalPath(folder).string();
        list_directory(path, file_mask, folder_mask, list, create, keep_only, leave_out);
        return;
    }
    if (create) list.Clear();
    std::string prefix = include_trailing_backslash(folder);
    // Entry names are split at backslashes below, so a folder given with '/' has to be brought to
    // the same form before the comparison.
    std::replace(prefix.begin(), prefix.end(), '/', '\\');
    const TMaska files(file_mask);
    std::vector<std::string> sub_folders;
    for (size_t k = 0; k < directory_.size(); ++k) {
        // The test looks just one entry ahead and so relies on equal names being neighbours in
        // directory_: of A, A, B the first is skipped and the other two go on.
        const tpakentry& e = directory_[k].entry;
        // Of equal names only the last counts.
        if (k + 1 < directory_.size() && platform::iequals_ascii(directory_[k + 1].entry.name, e.name))
            continue;
        // Past this test the name is at least as long as the prefix, which the substr below needs.
        if (e.name.size() < prefix.size() ||
            !platform::iequals_ascii(std::string_view(e.name).substr(0, prefix.size()), prefix))
            continue;
        std::string_view rest = std::string_view(e.name).substr(prefix.size());
        // Sub-folders are derived from the entry names: below "data\", the entry "data\maps\a.txt"
        // yields the folder "maps", while "data\b.txt" is a file. Deeper levels are cut off at the
        // first separator.
        size_t separator = rest.find('\\');
        if (separator != std::string_view::npos) {
            std::string_view sub = rest.substr(0, separator);
            if (!list_holds(sub_folders, sub)) sub_folders.emplace_back(sub);
        } else if (files.Matches(rest) && !file_list_contains(rest, list) &&
                   !is_name_filtered_out(rest, keep_only, leave_out)) {
            // When appending, a name already in the caller's list keeps its earlier record;
            // list_directory has no such check.
            list.Add({std::string(rest), static_cast<int32_t>(e.date_time), e.stored_size});
        }
    }
    // Folders can be added only after the whole walk, so they follow the files here, the reverse
    // of a disk listing.
    if (folder_mask.empty()) return;
    const TMaska folders(folder_mask);
    for (const auto& sub : sub_folders)
        if (folders.Matches(sub) && !file_list_contains(sub, list) &&
            !is_name_filtered_out(sub, keep_only, leave_out))
            list.Add({sub, 0, 0});
}

void delete_folder_files(std::string_view folder) {
    const fs::path dir = pak_native_path(folder);
    std::error_code ec;
    // A folder that is itself a symbolic link is left alone, along with the files in its target.
    if (fs::is_symlink(fs::symlink_status(dir, ec))) return;
    // Paths are gathered before anything is removed, because it is unspecified whether a running
    // directory iterator sees such changes.
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // A separate error code keeps a failed query on one entry from ending the loop, whose
        // condition tests ec.
        std::error_code e2;
        // Folders stay, and so do links to folders; links to files go as links.
        if (!fs::is_directory(it->path(), e2)) files.push_back(it->path());
    }
    for (const auto& f : files) fs::remove(f, ec);
}

namespace {
void delete_tree(const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> folders, others;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        // symlink_status does not follow links, so a link to a folder lands in `others` and is not
        // descended into.
        auto status = fs::symlink_status(it->path(), e2);
        (fs::is_directory(status) ? folders : others).push_back(it->path());
    }
    for (const auto& f : folders) delete_tree(f);
    for (const auto& f : others) fs::remove(f, ec);  // a link is removed, never followed
    // fs::remove takes a folder only when it is empty, hence the contents go first. If something
    // below could not be removed, this folder stays too.
    fs::remove(dir, ec);
}
}  // namespace

void delete_directory_tree(std::string_view folder) {
    const fs::path dir = pak_native_path(folder);
    std::error_code ec;
    // The top folder needs its own link test, since the iterator in delete_tree would open the
    // target of a link. A plain file or a missing path matches neither branch and is left as it
    // is.
    auto status = fs::symlink_status(dir, ec);
    if (fs::is_symlink(status)) {
        fs::remove(dir, ec);  // the link itself; its target stays
        return;
    }
    if (fs::is_directory(status)) delete_tree(dir);
}

}  // namespace vnta
