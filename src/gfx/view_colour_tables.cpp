/*
 * Works out in advance what every 16-bit pixel value becomes in the false-colour, dimmed and grey
 * views, so that drawing needs only a table lookup. The colour functions work on 8-bit channels;
 * build_view_colour_tables unpacks each index, applies them and packs the results. Until it has
 * run, all entries are 0.
 */
#include "gfx/view_colour_tables.hpp"

#include "gfx/colour_packing.hpp"

namespace vnta {

namespace {
uint16_t dim_table_storage[65536];
uint16_t grey_table_storage[65536];
uint16_t false_colour_table_storage[65536];
}  // namespace

uint16_t* dim_table = dim_table_storage;
uint16_t* grey_table = grey_table_storage;
uint16_t* false_colour_table = false_colour_table_storage;

void false_colour_of(uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
    const int32_t n = v > 111 ? 111 : v;
    r = g = b = 0;
    // For example, 100 gives red 160, green 248 and blue 80.
    if (n >= 80) {
        r = uint8_t((n - 80) * 8);
        g = 248;
        b = uint8_t((n - 80) * 4);
    } else if (n >= 48) {
        g = uint8_t((n - 48) * 8);
        b = uint8_t((31 - (n - 48)) * 8);
    } else if (n >= 32) {
        b = uint8_t((n - 32) * 16);
    }
}

namespace {
uint8_t grey_of(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((4 * r + 5 * g + b) / 10); }
}  // namespace

void dimmed_colour_of(uint8_t& r, uint8_t& g, uint8_t& b) {
    // (200, 100, 50) has grey 135, a third of which is 45, and becomes (95, 70, 57). White reaches
    // 85 + 63 = 148, so no channel overflows.
    const int32_t grey = grey_of(r, g, b) / 3;
    r = uint8_t(grey + r / 4);
    g = uint8_t(grey + g / 4);
    b = uint8_t(grey + b / 4);
}

void grey_colour_of(uint8_t& r, uint8_t& g, uint8_t& b) { r = g = b = uint8_t(grey_of(r, g, b) / 2); }

void build_view_colour_tables() {
    for (uint32_t i = 0; i < 65536; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        false_colour_of(uint8_t(i & 0xFF), r, g, b);
        false_colour_table[i] = rgb_to_color16(r, g, b);
        color16_to_rgb(uint16_t(i), r, g, b);
        // Dimming works on copies because the grey below needs the unchanged channels.
        uint8_t dr = r, dg = g, db = b;
        dimmed_colour_of(dr, dg, db);
        dim_table[i] = rgb_to_color16(dr, dg, db);
        grey_colour_of(r, g, b);
        grey_table[i] = rgb_to_color16(r, g, b);
    }
}

}  // namespace vnta
