// The world-state file's driver: the writer's section order, the reader's dispatch, `nodes.bin`
// and the external sector entry.
#include "save/world_state.hpp"

#include <bitset>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "groups/group_commands.hpp"
#include "base/save_stream.hpp"
#include "save/world_state_sections.hpp"
#include "world/side_tables.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "sim/sight.hpp"
#include "sim/terrain_heights.hpp"
#include "sim/grass_blast.hpp"
#include "sim/selection.hpp"
#include "sim/unit_removal.hpp"
#include "world/corpses.hpp"
#include "world/definition_loader.hpp"
#include "world/faces/face_data.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {

using namespace world_state_detail;

namespace world_state_detail {

namespace {

struct UnitReference {
    int32_t id;
    pjednotka* place;
};

std::vector<UnitReference>& unit_references() {
    static std::vector<UnitReference> list = [] {
        std::vector<UnitReference> l;
        l.reserve(max_unit_references);
        return l;
    }();
    return list;
}

std::vector<pjednotka>& loaded_unlisted_units() {
    static std::vector<pjednotka> list;
    return list;
}

}  // namespace

bool unit_reference_in_range(int32_t value) { return value <= max_units; }

void load_unit_reference(pjednotka& place) {
    const int32_t id = load_int();
    if (!unit_reference_in_range(id)) raise_load_error("Unit reference " + std::to_string(id) + " out of range");
    note_unit_reference(id, place);
}

void note_unit_reference(int32_t id, pjednotka& place) {
    place = nullptr;
    if (id == 0) return;
    auto& list = unit_references();
    if (list.size() >= max_unit_references) raise_load_error("More than 10000 unit references");
    list.push_back({id, &place});
}

void save_unit_reference(const tclovek* unit) {
    if (!unit || unit->id > 0) {
        save_int(unit ? unit->id : 0);
        return;
    }
    // Unlisted units are written in the order of the list, each with a record.
    int32_t place = 0;
    for (const tunlistednode* n = unlisted_units; n; n = n->next) {
        if (!n->unit) continue;
        if (n->unit == unit) {
            save_int(unlisted_reference_base - place);
            return;
        }
        ++place;
    }
    save_int(0);  // no longer in the world: nothing to name
}

void note_loaded_unlisted_unit(pjednotka unit) { loaded_unlisted_units().push_back(unit); }

void clear_unit_references() {
    unit_references().clear();
    loaded_unlisted_units().clear();
}

void resolve_unit_references() {
    const std::vector<pjednotka>& unlisted = loaded_unlisted_units();
    for (const UnitReference& r : unit_references()) {
        pjednotka unit = nullptr;
        if (r.id > 0) {
            unit = unit_by_id(r.id);
        } else if (r.id < INT16_MIN) {
            // No overflow: r.id >= INT32_MIN, so the place is at most 2^31 - 32769.
            const int64_t place = int64_t{unlisted_reference_base} - r.id;
            if (place >= static_cast<int64_t>(unlisted.size()))
                raise_load_error("Unit reference names unlisted unit " + std::to_string(place) + " of " +
                                 std::to_string(unlisted.size()));
            unit = unlisted[static_cast<size_t>(place)];
        } else {
            for (tunlistednode* n = unlisted_units; n; n = n->next)
                if (n->unit && n->unit->id == r.id) unit = n->unit;
        }
        *r.place = unit;
    }
    clear_unit_references();
}

}  // namespace world_state_detail

namespace {

constexpr std::string_view nodes_signature = "VySvOdT1T2Oj";
constexpr std::string_view nodes_file_name = "nodes.bin";
constexpr std::string_view sectors_file_name = "sectors.bin";

std::string in_folder(std::string_view folder, std::string_view name) {
    return std::string(folder) + std::string(name);
}

void put_u16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

uint16_t get_u16(std::string_view data, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8));
}

// Sets the reading marks for the lifetime of a read and clears them on every way out.
struct LoadingMark {
    LoadingMark() { world_loading = true; }
    ~LoadingMark() { world_loading = false; }
    tfacelookupscope faces;
};


void write_external_entry(uint8_t keyword, std::string_view name) {
    save_keyword(keyword);
    save_string(name);
    save_newline();
}

// Each section comes at most once: a second one would free what the first one's unit references
// and pending hits point into. The map definitions and the external entries, which free nothing,
// may come again.
void read_sections(std::string_view folder) {
    std::bitset<256> seen;
    bool external_nodes_read = false;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k != keyword_end && k != keyword_unknown && k != kw("MAIN_DEFINITIONS") && k != kw("EXTERNAL_NODES") &&
            k != kw("EXTERNAL_SECTORS")) {
            if (seen.test(k)) raise_load_error("Section " + std::string(keyword_word(k)) + " repeated");
            seen.set(k);
        }
        switch (k) {
            case keyword_end:
                // A world that gives its hexes' heights but no node heights of its own gets the
                // nodes derived from the hexes; stored node heights stay as the file gives them.
                if (map_geometry && seen.test(kw("HEXES")) && !seen.test(kw("NODES")) && !external_nodes_read) {
                    compute_node_heights();
                }
                return;
            case kw("MAIN_DEFINITIONS"): read_main_definitions(); break;
            case kw("HEXES"): read_hexes(); break;
            case kw("NODES"): read_nodes(); break;
            case kw("ENVIROMENT"): read_enviroment(); break;
            case kw("RANDOMS"): read_randoms(); break;
            case kw("SPECS"): read_specs(); break;
            case kw("BASES"): read_bases(); break;
            case kw("MISSION_OBJECTIVES_FULL"): read_objectives(); break;
            case kw("MISSION_OBJECTIVES"): read_older_objectives(); break;
            case kw("USER_INTERFACE"): read_user_interface(); break;
            case kw("ATTITUDES"): read_attitudes(); break;
            case kw("TECHS"): read_techs(); break;
            case kw("RESTRICTS"): read_restricts(); break;
            case kw("AREAS"): read_areas(); break;
            case kw("NEW_UNITS"): read_new_units(); break;
            case kw("SEE_AREA"): read_see_area(); break;
            case kw("ATTACKS"): read_attacks(); break;
            case kw("COLDMEAT"): read_coldmeat(); break;
            case kw("FOGOBJ"): read_fogobj(); break;
            case kw("MISSILES"): read_missiles(); break;
            case kw("EXPLOSIONS"): read_explosions(); break;
            case kw("CRATERS_NEW"): read_craters(); break;
            case kw("CRATERS"): read_older_craters(); break;
            case kw("LAPSER_EFECTS"): read_lapser_effects(); break;
            case kw("LASER_EFECTS"): read_laser_effects(); break;
            case kw("MC_COMMANDS"): read_mc_commands(); break;
            case kw("DEBRIEFING"): read_debriefing(); break;
            case kw("EXTERNAL_NODES"): {
                const std::string name = load_string();
                if (!platform::is_plain_relative_name(name))
                    raise_load_error("Not a plain relative name for EXTERNAL_NODES: \"" + name + "\"");
                require_map("EXTERNAL_NODES");
                if (auto data = load_data_file(in_folder(folder, name))) {
                    apply_nodes_bin(*data);
                    external_nodes_read = true;
                }
                break;
            }
            case kw("EXTERNAL_SECTORS"):
                if (loading_phase_hook) loading_phase_hook(427, u"");
                load_string();  // no sector file exists in this system
                break;
            case keyword_unknown:
            case kw("UNITS"): raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

}  // namespace

std::string nodes_bin_bytes() {
    const tmapgeometry& g = *map_geometry;
    std::string out;
    put_u16(out, static_cast<uint16_t>(nodes_signature.size()));
    out.append(nodes_signature);
    put_u16(out, static_cast<uint16_t>(g.first_node_row));
    put_u16(out, static_cast<uint16_t>(g.last_node_row));
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r) {
        for (int32_t c = g.node_first_col[static_cast<size_t>(r)]; c <= g.node_last_col[static_cast<size_t>(r)]; ++c) {
            const tnode& n = node_rows[r][c];
            const uint8_t bytes[8] = {n.height, n.byte_c, static_cast<uint8_t>(n.bump), n.grass1,
                                      n.grass2, n.grass_flags, n.byte6, static_cast<uint8_t>(n.texture & 0xFF)};
            out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    return out;
}

void write_nodes_bin(std::string_view folder) {
    const std::string bytes = nodes_bin_bytes();
    try {
        platform::write_file_atomic(local_data_path(in_folder(folder, nodes_file_name)), bytes);
    } catch (const EInOutError&) {
        throw EInOutError("Cannot write to file. Disk full ?");
    }
}

// A node's bytes in the nodes file: height, "c", bump, the two grass bytes, the grass flags and
// byte 6 (the record's first fields, in this order), then the low byte of the texture.
constexpr size_t node_bin_fields = 7;
static_assert(offsetof(tnode, height) == 0 && offsetof(tnode, byte_c) == 1 && offsetof(tnode, bump) == 2 &&
              offsetof(tnode, grass1) == 3 && offsetof(tnode, grass2) == 4 && offsetof(tnode, grass_flags) == 5 &&
              offsetof(tnode, byte6) == 6 && std::is_trivially_copyable_v<tnode>);

bool apply_nodes_bin(std::string_view data) {
    if (!map_geometry) return false;
    const tmapgeometry& g = *map_geometry;
    const size_t head = 2 + nodes_signature.size() + 4;
    if (data.size() < head || get_u16(data, 0) != nodes_signature.size() ||
        data.substr(2, nodes_signature.size()) != nodes_signature)
        return false;
    size_t need = head;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
        need += 8 * static_cast<size_t>(g.node_last_col[static_cast<size_t>(r)] - g.node_first_col[static_cast<size_t>(r)] + 1);
    if (data.size() < need) return false;
    size_t at = head;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r) {
        const int32_t first = g.node_first_col[static_cast<size_t>(r)];
        const int32_t last = g.node_last_col[static_cast<size_t>(r)];
        tnode* const row = node_rows[r];
        for (int32_t c = first; c <= last; ++c, at += 8) {
            tnode& n = row[c];
            // The first seven bytes are the record's first seven fields: one block copy.
            std::memcpy(static_cast<void*>(&n), data.data() + at, node_bin_fields);
            n.grass_flags = static_cast<uint8_t>(n.grass_flags & ~1);
            n.drawn_grass1 = n.grass1;
            n.drawn_grass2 = n.grass2;
            n.drawn_grass_flags = n.grass_flags;
            n.texture = static_cast<int16_t>((n.texture & ~0xFF) | static_cast<uint8_t>(data[at + 7]));
        }
    }
    return true;
}

void write_world_state(std::string_view folder, std::string_view file_name) {
    if (!map_geometry) throw ESaveStreamError("No map to write");
    save_open(in_folder(folder, file_name));
    try {
        write_main_definitions();
        save_newline();
        write_hexes();
        save_newline();
        write_nodes_bin(folder);
        write_external_entry(kw("EXTERNAL_NODES"), nodes_file_name);
        save_newline();
        write_enviroment();
        save_newline();
        write_external_entry(kw("EXTERNAL_SECTORS"), sectors_file_name);
        save_newline();
        write_attitudes();
        save_newline();
        write_techs();
        save_newline();
        write_restricts();
        save_newline();
        write_objectives();
        save_newline();
        drop_transient_map_marks();
        write_specs();
        save_newline();
        refresh_map_marks();
        write_bases();
        save_newline();
        if (!sight_sources.empty()) {
            write_see_area();
            save_newline();
        }
        write_attacks();  // writes nothing without pending hits
        write_randoms();
        save_newline();
        const auto sections = {write_new_units,     write_coldmeat,      write_fogobj,
                               write_missiles,      write_explosions,    write_craters,
                               write_lapser_effects, write_laser_effects, write_user_interface,
                               write_mc_commands,   write_debriefing,    write_areas};
        for (void (*section)() : sections) {
            section();
            save_newline();
        }
    } catch (...) {
        // Nothing of a failed write reaches the file: the world state it held stays.
        save_discard();
        throw;
    }
    save_close();
}

namespace {

// Everything a read may have made so far goes again (after a load error).
void clear_partly_read_world() {
    load_close();
    clear_unit_references();
    clear_unit_section_state();
    clear_loaded_hits();
    restore_loaded_random_streams();
    clear_sight_sources();
    destroy_all_corpses();
    free_world();
    delete_all_areas();
    clear_marked_hexes();
    reset_map_definitions();
    init_wind();
    artefact_slots = {};
    side_artefact_flag = {};
    interface_extra = {};
    selection_groups = {};
    mission_objectives.clear();
    objective_lines.clear();
}

void read_open_stream(std::string_view folder) {
    try {
        LoadingMark mark;
        base_count = 0;
        map_mark_count = 0;
        clear_unit_references();
        clear_unit_section_state();
        clear_loaded_hits();
        read_sections(folder);  // your_fog_side follows from PLAYER_NUMBER and FOGSIDES
        if (map_geometry && screen_sectors_hook) {
            if (loading_phase_hook) loading_phase_hook(428, u"");
            screen_sectors_hook();
        }
        resolve_unit_references();
        check_building_bases();
        add_loaded_hits();
        link_serving_units();
        clear_unit_section_state();
        world_loading = false;
        // Ends with the bases' rebuild, whose last step recomputes all sight.
        rebuild_loaded_units();
        // Creating and placing the units draws from the streams (crate offsets, voices, remains);
        // the streams stay as the file gave them.
        restore_loaded_random_streams();
    } catch (const ESaveStreamError&) {
        clear_partly_read_world();
        throw;
    } catch (const std::exception& e) {
        // A rule of the world refused what the file holds: a load error like any other.
        const std::string text = std::string(e.what()) + load_position_text();
        clear_partly_read_world();
        throw ESaveStreamError(text);
    }
    load_close();
}

}  // namespace

void read_world_state(std::string_view folder, std::string_view file_name) {
    const std::string name = in_folder(folder, file_name);
    // A missing file is no empty world: the mission would start without map and units.
    if (!data_file_exists(name)) throw ESaveStreamError("map file " + name + " not found");
    try {
        load_open(name);
        read_open_stream(folder);
    } catch (const ESaveStreamError& e) {
        load_close();
        // The error names the file it was found in (its line or byte is in the text already).
        throw ESaveStreamError(name + ": " + e.what());
    } catch (...) {
        load_close();
        throw;
    }
}

void read_world_state_data(std::string_view folder, std::string data) {
    load_open_data(std::move(data));
    read_open_stream(folder);
}

}  // namespace vnta
