#pragma once
// The state of the compile progress window `TFProgress` ("ZUVE Compile Progress"): the sources
// with their line counts, the lines done, the counter texts, the bar, the page shown and the
// cancelled flag, with the window's operations as the compile driver calls them. The Qt window
// derives from it and shows what it holds; without a window it is the driver's silent progress.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zuve/compile_driver.hpp"

namespace vnta {

// Two numbers right-aligned in five places each, joined by "/" (10 of 120: "   10/  120").
std::string progress_counter_text(int32_t done, int32_t total);
// The lines of a source as the lexer counts them: its line feeds.
int32_t count_source_lines(std::string_view text);

class TFProgressState : public ZuveCompileProgress {
public:
    enum class Page { compile, linker };  // TSCompile, TSLinker

    void Start() override;
    // Reads the file whole and counts its line feeds; EInOutError when it cannot be read.
    void AddModule(const std::string& name, const std::filesystem::path& file) override;
    void BeginModule(const std::string& name) override;
    void ShowProgress(int32_t lines) override;
    void EndModule() override;
    void BeginLinking() override;
    void Finish() override;
    bool cancelled() const override { return cancelled_; }
    // The Cancel button: cancelled, and the window hidden at once (the compile goes on).
    void ButCancelClick();

    bool visible() const { return visible_; }
    Page page() const { return page_; }
    const std::vector<std::string>& module_names() const { return names_; }  // LBModules
    int32_t selected_module() const { return current_; }                    // -1 none
    const std::string& module_lines_text() const { return module_text_; }   // LabModLines
    const std::string& total_lines_text() const { return total_text_; }     // LabTotLines
    int32_t bar_maximum() const { return total_; }                          // PBComp: 0 .. total
    int32_t bar_position() const { return bar_; }
    int32_t total_lines() const { return total_; }
    int32_t finished_lines() const { return finished_; }

protected:
    // The window repaints what it shows (after each change the driver asks for).
    virtual void changed() {}
    // The window handles its pending events (where a click on Cancel takes effect).
    virtual void process_events() {}

private:
    int32_t current_lines() const;
    void set_visible(bool on);

    bool cancelled_ = false;
    bool visible_ = false;
    Page page_ = Page::compile;
    std::vector<std::string> names_;
    std::vector<int32_t> line_counts_;  // one per source, as many as the mission has
    int32_t total_ = 0;
    int32_t finished_ = 0;
    int32_t current_ = -1;
    int32_t bar_ = 0;
    std::string module_text_;
    std::string total_text_;
};

}  // namespace vnta
