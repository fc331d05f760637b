/*
 * Loads the definitions of people into def_human. read_people_section is the outer loop: it
 * handles the general captions and hands each nested list to a reader that consumes words up to
 * its own end keyword, after which the outer loop goes on. Colours, genders, attributes and skills
 * share one template, while classes have their own reader because their entries carry symbols,
 * bonuses and attacks. The counters hold the highest number selected, not the number of entries.
 */
#include "world/def_people.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "platform/paths.hpp"
#include "world/def_texts.hpp"

namespace vnta {

tdefhuman def_human;
int32_t def_colors_max = 0;
int32_t def_classes_max = 0;
int32_t def_genders_max = 0;
int32_t def_attributes_max = 0;
int32_t def_skills_max = 0;

namespace {

constexpr std::string_view classes_context = "PEOPLE CLASSES";

// True for entry types with a symbol member; read_name_list uses it to accept SYMBOL only for
// those.
template <class Entry>
concept has_symbol = requires(Entry e) { e.symbol; };

// COLORS, GENDERS, ATTRIBUTES and SKILLS: a caption, a selector that clears the entry's name,
// "NAME" and (genders) "SYMBOL".
template <class Entry, size_t N>
void read_name_list(std::string_view end, std::string_view caption_keyword, std::string& caption,
                    std::string_view selector, std::array<Entry, N>& entries, int32_t& counter,
                    std::string_view context) {
    // Numbers may have gaps: COLOR 2 and COLOR 5 leave the counter at 5.
    counter = 0;
    Entry* entry = &entries[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == end) return;
        if (word == caption_keyword) {
            caption = gameinit_word();
        } else if (word == selector) {
            // Element 0 is not a valid choice, so an array of N elements takes the numbers 1 to N
            // - 1.
            const int32_t n = read_checked_int(selector, context, 1, static_cast<int32_t>(N) - 1);
            entry = &entries[static_cast<size_t>(n)];
            counter = std::max(counter, n);
            entry->name.clear();
        } else if (word == "NAME") {
            entry->name = gameinit_word();
        } else if (has_symbol<Entry> && word == "SYMBOL") {
            // The condition above does not stop this branch from being compiled for entries
            // without a symbol; the constexpr test keeps the member access out of those.
            if constexpr (has_symbol<Entry>) entry->symbol = gameinit_word();
        } else {
            unexpected_identifier(word, context);
        }
    }
}

// An empty symbol is accepted and later counts as having no picture set.
std::string read_class_symbol() {
    std::string symbol = gameinit_word();
    // The picture set is "people\" + symbol: the name must stay inside the data.
    if (!symbol.empty() && !platform::is_plain_relative_name(symbol))
        definition_error("Symbol " + shown_word(symbol) + " is no plain data name in PEOPLE CLASSES",
                         gameinit_file.line);
    return symbol;
}

// "SYMBOLS" and "FALL_DIRECTIONS": six values (nations 1..3, genders 1 and 2 each) while the class
// has no nation, else two values for its nation's genders.
template <class T, class Read>
void read_per_nation(const tdefclass& cls, per_nation_gender<T>& table, Read read_one) {
    // The nation decides how many values are consumed, so NATION must stand before SYMBOLS and
    // FALL_DIRECTIONS in a class. Without it the order is nation 1 gender 1, nation 1 gender 2,
    // nation 2 gender 1 and so on; with nation 2 only row 2 is written.
    if (cls.nation == -1) {
        for (size_t nation = 1; nation <= 3; ++nation)
            for (size_t gender = 1; gender <= 2; ++gender) table[nation][gender] = read_one();
    } else {
        const auto nation = static_cast<size_t>(cls.nation);
        for (size_t gender = 1; gender <= 2; ++gender) table[nation][gender] = read_one();
    }
}

// Has to run after the symbols are stored. Row 0 is included, although the six-value form never
// writes it.
void update_symbol_flags(tdefclass& cls) {
    for (size_t nation = 0; nation <= 3; ++nation)
        for (size_t gender = 1; gender <= 2; ++gender) {
            const std::string& symbol = cls.symbols[nation][gender];
            // The empty test comes first, so no file is looked up for a missing symbol.
            cls.symbol_exists[nation][gender] =
                !symbol.empty() && data_file_exists("people\\" + symbol + ".gmz");
        }
}

// The file gives the text number first and the amount second. Only the text number is
// range-checked.
void read_bonus(std::string_view keyword, uint8_t& text, int32_t& bonus) {
    text = static_cast<uint8_t>(read_checked_int(keyword, classes_context, 0, def_bonus_texts_last));
    bonus = gameinit_int();
}

void read_classes() {
    def_classes_max = 0;
    tdefclass* cls = &def_human.classes[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_CLASSES") return;
        if (word == "CLASS_LABEL") {
            def_human.class_label = gameinit_word();
        } else if (word == "CLASS") {
            const int32_t n = read_checked_int("CLASS", classes_context, 1, def_classes_last);
            cls = &def_human.classes[static_cast<size_t>(n)];
            def_classes_max = std::max(def_classes_max, n);
            // A class named again starts afresh in the fields below; class type, attacks,
            // animation count and fall directions are not touched and keep earlier values.
            cls->name.clear();
            // -1 means no nation and makes read_per_nation take six values unless NATION changes
            // it.
            cls->nation = -1;
            for (auto& genders : cls->symbols)
                for (auto& symbol : genders) symbol.clear();
            cls->armor_bonus = cls->speed_bonus = cls->sight_bonus = 0;
            cls->armor_bonus_text = cls->speed_bonus_text = cls->sight_bonus_text = 0;
            cls->sel_x = 0;
            cls->sel_y = -30;
            cls->sound_name = "none";
            cls->sound_cycle = false;
        } else if (word == "NAME") {
            cls->name = gameinit_word();
        } else if (word == "CLASS_TYPE") {
            cls->class_type = gameinit_int();
        } else if (word == "NATION") {
            cls->nation = read_nation_word();
        } else if (word == "SYMBOLS") {
            read_per_nation(*cls, cls->symbols, read_class_symbol);
            update_symbol_flags(*cls);
        } else if (word == "FALL_DIRECTIONS") {
            read_per_nation(*cls, cls->fall_directions, gameinit_int);
        } else if (word == "ARMOR_BONUS") {
            read_bonus(word, cls->armor_bonus_text, cls->armor_bonus);
        } else if (word == "SPEED_BONUS") {
            read_bonus(word, cls->speed_bonus_text, cls->speed_bonus);
        } else if (word == "SIGHT_BONUS") {
            read_bonus(word, cls->sight_bonus_text, cls->sight_bonus);
        } else if (word == "ATTACKS") {
            // The count is taken as given; ATTACK rows do not change it.
            cls->attack_count = read_checked_int("ATTACKS", classes_context, 0, class_attacks_last);
        } else if (word == "ANIM_COUNT") {
            cls->anim_count = gameinit_int();
        } else if (word == "ATTACK") {
            const int32_t k = read_checked_int("ATTACK", classes_context, 1, class_attacks_last);
            read_attack_row(cls->attacks[static_cast<size_t>(k)], classes_context);
        } else if (word == "SEL_XY") {
            cls->sel_x = gameinit_int();
            cls->sel_y = gameinit_int();
        } else if (word == "SOUND_NAME") {
            cls->sound_name = gameinit_word();
        } else if (word == "SOUND_CYCLE") {
            // Only 1 switches it on; 2 gives false just as 0 does.
            cls->sound_cycle = gameinit_int() == 1;
        } else {
            unexpected_identifier(word, classes_context);
        }
    }
}

}  // namespace

void read_people_section() {
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_PEOPLE") return;
        if (word == "HUMAN_LABEL") {
            def_human.human_label = gameinit_word();
        } else if (word == "NAME_LABEL") {
            def_human.name_label = gameinit_word();
        } else if (word == "DESCRIPTION_LABEL") {
            def_human.description_label = gameinit_word();
        } else if (word == "SIGHT") {
            def_human.sight = gameinit_int();
        } else if (word == "COLORS") {
            // The four lists differ only in their keywords, caption, array, counter and context
            // text; the size of the array sets the range of the selector.
            read_name_list("END_OF_COLORS", "COLORS_LABEL", def_human.colors_label, "COLOR",
                           def_human.colors, def_colors_max, "PEOPLE COLORS");
        } else if (word == "CLASSES") {
            read_classes();
        } else if (word == "GENDERS") {
            read_name_list("END_OF_GENDERS", "GENDER_LABEL", def_human.gender_label, "GENDER",
                           def_human.genders, def_genders_max, "PEOPLE GENDERS");
        } else if (word == "ATTRIBUTES") {
            read_name_list("END_OF_ATTRIBUTES", "ATTRIBUTES_LABEL", def_human.attributes_label,
                           "ATTRIBUTE", def_human.attributes, def_attributes_max, "PEOPLE ATTRIBUTES");
        } else if (word == "SKILLS") {
            read_name_list("END_OF_SKILLS", "SKILLS_LABEL", def_human.skills_label, "SKILL",
                           def_human.skills, def_skills_max, "PEOPLE SKILLS");
        } else {
            unexpected_identifier(word, "PEOPLE");
        }
    }
}

}  // namespace vnta
