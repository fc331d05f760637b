/*
 * Holds an ordered list of UTF-16 texts, each with an integer beside it, and fills it from data
 * files. Indexed access goes through one bounds check that throws EListError, while the searches
 * scan from the front and give -1 when nothing matches. Loading replaces the whole content and
 * picks one of two decoders by the file name's extension; both add their lines through Add, so
 * loaded items carry the integer 0.
 */
#include "base/unicode_string_list.hpp"

#include <algorithm>
#include <optional>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {
// Latin-1 upper case: a-z and the accented small letters (not the division sign, not y-diaeresis
// whose capital lies outside Latin-1).
char latin1_upper(char c) {
    const auto u = static_cast<unsigned char>(c);
    // In this range a capital lies 0x20 below its small letter: 0xE9 becomes 0xC9.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<char>(u - 0x20);
    return c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (latin1_upper(a[i]) != latin1_upper(b[i])) return false;
    return true;
}
}  // namespace

size_t TUnicodeStringList::checked(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<size_t>(index);
}

int32_t TUnicodeStringList::Add(std::u16string text) { return AddObject(std::move(text), 0); }

int32_t TUnicodeStringList::AddObject(std::u16string text, int32_t data) {
    items_.push_back(TUniItem{std::move(text), data});
    return Count() - 1;
}

void TUnicodeStringList::InsertObject(int32_t index, std::u16string text, int32_t data) {
    // An index equal to Count() is allowed here, unlike in checked(), and appends the item.
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, TUniItem{std::move(text), data});
}

void TUnicodeStringList::Delete(int32_t index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(checked(index)));
}

void TUnicodeStringList::Clear() { items_.clear(); }

const std::u16string& TUnicodeStringList::GetString(int32_t index) const { return items_[checked(index)].text; }

void TUnicodeStringList::SetString(int32_t index, std::u16string text) {
    items_[checked(index)].text = std::move(text);
}

int32_t TUnicodeStringList::GetObject(int32_t index) const { return items_[checked(index)].data; }

void TUnicodeStringList::SetObject(int32_t index, int32_t data) { items_[checked(index)].data = data; }

int32_t TUnicodeStringList::IndexOf(std::u16string_view text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text == text) return static_cast<int32_t>(i);
    return -1;
}

// Both sides are converted to 8-bit text before the comparison ignores case; IndexOf compares the
// UTF-16 units exactly.
int32_t TUnicodeStringList::IndexOfText(std::u16string_view text) const {
    const std::string wanted = platform::wide_to_ansi(text);
    for (size_t i = 0; i < items_.size(); ++i)
        if (equal_ignoring_case(platform::wide_to_ansi(items_[i].text), wanted)) return static_cast<int32_t>(i);
    return -1;
}

int32_t TUnicodeStringList::IndexOfObject(int32_t data) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].data == data) return static_cast<int32_t>(i);
    return -1;
}

// The list is emptied first, so it stays empty when the file cannot be loaded and EInOutError is
// thrown.
void TUnicodeStringList::LoadFromFile(std::string_view name) {
    Clear();
    std::optional<std::string> bytes = load_data_file(name);
    if (!bytes) throw EInOutError("Cannot open " + std::string(name));
    // Without a dot rfind gives npos, which min turns into the name's size; the extension is then
    // empty and the file is read as 8-bit text.
    std::string_view extension = name.substr(std::min(name.size(), name.rfind('.')));
    if (platform::ascii_lower(extension) == ".wri")
        LoadFromWriBytes(*bytes);
    else
        LoadFromTextBytes(*bytes);
}

void TUnicodeStringList::LoadFromWriBytes(std::string_view bytes) {
    Clear();
    if (bytes.size() < 2) return;
    // The first two bytes are skipped and an odd last byte is ignored: 7 bytes give 2 code units.
    const size_t count = (bytes.size() - 2) / 2;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
    std::u16string line;
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<char16_t>(load_u16le(data + 2 * i));
        if (c == u'\r') {
            Add(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            line.clear();
        } else if (c == u'\n') {
            line.clear();  // the next item starts behind the line feed
        } else {
            line += c;
        }
    }
}

// A line end closes a line and does not open another, so "a\r\n\r\nb\r\n" gives "a", "" and "b"; a
// last line without a line end is added too.
void TUnicodeStringList::LoadFromTextBytes(std::string_view bytes) {
    Clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        Add(platform::ansi_to_wide(bytes.substr(start, end - start)));
        // CR LF counts as one line end; without this step the LF would add an empty item.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

}  // namespace vnta
