#include "gfx/view_colour_tables.hpp"

namespace vnta {

namespace {
uint16_t dim_table_storage[65536];
uint16_t grey_table_storage[65536];
uint16_t false_colour_table_storage[65536];
}  // namespace

uint16_t* dim_table = dim_table_storage;
uint16_t* grey_table = grey_table_storage;
uint16_t* false_colour_table = false_colour_table_storage;

}  // namespace vnta
