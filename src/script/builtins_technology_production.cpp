// Built-ins with which a script (above all a computer player's) asks what a side may research and
// build, what things cost, what a factory can make, in what state a building is and what shape it
// has, and sets research, turret weapons and building names. Numbers outside their tables
// (units, technologies, parts, definitions, areas) read nothing outside them and give the failure
// result.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "world/side_tables.hpp"
#include "sim/unit_creation.hpp"
#include "sim/value_previews.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// Building states.
constexpr int32_t bs_error = 0;
// These numbers go back to scripts as the result of builtin_building_status, so changing one
// changes what a script has to compare with.
constexpr int32_t bs_build = 1;
constexpr int32_t bs_idle = 2;
constexpr int32_t bs_working = 3;
constexpr int32_t bs_pause = 4;
constexpr int32_t bs_suspend = 5;
constexpr int32_t bs_need_people = 6;
constexpr int32_t bs_need_power = 7;
constexpr int32_t bs_need_extension = 8;
constexpr int32_t bs_waiting = 9;
constexpr int32_t bs_need_ape = 10;

// Activity codes of buildings.
constexpr int32_t action_construction = 18;
// Compared with a unit's action field. building_status handles further codes as plain numbers, so
// both places matter when a code changes.
constexpr int32_t action_producing = 23;
constexpr int32_t action_researching = 26;

constexpr int32_t any_lab = 9;  // a technology of this laboratory kind is researched in any
constexpr int32_t work_per_time_unit = 50;
// Counted in bytes of the stored string.
constexpr size_t building_name_length = 9;

// Replaces whatever result held. The tail starts as null for the empty list and is carried from
// append to append, so the values keep their order.
void set_int_list(tzuvevalue& result, std::initializer_list<int32_t> values) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for (const int32_t v : values) list_append_int(result, tail, v);
}

// Materials are numbered 1 to 3; element 0 is not passed on.
void set_costs(tzuvevalue& result, const tmaterials& c) { set_int_list(result, {c[1], c[2], c[3]}); }

// A list element holding the list of the values.
void append_list(tzuvevalue& list, tzuvelistitem*& tail, std::initializer_list<int32_t> values) {
    // The inner list is built in a holder of its own and copied into the outer one, so the entry
    // does not depend on this local after the function ends.
    ZuveValueHolder entry;
    set_int_list(entry.v, values);
    list_append_copy(list, tail, entry.v);
}

// Null stands for a number outside the table, so callers test the pointer and need no range test
// of their own.
const tdeftech* tech_def(int32_t t) { return t >= 1 && t <= def_techs_last ? &def_techs[static_cast<size_t>(t)] : nullptr; }

// A number that names no unit and one that names a person or vehicle both end as null.
pjednotka named_building(int32_t n) {
    const pjednotka u = named_unit(n);
    return is_building(u) ? u : nullptr;
}

// ---- Research and technology ----

void builtin_can_be_researched(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka lab = named_building(args.i(1));
    const tdeftech* def = tech_def(args.i(2));
    const int32_t kind = unit_building_kind(lab);
    bool can = false;
    // The kind test comes before the laboratory is dereferenced, so it has to fail for a null
    // building too. The tests of side and nation then keep the table indexes below in range.
    if (def && (kind == b_lab || kind == b_lab_half || kind == b_lab_full) && lab->side <= 8 && lab->nation >= 1 &&
        lab->nation <= 3) {
        const tsidetech& state = side_techs[static_cast<size_t>(args.i(2))][lab->side];
        // The technology fits if it may be researched anywhere or if its kind matches one of the
        // two extensions; a single matching extension is enough.
        const bool lab_fits = def->lab == any_lab || def->lab == lab_extension_kind(*lab, 1) || def->lab == lab_extension_kind(*lab, 2);
        // Prerequisites and costs are not looked at here: the available flag of the side's table
        // has to reflect them already.
        can = state.available && !state.researched && def->nations[lab->nation] && lab_fits;
    }
    set_var_bool(result, can);
}

void builtin_get_tech_techs_req(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const tdeftech* def = tech_def(args.i(1));
    if (!def) return;
    tzuvelistitem* tail = nullptr;
    // Up to two prerequisites, in slots 1 and 2; a slot of 0 or less is empty. An unknown
    // technology gives the same empty list as one without prerequisites.
    for (size_t i = 1; i <= 2; ++i)
        if (def->required[i] > 0) list_append_int(result, tail, def->required[i]);
}

void builtin_get_tech_lab(tzuvevalue& result, const ZuveArguments& args) {
    const tdeftech* def = tech_def(args.i(1));
    // A script may also receive 9 here, which means that the laboratory's kind does not matter; -1
    // marks an unknown technology.
    set_var_int(result, def ? def->lab : -1);
}

void builtin_tech_nation_available(tzuvevalue& result, const ZuveArguments& args) {
    const tdeftech* def = tech_def(args.i(1));
    const int32_t nation = args.i(2);
    set_var_bool(result, def && nation >= 1 && nation <= 3 && def->nations[static_cast<size_t>(nation)]);
}

void builtin_get_building_tech_req(tzuvevalue& result, const ZuveArguments& args) {
    const tdefbuilding* def = building_def(find_building_def(args.i(1), args.i(2)));
    set_var_int(result, def ? def->technology : -1);
}

void builtin_get_act_research(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka b = named_building(args.i(1));
    // The answer 0 covers several cases: no such building, another activity, or the work started
    // by builtin_set_spec_research, which has no technology.
    set_var_int(result, b && b->action == action_researching ? b->research : 0);
}

// A laboratory made to work without a technology for time * 50 work; it reports its completion
// to the script when it is its own notify link.
void builtin_set_spec_research(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka b = named_building(args.i(1));
    // Needs a placed building that is past its construction and a positive time. Otherwise no
    // field is touched and the result is false.
    const bool set = b && b->placed && b->action != action_construction && args.i(2) > 0;
    if (set) {
        b->action = action_researching;
        b->action_started = 1;
        b->research = 0;
        // Multiplied in 64 bits and then capped: a time of 30 gives 1500, while 50000000 would
        // give 2500000000 and is cut to the largest 32-bit value.
        b->action_duration = static_cast<int32_t>(std::min<int64_t>(int64_t(args.i(2)) * work_per_time_unit, INT32_MAX));
        b->action_progress = 1;
        b->action_ref = args.b(3) ? b : nullptr;
        // Called after the fields are set, because the base has to be worked out from the
        // building's new activity.
        update_bases(b->base);
    }
    set_var_bool(result, set);
}

void builtin_set_no_activity(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka b = named_building(args.i(1));
    const bool set = b && b->placed;
    if (set) {
        // Action 0 is what makes the building idle for building_status and has_work. Progress 1 of
        // 2 is a neutral remainder that keeps the duration above zero.
        b->action = 0;
        b->action_started = 1;
        b->action_progress = 1;
        b->action_duration = 2;
        update_bases(b->base);
    }
    set_var_bool(result, set);
}

// ---- Production ----

void builtin_can_be_constructed(tzuvevalue& result, const ZuveArguments& args) {
    // Asks about one factory, in contrast to builtin_constructable, which judges the four parts by
    // themselves.
    set_var_bool(result, factory_can_produce(named_unit(args.i(1)), args.i(2), args.i(3), args.i(4), args.i(5)));
}

void builtin_constructable(tzuvevalue& result, const ZuveArguments& args) {
    // Filled by the check but not handed to the script, which learns just yes or no.
    int32_t reason = 0;
    set_var_bool(result, vehicle_combination_allowed(args.i(1), args.i(2), args.i(3), args.i(4), reason));
}

// Callers dereference the building after this has said true, so it also serves as their null test.
bool is_factory(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    return k == b_workshop || k == b_factory;
}

// A part the factory may make now: its technology (0 none) researched by the factory's side and
// its extension class (below 0 none) present.
bool part_available(pjednotka factory, int32_t technology, int32_t produced_in) {
    // A part with technology 0 and a negative extension class passes in any factory; class 0 is a
    // real extension and is looked up.
    return (technology == 0 || side_has_tech(factory->side, technology)) &&
           (produced_in < 0 || factory_has_extension(factory, produced_in));
}

// The numbers 1..last, ascending, for which available(n) holds.
template <class Available>
void part_list(tzuvevalue& result, int32_t last, Available available) {
    // The list holds the table numbers themselves, not positions: if parts 2 and 5 pass, the
    // result is [2, 5].
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for (int32_t n = 1; n <= last; ++n)
        if (available(static_cast<size_t>(n))) list_append_int(result, tail, n);
}

void builtin_available_chassis_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka f = named_building(args.i(1));
    if (!is_factory(f)) return set_var_empty_list(result);
    // The smaller of the table's capacity and the last defined number is the limit, so the
    // predicate can index the table without a test.
    part_list(result, std::min(def_chassis_max, def_chassis_last), [f](size_t n) {
        const tdefchassis& c = def_vehicles.chassis[n];
        // A chassis must belong to the factory's nation. Engines and controls below have no such
        // condition and depend on technology and extension alone.
        return c.nation == f->nation && part_available(f, c.technology, c.produced_in);
    });
}

void builtin_available_engine_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka f = named_building(args.i(1));
    if (!is_factory(f)) return set_var_empty_list(result);
    part_list(result, std::min(def_engines_max, def_engines_last), [f](size_t n) {
        // The same technology and extension test as for a chassis, but without comparing nations.
        const tdefengine& e = def_vehicles.engines[n];
        return part_available(f, e.technology, e.produced_in);
    });
}

void builtin_available_control_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka f = named_building(args.i(1));
    if (!is_factory(f)) return set_var_empty_list(result);
    part_list(result, std::min(def_controls_max, def_controls_last), [f](size_t n) {
        const tdefcontrol& c = def_vehicles.controls[n];
        return part_available(f, c.technology, c.produced_in);
    });
}

// A weapon that can serve a bunker or turret: it attacks farther than one hex, or its sight is
// negative.
bool building_weapon(const tdefweapon& w) { return (w.has_attack && w.attack.max_range > 1) || w.sight < 0; }

void builtin_available_weapon_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka b = named_building(args.i(1));
    const int32_t kind = unit_building_kind(b);
    const int32_t last = std::min(def_weapons_max, def_weapons_last);
    // A factory is judged by its own extensions. A bunker or turret makes nothing itself, so its
    // weapons depend on a factory elsewhere in the base.
    if (kind == b_workshop || kind == b_factory) {
        part_list(result, last, [b](size_t n) {
            const tdefweapon& w = def_vehicles.weapons[n];
            return w.nation == b->nation && part_available(b, w.technology, w.produced_in);
        });
    } else if (kind == b_bunker || kind == b_turret) {
        // The extension must be at some working factory of the building's base and nation.
        part_list(result, last, [b](size_t n) {
            const tdefweapon& w = def_vehicles.weapons[n];
            // The search for a factory stands last, so it runs just for weapons that passed the
            // simpler tests on nation, use and technology.
            return w.nation == b->nation && building_weapon(w) && (w.technology == 0 || side_has_tech(b->side, w.technology)) &&
                   find_weapon_factory(b, static_cast<int32_t>(n)) != nullptr;
        });
    } else {
        set_var_empty_list(result);
    }
}

void builtin_cost_of_vehicle(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t chassis = args.i(1), engine = args.i(2), control = args.i(3), weapon = args.i(4);
    // One number outside its table spoils the whole combination: no partial cost is worked out,
    // and the list of three comes from an empty tmaterials.
    const bool in_tables = chassis >= 1 && chassis <= def_chassis_last && engine >= 1 && engine <= 3 && control >= 1 &&
                           control <= def_controls_last && weapon >= 1 && weapon <= def_weapons_last;
    set_costs(result, in_tables ? vehicle_cost(chassis, engine, control, weapon) : tmaterials{});
}

void builtin_cost_of_building(tzuvevalue& result, const ZuveArguments& args) {
    set_costs(result, building_cost(find_building_def(args.i(1), args.i(2))));
}

void builtin_cost_of_weapon(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t w = args.i(1);
    // The zeros stand for no chassis, engine or control, so the sum is the weapon's share alone.
    set_costs(result, w >= 1 && w <= def_weapons_last ? vehicle_cost(0, 0, 0, w) : tmaterials{});
}

void builtin_get_custom_rate(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, custom_rate(args.i(1), args.i(2), args.i(3)));
}

void builtin_place_weapon_turret(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka b = named_building(args.i(1));
    const int32_t kind = unit_building_kind(b);
    const int32_t weapon = args.i(2);
    // Weapon 0 is accepted here, unlike in the cost built-ins, where numbers start at 1.
    const bool placed = (kind == b_bunker || kind == b_turret) && weapon >= 0 && weapon <= def_weapons_last;
    if (placed) {
        // Off the map, the weapon with its pictures and values, back on the map.
        set_unit_weapon(b, weapon, false);
        // The weapon is already changed at this point; these calls pass the change on to the unit
        // lists, the panel and the building's base. The result is an integer 1 or 0, not a
        // boolean.
        units_changed = true;
        request_panel_refresh(b, true);
        update_bases(b->base);
    }
    set_var_int(result, placed ? 1 : 0);
}

void builtin_set_bname(tzuvevalue& result, const ZuveArguments& args) {
    // Longer names are cut: "Warehouse1" becomes "Warehouse". A shorter name is kept whole.
    const std::string name = args.s(2).substr(0, building_name_length);
    bool all_buildings = true;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        // Null entries are skipped and do not spoil the result. A unit that is no building does
        // turn it to false, yet the buildings of the list still get the name.
        if (!u) return;
        if (is_building(u)) {
            // For a building, the advantage field holds its name.
            u->advantage = name;
        } else {
            all_buildings = false;
        }
    });
    set_var_bool(result, all_buildings);
}

// ---- Buildings ----

int32_t building_status(pjednotka b) {
    // Null gives the error state, so a script's bad number needs no separate test. The answer
    // follows from the action code first; just production and research look further into why work
    // stands still.
    if (!b) return bs_error;
    switch (b->action) {
        case action_construction: return bs_build;
        case action_producing:
            // Lack of power is reported for a building that otherwise works and needs power, so
            // missing people or extensions are named before it.
            if (building_is_working(b)) {
                return building_power_demand(b) > 0 && base_without_power(b->base) ? bs_need_power : bs_working;
            }
            // From here on the factory stands still, and the causes are tried in order: people,
            // then an apeman, and by elimination an extension. Changing the order would change
            // which need a script hears of first.
            if (!building_is_manned(b)) return bs_need_people;
            // An apeman control needs the apeman during the first quarter of the work: with a
            // duration of 400, while progress is below 100. After that his absence no longer
            // counts.
            if (b->construct[3] == control_apeman && b->action_progress < b->action_duration / 4 && !best_apeman_inside(b)) {
                return bs_need_ape;
            }
            return bs_need_extension;
        case 24: case 25: case 49: return bs_waiting;
        case action_researching:
            if (building_is_working(b)) {
                return building_power_demand(b) > 0 && base_without_power(b->base) ? bs_need_power : bs_working;
            }
            // A staffed laboratory that does not work is taken to lack an apeman; research has no
            // extension case.
            return building_is_manned(b) ? bs_need_ape : bs_need_people;
        case 27: case 28: return bs_working;
        case 29: return bs_suspend;
        case 30: return bs_pause;
        // Action 0, as set by builtin_set_no_activity, ends here along with the codes not listed
        // above.
        default: return bs_idle;
    }
}

void builtin_building_status(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, building_status(named_building(args.i(1))));
}

// A building's entries in a build list: [kind, x, y, direction]; a half or full laboratory gives
// one entry per specialisation instead.
void append_build_entries(tzuvevalue& list, tzuvelistitem*& tail, pjednotka b) {
    const int32_t kind = unit_building_kind(b);
    // A full laboratory yields two entries with the same place and direction that differ in kind
    // alone, so the length of the list is not the number of buildings.
    if (kind == b_lab_half || kind == b_lab_full) {
        append_list(list, tail, {lab_extension_kind(*b, 1), b->x, b->y, b->dir});
        if (kind == b_lab_full) append_list(list, tail, {lab_extension_kind(*b, 2), b->x, b->y, b->dir});
    } else {
        append_list(list, tail, {kind, b->x, b->y, b->dir});
    }
}

void builtin_get_build_list(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    const tzuvevalue& arg = args.value(1);
    // The argument takes two forms: a list of units, reported in its own order, or the number of a
    // base. Other types give the empty list.
    if (arg.type == zuve_list) {
        for_each_list_unit(arg.payload.first, [&](pjednotka u) {
            if (is_building(u) && u->placed) append_build_entries(result, tail, u);
        });
        return;
    }
    if (arg.type != zuve_integer) return;
    const int32_t n = arg.word;
    const tbase* base = base_by_number(n);
    if (!base) return;
    // The depot leads the list whatever its unit number; the others follow in ascending order of
    // theirs. The loop leaves it out so that it does not appear twice.
    const pjednotka depot = is_building(base->depot) ? base->depot : nullptr;
    if (depot) append_build_entries(result, tail, depot);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u != depot && is_building(u) && u->placed && u->base == n) append_build_entries(result, tail, u);
    }
}

void set_properties(tzuvevalue& result, const tunitproperties& p) {
    // Scripts read these seven by position: speed, armour, sight, range and the three attack
    // values. Reordering them would break existing scripts.
    set_int_list(result, {p.speed, p.armour, p.sight, p.range, p.attack[1], p.attack[2], p.attack[3]});
}

void builtin_get_properties(tzuvevalue& result, const ZuveArguments& args) {
    set_properties(result, get_unit_properties(named_unit(args.i(1))));
}

// A class outside the class table gives the seven zeros; class 0 keeps the person's own.
void builtin_imagine_properties(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka person = named_unit(args.i(2));
    // Just a person can lend traits; another unit or an unknown number leaves them null, and the
    // properties are then imagined without a person.
    const tclovek* traits = person && person->kind == kind_person ? person : nullptr;
    const int32_t cls = args.i(3);
    set_properties(result, cls >= 0 && cls <= def_classes_last ? imagine_unit_properties(named_unit(args.i(1)), traits, cls)
                                                               : tunitproperties{});
}

void builtin_can_carry_how_much(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    int32_t room = 0;
    // A person's limit is cargo_unit, other carriers hold 100: with 30 in cargo[0], 70 is left. A
    // unit that cannot carry gives 0, the same as a full one.
    if (is_cargo_carrier(u)) room = u->kind == kind_person ? cargo_unit - u->cargo_amount : 100 - u->cargo[0];
    set_var_int(result, room);
}

const tdefbuilding* shape_def(int32_t n) {
    // Bounded by both table sizes, so a number that passes one but not the other also gives null.
    return n >= 1 && n <= std::min(def_buildings_max, def_building_slots) ? building_def(n) : nullptr;
}

// The seven hexes around and below each hex of the shape, each once, in order.
tshape enlarged_shape(const tshape& shape) {
    static constexpr std::array<std::array<int16_t, 2>, 7> around{
        {{0, 0}, {-1, 1}, {1, 1}, {-1, 0}, {-1, -1}, {1, -1}, {0, 1}}};
    tshape out;
    // Neighbouring hexes share part of their surroundings, hence the search before adding. One hex
    // gives 7, while the two hexes (0,0) and (0,1) give 11 and not 14. The order is that of first
    // appearance.
    for (const tshapeitem& h : shape.items) {
        for (const auto& d : around) {
            const tshapeitem item{static_cast<int16_t>(h.x + d[0]), static_cast<int16_t>(h.y + d[1])};
            if (std::find(out.items.begin(), out.items.end(), item) == out.items.end()) out.items.push_back(item);
        }
    }
    return out;
}

// The definition's shape, enlarged once when asked (more times give the same), turned to the
// direction; nil for a definition number outside the table.
pshape building_shape(int32_t definition, int32_t direction, bool enlarge) {
    const tdefbuilding* def = shape_def(definition);
    if (!def) return nullptr;
    // Enlarging comes before turning, because the seven offsets are laid out for the unturned
    // shape and leave out (1,0) and (0,-1). Turned first, the added border would lie on other
    // sides.
    return enlarge ? rotate_shape(enlarged_shape(def->shape), direction) : rotate_shape(def->shape, direction);
}

void set_shape_list(tzuvevalue& result, const pshape& shape) {
    set_var_empty_list(result);
    // An unknown definition thus reaches the script as an empty list.
    if (!shape) return;
    tzuvelistitem* tail = nullptr;
    for (const tshapeitem& h : shape->items) append_list(result, tail, {h.x, h.y});
}

void builtin_get_building_shape(tzuvevalue& result, const ZuveArguments& args) {
    set_shape_list(result, building_shape(args.i(1), args.i(2), false));
}

void builtin_get_building_shape_enlarge(tzuvevalue& result, const ZuveArguments& args) {
    set_shape_list(result, building_shape(args.i(1), args.i(2), true));
}

void builtin_remove_building_shape_from_area(tzuvevalue&, const ZuveArguments& args) {
    tarea* area = area_by_number(get_var_int(args.value(6)));
    const pshape shape = building_shape(args.i(1), args.i(2), args.i(3) > 0);
    // A missing area, an area without a bitmap or an unknown definition leaves everything
    // unchanged, with no message to the script.
    if (!area || !area->bitmap || !shape) return;
    thexmask& mask = *area->bitmap;
    for (const tshapeitem& h : shape->items) {
        // The script's position can be any 32-bit number, so the offset is added in 64 bits. A hex
        // that no longer fits is skipped before the cast could change its value.
        const int64_t x = int64_t(args.i(4)) + h.x, y = int64_t(args.i(5)) + h.y;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
        const auto hx = static_cast<int32_t>(x), hy = static_cast<int32_t>(y);
        // Hexes that are not in the area are skipped. This must precede the write below, which
        // computes its index without a test and relies on the hex lying inside the mask.
        if ((mask.at(hx, hy) & 1) == 0 || hex_outside_map(hx, hy)) continue;
        // Rows lie one after another from the mask's top left corner: with left 5, top 10 and
        // width 20, hex (8,12) is at 2 * 20 + 3 = 43. The whole byte is cleared, not just the bit
        // tested above.
        mask.data[static_cast<size_t>(int64_t(hy - mask.top) * mask.width + (hx - mask.left))] = 0;
    }
}

}  // namespace

// Binds the functions to the numbers scripts call them by. The numbers have gaps, so a new entry
// must not take one that another family of built-ins already fills.
void install_technology_production_builtins(ZuveBuiltinBodies& bodies) {
    bodies[417] = builtin_get_build_list;
    bodies[430] = builtin_can_be_researched;
    bodies[431] = builtin_place_weapon_turret;
    bodies[448] = builtin_can_be_constructed;
    bodies[449] = builtin_cost_of_vehicle;
    bodies[450] = builtin_cost_of_building;
    bodies[451] = builtin_cost_of_weapon;
    bodies[461] = builtin_building_status;
    bodies[464] = builtin_get_properties;
    bodies[465] = builtin_imagine_properties;
    bodies[466] = builtin_can_carry_how_much;
    bodies[475] = builtin_available_chassis_list;
    bodies[476] = builtin_available_engine_list;
    bodies[477] = builtin_available_control_list;
    bodies[478] = builtin_available_weapon_list;
    bodies[479] = builtin_get_building_tech_req;
    bodies[480] = builtin_get_tech_techs_req;
    bodies[481] = builtin_get_tech_lab;
    bodies[482] = builtin_tech_nation_available;
    bodies[484] = builtin_get_custom_rate;
    bodies[485] = builtin_get_act_research;
    bodies[486] = builtin_set_spec_research;
    bodies[487] = builtin_set_no_activity;
    bodies[500] = builtin_set_bname;
    bodies[509] = builtin_constructable;
    bodies[533] = builtin_get_building_shape;
    bodies[534] = builtin_get_building_shape_enlarge;
    bodies[535] = builtin_remove_building_shape_from_area;
}

}  // namespace vnta
