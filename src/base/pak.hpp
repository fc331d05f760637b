#pragma once
// Pak archives and their virtual file system.
//
// A TPak stands for a pak file, a folder of loose files, or both (a pak file kept up to date with
// the folder it is built from). Further pak files are linked in by name: their entries overlay the
// directory, the latest link first, and go again when the link is released. TPakVFS hands out
// numbered handles (from 1000000) that read one entry as a file of its own.
//
// A TPak and the paks linked into it belong to one thread (the one that created it, or the one
// that adopted it); a lookup from any other thread raises EPakError. The list of every pak in
// existence, open_paks, is the only state shared between threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_list.hpp"
#include "base/pak_format.hpp"

namespace vnta {

class TPak;
class TWavFile;

// One open handle of a TPakVFS.
struct tvfsfile {
    int32_t handle = 0;
    int os_handle = -1;          // a loose file opened for reading; -1 for an entry of a pak file
    int32_t nested_handle = -1;  // the handle in the linked pak's TPakVFS for a linked entry
    int32_t position = 0;        // read position within the entry (pak-file entries)
    tpakentry entry;             // the entry looked up at open
};

inline constexpr int32_t vfs_first_handle = 1000000;

class TPakVFS {
public:
    explicit TPakVFS(TPak& pak) : pak_(pak) {}
    ~TPakVFS();
    TPakVFS(const TPakVFS&) = delete;
    TPakVFS& operator=(const TPakVFS&) = delete;

    // Existence and date of a name; the lookup is quiet and released at once.
    bool FileExists(std::string_view name);
    int32_t FileAge(std::string_view name);  // the entry's DOS date-time, -1 when absent

    // A new handle for the name, or -1. Kinds 2 and 3 need `allow_packed` (EPakError otherwise),
    // since their stored bytes are not the file's bytes.
    int32_t FileOpen(std::string_view name, bool allow_packed);
    // Bytes read (0 for a handle that is not open or a count of 0 or less).
    int32_t FileRead(int32_t handle, void* buffer, int32_t count);
    // Origin 0 start, 1 current, 2 end. The new position, or -1 for another origin, a handle that
    // is not open or a position below 0. Positions past the end are allowed (reads give 0 bytes).
    int32_t FileSeek(int32_t handle, int32_t offset, int origin);
    int32_t FileSize(int32_t handle);  // stored size, -1 for a handle that is not open
    void FileClose(int32_t handle);     // a handle that is not open is ignored

    // While set, handle arguments are OS file descriptors passed straight to the system.
    bool raw_handles = false;

    TPak& pak() { return pak_; }
    size_t open_handle_count() const { return files_.size(); }

private:
    friend class TPak;
    tvfsfile* find(int32_t handle);
    std::optional<tpakentry> quiet_find(std::string_view name);
    // FileOpen; `found` tells whether the name was found (the open may fail afterwards).
    int32_t open(std::string_view name, bool allow_packed, bool& found);

    TPak& pak_;
    std::vector<tvfsfile> files_;  // few at a time: searched linearly
    int32_t next_handle_ = vfs_first_handle;
};

// A read-only text file over an entry's decoded bytes, prepared by TPak::AssignTextFile.
class TPakTextFile {
public:
    // Opens for input: EInOutError "I/O error 5" when the name was not found.
    void Reset();
    // Opening for output always fails with EInOutError "I/O error 5".
    void Rewrite();
    bool Eof() const;
    // The next line (ended by CR LF, LF or CR), without its line end.
    std::string ReadLine();
    // Frees the bytes.
    void Close();

    const std::string& name() const { return name_; }
    bool found() const { return found_; }
    std::string_view bytes() const { return bytes_; }  // the whole file, for the tokenizer
    // Hands the whole file's bytes over and closes the record.
    std::string TakeBytes();

private:
    friend class TPak;
    std::string name_;
    std::string bytes_;
    size_t pos_ = 0;
    bool found_ = false;
    bool open_ = false;
};

using NameList = std::vector<std::string>;

class TPak {
public:
    // TPak.Create. `loose_folder`: empty for none, absolute or below the program folder; "A:\"
    // builds from the build lists. `pak_name`: empty for none; "|" + an absolute path, or a name
    // below the program folder; ".vtp" is appended. Without `do_not_open`, a pak with a folder is
    // first built or updated from it, then its directory is read. A missing pak file without a
    // folder, or a damaged one, raises EPakError.
    TPak(std::string_view label, std::string_view loose_folder, std::string_view pak_name,
         bool no_compression = false, bool no_scramble = false, bool do_not_open = false);
    // TPak.Destroy.
    ~TPak();
    TPak(const TPak&) = delete;
    TPak& operator=(const TPak&) = delete;

    // Lookup. FindFile records the name as in use until UnFindFile releases it.
    std::optional<tpakentry> FindFile(std::string_view name);
    void UnFindFile(const tpakentry* entry);  // nullptr allowed

    // The decoded data of an entry, or nothing when it is absent or cannot be read. `entry` gets
    // a copy of the entry (all zero when absent). Damaged kind-2 data raises EPakError.
    std::optional<std::string> ReadEntry(std::string_view name, tpakentry& entry);
    std::optional<std::string> LoadFile(std::string_view name);
    // As LoadFile; `size` is the data's size, 0 when the file is absent or empty (no data then),
    // -1 when it exists but cannot be read.
    std::optional<std::string> LoadFileWithSize(std::string_view name, int32_t& size);
    // Writes the file's data to `target` (whole or not at all) stamped with the entry's date.
    // False when the file is absent or the target could not be written.
    bool ExtractFile(std::string_view name, const std::filesystem::path& target);
    // Prepares `file` over the file's bytes; EInOutError "Cannot open " + name when it exists but
    // cannot be read.
    void AssignTextFile(TPakTextFile& file, std::string_view name);
    // The file's lines; EInOutError when it is absent.
    void LoadStrings(NameList& list, std::string_view name);

    // Where a name lies on disk: below the loose folder unless absolute.
    std::filesystem::path LocalPath(std::string_view name) const;
    // A path without its leading loose folder (case ignored), with backslashes; else unchanged.
    std::string RelativeName(std::string_view path) const;
    // Reads the pak file's directory anew (own entries; linked ones stay).
    void ReadDirectory();
    // Tools: makes the pak stand for the pak file at exactly `path` (no ".vtp" appended) and reads
    // its directory. EPakError when the file is missing or damaged.
    void OpenExactPath(const std::filesystem::path& path);

    // The files and sub-folders of a folder of the pak (file_list.cpp).
    void ListFiles(std::string_view folder, std::string_view file_mask,
                   std::string_view folder_mask, TFileList& list, bool create,
                   const NameList* keep_only = nullptr, const NameList* leave_out = nullptr);

    // A sound of the pak as PCM (wav_file.cpp); nullptr when absent or not a valid WAV file.
    std::unique_ptr<TWavFile> OpenWavFile(std::string_view name, bool want_loops);

    // Writes the pak file from the loose folder or the build lists (pak_build.cpp): into a
    // temporary file renamed over the pak file only on success. `update` keeps the data of
    // unchanged files where it is, and writes nothing when every entry stays as it is. False when
    // the build was abandoned; the old file then stays. Files and folders the build passed over
    // (unreadable, no regular file, "^" in the path, a name too long, a linked folder) are listed
    // in build_skipped, each as its path + ": " + the reason.
    bool Build(bool update);
    NameList build_skipped;
    // Writes a new pak file holding every directory entry, copying the data from the paks that
    // hold it. False, with no target left, when anything fails.
    bool SaveCopy(const std::filesystem::path& target);

    const std::string& label() const { return label_; }
    bool has_pak_file() const { return has_pak_file_; }
    const std::filesystem::path& pak_path() const { return pak_path_; }
    int64_t directory_offset() const { return directory_offset_; }
    // The loose folder with a trailing separator; empty for none.
    const std::string& loose_folder() const { return loose_folder_; }
    bool uses_build_lists() const { return build_lists_; }
    TPakVFS& vfs() { return vfs_; }

    // The directory in its order: by name without regard to case, equal names in the order
    // added (a name resolves to the last of them).
    size_t directory_count() const { return directory_.size(); }
    const tpakentry& directory_entry(size_t i) const { return directory_[i].entry; }
    size_t open_file_count() const { return open_files_.size(); }
    // Linked pak names with their reference counts, and the linked paks at the same index.
    const std::vector<std::pair<std::string, int32_t>>& linked_names() const { return linked_names_; }
    TPak& linked_pak(size_t i) const { return *linked_paks_[i]; }

    TExtraInfo extra;              // trailer's key text and official flag
    bool no_compression = false;   // building: do not compress entries
    bool no_scramble = false;      // building: do not scramble entries
    bool quiet_lookup = false;     // a failed lookup logs the quiet text
    uint32_t owner_thread = 0;     // the thread allowed to use the pak
    int32_t total_open_time = 0;   // ms spent opening loose files through the handles
    int32_t total_read_time = 0;   // ms spent reading through the handles

private:
    friend class TPakVFS;
    friend bool AddPakFile(TPak& host, std::string_view name, bool quiet, int32_t filter);
    friend void UnlinkPakFile(TPak& host, std::string_view name);

    struct DirSlot {
        tpakentry entry;
        uint64_t order;
    };
    struct OpenFile {
        std::string name;
        const TPak* link;
    };

    void check_thread(std::string_view name) const;
    const DirSlot* find_slot(std::string_view name) const;
    void add_entry(tpakentry entry);
    void add_entries(std::vector<tpakentry> entries);
    void close_file();
    // 1 with data, 0 absent, -1 present but unreadable.
    int read_entry(std::string_view name, tpakentry& entry, std::string& data);
    
    std::string label_;
    std::string pak_name_arg_, folder_arg_;
    bool has_pak_file_ = false;
    std::filesystem::path pak_path_;
    int file_handle_ = -1;
    int64_t directory_offset_ = 0;
    std::string loose_folder_;
    bool build_lists_ = false;
    std::vector<DirSlot> directory_;
    uint64_t next_order_ = 0;
    std::vector<OpenFile> open_files_;
    std::vector<std::pair<std::string, int32_t>> linked_names_;
    std::vector<std::unique_ptr<TPak>> linked_paks_;
    TPakVFS vfs_{*this};
};

// Linking. AddPakFile finds name + ".vtp" in "Disk2", the program folder and "CDCache" (the CD
// lookup finds nothing here), opens it and adds its entries passing the filter (-1 all; 0 names
// beginning "missions"; 1 "groundbi"; 2 ".wav" files below "dialogs" or "videos") to the host.
// A name linked already only gains a reference. True when a new link was made. The name must be
// a plain relative name (EPathError).
bool AddPakFile(TPak& host, std::string_view name, bool quiet, int32_t filter);
// Releases one reference; at zero removes the linked entries and frees the linked pak. Refused
// with EPakError, changing nothing, while one of its files is in use.
void UnlinkPakFile(TPak& host, std::string_view name);

void pak_adopt_current_thread(TPak& pak);
void pak_set_owner_thread(TPak& pak, uint32_t thread_id);

// Process-wide state.
struct OpenPakItem {
    std::string text;  // pak-name argument + " | " + folder argument
    const TPak* pak;
};
// Never destroyed: a pak that another file's static holds may close during the process's exit
// after this file's statics are gone (a fatal exit with the data open).
extern std::mutex& open_paks_mutex;
extern std::vector<OpenPakItem>& open_paks;  // guarded by open_paks_mutex
extern std::atomic<int64_t> pak_bytes_read;
// Called by AddPakFile with the pak name when a pak file cannot be found (unless quiet); without
// a hook a message box says so.
extern std::function<void(std::string_view name)> pak_not_found_hook;
extern bool full_install;  // every campaign pak is in "Disk2"
extern const std::array<const char*, 81> campaign_pak_names;

// Fills the pak keystream (before anything else draws from the shared generator) and runs
// detect_full_install. Run once at program start.
void init_pak_module();
void detect_full_install();
// The root of a CD holding the game; there are no CD drives here, so always empty.
std::string find_cd_root();
// At program end: the bytes read and every pak still open, on log channel 1.
void log_pak_shutdown();

// Path helpers shared with the data-file layer and the file lists.
// True for "X:\...", "\\..." and (here) a native absolute path "/...".
bool is_absolute_path(std::string_view path);
std::string include_trailing_backslash(std::string_view text);
// Creates a folder and its parents; EInOutError "ForceDirectories failed" for an empty path.
void pak_force_directories(std::string_view path);
// A native path for a folder or file name: itself when absolute, else below the program folder;
// each component is found without regard to case.
std::filesystem::path pak_native_path(std::string_view path);

// The language variant of a name that the pak holds: folder + language folder + "\" + file, then
// the same with the fallback folder; else the name. The folders ("#GER" ...) are the data-file
// layer's.
std::string resolve_pak_language_path(TPak& pak, std::string_view name,
                                      std::string_view language_folder,
                                      std::string_view fallback_language_folder);
// The same with the language folders of the data-file layer (language_state.hpp).
std::string resolve_pak_language_path(TPak& pak, std::string_view name);

// Build lists, used when a pak is created with the loose folder "A:\": folders (each with its
// base folder at the same index, entry names are relative to it) and single files (likewise).
extern NameList build_folder_list;
extern NameList build_folder_base_list;
extern NameList build_file_list;
extern NameList build_file_base_list;

}  // namespace vnta
