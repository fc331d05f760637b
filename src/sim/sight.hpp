#pragma once
// Sight and fog of war. Every side sees the map through counters kept per hex (`hex_sight_count`,
// world/map_geometry.hpp): each unit with sight adds +256 to the hexes it sees near and +1 to
// those it sees far, and takes the amount back when it moves, dies or leaves the map. A hex is
// open to a side while its counter is positive, explored (`hex_explored`) once it has been seen, and a
// unit on it is seen by the side while the counter exceeds the unit's camouflage (`stealth`); the
// unit's `seen_by` counts its hexes that the side sees. A script hides a hex from a side (16384
// taken off the counter) or keeps it in sight (16384 added); the hex remembers those steps, so
// they outlast every rebuild of the counters. Timed and permanent sight sources add sight without
// a unit. The same line tables decide whether a shot can pass (line of fire).
//
// Counters, explored bits, remembered kinds, seen counters and map-mark detection are lockstep
// state. The local player's fog byte (`thex::fog`), fog images, grass redraw marks and the spoken
// and written announcements go through `sight_hooks` and never feed back. Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "world/environment_objects.hpp"
#include "world/local_fog.hpp"
#include "world/sight_tables.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// ---- Local player's effects ----

// What the local player sees of sight; every hook is optional (the server and the tests run
// without them). They are called only for `your_fog_side` while fog is on, and change nothing the
// simulation reads.
struct tsighthooks {
    // A hex opened: its fog images are dropped; true when it had any.
    bool (*drop_fog_images)(int32_t x, int32_t y) = nullptr;
    // A hex fell back to grey: the fog images at the hex are brought up to date.
    void (*update_fog_images)(int32_t x, int32_t y) = nullptr;
    // Every fog image is dropped (reset_sight).
    void (*drop_all_fog_images)() = nullptr;
    // A building became unseen (make: a fog image of it is made or renewed) or seen (its fog
    // images on its footprint are dropped).
    void (*building_fog_image)(pjednotka building, bool make) = nullptr;
    // A crate became unseen: a crate fog image is made.
    void (*crate_fog_image)(pjednotka crate) = nullptr;
    // A ground node's screen rectangle needs redrawing.
    void (*mark_node_dirty)(int32_t node_x, int32_t node_y) = nullptr;
    // The unit speaks an exclamation of the situation (type 6).
    void (*exclamation)(pjednotka speaker, int32_t situation) = nullptr;
    // A hint with a language text at the hex for a time in milliseconds.
    void (*hint)(int32_t x, int32_t y, int32_t text, int32_t duration_ms) = nullptr;
    // A dialog log line with a language text and the hex.
    void (*dialog_line)(int32_t x, int32_t y, int32_t text) = nullptr;
};
extern tsighthooks sight_hooks;


// ---- Units ----

// Adds (or removes) the unit's sight for the fog side of its side from its hex; nothing for a
// sight range of -1. The near radius is (2r + 2) div 3; a range below -1 sees |r| without
// obstacles. When adding, a scientist detects deposits of level 1 (level 2 once his side has
// xenorite detection). The counts are up to date when it returns.
void unit_sight(pjednotka unit, bool adding);
// unit_sight at the unit's hex and, while it is between two hexes, again at its second hex with
// the second direction.
void unit_sight_both_hexes(pjednotka unit, bool adding);

// Spreads sight from (x, y) for a sight group: the centre gets `near`, then ring by ring every
// hex seen over the horizon gets `near` within the near radius e, `far` within the radius r (a
// lower viewer sees less far, a higher one farther), until a ring gets nothing (ring 100 at
// most). r below -1: |r| and |e| without obstacles. `level` > 0 detects map marks up to that
// level (viewer needed).
void spread_sight(pjednotka viewer, int32_t x, int32_t y, int32_t level, int32_t near, int32_t far,
                  int32_t side, int32_t r, int32_t e);
// A building that sight does not pass (the hexes it covers are marked through sim/sight_cells.hpp).
bool building_blocks_sight(const tclovek* unit);
// Something a spread reads changed (a height, an object, a building that blocks sight, the map):
// the sights recorded before are spread again when they are taken back, not replayed, and no
// sight is added again by its record before the packed fields are filled again.
void sight_obstacles_changed();
// A building or an object that may block sight was put on or taken off its hexes: as
// sight_obstacles_changed for taking sights back. A sight added again where the packed fields it
// read are still as they were (the blocker and object bits among them) takes its recorded list.
void sight_blockers_changed();
// Counts of the ways unit sight was taken back; with `check` each replay is compared with a spread
// (tests), a difference counted in `mismatches`. With `plain_lanes` spreads look at their ring
// cells and lanes one by one, as a build without vector instructions does (tests).
struct tsightreplaystats {
    int64_t replays = 0;
    int64_t spreads = 0;
    int64_t rereads = 0;  // sights added again by their record
    int64_t mismatches = 0;
    bool check = false;
    bool plain_lanes = false;
};
tsightreplaystats& sight_replay_stats();
// rise * 1000 / the fine distance of ring cell j (an index into the ring cells of rings 1..100),
// truncated towards zero and clamped to -128..128, as a spread computes its slopes: by the cell's
// reciprocal, without dividing. Equal to the division so clamped for every rise -263..263 (0
// outside, or for another cell).
int32_t ring_cell_slope(int32_t rise, int32_t j);
// Changes one counter with all that follows: explored bit, the local fog byte, the seen counter
// of the unit on the hex and the remembered kind.
void add_hex_sight(int32_t x, int32_t y, int32_t side, int32_t amount);
// add_hex_sight on the centre and every hex of rings 1..radius, without obstacles.
void add_sight_disc(int32_t x, int32_t y, int32_t radius, int32_t amount, int32_t side);
// The seen counter of the unit on (x, y) for the side changes by `change` (a unit in transit
// counts from some of its hexes only); the local player hears of spotted enemies and crates.
void update_unit_seen(int32_t side, int32_t x, int32_t y, bool had_fog_images, int32_t change);
// Marks the hex explored for the fog side of `side`.
void explore_hex(int32_t side, int32_t x, int32_t y);
// The counters' part of reset_sight and recompute_sight (sim/unit_placement.hpp), which enter
// every unit again between begin_unit_sight_rebuild and end_unit_sight_rebuild:
// reset_sight_counters forgets what every side has seen and explored and what scripts hid or
// showed; recompute_sight_counters starts every counter from scratch on top of the script's steps.
void reset_sight_counters();
void recompute_sight_counters();
// Every unit's seen counters become 0.
void begin_unit_sight_rebuild();
// Every sight source is applied again and the local fog redrawn.
void end_unit_sight_rebuild();

// ---- Script steps ----

inline constexpr int32_t script_sight_step = 16384;
// A script hides (steps < 0) or shows (steps > 0) the hex for a sight group. Hides and shows need
// not pair: each is counted (within -127..127) and undone by one of the other kind. The counter
// carries at most two hides or one show (its 16-bit range leaves room for the units' sight);
// further steps are counted but add nothing to it. The counter changes at once (add_hex_sight).
void add_script_sight(int32_t x, int32_t y, int32_t side, int32_t steps);
// What the hex's script steps add to a counter.
constexpr int32_t script_sight_bias(int32_t steps) {
    return (steps < -2 ? -2 : steps > 1 ? 1 : steps) * script_sight_step;
}


// ---- Sight sources ----

inline constexpr uint8_t sight_source_all_sides = 0x80;  // side bit: every side 1..8

struct tsightsource {
    uint8_t side = 0;       // bit 7: every side 1..8
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;
    // Above 0: ticks left, a plain disc. 0 or below: permanent, seeing with line of sight; below
    // 0 without the fixed flag its radius follows the side (upgrade 35).
    int32_t duration = 0;
    uint8_t fixed = 0;
};

// The sources, newest first (saved by the world state). A new one goes in front and the ones
// that go leave in a single pass, so many fresh attacks a tick stay cheap.
extern std::deque<tsightsource> sight_sources;

// A new source at the head of the list, applied at once. A side below 0 means every side.
void add_sight_source(int32_t side, int32_t x, int32_t y, bool fixed, int32_t duration, int32_t radius);
// Removes and takes back every source at the hex of the side (any side for a side below 0).
void remove_sight_sources_at(int32_t side, int32_t x, int32_t y);
// Every tick: timed sources count down; at 0 the disc is taken back and the source dropped.
void expire_sight_sources();
// Every permanent source without the fixed flag takes its radius anew from its side.
void refresh_sight_source_radii();
// Permanent sources 1..distance hexes from (x, y) are taken back (adding false) or applied
// again (used around a changed obstacle).
void reapply_sight_sources_near(int32_t x, int32_t y, int32_t distance, bool adding);
// Forgets the list (game set-up); nothing is taken back.
void clear_sight_sources();

// ---- Fire ----

// Whether (x, y) lies within the range: not nearer than the minimum, and not farther than
// range hexes plus 24 a height step the shooter stands higher, plus 30.
bool in_fire_range(pjednotka shooter, int32_t x, int32_t y, int32_t range, int32_t min_range);
// Whether the shooter can fire at the target's hex between the minimum range a and the range b:
// in range, and no ring between them rises above the line from the target's top to the shooter.
bool check_line_of_fire(pjednotka shooter, pjednotka target, int32_t min_range, int32_t range);

// ---- Who sees a hex ----

// Whether the unit's sight range, with `extra` hexes and its height above the hex, reaches it.
bool sight_reaches_hex(pjednotka unit, int32_t col, int32_t row, int32_t extra);
// The placed person of the side nearest to the hex (below 20 hexes, not inside anything, alive,
// whose sight reaches it); the first found wins a tie; nil when none.
pjednotka nearest_speaker(int32_t col, int32_t row, int32_t side);

// ---- Grass display ----

// Redraws the node's grass when it changed and the local player sees it (clears its change bit).
void refresh_node_cell(int32_t node_x, int32_t node_y);
// refresh_node_cell for the centre and the six corner nodes of the hex.
void refresh_hex_nodes(int32_t x, int32_t y);

}  // namespace vnta
