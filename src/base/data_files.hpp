#pragma once
// The data-file layer: every data name the engine reads or writes is looked up here.
//
// A lookup asks a short stack of paks, the layers, and acts on the first that holds the name:
//   1. the active mod's data (`mod_pak`: the mod's "mod.vtp", else its folder), while mod_active;
//   2. in the editor, the loose files of the program folder (`editor_pak`); without a mod the
//      program folder is the mod layer itself;
//   3. the base game data (`game_pak`: "Data1" with "data5" and an official "patch" linked in).
// Face data is asked of the mod layer and then of `face_pak` ("Data3").
//
// Until init_data_files has opened the paks (tools, tests), the base and face layers are the loose
// files of the program folder.
//
// A name no layer holds is not an error: tests say false, loaders return nothing, text-file
// records stay unopened and path operations return the name; each failed lookup writes a line to
// log channel 1. Main thread only: the paks belong to it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/mod_state.hpp"

namespace vnta {

class TPak;
class TPakTextFile;
class TFileList;

// The paks of the layer; null until init_data_files (mod_pak only while a mod is active,
// editor_pak only in the editor with a mod).
extern std::unique_ptr<TPak> game_pak;
extern std::unique_ptr<TPak> mod_pak;
extern std::unique_ptr<TPak> face_pak;
extern std::unique_ptr<TPak> editor_pak;

// Folders set by the data start-up: the program folder's "UserProfiles", and the videos folder of
// the primary language ("Videos" + language_suffix).
extern std::filesystem::path user_profiles_dir;
extern std::string videos_folder;

// True when a layer holds the name (lower-cased first).
bool data_file_exists(std::string_view name);

// The packed DOS date-time of the first layer's file of that name (later dates compare greater as
// unsigned numbers); 0 when no layer holds it.
uint32_t vfs_file_date(std::string_view name);

// Lists a folder in every layer: the first layer's listing makes the list (`create`), the others
// append the names not listed yet (TPak::ListFiles for the masks and filters).
void list_data_files(std::string_view folder, std::string_view file_mask, std::string_view folder_mask,
                     TFileList& list, const NameList* keep_only = nullptr,
                     const NameList* leave_out = nullptr);

// The lines of the first layer's file of that (lower-cased) name; the list is untouched when no
// layer holds it.
void load_data_strings(NameList& list, std::string_view name);

// The decoded data from the first layer that gives some (an empty file gives none).
std::optional<std::string> load_data_buffer(std::string_view name);
inline std::optional<std::string> load_data_buffer2(std::string_view name) { return load_data_buffer(name); }

// As load_data_buffer; `size` is the one the last layer asked gave: the data's size, 0 when the
// file is absent or empty, -1 when it exists but cannot be read.
std::optional<std::string> load_data_file(std::string_view name, int32_t& size);
// The whole file, or nothing when no layer holds it; an empty file gives an empty text. A file
// that exists but cannot be read raises EInOutError.
std::optional<std::string> load_data_file(std::string_view name);

// Prepares the record over the first layer's file of that (lower-cased) name; the record is left
// untouched when no layer holds it. EInOutError when the file cannot be read.
void assign_data_text_file(TPakTextFile& file, std::string_view name);
// The same over the mod layer and then the face data (not the base data).
void assign_face_text_file(TPakTextFile& file, std::string_view name);
// True when the mod layer or the face data holds the name.
bool face_data_file_exists(std::string_view name);
// The whole file from the face data only (face pictures never come from a mod); nothing when the
// face data does not hold it.
std::optional<std::string> load_face_pak_file(std::string_view name);

// Where the first layer's file of that name comes from, for messages: the path of the pak file
// that holds it, or the path of the loose file; empty when no layer holds it.
std::string data_file_origin(std::string_view name);

// Where a writer puts a replacement of the name: below the loose folder of the first layer that
// holds it, else below the data write root (set_data_write_root; the program folder until set).
std::filesystem::path local_data_path(std::string_view name);

// The folder below which local_data_path puts a name no layer holds: the editor makes it its
// chosen mod's folder, so that what it writes lands in the mod and never in the current directory.
// An empty path (the start value) means the program folder.
void set_data_write_root(const std::filesystem::path& folder);
const std::filesystem::path& data_write_root();

// The editor's choice of a mod after the data start-up: the mod's ini ("mods\" + name + ".ini") is
// read and the mod made active as the command line's "mod NAME" makes it, its loose folder becomes
// the mod layer ("GamePak") and the program folder the editor layer ("EditorPak"); the language is
// chosen again and the language texts are reloaded; the mod's folder becomes the data write root.
// A name that is no mod folder name, or whose folder does not exist, raises EPathError ("mod NAME:
// no mod folder PATH") and changes nothing.
void select_editor_mod(std::string_view folder_name);

// One data file opened for reading through a layer's file handles: `layer` 1 the mod layer, 2 the
// editor layer, 0 the base game data. `handle` is the layer's TPakVFS handle, not above 0 when no
// layer holds the file (nothing to close then).
struct tdatafilehandle {
    int32_t handle = -1;
    int32_t layer = 0;
};
// Opens the name in the first layer of mod (while a mod is active), editor, base game that holds
// it. A name that is no plain relative name is held by none. EPakError for an entry stored packed.
tdatafilehandle open_data_file(std::string_view name);
// Reads up to `count` bytes of a handle of that layer; the bytes read (0 at the end or for a handle
// or layer that is not open).
int32_t read_data_file(int32_t handle, void* buffer, int32_t count, int32_t layer);
// Closes a handle of that layer; one that is not open is ignored.
void close_data_file(int32_t handle, int32_t layer);

// resolve_data_path, the language variant of a name that the data holds, is declared with the
// language folders in language_state.hpp and asks these layers in turn (data_files.cpp).

// The data start-up, once at program start: the main ini, the paks, the mod, the name lists, the
// language, the language texts, the current profile and the editor's settings, the folders. A
// missing or damaged "Data1" or "Data3" (or mod pak) ends the program through the fatal exit with
// "File not found: " + path or the damage; a mod name that is no plain folder name, or names no
// folder, ends it with the refusal.
void init_data_files();
// The pak part of the start-up: "Data3", "Data1" with "data5" and an official "patch", the mod
// (its ini, pak or folder, CRC, official flag and name lists) and the "_CB" name lists. Raises
// EPakError for a missing or damaged mandatory pak and EPathError for a bad mod name or a mod
// without its folder.
void open_data_paks();
// The active mod's layer, at start-up and on a mod switch: the mod's pak (or its folder when it
// has no "mod.vtp"), its CRC, official flag and name lists, and the "_CB" lists; without a mod the
// plain lists dropped. The new pak is opened before anything is freed: EPakError for one that
// cannot be opened leaves the previous layer, CRC and lists as they were.
void open_mod_data();
// The group's profile: the product settings' group + "profile" (text 419 when absent) made
// current.
void select_group_profile();
// Frees the paks of the layer (at program end).
void free_data_files();

}  // namespace vnta
