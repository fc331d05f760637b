// The sections of the world-state file that carry what lives between the units: timed sight
// areas, pending hits, remains, the fog's memory, projectiles, explosions, craters, slowing-field
// animations, laser beams, the group commands and the statistics samples of the debriefing.
// Lists owned by modules outside the core go through world_state_hooks (world_state_hooks.hpp).
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "save/world_state_sections.hpp"
#include "sim/hits.hpp"
#include "sim/projectiles.hpp"
#include "sim/side_statistics.hpp"
#include "sim/sight.hpp"
#include "sim/unit_creation.hpp"
#include "world/corpses.hpp"
#include "world/def_sides.hpp"
#include "world/def_tuning.hpp"
#include "world/ground_spots.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"

namespace vnta::world_state_detail {

namespace {

// Both bounds are inclusive, and `what` goes into the error message. The check happens on the full
// 32-bit value, so the narrowing helpers below it cannot wrap: 256 read through load_u8 raises an
// error instead of turning into 0.
int32_t load_in(int32_t low, int32_t high, const char* what) {
    const int32_t v = load_int();
    if (v < low || v > high) raise_load_error(std::string(what) + " " + std::to_string(v) + " out of range");
    return v;
}
uint8_t load_u8(const char* what) { return static_cast<uint8_t>(load_in(0, 255, what)); }
int8_t load_i8(const char* what) { return static_cast<int8_t>(load_in(-128, 127, what)); }
int16_t load_i16(const char* what) { return static_cast<int16_t>(load_in(INT16_MIN, INT16_MAX, what)); }

// The number of values is not written. The reader takes it from the type of the array it fills
// (load_ints), so changing the size of a saved array changes the file format.
void save_ints(const int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) save_int(v[i]);
}
template <size_t N>
void load_ints(std::array<int32_t, N>& v) {
    for (int32_t& x : v) x = load_int();
}

// Reads entries of `entry_keyword` until `end_keyword`, calling `read` after each keyword.
template <class Read>
void read_entries(uint8_t entry_keyword, uint8_t end_keyword, Read read) {
    // `read` has to consume exactly the fields of its entry, because whatever stands next in the
    // stream is taken for a keyword. Meeting the end keyword straight away is an empty section and
    // is accepted.
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == end_keyword) return;
        if (k == keyword_unknown) raise_unknown_keyword();
        if (k != entry_keyword) raise_unexpected_keyword(k);
        read();
    }
}

// These three helpers let a section work when no module has installed its list: writing visits
// nothing, and reading still consumes the entries from the stream but drops the records, so the
// next section starts at the right place.
template <class Record>
void clear_list(const tworldstatelist<Record>& list) {
    if (list.installed()) list.clear();
}
template <class Record>
void add_to_list(const tworldstatelist<Record>& list, const Record& r) {
    if (list.installed()) list.add(r);
}
template <class Record, class Write>
void write_list(const tworldstatelist<Record>& list, Write write) {
    if (list.installed()) list.each(write);
}

// Pending hits are added once their attackers are resolved; the places stay put in a deque.
std::deque<tsavedhit>& loaded_hits() {
    // The attacker of a hit is filled in through its address after the entry was read, so the
    // records must not move while more are appended. emplace_back on a deque keeps references to
    // the existing elements valid; a vector would move them when it grows.
    static std::deque<tsavedhit> hits;
    return hits;
}
// Tells a section that was read but held no hits from a section that was absent. In the first case
// the live hit list is emptied, in the second add_loaded_hits leaves it as it is.
bool hits_read = false;

}  // namespace

// ---- SEE_AREA ----

void write_see_area() {
    // With no sources the section is left out altogether, unlike COLDMEAT or FOGOBJ, which are
    // written even when they are empty.
    if (sight_sources.empty()) return;
    save_keyword_line(kw("SEE_AREA"));
    save_indent();
    for (const tsightsource& s : sight_sources) {
        // The text form has no word for the newer entry: it carries the older one (no flag).
        save_keyword(save_binary_mode ? 245 : kw("AREA"));
        // The side travels as a signed byte: 255 is written as -1, and the reader accepts -128 to
        // 127 and casts -1 back to 255.
        save_int(static_cast<int8_t>(s.side));
        save_int(s.x);
        save_int(s.y);
        save_int(s.radius);
        save_int(s.duration);
        // The flag belongs to entry 245 alone. A text file carries AREA entries without it, so a
        // fixed source written as text is read back as not fixed.
        if (save_binary_mode) save_bool(s.fixed != 0);
        save_newline();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_SEE_AREA"));
}

void read_see_area() {
    clear_sight_sources();
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SEE_AREA")) return;
        if (k == keyword_unknown) raise_unknown_keyword();
        if (k != 245 && k != kw("AREA")) raise_unexpected_keyword(k);
        // Tested before the entry is read, so a file can bring in at most 10000 sources and its
        // list cannot grow without bound.
        if (sight_sources.size() >= 10000) raise_load_error("Too many sight areas");
        tsightsource s;
        s.side = static_cast<uint8_t>(load_i8("SEE_AREA side"));
        s.x = load_in(-100000, 100000, "SEE_AREA x");
        s.y = load_in(-100000, 100000, "SEE_AREA y");
        s.radius = load_in(0, 1000, "SEE_AREA radius");
        s.duration = load_int();
        // load_bool runs only when the keyword was 245, thanks to the short circuit. An AREA entry
        // has no flag, and reading one there would swallow the start of the next entry.
        s.fixed = k == 245 && load_bool() ? 1 : 0;
        // At the head, as the list takes new sources; applied when the sight is rebuilt.
        sight_sources.insert(sight_sources.begin(), s);
    }
}

// ---- ATTACKS ----

void write_attacks() {
    // The hooks offer a visit but no count, so the hits are gathered first. That way the section
    // heading is written only when at least one hit follows it.
    std::vector<tsavedhit> hits;
    write_list(world_state_hooks.hits, [&](const tsavedhit& h) { hits.push_back(h); });
    if (hits.empty()) return;
    save_keyword_line(kw("ATTACKS"));
    save_indent();
    for (const tsavedhit& h : hits) {
        save_keyword(kw("ATTACK"));
        // The order of these fields is the format, and read_attacks takes them in the same order.
        // The neutral names are given their meaning by pending_hit_list: value1 is the due value,
        // byte1 the kind, value2 and value3 the position, byte2 the direction, and `values` the
        // three damages, the attacker's id and the attacker's side.
        save_int(h.value1);
        save_int(h.byte1);
        save_unit_reference(h.attacker);
        save_int(h.value2);
        save_int(h.value3);
        save_int(h.byte2);
        save_ints(h.values.data(), h.values.size());
        save_newline();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_ATTACKS"));
    save_newline();
}

namespace {

// Far above any damage the definitions give, far below an overflow of the scalings.
constexpr int32_t max_saved_damage = 1000000;

// A pending hit holds what the game makes: the continuous kinds count down from their duration,
// a time shift reaches no farther than a map, damages and owners are in range.
void check_loaded_hit(const tsavedhit& h) {
    const auto refuse = [](const std::string& what) { raise_load_error("ATTACK " + what + " out of range"); };
    // For the kinds listed here value1 is a counter and must not be negative. For other kinds it
    // is taken as it stands.
    switch (h.byte1) {
        case 20:
        case 21:
        case 25:
            if (h.value1 < 0) refuse("counter " + std::to_string(h.value1));
            break;
        case 24:
            // The upper limit follows the loaded definitions, so these must be in place before the
            // section is read. A duration of 0 or less still allows a counter of 0 or 1.
            if (h.value1 < 0 || h.value1 > std::max(def_game.xenoriteexplosion_duration, 1))
                refuse("counter " + std::to_string(h.value1));
            break;
        default: break;
    }
    // In these two kinds the first damage slot holds a ring radius instead of a damage, so it gets
    // the narrower range. It also passes through the general damage check that follows.
    if ((h.byte1 == 16 || h.byte1 == 21) && (h.values[0] < 0 || h.values[0] > max_hit_ring))
        refuse("radius " + std::to_string(h.values[0]));
    for (size_t i = 0; i < 3; ++i)
        if (h.values[i] < -max_saved_damage || h.values[i] > max_saved_damage) refuse("damage " + std::to_string(h.values[i]));
    // Here values[3] is the attacker's id and values[4] the attacker's side. Both may be negative
    // within their limits, so a check against zero alone would refuse hits the game can write.
    if (h.values[3] < INT16_MIN || h.values[3] > max_units) refuse("attacker " + std::to_string(h.values[3]));
    if (h.values[4] < -1 || h.values[4] > 8) refuse("side " + std::to_string(h.values[4]));
}

}  // namespace

// The hits are only parked here, not put into the live list, because their attackers may not be
// resolved yet. add_loaded_hits has to be called afterwards to bring them into the game.
void read_attacks() {
    auto& hits = loaded_hits();
    hits.clear();
    hits_read = true;
    read_entries(kw("ATTACK"), kw("END_OF_ATTACKS"), [&] {
        if (hits.size() >= 100000) raise_load_error("Too many pending hits");
        // The record is created in the deque first and filled in place, so that
        // load_unit_reference gets the attacker's final address. Filling a local record and
        // copying it in later would leave the reference pointing at the local one.
        tsavedhit& h = hits.emplace_back();
        h.value1 = load_int();
        h.byte1 = load_u8("ATTACK");
        load_unit_reference(h.attacker);
        h.value2 = load_in(-1000, 1000, "ATTACK x");
        h.value3 = load_in(-1000, 1000, "ATTACK y");
        h.byte2 = load_u8("ATTACK");
        // Directions 0..5 name a pattern's side, 6 the impact hex, 100 marks a felled tree.
        if (h.byte2 > 6 && h.byte2 != 100) raise_load_error("ATTACK direction " + std::to_string(h.byte2));
        load_ints(h.values);
        check_loaded_hit(h);
    });
}

void add_loaded_hits() {
    // The live list is cleared only when the file had an ATTACKS section. The parked hits are then
    // added in file order, which pending_hit_list relies on to keep the order in which they land.
    if (hits_read) {
        clear_list(world_state_hooks.hits);
        for (const tsavedhit& h : loaded_hits()) add_to_list(world_state_hooks.hits, h);
    }
    // Emptying the parked list also resets hits_read, so a second call changes nothing and the
    // next load starts afresh.
    clear_loaded_hits();
}

void clear_loaded_hits() {
    // This destroys the records whose attacker fields were handed out for resolving, so it must
    // not run while those references are still open.
    loaded_hits().clear();
    hits_read = false;
}

// ---- COLDMEAT ----

void write_coldmeat() {
    save_keyword_line(kw("COLDMEAT"));
    save_indent();
    for (const tcorpse* c = corpses; c; c = c->next) {
        save_keyword_line(kw("MEAT_DEF"));
        save_indent();
        // Five one-byte fields share the same shape, keyword and then value on a line of its own,
        // so they are written from a table. The reader accepts the keywords of a record in
        // whatever order they come.
        const std::pair<uint8_t, uint8_t> bytes[] = {{kw("SIDE"), c->side},   {kw("NATION"), c->nation},
                                                     {kw("SEX"), c->sex},     {kw("CLASS"), c->class_},
                                                     {kw("CHASSIS"), c->chassis}};
        for (const auto& [k, v] : bytes) {
            save_keyword(k);
            save_int(v);
            save_newline();
        }
        save_keyword(kw("COLORS"));
        save_int(c->color1);
        save_int(c->color2);
        save_newline();
        save_keyword(kw("COLOR_CODE"));
        save_string(c->color_code);
        save_newline();
        save_keyword(kw("POS"));
        save_int(c->x);
        save_int(c->y);
        save_int(c->dir);
        save_int(c->step_dir);
        save_newline();
        save_keyword(kw("STATE"));
        save_int(c->kind_value);
        save_int(c->age);
        save_newline();
        save_unindent();
        save_keyword_line(kw("END_OF_MEAT_DEF"));
    }
    save_unindent();
    save_keyword_line(kw("END_OF_COLDMEAT"));
}

void read_coldmeat() {
    // Each remains record goes in at the head of the list: they are added last to first, so the
    // list keeps the order of the file.
    std::vector<tcorpserequest> read;
    // The records are collected first and created after the end keyword, so an error inside the
    // section is raised before a single one has entered the world. The live list is not cleared
    // here; the section counts on the caller having cleared the previous world.
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_COLDMEAT")) break;
        if (k == keyword_unknown) raise_unknown_keyword();
        if (k != kw("MEAT_DEF")) raise_unexpected_keyword(k);
        if (read.size() >= 100000) raise_load_error("Too many remains");
        // Fields whose keyword does not appear in the record keep the defaults of the request.
        tcorpserequest& r = read.emplace_back();
        for (;;) {
            const uint8_t e = load_keyword();
            if (e == kw("END_OF_MEAT_DEF")) break;
            switch (e) {
                case kw("SIDE"): r.side = static_cast<uint8_t>(load_in(0, 8, "Side")); break;
                case kw("NATION"): r.nation = load_u8("NATION"); break;
                case kw("SEX"): r.sex = load_u8("SEX"); break;
                case kw("CLASS"): r.class_ = load_u8("CLASS"); break;
                case kw("CHASSIS"): r.chassis = load_u8("CHASSIS"); break;
                case kw("COLORS"):
                    r.color1 = load_int();
                    r.color2 = load_int();
                    break;
                // A longer colour code is cut to its first 8 characters rather than refused; a
                // shorter or empty one is kept whole.
                case kw("COLOR_CODE"): r.color_code = load_string().substr(0, 8); break;
                case kw("POS"):
                    r.x = load_in(-100000, 100000, "POS");
                    r.y = load_in(-100000, 100000, "POS");
                    r.dir = load_u8("POS");
                    r.step_dir = load_u8("POS");
                    break;
                case kw("STATE"):
                    r.kind_value = load_int();
                    r.age = load_int();
                    break;
                // No break follows because the raise functions leave by an exception. The same
                // holds for the other keyword switches here.
                case keyword_unknown: raise_unknown_keyword();
                default: raise_unexpected_keyword(e);
            }
        }
    }
    for (auto it = read.rbegin(); it != read.rend(); ++it) create_corpse_record(*it);
}

// ---- FOGOBJ ----

void write_fogobj() {
    save_keyword_line(kw("FOGOBJ"));
    save_indent();
    write_list(world_state_hooks.fog_objects, [](const tsavedfogobject& f) {
        // A building entry needs its unit object, since what follows is read from it. A record of
        // kind 1 without one, or of a kind other than 1 and 2, writes nothing.
        if (f.kind == 1 && f.building) {
            const tclovek& b = *f.building;
            save_keyword_line(kw("FOG_BUILDING"));
            save_indent();
            // The definition has to come before the game state: the reader creates the building
            // from the finished definition and then fills the state into that object.
            save_keyword_line(kw("DEFINITION"));
            save_indent();
            save_keyword(kw("POS"));
            save_int(b.x);
            save_int(b.y);
            save_int(b.dir);
            save_newline();
            const std::pair<uint8_t, int32_t> head[] = {{kw("SIDE"), b.side}, {kw("NATION"), b.nation}, {kw("HP"), b.hp}};
            for (const auto& [k, v] : head) {
                save_keyword(k);
                save_int(v);
                save_newline();
            }
            save_keyword(kw("TYPE"));
            save_int(b.btype);
            save_keyword(kw("LEVEL"));
            save_int(b.level);
            save_keyword(kw("BASE"));
            save_int(b.base);
            save_keyword(kw("PARAMS"));
            save_int(b.extension_kinds[1]);
            save_int(b.extension_kinds[2]);
            save_newline();
            save_unindent();
            save_keyword_line(kw("END_OF_DEFINITION"));
            save_keyword_line(kw("GAME_STATE"));
            save_indent();
            // These entries are written by the shared unit code, and read_fog_building hands their
            // keywords to read_state_entry. Both sides must therefore agree on the set of
            // keywords.
            for (uint8_t k : {kw("ACTION"), kw("MOVE"), kw("STATE"), kw("WEAPON_LOADING"), kw("ATTACK"), kw("PLAN"),
                              kw("ANIM_STATES"), kw("DYING")})
                write_state_entry(k, b);
            save_keyword(kw("DRAW"));
            save_int(b.screen_x);
            save_int(b.screen_y);
            save_int(b.chassis_dir36);
            save_newline();
            // A turret weapon of 0 is left out, and the reader then keeps what create_fog_building
            // set up.
            if (b.turret_weapon != 0) {
                save_keyword(kw("TURRET_WEAPON"));
                save_int(b.turret_weapon);
                save_newline();
            }
            // The shape is capped at 1000 items because the reader refuses a larger count. A
            // building without a shape writes a count of 0, which comes back as an empty shape and
            // not as a null one.
            const size_t n = b.shape ? std::min<size_t>(b.shape->items.size(), 1000) : 0;
            save_keyword(kw("FOG_SHAPE"));
            save_int(static_cast<int32_t>(n));
            for (size_t i = 0; i < n; ++i) {
                save_int(b.shape->items[i].x);
                save_int(b.shape->items[i].y);
            }
            save_newline();
            save_unindent();
            save_keyword_line(kw("END_OF_GAME_STATE"));
            save_unindent();
            save_keyword_line(kw("END_OF_FOG_BUILDING"));
        } else if (f.kind == 2) {
            save_keyword_line(kw("FOG_CRATE"));
            save_indent();
            save_keyword(kw("POS"));
            save_int(f.x);
            save_int(f.y);
            save_int(f.dir);
            save_newline();
            save_keyword(kw("SIZE"));
            save_int(f.amount);
            save_newline();
            save_keyword(kw("CRATE_TYPE"));
            save_int(f.crate_type);
            save_newline();
            save_unindent();
            save_keyword_line(kw("END_OF_FOG_CRATE"));
        }
    });
    save_unindent();
    save_keyword_line(kw("END_OF_FOGOBJ"));
}

namespace {

// Reads the definition, creates the building from it, then applies the game state to it. The
// caller owns the result. Should an error be raised half way, the unique_ptr frees the building.
std::unique_ptr<tclovek> read_fog_building() {
    load_expect_keyword(kw("DEFINITION"));
    tbuildingcreate r;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_DEFINITION")) break;
        switch (k) {
            case kw("POS"): {
                r.head.x = load_in(-100000, 100000, "POS");
                r.head.y = load_in(-100000, 100000, "POS");
                const uint8_t dir = load_u8("POS");
                // Directions run from 0 to 5. A larger byte is turned into 0 instead of refused,
                // so 7 gives direction 0, while a value outside 0 to 255 is still an error.
                r.head.dir = dir > 5 ? 0 : dir;
                break;
            }
            case kw("SIDE"): r.head.side = static_cast<uint8_t>(load_in(0, 8, "Side")); break;
            case kw("NATION"): r.head.nation = load_u8("NATION"); break;
            case kw("HP"): r.head.hp = load_in(-hranice_zdravi, hranice_zdravi, "HP"); break;
            case kw("TYPE"): {
                int32_t t = load_u8("TYPE");
                // Types 13 and 46 are replaced by 11 and 44 when building_kind returns 22 for
                // them; other types of that kind stay as they are.
                if (building_kind(t) == 22) t = t == 13 ? 11 : t == 46 ? 44 : t;
                r.btype = t;
                break;
            }
            case kw("LEVEL"): r.level = load_u8("LEVEL"); break;
            case kw("BASE"): r.base = load_i16("BASE"); break;
            case kw("PARAMS"):
                r.kind1 = load_u8("PARAMS");
                r.kind2 = load_u8("PARAMS");
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
    // No building comes back when the definition cannot be used. The reason is then in
    // last_placement_error, and it is passed on as a load error because the state that follows
    // would have nothing to go into.
    std::unique_ptr<tclovek> b = create_fog_building(r);
    if (!b) raise_load_error("Fog building: " + last_placement_error);
    b->base = r.base;
    load_expect_keyword(kw("GAME_STATE"));
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_GAME_STATE")) break;
        switch (k) {
            case kw("DRAW"):
                b->screen_x = load_in(-100000, 100000, "DRAW");
                b->screen_y = load_in(-100000, 100000, "DRAW");
                b->chassis_dir36 = load_u8("DRAW");
                // The screen position depends on the small_version flag of the map definitions, so
                // those must have been read before this section for the flag to have its effect.
                upscale_small_position(b->screen_x, b->screen_y, map_definitions.small_version);
                break;
            case kw("TURRET_WEAPON"):
                b->turret_weapon = load_u8("TURRET_WEAPON");
                // The building was created before its turret weapon was known, so its pictures are
                // prepared again now. The hook is optional and is skipped when it is not
                // installed.
                if (creation_hooks.prepare_unit_pictures) creation_hooks.prepare_unit_pictures(b.get());
                break;
            case kw("FOG_SHAPE"): {
                const int32_t n = load_in(0, 1000, "FOG_SHAPE");
                // The new shape is filled completely before it replaces the building's own, so an
                // error among the coordinates never leaves a building with a partly read shape.
                auto shape = std::make_unique<tshape>();
                shape->items.resize(static_cast<size_t>(n));
                for (tshapeitem& item : shape->items) {
                    item.x = load_i16("FOG_SHAPE");
                    item.y = load_i16("FOG_SHAPE");
                }
                b->shape = std::move(shape);
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default:
                // Keywords not handled above belong to the shared unit state. read_state_entry
                // returns false for one it does not handle, and only then is the keyword an error.
                if (!read_state_entry(k, *b)) raise_unexpected_keyword(k);
                break;
        }
    }
    if (load_keyword() != kw("END_OF_FOG_BUILDING")) raise_keyword_expected("END_OF_FOG_BUILDING");
    return b;
}

}  // namespace

void read_fogobj() {
    clear_list(world_state_hooks.fog_objects);
    int32_t count = 0;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_FOGOBJ")) return;
        if (k != kw("FOG_BUILDING") && k != kw("FOG_CRATE")) {
            if (k == keyword_unknown) raise_unknown_keyword();
            raise_unexpected_keyword(k);
        }
        // Buildings and crates share this one limit, and the count is taken before the object is
        // read.
        if (++count > max_saved_fog_objects) raise_load_error("More than 1000 fog objects");
        tsavedfogobject f;
        if (k == kw("FOG_BUILDING")) {
            std::unique_ptr<tclovek> b = read_fog_building();
            f.kind = 1;
            f.x = b->x;
            f.y = b->y;
            f.dir = b->dir;
            // The record carries two views of the building: a plain pointer for looking at it, and
            // the address of the unique_ptr through which the list can take ownership. Position
            // and direction are copied before the hand-over. If no list takes the building, it is
            // freed at the end of this block.
            f.building = b.get();
            f.new_building = &b;
            add_to_list(world_state_hooks.fog_objects, f);
            continue;
        }
        f.kind = 2;
        for (;;) {
            const uint8_t e = load_keyword();
            if (e == kw("END_OF_FOG_CRATE")) break;
            switch (e) {
                case kw("POS"): {
                    f.x = load_in(-100000, 100000, "POS");
                    f.y = load_in(-100000, 100000, "POS");
                    const uint8_t dir = load_u8("POS");
                    // The same rule as for buildings: a direction above 5 becomes 0.
                    f.dir = dir > 5 ? 0 : dir;
                    break;
                }
                case kw("SIZE"): f.amount = load_int(); break;
                case kw("CRATE_TYPE"): f.crate_type = load_u8("CRATE_TYPE"); break;
                case keyword_unknown: raise_unknown_keyword();
                default: raise_unexpected_keyword(e);
            }
        }
        add_to_list(world_state_hooks.fog_objects, f);
    }
}

// ---- MISSILES ----

void write_missiles() {
    save_keyword_line(kw("MISSILES"));
    save_indent();
    write_list(world_state_hooks.projectiles, [](const tsavedprojectile& p) {
        save_keyword_line(kw("ONE_MISSILE"));
        save_indent();
        save_keyword(kw("PARAMS"));
        // The layout of this line is fixed: the params, one byte, the params2 and the flag, with
        // no counts in between. projectile_list gives the single values their meaning.
        save_ints(p.params.data(), p.params.size());
        save_int(p.byte);
        save_ints(p.params2.data(), p.params2.size());
        save_int(p.flag ? 1 : 0);
        save_newline();
        save_keyword(kw("DRAW"));
        save_ints(p.draw.data(), p.draw.size());
        save_newline();
        save_keyword(kw("SMOKE_ELEMENTS"));
        // The count is written as a constant, so p.smoke must hold ten triples. The reader accepts
        // 0 to 10 of them, and the triples a file does not give keep the defaults of the record.
        save_int(10);
        for (const auto& triple : p.smoke) save_ints(triple.data(), triple.size());
        save_newline();
        save_unindent();
        save_keyword_line(kw("END_OF_ONE_MISSILE"));
    });
    save_unindent();
    save_keyword_line(kw("END_OF_MISSILES"));
}

void read_missiles() {
    clear_list(world_state_hooks.projectiles);
    int32_t slots = 0;
    read_entries(kw("ONE_MISSILE"), kw("END_OF_MISSILES"), [&] {
        // More projectiles than there are slots is an error here, even before the record is read,
        // although projectile_list itself would silently drop one that finds no free record.
        if (++slots > max_saved_projectiles) raise_load_error("No free projectile slot");
        tsavedprojectile p;
        for (;;) {
            const uint8_t k = load_keyword();
            if (k == kw("END_OF_ONE_MISSILE")) break;
            switch (k) {
                case kw("PARAMS"):
                    load_ints(p.params);
                    p.byte = load_u8("PARAMS");
                    load_ints(p.params2);
                    // Just the value 1 sets the flag; 0 and other numbers leave it off.
                    p.flag = load_int() == 1;
                    break;
                case kw("DRAW"): load_ints(p.draw); break;
                case kw("SMOKE_ELEMENTS"): {
                    const int32_t n = load_in(0, 10, "SMOKE_ELEMENTS");
                    for (int32_t i = 0; i < n; ++i) load_ints(p.smoke[static_cast<size_t>(i)]);
                    break;
                }
                case keyword_unknown: raise_unknown_keyword();
                default: raise_unexpected_keyword(k);
            }
        }
        add_to_list(world_state_hooks.projectiles, p);
    });
}

// ---- EXPLOSIONS, CRATERS_NEW, CRATERS, LAPSER_EFECTS, LASER_EFECTS ----

void write_explosions() {
    save_keyword_line(kw("EXPLOSIONS"));
    save_indent();
    write_list(world_state_hooks.explosions, [](const tsavedexplosion& e) {
        save_keyword(kw("PARAMS"));
        // The bytes stand between the integers in the file, not behind them, so reader and writer
        // must keep this mixed order.
        save_int(e.value1);
        save_int(e.value2);
        save_int(e.byte1);
        save_int(e.value3);
        save_int(e.byte2);
        save_int(e.byte3);
        save_newline();
    });
    save_unindent();
    save_keyword_line(kw("END_OF_EXPLOSIONS"));
}

void read_explosions() {
    clear_list(world_state_hooks.explosions);
    int32_t count = 0;
    read_entries(kw("PARAMS"), kw("END_OF_EXPLOSIONS"), [&] {
        if (++count > 100000) raise_load_error("Too many explosions");
        tsavedexplosion e;
        e.value1 = load_int();
        e.value2 = load_int();
        e.byte1 = load_u8("EXPLOSIONS");
        e.value3 = load_int();
        e.byte2 = load_u8("EXPLOSIONS");
        e.byte3 = load_u8("EXPLOSIONS");
        add_to_list(world_state_hooks.explosions, e);
    });
}

void write_craters() {
    save_keyword_line(kw("CRATERS_NEW"));
    save_indent();
    write_list(world_state_hooks.craters, [](const tsavedcrater& c) {
        save_keyword(kw("PARAMS"));
        save_ints(c.values.data(), c.values.size());
        save_newline();
    });
    save_unindent();
    save_keyword_line(kw("END_OF_CRATERS_NEW"));
}

void read_craters() {
    clear_list(world_state_hooks.craters);
    int32_t count = 0;
    read_entries(kw("PARAMS"), kw("END_OF_CRATERS_NEW"), [&] {
        if (++count > 100000) raise_load_error("Too many craters");
        tsavedcrater c;
        load_ints(c.values);
        add_to_list(world_state_hooks.craters, c);
    });
}

void read_older_craters() {
    read_entries(kw("PARAMS"), kw("END_OF_CRATERS"), [] {
        // Entries of this older section are four integers each. They are read past to keep the
        // stream in step and then dropped, and the crater list is left alone, so craters already
        // loaded from CRATERS_NEW stay.
        for (int32_t i = 0; i < 4; ++i) load_int();
    });
}

void write_lapser_effects() {
    save_keyword_line(kw("LAPSER_EFECTS"));
    save_indent();
    write_list(world_state_hooks.lapser_effects, [](const tsavedlapsereffect& e) {
        save_keyword(kw("PARAMS"));
        save_int(e.x);
        save_int(e.y);
        save_int(e.picture_kind);
        save_int(e.time_left);
        save_newline();
    });
    save_unindent();
    save_keyword_line(kw("END_OF_LAPSER_EFECTS"));
}

void read_lapser_effects() {
    clear_list(world_state_hooks.lapser_effects);
    int32_t count = 0;
    read_entries(kw("PARAMS"), kw("END_OF_LAPSER_EFECTS"), [&] {
        tsavedlapsereffect e;
        e.x = load_int();
        e.y = load_int();
        e.picture_kind = load_int();
        e.time_left = load_int();
        // Surplus entries are ignored, not refused. The test comes after the four integers are
        // read, because skipping an entry without reading it would make its numbers look like
        // keywords.
        if (++count <= max_saved_lapser_effects) add_to_list(world_state_hooks.lapser_effects, e);
    });
}

void write_laser_effects() {
    save_keyword_line(kw("LASER_EFECTS"));
    save_indent();
    write_list(world_state_hooks.laser_effects, [](const tsavedlasereffect& e) {
        save_keyword(kw("PARAMS"));
        save_ints(e.values.data(), e.values.size());
        save_newline();
    });
    save_unindent();
    save_keyword_line(kw("END_OF_LASER_EFECTS"));
}

void read_laser_effects() {
    clear_list(world_state_hooks.laser_effects);
    int32_t count = 0;
    read_entries(kw("PARAMS"), kw("END_OF_LASER_EFECTS"), [&] {
        tsavedlasereffect e;
        load_ints(e.values);
        // Unlike the slowing-field animations above, one beam too many ends the load with an
        // error.
        if (++count > max_saved_laser_effects) raise_load_error("More than 100 laser beams");
        add_to_list(world_state_hooks.laser_effects, e);
    });
}

// ---- DEBRIEFING ----

void write_debriefing() {
    const tsamplehooks& h = world_state_hooks.samples;
    save_keyword_line(kw("DEBRIEFING"));
    save_indent();
    // The number of sides is held to 0 to 8, the range the reader accepts: a value of 12 writes
    // sides 0 to 8, and a negative one still writes side 0.
    const int32_t highest = std::clamp(def_sides_max, 0, 8);
    for (int32_t side = 0; side <= highest; ++side) {
        save_keyword(kw("SIDE"));
        save_int(side);
        save_int(10);
        save_newline();
        save_indent();
        // The samples of a side are run-length coded. `last` keeps the figures of the sample
        // written most recently, `previous` is null until there is one, and `copies` counts the
        // equal samples since then that are not yet written. They start anew for each side, as a
        // COPY cannot reach back into another side.
        const tsavedsample* previous = nullptr;
        tsavedsample last;
        int32_t copies = 0;
        // Writes the waiting run as one COPY entry. It must run before a new sample is written, or
        // the copies would come to stand for the wrong figures.
        const auto flush = [&] {
            if (copies == 0) return;
            save_keyword(kw("COPY"));
            save_int(copies);
            save_newline();
            copies = 0;
        };
        if (h.installed()) {
            h.each(side, [&](const tsavedsample& s) {
                const bool plain = !s.has_events || s.events.empty();
                // A sample with events is always written out, but a plain one that follows it with
                // equal figures may still be a copy, because the reader repeats figures without
                // events. Four samples with the same figures, the third with events, become LINE,
                // COPY 1, LINE with events, COPY 1.
                if (previous && plain && s.figures == last.figures) {
                    // 32767 is the largest count the reader accepts, so longer runs are split:
                    // 40000 equal samples after the first become COPY 32767 and COPY 7233.
                    if (++copies == 32767) flush();
                    return;
                }
                flush();
                const bool zero = std::all_of(s.figures.begin(), s.figures.end(), [](uint16_t f) { return f == 0; });
                // A sample of zeros without events needs no numbers, and the reader creates an
                // empty sample for LINES. A second one directly after it is already caught above
                // as a copy.
                if (zero && plain) {
                    save_keyword_line(kw("LINES"));
                } else {
                    save_keyword(kw("LINE"));
                    for (uint16_t f : s.figures) save_int(f);
                    // The count that is written is the capped one, and exactly that many pairs
                    // follow. Events beyond max_sample_events are not saved.
                    const size_t n = s.has_events ? std::min(s.events.size(), max_sample_events) : 0;
                    save_int(static_cast<int32_t>(n));
                    save_newline();
                    if (n > 0) {
                        save_indent();
                        for (size_t i = 0; i < n; ++i) {
                            save_int(s.events[i].first);
                            save_int(s.events[i].second);
                        }
                        save_newline();
                        save_unindent();
                    }
                }
                // The figures are copied because the visited sample is lent for this call only;
                // side_statistics_samples, for one, builds it as a local of its loop. The events
                // are left out on purpose, so that `last` matches what the reader repeats.
                last.figures = s.figures;
                previous = &last;
            });
        }
        // A run that reaches the last sample is still waiting here and would be lost without this
        // call.
        flush();
        save_unindent();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_DEBRIEFING"));
}

void read_debriefing() {
    const tsamplehooks& h = world_state_hooks.samples;
    if (h.installed()) h.clear();
    // -1 means that no SIDE entry has been read. Samples are refused until then, since `side` is
    // also the index into samples_read.
    int32_t side = -1;
    int32_t values = 10;
    bool have_last = false;
    tsavedsample last;
    // One sample per statistics period: 100,000 a side is a game of 35 million ticks.
    std::array<int32_t, 9> samples_read{};
    const auto count_samples = [&](int32_t n) {
        int32_t& count = samples_read[static_cast<size_t>(side)];
        // Comparing n with the room that is left avoids adding first, so the sum cannot overflow.
        // With a limit of 100000 and 99990 samples read, a COPY of 10 still fits and one of 11 is
        // refused before a single copy is added.
        if (n > max_debriefing_samples - count)
            raise_load_error("More than " + std::to_string(max_debriefing_samples) + " debriefing samples for side " +
                             std::to_string(side));
        count += n;
    };
    const auto add = [&](const tsavedsample& s) {
        if (h.installed()) h.add(side, s);
    };
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_DEBRIEFING"): return;
            case kw("SIDE"):
                side = load_in(0, 8, "Side");
                values = load_int();
                if (values != 10 && values != 14 && values != 17) raise_load_error("Load debriefing error.");
                // Without this, a COPY right after a SIDE entry would repeat a sample of the side
                // before.
                have_last = false;
                break;
            case kw("LINE"): {
                if (side < 0) raise_load_error("Load debriefing error.");
                // For the two other line lengths, 14 and 17, the whole line is read past and no
                // sample is made of it. LINES and COPY are passed over for such a side as well.
                if (values != 10) {
                    for (int32_t i = 0; i < values; ++i) load_int();
                    break;
                }
                tsavedsample s;
                for (uint16_t& f : s.figures) f = static_cast<uint16_t>(load_in(0, 65535, "Debriefing figure"));
                const int32_t n = load_in(0, static_cast<int32_t>(max_sample_events), "Debriefing events");
                s.has_events = n > 0;
                s.events.resize(static_cast<size_t>(n));
                for (auto& [kind, value] : s.events) {
                    kind = load_u8("Debriefing event");
                    value = load_u8("Debriefing event");
                }
                count_samples(1);
                add(s);
                // Only the figures are remembered, not the events, so the copies that follow carry
                // none.
                last.figures = s.figures;
                have_last = true;
                break;
            }
            case kw("LINES"):
                if (side < 0) raise_load_error("Load debriefing error.");
                if (values != 10) break;
                count_samples(1);
                add(tsavedsample{});
                last = tsavedsample{};
                have_last = true;
                break;
            case kw("COPY"): {
                // The count is read before the checks because it stands in the stream in either
                // form of the section; for an older side it is read and then dropped.
                const int32_t n = load_in(1, 32767, "COPY");
                if (side < 0) raise_load_error("Load debriefing error.");
                if (values != 10) break;
                if (!have_last) raise_load_error("COPY before a sample");
                count_samples(n);
                for (int32_t i = 0; i < n; ++i) add(last);
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

}  // namespace vnta::world_state_detail

namespace vnta {

// The debriefing samples are the side statistics' own lists.
tsamplehooks side_statistics_samples() {
    tsamplehooks h;
    h.each = [](int32_t side, const std::function<void(const tsavedsample&)>& visit) {
        // A side without a statistics list is simply visited with no samples, so the writer can
        // ask for sides up to 8 whatever the size of side_statistics.
        if (side < 0 || side >= static_cast<int32_t>(side_statistics.size())) return;
        for (const tstatsample& s : side_statistics[static_cast<size_t>(side)]) {
            tsavedsample out;
            // The figures are saved as unsigned 16-bit numbers and turned back into signed ones by
            // the add function: -1 is written as 65535 and read back as -1. The order of the nine
            // figures must be the same in both functions.
            out.figures = {static_cast<uint16_t>(s.persons), static_cast<uint16_t>(s.vehicles),
                           static_cast<uint16_t>(s.buildings), static_cast<uint16_t>(s.strength_people),
                           static_cast<uint16_t>(s.strength_vehicles), static_cast<uint16_t>(s.strength_buildings),
                           static_cast<uint16_t>(s.cans), static_cast<uint16_t>(s.oil), static_cast<uint16_t>(s.xenorium)};
            out.has_events = !s.events.empty();
            for (const tstatevent& e : s.events) out.events.emplace_back(e.kind, e.value);
            visit(out);
        }
    };
    h.clear = [] {
        for (auto& samples : side_statistics) samples.clear();
    };
    h.add = [](int32_t side, const tsavedsample& in) {
        tstatsample s;
        const auto f = [&in](size_t k) { return static_cast<int16_t>(in.figures[k]); };
        s.persons = f(0);
        s.vehicles = f(1);
        s.buildings = f(2);
        s.strength_people = f(3);
        s.strength_vehicles = f(4);
        s.strength_buildings = f(5);
        s.cans = f(6);
        s.oil = f(7);
        s.xenorium = f(8);
        for (const auto& [kind, value] : in.events) s.events.push_back(tstatevent{kind, value});
        append_stat_sample(side, std::move(s));
    };
    return h;
}

tworldstatelist<tsavedcrater> ground_spot_list() {
    tworldstatelist<tsavedcrater> l;
    l.each = [](const std::function<void(const tsavedcrater&)>& visit) {
        for (const tgroundspot* s = first_ground_spot(); s; s = next_ground_spot(s)) {
            const tgroundspotvalues v = ground_spot_values(*s);
            // These seven values are stored by position, and the add function below passes them
            // back in the same order.
            visit(tsavedcrater{{v.serial, v.hex_x, v.hex_y, v.dir, v.kind, v.frame, v.fog}});
        }
    };
    l.clear = [] { free_all_ground_spots(); };
    l.add = [](const tsavedcrater& c) {
        const auto& v = c.values;
        restore_ground_spot(tgroundspotvalues{v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
    };
    return l;
}

// The pending hits are the hit list itself. A loaded list keeps the file's order, which is the
// order in which the hits land: each hit read goes behind the one read before it (taken at the
// head, as new hits are, the order would turn round on every load and a loaded game would land
// its hits in another order than the game that was saved).
tworldstatelist<tsavedhit> pending_hit_list() {
    // The tail of the hit list during a load, kept so that adding a hit need not walk the list
    // again. It is static because the clear and add functions share it. A run of additions has to
    // begin with clear, as in add_loaded_hits, so that it does not start from a tail left over
    // from an earlier load.
    static thit* last_added = nullptr;
    tworldstatelist<tsavedhit> l;
    l.each = [](const std::function<void(const tsavedhit&)>& visit) {
        for_each_pending_hit([&](const thit& h) {
            tsavedhit s;
            s.value1 = h.due;
            s.byte1 = h.kind;
            s.attacker = h.attacker;
            s.value2 = h.x;
            s.value3 = h.y;
            s.byte2 = h.direction;
            // Damage slot 0 is not saved; slots 1 to 3 become the first three values, and the add
            // function sets slot 0 to 0.
            s.values = {h.damage[1], h.damage[2], h.damage[3], h.attacker_id, h.attacker_side};
            visit(s);
        });
    };
    l.clear = [] {
        // The tail pointer is reset together with the list, since it would otherwise point at a
        // hit that has been freed.
        free_pending_hits();
        last_added = nullptr;
    };
    l.add = [](const tsavedhit& s) {
        if (!last_added) {
            // Finds the tail if the list already holds hits. After a clear the loop does nothing,
            // and the null pointer makes the first hit the head. The walk has to come before
            // new_hit, which puts its record at the head.
            for (thit* h = pending_hits; h; h = h->next) last_added = h;
        }
        thit* h = new_hit();
        // The fresh record is taken off the head again and linked behind the tail. With hits A and
        // B in the list, new_hit gives N, A, B; the head goes back to A, and B is linked to N,
        // which leaves A, B, N.
        pending_hits = h->next;
        h->next = nullptr;
        (last_added ? last_added->next : pending_hits) = h;
        last_added = h;
        h->due = s.value1;
        h->kind = s.byte1;
        h->attacker = s.attacker;
        h->x = s.value2;
        h->y = s.value3;
        h->direction = s.byte2;
        h->damage = tdamage{0, s.values[0], s.values[1], s.values[2]};
        h->attacker_id = s.values[3];
        h->attacker_side = s.values[4];
    };
    return l;
}

// The projectiles in flight (sim/projectiles.hpp): PARAMS type, start and end tick, the start and
// the target point, the impact direction, the impact kind, column and row, the visible flag; DRAW
// the point, the arc, the side variant, the direction, the shooter, the two drifts; the trail. The
// remaining ticks follow from the end tick. A saved projectile of no known type is dropped, an
// unknown impact kind or direction becomes none or the centre, a direction is taken mod 360.
tworldstatelist<tsavedprojectile> projectile_list() {
    tworldstatelist<tsavedprojectile> l;
    l.each = [](const std::function<void(const tsavedprojectile&)>& visit) {
        // `index` holds the place of the walk through the projectile records; both calls work on
        // the same variable, so it must not be changed in between.
        int32_t index = 0;
        for (const TStrela* p = first_projectile(index); p; p = next_projectile(index)) {
            tsavedprojectile s;
            s.params = {p->type, p->start_tick, p->end_tick, p->start_x, p->start_y, p->start_z,
                        p->target_x, p->target_y, p->target_z};
            s.byte = p->impact_dir;
            s.params2 = {p->impact_kind, p->impact_col, p->impact_row};
            s.flag = p->visible != 0;
            s.draw = {p->x, p->y, p->z, p->arc, p->variant, p->direction, p->shooter_id, p->drift_x, p->drift_y};
            s.smoke = p->trail;
            visit(s);
        }
    };
    l.clear = [] { clear_projectiles(); };
    l.add = [](const tsavedprojectile& s) {
        if (s.params[0] < 1 || s.params[0] > 9) return;
        TStrela* p = free_projectile_record();
        // With no free record the projectile is dropped without an error.
        if (!p) return;
        // The values are gathered in a fresh record that replaces the reused one as a whole, so
        // nothing of a former flight stays behind in a field not set here.
        TStrela t;
        t.type = s.params[0];
        t.start_tick = s.params[1];
        t.end_tick = s.params[2];
        // The current game tick must already be loaded. An end tick of 500 at tick 420 leaves 80
        // ticks, and one that has passed gives a negative number. The subtraction is done in 64
        // bits and then clamped, because an extreme end tick from the file could overflow 32 bits.
        t.remaining = static_cast<int32_t>(std::clamp<int64_t>(int64_t(t.end_tick) - game_tick, INT32_MIN, INT32_MAX));
        t.start_x = s.params[3];
        t.start_y = s.params[4];
        t.start_z = s.params[5];
        t.target_x = s.params[6];
        t.target_y = s.params[7];
        t.target_z = s.params[8];
        t.impact_dir = s.byte <= 6 ? s.byte : 6;
        const int32_t kind = s.params2[0];
        t.impact_kind = kind >= 1 && kind <= 4 ? kind : -1;
        t.impact_col = s.params2[1];
        t.impact_row = s.params2[2];
        t.visible = s.flag ? 1 : 0;
        t.x = s.draw[0];
        t.y = s.draw[1];
        t.z = s.draw[2];
        t.arc = s.draw[3];
        t.variant = s.draw[4];
        // The remainder of a negative number is negative in C++, hence the added 360 and the
        // second remainder: -30 becomes 330, and 370 becomes 10.
        t.direction = (s.draw[5] % 360 + 360) % 360;
        t.shooter_id = s.draw[6];
        t.drift_x = s.draw[7];
        t.drift_y = s.draw[8];
        t.trail = s.smoke;
        t.active = 1;
        *p = t;
    };
    return l;
}

}  // namespace vnta
