/*
 * Fills the tables of object captions, sides, grounds, grass types and nations from the words of
 * the definition files, and turns side colours into light shades and text codes. Each section
 * reader takes words with gameinit_word until its own END_OF_ word and hands a word that fits no
 * branch to unexpected_identifier. In the numbered sections a keyword such as SIDE or GROUND
 * points at one record and the keywords after it fill that record, so their order matters. The
 * light minimap colour is worked out while SIDES is read; side_colour_code only formats the stored
 * result.
 */
#include "world/def_sides.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/paths.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

tdefobjects def_objects;
tdefsides def_sides;
int32_t def_sides_max = 0;
tdefgrounds def_grounds;
int32_t def_grounds_max = 0;
tdefgrass def_grass;
int32_t def_grass_max = 0;
tdefnations def_nations;
int32_t def_nations_max = 0;

namespace {

// One colour byte c as c + 0.7 * (255 - c) = (3c + 1785) / 10, rounded halves to even.
int32_t light_byte(int32_t c) {
    // For a byte 0..255 this runs from 1785 to 2550, so the result lies in 178..255 and still fits
    // its byte when the channels are packed.
    const int32_t tenths = 3 * c + 1785;
    int32_t value = tenths / 10;
    const int32_t rest = tenths % 10;
    // An exact half goes up only from an odd value: byte 0 gives 1785, and 178 stays; byte 10
    // gives 1815, and 181 becomes 182.
    if (rest > 5 || (rest == 5 && value % 2 != 0)) ++value;
    return value;
}

// Reads a list of grass pictures: a count, then that many picture names.
void read_grass_pictures(std::string_view keyword, uint8_t& count, std::array<std::string, grass_pictures_max>& names) {
    // The loop below indexes names with no check of its own and relies on the bounds given here,
    // which also let the count fit its byte.
    const int32_t k = read_checked_int(keyword, "GRASS", 0, grass_pictures_max);
    // Names beyond the new count keep their old text, so a list is valid only up to its count.
    count = static_cast<uint8_t>(k);
    for (int32_t i = 0; i < k; ++i) {
        std::string word = gameinit_word();
        // The cut comes before the path check so that the name checked is exactly the name stored.
        if (word.size() > grass_picture_name_max) word.resize(grass_picture_name_max);
        // The picture is loaded as "grass\" + name: it must stay inside the data.
        if (!word.empty() && !platform::is_plain_relative_name(word))
            definition_error("Grass picture " + shown_word(word) + " is no plain data name in GRASS",
                             gameinit_file.line);
        names[static_cast<size_t>(i)] = std::move(word);
    }
}

}  // namespace

std::string colour_code(int32_t colour) {
    // Room for "^", six digits and the closing zero.
    char text[8];
    // The mask drops the top byte; a negative colour would otherwise print eight digits and be cut
    // off by the buffer. 0x507090 gives "^507090".
    std::snprintf(text, sizeof text, "^%06X", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return text;
}

// Works only once SIDES has been read: a side whose light colour was never set holds 0 and gives
// "^000000".
std::string side_colour_code(int32_t side) {
    if (side < 0 || side > def_sides_last) return "^FFFFFF";
    return colour_code(def_sides.sides[static_cast<size_t>(side)].light_minimap_color);
}

// Lightens the three channels separately and leaves the top byte 0. For 0x507090 the bytes 0x90,
// 0x70 and 0x50 become 222, 212 and 202, which pack to 0xCAD4DE.
int32_t light_minimap_colour(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    const int32_t r = light_byte(static_cast<int32_t>(c & 0xFF));
    const int32_t g = light_byte(static_cast<int32_t>((c >> 8) & 0xFF));
    const int32_t b = light_byte(static_cast<int32_t>((c >> 16) & 0xFF));
    return r | (g << 8) | (b << 16);
}

void read_objects_section() {
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_OBJECTS") return;
        // The caption is taken in the same step as its keyword, so a caption that happens to spell
        // a keyword is not mistaken for one.
        if (word == "OBJECT_LABEL") def_objects.object = gameinit_word();
        else if (word == "XCOORD_LABEL") def_objects.xcoord = gameinit_word();
        else if (word == "YCOORD_LABEL") def_objects.ycoord = gameinit_word();
        else if (word == "DIRECTION_LABEL") def_objects.direction = gameinit_word();
        else if (word == "FRAME_LABEL") def_objects.frame = gameinit_word();
        else if (word == "RANDOM_LABEL") def_objects.random = gameinit_word();
        else unexpected_identifier(word, "OBJECTS");
    }
}

void read_sides_section() {
    def_sides_max = 0;
    // Keywords that come before the first SIDE land in side 0, so the pointer always has a record.
    tdefside* side = &def_sides.sides[0];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_SIDES") return;
        if (word == "SIDE_LABEL") {
            def_sides.caption = gameinit_word();
        } else if (word == "SIDE") {
            const int32_t n = read_checked_int("SIDE", "SIDES", 0, def_sides_last);
            side = &def_sides.sides[static_cast<size_t>(n)];
            // Keeps the highest number, not a count: SIDE 8 alone gives 8, and sides may come in
            // any order.
            def_sides_max = std::max(def_sides_max, n);
            // Only the name and the default nation start afresh; the colours stay until their
            // keywords replace them.
            side->name.clear();
            side->default_nation = -1;
        } else if (word == "NAME") {
            side->name = gameinit_word();
        } else if (word == "DEFAULT_NATION") {
            side->default_nation = read_checked_int("DEFAULT_NATION", "SIDES", -1, def_nations_last);
        } else if (word == "COLOR") {
            side->color = gameinit_hex();
        } else if (word == "MINIMAP_COLOR") {
            side->minimap_color = gameinit_hex();
            // Derived here so that the light shade always follows the minimap colour just read.
            side->light_minimap_color = light_minimap_colour(side->minimap_color);
        } else {
            unexpected_identifier(word, "SIDES");
        }
    }
}

void read_grounds_section() {
    def_grounds_max = 0;
    tdefground* ground = &def_grounds.grounds[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_GROUNDS") return;
        if (word == "GROUND_LABEL") {
            def_grounds.caption = gameinit_word();
        } else if (word == "GROUND") {
            const int32_t n = read_checked_int("GROUND", "GROUNDS", 1, def_grounds_last);
            ground = &def_grounds.grounds[static_cast<size_t>(n)];
            def_grounds_max = std::max(def_grounds_max, n);
            ground->name.clear();
            // DUMMY_COLOR is optional: a ground without it gets this colour.
            ground->dummy_color = default_dummy_color;
            ground->actions = 0;
        } else if (word == "NAME") {
            ground->name = gameinit_word();
        } else if (word == "DUMMY_COLOR") {
            ground->dummy_color = gameinit_hex();
        } else if (word == "ACTIONS") {
            // The action words are read only to get past them, so ground->actions stays 0.
            for (;;) {
                std::string skipped = gameinit_word();
                if (skipped == "END_OF_ACTIONS") break;
                // Another section's end word means that the list was not closed; without this test
                // the loop would go on swallowing the sections that follow.
                if (is_end_word(skipped)) unexpected_identifier(skipped, "GROUNDS ACTIONS");
            }
        } else {
            unexpected_identifier(word, "GROUNDS");
        }
    }
}

void read_grass_section() {
    def_grass_max = 0;
    tdefgrasstype* type = &def_grass.types[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_GRASS") return;
        if (word == "GRASS_TYPE") {
            const int32_t n = read_checked_int("GRASS_TYPE", "GRASS", 1, def_grass_last);
            type = &def_grass.types[static_cast<size_t>(n)];
            def_grass_max = std::max(def_grass_max, n);
            // Zero counts are enough to empty both lists. The name is not cleared and stays until
            // NAME comes.
            type->untrampled_count = 0;
            type->trampled_count = 0;
        } else if (word == "NAME") {
            type->name = gameinit_word();
        } else if (word == "UNTRAMPLED") {
            read_grass_pictures("UNTRAMPLED", type->untrampled_count, type->untrampled);
        } else if (word == "TRAMPLED") {
            read_grass_pictures("TRAMPLED", type->trampled_count, type->trampled);
        } else {
            unexpected_identifier(word, "GRASS");
        }
    }
}

void read_nations_section() {
    def_nations_max = 0;
    tdefnation* nation = &def_nations.nations[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_NATIONS") return;
        if (word == "NATION_LABEL") {
            def_nations.caption = gameinit_word();
        } else if (word == "NATION") {
            const int32_t n = read_checked_int("NATION", "NATIONS", 0, def_nations_last);
            nation = &def_nations.nations[static_cast<size_t>(n)];
            def_nations_max = std::max(def_nations_max, n);
            // The symbol is left as it was until SYMBOL replaces it.
            nation->name.clear();
        } else if (word == "NAME") {
            nation->name = gameinit_word();
        } else if (word == "SYMBOL") {
            nation->symbol = gameinit_word();
        } else {
            unexpected_identifier(word, "NATIONS");
        }
    }
}

}  // namespace vnta
