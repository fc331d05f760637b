#include "zuve/sorted_name_list.hpp"

#include <algorithm>

#include "platform/text_encoding.hpp"

namespace vnta {

int compare_names(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(platform::ascii_lower(a[i]));
        auto y = static_cast<unsigned char>(platform::ascii_lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

auto lower_bound_of(const std::vector<SortedNameList::Entry>& entries, std::string_view name) {
    return std::lower_bound(entries.begin(), entries.end(), name,
                            [](const SortedNameList::Entry& e, std::string_view n) { return compare_names(e.name, n) < 0; });
}

}  // namespace

bool SortedNameList::add(std::string_view name, int32_t value) {
    auto at = lower_bound_of(entries_, name);
    if (at != entries_.end() && compare_names(at->name, name) == 0) return false;
    entries_.insert(at, Entry{std::string(name), value});
    return true;
}

bool SortedNameList::find(std::string_view name, int32_t& value) const {
    auto at = lower_bound_of(entries_, name);
    if (at == entries_.end() || compare_names(at->name, name) != 0) return false;
    value = at->value;
    return true;
}

}  // namespace vnta
