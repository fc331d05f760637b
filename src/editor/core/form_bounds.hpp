#pragma once
// The stored place of an editor window: values "<form name>Left", "Top", "Width" and "Height" of
// the editor's settings, which a tool window takes when it has been loaded. No command of the
// editor writes them; they are taken as found.
#include <cstdint>
#include <string_view>

namespace vnta {
class TRegTree;
}

namespace vnta::editor {

struct tformbounds {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const tformbounds&) const = default;
};

// A Left of -10000 (also a missing or malformed one) means no stored place: the bounds stay. Else
// Left, Top, Width and Height are read in this order, each defaulting to the current value.
tformbounds restored_form_bounds(const TRegTree& settings, std::string_view form_name, tformbounds current);

}  // namespace vnta::editor
