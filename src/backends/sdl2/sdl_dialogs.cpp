#include "backends/sdl2/sdl_dialogs.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::backends {

namespace {

Uint32 box_flags(platform::BoxKind kind) {
    switch (kind) {
        case platform::BoxKind::error: return SDL_MESSAGEBOX_ERROR;
        case platform::BoxKind::warning: return SDL_MESSAGEBOX_WARNING;
        case platform::BoxKind::information:
        case platform::BoxKind::question: return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

// The box with its buttons; the index of the button pressed, or -1 when SDL could not show it.
int show_box(std::u16string_view text, std::u16string_view caption, platform::BoxKind kind,
             const std::vector<std::u16string>& answers, int default_answer) {
    const std::string message = platform::utf16_to_utf8(text);
    const std::string title = platform::utf16_to_utf8(caption);
    std::vector<std::string> labels;
    for (const std::u16string& answer : answers) labels.push_back(platform::utf16_to_utf8(answer));
    if (labels.empty()) labels.push_back("OK");
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t k = 0; k < labels.size(); ++k) {
        SDL_MessageBoxButtonData button{};
        button.buttonid = static_cast<int>(k);
        button.text = labels[k].c_str();
        if (static_cast<int>(k) == default_answer || (answers.empty() && k == 0))
            button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons.push_back(button);
    }
    SDL_MessageBoxData data{};
    data.flags = box_flags(kind);
    data.window = SDL_GetKeyboardFocus();  // the main window when it has the focus, else none
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

}  // namespace

void install_sdl_dialog_hooks() {
    platform::set_message_box_hook([](std::u16string_view text, std::u16string_view caption, platform::BoxKind kind) {
        // An error (a fatal one ends the program after its box) also goes to standard error, first:
        // a person who started the game from a terminal reads it there, and a log keeps it.
        const bool error = kind == platform::BoxKind::error;
        if (error) {
            std::fprintf(stderr, "%s: %s\n", platform::utf16_to_utf8(caption).c_str(),
                         platform::utf16_to_utf8(text).c_str());
            std::fflush(stderr);
        }
        if (show_box(text, caption, kind, {}, 0) < 0 && !error)
            std::fprintf(stderr, "%s: %s\n", platform::utf16_to_utf8(caption).c_str(),
                         platform::utf16_to_utf8(text).c_str());
    });
    platform::set_query_hook([](std::u16string_view text, std::u16string_view caption,
                                const std::vector<std::u16string>& answers, int default_answer) {
        const int pressed = show_box(text, caption, platform::BoxKind::question, answers, default_answer);
        if (pressed >= 0 && pressed < static_cast<int>(answers.size())) return pressed;
        std::fprintf(stderr, "%s: %s\n", platform::utf16_to_utf8(caption).c_str(),
                     platform::utf16_to_utf8(text).c_str());
        return default_answer;
    });
}

}  // namespace vnta::backends
