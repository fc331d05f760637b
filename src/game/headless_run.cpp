/*
 * Runs a scenario for a number of ticks without a user interface and compares the recordings of
 * two such runs. run_headless first swaps the process-wide hooks, settings and settings home for
 * private ones, resets the game state, seeds the random streams and builds or restores the world;
 * then it ticks and hands the checksum to an observer. record_headless is such an observer that
 * stores the ticks, and compare_headless_runs reports where two stored runs part. The state is
 * global, so runs must not overlap.
 */
#include "game/headless_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "world/multi_def.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/side_statistics.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "sim/unit_removal.hpp"
#include "game/game_state_start.hpp"
#include "world/def_tuning.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// For the run: empty presentation hooks (unless the run keeps them), no player settings and a private empty settings home;
// all given back (and the world freed) when the run ends.
class theadlessenvironment {
public:
    // Moving registry_settings out leaves it null, which is how the run comes to have no player
    // settings; the hooks and tuning values are copied and stay in force until changed.
    theadlessenvironment(void (*teardown)(), bool keep_presentation)
        : teardown_(teardown), hooks_(presentation_hooks), settings_(std::move(registry_settings)), micrologic_(def_micrologic) {
        if (!keep_presentation) presentation_hooks = tpresentationhooks{};
        if (const char* home = std::getenv("VNTA_CONFIG_HOME")) previous_home_ = home;
        static int counter = 0;
        // The process id keeps parallel processes apart and the counter keeps runs within one
        // process apart: process 1234 uses vnta_headless_1234_0, then vnta_headless_1234_1.
        home_ = std::filesystem::temp_directory_path() /
                ("vnta_headless_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::create_directories(home_, ec);
        ::setenv("VNTA_CONFIG_HOME", home_.c_str(), 1);
    }
    // The order matters: the scenario's teardown runs while its world still exists, then the world
    // is freed and the state reset, and the saved globals come back after that.
    ~theadlessenvironment() {
        if (teardown_) teardown_();
        free_world();
        init_game_state();
        presentation_hooks = hooks_;
        registry_settings = std::move(settings_);
        def_micrologic = micrologic_;
        // An unset variable is kept apart from one set to an empty text, so it is removed again
        // and not left behind empty.
        if (previous_home_) {
            ::setenv("VNTA_CONFIG_HOME", previous_home_->c_str(), 1);
        } else {
            ::unsetenv("VNTA_CONFIG_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    theadlessenvironment(const theadlessenvironment&) = delete;
    theadlessenvironment& operator=(const theadlessenvironment&) = delete;

private:
    void (*teardown_)();
    tpresentationhooks hooks_;
    std::unique_ptr<TRegTree> settings_;
    tmicrologic micrologic_;  // a scenario may set the tuning values of its world
    std::optional<std::string> previous_home_;
    std::filesystem::path home_;
};

// The lines log_sync_state writes for the current tick, taken from the ring.
void collect_state_lines(std::vector<std::string>& lines) {
    lines.clear();
    const int32_t first = sync_log_next;
    log_sync_state();
    // The difference is taken around the ring: with 100 slots, a start at 95 and an end at 5 give
    // (5 - 95 + 100) % 100 = 10 lines, read from slots 95 to 99 and then 0 to 4.
    int32_t count = (sync_log_next - first + sync_log_size) % sync_log_size;
    // Equal positions could mean no lines or a whole ring of them; text in the first slot is read
    // as a whole ring.
    if (count == 0 && !sync_log[static_cast<size_t>(first)].empty()) count = sync_log_size;  // a full turn
    lines.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) lines.push_back(sync_log[static_cast<size_t>((first + i) % sync_log_size)]);
}

}  // namespace

theadlessresult run_headless(const theadlessscenario& scenario, const theadlessoptions& options,
                             const headless_observer& observer) {
    // Constructed before anything is reset, so its destructor restores the process on a normal
    // return and also when an exception unwinds from here.
    theadlessenvironment environment(scenario.teardown, options.keep_presentation);
    free_world();
    init_game_state();
    load_game_options();  // no settings: the defaults
    multiplayer = false;
    game_tick = 0;
    end_of_mission = 0;
    finalize_var(mission_result.v);
    clear_var(mission_result.v);
    // Seeded before the world is set up, so that draws from these streams during the setup depend
    // on the seed as well.
    init_random_streams(options.seed);
    clear_side_statistics();
    clear_dialog_log();
    if (options.restore_world) {
        options.restore_world();
    } else {
        scenario.setup();
    }
    sample_side_statistics(true);
    game_running = true;
    std::vector<std::string> lines;
    theadlessresult result;
    for (int32_t i = 0; i < options.ticks; ++i) {
        // Orders are given before the tick and see the number of the last finished one, 0 at the
        // first pass of a fresh run. A restored run gets none from the scenario.
        if (!options.restore_world && scenario.orders) scenario.orders(game_tick);
        if (options.before_tick) options.before_tick(game_tick);
        GameTick();
        // The tick that takes the end moves nothing: the world stays as the last tick left it.
        if (options.stop_at_mission_end && end_of_mission != 0) {
            // Leaving here skips the count and the observer: if the fifth pass finds the end,
            // ticks_run stays 4 and four ticks were observed.
            result.end_state = end_of_mission;
            result.end_tick = game_tick;
            break;
        }
        ++result.ticks_run;
        const int32_t checksum = sync_checksum();
        if (options.state_lines) collect_state_lines(lines);
        // The same vector is refilled for the next tick, so an observer that keeps the lines must
        // copy them; it is empty when state_lines is off.
        if (observer) observer(game_tick, checksum, lines);
        if (game_tick == options.save_at && options.save_world) options.save_world(game_tick);
    }
    game_running = false;
    return result;
}

std::vector<theadlesstick> record_headless(const theadlessscenario& scenario, const theadlessoptions& options) {
    std::vector<theadlesstick> ticks;
    // A negative tick count would become a huge size in the cast, so it reserves nothing.
    ticks.reserve(static_cast<size_t>(options.ticks > 0 ? options.ticks : 0));
    run_headless(scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        ticks.push_back(theadlesstick{tick, checksum, lines});
    });
    return ticks;
}

// Entries are paired by position. The tick and checksum alone decide whether they differ; the
// state lines just explain the difference. An empty result means that the runs agree.
std::string compare_headless_runs(const std::vector<theadlesstick>& first, const std::vector<theadlesstick>& second) {
    const size_t n = std::min(first.size(), second.size());
    for (size_t i = 0; i < n; ++i) {
        const theadlesstick& a = first[i];
        const theadlesstick& b = second[i];
        if (a.tick == b.tick && a.checksum == b.checksum) continue;
        std::string report = "first difference at tick " + std::to_string(a.tick) + ": checksum " +
                             std::to_string(static_cast<uint32_t>(a.checksum)) + " against " +
                             std::to_string(static_cast<uint32_t>(b.checksum)) + "\n";
        const size_t lines = std::max(a.lines.size(), b.lines.size());
        for (size_t l = 0; l < lines; ++l) {
            // A null pointer stands for a line one side lacks. Lines a, b against a, c, d report
            // "- b", "+ c" and "+ d".
            const std::string* x = l < a.lines.size() ? &a.lines[l] : nullptr;
            const std::string* y = l < b.lines.size() ? &b.lines[l] : nullptr;
            if (x && y && *x == *y) continue;
            if (x) report += "- " + *x + "\n";
            if (y) report += "+ " + *y + "\n";
        }
        return report;
    }
    if (first.size() != second.size()) {
        const std::vector<theadlesstick>& longer = first.size() > second.size() ? first : second;
        // The shared part agreed, so entry n is the first one the shorter run lacks: with 5
        // entries against 3, n is 3 and the fourth entry's tick is named as missing in the second
        // run.
        return "first difference at tick " + std::to_string(longer[n].tick) + ": missing in the " +
               (first.size() > second.size() ? "second" : "first") + " run\n";
    }
    return {};
}

}  // namespace vnta
