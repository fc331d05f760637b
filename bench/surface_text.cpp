// Surface text and screenshots, against the 16.7 ms frame budget: TextOut of a wrapped
// 1,000-character text on a 1024-pixel surface with a font of 5 x 7 glyphs (plain and outlined),
// and the TGA screenshot of a 1024 x 768 screen into its template (the rows in memory, and the
// whole screenshot with the file written). Time per call in ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/screenshots.hpp"
#include "gfx/surface.hpp"
#include "gfx/surface_text.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"

namespace {

using namespace vnta;

// Times text drawing and screenshot writing on surfaces held in memory. bench_font() and
// thousand_characters() feed text_out(), which the two text benchmarks call with different flags,
// and template_1024() supplies the template for both screenshot benchmarks. This setup stands
// before the timed loops, so building the font, the text and the surfaces stays out of the
// figures. The whole-screenshot benchmark also depends on the global back_surface, which is set
// before its loop and cleared after it.
std::unique_ptr<TDXFont> bench_font() {
    std::vector<test::FontGlyph> glyphs;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        glyphs.push_back(test::drawn_glyph(c, {"#.#.#", ".#.#.", "#...#", ".###.", "#.#.#", "##.##", "....."}));
    glyphs.push_back(test::drawn_glyph(u' ', {"...", "...", "...", "...", "...", "...", "..."}));
    return TDXFont::from_bytes(test::font_file_bytes("Bench", 7, 7, glyphs), "bench font");
}

// Words of seven letters with a space after each: "abcdefg hijklmn ...". 125 groups of eight
// characters make exactly 1000; the resize matters only if the word length is changed, since one
// step can add two characters and pass the limit.
std::u16string thousand_characters() {
    std::u16string text;
    for (int i = 0; text.size() < 1000; ++i) {
        text += static_cast<char16_t>(u'a' + i % 26);
        if (i % 7 == 6) text += u' ';
    }
    text.resize(1000);
    return text;
}

void text_out(benchmark::State& state, uint32_t flags) {
    const auto font = bench_font();
    const std::u16string text = thousand_characters();
    TSurf surface("text");
    surface.SetSize(1024, 768, true);
    // The surface gets a bare pointer, so the font has to outlive it; declared first, it is
    // destroyed last.
    surface.font = font.get();
    surface.Lock();
    for (auto _ : state) {
        surface.TextOut(0, 0, 1024, 0, flags, text, 0xFFFFFF, 0xFF0000, 0x000000);
        benchmark::ClobberMemory();
    }
    surface.Unlock();
}

void BM_text_out_wrapped(benchmark::State& state) { text_out(state, text_wrap_always); }
BENCHMARK(BM_text_out_wrapped)->Unit(benchmark::kMillisecond);

void BM_text_out_wrapped_outlined(benchmark::State& state) { text_out(state, text_wrap_always | text_outline); }
BENCHMARK(BM_text_out_wrapped_outlined)->Unit(benchmark::kMillisecond);

std::string template_1024() {
    return test::tga_file(2, 16, 1024, 768, std::string(size_t(1024) * 768 * 2, '\0'));
}

void BM_screenshot_rows_1024(benchmark::State& state) {
    std::vector<uint16_t> screen(size_t(1024) * 768, 0x1234);
    const std::string blank = template_1024();
    // One copy is overwritten on each pass, so copying the template is not timed. The 2048 passed
    // below is the row length in bytes, 1024 pixels of two bytes.
    std::string file = blank;
    for (auto _ : state) {
        write_screenshot_rows(file, screen.data(), 1024, 768, 2048, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_screenshot_rows_1024)->Unit(benchmark::kMillisecond);

void BM_screenshot_tga_1024(benchmark::State& state) {
    test::TempDir dir(true);
    dir.write("Interface/SaveTemplate1024.tga", template_1024());
    std::vector<uint16_t> screen(size_t(1024) * 768, 0x1234);
    TSurf back("BackSurf");
    back.WrapDisplaySurface(screen.data(), 1024, 768, 2048, tsurface_role::back);
    back_surface = &back;
    for (auto _ : state) {
        const auto file = save_screenshot_tga(false);
        state.PauseTiming();
        // Deleted with the timer paused, so that the files do not pile up and their removal is not
        // counted; a call that returned no file is skipped.
        if (file) std::filesystem::remove(*file);
        state.ResumeTiming();
    }
    // The surface is a local of this function, so the global must not keep its address after the
    // return.
    back_surface = nullptr;
}
BENCHMARK(BM_screenshot_tga_1024)->Unit(benchmark::kMillisecond);

}  // namespace
