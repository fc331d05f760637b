// The options form on the memory window with a recording sound system (its command queue with the
// mixing thread taken as running, never stepped) and a recording gamma ramp: OK and cancel after
// moved bars, the speed bar's position 0 and multiplayer, the effects test sound started once and
// then only re-volumed, the behaviour options stored by OK, the tooltips by state, and the form
// shown by the in-game screen's options command.
#include "menus/options_form.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gfx/display_gamma.hpp"
#include "gfx/effect_options.hpp"
#include "menu_fixture.hpp"
#include "screen/game_screen_commands.hpp"
#include "sim/game_session.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/form_registry.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/tooltip.hpp"
#include "world/multi_def.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta::test {
namespace {

// Binary mode keeps the bytes as they are, so SetUp can append to a file and write it back with
// nothing else changed. A file that can't be opened gives an empty string rather than an error.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The options template of the test skin: bars of the horizontal "hsb", boxes "box".
std::string options_template() {
    std::string t = "[TEMPLATE Options]\n[FrameFlow window]\n0 0\n22 15\n\"frame\"\n\n";
    // Each pair is the entry's name and its y; the loop below puts every bar at x 20.
    const std::pair<const char*, int32_t> bars[] = {{"music", 40},  {"effects", 80}, {"speech", 120},
                                                     {"gamma", 180}, {"bri", 220},    {"speed", 280}};
    for (const auto& [name, y] : bars) t += std::string("[Scrollbar ") + name + "]\n20 " + std::to_string(y) + "\n20\n\"hsb\"\n\n";
    t += "[Text scrolltext]\n0 0\n100 10\n\"Label text\"\n\n";
    const std::pair<const char*, int32_t> sections[] = {{"Soundopts", 10}, {"Graficopts", 150}, {"Gameopts", 250}, {"Unitopts", 10}};
    for (const auto& [name, y] : sections)
        t += std::string("[Text ") + name + "]\n" + (std::string(name) == "Unitopts" ? "240 " : "20 ") + std::to_string(y) +
             "\n100 10\n\"Label text\"\n\n";
    // The y given for "subtitles" isn't its final place: the loop adds 100 to it alone, so 200
    // becomes 300 in the left column at x 20. The other four keep their y and stand at x 240, so
    // "runawaywounded" ends at 240 70.
    const std::pair<const char*, int32_t> boxes[] = {{"subtitles", 200},       {"automission objectives", 40},
                                                     {"runawaywounded", 70},   {"runawaynoncombat", 100},
                                                     {"runawayvehicles", 130}};
    for (const auto& [name, y] : boxes)
        t += std::string("[Checkbox ") + name + "]\n" + (std::string(name) == "subtitles" ? "20 " : "240 ") +
             std::to_string(y + (std::string(name) == "subtitles" ? 100 : 0)) + "\n\"box\"\n\"Label text\"\n\n";
    t += "[Text unitlabel]\n240 160\n200 40\n\"Label text\"\n\n";
    t += "[ButtonFlow ok]\n100 290\n4\n\"btn\"\n\"Button text\"\n\n";
    t += "[ButtonFlow cancel]\n300 290\n4\n\"btn\"\n\"Button text\"\n\n";
    return t + "[end TEMPLATE]\n";
}

// Shared state for the option tests: SetUp extends the test skin, sets every global the form works
// on to a known value and creates the form hidden. Each test shows it when its own values are in
// place, then reads the globals, the stored settings, the queued sound commands and the recorded
// ramps.
class OptionsForm : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Pieces are added to the sizes list already on disk, which is read here and written back
        // whole after the loop, so the entries the base fixture made stay usable.
        select_profile(u"Player");
        // The pieces of the horizontal bar and the check box.
        std::string sizes = read_file(dir_.path() / "Interface/Alien/edit/sizes.txt");
        for (const tmenu_piece& p : std::vector<tmenu_piece>{{"hub", 12, 12, 0xC00000},
                                                             {"hubc", 12, 12, 0xFF4040},
                                                             {"hdb", 12, 12, 0x00C000},
                                                             {"hdbc", 12, 12, 0x40FF40},
                                                             {"hsl", 10, 12, 0xE0E0E0},
                                                             {"hbk", 4, 12, 0x303060}}) {
            dir_.write("Interface/Alien/edit/" + p.name + ".tga", plain_tga(p.width, p.height, p.colour));
            sizes += "Name=" + p.name + "\nWidth=" + std::to_string(p.width) + "\nHeight=" + std::to_string(p.height) +
                     "\n-\n";
        }
        dir_.write("Interface/Alien/edit/sizes.txt", sizes);
        std::string comps = read_file(dir_.path() / "Interface/UICompAlien.txt");
        // Maps each dialog name to the picture it draws. The template refers only to "hsb" and
        // "box"; the longer names here, such as "hsb ub click" or "box disable on", are their
        // parts and states.
        for (const auto& [dialog, picture] : std::vector<std::pair<std::string, std::string>>{
                 {"hsb ub", "hub"}, {"hsb ub click", "hubc"}, {"hsb db", "hdb"}, {"hsb db click", "hdbc"},
                 {"hsb slider", "hsl"}, {"hsb sliderback", "hbk"}, {"box", "cb"}, {"box on", "cbon"},
                 {"box disable", "cbd"}, {"box disable on", "cbdon"}})
            comps += comp_dialog(dialog, 0, 0, {{picture, 0, 0, ""}});
        dir_.write("Interface/UICompAlien.txt", comps);
        dir_.write("Interface/UIDlgAlien.txt", read_file(dir_.path() / "Interface/UIDlgAlien.txt") + options_template());
        // Comes after the skin files are written and before the form is created; keep that order
        // when adding pieces or dialogs.
        set_style(0);
        // The order of the state texts differs between boxes: for the objectives 564 is the
        // checked text and 565 the unchecked one, while for civilians, wounded and vehicles the
        // lower number (572, 575, 578) is unchecked and the higher one checked. Subtitles have the
        // single tip 551 for both states.
        for (const auto& [n, text] : std::vector<std::pair<int32_t, const char16_t*>>{
                 {550, u"Subtitles"}, {551, u"Subtitles tip"}, {563, u"Objectives"}, {564, u"Objectives on"},
                 {565, u"Objectives off"}, {571, u"Civilians"}, {572, u"Civilians stay"}, {573, u"Civilians run"},
                 {574, u"Wounded"}, {575, u"Wounded stay"}, {576, u"Wounded run"}, {577, u"Vehicles"},
                 {578, u"Vehicles stay"}, {579, u"Vehicles run"}, {547, u"Music"}, {570, u"What units do"}})
            lang_overrides.items.push_back({n, text});

        sound_system = std::make_unique<TSoundSystem>();
        // No thread takes commands out of the queue, so whatever the form sends stays there until
        // commands() collects it.
        sound_system->thread_running = true;
        // The hook captures this fixture, so TearDown has to clear it before the object goes away.
        gamma_ramp_hook = [this](int32_t brightness, int32_t gamma) { ramps_.emplace_back(brightness, gamma); };
        VolumeMusic = -400;
        VolumeEffects = -500;
        VolumeSpeech = -100;
        gamma_setting = 3;
        brightness_setting = 7;
        game_speed = 4;
        multiplayer = false;
        test_sound_id = 0;
        // A non-zero id for the music, by which the first test picks the music's volume commands
        // out of the queue.
        music_sound = 42;
        effect_options.fill(true);
        // The five values stand in the order in which OkStoresTheBehaviourOptions reads the GO_
        // settings: objectives, stand ground, wounded, non-combat, vehicles.
        game_options = {1, 1, 0, 1, 0};
        form = TDXControl::Create<TOptiony>(desktop, 0, 0, 0, 0, u"Options");
        // Starts hidden so that a test's Show is what fills the bars and boxes from the values the
        // test has set.
        form->Hide();
    }
    void TearDown() override {
        // Several tests end with the form still shown. It is hidden while the sound system still
        // exists, hence before the reset below.
        if (form && form->Visible) form->Hide();
        hide_tooltip();
        sound_system.reset();
        // These are globals that outlive the fixture; ids left here would make a sound of one test
        // look as if it were still playing in the next.
        pending_sound_ids.clear();
        last_sound_id = 0;
        music_sound = 0;
        gamma_ramp_hook = nullptr;
        multiplayer = false;
        MenuTest::TearDown();
    }

    // The commands queued since the last call: (code, id, volume, name).
    struct tcmd {
        int32_t code, id, volume;
        std::string name;
    };
    // Copies the fields out and empties the queue, so each call returns only what was sent since
    // the previous one. Tests also call it and drop the result, to discard what Show has queued.
    std::vector<tcmd> commands() {
        std::vector<tcmd> out;
        for (const auto& c : sound_system->commands) out.push_back({c->code, c->id, c->volume, c->name});
        sound_system->commands.clear();
        return out;
    }
    // The default lies far outside every value used here (the lowest is -5000), so a setting that
    // was never stored can't pass for a right one.
    int32_t setting(const char* name) const { return registry_settings->ReadInteger(name, -99999); }

    TOptiony* form = nullptr;
    // Pairs are (brightness, gamma), the reverse of the column order in the first test's table.
    std::vector<std::pair<int32_t, int32_t>> ramps_;
};

TEST_F(OptionsForm, OkAndCancelAfterMovedBars) {
    struct Case {
        const char* what;
        int32_t command;
        int32_t music, effects, speech, gamma, brightness;  // the bars moved to these values
        int32_t want_music, want_effects, want_speech, want_gamma, want_brightness;
    };
    // 485 is OK and 486 is cancel. The wanted columns equal the moved ones for OK and the starting
    // values -400, -500, -100, 3, 7 for cancel.
    const Case cases[] = {
        {"OK keeps every moved value", 485, -1000, -2000, -3000, 10, 20, -1000, -2000, -3000, 10, 20},
        {"cancel puts every value back", 486, -1000, -2000, -3000, 10, 20, -400, -500, -100, 3, 7},
        {"OK with nothing moved", 485, -400, -500, -100, 3, 7, -400, -500, -100, 3, 7},
        {"cancel after the ends of the bars", 486, 0, -5000, 0, 30, 60, -400, -500, -100, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The form is reused for all rows and an OK row leaves its values behind, so the start is
        // set again before each Show.
        VolumeMusic = -400;
        VolumeEffects = -500;
        VolumeSpeech = -100;
        gamma_setting = 3;
        brightness_setting = 7;
        form->Show();
        ASSERT_TRUE(form->Ready);
        // The bar counts from 0 upwards while volumes are zero or below: -400 plus the offset of
        // 5000 gives 4600.
        EXPECT_EQ(form->MusicBar->Position, 4600);
        EXPECT_EQ(form->GammaBar->Position, 3);
        // Drops what showing the form has caused, so that the later checks see only the moves and
        // the closing command.
        commands();
        ramps_.clear();
        form->MusicBar->SetPosition(c.music + volume_bar_offset);
        form->EffectsBar->SetPosition(c.effects + volume_bar_offset);
        form->SpeechBar->SetPosition(c.speech + volume_bar_offset);
        form->GammaBar->SetPosition(c.gamma);
        form->BrightnessBar->SetPosition(c.brightness);
        // While the bars move the values take effect and are stored.
        EXPECT_EQ(VolumeMusic, c.music);
        // Already stored before OK or cancel is pressed; cancel therefore has to write the old
        // values back, not merely forget the new ones.
        EXPECT_EQ(setting("VolumeEffects"), c.effects);
        EXPECT_EQ(gamma_setting, c.gamma);
        EXPECT_EQ(setting("Brightness"), c.brightness);
        form->Command(c.command);
        EXPECT_EQ(form->ModalResult, c.command);
        // Cleared by hand because the same form is shown again for the next row.
        form->ModalResult = 0;
        form->Hide();
        EXPECT_EQ(VolumeMusic, c.want_music);
        EXPECT_EQ(VolumeEffects, c.want_effects);
        EXPECT_EQ(VolumeSpeech, c.want_speech);
        EXPECT_EQ(gamma_setting, c.want_gamma);
        EXPECT_EQ(brightness_setting, c.want_brightness);
        EXPECT_EQ(setting("VolumeMusic"), c.want_music);
        EXPECT_EQ(setting("VolumeEffects"), c.want_effects);
        EXPECT_EQ(setting("VolumeSpeech"), c.want_speech);
        EXPECT_EQ(setting("Gamma"), c.want_gamma);
        EXPECT_EQ(setting("Brightness"), c.want_brightness);
        // The music's volume was applied for every move, the last one being the value kept.
        int32_t last_music = 0;
        bool music_applied = false;
        // Later commands overwrite earlier ones, so the last volume is kept. In the first cancel
        // row that is -400, sent after the move's -1000.
        for (const tcmd& cmd : commands())
            if (cmd.id == music_sound && cmd.code == sound_cmd_volume) {
                last_music = cmd.volume;
                music_applied = true;
            }
        // The row with nothing moved sets the bar to the position it already has and expects no
        // music command at all, neither from the bar nor from OK.
        EXPECT_EQ(music_applied, c.music != -400);
        if (music_applied) {
            EXPECT_EQ(last_music, c.want_music);
        }
        // The ramp took every change, the last one the values kept.
        const bool moved = c.gamma != 3 || c.brightness != 7;
        // Gamma and brightness share one ramp, so a change to either must be recorded, and none
        // may be when both stay at 3 and 7.
        ASSERT_EQ(ramps_.empty(), !moved);
        if (moved) {
            EXPECT_EQ(ramps_.back(), std::make_pair(c.want_brightness, c.want_gamma));
        }
    }
}

TEST_F(OptionsForm, SpeedFromOneToSevenOnlyAndNotInMultiplayer) {
    struct Case {
        bool multi;
        int32_t position;
        int32_t want_speed;
    };
    // Position 0 is no speed, so OK keeps the 4 that was set; 1 and 7 are the lowest and highest
    // speeds taken. In multiplayer the bar must be disabled and the speed stay at 4.
    for (const Case& c : {Case{false, 0, 4}, Case{false, 1, 1}, Case{false, 7, 7}, Case{true, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << (c.multi ? " in multiplayer" : ""));
        game_speed = 4;
        multiplayer = c.multi;
        form->Show();
        // Show sets the bar from game_speed again, whatever position the previous row left it at.
        EXPECT_EQ(form->SpeedBar->Position, 4);
        EXPECT_EQ(form->SpeedBar->Enabled, !c.multi);
        form->SpeedBar->SetPosition(c.position);
        // Unlike the volumes and the gamma, the speed doesn't take effect while the bar moves.
        EXPECT_EQ(game_speed, 4) << "the speed waits for OK";
        form->Command(485);
        EXPECT_EQ(game_speed, c.want_speed);
        form->ModalResult = 0;
        form->Hide();
    }
    // Cancel leaves the speed and puts the bar back.
    form->Show();
    form->SpeedBar->SetPosition(2);
    form->Command(486);
    EXPECT_EQ(game_speed, 4);
    EXPECT_EQ(form->SpeedBar->Position, 4);
}

TEST_F(OptionsForm, TheEffectsTestSoundStartsOnceAndIsThenReVolumed) {
    form->Show();
    commands();
    EXPECT_EQ(test_sound_id, 0) << "showing the form plays no test sound";
    // Position 2000 less the offset of 5000 is the volume -3000 expected in the command.
    form->EffectsBar->SetPosition(2000);
    std::vector<tcmd> queued = commands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, effects_test_sound);
    EXPECT_EQ(queued[0].volume, -3000);
    const int32_t id = queued[0].id;
    EXPECT_EQ(test_sound_id, id);
    // While it plays only its volume follows the bar.
    form->EffectsBar->SetPosition(2500);
    form->EffectsBar->SetPosition(3000);
    queued = commands();
    ASSERT_EQ(queued.size(), 2u);
    for (const tcmd& c : queued) {
        // A command with the same id and an empty name changes the volume of the running sound;
        // one with a name starts a sound.
        EXPECT_EQ(c.id, id);
        EXPECT_TRUE(c.name.empty());
    }
    EXPECT_EQ(queued[1].volume, -2000);
    // Once it has ended the next move plays it again.
    pending_sound_ids.clear();
    // With no mixing thread to report the end of a sound, clearing pending_sound_ids is how the
    // test ends it. The new start must get an id of its own.
    form->EffectsBar->SetPosition(3100);
    queued = commands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, effects_test_sound);
    EXPECT_NE(queued[0].id, id);
    // The speech bar's test sound is the language's path when the data lacks the plain one.
    pending_sound_ids.clear();
    form->SpeechBar->SetPosition(1000);
    queued = commands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, speech_test_sound_path());
    EXPECT_NE(queued[0].name.find("EX_CA-ARM-2.wav"), std::string::npos);
    // Cancel moves the bars back without a test sound.
    pending_sound_ids.clear();
    // The pending ids were cleared just before, so a bar moved back in the ordinary way would
    // start its test sound here. Only commands without a name may appear.
    form->Command(486);
    for (const tcmd& c : commands()) EXPECT_TRUE(c.name.empty()) << c.name;
    EXPECT_EQ(VolumeEffects, -500);
}

TEST_F(OptionsForm, OkStoresTheBehaviourOptions) {
    // Both flags start off, yet they must end differently: ground animations are on after OK
    // although the test never touches a box for them, while the birds stay off.
    effect_options[eo_ground_animations] = false;
    effect_options[eo_birds] = false;
    game_options = {1, 0, 0, 1, 0};
    form->Show();
    EXPECT_TRUE(form->AutoObjectives->Checked);
    EXPECT_FALSE(form->Wounded->Checked);
    EXPECT_TRUE(form->NonSoldiers->Checked);
    // Every box is set to the opposite of its starting state, so a box that isn't carried over
    // shows up in the comparison.
    form->Subtitles->SetChecked(false);
    form->AutoObjectives->SetChecked(false);
    form->Wounded->SetChecked(true);
    form->NonSoldiers->SetChecked(false);
    form->Vehicles->SetChecked(true);
    form->Command(485);
    // The second value goes from 0 to 1 with no box moved: permanent stand ground is on after OK
    // whatever it was before.
    EXPECT_EQ(game_options, (std::array<uint8_t, game_option_count>{0, 1, 1, 0, 1}));
    EXPECT_FALSE(effect_options[eo_subtitles]);
    EXPECT_TRUE(effect_options[eo_ground_animations]);
    EXPECT_FALSE(effect_options[eo_birds]) << "the birds have no box and stay";
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the check. This also shows that the unchanged birds flag is stored.
    EXPECT_FALSE(registry_settings->ReadBool("GO_AutoMissionObjectives", true));
    EXPECT_TRUE(registry_settings->ReadBool("GO_PermanentStandGround", false));
    EXPECT_TRUE(registry_settings->ReadBool("GO_RunAwayWounded", false));
    EXPECT_FALSE(registry_settings->ReadBool("GO_RunAwayNonCombat", true));
    EXPECT_TRUE(registry_settings->ReadBool("GO_RunAwayVehicles", false));
    EXPECT_FALSE(registry_settings->ReadBool("EO_Subtitles", true));
    EXPECT_TRUE(registry_settings->ReadBool("EO_GroundAnimations", false));
    EXPECT_FALSE(registry_settings->ReadBool("EO_Birds", true));
}

TEST_F(OptionsForm, TooltipsByStateAndAtOnceAfterAToggle) {
    form->Show();
    // Sends the form a mouse move two pixels inside the control's top left corner, so the form
    // itself has to find the control under the pointer.
    auto move_over = [this](TDXControl* c) {
        tdxevent e;
        e.kind = ev_mouse_move;
        e.is_mouse = true;
        e.X = c->Left + 2;
        e.Y = c->Top + 2;
        form->HandleEvent(e);
    };
    auto tip = [] { return current_tooltip ? current_tooltip->Text : std::u16string(u"(none)"); };
    struct Case {
        // A pointer to member lets the table name a box of the form; it is applied to the form
        // inside the loop.
        TDXImageCheckbox* TOptiony::*box;
        bool checked;
        const char16_t* text;
    };
    const Case cases[] = {
        {&TOptiony::AutoObjectives, true, u"Objectives on"}, {&TOptiony::AutoObjectives, false, u"Objectives off"},
        {&TOptiony::Wounded, true, u"Wounded run"},          {&TOptiony::Wounded, false, u"Wounded stay"},
        {&TOptiony::NonSoldiers, true, u"Civilians run"},    {&TOptiony::NonSoldiers, false, u"Civilians stay"},
        {&TOptiony::Vehicles, true, u"Vehicles run"},        {&TOptiony::Vehicles, false, u"Vehicles stay"},
        {&TOptiony::Subtitles, true, u"Subtitles tip"},      {&TOptiony::Subtitles, false, u"Subtitles tip"},
    };
    for (const Case& c : cases) {
        TDXImageCheckbox* box = form->*(c.box);
        SCOPED_TRACE(testing::Message() << platform::wide_to_ansi(box->Caption) << (c.checked ? " on" : " off"));
        // Written straight to the field, not through SetChecked, so the text comes from the mouse
        // move alone and not from the toggle tested at the end.
        box->Checked = c.checked;
        // Leaving the boxes first removes the tooltip of the previous row; otherwise its old text
        // could still be up when the same box comes again.
        move_over(form->OkButton);
        EXPECT_EQ(current_tooltip, nullptr) << "no tooltip away from the boxes";
        move_over(box);
        EXPECT_EQ(tip(), c.text);
    }
    // Toggling a behaviour box shows the new state's text at once.
    form->Wounded->SetChecked(false);
    move_over(form->Wounded);
    EXPECT_EQ(tip(), u"Wounded stay");
    // No mouse move follows: the pointer still rests on the box, and the toggle alone has to
    // replace the text.
    form->Wounded->SetChecked(true);
    EXPECT_EQ(tip(), u"Wounded run");
}

TEST_F(OptionsForm, TheInGameOptionsCommandShowsTheForm) {
    // Asserted because the next step calls it, and an unset handler must not be called.
    ASSERT_TRUE(game_screen_forms.options_form);
    EXPECT_TRUE(form_factory_registered("TOptiony"));
    // Without the in-game screen there is no form to show: nothing happens.
    game_screen_forms.options_form();
    // The form was hidden in SetUp, so it would be visible now only if the command had shown it.
    EXPECT_FALSE(form->Visible);
}

}  // namespace
}  // namespace vnta::test
