/*
 * Reads the map objects and the hex shapes into two global tables. Both readers work as a cursor:
 * a selector keyword picks an entry, and the keywords after it write to that entry until the next
 * selector. The environment reader has two nested cursors, the element and one of its pictures. It
 * also marks the elements it selects, which lets clear_read_enviroments reset only those instead
 * of the full table. The shape table is not part of that reset.
 */
#include "world/def_environment.hpp"

#include <algorithm>
#include <bitset>
#include <string_view>

#include "platform/error.hpp"
#include "world/def_data_names.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

tdefenviroments def_enviroments;
int32_t def_enviroments_max = 0;
std::array<tshape, def_shapes_last + 1> def_shapes;

namespace {
// The elements the reader selected since the last clear: the table holds 101 x 401 pictures, so
// a clear after a short file resets only these.
std::bitset<def_enviroments_last + 1> elements_read;
}  // namespace

void clear_read_enviroments() {
    for (size_t i = 0; i < elements_read.size(); ++i)
        if (elements_read[i]) def_enviroments.elements[i] = tdefenviroment{};
    elements_read.reset();
    def_enviroments.captions = {};
    def_enviroments.set_names = {};
    def_enviroments_max = 0;
}

void read_enviroments_section() {
    constexpr std::string_view section = "ENVIROMENTS";
    // After this, only elements that ENVIROMENT_TYPE names get zbuffer on. The other element
    // fields are left alone here, so data from an earlier read stays unless clear_read_enviroments
    // ran in between.
    for (size_t i = 1; i <= def_enviroments_last; ++i) def_enviroments.elements[i].zbuffer = false;
    for (size_t i = 1; i <= env_sets_last; ++i) def_enviroments.set_names[i].clear();
    def_enviroments_max = 0;
    tdefenviroment* e = &def_enviroments.elements[1];
    // Element 1 is selected before a keyword names it, so it is marked at once; otherwise data
    // written to it would survive a clear.
    elements_read[1] = true;
    // The picture selection is not reset per element: files give PIC before each picture.
    tenvpicture* picture = &e->pictures[1];
    int32_t picture_number = 1;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_ENVIROMENTS") return;
        if (word == "ENVIROMENT_LABEL") {
            def_enviroments.captions[0] = gameinit_word();
        } else if (word == "ENVIROMENT_SYMBOL") {
            def_enviroments.captions[1] = gameinit_word();
        } else if (word == "ENVIROMENT_TYPE") {
            const int32_t n = read_checked_int("ENVIROMENT_TYPE", section, 1, def_enviroments_last);
            e = &def_enviroments.elements[static_cast<size_t>(n)];
            elements_read[static_cast<size_t>(n)] = true;
            // The picture pointer must move to the new element, or SHAPE and XY_OFF would write
            // into the old one. The number carries over: after PIC 3, ENVIROMENT_TYPE 5 selects
            // picture 3 of element 5.
            picture = &e->pictures[static_cast<size_t>(picture_number)];
            def_enviroments_max = std::max(def_enviroments_max, n);
            // Only name, set and zbuffer are reset. Flags, type, counts and pictures keep their
            // values when an element is named again, so a flag set earlier stays on until its NO
            // keyword, such as NOOBSTACLE, switches it off.
            e->name.clear();
            e->set = 0;
            e->zbuffer = true;
        } else if (word == "ENVIROMENT_SET") {
            const int32_t k = gameinit_int();
            if (k < 1 || k > env_sets_last)
                definition_error("EnvSet out of range " + std::to_string(k) + " in ENVIROMENTS", gameinit_file.line);
            // Pictures are loaded as "enviroment\" + set name + "-" + element name.
            def_enviroments.set_names[static_cast<size_t>(k)] = read_data_name_word("ENVIROMENT_SET", section);
        } else if (word == "NAME") {
            e->name = read_data_name_word("NAME", section);
        } else if (word == "IDENT") {
            e->ident = gameinit_word();
        } else if (word == "SYMBOL") {
            e->symbol = gameinit_word();
        } else if (word == "SET") {
            // 0 is accepted too; it is the value ENVIROMENT_TYPE puts in place.
            e->set = static_cast<uint8_t>(read_checked_int("SET", section, 0, env_sets_last));
        } else if (word == "ZBUFFER") {
            // Accepted; the flag is set by ENVIROMENT_TYPE.
        } else if (word == "OBSTACLE") {
            e->obstacle = true;
        } else if (word == "GROUND") {
            e->ground = true;
        } else if (word == "DESTROY") {
            e->destroy = true;
        } else if (word == "CAMERA") {
            e->camera = true;
        } else if (word == "NOOBSTACLE") {
            e->obstacle = false;
        } else if (word == "NOGROUND") {
            e->ground = false;
        } else if (word == "NODESTROY") {
            e->destroy = false;
        } else if (word == "NOCAMERA") {
            e->camera = false;
        } else if (word == "TYPE") {
            const std::string type = gameinit_word();
            // An unknown type name throws at once instead of leaving type at 0, the value of
            // elements without TYPE.
            if (type == "Single_tree") e->type = env_type_single_tree;
            else if (type == "Boulder") e->type = env_type_boulder;
            else throw Exception("unknow enviroment type " + shown_word(type));
        } else if (word == "COUNT") {
            e->count = gameinit_int();
        } else if (word == "ANIM_COUNT") {
            e->anim_count = gameinit_int();
        } else if (word == "PIC") {
            picture_number = read_checked_int("PIC", section, 1, env_pictures_last);
            picture = &e->pictures[static_cast<size_t>(picture_number)];
        } else if (word == "SHAPE") {
            read_hex_list(picture->shape);
        } else if (word == "XY_OFF") {
            picture->x_off = gameinit_int();
            picture->y_off = gameinit_int();
        } else if (word == "FIRMNESS_RANGE") {
            e->firmness_min = gameinit_int();
            e->firmness_max = gameinit_int();
        } else if (word == "BRANCH_FIRMNESS_RANGE") {
            e->branch_firmness_min = gameinit_int();
            e->branch_firmness_max = gameinit_int();
        } else {
            unexpected_identifier(word, section);
        }
    }
}

void read_shapes_section() {
    // HEXES before the first SHAPE_TYPE goes to shape 1.
    tshape* shape = &def_shapes[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_SHAPES") return;
        if (word == "SHAPE_TYPE") {
            const int32_t n = gameinit_int();
            // Tested before the number is used as an index; element 0 exists in the array but is
            // not a valid choice.
            if (n < 1 || n > def_shapes_last) definition_error("in SHAPES_TYPE", gameinit_file.line);
            shape = &def_shapes[static_cast<size_t>(n)];
        } else if (word == "HEXES") {
            read_hex_list(*shape);
        } else {
            unexpected_identifier(word, "SHAPES");
        }
    }
}

}  // namespace vnta
