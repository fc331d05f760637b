// The video forms over the memory window's toolkit: the intro's order of videos, the sequence
// form's keys and campaign question, and the AVI form's end and music wait.
#include <gtest/gtest.h>

#include <chrono>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "gfx/ui_definitions.hpp"
#include "video/avi_control.hpp"
#include "sound/game_sounds.hpp"
#include "video/vid_util.hpp"
#include "video/video_forms.hpp"
#include "video/video_sequence.hpp"
#include "sim/game_session.hpp"
#include "video/zibx_video.hpp"
#include "save/campaign.hpp"
#include "support/temp_dir.hpp"
#include "support/video_files.hpp"
#include "ui/form_registry.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/picture_controls.hpp"
#include "game/startup.hpp"
#include "ui/toolkit_fixture.hpp"
#include "video/video_files_fixture.hpp"

namespace vnta {
namespace {

// Runs the video forms on a desktop in memory while global hooks lead to recorders: sound names go
// to played, background and campaign requests to log. A test writes its small video files, builds
// a form, calls Show, then steps frames or sends keys and checks which form is visible and what
// was recorded. The decoder factory, hooks, tables and mod settings are process-wide, so teardown
// puts them back or clears them. The sequence tests extend this fixture with a form whose clock
// and sound are replaced too.
class VideoFormsTest : public test::ToolkitTest {
protected:
    void SetUp() override {
        test::ToolkitTest::SetUp();
        saved_factory_ = platform::make_video_decoder;
        install_ffmpeg_video();
        // Makes the next use of the video library bind again, now with the factory installed
        // above; a binding left by an earlier test would otherwise count as done.
        vid_library_bound = false;
        avi_sound_hooks.play = [this](const std::string& name, bool) {
            played.push_back(name);
            return 0;  // nothing to wait for
        };
        avi_sound_hooks.is_playing = [](int32_t) { return false; };
        avi_sound_hooks.waits = [] { return false; };
        colour_table.set("GameScreen Vypisy text", TColorParam{});
        video_form_hooks.show_desktop_background = [this] { log.push_back("background"); };
        video_form_hooks.start_campaign = [this](const std::string& c) { log.push_back("campaign " + c); };
        saved_mod_active_ = mod_active;
        saved_mod_video_ = mod_video;
        saved_mod_folder_ = mod_folder_name;
        mod_active = false;
        mod_video.clear();
        // Needs the desktop that the base setup made, and becomes a child of it before any form a
        // test creates.
        next = form(u"Next");
    }
    void TearDown() override {
        intro_video_playing = false;
        VidDone();
        // These hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
        video_form_hooks = {};
        reset_avi_sound_hooks();
        colour_table.clear();
        layout_table.clear();
        mod_active = saved_mod_active_;
        mod_video = saved_mod_video_;
        mod_folder_name = saved_mod_folder_;
        platform::make_video_decoder = saved_factory_;
        restore_mouse_cursor();
        test::ToolkitTest::TearDown();
    }
    // One frame of the toolkit: every shown control's frame step, then the paints.
    void frame() {
        // Goes by index and reads the size again on each pass, because a frame step may show, add
        // or free forms, which would invalidate an iterator.
        for (size_t i = 0; i < desktop->Children.size(); ++i)
            if (desktop->Children[i]->Visible) desktop->Children[i]->FrameTickTree();
        desktop->Render();
    }
    // The three intro files, each of its own width so that the order shows.
    void write_intro() {
        // The widths 4, 6 and 8 identify the files, so a list of widths is enough to check the
        // playing order.
        dir.write("data4.vtp", test::small_avi(4, 2, 2, 50));
        dir.write("Data4c.vtp", test::small_avi(6, 2, 2, 50));
        dir.write("Data4b.vtp", test::small_avi(8, 2, 2, 50));
    }
    // Runs the intro until it hides (at most `limit` frames); the widths it played, in order.
    std::vector<int32_t> run_intro(TVideoForm* intro, int limit = 200) {
        std::vector<int32_t> widths;
        for (int i = 0; i < limit && intro->Visible; ++i) {
            // A width is noted when the player turns from hidden to visible between two passes, so
            // a video shown for many frames counts once. This relies on the player being hidden
            // for at least one pass between videos. The first visible pass counts whatever the
            // flag holds from an earlier run.
            if (intro->player->Visible && (widths.empty() || !intro_video_playing_seen_))
                widths.push_back(intro->player->frame_width);
            intro_video_playing_seen_ = intro->player->Visible;
            frame();
        }
        return widths;
    }

    test::TempDir dir{true};
    std::function<std::unique_ptr<platform::VideoDecoder>()> saved_factory_;
    std::vector<std::string> played;
    std::vector<std::string> log;
    bool saved_mod_active_ = false;
    std::string saved_mod_video_, saved_mod_folder_;
    bool intro_video_playing_seen_ = false;
    test::ProbeForm* next = nullptr;
};

// Follows the startup path: the forms are installed, the intro is created by its class name, and
// the prepare_intro hook receives it with the next form and the background flag. The result is
// null if the registry gives no form of this type. The caller still has to call Show, and
// clear_video_forms when the run is over.
TVideoForm* make_intro(TDXForm* next_form, bool background) {
    install_video_forms();
    auto* intro = dynamic_cast<TVideoForm*>(create_registered_form("TVideoForm", desktop, 0, 0, 0, 0, u"VideoForm"));
    tintro_setup setup;
    setup.video_form = intro;
    setup.next_form = next_form;
    setup.show_background = background;
    startup_hooks.prepare_intro(setup);
    return intro;
}

TEST_F(VideoFormsTest, IntroPlaysItsThreeVideosInOrderThenTheNextForm) {
    write_intro();
    TVideoForm* intro = make_intro(next, true);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->ScreenMode, 2);
    EXPECT_EQ(intro->player->Name, u"AviPlayer");
    EXPECT_EQ(intro->first_video, "data4.vtp");
    intro->Show();
    EXPECT_TRUE(cursor_hidden.load());
    const std::vector<int32_t> widths = run_intro(intro);
    // Undoes the installation only; the intro itself is still read below.
    clear_video_forms();
    EXPECT_EQ(widths, (std::vector<int32_t>{4, 6, 8}));
    EXPECT_FALSE(intro->Visible);
    EXPECT_TRUE(next->Visible);
    EXPECT_EQ(log, std::vector<std::string>{"background"});
    EXPECT_FALSE(cursor_hidden.load());
    // Each video's sound: its file name with ".WAV"; "Data4c.vtp" takes the music file.
    EXPECT_EQ(played, (std::vector<std::string>{"data4.WAV", "hudba\\ArPruD.wav", "Data4b.WAV"}));
    EXPECT_FALSE(intro_video_playing);
}

TEST_F(VideoFormsTest, ModVideoSkipsTheThirdVideoAndKeepsTheCursorHidden) {
    write_intro();
    mod_active = true;
    mod_video = "menu";
    TVideoForm* intro = make_intro(next, false);
    intro->Show();
    const std::vector<int32_t> widths = run_intro(intro);
    clear_video_forms();
    EXPECT_EQ(widths, (std::vector<int32_t>{4, 6}));
    EXPECT_TRUE(next->Visible);
    EXPECT_TRUE(log.empty());  // no background asked for
    // Unlike the full intro, which ends with the cursor shown, this run leaves it hidden, and the
    // fixture's teardown restores it.
    EXPECT_TRUE(cursor_hidden.load());
}

TEST_F(VideoFormsTest, EscapeStopsTheCurrentVideoAndUnplayableFilesAreSkipped) {
    write_intro();
    dir.write("Data4c.vtp", "not a video");  // size 0: the player stops and hides
    TVideoForm* intro = make_intro(next, false);
    intro->Show();
    ASSERT_TRUE(intro->player->Visible);
    const int32_t done = vid_done_count;
    // Escape ends just the current video: the player hides and the decoder is closed once, at once
    // and without a frame step, while the intro goes on with the next file.
    intro->KeyDown(27, 0);
    EXPECT_FALSE(intro->player->Visible);
    EXPECT_EQ(vid_done_count, done + 1);
    const std::vector<int32_t> widths = run_intro(intro);
    clear_video_forms();
    // The first video was stopped before run_intro began and the second never stayed visible for a
    // pass, so only the third width is left.
    EXPECT_EQ(widths, (std::vector<int32_t>{8}));
    EXPECT_TRUE(next->Visible);
}

TEST_F(VideoFormsTest, PlayerDrawsTheFrameOverTheScreenWithBlackEdges) {
    dir.write("data4.vtp", test::small_avi(4, 2, 2, 50));
    auto* holder = form(u"Holder", 0, 0, 640, 480);
    // The player is 320 x 240 in a 640 x 480 holder, yet the probes below reach x 639: the picture
    // is drawn over the whole screen, not within the control's own bounds.
    auto* player = control<TAviPlayer>(holder, u"AviPlayer", 0, 0, 320, 240);
    holder->Show();
    player->Open("data4.vtp", false);
    ASSERT_TRUE(player->Visible);
    window_.back_surface();
    player->Paint();
    const platform::WindowSurface s = window_.back_surface();
    // Only the top row of the 4 x 2 frame is packed. Stretched over 480 lines it covers y 0 to
    // 239, so the probes stay in that half.
    std::vector<uint16_t> expected(4);
    const auto frame0 = test::generated_frames(4, 2, 1)[0];
    pack_rgb24_row(frame0.data(), expected.data(), 4, true);
    auto at = [&](int32_t x, int32_t y) {
        // The pitch counts bytes, so the row is found through a byte pointer before x is applied
        // in 16-bit pixels.
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s.pixels) + y * s.pitch)[x];
    };
    EXPECT_EQ(at(1, 10), 0);             // the black strip on the left
    EXPECT_EQ(at(2, 10), expected[0]);   // stretched: 160 pixels a source column
    // 170 / 160 gives source column 1, and x 639 below gives column 3.
    EXPECT_EQ(at(170, 100), expected[1]);
    EXPECT_EQ(at(639, 239), expected[3]);
    // Letterboxed: centred at its own size, with the band at y 79.
    player->Open("data4.vtp", true);
    player->Paint();
    // At its own size the picture starts at (640 - 4) / 2 = 318 and (480 - 2) / 2 = 239, so its
    // top row covers x 318 to 321.
    EXPECT_EQ(at(318, 239), expected[0]);
    EXPECT_EQ(at(321, 239), expected[3]);
    EXPECT_EQ(at(100, 100), 0);
    player->Stop();
}

// ---- The sequence form ------------------------------------------------------------------------

class SequenceFormTest : public VideoFormsTest {
protected:
    void SetUp() override {
        VideoFormsTest::SetUp();
        seq_form = TZibSeqForm::CreateFullScreen(desktop, 0, 0, 800, 600, "ZibSeqForm");
        // Time stands still at 1000 unless a test changes now, so a video that has started keeps
        // playing until a key ends it.
        seq_form->sequence->clock = [this] { return now; };
        seq_form->sequence->sound.play = [](std::string_view) { return 0; };
        seq_form->sequence->sound.stop = [](int32_t) {};
        seq_form->sequence->sound.is_playing = [](int32_t) { return false; };
        saved_videos_folder_ = videos_folder;
        videos_folder = "Videos\\";
        // Two frames of 4 x 2: the first gives all 8 bytes of the picture, the second is a pixel
        // update.
        dir.write("Videos/movie.zbx", test::zbx_file({{4, 2, zibx_whole, 0, std::string(8, '\1')},
                                                       {4, 2, zibx_pixels, 1, test::bytes({2, 0, 0, 0})}}));
    }
    void TearDown() override {
        // The folder and the result are globals that the base fixture does not know, so they are
        // put back here first.
        videos_folder = saved_videos_folder_;
        sequence_result = 0;
        VideoFormsTest::TearDown();
    }
    std::string saved_videos_folder_;
    // Sends a key that the form must take. A key expected to be ignored needs its own event, since
    // this helper fails on a refusal.
    void key(int32_t code) {
        tdxevent e;
        e.kind = ev_key_down;
        e.key = code;
        EXPECT_TRUE(seq_form->HandleEvent(e)) << code;
    }
    uint64_t now = 1000;
    TZibSeqForm* seq_form = nullptr;
};

TEST_F(SequenceFormTest, VariantsAndPlacement) {
    EXPECT_TRUE(seq_form->full_screen);
    EXPECT_EQ(seq_form->ScreenMode, 2);
    EXPECT_EQ(seq_form->area->Width, 640);
    EXPECT_EQ(seq_form->background, nullptr);
    EXPECT_EQ(seq_form->Name, u"ZibSeqForm");
    tlayout_entry entry;
    entry.StyleCount = 1;
    // Each slot gets the same rectangle, so the check does not depend on which slot the form
    // picks. The entry has to be in the table before CreateEmail reads it.
    for (auto& slot : entry.Slots) slot = tlayout_slot{80, 60, 320, 200, true};
    layout_table.set("AsciiArea", entry);
    auto* email = TZibSeqForm::CreateEmail(desktop, 0, 0, 800, 600, "ZibSeqForm");
    EXPECT_TRUE(email->email);
    EXPECT_EQ(email->ScreenMode, 1);
    ASSERT_NE(email->background, nullptr);
    EXPECT_EQ(email->background->Name, u"AsciiFormBkIm");
    EXPECT_EQ(email->area->Left, 80);
    EXPECT_EQ(email->area->Width, 320);
    auto* receiver = TZibSeqForm::CreateReceiver(desktop, 0, 0, 800, 600, "ZibSeqForm");
    EXPECT_FALSE(receiver->email);
    EXPECT_FALSE(receiver->full_screen);
}

TEST_F(SequenceFormTest, EndFinishesAtOnceAndEscapeGoesToTheEntry) {
    seq_form->next_form = next;
    seq_form->Show();
    // The escape entry sits behind "result 1", so a final result of 3 shows that Escape jumped to
    // it and that the lines before it did not run last.
    seq_form->sequence->SetScript({"play Videos\\movie.zbx", "key", "result 1", "esc_entry", "result 3", "key"});
    EXPECT_TRUE(cursor_hidden.load());
    EXPECT_FALSE(menu_music);
    seq_form->FrameTick();
    EXPECT_TRUE(seq_form->sequence->playing);
    key(27);  // to the escape entry, the form stays
    seq_form->FrameTick();
    EXPECT_TRUE(seq_form->Visible);
    EXPECT_EQ(sequence_result, 3);
    // End during the video finishes the form.
    seq_form->sequence->SetScript({"play Videos\\movie.zbx", "key"});
    seq_form->FrameTick();
    ASSERT_TRUE(seq_form->sequence->playing);
    key(35);
    EXPECT_FALSE(seq_form->Visible);
    EXPECT_TRUE(next->Visible);
    EXPECT_EQ(log, std::vector<std::string>{"background"});
    EXPECT_FALSE(cursor_hidden.load());
    // The next form is used up by the finish, so a later Show has to set it again.
    EXPECT_EQ(seq_form->next_form, nullptr);
    // Mouse downs are taken, other keys are not.
    tdxevent e;
    e.kind = ev_left_down;
    EXPECT_TRUE(seq_form->HandleEvent(e));
    e.kind = ev_key_down;
    e.key = 65;
    EXPECT_FALSE(seq_form->HandleEvent(e));
    sequence_result = 0;
}

TEST_F(SequenceFormTest, TheAmCampaignAtMissionElevenAsksFirst) {
    struct Case {
        const char* entry;
        int32_t mission;
        bool asks;
    };
    // The question needs an entry name that starts with "Am" in either case and the mission 11:
    // "aMx" at 11 asks, "Am" at 10 and "Ar" at 11 do not. The mission -1 stands for no entry, as
    // the hook then returns false.
    const Case cases[] = {{"Am", 11, true}, {"aMx", 11, true}, {"Am", 10, false}, {"Ar", 11, false}, {"", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.mission));
        log.clear();
        sequence_result = 0;
        video_form_hooks.campaign_entry = [&c](std::string& name, int32_t& mission) {
            name = c.entry;
            mission = c.mission;
            return c.mission >= 0;
        };
        video_form_hooks.ask = [this](const std::u16string&, const std::vector<std::u16string>& answers) {
            log.push_back("ask " + std::to_string(answers.size()));
            // The answer is an index from 0, and the form stores it plus one: 1 becomes the result
            // 2, so 0 can mean that nothing was asked.
            return 1;
        };
        // Set on each pass because finishing clears it. It names the campaign to start, while the
        // question depends on the entry from the hook.
        seq_form->campaign = "__Am";
        seq_form->Show();
        seq_form->sequence->SetScript({"end"});
        seq_form->FrameTick();
        seq_form->FrameTick();  // the step after "end" finds the script's end
        EXPECT_FALSE(seq_form->Visible);
        if (c.asks) {
            EXPECT_EQ(log, (std::vector<std::string>{"ask 2", "campaign __Am"}));
            EXPECT_EQ(sequence_result, 2);
        } else {
            EXPECT_EQ(log, std::vector<std::string>{"campaign __Am"});
            EXPECT_EQ(sequence_result, 0);
        }
        EXPECT_TRUE(seq_form->campaign.empty());
    }
    sequence_result = 0;
}

// ---- The in-game screen's forms -----------------------------------------------------------------

TEST_F(VideoFormsTest, TheInGameFormsAreMadeHiddenInTheScreensOrder) {
    // The fixture's own form is already a child of the desktop, so the new forms are counted from
    // here.
    const size_t first = desktop->Children.size();
    const tgame_video_forms forms = create_game_video_forms(desktop);
    ASSERT_EQ(desktop->Children.size(), first + 7);
    const std::vector<TDXControl*> order{forms.slide,    forms.ascii,       forms.zibx, forms.email,
                                         forms.receiver, forms.full_screen, forms.avi};
    // The last four share one name, so a lookup by name cannot tell them apart; the pointers in
    // forms can.
    const std::vector<std::u16string> names{u"SlideForm",  u"AsciiForm",  u"ZibXForm",  u"ZibSeqForm",
                                            u"ZibSeqForm", u"ZibSeqForm", u"ZibSeqForm"};
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(desktop->Children[first + k], order[k]);
        EXPECT_EQ(order[k]->Name, names[k]);
        EXPECT_FALSE(order[k]->Visible);
    }
    EXPECT_TRUE(forms.email->email);
    EXPECT_FALSE(forms.receiver->email || forms.receiver->full_screen);
    EXPECT_TRUE(forms.full_screen->full_screen);
    EXPECT_EQ(forms.slide->ScreenMode, 3);
    EXPECT_EQ(forms.slide->Width, screen_width);
    EXPECT_EQ(forms.ascii->Height, screen_height);
    EXPECT_EQ(forms.zibx->Width, 800);
    EXPECT_EQ(forms.avi->Width, 800);
    // The list the campaign screen reaches them by forgets a form that is freed.
    EXPECT_EQ(game_video_forms.avi, forms.avi);
    // The local copy in forms still holds the old pointer after this, so only the global list may
    // be asked about the freed form.
    forms.avi->Destroy();
    EXPECT_EQ(game_video_forms.avi, nullptr);
    EXPECT_EQ(game_video_forms.email, forms.email);
}

TEST_F(SequenceFormTest, WithoutAHookTheQuestionLooksAtTheCurrentCampaignSave) {
    tcampsave save;
    save.name = "AM_entry";
    save.mission = 11;
    // Points to a local variable, so it is set back to null below before the checks and before
    // save goes away.
    current_campaign_save = &save;
    video_form_hooks.ask = [this](const std::u16string&, const std::vector<std::u16string>&) {
        log.push_back("ask");
        return 0;
    };
    seq_form->campaign = "AM_entry";
    seq_form->Show();
    seq_form->sequence->SetScript({"end"});
    seq_form->FrameTick();
    seq_form->FrameTick();
    current_campaign_save = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"ask", "campaign AM_entry"}));
    // The answer 0 gives the result 1, by the same plus-one rule as in the test with the hook.
    EXPECT_EQ(sequence_result, 1);
}

// ---- The AVI form ----------------------------------------------------------------------------

TEST_F(VideoFormsTest, AviFormPlaysTheModVideoAndGoesOnAtItsEnd) {
    mod_folder_name = "TestMod";
    dir.write("mods/TestMod/clip.avi", test::small_avi(4, 2, 2, 15));
    auto* avi_form = TDXControl::Create<TAVI_ALL>(desktop, 0, 0, 640, 480, u"AVI_ALL");
    EXPECT_EQ(avi_form->avi->Name, u"AVI Control");
    EXPECT_EQ(avi_form->avi->Width, 640);
    avi_form->video_name = "clip";
    avi_form->next_form = next;
    avi_form->Show();
    EXPECT_TRUE(avi_form->avi->IsReady());
    // The control gets the path inside the mod's folder without the extension; the file on disk is
    // clip.avi.
    EXPECT_EQ(avi_form->avi->video_name, "mods\\TestMod\\clip");
    avi_form->KeyDown(27, 0);
    EXPECT_FALSE(avi_form->Visible);
    EXPECT_TRUE(next->Visible);
    EXPECT_EQ(log, std::vector<std::string>{"background"});

    // A missing video (or a name leaving the mod's folder) hides the form and goes on.
    for (const char* name : {"missing", "..\\..\\clip"}) {
        log.clear();
        avi_form->video_name = name;
        avi_form->campaign = "__Am";
        avi_form->Show();
        EXPECT_FALSE(avi_form->Visible) << name;
        EXPECT_EQ(log, std::vector<std::string>{"campaign __Am"}) << name;
    }
}

TEST_F(VideoFormsTest, AviFormWaitsForTheMusicAtMostASecond) {
    mod_folder_name = "TestMod";
    auto* avi_form = TDXControl::Create<TAVI_ALL>(desktop, 0, 0, 640, 480, u"AVI_ALL");
    // With no video to play, the time measured below is the wait for the music alone.
    avi_form->video_name = "missing";
    avi_form->next_form = next;
    const int32_t saved_music = music_sound;
    avi_sound_hooks.is_playing = [](int32_t id) { return id == 42; };  // a looping track never ends
    music_sound = 42;
    music_restart_countdown = 1;  // the music step keeps its hands off the track
    // The wait runs on real time, so it is measured with the steady clock. The lower limit of 900
    // ms leaves room for timer steps, the upper one of 2500 ms for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    avi_form->Show();
    const auto waited = std::chrono::steady_clock::now() - start;
    // Put back before the checks, since the fixture's teardown does not restore the music globals.
    music_sound = saved_music;
    music_restart_countdown = 0;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    EXPECT_TRUE(next->Visible);
}

}  // namespace
}  // namespace vnta
