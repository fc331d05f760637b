// A form of 200 labels, each repainting on every frame because its Paint invalidates it, against
// the 16.7 ms frame budget: one Render pass of the desktop per iteration. Reports ms per pass and
// the share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/ui_fonts.hpp"

namespace {

using namespace vnta;

std::string label_font() {
    std::vector<test::FontGlyph> glyphs;
    for (uint16_t c = 32; c < 127; ++c) {
        std::vector<std::string> rows;
        for (int y = 0; y < 12; ++y) rows.push_back((c + y) % 3 == 0 ? "#.#.#.#" : ".#.#.#.");
        glyphs.push_back(test::drawn_glyph(c, rows));
    }
    return test::font_file_bytes("bench font", 12, 12, glyphs);
}

void label_form_every_frame(benchmark::State& state) {
    test::TempDir dir(true);
    dir.write("fonts/tahoma_bold_10", label_font());
    list_font_files();
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline"})
        colour_table.set(name, TColorParam{{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                           {"tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10", "tahoma_bold_10"}});
    init_surfaces();
    std::vector<uint16_t> memory(1024 * 768);
    TSurf back("BackSurface");
    back.WrapDisplaySurface(memory.data(), 1024, 768, 1024 * 2, tsurface_role::back);
    back_surface = &back;
    create_desktop(1024, 768);
    auto* form = TDXControl::Create<TDXForm>(desktop, 0, 0, 1024, 768, u"Labels");
    form->BackColor = 0x202020;
    for (int i = 0; i < 200; ++i) {
        auto* label = TDXControl::Create<TDXLabel>(form, (i % 8) * 128, (i / 8) * 30, 120, 14, u"Label");
        label->Flags = 2;  // outlined, as the screens draw their labels
        label->SetCaption(u"Label number " + std::u16string(1, char16_t(u'A' + i % 26)));
    }
    form->Show();
    desktop->Render();
    for (auto _ : state) {
        desktop->Render();
        benchmark::DoNotOptimize(render_flag);
    }
    // Rates inverted: elapsed seconds per (iterations / 1000), and per (iterations / 60).
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_pass"] =
        benchmark::Counter(iterations / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_60hz_frame"] =
        benchmark::Counter(iterations / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    while (!form->Children.empty()) form->Children.back()->Destroy();
    form->Destroy();
    free_desktop();
    back_surface = nullptr;
    close_surfaces();
    free_ui_fonts();
    colour_table.clear();
}
BENCHMARK(label_form_every_frame)->Unit(benchmark::kMillisecond);

}  // namespace
