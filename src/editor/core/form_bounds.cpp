/*
 * Replaces a window's bounds by the stored ones, provided a Left is stored.
 */
#include "editor/core/form_bounds.hpp"

#include <string>

#include "base/settings_tree.hpp"

namespace vnta::editor {

tformbounds restored_form_bounds(const TRegTree& settings, std::string_view form_name, tformbounds current) {
    const std::string name(form_name);
    constexpr int32_t absent = -10000;
    if (settings.ReadInteger(name + "Left", absent) == absent) return current;
    // Each value falls back on its own: with Left 40 stored but no Width, the window moves and
    // keeps its current width.
    current.left = settings.ReadInteger(name + "Left", current.left);
    current.top = settings.ReadInteger(name + "Top", current.top);
    current.width = settings.ReadInteger(name + "Width", current.width);
    current.height = settings.ReadInteger(name + "Height", current.height);
    return current;
}

}  // namespace vnta::editor
