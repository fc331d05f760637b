#pragma once
// Script lists written as text, for tests that feed lists to built-ins and filters.
#include <string>
#include <string_view>

#include "zuve/script_value.hpp"

namespace vnta::test {

// Builds a script value from text such as "[22, 1]" or "[1, [3, [22, 1]], []]"; 'x' in single
// quotes is a string.
class ListParser {
public:
    explicit ListParser(std::string_view text) : text_(text) {}
    void parse(tzuvevalue& out) {
        skip();
        if (text_[pos_] == '[') {
            ++pos_;
            set_var_empty_list(out);
            tzuvelistitem* tail = nullptr;
            skip();
            while (text_[pos_] != ']') {
                tzuvevalue element;
                clear_var(element);
                parse(element);
                list_append_copy(out, tail, element);
                finalize_var(element);
                skip();
                if (text_[pos_] == ',') ++pos_;
                skip();
            }
            ++pos_;
            return;
        }
        if (text_[pos_] == '\'') {
            const size_t end = text_.find('\'', pos_ + 1);
            set_var_text(out, text_.substr(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
            return;
        }
        size_t used = 0;
        set_var_int(out, std::stoi(std::string(text_.substr(pos_)), &used));
        pos_ += used;
    }

private:
    void skip() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    std::string_view text_;
    size_t pos_ = 0;
};

// The value of the text; the caller finalizes it.
inline tzuvevalue script_list(std::string_view text) {
    tzuvevalue v;
    clear_var(v);
    ListParser(text).parse(v);
    return v;
}

}  // namespace vnta::test
