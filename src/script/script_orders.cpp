/*
 * Turns the order built-ins of the script language into game strings and queues them. A table row
 * gives each built-in its letter and argument shape; run_script_order looks the row up, checks the
 * target hex where there is one and calls the encoder for that shape. The encoders build the
 * fields and end in send_order, which puts the mode, letter and unit list in front. The appending
 * variants run the same path with com_queue switched on for the call. set_tasks_from_list stands
 * apart: it writes a unit's task nodes directly, with no string and no queue.
 */
#include "script/script_orders.hpp"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "script/builtin_families.hpp"
#include "zuve/engine_variables.hpp"
#include "script/named_unit.hpp"
#include "zuve/script_records.hpp"
#include "world/multi_def.hpp"
#include "sim/weapon_links.hpp"
#include "world/hex_geometry.hpp"
#include "sim/game_strings.hpp"
#include "sim/order_encoders.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The longest game string a script order sends.
constexpr size_t script_order_max_length = 255;

std::vector<int32_t> list_ids(const tzuvelistitem* units) {
    std::vector<int32_t> ids;
    for (const tzuvelistitem* item = units; item; item = item->next) ids.push_back(get_var_int(item->value));
    return ids;
}

// Writes and queues one order: head, unit list, then the fields.
void send_order(const std::string& unit_list, uint8_t letter, const tgamestringwriter& fields) {
    // script_unit_list_text and the attack expansion signal a list that must not be sent by an
    // empty text.
    if (unit_list.empty()) return;
    // The mode character is taken from com_queue at this moment, which is why run_add_script_order
    // sets the flag around the whole call.
    tgamestringwriter w(order_mode_char(com_queue), letter);
    w.text(unit_list).append(fields);
    if (!w.fits()) {
        queue_written_order(w, log_channel_script);  // logs the refusal
        return;
    }
    queue_game_string(std::string_view(w.str()).substr(0, script_order_max_length));
}

// value4 closes the number with a blank, so a following field that begins with its own blank
// leaves two in a row, as in encode_script_order_unit_to.
tgamestringwriter unit_field(int32_t unit) {
    tgamestringwriter f;
    f.text(" unit:").value4(unit);
    return f;
}

bool is_garrison_kind(int32_t kind) {
    return kind == b_armoury || kind == b_barracks || kind == b_breastwork || kind == b_fort;
}

}  // namespace

std::string script_unit_list_text(const tzuvelistitem* units) {
    const std::vector<int32_t> ids = list_ids(units);
    std::string text = unit_list_text(ids);
    // A list that names no unit sends nothing.
    return text == int_to_4digits(0) ? std::string() : text;
}

void encode_script_order(const tzuvelistitem* units, uint8_t letter) {
    send_order(script_unit_list_text(units), letter, {});
}

void encode_script_order_to(const tzuvelistitem* units, uint8_t letter, int32_t x, int32_t y) {
    tgamestringwriter f;
    f.text(" to:").pair4(x, y);
    send_order(script_unit_list_text(units), letter, f);
}

void encode_script_order_unit(const tzuvelistitem* units, uint8_t letter, int32_t unit) {
    send_order(script_unit_list_text(units), letter, unit_field(unit));
}

void encode_script_order_unit_to(const tzuvelistitem* units, uint8_t letter, int32_t unit, int32_t x, int32_t y) {
    tgamestringwriter f = unit_field(unit);
    f.text(" to:").pair4(x, y);
    send_order(script_unit_list_text(units), letter, f);
}

void encode_script_order_unit_par(const tzuvelistitem* units, uint8_t letter, int32_t unit, int32_t par) {
    tgamestringwriter f;
    // digits4 writes no closing blank, so both blanks before par come from the label.
    f.text(" unit:").digits4(unit).text("  par:").value4(par);
    send_order(script_unit_list_text(units), letter, f);
}

void encode_script_order_label(const tzuvelistitem* units, uint8_t letter, std::string_view label, int32_t v) {
    tgamestringwriter f;
    f.text(label).value4(v);
    send_order(script_unit_list_text(units), letter, f);
}

void encode_script_order_label4(const tzuvelistitem* units, uint8_t letter, std::string_view label, int32_t a,
                                int32_t b, int32_t c, int32_t d) {
    tgamestringwriter f;
    f.text(label).value4(a).value4(b).value4(c).value4(d);
    send_order(script_unit_list_text(units), letter, f);
}

void encode_attack_order_expanded(const tzuvelistitem* units, uint8_t letter, int32_t unit) {
    const std::vector<int32_t> given = list_ids(units);
    std::vector<int32_t> ids;
    for (const int32_t n : given) {
        // Numbers that name no unit are dropped, because the record is needed to tell a garrison
        // from other units.
        const pjednotka u = named_unit(n);
        if (!u) continue;
        if (!u->placed || u->kind != kind_building || !is_garrison_kind(unit_building_kind(u))) {
            ids.push_back(n);
            continue;
        }
        // Occupants are counted from 1. The second bound keeps k inside the array if the count is
        // larger.
        for (uint8_t k = 1; k <= u->occupant_count && k < u->occupants.size(); ++k) {
            const pjednotka o = u->occupants[k];
            if (!o) continue;
            bool listed = false;
            // The test is against the given list, not the result, so it holds whatever the order
            // of the ids: given 12 and 5, where 12 is a placed barracks holding 5 and 7, the
            // result is 7 and 5.
            for (const int32_t g : given) listed = listed || g == o->id;
            if (!listed) ids.push_back(o->id);
        }
    }
    // A list of empty garrisons ends up with no ids, and clearing the text then keeps send_order
    // from sending.
    std::string list = unit_list_text(ids);
    if (list == int_to_4digits(0)) list.clear();
    send_order(list, letter, unit_field(unit));
}

bool set_tasks_from_list(int32_t u, const tzuvelistitem* tasks) {
    const pjednotka unit = named_unit(u);
    if (!unit) return false;
    // count and last are carried along the loop, so that the list is not walked again for each new
    // node; both must be updated after each append.
    int32_t count = task_count(unit);
    ttasknode* last = last_task(unit);
    for (const tzuvelistitem* element = tasks; element; element = element->next) {
        if (count >= unit_task_max) {
            log_write(log_channel_script, "Task list of unit " + std::to_string(unit->id) + " full at " +
                                              std::to_string(unit_task_max) + " tasks; the rest is left out");
            return false;
        }
        const tzuvevalue& e = element->value;
        // An element that is no list is taken as the list of itself.
        const tzuvelistitem* item = e.type == zuve_list ? e.payload.first : nullptr;
        const tzuvevalue* single = e.type == zuve_list ? nullptr : &e;
        // Turns away an empty list or empty value before a node exists for it, and guarantees that
        // the first next_value call below returns a value.
        if (!item && (!single || single->type == zuve_empty)) return false;
        // The node joins the unit's list before its fields are read, so a failed read further down
        // leaves it there.
        ttasknode* node = append_task_after(unit, last, 1);
        last = node;
        ++count;
        // Hands out the items one at a time, then null. A lone string such as "M" counts as a list
        // of one: its node gets the letter, and the missing x then ends the call with false. Items
        // after the seventh are not read.
        auto next_value = [&]() -> const tzuvevalue* {
            if (single) {
                const tzuvevalue* v = single;
                single = nullptr;
                return v;
            }
            if (!item) return nullptr;
            const tzuvevalue* v = &item->value;
            item = item->next;
            return v;
        };
        const tzuvevalue* v = next_value();
        if (v->type != zuve_string) return false;
        const std::string letter = var_to_text(*v);
        if (letter.size() != 1) return false;
        node->letter = static_cast<uint8_t>(letter[0]);
        if (!(v = next_value())) return false;
        node->x = get_var_int(*v);
        if (!(v = next_value())) return false;
        node->y = get_var_int(*v);
        if (!(v = next_value())) return false;
        // A number that names no unit, such as 0, stores a null target and is not an error.
        node->target = named_unit(get_var_int(*v));
        if (!(v = next_value())) return false;
        node->param1 = get_var_int(*v);
        if (!(v = next_value())) return false;
        node->param2 = get_var_int(*v);
        if (!(v = next_value())) return false;
        node->cycle = var_truth(*v) ? 1 : 0;
    }
    return true;
}

// ---- The order built-ins ----

namespace {

// How a Com built-in writes its order from its arguments (after the unit list).
enum class tordershape : uint8_t {
    plain,        // the letter alone
    to,           // x, y
    unit,         // unit
    label,        // one number behind the label
    label4,       // four numbers behind the label
    tame,         // x, y: " unit:" 0 and " to:" x, y
    charge,       // x, y, unit: the charge string; the label is the flag
    to_par,       // x, y, parameter
    unit_par,     // unit, parameter
    attack,       // unit, the list expanded by the garrisons
    enter,        // unit: 'E' into a vehicle, 'm' to anything else
    link,         // unit: its remote operator
    build,        // kind, x, y, direction
    behemoth,     // kind, x, y, direction
};

// One row per direct built-in. The letter of an enter row is not used, since run_script_order
// picks it from the target; label also carries the flag of a charge.
struct tscriptorder {
    int32_t number;
    uint8_t letter;
    tordershape shape;
    bool hex;  // the first two arguments are a target hex
    std::string_view label = {};
};

// Rows must stay in rising order without gaps, as script_order_of finds a row by its position and
// not by its number field.
constexpr tscriptorder script_orders[] = {
    {111, 'M', tordershape::to, true},
    {112, 'm', tordershape::unit, false},
    {113, 'k', tordershape::unit, false},
    {114, 'a', tordershape::to, true},
    {115, 'A', tordershape::attack, false},
    {116, '|', tordershape::to, true},
    {117, 'c', tordershape::to, true},
    {118, '/', tordershape::to, true},
    {119, '\\', tordershape::unit, false},
    {120, 'm', tordershape::enter, false},
    {121, 'U', tordershape::plain, false},
    {122, 'u', tordershape::plain, false},
    {123, 'P', tordershape::label, false, " prof:"},
    {124, 'i', tordershape::label, false, " tech:"},
    {125, 'j', tordershape::label4, false, " comb:"},
    {126, '_', tordershape::plain, false},
    {127, 'x', tordershape::plain, false},
    {128, 'L', tordershape::unit, false},
    {129, 'R', tordershape::unit, false},
    {130, 'r', tordershape::unit, false},
    {131, 'T', tordershape::tame, true},
    {132, 'p', tordershape::charge, true, "0 "},
    {133, 'p', tordershape::charge, true, "1 "},
    {134, '*', tordershape::plain, false},
    {135, 'l', tordershape::link, false},
    {136, 'n', tordershape::plain, false},
    {137, 'C', tordershape::plain, false},
    {138, 'W', tordershape::plain, false},
    {139, 'F', tordershape::plain, false},
    {140, 'H', tordershape::plain, false},
    {141, 'S', tordershape::plain, false},
    {142, 's', tordershape::label, false, " wait:"},
    {143, '@', tordershape::plain, false},
    {144, '#', tordershape::plain, false},
    {145, 'B', tordershape::build, true},
    {146, 'b', tordershape::label, false, " unitcr:"},  // always 0
    {147, 'b', tordershape::label, false, " unitcr:"},
    {148, 'w', tordershape::label, false, " weapon:"},
    {149, '-', tordershape::label, false, " a_type:"},
    {150, 'O', tordershape::unit, false},
    {151, '<', tordershape::unit_par, false},
    {152, 'I', tordershape::plain, false},
    {153, '%', tordershape::to, true},
    {154, '&', tordershape::to, true},
    {155, 'h', tordershape::unit, false},
    {156, 'e', tordershape::to_par, true},
    {157, 'g', tordershape::to, true},
    {158, 'G', tordershape::to, true},
    {159, 'J', tordershape::plain, false},
    {160, 'N', tordershape::to, true},
    {161, 'v', tordershape::unit, false},
    {162, 'Z', tordershape::plain, false},
    {163, 'z', tordershape::plain, false},
    {164, ';', tordershape::label, false, " zuve:"},
    {165, '4', tordershape::plain, false},
    {166, 't', tordershape::unit, false},
    {167, 'Y', tordershape::unit, false},
    {168, 'Q', tordershape::unit, false},
    {169, ']', tordershape::unit, false},
    {170, 'X', tordershape::behemoth, true},
};
static_assert(std::size(script_orders) == 60);

constexpr int32_t first_com_builtin = 111;
// Built-in n + 60 is the appending twin of n, so 171 to 230 mirror 111 to 170.
constexpr int32_t add_com_offset = 60;

const tscriptorder& script_order_of(int32_t number) {
    // Takes 111 to 230; other numbers would index outside the table. For 175, 175 - 60 = 115, and
    // 115 - 111 = 4 picks the fifth row, the attack order.
    const int32_t n = number >= first_com_builtin + add_com_offset ? number - add_com_offset : number;
    return script_orders[static_cast<size_t>(n - first_com_builtin)];
}

void send_fields(const tzuvelistitem* units, uint8_t letter, const tgamestringwriter& fields) {
    send_order(script_unit_list_text(units), letter, fields);
}

// ComBuild and ComBuildBehemoth: the unit number the building will get, 0 when no order goes.
int32_t build_order(const tscriptorder& o, const ZuveArguments& args) {
    const std::string list = script_unit_list_text(args.l(1));
    if (list.empty()) return 0;
    // Only the first unit of the list decides: its nation selects the building definition, and it
    // has to be a person.
    const pjednotka first = args.l(1) ? named_unit(get_var_int(args.l(1)->value)) : nullptr;
    if (!first) return 0;
    const int32_t def = find_building_def(args.i(2), first->nation);
    if (def == 0 || first->kind != kind_person) return 0;
    if (!multiplayer) {
        // The unit number kept free in the person's record for the building to be.
        int32_t& reserved = first->reserved_building_id;
        const int32_t r = reserved;
        // A reserved number is used again while its slot is still empty, so repeated orders do not
        // use up numbers. With jednotky_max_id at 40 and nothing reserved, the person gets 41; a
        // second order finds slot 41 empty and keeps it. Once a unit stands in 41, the next order
        // takes a new number.
        if (r <= 0 || r > jednotky_max_id || Jednotky[static_cast<size_t>(r)]) {
            // A reservation past the end of the unit table is refused.
            if (jednotky_max_id >= max_units) return 0;
            ++jednotky_max_id;
            Jednotky[static_cast<size_t>(jednotky_max_id)] = nullptr;
            reserved = jednotky_max_id;
        }
    }
    // 'B' reads " unitcr:" right behind the row; 'X' reads the to-field with its closing blank
    // and then " par:", as the player's behemoth order writes them.
    tgamestringwriter f;
    f.text(" to:").digits4(args.i(3)).text(",").digits4(args.i(4));
    if (o.shape == tordershape::build)
        f.text(" unitcr:").pair4(def, args.i(5));
    else
        f.text(" ").text(" par:").value4(args.i(5));
    send_order(list, o.letter, f);
    return jednotky_max_id;
}

void run_script_order(tzuvevalue& result, const ZuveArguments& args) {
    const tscriptorder& o = script_order_of(args.number);
    const tzuvelistitem* units = args.l(1);
    // Set before the hex check, so a build order for an invalid hex still yields 0. Other shapes
    // leave result alone.
    if (o.shape == tordershape::build || o.shape == tordershape::behemoth) set_var_int(result, 0);
    if (o.hex) {
        // Build and behemoth orders have the building kind as argument 2, which moves their hex to
        // arguments 3 and 4.
        const int32_t x = o.shape == tordershape::build || o.shape == tordershape::behemoth ? args.i(3) : args.i(2);
        const int32_t y = o.shape == tordershape::build || o.shape == tordershape::behemoth ? args.i(4) : args.i(3);
        if (hex_outside_map(x, y)) {
            report_runtime_error(args.thread, "Command to invalid hex!");
            return;
        }
    }
    tgamestringwriter f;
    switch (o.shape) {
        case tordershape::plain: encode_script_order(units, o.letter); break;
        case tordershape::to: encode_script_order_to(units, o.letter, args.i(2), args.i(3)); break;
        case tordershape::unit: encode_script_order_unit(units, o.letter, args.i(2)); break;
        case tordershape::label:
            encode_script_order_label(units, o.letter, o.label, o.number == 146 ? 0 : args.i(2));
            break;
        case tordershape::label4:
            encode_script_order_label4(units, o.letter, o.label, args.i(2), args.i(3), args.i(4), args.i(5));
            break;
        case tordershape::tame: encode_script_order_unit_to(units, o.letter, 0, args.i(2), args.i(3)); break;
        case tordershape::charge:
            // The string names the unit first though it is the last argument: x 10, y 20, unit 7
            // is written as unit 7, x 10, y 20, and then the row's flag text.
            f.text(" unit:").value4(args.i(4)).text(" x:").value4(args.i(2)).text(" y:").value4(args.i(3)).text(o.label);
            send_fields(units, o.letter, f);
            break;
        case tordershape::to_par:
            f.text(" to:").pair4(args.i(2), args.i(3)).text(" par:").value4(args.i(4));
            send_fields(units, o.letter, f);
            break;
        case tordershape::unit_par: encode_script_order_unit_par(units, o.letter, args.i(2), args.i(3)); break;
        case tordershape::attack: encode_attack_order_expanded(units, o.letter, args.i(2)); break;
        case tordershape::enter:
            // No order goes out when the number names no unit, since the target's kind is needed
            // to choose the letter.
            if (const pjednotka target = named_unit(args.i(2)))
                encode_script_order_unit(units, target->kind == kind_vehicle ? 'E' : 'm', args.i(2));
            break;
        case tordershape::link: {
            // The order carries the operator's number instead of the one the script gave; when no
            // operator is found nothing is sent.
            const pjednotka operator_ = args.i(2) > 0 ? remote_operator_for(named_unit(args.i(2))) : nullptr;
            if (operator_) encode_script_order_unit(units, o.letter, operator_->id);
            break;
        }
        case tordershape::build:
        case tordershape::behemoth: set_var_int(result, build_order(o, args)); break;
    }
}

void run_add_script_order(tzuvevalue& result, const ZuveArguments& args) {
    // The old value is put back afterwards so that later orders keep the mode that was set before;
    // a flag already on stays on.
    const bool saved = com_queue;
    com_queue = true;
    run_script_order(result, args);
    com_queue = saved;
}

}  // namespace

void install_script_order_builtins(ZuveBuiltinBodies& bodies) {
    // Each of the two bodies serves all its numbers, and args.number tells it which row to run.
    for (const tscriptorder& o : script_orders) {
        bodies[static_cast<size_t>(o.number)] = run_script_order;
        bodies[static_cast<size_t>(o.number + add_com_offset)] = run_add_script_order;
    }
}

}  // namespace vnta
