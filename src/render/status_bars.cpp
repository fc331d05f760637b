/*
 * Turns the state of a person, vehicle or building into pictures appended to the caller's list; it
 * draws nothing and keeps no state. A bar is a run of frames, one per fill step from empty to
 * full, and several runs can lie end to end in one set, so a fixed offset picks the run. Health
 * bars and selection frames need the shown flag, while logos, the talk marker, the display number
 * and the partner marker do not.
 */
#include "render/status_bars.hpp"

#include <algorithm>

namespace vnta {

namespace {

constexpr std::string_view hp_people = "misc\\selekce\\hp_lidi";
constexpr std::string_view hp_vehicles = "misc\\selekce\\hp_auta";
constexpr std::string_view hp_buildings = "misc\\selekce\\hp_budovy";
constexpr std::string_view frames = "misc\\selekce\\ramecky";
constexpr std::string_view cargo_marks = "misc\\selekce\\naklad";
constexpr std::string_view partner = "misc\\selekce\\partner";
constexpr std::string_view talk = "misc\\talk";
constexpr std::string_view digits = "people\\sada";
constexpr std::string_view logo_power = "misc\\loga\\logo_power_3";
constexpr std::string_view logo_benzin = "misc\\loga\\logo_benzin";
constexpr std::string_view logo_remote = "misc\\loga\\logo_remote";
constexpr std::string_view logo_weapon = "misc\\loga\\logo_weapon";

// The blinking frame of a logo of `frames` frames: (tick + 20) div 4, or tick div 8 for the
// power logo.
int32_t logo_frame(int32_t clock, int32_t frames) { return clock % std::max(frames, 1) + 1; }

// The selection frame of the info unit, else the next one.
int32_t frame_of(const tbarvalues& v, int32_t info_frame) { return info_frame + (v.info_unit ? 0 : 1) + v.enemy; }

// progress n / duration, an empty bar for a duration of 0 or less.
int32_t progress_steps(int32_t progress, int32_t steps, int32_t duration) {
    // Rounds down, unlike bar_fill, so the last step appears only when progress reaches duration.
    // The result is not clamped: progress has to stay within 0..duration for the frame to stay in
    // its run.
    return duration > 0 ? progress * steps / duration : 0;
}

}  // namespace

int32_t bar_fill(int32_t health, int32_t steps, int32_t maximum) {
    if (maximum <= 0 || health <= 0) return 0;
    // Rounding up keeps a living unit's bar from looking empty: 1 of 100 in 20 steps gives 119 /
    // 100 = 1. The product is 64-bit, and min holds health above the maximum to a full bar.
    return std::min(steps, static_cast<int32_t>((static_cast<int64_t>(health) * steps + maximum - 1) / maximum));
}

bool status_bars_shown(bool selected, bool hit_display, bool seen, bool own, bool attacker_friend) {
    return selected || (hit_display && seen && !own && attacker_friend);
}

void partner_marker(const tbarvalues& v, int32_t px, int32_t py, std::vector<tbaritem>& out) {
    // The count includes the local player, so a selected unit needs a second one; on an unselected
    // unit a count of 1 is already somebody else.
    if ((v.selected && v.partners > 1) || (!v.selected && v.partners != 0)) out.push_back({partner, 1, px, py - 10});
}

void person_bars(const tpersonbars& p, int32_t px, int32_t py, std::vector<tbaritem>& out) {
    if (p.v.shown) {
        const int32_t fill = bar_fill(p.v.health, 20, p.v.maximum);
        // A fill of 0..20 gives frames 1 to 21, or 22 to 42 when stunned.
        out.push_back({hp_people, fill + (p.stunned ? 22 : 1), px, py});
        // Each base takes two frames, info unit and other. People use base 1, vehicles 3 to 17,
        // large buildings 19 and 21, which fills 1 to 22, so the enemy offset of 22 lands on a
        // second set of the same layout.
        out.push_back({frames, frame_of(p.v, 1), px - 1, py - 5});
    }
    if (p.speaking) out.push_back({talk, (p.animation_clock / 8) % std::max(p.talk_frames, 1) + 1, px + 5, py - 28});
    partner_marker(p.v, px, py, out);
}

void vehicle_bars(const tvehiclebars& b, int32_t px, int32_t py, std::vector<tbaritem>& out) {
    if (b.v.shown) {
        const bool energy_bar = b.maximum_energy > 0;
        int32_t base = b.cargo_weapon ? (energy_bar ? 9 : 5) : (energy_bar ? 7 : 3);
        if (b.has_driver) base += 8;
        out.push_back({frames, frame_of(b.v, base), px + 1, py - 9});
        out.push_back({hp_vehicles, bar_fill(b.v.health, 40, b.v.maximum) + 1, px, py});
        if (b.has_driver) out.push_back({hp_people, bar_fill(b.driver_health, 20, b.driver_maximum) + 1, px, py - 4});
        if (energy_bar) {
            // energy_bar guarantees a maximum above 0, which both the clamp and the division need.
            const int32_t steps = std::clamp(b.energy, 0, b.maximum_energy) * 40 / b.maximum_energy;
            // Health takes frames 1 to 41 of this set, engine 1 takes 42 to 82 and the other
            // engines start at 83.
            out.push_back({hp_vehicles, steps + (b.engine == 1 ? 42 : 83), px, py + 3});
        }
        if (b.cargo_weapon) {
            const int32_t y = py - 15 - (energy_bar ? 0 : 3);
            int32_t i = 0;
            for (int32_t material : {4, 1, 2, 3}) {
                // Rounds to the nearest ten: 14 gives one mark, 15 gives two. The counter i runs
                // on across materials, so once ten marks are out the later materials in the order
                // 4, 1, 2, 3 get none.
                const int32_t marks = (b.cargo[static_cast<size_t>(material)] + 5) / 10;
                for (int32_t k = 0; k < marks && i < 10; ++k, ++i) out.push_back({cargo_marks, material, px + 3 * i - 14, y});
            }
        }
    }
    const int32_t t = b.logos.tick;
    if (b.out_of_energy == 2) out.push_back({logo_power, logo_frame(t / 8, b.logos.power), px, py});
    if (b.out_of_energy == 1) out.push_back({logo_benzin, logo_frame((t + 20) / 4, b.logos.benzin), px, py});
    if (b.remote_lost) out.push_back({logo_remote, logo_frame((t + 20) / 4, b.logos.remote), px, py});
    display_number_digits(b.display_number, px, py, out);
    partner_marker(b.v, px, py, out);
}

void display_number_digits(int32_t n, int32_t px, int32_t py, std::vector<tbaritem>& out) {
    if (n <= 0) return;
    const int32_t y = py - 10;
    if (n >= 100) {
        // 347 gives frames 4, 5 and 8 at px - 8, px and px + 8. Thousands are left out, so 1234
        // shows as 234.
        out.push_back({digits, (n / 100) % 10 + 1, px - 8, y, -200});
        out.push_back({digits, (n % 100) / 10 + 1, px, y, -200});
    } else if (n >= 10) {
        out.push_back({digits, n / 10 + 1, px, y, -200});
    }
    out.push_back({digits, n % 10 + 1, n >= 10 ? px + 8 : px, y, -200});
}

void building_bars(const tbuildingbars& b, int32_t px, int32_t py, std::vector<tbaritem>& out) {
    if (b.v.shown) {
        const int32_t a = b.action;
        const bool working = a == 18 || a == 23 || a == 26 || a == 52 || (b.small_bars && a == 37);
        // hide_work suppresses the progress bar for actions 23 and 26 only.
        const bool progress_shown = working && (!b.hide_work || (a != 23 && a != 26));
        int32_t frame = 0;
        if (progress_shown) {
            if (b.small_bars) {
                out.push_back({hp_vehicles, progress_steps(b.progress, 40, b.duration) + 42, px - 1, py + 10});
                frame = 7;
            } else {
                out.push_back({hp_buildings, progress_steps(b.progress, 80, b.duration) + 82, px, py + 4});
                frame = 21;
            }
        } else {
            frame = b.small_bars ? 3 : 19;
        }
        out.push_back({frames, frame_of(b.v, frame), px, py - 2});
        if (b.small_bars) {
            out.push_back({hp_vehicles, bar_fill(b.v.health, 40, b.v.maximum) + 1, px - 1, py + 7});
        } else {
            out.push_back({hp_buildings, bar_fill(b.v.health, 80, b.v.maximum) + 1, px, py});
        }
        const int32_t w = b.frame_width + 2;
        const int32_t count = static_cast<int32_t>(b.occupants.size());
        for (int32_t row = 0; row < 2; ++row) {
            const int32_t first = row == 0 ? 0 : 3;
            // The second row takes everything after the third occupant; with three or fewer m is 0
            // or negative and the loop does not run.
            const int32_t m = row == 0 ? std::min(count, 3) : count - 3;
            const int32_t y = py - (row == 0 ? 9 : 17);
            for (int32_t k = 1; k <= m; ++k) {
                const tbarvalues& o = b.occupants[static_cast<size_t>(first + k - 1)];
                // Centres the row on px: with w 22, three occupants stand at -22, 0 and 22, two at
                // -11 and 11.
                const int32_t x = px + (k - 1) * w - ((m - 1) * w) / 2;
                out.push_back({hp_people, bar_fill(o.health, 20, o.maximum) + 1, x, y});
                out.push_back({frames, frame_of(o, 1), x - 1, y - 5});
            }
        }
    }
    if (b.weapon_logo) out.push_back({logo_weapon, logo_frame((b.logos.tick + 20) / 4, b.logos.weapon), px, py});
    partner_marker(b.v, px, py, out);
}

}  // namespace vnta
