/*
 * Fills def_buildings from three sections of the definition file and answers lookups by building
 * number. read_buildings_section starts from a blank table, lets the BUILDING keyword pick the
 * entry that the following keywords write to, and ends with the upgrade links. The animation
 * reader then attaches frames by position, so it relies on the table and def_building_slots that
 * the first reader left behind. grow_building_table is the shared step that sets the table's
 * length, and it tells the picture tables through the hook.
 */
#include "world/def_buildings.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "world/def_data_names.hpp"
#include "world/def_sides.hpp"
#include "world/def_techs.hpp"

namespace vnta {

tdefbuildings def_buildings;
int32_t def_building_slots = initial_building_slots;
int32_t def_buildings_max = 0;

namespace {

// Stands in the hook by default, so grow_building_table can call it without a null test.
void no_building_pictures(int32_t, bool) {}

constexpr std::string_view section = "BUILDINGS";

// The defaults that "BUILDING" puts in place; ident, attack row, build time, ground-spot type and
// the animation data are kept.
void set_building_defaults(tdefbuilding& b) {
    b.name.clear();
    b.nation = 0;
    b.kind = 0;
    b.kind_16_to_25 = false;
    b.upgraded_from = -1;
    b.upgraded_to = -1;
    b.costs = {};
    b.power = 0;
    b.defence = 1;
    b.has_attack = false;
    b.technology = 0;
    b.persons = 0;
    b.spare = 0;
    b.passable = false;
    b.shape.items.clear();
    b.entrances.items.clear();
    b.sel_x = 0;
    b.sel_y = -30;
}

// The two upgrade keywords pass -1 as the low end, since that value means no link (0 is a valid
// kind); KIND passes 0.
int32_t read_kind(std::string_view keyword, int32_t low) {
    return read_checked_int(keyword, section, low, building_kind_last);
}

}  // namespace

grow_building_pictures_fn grow_building_pictures_hook = no_building_pictures;

// def_building_slots must be set first, since the new length is taken from it: 120 gives 121
// entries. Growing may move the entries, so pointers into the table taken before the call must be
// fetched again.
void grow_building_table(bool all) {
    auto& table = def_buildings.buildings;
    const auto size = static_cast<size_t>(std::max(def_building_slots, 0)) + 1;
    if (all) {
        table.assign(size, tdefbuilding{});
    } else {
        table.resize(size);
        table.back() = tdefbuilding{};
    }
    grow_building_pictures_hook(def_building_slots, all);
}

void link_building_upgrades() {
    auto& table = def_buildings.buildings;
    const auto last = static_cast<size_t>(std::min<int32_t>(def_buildings_max, static_cast<int32_t>(table.size()) - 1));
    for (size_t i = 1; i <= last; ++i) {
        const tdefbuilding& from = table[i];
        if (from.upgraded_to == -1) continue;
        for (size_t j = 1; j <= last; ++j) {
            tdefbuilding& to = table[j];
            // A building of kind 7 with upgraded_to 8 in nation 1 puts 7 into upgraded_from of the
            // kind 8 buildings of nation 1. This replaces a value read from UPGRADED_FROM, and if
            // several buildings lead to the same kind, the one with the highest number wins.
            if (to.nation == from.nation && to.kind == from.upgraded_to) to.upgraded_from = from.kind;
        }
    }
}

void release_building_shape_lists() {
    auto& table = def_buildings.buildings;
    for (size_t i = 1; i < table.size() && i <= static_cast<size_t>(std::max(def_building_slots, 0)); ++i) {
        table[i].shape = tshape{};
        table[i].entrances = tshape{};
    }
    // With 0 here building_def returns nullptr for every number, although the table keeps its
    // length until the next BUILDINGS section, which then starts with entry 0 alone.
    def_building_slots = 0;
}

const tdefbuilding* building_def(int32_t number) {
    if (number < 1 || number > def_building_slots) return nullptr;
    if (static_cast<size_t>(number) >= def_buildings.buildings.size()) return nullptr;
    return &def_buildings.buildings[static_cast<size_t>(number)];
}

void read_buildings_section() {
    grow_building_table(true);
    def_buildings_max = 0;
    tdefbuilding* b = &def_buildings.buildings[0];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_BUILDINGS") break;
        if (word == "BUILDING_LABEL") {
            def_buildings.building_caption = gameinit_word();
        } else if (word == "BUILDING_SYMBOL") {
            def_buildings.symbol_caption = gameinit_word();
        } else if (word == "BUILDING") {
            const int32_t n = read_checked_int("BUILDING", section, 1, building_number_limit);
            // Number 120 with 100 slots raises the highest index to 120. The entry is fetched only
            // after the growth, as the resize may move the table.
            if (n + 1 > def_building_slots) {
                def_building_slots = n;
                grow_building_table(false);
            }
            b = &def_buildings.buildings[static_cast<size_t>(n)];
            def_buildings_max = std::max(def_buildings_max, n);
            set_building_defaults(*b);
        } else if (word == "IDENT") {
            b->ident = gameinit_word();
        } else if (word == "NAME") {
            b->name = gameinit_word();
            // The picture sets are named by the bracketed part of the name.
            check_data_name_word(bracketed_def_name(b->name), "NAME", section);
        } else if (word == "NATION") {
            b->nation = static_cast<uint8_t>(read_checked_int("NATION", section, 0, def_nations_last));
        } else if (word == "KIND") {
            b->kind = read_kind("KIND", 0);
            // Kind 7 gets its link to kind 8 without an UPGRADED_TO. The order of keywords counts:
            // a later UPGRADED_TO replaces the 8, an earlier one is lost.
            if (b->kind == 7) b->upgraded_to = 8;
            b->kind_16_to_25 = b->kind >= 16 && b->kind <= 25;
        } else if (word == "OBSTACLE") {
            // The file states the opposite of the field: OBSTACLE 0 makes the building passable,
            // any other number does not.
            b->passable = gameinit_int() == 0;
        } else if (word == "SHAPE") {
            read_hex_list(b->shape);
        } else if (word == "ENTRANCES") {
            read_hex_list(b->entrances);
        } else if (word == "PHASE") {
            // The three numbers are read and dropped; left unread, they would be taken for the
            // next keywords.
            for (int i = 0; i < 3; ++i) gameinit_int();
        } else if (word == "UPGRADED_FROM") {
            b->upgraded_from = read_kind("UPGRADED_FROM", -1);
        } else if (word == "UPGRADED_TO") {
            b->upgraded_to = read_kind("UPGRADED_TO", -1);
        } else if (word == "CANS" || word == "MATERIAL") {
            b->costs[1] = gameinit_int();
        } else if (word == "OIL") {
            b->costs[2] = gameinit_int();
        } else if (word == "XENORIUM") {
            b->costs[3] = gameinit_int();
        } else if (word == "POWER") {
            b->power = gameinit_int();
        } else if (word == "DEFENSE") {
            b->defence = gameinit_int();
        } else if (word == "TIME") {
            b->build_time = gameinit_int();
        } else if (word == "ATTACK") {
            gameinit_int();
        } else if (word == "ATTACK_KORIN") {
            b->has_attack = true;
            read_attack_row(b->attack, section);
        } else if (word == "HUMANS") {
            b->persons = static_cast<uint8_t>(gameinit_int());
        } else if (word == "TECHNOLOGY") {
            b->technology = static_cast<uint8_t>(read_checked_int("TECHNOLOGY", section, 0, def_techs_last));
        } else if (word == "FLEK_TYPE") {
            b->ground_spot_type = gameinit_int();
        } else if (word == "SEL_XY") {
            b->sel_x = gameinit_int();
            b->sel_y = gameinit_int();
        } else {
            unexpected_identifier(word, section);
        }
    }
    // Runs after the whole section because a building may upgrade to one that stands later in the
    // file.
    link_building_upgrades();
}

void read_buildings_anim_section() {
    const std::optional<std::string> data = load_data_file("data\\gameinit\\buildings_anim.bin");
    if (!data) throw Exception(std::string(missing_building_anim_text));
    std::vector<tbuildinganimation> anims = read_building_anim_file(*data, def_building_slots);
    // The editor also insists that the file covers the whole table.
    if (program_profile() == ProgramProfile::editor && static_cast<int32_t>(anims.size()) != def_building_slots)
        throw Exception("Assertion failure");
    auto& table = def_buildings.buildings;
    // The list counts from 0 and the buildings from 1, so item 0 goes to building 1. The two
    // bounds drop items beyond the table and leave buildings beyond the list unchanged.
    for (size_t i = 0; i < anims.size() && i + 1 < table.size(); ++i) table[i + 1].anim = std::move(anims[i]);
    // The text of the section describes the same animations; the game takes them from the file.
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_BUILDINGS_ANIM") return;
        if (is_end_word(word)) unexpected_identifier(word, "BUILDINGS_ANIM");
    }
}

void read_buildings_efects_section() {
    size_t next = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_BUILDINGS_EFECTS") return;
        int32_t kind = 0;
        if (word == "N") kind = building_effect_n;
        else if (word == "P") kind = building_effect_p;
        else if (word == "K") kind = building_effect_k;
        else unexpected_identifier(word, "EFECTS");
        // Entries 0 to 300 give room for 301 effects; the 302nd is reported before it could be
        // written past the array.
        if (next > static_cast<size_t>(building_effects_last))
            definition_error("More than " + std::to_string(building_effects_last + 1) + " effects in EFECTS",
                             gameinit_file.line);
        tbuildingeffect& effect = def_buildings.effects[next++];
        effect.kind = kind;
        effect.picture = read_data_name_word("Effect", "EFECTS");
    }
}

}  // namespace vnta
