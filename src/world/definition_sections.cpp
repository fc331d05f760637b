// The section keywords of the definition files and their readers. A keyword that is not in this
// table is an unknown section and is skipped up to "END_OF_" + keyword (definition_loader.hpp).
//
// To add a section: write its reader (void(), called just after the keyword, reading up to and
// including the section's end word through gameinit_word/gameinit_int/... and reporting errors
// through definition_error or unexpected_identifier) and add one line here, with the clear of
// the tables it fills.
#include <cstdint>
#include <iterator>

#include "world/def_bio.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_sounds.hpp"
#include "world/def_techs.hpp"
#include "world/def_texts.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

namespace {

// The tables of one definition family (one def_*.cpp) back to their start after the loader read
// one of its sections: a section reader may fill any table of its family, so the whole family is
// cleared.
void clear_sides_family() {
    def_objects = {};
    def_sides = {};
    def_sides_max = 0;
    def_grounds = {};
    def_grounds_max = 0;
    def_grass = {};
    def_grass_max = 0;
    def_nations = {};
    def_nations_max = 0;
}

void clear_people_family() {
    def_human = {};
    def_colors_max = def_classes_max = def_genders_max = def_attributes_max = def_skills_max = 0;
}

void clear_tuning_family() {
    def_micrologic = {};
    def_game = {};
}

void clear_buildings_family() {
    def_buildings = {};
    def_building_slots = initial_building_slots;
    def_buildings_max = 0;
}

void clear_vehicles_family() {
    def_vehicles = {};
    def_wheels_max = def_chassis_max = def_engines_max = def_controls_max = def_weapons_max = 0;
}

void clear_environment_family() {
    clear_read_enviroments();
    def_shapes = {};
}

void clear_techs_family() {
    def_techs = {};
    def_techs_max = 0;
    def_upgrades = {};
    def_upgrades_max = 0;
}

void clear_bio_family() {
    def_nationalities = {};
    def_names = std::vector<std::string>(1);
    def_name_index = {};
    def_name_bucket_starts = {};
    def_name_band_weights = {};
}

void clear_sounds_family() {
    def_explosions = {};
    def_explosions_count = 0;
    def_exclamations = {};
    def_exclamations_count = 0;
    def_voices = {};
    def_voices_count = 0;
    def_music = {};
    def_music_count = 0;
    def_music_counts = {};
}

// The translated text lists (cheap: a few vectors).
void clear_text_lists() {
    def_exclamation_texts = {};
    for (auto& t : def_tech_texts) t = {};
    for (auto& t : def_building_texts) t = {};
    for (auto& t : def_class_texts) t = {};
    for (auto& t : def_bonus_texts) t = {};
    for (auto& part : def_vehicle_texts)
        for (auto& t : part) t = {};
}

constexpr tdefsection section_table[] = {
    {"OBJECTS", read_objects_section, clear_sides_family},
    {"SIDES", read_sides_section, clear_sides_family},
    {"GROUNDS", read_grounds_section, clear_sides_family},
    {"GRASS", read_grass_section, clear_sides_family},
    {"NATIONS", read_nations_section, clear_sides_family},
    {"PEOPLE", read_people_section, clear_people_family},
    {"MICROLOGIC", read_micrologic_section, clear_tuning_family},
    {"GAME", read_game_section, clear_tuning_family},
    {"BUILDINGS", read_buildings_section, clear_buildings_family},
    {"BUILDINGS_ANIM", read_buildings_anim_section, clear_buildings_family},
    {"BUILDINGS_EFECTS", read_buildings_efects_section, clear_buildings_family},
    {"VEHICLES", read_vehicles_section, clear_vehicles_family},
    {"ENVIROMENTS", read_enviroments_section, clear_environment_family},
    {"SHAPES", read_shapes_section, clear_environment_family},
    {"TECHNOLOGIES", read_technologies_section, clear_techs_family},
    {"UPGRADES", read_upgrades_section, clear_techs_family},
    {"BIOGRAPHIES", read_biographies_section, clear_bio_family},
    {"EXPLOSIONS", read_explosions_section, clear_sounds_family},
    {"EXCLAMATIONS", read_exclamations_section, clear_sounds_family},
    {"VOICES", read_voices_section, clear_sounds_family},
    {"MUSIC", read_music_section, clear_sounds_family},
};
static_assert(std::size(section_table) <= 32);

uint32_t sections_read = 0;  // bit i: section_table[i] was read since the last clear

}  // namespace

std::span<const tdefsection> definition_sections() { return section_table; }

void note_definition_section_read(const tdefsection& section) {
    sections_read |= 1u << (&section - section_table);
}

void clear_read_game_definitions() {
    section_clear_fn last = nullptr;
    for (size_t i = 0; i < std::size(section_table); ++i) {
        if ((sections_read & (1u << i)) == 0 || section_table[i].clear == last) continue;
        section_table[i].clear();
        last = section_table[i].clear;
    }
    clear_text_lists();
    sections_read = 0;
}

void clear_game_definitions() {
    // Tables may have been filled by other code (tests, tools): every family is cleared, and the
    // element table of the environments whole (its family clear resets what the reader selected).
    def_enviroments = {};
    sections_read = ~0u;
    clear_read_game_definitions();
}

}  // namespace vnta
