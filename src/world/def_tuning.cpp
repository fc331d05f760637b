/*
 * Reads the MICROLOGIC and GAME sections of the definition text into def_micrologic and def_game.
 * Tables drive the work: each row ties a keyword to the address of its first value and to the
 * number of integers that follow it in the text. The section readers take a word, look for its row
 * and let read_values store the numbers straight into the globals. Words and numbers come from one
 * shared source, so a reader must consume its section up to and including the end word.
 */
#include "world/def_tuning.hpp"

#include <string>

#include "platform/text_encoding.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

tmicrologic def_micrologic;
tgamevalues def_game;

namespace {

// The key tables take their addresses through this reference. They point into a global object, so
// the addresses hold for the whole run.
tmicrologic& m = def_micrologic;

const ttuningkey nervousness_keys[] = {
    {"BASE", &m.nervousness.base, 1},
    {"INCR", &m.nervousness.incr, 1},
    {"KOEF_MOVING", &m.nervousness.koef_moving, 1},
    {"KOEF_FREE", &m.nervousness.koef_free, 1},
    {"KOEF_WAITING", &m.nervousness.koef_waiting, 1},
};
const ttuningkey homesickness_keys[] = {
    {"DISTANCE", &m.homesickness.distance, 1},
    {"DELAY", &m.homesickness.delay, 1},
};
const ttuningkey searching_keys[] = {
    {"SUBST_TARGET_COUNT", &m.searching.subst_target_count, 1},
    {"SUBST_TARGET_INCR", &m.searching.subst_target_incr, 1},
    {"MIN_PLAN", &m.searching.min_plan, 1},
    {"MAX_JOB", &m.searching.max_job, 1},
};
const ttuningkey waiting_keys[] = {
    {"CANNOT", &m.waiting.cannot, 1},
    {"SOMEONE", &m.waiting.someone, 1},
    {"ATTACK", &m.waiting.attack, 1},
    {"FOLLOW", &m.waiting.follow, 1},
};
const ttuningkey jobs_registring_keys[] = {
    {"ATTACKER", &m.jobs_registring.attacker, 1},
    {"VICTIM", &m.jobs_registring.victim, 1},
    {"ATT_INCR", &m.jobs_registring.att_incr, 1},
    {"ATT_MAX", &m.jobs_registring.att_max, 1},
    {"LIGHTLY_WOUNDED", &m.jobs_registring.lightly_wounded, 1},
    {"SERIOUSLY_WOUNDED", &m.jobs_registring.seriously_wounded, 1},
    {"DYING", &m.jobs_registring.dying, 1},
    {"WOUND_DECR_INTERVAL", &m.jobs_registring.wound_decr_interval, 1},
    {"LIGHTLY_DAMAGED", &m.jobs_registring.lightly_damaged, 1},
    {"SERIOUSLY_DAMAGED", &m.jobs_registring.seriously_damaged, 1},
    {"BURNING", &m.jobs_registring.burning, 1},
    {"DAMAGE_DECR_INTERVAL", &m.jobs_registring.damage_decr_interval, 1},
    {"LIGHTLY_DESTROYED", &m.jobs_registring.lightly_destroyed, 1},
    {"SERIOUSLY_DESTROYED", &m.jobs_registring.seriously_destroyed, 1},
    {"FALLING", &m.jobs_registring.falling, 1},
    {"DESTROYING_DECR_INTERVAL", &m.jobs_registring.destroying_decr_interval, 1},
};

// Each row views one of the arrays above without owning it, so those arrays need static lifetime.
// A new subsection needs a key array and a row here; the reader itself can stay unchanged.
const tmicrologicsubsection micrologic_table[] = {
    {"NERVOUSNESS", nervousness_keys},
    {"HOMESICKNESS", homesickness_keys},
    {"SEARCHING", searching_keys},
    {"WAITING", waiting_keys},
    {"JOBS_REGISTRING", jobs_registring_keys},
};

tgamevalues& g = def_game;

// Keywords must be written in lower case here, because read_game_section lowers the word before it
// searches. A count must fit its target: mission_exp_limits starts at element 1 and takes 20
// integers, which fill elements 1 to 20 of its 21.
const ttuningkey game_keys[] = {
    {"invisibledelay", &g.invisibledelay, 1},
    {"teleportdelay", &g.teleportdelay, 1},
    {"hackdelay", &g.hackdelay, 1},
    {"contaminatedelay", &g.contaminatedelay, 1},
    {"timelapser_intensity", &g.timelapser_intensity, 1},
    {"timelapser_maxlimit", &g.timelapser_maxlimit, 1},
    {"timelapser_minlimit", &g.timelapser_minlimit, 1},
    {"timeshifting_strength", &g.timeshifting_strength, 1},
    {"timeshifting_duration", &g.timeshifting_duration, 1},
    {"timeshifting_range", &g.timeshifting_range, 1},
    {"timeshifting_minlimit", &g.timeshifting_minlimit, 1},
    {"contamination_duration", &g.contamination_duration, 1},
    {"contamination_range", &g.contamination_range, 1},
    {"contamination_period", &g.contamination_period, 1},
    {"contamination_damage", g.contamination_damage.data(), 3},
    {"contamination_explosiondamage", g.contamination_explosiondamage.data(), 3},
    {"xenoriterocket_range", &g.xenoriterocket_range, 1},
    {"xenoriterocket_ruinrange", &g.xenoriterocket_ruinrange, 1},
    {"xenoriteexplosion_totaldestroyrange", &g.xenoriteexplosion_totaldestroyrange, 1},
    {"xenoriteexplosion_duration", &g.xenoriteexplosion_duration, 1},
    {"xenoriteexplosion_damage", g.xenoriteexplosion_damage.data(), 3},
    {"xenoriteexplosion_contamination_duration", &g.xenoriteexplosion_contamination_duration, 1},
    {"xenoriteexplosion_contamination_range", &g.xenoriteexplosion_contamination_range, 1},
    {"xenoriteexplosion_contamination_period", &g.xenoriteexplosion_contamination_period, 1},
    {"xenoriteexplosion_contamination_damage", g.xenoriteexplosion_contamination_damage.data(), 3},
    {"mission_exp_limits", &g.mission_exp_limits[1], mission_exp_limit_count},
};

const ttuningkey* find_key(std::span<const ttuningkey> keys, std::string_view keyword) {
    // The comparison is exact, so ignoring case is left to the caller.
    for (const ttuningkey& key : keys)
        if (key.keyword == keyword) return &key;
    return nullptr;
}

void read_values(const ttuningkey& key) {
    // Values are stored as they are read, so if reading fails at the third number of a damage, the
    // first two have already been replaced.
    for (int32_t i = 0; i < key.count; ++i) key.values[i] = gameinit_int();
}

void read_micrologic_subsection(const tmicrologicsubsection& subsection) {
    const std::string end = "END_OF_" + std::string(subsection.keyword);
    const std::string context = "MICROLOGIC " + std::string(subsection.keyword);
    for (;;) {
        std::string word = gameinit_word();
        // The end word is tested before the key search because the tables do not hold it; for
        // WAITING it is "END_OF_WAITING".
        if (word == end) return;
        const ttuningkey* key = find_key(subsection.keys, word);
        // The next line dereferences key, so this relies on unexpected_identifier not returning.
        if (!key) unexpected_identifier(word, context);
        read_values(*key);
    }
}

}  // namespace

std::span<const tmicrologicsubsection> micrologic_subsections() { return micrologic_table; }
std::span<const ttuningkey> game_value_keys() { return game_keys; }

void read_micrologic_section() {
    // Subsections may come in any order and may repeat; a later value for the same keyword
    // replaces the earlier one.
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_MICROLOGIC") return;
        const tmicrologicsubsection* found = nullptr;
        for (const tmicrologicsubsection& subsection : micrologic_table)
            if (subsection.keyword == word) found = &subsection;
        if (!found) unexpected_identifier(word, "MICROLOGIC");
        read_micrologic_subsection(*found);
    }
}

void read_game_section() {
    for (;;) {
        // The end word stays as it is: a lower-case NUL is still the end word.
        const std::string word = platform::ascii_lower(gameinit_word());
        // The word is lower case by now, so END_OF_GAME ends the section in any mix of case, while
        // END_OF_MICROLOGIC must match exactly.
        if (word == "end_of_game") return;
        const ttuningkey* key = find_key(game_keys, word);
        if (!key) unexpected_identifier(word, "GAME");
        read_values(*key);
    }
}

}  // namespace vnta
