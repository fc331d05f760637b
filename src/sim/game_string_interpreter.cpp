/*
 * Reads order strings and turns them into task nodes or direct state changes for the units they
 * list. execute_game_string takes a six-digit number, a mode character and an order letter through
 * treader, then branches to sync records, side strings, the formation move or the general path. On
 * the general path the letter's row in game_order_table gives the field layout, flags, task letter
 * and acknowledgement; read_fields fills a torder and unit_order applies it to one unit after
 * another. Units are touched only where sender_may_order_side agrees. parsed_count outlives the
 * parsing because acknowledge uses it to tell single from group moves.
 */
#include "sim/game_string_interpreter.hpp"

#include <algorithm>
#include <string>

#include "world/game_globals.hpp"
#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "world/multi_def.hpp"
#include "zuve/script_threads.hpp"
#include "world/areas.hpp"
#include "sim/command_applicability.hpp"
#include "world/hex_geometry.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"
#include "world/task_list.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "world/bases.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

namespace {

using namespace order_flags;
namespace fields = order_fields;

constexpr uint16_t clears = clears_cycles;
// The usual flags of an order at a unit: the target must be on the map, is not ordered to act on
// itself, and the order ends a patrol.
constexpr uint16_t target_order = needs_target | not_the_target | clears_cycles;
constexpr int32_t lang_cannot_afford_vehicle = 455;

}  // namespace

// One row per order letter. Rows with `special` have per-letter code below; the others make one
// node with the row's task letter and the values their fields give.
const std::array<tgameorder, game_order_count> game_order_table = {{
    {'M', fields::to, loop_check | special, 'M', order_ack::chance, "ComMoveXY"},
    {'d', fields::to, loop_check | special, 'M', order_ack::chance, ""},
    {'a', fields::to, loop_check, 'a', order_ack::chance, "ComAgressiveMove"},
    {'|', fields::to, clears | special, '|', order_ack::chance, "ComAttackPlace"},
    {'#', fields::none, clears | special, 'M', order_ack::first, "ComReturn"},
    {'@', fields::none, no_task | special, 0, order_ack::none, "ComRemember"},
    {'c', fields::to, clears | special, 's', order_ack::chance, "ComCollect"},
    {'A', fields::unit, target_order | special, 'A', order_ack::chance, ""},
    {'L', fields::unit, target_order, 'l', order_ack::chance, "ComHeal"},
    {'R', fields::unit, target_order, 'r', order_ack::chance, "ComRepairVehicle"},
    {'r', fields::unit, target_order | special, 'o', order_ack::chance, "ComRepairBuilding"},
    {'S', fields::none, clears | no_task | special, 0, order_ack::none, "ComStop"},
    {'s', fields::label6, clears, 'S', order_ack::none, "ComWait"},
    {'C', fields::none, clears | push_on_replace, 'c', order_ack::none, "ComCrawl"},
    {'W', fields::none, clears | push_on_replace, 'w', order_ack::none, "ComWalk"},
    {'U', fields::none, clears | special, 'U', order_ack::none, "ComExitVehicle"},
    {'H', fields::none, clears, 'H', order_ack::none, "ComHold"},
    {'F', fields::none, clears, 'F', order_ack::none, "ComFree"},
    {'f', fields::none, clears | special, 'M', order_ack::first, ""},
    {'B', fields::build, clears | special, 'B', order_ack::chance, "ComBuild"},
    {'b', fields::label8, clears | keeps_factories | special, 'b', order_ack::none, "ComUpgrade"},
    {'P', fields::label6, clears | special, '!', order_ack::none, "ComChangeProfession"},
    {';', fields::label6, 0, ';', order_ack::none, "ComZuveEvent"},
    {'j', fields::comb, clears | keeps_factories | special, 'j', order_ack::none, "ComConstruct"},
    {'i', fields::label6, clears | keeps_factories | special, 'i', order_ack::first, "ComResearch"},
    {'_', fields::none, buildings_only | push_on_replace | keeps_factories, '_', order_ack::none, "ComPause"},
    {'x', fields::none, clears | buildings_only | push_on_replace | keeps_factories, 'x', order_ack::none, "ComCancel"},
    {'p', fields::charge, clears | special, 'p', order_ack::first, "ComPlaceRemoteCharge"},
    {'*', fields::none, clears, '*', order_ack::first, "ComFireExplosives"},
    {'T', fields::tame, clears | special, 'T', order_ack::chance, "ComTameXY"},
    {'w', fields::label8, keeps_factories | special, 'W', order_ack::none, "ComPlaceWeapon"},
    {'o', fields::option, no_task | special, 0, order_ack::none, ""},
    {'-', fields::label8, 0, '-', order_ack::none, "ComAnim"},
    {'/', fields::to, 0, 'R', order_ack::none, "ComTurnXY"},
    {'\\', fields::unit, needs_target, 'R', order_ack::none, "ComTurnUnit"},
    {'k', fields::label6, clears | special, 'M', order_ack::chance, "ComMoveToArea"},
    {'D', fields::unit, needs_target | loop_check | special, 'M', order_ack::chance, ""},
    {'m', fields::unit, needs_target | loop_check | special, 'M', order_ack::chance, "ComMoveUnit"},
    // Orders without fields that make one task each.
    {'2', fields::none, clears, '2', order_ack::none, ""},
    {'3', fields::none, clears, '3', order_ack::none, ""},
    {'4', fields::none, clears, '4', order_ack::none, "ComStand"},
    {'I', fields::none, clears, 'I', order_ack::none, "ComInvisible"},
    {'J', fields::none, clears, 'm', order_ack::none, "ComUnload"},
    {'K', fields::none, clears, 'K', order_ack::none, ""},
    {'Z', fields::none, clears, 'Z', order_ack::none, "ComCarabine"},
    {'n', fields::none, clears, 'D', order_ack::none, "ComUnlink"},
    {'u', fields::none, clears, 'u', order_ack::none, "ComExitBuilding"},
    {'y', fields::none, clears, 'y', order_ack::none, ""},
    {'z', fields::none, clears, 'z', order_ack::none, "ComSabre"},
    {0x8D, fields::none, clears, '\\', order_ack::none, ""},
    {0x8E, fields::none, clears | special, 'I', order_ack::none, "ComForceInvisible"},
    {0x90, fields::none, clears | keeps_factories, 0x83, order_ack::none, ""},
    {'~', fields::none, no_task | keeps_factories | special, 0, order_ack::none, ""},
    // Orders at a target unit.
    {'6', fields::unit, target_order, '8', order_ack::chance, ""},
    {'E', fields::unit, target_order, 'E', order_ack::chance, ""},
    {'O', fields::unit, target_order, 'O', order_ack::chance, "ComRefuel"},
    {'Q', fields::unit, target_order | friends_only, 'Q', order_ack::chance, "ComRecycle"},
    {'Y', fields::unit, target_order, 'Y', order_ack::chance, "ComDismantle"},
    {']', fields::unit, target_order, ']', order_ack::chance, "ComLinkToBase"},
    {'h', fields::unit, target_order, 'k', order_ack::chance, "ComHack"},
    {'l', fields::unit, target_order, 'd', order_ack::chance, "ComLinkTo"},
    {'t', fields::unit, target_order, 'n', order_ack::chance, "ComAttackSoporific"},
    {'v', fields::unit, target_order, 'v', order_ack::chance, "ComGive"},
    {0x82, fields::unit, target_order | loop_check, 'M', order_ack::chance, ""},
    {0x84, fields::unit, target_order, 't', order_ack::chance, ""},
    {0x86, fields::unit, target_order, 'h', order_ack::chance, ""},
    {0x87, fields::unit, target_order, 'e', order_ack::chance, ""},
    {0x88, fields::unit, target_order, 'v', order_ack::chance, ""},
    {0x89, fields::unit, target_order, 'q', order_ack::chance, ""},
    {0x8A, fields::unit, target_order, 'X', order_ack::chance, ""},
    {0x8B, fields::unit, target_order, '5', order_ack::chance, ""},
    {0x8F, fields::unit, target_order, 0x82, order_ack::chance, ""},
    // A unit and a parameter.
    {'5', fields::unit_par, not_the_target | clears | special, '7', order_ack::chance, ""},
    {'<', fields::unit_par, not_the_target | clears | special, '<', order_ack::chance, "ComTransport"},
    // Orders at a hex.
    {'%', fields::to, clears, '%', order_ack::chance, "ComSpaceShift"},
    {'&', fields::to, clears, '&', order_ack::chance, "ComTimeShift"},
    {'G', fields::to, clears | special, 'G', order_ack::chance, "ComContaminate"},
    {'N', fields::to, clears, 'C', order_ack::chance, "ComGet"},
    {'g', fields::to, clears, 'g', order_ack::chance, "ComHiddenCamera"},
    // A hex and a parameter.
    {'7', fields::to_par, clears | keeps_factories, '9', order_ack::chance, ""},
    {'V', fields::to_par, clears, '6', order_ack::chance, ""},
    {'X', fields::to_par, clears | special, 'f', order_ack::chance, "ComBuildBehemoth"},
    {'e', fields::to_par, clears, 'L', order_ack::chance, "ComTeleportExit"},
    {'q', fields::to_par, clears | special, 'L', order_ack::chance, ""},
    {0x8C, fields::to_par, clears, '}', order_ack::chance, ""},
    // Strings of the selection and the target priorities: no task.
    {'0', fields::par, no_task | special, 0, order_ack::none, ""},
    {'1', fields::par, no_task | special, 0, order_ack::none, ""},
    {'8', fields::par, no_task | keeps_factories | special, 0, order_ack::none, ""},
    {'9', fields::par, no_task | keeps_factories | special, 0, order_ack::none, ""},
}};

// The index is built on the first call and has an entry for every byte value, so any letter can be
// looked up; one without a row gives nullptr.
const tgameorder* find_game_order(uint8_t letter) {
    static const std::array<const tgameorder*, 256> by_letter = [] {
        std::array<const tgameorder*, 256> table{};
        // If two rows shared a letter, the later one would win.
        for (const tgameorder& row : game_order_table) table[row.letter] = &row;
        return table;
    }();
    return by_letter[letter];
}

namespace {

// Whether the unit acknowledges, and then speaks exclamation `situation`.
bool speak_acknowledgement(pjednotka unit, bool force, int32_t situation, uint8_t letter) {
    // Vehicles and buildings never speak, and the false result lets a forced acknowledgement pass
    // on to the next listed unit.
    if (!unit || unit->kind != kind_person) return false;
    if (!force) {
        // The chance is 40 in 100 with no unit in info_unit, 80 for that unit itself and 10 for
        // the others while one is shown.
        const int32_t limit = !info_unit ? 40 : info_unit == unit ? 80 : 10;
        // A forced call takes no number from the random stream.
        if (random_stream_7(100) >= limit) return false;
    }
    // The result is true even without a hook, so the return value does not depend on the
    // presentation.
    if (presentation_hooks.play_unit_exclamation) presentation_hooks.play_unit_exclamation(unit, situation, letter);
    return true;
}

}  // namespace

// Situation 1 is spoken with the task's letter; a missing node is passed as letter 0.
bool acknowledge_order(pjednotka unit, const ttasknode* node, bool force) {
    return speak_acknowledgement(unit, force, 1, node ? node->letter : 0);
}

// Situation 3 carries no letter, since the phrase is for the group and not for one task.
bool acknowledge_group_order(pjednotka unit, bool force) { return speak_acknowledgement(unit, force, 3, 0); }

namespace {

// Reads a game string from position 1 on; every read stops at the end of the string.
class treader {
public:
    explicit treader(std::string_view text) : text_(text) {}

    // A number of n digits; a field not wholly inside the string reads as 0. A character that is
    // not a digit marks the string as malformed.
    int32_t number(size_t n) {
        if (pos_ + n > text_.size()) {
            // Moving to the end makes the fields that follow read as 0 too, instead of picking up
            // leftover digits. A short string is not malformed by this.
            pos_ = text_.size();
            return 0;
        }
        uint32_t value = 0;  // wrapping, so that a ten-digit checksum gives back its 32 bits
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_ + i]);
            if (c < '0' || c > '9') malformed_ = true;
            // "0012" gives 12. The ten digits 4294967295 fill all 32 bits and come back as -1.
            // After a character that is no digit the value means nothing, so callers must look at
            // malformed() before they use it.
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        pos_ += n;
        return static_cast<int32_t>(value);
    }
    // One character taken unchanged; 0 behind the end.
    uint8_t character() { return pos_ < text_.size() ? static_cast<uint8_t>(text_[pos_++]) : 0; }
    // Stops at the end of the string, which keeps the position valid for rest().
    void skip(size_t n) { pos_ = std::min(text_.size(), pos_ + n); }
    bool holds(size_t n) const { return pos_ + n <= text_.size(); }
    bool malformed() const { return malformed_; }
    std::string_view rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    size_t pos_ = 0;
    bool malformed_ = false;
};

// The values of an order's fields.
struct tfieldvalues {
    // Values the layout does not name stay 0, so unit_order can read any of them.
    int32_t x = 0, y = 0, t = 0, p = 0, a = 0, b = 0, c = 0, d = 0;
    // The raw character, not a number: set means '1', not 1.
    uint8_t flag = 0;
};

void read_fields(treader& in, std::string_view layout, tfieldvalues& v) {
    // Each layout character is one step: most letters read four digits into the value of that
    // name, f takes one character and a digit skips that many. With the layout "1x1y" the text "
    // 0012 0034" gives x 12 and y 34.
    for (const char step : layout) {
        switch (step) {
            case 'x': v.x = in.number(4); break;
            case 'y': v.y = in.number(4); break;
            case 't': v.t = in.number(4); break;
            case 'p': v.p = in.number(4); break;
            case 'a': v.a = in.number(4); break;
            case 'b': v.b = in.number(4); break;
            case 'c': v.c = in.number(4); break;
            case 'd': v.d = in.number(4); break;
            case 'f': v.flag = in.character(); break;
            // Every other character is taken as a digit, so a new field letter needs its own case
            // above.
            default: in.skip(static_cast<size_t>(step - '0')); break;
        }
    }
}

// The parse buffer: the ids of the string being executed.
std::array<int16_t, game_string_max_ids> parsed_ids{};
// Set by the general path before the units are gone through. The formation move does not set it,
// and its acknowledgement does not read it.
int32_t parsed_count = 0;

bool is_factory_or_lab(pjednotka u) {
    const int32_t kind = unit_building_kind(u);
    return kind == b_workshop || kind == b_factory || kind == b_lab || kind == b_lab_half || kind == b_lab_full;
}

// The unit on a hex that lies on the map, nil otherwise.
pjednotka unit_at(int32_t x, int32_t y) { return unit_on_hex(x, y); }

void log_dropped(std::string_view text) {
    log_write(log_channel_multi, "Malformed game string dropped: \"" + std::string(text) + "\"");
}

// Side strings.
void execute_side_attitude(treader& in, int32_t sender) {
    const int32_t a = in.number(4);
    in.skip(1);
    const int32_t b = in.number(4);
    in.skip(1);
    const int32_t value = in.number(4);
    // The sides are indices into tables of nine, so they are checked first. The sender needs the
    // right to order side a, the one whose attitude changes.
    if (in.malformed() || a < 0 || a > 8 || b < 0 || b > 8 || !sender_may_order_side(sender, a)) return;
    // A side paired with itself carries the allied victory setting instead: 2 and 2 set
    // allied_victory[2], while 2 and 5 set side_attitudes[2][5] and leave [5][2] alone.
    if (a == b) {
        allied_victory[static_cast<size_t>(a)] = value != 0;
    } else {
        side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] = static_cast<uint8_t>(value);
    }
}

void execute_side_option(treader& in, int32_t sender) {
    const uint8_t option = in.character();
    const int32_t side = in.number(4);
    in.skip(1);
    const int32_t value = in.number(4);
    // Nothing is written until all fields are read and the range, the digits and the sender's
    // right are checked.
    if (in.malformed() || side < 0 || side > 8 || !sender_may_order_side(sender, side)) return;
    std::array<uint8_t, 9>* row = option == side_option_stand_ground        ? &stand_ground
                                  : option == side_option_run_away_wounded   ? &run_away_wounded
                                  : option == side_option_run_away_noncombat ? &run_away_noncombat
                                  : option == side_option_run_away_vehicles  ? &run_away_vehicles
                                                                             : nullptr;
    // An unknown option character leaves row at nullptr and changes nothing.
    if (row) (*row)[static_cast<size_t>(side)] = value != 0;
}

// The order being executed.
struct torder {
    // Stays nullptr for a letter outside the table; such an order ends before unit_order.
    const tgameorder* row = nullptr;
    uint8_t letter = 0;
    uint8_t mode = 0;
    tfieldvalues v;
    pjednotka target = nullptr;  // the unit named in " unit:" (any state)
    bool force_ack = false;      // ack first: true until a person spoke
    // Kept with the order because 'q' and the formation move check further units against it.
    int32_t sender = 0;
};

// A new node for the unit as the mode says: '+' appends, '>' replaces (or pushes), any other
// mode makes none.
ttasknode* order_node(pjednotka unit, const torder& o, bool push) {
    if (o.mode == '+') {
        // Checked only when appending, since the replacing mode does not add to the end of the
        // list.
        if (task_list_full(unit)) {
            log_write(log_channel_multi, "Order refused, the task list of unit " + std::to_string(unit->id) +
                                             " is full");
            return nullptr;
        }
        return append_task(unit, 1);
    }
    // Rows with push_on_replace go through push_task, so that pausing or crawling need not cost
    // the unit its other tasks.
    if (o.mode == '>') return push ? push_task(unit, 1) : set_single_task(unit, 1);
    return nullptr;
}

// order_node for a listed unit that gets the node: the orders that clear task cycles clear the
// unit's first. A unit that gets no node keeps its cycles (a patrol goes on).
ttasknode* clearing_order_node(pjednotka unit, const torder& o, bool push) {
    // Tested before the cycles are touched, so an order in another mode leaves a patrol running.
    if (o.mode != '+' && o.mode != '>') return nullptr;
    // A refused order must not end the patrol, so this comes before clear_task_cycles; order_node
    // then writes the log line and returns nullptr.
    if (o.mode == '+' && task_list_full(unit)) return order_node(unit, o, push);  // refused and logged
    if (o.row->flags & clears_cycles) clear_task_cycles(unit);
    return order_node(unit, o, push);
}

void acknowledge(pjednotka unit, ttasknode* node, torder& o) {
    switch (o.row->ack) {
        case order_ack::none: break;
        case order_ack::chance:
            // The group phrase needs more than one id in the string; ids that turn out to have no
            // unit count as well.
            if ((o.letter == 'M' || o.letter == 'd') && parsed_count > 1) {
                acknowledge_group_order(unit, false);
            } else {
                acknowledge_order(unit, node, false);
            }
            break;
        case order_ack::first:
            if (o.letter == 'f') {
                // The force lasts until somebody has spoken. With a vehicle, then two persons, the
                // vehicle cannot speak, the first person speaks for certain and the second only by
                // chance.
                if (acknowledge_group_order(unit, o.force_ack)) o.force_ack = false;
            } else if (acknowledge_order(unit, node, o.force_ack)) {
                o.force_ack = false;
            }
            break;
        case order_ack::group: acknowledge_group_order(unit, false); break;
    }
}

// The letter of the first command kind that applies for 'D' and 'm'.
uint8_t unit_order_letter(pjednotka unit, const torder& o, int32_t& x, int32_t& y) {
    const bool inside = o.mode == '+';
    pjednotka t = o.target;
    struct tkindletter {
        int32_t kind;
        uint8_t letter;
    };
    // The order of the entries is the precedence: the first kind that applies decides, even if
    // later ones would apply too.
    static constexpr tkindletter applying[] = {{19, 't'}, {42, '5'}, {20, 'E'}, {21, 'h'}, {24, 'v'},
                                               {35, 'X'}, {28, 'q'}, {31, '<'}};
    for (const tkindletter& k : applying) {
        if (command_applies(unit, t, k.kind, inside, true)) return k.letter;
    }
    // Tried after the whole table. It gives 'e', except under 'D' for an engineer with a target of
    // his own side that has a transport set, where it gives '<'.
    if (command_applies(unit, t, 23, inside, true)) {
        if (o.letter == 'D' && t->transport && human_class_type(unit) == classtype_engineer && unit->side == t->side) return '<';
        return 'e';
    }
    // 'm' ends here as a plain move that follows the target; 'D' goes on to the unit's default
    // command.
    if (o.letter != 'D') return 'M';
    switch (default_command_kind(unit, t, -1, -1, inside)) {
        case 2: return 'A';
        case 3: return 'l';
        case 4: return 'r';
        case 6: return 'o';
        case 11:
        case 25:
            // x and y belong to the caller and go into the node. The other letters leave them at 0
            // and rely on the node's target.
            x = t->x;
            y = t->y;
            return 'T';
        case 18: return 'O';
        default: return 'M';
    }
}

// 'j': a building gets the construction; a workshop or factory whose base cannot pay gets
// nothing in '>' mode.
void construct_order(pjednotka unit, torder& o) {
    // A unit that is no building gets the task '[' without parameters, as 'i' does below.
    if (unit->kind != kind_building) {
        if (ttasknode* node = clearing_order_node(unit, o, false)) node->letter = '[';
        return;
    }
    const int32_t kind = unit_building_kind(unit);
    // Only the replacing mode asks for the price here. An appended construction is taken without
    // the question.
    if (o.mode == '>' && (kind == b_workshop || kind == b_factory) &&
        !can_afford_vehicle(o.v.a, o.v.b, o.v.c, unit->base, o.v.d)) {
        // The order runs for every side, but the messages are for the player whose side is
        // concerned.
        if (unit->side == your_side) {
            if (presentation_hooks.add_hint_message) presentation_hooks.add_hint_message(unit, lang_cannot_afford_vehicle, 2, 10000, 1000);
            show_side_text_message(unit->side, lang_cannot_afford_vehicle, 3000, 0);
        }
        return;
    }
    ttasknode* node = clearing_order_node(unit, o, false);
    if (!node) return;
    node->letter = 'j';
    // Two numbers share one parameter: 3 and 2 become 3 + 512 = 515. They can be split again only
    // while the lower one stays within 0..255.
    node->param1 = o.v.a + 256 * o.v.b;
    node->param2 = o.v.c + 256 * o.v.d;
    if (unit->selected) request_panel_refresh(unit, false);
}

// '~': patrol on and off; a producing unit without tasks first gets its vehicle as a task.
void patrol_order(pjednotka unit, torder& o) {
    // The vehicle in production is written down as a task, because without one there would be
    // nothing to repeat. The list is empty here, so the append needs no check for a full list.
    if (!unit->tasks && unit->action == 23 && unit->construct[1] != 0 && (o.mode == '+' || o.mode == '>')) {
        ttasknode* node = append_task(unit, 1);
        node->letter = 'j';
        node->param1 = unit->construct[1] + 256 * unit->construct[2];
        node->param2 = unit->construct[3] + 256 * unit->construct[4];
    }
    // Still without tasks, or for a person inside something, the switch has no effect.
    if (!unit->tasks || (unit->kind == kind_person && unit->inside)) return;
    // The first task stands for the whole list: if it cycles, the patrol ends, otherwise it
    // begins.
    if (unit->tasks->cycle) {
        clear_task_cycles(unit);
    } else {
        set_task_cycles(unit);
    }
}

// 'o': a behaviour option of the unit or of its side.
void option_order(pjednotka unit, const torder& o) {
    const int32_t option = o.v.a;
    const uint8_t value = static_cast<uint8_t>(o.v.b);
    // Option 12 chooses between the unit's own options and those of its side, so it is written
    // whatever the present choice is.
    if (option == 12) {
        unit->use_side_options = value;
    } else if (unit->use_side_options == 1) {
        // This changes the option for the whole side and not only for the listed unit. The side is
        // checked because it is the table index.
        if (option >= 0 && option < side_unit_option_count && unit->side <= 8) {
            side_unit_options[unit->side][static_cast<size_t>(option)] = value;
        }
    } else if (option >= 0 && option < static_cast<int32_t>(unit->own_options.size())) {
        unit->own_options[static_cast<size_t>(option)] = value;
    }
}

void stop_order(pjednotka unit) {
    // The tasks go first; then the unit's mode is tied to the hex it stands on.
    free_unit_tasks(unit);
    unit->unitmode = 1;
    unit->mode_x = unit->x;
    unit->mode_y = unit->y;
    if (unit->kind != kind_building) unit->state = 3;
    request_panel_refresh(unit, false);
    // Only these two actions are cut short, by action 0 with a duration of 2 that has already
    // started. Any other action is left to go on.
    if (unit->action == 36 || unit->action == 43) {
        unit->action = 0;
        unit->action_progress = 1;
        unit->action_duration = 2;
        unit->action_started = 1;
    }
}

// The task of one listed unit; its task cycles are cleared only where it gets a node.
void unit_order(pjednotka unit, torder& o) {
    // The caller has already ended orders without a row, and those with needs_target whose target
    // is missing or not placed, so neither is tested again here.
    const tgameorder& row = *o.row;
    const bool push = (row.flags & push_on_replace) != 0;
    ttasknode* node = nullptr;
    // The cases that return are complete in themselves; those that break go on to the common node
    // below, some after a small preparation.
    switch (o.letter) {
        case '@':
            unit->remember_x = unit->x;
            unit->remember_y = unit->y;
            // The container is kept by id, with 0 for none, so that '#' can look it up again and
            // notice if it has gone.
            unit->remember_unit_id = unit->kind == kind_person && unit->inside ? unit->inside->id : 0;
            return;
        case 'S':
            clear_task_cycles(unit);
            stop_order(unit);
            return;
        case 'o': option_order(unit, o); return;
        case '~': patrol_order(unit, o); return;
        case '0':
        case '1':
            // The strings travel to every participant, but the count matters only for the side
            // that selected.
            if (o.v.p != your_side) return;
            if (o.letter == '1') {
                // A count and not a flag, held within 0..255 so that it cannot wrap around.
                if (unit->replay_selected < 255) ++unit->replay_selected;
            } else if (unit->replay_selected > 0) {
                --unit->replay_selected;
            }
            return;
        case '8':
        case '9': {
            // The value is the index into the unit's marks, one for each side 0..8.
            if (o.v.p < 0 || o.v.p > 8) return;
            const int16_t mark = unit->unsuitable[static_cast<size_t>(o.v.p)];
            const int16_t set = o.letter == '8' ? 0 : -2;
            // Giving the same order twice takes the mark back. From -1, '9' sets -2 and a second
            // '9' returns to -1; '8' on a mark of -2 sets 0.
            set_unit_preset(unit, o.v.p, mark != set ? set : int16_t{-1});
            return;
        }
        case 'j': construct_order(unit, o); return;
        case 'P':
            // Dropped only when replacing; an appended change of profession goes on to the node
            // even for a building.
            if (o.mode == '>' && unit->kind == kind_building) return;
            break;
        case 'U':
            // For a person seated in a vehicle the task goes to the vehicle and replaces its list,
            // while the person's own cycles are cleared and he is the one who acknowledges.
            if (o.mode == '>' && unit->kind == kind_person && unit->inside && unit->inside->kind == kind_vehicle) {
                clear_task_cycles(unit);
                node = set_single_task(unit->inside, 1);
                node->letter = 'U';
                acknowledge(unit, node, o);
                return;
            }
            break;
        case 'B':
            // Takes effect even if the node is then refused because the list is full.
            if (unit->kind == kind_person) unit->task_delay = 0;
            break;
        case 'q': {
            // The receiver gets the task, so the sender must be allowed to order its side too.
            const pjednotka receiver = unit_by_id(o.v.p);
            if (!receiver || !sender_may_order_side(o.sender, receiver->side)) return;
            node = clearing_order_node(receiver, o, false);
            if (!node) return;
            node->letter = 'L';
            node->x = o.v.x;
            node->y = o.v.y;
            // The roles are turned round: the node belongs to the receiver and carries the id of
            // the listed unit, which also does the speaking.
            node->param1 = unit->id;
            acknowledge(unit, node, o);
            return;
        }
        default: break;
    }
    if ((row.flags & buildings_only) && unit->kind != kind_building) return;
    // What counts is the attitude of the unit's side towards the target's, not the reverse. The
    // remainder keeps both indices within the nine sides.
    if ((row.flags & friends_only) &&
        side_attitudes[unit->side % 9][o.target->side % 9] != att_friend) {
        return;
    }

    // These are the values for rows without code of their own. The switch below changes only what
    // differs for its letter.
    uint8_t letter = row.task_letter;
    int32_t x = 0, y = 0, param1 = 0, param2 = 0;
    pjednotka target = nullptr;
    const std::string_view layout = row.fields;
    if (layout.find('x') != std::string_view::npos) {
        x = o.v.x;
        y = o.v.y;
    }
    if (layout.find('p') != std::string_view::npos) param1 = o.v.p;
    // Rows that can do without a target lack needs_target and set it, if at all, in the switch
    // below.
    if (row.flags & needs_target) target = o.target;
    switch (o.letter) {
        case '|': {
            const pjednotka there = unit_at(x, y);
            // A crate on the hex turns the attack on the ground into an attack on the crate
            // itself.
            if (there && there->kind == kind_crate) {
                letter = 'A';
                target = there;
            }
            break;
        }
        case '#':
            x = unit->remember_x;
            y = unit->remember_y;
            if (unit->kind == kind_person && unit->remember_unit_id != 0) {
                const pjednotka container = unit_by_id(unit->remember_unit_id);
                // If the container still exists and the unit is not in it, the unit enters it by
                // target and the hex is cleared. Otherwise the task remains a move to the
                // remembered hex.
                if (container && unit->inside != container &&
                    (container->kind == kind_building || container->kind == kind_vehicle)) {
                    letter = container->kind == kind_building ? 'e' : 'E';
                    target = container;
                    x = y = 0;
                }
            }
            break;
        case 'c': {
            param1 = 0;
            // An earlier transport goal is dropped even if the node is refused below.
            unit->transport = nullptr;
            const pjednotka there = unit_at(x, y);
            // The type is noted at the moment of the order; 0 means that no crate lay there.
            if (there && there->kind == kind_crate) param1 = there->crate_type;
            break;
        }
        // The target is there without a test because the row has needs_target. Its present action
        // decides between the two tasks.
        case 'r': letter = target->action == 18 ? 'h' : 'o'; break;
        case 'B':
            param1 = o.v.a;
            param2 = o.v.b;
            break;
        case 'b':
            if (unit->selected) request_panel_refresh(unit, false);
            break;
        case 'i':
            if (unit->kind != kind_building) {
                letter = '[';
                param1 = 0;
            } else if (unit->selected) {
                request_panel_refresh(unit, true);
            }
            break;
        case 'p':
            // A missing or removed target does not drop this order, unlike the rows with
            // needs_target; the node then goes by its hex alone.
            target = o.target && o.target->placed ? o.target : nullptr;
            param1 = o.v.flag == '1' ? 1 : 0;
            break;
        case 'T': target = o.target && o.target->placed ? o.target : nullptr; break;
        case 'w':
            param1 = 0;
            // The parameter goes into the second byte: 3 becomes 768. param1 is cleared because
            // this task does not use it.
            param2 = 256 * o.v.p;
            break;
        case 'k':
            param1 = 0;
            // The area number moves to the second parameter; execute_game_string has already
            // checked that the area exists.
            param2 = o.v.p;
            break;
        case 0x8E: param1 = 1; break;
        case '5':
        // An id of 0 stands for no target, and the order is still given.
        case '<': target = o.v.t > 0 ? o.target : nullptr; break;
        case 'G': {
            const pjednotka there = unit_at(x, y);
            if (there && there->kind == kind_building) target = there;
            break;
        }
        case 'X':
            // The building definition is looked up here and not sent, which leaves the string's
            // parameter free for param2.
            param1 = find_building_def(b_behemoth, 3);
            param2 = o.v.p;
            break;
        case 'D':
        // x and y are passed by reference and may come back changed.
        case 'm': letter = unit_order_letter(unit, o, x, y); break;
        default: break;
    }
    // The list is touched only now, after the checks that may end the order, so a dropped order
    // leaves the tasks as they were.
    node = clearing_order_node(unit, o, push);
    if (!node) return;
    node->letter = letter;
    node->x = x;
    node->y = y;
    node->target = target;
    node->param1 = param1;
    node->param2 = param2;
    acknowledge(unit, node, o);
    // Only an appended waypoint can close a loop. The new task is handed over by hex, letter and
    // target id, with 0 for no target.
    if ((row.flags & loop_check) && o.mode == '+') {
        close_waypoint_cycle(unit, x, true, letter, y, target ? target->id : 0);
    }
}

// 'f': the formation move, a list of (id, column, row) entries without a unit list.
void formation_order(treader& in, torder& o) {
    // The count comes from the string and is cut to the limit; a count of 0 gives no entries.
    const int32_t count = std::min(in.number(4), game_string_max_ids);
    in.skip(1);
    // Fourteen characters are three numbers with the two separators between them. The two
    // characters behind an entry are not asked for, so the last entry may lack them.
    for (int32_t i = 0; i < count && in.holds(14); ++i) {
        const int32_t id = in.number(4);
        in.skip(1);
        const int32_t x = in.number(4);
        in.skip(1);
        const int32_t y = in.number(4);
        in.skip(2);
        // Tested for each entry before it is used. Units of earlier entries keep their moves, and
        // the caller then logs the string.
        if (in.malformed()) return;
        const pjednotka unit = unit_by_id(id);
        // One missing or forbidden unit does not stop the rest of the formation.
        if (!unit || !sender_may_order_side(o.sender, unit->side)) continue;
        ttasknode* node = clearing_order_node(unit, o, false);
        if (!node) continue;
        node->letter = 'M';
        node->x = x;
        node->y = y;
        acknowledge(unit, node, o);
    }
}

}  // namespace

void execute_game_string(std::string_view text, int32_t sender_player) {
    if (multiplayer) log_write(log_channel_multi, std::to_string(game_tick) + " \"" + std::string(text) + "\"");
    treader in(text);
    // The value is dropped, but a character here that is no digit still makes the string
    // malformed.
    in.number(6);  // the tick, not used
    torder o;
    o.mode = in.character();
    // Strings of mode '&' end here without effect, as do those that stop before the letter.
    if (o.mode == '&' || !in.holds(1)) return;
    o.letter = in.character();
    o.sender = sender_player;
    if (in.malformed()) {
        log_dropped(text);
        return;
    }
    switch (o.letter) {
        // The record gets the text behind the letter unread, since its layout is not one of the
        // table's.
        case ':': handle_sync_record(in.rest(), sender_player); return;
        case '+': execute_side_attitude(in, sender_player); return;
        case side_option_letter: execute_side_option(in, sender_player); return;
        default: break;
    }
    o.row = find_game_order(o.letter);
    o.force_ack = true;
    // This order has its own list with a hex for each unit, so it must branch off before the
    // common unit list is read.
    if (o.letter == 'f') {
        formation_order(in, o);
        if (in.malformed()) {
            log_dropped(text);
            return;
        }
        raise_event_1(zuve_event::Command, o.letter);
        return;
    }

    // The unit list; from the second id on, workshops, factories and labs stay only for the
    // orders that concern them.
    const int32_t count = in.number(4);
    parsed_count = 0;
    const bool keep_factories = o.row && (o.row->flags & keeps_factories);
    // The loop also ends where no separator and four digits are left, so a count larger than the
    // string holds adds no false ids.
    for (int32_t i = 0; i < count && parsed_count < game_string_max_ids && in.holds(5); ++i) {
        in.skip(1);
        const int32_t id = in.number(4);
        // The test looks at the ids kept so far. A list of factory, factory, person under a move
        // keeps the first factory and the person; a factory ordered alone always stays.
        if (parsed_count > 0 && !keep_factories && is_factory_or_lab(unit_by_id(id))) continue;
        parsed_ids[static_cast<size_t>(parsed_count++)] = static_cast<int16_t>(id);
    }
    if (o.row) read_fields(in, o.row->fields, o.v);
    // The list and the fields are complete but no unit has been touched, so a malformed string is
    // dropped as a whole.
    if (in.malformed()) {
        log_dropped(text);
        return;
    }
    if (!o.row) {  // a letter without a row only raises the event
        raise_event_1(zuve_event::Command, o.letter);
        return;
    }
    // Only layouts that read t name a target; for the others it stays nullptr.
    if (o.row->fields.find('t') != std::string_view::npos) o.target = unit_by_id(o.v.t);
    // An attack at a person seated in a vehicle or building is an attack at that vehicle or
    // building (the person himself is not on the map).
    if (o.letter == 'A' && o.target && o.target->kind == kind_person && o.target->inside) o.target = o.target->inside;
    // Comes after the change to the vehicle or building, which is what must be on the map. An
    // order dropped here raises no event.
    if ((o.row->flags & needs_target) && !(o.target && o.target->placed)) return;
    // Areas count from 1, so 0 is refused as well.
    if (o.letter == 'k' && (o.v.p < 1 || o.v.p > area_count)) return;

    for (int32_t i = 0; i < parsed_count; ++i) {
        const pjednotka unit = unit_by_id(parsed_ids[static_cast<size_t>(i)]);
        // Checked for each unit, so a mixed list still reaches the units this sender may order.
        if (!unit || !sender_may_order_side(sender_player, unit->side)) continue;
        // Only the target itself is passed over; the other units of the list still get the order.
        if ((o.row->flags & not_the_target) && o.target && unit == o.target) continue;
        unit_order(unit, o);
    }
    // Raised once for the string and after all units have their tasks, even if none of them took
    // the order.
    raise_event_1(zuve_event::Command, o.letter);
}

}  // namespace vnta
