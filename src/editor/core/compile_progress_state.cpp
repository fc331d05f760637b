/*
 * Keeps the counts, texts and bar position of a script compile and calls changed() after its
 * updates. Start empties the lists, AddModule adds each source's lines to the total, and a source
 * then passes through BeginModule, ShowProgress and EndModule, which moves its lines into the
 * finished count. Cancelling sets a flag and hides the window; the caller has to read the flag.
 */
#include "editor/core/compile_progress_state.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/error.hpp"
#include "platform/files.hpp"

namespace vnta {

// Five places is a minimum width, so larger numbers widen the text; two 11-character values and
// the slash still fit the buffer.
std::string progress_counter_text(int32_t done, int32_t total) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d/%5d", static_cast<int>(done), static_cast<int>(total));
    return text;
}

// A last line without a line feed is not counted: "a\nb" gives 1.
int32_t count_source_lines(std::string_view text) {
    const auto n = std::count(text.begin(), text.end(), '\n');
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t TFProgressState::current_lines() const {
    return current_ >= 0 && static_cast<size_t>(current_) < line_counts_.size()
               ? line_counts_[static_cast<size_t>(current_)]
               : 0;
}

void TFProgressState::set_visible(bool on) {
    visible_ = on;
    changed();
}

void TFProgressState::Start() {
    cancelled_ = false;
    page_ = Page::compile;
    names_.clear();
    line_counts_.clear();
    current_ = -1;
    total_ = 0;
    finished_ = 0;
    bar_ = 0;
    set_visible(true);
}

void TFProgressState::AddModule(const std::string& name, const std::filesystem::path& file) {
    const std::optional<std::string> text = platform::read_file(file);
    if (!text) throw EInOutError("Cannot open script source \"" + file.string() + "\"");
    const int32_t lines = count_source_lines(*text);
    names_.push_back(name);
    line_counts_.push_back(lines);
    total_ = static_cast<int32_t>(std::min<int64_t>(int64_t{total_} + lines, INT32_MAX));
    bar_ = 0;
    changed();
}

void TFProgressState::BeginModule(const std::string& name) {
    const auto at = std::find(names_.begin(), names_.end(), name);
    // An unknown name selects nothing, and current_lines() then answers 0.
    current_ = at == names_.end() ? -1 : static_cast<int32_t>(at - names_.begin());
    module_text_ = progress_counter_text(0, current_lines());
    ShowProgress(0);
}

void TFProgressState::ShowProgress(int32_t lines) {
    module_text_ = progress_counter_text(lines, current_lines());
    // Added in 64 bits so that a huge sum stops at INT32_MAX instead of overflowing.
    const int32_t done = static_cast<int32_t>(std::min<int64_t>(int64_t{finished_} + lines, INT32_MAX));
    total_text_ = progress_counter_text(done, total_);
    bar_ = std::min(done, total_);
    changed();
    // Comes last because a Cancel click handled here changes the flags before this call returns.
    process_events();
}

void TFProgressState::EndModule() {
    // Call once per source: current_ stays set, so a second call would add the same lines again.
    finished_ = static_cast<int32_t>(std::min<int64_t>(int64_t{finished_} + current_lines(), INT32_MAX));
    module_text_ = progress_counter_text(current_lines(), current_lines());
    total_text_ = progress_counter_text(finished_, total_);
    bar_ = std::min(finished_, total_);
    changed();
}

void TFProgressState::BeginLinking() {
    page_ = Page::linker;
    changed();
}

void TFProgressState::Finish() { set_visible(false); }

void TFProgressState::ButCancelClick() {
    cancelled_ = true;
    set_visible(false);
}

}  // namespace vnta
