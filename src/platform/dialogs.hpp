#pragma once
// Message boxes, queries, the clipboard, the beep and process exit go through hooks, so that the
// engine never blocks without a display. The defaults are non-interactive: boxes print to stderr,
// queries answer their default, the clipboard is a process-local text. A front end with a window
// installs its own hooks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::platform {

enum class BoxKind { information, warning, error, question };

using MessageBoxHook = std::function<void(std::u16string_view text, std::u16string_view caption,
                                          BoxKind kind)>;
// Returns the index of the answer chosen.
using QueryHook = std::function<int(std::u16string_view text, std::u16string_view caption,
                                    const std::vector<std::u16string>& answers, int default_answer)>;
using ExitHook = std::function<void(int code)>;
using ClipboardGetHook = std::function<std::u16string()>;
using ClipboardSetHook = std::function<void(std::u16string_view)>;
using BeepHook = std::function<void()>;

void set_message_box_hook(MessageBoxHook hook);  // an empty hook restores the default
void set_query_hook(QueryHook hook);
// The query hook installed now (empty: the default); a later installer chains to it.
QueryHook current_query_hook();
void set_exit_hook(ExitHook hook);  // runs before the process exits; may throw (tests do)
void set_clipboard_hooks(ClipboardGetHook get, ClipboardSetHook set);
void set_beep_hook(BeepHook hook);

void show_message_box(std::u16string_view text, std::u16string_view caption, BoxKind kind);
int ask_query(std::u16string_view text, std::u16string_view caption,
              const std::vector<std::u16string>& answers, int default_answer);
[[noreturn]] void exit_process(int code);
// Ends the process at once: the exit hook, the C streams flushed, then _Exit, which runs no
// static destructor and joins no thread. For a thread that must end the process while the main
// thread is stuck (the shutdown watchdog).
[[noreturn]] void end_process_now(int code);
std::u16string clipboard_text();
void set_clipboard_text(std::u16string_view text);
void beep();

}  // namespace vnta::platform
