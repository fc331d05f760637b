// Text work against the 1/60 s of a frame (reports only): wrapping a 2,000-character text with a
// bitmap font, and drawing 100 coloured message lines into a 1024 x 768 layer.
// `share_of_frame` is 1 for the whole frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "gfx/coloured_text.hpp"
#include "support/font_file.hpp"

namespace {

constexpr double frame_seconds = 1.0 / 60.0;

// Times each call of op with its own clock readings and reports the average. The memory clobber
// sits inside the timed part and forces op's writes to be treated as used.
template <class Op>
void run_against_frame(benchmark::State& state, Op op) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double per_call = total / static_cast<double>(state.iterations());
    // A call of 1667 microseconds gives about 0.1.
    state.counters["share_of_frame"] = per_call / frame_seconds;
    state.counters["us_per_call"] = per_call * 1e6;
}

// Letters 6 x 12 with every other pixel inked, the blank 4 wide.
std::unique_ptr<vnta::TDXFont> bench_font() {
    std::vector<vnta::test::FontGlyph> glyphs;
    const std::vector<std::string> rows(12, "#.#.#.");
    // Covers the printable ASCII characters except the blank, 94 in all; 0x7F is left out.
    for (char16_t c = 0x21; c < 0x7F; ++c) glyphs.push_back(vnta::test::drawn_glyph(uint16_t(c), rows));
    glyphs.push_back(vnta::test::drawn_glyph(' ', std::vector<std::string>(12, "....")));
    return vnta::TDXFont::from_bytes(vnta::test::font_file_bytes("bench", 12, 12, glyphs), "bench");
}

// Repeats the 63-character phrase until it is long enough, then cuts it to the exact length: 2000
// takes 32 copies, 2016 characters, trimmed by 16. A length of 0 gives an empty text.
std::u16string sample_text(size_t length) {
    const std::u16string words = u"The convoy reached the ridge before dawn and waited for orders ";
    std::u16string text;
    while (text.size() < length) text += words;
    text.resize(length);
    return text;
}

void BM_wrap_text_2000(benchmark::State& state) {
    const auto font = bench_font();
    const std::u16string text = sample_text(2000);
    // Declared outside the timed call, so the same vector is handed to each wrap.
    std::vector<vnta::ttext_line> lines;
    int32_t count = 0, widest = 0;
    run_against_frame(state, [&] { font->WrapText(text, 300, &lines, count, widest); });
    state.counters["lines"] = count;
}
BENCHMARK(BM_wrap_text_2000);

void BM_coloured_lines_100(benchmark::State& state) {
    const auto font = bench_font();
    // A raw pointer to the local font, which still owns it; it is reset to null below before the
    // font is destroyed on return.
    vnta::message_font = font.get();
    auto layer = vnta::create_layer(1024, 768, "screen");
    vnta::kill_old_cliper(layer.get());
    const std::u16string line = u"^FFFFFFPlayer 2: ^00FF00base under attack ^FF8000near the river";
    run_against_frame(state, [&] {
        // Lines start 7 pixels apart, so the last begins at y = 4 + 99 * 7 = 697, inside the
        // 768-row layer.
        for (int i = 0; i < 100; ++i) vnta::draw_coloured_text(layer.get(), 8, 4 + i * 7, line, 0, true);
    });
    vnta::message_font = nullptr;
}
BENCHMARK(BM_coloured_lines_100);

}  // namespace
