/*
 * Collects per-side samples and events over a game, and keeps the log of lines shown to the
 * player. Events are added to the last sample of a side's list while its period runs;
 * sample_side_statistics then opens the next sample and fills the one just finished, so figures
 * and events of a period end up together. The dialog log stores each line with a jump code and
 * either a hex or a unit id, which show_dialog_log_entry later turns into a view position.
 * install_dialog_log_hooks connects other parts of the simulation to that log.
 */
#include "sim/side_statistics.hpp"

#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "sim/step_setup.hpp"
#include "sim/value_previews.hpp"
#include "world/bases.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

std::array<std::vector<tstatsample>, 9> side_statistics;
std::array<int32_t, 9> persons_killed_by{};

namespace {

bool valid_side(int32_t side) { return side >= 0 && side <= 8; }

// Wrapping 16-bit sum of the low 16 bits of an amount.
void add_low16(int16_t& sum, int32_t amount) {
    // The sum is kept as an unsigned bit pattern: 30000 plus 10000 is stored as -25536, which
    // reads as 40000 when taken as uint16_t.
    sum = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(sum) + static_cast<uint16_t>(amount)));
}

void count_unit(tstatsample& s, uint8_t kind) {
    switch (kind) {
        case kind_person: ++s.persons; break;
        case kind_vehicle: ++s.vehicles; break;
        case kind_building: ++s.buildings; break;
        default: break;
    }
}

}  // namespace

void clear_side_statistics() {
    for (std::vector<tstatsample>& list : side_statistics) list.clear();
    persons_killed_by.fill(0);
}

void append_stat_sample(int32_t side, tstatsample sample) {
    if (valid_side(side)) side_statistics[static_cast<size_t>(side)].push_back(std::move(sample));
}

void sample_side_statistics(bool first) {
    // Has to come first, because side_shown decides below which sides get a sample.
    update_side_visibility();
    for (size_t s = 0; s < side_statistics.size(); ++s) {
        // With first set, every side gets a sample; afterwards only shown sides do, or one whose
        // list is still empty, so that add_statistics_event has a sample to write to.
        if ((!first && side_shown[s]) || side_statistics[s].empty()) side_statistics[s].emplace_back();
    }
    if (first || your_side > 8) return;
    // The sample that was current until now: position n - 2 of your_side's list. The lists of
    // other sides may be shorter (a side shown only lately); a side without that sample is left.
    const auto at = static_cast<int64_t>(side_statistics[your_side].size()) - 2;
    // With a single sample no period has finished yet, so there is nothing to fill.
    if (at < 0) return;
    // The same index is used for all sides: if your_side has 5 samples the index is 3, and a side
    // with only 2 samples yields null and is skipped.
    auto sample_of = [at](int32_t side) -> tstatsample* {
        if (!valid_side(side) || !side_shown[static_cast<size_t>(side)]) return nullptr;
        std::vector<tstatsample>& list = side_statistics[static_cast<size_t>(side)];
        return at < static_cast<int64_t>(list.size()) ? &list[static_cast<size_t>(at)] : nullptr;
    };
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        if (tstatsample* s = sample_of(u->side)) count_unit(*s, u->kind);
    }
    // Bases are numbered from 1, and several bases of one side add up in the same sample. The
    // counts and stocks are added to what is there, so they rely on the sample starting at 0.
    for (int32_t n = 1; n <= base_count; ++n) {
        const tbase* base = base_by_number(n);
        tstatsample* s = base ? sample_of(base->side) : nullptr;
        if (!s || !base->pool) continue;
        add_low16(s->cans, base->pool->cans);
        add_low16(s->oil, base->pool->oil);
        add_low16(s->xenorium, base->pool->xenorium);
    }
    for (int32_t side = 0; side <= 8; ++side) {
        tstatsample* s = sample_of(side);
        if (!s) continue;
        const tsidestrength st = side_strength(side);
        // Kept as unsigned 16-bit figures (-1 as 65535).
        s->strength_people = static_cast<int16_t>(static_cast<uint16_t>(st.people));
        s->strength_vehicles = static_cast<int16_t>(static_cast<uint16_t>(st.vehicles));
        s->strength_buildings = static_cast<int16_t>(static_cast<uint16_t>(st.buildings));
    }
}

void add_statistics_event(uint8_t kind, int32_t side, int32_t value) {
    if (!valid_side(side)) return;
    std::vector<tstatsample>& list = side_statistics[static_cast<size_t>(side)];
    if (list.empty()) return;
    list.back().events.push_back({kind, static_cast<uint8_t>(value & 0xFF)});
}

void record_unit_loss(pjednotka unit, int32_t killer) {
    if (!unit) return;
    // The change to side 0 has to precede the events below, since add_statistics_event drops a
    // side of -1.
    if (killer == -1) killer = 0;
    if (unit->nation == 0 && unit->side == 0) return;
    if (unit->kind < kind_person || unit->kind > kind_building) return;
    // Relies on the unit kinds and the lost and destroyed event kinds running in the same order:
    // offset 1 gives events 7 and 10, the vehicle pair.
    const auto offset = static_cast<uint8_t>(unit->kind - kind_person);
    add_statistics_event(static_cast<uint8_t>(stat_person_lost + offset), unit->side, killer);
    // A killer outside 0..8 gets no event here and no kill count below, but the loss above is
    // still recorded.
    add_statistics_event(static_cast<uint8_t>(stat_person_destroyed + offset), killer, unit->side);
    if (unit->kind == kind_person && valid_side(killer)) ++persons_killed_by[static_cast<size_t>(killer)];
}

// ---- Dialog log ----

std::vector<TDialogLog> dialog_log;
tdialogloghooks dialog_log_hooks;

void clear_dialog_log() { dialog_log.clear(); }

void add_dialog_log_line(pjednotka unit, const std::u16string& text, uint8_t kind, uint8_t jump, int32_t x, int32_t y) {
    if (unit && unit->side != your_side && kind != 0) return;
    // The passed hex is discarded when a unit is given: x = -1 marks that y holds an id.
    if (unit) {
        x = -1;
        y = unit->id;
    }
    dialog_log.push_back({text, kind, jump, x, y});
}

void add_person_dialog_line(pjednotka person, int32_t text, uint8_t kind) {
    if (!person) return;
    const uint8_t jump = kind == 11 ? 2 : 3;
    add_dialog_log_line(person, get_lang_text(text) + u": " + localize_person_name(platform::ansi_to_wide(person->name)), kind, jump, 0, 0);
}

void show_dialog_log_entry(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(dialog_log.size())) return;
    const TDialogLog& line = dialog_log[static_cast<size_t>(index)];
    if (line.kind == 1 && dialog_log_hooks.show_query) {
        // Only the part after the first colon is shown, including the space that follows it; a
        // line without a colon is shown whole.
        const size_t colon = line.text.find(u':');
        const std::u16string shown = u"\r" + (colon == std::u16string::npos ? line.text : line.text.substr(colon + 1));
        dialog_log_hooks.show_query(shown, {get_lang_text(485)});
    }
    // A unit id read back from a saved log indexes the unit table only within 1..2000.
    auto named_unit = [&line]() -> pjednotka {
        if (line.y < 1 || line.y > max_units) return nullptr;
        const pjednotka u = Jednotky[static_cast<size_t>(line.y)];
        // A unit that has left the map since the line was written has no hex to centre on, so the
        // view stays where it is.
        return u && u->placed ? u : nullptr;
    };
    int32_t col = 0, row = 0;
    bool target = false;
    switch (line.jump) {
        case 1:
        case 3:
            // Both codes use the unit's present hex, not the one it had when the line was logged.
            if (const pjednotka u = named_unit()) {
                col = u->x;
                row = u->y;
                target = true;
                if (line.jump == 3 && dialog_log_hooks.select_only) dialog_log_hooks.select_only(u);
            }
            break;
        case 2:
            if (!hex_outside_map(line.x, line.y)) {
                col = line.x;
                row = line.y;
                target = true;
            }
            break;
        default:
            break;
    }
    if (!target) return;
    int32_t sx = 0, sy = 0;
    hex_screen_xy(col, row, sx, sy);
    // Half the view size is subtracted to bring the hex to the middle; near a map edge this can
    // leave the allowed range, which is why the clamp follows.
    view.x = sx - view.width2 / 2;
    view.y = sy - view.height2 / 2;
    clamp_view_origin();
}

void install_dialog_log_hooks() {
    dialog_log_person_hook = [](pjednotka person, int32_t text, int32_t kind) {
        add_person_dialog_line(person, text, static_cast<uint8_t>(kind));
    };
    // Passes null for the unit so that the line keeps the hex of the fall; with the person given,
    // x and y would become -1 and the id, while jump 2 needs a hex. The side test in
    // add_dialog_log_line does not apply either.
    unit_hooks.log_fallen_person = [](pjednotka person) {
        if (!person) return;
        add_dialog_log_line(nullptr, get_lang_text(385) + u": " + localize_person_name(platform::ansi_to_wide(person->name)), 11, 2,
                            person->x, person->y);
    };
    unit_step_hooks.dialog_log_line = [](int32_t text, int32_t kind, int32_t jump, int32_t col, int32_t row) {
        add_dialog_log_line(nullptr, get_lang_text(text), static_cast<uint8_t>(kind), static_cast<uint8_t>(jump), col, row);
    };
}

}  // namespace vnta
