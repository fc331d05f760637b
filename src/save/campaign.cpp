/*
 * A campaign's mission table is parsed from text, and the player's saves are kept as a tree
 * rebuilt from file names. A name carries the mission's map, a path of child numbers and one
 * status letter, so the table and campaign code must be set before saves are listed or named.
 * Loading a campaign replaces the table, frees the old tree and lists the profile's folder; a
 * victory adds a child below the current save and writes its state file. The tree owns its nodes
 * through raw pointers, so freeing or removing saves also clears the global current pointer when
 * it would dangle. Changes to the tree end with a new layout, which the lookup by position depends
 * on.
 */
#include "save/campaign.hpp"

#include <algorithm>
#include <limits>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/log_channels.hpp"
#include "base/settings_tree.hpp"
#include "base/text_file.hpp"
#include "base/wide_text.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign_state.hpp"
#include "zuve/sorted_name_list.hpp"

namespace vnta {

namespace fs = std::filesystem;

tcampaign campaign = empty_campaign_table();
std::string campaign_code;
tcampsave* campaign_save_root = nullptr;
tcampsave* current_campaign_save = nullptr;
// The answer that campaign_victory passes on to choose the next mission; 1 picks next[1], the
// entry a plain NEXT fills.
int32_t campaign_answer = 1;
// While this is set, the next recorded victory turns pending_answer into the new save's
// forced_next, then clears both.
bool pending_answer_flag = false;
int32_t pending_answer = 0;

namespace {

constexpr uint8_t kLog = log_channel_used_files;
// More saves than a player makes in many playthroughs; the rest of a larger folder is left out.
constexpr size_t kMaxListedSaves = 10000;

// A name that stays one file or folder name inside the folder it is used in.
bool is_plain_file_name(std::string_view name) {
    return platform::is_plain_relative_name(name) && name.find_first_of("/\\") == std::string_view::npos &&
           name != ".";
}

bool valid_mission(int32_t m) { return m >= 0 && m <= campaign_last_mission; }

// The words of `missions.dat` with the line each ends on.
class MissionsReader {
public:
    // Only a view of the file name is kept, so the caller's string must outlive the reader.
    MissionsReader(std::string_view bytes, std::string_view file_name) : file_name_(file_name) {
        uni_soubor_open_bytes(f_, bytes);
    }

    // The next word; the end word at the end of the file.
    std::u16string word() {
        std::u16string w = uni_soubor_read_word(f_);
        // The end word alone does not prove the end of the file; the position must have reached
        // the length too.
        at_end_ = is_end_word(w) && f_.position >= f_.length;
        // The line the word ends on: the separator after it belongs to the next word.
        int32_t upto = f_.position;
        if (!at_end_ && upto > 0) {
            const char16_t c = f_.text[static_cast<size_t>(upto - 1)];
            if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t') --upto;
        }
        for (; counted_ < upto; ++counted_)
            if (f_.text[static_cast<size_t>(counted_)] == u'\n') ++line_;
        return w;
    }
    bool at_end() const { return at_end_; }

    // A value word: the end of the file refuses the file.
    std::u16string value() {
        std::u16string w = word();
        if (at_end_) fail("the file ends before END_OF_CAMPAIGN");
        return w;
    }
    int32_t integer() {
        std::u16string w = value();
        try {
            return text_to_int(platform::wide_to_ansi(w));
        } catch (const EConvertError&) {
            // fail never returns, so no value is needed after the catch.
            fail("\"" + platform::utf16_to_utf8(w) + "\" is no number");
        }
    }
    int32_t mission() {
        int32_t m = integer();
        if (!valid_mission(m)) fail("mission " + std::to_string(m) + " is outside 0..30");
        return m;
    }
    int32_t count(const char* what) {
        int32_t k = integer();
        if (k < 0 || k > campaign_max_answers)
            fail(std::string(what) + " count " + std::to_string(k) + " is outside 0..3");
        return k;
    }
    std::string file_name_value(const char* what) {
        std::u16string w = value();
        std::string name = platform::wide_to_ansi(w);
        if (!is_plain_file_name(name)) fail(std::string(what) + " \"" + platform::utf16_to_utf8(w) + "\" is no plain name");
        return name;
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw ECampaignError(std::string(file_name_) + " line " + std::to_string(line_) + ": " + why);
    }

private:
    TUniSoubor f_;
    std::string_view file_name_;
    int32_t counted_ = 0;
    int32_t line_ = 1;
    bool at_end_ = false;
};

std::u16string default_mission_name(int32_t n) { return u"Mission " + platform::ansi_to_wide(std::to_string(n)); }

// ---- tree walks (iterative: a folder may hold many saves of one path) ----

// The node after `n` in depth-first order (node, children, later siblings) within `top`'s
// subtree; nil at its end.
tcampsave* preorder_next(tcampsave* n, const tcampsave* top) {
    if (n->first_child) return n->first_child;
    // The climb stops at `top`, so its own siblings are never visited; a childless `top` ends the
    // walk at once.
    while (n && n != top) {
        if (n->next_sibling) return n->next_sibling;
        n = n->parent;
    }
    return nullptr;
}

// Parents come before their children. Callers that delete need the finished list, since the walk
// reads links from nodes that would already be gone.
std::vector<tcampsave*> subtree_nodes(tcampsave* top) {
    std::vector<tcampsave*> nodes;
    for (tcampsave* n = top; n; n = preorder_next(n, top)) nodes.push_back(n);
    return nodes;
}

void delete_save_files(const tcampsave& save) {
    try {
        const fs::path folder = campaign_saves_folder();
        std::error_code ec;
        // The error code is ignored, so a save that has just one of the two files is no failure.
        fs::remove(folder / (save.name + ".txt"), ec);
        fs::remove(folder / (save.name + ".vtp"), ec);
    } catch (const Exception&) {
        // No folder to delete from: nothing to do.
    }
}

// Unlinks a node from its parent's child list.
void unlink_save(tcampsave* save) {
    tcampsave* parent = save->parent;
    // The root has no parent and stays where it is.
    if (!parent) return;
    if (parent->first_child == save) {
        parent->first_child = save->next_sibling;
    } else {
        tcampsave* p = parent->first_child;
        while (p && p->next_sibling != save) p = p->next_sibling;
        if (p) p->next_sibling = save->next_sibling;
    }
    // The save's own children stay attached, so a whole branch can be unlinked at once.
    save->next_sibling = nullptr;
}

// Must run before a node is deleted, or current_campaign_save would point at freed memory.
void forget_if_current(const tcampsave* save) {
    if (current_campaign_save == save) current_campaign_save = nullptr;
}

}  // namespace

tcampaign empty_campaign_table() {
    tcampaign table;
    for (int32_t n = 0; n <= campaign_last_mission; ++n) table.missions[static_cast<size_t>(n)].name = default_mission_name(n);
    return table;
}

void read_campaign_missions(std::string_view bytes, tcampaign& table, std::string_view file_name) {
    MissionsReader r(bytes, file_name);
    // All parsing goes into a local table, so an error thrown halfway leaves the caller's table
    // untouched.
    tcampaign t = empty_campaign_table();
    // Words before CAMPAIGN are skipped.
    for (;;) {
        // word() is used instead of value(), whose message would complain about a missing
        // END_OF_CAMPAIGN.
        std::u16string w = r.word();
        if (r.at_end()) r.fail("no CAMPAIGN");
        if (wide_upper_case(w) == u"CAMPAIGN") break;
    }
    t.name = r.value();
    // Entries that come before the first MISSION word apply to mission 1.
    tcampaignmission* m = &t.missions[1];
    for (;;) {
        const std::u16string w = wide_upper_case(r.value());
        if (w == u"END_OF_CAMPAIGN") break;
        if (w == u"MISSION") {
            int32_t n = r.mission();
            m = &t.missions[static_cast<size_t>(n)];
            // A repeated MISSION resets only these fields and the name; map, prev, subcamp and the
            // next entries keep what an earlier section gave them.
            m->video = 0;
            m->email = 0;
            m->question_flag = 0;
            m->video_name.clear();
            m->name = default_mission_name(n);
        } else if (w == u"NAME") {
            m->name = r.value();
        } else if (w == u"MAP") {
            m->map = r.file_name_value("map name");
        } else if (w == u"PREV") {
            m->prev = r.mission();
        } else if (w == u"SUBCAMP") {
            m->subcamp = r.integer();
        } else if (w == u"NEXT") {
            m->next[1] = r.mission();
            m->next_count = 1;
        } else if (w == u"FINISH") {
            m->next_count = 0;
        } else if (w == u"NEXTQ") {
            // The order is question, count, then pairs of answer and mission. With count 2, "yes 5
            // no 6" gives next[1] = 5 and next[2] = 6 beside answers[1] and answers[2].
            m->question_flag = 1;
            m->question = r.value();
            int32_t k = r.count("NEXTQ answer");
            m->next_count = k;
            for (int32_t i = 1; i <= k; ++i) {
                m->answers[static_cast<size_t>(i)] = r.value();
                m->next[static_cast<size_t>(i)] = r.mission();
            }
        } else if (w == u"NEXTM") {
            // Candidates are stored one place up, and the first is also copied to next[1] as the
            // default. Candidates 7, 8, 9 give next[1..4] = 7, 7, 8, 9 while next_count stays 1,
            // which is why campaign_next_mission accepts answers up to 4.
            int32_t k = r.count("NEXTM candidate");
            for (int32_t i = 1; i <= k; ++i) {
                int32_t c = r.mission();
                m->next[static_cast<size_t>(i + 1)] = c;
                if (i == 1) m->next[1] = c;
            }
            m->next_count = 1;
        } else if (w == u"VIDEO") {
            // Any number other than 1 switches the video off.
            m->video = r.integer() == 1;
        } else if (w == u"EMAIL") {
            m->email = r.integer() == 1;
        } else if (w == u"VIDEONAME") {
            m->video_name = r.file_name_value("video name");
        }
        // Other words are ignored.
    }
    table = std::move(t);
}

void load_campaign_missions(std::string_view code) {
    // The code becomes part of a path, so an unknown one is refused before the path is built.
    if (campaign_number(code) < 0) throw ECampaignError("Unknown campaign \"" + std::string(code) + "\"");
    const std::string name = resolve_data_path("Campaigns\\" + std::string(code) + "\\missions.dat");
    auto bytes = load_data_file(name);
    if (!bytes) throw ECampaignError(name + ": file not found");
    // campaign and campaign_code change only after the whole file has been read, so a failure
    // keeps the old campaign and its tree.
    tcampaign table;
    read_campaign_missions(*bytes, table, name);
    campaign = std::move(table);
    campaign_code = code;
    // The old nodes are named after the previous code and maps. Without a profile the tree then
    // stays empty, and in either case no save is current.
    free_campaign_saves();
    if (!current_profile_name().empty()) list_campaign_saves();
}

fs::path campaign_saves_folder() {
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    // The profile name is checked before it is joined to the path, so it cannot lead out of the
    // profiles folder.
    platform::require_plain_relative_name(profile, "profile");
    return platform::resolve_path(user_profiles_dir, profile + "\\CampaignSaves");
}

// ---- the save-name codec ----

char campaign_status_letter(uint8_t unbroken, uint8_t medals, uint8_t difficulty) {
    // The three values are packed into A..X: unbroken 0..1, medals 0..3, difficulty 1..3. Unbroken
    // 1, medals 2, difficulty 3 give 65 + 12 + 6 + 2 = 85, "U"; the highest values give 88, "X".
    return static_cast<char>(65 + 12 * unbroken + 3 * medals + (difficulty - 1));
}

std::string compose_campaign_save_name(const tcampsave& save) {
    // A node without a parent counts as the root, whose name is the bare code.
    if (!save.parent) return campaign_code;
    std::string name = campaign_code;
    if (valid_mission(save.mission)) name += campaign.missions[static_cast<size_t>(save.mission)].map;
    name += '-';
    // For a map named "03a", path {0, 2} and letter U, the part after the code is "03a-0$2$U".
    // decode_campaign_save_name reads exactly this form, so both must change together.
    for (int32_t e : save.path) name += std::to_string(e) + '$';
    name += campaign_status_letter(save.unbroken, save.medals, save.difficulty);
    return name;
}

std::optional<tcampsavename> decode_campaign_save_name(std::string_view rest) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length test covers the fixed positions read below, up to the character after an "a" or
    // "b".
    if (rest.size() < 5 || !digit(rest[0]) || !digit(rest[1])) return std::nullopt;
    tcampsavename out;
    out.mission = (rest[0] - '0') * 10 + (rest[1] - '0');
    size_t pos = 2;
    // The suffix shifts the mission number: "03a" is 3 + 4 = 7 and "02b" is 2 + 8 = 10. The sum is
    // range-checked afterwards, so "30a", which gives 34, is refused.
    if (rest[pos] == 'a') {
        out.mission += 4;
        ++pos;
    } else if (rest[pos] == 'b') {
        out.mission += 8;
        ++pos;
    }
    if (!valid_mission(out.mission) || pos >= rest.size() || rest[pos] != '-') return std::nullopt;
    ++pos;
    if (pos >= rest.size()) return std::nullopt;
    out.letter = rest.back();
    if (out.letter < 'A' || out.letter > 'X') return std::nullopt;
    std::string_view path = rest.substr(pos, rest.size() - 1 - pos);
    // Each element is digits followed by "$".
    while (!path.empty()) {
        size_t end = path.find('$');
        // At most nine digits are taken, so the largest value, 999999999, still fits an int32.
        if (end == std::string_view::npos || end == 0 || end > 9) return std::nullopt;
        int32_t value = 0;
        for (size_t i = 0; i < end; ++i) {
            if (!digit(path[i])) return std::nullopt;
            value = value * 10 + (path[i] - '0');
        }
        if (out.path.size() >= static_cast<size_t>(campaign_max_path)) return std::nullopt;
        out.path.push_back(value);
        path.remove_prefix(end + 1);
    }
    // An empty path belongs to the root alone, and the root has no file.
    if (out.path.empty()) return std::nullopt;
    return out;
}

// ---- the tree ----

void free_campaign_saves() {
    if (campaign_save_root) {
        // Only memory is released here; the files on disk stay.
        std::vector<tcampsave*> nodes = subtree_nodes(campaign_save_root);
        for (tcampsave* n : nodes) delete n;
    }
    campaign_save_root = nullptr;
    current_campaign_save = nullptr;
}

namespace {

tcampsave* new_root() {
    auto* root = new tcampsave;
    root->name = campaign_code;
    return root;
}

}  // namespace

// Finds the place by path: where one path is a prefix of the other, the search goes down a level;
// otherwise siblings stand with the highest number first. Inserting {1} among {2} and {0} passes
// {2} and stops at {0}, landing between them. A save must be inserted before those whose paths
// extend its own, since a later insert would put it below its descendant.
tcampsave* insert_campaign_save(int32_t mission, const std::vector<int32_t>& path, char letter) {
    if (!campaign_save_root) campaign_save_root = new_root();
    tcampsave* parent = campaign_save_root;
    tcampsave* node = parent->first_child;
    tcampsave* after = nullptr;
    while (node) {
        const size_t common = std::min(path.size(), node->path.size());
        size_t i = 0;
        while (i < common && path[i] == node->path[i]) ++i;
        if (i == common) {  // one is a prefix of the other
            parent = node;
            // `after` belongs to the level just left; kept, it would link the new node into the
            // wrong sibling list.
            after = nullptr;
            node = node->first_child;
        } else if (path[i] < node->path[i]) {
            after = node;
            node = node->next_sibling;
        } else {
            break;
        }
    }
    auto* save = new tcampsave;
    save->mission = mission;
    save->path = path;
    // Reverses campaign_status_letter: "U" is 20, so unbroken is 1 and 8 remains, giving
    // difficulty 8 % 3 + 1 = 3 and medals 8 / 3 = 2.
    int32_t v = letter - 65;
    save->unbroken = v / 12 == 1 ? 1 : 0;
    v %= 12;
    save->difficulty = static_cast<uint8_t>(v % 3 + 1);
    save->medals = static_cast<uint8_t>(v / 3);
    save->parent = parent;
    if (after) {
        save->next_sibling = after->next_sibling;
        after->next_sibling = save;
    } else {
        save->next_sibling = parent->first_child;
        parent->first_child = save;
    }
    // The name comes last because it is built from the fields above, and without the parent it
    // would be the bare code.
    save->name = compose_campaign_save_name(*save);
    return save;
}

tcampsave* list_campaign_saves() {
    free_campaign_saves();
    // The root is made before the folder is looked up, so an error there still leaves a valid tree
    // with no saves.
    campaign_save_root = new_root();
    const fs::path folder = campaign_saves_folder();
    const std::string code = campaign_code;

    struct Found {
        std::string name;
        std::time_t mtime;
    };
    std::vector<Found> found;
    const std::vector<platform::DirEntry> entries = platform::list_folder(folder);
    for (const char* ext : {".vtp", ".txt"}) {
        const std::string mask = code + "*" + ext;
        for (const auto& e : entries) {
            if (e.is_folder || !platform::wildcard_match(mask, e.name)) continue;
            if (found.size() >= kMaxListedSaves) {
                log_write(kLog, "Campaign saves: too many files, " + e.name + " left out");
                continue;
            }
            found.push_back({e.name, e.mtime});
        }
    }
    std::string newest;
    // Times are compared strictly, so among equal times the first file found wins. This runs
    // before the sort, while .vtp files still come before .txt files.
    std::time_t newest_time = std::numeric_limits<std::time_t>::min();
    for (const auto& f : found)
        if (newest.empty() || f.mtime > newest_time) {
            newest = f.name;
            newest_time = f.mtime;
        }
    // Sorting makes the order of the inserts independent of the order in which the folder lists
    // its files.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return compare_names(a.name, b.name) < 0; });

    tcampsave* result = nullptr;
    for (const auto& f : found) {
        // The code is cut off by length, whatever its letter case in the file name; min keeps
        // substr from throwing on a shorter name.
        std::string rest = f.name.substr(std::min(code.size(), f.name.size()));
        // The upper-case copy serves only to find the extension; `rest` keeps its own case, which
        // the decoder depends on.
        const std::string upper = platform::ascii_upper(rest);
        size_t ext = upper.find(".VTP");
        if (ext == std::string::npos) ext = upper.find(".TXT");
        if (ext != std::string::npos) rest.erase(ext, 4);
        if (size_t demo = rest.find("DEMO"); demo != std::string::npos) rest.erase(demo, 4);

        auto decoded = decode_campaign_save_name(rest);
        if (!decoded) {
            log_write(kLog, "Campaign saves: " + f.name + " skipped, the name does not decode");
            continue;
        }
        // A missing .snm file, one of the wrong size or a number out of range all mean 0, no
        // forced mission.
        int32_t forced = read_int_file(folder / (code + rest + ".snm")).value_or(0);
        if (!valid_mission(forced)) forced = 0;
        tcampsave* save = insert_campaign_save(decoded->mission, decoded->path, decoded->letter);
        save->forced_next = forced;
        // The save of the newest file is returned and not made current. If that file's name did
        // not decode, the result is nil.
        if (f.name == newest) result = save;
    }
    layout_campaign_tree();
    return result;
}

tcampsave* find_campaign_save(std::string_view name) {
    std::string_view bare = name;
    const size_t sep = bare.find_last_of("/\\");
    const size_t dot = bare.rfind('.');
    // A dot inside a folder part is not an extension and is left alone.
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep)) bare = bare.substr(0, dot);
    for (tcampsave* n = campaign_save_root; n; n = preorder_next(n, campaign_save_root))
        if (platform::iequals_ascii(n->name, bare)) return n;
    return nullptr;
}

int32_t campaign_next_mission(const tcampsave& save, int32_t answer) {
    // A forced mission wins over any answer; 0 as the result means there is no next mission.
    if (save.forced_next > 0) return save.forced_next;
    if (!valid_mission(save.mission) || answer < 1 || answer > 4) return 0;
    return campaign.missions[static_cast<size_t>(save.mission)].next[static_cast<size_t>(answer)];
}

tcampsave* new_campaign_save(tcampsave* parent, int32_t answer, uint8_t difficulty, int32_t forced_next,
                             uint8_t unbroken, uint8_t medals) {
    if (!parent || parent->path.size() >= static_cast<size_t>(campaign_max_path)) return nullptr;
    auto* save = new tcampsave;
    // The parent's forced mission comes first, then the table's choice for the answer; below a
    // parent with mission 0, such as the root, play starts at mission 1.
    if (parent->forced_next > 0)
        save->mission = parent->forced_next;
    else if (parent->mission != 0)
        save->mission = campaign_next_mission(*parent, answer);
    else
        save->mission = 1;
    save->forced_next = forced_next;
    save->path = parent->path;
    const tcampsave* first = parent->first_child;
    // New children go to the front, so the first child holds the latest number: after children
    // ending in 1 and 0 the next ends in 2. This also keeps the highest-first order that
    // insert_campaign_save expects.
    save->path.push_back(first && !first->path.empty() ? first->path.back() + 1 : 0);
    save->difficulty = difficulty;
    save->unbroken = unbroken;
    save->medals = medals;
    save->parent = parent;
    save->next_sibling = parent->first_child;
    parent->first_child = save;
    save->name = compose_campaign_save_name(*save);
    layout_campaign_tree();
    return save;
}

void remove_campaign_save(tcampsave* save) {
    if (!save || !save->parent) return;
    tcampsave* parent = save->parent;
    // The children take the save's place, in their order, before its next sibling.
    tcampsave* children = save->first_child;
    tcampsave* last = nullptr;
    // Only the links change: the lifted children keep their paths, names and files.
    for (tcampsave* c = children; c; c = c->next_sibling) {
        c->parent = parent;
        last = c;
    }
    if (children) {
        last->next_sibling = save->next_sibling;
        if (parent->first_child == save) {
            parent->first_child = children;
        } else {
            tcampsave* p = parent->first_child;
            while (p && p->next_sibling != save) p = p->next_sibling;
            if (p) p->next_sibling = children;
        }
        save->next_sibling = nullptr;
    } else {
        unlink_save(save);
    }
    // The files are found by the save's name, so they go before the node is deleted.
    delete_save_files(*save);
    forget_if_current(save);
    delete save;
    layout_campaign_tree();
}

void remove_campaign_save_branch(tcampsave* save) {
    if (!save) return;
    std::vector<tcampsave*> nodes = subtree_nodes(save);
    // Read before the loop, which may delete the node.
    const bool root = save->parent == nullptr;
    if (!root) unlink_save(save);
    // Backwards, children are deleted before their parents and the branch's top comes last. For
    // the root the loop stops there, so the root itself survives with an empty child list.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        tcampsave* n = *it;
        if (n == save && root) break;
        delete_save_files(*n);
        forget_if_current(n);
        delete n;
    }
    if (root) save->first_child = nullptr;
    layout_campaign_tree();
}

// Children are placed before their parent. Leaves get 0, 1, 2 and so on from left to right, and a
// parent sits midway between its first and last child. If A has leaves 0 and 1 and its sibling B
// is leaf 2, A lands at 0.5 and their parent at (0.5 + 2) / 2 = 1.25.
void layout_campaign_tree() {
    tcampsave* root = campaign_save_root;
    if (!root) return;
    double counter = 0;
    tcampsave* n = root;
    for (;;) {
        while (n->first_child) n = n->first_child;
        n->position = counter;
        n->row = n->mission;
        counter += 1;
        for (;;) {
            // Reached both by a root without children, which gets position 0, and after the climb
            // from the last leaf.
            if (n == root) return;
            if (n->next_sibling) {
                n = n->next_sibling;
                break;
            }
            n = n->parent;
            const tcampsave* last = n->first_child;
            while (last->next_sibling) last = last->next_sibling;
            n->position = (n->first_child->position + last->position) / 2;
            n->row = n->mission;
        }
    }
}

tcampsave* find_campaign_save_at(int32_t mission, double x) {
    // Each node covers a width of one, left edge included and right edge not: position 0.5 matches
    // x from 0.5 to just under 1.5. Positions and rows are those of the last layout_campaign_tree.
    for (tcampsave* n = campaign_save_root; n; n = preorder_next(n, campaign_save_root))
        if (n->row == mission && n->position <= x && x < n->position + 1) return n;
    return nullptr;
}

std::optional<int32_t> read_int_file(const fs::path& path) {
    try {
        auto bytes = platform::read_file(path);
        // Exactly four bytes are expected; any other size counts as no value, just like a missing
        // file or a read error.
        if (!bytes || bytes->size() != 4) return std::nullopt;
        return load_i32le(bytes->data());
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

void write_int_file(const fs::path& path, int32_t value) {
    std::string bytes(4, '\0');
    // The bytes are little-endian, matching load_i32le in read_int_file, so negative numbers
    // survive the round trip.
    store_u32le(bytes.data(), static_cast<uint32_t>(value));
    std::error_code ec;
    fs::remove(path, ec);
    platform::write_file_atomic(path, bytes);
}

tcampsave* campaign_victory(uint8_t difficulty, const tzuvevalue& gained_medals, bool saved_and_loaded,
                            const fs::path& output_file) {
    // Without a current save there is nothing to attach a new one to, so at most the state is
    // written to the given file.
    if (!current_campaign_save) {
        if (!output_file.empty()) write_campaign_state(output_file, 0, true);
        return nullptr;
    }
    int32_t medals = gained_medals.type == zuve_list ? gained_medals.word : get_var_int(gained_medals);
    // The status letter has room for 0..3 only: 4 medals would add 12, the same as the unbroken
    // flag.
    medals = std::clamp(medals, 0, 3);
    // The node comes first because the state file is named after it. A game that was saved and
    // loaded does not count as unbroken.
    tcampsave* save = new_campaign_save(current_campaign_save, campaign_answer, difficulty, 0,
                                        saved_and_loaded ? 0 : 1, static_cast<uint8_t>(medals));
    if (!save) {
        log_write(kLog, "Campaign save: the path below " + current_campaign_save->name + " is full");
        return nullptr;
    }
    fs::path folder;
    try {
        folder = campaign_saves_folder();
        platform::create_folders(folder);
        write_campaign_state(folder / (save->name + ".txt"), 0, true);
    } catch (...) {
        // No save without its state: the node goes again.
        unlink_save(save);
        delete save;
        layout_campaign_tree();
        throw;
    }
    // Set only once the state file is written, so a failed write leaves the previous save current.
    current_campaign_save = save;
    if (pending_answer_flag) {
        // A temporary save with only the mission set, so the lookup goes through the table's entry
        // for that answer.
        tcampsave chosen;
        chosen.mission = save->mission;
        save->forced_next = campaign_next_mission(chosen, pending_answer);
        pending_answer_flag = false;
        pending_answer = 0;
        // The forced mission is not part of the save's name, so it gets a file of its own, which
        // list_campaign_saves reads back.
        write_int_file(folder / (save->name + ".snm"), save->forced_next);
    }
    return save;
}

}  // namespace vnta
