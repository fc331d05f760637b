/*
 * Reads the text files that describe the interface skin and builds on-screen controls from them.
 * The load functions fill three name tables for the current interface_style: picture sizes,
 * templates made of elements, and images made of placed pieces. compose_template_images joins
 * these for one element: get_comp_item resolves each piece, measure_template_element works out the
 * repeated middle, and the resulting controls are recorded in template_groups under a key. That
 * table holds plain pointers, so a control that goes away by itself has to be struck from its
 * group through forget_template_piece. Captions and the dialog frame pictures are handled here
 * too.
 */
#include "ui/ui_templates.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_fonts.hpp"

namespace vnta {

tfirst_wins_table<timage_size> image_sizes;
tfirst_wins_table<std::vector<OElement>> ui_templates;
tfirst_wins_table<std::vector<TComp>> ui_components;
tfirst_wins_table<std::vector<TImg>> template_groups;
int32_t remembered_skin_style = -1;

// Linear search that ignores ASCII case; comparing the lengths first avoids making two lower-case
// copies for most misses. The result points into the table, so do not keep it across an add or an
// erase.
template <typename Value>
const Value* tfirst_wins_table<Value>::find(std::string_view name) const {
    for (const auto& [key, value] : items)
        if (key.size() == name.size() && platform::ascii_lower(key) == platform::ascii_lower(name)) return &value;
    return nullptr;
}

template <typename Value>
Value* tfirst_wins_table<Value>::find(std::string_view name) {
    return const_cast<Value*>(std::as_const(*this).find(name));
}

// An existing entry wins and the new value is dropped: adding "OK" after "Ok" returns the value
// stored for "Ok". Reloading a table therefore needs a clear first.
template <typename Value>
Value& tfirst_wins_table<Value>::add(std::string_view name, Value value) {
    if (Value* old = find(name)) return *old;
    items.emplace_back(std::string(name), std::move(value));
    return items.back().second;
}

// The member templates are defined in this source file, so a table of another value type needs its
// own line here to link.
template struct tfirst_wins_table<timage_size>;
template struct tfirst_wins_table<std::vector<OElement>>;
template struct tfirst_wins_table<std::vector<TComp>>;
template struct tfirst_wins_table<std::vector<TImg>>;

void get_interface_side_name(int32_t style, std::string& side) {
    switch (style) {
    case 0: side = "Alien"; break;
    case 1:
    case 4:
    case 7: side = "Amer"; break;
    case 2:
    case 5:
    case 8: side = "Rus"; break;
    case 3:
    case 6:
    case 9: side = "Arab"; break;
    default: break;  // left as it is
    }
}

// A style outside 0 to 9 gives an empty string, because the overload above then leaves its
// argument untouched.
std::string get_interface_side_name(int32_t style) {
    std::string side;
    get_interface_side_name(style, side);
    return side;
}

namespace {

// The lines of a file text, each without its line end; past the end every line is empty.
class LineSource {
public:
    // Keeps only views, so the text and the file name must outlive the reader.
    LineSource(std::string_view text, std::string_view file) : text_(text), file_(file) {}
    bool at_end() const { return pos_ >= text_.size(); }
    std::string_view next() {
        // Counts reads past the end too, so fail() names the line that was expected there.
        ++number_;
        if (at_end()) return {};
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        // Stepping over the line feed means a text ending in one yields no extra empty line.
        pos_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw EUIDefinitionError(std::string(file_) + ", line " + std::to_string(number_) + ": " + what);
    }
    int32_t number_of(std::string_view word) const {
        int32_t value = 0;
        const char* first = word.data();
        // from_chars takes a minus sign but no plus, so a leading plus is skipped by hand: "+12"
        // gives 12. An empty word, trailing characters as in "12x", and a value beyond 32 bits all
        // fail.
        if (!word.empty() && word[0] == '+') ++first;
        const auto [end, problem] = std::from_chars(first, word.data() + word.size(), value);
        if (word.empty() || problem != std::errc() || end != word.data() + word.size())
            fail("\"" + std::string(word) + "\" is not a decimal number");
        return value;
    }
    // The next line as `count` numbers separated by blanks, nothing else but blanks.
    std::vector<int32_t> numbers(size_t count) {
        const std::string_view line = next();
        std::vector<int32_t> out;
        size_t i = 0;
        while (true) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            if (i >= line.size()) break;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            if (out.size() == count) fail("more than " + std::to_string(count) + " numbers on the line");
            out.push_back(number_of(line.substr(i, j - i)));
            i = j;
        }
        // Together with the check in the loop this demands exactly count numbers, so a blank line
        // or the end of the text is an error as well.
        if (out.size() != count) fail("the line does not hold " + std::to_string(count) + " numbers");
        return out;
    }

private:
    std::string_view text_, file_;
    size_t pos_ = 0;
    int number_ = 0;
};

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A quoted value loses its first and last characters, whatever they are.
std::string unquote(std::string_view s) { return s.size() >= 2 ? std::string(s.substr(1, s.size() - 2)) : std::string(); }

// s[from .. size - 1 - drop_last], empty when too short.
std::string middle(std::string_view s, size_t from, size_t drop_last) {
    // Without this test the unsigned subtraction below would wrap around for a short line.
    if (s.size() < from + drop_last) return {};
    return std::string(s.substr(from, s.size() - from - drop_last));
}

std::string read_data_text(const std::string& name) {
    TPakTextFile file;
    assign_data_text_file(file, name);
    if (!file.found()) throw EInOutError("File not found: " + name);
    file.Reset();
    return file.TakeBytes();
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool is_corner(std::string_view k) {
    return k == "Left top" || k == "Right top" || k == "Left bottom" || k == "Right bottom";
}

}  // namespace

// Reads groups of four lines: name, width, height and one line that is skipped unread. Only the
// part after "=" counts, so lines ending in "=ok", "=20" and "=10" store ok as 20 x 10. Blanks
// around the numbers are trimmed, those in the name are kept.
void read_image_sizes(std::string_view text, std::string_view file) {
    LineSource in(text, file);
    auto after_equals = [](std::string_view line) {
        const size_t eq = line.find('=');
        return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    };
    while (!in.at_end()) {
        const std::string_view name_line = in.next();
        // Blank lines at the end start no group.
        if (trim_blanks(name_line).empty()) {
            bool rest_blank = true;
            // A copy of the reader looks ahead, so the lines it passes are still there for the
            // real one when something follows the blanks.
            LineSource probe = in;
            while (!probe.at_end() && rest_blank) rest_blank = trim_blanks(probe.next()).empty();
            if (rest_blank) break;
        }
        const std::string name(after_equals(name_line));
        const int32_t width = in.number_of(trim_blanks(after_equals(in.next())));
        const int32_t height = in.number_of(trim_blanks(after_equals(in.next())));
        in.next();
        image_sizes.add(name, timage_size{width, height});
    }
}

namespace {

// Tells which optional lines follow an item's position line. The reader consumes them in a fixed
// order: counts, size, image, colour, flag; a wrong flag here would shift every later line of that
// item.
struct item_header {
    std::string_view word;  // with "["
    bool two_counts, one_count, image, colour, size;
};

// In the order the lines are compared.
constexpr item_header item_headers[] = {
    {"[FrameFlow", true, false, true, false, false}, {"[Frame", false, false, true, false, false},
    {"[ButtonFlow", false, true, true, true, false}, {"[Button", false, false, true, true, false},
    {"[Scrollbar", false, true, true, false, false}, {"[Checkbox", false, false, true, true, false},
    {"[Combobox", false, false, true, false, false}, {"[Area", false, false, false, false, true},
    {"[Text", false, false, false, true, true},
};

}  // namespace

// Collects the items between a "[TEMPLATE" line and "[end TEMPLATE]"; lines outside a template are
// ignored. If the end line is missing, the template runs to the end of the text and is still
// stored. Malformed numbers raise EUIDefinitionError with file and line.
void read_ui_templates(std::string_view text, std::string_view file) {
    LineSource in(text, file);
    while (!in.at_end()) {
        const std::string_view line = in.next();
        if (!line.starts_with("[TEMPLATE")) continue;
        std::vector<OElement> elements;
        // Drops the ten characters of "[TEMPLATE " and the closing bracket: "[TEMPLATE Main]"
        // gives "Main".
        const std::string name = middle(line, 10, 1);
        while (!in.at_end()) {
            const std::string_view item = in.next();
            if (item == "[end TEMPLATE]") break;
            const item_header* header = nullptr;
            // The first match wins, so a longer word must stand before its own beginning in the
            // table: "[FrameFlow" also starts with "[Frame", and "[ButtonFlow" with "[Button".
            for (const item_header& h : item_headers)
                if (item.starts_with(h.word)) {
                    header = &h;
                    break;
                }
            // An unknown item is passed over line by line, as its following lines match no header
            // either.
            if (!header) continue;
            OElement e;
            e.Kind = std::string(header->word.substr(1));
            e.Name = middle(item, header->word.size() + 1, 1);
            const auto xy = in.numbers(2);
            e.X = xy[0];
            e.Y = xy[1];
            if (header->two_counts) {
                const auto cr = in.numbers(2);
                e.Columns = cr[0];
                e.Rows = cr[1];
            } else if (header->one_count) {
                e.Columns = in.numbers(1)[0];
            }
            if (header->size) {
                const auto wh = in.numbers(2);
                e.Width = wh[0];
                e.Height = wh[1];
            }
            if (header->image) e.ImageName = unquote(in.next());
            if (header->colour) e.ColorEntry = unquote(in.next());
            // An area has no colour line in the file, yet add_caption_piece makes a caption only
            // for an element with a colour entry.
            if (header->word == "[Area") e.ColorEntry = "Button text";
            // The flag line; a matched flag skips one more line.
            const std::string_view flag = trim_blanks(in.next());
            bool matched = false;
            if (e.Kind == "FrameFlow" || e.Kind == "Frame") {
                matched = e.NoCenter = flag == "NoCenter";
            } else if (flag == "NotVisible") {
                matched = e.NotVisible = true;
            } else if (flag == "NotEnabled") {
                matched = e.NotEnabled = true;
            }
            // The flag line itself has been consumed even when it holds no flag; the extra line is
            // there only after a recognised one.
            if (matched) in.next();
            elements.push_back(std::move(e));
        }
        ui_templates.add(name, std::move(elements));
    }
}

// Reads each "[dialog" block into a list of pieces in file order. That order is kept because
// get_comp_item addresses pieces by index and the measuring depends on it.
void read_ui_components(std::string_view text, std::string_view file) {
    LineSource in(text, file);
    while (!in.at_end()) {
        const std::string_view line = in.next();
        if (!line.starts_with("[dialog")) continue;
        const std::string name = middle(line, 8, 1);
        const auto origin = in.numbers(2);
        in.next();
        std::vector<TComp> pieces;
        while (!in.at_end()) {
            const std::string_view item = in.next();
            if (item.starts_with("[end]")) break;
            if (!item.starts_with("[item")) continue;
            TComp c;
            c.Name = unquote(in.next());
            const auto xy = in.numbers(2);
            // Positions in the file are absolute and are stored relative to the block's origin:
            // with origin 100 50 a piece at 112 58 becomes 12, 8. The 64-bit difference is clamped
            // rather than allowed to overflow.
            c.X = clamp32(int64_t{xy[0]} - origin[0]);
            c.Y = clamp32(int64_t{xy[1]} - origin[1]);
            // Taken exactly as written, neither unquoted nor trimmed, and later compared whole
            // with names such as "Left top".
            c.Kind = std::string(in.next());
            pieces.push_back(std::move(c));
        }
        ui_components.add(name, std::move(pieces));
    }
}

// The table is emptied before reading, since entries of the previous style would otherwise win
// over the new ones. If the file is missing, read_data_text raises and the table stays empty.
void load_image_sizes() {
    image_sizes.clear();
    const std::string name = "Interface\\" + get_interface_side_name(interface_style) + "\\edit\\sizes.txt";
    read_image_sizes(read_data_text(name), name);
}

void load_ui_templates() {
    ui_templates.clear();
    if (interface_style == 0) remembered_skin_style = 0;
    const std::string name = "Interface\\UIDlg" + get_interface_side_name(interface_style) + ".txt";
    read_ui_templates(read_data_text(name), name);
}

void load_ui_components() {
    ui_components.clear();
    const std::string name = "Interface\\UIComp" + get_interface_side_name(interface_style) + ".txt";
    read_ui_components(read_data_text(name), name);
}

// interface_style must be set before this call, as each loader builds its file name from it. An
// exception in one loader leaves the tables after it as they were.
void load_ui_skin_tables() {
    load_image_sizes();
    load_ui_templates();
    load_ui_components();
}

// MinX and MinY of the destination survive the copy; everything else is overwritten.
void copy_template_element(const OElement& source, OElement& dest) {
    const int32_t min_x = dest.MinX, min_y = dest.MinY;
    dest = source;
    dest.MinX = min_x;
    dest.MinY = min_y;
}

// The template name ignores case, but the element name must match exactly. When either is not
// found, out keeps its former content, so the caller has to prepare it.
void get_template_element(std::string_view template_name, std::string_view element, OElement& out) {
    const std::vector<OElement>* elements = ui_templates.find(template_name);
    if (!elements) return;
    for (const OElement& e : *elements)
        if (e.Name == element) {
            copy_template_element(e, out);
            return;
        }
}

// Looks up one piece with its picture name and size. An unknown image name returns with the
// outputs untouched, whereas an index outside the list of a known image raises an exception.
void get_comp_item(std::string_view image_name, int32_t index, int32_t& x, int32_t& y, std::string& picture,
                   std::string& kind, int32_t& width, int32_t& height) {
    const std::vector<TComp>* pieces = ui_components.find(image_name);
    if (!pieces) return;
    if (index < 0 || static_cast<size_t>(index) >= pieces->size())
        throw Exception("Name_of_Comp: " + std::string(image_name) + "\rItemIndex: " + std::to_string(index));
    const TComp& c = (*pieces)[static_cast<size_t>(index)];
    x = c.X;
    y = c.Y;
    kind = c.Kind;
    picture = c.Name;
    // The prefix follows the screen width: "1024ok" becomes "800ok" at width 800 and "640ok" at
    // 640; at other widths it stays. This must precede the size lookup, which uses the final name.
    if (picture.starts_with("1024"))
        picture.replace(0, 4, screen_width == 800 ? "800" : screen_width == 640 ? "640" : "1024");
    picture = platform::ascii_lower(picture);
    const timage_size* size = image_sizes.find(picture);
    // A picture without a size entry counts as 0 x 0 and does not raise.
    width = size ? size->Width : 0;
    height = size ? size->Height : 0;
}

// Finds the box around all pieces, with the middle slices repeated Columns by Rows times. Take 3
// columns, a "Middle top" at x 8 that is 10 wide and a "Right top" at x 18 that is 8 wide: the
// middle reaches 10 * 3 + 8 = 38, the right piece 10 * 2 + 18 + 8 = 46. With a left piece at 0 the
// width is 46.
void measure_template_element(OElement& element, bool use_slice_kinds) {
    int64_t min_x = std::numeric_limits<int32_t>::max(), min_y = std::numeric_limits<int32_t>::max();
    // The lowest 64-bit value marks "no piece measured yet" and is tested again after the loop.
    int64_t right = std::numeric_limits<int64_t>::min(), bottom = std::numeric_limits<int64_t>::min();
    int64_t mw = 0, mh = 0;
    const int64_t columns = element.Columns, rows = element.Rows;
    const std::vector<TComp>* pieces = ui_components.find(element.ImageName);
    const size_t count = pieces ? pieces->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        std::string picture, kind;
        get_comp_item(element.ImageName, static_cast<int32_t>(i), x, y, picture, kind, w, h);
        // Without slice kinds the element's own Kind stands for every piece; one such as "Button"
        // matches no branch below, and the width and height then end up 0.
        const std::string& k = use_slice_kinds ? kind : element.Kind;
        min_x = std::min<int64_t>(min_x, x);
        min_y = std::min<int64_t>(min_y, y);
        auto grow = [&](int64_t r, int64_t b) {
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        };
        if (k.empty() || k == "Left top") {
            grow(x + int64_t{w}, y + int64_t{h});
        } else if (k == "Middle top") {
            mw = std::max<int64_t>(mw, w);
            grow(mw * columns + x, y + int64_t{h});
        } else if (k == "Right top") {
            // mw is the widest middle piece met so far, so the middle pieces must come before the
            // right ones in the list to be counted here; mh and the bottom pieces depend on order
            // in the same way.
            grow(mw * (columns - 1) + x + w, y + int64_t{h});
        } else if (k == "Left middle") {
            mh = std::max<int64_t>(mh, h);
            grow(x + int64_t{w}, mh * rows + y);
        } else if (k == "Middle middle") {
            mw = std::max<int64_t>(mw, w);
            mh = std::max<int64_t>(mh, h);
            grow(mw * columns + x, mh * rows + y);
        } else if (k == "Right middle") {
            mh = std::max<int64_t>(mh, h);
            grow(mw * (columns - 1) + x + w, mh * rows + y);
        } else if (k == "Left bottom") {
            grow(x + int64_t{w}, mh * (rows - 1) + y + h);
        } else if (k == "Middle bottom") {
            mw = std::max<int64_t>(mw, w);
            grow(mw * columns + x, mh * (rows - 1) + y + h);
        } else if (k == "Right bottom") {
            grow(mw * (columns - 1) + x + w, mh * (rows - 1) + y + h);
        }
    }
    element.MinX = count ? clamp32(min_x) : 0;
    element.MinY = count ? clamp32(min_y) : 0;
    // No piece that has a size: nothing to measure.
    const bool sized = right != std::numeric_limits<int64_t>::min();
    element.Width = sized ? clamp32(right - min_x) : 0;
    element.Height = sized ? clamp32(bottom - min_y) : 0;
    element.MiddleWidth = clamp32(mw);
    element.MiddleHeight = clamp32(mh);
}

std::string template_group_key(std::string_view prefix, std::string_view image_name, std::string_view suffix) {
    return std::string(prefix) + " " + std::string(image_name) + " " + std::string(suffix);
}

namespace {

// A picture child of Parent at (x, y) showing Interface\<side>\edit\<picture>.tga (key $0000FF),
// activated at once; with `stretched` it is unnamed and tiled. Its size is the picture's (0 x 0
// when the file is missing), or for a stretched piece the given width and height where they are
// given (not negative).
TDXImage2* add_picture_piece(TDXControl* parent, const std::string& key, int32_t x, int32_t y,
                             const std::string& picture, bool stretched, int32_t width, int32_t height) {
    // Created with no size, because the picture's dimensions are known only after it has been
    // activated below.
    auto* image = TDXControl::Create<TDXImage2>(parent, x, y, 0, 0,
                                                stretched ? std::u16string() : u"Img(" + platform::utf8_to_utf16(picture) + u")");
    image->GroupKey = key;
    const std::string side = get_interface_side_name(interface_style);
    const std::string file = side + "\\edit\\" + picture + ".tga";
    int32_t pw = 0, ph = 0;
    // The check needs the full path under Interface, while LoadImage receives the name without
    // that folder.
    if (data_file_exists("Interface\\" + file)) {
        image->LoadImage(file, 0x0000FF);
        if (activate_picture(image->Cached)) {
            pw = image->Cached->width;
            ph = image->Cached->height;
        }
    }
    image->Tiled = stretched;
    // A negative width or height means "the picture's own": a stretched top edge called with 30
    // and -1 becomes 30 wide and as high as its picture.
    image->Width = stretched && width >= 0 ? width : pw;
    image->Height = stretched && height >= 0 ? height : ph;
    return image;
}

TDXImage2* add_fixed_piece(TDXControl* parent, const std::string& key, int32_t x, int32_t y,
                           const std::string& picture) {
    return add_picture_piece(parent, key, x, y, picture, false, -1, -1);
}

TDXImage2* add_stretched_piece(TDXControl* parent, const std::string& key, int32_t x, int32_t y,
                               const std::string& picture, int32_t width, int32_t height) {
    return add_picture_piece(parent, key, x, y, picture, true, width, height);
}

// The caption, centred on the element's middle (relative to Parent with or without the origin),
// when the element has a colour entry.
void add_caption_piece(TDXControl* parent, const std::string& key, const OElement& element, std::vector<TImg>& group) {
    if (element.ColorEntry.empty()) return;
    const int32_t cx = element.Width / 2, cy = element.Height / 2;
    auto* text = TDXControl::Create<TText>(parent, cx, cy, element.Width, element.Height, u"");
    text->GroupKey = key;
    text->Centered = true;
    if (!element.Caption.empty()) text->Text = element.Caption;
    // Despite its name the field holds a colour entry, which TText::Paint passes to
    // get_ui_color_font to get both font and colour.
    text->FontName = element.ColorEntry;
    text->Invalidate();
    group.push_back(TImg{cx, cy, "", nullptr, text});
}

}  // namespace

// Replaces the group of this key with new controls under parent. With measure set, the element's
// size and middle slice fields are overwritten first; without it, MiddleWidth and MiddleHeight
// must already be right, since the placing and stretching below rely on them. An image without
// pieces still gets its caption, and its group is registered either way.
void compose_template_images(std::string_view prefix, OElement& element, std::string_view suffix, bool measure,
                             bool add_origin, TDXControl* parent, bool use_slice_kinds) {
    const std::string key = template_group_key(prefix, element.ImageName, suffix);
    // The old group must go first: add() keeps an existing entry, so the new controls would
    // otherwise be in no group and could not be shown, hidden or freed by key.
    free_template_images(key);
    std::vector<TImg> group;
    if (const std::vector<TComp>* pieces = ui_components.find(element.ImageName)) {
        if (measure) measure_template_element(element, true);
        const size_t count = pieces->size();
        for (size_t i = 0; i < count; ++i) {
            int32_t px = 0, py = 0, w = 0, h = 0;
            std::string picture, kind;
            get_comp_item(element.ImageName, static_cast<int32_t>(i), px, py, picture, kind, w, h);
            const std::string k = use_slice_kinds ? kind : element.Kind;
            int64_t x = px, y = py;
            if (add_origin) {
                x += element.X;
                y += element.Y;
            }
            // Right pieces move by the repeats beyond the first, which the stored position already
            // includes: a middle width of 10 with 3 columns shifts them by 20. Bottom pieces do
            // the same with the rows.
            if (k == "Right top" || k == "Right middle" || k == "Right bottom")
                x += int64_t{element.MiddleWidth} * (int64_t{element.Columns} - 1);
            if (k == "Left bottom" || k == "Middle bottom" || k == "Right bottom")
                y += int64_t{element.MiddleHeight} * (int64_t{element.Rows} - 1);
            TImg img{clamp32(x), clamp32(y), k, nullptr, nullptr};
            // Corners and pieces without a kind keep their picture's size; anything else is tiled.
            if (k.empty() || is_corner(k)) {
                img.Image = add_fixed_piece(parent, key, img.X, img.Y, picture);
            } else {
                const bool middle_column = k == "Middle top" || k == "Middle middle" || k == "Middle bottom";
                const bool middle_row = k == "Left middle" || k == "Middle middle" || k == "Right middle";
                // The middle column and row span their repeats (never less than nothing); the
                // other edges keep the picture's own size (-1).
                const int32_t sw = middle_column ? std::max(0, clamp32(int64_t{element.Columns} * element.MiddleWidth)) : -1;
                const int32_t sh = middle_row ? std::max(0, clamp32(int64_t{element.Rows} * element.MiddleHeight)) : -1;
                img.Image = add_stretched_piece(parent, key, img.X, img.Y, picture, sw, sh);
            }
            group.push_back(std::move(img));
        }
    }
    add_caption_piece(parent, key, element, group);
    template_groups.add(key, std::move(group));
}

// Pieces that were freed on their own have null pointers in the group and are skipped; an unknown
// key does nothing.
void show_template_group(std::string_view key, bool visible) {
    std::vector<TImg>* group = template_groups.find(key);
    if (!group) return;
    for (const TImg& img : *group) {
        if (img.Image) img.Image->SetVisible(visible);
        if (img.Text) img.Text->SetVisible(visible);
    }
}

void move_template_group(int32_t x, int32_t y, std::string_view key) {
    std::vector<TImg>* group = template_groups.find(key);
    if (!group) return;
    for (const TImg& img : *group) {
        for (TDXControl* c : {static_cast<TDXControl*>(img.Image), static_cast<TDXControl*>(img.Text)}) {
            if (!c) continue;
            c->Left = x;
            c->Top = y;
        }
    }
}

void free_template_images(std::string_view key) {
    auto& items = template_groups.items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (platform::ascii_lower(items[i].first) != platform::ascii_lower(key)) continue;
        // Taken out first: each control's Done looks its group up to forget itself.
        std::vector<TImg> group = std::move(items[i].second);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        for (TImg& img : group) {
            if (img.Image) {
                // With an empty key forget_template_piece returns at once, so destroying the
                // control starts no further group lookup.
                img.Image->GroupKey.clear();
                img.Image->Destroy();
            }
            if (img.Text) {
                img.Text->GroupKey.clear();
                img.Text->Destroy();
            }
        }
        return;
    }
}

void free_all_template_images() {
    while (!template_groups.items.empty()) {
        // Copied, because the call erases the table entry that holds this string. Each pass
        // removes at least the front entry, so the loop ends.
        const std::string key = template_groups.items.front().first;
        free_template_images(key);
    }
}

// Called by a piece or caption freed on its own (its parent's tree went first).
void forget_template_piece(const std::string& key, const TDXControl* control) {
    if (key.empty()) return;
    std::vector<TImg>* group = template_groups.find(key);
    if (!group) return;
    for (TImg& img : *group) {
        // Only the pointer is cleared; the entry with its position and kind stays, so the group
        // can be changed while others walk it later.
        if (img.Image == control) img.Image = nullptr;
        if (img.Text == control) img.Text = nullptr;
    }
}

// ---- TText ----

void TText::Init() {
    TDXControl::Init();
    Text = u"Text";
}

// Keeps show_template_group and free_template_images from reaching a caption that has already been
// freed.
void TText::Done() { forget_template_piece(GroupKey, this); }

void TText::Paint() {
    if (Framed) Canvas->FrameRect(0, 0, Width, Height, 1, 0xFFFFFF);
    int32_t colour = 0;
    TDXFont* font = nullptr;
    try {
        // The lookup comes before the lock, so the early return on an unknown colour entry cannot
        // leave the canvas locked.
        font = get_ui_color_font(FontName, colour);
    } catch (const EUIDefinitionError&) {
        return;  // a colour entry the scheme lacks shows no caption
    }
    if (!Canvas->Lock()) return;
    Canvas->Font = font;
    int32_t dx = 0, dy = 0;
    // Moves the start back by half the text's size: a text 60 wide at TextX 100 begins at 70. A
    // missing font counts as height 0.
    if (Centered) {
        dx = Canvas->TextWidth(Text) / 2;
        dy = (font ? font->Height : 0) / 2;
    }
    Canvas->TextOut(TextX - dx, TextY - dy, TextX + Width - dx, 0, 0, Text, colour, colour, -1);
    Canvas->Unlock();
}

// ---- the dialog frames ----

namespace {
std::unique_ptr<TSurf> dialog_frames[4];
}

// Makes the four surfaces on the first call and afterwards only gives them new pictures, so
// pointers from dialog_frame_image stay valid across a change of style. Style 5 loads
// "Rus\Dialogs\Corners.tga" and its companions; a style outside 1 to 9 uses "Dialogs\" without a
// side folder.
void load_dialog_frame_images(int32_t style) {
    static const char* const names[4] = {"DFrameCorners", "DFrameHoriz", "DFrameVert", "DFrameTexture"};
    static const char* const files[4] = {"Corners.tga", "Horizontal.tga", "Vertical.tga", "Texture.tga"};
    // Testing the first is enough, as the four are made together and freed together.
    if (!dialog_frames[0])
        for (int i = 0; i < 4; ++i) {
            dialog_frames[i] = std::make_unique<TSurf>(names[i]);
            dialog_frames[i]->colour_key = 0x0000FF;
        }
    std::string folder;
    if (style == 1 || style == 4 || style == 7) folder = "Amer\\";
    if (style == 2 || style == 5 || style == 8) folder = "Rus\\";
    if (style == 3 || style == 6 || style == 9) folder = "Arab\\";
    for (int i = 0; i < 4; ++i) dialog_frames[i]->SetImage(folder + "Dialogs\\" + files[i]);
}

// Returns null for an index outside 0 to 3, and also before the images are loaded or after they
// are freed.
TSurf* dialog_frame_image(int32_t index) { return index >= 0 && index < 4 ? dialog_frames[index].get() : nullptr; }

void free_dialog_frame_images() {
    for (auto& s : dialog_frames) s.reset();
}

}  // namespace vnta
