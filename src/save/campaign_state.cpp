/*
 * Keeps two slots of campaign state, each a table of variables and a table of character chains,
 * and turns them into keyword text and back. The save functions copy values and living units into
 * a slot, the load and get functions copy them out. Writing builds the whole text in memory, then
 * stores it plain or packed; reading clears the slot and fills it word by word. Writer and reader
 * share keywords, word order and the list depth limit, so a change to one needs the matching
 * change in the other.
 */
#include "save/campaign_state.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "base/text_file.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign_codes.hpp"
#include "sim/experience.hpp"
#include "world/multi_def.hpp"
#include "zuve/sorted_name_list.hpp"

namespace vnta {

namespace fs = std::filesystem;

std::array<tcampaignstate, 2> campaign_state;
// The hook by which save_campaign_characters freezes a face. The default takes a record of the
// unit's present portrait; it gives null for a unit without a portrait or portrait type, and the
// entry then gets gallery mode 0.
std::function<std::shared_ptr<const tportretrecord>(const tclovek& person)> campaign_portrait_of =
    [](const tclovek& person) -> std::shared_ptr<const tportretrecord> {
    if (!person.portrait || !person.portrait->type) return nullptr;
    return std::make_shared<const tportretrecord>(person.portrait->ToRecord());
};

// Decides which names are the same key: names that compare_names finds equal share one entry, so
// saving under the second replaces the value stored under the first.
bool CampaignNameLess::operator()(std::string_view a, std::string_view b) const { return compare_names(a, b) < 0; }

namespace {

constexpr uint8_t kLog = log_channel_used_files;
// Shared by write_value, read_value and nested_too_deep, which all refuse a list at depth 256, so
// lists may stand at depths 0 to 255. It also bounds the recursion on a damaged file.
constexpr int32_t kMaxListDepth = 256;

// The functions that report failure by false call this outside their try blocks, so a wrong slot
// number still throws there.
tcampaignstate& slot_state(int32_t slot) {
    if (slot < 0 || slot > 1) throw ECampaignError("Campaign state slot " + std::to_string(slot) + " does not exist");
    return campaign_state[static_cast<size_t>(slot)];
}

// ---- writing: the keyword writer's layout, into memory ----

class TextOut {
public:
    // The indent goes out with the first word of a line, not at eol, so an indent or unindent
    // called after eol still shapes the line that follows.
    void word(std::string_view text) {
        if (at_line_start_) {
            out_ += indent_;
            at_line_start_ = false;
        } else {
            out_ += ' ';
        }
        out_ += quote_word(text);
    }
    void integer(int32_t v) { word(std::to_string(v)); }
    void eol() {
        out_ += "\r\n";
        at_line_start_ = true;
    }
    void line(std::string_view text) {
        word(text);
        eol();
    }
    void indent(size_t n) { indent_.append(n, ' '); }
    // Stops at an empty indent; the sizes are unsigned, and a plain subtraction would wrap round
    // to a huge length.
    void unindent(size_t n) { indent_.resize(indent_.size() >= n ? indent_.size() - n : 0); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
    std::string indent_;
    bool at_line_start_ = true;
};

// The escaped form of a string: a backslash and a letter for the backslash, CR, LF, tab, NUL,
// byte 26 and the ampersand, the other bytes as they are.
constexpr std::string_view escaped_bytes = std::string_view("\\\r\n\t\0\x1A&", 7);
// Runs parallel to escaped_bytes: tab, at index 3 there, is written with the t at index 3 here, so
// both must keep the same order and length. The explicit 7 above is needed because the NUL would
// otherwise end that view after four bytes.
constexpr std::string_view escape_letters = "\\rnt0za";

// substr(1) leaves out the backslash: alone it needs no escape, since an S word is taken as it
// stands and only E words go through unescape_text.
bool needs_escape(std::string_view text) { return text.find_first_of(escaped_bytes.substr(1)) != std::string_view::npos; }

// Once a string takes this form its backslashes are doubled too: R&D becomes R\aD, and a backslash
// before an n would otherwise come back as a line feed.
std::string escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const size_t k = escaped_bytes.find(c);
        if (k == std::string_view::npos) {
            out += c;
        } else {
            out += '\\';
            out += escape_letters[k];
        }
    }
    return out;
}

// The string of an escaped form; nothing when an escape is unknown or cut short.
std::optional<std::string> unescape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        const size_t k = escape_letters.find(text[i]);
        if (k == std::string_view::npos) return std::nullopt;
        out += escaped_bytes[k];
    }
    return out;
}

// A value's words on the current line, the line's end, and for a list its items on lines of
// their own two blanks deeper.
void write_value(TextOut& out, const tzuvevalue& v, int32_t depth) {
    switch (v.type) {
        case zuve_integer:
            out.word("I");
            out.integer(v.word);
            break;
        case zuve_real:
            out.word("R");
            out.word(real_to_text(v.payload.real));
            break;
        case zuve_reference:
            out.word("A");
            out.integer(v.scope);
            out.integer(v.word);
            break;
        case zuve_string: {
            const std::string text = v.payload.string ? std::string(v.payload.string->bytes()) : std::string();
            // A plain word reads back tabs and line breaks as blanks, and an ampersand may join the
            // quote after it: such a string goes in the escaped form.
            if (needs_escape(text)) {
                out.word("E");
                out.word(escape_text(text));
            } else {
                out.word("S");
                out.word(text);
            }
            break;
        }
        case zuve_list: {
            // campaign_state_text builds everything before write_campaign_state touches a file, so
            // this throw leaves the save on disk as it was.
            if (depth >= kMaxListDepth) throw EInOutError("Campaign variable nested deeper than 256 lists");
            out.word("L");
            // The count must equal the number of linked items, because read_value takes exactly
            // that many. A list of 1 and 2 gives L 2 here, then I 1 and I 2 on lines of their own.
            out.integer(v.word);
            out.eol();
            out.indent(2);
            for (const tzuvelistitem* item = v.payload.first; item; item = item->next) write_value(out, item->value, depth + 1);
            out.unindent(2);
            // Returns past the common eol below: the last item has already ended its line, and an
            // empty list ended it after the count.
            return;
        }
        default:
            out.word("-");
            break;
    }
    out.eol();
}

// The portrait record through the portrait composer's writer.
class PortretOut final : public tportretwriter {
public:
    explicit PortretOut(TextOut& out) : out_(out) {}
    void word(std::string_view text) override { out_.word(text); }
    void eol() override { out_.eol(); }
    void indent(int32_t n) override { out_.indent(static_cast<size_t>(n)); }
    void unindent(int32_t n) override { out_.unindent(static_cast<size_t>(n)); }

private:
    TextOut& out_;
};

void write_portret(TextOut& out, const tportretrecord& r) {
    PortretOut w(out);
    write_portret_record(r, w);
}

// An entry that is not defined is the one word DEAD and still counts in the chain's length. Side,
// dir and hp are not written; read_define gives them fixed values.
void write_entry(TextOut& out, const tcharacterlist& e) {
    if (!e.defined) {
        out.line("DEAD");
        return;
    }
    const thumancreate& p = e.person;
    out.line("DEFINE");
    out.indent(2);
    out.word("NAME");
    out.line(p.name);
    out.word("HUMAN");
    out.integer(p.sex);
    out.integer(p.class_);
    out.integer(p.head.nation);
    out.eol();
    out.word("ATTR");
    out.integer(p.attributes[0]);
    out.integer(p.attributes[1]);
    out.eol();
    out.word("SKILLS");
    for (size_t i = 0; i < 4; ++i) {
        out.integer(p.base_skills[i]);
        out.integer(p.skill_extra[i]);
    }
    out.eol();
    out.word("LAST_MISSION");
    out.integer(e.last_mission);
    out.eol();
    out.word("CHAR");
    // A speaker of 0 goes out as an empty word, which read_define takes as 0; the word must be
    // there, as the two numbers after it are read by position.
    out.word(p.speaker ? std::string(1, p.speaker) : std::string());
    out.integer(p.importance);
    out.integer(p.aggressivity);
    out.eol();
    out.word("RANDSEED");
    out.integer(p.face_seed);
    out.eol();
    out.word("VOICE");
    out.integer(e.voice);
    // Mode 2 without a stored portrait falls through to RANDFACE and so reads back as mode 0.
    if (p.gallery_mode == 2 && e.portrait) {
        write_portret(out, *e.portrait);
    } else if (p.gallery_mode == 1) {
        out.word("GALLERY");
        out.word(p.gallery);
        out.integer(p.face);
        out.eol();
    } else {
        out.line("RANDFACE");
    }
    out.unindent(2);
    out.line("END_OF_DEFINE");
}

// ---- reading ----

class StateReader {
public:
    explicit StateReader(std::string text) { soubor_open_text(f_, std::move(text)); }

    // The next word; the end word at the end of the file.
    const std::string& word() {
        // The reference handed out is to word_, which the next read overwrites; a caller that
        // reads on must copy the word first.
        soubor_read_word(f_, word_);
        return word_;
    }
    bool at_end() const { return is_end_word(word_); }
    // A word that must be there.
    const std::string& value() {
        word();
        if (at_end()) fail("the file ends early");
        return word_;
    }
    int32_t integer() {
        value();
        return text_to_int(word_);
    }
    double real() {
        value();
        return text_to_real(word_);
    }
    // A hexadecimal word: each digit adds, other characters are skipped.
    int32_t hex() {
        value();
        uint32_t v = 0;
        for (char c : word_) {
            if (c >= '0' && c <= '9') v = v * 16 + static_cast<uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F') v = v * 16 + static_cast<uint32_t>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<uint32_t>(c - 'a' + 10);
        }
        return static_cast<int32_t>(v);
    }
    const std::string& current() const { return word_; }
    tsoubor& file() { return f_; }
    bool is(std::string_view keyword) const { return platform::iequals_ascii(word_, keyword); }
    [[noreturn]] void fail(const std::string& why) const {
        throw ECampaignError("line " + std::to_string(f_.word_line) + ": " + why);
    }

private:
    tsoubor f_;
    std::string word_;
};

void read_value(StateReader& r, tzuvevalue& v, int32_t depth) {
    // Copied, because the reads below overwrite the reader's word. Only the first letter decides,
    // in either case; for an empty word type[0] is NUL, which ends in the default branch.
    const std::string type = r.value();
    switch (platform::ascii_upper(type[0])) {
        case 'I':
            set_var_int(v, r.integer());
            break;
        case 'R':
            set_var_real(v, r.real());
            break;
        case 'A': {
            // Two statements, not two arguments: the order in which a call evaluates its arguments
            // is not fixed, and the scope comes before the index in the file.
            int32_t scope = r.integer();
            int32_t index = r.integer();
            set_var_reference(v, static_cast<int8_t>(scope), index);
            break;
        }
        case 'S':
            set_var_text(v, r.value());
            break;
        case 'E': {
            const std::optional<std::string> text = unescape_text(r.value());
            if (!text) r.fail("damaged escape in a string");
            set_var_text(v, *text);
            break;
        }
        case 'L': {
            if (depth >= kMaxListDepth) r.fail("lists nested deeper than 256 levels");
            int32_t n = r.integer();
            if (n < 0) r.fail("negative list count");
            set_var_empty_list(v);
            tzuvelistitem* last = nullptr;
            // Items are read one by one: a count beyond what the file holds meets its end.
            for (int32_t i = 0; i < n; ++i) {
                // The item is linked and counted before its value is read. If that read throws, v
                // already holds each item made so far and its count matches the chain.
                tzuvelistitem* item = new_list_item();
                if (last)
                    last->next = item;
                else
                    v.payload.first = item;
                last = item;
                ++v.word;
                read_value(r, item->value, depth + 1);
            }
            break;
        }
        default:
            finalize_var(v);
            break;
    }
}

// The record through the portrait composer's reader; the face type's name is kept as read and
// must be a plain name.
tportretrecord read_portret(StateReader& r) {
    tportretrecord rec;
    try {
        rec = read_portret_record(r.file(), false);
    } catch (const EXicht& e) {
        r.fail(e.what());
    } catch (const EConvertError& e) {
        r.fail(e.what());
    }
    if (!platform::is_plain_relative_name(rec.face_type)) r.fail("face type \"" + rec.face_type + "\" is no plain name");
    return rec;
}

// Keywords may come in any order; a repeated one overwrites the earlier value and a missing one
// leaves the start value. If the file ends before END_OF_DEFINE, value() throws. Experience is set
// to 1 so that get_campaign_character treats the stored levels as including those gained by
// experience.
tcharacterlist read_define(StateReader& r) {
    tcharacterlist e;
    e.defined = 1;
    thumancreate& p = e.person;
    p.gallery_mode = 0;
    p.experience = 1;
    p.head.id = 0;
    p.head.side = 1;
    p.head.dir = 0;
    p.head.hp = 1000;
    for (;;) {
        r.value();
        if (r.is("END_OF_DEFINE")) break;
        if (r.is("NAME")) {
            p.name = r.value();
        } else if (r.is("HUMAN")) {
            p.sex = static_cast<uint8_t>(r.integer());
            p.class_ = static_cast<uint8_t>(r.integer());
            p.head.nation = static_cast<uint8_t>(r.integer());
        } else if (r.is("ATTR")) {
            p.attributes[0] = r.integer();
            p.attributes[1] = r.integer();
        } else if (r.is("SKILLS")) {
            for (size_t i = 0; i < 4; ++i) {
                p.base_skills[i] = r.integer();
                p.skill_extra[i] = r.integer();
            }
        } else if (r.is("LAST_MISSION")) {
            e.last_mission = r.integer();
        } else if (r.is("CHAR")) {
            const std::string letter = r.value();
            p.speaker = letter.empty() ? '\0' : letter[0];
            p.importance = static_cast<uint8_t>(r.integer());
            p.aggressivity = r.integer();
        } else if (r.is("PORTRET")) {
            p.gallery_mode = 2;
            e.portrait = std::make_shared<const tportretrecord>(read_portret(r));
        } else if (r.is("GALLERY")) {
            p.gallery_mode = 1;
            p.gallery = r.value();
            if (!platform::is_plain_relative_name(p.gallery)) r.fail("gallery \"" + p.gallery + "\" is no plain name");
            p.face = r.integer();
        } else if (r.is("RANDFACE")) {
            p.gallery_mode = 0;
        } else if (r.is("RANDSEED")) {
            p.face_seed = r.integer();
        } else if (r.is("VOICE")) {
            e.voice = static_cast<uint8_t>(r.integer());
        }
        // Other words are skipped.
    }
    p.last_mission = static_cast<uint8_t>(e.last_mission);
    return e;
}

// The end of the file between sections counts as END. Inside a section value() throws instead, and
// read_campaign_state_text then empties the slot. Both sections are optional, and a count of 0 or
// less reads no entries.
void read_state(StateReader& r, tcampaignstate& s) {
    for (;;) {
        r.word();
        if (r.at_end() || r.is("END")) return;
        if (r.is("VARIABLES")) {
            int32_t n = r.integer();
            for (int32_t i = 0; i < n; ++i) {
                std::string name = r.value();
                // The value is read into a local holder and moved into the table only when
                // complete; a name that occurs twice keeps the later value.
                ZuveValueHolder v;
                read_value(r, v.v, 0);
                s.variables[std::move(name)] = std::move(v);
            }
        } else if (r.is("CHARACTERS")) {
            int32_t n = r.integer();
            for (int32_t i = 0; i < n; ++i) {
                std::string name = r.value();
                // A chain stored under the first name is filed under the second. The match is
                // exact in case, unlike the keywords; if the file has both names, the later chain
                // replaces the earlier.
                if (name == "Vella") name = "Corrington";
                int32_t count = r.integer();
                std::vector<tcharacterlist> chain;
                // j moves on only at DEAD or DEFINE, so stray words do not use up the count: with
                // a count of 2, the words DEAD, X and a DEFINE block give two entries.
                for (int32_t j = 0; j < count;) {
                    r.value();
                    if (r.is("DEAD")) {
                        chain.emplace_back();
                        ++j;
                    } else if (r.is("DEFINE")) {
                        chain.push_back(read_define(r));
                        ++j;
                    }
                    // Other words between entries are skipped.
                }
                s.characters[std::move(name)] = std::move(chain);
            }
        }
        // Other words between sections are skipped.
    }
}

// Compares whole path elements, so a folder Profiles2 is not inside Profiles, as it would be by
// text prefix. Normalizing first resolves "..", so a path that climbs out that way is not inside
// either. The profiles folder itself counts as inside.
bool inside_profiles_folder(const fs::path& path) {
    if (user_profiles_dir.empty()) return false;
    const fs::path base = fs::absolute(user_profiles_dir).lexically_normal();
    const fs::path p = fs::absolute(path).lexically_normal();
    auto b = base.begin();
    auto i = p.begin();
    for (; b != base.end(); ++b, ++i) {
        if (b->empty()) continue;  // a trailing separator
        if (i == p.end() || !platform::iequals_ascii(b->string(), i->string())) return false;
    }
    return true;
}

}  // namespace

void clear_campaign_state(int32_t slot) {
    tcampaignstate& s = slot_state(slot);
    s.variables.clear();
    s.characters.clear();
}

// The reader relies on the count before each section and chain. One variable x holding 5 and no
// characters gives VARIABLES 1, then x I 5 indented by two, CHARACTERS 0 and END, each on its own
// line.
std::string campaign_state_text(int32_t slot) {
    const tcampaignstate& s = slot_state(slot);
    TextOut out;
    out.word("VARIABLES");
    out.integer(static_cast<int32_t>(s.variables.size()));
    out.eol();
    out.indent(2);
    for (const auto& [name, value] : s.variables) {
        out.word(name);
        write_value(out, value.v, 0);
    }
    out.unindent(2);
    out.word("CHARACTERS");
    out.integer(static_cast<int32_t>(s.characters.size()));
    out.eol();
    out.indent(2);
    for (const auto& [name, chain] : s.characters) {
        out.word(name);
        out.integer(static_cast<int32_t>(chain.size()));
        out.eol();
        out.indent(2);
        for (const auto& e : chain) write_entry(out, e);
        out.unindent(2);
    }
    out.unindent(2);
    out.line("END");
    return out.take();
}

// False means the slot is empty, not partly filled, and the reason is logged. Only Exception and
// its descendants are handled so; anything else passes to the caller.
bool read_campaign_state_text(std::string_view text, int32_t slot) {
    tcampaignstate& s = slot_state(slot);
    s.variables.clear();
    s.characters.clear();
    try {
        StateReader r{std::string(text)};
        read_state(r, s);
        return true;
    } catch (const Exception& e) {
        s.variables.clear();
        s.characters.clear();
        log_write(kLog, std::string("Campaign state not read: ") + e.what());
        return false;
    }
}

void write_campaign_state(const fs::path& path, int32_t slot, bool pack) {
    const std::string text = campaign_state_text(slot);
    if (!pack || !inside_profiles_folder(path)) {
        platform::write_file_atomic(path, text);
        return;
    }
    const fs::path folder = path.parent_path();
    const std::string name = path.stem().string();
    const fs::path temp = folder / "temp";
    std::error_code ec;
    // Clears a temp folder left by an earlier run, so the pack is built from this text alone.
    // Errors of the removals go into ec and are not reported.
    fs::remove_all(temp, ec);
    bool built = false;
    try {
        platform::create_folders(temp);
        platform::write_file_atomic(temp / (name + ".txt"), text);
        TPak pak("campaignsavepak", temp.string(), "|" + (folder / name).string(), false, true, true);
        built = pak.Build(false);
    } catch (...) {
        fs::remove_all(temp, ec);
        throw;
    }
    fs::remove_all(temp, ec);
    if (!built) throw EInOutError("Cannot write the campaign state " + (folder / (name + ".vtp")).string());
    // Comes last: an older plain text is deleted only once the pack has been built, so a failed
    // build does not cost the earlier save.
    fs::remove(folder / (name + ".txt"), ec);
}

bool read_campaign_state(const fs::path& path, int32_t slot) {
    clear_campaign_state(slot);
    const fs::path folder = path.parent_path();
    const std::string name = path.stem().string();
    std::optional<std::string> text;
    try {
        // The pack wins when both forms exist, whatever extension path has. Inside it the text is
        // looked up by the save's name plus .txt, as write_campaign_state named it, so a .vtp file
        // cannot simply be renamed.
        if (platform::file_exists(folder / (name + ".vtp"))) {
            TPak pak("campaignsavepak", "", "|" + (folder / name).string());
            text = pak.LoadFile(name + ".txt");
        } else {
            text = platform::read_file(path);
        }
    } catch (const Exception& e) {
        log_write(kLog, std::string("Campaign state not read: ") + e.what());
        return false;
    }
    if (!text) {
        log_write(kLog, "Campaign state not found: " + path.string());
        return false;
    }
    return read_campaign_state_text(*text, slot);
}

std::string campaign_start_file(std::string_view code) { return "Campaigns\\" + std::string(code) + "\\Start.txt"; }

// Slot 1 is cleared even for an unknown code. The code must be in camp_names before it becomes
// part of a file path; an unknown code, no file and unreadable text all give false.
bool read_campaign_start(std::string_view code) {
    clear_campaign_state(1);
    if (campaign_number(code) < 0) return false;
    auto text = load_data_file(campaign_start_file(code));
    return text && read_campaign_state_text(*text, 1);
}

// ---- variables ----

namespace {

// Whether a list at `depth` or below it lies deeper than the state file holds.
bool nested_too_deep(const tzuvevalue& v, int32_t depth) {
    if (v.type != zuve_list) return false;
    if (depth >= kMaxListDepth) return true;
    for (const tzuvelistitem* item = v.payload.first; item; item = item->next)
        if (nested_too_deep(item->value, depth + 1)) return true;
    return false;
}

}  // namespace

// save_campaign_variable does not make this test itself; a value stored in spite of it makes
// campaign_state_text throw.
bool campaign_value_storable(const tzuvevalue& value) { return !nested_too_deep(value, 0); }

// Returns whether the name was there before, not whether the save worked; the value is stored in
// both cases.
bool save_campaign_variable(std::string_view name, const tzuvevalue& value, int32_t slot) {
    auto& vars = slot_state(slot).variables;
    auto it = vars.find(name);
    const bool existed = it != vars.end();
    if (!existed) it = vars.emplace(std::string(name), ZuveValueHolder()).first;
    copy_var(it->second.v, value);
    return existed;
}

bool load_campaign_variable(std::string_view name, tzuvevalue& value, int32_t slot) {
    const auto& vars = slot_state(slot).variables;
    auto it = vars.find(name);
    if (it == vars.end()) return false;
    copy_var(value, it->second.v);
    return true;
}

bool campaign_variable_exists(std::string_view name, int32_t slot) {
    const auto& vars = slot_state(slot).variables;
    return vars.find(name) != vars.end();
}

bool delete_campaign_variable(std::string_view name, int32_t slot) {
    auto& vars = slot_state(slot).variables;
    auto it = vars.find(name);
    if (it == vars.end()) return false;
    vars.erase(it);
    return true;
}

// ---- characters ----

bool save_campaign_characters(std::string_view name, const std::vector<int32_t>& units, int32_t slot) {
    // The new chain replaces the stored one whole. Units that are missing, no persons or at hp 0
    // are left out, not stored as DEAD. If none remain, the name is stored with an empty chain,
    // for which campaign_character_exists still gives true.
    std::vector<tcharacterlist> chain;
    for (int32_t id : units) {
        const tclovek* u = unit_by_id(id);
        if (!u || u->kind != kind_person || u->hp == 0) continue;
        tcharacterlist e;
        e.defined = 1;
        thumancreate& p = e.person;
        p.head.nation = u->nation;
        p.head.side = u->side;
        p.head.dir = u->dir;
        p.head.hp = 1000;
        p.name = u->name;
        p.sex = u->sex;
        p.class_ = u->class_;
        p.importance = static_cast<uint8_t>(u->importance);
        p.face_seed = u->face_seed;
        // The unit's arrays are read from index 1, the person's from 0: attributes 1 and 2 become
        // 0 and 1, skills 1 to 4 become 0 to 3.
        p.attributes = {u->attributes[1], u->attributes[2]};
        for (size_t i = 0; i < 4; ++i) {
            p.base_skills[i] = u->skills[i + 1];
            p.skill_extra[i] = u->experience[i + 1];
        }
        // Marks skill_extra as experience whose levels are already part of base_skills;
        // get_campaign_character subtracts them because of this flag.
        p.experience = 1;
        e.last_mission = u->last_mission;
        p.last_mission = u->last_mission;
        p.aggressivity = u->aggressivity;
        p.speaker = u->speaker;
        e.voice = u->voice;
        if (u->gallery_mode == 1) {
            p.gallery_mode = 1;
            p.gallery = u->gallery;
            p.face = u->face;
        } else {
            // A random or given face is frozen as a copy of the current portrait.
            if (u->portrait && campaign_portrait_of) e.portrait = campaign_portrait_of(*u);
            p.gallery_mode = e.portrait ? 2 : 0;
        }
        chain.push_back(std::move(e));
    }
    auto& chars = slot_state(slot).characters;
    auto it = chars.find(name);
    const bool existed = it != chars.end();
    if (existed)
        it->second = std::move(chain);
    else
        chars.emplace(std::string(name), std::move(chain));
    return existed;
}

bool delete_campaign_characters(std::string_view name, int32_t slot) {
    auto& chars = slot_state(slot).characters;
    auto it = chars.find(name);
    if (it == chars.end()) return false;
    chars.erase(it);
    return true;
}

// True also for a chain that is empty or holds just DEAD entries; campaign_character_count tells
// how many can be fetched.
bool campaign_character_exists(std::string_view name, int32_t slot) {
    const auto& chars = slot_state(slot).characters;
    return chars.find(name) != chars.end();
}

int32_t campaign_character_count(std::string_view name, int32_t slot) {
    const auto& chars = slot_state(slot).characters;
    auto it = chars.find(name);
    if (it == chars.end()) return 0;
    int32_t n = 0;
    for (const auto& e : it->second) n += e.defined ? 1 : 0;
    return n;
}

// n counts from 1 over the defined entries: in a chain of defined, DEAD, defined, n = 2 gives the
// third. The pointer leads into the slot and dangles once the chain is replaced or deleted or the
// slot is cleared.
const tcharacterlist* campaign_character_entry(std::string_view name, int32_t n, int32_t slot) {
    const auto& chars = slot_state(slot).characters;
    auto it = chars.find(name);
    if (it == chars.end() || n < 1) return nullptr;
    for (const auto& e : it->second)
        if (e.defined && --n == 0) return &e;
    return nullptr;
}

// The entry stays in the slot and may be fetched again. On false the request is untouched; on true
// head.side is still as the caller set it.
bool get_campaign_character(std::string_view name, thumancreate& request, int32_t n, int32_t slot) {
    const tcharacterlist* e = campaign_character_entry(name, n, slot);
    if (!e) return false;
    const thumancreate& p = e->person;
    request.head.id = 0;
    request.head.ident.clear();
    // The stored dir is not used; each successful call takes a draw from random_stream_14, which
    // shifts the draws that follow.
    request.head.dir = static_cast<uint8_t>(random_stream_14(6));
    request.head.nation = p.head.nation;
    request.head.hp = 1000;
    request.name = p.name;
    request.sex = p.sex;
    request.class_ = p.class_;
    request.importance = p.importance;
    request.face_seed = p.face_seed;
    request.gallery_mode = p.gallery_mode;
    if (p.gallery_mode == 1) {
        request.gallery = p.gallery;
        request.face = p.face;
    } else {
        request.gallery.clear();
        request.face = 0;
    }
    // A stored portrait comes back as it was.
    request.portrait = p.gallery_mode == 2 ? e->portrait : nullptr;
    request.experience = p.experience;
    request.last_mission = static_cast<uint8_t>(e->last_mission);
    request.attributes = p.attributes;
    request.base_skills = p.base_skills;
    request.skill_extra = p.skill_extra;
    // An entry holds each skill's level and experience; a person made from experience counts it
    // above the basic level. The basic level is the stored level less the levels the experience
    // gives, so the person comes back at the level stored (not at that level plus the experience).
    if (p.experience) {
        const auto& t = experience_thresholds[multiplayer ? 1 : 0];
        for (size_t i = 0; i < 4; ++i) {
            int32_t gained = 0;
            while (gained < skill_level_max && p.skill_extra[i] >= t[static_cast<size_t>(gained + 1)]) ++gained;
            // With a stored level of 5 and experience worth 2 levels the base becomes 3, and 3 + 2
            // gives 5 again. More gained levels than stored ones give 0, not a negative base.
            request.base_skills[i] = std::max(std::min(p.base_skills[i], skill_level_max) - gained, 0);
        }
    }
    request.aggressivity = p.aggressivity;
    request.speaker = p.speaker;
    request.vehicle = nullptr;
    request.crawl = 0;
    return true;
}

}  // namespace vnta
