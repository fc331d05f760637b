/*
 * Parses the interface layout and colour texts into global tables and answers lookups by name. A
 * load function fetches the whole file and hands it to its reader, which draws lines from a
 * LineReader and stores each entry once it is complete. An error thrown midway therefore leaves
 * the entries stored before it in place. Colour lookups choose the value by the side that
 * interface_style stands for. Saving turns the colour tables back into the text form that the
 * reader accepts, so the two must change together.
 */
#include "gfx/ui_definitions.hpp"

#include <charconv>
#include <optional>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/pak.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

int32_t interface_style = 1;
tnamed_table<tlayout_entry> layout_table;
tnamed_table<TColorParam> colour_table;
std::array<TColorParam, 256> palette_table;

// Style 5 gives 4 % 3 + 1 = 2. Adding 3 before the second remainder keeps negative styles within
// 1..3 as well: -1 gives (-2 + 3) % 3 + 1 = 2.
int32_t interface_side(int32_t style) { return style == 0 ? 0 : ((style - 1) % 3 + 3) % 3 + 1; }

// The size before the insertion is the position the new item will get. If the lower-cased name is
// known, emplace changes nothing and yields the old position, so the item keeps its first spelling
// and its place. Appending to a deque does not move existing items, which keeps references from
// find valid.
template <typename Value>
void tnamed_table<Value>::set(std::string_view name, const Value& value) {
    const auto [it, added] = index_.emplace(platform::ascii_lower(name), items_.size());
    if (added) {
        items_.push_back(Item{std::string(name), value});
    } else {
        items_[it->second].value = value;
    }
}

template <typename Value>
const Value* tnamed_table<Value>::find(std::string_view name) const {
    const auto it = index_.find(platform::ascii_lower(name));
    return it == index_.end() ? nullptr : &items_[it->second].value;
}

// Both containers must be emptied together, because the index holds positions in the list.
// References handed out by find end here.
template <typename Value>
void tnamed_table<Value>::clear() {
    items_.clear();
    index_.clear();
}

// The member templates are defined in this source file, so a table of another value type needs its
// own instantiation here to link.
template class tnamed_table<tlayout_entry>;
template class tnamed_table<TColorParam>;

namespace {

// The lines of a text (ended by CR LF, LF or CR), numbered from 1.
class LineReader {
public:
    // Holds views only: the text and the file name must outlive the reader and the lines it
    // returns.
    LineReader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

    bool at_end() const { return pos_ >= text_.size(); }
    int32_t line() const { return line_; }
    std::string_view file() const { return file_; }

    std::optional<std::string_view> next() {
        if (at_end()) return std::nullopt;
        size_t end = pos_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
        const std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end;
        // CR LF counts as one line end, so it does not produce an empty line in between. A line
        // end at the very end of the text adds no further line.
        if (pos_ < text_.size()) pos_ += (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
        ++line_;
        return line;
    }

    // Reports the number of the line returned last, since next() counts a line as it hands it out.
    [[noreturn]] void fail(std::string_view entry, std::string_view what) const {
        std::string message = std::string(file_) + ", line " + std::to_string(line_);
        if (!entry.empty()) message += ", entry \"" + std::string(entry) + "\"";
        throw EUIDefinitionError(message + ": " + std::string(what));
    }

    // The next line that is not blank, which must begin with `count` decimal integers; the rest
    // of the line is ignored.
    template <size_t N>
    std::array<int32_t, N> numbers(std::string_view entry, std::string_view what) {
        for (;;) {
            const auto line = next();
            if (!line) fail(entry, "the file ends where " + std::string(what) + " should follow");
            if (is_blank(*line)) continue;
            std::array<int32_t, N> values{};
            size_t p = 0;
            for (size_t i = 0; i < N; ++i) {
                while (p < line->size() && is_space((*line)[p])) ++p;
                size_t start = p;
                if (p < line->size() && ((*line)[p] == '-' || (*line)[p] == '+')) ++p;
                const size_t digits = p;
                while (p < line->size() && (*line)[p] >= '0' && (*line)[p] <= '9') ++p;
                // A number must be followed by a space, a tab or the line's end, so "12abc" is
                // refused while "12 abc" passes when one number is wanted.
                const bool ended = p == line->size() || is_space((*line)[p]);
                if (p == digits || !ended) fail(entry, "the line does not hold " + std::string(what));
                // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped.
                if ((*line)[start] == '+') ++start;
                const auto [ptr, ec] = std::from_chars(line->data() + start, line->data() + p, values[i]);
                // The characters were checked above, so what fails here is a value that does not
                // fit 32 bits, such as 3000000000.
                if (ec != std::errc() || ptr != line->data() + p) fail(entry, "a number out of range in " + std::string(what));
            }
            return values;
        }
    }

    static bool is_space(char c) { return c == ' ' || c == '\t'; }
    static bool is_blank(std::string_view line) {
        for (char c : line)
            if (!is_space(c)) return false;
        return true;
    }

private:
    std::string_view text_;
    std::string_view file_;
    size_t pos_ = 0;
    int32_t line_ = 0;
};

// Strips control characters as well as spaces. The cast keeps bytes from 0x80 up from comparing as
// negative and being cut off where char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// The copies of a style block: from slot 1 to all other sizes and sides, from slots 2, 3 and 4
// to the smaller screens of the same side.
void copy_style_defaults(tlayout_entry& entry, int32_t style) {
    auto copy_to = [&](std::initializer_list<int> targets) {
        for (int t : targets) entry.Slots[static_cast<size_t>(t)] = entry.Slots[static_cast<size_t>(style)];
    };
    switch (style) {
        case 1: copy_to({2, 3, 4, 5, 6, 7, 8, 9}); break;
        case 2: copy_to({5, 8}); break;
        case 3: copy_to({6, 9}); break;
        case 4: copy_to({5, 6}); break;
        default: break;
    }
}

std::string read_whole(std::string_view name) {
    TPakTextFile file;
    assign_data_text_file(file, name);
    if (!file.found()) throw EInOutError("File not found: " + std::string(name));
    file.Reset();
    return file.TakeBytes();
}

}  // namespace

// An entry is a name line, a line with the count, then for each block a style line and a rectangle
// line. The lines "1", "1" and "10 20 300 40" after a name fill slot 1 and, by copying, slots 2 to
// 9; slot 0 stays zero. A name read again starts from an empty entry, so old slots are not merged
// in.
void read_ui_layout(std::string_view text, std::string_view file) {
    LineReader in(text, file);
    while (const auto line = in.next()) {
        const std::string_view name = trim(*line);
        if (name.empty()) continue;
        tlayout_entry entry;
        entry.StyleCount = in.numbers<1>(name, "the style count")[0];
        if (entry.StyleCount < 0) in.fail(name, "negative style count " + std::to_string(entry.StyleCount));
        for (int32_t block = 0; block < entry.StyleCount; ++block) {
            const int32_t style = in.numbers<1>(name, "a style number")[0];
            // The style indexes the ten slots, so it has to be checked before the slot is touched.
            if (style < 0 || style > 9) in.fail(name, "style " + std::to_string(style) + " is outside 0..9");
            const auto r = in.numbers<4>(name, "left, top, width and height");
            auto& slot = entry.Slots[static_cast<size_t>(style)];
            slot.Left = r[0];
            slot.Top = r[1];
            slot.Width = r[2];
            slot.Height = r[3];
            // Blocks take effect in file order: a block 5 after block 1 keeps its own rectangle,
            // whereas a block 1 after block 5 overwrites slot 5.
            copy_style_defaults(entry, style);
            // Set after the copying, because the copy takes the whole slot, flag included.
            slot.FromFile = true;
        }
        layout_table.set(name, entry);
    }
}

void read_ui_colors(std::string_view text, std::string_view file) {
    LineReader in(text, file);
    for (size_t i = 0; i < palette_table.size(); ++i) {
        const auto c = in.numbers<4>("palette " + std::to_string(i), "four colours");
        // The file lists sides 1, 2, 3 and then 0, so the line "10 20 30 40" is stored as {40, 10,
        // 20, 30}.
        palette_table[i].colours = {c[3], c[0], c[1], c[2]};
    }
    while (const auto line = in.next()) {
        // Only a truly empty line separates entries, and the name is taken untrimmed, unlike in
        // the layout text.
        if (line->empty()) continue;
        const std::string name(*line);
        TColorParam param;
        const auto c = in.numbers<4>(name, "four colours");
        param.colours = {c[3], c[0], c[1], c[2]};
        for (int side : {1, 2, 3, 0}) {
            // Blank lines are not skipped here: each of the four lines counts as a font, and one
            // shorter than two characters gives an empty name.
            const auto font = in.next();
            if (!font) in.fail(name, "the file ends where a font name should follow");
            // The writer puts the names in double quotes; the first and last character go.
            param.fonts[static_cast<size_t>(side)] = font->size() >= 2 ? std::string(font->substr(1, font->size() - 2)) : "";
        }
        colour_table.set(name, param);
    }
}

// Writes the sides in the order 1, 2, 3, 0 that read_ui_colors expects, and the numbers in
// decimal. The empty line after each entry is skipped on reading.
std::string ui_colors_text() {
    std::string out;
    auto colours = [&](const TColorParam& p) {
        out += std::to_string(p.colours[1]) + ' ' + std::to_string(p.colours[2]) + ' ' + std::to_string(p.colours[3]) +
               ' ' + std::to_string(p.colours[0]) + "\r\n";
    };
    for (const auto& p : palette_table) colours(p);
    for (const auto& item : colour_table.items()) {
        out += item.name + "\r\n";
        colours(item.value);
        for (int side : {1, 2, 3, 0}) out += '"' + item.value.fonts[static_cast<size_t>(side)] + "\"\r\n";
        out += "\r\n";
    }
    return out;
}

void load_ui_layout() { read_ui_layout(read_whole(ui_layout_file), ui_layout_file); }

namespace {
// The colour file last read; the colour dialog saves back into it.
std::string_view colours_read_from = ui_colors_file;
}  // namespace

std::string_view ui_colors_file_name() { return japanese_texts ? ui_colors_japanese_file : ui_colors_file; }

void load_ui_colors() {
    const std::string_view name = ui_colors_file_name();
    read_ui_colors(read_whole(name), name);
    // Set only after the read has succeeded, so a failed load leaves the target of save_ui_colors
    // unchanged.
    colours_read_from = name;
}

// Uses the remembered name rather than ui_colors_file_name(), so a change of language since the
// load does not send these colours into the other language's file.
void save_ui_colors() { platform::write_file_atomic(local_data_path(colours_read_from), ui_colors_text()); }

// The reference follows later reads: if the same name is read again, the values behind it change
// in place.
const tlayout_entry& get_ui_parameter(std::string_view name) {
    if (const auto* entry = layout_table.find(name)) return *entry;
    throw EUIDefinitionError("Unknown UI parameter \"" + std::string(name) + "\"");
}

const TColorParam& get_ui_color_param(std::string_view name) {
    if (const auto* param = colour_table.find(name)) return *param;
    throw EUIDefinitionError("Unknown color: \"" + std::string(name) + "\"");
}

int32_t get_ui_color(std::string_view name) {
    return get_ui_color_param(name).colours[static_cast<size_t>(interface_side(interface_style))];
}

void confirm_missing_pak(std::string_view /*pak_name*/) {
    // The answer is compared with the position of Cancel in the button list; with any other answer
    // the function returns and the program goes on.
    const int answer = platform::ask_query(get_lang_text(492), u"Information", {u"OK", u"Cancel"}, 0);
    if (answer == 1) platform::exit_process(1);
}

}  // namespace vnta
