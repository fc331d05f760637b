#pragma once
// A list of names, each carrying an integer, kept sorted without regard to ASCII letter case.
// Names of the script language (constants, events, unit identifiers) are looked up in such
// lists by repeated halving. Adding a name that the list holds already keeps the first entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// <0, 0 or >0 as a sorts before, with or after b, ASCII letters compared as lower case.
int compare_names(std::string_view a, std::string_view b);

class SortedNameList {
public:
    struct Entry {
        std::string name;
        int32_t value;
    };

    // False (and no change) when the name is present already.
    bool add(std::string_view name, int32_t value);
    bool find(std::string_view name, int32_t& value) const;
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace vnta
