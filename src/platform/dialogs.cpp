/*
 * Routes user interaction and process exit through replaceable hooks, with fallbacks that need no
 * display. One mutex guards the hooks and the local clipboard. Boxes, queries and the exits copy
 * their hook under the lock and call it after release, whereas the clipboard and the beep call
 * theirs with the lock held. Text for stderr passes through terminal_text first.
 */
#include "platform/dialogs.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/text_encoding.hpp"

namespace vnta::platform {

namespace {
std::mutex hooks_mutex;
MessageBoxHook box_hook;
QueryHook query_hook;
ExitHook exit_hook;
ClipboardGetHook clip_get;
ClipboardSetHook clip_set;
BeepHook beep_hook;
std::u16string local_clipboard;

const char* kind_word(BoxKind kind) {
    switch (kind) {
        case BoxKind::information: return "Information";
        case BoxKind::warning: return "Warning";
        case BoxKind::error: return "Error";
        case BoxKind::question: return "Question";
    }
    // Reached only by a value outside the enumerators.
    return "";
}
}  // namespace

void set_message_box_hook(MessageBoxHook hook) {
    std::lock_guard lock(hooks_mutex);
    box_hook = std::move(hook);
}
void set_query_hook(QueryHook hook) {
    std::lock_guard lock(hooks_mutex);
    query_hook = std::move(hook);
}
QueryHook current_query_hook() {
    std::lock_guard lock(hooks_mutex);
    return query_hook;
}
void set_exit_hook(ExitHook hook) {
    std::lock_guard lock(hooks_mutex);
    exit_hook = std::move(hook);
}
void set_clipboard_hooks(ClipboardGetHook get, ClipboardSetHook set) {
    std::lock_guard lock(hooks_mutex);
    clip_get = std::move(get);
    // Both hooks change under one lock, so no other thread sees a new reader beside an old writer.
    // Each falls back to local_clipboard by itself, so installing just one would send reads and
    // writes to different places.
    clip_set = std::move(set);
}
void set_beep_hook(BeepHook hook) {
    std::lock_guard lock(hooks_mutex);
    beep_hook = std::move(hook);
}

namespace {
// The system's texts break lines with CR LF or a lone CR; a terminal needs LF, else a CR sends the
// cursor back and the text overwrites itself.
std::string terminal_text(std::u16string_view text) {
    std::string out = utf16_to_utf8(text);
    std::string lines;
    lines.reserve(out.size());
    // A CR before an LF is dropped and the LF copied on the next round; any other CR becomes an
    // LF. "a\r\nb\rc" thus gives "a\nb\nc". Working on UTF-8 bytes is sound, as a CR byte never
    // occurs inside a multibyte sequence.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\r') {
            lines += out[i];
        } else if (i + 1 >= out.size() || out[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return lines;
}
}  // namespace

void show_message_box(std::u16string_view text, std::u16string_view caption, BoxKind kind) {
    // The copy lets the hook run unlocked: it may block for as long as a box stays open, or
    // install other hooks, without holding up threads that need the mutex.
    MessageBoxHook hook;
    {
        std::lock_guard lock(hooks_mutex);
        hook = box_hook;
    }
    if (hook) {
        hook(text, caption, kind);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", kind_word(kind), terminal_text(caption).c_str(),
                 terminal_text(text).c_str());
}

int ask_query(std::u16string_view text, std::u16string_view caption,
              const std::vector<std::u16string>& answers, int default_answer) {
    QueryHook hook;
    {
        std::lock_guard lock(hooks_mutex);
        hook = query_hook;
    }
    if (hook) return hook(text, caption, answers, default_answer);
    std::fprintf(stderr, "[Question] %s: %s (answered %d)\n", terminal_text(caption).c_str(),
                 terminal_text(text).c_str(), default_answer);
    return default_answer;
}

void exit_process(int code) {
    ExitHook hook;
    {
        std::lock_guard lock(hooks_mutex);
        hook = exit_hook;
    }
    // A hook that throws leaves the function here, before the flush and the exit, so the process
    // goes on.
    if (hook) hook(code);
    std::fflush(nullptr);
    std::exit(code);
}

void end_process_now(int code) {
    ExitHook hook;
    {
        std::lock_guard lock(hooks_mutex);
        hook = exit_hook;
    }
    if (hook) hook(code);
    std::fflush(nullptr);
    // The streams were flushed by hand above because _Exit need not do so.
    std::_Exit(code);
}

// The hook runs with hooks_mutex held, so it must not call back into a function here that takes
// the mutex. The same holds for the clipboard's set hook and the beep hook.
std::u16string clipboard_text() {
    std::lock_guard lock(hooks_mutex);
    return clip_get ? clip_get() : local_clipboard;
}

void set_clipboard_text(std::u16string_view text) {
    std::lock_guard lock(hooks_mutex);
    if (clip_set)
        clip_set(text);
    else
        local_clipboard = text;
}

void beep() {
    std::lock_guard lock(hooks_mutex);
    if (beep_hook) beep_hook();
}

}  // namespace vnta::platform
