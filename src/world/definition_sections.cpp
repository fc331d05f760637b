// The section keywords of the definition files and their readers. A keyword that is not in this
// table is an unknown section and is skipped up to "END_OF_" + keyword (definition_loader.hpp).
//
// To add a section: write its reader (void(), called just after the keyword, reading up to and
// including the section's end word through gameinit_word/gameinit_int/... and reporting errors
// through definition_error or unexpected_identifier) and add one line here.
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

constexpr tdefsection section_table[] = {
    {"OBJECTS", read_objects_section},
    {"SIDES", read_sides_section},
    {"GROUNDS", read_grounds_section},
    {"GRASS", read_grass_section},
    {"NATIONS", read_nations_section},
    {"PEOPLE", read_people_section},
    {"MICROLOGIC", read_micrologic_section},
    {"GAME", read_game_section},
    {"BUILDINGS", read_buildings_section},
    {"BUILDINGS_ANIM", read_buildings_anim_section},
    {"BUILDINGS_EFECTS", read_buildings_efects_section},
    {"VEHICLES", read_vehicles_section},
    {"ENVIROMENTS", read_enviroments_section},
    {"SHAPES", read_shapes_section},
    {"TECHNOLOGIES", read_technologies_section},
    {"UPGRADES", read_upgrades_section},
    {"BIOGRAPHIES", read_biographies_section},
    {"EXPLOSIONS", read_explosions_section},
    {"EXCLAMATIONS", read_exclamations_section},
    {"VOICES", read_voices_section},
    {"MUSIC", read_music_section},
};

}  // namespace

std::span<const tdefsection> definition_sections() { return section_table; }

void clear_game_definitions() {
    def_objects = {};
    def_sides = {};
    def_sides_max = 0;
    def_grounds = {};
    def_grounds_max = 0;
    def_grass = {};
    def_grass_max = 0;
    def_nations = {};
    def_nations_max = 0;
    def_human = {};
    def_colors_max = def_classes_max = def_genders_max = def_attributes_max = def_skills_max = 0;
    def_micrologic = {};
    def_game = {};
    def_exclamation_texts.clear();
    for (auto& t : def_tech_texts) t.clear();
    for (auto& t : def_building_texts) t.clear();
    for (auto& t : def_class_texts) t.clear();
    for (auto& t : def_bonus_texts) t.clear();
    for (auto& part : def_vehicle_texts)
        for (auto& t : part) t.clear();

    def_buildings = {};
    def_building_slots = initial_building_slots;
    def_buildings_max = 0;
    def_vehicles = {};
    def_wheels_max = def_chassis_max = def_engines_max = def_controls_max = def_weapons_max = 0;
    def_enviroments = {};
    def_enviroments_max = 0;
    def_shapes = {};
    def_techs = {};
    def_techs_max = 0;
    def_upgrades = {};
    def_upgrades_max = 0;
    def_nationalities = {};
    def_names.assign(1, std::string());
    def_name_index.clear();
    def_name_bucket_starts = {};
    def_name_band_weights = {};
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

}  // namespace vnta
