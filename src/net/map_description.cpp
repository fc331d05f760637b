/*
 * Turns a multiplayer map's text description into a tmapdescription: player limits, teams,
 * positions and a settings page whose controls are placed while they are read. A map name first
 * has to match a folder from the list that build_map_list makes. load_map_description then resets
 * the target, loads the file and hands its bytes to parse_map_description, where descreader takes
 * word after word and acts on keywords. An exception during parsing becomes the description's
 * error text. Afterwards, control changes go out through the sender, and refresh_settings_controls
 * turns the current settings back into captions.
 */
#include "net/map_description.hpp"

#include <algorithm>
#include <optional>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/mod_state.hpp"
#include "base/text_file.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "sim/value_previews.hpp"

namespace vnta {

namespace {

constexpr std::string_view multiplayer_folder = "missions\\_multiplayer";

// Makes keywords comparable whatever their case in the file. Only ASCII letters change, so the
// names compared against must be written in capitals.
std::string upper(std::u16string_view word) { return platform::ascii_upper(platform::wide_to_ansi(word)); }

std::string number_text(int32_t n) { return std::to_string(n); }

// The reader of one description file: the tokenizer, the file name for messages and the layout
// cursor of the settings page.
struct descreader {
    descreader(tmapdescription& target, std::string_view name, const tsettingslayout& sizes, const settingsender& sender)
        : d(target), file_name(name), layout(sizes), send(sender) {}

    tmapdescription& d;
    TUniSoubor f;
    std::string file_name;
    // Held by reference, as are the target and the sender, so the reader must not outlive the call
    // that passed them; parse_map_description keeps it as a local.
    const tsettingslayout& layout;
    const settingsender& send;
    int32_t x = 0;
    int32_t y = 0;
    // The index of the latest setting read. run folds it into highest_index after each keyword.
    int32_t last_index = 0;

    std::u16string word() { return uni_soubor_read_word(f); }
    int32_t integer() { return uni_soubor_read_int(f); }
    bool boolean() { return uni_soubor_read_bool(f); }

    // The word from the file is lowered before the comparison, so `expected` has to be given in
    // lower case.
    void expect(std::string_view expected) {
        const std::u16string w = word();
        if (platform::ascii_lower(platform::wide_to_ansi(w)) != expected)
            throw EMultiDescError("Expected '" + std::string(expected) + "', but found '" +
                                  platform::utf16_to_utf8(w) + " in '" + file_name + "'");
    }

    // Both bounds are allowed values. It guards the array accesses that follow, since the number
    // comes straight from the file.
    int32_t checked_index(int32_t n, int32_t low, int32_t high) {
        if (n < low || n > high) throw EMultiDescError("Index out of range in MultiDesc: " + number_text(n));
        return n;
    }

    int32_t setting_index() {
        last_index = checked_index(integer(), 0, map_setting_count - 1);
        return last_index;
    }

    // Starts a new column once less than 50 remains below the cursor. With a panel 600 wide and
    // 400 high and left 10, a y above 350 goes back to the top and x moves right by 180.
    void column_break() {
        if (y > layout.panel_height - 50) {
            y = layout.top;
            x += layout.panel_width / 3 - 2 * layout.left;
        }
    }

    // Places the label and the box of a setting and moves the cursor below them.
    void place(tsettingentry& e) {
        e.label_x = x;
        e.label_y = y;
        // With y at 10 and a box height of 20, the label is at 10, the box at 33 and the next
        // setting at 63.
        y += 21 + 2;
        e.box_x = x;
        e.box_y = y;
        y += layout.box_height + 10;
    }

    // Reads in file order: index, caption, "default", the value, then the text for off and the
    // text for on. The order of these calls is the file format.
    void checkbox() {
        tsettingentry e;
        e.kind = settingkind::checkbox;
        e.index = setting_index();
        e.caption = word();
        expect("default");
        const int32_t value = boolean() ? 1 : 0;
        tmapsetting& s = d.settings[static_cast<size_t>(e.index)];
        s.off_text = word();
        s.on_text = word();
        s.value = value;
        place(e);
        e.items = {get_lang_text(483), get_lang_text(484)};
        // The list position is the reverse of the value: value 1 selects item 0 and shows the on
        // text as the hint.
        e.selected = 1 - value;
        e.hints = {e.selected == 0 ? s.on_text : s.off_text};
        d.entries.push_back(std::move(e));
        // `e` has been moved from, so the index is read from the stored entry. An empty sender
        // means that nothing is announced.
        if (send) send(d.entries.back().index, value);
    }

    // Reads index, caption, count, that many items, the default and then one hint per item. Unlike
    // a check box, the selected item's position is the value itself.
    void listbox() {
        tsettingentry e;
        e.kind = settingkind::listbox;
        e.index = setting_index();
        e.caption = word();
        expect("count");
        const int32_t n = integer();
        // The settings message carries each value as one signed byte, and the count bounds the
        // words read below.
        if (n < 1 || n > listbox_max_items)
            throw EMultiDescError("Item count out of range in MultiDesc: " + number_text(n));
        place(e);
        expect("items");
        for (int32_t i = 0; i < n; ++i) e.items.push_back(word());
        expect("default");
        const int32_t k = integer();
        e.selected = k;
        d.settings[static_cast<size_t>(e.index)].value = k;
        for (int32_t i = 0; i < n; ++i) e.hints.push_back(word());
        d.entries.push_back(std::move(e));
        if (send) send(d.entries.back().index, k);
    }

    // Reads the whole definition to keep the word stream in step, but places no control and stores
    // no values. Only its index has an effect, through highest_index.
    void numedit() {
        last_index = setting_index();
        word();  // caption
        expect("min");
        integer();
        expect("max");
        integer();
        expect("default");
        integer();
        word();  // hint
    }

    // PLAYERS and POSITION apply to the latest TEAM, or to entry 0 before the first one. Words
    // that match no keyword are passed over, and the end of the file closes the block just as its
    // end word does.
    void teams_definition() {
        int32_t team = 0;
        for (;;) {
            const std::u16string w = word();
            if (is_end_word(w)) return;
            const std::string k = upper(w);
            if (k == "END_TEAMS_DEFINITION") return;
            if (k == "TEAM") {
                // Teams 1..team_count are drawn for the lobby's teams: at most the table's eight.
                if (d.team_count >= map_team_count) throw EMultiDescError("Prekrocen pocet tymu na mape !");
                team = checked_index(integer(), 0, map_team_count);
                tmapteam& t = d.Teams[static_cast<size_t>(team)];
                t.name = word();
                t.position_count = 0;
                ++d.team_count;
            } else if (k == "PLAYERS") {
                tmapteam& t = d.Teams[static_cast<size_t>(team)];
                t.minimum = integer();
                t.maximum = integer();
                // Kept within int32 whatever the file claims.
                d.total_players = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t{d.total_players} + t.maximum, INT32_MIN, INT32_MAX));
            } else if (k == "TEAMS") {
                // TEAMS stores its two numbers in entry 0, whichever team is current.
                d.Teams[0].minimum = integer();
                d.Teams[0].maximum = integer();
            } else if (k == "POSITION") {
                const int32_t i = checked_index(integer(), 1, map_position_count);
                tmapposition& p = d.Positions[static_cast<size_t>(i)];
                // An empty name means the position has not been read yet, so this test must come
                // before the name is set below. A named position listed by two teams adds 1 to
                // position_count and 2 to position_entries.
                if (p.name.empty()) ++d.position_count;
                tmapteam& t = d.Teams[static_cast<size_t>(team)];
                t.positions[static_cast<size_t>(i)] = true;
                ++t.position_count;
                ++d.position_entries;
                p.name = word();
                p.nations = {};
                // Each letter sets one flag and other letters are ignored: "UR" sets 1 and 3. When
                // a position is listed again, its last line decides the flags.
                for (char c : upper(word())) {
                    if (c == 'U') p.nations[1] = true;
                    if (c == 'A') p.nations[2] = true;
                    if (c == 'R') p.nations[3] = true;
                }
                p.has_nations = p.nations[1] || p.nations[2] || p.nations[3];
            }
        }
    }

    // Words up to the end word, each preceded by one blank.
    std::u16string words_until(std::string_view end, const char* missing) {
        std::u16string text;
        for (;;) {
            const std::u16string w = word();
            // Reaching the end of the file here is an error; otherwise a forgotten end word would
            // silently take the rest of the file as text.
            if (is_end_word(w)) throw EMultiDescError(missing);
            if (upper(w) == end) return text;
            text += u' ';
            text += w;
        }
    }

    // The main loop over top-level keywords. A keyword given twice overwrites its earlier value,
    // and an unknown one stops the parse, unlike in teams_definition.
    void run() {
        x = layout.left;
        y = layout.top;
        for (;;) {
            // Checked before each keyword and not inside place, so a label and its box stay in the
            // same column.
            column_break();
            const std::u16string w = word();
            if (is_end_word(w)) break;
            const std::string k = upper(w);
            if (k == "NAME") d.game_name = word();
            else if (k == "DESCRIPTION") d.description = words_until("END_OF_DESCRIPTION", "Missing END_OF_DESCRIPTION");
            else if (k == "RULES") d.rules = words_until("END_OF_RULES", "Missing END_OF_RULES");
            else if (k == "PLAYERS_MIN") d.players_min = integer();
            else if (k == "PLAYERS_MAX") d.players_max = integer();
            else if (k == "NUMBER_OF_TEAMS_MIN") d.teams_min = integer();
            else if (k == "NUMBER_OF_TEAMS_MAX") d.teams_max = integer();
            else if (k == "SIDES_PER_TEAM_MIN") d.sides_per_team_min = integer();
            else if (k == "SIDES_PER_TEAM_MAX") d.sides_per_team_max = integer();
            else if (k == "PLAYERS_PER_SIDE_MIN") d.players_per_side_min = integer();
            else if (k == "PLAYERS_PER_SIDE_MAX") d.players_per_side_max = integer();
            else if (k == "SHARED_VISION_DEFAULT") d.shared_vision_default = boolean();
            else if (k == "SHARED_VISION_CHANGEABLE") d.shared_vision_changeable = boolean();
            else if (k == "ADDCOMP_BUTTON") d.addcomp_button = boolean();
            else if (k == "CANSPECTATE") d.can_spectate = boolean();
            else if (k == "RANDOMNATIONS") d.random_nations = true;
            else if (k == "NUMEDIT") numedit();
            else if (k == "CHECKBOX") checkbox();
            else if (k == "LISTBOX") listbox();
            else if (k == "TEAMS") {
            } else if (k == "GAMETYPE") d.game_type = integer();
            else if (k == "TEAMS_DEFINITION") teams_definition();
            else
                throw EMultiDescError("Unexpected identifier in MultiDesc: \"" + platform::utf16_to_utf8(w) + "\"");
            d.highest_index = std::max(d.highest_index, last_index);
        }
    }
};

// Accepts a single path component only; a separator of either kind would let a name reach another
// folder.
bool plain_part(std::string_view name) {
    return !name.empty() && platform::is_plain_relative_name(name) && name.find('\\') == std::string_view::npos &&
           name.find('/') == std::string_view::npos;
}

}  // namespace

// League games use their own pair of allow and disallow lists. Folders whose name starts with '^'
// are left out, and an empty result throws, so callers get at least one folder.
std::vector<std::string> build_map_list(bool league) {
    TFileList list;
    list_data_files(multiplayer_folder, "", "*", list, league ? allow_list_cb.get() : allow_list.get(),
                    league ? disallow_list_cb.get() : disallow_list.get());
    std::vector<std::string> folders;
    for (const TFileInfo& info : list.items())
        if (!info.name.empty() && info.name[0] != '^') folders.push_back(info.name);
    if (folders.empty()) throw Exception("No multiplayer maps. How do you want to play?");
    return folders;
}

std::vector<std::string> list_game_types(std::string_view folder, bool league) {
    TFileList list;
    list_data_files(std::string(multiplayer_folder) + "\\" + std::string(folder),
                    league ? "CB_MultiDesc*.wri" : "MultiDesc*.wri", "", list);
    // The length of the prefix "CB_MultiDesc" or "MultiDesc". "MultiDescDuel.wri" becomes the type
    // "Duel", and "MultiDesc.wri" becomes the empty type, which is valid.
    const size_t skip = league ? 12 : 9;
    std::vector<std::string> types;
    for (const TFileInfo& info : list.items()) {
        std::string name = info.name;
        if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
        if (name.size() < skip) continue;
        types.push_back(name.substr(skip));
    }
    if (types.empty()) throw Exception("Multiplayer: Missing map WRI ! - " + std::string(folder));
    return types;
}

// front() needs no check for an empty list, because list_game_types throws instead of returning
// one.
std::string first_game_type(std::string_view folder, bool league) { return list_game_types(folder, league).front(); }

// `raw` and `shown` run in parallel: a choice made in the translated list is looked up by the same
// index in `raw`, whose text belongs to the file name.
tgametypes fill_game_types(std::string_view folder, bool league) {
    tgametypes t;
    t.raw = list_game_types(folder, league);
    for (const std::string& raw : t.raw) t.shown.push_back(lookup_translated_text(platform::utf8_to_utf16(raw)));
    return t;
}

// "Delta\Duel" gives folder "Delta" and type "Duel"; "Delta" alone gives an empty type. Both
// outputs are written even when the result is false, so they may be used only after true.
bool split_map_name(std::string_view map_name, const std::vector<std::string>& folders, std::string& folder,
                    std::string& type) {
    // Cutting at the last backslash leaves any earlier one in the folder, where plain_part refuses
    // it.
    const size_t cut = map_name.rfind('\\');
    if (cut == std::string_view::npos) {
        folder = std::string(map_name);
        type.clear();
    } else {
        folder = std::string(map_name.substr(0, cut));
        type = std::string(map_name.substr(cut + 1));
    }
    if (!plain_part(folder)) return false;
    if (!type.empty() && !plain_part(type)) return false;
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& f) { return platform::iequals_ascii(f, folder); });
}

// The reverse of list_game_types: the prefix and ending must match the ones stripped there.
std::string map_description_file(std::string_view folder, std::string_view type, bool league) {
    return "Missions\\_multiplayer\\" + std::string(folder) + "\\" + (league ? "CB_MultiDesc" : "MultiDesc") +
           std::string(type) + ".wri";
}

// Has to run before each parse, because the parser adds to counters such as team_count and
// total_players instead of setting them.
void reset_map_description(tmapdescription& d) {
    d = tmapdescription{};
    d.Teams[0].name = get_lang_text(843);
}

void parse_map_description(tmapdescription& d, std::string_view bytes, std::string_view file_name,
                           const tsettingslayout& layout, const settingsender& send) {
    descreader r(d, file_name, layout, send);
    uni_soubor_open_bytes(r.f, bytes);
    r.run();
    d.view_text = d.description + u"\r\n" + d.rules;
    // Set after the parse because a TEAM line with index 0 may have given this entry a name of its
    // own.
    d.Teams[0].name = u"?";
}

// Returns true only for a fully parsed file. A refused name or an unreadable file gives false with
// no error text; a file that fails to parse gives false with d.error set.
bool load_map_description(tmapdescription& d, std::string_view map_name, bool league,
                          const std::vector<std::string>& folders, const tsettingslayout& layout,
                          const settingsender& send) {
    // Comes first, so that even a refused name leaves no trace of the previous map in `d`.
    reset_map_description(d);
    std::string folder, type;
    // The map name comes from the host: it only ever names a description of a listed folder.
    if (!split_map_name(map_name, folders, folder, type)) return false;
    const std::string name = resolve_data_path(map_description_file(folder, type, league));
    std::optional<std::string> bytes;
    try {
        bytes = load_data_file(name);
    } catch (const Exception&) {
        return false;
    }
    if (!bytes) return false;
    try {
        parse_map_description(d, *bytes, name, layout, send);
    } catch (const Exception& e) {
        // The room shows the message as the set-up error and keeps Start blocked.
        d.error = platform::utf8_to_utf16(e.what());
        // Controls read before the error are dropped, so no half-built settings page is shown.
        // Other fields read up to that point stay, and `loaded` is not set.
        d.entries.clear();
        d.Teams[0].name = u"?";
        return false;
    }
    d.loaded = true;
    return true;
}

// `chosen` is the list position: item 0 sends the value 1 and returns the on text, item 1 sends 0
// and returns the off text.
std::u16string checkbox_changed(const tmapdescription& d, const tsettingentry& e, int32_t chosen,
                                const settingsender& send) {
    if (send) send(e.index, 1 - chosen);
    const tmapsetting& s = d.settings[static_cast<size_t>(e.index)];
    return chosen == 0 ? s.on_text : s.off_text;
}

void listbox_changed(const tsettingentry& e, int32_t chosen, const settingsender& send) {
    if (send) send(e.index, chosen);
}

// Adds exactly one caption per entry, in the order of d.entries, so the caller can pair them by
// index. The description itself is not changed.
tsettingsrefresh refresh_settings_controls(const tmapdescription& d, const std::array<int32_t, 30>& settings,
                                           bool random_colours_box, bool shared_sides_box, int32_t league_box,
                                           bool league_game, bool joined) {
    tsettingsrefresh r;
    for (const tsettingentry& e : d.entries) {
        int32_t item = settings[static_cast<size_t>(e.index)];
        // A check box lists TRUE first, so the value 1 is its item 0.
        if (e.kind == settingkind::checkbox) item = 1 - item;
        // A setting outside the item list falls back to the file's default, and if that is outside
        // as well, to an empty caption. With three items and a setting of 5, the default's text is
        // shown.
        if (item >= 0 && item < static_cast<int32_t>(e.items.size()))
            r.captions.push_back(e.items[static_cast<size_t>(item)]);
        else if (e.selected >= 0 && e.selected < static_cast<int32_t>(e.items.size()))
            r.captions.push_back(e.items[static_cast<size_t>(e.selected)]);
        else
            r.captions.emplace_back();
    }
    r.random_positions = settings[27] > 0;
    r.random_colours = settings[28] > 0;
    r.shared_sides = settings[29] > 0;
    // A negative league_box skips the comparison. A box at 0 while the game is a league game
    // reports a change with mode 1; equal states report none.
    if (league_box >= 0 && (league_box == 1) != league_game) {
        r.league_mode_changed = true;
        r.league_mode = league_game ? 1 : 0;
    }
    // Only a joined player rebuilds the sides, and only when random colours or shared sides differ
    // from the box shown. A change of random positions alone does not cause it.
    r.rebuild_sides = joined && (r.random_colours != random_colours_box || r.shared_sides != shared_sides_box);
    return r;
}

}  // namespace vnta
