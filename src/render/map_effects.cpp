/*
 * Runs the decorative map effects: birds, sparkles over contaminated and time-shifted hexes, click
 * markers, links between paired units, and flyers. Each kind has a step that advances its records
 * and, except for the flyers, a draw function here that reads them and subtracts the view origin.
 * Birds and sparkles draw from numbered random streams, so the number and order of draws are part
 * of their behaviour, while flyers use a private generator state. begin_map_effects sets the areas
 * and counts from the map definitions before the first step. The install function hooks this code
 * into input, saving and game start, and remembers the earlier hooks so that they can be put back.
 */
#include "render/map_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/random_streams.hpp"
#include "gfx/palette_register.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/overlay.hpp"
#include "render/screen_sectors.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/hits.hpp"
#include "sim/weapon_links.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sight_tables.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

namespace {

int32_t rnd(long double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Movement per degree of heading, in thousandths. Headings are turned by 30 degrees, so heading 60
// is due right: sx = 1000, sy = 0. A positive sy means up the screen, which is why the steps
// subtract it, and the vertical part is flattened.
struct tbirdtables {
    std::array<int32_t, 360> sx{};
    std::array<int32_t, 360> sy{};
    tbirdtables() {
        const long double pi = std::numbers::pi_v<long double>;
        const long double flatten = std::sin(0.84648468721724984487L);
        for (int32_t h = 0; h < 360; ++h) {
            const long double a = (h + 30) * pi / 180;
            sx[static_cast<size_t>(h)] = rnd(std::sin(a) * 1000);
            sy[static_cast<size_t>(h)] = rnd(std::cos(a) * 1000 * flatten);
        }
    }
};
// A local static is built on first use, so the references bound to it at namespace scope are valid
// whichever initialiser runs first.
const tbirdtables& bird_tables() {
    static const tbirdtables t;
    return t;
}

// Any non-zero mode counts as no fog.
bool fog_off() { return fog_mode != 0; }

// The view point of a map pixel.
int32_t vx(int32_t x) { return x - view.x; }
int32_t vy(int32_t y) { return y - view.y; }

}  // namespace

// ---- Birds ----

int32_t bird_wanted_count = 0;
int32_t bird_second_share = 50;
// Element 0 is unused, and birds are numbered from 1 to birds_in_use.
std::vector<tbird> birds(1);
int32_t birds_in_use = 0;
trect bird_area{0, 0, 0, 0};
const std::array<int32_t, 360>& bird_sx = bird_tables().sx;
const std::array<int32_t, 360>& bird_sy = bird_tables().sy;
std::array<tbirdkind, 3> bird_kinds;

void free_bird_pictures() {
    for (tbirdkind& k : bird_kinds) {
        // Dropping the set is also what makes init_birds load this kind again, as it skips kinds
        // that still hold one.
        k.set.reset();
        k.shadow.reset();
        unregister_palette(k.palette);
        k.mode = 2;
    }
}

void init_birds() {
    bird_tables();
    for (int32_t k = 1; k <= 2; ++k) {
        tbirdkind& kind = bird_kinds[static_cast<size_t>(k)];
        if (kind.set) continue;
        const std::string base = "enviroment\\ptak" + std::to_string(k);
        kind.set = std::make_unique<TPicSet>(base + ".gmx");
        kind.shadow = std::make_unique<TPicSet>(base + ".gms");
        kind.palette = load_palette16(base + ".p16");
        register_palette(kind.palette.get(), palette_kind_other, 0, "eagle", 0);
        // Mode 1 has 24 flap pictures per 60-degree sector and mode 2 has 6. The highest frame
        // mode 2 can ask for is 5 * 6 + 5 + 37 = 72.
        kind.mode = kind.set->Count() >= 78 ? 1 : 2;
    }
    birds_in_use = 0;
}

// Also resets the wanted count, so no bird returns until set_bird_params is called again. The map
// definitions keep their values.
void clear_birds() {
    birds.assign(1, tbird{});
    birds_in_use = 0;
    bird_wanted_count = 0;
    bird_second_share = 50;
}

void set_bird_area(const trect& area) { bird_area = area; }

void get_bird_params(int32_t& count, int32_t& share) {
    count = bird_wanted_count;
    share = bird_second_share;
}

void set_bird_params(int32_t count, int32_t share) {
    // Only the count is limited. The definitions get the clamped count, so both places agree.
    bird_wanted_count = std::clamp(count, 0, max_birds);
    bird_second_share = share;
    map_definitions.bird_count = bird_wanted_count;
    map_definitions.bird_second_kind_percent = share;
}

void place_bird(tbird& b) {
    const trect& a = bird_area;
    const int32_t w = a.right - a.left, h = a.bottom - a.top;
    // Picks the edge to enter by: 0 bottom, 1 top, 2 left, 3 right. The order of the draws from
    // here on decides what later birds get from the stream.
    const int32_t e = random_stream_9(4);
    int32_t x = 0, y = 0;
    if (e <= 1) {
        // Stays off the corners by an eighth of the width: for w = 800 the offset starts at 100
        // and spans 600.
        x = a.left + random_stream_9(3 * w / 4) + w / 8;
        const bool left_half = x - a.left < w / 2;
        y = e == 0 ? a.bottom : a.top;
        // Each heading points into the area and towards its middle. From the left half of the
        // bottom edge, heading 0 leads up and to the right.
        b.heading = e == 0 ? (left_half ? 0 : 300) : (left_half ? 120 : 180);
    } else {
        y = a.top + random_stream_9(3 * h / 4) + h / 8;
        x = e == 2 ? a.left : a.right;
        b.heading = e == 2 ? 60 : 240;
    }
    const int32_t height = 100 + random_stream_9(101);
    b.speed = 2000 + random_stream_9(1500);
    // Zero makes the next pass of birds_step choose a manoeuvre before the bird moves.
    b.manoeuvre = 0;
    b.last_seen = game_tick;
    // Positions and height are kept in thousandths of a pixel, so slow movement is not lost in
    // integer steps.
    b.x = x * 1000;
    b.y = y * 1000;
    b.height = height * 1000;
    b.kind = random_stream_9(100) < bird_second_share ? 2 : 1;
    b.mode = bird_kinds[static_cast<size_t>(b.kind)].mode;
}

namespace {

// A new manoeuvre; glides and turns only above the lowest height.
void choose_manoeuvre(tbird& b) {
    // Draws again until the choice is allowed. At the lowest height only flapping passes, so a
    // bird there climbs before it glides or turns.
    for (;;) {
        const int32_t d = random_stream_9(150);
        int32_t m = bird_turn;
        if (b.mode == 1) {
            m = d < 50 ? bird_glide : d < 100 ? bird_flap : bird_turn;
        } else {
            m = d < 10 ? bird_glide : d < 120 ? bird_flap : bird_turn;
        }
        if (m != bird_flap && b.height <= 100000) continue;
        b.manoeuvre = m;
        if (m == bird_glide) {
            b.steps_left = 30 + random_stream_9(30);
            b.height_change = -(50 + random_stream_9(50));
            b.speed_change = -20;
        } else if (m == bird_flap) {
            // Whole multiples of the 24-picture cycle, so the wings are back at picture 0 when the
            // manoeuvre ends.
            b.steps_left = 24 * (1 + random_stream_9(3));
            b.flap_frame = 0;
            b.height_change = 100 + random_stream_9(400);
            b.speed_change = 30;
        } else {
            const int32_t first = 1 + random_stream_9(6);
            const int32_t second = 1 + random_stream_9(6);
            // The smaller of two draws makes short turns more likely: 2 and 5 give 120 degrees. A
            // value of 360 makes the target equal the present heading, and the bird flies a full
            // circle because the heading moves before it is compared.
            const int32_t turn = 60 * std::min(first, second);
            if (random_stream_9(2) == 0) {
                // Rates of 2, 3 or 4 degrees divide any multiple of 60, so the turn lands exactly
                // on its target. The equality test in birds_step depends on this.
                b.turn_rate = -(2 + random_stream_9(3));
                b.target_heading = (b.heading - turn + 360) % 360;
            } else {
                b.turn_rate = 2 + random_stream_9(3);
                b.target_heading = (b.heading + turn) % 360;
            }
            b.height_change = -(200 + random_stream_9(200));
            b.speed_change = -10;
        }
        return;
    }
}

}  // namespace

void birds_step() {
    // Room for the unused element 0 is included, and the resize happens before any reference into
    // the vector is taken.
    if (static_cast<int32_t>(birds.size()) < bird_wanted_count + 1) birds.resize(static_cast<size_t>(bird_wanted_count) + 1);
    while (birds_in_use < bird_wanted_count) place_bird(birds[static_cast<size_t>(++birds_in_use)]);
    const trect& a = bird_area;
    for (int32_t i = 1; i <= birds_in_use; ++i) {
        tbird& b = birds[static_cast<size_t>(i)];
        if (b.manoeuvre == bird_replace) {
            // Birds past the wanted count retire from the end, so one further forward waits in
            // this state until those behind it are gone. The bird at the wanted count itself also
            // leaves, and the fill loop places a new one on the next step.
            if (i >= bird_wanted_count) {
                if (i == birds_in_use) --birds_in_use;
                continue;
            }
            place_bird(b);
        }
        while (b.manoeuvre < 1) choose_manoeuvre(b);
        if (b.manoeuvre == bird_glide) {
            // A finished manoeuvre is stored negated. bird_frame takes the absolute value, so the
            // picture holds until the next step sees a value below 1 and chooses again.
            if (--b.steps_left == 0) b.manoeuvre = -bird_glide;
        } else if (b.manoeuvre == bird_flap) {
            b.flap_frame = static_cast<uint8_t>((b.flap_frame + 1) % 24);
            if (--b.steps_left == 0) b.manoeuvre = -bird_flap;
        } else if (b.manoeuvre == bird_turn) {
            b.heading = (b.heading + b.turn_rate + 360) % 360;
            if (b.heading == b.target_heading) b.manoeuvre = -bird_turn;
        }
        // Same limits as place_bird uses, 100 to 200 pixels, which also keeps a long climb or
        // descent in range.
        b.height = std::clamp(b.height + b.height_change, 100000, 200000);
        b.speed = std::clamp(b.speed + b.speed_change, 2000, 3500);
        const size_t h = static_cast<size_t>(std::clamp(b.heading, 0, 359));
        // At heading 60 and speed 2000 this adds 1000 * 2000 / 1000 = 2000, two pixels a tick.
        b.x += bird_sx[h] * b.speed / 1000;
        b.y -= bird_sy[h] * b.speed / 1000;
        // A bird may fly past the area by 56 pixels at the sides, 96 at the top and 384 at the
        // bottom before it is replaced; draw_birds hides it there. The 64-bit casts keep the
        // scaled bounds from overflowing.
        if (int64_t(b.x) < int64_t(a.left) * 1000 - 56000 || int64_t(b.x) > int64_t(a.right) * 1000 + 56000 ||
            int64_t(b.y) < int64_t(a.top) * 1000 - 96000 || int64_t(b.y) > int64_t(a.bottom) * 1000 + 384000)
            b.manoeuvre = bird_replace;
    }
}

int32_t bird_frame(const tbird& b) {
    const int32_t m = std::abs(b.manoeuvre);
    const int32_t sector = b.heading / 60;
    // Turning needs a picture for every 10 degrees, so heading 130 gives frame 14. The straight
    // manoeuvres have one group per 60 degrees, starting at 37.
    if (m == 3 || m == 4) return b.heading / 10 + 1;
    if (b.mode == 1) {
        if (m == 1) return sector * 24 + 37;
        // Heading 120 with flap picture 5 gives 2 * 24 + 5 + 37 = 90. In mode 2 the same state
        // gives 2 * 6 + 5 / 4 + 37 = 50.
        if (m == 2) return sector * 24 + b.flap_frame + 37;
    } else {
        if (m == 1) return sector * 6 + 37;
        if (m == 2) return sector * 6 + b.flap_frame / 4 + 37;
    }
    return 0;
}

void draw_birds() {
    const trect& a = bird_area;
    for (int32_t i = 1; i <= birds_in_use; ++i) {
        tbird& b = birds[static_cast<size_t>(i)];
        const int32_t frame = bird_frame(b);
        if (frame == 0) continue;
        const int32_t gx = b.x / 1000, gy = b.y / 1000;
        // Tests the ground point, not the raised picture, so bird and shadow appear and vanish
        // together.
        if (gx < a.left || gx >= a.right || gy < a.top || gy >= a.bottom) continue;
        if (fog_off() || (sector_fog_at_pixel(gx, gy) & fog_open) != 0) {
            b.last_seen = game_tick;
        } else if (int64_t(game_tick) - b.last_seen > 30) {
            continue;
        }
        const tbirdkind& k = bird_kinds[static_cast<size_t>(std::clamp(b.kind, 1, 2))];
        overlay_picture(vx(gx), vy(gy), k.shadow.get(), nullptr, frame);
        // The bird is drawn above its shadow by its height, using the same frame for both.
        overlay_picture(vx(gx), vy((b.y - b.height) / 1000), k.set.get(), k.palette.get(), frame);
    }
}

// ---- Sparkles ----

std::vector<tsparkle> contamination_sparkles;
std::vector<tsparkle> time_lapse_sparkles;

namespace {

const std::string& sparkle_set_name(bool contamination, int32_t n) {
    // Built once on first call, so the references returned here stay valid and no string is put
    // together per sparkle.
    static const std::array<std::string, 8> sib = [] {
        std::array<std::string, 8> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = "efects\\sibcont\\sibcont_" + std::to_string(i) + ".gma";
        return a;
    }();
    static const std::array<std::string, 8> lapse = [] {
        std::array<std::string, 8> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = "efects\\lapser\\time_lapser_" + std::to_string(i) + ".gma";
        return a;
    }();
    const size_t i = static_cast<size_t>(std::clamp(n, 0, 7));
    return contamination ? sib[i] : lapse[i];
}

int32_t sparkle_sets(bool contamination) {
    // The upper limit matches the eight names in sparkle_set_name.
    return std::clamp(contamination ? contamination_frames : time_lapser_frames, 0, 8);
}

// Every sparkle one tick older; one at 0 goes, the last taking its place.
void age_sparkles(std::vector<tsparkle>& list) {
    for (size_t i = 0; i < list.size();) {
        // The test is for exactly 0, so a countdown must enter the list as 1 or more; both places
        // that add sparkles check this.
        if (--list[i].countdown == 0) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

// Hex numbers n, n + a, n + 2a, ... (row n div the row's hexes, column from the row's first) while
// they name a map hex and the list has room; `wanted` says whether a hex gets a sparkle.
template <class Wanted>
void sample_hexes(std::vector<tsparkle>& list, bool contamination, int32_t a, int32_t ticks_a_frame, Wanted wanted) {
    const tmapgeometry* m = map_geometry;
    // Drawn before the map check, so the stream moves on by this draw even when there is no map.
    const int32_t n0 = random_stream_17(a);
    if (!m || m->last_hex_row < m->first_hex_row) return;
    // The width of the first row serves for all rows when n is split into row and column.
    const int32_t row_hexes = m->hex_last_col[static_cast<size_t>(m->first_hex_row)] -
                              m->hex_first_col[static_cast<size_t>(m->first_hex_row)] + 1;
    if (row_hexes <= 0) return;
    for (int64_t n = n0; static_cast<int32_t>(list.size()) < max_sparkles; n += a) {
        // With first row 0 and 100 hexes a row, n = 1775 gives row 17 and the 76th hex of that
        // row.
        const int64_t row = m->first_hex_row + n / row_hexes;
        if (row > m->last_hex_row) break;
        const int64_t col = m->hex_first_col[static_cast<size_t>(row)] + n % row_hexes;
        const int32_t x = static_cast<int32_t>(col), y = static_cast<int32_t>(row);
        // The first hex off the map ends the whole walk; fogged or unwanted hexes are just skipped
        // and cost no further draws.
        if (hex_outside_map(x, y)) break;
        if (!fog_off() && hex_fog_state(x, y) != 0) continue;
        if (!wanted(x, y)) continue;
        tsparkle s;
        hex_screen_xy(x, y, s.x, s.y);
        s.col = x;
        s.row = y;
        s.set = random_stream_17(sparkle_sets(contamination));
        // With 12 frames of 10 ticks this is 119, the highest countdown whose frame, 119 / 10 + 1
        // = 12, still exists. A set without frames gives -1 and is not added.
        s.countdown = overlay_frames(sparkle_set_name(contamination, s.set)) * ticks_a_frame - 1;
        if (s.countdown >= 1) list.push_back(s);
    }
}

void draw_sparkles(const std::vector<tsparkle>& list, bool contamination, int32_t ticks_a_frame) {
    // The countdown selects the frame, so the set plays backwards, from its last frame to frame 1.
    for (const tsparkle& s : list)
        overlay_named(vx(s.x), vy(s.y), sparkle_set_name(contamination, s.set), s.countdown / ticks_a_frame + 1);
}

}  // namespace

std::vector<tcontaminationsource> contamination_sources() {
    std::vector<tcontaminationsource> out;
    for_each_pending_hit([&](const thit& h) {
        // Leaves only the callback: further hits are still visited but add nothing once the limit
        // is reached.
        if (static_cast<int32_t>(out.size()) >= max_contamination_sources) return;
        if (h.kind == 20) out.push_back({h.x, h.y, 10});
        if (h.kind == 25) out.push_back({h.x, h.y, 20});
    });
    return out;
}

void contamination_step() {
    const std::vector<tcontaminationsource> sources = contamination_sources();
    age_sparkles(contamination_sparkles);
    // Without a loaded set a sparkle would have no frames to count down.
    if (sparkle_sets(true) == 0) return;
    // A stride of 1750 or more samples the map thinly; the time-lapse step uses a stride from 250
    // and so fills its hexes more densely.
    const int32_t a = 1750 + random_stream_17(50);
    sample_hexes(contamination_sparkles, true, a, 10, [&](int32_t x, int32_t y) {
        for (const tcontaminationsource& s : sources) {
            // The cheap ring distance rules out far hexes before sight_distance is asked about the
            // offset.
            if (hex_distance(x, y, s.x, s.y) > sight_max_ring) continue;
            if (sight_distance(x - s.x, y - s.y) / sight_step <= s.radius) return true;
        }
        return false;
    });
}

void draw_contamination() { draw_sparkles(contamination_sparkles, true, 10); }

void time_lapse_step() {
    // Unlike the contamination step, this returns before ageing, so existing sparkles stand still
    // while no set is loaded.
    if (sparkle_sets(false) == 0) return;
    age_sparkles(time_lapse_sparkles);
    const int32_t a = 250 + random_stream_17(50);
    sample_hexes(time_lapse_sparkles, false, a, 4, [](int32_t x, int32_t y) {
        const thex& h = hex_rows[y][x];
        return h.lapser_value >= 150 || h.time_shift != 0;
    });
}

void draw_time_lapse() { draw_sparkles(time_lapse_sparkles, false, 4); }

void clear_sparkles() {
    contamination_sparkles.clear();
    time_lapse_sparkles.clear();
}

int32_t time_lapse_count() { return static_cast<int32_t>(time_lapse_sparkles.size()); }

bool get_time_lapse(int32_t index, int32_t& x, int32_t& y, int32_t& countdown, int32_t& set) {
    if (index < 0 || index >= time_lapse_count()) return false;
    const tsparkle& s = time_lapse_sparkles[static_cast<size_t>(index)];
    x = s.x;
    y = s.y;
    countdown = s.countdown;
    set = s.set;
    return true;
}

void restore_time_lapse(int32_t x, int32_t y, int32_t set, int32_t countdown) {
    if (time_lapse_count() >= max_sparkles || set < 0 || set >= sparkle_sets(false) || countdown < 1) return;
    // The longest countdown a new sparkle could have. A larger saved value would select a frame
    // past the set's end: with 8 frames the limit is 31, so a saved 50 becomes 31.
    const int32_t longest = overlay_frames(sparkle_set_name(false, set)) * 4 - 1;
    if (longest < 1) return;
    tsparkle s;
    s.x = x;
    s.y = y;
    s.set = set;
    s.countdown = std::min(countdown, longest);
    time_lapse_sparkles.push_back(s);
}

// ---- Click markers ----

std::array<tclickmarker, max_click_markers> click_markers;
int32_t click_markers_in_use = 0;

namespace {

// The empty first entry lets kinds 1 to 3 serve directly as the index.
constexpr std::array<std::string_view, 4> marker_names = {"", "misc\\kliknahex_g", "misc\\kliknahex_r",
                                                          "misc\\kliknahex_y"};

}  // namespace

void add_click_marker(int32_t start_x, int32_t start_y, int32_t col, int32_t row, pjednotka unit, int32_t kind) {
    if (hex_outside_map(col, row) || kind < 1 || kind > 3) return;
    // Takes the first inactive slot below the mark and raises the mark only if there is none. When
    // the table is full the click shows no marker.
    int32_t i = 0;
    while (i < click_markers_in_use && click_markers[static_cast<size_t>(i)].active) ++i;
    if (i >= max_click_markers) return;
    if (i >= click_markers_in_use) click_markers_in_use = i + 1;
    tclickmarker& m = click_markers[static_cast<size_t>(i)];
    m = tclickmarker{};
    m.active = true;
    m.start_x = start_x;
    m.start_y = start_y;
    // The target is fixed at the moment of the click, so the marker does not follow a unit that
    // moves on.
    if (unit) {
        m.target_x = unit->screen_x;
        m.target_y = unit->screen_y;
    } else {
        hex_screen_xy(col, row, m.target_x, m.target_y);
    }
    m.kind = kind;
    m.frames = overlay_frames(marker_names[static_cast<size_t>(kind)]);
    m.frame = 0;
}

void click_markers_step() {
    for (int32_t i = 0; i < click_markers_in_use; ++i) {
        tclickmarker& m = click_markers[static_cast<size_t>(i)];
        // The frame is advanced only for active markers. A marker whose set has no frames ends on
        // its first step, as 1 is already above 0.
        if (!m.active || ++m.frame <= m.frames) continue;
        m.active = false;
        // Only the last slot lowers the mark. Gaps further forward stay inactive until
        // add_click_marker fills them.
        if (i == click_markers_in_use - 1) --click_markers_in_use;
    }
}

void draw_click_markers() {
    for (int32_t i = 0; i < click_markers_in_use; ++i) {
        const tclickmarker& m = click_markers[static_cast<size_t>(i)];
        if (!m.active || m.frame == 0 || m.frames <= 0) continue;
        // Moves in a straight line and arrives with the last frame: from 100 to 200 over 10
        // frames, frame 3 lies at 130. Frame 0, before the first step, is not drawn.
        const int32_t x = m.start_x + rnd(static_cast<long double>(m.target_x - m.start_x) * m.frame / m.frames);
        const int32_t y = m.start_y + rnd(static_cast<long double>(m.target_y - m.start_y) * m.frame / m.frames);
        overlay_named(vx(x), vy(y), marker_names[static_cast<size_t>(m.kind)], m.frame);
    }
}

void clear_click_markers() {
    click_markers.fill(tclickmarker{});
    click_markers_in_use = 0;
}

// ---- Double-laser links ----

std::vector<tlaserlinkeffect> laser_link_effects;

namespace {

// A link has no direction, so the two ids match in either order. The pointer is good only until
// the vector next grows or shrinks.
tlaserlinkeffect* find_link(int32_t a, int32_t b) {
    for (tlaserlinkeffect& l : laser_link_effects)
        if ((l.unit_a == a && l.unit_b == b) || (l.unit_a == b && l.unit_b == a)) return &l;
    return nullptr;
}

// The unit's fire point, or its hex centre raised by 20 while it has none.
void link_end(const tclovek& u, int32_t& x, int32_t& y) {
    // A fire point of (0, 0) is taken as not set yet.
    if (u.fire_x != 0 || u.fire_y != 0) {
        x = u.fire_x;
        y = u.fire_y;
        return;
    }
    hex_screen_xy_checked(u.x, u.y, x, y);
    y -= 20;
}

}  // namespace

void add_link_point(tlaserlinkeffect& link, int32_t x, int32_t y) {
    // In a full link the last point is replaced, so the newest point is still the end of the line.
    if (static_cast<int32_t>(link.points.size()) >= max_link_points) link.points.pop_back();
    tlinkpoint p;
    p.x = x;
    p.y = y;
    if (!link.points.empty()) {
        const tlinkpoint& last = link.points.back();
        const long double dx = static_cast<long double>(x) - last.x, dy = static_cast<long double>(y) - last.y;
        p.length = rnd(std::sqrt(dx * dx + dy * dy));
        // Distances are running totals from the first point; link_point_at searches them, so
        // points must be added in order.
        p.distance = last.distance + p.length;
    }
    link.points.push_back(p);
    // A link shorter than one step gets 0 steps, and draw_links then leaves it out.
    link.total_steps = link.points.back().distance / link_step_length;
}

void link_point_at(const tlaserlinkeffect& link, int32_t q, int32_t& x, int32_t& y) {
    x = y = 0;
    if (link.points.empty()) return;
    x = link.points.front().x;
    y = link.points.front().y;
    if (link.total_steps <= 0) return;
    const int64_t total = link.points.back().distance;
    // Turns a step into a distance along the line. With total 100 and 10 steps, step 3 is 30. The
    // clamp lets callers pass offsets beyond either end, and the product is formed in 64 bits.
    const int64_t d = std::clamp(q, 0, link.total_steps - 1) * total / link.total_steps;
    for (size_t i = 1; i < link.points.size(); ++i) {
        const tlinkpoint& p = link.points[i];
        // The first point at or beyond d closes the stretch that contains it.
        if (p.distance < d) continue;
        const tlinkpoint& o = link.points[i - 1];
        // Two points in the same place have no length to divide by.
        if (p.length <= 0) {
            x = p.x;
            y = p.y;
        } else {
            x = o.x + static_cast<int32_t>((int64_t(p.x) - o.x) * (d - o.distance) / p.length);
            y = o.y + static_cast<int32_t>((int64_t(p.y) - o.y) * (d - o.distance) / p.length);
        }
        return;
    }
    x = link.points.back().x;
    y = link.points.back().y;
}

void show_double_laser_link(pjednotka a, pjednotka b) {
    if (!a || !b) return;
    // Only the first unit's side is compared with the viewer's fog side. If it does not match, a
    // link already on show is taken away.
    const bool shown = a->side < side_fog.size() && side_fog[a->side] == your_fog_side();
    if (!shown) {
        remove_double_laser_link(a->id, b->id);
        return;
    }
    tlaserlinkeffect* link = find_link(a->id, b->id);
    if (!link) {
        if (static_cast<int32_t>(laser_link_effects.size()) >= max_laser_links) return;
        link = &laser_link_effects.emplace_back();
        link->unit_a = a->id;
        link->unit_b = b->id;
    }
    // Only the points are rebuilt; position and direction remain, so the pulse carries on when a
    // shown link is refreshed.
    link->points.clear();
    int32_t x = 0, y = 0;
    link_end(*a, x, y);
    add_link_point(*link, x, y);
    link_end(*b, x, y);
    add_link_point(*link, x, y);
}

void remove_double_laser_link(int32_t a_id, int32_t b_id) {
    tlaserlinkeffect* link = find_link(a_id, b_id);
    if (!link) return;
    // Skips moving an element onto itself when the link to remove is already the last.
    if (link != &laser_link_effects.back()) *link = std::move(laser_link_effects.back());
    laser_link_effects.pop_back();
}

void links_step() {
    for (tlaserlinkeffect& l : laser_link_effects) {
        l.position += l.direction;
        // The pulse runs back and forth and stands for two steps at each end. With 5 steps it goes
        // 3, 4, 4, 3. This also pulls the position back in when a refreshed link has become
        // shorter.
        if (l.position >= l.total_steps) {
            l.position = l.total_steps - 1;
            l.direction = -1;
        } else if (l.position < 0) {
            l.position = 0;
            l.direction = 1;
        }
    }
}

void draw_links() {
    // Pairs of step offset and frame: frame 3 in the middle, 2 on both sides and 1 at the outer
    // ends. Near an end of the link the clamped offsets make pieces fall on the same point.
    static constexpr std::array<std::array<int32_t, 2>, 5> pulse = {{{0, 3}, {-1, 2}, {1, 2}, {-2, 1}, {2, 1}}};
    for (const tlaserlinkeffect& l : laser_link_effects) {
        if (l.position < 0 || l.position >= l.total_steps) continue;
        for (const auto& [offset, frame] : pulse) {
            int32_t x = 0, y = 0;
            link_point_at(l, l.position + offset, x, y);
            overlay_named(vx(x), vy(y), "efects\\lasers\\dlaser", frame);
        }
    }
}

void clear_links() { laser_link_effects.clear(); }

// ---- Flyers ----

std::array<tflyer, flyer_count> flyers;
trect flyer_area{0, 0, 2000, 2000};
bool flyer_area_stored = false;

namespace {

// The flyers' own generator (stream 10's generator): a local option decides whether they move,
// and the checksummed stream 10 must not move with it.
uint32_t flyer_random_state = 0;

int32_t flyer_random(int32_t n) {
    // The shared generator lends only its algorithm: its state is set aside, the flyers' state put
    // in, and the shared one put back. Nothing may return or draw from another stream between the
    // two swaps.
    const uint32_t shared = random_state();
    set_random_state(flyer_random_state);
    const int32_t r = random_draw(n);
    flyer_random_state = random_state();
    set_random_state(shared);
    return r;
}

}  // namespace

void set_flyer_area(const trect& area, bool stored) {
    flyer_area = area;
    flyer_area_stored = stored;
    // Reads the seed of stream 10 without drawing from it, so equal seeds and areas give equal
    // starting places.
    flyer_random_state = random_seeds[10];
    const int32_t w = std::max(area.right - area.left, 1), h = std::max(area.bottom - area.top, 1);
    for (tflyer& f : flyers) {
        f.x = area.left + flyer_random(w);
        f.y = area.top + flyer_random(h);
        f.heading = flyer_random(360);
    }
}

void flyers_step() {
    if (!flyer_area_stored) return;
    const trect& a = flyer_area;
    for (int32_t i = 0; i < flyer_count; ++i) {
        // Each flyer moves every second tick, with even and odd ones taking turns.
        if ((game_tick + i) % 2 != 0) continue;
        tflyer& f = flyers[static_cast<size_t>(i)];
        // Adding 360 keeps the sum from going negative before the modulo, as the change can be
        // down to -30.
        f.heading = (f.heading + flyer_random(61) - 30 + 360) % 360;
        const size_t h = static_cast<size_t>(f.heading);
        f.x += bird_sx[h] * 2 / 1000;
        f.y -= bird_sy[h] * 2 / 1000;
        if (f.x < a.left || f.x >= a.right || f.y < a.top || f.y >= a.bottom) {
            // Puts the flyer back on the edge and turns it round. The inner max keeps the upper
            // limit from falling below the lower one in an empty area, which std::clamp does not
            // allow.
            f.x = std::clamp(f.x, a.left, std::max(a.left, a.right - 1));
            f.y = std::clamp(f.y, a.top, std::max(a.top, a.bottom - 1));
            f.heading = (f.heading + 180) % 360;
        }
    }
}

// ---- Schedule ----

void init_map_effects() {
    init_birds();
    clear_map_effects();
}

void begin_map_effects() {
    const std::array<int32_t, 4>& r = map_definitions.muchy_rect;
    if (map_definitions.muchy_rect_on) {
        set_flyer_area(trect{r[0], r[1], r[2], r[3]}, true);
    } else {
        set_flyer_area(trect{0, 0, 2000, 2000}, false);
    }
    // Birds from an earlier game hold positions for another area, so they go before the new area
    // is set. New ones are placed by the first birds_step, which needs area and count ready by
    // then.
    birds.assign(1, tbird{});
    birds_in_use = 0;
    set_bird_area(map_geometry ? map_geometry->pixel_bounds : trect{0, 0, 0, 0});
    set_bird_params(map_definitions.bird_count, map_definitions.bird_second_kind_percent);
    // The links the core made while the world was read.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u) continue;
        for (const tlaserlink& slot : u->laser_links) {
            if (slot.partner == 0 || !slot.beam) continue;
            // A link may be met from both of its units. find_link accepts either order, so the
            // second meeting refreshes the entry and does not double it.
            if (const pjednotka partner = unit_by_id(slot.partner)) show_double_laser_link(u, partner);
        }
    }
}

// Leaves the flyers and the loaded bird pictures alone; pictures are released by
// clear_map_effects_hooks.
void clear_map_effects() {
    clear_birds();
    clear_sparkles();
    clear_click_markers();
    clear_links();
}

// ---- Hooks ----

namespace {

// The hooks as they were before installation, kept so that they can be restored.
struct tsavedeffects {
    bool installed = false;
    decltype(map_pointer_hooks.add_click_marker) add_click_marker = nullptr;
    decltype(map_view_passes.click_marker_step) click_marker_step = nullptr;
    tlaserlinkhooks links;
    tworldstatelist<tsavedlapsereffect> lapser_effects;
    std::function<void()> prepare_presentation, close_presentation;
};
tsavedeffects saved;

}  // namespace

void install_map_effects_hooks() {
    // A second installation would store this code's own functions as the earlier ones, and removal
    // would then put them back.
    if (saved.installed) return;
    saved.installed = true;
    saved.add_click_marker = map_pointer_hooks.add_click_marker;
    // The marker and link hooks replace their predecessors outright, while the two game start
    // hooks further down call theirs first.
    map_pointer_hooks.add_click_marker = add_click_marker;
    saved.click_marker_step = map_view_passes.click_marker_step;
    map_view_passes.click_marker_step = click_markers_step;
    saved.links = laser_link_hooks;
    laser_link_hooks.show = show_double_laser_link;
    laser_link_hooks.hide = remove_double_laser_link;
    saved.lapser_effects = world_state_hooks.lapser_effects;
    world_state_hooks.lapser_effects.each = [](const std::function<void(const tsavedlapsereffect&)>& visit) {
        for (int32_t i = 0; i < time_lapse_count(); ++i) {
            tsavedlapsereffect e;
            get_time_lapse(i, e.x, e.y, e.time_left, e.picture_kind);
            visit(e);
        }
    };
    world_state_hooks.lapser_effects.clear = [] { time_lapse_sparkles.clear(); };
    world_state_hooks.lapser_effects.add = [](const tsavedlapsereffect& e) {
        restore_time_lapse(e.x, e.y, e.picture_kind, e.time_left);
    };
    // Every start prepares a game (also a saved game's, which clears no effects), every end closes it.
    saved.prepare_presentation = game_start_hooks.prepare_presentation;
    saved.close_presentation = game_start_hooks.close_presentation;
    // The lambda holds its own copy of the earlier hook, so it does not depend on the saved
    // record, which is kept for removal.
    game_start_hooks.prepare_presentation = [first = saved.prepare_presentation] {
        if (first) first();
        clear_map_effects();
    };
    game_start_hooks.close_presentation = [first = saved.close_presentation] {
        if (first) first();
        clear_map_effects();
    };
}

void clear_map_effects_hooks() {
    if (!saved.installed) return;
    map_pointer_hooks.add_click_marker = saved.add_click_marker;
    map_view_passes.click_marker_step = saved.click_marker_step;
    laser_link_hooks = saved.links;
    world_state_hooks.lapser_effects = std::move(saved.lapser_effects);
    game_start_hooks.prepare_presentation = std::move(saved.prepare_presentation);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    clear_map_effects();
    free_bird_pictures();
    // Clears the installed flag together with the stored hooks, so installation can be done again
    // later.
    saved = tsavedeffects{};
}

}  // namespace vnta
