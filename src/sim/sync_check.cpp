/*
 * Hashes the simulated world into one 32-bit sum, sends it to the other players every 20 ticks and
 * compares what they send back. sync_step drives a tick: it may queue a checksum, looks for
 * overdue records and then writes the state to a ring of text lines. Arriving strings enter
 * through handle_sync_record, which files them per tick in the sync_records list and has
 * evaluate_sync_record settle that record. A record is freed when the players agree; otherwise it
 * becomes sync_loss, which stops further intake until check_out_of_sync holds its vote. The
 * checksum and the log walk the same state in the same order, so a value added to one belongs in
 * the other too.
 */
#include "sim/sync_check.hpp"

#include <charconv>
#include <ctime>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "platform/clock.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "sim/sender_rule.hpp"
#include "sim/game_strings.hpp"
#include "world/map_marks.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "world/bases.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta {

std::array<std::string, sync_log_size> sync_log;
int32_t sync_log_next = 0;
bool sync_log_dumped = false;
tsyncrecord* sync_records = nullptr;
tsyncrecord* sync_loss = nullptr;
// The eight entries are spelled out because an array initialiser fills missing ones with 0, not
// -1; a larger sync_players needs more of them here, while clear_sync_records fills every slot
// whatever the size.
std::array<int32_t, sync_players> sync_last_tick{-1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// The session's player slot is active: a human player who runs the game (computer players send
// no checksums).
bool player_active(int32_t player) {
    // The bounds are tested first because the callers loop over all sync_players slots, however
    // many the session has, and because the number indexes MultiDef.players.
    if (player < 0 || player >= sync_players || player >= MultiDef.player_count) return false;
    const tmultiplayer& p = MultiDef.players[static_cast<size_t>(player)];
    return p.present != 0 && p.computer == 0;
}

int32_t local_player() { return MultiDef.own_player; }

// checksum_add of each value in turn.
template <class... Values>
void add_values(tchecksum& c, Values... values) {
    (checksum_add(c, static_cast<int32_t>(values)), ...);
}

// Folds four skill values into one number, used by both the checksum and the log; a point moved
// from one skill to another leaves it unchanged.
int32_t skill_sum(const tclovek& u) { return u.skills[1] + u.skills[2] + u.skills[3] + u.skills[4]; }

// A line built in a fixed buffer, so that the ring's slots are refilled without allocating.
class tline {
public:
    // Returns the line itself so that calls can be chained; text beyond the buffer is dropped by
    // put.
    tline& text(std::string_view s) {
        for (char c : s) put(c);
        return *this;
    }
    tline& num(int64_t n) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, n);
        return text(std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
    }
    tline& ch(char c) {
        put(c);
        return *this;
    }
    std::string_view view() const { return std::string_view(buffer_, length_); }
    // Only the length is reset, so a view taken earlier shows the new text after this call;
    // sync_log_add copies the line, which is why one tline can serve for all lines of a tick.
    void start(int32_t tick) {
        length_ = 0;
        num(tick).text(": ");
    }

private:
    // A full buffer swallows further characters, so an overlong line is cut at 512 characters and
    // never written past its end.
    void put(char c) {
        if (length_ < sizeof buffer_) buffer_[length_++] = c;
    }
    char buffer_[512];
    size_t length_ = 0;
};

// The row order is shared with side_option_values below and option_labels in log_sync_state; a new
// row has to be added to all three at the same place.
constexpr std::array<std::array<uint8_t, 9>*, 4> side_option_rows = {&stand_ground, &run_away_wounded,
                                                                    &run_away_noncombat, &run_away_vehicles};
// The values the checksum adds for an option that is set or not, per row above: 7 for a side
// that stands its ground, 13 for one that does not, and so on.
constexpr std::array<std::array<int32_t, 2>, 4> side_option_values = {{{7, 13}, {5, 3}, {17, 23}, {19, 1}}};

bool is_shown_side(int32_t s) { return side_shown[static_cast<size_t>(s)] != 0; }

// The second line of a unit, with the same fields under the same conditions as the checksum:
// progress and duration only when an action runs, the plan only when it is not 0.
void log_tasks_line(tline& line, const tclovek& u) {
    line.start(game_tick);
    line.ch(' ').num(u.action).ch('.');
    if (u.action > 0) line.num(u.action_progress).ch('.').num(u.action_duration);
    if (u.plan != 0) line.text(" P").num(u.plan);
    if (u.plan > 0) {
        line.ch(' ');
        // Prints the plan in groups of four bits, lowest first: plan 33 (hex 21) gives "+1+2". The
        // unsigned copy makes the shift bring in zeros, so the loop ends.
        for (uint32_t plan = static_cast<uint32_t>(u.plan); plan != 0; plan >>= 4) line.ch('+').num(plan & 15);
    }
    line.ch(' ');
    for (const ttasknode* n = u.tasks; n; n = n->next) line.ch(static_cast<char>(n->letter));
    line.text(" |").num(u.nostop);
    sync_log_add(line.view());
}

// Walks the links rather than the records, so the head needs no special case. sync_loss is not
// touched here; a caller that frees the lost record must clear it.
void free_record(tsyncrecord* record) {
    for (tsyncrecord** at = &sync_records; *at; at = &(*at)->next) {
        if (*at == record) {
            *at = record->next;
            delete record;
            return;
        }
    }
}

void log_dropped_record(std::string_view record, std::string_view why) {
    log_write(log_channel_multi, "Checksum record dropped (" + std::string(why) + "): \"" + std::string(record) + "\"");
}

// Forces the log switch and immediate flushing while it lives.
class tforcedlogging {
public:
    // exchange switches both flags on and hands back their former values in one step; the
    // destructor puts those back when the scope ends.
    tforcedlogging() : log_(log_switch.exchange(true)), flush_(log_flush_every_line.exchange(true)) {}
    ~tforcedlogging() {
        log_switch = log_;
        log_flush_every_line = flush_;
    }

private:
    bool log_, flush_;
};

}  // namespace

void clear_sync_records() {
    while (sync_records) {
        tsyncrecord* next = sync_records->next;
        delete sync_records;
        sync_records = next;
    }
    // sync_loss points into the list just freed, so it must be cleared together with it.
    sync_loss = nullptr;
    sync_last_tick.fill(-1);
}

void init_sync_check() {
    clear_sync_records();
    for (std::string& line : sync_log) line.clear();
    sync_log_next = 0;
    sync_log_dumped = false;
}

void sync_step() {
    if (!multiplayer) return;
    if (game_tick % sync_interval == sync_phase) send_sync_checksum();
    // A player who never sends leaves his records open: each tick every open record is looked
    // at, so that an overdue one is found even when no string for it arrives any more. Every
    // peer holds the same records at the same tick, so all find it at once.
    for (tsyncrecord* r = sync_records; r && !sync_loss;) {
        // The successor is read first because evaluate_sync_record may free r. The loop stops at
        // the first loss, so a second overdue record cannot replace sync_loss.
        tsyncrecord* next = r->next;
        // A record at tick 5 is overdue from tick 2106 on, as the comparison is strict.
        if (r->tick + sync_overdue_ticks < game_tick) evaluate_sync_record(r);
        r = next;
    }
    log_sync_state();
}

// Only queues the string; nothing is entered in sync_records here, that happens when a string
// reaches handle_sync_record.
void send_sync_checksum() {
    if (!multiplayer) return;
    const std::string tick = int_to_6digits(game_tick % 1000000);
    const std::string player = int_to_4digits(local_player());
    queue_game_string(tick + ">:" + tick + "," + player + "," + int_to_10digits(sync_checksum()));
}

// The weight of a value depends on its position, so every peer must add the same values in the
// same order; an extra or missing value shifts the weights of what follows. Streams marked local
// are left out, as are units that are not placed.
int32_t sync_checksum() {
    tchecksum c;
    for (int s = 1; s <= random_stream_count; ++s) {
        if (!random_stream_is_local(s)) checksum_add(c, static_cast<int32_t>(random_seeds[static_cast<size_t>(s)]));
    }
    checksum_add(c, search_credits);
    checksum_add(c, first_stepped_unit);
    checksum_add(c, map_mark_count);
    checksum_add(c, base_count);
    if (game_tick > 99) {
        for (int32_t s = 1; s <= 8; ++s) {
            if (is_shown_side(s)) checksum_add(c, s);
        }
        for (size_t row = 0; row < side_option_rows.size(); ++row) {
            for (int32_t s = 1; s <= 8; ++s) {
                if (!is_shown_side(s)) continue;
                const bool set = (*side_option_rows[row])[static_cast<size_t>(s)] != 0;
                // Adds a number either way: a shown side with stand_ground set gives 7, without it
                // 13, so the count of values depends only on which sides are shown.
                checksum_add(c, side_option_values[row][set ? 0 : 1]);
            }
        }
    }
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const tclovek* u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        switch (u->kind) {
            case kind_person:
                add_values(c, 1, id, u->class_, skill_sum(*u), u->side, u->nation);
                // A person inside something is represented by the container's id and hit points;
                // its own position, direction, hit points and state are not summed.
                if (u->inside) {
                    add_values(c, u->inside->id, u->inside->hp);
                } else {
                    add_values(c, u->x, u->y, u->dir, u->hp, u->state);
                }
                break;
            case kind_vehicle:
                add_values(c, 2, id, u->fuel, u->weapon, u->side, u->nation);
                add_values(c, u->x, u->y, u->dir, u->hp, u->state);
                break;
            case kind_building:
                add_values(c, 3, id, u->btype, u->turret_weapon, u->side, u->nation);
                add_values(c, u->x, u->y, u->dir, u->hp, u->state);
                break;
            default:
                add_values(c, 4, id, u->x, u->y);
                // Skips the action, plan and task values below, which are added for persons,
                // vehicles and buildings only.
                continue;
        }
        checksum_add(c, u->action);
        if (u->action > 0) add_values(c, u->action_progress, u->action_duration);
        if (u->plan != 0) checksum_add(c, u->plan);
        for (const ttasknode* n = u->tasks; n; n = n->next) checksum_add(c, n->letter);
        checksum_add(c, u->nostop);
    }
    return c.result();
}

// Writes three general lines, then two for each placed unit (one for the default kind), so the
// number of ticks the ring covers shrinks as the unit count grows.
void log_sync_state() {
    tline line;
    line.start(game_tick);
    line.text("Rand");
    for (int s = 1; s <= random_stream_count; ++s) {
        if (random_stream_is_local(s)) {
            // A local stream prints a plus sign instead of its seed, so that the position of each
            // stream in the line stays fixed.
            line.text(" +");
        } else {
            line.ch(' ').num(random_seeds[static_cast<size_t>(s)]);
        }
    }
    sync_log_add(line.view());

    line.start(game_tick);
    line.text("Searchcredits ").num(search_credits).text(", first ").num(first_stepped_unit);
    line.text(",  specs ").num(map_mark_count).text(",  bases ").num(base_count);
    sync_log_add(line.view());

    // Written on every tick, whereas the checksum takes these values in only from tick 100. With
    // sides 1 and 3 shown and both standing their ground, the line begins "LS 13 HF ++".
    line.start(game_tick);
    line.text("LS ");
    for (int32_t s = 1; s <= 8; ++s) {
        if (is_shown_side(s)) line.num(s);
    }
    constexpr std::array<std::string_view, 4> option_labels = {" HF ", " RW ", " RN ", " RV "};
    for (size_t row = 0; row < side_option_rows.size(); ++row) {
        line.text(option_labels[row]);
        for (int32_t s = 1; s <= 8; ++s) {
            if (is_shown_side(s)) line.ch((*side_option_rows[row])[static_cast<size_t>(s)] != 0 ? '+' : '-');
        }
    }
    sync_log_add(line.view());

    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const tclovek* u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        line.start(game_tick);
        switch (u->kind) {
            case kind_person:
                line.text("Human ").num(id).text(" (").num(u->class_).ch(';').num(skill_sum(*u)).text(") /");
                line.num(u->side).ch('/').num(u->nation).text("; ");
                if (u->inside) {
                    line.text("inside ").num(u->inside->id).text("; L").num(u->inside->hp);
                } else {
                    line.text("XYS:").num(u->x).ch(',').num(u->y).ch(',').num(u->dir);
                    line.text("; L").num(u->hp).text(" z").num(u->state);
                }
                break;
            case kind_vehicle:
                line.text("Vehicle ").num(id).text(" (").num(u->fuel).ch(';').num(u->weapon).text(") /");
                line.num(u->side).ch('/').num(u->nation).text("; ");
                line.text("XYS:").num(u->x).ch(',').num(u->y).ch(',').num(u->dir);
                line.text("; L").num(u->hp).text(" z").num(u->state);
                break;
            case kind_building:
                line.text("Building ").num(id).text(" (").num(u->btype).ch(';').num(u->turret_weapon).text(") /");
                line.num(u->side).ch('/').num(u->nation).text("; ");
                line.text("XYS:").num(u->x).ch(',').num(u->y).ch(',').num(u->dir);
                line.text(" L").num(u->hp).text(" z").num(u->state);
                break;
            default:
                line.text("Crates ").num(id).text("; XY:").num(u->x).ch(',').num(u->y);
                sync_log_add(line.view());
                continue;
        }
        sync_log_add(line.view());
        log_tasks_line(line, *u);
    }
}

void sync_log_add(std::string_view line) {
    sync_log[static_cast<size_t>(sync_log_next)].assign(line);
    sync_log_next = (sync_log_next + 1) % sync_log_size;
}

void dump_sync_log() {
    const std::string dashes(68, '-');
    const std::time_t now = platform::wall_clock_seconds();
    std::tm tm{};
    localtime_r(&now, &tm);
    char when[64];
    std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &tm);
    log_write(log_channel_script, "");
    log_write(log_channel_script, "");
    log_write(log_channel_script, dashes);
    log_write(log_channel_script, std::string("DUMPED: ") + when);
    log_write(log_channel_script, dashes);
    log_write(log_channel_script, "");
    // Starting at sync_log_next gives oldest first: in a full ring that slot holds the oldest
    // line, and in one not yet full the slots from there to the end are empty and skipped.
    for (int32_t i = 0; i < sync_log_size; ++i) {
        std::string& slot = sync_log[static_cast<size_t>((sync_log_next + i) % sync_log_size)];
        if (slot.empty()) continue;
        log_write(log_channel_script, slot);
        // Emptied so that a later dump holds only lines written after this one.
        slot.clear();
    }
    log_write(log_channel_script, dashes);
    log_write(log_channel_script, "");
    log_write(log_channel_script, "", true);
    sync_log_next = 0;
    sync_log_dumped = true;
}

// The checks run from cheap to specific, and a string that fails one changes no record. Example
// for the tick: at game_tick 1,000,010 the field 999985 lies 25 ticks back, so it means tick
// 999,985 and not one in the future.
void handle_sync_record(std::string_view record, int32_t sender_player) {
    // While a loss is open the record's values stay as they were when it was found, so the vote
    // works on a fixed set.
    if (sync_loss) return;
    // tick(6), one character, player(4), one character, checksum(10).
    if (record.size() < 22) {
        log_dropped_record(record, "short");
        return;
    }
    // Reads n characters without a bounds check of its own; the length test above covers the
    // highest index, 21. The two separators are not looked at.
    auto digits = [&](size_t at, size_t n, uint32_t& value) {
        value = 0;
        for (size_t i = at; i < at + n; ++i) {
            const unsigned char c = static_cast<unsigned char>(record[i]);
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<uint32_t>(c - '0');  // wraps: ten digits give back 32 bits
        }
        return true;
    };
    uint32_t tick_field = 0, player_field = 0, value = 0;
    if (!digits(0, 6, tick_field) || !digits(7, 4, player_field) || !digits(12, 10, value)) {
        log_dropped_record(record, "malformed");
        return;
    }
    // The six digits are the tick modulo 1,000,000: the record's tick is the latest one not
    // after the current tick that ends in them.
    const int32_t tick = game_tick - static_cast<int32_t>(
                                         ((static_cast<int64_t>(game_tick) - tick_field) % 1000000 + 1000000) % 1000000);
    const int32_t player = static_cast<int32_t>(player_field);
    if (player >= sync_players) {
        log_dropped_record(record, "player");
        return;
    }
    if (!sender_may_report_for_player(sender_player, player)) return;  // logged there
    // A field above game_tick early in a game comes out negative: at tick 10, field 25 gives
    // -999,975. Demanding a later tick than the last drops duplicates, and keeps a player from
    // reopening a record that was already settled with his value.
    if (tick < 0 || tick % sync_interval != sync_phase ||
        tick <= sync_last_tick[static_cast<size_t>(player)]) {
        log_dropped_record(record, "tick");
        return;
    }
    sync_last_tick[static_cast<size_t>(player)] = tick;

    tsyncrecord* r = sync_records;
    while (r && r->tick != tick) r = r->next;
    if (!r) {
        r = new tsyncrecord;
        r->tick = tick;
        r->next = sync_records;
        sync_records = r;
    }
    r->received[static_cast<size_t>(player)] = 1;
    r->values[static_cast<size_t>(player)] = static_cast<int32_t>(value);
    // Must stay last: r may have been freed when this returns.
    evaluate_sync_record(r);
}

// Compares every received value with that of the lowest active slot. With values 5, 6 and one
// still to come the record stays open despite the difference; once the third arrives it is lost.
// Slots of inactive players count neither as missing nor as different.
void evaluate_sync_record(tsyncrecord* r) {
    bool waiting = false, failure = false, mismatch = false, have_reference = false;
    int32_t reference = 0;
    for (int32_t p = 0; p < sync_players; ++p) {
        if (!player_active(p)) continue;
        if (!r->received[static_cast<size_t>(p)]) {
            if (r->tick + sync_overdue_ticks < game_tick) {
                failure = true;
            } else {
                waiting = true;
            }
            continue;
        }
        const int32_t v = r->values[static_cast<size_t>(p)];
        if (!have_reference) {
            reference = v;
            have_reference = true;
        } else if (v != reference) {
            mismatch = true;
        }
    }
    if (failure || (mismatch && !waiting)) {
        {
            // The inner scope ends before sync_loss is set, so the log switches are forced only
            // for these two calls. The state is logged first so that the dump ends with the world
            // as it is now.
            tforcedlogging forced;
            log_sync_state();
            dump_sync_log();
        }
        sync_loss = r;
    } else if (!waiting) {
        free_record(r);
    }
}

void check_out_of_sync() {
    if (!multiplayer || !sync_loss) return;
    if (!sync_log_dumped) dump_sync_log();
    // A loss at tick 45 is voted on from tick 146; one found because a player was overdue is
    // already past the delay.
    if (game_tick <= sync_loss->tick + sync_vote_delay) return;
    int32_t best_count = 0, best_value = 0;
    for (int32_t p = 0; p < sync_players; ++p) {
        if (!player_active(p)) continue;
        const int32_t v = sync_loss->values[static_cast<size_t>(p)];
        int32_t count = 0;
        for (int32_t q = 0; q < sync_players; ++q) {
            if (player_active(q) && sync_loss->values[static_cast<size_t>(q)] == v) ++count;
        }
        // Strictly greater, so a tie goes to the value of the lowest slot: 7, 7, 9, 9 elects 7,
        // and with two players who differ the first one's value wins.
        if (count > best_count) {
            best_count = count;
            best_value = v;
        }
    }
    const int32_t own = local_player();
    // best_count is 0 when no player is active; the local world then does not count as confirmed.
    // The slot is range-checked before it is used as an index.
    if (best_count > 0 && own >= 0 && own < sync_players && best_value == sync_loss->values[static_cast<size_t>(own)]) {
        // The local world counts as correct; the settled record goes.
        free_record(sync_loss);
        // Clearing both lets handle_sync_record accept strings again and the next loss be dumped
        // anew.
        sync_loss = nullptr;
        sync_log_dumped = false;
        return;
    }
    // sync_loss stays set on this path, so a later call may come here again; finalising the old
    // value first keeps the result a single 10 instead of a growing list.
    finalize_var(mission_result.v);
    tzuvelistitem* tail = nullptr;
    list_append_int(mission_result.v, tail, 10);
}

}  // namespace vnta
