#pragma once
// The editor's dialogs that the platform's message box and query hooks do not cover: an input box,
// the open and save file names, a folder and a colour. The Qt front end installs its dialogs; each
// hook left empty answers cancel, so the editor core never blocks without a display, and tests
// script every answer. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vnta::editor {

struct tfilechoice {
    std::u16string title;
    std::u16string folder;   // where the dialog starts; empty for the current one
    std::u16string name;     // the file name it proposes
    std::u16string filter;   // "Bitmaps (*.bmp);;All files (*)"
};

struct teditordialoghooks {
    // Text typed in answer to the prompt, nothing on cancel.
    std::function<std::optional<std::u16string>(const std::u16string& caption, const std::u16string& prompt,
                                                 const std::u16string& value)>
        input_box;
    std::function<std::optional<std::u16string>(const tfilechoice& choice)> open_file_name;
    std::function<std::optional<std::u16string>(const tfilechoice& choice)> save_file_name;
    std::function<std::optional<std::u16string>(const std::u16string& caption, const std::u16string& folder)>
        folder;
    // A colour as 0xRRGGBB, nothing on cancel.
    std::function<std::optional<uint32_t>(uint32_t colour)> colour;
};
extern teditordialoghooks editor_dialog_hooks;

std::optional<std::u16string> input_box(const std::u16string& caption, const std::u16string& prompt,
                                        const std::u16string& value);
std::optional<std::u16string> open_file_name(const tfilechoice& choice);
std::optional<std::u16string> save_file_name(const tfilechoice& choice);
std::optional<std::u16string> choose_folder(const std::u16string& caption, const std::u16string& folder);
std::optional<uint32_t> choose_colour(uint32_t colour);

}  // namespace vnta::editor
