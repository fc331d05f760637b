// The script text control: SetText of a 20,000-line source (tabs expanded, lines split), and one
// full paint of a 1024 x 768 control (every visible row through the line image, the gutter with
// breakpoint dots and bookmark digits, a block over several rows), each reported as the share of
// a 60 Hz frame ("frame_share"). The control is drawn on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/my_edit.hpp"

namespace {

using namespace vnta::editor;

constexpr double frame_60hz_seconds = 1.0 / 60.0;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_script_text";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::string source_of(int lines) {
    std::string text;
    for (int k = 0; k < lines; ++k) {
        switch (k % 4) {
            case 0: text += "  every 10 do begin\r\n"; break;
            case 1: text += "\tif unit_count(side, 'tank') > 3 then attack(group, 12, 34);\r\n"; break;
            case 2: text += "    { a comment that runs on } x := x + 1;  \r\n"; break;
            default: text += "  end;\r\n"; break;
        }
    }
    return text;
}

void set_text_20000_lines(benchmark::State& state) {
    application();
    const std::string text = source_of(20000);
    TMyEdit edit;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.SetText(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(edit.LineCount());
    }
    state.counters["lines"] = edit.LineCount();
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
}
BENCHMARK(set_text_20000_lines)->Unit(benchmark::kMillisecond);

void paint_full_view(benchmark::State& state) {
    application();
    TMyEdit edit;
    edit.resize(1024, 768);
    edit.SetText(source_of(20000));
    edit.SetCursor(1, 10000);
    for (int32_t line = 9990; line < 10030; line += 3) edit.ToggleBreakpoint(line, true);
    for (int n = 0; n < 10; ++n) {
        edit.SetCursor(1, 9995 + 2 * n);
        edit.SetBookmark(n);
    }
    edit.SetBlock({5, 10000}, {9, 10012});
    QImage target(edit.size(), QImage::Format_RGB32);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.render(&target);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["rows"] = edit.rows() + 1;
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frame_60hz_seconds;
}
BENCHMARK(paint_full_view)->Unit(benchmark::kMillisecond);

}  // namespace
