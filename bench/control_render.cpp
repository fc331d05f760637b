// The toolkit's Render pass against the 16.7 ms frame budget: a desktop of ten forms holding 500
// controls (fifty each, in two levels), one control of the lowest form invalidated per frame, so
// that it and the nine forms above repaint. Reports ms per pass and the share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/surface.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"

namespace {

using namespace vnta;

void render_with_one_invalidated(benchmark::State& state) {
    init_surfaces();
    std::vector<uint16_t> memory(1024 * 768);
    TSurf back("BackSurface");
    back.WrapDisplaySurface(memory.data(), 1024, 768, 1024 * 2, tsurface_role::back);
    back_surface = &back;
    create_desktop(1024, 768);
    std::vector<TDXForm*> forms;
    TDXControl* target = nullptr;
    for (int f = 0; f < 10; ++f) {
        auto* form = TDXControl::Create<TDXForm>(desktop, f * 20, f * 20, 400, 300,
                                                 u"Form" + std::u16string(1, char16_t(u'0' + f)));
        form->BackColor = 0x202020;
        forms.push_back(form);
        for (int p = 0; p < 10; ++p) {
            TDXControl* panel = TDXControl::Create(form, p * 30, 10, 30, 200, u"Panel");
            for (int c = 0; c < 4; ++c) {
                TDXControl* leaf = TDXControl::Create(panel, 0, c * 40, 30, 30, u"Leaf");
                if (!target) target = leaf;
            }
        }
        form->Show();
    }
    desktop->Render();
    for (auto _ : state) {
        target->Invalidate();
        desktop->Render();
        benchmark::DoNotOptimize(render_flag);
    }
    // Rates inverted: elapsed seconds per (iterations / 1000), and per (iterations / 60).
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_pass"] =
        benchmark::Counter(iterations / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_60hz_frame"] =
        benchmark::Counter(iterations / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        TDXForm* form = *it;
        while (!form->Children.empty()) {
            TDXControl* panel = form->Children.back();
            while (!panel->Children.empty()) panel->Children.back()->Destroy();
            panel->Destroy();
        }
        form->Destroy();
    }
    free_desktop();
    back_surface = nullptr;
    close_surfaces();
}
BENCHMARK(render_with_one_invalidated)->Unit(benchmark::kMillisecond);

}  // namespace
