/*
 * Loads the store library, keeps its functions in one table of pointers and passes the game's
 * calls through that table. bind_steam_library must run first: it fills the table, makes the
 * achievement manager and asks the library to start. From then on steam_per_frame lets the library
 * deliver its callbacks, which refresh the achievements and the player count, and afterwards runs
 * the manager's waiting work. unbind_steam_library takes everything down again, after which the
 * wrappers find empty slots and give their neutral results.
 */
#include "net/store_binding.hpp"

#include <cstring>

#include "base/log_channels.hpp"
#include "platform/dynamic_library.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "script/script_presentation.hpp"

namespace {

using store_callback = void (*)();

// The library's exports, each null when absent.
struct tstorefunctions {
    int32_t (*init)() = nullptr;
    void (*shutdown)() = nullptr;
    const char* (*get_user_name)() = nullptr;
    void* get_medium_avatar = nullptr;  // bound, never called
    void* get_avatar = nullptr;         // bound, never called
    void* get_image_size = nullptr;     // bound, never called
    void (*run_callbacks)() = nullptr;
    void (*set_callback)(store_callback callback, int32_t kind) = nullptr;
    bool (*get_achievement)(const char* id, uint8_t* unlocked) = nullptr;
    bool (*set_achievement)(const char* id) = nullptr;
    bool (*clear_achievement)(const char* id) = nullptr;
    void* get_achievement_display_attribute = nullptr;  // bound, never called
    void (*request_current_players)() = nullptr;
    int32_t (*get_current_players)() = nullptr;
};

vnta::platform::DynamicLibrary store_library;
tstorefunctions store;
// Set while VTSteam_RunCallbacks runs: the only time the callbacks are taken.
bool in_run_callbacks = false;

// Takes the function type from the slot itself. Nothing checks it against the library, so a wrong
// signature in tstorefunctions compiles and goes wrong only when called.
template <class F>
void bind(F& slot, const char* name) {
    slot = reinterpret_cast<F>(store_library.symbol(name));
}

}  // namespace

// The callbacks the library calls, with the C calling convention it was handed.
extern "C" {
// The count read at the end is whatever the library holds right after the request; the other
// callback reads it again later.
static void store_callback_states_read() {
    if (!in_run_callbacks) return;
    if (vnta::achievement_manager) vnta::achievement_manager->ReadAll();
    if (store.request_current_players) store.request_current_players();
    vnta::read_current_players();
}
static void store_callback_players_known() {
    if (!in_run_callbacks) return;
    vnta::read_current_players();
}
}

namespace vnta {

bool steam_active = false;
std::string current_players_text;
std::unique_ptr<TAchManager> achievement_manager;

std::filesystem::path store_library_path() { return platform::executable_folder() / store_library_file; }

void bind_steam_library(const std::filesystem::path& path) {
    if (!store_library.open(path)) {
        log_write(log_channel_crash, std::string("Store library ") + path.string() + ": " + store_library.error());
        fatal_exit(store_library_missing);
    }
    store = {};
    bind(store.init, "VTSteam_Init");
    bind(store.shutdown, "VTSteam_Shutdown");
    bind(store.get_user_name, "VTSteam_GetUserName");
    bind(store.get_medium_avatar, "VTSteam_GetMediumAvatar");
    bind(store.get_avatar, "VTSteam_GetAvatar");
    bind(store.get_image_size, "VTSteam_GetImageSize");
    bind(store.run_callbacks, "VTSteam_RunCallbacks");
    bind(store.set_callback, "VTSteam_SetCallback");
    bind(store.get_achievement, "VTSteam_GetAchievement");
    bind(store.set_achievement, "VTSteam_SetAchievement");
    bind(store.clear_achievement, "VTSteam_ClearAchievement");
    bind(store.get_achievement_display_attribute, "VTSteam_GetAchievementDisplayAttribute");
    bind(store.request_current_players, "VTSteam_RequestNumberOfCurrentPlayers");
    bind(store.get_current_players, "VTSteam_GetNumberOfCurrentPlayers");
    // Made before VTSteam_Init and the callbacks, so the first callback already finds a manager to
    // fill. It exists even when the store stays inactive.
    achievement_manager = std::make_unique<TAchManager>(
        tachievementcalls{steam_get_achievement, steam_set_achievement, steam_clear_achievement},
        achievements_clear_requested());
    // Captures nothing and looks the manager up at each call, so an unlock without a manager does
    // nothing.
    zuve_presentation_hooks.set_achievement = [](const std::string& id) {
        if (achievement_manager) achievement_manager->Unlock(id);
    };
    steam_active = store.init && store.init() == 1;
    if (steam_active && store.set_callback) {
        store.set_callback(store_callback_states_read, 0);
        store.set_callback(store_callback_players_known, 1);
    }
}

void steam_per_frame() {
    if (!steam_active) return;
    if (store.run_callbacks) {
        in_run_callbacks = true;
        store.run_callbacks();
        in_run_callbacks = false;
    }
    // Runs after the callbacks, so the manager works with the achievement states read in this same
    // frame.
    if (achievement_manager) achievement_manager->RunPending();
}

std::u16string steam_user_name() {
    if (!store.get_user_name) return {};
    const char* name = store.get_user_name();
    if (!name) return {};
    // The length is bounded, so a name without a closing zero is not read past the limit.
    return platform::utf8_to_utf16(std::string_view(name, strnlen(name, store_user_name_max)));
}

bool steam_get_achievement(const std::string& id, bool& unlocked) {
    unlocked = false;
    if (!store.get_achievement) return false;
    // A whole byte rather than a bool, because the library may write any value: 2 counts as
    // unlocked just as 1 does.
    uint8_t state = 0;
    const bool read = store.get_achievement(id.c_str(), &state);
    unlocked = state != 0;
    return read;
}

bool steam_set_achievement(const std::string& id) { return store.set_achievement && store.set_achievement(id.c_str()); }

bool steam_clear_achievement(const std::string& id) {
    return store.clear_achievement && store.clear_achievement(id.c_str());
}

int32_t read_current_players() {
    const int32_t players = store.get_current_players ? store.get_current_players() : -1;
    current_players_text = std::to_string(players);
    return players;
}

// The order matters. steam_active falls first, so no later frame calls into the library;
// VTSteam_Shutdown needs the library still loaded; and the table is emptied before the library
// closes, since its pointers would otherwise lead into unloaded code. A store that never became
// active gets no shutdown call.
void unbind_steam_library() {
    if (steam_active) {
        steam_active = false;
        if (store.shutdown) store.shutdown();
    }
    current_players_text.clear();
    zuve_presentation_hooks.set_achievement = nullptr;
    achievement_manager.reset();
    store = {};
    store_library.close();
}

}  // namespace vnta
