// How the tick grows with its units: the battle of combat_world.hpp (with walkers) at 250, 500,
// 1000 and 2000 units, in the thread's CPU time. Every size times its own fixed sequence of
// ticks (time_battle_ticks: make_battle's 20 ticks and battle_warm_up_ticks more untimed, then
// battle_timed_ticks timed, the benchmark's iterations fixed to it), so two runs measure the same
// work. Each size reports its tick's share of the 10 ms a tick may take and the time of its
// searches for targets; the last size also reports the exponents fitted (least squares over log
// time against log units) to the tick and to the searches, and the factor of the last doubling,
// and prints them. An exponent of 1 is linear.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "combat_world.hpp"
#include "tick_share.hpp"

namespace {

using vnta::test::TestWorld;

struct tsize_figures {
    double tick = 0;
    double search = 0;
};
std::map<int32_t, tsize_figures> figures;  // by unit count

double fitted_exponent(double tsize_figures::*field) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int32_t n = 0;
    for (const auto& [units, f] : figures) {
        if (f.*field <= 0) continue;
        const double x = std::log(static_cast<double>(units)), y = std::log(f.*field);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d != 0 ? (n * sxy - sx * sy) / d : 0;
}

// Printed once, after the last run.
struct tfinal_print {
    ~tfinal_print() {
        if (figures.size() < 2) return;
        std::printf("fitted exponent over %d..%d units: tick %.2f, target search %.2f\n", figures.begin()->first,
                    figures.rbegin()->first, fitted_exponent(&tsize_figures::tick), fitted_exponent(&tsize_figures::search));
    }
} final_print;

void BM_TickScaling(benchmark::State& state) {
    const auto units = static_cast<int32_t>(state.range(0));
    TestWorld w(vnta::bench::combat_map_width, vnta::bench::combat_map_rows);
    const auto saved_upgrades = vnta::def_upgrades;
    vnta::bench::make_battle(w, units / 2, true);
    const vnta::bench::tbattletimes t = vnta::bench::time_battle_ticks(state);
    tsize_figures& f = figures[units];
    f.tick = t.tick;
    f.search = t.search;
    vnta::bench::report_share_of_tick(state, f.tick);
    state.counters["search_us_per_tick"] = f.search * 1e6;
    if (units == 2000 && figures.size() >= 2) {
        const double tick_exponent = fitted_exponent(&tsize_figures::tick);
        const double search_exponent = fitted_exponent(&tsize_figures::search);
        state.counters["tick_exponent"] = tick_exponent;
        state.counters["search_exponent"] = search_exponent;
        const auto half = figures.find(1000);
        if (half != figures.end() && half->second.search > 0) {
            state.counters["last_doubling_tick"] = f.tick / half->second.tick;
            state.counters["last_doubling_search"] = f.search / half->second.search;
        }
    }
    vnta::def_upgrades = saved_upgrades;
}
BENCHMARK(BM_TickScaling)
        ->Arg(250)
        ->Arg(500)
        ->Arg(1000)
        ->Arg(2000)
        ->Iterations(vnta::bench::battle_timed_ticks)
        ->Unit(benchmark::kMillisecond);

}  // namespace
