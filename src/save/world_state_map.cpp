// The map sections of the world-state file: "MAIN_DEFINITIONS", "HEXES", the older "NODES" and
// "ENVIROMENT".
#include <string>

#include "base/read_exception.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/span_decoders_z.hpp"
#include "platform/paths.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_sections.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_environment.hpp"
#include "world/definition_loader.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_heights.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

// Saves and restores the map part of a world-state file: the general definitions, the state of the
// hexes, the older node grid and the environment objects. Each section is a run of keywords ended
// by its own END_OF keyword, and a reader loops over keywords until it meets that end. The
// definitions have to be read first, because their SIZE entry creates the map that the other
// readers write into; require_map stops a file that breaks this order. Hex, node and object
// details travel as packed text, a letter followed by its value, and the hex writer leaves out
// values equal to the defaults. Bad input ends in a load error raised from the middle of a
// section, so whatever was read before it has already been stored.
tmap_definitions map_definitions;
// Called while MAP_GBI is being read, with a name that has already passed the plain-relative-name
// check. It may stay null, in which case the name is still kept in map_definitions.
void (*map_ground_image_hook)(const std::string& name, bool multiplayer) = nullptr;
// Called once at the end of MAIN_DEFINITIONS, when all picture entries are in. The call is made
// even if the section held no ANIMGROUND list.
void (*map_animground_hook)() = nullptr;
void (*screen_sectors_hook)() = nullptr;

// Gives every definition a start value, so a file that lacks a keyword gets these and not the
// values of the map loaded before. read_main_definitions calls it before it reads the first
// keyword.
void reset_map_definitions() {
    map_definitions = tmap_definitions{};
    map_definitions.water_colour = tcolor_to_color16(0x00E8E860);
    // The colour lives in two places, map_definitions and the global, and both have to change
    // together; the WATER_COLORS case does the same.
    water_colour = map_definitions.water_colour;
    map_definitions.water_colour2 = rgb_to_tcolor(208, 224, 255);
    map_definitions.water_colour3 = map_definitions.water_colour2;
}

namespace world_state_detail {

namespace {

void show_loading_phase(int32_t text_number) {
    if (loading_phase_hook) loading_phase_hook(text_number, u"");
}

// Both bounds are inclusive: with 0 and 8, a side number of 8 passes and 9 raises an error that
// names the value and `what`.
int32_t load_int_in(int32_t low, int32_t high, const char* what) {
    const int32_t v = load_int();
    if (v < low || v > high)
        raise_load_error(std::string("Value ") + std::to_string(v) + " out of range for " + what);
    return v;
}

// For names that are kept or handed on to a hook. Names that a reader drops at once are read with
// plain load_string instead.
std::string load_plain_name(const char* what) {
    std::string name = load_string();
    if (!platform::is_plain_relative_name(name))
        raise_load_error(std::string("Not a plain relative name for ") + what + ": \"" + name + "\"");
    return name;
}

// Reads "LINE" row first last and checks the span against the row's columns.
void load_line(bool nodes, int32_t& row, int32_t& first, int32_t& last) {
    const tmapgeometry& g = *map_geometry;
    row = load_int();
    first = load_int();
    last = load_int();
    const int32_t row_low = nodes ? g.first_node_row : g.first_hex_row;
    const int32_t row_high = nodes ? g.last_node_row : g.last_hex_row;
    // The row is tested before it is used as an index into the column tables; a negative row cast
    // to size_t would become a huge index.
    bool ok = row >= row_low && row <= row_high;
    if (ok) {
        const size_t r = static_cast<size_t>(row);
        const int32_t col_low = nodes ? g.node_first_col[r] : g.hex_first_col[r];
        const int32_t col_high = nodes ? g.node_last_col[r] : g.hex_last_col[r];
        // Checking the two outer ends is enough to keep the callers' loops inside the row. A span
        // with first above last, such as 5 to 4, passes and simply reads no elements.
        ok = first >= col_low && last <= col_high;
    }
    if (!ok)
        raise_load_error("LINE " + std::to_string(row) + " " + std::to_string(first) + " " + std::to_string(last) +
                         " lies outside the map");
}

}  // namespace

// False when there is no map yet. The row tests stand before the column tests because the column
// limits are looked up by row.
bool hex_in_map(int32_t x, int32_t y) {
    const tmapgeometry* g = map_geometry;
    return g && y >= g->first_hex_row && y <= g->last_hex_row && x >= g->hex_first_col[static_cast<size_t>(y)] &&
           x <= g->hex_last_col[static_cast<size_t>(y)];
}

// Guards the readers that use map_geometry and the row tables without testing them again.
void require_map(const char* section) {
    if (!map_geometry) raise_load_error(std::string("Section ") + section + " before SIZE");
}

// Needs an existing map, since the size is taken from map_geometry without a null test.
void write_main_definitions() {
    const tmapgeometry& g = *map_geometry;
    const tmap_definitions& d = map_definitions;
    save_keyword_line(kw("MAIN_DEFINITIONS"));
    save_indent();
    save_keyword(kw("SIZE"));
    // The width is measured on the first hex row, whose column limits are inclusive: columns 1 to
    // 40 give 40. Other rows have limits of their own, which are not stored here.
    save_int(g.hex_last_col[static_cast<size_t>(g.first_hex_row)] - g.hex_first_col[static_cast<size_t>(g.first_hex_row)] + 1);
    save_int(g.last_hex_row - g.first_hex_row + 1);
    save_newline();
    save_keyword(kw("TICK"));
    save_int(game_tick);
    save_newline();
    save_keyword(kw("PLAYER_NUMBER"));
    save_int(your_side);
    save_newline();
    save_keyword(kw("FOG_TYPE"));
    save_int(fog_mode);
    save_newline();
    save_keyword(kw("FOGSIDES"));
    // Sides run from 1 to 8; slot 0 is neither written nor read.
    for (int32_t s = 1; s <= 8; ++s) save_int(side_fog[static_cast<size_t>(s)]);
    save_newline();
    // The count has to precede the entries because the reader loops by it, so the present ones are
    // counted in a pass of their own.
    int32_t anim_count = 0;
    for (const tanimground_item& item : d.animground) anim_count += item.present ? 1 : 0;
    if (anim_count > 0) {
        save_keyword(kw("ANIMGROUND"));
        save_int(anim_count);
        save_newline();
        save_indent();
        for (size_t n = 0; n < d.animground.size(); ++n) {
            const tanimground_item& item = d.animground[n];
            if (!item.present) continue;
            // The slot number is saved with the entry, so gaps survive: with slots 0 and 4 present
            // the file holds a count of 2 and the numbers 0 and 4.
            save_int(static_cast<int32_t>(n));
            save_string(item.picture);
            save_int(item.value1);
            save_int(item.value2);
            save_newline();
        }
        save_unindent();
        save_keyword_line(kw("END_OF_ANIMGROUND"));
    }
    if (d.mouse_texts) save_keyword_line(kw("MOUSE_TEXTS"));
    if (!d.ground_image.empty()) {
        save_keyword(kw("MAP_GBI"));
        save_string(d.ground_image);
        save_newline();
    }
    save_keyword(kw("MUCHY_RECT"));
    // There is no separate on/off mark. A switched-off rectangle is written as zeros, which the
    // reader turns back into "off".
    for (int32_t v : d.muchy_rect) save_int(d.muchy_rect_on ? v : 0);
    save_newline();
    save_keyword(kw("EAGLES"));
    save_int(d.bird_count);
    save_int(d.bird_second_kind_percent);
    save_newline();
    save_keyword(kw("WAVES"));
    save_int(d.wave_count);
    save_newline();
    save_keyword(kw("WATER_COLORS"));
    // This colour is held in packed 16-bit form and is expanded for the file; the other two are
    // already full colours and go out as they are.
    save_hex(static_cast<int32_t>(col_to_tcolor(d.water_colour)), 4);
    save_int(d.water_number1);
    save_hex(static_cast<int32_t>(d.water_colour2), 4);
    save_int(d.water_number2);
    save_hex(static_cast<int32_t>(d.water_colour3), 4);
    save_newline();
    save_unindent();
    save_keyword_line(kw("END_OF_MAIN_DEFINITIONS"));
}

// Side, fog mode and map definitions start from defaults, whereas game_tick and side_fog keep
// their old values if the file does not mention them. Keywords may come in any order within the
// section.
void read_main_definitions() {
    your_side = 0;
    fog_mode = 0;
    reset_map_definitions();
    tmap_definitions& d = map_definitions;
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_MAIN_DEFINITIONS"):
                if (map_animground_hook) map_animground_hook();
                return;
            case kw("SIZE"): {
                const int32_t width = load_int();
                const int32_t height = load_int();
                // A map left from an earlier game has to be removed before loading, as this reader
                // does not replace one.
                if (map_geometry) raise_load_error("SIZE given when a map exists");
                // The size is judged before create_map sees it, so a damaged file cannot ask for
                // an arbitrary map.
                if (!map_size_fits(width, height))
                    raise_load_error("Bad map size " + std::to_string(width) + " x " + std::to_string(height));
                create_map(width, height);
                break;
            }
            // Far beyond any game, far enough below the end of the numbers for the ticks to come.
            case kw("TICK"): game_tick = load_int_in(0, INT32_MAX / 4, "TICK"); break;
            case kw("PLAYER_NUMBER"): your_side = static_cast<uint8_t>(load_int_in(0, 8, "PLAYER_NUMBER")); break;
            case kw("FOG_TYPE"): fog_mode = static_cast<uint8_t>(load_int_in(0, 255, "FOG_TYPE")); break;
            case kw("FOGSIDES"):
                for (int32_t s = 1; s <= 8; ++s) side_fog[static_cast<size_t>(s)] = load_int_in(0, 8, "FOGSIDES");
                break;
            case kw("ANIMGROUND"): {
                const int32_t count = load_int_in(0, 9, "ANIMGROUND");
                for (int32_t i = 0; i < count; ++i) {
                    // Slots are 0 to 8, which is why the count may be at most 9. If a slot number
                    // appears twice, the later entry overwrites the earlier one.
                    tanimground_item& item = d.animground[static_cast<size_t>(load_int_in(0, 8, "ANIMGROUND item"))];
                    item.picture = load_plain_name("ANIMGROUND");
                    item.value1 = load_int();
                    item.value2 = load_int();
                    item.present = true;
                }
                load_keyword();  // the end keyword, not checked
                break;
            }
            case kw("MOUSE_TEXTS"): d.mouse_texts = true; break;
            case kw("MAP_GBI"): {
                // The phase is announced before the hook runs, so that it is on display while the
                // hook does its work.
                show_loading_phase(424);
                d.ground_image = load_plain_name("MAP_GBI");
                if (map_ground_image_hook) map_ground_image_hook(d.ground_image, multiplayer);
                break;
            }
            case kw("MUCHY_RECT"):
                for (int32_t& v : d.muchy_rect) v = load_int();
                // The rectangle counts as on when its third and fourth numbers are both nonzero:
                // 10 20 300 200 is on, 10 20 0 200 is off.
                d.muchy_rect_on = d.muchy_rect[2] != 0 && d.muchy_rect[3] != 0;
                break;
            case kw("EAGLES"):
                d.bird_count = load_int();
                d.bird_second_kind_percent = load_int();
                break;
            case kw("WAVES"): d.wave_count = load_int_in(0, 50, "WAVES"); break;
            case kw("WATER_COLORS"):
                // Packs the colour to 16 bits again, the reverse of the expansion done by the
                // writer.
                d.water_colour = tcolor_to_color16(static_cast<uint32_t>(load_hex()));
                water_colour = d.water_colour;  // the colour the depth decoders mix hidden pixels with
                d.water_number1 = load_int();
                d.water_colour2 = static_cast<uint32_t>(load_hex());
                d.water_number2 = load_int();
                d.water_colour3 = static_cast<uint32_t>(load_hex());
                break;
            case kw("SMALL_VERSION"): d.small_version = true; break;
            // This keyword and the four after it are accepted but not kept. Their values still
            // have to be consumed, or the next load_keyword would start in the middle of them.
            case kw("IS_LAKE"): break;
            case kw("GRASS_COLOR"): load_hex(); break;
            case kw("GROUND_BMP"):
                show_loading_phase(424);
                load_string();
                break;
            case kw("WATER_BINIMAGE"): load_string(); break;
            case kw("WATERFALL"):
                load_int();
                load_int();
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Writes one LINE per row with its inclusive column span, then one packed text per hex in column
// order. The texts carry no coordinates, so the reader relies on this order.
void write_hexes() {
    const tmapgeometry& g = *map_geometry;
    save_keyword_line(kw("HEXES"));
    save_indent();
    for (int32_t y = g.first_hex_row; y <= g.last_hex_row; ++y) {
        const int32_t first = g.hex_first_col[static_cast<size_t>(y)];
        const int32_t last = g.hex_last_col[static_cast<size_t>(y)];
        save_keyword(kw("LINE"));
        save_int(y);
        save_int(first);
        save_int(last);
        save_newline();
        save_indent();
        for (int32_t x = first; x <= last; ++x) {
            const thex& h = hex_rows[y][x];
            packed_text_clear();
            // Kind and ground type are left out when they are 1, the remaining values when they
            // are 0. A hex of kind 1 with ground type 3 and height 2 thus stores just the 'r' and
            // 'v' fields.
            if (h.hex_kind != 1) packed_text_add_field('t', h.hex_kind);
            if (h.ground_type != 1) packed_text_add_field('r', h.ground_type);
            if (h.height != 0) packed_text_add_field('v', h.height);
            if (h.slope != 0) packed_text_add_field('s', h.slope);
            if (h.water_level != 0) packed_text_add_field('h', h.water_level);
            if (hex_explored(x, y) != 0) packed_text_add_field('f', hex_explored(x, y));
            if (h.closed != 0) packed_text_add_field('u', h.closed);
            // A bare mark without a value: whatever nonzero selection the hex has, it comes back
            // as 1.
            if (h.selection != 0) packed_text_add_char('S');
            save_packed_text();
        }
        save_newline();
        save_unindent();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_HEXES"));
}

// A letter that is absent leaves the hex untouched, so the left-out defaults come out right only
// on a freshly created map.
void read_hexes() {
    require_map("HEXES");
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_HEXES")) {
            // The heights were written straight into the hexes, so the height code is told once,
            // after the last row and not for each hex.
            hex_heights_changed();
            return;
        }
        if (k != kw("LINE")) raise_unexpected_keyword(k);
        int32_t y = 0, first = 0, last = 0;
        load_line(false, y, first, last);
        for (int32_t x = first; x <= last; ++x) {
            thex& h = hex_rows[y][x];
            load_packed_text();
            while (!packed_text_at_end()) {
                switch (packed_text_next_char()) {
                    case 't': h.hex_kind = packed_text_next_value(); break;
                    case 'r': {
                        const uint8_t v = packed_text_next_value();
                        if (v > 19) raise_load_error("Ground type " + std::to_string(v) + " out of range");
                        h.ground_type = v;
                        break;
                    }
                    case 'v': h.height = packed_text_next_value(); break;
                    case 's': {
                        const uint8_t v = packed_text_next_value();
                        // A slope packs two numbers, the upper bits up to 6 and the low three bits
                        // up to 5. 45 is 5 and 5 and passes; 46 is 5 and 6 and is refused,
                        // although it is below the largest valid value, 53.
                        if ((v >> 3) > 6 || (v & 7) > 5) raise_load_error("Slope " + std::to_string(v) + " out of range");
                        h.slope = v;
                        break;
                    }
                    case 'h': h.water_level = packed_text_next_value(); break;
                    case 'f': hex_explored(x, y) = packed_text_next_value(); break;
                    case 'u': h.closed = packed_text_next_value(); break;
                    case 'S': h.selection = 1; break;
                    // The value is read just to step over it. Under `default` only the letter
                    // would be skipped, and its value would be taken for the next letter.
                    case 'p': packed_text_next_value(); break;
                    default: break;
                }
            }
        }
    }
}

// Works like read_hexes but checks spans against the node rows and columns, whose limits differ
// from those of the hexes. Letters also have other meanings here: 'h' is a bump, 't' a grass
// value.
void read_nodes() {
    require_map("NODES");
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_NODES")) return;
        if (k != kw("LINE")) raise_unexpected_keyword(k);
        int32_t r = 0, first = 0, last = 0;
        load_line(true, r, first, last);
        for (int32_t c = first; c <= last; ++c) {
            tnode& n = node_rows[r][c];
            load_packed_text();
            while (!packed_text_at_end()) {
                switch (packed_text_next_char()) {
                    case 'v': n.height = packed_text_next_value(); break;
                    case 'c': n.byte_c = packed_text_next_value(); break;
                    // The stored byte is taken as signed, so 255 becomes -1.
                    case 'h': n.bump = static_cast<int8_t>(packed_text_next_value()); break;
                    // The grass values have a drawn twin, and both are set together so that the
                    // drawn state starts equal to the real one.
                    case 't': n.grass1 = n.drawn_grass1 = packed_text_next_value(); break;
                    // The top two bits are forced on whatever the file holds: 5 becomes 0xC5.
                    case '~': n.grass2 = n.drawn_grass2 = static_cast<uint8_t>(packed_text_next_value() | 0xC0); break;
                    case 'o':
                        // The lowest bit is cleared on reading: 7 becomes 6.
                        n.grass_flags = n.drawn_grass_flags = static_cast<uint8_t>(packed_text_next_value() & ~1);
                        break;
                    case 'x': n.texture = packed_text_next_value(); break;
                    default: break;
                }
            }
        }
    }
}

void write_enviroment() {
    save_keyword_line(kw("ENVIROMENT"));
    save_indent();
    for (int32_t n = 1; n <= env_sets_last; ++n) {
        const std::string& name = def_enviroments.set_names[static_cast<size_t>(n)];
        // Unused set numbers are skipped; the number is written beside each name, so gaps do not
        // shift the later sets.
        if (name.empty()) continue;
        save_keyword(kw("SET"));
        save_int(n);
        save_string(name);
        save_newline();
    }
    const tmapgeometry& g = *map_geometry;
    for (int32_t y = g.first_hex_row; y <= g.last_hex_row; ++y) {
        for (int32_t x = g.hex_first_col[static_cast<size_t>(y)]; x <= g.hex_last_col[static_cast<size_t>(y)]; ++x) {
            const thex& h = hex_rows[y][x];
            // A hex needs both the flag bit and an object. One that points to an object but lacks
            // the bit is passed over.
            if ((h.anchor_flags & 8) == 0 || !h.env_object) continue;
            save_keyword(kw("ON_HEX"));
            save_int(x);
            save_int(y);
            save_newline();
            save_indent();
            packed_text_clear();
            packed_text_add_field('s', h.env_object->set);
            packed_text_add_field('i', h.env_object->variant);
            if (h.env_object->spare_byte != 0) packed_text_add_field('o', h.env_object->spare_byte);
            save_packed_text();
            save_newline();
            save_unindent();
        }
    }
    save_unindent();
    save_keyword_line(kw("END_OF_ENVIROMENT"));
}

// The set names in the file are read and dropped; an object's set number is therefore taken
// against the definitions already loaded.
void read_enviroment() {
    require_map("ENVIROMENT");
    bool created = false;  // whether the last "ON_HEX" made an object ("TREE" follows it)
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_ENVIROMENT"): return;
            case kw("SET"):
                load_int();
                load_string();
                break;
            case kw("ON_HEX"): {
                tenvironmentcreate r;
                r.x = load_int();
                r.y = load_int();
                // Checked before anything is asked of the creation code, which is given these
                // coordinates.
                if (!hex_in_map(r.x, r.y))
                    raise_load_error("ON_HEX " + std::to_string(r.x) + " " + std::to_string(r.y) + " lies outside the map");
                load_packed_text();
                while (!packed_text_at_end()) {
                    switch (packed_text_next_char()) {
                        case 's': r.set = packed_text_next_value(); break;
                        // The variant also serves as the check variant unless a 'c' follows. "i" 3
                        // then "c" 1 gives 3 and 1; in the opposite order the 'i' would overwrite
                        // the 'c'.
                        case 'i': r.variant = r.check_variant = packed_text_next_value(); break;
                        case 'c': r.check_variant = packed_text_next_value(); break;
                        case 'o': packed_text_next_value(); break;
                        default: break;
                    }
                }
                // An object that cannot be created is replaced by set 1, variant 1 on the same
                // hex. If that is refused as well, the entry is dropped without an error and
                // `created` becomes false.
                if (!can_create_environment(r)) r.set = r.variant = r.check_variant = 1;
                created = can_create_environment(r) && create_environment(r) != nullptr;
                break;
            }
            case kw("TREE"):
                // Nothing from TREE is kept on either path; the entry is consumed so that the next
                // keyword can be read.
                if (!created) {
                    load_string();
                    break;
                }
                load_packed_text();
                while (!packed_text_at_end()) {
                    const char c = packed_text_next_char();
                    // How many values follow each letter, needed to tell values from letters:
                    // after 'P' three are skipped, after 'T' two, after 'A' one. Any other letter
                    // is taken to stand alone.
                    const int32_t values = c == 'P' ? 3 : (c == 'T' || c == 'f') ? 2 : (c == 'A' || c == 'a') ? 1 : 0;
                    for (int32_t i = 0; i < values; ++i) packed_text_next_value();
                }
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

}  // namespace world_state_detail
}  // namespace vnta
