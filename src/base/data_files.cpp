#include "base/data_files.hpp"

#include <array>
#include <cstdlib>

#include "base/crc32.hpp"
#include "base/file_list.hpp"
#include "base/language_choice.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "platform/threads.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

namespace fs = std::filesystem;

std::unique_ptr<TPak> game_pak;
std::unique_ptr<TPak> mod_pak;
std::unique_ptr<TPak> face_pak;
std::unique_ptr<TPak> editor_pak;
fs::path user_profiles_dir;
std::string videos_folder;

namespace {

// The layers of one lookup, in order.
struct Layers {
    std::array<TPak*, 3> items{};
    size_t count = 0;
    TPak* const* begin() const { return items.data(); }
    TPak* const* end() const { return items.data() + count; }
};

// A folder for a pak's loose files: TPak takes a relative one as below the program folder.
std::string absolute_folder(const fs::path& folder) { return fs::absolute(folder).lexically_normal().string(); }

// Before the data start-up the base data is the loose files of the program folder: one pak over
// that folder, made anew when the folder changes (tests point it at temporary folders). It
// follows the thread that uses it, as there is no start-up to hand it over.
TPak& program_folder_layer() {
    static std::unique_ptr<TPak> pak;
    static fs::path folder;
    const fs::path& current = platform::program_dir();
    if (!pak || folder != current) {
        pak.reset();
        pak = std::make_unique<TPak>("GamePak", absolute_folder(current), "");
        folder = current;
    }
    if (pak->owner_thread != platform::current_thread_id()) pak_adopt_current_thread(*pak);
    return *pak;
}

Layers data_layers() {
    Layers layers;
    if (mod_active && mod_pak) layers.items[layers.count++] = mod_pak.get();
    if (editor_pak) layers.items[layers.count++] = editor_pak.get();
    layers.items[layers.count++] = game_pak ? game_pak.get() : &program_folder_layer();
    return layers;
}

Layers face_layers() {
    Layers layers;
    if (mod_active && mod_pak) layers.items[layers.count++] = mod_pak.get();
    layers.items[layers.count++] = face_pak ? face_pak.get() : &program_folder_layer();
    return layers;
}

TPak* first_holder(const Layers& layers, std::string_view name) {
    for (TPak* pak : layers)
        if (pak->vfs().FileExists(name)) return pak;
    return nullptr;
}

// The name with a language folder before its file name (Texts\#GER\texts.bin). A variant that is
// no plain relative name (the folder comes from settings) is never looked up.
std::optional<std::string> language_variant(std::string_view name, std::string_view folder) {
    std::string variant(platform::data_name_folder(name));
    variant += folder;
    variant += '\\';
    variant += platform::data_name_file(name);
    if (!platform::is_plain_relative_name(variant)) return std::nullopt;
    return variant;
}

// Data names come from mods, missions, saves and scripts: only plain relative names are looked
// up, so none leaves the data folders. A refused name is not found (and logged as such).
bool refused(std::string_view name) {
    if (platform::is_plain_relative_name(name)) return false;
    log_write(log_channel_used_files, "*********** WARNING *********: Refused data name: " + std::string(name));
    return true;
}

bool layer_holds(TPak& pak, const std::optional<std::string>& name) {
    return name && pak.vfs().FileExists(*name);
}

// Where local_data_path puts a name no layer holds; empty: the program folder.
fs::path write_root;

// The mod layer for the mod state (mod_active, mod_folder_name) and, in the editor, the editor
// layer: the mod's pak or folder, its name lists and official flag; without a mod the editor's mod
// layer is the program folder.
void open_mod_layers(bool editor) {
    // The new mod's pak is opened first: one that cannot be opened raises EPakError with the
    // previous layer, CRC and lists as they were.
    std::unique_ptr<TPak> pak;
    uint32_t crc = 0;
    if (mod_active) {
        const fs::path folder = mod_folder_path(mod_folder_name);
        const fs::path pak_file = platform::resolve_path(folder, "mod.vtp");
        if (!editor && platform::file_exists(pak_file)) {
            pak = std::make_unique<TPak>("GamePak", "", "mods\\" + mod_folder_name + "\\mod");
            if (!file_crc32(pak_file, crc)) crc = 0;
        } else {
            pak = std::make_unique<TPak>("GamePak", absolute_folder(folder), "");
        }
    }
    mod_pak.reset();
    editor_pak.reset();
    mod_pak_crc = crc;
    mod_pak_crc2 = 0;
    if (mod_active) {
        mod_pak = std::move(pak);
        load_mod_name_list("allowlist.txt", allow_list);
        load_mod_name_list("disallowlist.txt", disallow_list);
        official_mod = mod_pak->extra.official;
        // The editor also reads the loose files of the program folder, between mod and base.
        if (editor) editor_pak = std::make_unique<TPak>("EditorPak", absolute_folder(platform::program_dir()), "");
    } else {
        allow_list.reset();
        disallow_list.reset();
        official_mod = false;
        // Without a mod the editor's mod layer is the program folder.
        if (editor) {
            mod_pak = std::make_unique<TPak>("GamePak", absolute_folder(platform::program_dir()), "");
            mod_active = true;
        }
    }
    load_mod_name_list("allowlist_CB.txt", allow_list_cb);
    load_mod_name_list("disallowlist_CB.txt", disallow_list_cb);
}

// The pak of a layer number of open_data_file; nil for a layer that is not open.
TPak* layer_pak(int32_t layer) {
    switch (layer) {
        case 1: return mod_pak.get();
        case 2: return editor_pak.get();
        case 0: return game_pak ? game_pak.get() : &program_folder_layer();
        default: return nullptr;
    }
}

}  // namespace

bool data_file_exists(std::string_view name) {
    if (refused(name)) return false;
    return first_holder(data_layers(), platform::ascii_lower(name)) != nullptr;
}

uint32_t vfs_file_date(std::string_view name) {
    if (refused(name)) return 0;
    const std::string lower = platform::ascii_lower(name);
    TPak* pak = first_holder(data_layers(), lower);
    return pak ? static_cast<uint32_t>(pak->vfs().FileAge(lower)) : 0;
}

void list_data_files(std::string_view folder, std::string_view file_mask, std::string_view folder_mask,
                     TFileList& list, const NameList* keep_only, const NameList* leave_out) {
    if (!folder.empty() && refused(folder)) return;
    bool first = true;
    for (TPak* pak : data_layers()) {
        if (first) {
            pak->ListFiles(folder, file_mask, folder_mask, list, true, keep_only, leave_out);
            first = false;
            continue;
        }
        TFileList more;
        pak->ListFiles(folder, file_mask, folder_mask, more, true, keep_only, leave_out);
        for (const TFileInfo& info : more.items())
            if (!file_list_contains(info.name, list)) list.Add(info);
    }
}

void load_data_strings(NameList& list, std::string_view name) {
    if (refused(name)) return;
    const std::string lower = platform::ascii_lower(name);
    if (TPak* pak = first_holder(data_layers(), lower)) pak->LoadStrings(list, lower);
}

std::optional<std::string> load_data_buffer(std::string_view name) {
    if (refused(name)) return std::nullopt;
    // An empty file gives no data block, so the next layer is asked.
    for (TPak* pak : data_layers())
        if (auto data = pak->LoadFile(name); data && !data->empty()) return data;
    return std::nullopt;
}

std::optional<std::string> load_data_file(std::string_view name, int32_t& size) {
    size = 0;
    if (refused(name)) return std::nullopt;
    for (TPak* pak : data_layers())
        if (auto data = pak->LoadFileWithSize(name, size)) return data;
    return std::nullopt;
}

std::optional<std::string> load_data_file(std::string_view name) {
    int32_t size = 0;
    std::optional<std::string> data = load_data_file(name, size);
    if (data) return data;
    if (size < 0) throw EInOutError("Cannot read data file \"" + std::string(name) + "\"");
    if (data_file_exists(name)) return std::string();  // an empty file
    return std::nullopt;
}

void assign_data_text_file(TPakTextFile& file, std::string_view name) {
    if (refused(name)) return;
    const std::string lower = platform::ascii_lower(name);
    if (TPak* pak = first_holder(data_layers(), lower)) pak->AssignTextFile(file, lower);
}

void assign_face_text_file(TPakTextFile& file, std::string_view name) {
    if (refused(name)) return;
    const std::string lower = platform::ascii_lower(name);
    if (TPak* pak = first_holder(face_layers(), lower)) pak->AssignTextFile(file, lower);
}

bool face_data_file_exists(std::string_view name) {
    if (refused(name)) return false;
    return first_holder(face_layers(), platform::ascii_lower(name)) != nullptr;
}

std::optional<std::string> load_face_pak_file(std::string_view name) {
    if (refused(name)) return std::nullopt;
    TPak* pak = face_pak ? face_pak.get() : &program_folder_layer();
    return pak->LoadFile(platform::ascii_lower(name));
}

std::string data_file_origin(std::string_view name) {
    if (refused(name)) return {};
    const std::string lower = platform::ascii_lower(name);
    TPak* pak = first_holder(data_layers(), lower);
    if (!pak) return {};
    const std::optional<tpakentry> entry = pak->FindFile(lower);
    if (!entry) return {};
    pak->UnFindFile(&*entry);
    if (entry->marker == 0) return entry->name;  // a loose file, by its path
    return (entry->link ? *entry->link : *pak).pak_path().string();
}

fs::path local_data_path(std::string_view name) {
    platform::require_plain_relative_name(name, "data name");
    if (TPak* pak = first_holder(data_layers(), name)) {
        fs::path path = pak->LocalPath(name);
        if (path.is_absolute()) return path;
    }
    if (!write_root.empty()) return platform::resolve_path(write_root, name);
    return platform::program_path(name);
}

void set_data_write_root(const fs::path& folder) { write_root = folder; }

const fs::path& data_write_root() { return write_root; }

void select_editor_mod(std::string_view folder_name) {
    require_mod_folder_name(folder_name);
    const fs::path folder = mod_folder_path(folder_name);
    if (!platform::folder_exists(folder))
        throw EPathError("mod " + std::string(folder_name) + ": no mod folder " + folder.string());
    mod_folder_name = std::string(folder_name);
    read_mod_ini(mod_ini_path(mod_folder_name));
    mod_active = true;
    open_mod_layers(true);
    select_language();
    apply_language_switch();
    load_texts_bin();
    set_data_write_root(folder);
}

tdatafilehandle open_data_file(std::string_view name) {
    tdatafilehandle file;
    if (refused(name)) return file;
    const std::string lower = platform::ascii_lower(name);
    TPak* pak = nullptr;
    if (mod_active && mod_pak && mod_pak->vfs().FileExists(lower)) {
        pak = mod_pak.get();
        file.layer = 1;
    } else if (editor_pak && editor_pak->vfs().FileExists(lower)) {
        pak = editor_pak.get();
        file.layer = 2;
    } else {
        pak = game_pak ? game_pak.get() : &program_folder_layer();
        file.layer = 0;
    }
    file.handle = pak->vfs().FileOpen(lower, false);
    return file;
}

int32_t read_data_file(int32_t handle, void* buffer, int32_t count, int32_t layer) {
    TPak* pak = layer_pak(layer);
    return pak ? pak->vfs().FileRead(handle, buffer, count) : 0;
}

void close_data_file(int32_t handle, int32_t layer) {
    if (TPak* pak = layer_pak(layer)) pak->vfs().FileClose(handle);
}

std::string resolve_data_path(std::string_view name) {
    if (refused(name)) return std::string(name);
    const bool primary_is_base = language_folder.empty() || language_folder == "#ENG";
    const bool fallback_differs =
        !fallback_language_folder.empty() && fallback_language_folder != language_folder;
    for (TPak* pak : data_layers()) {
        std::optional<std::string> candidate =
            primary_is_base ? std::optional<std::string>(name) : language_variant(name, language_folder);
        if (!layer_holds(*pak, candidate) && fallback_differs)
            candidate = language_variant(name, fallback_language_folder);
        if (!layer_holds(*pak, candidate)) continue;
        return resolve_pak_language_path(*pak, name);
    }
    return std::string(name);
}

void open_data_paks() {
    const bool editor = program_profile() == ProgramProfile::editor;
    // A fatal exit ends the process with the paks open: they are freed before the pak module's
    // own state goes.
    static const bool freed_at_exit = (std::atexit([] { free_data_files(); }), true);
    (void)freed_at_exit;
    free_data_files();
    face_pak = std::make_unique<TPak>("FacePak", "", "Data3");
    game_pak = std::make_unique<TPak>("GamePak", "", "Data1");
    AddPakFile(*game_pak, "data5", false, -1);
    if (pak_is_official(platform::program_path("patch.vtp"))) AddPakFile(*game_pak, "patch", false, -1);

    detect_mod_switch();
    open_mod_layers(editor);
}

void open_mod_data() { open_mod_layers(program_profile() == ProgramProfile::editor); }

void select_group_profile() {
    if (!product_settings) open_product_settings();
    const std::u16string profile = product_settings->ReadStringW(
        platform::ansi_to_wide(profile_group_folder()) + u"profile", get_lang_text(419));
    select_profile(profile);
}

void init_data_files() {
    read_main_ini();
    try {
        open_data_paks();
    } catch (const EPakError& e) {
        fatal_exit(e.what());
    } catch (const EPathError& e) {
        fatal_exit(e.what());
    }
    select_language();
    apply_language_switch();

    load_texts_bin();
    select_group_profile();
    open_editor_settings();

    user_profiles_dir = platform::program_path("UserProfiles");
    videos_folder = "Videos" + language_suffix;
}

void free_data_files() {
    write_root.clear();
    editor_pak.reset();
    mod_pak.reset();
    game_pak.reset();
    face_pak.reset();
}

}  // namespace vnta
