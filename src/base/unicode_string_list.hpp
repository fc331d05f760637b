#pragma once
// TUnicodeStringList: a list of UTF-16 texts, each with a 32-bit data word, used for name lists
// and other ".wri" lists. Indexes count from 0; an index outside the list raises EListError.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

struct TUniItem {
    std::u16string text;
    int32_t data = 0;
};

class TUnicodeStringList {
public:
    int32_t Add(std::u16string text);                    // data word 0; returns the index
    int32_t AddObject(std::u16string text, int32_t data);
    void InsertObject(int32_t index, std::u16string text, int32_t data);  // index 0..Count
    void Delete(int32_t index);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }

    const std::u16string& GetString(int32_t index) const;
    void SetString(int32_t index, std::u16string text);
    int32_t GetObject(int32_t index) const;
    void SetObject(int32_t index, int32_t data);

    // The first index whose text equals the text exactly; -1 when none.
    int32_t IndexOf(std::u16string_view text) const;
    // The first index whose text, as 8-bit text, equals the given one's ignoring case (Latin-1
    // letters); -1 when none.
    int32_t IndexOfText(std::u16string_view text) const;
    int32_t IndexOfObject(int32_t data) const;

    // Clears the list and reads a data file. A ".wri" file is UTF-16 after a 2-byte byte-order
    // mark: each CR ends an item, an LF moves the next item's start past itself, and text after
    // the last CR is not an item. Any other file is 8-bit text with one item per line. A missing
    // file raises EInOutError "Cannot open " + name. Names from outside input must be checked by
    // the caller (platform::require_plain_relative_name).
    void LoadFromFile(std::string_view name);
    // The same over the contents of a ".wri" file, or of an 8-bit text file.
    void LoadFromWriBytes(std::string_view bytes);
    void LoadFromTextBytes(std::string_view bytes);

    const std::vector<TUniItem>& items() const { return items_; }

private:
    size_t checked(int32_t index) const;

    std::vector<TUniItem> items_;
};

}  // namespace vnta
