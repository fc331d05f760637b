/*
 * Loads the picture sets and palettes for people, vehicles, buildings, scenery, cursors and
 * effects, and holds them in global tables until they are freed. load_game_graphics empties the
 * tables and then fills what every battle needs, while the per-unit loaders fill a slot the first
 * time a unit, corpse or scenery object needs it. Sets without a table of their own go through
 * shared, which keys them by base name in shared_sets. Most loaders follow one pattern: check the
 * indices, skip a slot that reports loaded(), read the files, then register the palette under a
 * kind, a name and a number. On the server program the loading entry points for units and for the
 * whole game return at once, so the tables stay unfilled there.
 */
#include "render/graphics_sets.hpp"

#include <cstdio>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "render/palettes.hpp"
#include "world/battle_flags.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_sounds.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

// Indexed [nation][class][sex]. Nation 0 is a valid row, but the loaders accept classes and sexes
// only from 1, so index 0 of those two dimensions stays unfilled.
table3<tgraphicset, person_nations, person_classes, person_sexes> person_body_sets;
// Same indices as the body sets. Both load_person_pictures and load_corpse_pictures fill these
// slots, and whichever comes first does the loading.
table3<tgraphicset, person_nations, person_classes, person_sexes> person_fall_sets;
// Indexed [sex][head number] with no nation, so people of different nations with the same head
// number share one set.
std::array<std::array<tgraphicset, head_types>, person_sexes> person_head_sets;
tpalette16 person_dummy_palette;
std::array<tpalette16, 4> sada_palettes;
std::array<tgraphicset, 101> chassis_sets;
// Indexed [chassis][engine]. The file name joins both symbols, so the same engine has separate
// pictures on each chassis. control_sets works the same way.
std::array<std::array<tgraphicset, 4>, 101> engine_sets;
std::array<std::array<tgraphicset, 6>, 101> control_sets;
std::array<tgraphicset, 201> weapon_sets;
// Indexed [weapon][chassis], for weapons whose definition has modify_chassis set. It is empty
// until load_game_graphics sizes it, which is why load_vehicle_pictures compares the weapon number
// with its size first.
std::vector<std::array<tgraphicset, 101>> chassis_weapon_sets;
std::array<tgraphicset, 300> vehicle_part_sets;
std::array<tgraphicset, 51> wheel_sets;
// Indexed by building type. Resizing may move the elements, so a reference into this vector must
// not be held across grow_building_pictures.
std::vector<tbuildingpictures> building_sets;
std::array<tgraphicset, 101> environment_sets;
std::array<std::array<tpalette16, 9>, projectile_kinds> projectile_palettes;
tpalette16 battle_flag_palette;
std::array<tpalette16, battle_flag_palette_slots + 1> battle_flag_palettes;
// Numbered from 1 like cursor_names. Slot 0 is never loaded.
std::array<tcursorentry, cursor_count + 1> cursor_table;
table3<std::unique_ptr<TPicSet>, 11, 3, 16> grass_sets;
// Indexed [grass][state][picture][row][column], where state 1 is untrampled and 2 is trampled.
// Loading puts the palette read from the file at row 4, column 4.
table3<std::array<std::array<tpalette16, grass_columns>, grass_rows>, 11, 3, 16> grass_palettes;
// The transparent comparison lets shared look up a string_view without building a string. Map
// nodes do not move on insertion, so a reference from shared stays good while further sets are
// added, until free_game_graphics clears the map.
std::map<std::string, tgraphicset, std::less<>> shared_sets;
int32_t time_lapser_frames = 0;
int32_t contamination_frames = 0;
std::unique_ptr<tlayer> tmp_veh_layer;
tpalette16 replacement_palette;
// Passed as the fst argument when people's body, fall and head sets are read, which adds a ".fst"
// file name to the load. Vehicles, buildings and scenery always pass false.
bool fast_loading = false;

// The position in this list is the cursor number and so the index in cursor_table. The empty first
// entry makes numbering start at 1, and reordering the names would change which picture a number
// shows.
const std::array<std::string_view, cursor_count + 1> cursor_names = {
    "",
    "cursors\\default", "cursors\\attack", "cursors\\move", "cursors\\heal", "cursors\\RepairVehicle",
    "cursors\\StandBy", "cursors\\build", "cursors\\LayMine", "cursors\\RepairBuilding", "cursors\\Enter",
    "cursors\\infect", "cursors\\tame", "cursors\\refuel", "cursors\\TameAnimal", "cursors\\Patrol",
    "cursors\\PushVehicle", "cursors\\Collect", "cursors\\Move-UnpassableTerrain", "cursors\\SelectTarget",
    "cursors\\PlaceTeleportExit", "cursors\\EnterTeleport", "cursors\\FollowUnit", "cursors\\PlaceHCamera",
    "cursors\\ZkazXenorit", "cursors\\Select", "cursors\\SelectBuilding", "cursors\\SelectVehicle",
    "cursors\\SelectHuman", "cursors\\SelectMaterial", "cursors\\attack-default", "cursors\\heal-default",
    "cursors\\RepairVehicle-default", "cursors\\build-default", "cursors\\refuel-default",
    "cursors\\Enter-default", "cursors\\Move-default", "cursors\\RepairBuilding-default",
    "cursors\\TameAnimal-default", "cursors\\Tame-default", "cursors\\Patrol-default",
    "cursors\\PushVehicle-default", "cursors\\Collect-default", "cursors\\FollowUnit-default",
    "cursors\\EnterTeleport-default", "cursors\\Default-CenterOnUnit", "cursors\\Load-Default",
    "cursors\\Unload-Default", "cursors\\Transport-Default", "cursors\\UnpassableTerrain-Default",
    "cursors\\Clock"};

namespace {

// Guards load_game_graphics against a second run. free_game_graphics clears it, so a load after a
// free does the full work again.
bool graphics_loaded = false;

bool is_server() { return program_profile() == ProgramProfile::server; }

// A name that already ends in a picture extension is opened as it stands.
bool has_extension(std::string_view name) {
    // Only three-letter extensions are recognised: "misc\\vlnky\\vlnka_2.gmq" has its dot four
    // characters from the end and counts, while "misc\\b-enter" has a 't' there and does not.
    return name.size() > 4 && name[name.size() - 4] == '.';
}

std::string with(std::string_view name, std::string_view ext) { return std::string(name) + std::string(ext); }

// Only the picture file respects an extension already in the name. The ".fst" and ".p16" names are
// always appended to the whole name, so "a.gma" with a palette would ask for "a.gma.p16". Names
// that carry an extension are therefore loaded with load_gma, which reads no palette.
void load_kind(std::string_view name, tgraphicset& out, bool fst, std::string_view ext, bool palette) {
    const std::string file = has_extension(name) ? std::string(name) : with(name, ext);
    out.set = std::make_unique<TPicSet>(file, fst ? with(name, ".fst") : std::string());
    if (palette) out.palette = load_palette16(with(name, ".p16"));
}

// True both for a slot that holds no set and for a set that was created but has no pictures.
bool empty_set(const tgraphicset& s) { return !s.set || s.set->Count() == 0; }

// Releases pictures, shadow companion and palette together. The palette goes through
// unregister_palette rather than a plain reset because the loaders have entered it in the palette
// register.
void drop(tgraphicset& s) {
    s.set.reset();
    s.companion.reset();
    unregister_palette(s.palette);
}

// A shared set by base name, loaded once, its palette registered under that name.
tgraphicset& shared(std::string_view name, void (*loader)(std::string_view, tgraphicset&, bool)) {
    // The loader matters only on the first request for a name. A later call with another loader
    // gets the set as it was first read. A set that came out empty is also kept, so its files are
    // not tried again.
    auto it = shared_sets.find(name);
    if (it == shared_sets.end()) {
        it = shared_sets.emplace(std::string(name), tgraphicset{}).first;
        loader(name, it->second, false);
        register_palette(it->second.palette.get(), palette_kind_other, 0, name, 0);
    }
    return it->second;
}

// A numbered series name + n + suffix for n = 0, 1, ... up to `last`, stopping at the first empty set.
int32_t series(const std::string& stem, const std::string& suffix, int32_t last, bool two_digits = false) {
    // Returns the number of leading non-empty sets. If 0 to 4 have pictures and 5 is empty the
    // result is 5, and with last = 7 and no gap it is 8. The empty set that ended the search stays
    // in shared_sets too.
    int32_t n = 0;
    for (; n <= last; ++n) {
        char digits[8];
        std::snprintf(digits, sizeof digits, two_digits ? "%02d" : "%d", n);
        if (empty_set(shared(stem + digits + suffix, load_gma))) break;
    }
    return n;
}

}  // namespace

void load_gmx(std::string_view name, tgraphicset& out, bool fst) { load_kind(name, out, fst, ".gmx", true); }
void load_gmz(std::string_view name, tgraphicset& out, bool fst) { load_kind(name, out, fst, ".gmz", true); }
void load_gms(std::string_view name, tgraphicset& out, bool fst) { load_kind(name, out, fst, ".gms", false); }
void load_gma(std::string_view name, tgraphicset& out, bool fst) { load_kind(name, out, fst, ".gma", false); }
// The companion is always read from name + ".gms", and its own palette is not read. Callers use
// this loader for things that cast a shadow.
void load_gmz_gms(std::string_view name, tgraphicset& out, bool fst) {
    load_gmz(name, out, fst);
    out.companion = std::make_unique<TPicSet>(with(name, ".gms"), fst ? with(name, ".fst") : std::string());
}

// True means that this call did the loading and got no pictures. False covers both a slot that was
// already loaded and a successful load, so it does not tell those two apart. The two functions
// below follow the same rule.
bool load_gmx_once(std::string_view name, tgraphicset& out, bool fst) {
    if (out.loaded()) return false;
    load_gmx(name, out, fst);
    return empty_set(out);
}
bool load_gmz_once(std::string_view name, tgraphicset& out, bool fst) {
    if (out.loaded()) return false;
    load_gmz(name, out, fst);
    return empty_set(out);
}
bool load_gmz_gms_once(std::string_view name, tgraphicset& out, bool fst) {
    if (out.loaded()) return false;
    load_gmz_gms(name, out, fst);
    return empty_set(out);
}

// Empties every table but keeps the sizes of chassis_weapon_sets and building_sets, so their
// indices remain valid afterwards. References and palette pointers obtained earlier from shared or
// the tables must not be used after this call.
void free_game_graphics() {
    for (auto& n : person_body_sets) for (auto& c : n) for (auto& s : c) drop(s);
    for (auto& n : person_fall_sets) for (auto& c : n) for (auto& s : c) drop(s);
    for (auto& sx : person_head_sets) for (auto& s : sx) drop(s);
    person_dummy_palette.reset();
    for (auto& p : sada_palettes) unregister_palette(p);
    for (auto& s : chassis_sets) drop(s);
    for (auto& c : engine_sets) for (auto& s : c) drop(s);
    for (auto& c : control_sets) for (auto& s : c) drop(s);
    for (auto& s : weapon_sets) drop(s);
    for (auto& w : chassis_weapon_sets) for (auto& s : w) drop(s);
    for (auto& s : vehicle_part_sets) drop(s);
    for (auto& s : wheel_sets) drop(s);
    for (auto& b : building_sets) {
        for (auto& s : b.phases) drop(s);
        for (auto& d : b.anims) for (auto& s : d) drop(s);
    }
    for (auto& s : environment_sets) drop(s);
    for (auto& k : projectile_palettes) for (auto& p : k) unregister_palette(p);
    unregister_palette(battle_flag_palette);
    for (auto& p : battle_flag_palettes) unregister_palette(p);
    for (auto& c : cursor_table) {
        c.set.reset();
        unregister_palette(c.palette);
        for (auto& v : c.variants) unregister_palette(v);
    }
    for (auto& g : grass_sets) for (auto& st : g) for (auto& s : st) s.reset();
    for (auto& g : grass_palettes)
        for (auto& st : g)
            for (auto& v : st)
                for (auto& row : v)
                    for (auto& p : row) unregister_palette(p);
    // Each entry is dropped before the map is cleared, so that its palette passes through
    // unregister_palette while it still exists.
    for (auto& [name, s] : shared_sets) drop(s);
    shared_sets.clear();
    time_lapser_frames = 0;
    contamination_frames = 0;
    free_layer(tmp_veh_layer);
    graphics_loaded = false;
}

void load_game_graphics() {
    if (is_server() || graphics_loaded) return;
    graphics_loaded = true;
    // 1. The scratch layer; all tables cleared.
    free_game_graphics();
    // Set again because free_game_graphics has just cleared it. Without this line the next call
    // would free everything and load it a second time.
    graphics_loaded = true;
    tmp_veh_layer = create_layer(200, 150, "tmp veh");
    // The trailing parentheses zero the buffer, so every entry starts as 0.
    replacement_palette.reset(new uint16_t[tpalette16_entries]());
    // One more than the last weapon number, so that a weapon number can be used directly as the
    // index.
    chassis_weapon_sets.resize(def_weapons_last + 1);
    grow_building_pictures(def_building_slots, true);

    // 2. Miscellaneous sets.
    person_dummy_palette = copy_palette(shared("people\\figurky2", load_gmz).palette.get(), "figurky2");
    const tgraphicset& sada = shared("people\\sada", load_gmz);
    // Slot 0 keeps an unchanged copy. Slots 1 to 3 differ from it only in palette entry 3, which
    // takes the highlight colour of the same index. They are copies because writing into the
    // shared palette would change all four.
    sada_palettes[0] = copy_palette(sada.palette.get(), "sada");
    for (size_t i = 1; i <= 3; ++i) {
        sada_palettes[i] = copy_palette(sada.palette.get(), "sada");
        if (sada_palettes[i]) sada_palettes[i][3] = tcolor_to_color16(sada_highlight_colours[i]);
    }
    for (int32_t n = 2; n <= 9; ++n) shared("misc\\vlnky\\vlnka_" + std::to_string(n) + ".gmq", load_gma);
    shared("misc\\vlnky_clovicka.gma", load_gma);
    // The result is the frame count, not the last frame number: time_lapser_0 to time_lapser_7 all
    // present gives 8.
    time_lapser_frames = series("efects\\lapser\\time_lapser_", ".gma", 7);
    contamination_frames = series("efects\\sibcont\\sibcont_", ".gma", 7);
    for (int32_t n = 1; n <= 3; ++n) build_dimmed_palette(shared("misc\\box" + std::to_string(n), load_gmz).palette.get());
    for (int32_t n = 1; n <= 5; ++n) build_dimmed_palette(shared("misc\\art" + std::to_string(n), load_gmz).palette.get());
    shared("misc\\b-dummy", load_gmz);
    build_entrance_palette(shared("misc\\b-enter", load_gmz).palette.get());
    shared("misc\\vlajka-vlajka", load_gmz);
    shared("misc\\vlajka-zerd", load_gmz);
    // Changes the palette inside the shared set itself, so everyone who later asks for this name
    // gets the altered colours.
    ramp(shared("misc\\vlajka-vuzud", load_gmz).palette.get(), 1, side_colour(1));
    shared("misc\\vlajka-nerla", load_gmz);
    for (int32_t n = 0; n <= 2; ++n) shared("efects\\ohen\\obl" + std::to_string(n), load_gmz);
    shared("efects\\ohen\\plamen", load_gmz);
    for (int32_t n = 1; n <= 4; ++n) shared("misc\\crew" + std::to_string(n), load_gmz);
    shared("misc\\textiky", load_gmz);
    for (const char* box : {"people\\opicak-box", "people\\u-m-eng-box", "people\\u-f-eng-box", "people\\a-m-eng-box",
                            "people\\a-f-eng-box", "people\\r-m-eng-box", "people\\r-f-eng-box"})
        for (int32_t n = 1; n <= 4; ++n) shared(box + std::to_string(n), load_gmz_gms);  // with the box's shadow
    for (const char* crater : {"efects\\craters\\craters_rocket", "efects\\craters\\craters_car",
                               "efects\\craters\\craters_building_small", "efects\\craters\\craters_building_big"})
        shared(crater, load_gmz);
    battle_flag_palette = copy_palette(shared("misc\\vlajka", load_gmz).palette.get(), "bflag");
    shared("efects\\lasers\\dlaser", load_gmz);
    shared("efects\\warp\\warp2.gmt", load_gma);

    // 3. Fires.
    for (int32_t n = 1; n <= fire_symbols_last; ++n)
        if (!def_vehicles.fire_symbols[size_t(n)].empty())
            shared("efects\\fires\\" + def_vehicles.fire_symbols[size_t(n)], load_gmz);
    // 4. Explosions, then the 30 xenorium explosion frames.
    for (int32_t n = 1; n <= std::min(def_explosions_count, def_explosions_last); ++n)
        if (!def_explosions[size_t(n)].name.empty()) shared("efects\\explosions\\" + def_explosions[size_t(n)].name, load_gmz);
    // The numbers are padded to two digits, giving "sib_new_00.gma" to "sib_new_29.gma". Unlike
    // series, this loop does not stop at an empty frame.
    for (int32_t n = 0; n <= 29; ++n) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%02d", n);
        shared(std::string("efects\\sib\\sib_new_") + digits + ".gma", load_gma);
    }
    // 5. Missiles; the five side-coloured ones get their per-side palettes.
    for (const char* m : {"efects\\missiles\\projektil_bazooka_us", "efects\\missiles\\projektil_end.gma",
                          "efects\\missiles\\projektil_us", "efects\\missiles\\projektil_ar",
                          "efects\\missiles\\projektil_ru", "efects\\missiles\\projektil_mortar",
                          "efects\\missiles\\projektil_balista", "efects\\missiles\\projektil_w-r-srock",
                          "efects\\missiles\\projektil_w-u-srock", "efects\\missiles\\projektil_srock_start",
                          "efects\\missiles\\projektil_srock_end", "efects\\missiles\\projektil_w-u-rocket",
                          "efects\\missiles\\projektil_w-r-rocket", "efects\\missiles\\projektil_w-a-rocket",
                          "efects\\missiles\\oblacky.gma", "efects\\missiles\\plamenomet.gma"})
        shared(m, has_extension(m) ? load_gma : load_gmz);
    // Slot 0 of each kind gets its own copy of the file's palette, so work on these palettes
    // leaves the shared set's palette alone. The copies are made before
    // prepare_projectile_palettes runs.
    for (size_t k = 0; k < projectile_kinds; ++k)
        projectile_palettes[k][0] = copy_palette(shared(projectile_set_names[k], load_gmz).palette.get(), "projectile");
    prepare_projectile_palettes();
    // 6. Hex marks, the 50 cursors, the battle-flag palettes reset.
    for (const char* m : {"misc\\kliknahex_g", "misc\\kliknahex_r", "misc\\kliknahex_y"}) shared(m, load_gmz);
    // The set is read into a local and its pictures and palette are moved into the table, since a
    // cursor entry is a different type from tgraphicset. The palette has to be in place before
    // prepare_cursor_palettes is called for that number.
    for (int32_t n = 1; n <= cursor_count; ++n) {
        tgraphicset s;
        load_gmx(cursor_names[size_t(n)], s, false);
        cursor_table[size_t(n)].set = std::move(s.set);
        cursor_table[size_t(n)].palette = std::move(s.palette);
        prepare_cursor_palettes(n);
    }
    for (auto& p : battle_flag_palettes) unregister_palette(p);
    // 7. Logos.
    for (const char* logo : {"sib", "ropa", "lab", "mech", "mina", "mina_remote", "exten", "teleportexit", "teleport",
                             "power_0", "power_1", "power_2", "power_3", "benzin", "area_0", "area_1", "area_2",
                             "area_3", "area_4", "auto", "remote", "weapon", "ape", "biodetect", "sibdetect"})
        shared(std::string("misc\\loga\\logo_") + logo, load_gmz);
    // 8. Selection frames and bars.
    for (const char* s : {"misc\\selekce\\ramecky", "misc\\selekce\\hp_lidi", "misc\\selekce\\hp_auta",
                          "misc\\selekce\\hp_budovy", "misc\\selekce\\naklad", "misc\\talk", "misc\\selekce\\partner"})
        shared(s, load_gmz);
    // 9. Grass: every grass kind's pictures with their palettes, registered as row 4.
    for (int32_t g = 1; g <= std::min(def_grass_max, def_grass_last); ++g) {
        const tdefgrasstype& def = def_grass.types[size_t(g)];
        const std::string grass = bracketed_def_name(def.name);
        for (int32_t state = 1; state <= 2; ++state) {
            const int32_t count = std::min<int32_t>(state == 1 ? def.untrampled_count : def.trampled_count, grass_pictures_max);
            for (int32_t k = 0; k < count; ++k) {
                const std::string& picture = state == 1 ? def.untrampled[size_t(k)] : def.trampled[size_t(k)];
                tgraphicset s;
                load_gmz("grass\\" + picture, s, false);
                grass_sets[size_t(g)][size_t(state)][size_t(k)] = std::move(s.set);
                // The palette is moved out of the local set before it is registered, so the
                // registered pointer belongs to the table and survives the end of the loop body.
                auto& base = grass_palettes[size_t(g)][size_t(state)][size_t(k)][4][4];
                base = std::move(s.palette);
                register_palette(base.get(), palette_kind_grass, k,
                                 grass + (state == 1 ? ": " : ", trampled: ") + picture + " (4)", 4);
            }
        }
    }
}

// ---- per-unit loaders ----

void load_person_pictures(pjednotka p) {
    // Fills up to three slots: body, fall and head. Indices outside the tables or a class with no
    // symbol for this nation and sex end the call quietly, before the head is looked at.
    if (is_server() || !p) return;
    const int32_t nation = p->nation, class_ = p->class_, sex = p->sex;
    if (nation < 0 || nation >= person_nations || class_ < 1 || class_ >= person_classes || sex < 1 || sex >= person_sexes)
        return;
    const tdefclass& def = def_human.classes[size_t(class_)];
    const std::string symbol = def.symbols[size_t(nation)][size_t(sex)];
    if (symbol.empty()) return;
    tgraphicset& body = person_body_sets[size_t(nation)][size_t(class_)][size_t(sex)];
    if (!body.loaded()) {
        load_gmz_gms("people\\" + symbol, body, fast_loading);
        // class * 2 + sex gives each pair its own number because sex is 1 or 2: class 3 gives 7
        // and 8, class 4 gives 9 and 10.
        register_palette(body.palette.get(), palette_kind_human, class_ * 2 + sex, symbol, nation);
    }
    tgraphicset& fall = person_fall_sets[size_t(nation)][size_t(class_)][size_t(sex)];
    if (!fall.loaded()) {
        load_gmz_gms("people\\" + symbol + "-fal", fall, fast_loading);
        register_palette(fall.palette.get(), palette_kind_human, class_ * 2 + sex, symbol + "-fal", nation);
    }
    // A head number outside the table is simply skipped, and the person keeps body and fall sets.
    const int32_t head = p->color_digit;
    if (head >= 1 && head < head_types) {
        tgraphicset& h = person_head_sets[size_t(sex)][size_t(head)];
        if (!h.loaded()) {
            const std::string name = std::string(sex == 1 ? "people\\m-" : "people\\w-") + std::to_string(head) + "head";
            load_gmz(name, h, fast_loading);
            // substr(7) removes "people\\", so head 3 of sex 1 is registered as "m-3head". The
            // nation recorded is that of the first person who needed this head.
            register_palette(h.palette.get(), palette_kind_human, 0, name.substr(7), nation);
        }
    }
    // A loaded body set must hold six pictures (directions) for every frame of the class's
    // animation; a missing set is only empty and draws nothing.
    if (class_ != 20 && body.set && body.set->Count() > 0 && body.set->Count() != 6 * def.anim_count)
        throw Exception("unit:" + std::to_string(p->id) + " narod:" + std::to_string(nation) +
                        "povolani:" + std::to_string(class_) + "pohlaqv:" + std::to_string(sex) + " " + symbol +
                        ".count=" + std::to_string(body.set->Count()) + " != 6*" + std::to_string(def.anim_count) +
                        "(" + std::to_string(6 * def.anim_count) + ")");
}

void load_corpse_pictures(tcorpse* c) {
    if (is_server() || !c) return;
    // A non-zero chassis marks a vehicle's remains, which use the same chassis_sets slot as a
    // living vehicle. Otherwise the corpse is a person and needs only the fall set, not body or
    // head.
    if (c->chassis != 0) {
        if (c->chassis > 100) return;
        tgraphicset& s = chassis_sets[c->chassis];
        if (!s.loaded()) {
            const std::string& sym = def_vehicles.chassis[c->chassis].symbol;
            load_gmz_gms("vehicles\\p-" + sym, s, false);
            register_palette(s.palette.get(), palette_kind_vehicle, 0, "p-" + sym, c->chassis);
        }
        return;
    }
    if (c->nation >= person_nations || c->class_ < 1 || c->class_ >= person_classes || c->sex < 1 || c->sex >= person_sexes)
        return;
    const std::string& symbol = def_human.classes[c->class_].symbols[c->nation][c->sex];
    if (symbol.empty()) return;
    tgraphicset& fall = person_fall_sets[c->nation][c->class_][c->sex];
    if (!fall.loaded()) {
        load_gmz_gms("people\\" + symbol + "-fal", fall, fast_loading);
        register_palette(fall.palette.get(), palette_kind_human, c->class_ * 2 + c->sex, symbol + "-fal", c->nation);
    }
}

void load_weapon_pictures(int32_t weapon) {
    if (is_server() || weapon < 1 || weapon > def_weapons_last) return;
    tgraphicset& s = weapon_sets[size_t(weapon)];
    if (!s.loaded()) {
        const std::string& sym = def_vehicles.weapons[size_t(weapon)].symbol;
        load_gmz_gms("vehicles\\" + sym, s, false);
        register_palette(s.palette.get(), palette_kind_vehicle, 4, sym, weapon);
    }
    // These two weapons bring in a second weapon's pictures as well. The recursion is one level
    // deep, since 15 and 55 lead to no further weapon, and it runs even when the first set was
    // already loaded.
    if (weapon == 8) load_weapon_pictures(15);
    if (weapon == 48) load_weapon_pictures(55);
}

// Loads one facing of one building type, together with the animation and effect sets that its
// frames name for that facing. Other facings are left until they are asked for.
void load_building_pictures(int32_t index, int32_t phase) {
    if (is_server()) return;
    const tdefbuilding* def = building_def(index);
    if (!def || size_t(index) >= building_sets.size() || phase < 0 || phase >= building_dirs) return;
    static constexpr std::array<std::string_view, 4> folders = {"buildings\\Us\\", "buildings\\Us\\",
                                                                "buildings\\Ar\\", "buildings\\Ru\\"};
    // Nations 0 and 1 share the Us folder, and a nation of 4 or more falls back to it. A type "x"
    // of nation 2 at phase 3 is read from "buildings\\Ar\\b-x\\b-x_3".
    const std::string folder(folders[def->nation < 4 ? def->nation : 1]);
    const std::string& sym = def->ident;
    tbuildingpictures& b = building_sets[size_t(index)];
    tgraphicset& s = b.phases[size_t(phase)];
    if (!s.loaded()) {
        load_gmz_gms(folder + "b-" + sym + "\\b-" + sym + "_" + std::to_string(phase), s, false);
        register_palette(s.palette.get(), palette_kind_building, 1, sym, index);
    }
    // The animation sets of the palette numbers the frames of this direction name.
    for (const tbuildinganimframe& frame : def->anim.frames) {
        for (const tbuildinganimitem& item : frame.items[size_t(phase)]) {
            // The sign selects the source. Zero and above is an index into the shared building
            // effects, while a negative value is a palette number of this building's own
            // animation. For type "x" at phase 3, -2 fills anims[3][2] from "a-x_2_3" and
            // registers it with number 3. Values outside both ranges are ignored.
            const int32_t p = item.picture();
            if (p >= 0 && p <= building_effects_last) {
                const std::string& effect = def_buildings.effects[size_t(p)].picture;
                if (!effect.empty()) shared("buildings\\efects\\" + effect, load_gmz);
            } else if (-p >= 1 && -p < building_anim_palettes) {
                tgraphicset& a = b.anims[size_t(phase)][size_t(-p)];
                if (!a.loaded()) {
                    // "a-<type>_<palette number>_<facing>".
                    load_gmz(folder + "b-" + sym + "\\a-" + sym + "_" + std::to_string(-p) + "_" + std::to_string(phase), a, false);
                    register_palette(a.palette.get(), palette_kind_building, 1 + -p, sym, index);
                }
            }
        }
    }
}

// Collects everything one placed building needs: its own type at its facing, up to two extension
// parts, and the pictures of its turret weapon when that number is not 0.
void load_unit_building_pictures(pjednotka b) {
    if (is_server() || !b) return;
    load_building_pictures(b->btype, b->dir);
    // A laboratory's extension parts are drawn from their own types' sets at their facings.
    if (b->extension_flag)
        for (size_t i = 1; i <= 2; ++i) load_building_pictures(b->extension_kinds[i], b->part_dirs[i]);
    if (b->turret_weapon != 0) load_weapon_pictures(b->turret_weapon);
}

void load_environment_pictures(tenvironment_object* e) {
    if (is_server() || !e || e->set < 1 || e->set > def_enviroments_last) return;
    const tdefenviroment& def = def_enviroments.elements[e->set];
    // Only types 2 and 3, the trees and boulders, have sets here. Other types leave their slot
    // unfilled.
    if (def.type != 2 && def.type != 3) return;
    tgraphicset& s = environment_sets[e->set];
    if (s.loaded()) return;
    // A set number beyond the name table gives an empty prefix instead of an index past its end.
    const std::string set_name = def.set <= env_sets_last ? def_enviroments.set_names[def.set] : std::string();
    // A tree casts a shadow: its ".gms" companion.
    if (def.type == 2) load_gmz_gms("enviroment\\" + set_name + "-" + def.symbol, s, false);
    else load_gmz("enviroment\\" + set_name + "-" + def.symbol, s, false);
    register_palette(s.palette.get(), def.type == 2 ? palette_kind_single_tree : palette_kind_boulder, 0,
                     (def.type == 2 ? "STree: " : "Boulder: ") + def.symbol, e->set);
}

// Loads the vehicle part by part: chassis, wheels, engine, control and weapon. Each part has its
// own slot and its own check, so a vehicle that shares some parts with an earlier one reads only
// what is new.
void load_vehicle_pictures(pjednotka v) {
    if (is_server() || !v || v->chassis > 100) return;
    const std::string& sym = def_vehicles.chassis[v->chassis].symbol;
    tgraphicset& c = chassis_sets[v->chassis];
    if (!c.loaded()) {
        load_gmz_gms("vehicles\\p-" + sym, c, false);
        register_palette(c.palette.get(), palette_kind_vehicle, 1, "p-" + sym, v->chassis);
    }
    const tdefchassis& chassis = def_vehicles.chassis[v->chassis];
    for (int32_t i = 1; i <= std::min(chassis.wheel_count, chassis_wheels_last); ++i) {
        const int32_t w = chassis.wheels[size_t(i)];
        // A missing or unnamed wheel skips just that position, and the remaining wheels are still
        // loaded.
        if (w < 1 || w > def_wheels_last || def_vehicles.wheels[size_t(w)].name.empty()) continue;
        tgraphicset& s = wheel_sets[size_t(w)];
        if (s.loaded()) continue;
        load_gmz("vehicles\\" + def_vehicles.wheels[size_t(w)].name, s, false);
        register_palette(s.palette.get(), palette_kind_vehicle, 5, def_vehicles.wheels[size_t(w)].name, w);
    }
    if (v->engine >= 1 && v->engine <= 3 && v->engine <= def_engines_last) {
        tgraphicset& e = engine_sets[v->chassis][v->engine];
        if (!e.loaded()) {
            const std::string name = "e-" + sym + "-" + def_vehicles.engines[v->engine].symbol;
            load_gmz_gms("vehicles\\" + name, e, false);
            register_palette(e.palette.get(), palette_kind_vehicle, 2, name, v->chassis);
        }
    }
    if (v->control >= 1 && v->control <= 5) {
        tgraphicset& k = control_sets[v->chassis][v->control];
        if (!k.loaded()) {
            const std::string name = "c-" + sym + "-" + def_vehicles.controls[v->control].symbol;
            load_gmz_gms("vehicles\\" + name, k, false);
            register_palette(k.palette.get(), palette_kind_vehicle, 3, name, v->chassis);
        }
    }
    if (v->weapon >= 1 && v->weapon <= def_weapons_last) {
        const tdefweapon& w = def_vehicles.weapons[v->weapon];
        // A weapon that modifies the chassis has pictures drawn for the pair, named weapon symbol,
        // "-", chassis symbol. Any other weapon uses the one set shared by all vehicles and
        // turrets.
        if (w.modify_chassis && size_t(v->weapon) < chassis_weapon_sets.size()) {
            tgraphicset& s = chassis_weapon_sets[v->weapon][v->chassis];
            if (!s.loaded()) {
                const std::string name = w.symbol + "-" + sym;
                load_gmz_gms("vehicles\\" + name, s, false);
                register_palette(s.palette.get(), palette_kind_vehicle, 4, name, v->weapon);
            }
        } else {
            load_weapon_pictures(v->weapon);
        }
    }
}

// Makes room for types 0 to slots, so 5 gives six entries and a negative value gives one. With all
// set, every loaded building set is dropped first. Otherwise the sets that still fit are kept, and
// only those past the new end are dropped.
void grow_building_pictures(int32_t slots, bool all) {
    if (slots < 0) slots = 0;
    const size_t n = size_t(slots) + 1;
    if (all) {
        for (auto& b : building_sets) {
            for (auto& s : b.phases) drop(s);
            for (auto& d : b.anims) for (auto& s : d) drop(s);
        }
        building_sets.clear();
    } else {
        // Surplus entries are dropped one at a time from the back, because resize alone would
        // destroy them without passing their palettes to unregister_palette.
        while (building_sets.size() > n) {
            for (auto& s : building_sets.back().phases) drop(s);
            for (auto& d : building_sets.back().anims) for (auto& s : d) drop(s);
            building_sets.pop_back();
        }
    }
    building_sets.resize(n);
}

}  // namespace vnta
