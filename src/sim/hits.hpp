#pragma once
// The damage model: how one attack becomes damage to units, the ground and the environment. An
// attack wounds its target at once or queues a pending hit (`thit`) that lands on a hex after a
// delay and spreads over a pattern of hexes by its kind. Every wound goes through
// vyhodnot_zraneni (experience, armour, battle flags, side rules) and every health loss through
// apply_damage. Explosions of dying units, charges, oil crates, mines, xenorite rockets and
// contaminated deposits are hits of particular kinds; the continuous kinds 20, 21, 24 and 25 use
// their due field as a counter that they lower themselves.
//
// Draws: random stream 11 for the spread of shots, 6 for stuns, melee animations and knock-back,
// 15 for the frame of a scorched element; spoken reactions draw from the local stream 7 only.
// Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Damage against target class 1 (persons and animals), 2 (vehicles), 3 (buildings and crates);
// index 0 unused.
using tdamage = std::array<int32_t, 4>;

// The widest ring a hit reaches: any two hexes of the largest map lie closer.
inline constexpr int32_t max_hit_ring = 512;

// A pending hit, one node of the list `pending_hits`.
struct thit {
    int32_t due = 0;        // landing tick; for kinds 20, 21, 24, 25 a counter
    uint8_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t direction = 0;  // 0..5, 6 the impact hex; kind 24: 100 once an element was destroyed
    tdamage damage{};
    pjednotka attacker = nullptr;
    int32_t attacker_id = -1;
    int32_t attacker_side = -1;
    thit* next = nullptr;
    bool processed = false;
};

// Head of the list; new hits are pushed at the head.
extern thit* pending_hits;

// A zeroed hit at the head of the list (the queue operations and the saved-game reader).
thit* new_hit();
// Frees every pending hit (game close, world reset).
void free_pending_hits();
// The hits in list order, for writers of the world state.
template <class F>
void for_each_pending_hit(F f) {
    for (thit* h = pending_hits; h; h = h->next) f(*h);
}
// Whether the list holds a hit of the kind.
bool pending_hit_of_kind(int32_t kind);

// A hit due at `due`; side and id come from the attacker (-1 and -1 without one).
thit* queue_hit(int32_t due, int32_t kind, pjednotka attacker, const tdamage& damage, int32_t x, int32_t y,
                int32_t direction);
thit* queue_hit_plain(int32_t due, int32_t kind, pjednotka attacker, int32_t x, int32_t y, int32_t direction);
// A hit due at game_tick + delay with the spread of kind 10 and the projectile effect.
void queue_hit_after(int32_t delay, int32_t kind, pjednotka attacker, const tdamage& damage, int32_t x, int32_t y,
                     int32_t direction);

// One wound: damage triple, target (nothing for nil), attitude side (-1 none), damage scale,
// attacker or nil, experience scale.
void vyhodnot_zraneni(const tdamage& damage, pjednotka target, int32_t attitude_side, double damage_scale,
                      pjednotka attacker, double experience_scale);
// The health loss of one wound; attacker_side 0 for none.
void apply_damage(pjednotka unit, int32_t amount, int32_t attacker_side, bool stun_attack);

// One shot or blow. `fresh` (non-zero) when the attacker's action carries it out now: it reveals
// the attacker, records the contact and starts the attack animation. `kind` 0 takes the
// attacker's fire kind.
void perform_attack(pjednotka attacker, pjednotka target, int32_t col, int32_t row, int32_t fresh, int32_t kind);

// The five impacts of a kind-9 volley: column -1 for an impact off the map.
struct tscatterpoint {
    int32_t x = -1;
    int32_t y = -1;
    int32_t sub = 6;
};
extern std::array<tscatterpoint, 6> scatter_points;  // 1..5
void scatter_five_shots(pjednotka attacker, int32_t col, int32_t row);
// The hex holding a map-pixel point (flat ground) and where in it the point lies: 6 within a
// quarter step of its centre, else the direction 0..5 of the neighbour it leans to. Column -1 off
// the map.
void screen_point_to_hex(int32_t sx, int32_t sy, int32_t& col, int32_t& row, int32_t& sub);

// The per-tick steps (the game tick calls update_charges before process_pending_hits).
void update_charges();
void process_pending_hits();
void process_hit(thit& hit);
// One ring of a xenorite explosion.
void apply_hit(thit& hit, int32_t ring);
void hit_units_in_ring(thit& hit, int32_t ring);
void hit_ground_in_ring(thit& hit, int32_t ring);
// The explosion of a dying unit, or with nil a small explosion at (x, y); a non-zero (x, y)
// overrides the unit's position.
void explode_unit(pjednotka unit, int32_t x, int32_t y);
void scorch_environment_at(int32_t x, int32_t y);

// The unit pulls back when its health falls to 500 or below (its side's option).
bool withdraws_when_wounded(pjednotka unit);
// The target class of a unit: 1 person or animal vehicle, 2 vehicle, 3 building or crate.
int32_t target_class(pjednotka unit);

// What a hit shows and sounds, and rules of other parts of the game not built here; each is
// skipped while empty (the server and the tests run without them). None may change what the
// simulation reads, except the services marked as such.
struct thithooks {
    // A spoken reaction of the unit (situation, type); `forced` plays it where reactions are off.
    void (*reaction)(pjednotka unit, int32_t situation, int32_t type, bool forced) = nullptr;
    void (*special_sound)(pjednotka unit, int32_t sound) = nullptr;
    // Whether the unit's voice is still playing.
    bool (*voice_playing)(pjednotka unit) = nullptr;
    // An explosion of type 1..13 at the hex, its picture on the node in direction `sub` (6 the
    // centre), drawn with depth mode 1 (depth 40), 2 (depth -40) or 0 (none); `forced` shows it
    // under the fog too. Every caller starts it at its first frame. The deaths of vehicles and
    // buildings, the mines and the gun hits pass depth mode 1; the xenorite rocket's blast is
    // forced, with depth mode 0. (The projectiles' flight is sim/projectiles.hpp, in the core.)
    void (*create_explosion)(int32_t x, int32_t y, int32_t sub, int32_t type, int32_t depth_mode, bool forced) = nullptr;
    // The hit marker of the unit is stamped with the current time.
    void (*hit_marker)(pjednotka unit) = nullptr;
    void (*video_mode)(bool on) = nullptr;
    void (*centre_view)(int32_t x, int32_t y) = nullptr;
    // The sounds of a selected building are brought up to date.
    void (*building_sounds)(pjednotka building) = nullptr;
    // A scorched environment element is redrawn.
    void (*redraw_element)(int32_t x, int32_t y) = nullptr;
};
extern thithooks hit_hooks;
// Special sound n of the unit (through hit_hooks.special_sound).
void play_special_sound(pjednotka unit, int32_t n);

// Raised by every health loss and healing; the unit panel clears it.
extern bool unit_values_changed;
// Spoken reactions are suppressed while a contamination wounds.
extern bool reactions_suppressed;

}  // namespace vnta
