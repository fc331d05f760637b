// Unit, building and area sounds, the listener, the dialog lines and their titles, against the
// stepped sound system. A request that names a missing file is dropped by the mixing thread, so a
// sound that still plays after a pass was asked for under the right name.
#include <gtest/gtest.h>

#include <functional>

#include "base/language_state.hpp"
#include "sim/base_rules.hpp"
#include "sim/unit_info_texts.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_fixture.hpp"
#include "support/box_area.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"
#include "world/screen_geometry.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

using test::make_wav;

// Fills the definition tables with made-up sound names and supplies files under just the names
// that should be asked for. A wrong name finds nothing, so tests can judge a request by whether
// its sound plays and need not look at samples.
class UnitSounds : public test::SoundTest {
protected:
    void SetUp() override {
        def_vehicles.chassis[2].sound_name = "Truck";
        def_vehicles.engines[1].sound_name = "Diesel";
        def_vehicles.engines[1].sound_cycles = true;
        def_vehicles.weapons[3].sound_name = "Gun";
        // The name "none" stands for having no sound, as the turret case with weapon 4 shows.
        // sound_cycles, set for weapon 5 and engine 1, makes their sounds loop.
        def_vehicles.weapons[4].sound_name = "none";
        def_vehicles.weapons[5].sound_name = "Mortar";
        def_vehicles.weapons[5].sound_cycles = true;
        def_human.classes[class_soldier].sound_name = "Rifle";
        def_human.classes[class_desert_warior].sound_name = "Musket";
        // The sound files of a building carry its name without the leading b_, so this one asks
        // for Factory.wav and the next for Tower.wav.
        def_buildings.buildings[test::test_btype(b_factory)].name = "b_Factory";
        def_buildings.buildings[test::test_btype(b_alien_tower)].name = "b_Tower";
        // These are globals, so values left by an earlier test would change what the functions
        // under test decide.
        last_building_action = 0;
        area_sounds.clear();
    }
    void TearDown() override {
        // Speech, speaker and area sounds are global state of this fixture's tests, and they are
        // given up before the base class tears down the rest.
        stop_current_speech();
        dialog_speaker = 0;
        area_sounds.clear();
        test::SoundTest::TearDown();
    }
    // Starts the sound system with the files, all short tones.
    void with_files(const std::vector<std::string>& names) {
        std::vector<test::RawEntry> entries;
        for (const auto& n : names) entries.push_back({n, tone_});
        start(entries);
    }
    // The pass has to come first: a queued id counts as playing until the mixing thread has looked
    // for its file. Checking id > 0 turns away both -1 for an empty slot and 0 for a refused play.
    bool plays(int32_t id) {
        pass();
        return id > 0 && sound_system->IsPlaying(id);
    }

    test::TestWorld world_;
    const std::string tone_ = make_wav(test::test_signal(441, 2), 1, 44100);  // 10 ms
};

TEST_F(UnitSounds, EachOperationPlaysItsFileInItsSlot) {
    with_files({"Effects\\Vehicles\\am\\TruckDiesel.wav", "Effects\\Vehicles\\am\\Gun.wav",
                "Effects\\Vehicles\\am\\Mortar.wav", "Effects\\People\\Weapons\\am\\Rifle.wav",
                "Effects\\People\\Weapons\\am\\carabine.wav", "Effects\\Vehicles\\Select\\RemoteControl.wav",
                "Effects\\Vehicles\\Select\\XenoriumRocket.wav", "Effects\\Vehicles\\Select\\XenoriumRocket1.wav",
                "Effects\\Nature\\tiger\\selekce.wav"});
    // A vehicle's engine file is named after chassis and engine together, Truck + Diesel, and its
    // weapon file after the weapon alone.
    test::VehicleMake parts;
    parts.chassis = 2;
    parts.engine = 1;
    parts.weapon = 3;
    const struct Case {
        const char* what;
        std::function<pjednotka()> make;
        std::function<void(pjednotka)> op;
        int32_t slot;  // -1: nothing plays
        bool loop;
    } cases[] = {
        {"engine", [&] { return world_.vehicle(5, 5, 0, 1, parts); }, play_vehicle_engine_sound, sound_slot_a, true},
        {"engine without fuel",
         [&] {
             pjednotka v = world_.vehicle(5, 5, 0, 1, parts);
             v->out_of_fuel = 1;
             return v;
         },
         play_vehicle_engine_sound, -1, false},
        {"vehicle weapon", [&] { return world_.vehicle(5, 5, 0, 1, parts); }, play_vehicle_sound, sound_slot_b, false},
        {"turret without a sound name",
         [&] {
             pjednotka b = world_.building(8, 8, 0, 1, b_bunker);
             b->turret_weapon = 4;
             return b;
         },
         play_building_weapon_sound, -1, false},
        {"turret",
         [&] {
             pjednotka b = world_.building(8, 8, 0, 1, b_bunker);
             b->turret_weapon = 5;
             return b;
         },
         play_building_weapon_sound, sound_slot_b, true},
        {"rifle", [&] { return world_.person(5, 5, 1, class_soldier); }, play_person_weapon_sound, sound_slot_b, false},
        {"carabine",
         [&] {
             pjednotka p = world_.person(5, 5, 1, class_desert_warior);
             // With shot mode 2 this class uses carabine.wav and not a file named after its own
             // sound name.
             p->shot_mode = 2;
             return p;
         },
         play_person_weapon_sound, sound_slot_b, false},
        {"remote control reply",
         [&] {
             // Works on a copy, because parts is captured by reference and shared by the other
             // cases.
             test::VehicleMake remote = parts;
             remote.control = control_remote;
             return world_.vehicle(5, 5, 0, 1, remote);
         },
         play_vehicle_select_sound, sound_slot_c, false},
        {"rocket select loop",
         [&] {
             test::VehicleMake rocket = parts;
             rocket.weapon = 8;
             return world_.vehicle(5, 5, 0, 1, rocket);
         },
         play_vehicle_select_sound, sound_slot_d, true},
        {"building rocket select loop",
         [&] {
             pjednotka b = world_.building(8, 8, 0, 1, b_bunker);
             b->turret_weapon = 48;
             return b;
         },
         [](pjednotka b) { play_weapon_select_loop(nullptr, b); }, sound_slot_d, true},
        {"special sound 4", [&] { return world_.person(5, 5, 1); }, [](pjednotka u) { play_unit_special_sound(u, 4); },
         sound_slot_c, false},
        {"special sound 11", [&] { return world_.person(5, 5, 1); }, [](pjednotka u) { play_unit_special_sound(u, 11); },
         -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pjednotka u = c.make();
        c.op(u);
        // All four slots are looked at, so an operation that also wrote into a second slot is
        // caught. An untouched slot holds -1.
        for (int32_t s = 0; s < 4; ++s) {
            if (s == c.slot) {
                EXPECT_TRUE(plays(u->sound_slots[s])) << "slot " << s;
            } else {
                EXPECT_EQ(u->sound_slots[s], -1) << "slot " << s;
            }
        }
        if (c.slot >= 0) {
            run(4410);  // ten times the sound's length
            // After 100 ms a single play of the 10 ms tone is over, so only a looping sound can
            // still be on.
            EXPECT_EQ(sound_system->IsPlaying(u->sound_slots[c.slot]), c.loop);
        }
        // Resets every slot to -1 at once; the pass below lets the mixing thread carry out the
        // stops before the world is freed and the next case starts.
        zrus_zvuky_jednotky(u);
        for (int32_t s : u->sound_slots) EXPECT_EQ(s, -1);
        pass();
        free_world();
    }
}

// The game may ask for a looping sound again and again while it already runs. The second call has
// to keep the id in the slot, since a new one would start the loop over and lose the id needed to
// stop the old one.
TEST_F(UnitSounds, LoopingWeaponsAndEnginesWaitForTheirSlot) {
    with_files({"Effects\\Vehicles\\am\\TruckDiesel.wav", "Effects\\Vehicles\\am\\Mortar.wav"});
    test::VehicleMake parts;
    parts.chassis = 2;
    parts.engine = 1;
    parts.weapon = 5;
    pjednotka v = world_.vehicle(5, 5, 0, 1, parts);
    play_vehicle_engine_sound(v);
    const int32_t engine = v->sound_slots[sound_slot_a];
    play_vehicle_engine_sound(v);
    EXPECT_EQ(v->sound_slots[sound_slot_a], engine);
    play_vehicle_sound(v);
    const int32_t weapon = v->sound_slots[sound_slot_b];
    play_vehicle_sound(v);
    EXPECT_EQ(v->sound_slots[sound_slot_b], weapon);
    stop_vehicle_weapon_sound(v);
    // Called without naming a slot it empties slot A, where the engine sound is. In both slots the
    // id is forgotten right away, while the channel lives on and fades, so the ids were saved
    // above to find the channels.
    stop_unit_sound_slot(v);
    pass();
    EXPECT_EQ(v->sound_slots[sound_slot_a], -1);
    EXPECT_EQ(v->sound_slots[sound_slot_b], -1);
    EXPECT_TRUE(channel(engine)->fading_out);
    EXPECT_TRUE(channel(weapon)->fading_out);
}

TEST_F(UnitSounds, BuildingSoundsFollowTheAction) {
    with_files({"Effects\\Buildings\\build.wav", "Effects\\Buildings\\fire.wav", "Effects\\Buildings\\work\\Factory.wav",
                "Effects\\Buildings\\work\\Tower.wav", "Effects\\Buildings\\select\\select12.wav",
                "Effects\\Buildings\\select\\Factory.wav"});
    // With action 0 the sound depends on who is inside: an empty building or one with a vehicle
    // first in it answers, one with a person does not. Of the actions listed only 29 loops.
    const struct Case {
        int32_t action;
        int32_t occupants;  // 0 none, 1 a person, 2 a vehicle first
        bool expect_sound;
        bool loop;
    } cases[] = {
        {18, 0, true, false}, {29, 0, true, true}, {27, 0, true, false}, {28, 0, true, false},
        {0, 0, true, false},  {0, 1, false, false}, {0, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " occupants " << c.occupants);
        pjednotka b = world_.building(8, 8, 0, 1, b_factory);
        b->action = c.action;
        if (c.occupants == 1) world_.occupant_for(b);
        if (c.occupants == 2) add_occupant(b, world_.vehicle(20, 20, 0, 1));
        play_building_sound(b);
        // The action is remembered even when no sound was played, as in the case with a person
        // inside.
        EXPECT_EQ(last_building_action, c.action);
        const int32_t id = b->sound_slots[sound_slot_a];
        EXPECT_EQ(plays(id), c.expect_sound);
        if (c.expect_sound) {
            run(4410);
            EXPECT_EQ(sound_system->IsPlaying(id), c.loop);
        }
        zrus_zvuky_jednotky(b);
        free_world();
    }
    // Work (23) and research (26) only in an operational building; research without a technology
    // sounds like the alien tower of nation 1.
    for (int32_t action : {23, 26}) {
        pjednotka b = world_.building(8, 8, 0, 1, b_factory);
        b->action = action;
        play_building_sound(b);
        // The expectation is asked from the same rule the game uses and not written down as a
        // fixed value, so the test holds whichever way the building made here turns out.
        EXPECT_EQ(plays(b->sound_slots[sound_slot_a]), building_is_operational(b)) << action;
        free_world();
    }
    // restart_building_sound starts over when the action changed.
    pjednotka b = world_.building(8, 8, 0, 1, b_factory);
    b->action = 18;
    play_building_sound(b);
    const int32_t building = b->sound_slots[sound_slot_a];
    b->action = 29;
    restart_building_sound(b);
    // The change from action 18 to 29 must give a new id. The pass inside plays() then starts the
    // new sound and ends the old one, which is why the old id is checked last.
    EXPECT_NE(b->sound_slots[sound_slot_a], building);
    EXPECT_TRUE(plays(b->sound_slots[sound_slot_a]));
    EXPECT_FALSE(sound_system->IsPlaying(building));
}

TEST_F(UnitSounds, TheListenerFollowsTheViewAndFallsSilentWhilePaused) {
    with_files({"Effects\\Nature\\water.wav", "Effects\\Vehicles\\am\\Gun.wav"});
    // The listener sits at the centre of the view in tenths of a pixel position: (200 + 320) / 10
    // = 52 and (100 + 240) / 10 = 34.
    view = {200, 100, 640, 480, 800, 600};
    update_sound_listener(false);
    EXPECT_EQ(sound_listener_x.load(), (200 + 320) / 10);
    EXPECT_EQ(sound_listener_y.load(), (100 + 240) / 10);
    // An argument of true and the global stop_action each send the listener to -9999 on their own,
    // where positional sounds are mixed silently but keep running. The flag is global and has to
    // be put back before the rest of the test.
    update_sound_listener(true);
    EXPECT_EQ(sound_listener_x.load(), -9999);
    stop_action = true;
    update_sound_listener(false);
    EXPECT_EQ(sound_listener_x.load(), -9999);
    stop_action = false;

    // Slots A and B move with their unit, where it is drawn: halfway between two hexes while it
    // drives from one to the next, not at the centre of its hex.
    test::VehicleMake parts;
    parts.weapon = 3;
    pjednotka v = world_.vehicle(5, 5, 0, 1, parts);
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;
    hex_screen_xy(5, 5, x, y);
    v->screen_x = x;
    v->screen_y = y;
    // The shot is only 10 ms long, but no frames are rendered in this part of the test, so its
    // channel is still there when the unit has moved.
    play_vehicle_sound(v);
    pass();
    EXPECT_EQ(channel(v->sound_slots[sound_slot_b])->x, x / 10);
    hex_screen_xy(6, 5, x2, y2);
    v->screen_x = (x + x2) / 2;  // as the drawing placed it, on its way to (6, 5)
    v->screen_y = (y + y2) / 2;
    // This call passes the unit's new screen position on to its sounds; the channel takes it over
    // in the pass that follows.
    update_sound_listener(false);
    pass();
    EXPECT_EQ(channel(v->sound_slots[sound_slot_b])->x, (x + x2) / 2 / 10);
    EXPECT_EQ(channel(v->sound_slots[sound_slot_b])->y, (y + y2) / 2 / 10);
    // Guards the check above: if both positions gave the same value after the division by 10, a
    // sound that never moved would pass too.
    EXPECT_NE((x + x2) / 2 / 10, x / 10);
}

// An area sound is 1 dB louder for each hex its area comes closer to the view centre.
TEST_F(UnitSounds, AreaSoundsLoopAndGetLouderAsTheViewComesCloser) {
    with_files({"Effects\\Nature\\water.wav"});
    // Columns are counted from the first one of row 21, so that the area and the three view
    // positions lie at known distances whatever that first column is.
    const int32_t first = map_geometry->hex_first_col[21];
    test::make_box_area(first + 20, 20, 3, 3);
    start_area_sound(1, "Effects\\Nature\\water.wav");
    ASSERT_EQ(area_sounds.size(), 1u);
    const int32_t id = area_sounds[0].first;
    pass();
    // An area sound starts silent and gets its real volume only with the first listener update, so
    // it cannot blare out before its distance is known.
    EXPECT_EQ(channel(id)->volume_offset, -10000);
    // Lower than the starting -10000, this marks that there is no earlier volume yet, so the first
    // round only records one.
    int32_t last = -20000;
    for (int32_t col : {first + 5, first + 8, first + 11}) {
        int32_t x = 0, y = 0;
        hex_screen_xy(col, 21, x, y);
        // The view is placed so that its centre, 320 right and 240 below its corner, falls on the
        // chosen hex. Volumes are in hundredths of a decibel, so three columns closer give 300.
        view = {x - 320, y - 240, 640, 480, 640, 480};
        update_sound_listener(false);
        pass();
        const int32_t volume = channel(id)->volume_offset;
        if (last != -20000) {
            EXPECT_EQ(volume - last, 300);  // three hexes closer: 3 dB
        }
        last = volume;
    }
    // One second is a hundred times the length of the tone.
    run(44100);
    EXPECT_TRUE(sound_system->IsPlaying(id));  // loops
    stop_area_sounds();
    pass();
    EXPECT_FALSE(sound_system->IsPlaying(id));
    EXPECT_TRUE(area_sounds.empty());
}

TEST_F(UnitSounds, DialogFilesAreLookedUpModFirstThenBaseByLanguage) {
    with_files({"Dialogs.GER\\M1\\Hi.wav", "Dialogs\\M1\\Hi.wav", "Sound\\Dialogs\\M1\\Only.wav"});
    // The suffix is set directly behind "Dialogs" and brings its own backslash, so ".GER\\" leads
    // to Dialogs.GER\M1\Hi and a bare backslash to the folder without a language.
    language_suffix = ".GER\\";
    fallback_language_suffix = "\\";
    std::string name = "M1\\Hi";
    EXPECT_TRUE(resolve_dialog_file(name));
    EXPECT_EQ(name, "Dialogs.GER\\M1\\Hi");
    // No file exists for this language, so the fallback suffix finds the line. M1\Only is in
    // neither of those places and is found in the same folder below Sound.
    language_suffix = ".FRA\\";
    name = "M1\\Hi";
    EXPECT_TRUE(resolve_dialog_file(name));
    EXPECT_EQ(name, "Dialogs\\M1\\Hi");
    name = "M1\\Only";
    EXPECT_TRUE(resolve_dialog_file(name));
    EXPECT_EQ(name, "Sound\\Dialogs\\M1\\Only");
    name = "M1\\None";
    EXPECT_FALSE(resolve_dialog_file(name));
    // On success the name is replaced by the full path without its extension; on failure it stays
    // as the caller passed it.
    EXPECT_EQ(name, "M1\\None");
    language_suffix = "\\";
}

TEST_F(UnitSounds, AMissingDialogKeepsItsTitleForItsReadingTime) {
    with_files({"Dialogs\\M1\\Hi.wav"});
    language_suffix = "\\";
    fallback_language_suffix = "\\";
    pjednotka p = world_.person(5, 5, 1);
    const std::u16string text(40, u'a');
    // Without a file the line becomes a timed sound whose length follows from its text. Its id is
    // returned and also kept in the speaker's slot, with the title and as the current speech, so
    // code that waits for speech to end needs no special case.
    const int32_t id = play_unit_dialog(p, "M1\\Missing", text, true);
    EXPECT_EQ(p->sound_slots[sound_slot_a], id);
    EXPECT_EQ(last_title_ident, id);
    EXPECT_EQ(last_title_unit, p->id);
    EXPECT_EQ(dialog_speaker, p->id);
    EXPECT_EQ(speech_sound, id);
    // The 40 letters are given 3800 ms, and the last tick still counts: the sound is on at 3800
    // and over at 3801. It runs by the clock, so no frames need to be rendered.
    test::fake_tick() += 3800;
    EXPECT_TRUE(sound_system->IsPlaying(id));
    test::fake_tick() += 1;
    EXPECT_FALSE(sound_system->IsPlaying(id));
    // The title is not cleared by the end of the sound itself; this update notices that the sound
    // is over and sets the ident to -1.
    update_speech_title();
    EXPECT_EQ(last_title_ident, -1);
    // A line with its file plays it; the speaker's earlier line stops.
    const int32_t spoken = play_unit_dialog(p, "M1\\Hi", u"(aside) Hello [x]  there", false);
    EXPECT_TRUE(plays(spoken));
    EXPECT_EQ(last_title, u"Hello there");
}

// Closed pairs of round or square brackets vanish with their contents, nested ones included, while
// a bracket without its partner stays as text. Asterisks act like blanks, runs of blanks shrink to
// one, and none remain at either end: "***Move***out***" becomes "Move out".
TEST_F(UnitSounds, TitleTextsLoseTheirRemarks) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"Go (quietly) and [look]  around", u"Go and around"},
        {u"(a (nested [one]) remark) text", u"text"},
        {u"[first] second (third", u"second (third"},
        {u"a ) b ( c", u"a ) b ( c"},
        {u"***Move***out***", u"Move out"},
        {u"  lots   of    blanks  ", u"lots of blanks"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_title_text(c.in), c.out);
}

}  // namespace
}  // namespace vnta
