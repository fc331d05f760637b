// Unit information texts: number forms, panel rows, lines, status icons, queues and the speech
// subtitle with its face animation.
#include <gtest/gtest.h>

#include <string>

#include "base/language_texts.hpp"
#include "base/random_streams.hpp"
#include "gfx/effect_options.hpp"
#include "platform/text_encoding.hpp"
#include "sim/game_session.hpp"
#include "world/task_list.hpp"
#include "sim/unit_info_texts.hpp"
#include "support/test_world.hpp"
#include "world/def_sides.hpp"
#include "world/def_techs.hpp"
#include "world/def_texts.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// Index into the vehicle weapon table. The constructor below fills this slot, and vehicles,
// turrets and bunkers alike mount it, so their weapon rows all start from a base of 100.
constexpr uint8_t test_weapon = 20;

// Labels read "T" and their number; upgrades and texts are restored afterwards.
struct Fixture {
    // w is declared before saved_upgrades, so the world is built before the copy is taken, and the
    // copy is complete before the body writes to the table. Moving the copy into the body after
    // those writes would save the changed values.
    Fixture() : saved_upgrades(def_upgrades) {
        // Overriding the labels frees the expected rows from the installed language; a wrong label
        // then shows up as a wrong number.
        for (int32_t n = 311; n <= 396; ++n) lang_overrides.items.push_back({n, u"T" + platform::ansi_to_wide(std::to_string(n))});
        tdefclass& soldier = def_human.classes[class_soldier];
        soldier.attack_count = 1;
        soldier.attacks[1].max_range = 4;
        // Entry 0 is padding: attack values are indexed from 1, and person rows 3, 4 and 5 show
        // 50, 30 and 20.
        soldier.attacks[1].eff = {0, 50, 30, 20};
        soldier.speed_bonus = 2;
        // The text is an index into def_bonus_texts, whose entry 3 becomes the label "Quick",
        // while the bonus of 2 is what the row adds.
        soldier.speed_bonus_text = 3;
        def_bonus_texts[3] = u"Quick";
        tdefweapon& weapon = def_vehicles.weapons[test_weapon];
        weapon.has_attack = true;
        weapon.attack.max_range = 6;
        weapon.attack.eff = {0, 100, 100, 100};
        def_vehicles.chassis[1].speed = 20;
        def_vehicles.chassis[1].defence = 8;
        def_upgrades[10].levels[0] = 100;  // persons attack vehicles and buildings at full value
    }
    // Putting the whole upgrade table back also undoes what a test writes after construction, such
    // as the engine percentage. The override list is emptied entirely, not just of the entries
    // added here.
    ~Fixture() {
        lang_overrides.items.clear();
        def_upgrades = saved_upgrades;
        def_bonus_texts[3].clear();
    }
    TestWorld w;
    std::array<tdefupgrade, def_upgrades_last + 1> saved_upgrades;
};

TEST(UnitInfoTexts, NumberForms) {
    EXPECT_EQ(signed_number_text(0), u"+0");
    EXPECT_EQ(signed_number_text(12), u"+12");
    EXPECT_EQ(signed_number_text(-3), u"-3");
    EXPECT_EQ(signed_term_text(0), u" + 0");
    EXPECT_EQ(signed_term_text(-3), u" - 3");
    // The percentage is the factor's change from 1, rounded to a whole number and always signed:
    // 0.97 gives -3%, and an unchanged 1.0 still gives +0%. 1.085 lies at the half and must show
    // +8%, so a change of rounding method can break this case.
    struct Case {
        double x;
        std::u16string value;
    } cases[] = {{0.97, u"-3%"}, {1.0, u"+0%"}, {1.085, u"+8%"}, {1.5, u"+50%"}, {0.2, u"-80%"}};
    for (const Case& c : cases) {
        tinforow row;
        set_info_row_percent(row, u"L", c.x);
        EXPECT_EQ(row, (tinforow{u"L", c.value})) << c.x;
    }
}

TEST(UnitInfoTexts, ColourCodes) {
    // The top byte, 0x12 here, is dropped; only the lower 24 bits become digits.
    EXPECT_EQ(colour_code(0x12ABCDEF), "^ABCDEF") << "blue digits first for 0x00BBGGRR";
    // Leading zeros stay, so a code is the caret and six digits, seven characters in all. The
    // subtitle test relies on that length.
    EXPECT_EQ(colour_code(0x0000000A), "^00000A");
    // Side numbers outside the table, above or below, give white.
    EXPECT_EQ(side_colour_code(9), "^FFFFFF");
    EXPECT_EQ(side_colour_code(-1), "^FFFFFF");
    // No Fixture is used here, so the test itself puts the side's colour back.
    const int32_t saved = def_sides.sides[2].light_minimap_color;
    def_sides.sides[2].light_minimap_color = 0x00102030;
    EXPECT_EQ(side_colour_code(2), "^102030");
    def_sides.sides[2].light_minimap_color = saved;
}

TEST(UnitInfoTexts, PersonRows) {
    Fixture f;
    pjednotka p = f.w.person(5, 5, 1, class_soldier);
    // Indexed from 1: the 13 in entry 2 feeds row 1, and the 11 in entry 1 feeds row 2.
    p->attributes = {0, 11, 13};
    p->skills[1] = 4;  // effective 8 for a soldier
    // Runs after the attributes and skills are written, so that the derived values come from them.
    // The totals then follow: 13 + 2 = 15, 11 * 1.3686 = 15.06 shown as 15, 50 * 1.8509 = 92.5
    // shown as 93, and 30 * 1.8509 = 55.5 shown as 56.
    update_human_stats(p);
    // F104(8) = 1.3686, F108(8) = 1.8509
    const tinforow expected[5][4] = {
        {{u"T311", u"13"}, {u"Quick", u"+2"}, {}, {u"T312", u"15"}},
        {{u"T313", u"11"}, {u"T314 8", u"+37%"}, {}, {u"T315", u"15"}},
        {{u"T316", u"50"}, {u"T317 2x4", u"+85%"}, {}, {u"T350", u"93"}},
        {{u"T316", u"30"}, {u"T317 2x4", u"+85%"}, {}, {u"T351", u"56"}},
        {{u"T316", u"20"}, {u"T317 2x4", u"+85%"}, {}, {u"T352", u"37"}},
    };
    // The function counts rows and columns from 1, the table of expected values from 0.
    for (int32_t row = 1; row <= 5; ++row) {
        for (int32_t col = 1; col <= 4; ++col) {
            EXPECT_EQ(human_info_row(p, row, col), expected[row - 1][col - 1]) << "row " << row << " column " << col;
        }
    }
    // A row past the last one gives an empty row, just as an unknown header kind further down
    // gives question marks.
    EXPECT_EQ(human_info_row(p, 6, 1), tinforow{});
    EXPECT_EQ(unit_info_header_text(p, 1), u"T311 13, Quick");
    EXPECT_EQ(unit_info_header_text(p, 2), u"T313 11, T314 +8");
    EXPECT_EQ(unit_info_header_text(p, 4), u"T318 +8");
    EXPECT_EQ(unit_info_header_text(p, 9), u"???");
    EXPECT_EQ(unit_info_value_text(p), u"T312: 13 + 2");
    // The second term is the total less the base, not a stored bonus: 15 - 11 = 4 here, and 56 -
    // 30 = 26 for the attack text below.
    EXPECT_EQ(unit_info_line_text(p), u"T315: 11 + 4");
    EXPECT_EQ(human_attack_text(p, 2), u"T351: 30 + 26");
    EXPECT_EQ(human_name_text(p), u"T353") << "a person without a name";
    p->name = "Ann Lee";
    EXPECT_EQ(human_name_text(p), u"Ann Lee");

    // Skill rows: level, shown experience and next threshold, and the limit mark.
    p->limits[1] = 0;
    // The skill row shows the raw level 4, whereas the header above shows the effective 8.
    EXPECT_EQ(human_skill_info_row(p, 1, 1), (tinforow{u"T318", u"4"}));
    // Skill 1 at level 4 is past its limit of 0 and gets the mark; skill 2, whose limit was not
    // lowered, gets none.
    EXPECT_EQ(human_skill_info_row(p, 1, 4), (tinforow{u"T396", u""}));
    EXPECT_EQ(human_skill_info_row(p, 2, 4), tinforow{});
    EXPECT_EQ(human_skill_info_row(p, 2, 2).label, u"T322:");
    p->skills[2] = 10;
    EXPECT_EQ(human_skill_info_row(p, 2, 3), tinforow{}) << "no next level above 10";
}

TEST(UnitInfoTexts, TheEnginePercentageMovesTheCrewFactor) {
    for (const int32_t engine_percent : {100, 120}) {
        // Built anew on each pass, so the engine percentage of the pass before is already undone
        // when the next one is set.
        Fixture f;
        def_upgrades[5].levels[0] = engine_percent;
        pjednotka v = f.w.vehicle(10, 10, 0, 1, {.weapon = test_weapon});
        pjednotka d = f.w.driver_for(v, class_mechanic);
        d->skills[3] = 2;  // effective 4: F102(4) = 1.0824, F106(4) = 1.2625
        update_vehicle_stats(v);
        const tinforow crew_speed{u"T327 2x2", u"+8%"};
        const tinforow crew_armour{u"T327 2x2", u"+26%"};
        if (engine_percent == 100) {
            // At 100 percent the engine adds nothing and gets no cell, so the crew factor moves up
            // into column 2 and column 3 stays empty.
            EXPECT_EQ(vehicle_info_row(v, 1, 2), crew_speed);
            EXPECT_EQ(vehicle_info_row(v, 1, 3), tinforow{});
        } else {
            // 120 percent of the chassis speed 20 is 24, shown as an absolute +4; this cell takes
            // column 2 and pushes the crew factor to column 3.
            EXPECT_EQ(vehicle_info_row(v, 1, 2), (tinforow{u"T337", u"+4"}));
            EXPECT_EQ(vehicle_info_row(v, 1, 3), crew_speed);
        }
        EXPECT_EQ(vehicle_info_row(v, 1, 1), (tinforow{u"T333", u"20"}));
        EXPECT_EQ(vehicle_info_row(v, 1, 4), (tinforow{u"T334", platform::ansi_to_wide(std::to_string(vehicle_speed(v)))}));
        EXPECT_EQ(vehicle_info_row(v, 2, 2), crew_armour) << "no special wheels: the armour crew factor in column 2";
        EXPECT_EQ(vehicle_info_row(v, 2, 3), tinforow{});
        EXPECT_EQ(vehicle_info_row(v, 3, 1), (tinforow{u"T336", u"100"}));
        // The weapon row uses the same crew factor as the armour row, F106, not the F102 of the
        // speed row.
        EXPECT_EQ(vehicle_info_row(v, 3, 2), crew_armour);
        EXPECT_EQ(vehicle_info_row(v, 3, 3), tinforow{});
        EXPECT_EQ(vehicle_crew_text(v), u"T346 +4");
        EXPECT_EQ(control_mode_text(v), u"T340");
        // The expected bonus is computed from vehicle_attack_strength, so this checks that text
        // and strength agree, not the strength itself.
        EXPECT_EQ(vehicle_attack_text(v, 1), u"T350: 100 + " + platform::ansi_to_wide(std::to_string(vehicle_attack_strength(v, 1) - 100)));
    }
}

TEST(UnitInfoTexts, BunkerAndTurretRows) {
    Fixture f;
    pjednotka turret = f.w.building(10, 10, 0, 1, b_turret);
    turret->turret_weapon = test_weapon;
    pjednotka bunker = f.w.building(20, 10, 0, 1, b_bunker);
    bunker->turret_weapon = test_weapon;
    EXPECT_EQ(building_info_row(turret, 1, 1), tinforow{});
    EXPECT_EQ(building_info_row(turret, 3, 1), (tinforow{u"T336", u"100"}));
    // A turret has no crew, so its second column holds another label with level 0 and +0%, where
    // the bunker shows its crew.
    EXPECT_EQ(building_info_row(turret, 3, 2), (tinforow{u"T331 0", u"+0%"}));
    EXPECT_EQ(building_info_row(bunker, 4, 2), tinforow{}) << "an empty bunker has no crew row";
    pjednotka soldier = f.w.occupant_for(bunker, class_soldier);
    soldier->skills[1] = 1;  // effective 2: F106(2) = 1.1236
    EXPECT_EQ(building_info_row(bunker, 4, 2), (tinforow{u"T326 2x1", u"+12%"}));
    EXPECT_EQ(building_info_row(bunker, 5, 4).label, u"T352");
    // The occupant has no name, so the label T353 stands in for it; the brackets hold the
    // effective level 2, not the raw 1.
    EXPECT_EQ(building_crew_text(bunker), u"T353 (2)");
    EXPECT_EQ(turret_weapon_name_text(f.w.building(30, 10, 0, 1, b_turret)), u"T357");
}

TEST(UnitInfoTexts, StatusIcons) {
    Fixture f;
    struct Case {
        const char* what;
        pjednotka unit;
        // The two icon slots, in order; -1 means that the slot is empty.
        std::pair<int32_t, int32_t> icons;
    };
    pjednotka building = f.w.building(10, 10, 0, 1, b_factory);
    building->action = 18;
    pjednotka paused = f.w.building(20, 10, 0, 1, b_factory);
    paused->action = 30;
    pjednotka low = f.w.building(30, 10, 0, 1, b_factory);
    // Same action as the paused factory, so only the power flag differs: the pause icon 10 moves
    // from the second slot to the first, and icon 6 takes the second.
    low->action = 30;
    low->low_power_flag = 1;
    pjednotka bunker = f.w.building(10, 20, 0, 1, b_bunker);
    pjednotka empty_vehicle = f.w.vehicle(20, 20, 0, 1);
    empty_vehicle->out_of_fuel = 1;
    pjednotka remote = f.w.vehicle(24, 20, 0, 1, {.control = control_remote});
    pjednotka inside = f.w.occupant_for(f.w.building(30, 20, 0, 1, b_barracks));
    inside->idle_ticks = 0;
    const Case cases[] = {
        {"under construction", building, {-1, -1}},
        {"paused", paused, {-1, 10}},
        {"paused without power", low, {10, 6}},
        {"empty bunker without weapon", bunker, {5, 4}},
        {"empty manual vehicle without fuel", empty_vehicle, {7, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(unit_status_icons(c.unit), c.icons) << c.what;
    EXPECT_EQ(unit_status_icons(inside).second, 2) << "a person inside a building";
    EXPECT_EQ(unit_status_icons(remote).second, 8) << "a remote vehicle without operator";
}

TEST(UnitInfoTexts, QueuesListTenAtMost) {
    Fixture f;
    pjednotka factory = f.w.building(10, 10, 0, 1, b_factory);
    factory->action = 23;
    // Entry 0 is not part of the item; entries 1 to 4 become the first line of the queue while the
    // factory produces.
    factory->construct = {0, 1, 2, 3, 4};
    for (int32_t i = 0; i < 12; ++i) {
        ttasknode* t = append_task(factory, 0);
        t->letter = 'j';
        // Each parameter packs two values, the low byte first: for i = 0, 5 + 6 * 256 = 1541
        // unpacks to 5 and 6.
        t->param1 = (5 + i) + 6 * 256;
        t->param2 = 7 + 8 * 256;
    }
    append_task(factory, 0)->letter = 'k';
    const tproductionqueue q = production_queue(factory);
    EXPECT_EQ(q.count, 10);
    EXPECT_EQ(q.entries[0], (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(q.entries[1], (std::array<int32_t, 4>{5, 6, 7, 8}));
    // The item in production takes entry 0, so entry 9 is the ninth task, i = 8, with 5 + 8 = 13.
    // The remaining tasks are cut off by the limit of ten.
    EXPECT_EQ(q.entries[9], (std::array<int32_t, 4>{13, 6, 7, 8}));
    factory->action = 0;
    EXPECT_EQ(production_queue(factory).entries[0], (std::array<int32_t, 4>{5, 6, 7, 8})) << "not producing: tasks only";

    pjednotka lab = f.w.building(20, 10, 0, 1, b_lab);
    lab->action = 30;
    lab->research = 7;
    append_task(lab, 0)->letter = 'i';
    // The list was empty before, so its head is the task just appended.
    lab->tasks->param1 = 9;
    // With action 30 the current research still leads the list, ahead of the queued one.
    const tresearchqueue r = research_queue(lab);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.techs[0], 7);
    EXPECT_EQ(r.techs[1], 9);
}

struct Speech {
    static inline bool playing = true;
    static bool is_playing(int32_t) { return playing; }
    static inline int64_t now = 0;
};

TEST(SpeechSubtitle, NamesTextAndAFaceThatFollowsStream19) {
    Fixture f;
    const auto saved_clock = session_clock_ms;
    session_clock_ms = [] { return Speech::now; };
    speech_playing_hook = &Speech::is_playing;
    pjednotka p = f.w.person(5, 5, 2, class_soldier);
    p->name = "Ann";
    speech_sound = 4;
    speech_speaker = p->id;
    speech_text = u"Hello";
    effect_options[eo_subtitles] = true;

    // Resets the stream, the face and the time of its last change, so that a run depends on its
    // seed alone. Without this the second run would start from the face the first one left.
    auto run = [](uint32_t seed) {
        set_random_stream_seed(19, static_cast<int32_t>(seed));
        face_state_a = face_state_b = 0;
        face_mouth = 1;
        face_changed_at = 0;
        std::vector<std::array<int32_t, 3>> faces;
        for (int32_t frame = 0; frame < 200; ++frame) {
            // The clock is set before the update that reads it; 200 frames of 45 ms cover about
            // nine seconds.
            Speech::now = frame * 45;
            update_speech_subtitle();
            faces.push_back({face_state_a, face_state_b, face_mouth});
        }
        return faces;
    };
    const auto first = run(12345);
    EXPECT_EQ(run(12345), first);
    EXPECT_NE(run(777), first);
    // Skips the seven characters of the colour code. The colon belongs to the form with a subtitle
    // text; with subtitles off the name stands alone.
    EXPECT_EQ(subtitle_name.substr(7), u"Ann:");
    EXPECT_EQ(subtitle_text, u"Hello");
    EXPECT_EQ(speaking_unit, p->id);

    effect_options[eo_subtitles] = false;
    update_speech_subtitle();
    EXPECT_EQ(subtitle_name.substr(7), u"Ann");
    EXPECT_TRUE(subtitle_text.empty());
    p->name = " ";
    update_speech_subtitle();
    EXPECT_EQ(subtitle_name.substr(7), u"Ann") << "a blank name leaves the line as it was";

    // The next update notices that the sound has ended and clears the speech state: no sound, no
    // name, no speaking unit.
    Speech::playing = false;
    update_speech_subtitle();
    EXPECT_EQ(speech_sound, -1);
    EXPECT_TRUE(subtitle_name.empty());
    EXPECT_EQ(speaking_unit, 0);

    // These are globals that outlive the test, so the hook, the clock and the option are put back
    // for whatever runs next.
    Speech::playing = true;
    effect_options[eo_subtitles] = true;
    speech_playing_hook = nullptr;
    session_clock_ms = saved_clock;
}

}  // namespace
}  // namespace vnta
