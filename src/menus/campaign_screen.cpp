/*
 * Shows the tree of campaign saves and turns a chosen save into the next video, sequence or
 * mission. PrepareToShow loads the saves, picks the selection and hangs a placeholder under it for
 * the mission still to play; Redraw paints the tree and then the names of the rows marked while
 * painting. Clicks and buttons lead to StartOperation, which follows the answer of
 * plan_campaign_start. When a video ends without a mission, desktop_video_end runs the reject
 * check. The selection and the placeholder point into the save tree and must be dropped before
 * their nodes are freed.
 */
#include "menus/campaign_screen.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/menu_forms.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign_state.hpp"
#include "sim/mission_end.hpp"
#include "ui/form_registry.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/program_control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "video/avi_control.hpp"
#include "video/video_forms.hpp"
#include "video/video_sequence.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta {

namespace fs = std::filesystem;

tcampaign_screen_hooks campaign_screen_hooks;
// Set by StartOperation and taken by the next video end, which empties it, so it runs at most once
// for a start.
std::function<void()> desktop_video_end;
tcampsave* campaign_selected_save = nullptr;
// The node for the mission after the selected save. It hangs in the save tree like a real save but
// has no files, so deletion and counting must leave it out.
tcampsave* campaign_placeholder = nullptr;
// Marked by the tree's painting and read by DrawNames: a mission's name appears only when some
// node stands in its row.
std::array<bool, campaign_last_mission + 1> campaign_row_used{};
TCampForm* campaign_form = nullptr;

namespace {

constexpr int32_t key_colour = 0x0000FF;

// A control frees only itself: a form frees the controls it made, the innermost first.
void destroy_children(TDXControl* control) {
    // Works from the back until the list is empty, so it needs Destroy to take the child out of
    // Children; otherwise the loop would not end.
    while (!control->Children.empty()) {
        TDXControl* child = control->Children.back();
        destroy_children(child);
        child->Destroy();
    }
}

// Changes the ASCII letters a to z only; other bytes pass through unchanged.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool has_next_mission(const tcampsave& save, const tcampaign& table) {
    // A forced next mission counts before the range test, so it holds even for a save whose
    // mission number lies outside the table.
    if (save.forced_next > 0) return true;
    if (save.mission < 0 || save.mission > campaign_last_mission) return false;
    return table.missions[static_cast<size_t>(save.mission)].next_count > 0;
}

// Returns the number of the chosen answer. DeleteOperation takes 1, the second button with text
// 486, as the refusal.
int32_t ask(const std::u16string& text) {
    if (campaign_screen_hooks.ask) return campaign_screen_hooks.ask(text);
    return platform::ask_query(text, u"", {get_lang_text(485), get_lang_text(486)}, 0);
}

void wait(uint32_t ms) {
    if (campaign_screen_hooks.wait)
        campaign_screen_hooks.wait(ms);
    else
        wait_ms(ms);
}

void show_desktop_background() {
    if (video_form_hooks.show_desktop_background)
        video_form_hooks.show_desktop_background();
    else if (startup_hooks.show_desktop_background)
        startup_hooks.show_desktop_background();
}

// Only the first "%s" is replaced, and a text without one comes back unchanged. With 3, "Delete %s
// saves?" becomes "Delete 3 saves?".
std::u16string replace_count(std::u16string text, size_t count) {
    const std::u16string number = platform::ansi_to_wide(std::to_string(count));
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, number);
    return text;
}

}  // namespace

// ---- The start decision ------------------------------------------------------------------------

tcamp_start_plan plan_campaign_start(const tcampsave& save, const tcampaign& table) {
    const int32_t m = save.mission;
    const int32_t n = m + 1;
    static const tcampaignmission none{};
    // The next mission's entry is the one after the save's own. Past either end of the table an
    // empty entry stands in, so the tests below need no range check of their own.
    const tcampaignmission& next =
        n >= 0 && n <= campaign_last_mission ? table.missions[static_cast<size_t>(n)] : none;
    const bool with_next = has_next_mission(save, table);
    const std::string& v = next.video_name;
    const std::string start_save = save.name + ".txt";
    // Empty when the campaign ends here. The plan then plays its video and goes back to the screen
    // instead of starting a mission.
    const std::string after = with_next ? start_save : std::string();

    tcamp_start_plan plan;
    auto sequence = [&](std::string script, tcamp_sequence_form form, std::string start_after) {
        plan.kind = tcamp_start_kind::sequence;
        plan.video = std::move(script);
        plan.form = form;
        plan.start_after = std::move(start_after);
        // Read from the plan because start_after has already been moved from.
        plan.back_to_campaign_screen = plan.start_after.empty();
        return plan;
    };
    // The extension is looked for anywhere in the lowered name, so "Intro.AVI" counts as well.
    // Other names are taken as sequence scripts further down.
    if (!v.empty() && next.video && platform::ascii_lower(v).find(".avi") != std::string::npos) {
        plan.kind = tcamp_start_kind::avi;
        plan.video = v;
        plan.start_after = after;
        plan.back_to_campaign_screen = after.empty();
        return plan;
    }
    auto start_mission = [&] {
        plan.kind = tcamp_start_kind::start_campaign;
        plan.start_after = start_save;
        return plan;
    };
    // Nothing to show before the next mission, so it starts at once. A save without a next mission
    // goes on, as a closing sequence may still belong to it.
    if (with_next && !next.video) return start_mission();

    // The campaign is told by the first two letters of the save's name, in either case; a name of
    // one letter or none simply matches no code.
    const std::string code = upper(save.name.substr(0, std::min<size_t>(2, save.name.size())));
    using F = tcamp_sequence_form;
    // A name with another code falls through to the cases below, and its video is not played.
    if (!v.empty()) {
        if (code == "AM") return sequence(v, F::full_screen, after);
        if (code == "RU") return sequence(v, F::receiver, after);
        if (code == "AR") return sequence(v, next.email ? F::email : F::receiver, after);
    }
    const bool root = save.parent == nullptr;
    if (!root) {
        const char* folder = code == "RU" ? "Ru\\" : "AM\\";
        const F form = code == "RU" ? F::receiver : F::full_screen;
        const int32_t* middle = nullptr;
        // The missions after which a sequence plays, by campaign. The place in the array gives the
        // file number: RU after mission 7 has k = 1 and plays "Ru\HMV3.seq", AM after mission 3
        // has k = 0 and plays "AM\HMV2.seq".
        static constexpr int32_t ru_middle[3] = {4, 7, 11};
        static constexpr int32_t am_middle[3] = {3, 8, 11};
        if (code == "RU") middle = ru_middle;
        if (code == "AM") middle = am_middle;
        // Only RU and AM have these sequences; for any other code middle stays null and the folder
        // chosen above is not used.
        if (middle) {
            for (int32_t k = 0; k < 3; ++k)
                if (m == middle[k]) return sequence(std::string(folder) + "HMV" + std::to_string(k + 2) + ".seq", form, after);
            // This and the next case pass an empty start, so the screen returns after them even
            // when the save has a next mission.
            if (m == 15) return sequence(std::string(folder) + "HMV5.seq", form, "");
            if (m == 19) return sequence(std::string(folder) + "HMV6.seq", form, "");
        }
        if (with_next) return start_mission();
        // Neither a sequence nor a mission is left for this save, so the screen is only shown
        // again.
        plan.kind = tcamp_start_kind::back_to_screen;
        plan.back_to_campaign_screen = true;
        return plan;
    }
    // The opening sequences of a new campaign. They pass start_save rather than after, so the
    // first mission follows whatever the table says about a next one.
    if (code == "RU") return sequence("Ru\\HMV1.seq", F::receiver, start_save);
    if (code == "AM") return sequence("AM\\HMV1.seq", F::full_screen, start_save);
    // A root without an opening sequence starts its first mission.
    return start_mission();
}

// Looks in the current language first, then in the fallback language, then in the plain folder.
// The last path is returned without a check, so a missing video comes to light only when it is
// opened.
std::string campaign_video_path(std::string_view name) {
    const std::string first = "Videos" + language_suffix + std::string(name);
    if (data_file_exists(first)) return first;
    // With equal suffixes the second look would repeat the first.
    if (fallback_language_suffix != language_suffix) {
        const std::string second = "Videos" + fallback_language_suffix + std::string(name);
        if (data_file_exists(second)) return second;
    }
    return "Videos\\" + std::string(name);
}

// ---- The saved games of campaign saves -----------------------------------------------------------

std::string campaign_save_of_description(std::string_view text) {
    std::string narrow;
    // A UTF-16 text (a byte-order mark) is read by its low bytes.
    if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF && static_cast<uint8_t>(text[1]) == 0xFE) {
        narrow.reserve(text.size() / 2);
        // Takes the bytes in pairs, low byte first: 41 00 gives 'A', 11 01 gives '?'. A single
        // byte left at the end is dropped.
        for (size_t i = 2; i + 1 < text.size(); i += 2) narrow.push_back(text[i + 1] == 0 ? text[i] : '?');
        // The view now points into narrow, which is declared at the top of the function so that it
        // outlives the loop below.
        text = narrow;
    }
    size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line. A pair of them gives an empty line in between, which does
        // no harm because it holds no keyword.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The first line with the word decides and later ones are not looked at. "CAMPAIGN AM
        // Save7" gives "Save7"; with only one word after it the result is no_campaign_save_name.
        if (const size_t at = line.find("CAMPAIGN"); at != std::string_view::npos) {
            // The words after it: the campaign code, then the campaign save's name.
            std::string_view rest = line.substr(at + 8);
            std::vector<std::string_view> words;
            // Skips blanks and cuts off one word at a time. It stops early when the line runs out,
            // which leaves fewer than two words.
            while (words.size() < 2) {
                const size_t b = rest.find_first_not_of(" \t");
                if (b == std::string_view::npos) break;
                rest.remove_prefix(b);
                const size_t e = rest.find_first_of(" \t");
                words.push_back(rest.substr(0, e));
                if (e == std::string_view::npos) break;
                rest.remove_prefix(e);
            }
            return words.size() == 2 ? std::string(words[1]) : std::string(no_campaign_save_name);
        }
        start = end + 1;
    }
    return std::string(no_campaign_save_name);
}

namespace {

// The description of a saved game: the pack's entry or the folder's file; nothing when unreadable.
std::optional<std::string> saved_game_description(const fs::path& item, bool pack) {
    try {
        // A saved game can be a plain folder or a pack; both hold the same description file.
        if (!pack) return platform::read_file(item / "description.txt");
        TPak pak("CampaignSaveScan", "", "", false, false, true);
        pak.OpenExactPath(item);
        return pak.LoadFile("description.txt");
    } catch (const Exception& e) {
        log_write(log_channel_engine, "Campaign screen: " + item.string() + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

// Returns the saved games whose description names one of the given saves, compared without regard
// to ASCII case. Folders and .vtp files are tried, other files are passed over, and an unreadable
// item is logged and left out so that the rest is still found.
std::vector<fs::path> find_campaign_saved_games(const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<fs::path> found;
    if (!platform::folder_exists(folder)) return found;
    std::vector<platform::DirEntry> items;
    try {
        items = platform::list_folder(folder);
    } catch (const Exception& e) {
        log_write(log_channel_engine, "Campaign screen: " + folder.string() + ": " + e.what());
        return found;
    }
    // The limit counts all entries of the folder, whether they are saved games or not. What lies
    // beyond it is not searched.
    if (items.size() > campaign_scan_limit) items.resize(campaign_scan_limit);
    for (const platform::DirEntry& item : items) {
        const fs::path path = folder / item.name;
        const bool pack = !item.is_folder && platform::ascii_lower(path.extension().string()) == ".vtp";
        if (!pack && !item.is_folder) continue;
        const std::optional<std::string> text = saved_game_description(path, pack);
        if (!text) continue;  // belongs to no campaign save
        const std::string name = campaign_save_of_description(*text);
        for (const std::string& wanted : names)
            if (platform::iequals_ascii(wanted, name)) {
                found.push_back(path);
                // One match is enough; going on could list the same path twice when two names are
                // equal.
                break;
            }
    }
    return found;
}

fs::path game_saves_folder() {
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    // An empty profile would give a path that belongs to no profile. The exception makes
    // DeleteOperation go on with an empty list of saved games.
    if (profile.empty()) throw EPathError("No current profile");
    // Checked before the name becomes part of a path, because DeleteOperation removes whole
    // folders found below it.
    platform::require_plain_relative_name(profile, "profile");
    return platform::resolve_path(user_profiles_dir, profile + "\\GameSaves");
}

// Lists the save and everything below it, parents before children. The skipped node is left out
// together with its branch, which keeps the placeholder out of the count shown to the player.
std::vector<std::string> campaign_branch_names(const tcampsave* save, const tcampsave* skip) {
    std::vector<std::string> names;
    if (!save || save == skip) return names;
    names.push_back(save->name);
    for (const tcampsave* c = save->first_child; c; c = c->next_sibling) {
        std::vector<std::string> below = campaign_branch_names(c, skip);
        names.insert(names.end(), below.begin(), below.end());
    }
    return names;
}

// ---- The alive conditions ------------------------------------------------------------------------

namespace {
// Runs parallel to alive_groups: the flag at k is set from the character count of the group at k,
// so both must keep the same order.
constexpr const char* alive_flag_names[3] = {"pardek_alive", "miroslan_alive", "ilsa_alive"};
constexpr const char* alive_groups[3] = {"Tharvek", "Orveldan", "Quella"};

void set_alive_flag(size_t k, bool value) {
    // A flag the sequences do not know gives a negative index and is ignored.
    const int32_t i = sequence_flag_index(alive_flag_names[k]);
    if (i >= 0) sequence_flags[static_cast<size_t>(i)].value = value ? 1 : 0;
}
}  // namespace

// Sets the three flags for the given save before its sequence runs. Without a save, or before the
// first mission is done, all three count as alive; otherwise the save's stored state decides.
void set_alive_conditions(const tcampsave* save) {
    if (!save || save->mission <= 0) {
        for (size_t k = 0; k < 3; ++k) set_alive_flag(k, true);
        return;
    }
    // Stays false when the file cannot be read, and then all three flags become 0.
    bool read = false;
    try {
        read = read_campaign_state(campaign_saves_folder() / (save->name + ".txt"), 0);
    } catch (const Exception& e) {
        log_write(log_channel_engine, "Campaign screen: the state of " + save->name + ": " + e.what());
    }
    // The count is asked for only after a successful read; otherwise it could speak of a state
    // read for another save.
    for (size_t k = 0; k < 3; ++k) set_alive_flag(k, read && campaign_character_count(alive_groups[k], 0) > 0);
}

std::array<bool, 3> alive_conditions() {
    std::array<bool, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
        const int32_t i = sequence_flag_index(alive_flag_names[k]);
        out[k] = i >= 0 && sequence_flags[static_cast<size_t>(i)].value != 0;
    }
    return out;
}

// ---- Tree geometry -------------------------------------------------------------------------------

tcamp_point campaign_node_centre(const tcampsave& save) {
    // The position is a fraction of columns and is rounded to whole pixels, while rows are whole
    // already. Painting and measuring both use this centre.
    return {static_cast<int32_t>(std::nearbyint(save.position * camp_column_width + camp_origin)),
            save.row * camp_row_height + camp_origin};
}

tcampsave* campaign_node_at(int32_t scroll_x, int32_t scroll_y, int32_t mouse_x, int32_t mouse_y) {
    // The column stays a fraction because nodes can stand between whole columns. The two twenties
    // cancel out, so x is simply the scrolled mouse position in columns.
    const double x = (static_cast<double>(scroll_x) + mouse_x - 20 + 20) / camp_column_width;
    // The offsets add up to -3. Integer division cuts towards zero, so the topmost pixels still
    // give row 0 and not -1.
    const int32_t row = (scroll_y + mouse_y - 20 + 17) / camp_row_height;
    return find_campaign_save_at(row, x);
}

namespace {
// Walks the siblings in a loop and goes down by recursion, so the depth of the calls is the depth
// of the tree and not the number of saves.
void extent_of(const tcampsave* save, tcamp_point& out) {
    for (; save; save = save->next_sibling) {
        const tcamp_point c = campaign_node_centre(*save);
        out.x = std::max(out.x, c.x + 50);
        out.y = std::max(out.y, c.y + 100);
        extent_of(save->first_child, out);
    }
}
}  // namespace

// The size of the picture that holds the whole tree, with 50 pixels to the right of the outermost
// centre and 100 below the lowest. A single root centred at (30, 20) gives 80 by 120. Without a
// root it is 1 by 1, so the surface is never empty.
tcamp_point campaign_tree_extent(const tcampsave* root) {
    tcamp_point out{1, 1};
    if (root) {
        const tcamp_point c = campaign_node_centre(*root);
        out = {c.x + 50, c.y + 100};
        extent_of(root->first_child, out);
    }
    // A tree larger than a surface may be is cut off at the right or the bottom.
    out.x = std::clamp(out.x, 1, surface_max_side);
    out.y = std::clamp(out.y, 1, surface_max_side);
    return out;
}

// Splits a line into the lengths for which pictures exist, the longest first: 11 gives 4, 4, 2, 1.
// A length of zero or less gives no pieces, so callers need not test for nodes that stand close
// together.
std::vector<int32_t> campaign_line_pieces(int32_t length) {
    std::vector<int32_t> pieces;
    for (int32_t piece : {4, 2, 1})
        while (length >= piece) {
            pieces.push_back(piece);
            length -= piece;
        }
    return pieces;
}

const std::array<std::string, camp_picture_count>& campaign_picture_names() {
    // The painter computes with this order. V1, V2 and V4 are followed three places on by their
    // shadow forms, and so are the H pieces and the three junctions. A new name in between would
    // shift the pictures after it.
    static const std::array<std::string, camp_picture_count> names = {
        "M1.tga",  "M2.tga",  "M3.tga",  "Star.tga", "Red.tga", "Yellow.tga", "Green.tga", "Empty.tga", "First.tga",
        "Act.tga", "Shadow.tga", "V1.tga", "V2.tga", "V4.tga", "V1s.tga", "V2s.tga", "V4s.tga", "H1.tga",
        "H2.tga",  "H4.tga",  "H1s.tga", "H2s.tga", "H4s.tga", "LT.tga", "RT.tga", "T.tga", "LTs.tga",
        "RTs.tga", "Ts.tga",  "camera.tga", "question.tga", "", ""};
    return names;
}

// ---- Drawing the tree ----------------------------------------------------------------------------

namespace {

// Gives null for a missing form, a slot out of range or a picture that cannot be activated. put
// then draws nothing, so a missing picture leaves a gap and does not stop the painting.
TSurf* picture(TCampForm* form, size_t slot) {
    if (!form || slot >= camp_picture_count) return nullptr;
    TSurf* s = form->pictures[slot].get();
    return activate_picture(s) ? s : nullptr;
}

void put(TSurf& target, TSurf* source, int32_t x, int32_t y) {
    if (source) target.Draw(x, y, source, 0, 0, source->width, source->height, 0);
}

// Draws the tree in one of two forms, shadow or normal. DrawTree runs it twice over the same
// nodes, the shadow first, so that no shadow covers a node or line of the normal form.
struct tree_painter {
    TCampForm* form;
    TSurf& target;
    bool shadow;
    int32_t d;  // the normal form lies 2 pixels left and up

    size_t piece_slot(size_t base, int32_t length) const {
        // Length 4 has offset 2, length 2 has offset 1 and length 1 has offset 0; the shadow form
        // lies 3 further. A shadow piece of length 2 is thus base + 4.
        const size_t k = length == 4 ? 2 : length == 2 ? 1 : 0;
        return base + k + (shadow ? 3 : 0);
    }
    void vertical(int32_t x, int32_t y0, int32_t y1) {
        int32_t y = y0;
        for (int32_t piece : campaign_line_pieces(y1 - y0)) {
            put(target, picture(form, piece_slot(camp_pic_v1, piece)), x + d, y + d);
            y += piece;
        }
    }
    void horizontal(int32_t x0, int32_t x1, int32_t y) {
        // Begins at the smaller x, so a child to the left of its parent is drawn like one to the
        // right.
        int32_t x = std::min(x0, x1);
        for (int32_t piece : campaign_line_pieces(std::abs(x1 - x0))) {
            put(target, picture(form, piece_slot(camp_pic_h1, piece)), x + d, y + d);
            x += piece;
        }
    }
    void junction(size_t which, int32_t x, int32_t y) {  // 0 LT, 1 RT, 2 T
        put(target, picture(form, camp_pic_lt + which + (shadow ? 3 : 0)), x + d, y + d);
    }

    // Draws one save, then the lines to its children and the children themselves. Both passes take
    // the same way through the tree, so every line has its shadow.
    void node(const tcampsave* save) {
        const tcamp_point c = campaign_node_centre(*save);
        const int32_t x = c.x, y = c.y;
        if (shadow) {
            put(target, picture(form, camp_pic_shadow), x - 15, y - 10);
        } else {
            // The root has its own picture whatever its difficulty. Below it the difficulty gives
            // the colour, and a value outside 1 to 3 keeps the empty picture.
            size_t slot = camp_pic_empty;
            if (!save->parent)
                slot = camp_pic_first;
            else if (save->difficulty == 1)
                slot = camp_pic_green;
            else if (save->difficulty == 2)
                slot = camp_pic_yellow;
            else if (save->difficulty == 3)
                slot = camp_pic_red;
            // The selected save and the placeholder stand two pixels further left and up than the
            // others. Only the node moves: its lines and its shadow stay in place.
            const bool lifted = save == campaign_selected_save || save == campaign_placeholder;
            const int32_t e = d + (lifted ? -2 : 0);
            put(target, picture(form, slot), x - 17 + e, y - 12 + e);
            if (save == campaign_selected_save) put(target, picture(form, camp_pic_act), x - 17 + e, y - 12 + e);
            if (save->parent && save->difficulty >= 1 && save->difficulty <= 3) {
                // There are three medal pictures, so a higher count is cut to 3. They stand 9
                // pixels apart: before the shift e, medals 1 to 3 lie at x - 13, x - 4 and x + 5.
                for (int32_t i = 1; i <= std::min<int32_t>(save->medals, 3); ++i)
                    put(target, picture(form, camp_pic_medal1 + static_cast<size_t>(i - 1)), x + 9 * i - 22 + e, y - 9 + e);
                if (save->unbroken) put(target, picture(form, camp_pic_star), x - 6 + e, y + 7 + e);
            }
        }
        // Needed by DrawNames. The test keeps a row outside the table from writing past the array;
        // such a node is still drawn.
        if (save->row >= 0 && save->row <= campaign_last_mission) campaign_row_used[static_cast<size_t>(save->row)] = true;
        const tcampsave* first = save->first_child;
        if (!first) return;
        if (!first->next_sibling) {
            // The line runs down at the parent's x, so it meets an only child when the layout has
            // put that child straight below.
            vertical(x, y + 13, campaign_node_centre(*first).y - 12);
            node(first);
            return;
        }
        // With several children a stem of 4 pixels leads to a crossbar at y + 17. From there each
        // child gets its own stretch of bar, a corner and a line down.
        vertical(x, y + 13, y + 17);
        junction(2, x - 2, y + 17 - 2);
        for (const tcampsave* child = first; child; child = child->next_sibling) {
            const tcamp_point cc = campaign_node_centre(*child);
            horizontal(x, cc.x, y + 17);
            // A child straight below its parent needs no corner, as the junction on the stem
            // already stands there. Otherwise the side of the child picks the left or the right
            // corner.
            if (cc.x != x) junction(cc.x < x ? 0 : 1, cc.x - 2, y + 17 - 2);
            vertical(cc.x, y + 20, cc.y - 12);
            node(child);
        }
    }
};

}  // namespace

void TCampTree::DrawTree() {
    // Cleared first because the painting only adds marks; rows of deleted saves would otherwise
    // keep their names.
    campaign_row_used.fill(false);
    const tcamp_point size = campaign_tree_extent(campaign_save_root);
    Surface->SetSize(size.x, size.y, true);
    Surface->colour_key = key_colour;
    Loaded = true;
    // If the surface cannot be activated nothing is drawn, and since the marks are already
    // cleared, DrawNames then lists no names either.
    if (!activate_picture(Surface.get())) return;
    Surface->SetColorKey(key_colour);
    // The surface starts out in the key colour, so whatever the painter leaves untouched is
    // transparent.
    Surface->FillRect(0, 0, size.x, size.y, key_colour);
    if (campaign_save_root) {
        tree_painter shadow{form, *Surface, true, 0};
        shadow.node(campaign_save_root);
        tree_painter normal{form, *Surface, false, -2};
        normal.node(campaign_save_root);
    }
    Changed();
    Invalidate();
}

bool TCampTree::HandleEvent(const tdxevent& event) {
    // The press is taken before TDXImage sees it. The position goes on without the scroll offset,
    // which ClickTree adds itself.
    if (event.kind == ev_left_down && event.inside && form) {
        form->ClickTree(event.X, event.Y);
        return true;
    }
    return TDXImage::HandleEvent(event);
}

void TCampText::DrawNames() {
    const tcamp_point size = campaign_tree_extent(campaign_save_root);
    // As high as the tree's surface, so that one scroll position fits both. The width is held to
    // at least 1 because the column is created with width 0.
    Surface->SetSize(std::max(Width, 1), size.y, true);
    Surface->colour_key = key_colour;
    Loaded = true;
    if (!activate_picture(Surface.get())) return;
    Surface->SetColorKey(key_colour);
    Surface->FillRect(0, 0, Surface->width, Surface->height, key_colour);
    TSurf* camera = picture(form, camp_pic_camera);
    TSurf* question = picture(form, camp_pic_question);
    const int32_t camera_width = camera ? camera->width : 0;
    const int32_t picture_height = camera ? camera->height : question ? question->height : 0;
    int32_t colour = 0xFFFFFF;
    TDXFont* font = nullptr;
    try {
        // If the font fails, font stays null: the camera and question pictures are still drawn and
        // only the names are missing.
        font = get_ui_color_font(form ? form->name_font : "Campaign Map List Text", colour);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Campaign screen: ") + e.what());
    }
    // Leaves room for the picture and a quarter of its width: a camera 16 pixels wide puts the
    // text at 20 + 10 = 30. Without a camera it begins at 10.
    const int32_t text_x = static_cast<int32_t>(std::nearbyint(1.25 * camera_width)) + 10;
    for (size_t i = 0; i <= static_cast<size_t>(campaign_last_mission); ++i) {
        if (!campaign_row_used[i]) continue;
        const tcampaignmission& m = campaign.missions[i];
        // The row number is also the mission number, so the name stands level with its nodes. Row
        // 2 begins at 75.
        const int32_t y = 35 * static_cast<int32_t>(i) + 5;
        if (m.video) put(*Surface, camera, 10, y);
        if (m.question_flag) put(*Surface, question, 10, y);
        // Locked for the text alone and released again before the next row draws its pictures.
        if (font && Surface->Lock()) {
            Surface->font = font;
            // Centres the text on the picture: a picture 20 high and a font 12 high place it at y
            // + 4.
            Surface->TextOut(text_x, y + picture_height / 2 - font->Height / 2, Surface->width, 0, 0, m.name, colour,
                             -1, -1);
            Surface->Unlock();
        }
    }
    Invalidate();
}

void TCampText::Paint() {
    if (!Loaded || !activate_picture(Surface.get())) return;
    // Takes the part of the surface that begins at ScrollY. The column has no bar of its own; the
    // tree's vertical bar sets the value.
    Canvas->Draw(Surface.get(), 0, 0, 0, ScrollY, Width, Height, 0);
}

// ---- The containers, the radio group, the panel -------------------------------------------------------

void TCampCont::Init() {
    TDXControl::Init();
    tree = TDXControl::Create<TCampTree>(this, 0, 0, Width, Height, u"Campaign Tree", form);
    tree->Surface = std::make_unique<TSurf>("CampImSurf", tree);
    // A first size only; DrawTree sets the real one from the extent of the tree.
    tree->Surface->SetSize(camp_surface_side, camp_surface_side, true);
    tree->Loaded = true;
    tree->ClearUnderScrollBars = false;  // the frame shows around the tree
    // Made here because the form's FormCreate changes the vertical bar's handler right after it
    // has created this container.
    tree->CreateScrollBars(true, true);
    tree->Show();
}

void TCampCont::Changed() {
    TDXControl::Changed();
    // The base class can report a change before Init has made the tree.
    if (!tree) return;
    tree->SetBounds(0, 0, Width, Height);
    tree->Changed();
}

void TCampCont2::Init() {
    TDXControl::Init();
    text = TDXControl::Create<TCampText>(this, 0, 0, Width, Height, u"Campaign Text", form);
    text->Surface = std::make_unique<TSurf>("CampImSurf", text);
    text->Surface->SetSize(camp_surface_side, camp_surface_side, true);
    text->Loaded = true;
    text->Show();
}

void TCampCont2::Changed() {
    TDXControl::Changed();
    if (!text) return;
    text->SetBounds(0, 0, Width, Height);
    text->Changed();
}

// Builds the three difficulty boxes from a single template element, side by side or one below the
// other, and marks the third. The form chooses its own difficulty later, when it is shown.
void TRad::Init() {
    TDXControl::Init();
    picture = TDXControl::Create<TDXImage>(this, 0, 0, 0, 0, u"CampaignRadio radioimg");
    OElement check, base;
    get_template_element("CampaignRadio", "check", check);
    get_template_element("CampaignRadio", "podklad", base);
    if (!check.ImageName.empty()) measure_template_element(check, true);
    // A template without a size still gives boxes of at least one pixel.
    box_width = std::max(check.Width, 1);
    box_height = std::max(check.Height, 1);
    // The shape of the base element decides the direction: wide or square means a row, tall means
    // a column. Choose repeats this test and must agree with it.
    const bool across = base.Width >= base.Height;
    for (int32_t k = 0; k < 3; ++k) {
        const std::u16string suffix = u"$" + platform::ansi_to_wide(std::to_string(k + 1));
        TDXImageCheckbox* box = TDXImageCheckbox::CreateWithCaption(this, 0, 0, box_width, box_height,
                                                                    u"CampaignRadio:|", get_lang_text(508 + k), suffix);
        OElement e = check;
        e.X = check.X + (across ? k * box_width : 0);
        e.Y = check.Y + (across ? 0 : k * box_height);
        e.Caption = get_lang_text(508 + k);
        if (!e.ImageName.empty()) box->ApplyElement(e, true);
        box->SetBounds(e.X, e.Y, box_width, box_height);
        box->OnChange = [this, k](TDXControl*) {
            // Set while Choose changes the boxes itself. Without it each change would come back
            // here and start another choice.
            if (choosing) return;
            if (boxes[static_cast<size_t>(k)]->Checked) {
                // The form hears of the change first and already updates the group through its
                // SetDifficulty; the Choose after it also covers a group without a form.
                if (this->form) this->form->SetDifficulty(k + 1);
                Choose(k + 1);
            } else {
                boxes[static_cast<size_t>(k)]->SetChecked(true);  // unchecking the checked box checks it again
            }
        };
        box->Show();
        boxes[static_cast<size_t>(k)] = box;
    }
    SetBounds(Left, Top, std::max(base.Width, 3 * box_width), std::max(base.Height, box_height));
    Choose(3);
}

// Makes exactly one box checked and lays the coloured frame over its place. It does not tell the
// form, so the form can call it without starting a circle.
void TRad::Choose(int32_t value) {
    value = std::clamp(value, 1, 3);
    choosing = true;
    for (int32_t k = 0; k < 3; ++k) {
        TDXImageCheckbox* box = boxes[static_cast<size_t>(k)];
        // Only boxes whose state differs are touched.
        if (box && box->Checked != (k + 1 == value)) box->SetChecked(k + 1 == value);
    }
    choosing = false;
    static constexpr const char* rects[3] = {"RectGreen.tga", "RectYellow.tga", "RectRed.tga"};
    picture->LoadImage(get_interface_side_name(interface_style) + "\\Tree\\" + rects[value - 1], key_colour);
    OElement base;
    get_template_element("CampaignRadio", "podklad", base);
    const bool across = base.Width >= base.Height;
    // The frame moves by whole boxes: in a row with boxes 30 wide, value 2 puts it at x = 30.
    picture->SetBounds((across ? (value - 1) * box_width : 0), (across ? 0 : (value - 1) * box_height), box_width,
                       box_height);
    picture->Show();
    Invalidate();
}

void TDiffPanel::Paint() {
    if (!Canvas || !form) return;
    int32_t colour = 0xFFFFFF;
    try {
        Canvas->Font = get_ui_color_font(form->name_font, colour);
    } catch (const Exception&) {
        // The panel keeps the interface font.
    }
    // The texts 508 to 510 name difficulties 1 to 3, so difficulty 2 shows text 509.
    const std::u16string text = u"New difficulty: " + get_lang_text(508 + std::clamp(form->difficulty, 1, 3) - 1);
    if (!Canvas->Lock()) return;
    Canvas->TextOut(0, 0, Width, Height, 0, text, colour, -1, -1);
    Canvas->Unlock();
}

// ---- The form ------------------------------------------------------------------------------------

TCampForm::~TCampForm() = default;

void TCampForm::Init() {
    TDXForm::Init();
    // From here on the hooks and show_campaign_screen find the form through this pointer.
    campaign_form = this;
}

void TCampForm::Done() {
    // A newer form may have taken the pointer already and then keeps it.
    if (campaign_form == this) campaign_form = nullptr;
    // Comes before the selection is cleared and the controls go: the placeholder must leave the
    // save tree, which outlives the form.
    RemovePlaceholder();
    campaign_selected_save = nullptr;
    destroy_children(this);
    // These pointers do not own the controls, which are gone after destroy_children, so none may
    // be kept.
    frame = nullptr;
    radio = nullptr;
    open_button = delete_button = cancel_button = nullptr;
    label = nullptr;
    diff_panel = nullptr;
    tree_box = nullptr;
    text_box = nullptr;
    for (auto& p : pictures) p.reset();
}

void TCampForm::FormCreate() {
    ScreenMode = 1;
    frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, Width, Height, u"Campaign:|wind");
    frame->Show();
    radio = TDXControl::Create<TRad>(this, 0, 0, 0, 0, u"Radioplace", this);
    radio->Show();
    // The command number is the text number in all three calls, and Command switches on it. The
    // suffix tells the buttons' element names apart.
    auto button = [this](int32_t text, std::u16string_view suffix, int32_t command) {
        auto* b = TDXControl::Create<TDXImageButton>(this, 0, 0, 80, 20,
                                                     u"Campaign:|" + get_lang_text(text) + std::u16string(suffix));
        b->SetCommand(command);
        b->Show();
        return b;
    };
    open_button = button(506, u"$1", 506);
    delete_button = button(517, u"$2", 517);
    cancel_button = button(486, u"$3", 486);
    cancel_button->IsCancel = true;
    label = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Campaign");
    label->Flags = 4;
    label->SetCaption(get_lang_text(514) + u"\n\n" + get_lang_text(515) + u"\n\n" + get_lang_text(516));
    label->Show();
    diff_panel = TDXControl::Create<TDiffPanel>(this, 0, 0, 200, 20, u"CampFormDiffPanel", this);
    diff_panel->Show();
    tree_box = TDXControl::Create<TCampCont>(this, 0, 0, Width, Height, u"Campaign Box  Control", this);
    tree_box->Show();
    text_box = TDXControl::Create<TCampCont2>(this, 0, 0, 0, Height, u"Campaign Text Control", this);
    text_box->Show();
    // Moving the tree's vertical bar moves the name column with it.
    if (TDXImageScrollBar* bar = tree_box->tree->VScrollBar) {
        // Replaces the bar's own handler, so it must call ScrollChanged itself or the tree would
        // stop scrolling. The names copy the tree's ScrollY only after that call has updated it.
        bar->OnChange = [this](TDXControl* sender) {
            tree_box->tree->ScrollChanged(sender);
            text_box->text->ScrollY = tree_box->tree->ScrollY;
            text_box->text->Invalidate();
        };
    }
    difficulty = 2;
    try {
        // Gives the form a mission table before its first show. A failure is only logged, and a
        // pending code can still load another table later.
        load_campaign_missions("Am");
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Campaign screen: ") + e.what());
    }
}

void TCampForm::FormShow() { PrepareToShow(); }

// The placeholder lives only while the screen shows, so code that runs during a mission does not
// meet it among the real saves.
void TCampForm::FormHide() { RemovePlaceholder(); }

// Brings the form up to date at every show. The order matters: the mission table must be loaded
// before the placeholder can know about a next mission, and the selection, placeholder and
// pictures must stand before Redraw.
void TCampForm::PrepareToShow() {
    // 1. The layout of the interface style.
    if (interface_style != layout_style) {
        layout_style = interface_style;
        auto place = [](TDXControl* c, std::string_view element) {
            OElement e;
            get_template_element("Campaign", element, e);
            c->SetBounds(e.X, e.Y, e.Width, e.Height);
            c->Changed();
        };
        OElement window;
        get_template_element("Campaign", "window", window);
        if (!window.ImageName.empty()) frame->ApplyElement(window, true);
        // The window's own place in the template is dropped: the frame starts at the form's corner
        // and the form takes on its size.
        frame->Left = 0;
        frame->Top = 0;
        if (frame->Width > 0 && frame->Height > 0) SetBounds(Left, Top, frame->Width, frame->Height);
        open_button->ReapplyElement("Campaign", "open", get_lang_text(open_caption));
        delete_button->ReapplyElement("Campaign", "delete", get_lang_text(517));
        cancel_button->ReapplyElement("Campaign", "cancel", get_lang_text(486));
        OElement r;
        get_template_element("Campaign", "radio", r);
        // The group keeps the size it worked out in Init; only its place comes from the template.
        radio->SetBounds(r.X, r.Y, radio->Width, radio->Height);
        // Stands 4 pixels below the group: with the group at 100 and 30 high, the panel begins at
        // 134.
        diff_panel->SetBounds(r.X, r.Y + radio->Height + 4, std::max(r.Width, 200), 20);
        place(label, "kecy");
        place(text_box, "texttree");
        place(tree_box, "tree");
    }
    // 2. The box of the form's difficulty.
    radio->Choose(difficulty);
    // 3. A pending campaign.
    if (!pending_code.empty()) {
        try {
            load_campaign_missions(pending_code);
        } catch (const Exception& e) {
            log_write(log_channel_engine, std::string("Campaign screen: ") + e.what());
        }
        // Cleared after a failed load too, so a bad code is not tried again at each show.
        pending_code.clear();
    }
    // 4. The tree and the selection.
    campaign_placeholder = nullptr;
    // Cleared before the listing, so that an exception does not leave the selection of an earlier
    // show.
    campaign_selected_save = nullptr;
    try {
        campaign_selected_save = list_campaign_saves();
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Campaign screen: ") + e.what());
    }
    // A save with a difficulty outside 1 to 3 leaves the form's own choice as it was.
    if (campaign_selected_save && campaign_selected_save->difficulty >= 1 && campaign_selected_save->difficulty <= 3)
        SetDifficulty(campaign_selected_save->difficulty);
    // With no save returned by the listing, the node at the top of the tree is taken; without one
    // there is no selection and the buttons stay disabled.
    if (!campaign_selected_save) campaign_selected_save = find_campaign_save_at(0, 0.5);
    // 5. The placeholder; 6. the buttons; 8. the caption.
    PlacePlaceholder();
    // 7. The pictures.
    const std::string folder = get_interface_side_name(interface_style) + "\\Tree\\";
    const auto& names = campaign_picture_names();
    for (size_t k = 0; k < camp_picture_count; ++k) {
        if (names[k].empty()) continue;
        if (!pictures[k]) pictures[k] = std::make_unique<TSurf>("CampPicture " + names[k], this);
        // Set at each show and not only once, because the folder depends on the interface style,
        // which may have changed.
        pictures[k]->SetImage(folder + names[k]);
        pictures[k]->colour_key = key_colour;
    }
    // 9. The screen.
    Redraw();
}

// Needs the selection to be set already. It makes the node for the next mission, chooses the
// caption of the open button and enables or disables the buttons.
void TCampForm::PlacePlaceholder() {
    // The old node goes first, so there is at most one placeholder.
    RemovePlaceholder();
    bool next = false;
    if (campaign_selected_save) {
        next = has_next_mission(*campaign_selected_save, campaign);
        if (next) campaign_placeholder = new_campaign_save(campaign_selected_save, 1, 255, 0, 0, 0);
    }
    // Read after the placeholder was made, so the first child can be the placeholder itself.
    const tcampsave* first = campaign_selected_save ? campaign_selected_save->first_child : nullptr;
    open_caption = first && first->mission > 0 ? 506 : 505;
    if (open_button) open_button->ReapplyElement("Campaign", "open", get_lang_text(open_caption));
    UpdateButtons();
}

// Takes the node out of its parent's list by hand, frees it and lays out the tree again. Any other
// pointer to the placeholder is invalid after this call, so callers compare with it beforehand.
void TCampForm::RemovePlaceholder() {
    if (!campaign_placeholder) return;
    tcampsave* p = campaign_placeholder;
    campaign_placeholder = nullptr;
    // The placeholder has no files and no children: only its node goes.
    if (tcampsave* parent = p->parent) {
        // The first child hangs on the parent itself; any other is found through the sibling just
        // before it.
        if (parent->first_child == p) {
            parent->first_child = p->next_sibling;
        } else {
            for (tcampsave* c = parent->first_child; c; c = c->next_sibling)
                if (c->next_sibling == p) {
                    c->next_sibling = p->next_sibling;
                    break;
                }
        }
    }
    // The current save must not keep pointing at the freed node.
    if (current_campaign_save == p) current_campaign_save = nullptr;
    delete p;
    // The positions of the remaining saves may depend on the node that is gone.
    layout_campaign_tree();
}

void TCampForm::UpdateButtons() {
    const bool selected = campaign_selected_save != nullptr;
    // The cancel button is left out, as it must work without a selection.
    for (TDXImageButton* b : {open_button, delete_button}) {
        if (!b) continue;
        b->Enabled = selected;
        b->Invalidate();
    }
}

void TCampForm::Redraw() {
    // The tree comes first: its painting marks the rows that DrawNames reads.
    if (tree_box && tree_box->tree) tree_box->tree->DrawTree();
    if (text_box && text_box->text) text_box->text->DrawNames();
    if (diff_panel) diff_panel->Invalidate();
    Invalidate();
}

void TCampForm::SetDifficulty(int32_t value) {
    difficulty = std::clamp(value, 1, 3);
    // When the group is just changing its boxes it is not called again. This ends the circle
    // between the form and the group.
    if (radio && !radio->choosing) radio->Choose(difficulty);
    if (diff_panel) diff_panel->Invalidate();
}

// Scrolls the tree by one step per tick while the mouse touches an edge of the screen. On a screen
// 1024 wide the right edge is x = 1023, the last column the mouse can reach.
void TCampForm::FrameTick() {
    if (!Visible || !tree_box || !tree_box->tree) return;
    TCampTree* tree = tree_box->tree;
    const int32_t x = last_mouse_pos.X, y = last_mouse_pos.Y;
    if (tree->HScrollBar) {
        if (x <= 0) tree->HScrollBar->SetPosition(tree->HScrollBar->Position - camp_edge_scroll);
        if (x >= screen_width - 1) tree->HScrollBar->SetPosition(tree->HScrollBar->Position + camp_edge_scroll);
    }
    if (tree->VScrollBar) {
        if (y <= 0) tree->VScrollBar->SetPosition(tree->VScrollBar->Position - camp_edge_scroll);
        if (y >= screen_height - 1) tree->VScrollBar->SetPosition(tree->VScrollBar->Position + camp_edge_scroll);
    }
}

void TCampForm::Command(int32_t id) {
    switch (id) {
        case 506: Open(); break;
        case 517: DeleteOperation(); break;
        case 486:
            Hide();
            if (return_form) return_form->Show();
            break;
        case 508:
        case 509:
        case 510:
            // The commands 508 to 510 become 1 to 3: 509 sets difficulty 2.
            SetDifficulty(id - 507);
            Redraw();
            break;
        default: break;
    }
}

void TCampForm::Open() {
    if (!campaign_selected_save) return;
    ::vnta::difficulty = static_cast<uint8_t>(difficulty);
    // The value's name ends with the profile's path, so each profile has its own.
    if (get_interface_side_name(interface_style) == "Amer" && registry_settings)
        registry_settings->WriteString(u"RussianQuestion" + current_profile_path(), "Ano");
    StartOperation(campaign_selected_save);
}

void TCampForm::ClickTree(int32_t x, int32_t y) {
    TCampTree* tree = tree_box ? tree_box->tree : nullptr;
    // A bar that does not exist counts as position 0.
    const int32_t sx = tree && tree->HScrollBar ? tree->HScrollBar->Position : 0;
    const int32_t sy = tree && tree->VScrollBar ? tree->VScrollBar->Position : 0;
    tcampsave* node = campaign_node_at(sx, sy, x, y);
    // Tested before RemovePlaceholder frees that node. The start is made from the selected save,
    // its parent, because StartOperation deletes the placeholder and needs a save that has files.
    if (node && node == campaign_placeholder) {
        ::vnta::difficulty = static_cast<uint8_t>(difficulty);
        StartOperation(campaign_selected_save);
        return;
    }
    RemovePlaceholder();
    // A click beside the nodes gives null: the selection is lifted and the buttons are disabled.
    campaign_selected_save = node;
    PlacePlaceholder();
    Redraw();
    if (campaign_selected_save && campaign_selected_save->difficulty >= 1 && campaign_selected_save->difficulty <= 3)
        SetDifficulty(campaign_selected_save->difficulty);
    UpdateButtons();
}

// Deletes the selected save with all saves below it and the saved games that belong to them.
// Nothing is touched until every question is answered, so a refusal at either one leaves
// everything in place.
void TCampForm::DeleteOperation() {
    tcampsave* selected = campaign_selected_save;
    if (!selected) return;
    // 1. The branch and the question.
    const std::vector<std::string> names = campaign_branch_names(selected, campaign_placeholder);
    const std::u16string question = names.size() == 1 ? get_lang_text(511) : replace_count(get_lang_text(512), names.size());
    if (ask(question) == 1) return;
    // 2. The saved games that belong to those saves.
    std::vector<fs::path> games;
    try {
        // If the folder cannot be found or read, the list stays empty: the second question is left
        // out and only the campaign saves are deleted.
        games = find_campaign_saved_games(game_saves_folder(), names);
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Campaign screen: ") + e.what());
    }
    // 3. Their question and deletion.
    if (!games.empty()) {
        if (ask(replace_count(get_lang_text(513), games.size())) == 1) return;
        for (const fs::path& game : games) {
            std::error_code ec;
            // The error goes into ec and is logged, so one item that cannot be deleted does not
            // stop the others or the branch.
            fs::remove_all(game, ec);
            if (ec) log_write(log_channel_engine, "Campaign screen: cannot delete " + game.string() + ": " + ec.message());
        }
    }
    // 4. The branch.
    RemovePlaceholder();
    // Both pointers are let go before the branch is freed: the placeholder hangs below the
    // selected save and would go with it.
    campaign_selected_save = nullptr;
    remove_campaign_save_branch(selected);
    if (TCampTree* tree = tree_box ? tree_box->tree : nullptr) {
        // The tree has shrunk, and the old position might lie beyond its new size.
        if (tree->HScrollBar) tree->HScrollBar->SetPosition(0);
        if (tree->VScrollBar) tree->VScrollBar->SetPosition(0);
    }
    open_caption = 505;
    UpdateButtons();
    Redraw();
}

// Carries out the plan for a save, which must not be the placeholder, as that node is freed in the
// first step. The form hides itself and leaves the screen to a video form or to the mission; if
// the video form is missing it shows itself again or starts the mission without the video.
void TCampForm::StartOperation(tcampsave* save) {
    if (!save) return;
    // 1.
    RemovePlaceholder();
    campaign_selected_save = save;
    // Set before any video is shown, so that it is there when the video ends.
    desktop_video_end = play_pending_rejection;
    hide_desktop_picture();
    const tcamp_start_plan plan = plan_campaign_start(*save, campaign);
    log_write(log_channel_engine, "Campaign screen: start from " + save->name);
    switch (plan.kind) {
        case tcamp_start_kind::avi: {
            Hide();
            TAVI_ALL* avi = game_video_forms.avi;
            if (!avi) {
                log_write(log_channel_engine, "Campaign screen: no AVI form");
                Show();
                return;
            }
            // An empty name tells the video form that no mission follows; next_form then brings
            // this screen back.
            avi->campaign = plan.start_after;
            avi->next_form = plan.back_to_campaign_screen ? this : nullptr;
            avi->video_name = campaign_video_path(plan.video);
            avi->name_is_data_path = true;
            avi->Show();
            return;
        }
        case tcamp_start_kind::start_campaign:
            Hide();
            if (video_form_hooks.start_campaign) video_form_hooks.start_campaign(plan.start_after);
            return;
        case tcamp_start_kind::back_to_screen:
            // Hiding and showing again runs PrepareToShow, which reads the saves anew.
            Hide();
            Show();
            wait(2000);
            return;
        case tcamp_start_kind::sequence: {
            TZibSeqForm* form = plan.form == tcamp_sequence_form::receiver ? game_video_forms.receiver
                                : plan.form == tcamp_sequence_form::email  ? game_video_forms.email
                                                                           : game_video_forms.full_screen;
            Hide();
            if (!form) {
                log_write(log_channel_engine, "Campaign screen: no sequence form for " + plan.video);
                // The sequence is only decoration for the mission, so the mission starts without
                // it; with none to start, the screen comes back.
                if (!plan.start_after.empty() && video_form_hooks.start_campaign)
                    video_form_hooks.start_campaign(plan.start_after);
                else
                    Show();
                return;
            }
            // Before the script is loaded, so that the flags already describe this save when the
            // sequence uses them.
            set_alive_conditions(save);
            form->campaign = plan.start_after;
            form->next_form = plan.back_to_campaign_screen ? this : nullptr;
            try {
                form->LoadScript(plan.video);
            } catch (const Exception& e) {
                // The form is shown even after a failed load.
                log_write(log_channel_engine, "Campaign screen: " + plan.video + ": " + e.what());
            }
            form->Show();
            if (plan.form == tcamp_sequence_form::full_screen) wait(2000);
            return;
        }
    }
}

void show_campaign_screen(std::string_view code, TDXForm* return_form) {
    if (!campaign_form) return;
    // Set before Show, because PrepareToShow uses the code up during that call.
    campaign_form->pending_code = std::string(code);
    campaign_form->return_form = return_form;
    // Hidden before this screen appears; the cancel command shows it again.
    if (return_form && return_form->Visible) return_form->Hide();
    campaign_form->Show();
}

// ---- The reject check ----------------------------------------------------------------------------

void play_pending_rejection() {
    if (show_reject_sequence) {
        TZibSeqForm* form = game_video_forms.full_screen;
        // Cleared before anything is shown, so the reject sequence plays once for each time the
        // flag is set.
        show_reject_sequence = false;
        // No save belongs to this sequence, so flags left over from an earlier one are reset.
        for (size_t k = 0; k < 3; ++k) set_alive_flag(k, true);
        if (form) {
            // No mission may start after the rejection; the campaign screen follows.
            form->campaign.clear();
            form->next_form = campaign_form;
            try {
                form->LoadScript("AM\\reject.seq");
            } catch (const Exception& e) {
                log_write(log_channel_engine, std::string("Campaign screen: AM\\reject.seq: ") + e.what());
            }
            form->Show();
        } else if (campaign_form) {
            campaign_form->Show();
        }
        wait(2000);
        return;
    }
    show_desktop_background();
    if (campaign_form) campaign_form->Show();
}

// ---- Start-up ------------------------------------------------------------------------------------

namespace {
// The values the hooks had before the installation, kept so that clear_campaign_screen can put
// them back. The new hooks do not call them.
struct tsaved_campaign_hooks {
    bool installed = false;
    std::function<void()> show_campaign_form;
    std::function<bool(std::string&, int32_t&)> campaign_entry;
    std::function<void(bool)> video_end;
};
tsaved_campaign_hooks saved_campaign_hooks;
}  // namespace

void install_campaign_screen() {
    // A second installation would save this screen's own hooks as the earlier ones, and they could
    // not be taken out again.
    if (saved_campaign_hooks.installed) return;
    saved_campaign_hooks.installed = true;
    register_form_factory("TCampForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                          const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TCampForm>(parent, left, top, width, height, name);
    });
    saved_campaign_hooks.show_campaign_form = mission_end_hooks.show_campaign_form;
    // After a won campaign mission the next one follows at once, from the current save.
    mission_end_hooks.show_campaign_form = [] {
        if (!campaign_form) return;
        if (current_campaign_save)
            campaign_form->StartOperation(current_campaign_save);
        else
            campaign_form->Show();
    };
    // The video end of a start operation: the reject check once its video has closed without
    // a mission to start; a started mission only takes it away.
    saved_campaign_hooks.video_end = video_form_hooks.video_end;
    video_form_hooks.video_end = [](bool campaign_started) {
        // Emptied before the call and not after it, so that a new start made inside end can set
        // its own without losing it.
        const std::function<void()> end = std::exchange(desktop_video_end, nullptr);
        if (!campaign_started && end) end();
    };
    saved_campaign_hooks.campaign_entry = video_form_hooks.campaign_entry;
    video_form_hooks.campaign_entry = [](std::string& name, int32_t& mission) {
        // The selection goes before the current save. With neither, the result is false and name
        // and mission stay as they were.
        const tcampsave* save = campaign_selected_save ? campaign_selected_save : current_campaign_save;
        if (!save) return false;
        name = save->name;
        mission = save->mission;
        return true;
    };
}

void clear_campaign_screen() {
    // Without an installation there are no saved hooks, and moving the empty ones back would wipe
    // out hooks set by others.
    if (!saved_campaign_hooks.installed) return;
    register_form_factory("TCampForm", nullptr);
    mission_end_hooks.show_campaign_form = std::move(saved_campaign_hooks.show_campaign_form);
    video_form_hooks.campaign_entry = std::move(saved_campaign_hooks.campaign_entry);
    video_form_hooks.video_end = std::move(saved_campaign_hooks.video_end);
    desktop_video_end = nullptr;
    campaign_screen_hooks = {};
    // Also resets installed, so the screen can be installed again.
    saved_campaign_hooks = {};
}

}  // namespace vnta
