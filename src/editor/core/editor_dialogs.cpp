/*
 * Forwards each dialog request to the hook installed for it and returns the hook's answer
 * unchanged. A missing hook gives the same empty result as a cancelled dialog, so callers need to
 * handle only one case.
 */
#include "editor/core/editor_dialogs.hpp"

namespace vnta::editor {

teditordialoghooks editor_dialog_hooks;

std::optional<std::u16string> input_box(const std::u16string& caption, const std::u16string& prompt,
                                        const std::u16string& value) {
    // Calling an empty std::function would throw std::bad_function_call, hence the test here and
    // in the functions below.
    if (!editor_dialog_hooks.input_box) return std::nullopt;
    return editor_dialog_hooks.input_box(caption, prompt, value);
}

std::optional<std::u16string> open_file_name(const tfilechoice& choice) {
    if (!editor_dialog_hooks.open_file_name) return std::nullopt;
    return editor_dialog_hooks.open_file_name(choice);
}

std::optional<std::u16string> save_file_name(const tfilechoice& choice) {
    if (!editor_dialog_hooks.save_file_name) return std::nullopt;
    return editor_dialog_hooks.save_file_name(choice);
}

std::optional<std::u16string> choose_folder(const std::u16string& caption, const std::u16string& folder) {
    if (!editor_dialog_hooks.folder) return std::nullopt;
    return editor_dialog_hooks.folder(caption, folder);
}

std::optional<uint32_t> choose_colour(uint32_t colour) {
    if (!editor_dialog_hooks.colour) return std::nullopt;
    return editor_dialog_hooks.colour(colour);
}

}  // namespace vnta::editor
