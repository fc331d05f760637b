#pragma once
// The record of every map object (person, vehicle, building, crate or resource heap), the unit
// table `Jednotky` with its id rules, the list of unlisted units, and the creation and removal of
// records. One record type serves all kinds: the common part, then the person part (`tclovek`
// gives the record its name), the vehicle part and the building part; a record uses the common
// part and the part of its kind, the others stay zero. Saves write the fields one by one, so the
// layout here is free. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/picset.hpp"
#include "world/shape.hpp"

namespace vnta {

inline constexpr uint8_t kind_person = 1;
inline constexpr uint8_t kind_vehicle = 2;
inline constexpr uint8_t kind_building = 3;
inline constexpr uint8_t kind_crate = 4;

// Health thresholds: dying at or below, wounded at or below, full.
inline constexpr int32_t hranice_umirani = 250;
inline constexpr int32_t hranice_zraneni = 500;
inline constexpr int32_t hranice_zdravi = 1000;

// Action codes the record rules name.
inline constexpr int32_t action_off_map = 59;  // waiting off the map: never entered or vacated

inline constexpr int32_t max_units = 2000;
inline constexpr size_t max_occupants = 32;  // room of a building's occupant list
inline constexpr size_t behemoth_parts = 9;

struct ttasknode;     // one task of a unit's task list (world/task_list.hpp)
struct TXichtPortret;   // a person's composed face portrait (world/faces/portrait.hpp)
struct tportretrecord;  // a portrait as its text record (world/faces/portrait.hpp)
class TRegPic;          // a registered picture of the map view (drawing)

struct tclovek;

// A clear-way request (REQUEST): a unit asks others to make way. The owner keeps its requests in
// a list (`request`); each unit serving one points to it (`serve_for`) and counts as a holder.
// A request whose owner is gone lives on until its last holder releases it. The value pairs are
// kept verbatim for the save round trip.
struct tclearwayrequest {
    tclovek* owner = nullptr;
    int32_t holders = 0;
    std::vector<std::pair<int32_t, int32_t>> values;  // at most 255 pairs (a count byte)
    tclearwayrequest* next = nullptr;
};

// One double-laser link: the partner's id (0 free) and the hexes under the beam.
struct tlaserlink {
    int32_t partner = 0;
    pshape beam;
};

// The common head of every creation request (persons, vehicles, buildings, crates).
struct tunitcreate {
    int16_t id = 0;          // 0: the next free number; negative: an unlisted unit
    uint8_t place = 0;       // put the unit on the map
    std::string ident;       // script identifier, at most 12 characters kept
    int32_t x = 0;
    int32_t y = 0;
    uint8_t dir = 0;
    uint8_t side = 0;
    uint8_t nation = 0;
    int32_t hp = 0;
};

// The person request: the common head, then the person's own fields.
struct thumancreate {
    tunitcreate head;
    std::string name;
    uint8_t sex = 0;
    uint8_t class_ = 0;
    uint8_t importance = 0;
    uint8_t gallery_mode = 0;  // 0 random face, 1 face from the gallery, 2 the given portrait
    std::string gallery;
    // With gallery_mode 2: the stored portrait the person gets (a stored campaign character).
    std::shared_ptr<const tportretrecord> portrait;
    int32_t face = 0;
    int32_t reserved = 0;
    int32_t face_seed = 0;  // 0: draw one
    std::array<int32_t, 2> attributes{};
    std::array<int32_t, 4> base_skills{};
    std::array<int32_t, 4> skill_extra{};  // skill bonuses, or experience when `experience` is set
    uint8_t experience = 0;
    uint8_t last_mission = 0;
    int32_t aggressivity = 0;  // -99: random
    tclovek* vehicle = nullptr;  // the vehicle to enter (output of the check)
    uint8_t crawl = 0;
    char speaker = 0;
    uint8_t spare = 0;
    uint8_t unlimited_skills = 0;
};

// The vehicle request.
struct tvehiclecreate {
    tunitcreate head;
    int32_t chassis = 0;
    int32_t engine = 0;
    int32_t control = 0;
    int32_t weapon = 0;
    int32_t fuel = 0;  // percent; a negative value is an absolute amount
    tclovek* driver = nullptr;  // output of the check
};

// The building request.
struct tbuildingcreate {
    tunitcreate head;
    int32_t btype = 0;  // building kind, or the definition index once resolved
    uint8_t level = 0;
    int16_t base = 0;  // negative: make a new base
    tclovek* builder = nullptr;
    int32_t builder_skill = 0;  // the skill the builder brings to the site
    uint8_t kind1 = 0;  // the two extension kinds; both 255: not given
    uint8_t kind2 = 0;
    pshape shape;       // the footprint turned to dir (output of the check)
    uint8_t tread = 0;  // result flag of the check: the footprint was tested (scripts: bc_tread)
};

struct tclovek {
    // ---- Common part ----
    int16_t id = 0;       // 1..2000 slot in Jednotky; negative: unlisted; 0 once released
    uint8_t kind = 0;     // 1 person, 2 vehicle, 3 building, 4 crate or resource heap
    // Derived by the unit statistics; kept beside `kind`, which sight reads with it.
    uint8_t stealth = 0;  // a side sees the unit on a hex whose count is above this
    uint8_t side = 0;     // 0..8
    uint8_t nation = 0;   // 0..3, 0 nature
    uint8_t placed = 0;   // stands on the hex map
    uint8_t dir = 0;      // 0..5
    int32_t x = 0;        // hex column
    int32_t y = 0;        // hex row
    int32_t hp = 0;       // health 0..1000
    int32_t pool = 0;
    // How the unit covers hexes: 0 its own `shape`, 1 one hex, 2 two hexes, 3 seven, 4 ten,
    // 5 nineteen (the chassis UNIT_SIZE for vehicles).
    uint8_t footprint_kind = 1;
    // The fields above and these few lie within the record's first 64 bytes: placing a unit and
    // counting its sight read them of every unit.
    uint8_t move_step = 0;
    uint8_t move_dir = 0;
    uint8_t moving = 0;         // between two hexes
    int32_t move_x = 0;         // target hex of the step in progress
    int32_t move_y = 0;
    std::array<uint8_t, 9> seen_by{};     // per side 0..8: covered hexes the side sees
    uint32_t sight_slot = 0;              // where sight keeps the unit's recorded spreads (0 none)
    int32_t action = 0;
    int32_t sight_range = -1;   // derived by the unit statistics; -1 sees nothing
    std::string ident;    // script identifier (IDENT), up to 12 characters
    pshape shape;         // footprint offsets from (x, y); first entry (0, 0)
    int16_t max_hp = 0;
    ttasknode* tasks = nullptr;   // head of the task list
    tclovek* action_ref = nullptr;
    uint8_t plan_flag = 0;
    int32_t nostop = 0;   // in a dead-unit record: the id the person had
    int32_t plan = 0;
    int32_t expire_stops_to_attack = 0;
    uint8_t unitmode = 0;  // free-mode flag
    int32_t mode_x = 0;    // -1 with mode_y a unit id: following that unit
    int32_t mode_y = 0;
    int32_t remember_x = 0;
    int32_t remember_y = 0;
    int16_t remember_unit_id = 0;  // a person's remembered vehicle or building, 0 none
    int32_t mc_id = 0;     // group command, 0 none
    std::array<int32_t, 3> action_par{};
    uint8_t action_started = 0;
    int32_t action_duration = 0;
    int32_t action_progress = 0;
    tclearwayrequest* request = nullptr;    // the unit's own clear-way requests
    tclearwayrequest* serve_for = nullptr;  // the request the unit serves
    int32_t anim_state = 0;
    int32_t dying = 0;
    int32_t amount = 0;         // a crate's resource amount; a person's recent-hit value
    int32_t arrival_tick = -1;  // tick at which an arriving crate or person lands; -1 none
    int32_t anim_state2 = 0;    // the fourth ANIM_STATES value
    uint8_t state = 0;          // traffic state
    int32_t state_tick = 0;     // nervousness
    uint8_t volley_left = 0;
    uint8_t reload_left = 0;
    int8_t attack_anim = 0;
    int8_t aim_dir = 0;
    uint8_t aiming = 0;
    int32_t attack_cooldown = 0;
    int32_t attack_target_id = 0;  // the target chosen last, kept between ticks (0 none)
    int32_t attack_x = 0;          // hex of an ordered attack on a place; (0, 0) none
    int32_t attack_y = 0;
    uint8_t shot_mode = 1;         // attack mode for the next shot: 1 normal, 2 and 3 special orders
    std::array<int32_t, 2> hit_info{};  // last attacker's id, tick of the hit
    int8_t hit_side = 0;                // last attacker's side
    std::array<int16_t, 9> unsuitable{};  // per side 0..8
    tclovek* transport = nullptr;
    uint8_t crate_type = 0;  // 4 artefact
    int8_t crate_dx = 0;
    int8_t crate_dy = 0;
    uint8_t crate_variant = 0;   // a crate's picture variant 0..5
    int16_t unloader_id = 0;     // a crate: the unit that put it down, 0 none
    uint8_t unloader_mark = 0;   // set: the crates this unit puts down do not record it
    uint8_t selected = 0;         // bit 0 selected; bit 1 for a moment while a group is merged
    int32_t info_tick = 0;        // game_tick when the unit last became the info unit
    uint8_t replay_selected = 0;  // how often the local player selected it through select strings
    uint8_t mark = 0;             // the mark byte missions set and read (SetMark, GetMark)
    int32_t selection_value = 0;
    int16_t selection_a = 0;
    int16_t selection_b = 0;
    uint8_t last_action = 0;
    // The unit's twelve behaviour options, and whether it follows its side's row instead.
    std::array<uint8_t, 12> own_options{};
    uint8_t use_side_options = 0;
    uint8_t dead_unit = 0;   // a dead-unit record (memorial of a fallen person)
    int32_t sort_num = 0;
    // Values set at creation whose users are the unit step and the drawing.
    std::array<int32_t, 2> task_memo{};      // -1, -1
    std::array<int16_t, 2> spare_words{};
    std::array<int32_t, 2> spare_longs{};
    uint8_t spare_byte_32 = 0;               // 32
    uint8_t spare_byte_255 = 0;              // 255
    int32_t spare_long_minus_1000 = 0;       // -1000
    // The unit's four sound slots (sound ids of the sound system, -1 empty): 0 a person's speech,
    // a vehicle's engine loop or a building's work sound; 1 weapon sounds; 2 special sounds and a
    // selected vehicle's control reply; 3 the looping weapon-select sounds. Presentation only:
    // neither saved nor part of the sync checksum.
    std::array<int32_t, 4> sound_slots{};  // -1 each
    // The minimap's marks, presentation only like the sound slots: the tick_count of the last hit
    // (0 none) and how the local player's detection found the unit under fog (0 none, 1 bio,
    // 2 xenorite).
    uint32_t hit_stamp = 0;
    uint8_t detection = 0;
    // The face panel's alerts, presentation only: tick_count times of recent events (0 none) that
    // make the unit's tile flash; the panel clears a stamp older than a second. Alert 0 is a hit.
    std::array<uint32_t, 4> alert_stamps{};
    std::array<uint8_t, 32> spare_block{};
    // Simulation state kept by the unit step and the actions.
    tclovek* attack_target = nullptr;
    int32_t idle_ticks = 0;   // calm counter: +1 per step, 0 when hurt
    int32_t stun_ticks = 0;   // knocked out while positive
    int32_t placement_count = 0;  // +1 per placement, -1 per vacate
    uint8_t time_frozen = 0;      // slowed down to a standstill in this tick: the unit does nothing
    int32_t guard_count = 0;      // AI steps spent away from the guard position
    int32_t failed_seeks = 0;     // job searches of '~' in a row that found nothing
    uint8_t gallop_state = 0;     // 0, 1, 2: the two halved steps of a gallop
    int16_t display_number = 0;   // shown beside the unit when above 0 (set by scripts)
    // Derived values (recomputed by the unit statistics).
    int32_t speed = 0;
    int32_t armour = 0;
    std::array<int32_t, 4> attack{};  // against persons, vehicles, buildings (1..3)
    uint8_t fire_kind = 0;
    uint8_t fire_min_range = 0;
    uint8_t fire_max_range = 0;
    int32_t work_value = 0;
    // Time-lapser field of the unit (x 0: none) and the slowing allowance.
    int32_t lapser_field_x = 0;
    int32_t lapser_field_y = 0;
    float action_allowance = 1.0f;
    std::array<tlaserlink, 4> laser_links;

    // ---- Person part (tclovek) ----
    std::string name;                     // up to 30 characters
    uint8_t sex = 0;
    uint8_t class_ = 0;                   // person class (`class`)
    std::array<int16_t, 3> attributes{};  // 1..2
    std::array<uint8_t, 5> skills{};      // 1..4: combat, engineering, mechanical, scientistic
    std::array<uint8_t, 5> base_skills{};
    std::array<int32_t, 5> experience{};
    std::array<int32_t, 5> limits{};      // -1 none
    uint8_t last_mission = 0;
    std::array<int32_t, 2> colors{};
    std::string color_code;               // up to 8 characters
    uint8_t color_digit = 0;              // first character of color_code minus '0'
    int16_t importance = 0;
    uint8_t gallery_mode = 0;             // 0 generated, 1 gallery, 2 given
    std::string gallery;
    int32_t face = 0;
    TXichtPortret* portrait = nullptr;    // owned; freed through unit_hooks.free_portrait
    int32_t face_seed = 0;
    tclovek* inside = nullptr;            // the vehicle or building the person is in
    uint8_t crawl = 0;
    uint8_t protection = 0;               // 1 in a breastwork; 2 in an armoury, barracks or fort
    int32_t cargo_kind = 0;               // 0 none, 1 cans, 2 oil, 3 xenorium, 4 artefact
    int32_t cargo_amount = 0;
    int32_t other_value = 0;              // OTHER, first value
    int32_t charge = 0;                   // number of the map mark of a charge the person laid
    int32_t aggressivity = 0;             // -50..50
    uint8_t apeman_state = 0;
    std::array<int32_t, 3> apeman_values{};
    uint8_t anim_legs = 0;
    uint8_t other_flag = 0;               // OTHER, second value
    int32_t task_delay = 0;
    uint8_t remote_count = 0;             // vehicles the person controls remotely
    tclovek* tamer = nullptr;
    char speaker = 0;
    uint8_t voice = 0;
    int32_t active_attack = 0;
    int32_t other_fourth = 0;             // OTHER, fourth value
    int32_t other_third = 0;              // OTHER, third value
    tclovek* healer = nullptr;
    int32_t reserved_building_id = 0;     // the unit number kept for the building he was told to build, 0 none
    // A team member kept off the map (not placed, still listed on the face panel) and the id the
    // panel sorts him by meanwhile.
    uint8_t off_map_team = 0;
    int32_t off_map_sort_id = 0;

    // ---- Vehicle part ----
    uint8_t chassis = 0;
    uint8_t engine = 0;                   // 1 combustion, 2 solar, 3 xenorite
    uint8_t control = 0;                  // 1 manual, 2 remote, 3 computer, 4 rider, 5 apeman
    uint8_t weapon = 0;
    uint8_t vehicle_type = 0;             // 1 ordinary, 2 behemoth (multi-part), 3 animal
    uint8_t move_class = 0;               // the chassis movement type
    uint8_t weapon_rotation = 0;          // the weapon's rotation kind
    uint8_t speed_constant = 0;
    uint8_t shown_chassis = 0;            // the chassis drawn (a weapon may change it)
    tclovek* driver = nullptr;            // a vehicle's driver; a building's single place
    int32_t driver_tick = 0;              // boarding stamp
    tclovek* remote_driver = nullptr;
    int16_t weapon_dest_dir = 0;
    std::array<int32_t, 5> cargo{};       // [0] total, [1..4] per material
    int32_t fuel = 0;
    int32_t fuel_capacity = 0;
    uint8_t out_of_fuel = 0;
    uint8_t self_destructing = 0;         // its self-destruction hit is queued
    std::array<tclovek*, behemoth_parts + 1> parts{};  // 1..9: the parts of a multi-part vehicle
    std::array<int8_t, 3> specs{};
    uint8_t tree = 0;
    uint8_t smoke_head = 0;
    uint8_t smoke_tail = 0;
    std::array<std::array<uint8_t, 3>, 15> smoke_ring{};
    std::array<int32_t, 4> anim_values{};
    std::array<int8_t, 3> lean{};
    uint8_t nerla_flag = 0;               // carries the story flag (NERLA_FLAG)

    // ---- Building part ----
    uint8_t btype = 0;                    // building definition index
    uint8_t level = 0;
    int16_t base = 0;                     // 0 none
    tclovek* builder = nullptr;           // the person constructing it
    uint8_t occupant_count = 0;
    std::array<tclovek*, max_occupants + 1> occupants{};  // 1..occupant_count, in entry order
    pshape entrances;                     // entrance hexes rotated to dir (offsets)
    pshape surroundings;                  // the border ring of the footprint (offsets)
    std::array<tclovek*, 6> extensions{};  // 1..5
    // A laboratory's two extension parts, 1..2: their building types (definition indexes, as
    // the PARAMS of the world state hold them; a reader wanting the kind takes the type's),
    // their hexes in params[1..4] and their facings; the extension flag says the building has
    // them (set for the laboratories, kinds 6..8, where their parts are recorded).
    std::array<uint8_t, 3> extension_kinds{};
    uint8_t extension_flag = 0;
    std::array<uint8_t, 3> part_dirs{};
    std::array<int32_t, 5> params{};
    std::array<int32_t, 5> user_interface{};    // 1..4
    std::array<int32_t, 5> construct{};         // 1..4: chassis, engine, control, weapon
    int32_t research = 0;
    int32_t suspend = 0;                  // the action saved while suspended
    uint8_t turret_weapon = 0;
    uint8_t turret_loading = 0;           // 1 while a bunker or turret is in a volley or reloading
    std::array<uint8_t, 4> depot_materials{};   // 1..3: cans, oil, xenorium flags
    uint8_t service_flag = 0;             // a depot that serves the transport orders of carriers
    int32_t teleport_exit_x = 0;
    int32_t teleport_exit_y = 0;
    int32_t dismantle = 0;
    int32_t dismantle_threshold = 0;
    std::string advantage;                // up to 9 characters
    uint8_t low_power_flag = 0;
    int32_t shown_hp = 0;

    // ---- Drawing ----
    // The anchor point in map pixels at which the unit's pictures are drawn and the chassis
    // facing in 36 steps (saved under DRAW).
    int32_t screen_x = 0;
    int32_t screen_y = 0;
    uint8_t chassis_dir36 = 0;
    // The hexes and facings at the start and end of the current action (FROM_TO_POS) and the
    // screen points of the two hexes (FROM_TO_XY), between which a moving unit is drawn.
    int16_t from_x = 0;
    int16_t from_y = 0;
    uint8_t from_dir = 0;
    int16_t to_x = 0;
    int16_t to_y = 0;
    uint8_t to_dir = 0;
    int32_t from_screen_x = 0;
    int32_t from_screen_y = 0;
    int32_t to_screen_x = 0;
    int32_t to_screen_y = 0;
    // Where the unit's shots, lasers and links start: a map-pixel point and a depth.
    int32_t fire_x = 0;
    int32_t fire_y = 0;
    int32_t fire_depth = 0;
    int32_t screen_pos_tick = 0;  // game tick of the last refresh_object_screen_pos
    // The current and previous registered picture, owned by the drawing: nil until the unit is
    // first drawn, freed through unit_hooks.free_unit_pictures when it leaves the map.
    TRegPic* picture = nullptr;
    TRegPic* old_picture = nullptr;

    // ---- Palettes (drawing) ----
    // Set by every recolouring of the unit's palettes, in every program (recolor_unit_palettes);
    // object drawing redraws the unit's picture while it is set and clears it after each pass.
    uint8_t palettes_changed = 0;
    // The unit's own side-coloured copies of its picture sets' palettes, made and freed by the
    // drawing through creation_hooks.prepare_unit_pictures and unit_hooks.free_unit_pictures;
    // nil in the dedicated server and wherever no picture is loaded.
    tpalette16 body_palette;     // person
    tpalette16 head_palette;
    tpalette16 fall_palette;
    tpalette16 dummy_palette;
    tpalette16 chassis_palette;  // vehicle
    tpalette16 engine_palette;
    tpalette16 control_palette;
    tpalette16 weapon_palette;   // a vehicle's or a building's weapon
    tpalette16 building_palette;
    std::array<tpalette16, 4> anim_palettes;  // 1..3
    std::array<tpalette16, 3> part_palettes;  // 1..2, the extension parts' (extension_flag)
};

using pjednotka = tclovek*;

// Node of the list of unlisted units.
struct tunlistednode {
    pjednotka unit = nullptr;
    tunlistednode* next = nullptr;
};

// The unit table, indexed by unit number 1..2000 (index 0 unused); nil for a free number.
extern std::array<pjednotka, max_units + 1> Jednotky;
// The highest unit number handed out or used; scans run over 1..jednotky_max_id. Never above
// max_units.
extern int32_t jednotky_max_id;
// Records created with a negative id (crates, resource heaps), newest first.
extern tunlistednode* unlisted_units;
// Raised whenever a unit is created or removed; the in-game screen clears it.
extern bool units_changed;
// Raised while a person, vehicle or building is being created.
extern bool creating_unit;
// Raised while a world state is being read (the loader sets it): some placement tests are
// skipped, and the derived values and the base power wait until the world is complete.
extern bool world_loading;
// Raised while the game screen tests the extension places of a factory (an extension then needs
// no factory place of its own).
extern bool extension_preview;
// The unit whose step runs (0 outside), and a unit whose removal was asked for during it.
extern int32_t stepping_unit_id;
extern int32_t deferred_destroy_id;
// Set at the end of the game start, cleared when the game closes.
extern bool game_running;

// Scratch records of a person, a vehicle and a building into which units are copied to work out
// the values they would have; never entered in Jednotky and never placed.
extern tclovek scratch_person;
extern tclovek scratch_vehicle;
extern tclovek scratch_building;

// The unit with number `id`, nil outside 1..jednotky_max_id or for a free number.
pjednotka unit_by_id(int32_t id);

// Takes the next unit number for a new record: jednotky_max_id + 1, or 0 (and nothing changes)
// when 2000 is reached. Every place that hands out a new number goes through it, so the table
// never overflows and every peer refuses alike.
int32_t take_next_unit_id();

// Drawing, sound and interface services the unit table calls; each is empty until its owner
// installs it (the server and the tests run without them).
struct tunithooks {
    void (*free_unit_image)(int32_t id) = nullptr;               // JednotkyFaces entry
    void (*free_unit_pictures)(pjednotka unit) = nullptr;        // obj_draw_jednotka_opustila_mapu
    void (*free_portrait)(TXichtPortret* portrait) = nullptr;
    TXichtPortret* (*copy_dead_portrait)(const TXichtPortret* portrait) = nullptr;
    void (*cancel_unit_sounds)(pjednotka unit) = nullptr;        // zrus_zvuky_jednotky
    void (*recolor_palettes)(pjednotka unit) = nullptr;          // after a side, driver or tamer change
    void (*replace_in_side_lists)(int32_t side, pjednotka old_unit, pjednotka new_unit) = nullptr;
    // The command panel's pending order targets are dropped (destroy_unit step 4).
    void (*clear_order_targets)() = nullptr;
    // The dialog-log line of a fallen person of the local side.
    void (*log_fallen_person)(pjednotka person) = nullptr;
    // A crate of kind 4 (artefact) holding `amount` is made at the hex.
    void (*drop_artefact)(int32_t x, int32_t y, int32_t amount) = nullptr;
    // Relinks the factory extensions of all sides and recomputes the power of every base
    // after a building is removed.
    void (*building_removed)() = nullptr;
    // A depot building leaves the map: its base loses its depot.
    void (*depot_removed)(pjednotka building) = nullptr;
};
extern tunithooks unit_hooks;

// Every recolouring of a unit's palettes goes through here: the unit's palettes_changed is set
// (also where no drawing is installed, so every program keeps the flag alike), then
// unit_hooks.recolor_palettes runs. Nothing for nil.
void recolor_unit_palettes(pjednotka unit);

// Called for a unit that is being removed (the game-screen input deselects it).
extern void (*unit_removed_hook)(pjednotka unit);

// Allocates and initialises a record of `kind` (1..4) from the request head and enters it in
// Jednotky (positive id) or unlisted_units (negative id). id 0 takes the next number. Nil for
// another kind, a full table, an id above 2000, an id below -32768 (the record's number is 16
// bits) or a number already taken.
pjednotka create_unit_structure(const tunitcreate& request, int32_t kind, int32_t id);
// The record create_unit_structure starts from (id 0, in no list): the fields of the request
// head and the start values every unit shares. Also the start of records kept outside the table.
std::unique_ptr<tclovek> new_unit_record(const tunitcreate& request, uint8_t kind);
// Releases a record's memory (clears its slot first). Nothing for nil.
void destroy_unit_structure(pjednotka obj);
// Frees a record: out of Jednotky or the unlisted list, its picture, portrait and tasks released,
// every reference to it forgotten, then deleted.
void release_record(pjednotka obj);
// Makes the dead-unit record of a person from the same zero-filled record as
// create_unit_structure, with the memorial values copied; nil when the table is full.
pjednotka create_dead_unit(pjednotka person);

// Building occupants: appends (false when the list is full) and removes (later entries move
// down; false when the unit is not an occupant).
bool add_occupant(pjednotka building, pjednotka unit);
bool remove_occupant(pjednotka building, pjednotka unit);

// Runs `op` with the unit at its own hex and, while it moves, again with it set at the hex it is
// moving to; the record's position is restored afterwards.
template <class Op>
void at_both_positions(pjednotka unit, Op op) {
    if (!unit) return;
    op();
    if (!unit->moving) return;
    const int32_t x = unit->x, y = unit->y;
    const uint8_t dir = unit->dir;
    unit->x = unit->move_x;
    unit->y = unit->move_y;
    unit->dir = unit->move_dir;
    op();
    unit->x = x;
    unit->y = y;
    unit->dir = dir;
}

// The unit table's start values: no unit exists yet, no unit is being created or loaded, and the
// scratch records are fresh records of their kinds (before the first game; init_game_state).
void init_unit_table();

}  // namespace vnta
