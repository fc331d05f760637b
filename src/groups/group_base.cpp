/*
 * Keeps a base in the state a script asked for: listed buildings standing and listed technologies
 * researched. mc_base_step makes a plan of nodes when none are left, then runs step_build or
 * step_research on each node and unlinks those that report themselves finished. Finished also
 * covers nodes given up, because the next plan compares the lists with the map again and brings
 * back what is still lacking. Worker slots in the nodes are the shared record of who is busy;
 * find_free reads them all before it hands out a unit.
 */
#include "groups/group_base.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "groups/group_command_helpers.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The same limit holds for lists from a script and from a save, so a list that was accepted can be
// loaded again.
constexpr int32_t max_list_entries = std::numeric_limits<int16_t>::max();

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Laboratory stages (plain, half, full) and the kinds a laboratory entry may name.
bool is_lab_stage(int32_t kind) { return in_range(kind, b_lab, b_lab_full); }
bool is_lab_entry_kind(int32_t kind) { return in_range(kind, b_lab, b_lab_opto); }

// A laboratory has two extension places, and the kind may sit in either.
bool has_extension(const tclovek* u, int32_t kind) {
    return lab_extension_kind(*u, 1) == kind || lab_extension_kind(*u, 2) == kind;
}

// The upgrade kind of a building's definition, -1 when none.
int32_t upgrade_kind_of(const tclovek* u) {
    // Definitions count from 1; the bounds keep a building without a valid type from reading
    // outside the table.
    if (u->btype < 1 || u->btype > def_building_slots) return -1;
    return def_buildings.buildings[static_cast<size_t>(u->btype)].upgraded_to;
}

// Whether some building definition has the kind: an entry from the script that names nothing is
// never planned.
bool kind_has_definition(int32_t kind) {
    const int32_t count = std::min(def_buildings_max, def_building_slots);
    for (int32_t i = 1; i <= count; ++i)
        if (def_buildings.buildings[static_cast<size_t>(i)].kind == kind) return true;
    return false;
}

// ---- Roles ----

bool is_base_builder(pjednotka u) { return is_builder_kind(u); }

// A vehicle is judged by its weapon alone, a person by class type, with the apeman engineer let in
// separately.
bool is_build_assistant(pjednotka u) {
    if (is_vehicle(u)) return u->weapon == us_crane || u->weapon == ru_crane;
    if (!is_person(u)) return false;
    const uint8_t type = human_class_type(u);
    return (type >= classtype_soldier && type <= classtype_scientist) || u->class_ == class_apeman_engineer;
}

bool is_base_scientist(pjednotka u) { return is_person(u) && u->class_ == class_scientistic; }

// Looks through all nodes of the command, so a unit serving one node is not pulled away by
// another. Slots run from 1 to 8, and 0 in a slot means empty.
bool in_worker_slot(const tmc& mc, int32_t number) {
    for (const tmcbasenode* n = mc.base_nodes; n; n = n->next)
        for (int32_t s = 1; s <= 8; ++s)
            if (n->workers[static_cast<size_t>(s)] == number) return true;
    return false;
}

// The first member in unit-list order that exists, has the role and sits in no worker slot.
pjednotka find_free(const tmc& mc, bool (*role)(pjednotka)) {
    if (!mc.units) return nullptr;
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        const int32_t n = (*mc.units)[static_cast<size_t>(i)];
        if (n <= 0) continue;
        pjednotka u = unit_by_id(n);
        if (u && role(u) && !in_worker_slot(mc, n)) return u;
    }
    return nullptr;
}

bool able(int32_t number) {
    pjednotka u = number > 0 ? unit_by_id(number) : nullptr;
    return u && unit_can_act(u);
}

// Returns the task so that the caller can fill in its target or parameters.
ttasknode* give_task(pjednotka u, uint8_t letter) {
    ttasknode* t = set_single_task(u, 0);
    t->letter = letter;
    return t;
}

// Slots first..last that hold no unit able to act get a free member of the role with a task on the
// building.
void fill_slots(tmc& mc, tmcbasenode& node, int32_t first, int32_t last, bool (*role)(pjednotka), uint8_t letter,
                pjednotka building) {
    for (int32_t s = first; s <= last; ++s) {
        int16_t& worker = node.workers[static_cast<size_t>(s)];
        // A worker that can act keeps its slot and is not given the task again, so its work is not
        // restarted at each step.
        if (able(worker)) continue;
        pjednotka u = find_free(mc, role);
        // With nobody free the old number stays in the slot, and the next step tries again.
        if (!u) continue;
        worker = static_cast<int16_t>(u->id);
        give_task(u, letter)->target = building;
    }
}

// tail points at the link to fill, first the list head and then the last node's next, so an empty
// list needs no case of its own.
tmcbasenode* append_node(tmcbasenode**& tail, uint8_t kind) {
    auto* node = new tmcbasenode;
    node->kind = kind;
    *tail = node;
    tail = &node->next;
    return node;
}

// Builds the plan: build nodes for the entries that do not stand complete (stopping after a depot,
// warehouse or fort that is still missing), then research nodes for the technologies the side may
// research and has not.
void make_plan(tmc& mc, int32_t side) {
    // Writes start at the list head, so the list must be empty on entry; mc_base_step calls this
    // just then.
    tmcbasenode** tail = &mc.base_nodes;
    for (const std::array<int16_t, 4>& e : mc.base_buildings) {
        const int32_t kind = e[0], x = e[1], y = e[2];
        if (hex_outside_map(x, y) || !kind_has_definition(kind)) continue;
        const pjednotka u = unit_on_hex(x, y);
        // 1000 hit points count as complete here and in step_build; a building below that gets a
        // node and is worked on.
        if (is_building(u) && u->hp >= 1000) {
            const int32_t has = unit_building_kind(u);
            // An entry naming an extension is met by a laboratory of any stage that has it, though
            // the laboratory's own kind differs.
            if (has == kind || (is_lab_stage(has) && has_extension(u, kind))) continue;
        }
        tmcbasenode* node = append_node(tail, mc_base_node_build);
        node->target = kind;
        node->x = x;
        node->y = y;
        node->direction = e[3];
        // Later entries wait for another plan until this building has at least been started.
        // Research nodes are still added below.
        if ((kind == b_depot || kind == b_warehouse || kind == b_fort) && !is_building(u)) break;
    }
    // The side indexes the technology table, so nothing is planned for one outside 0 to 8.
    if (side < 0 || side > 8) return;
    for (const uint8_t t : mc.base_bytes) {
        if (t < 1 || t > side_tech_count) continue;
        const tsidetech& st = side_techs[t][static_cast<size_t>(side)];
        // A research node keeps the technology's number in x.
        if (st.state != 0 && st.researched == 0) append_node(tail, mc_base_node_research)->x = t;
    }
}

// One build node; true when it is finished.
bool step_build(tmc& mc, tmcbasenode& node, int32_t side) {
    const pjednotka u = unit_on_hex(node.x, node.y);
    // The hex is empty or one of the side's own units stands on it, so the building has yet to be
    // started.
    if (!u || (u->side == side && !is_building(u))) {
        const pjednotka builder = node.workers[1] > 0 ? unit_by_id(node.workers[1]) : nullptr;
        // While the builder still has tasks the node waits. A builder with none left while there
        // is still no building ends the node, and a later plan sends someone again.
        if (builder && unit_can_act(builder)) return builder->tasks == nullptr;
        pjednotka found = find_free(mc, is_base_builder);
        if (!found) return false;
        // The entry itself keeps its kind, so the next plan finds the extension lacking and makes
        // a node for it.
        if (is_lab_entry_kind(node.target)) node.target = b_lab;  // a plain laboratory first
        const int32_t def = base_building_def(building_def_index(node.target, found->nation), found->nation);
        if (def <= 0) return true;  // nothing of the kind for the builder's nation
        node.workers[1] = static_cast<int16_t>(found->id);
        ttasknode* t = give_task(found, 'B');
        t->x = node.x;
        t->y = node.y;
        t->param1 = def;
        // A direction of -1 takes one of the six from the clock: tick 1000 gives 4.
        t->param2 = node.direction == -1 ? game_tick % 6 : node.direction;
        return false;
    }
    // A unit of another side blocks the hex; the node is given up and the entry returns with a
    // later plan.
    if (!is_building(u)) return true;
    const int32_t kind = unit_building_kind(u);
    const int32_t upgrade = upgrade_kind_of(u);
    // Something else stands here that neither is the target nor can become it, so the node would
    // never finish.
    if (kind != node.target && upgrade != node.target && !(is_lab_stage(kind) && is_lab_entry_kind(node.target)))
        return true;
    if (u->action == 18) {
        fill_slots(mc, node, 1, 8, is_build_assistant, 'h', u);
    } else if (u->hp < 1000) {
        fill_slots(mc, node, 1, 2, is_base_builder, 'o', u);
        // Emptying these slots lets find_free offer their units to other nodes.
        for (int32_t s = 3; s <= 8; ++s) node.workers[static_cast<size_t>(s)] = 0;
    } else if (upgrade < 0) {
        return true;
    } else if (upgrade == node.target) {
        // The building carries out the upgrade itself, so the task goes to it and not to a worker.
        give_task(u, 'b')->param1 = node.target;
    } else if (in_range(node.target, 9, b_lab_opto) && (kind == b_lab || kind == b_lab_half) &&
               !has_extension(u, node.target)) {
        give_task(u, 'b')->param1 = node.target;
    } else {
        return true;
    }
    return false;
}

// One research node; true when it is finished.
bool step_research(tmc& mc, tmcbasenode& node, int32_t side) {
    // Also true for a number outside the table, which keeps the lookups that follow within range.
    const auto done = [side](int32_t t) {
        if (t < 1 || t > side_tech_count) return true;
        const tsidetech& st = side_techs[static_cast<size_t>(t)][static_cast<size_t>(side)];
        return st.researched != 0 || st.state == 0;
    };
    if (done(node.x)) return true;
    const pjednotka lab = node.target > 0 ? unit_by_id(node.target) : nullptr;
    // For a research node target is the number of the laboratory, 0 until one has been chosen.
    if (lab && unit_can_act(lab)) {
        fill_slots(mc, node, 1, 3, is_base_scientist, 'e', lab);
        return false;
    }
    // Without a usable laboratory the node turns to the first requirement still missing. The
    // technology first asked for stays in base_bytes, so a later plan takes it up again.
    node.x = first_missing_requirement(side, node.x);
    if (done(node.x)) return true;  // a requirement that names no technology
    const pjednotka found = mc_base_find_lab(mc, def_techs[static_cast<size_t>(node.x)].lab);
    // No suitable laboratory is free, so the node is dropped instead of waiting; the next plan
    // asks again.
    if (!found) return true;
    node.target = found->id;
    give_task(found, 'i')->param1 = node.x;
    return false;
}

// ---- Kind table ----

// A base command always writes its SPECS block, empty lists included (the reader takes it with
// or without one).
bool base_has_specs(const tmc&) { return true; }

void base_discard(tmc& mc) { mc_base_free_nodes(mc); }

// Empties the unit's worker slots, so the next step can fill them with another member.
void base_member_left(int32_t slot, int32_t unit_number) {
    mc_base_forget_unit(unit_number, mc_pool[static_cast<size_t>(slot)].base_nodes);
}

int32_t load_count(const char* what) {
    const int32_t n = load_int();
    if (n < 0 || n > max_list_entries)
        raise_load_error(std::string(what) + " count " + std::to_string(n) + " outside 0.." + std::to_string(max_list_entries));
    return n;
}

}  // namespace

// No member_joined is set, because find_free reads the unit list afresh and newcomers are noticed
// without it.
tmckind mc_base_rules() {
    tmckind k;
    k.step = mc_base_step;
    k.discard = base_discard;
    k.has_specs = base_has_specs;
    k.save_specs = mc_base_save;
    k.load_specs = mc_base_load;
    k.member_left = base_member_left;
    return k;
}

// Items that are not lists are skipped. A short entry is filled up with zeros, so one of three
// values gets direction 0, not the -1 that lets the clock choose. Nodes already planned stay; the
// new list counts from the next plan.
void mc_set_base_buildings(tmc& mc, const tzuvelistitem* list) {
    mc.base_buildings.clear();
    for (; list && static_cast<int32_t>(mc.base_buildings.size()) < max_list_entries; list = list->next) {
        if (list->value.type != zuve_list) continue;
        std::array<int16_t, 4> entry{};
        const tzuvelistitem* e = list->value.payload.first;
        for (size_t i = 0; i < entry.size() && e; ++i, e = e->next) entry[i] = static_cast<int16_t>(get_var_int(e->value));
        mc.base_buildings.push_back(entry);
    }
}

// Values are stored as bytes unchecked; make_plan skips those outside 1 to side_tech_count.
void mc_set_base_bytes(tmc& mc, const tzuvelistitem* list) {
    mc.base_bytes.clear();
    for (; list && static_cast<int32_t>(mc.base_bytes.size()) < max_list_entries; list = list->next)
        mc.base_bytes.push_back(static_cast<uint8_t>(get_var_int(list->value)));
}

void mc_base_free_nodes(tmc& mc) {
    while (tmcbasenode* n = mc.base_nodes) {
        // The head moves on before the delete, so the list stays whole throughout and ends up nil.
        mc.base_nodes = n->next;
        delete n;
    }
}

void mc_base_forget_unit(int32_t unit_number, tmcbasenode* nodes) {
    for (tmcbasenode* n = nodes; n; n = n->next)
        for (int32_t s = 1; s <= 8; ++s)
            if (n->workers[static_cast<size_t>(s)] == unit_number) n->workers[static_cast<size_t>(s)] = 0;
}

// Takes the first match in the order of the script's entries. The entry gives just the place; what
// stands there now decides.
pjednotka mc_base_find_lab(const tmc& mc, int32_t lab_kind) {
    for (const std::array<int16_t, 4>& e : mc.base_buildings) {
        if (!is_lab_entry_kind(e[0]) || hex_outside_map(e[1], e[2])) continue;
        const pjednotka b = unit_on_hex(e[1], e[2]);
        if (!is_building(b) || !is_lab_stage(unit_building_kind(b))) continue;
        // Kind 9 accepts a laboratory of any stage, powered or not. Other kinds need the matching
        // extension and a base with some power.
        if (lab_kind != 9) {
            const tpool* pool = base_pool(b->base);
            if (!pool || pool->power_percent == 0 || !has_extension(b, lab_kind)) continue;
        }
        // A laboratory with a task or an action under way is left alone, as a new task would
        // interrupt it.
        if (b->tasks || b->action != 0) continue;
        return b;
    }
    return nullptr;
}

void mc_base_step(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    const int32_t id = mc.id;
    // Ends with value 1 when no units are left and none are remembered; with remembered ones alone
    // the command waits.
    if (mc.unit_count <= 0 && mc.remember_count <= 0) {
        raise_event_2(zuve_event::McDone, id, 1);
        free_mc(id);
        return;
    }
    if (mc.unit_count <= 0 || !mc.units) return;
    // The first member decides the side for the whole command; if it cannot be found, the step is
    // skipped.
    const pjednotka first = unit_by_id((*mc.units)[0]);
    if (!first) return;
    const int32_t side = first->side;
    if (!mc.base_nodes) {
        make_plan(mc, side);
        // An empty plan means nothing is left to do. With params[1] above 0 the command stays and
        // plans again at each step; otherwise it ends with value 0.
        if (!mc.base_nodes && mc.params[1] <= 0) {
            raise_event_2(zuve_event::McDone, id, 0);
            free_mc(id);
            return;
        }
    }
    // step_research indexes the technology table with the side and does not check it itself.
    if (side < 0 || side > 8) return;
    // link points at the pointer that leads to the current node, so removal works the same at the
    // head and further on. Workers of a removed node are free at once for the nodes after it.
    tmcbasenode** link = &mc.base_nodes;
    while (tmcbasenode* node = *link) {
        const bool finished = node->kind == mc_base_node_build ? step_build(mc, *node, side) : step_research(mc, *node, side);
        if (finished) {
            *link = node->next;
            delete node;
        } else {
            link = &node->next;
        }
    }
}

// The nodes are not saved: after a load the first step plans again from the two lists. An empty
// list leaves out its keyword altogether.
void mc_base_save(int32_t slot) {
    const tmc& mc = mc_pool[static_cast<size_t>(slot)];
    if (!mc.base_buildings.empty()) {
        save_keyword(kw("BUILDING"));
        save_int(static_cast<int32_t>(mc.base_buildings.size()));
        save_newline();
        save_indent();
        for (const std::array<int16_t, 4>& e : mc.base_buildings) {
            for (int16_t v : e) save_int(v);
            save_newline();
        }
        save_unindent();
    }
    if (!mc.base_bytes.empty()) {
        save_keyword(kw("RESEARCH"));
        save_int(static_cast<int32_t>(mc.base_bytes.size()));
        save_newline();
        save_indent();
        for (uint8_t t : mc.base_bytes) {
            save_int(t);
            save_newline();
        }
        save_unindent();
    }
}

void mc_base_load(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // Old nodes belong to the state before the load, and an empty list makes the next step plan
    // anew.
    mc_base_free_nodes(mc);
    constexpr int32_t lo = std::numeric_limits<int16_t>::min();
    constexpr int32_t hi = std::numeric_limits<int16_t>::max();
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) return;
        if (k == kw("BUILDING")) {
            const int32_t n = load_count("Building");
            mc.base_buildings.clear();
            for (int32_t i = 0; i < n; ++i) {
                std::array<int16_t, 4> e{};
                // The range check comes before the cast, so the stored value equals the one in the
                // file.
                for (int16_t& v : e) v = static_cast<int16_t>(load_int_within("Building value", lo, hi));
                mc.base_buildings.push_back(e);
            }
        } else if (k == kw("RESEARCH")) {
            const int32_t n = load_count("Research");
            mc.base_bytes.clear();
            for (int32_t i = 0; i < n; ++i) mc.base_bytes.push_back(static_cast<uint8_t>(load_int_within("Technology", 0, 255)));
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
