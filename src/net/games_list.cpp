/*
 * Turns the games found on the local network and those listed by the master server into display
 * rows. Both kinds pass through the same entry type, so one routine can label, colour and filter
 * them. Labels and colours come from the shared mod_list, which rebuild_mod_list must fill first;
 * with an empty list, a game that names a mod shows its raw folder name in red.
 */
#include "net/games_list.hpp"

#include <algorithm>

#include "base/ini_file.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

std::vector<tmodrecord> mod_list;

tserverentry server_entry_of(const tlanserver& lan) {
    tserverentry e;
    e.address = lan.address;
    // Negative counts become 0 before the cast; -1 would otherwise turn into 4294967295.
    e.players = uint32_t(std::max(lan.players, 0));
    e.max_players = uint32_t(std::max(lan.most_players, 0));
    e.name = lan.name;
    e.session_seed = lan.seed;
    e.has_password = lan.has_password;
    e.dedicated = lan.dedicated;
    e.mod_name = lan.mod_name;
    e.mod_version = lan.mod_version;
    return e;
}

void rebuild_mod_list() {
    mod_list.clear();
    for (const platform::DirEntry& file : platform::list_folder(platform::program_path("mods"))) {
        if (file.is_folder || !platform::wildcard_match("*.ini", file.name)) continue;
        tmodrecord m;
        // Cuts the four characters of ".ini" and lowers the rest, because find_mod compares
        // exactly and its callers here lower the name they look up.
        m.folder = platform::ascii_lower(file.name.substr(0, file.name.size() - 4));
        try {
            const TIniFile ini(platform::program_path("mods") / file.name);
            m.version = ini.ReadString("Main", "Mod_Ver", "1.0");
            std::string title = ini.ReadString("Main", "Mod", m.folder).substr(0, 15);
            // The title already found serves as the default, so a missing "Multi_Name" falls back
            // to "Mod" and then to the folder.
            m.title = ini.ReadString("Main", "Multi_Name", title).substr(0, 15);
        } catch (const std::exception&) {
            // an ini that cannot be read lists the mod under its folder name
            m.version = "1.0";
            m.title = m.folder.substr(0, 15);
        }
        mod_list.push_back(std::move(m));
    }
}

int32_t find_mod(std::string_view folder) {
    for (size_t i = 0; i < mod_list.size(); ++i)
        if (mod_list[i].folder == folder) return int32_t(i);
    return -1;
}

std::string mod_label(std::string_view folder, std::string_view version) {
    if (folder.empty()) return {};
    const int32_t i = find_mod(platform::ascii_lower(folder));
    const std::string title = i >= 0 ? mod_list[size_t(i)].title : std::string(folder);
    return title + " v" + std::string(version) + " - ";
}

int32_t mod_colour(std::string_view folder, std::string_view version) {
    if (folder.empty()) return 0;
    const int32_t i = find_mod(platform::ascii_lower(folder));
    // The index test comes first, so -1 never reaches mod_list.
    if (i < 0 || platform::ascii_lower(mod_list[size_t(i)].version) != platform::ascii_lower(version)) return 0xFF0000;
    return 0;
}

tgameslist build_games_list(const std::vector<tserverentry>& local, const std::vector<tserverentry>& listed,
                            int64_t own_seed, const tipv4address& remembered) {
    tgameslist list;
    const tipv4address none{};
    int32_t position = 0;
    auto take = [&](const tserverentry& e, bool lan) {
        // The first match wins. This runs before the own game is skipped, so selection is not an
        // index into rows: with the own game at position 0 and the remembered one at 1, selection
        // is 1 while its row is rows[0].
        if (remembered != none && e.address == remembered && list.selection < 0) list.selection = position;
        ++position;
        if (int64_t(e.session_seed) == own_seed) return;
        tgamesrow row;
        const std::string players = std::to_string(e.players) + "/" + std::to_string(e.max_players);
        const std::string label = mod_label(e.mod_name, e.mod_version);
        if (lan) {
            std::string transport;
            protocol_name(e.address, transport);
            row.text = transport + "   " + label + " " + e.name.substr(0, 16) + "  " + players;
        } else {
            row.text = "Internet      " + label + " " + e.name.substr(0, 13) + "`s Game" + "  " + players;
        }
        row.colour = mod_colour(e.mod_name, e.mod_version);
        row.entry = e;
        list.rows.push_back(std::move(row));
    };
    for (const tserverentry& e : local) take(e, true);
    for (const tserverentry& e : listed) take(e, false);
    return list;
}

}  // namespace vnta
