// Built-ins of the mission's dialogue: spoken lines (Say and its variants, SayEffect), questions
// (Query, SelectiveQuery, BuildQuery, Msg), medals (AddMedal, GiveMedals), the end of the mission
// (YouWin and the others) and MultiplayerSideAlive. The texts come from the mission's text list,
// where a line "$ id" heads a spoken line, "? id" a question with its answers, "* id" a medal's
// texts and "^ id" a mission-result title; identifiers are compared without regard to case.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "platform/dialogs.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "script/builtin_families.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_presentation.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/side_statistics.hpp"
#include "sim/value_previews.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

const std::u16string& text_line(int32_t i) { return mission_texts.GetString(i); }
bool has_line(int32_t i) { return i >= 0 && i < mission_texts.Count(); }

// The line with its first two characters (a prefix) dropped.
std::u16string without_prefix(const std::u16string& line) { return line.size() > 2 ? line.substr(2) : std::u16string(); }

// The first line equal to marker + identifier, without regard to case; -1 when none.
int32_t find_entry(std::u16string_view marker, std::string_view identifier) {
    return mission_texts.IndexOfText(std::u16string(marker) + platform::ansi_to_wide(identifier));
}

void log_line(pjednotka unit, const std::u16string& text, uint8_t kind, uint8_t jump) {
    add_dialog_log_line(unit, text, kind, jump, 0, 0);
}

constexpr uint8_t log_kind_text = 0;  // spoken lines, script texts and separators
constexpr uint8_t log_kind_question = 8;
constexpr uint8_t log_kind_answer = 9;
constexpr uint8_t log_kind_chosen = 10;
constexpr uint8_t log_jump_speaker = 1;
constexpr uint8_t log_jump_none = 4;

// ---- Spoken lines ----

// The dialogue sound of a spoken line: the campaign folder, the two-digit mission number twice
// and the identifier without its first character ("Am\03\03_1a" for "D1a"). Empty for a campaign
// without a folder name, or when the identifier would lead out of the dialogue folders.
std::string dialogue_sound_name(std::string_view identifier) {
    if (mission_campaign >= camp_names.size()) return {};
    char number[8];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(mission_number));
    const std::string name = std::string(camp_names[mission_campaign]) + "\\" + number + "\\" + number + "_" +
                             std::string(identifier.empty() ? identifier : identifier.substr(1));
    return platform::is_plain_relative_name(name) ? name : std::string();
}

int32_t say_line(int32_t speaker, std::string_view identifier, bool radio, bool forced) {
    if (speaker == 0) return -1;
    pjednotka person = nullptr;
    if (speaker > 0) {
        person = unit_by_id(speaker);
        if (!person || person->kind != kind_person) return -1;
        if (!forced && (person->stun_ticks > 0 || (person->hp <= 250 && !stim_keeps_up(person)))) return -1;
    }
    const int32_t at = find_entry(u"$ ", identifier);
    if (at < 0 || !has_line(at + 1)) return -1;
    const std::u16string spoken = without_prefix(text_line(at + 1));
    int32_t h = -1;
    if (!dialogue_skipped) {
        const std::string sound = dialogue_sound_name(identifier);
        const ZuvePresentationHooks& hooks = zuve_presentation_hooks;
        if (radio && !sound.empty() && hooks.play_radio_click) hooks.play_radio_click(sound);
        if (!person) {
            if (!sound.empty() && hooks.play_dialog_sound) hooks.play_dialog_sound(sound);
        } else {
            // A script's line keeps the exclamations silent while it plays.
            h = hooks.speak_line ? hooks.speak_line(person, sound, spoken, radio, true) : 0;
        }
    }
    if (person) {
        log_line(nullptr, std::u16string(), log_kind_text, log_jump_none);
        log_line(person, localize_person_name(platform::ansi_to_wide(person->name)) + u": " + clean_speech_text(spoken),
                 log_kind_text, log_jump_speaker);
    }
    return h;
}

void say(tzuvevalue& result, const ZuveArguments& args, bool radio, bool forced) {
    const int32_t unit = args.i(1);
    if (unit <= 0) {
        set_var_bool(result, false);
        return;
    }
    const int32_t h = say_line(unit, args.s(2), radio, forced);
    set_var_bool(result, h >= 0);
    if (h >= 0 && args.thread->sync) {
        args.thread->wait_kind = 3;
        args.thread->wait_counter = 5;
        args.thread->wait_object = h;
    }
}

// The face and name options change nothing: the variants differ only in radio and forced.
void builtin_say(tzuvevalue& r, const ZuveArguments& a) { say(r, a, false, false); }
void builtin_force_say(tzuvevalue& r, const ZuveArguments& a) { say(r, a, false, true); }
void builtin_say_radio(tzuvevalue& r, const ZuveArguments& a) { say(r, a, true, false); }

void builtin_say_effect(tzuvevalue& result, const ZuveArguments& args) {
    say_line(-1, args.s(1), false, false);
    set_var_bool(result, false);
}

// ---- Questions ----

struct tanswer {
    std::u16string text;
    int32_t number;  // 1-based in the full list
};

// Asks question `identifier`, offering the answers `shown` picks from the full list; the result
// is the chosen answer's number in the full list, 0 when there is no such question or nothing to
// choose from.
template <typename Shown>
int32_t ask_question(std::string_view identifier, Shown shown) {
    const int32_t at = find_entry(u"? ", identifier);
    if (at < 0) return 0;
    const std::u16string question = has_line(at + 1) ? text_line(at + 1) : std::u16string();
    std::vector<tanswer> answers;
    int32_t number = 0;
    for (int32_t i = at + 2; has_line(i) && (text_line(i).empty() || text_line(i)[0] != u'?'); ++i) {
        ++number;
        if (shown(number)) answers.push_back({without_prefix(text_line(i)), number});
    }
    int32_t chosen = -1;
    if (!answers.empty()) {
        std::vector<std::u16string> texts;
        texts.reserve(answers.size());
        for (const tanswer& a : answers) texts.push_back(a.text);
        chosen = platform::ask_query(question, u"Query", texts, 0);
        // A dialog closed without a choice counts as the first answer.
        if (chosen < 0 || chosen >= static_cast<int32_t>(answers.size())) chosen = 0;
    }
    log_line(nullptr, std::u16string(46, u'-'), log_kind_text, log_jump_none);
    log_line(nullptr, question, log_kind_question, 0);
    for (size_t k = 0; k < answers.size(); ++k) {
        const bool is_chosen = static_cast<int32_t>(k) == chosen;
        log_line(nullptr, (is_chosen ? u" * " : u" - ") + answers[k].text, is_chosen ? log_kind_chosen : log_kind_answer, 0);
    }
    return chosen < 0 ? 0 : answers[static_cast<size_t>(chosen)].number;
}

void builtin_query(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, ask_question(args.s(1), [](int32_t) { return true; }));
}

void builtin_selective_query(tzuvevalue& result, const ZuveArguments& args) {
    const tzuvelistitem* listed = args.l(2);
    set_var_int(result, ask_question(args.s(1), [listed](int32_t number) {
                    for (const tzuvelistitem* e = listed; e; e = e->next)
                        if (get_var_int(e->value) == number) return true;
                    return false;
                }));
}

void builtin_build_query(tzuvevalue&, const ZuveArguments&) {}
void builtin_msg(tzuvevalue& result, const ZuveArguments&) { set_var_int(result, 1); }

// ---- Medals ----

void append_medal(tzuvevalue& list, const std::string& identifier, int32_t variant) {
    make_var_list(list);
    ZuveValueHolder pair;
    set_var_empty_list(pair.v);
    tzuvelistitem* tail = nullptr;
    ZuveValueHolder name;
    set_var_text(name.v, identifier);
    list_append_copy(pair.v, tail, name.v);
    list_append_int(pair.v, tail, variant);
    tail = nullptr;
    list_append_copy(list, tail, pair.v);
}

void builtin_add_medal(tzuvevalue&, const ZuveArguments& args) {
    const int32_t v = args.i(2) == 0 ? -1 : args.i(2);
    if (v > 0) append_medal(gained_medals.v, args.s(1), v);
    else append_medal(missing_medals.v, args.s(1), v == INT32_MIN ? INT32_MAX : -v);
}

// The text of the v-th line beginning with `marker` after medal m's "* " line (from the top of
// the list when there is none). An empty line, or the end of the list, stands for a line that
// reads the marker and " Bad identifier in ZUVE" and counts as the wanted one.
std::u16string medal_text(const std::string& m, int32_t v, char16_t marker) {
    const int32_t at = find_entry(u"* ", platform::ascii_upper(m));
    for (int32_t i = at + 1;; ++i) {
        std::u16string line = has_line(i) ? text_line(i) : std::u16string();
        if (line.empty()) {
            line = std::u16string(1, marker) + u" Bad identifier in ZUVE";
            v = 1;
        }
        if (line[0] != marker || --v != 0) continue;
        line.erase(0, 1);
        if (!line.empty() && line[0] == u' ') line.erase(0, 1);
        return line;
    }
}

void add_medal_lines(TMissionResult& r, const tzuvevalue& list, char16_t marker) {
    if (list.type != zuve_list) return;
    for (const tzuvelistitem* e = list.payload.first; e && r.count < 4; e = e->next) {
        std::string m;
        int32_t v = 1;
        if (e->value.type == zuve_list) {
            const tzuvelistitem* first = e->value.payload.first;
            if (first) m = var_to_text(first->value);
            if (first && first->next) v = get_var_int(first->next->value);
        } else {
            m = var_to_text(e->value);
        }
        r.lines[static_cast<size_t>(r.count++)] = {marker == u'+', medal_text(m, v, marker)};
    }
}

void builtin_give_medals(tzuvevalue&, const ZuveArguments& args) {
    TMissionResult r;
    const int32_t title = find_entry(u"^ ", args.s(1)) + 1;
    if (has_line(title)) r.title = text_line(title);
    add_medal_lines(r, gained_medals.v, u'+');
    add_medal_lines(r, missing_medals.v, u'-');
    r.lines[3] = {!saved_and_loaded, get_lang_text(saved_and_loaded ? 489 : 490)};
    r.count = 4;
    if (zuve_presentation_hooks.stop_all_sounds) zuve_presentation_hooks.stop_all_sounds();
    music_class = 4;
    if (presentation_hooks.update_music) presentation_hooks.update_music(true);
    if (zuve_presentation_hooks.show_victory_screen) zuve_presentation_hooks.show_victory_screen(r);
}

// ---- Mission end ----

void set_mission_result(int32_t code, std::string_view text) {
    finalize_var(mission_result.v);
    set_var_empty_list(mission_result.v);
    tzuvelistitem* tail = nullptr;
    list_append_int(mission_result.v, tail, code);
    ZuveValueHolder t;
    set_var_text(t.v, text);
    list_append_copy(mission_result.v, tail, t.v);
}

void builtin_you_win(tzuvevalue&, const ZuveArguments&) { set_mission_result(1, ""); }
void builtin_you_lost(tzuvevalue&, const ZuveArguments& args) { set_mission_result(-1, args.s(1)); }
void builtin_extraordinary(tzuvevalue&, const ZuveArguments&) { set_mission_result(2, ""); }
void builtin_you_win_multiplayer(tzuvevalue&, const ZuveArguments&) { set_mission_result(11, ""); }
void builtin_you_lost_multiplayer(tzuvevalue&, const ZuveArguments&) { set_mission_result(10, ""); }

// Whether one of the player slots the game's definition gives side s is still present.
void builtin_multiplayer_side_alive(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t s = args.i(1);
    bool alive = false;
    if (s >= 1 && s <= 8) {
        const tmulticolour& side = MultiDef.Colors[static_cast<size_t>(s)];
        const int32_t n = std::clamp(side.player_count, 0, multi_max_players);
        for (int32_t k = 0; k < n && !alive; ++k) {
            const int32_t p = side.players[static_cast<size_t>(k)];
            alive = p >= 0 && p < multi_max_players && MultiDef.players[static_cast<size_t>(p)].present != 0;
        }
    }
    set_var_bool(result, alive);
}

}  // namespace

void install_speech_builtins(ZuveBuiltinBodies& bodies) {
    bodies[88] = builtin_say;        // Say
    bodies[89] = builtin_say;        // SayNoFace
    bodies[90] = builtin_say;        // SayNoName
    bodies[91] = builtin_force_say;  // ForceSay
    bodies[92] = builtin_force_say;  // ForceSayNoName
    bodies[93] = builtin_force_say;  // ForceSayNoFace
    bodies[94] = builtin_say_radio;  // SayRadio
    bodies[95] = builtin_say_radio;  // SayRadioNoName
    bodies[96] = builtin_say_effect;
    bodies[97] = builtin_query;
    bodies[98] = builtin_selective_query;
    bodies[99] = builtin_build_query;
    bodies[100] = builtin_msg;
    bodies[101] = builtin_add_medal;
    bodies[102] = builtin_give_medals;
    bodies[103] = builtin_you_win;
    bodies[104] = builtin_you_lost;
    bodies[105] = builtin_extraordinary;
    bodies[106] = builtin_you_win_multiplayer;
    bodies[107] = builtin_you_lost_multiplayer;
    bodies[108] = builtin_multiplayer_side_alive;
}

void install_script_dialog_log() {
    dialog_log_text_hook = [](const std::string& text, int32_t kind, int32_t jump) {
        add_dialog_log_line(nullptr, platform::ansi_to_wide(text), static_cast<uint8_t>(kind), static_cast<uint8_t>(jump), 0, 0);
    };
}

}  // namespace vnta
