// Video-sequence scripts against a clock and sound services driven by the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "support/temp_dir.hpp"
#include "support/video_files.hpp"
#include "video/video_sequence.hpp"

namespace vnta {
namespace {

using test::ZbxFrame;

// Sounds "play" until the test ends them.
struct FakeSounds {
    // Sounds now playing, by id. A test lets one end by erasing its entry, since nothing here
    // stops by itself.
    std::map<int32_t, std::string> playing;
    std::vector<std::string> started;
    std::vector<int32_t> stopped;
    // Ids start at 1 because the sequence uses 0 to mean that it has no sound.
    int32_t next = 1;

    // The three functions keep a pointer to this object, so it must outlive the sequence that uses
    // them and must not be moved.
    tsequence_sound services() {
        tsequence_sound s;
        s.play = [this](std::string_view name) {
            started.emplace_back(name);
            playing[next] = std::string(name);
            return next++;
        };
        s.stop = [this](int32_t id) {
            stopped.push_back(id);
            playing.erase(id);
        };
        s.is_playing = [this](int32_t id) { return playing.count(id) > 0; };
        return s;
    }
};

class Sequence : public ::testing::Test {
protected:
    // The flags, the result and the videos folder are globals shared by all sequences, so they are
    // set to known values here and put back in TearDown; otherwise a key set in one test could
    // steer the next.
    void SetUp() override {
        saved_folder_ = videos_folder;
        videos_folder = "Videos\\";
        for (auto& f : sequence_flags) f.value = 0;
        // Three frames: a whole picture of index 1, then pixel 0 := 2, then pixel 0 := 3.
        dir.write("Videos/movie.zbx", test::zbx_file({{4, 2, zibx_whole, 0, std::string(8, '\1')},
                                                       {4, 2, zibx_pixels, 1, test::bytes({2, 0, 0, 0})},
                                                       {4, 2, zibx_pixels, 1, test::bytes({3, 0, 0, 0})}}));
        // The clock reads the fixture's own counter, so time stands still until a test changes it.
        seq.clock = [this] { return now; };
        seq.sound = sounds.services();
    }
    void TearDown() override {
        videos_folder = saved_folder_;
        for (auto& f : sequence_flags) f.value = 0;
        sequence_result = 0;
    }
    void run(std::vector<std::string> lines) { seq.SetScript(std::move(lines)); }

    test::TempDir dir{true};
    std::string saved_folder_;
    // Starts away from zero, so that a frame worked out from the absolute time instead of the time
    // since play would be wrong.
    uint64_t now = 5000;
    FakeSounds sounds;
    // Declared last and therefore destroyed first, while the clock and the sounds it refers to
    // still exist.
    TZibXSeq seq;
};

TEST_F(Sequence, LinesAreSplitAndVideoNamesRewritten) {
    // A bare name is looked for in the videos folder; an empty result means that there is no such
    // file.
    EXPECT_EQ(resolve_video_path("movie.zbx"), "Videos\\movie.zbx");
    EXPECT_EQ(resolve_video_path("none.zbx"), "");
    struct Case {
        const char* line;
        const char* verb;
        const char* argument;
    };
    // The verb ends at the first blank, and quotes are removed from the rest. An argument that
    // names an existing video is replaced by its resolved path, while the missing one stays as
    // written. A leading blank gives an empty verb.
    const std::vector<Case> cases = {
        {"play \"VIDEOS\\movie.zbx\"", "play", "Videos\\movie.zbx"},
        {"play videos\\none.zbx", "play", "videos\\none.zbx"},
        {"freeall", "freeall", ""},
        {"label a b \"c\"", "label", "a b c"},
        {"", "", ""},
        {" x", "", "x"},
    };
    for (const Case& c : cases) {
        const tseqline l = parse_sequence_line(c.line);
        EXPECT_EQ(l.verb, c.verb) << c.line;
        EXPECT_EQ(l.argument, c.argument) << c.line;
    }
    EXPECT_EQ(TZibXSeq().frames_per_second, 25);
    EXPECT_EQ(TZibXSeq(19).frames_per_second, 19);
}

// Playing a video that is not loaded tries to load it first, which explains the three messages in
// this order. The failed play then ends the Update, so result 7 runs in the next one.
TEST_F(Sequence, PlayOfAMissingVideoYieldsOnceAndLeavesNoVideo) {
    run({"play Videos\\none.zbx", "result 7"});
    seq.Update();
    EXPECT_EQ(seq.current, nullptr);
    EXPECT_TRUE(seq.videos.empty());
    EXPECT_EQ(seq.pc, 1);
    EXPECT_EQ(sequence_result, 0);
    EXPECT_EQ(seq.messages, (std::vector<std::string>{"C_play_video: playing not loaded Videos\\none.zbx",
                                                      "C_load_video: unable to load Videos\\none.zbx",
                                                      "C_play_video: unable to play Videos\\none.zbx"}));
    seq.Update();
    EXPECT_EQ(sequence_result, 7);
    EXPECT_TRUE(seq.finished);
}

TEST_F(Sequence, ErrorsAddMessagesAndTheScriptGoesOn) {
    run({"jmp nowhere", "free Videos\\movie.zbx", "dance now", "result 3"});
    seq.Update();  // the unknown verb yields
    // The texts are compared letter for letter. The jump and the free fail without ending the
    // Update, so their messages arrive together with those of the unknown verb.
    EXPECT_EQ(seq.messages, (std::vector<std::string>{"process next action: missing label nowhere",
                                                      "C_free_video: unable to free Videos\\movie.zbx",
                                                      "process next action: unknow actiondance",
                                                      "process next action: unknow parsed action 255"}));
    EXPECT_FALSE(seq.finished);
    seq.Update();
    EXPECT_EQ(sequence_result, 3);
    EXPECT_TRUE(seq.finished);
    // Reset clears the result and the messages.
    seq.Reset();
    EXPECT_EQ(sequence_result, 0);
    EXPECT_TRUE(seq.messages.empty());
    EXPECT_FALSE(seq.finished);
}

TEST_F(Sequence, ResultsAndMissingScripts) {
    // The whole argument must be a number that fits 32 bits; trailing letters, an empty argument
    // or an overflow all give 0.
    for (const auto& [arg, value] : std::vector<std::pair<std::string, int32_t>>{
             {"42", 42}, {"-3", -3}, {"x", 0}, {"12x", 0}, {"", 0}, {"99999999999", 0}}) {
        sequence_result = 5;
        run({"result " + arg});
        // Set again after the script is loaded, so the 0 expected for bad arguments has to come
        // from the result line itself.
        sequence_result = 5;
        seq.Update();
        EXPECT_EQ(sequence_result, value) << arg;
    }
    // A missing script replaces the one loaded before with an empty one, which finishes on its
    // first Update instead of failing.
    seq.LoadScript("Videos\\none.seq");
    EXPECT_TRUE(seq.script.empty());
    seq.Update();
    EXPECT_TRUE(seq.finished);
    // The folder is written in small letters but asked for as Videos, so the lookup has to ignore
    // case. The closing line break adds no third line.
    dir.write("videos/a.seq", "result 4\nnop\n");
    seq.LoadScript("Videos\\a.seq");
    ASSERT_EQ(seq.script.size(), 2u);
    seq.Update();
    EXPECT_EQ(sequence_result, 4);
}

TEST_F(Sequence, AScriptEndingInPlayFinishesAfterTheLastFrameAndKeepsIt) {
    run({"load Videos\\movie.zbx", "play Videos\\movie.zbx"});
    seq.Update();
    ASSERT_NE(seq.current, nullptr);
    EXPECT_TRUE(seq.playing);
    EXPECT_TRUE(seq.messages.empty());
    auto target = create_layer(4, 2, "t");
    // Points into the video the sequence owns, so it is used below just until Stop.
    const uint16_t* colours = seq.current->zibx->colours.data();
    struct Step {
        uint64_t ms;
        int32_t frame;
        bool playing;
    };
    // At 25 frames per second a frame lasts 40 ms. 39 ms is still frame 0, 119 ms gives 2975 /
    // 1000 = 2, and 120 ms would be frame 3, past the last, so playing stops and the frame stays
    // at 2.
    for (const Step& s : {Step{39, 0, true}, Step{40, 1, true}, Step{119, 2, true}, Step{120, 2, false}}) {
        now = 5000 + s.ms;
        seq.Update();
        EXPECT_EQ(seq.frame, s.frame) << s.ms;
        EXPECT_EQ(seq.playing, s.playing) << s.ms;
        EXPECT_FALSE(seq.finished);
    }
    // The script finishes one Update after the video ends, so the last frame is still shown in
    // between.
    seq.Update();
    EXPECT_TRUE(seq.finished);
    seq.Draw(target.get());
    // Index 3 comes from the last frame and index 1 from the first, so the drawing has gone
    // through the changes in order.
    EXPECT_EQ(layer_get_pixel(target.get(), 0, 0), colours[3]);
    EXPECT_EQ(layer_get_pixel(target.get(), 1, 0), colours[1]);
    // Without a video the target is cleared.
    seq.Stop();
    clear_layer(target.get(), 9);
    seq.Draw(target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 3, 1), 0);
}

TEST_F(Sequence, FramesFollowTheClockIn64Bits) {
    seq.frames_per_second = 1000;
    run({"play Videos\\movie.zbx", "free Videos\\movie.zbx", "nop"});
    seq.Update();
    now += 3;  // 3 ms at 1000 frames per second: past the last frame
    seq.Update();
    EXPECT_EQ(seq.frame, 2);
    EXPECT_FALSE(seq.playing);
    // A clock far ahead ends the video the same way; a clock gone back gives frame 0.
    seq.Reset();
    seq.Update();
    // 2^40 ms does not fit 32 bits, and neither does its product with the frame rate. A cut-down
    // value could land on an early frame.
    now += uint64_t(1) << 40;
    seq.Update();
    EXPECT_EQ(seq.frame, 2);
    seq.Reset();
    seq.Update();
    // The clock now lies before the start time; an unsigned difference would wrap to a huge value
    // and end the video at once.
    now -= 100;
    seq.Update();
    EXPECT_EQ(seq.frame, 0);
    EXPECT_TRUE(seq.playing);
    // Freeing the current video leaves none and stops playing.
    now += 200;
    // The clock is now 100 ms past the start, so this Update ends the video and the next one runs
    // the free line.
    seq.Update();
    seq.Update();
    EXPECT_EQ(seq.current, nullptr);
    EXPECT_FALSE(seq.playing);
    EXPECT_TRUE(seq.videos.empty());
}

TEST_F(Sequence, KeyFlagsAreClearedWhenReadAndAliveFlagsAreNot) {
    // Each nop ends an Update, so every Update below runs one if line and its condition can be
    // checked alone.
    run({"key", "if k_enter", "nop", "if k_enter", "nop", "if pardek_alive", "nop", "if pardek_alive", "nop",
         "if k_unknown", "nop", "key", "if pardek_alive", "nop"});
    seq.Update();
    EXPECT_TRUE(seq.waiting_for_key);
    seq.Update();
    EXPECT_EQ(seq.pc, 0);  // the key line repeats
    seq.KeyPress(seq_key_enter);
    EXPECT_FALSE(seq.waiting_for_key);
    seq.Update();
    // Reading k_enter clears it, which is why the same test in the next Update gives 0. An alive
    // flag stays set however often it is read.
    EXPECT_EQ(seq.condition, 1);
    seq.Update();
    EXPECT_EQ(seq.condition, 0);
    sequence_flags[size_t(sequence_flag_index("pardek_alive"))].value = 1;
    seq.Update();
    EXPECT_EQ(seq.condition, 1);
    seq.Update();
    EXPECT_EQ(seq.condition, 1);
    seq.Update();  // an unknown flag leaves the condition
    EXPECT_EQ(seq.condition, 1);
    seq.Update();
    EXPECT_TRUE(seq.waiting_for_key);
    seq.KeyPress(seq_key_left);
    EXPECT_EQ(sequence_flags[size_t(sequence_flag_index("k_left"))].value, 1);
    seq.Update();
    EXPECT_EQ(seq.condition, 0);  // the key cleared pardek_alive with the others
    // Other keys change no flag.
    seq.KeyPress('A');
    // A key the script does not know must not wipe the flags either, so k_left is still set.
    EXPECT_EQ(sequence_flags[size_t(sequence_flag_index("k_left"))].value, 1);
}

TEST_F(Sequence, BranchesOnTheCondition) {
    run({"if k_down", "jmp_y down", "jmp_n up", "result 1", "label down", "result 2", "end", "label up", "result 3"});
    sequence_flags[size_t(sequence_flag_index("k_down"))].value = 1;
    seq.Update();
    EXPECT_EQ(sequence_result, 2);
    // Reading k_down in the first run cleared it, so the same script now takes the jmp_n branch
    // and ends with 3.
    seq.Reset();
    seq.Update();
    EXPECT_EQ(sequence_result, 3);
    EXPECT_TRUE(seq.finished);
    // "tag key" waits as "key" does; other tags do nothing.
    run({"tag other", "tag key", "result 8"});
    seq.Update();
    EXPECT_TRUE(seq.waiting_for_key);
    EXPECT_EQ(seq.pc, 1);
    seq.KeyPress(seq_key_down);
    seq.Update();
    EXPECT_EQ(sequence_result, 8);
}

// Without an esc_entry line, Escape ends the script and stops both sounds. With one, the script
// goes on from there, having dropped the current video and the speech.
TEST_F(Sequence, EscapeFinishesOrGoesToTheEntry) {
    run({"bgsound music.wav", "sound speech.wav", "key"});
    seq.Update();
    ASSERT_EQ(sounds.playing.size(), 2u);
    seq.KeyPress(seq_key_escape);
    EXPECT_TRUE(seq.finished);
    EXPECT_TRUE(sounds.playing.empty());

    run({"play Videos\\movie.zbx", "bgsound music.wav", "sound speech.wav", "key", "result 1", "end", "esc_entry",
         "result 2"});
    seq.Update();
    seq.Update();
    // One second is well past the three frames, so the next Update ends the video and the one
    // after runs on to the key line.
    now += 1000;
    seq.Update();
    seq.Update();
    EXPECT_TRUE(seq.waiting_for_key);
    seq.Escape();
    // The esc_entry line has index 6 and pc is left one before it. The Updates below still reach
    // result 2 without running result 1.
    EXPECT_EQ(seq.pc, 5);
    EXPECT_EQ(seq.current, nullptr);
    EXPECT_FALSE(seq.playing);
    EXPECT_EQ(seq.videos.size(), 1u);           // the videos stay loaded
    EXPECT_EQ(sounds.playing.size(), 1u);       // the background sound goes on
    EXPECT_EQ(sounds.playing.begin()->second, "music.wav");
    seq.Update();
    seq.Update();
    EXPECT_EQ(sequence_result, 2);

    // An entry on the first line continues there.
    run({"esc_entry", "result 5", "key"});
    seq.Update();
    // Cleared so that the 5 checked below can come only from running the line a second time.
    sequence_result = 0;
    seq.Escape();
    // With the entry at index 0 there is no line before it, so pc stays at 0 and must not become
    // negative.
    EXPECT_EQ(seq.pc, 0);
    EXPECT_FALSE(seq.finished);
    seq.Update();
    EXPECT_EQ(sequence_result, 5);
}

// The test clock does not move here, so the time limit cannot end the loop; the step limit is what
// keeps Update from hanging.
TEST_F(Sequence, ALabelLoopYieldsAtTheStepLimit) {
    run({"label a", "jmp a"});
    seq.Update();
    EXPECT_FALSE(seq.finished);
    ASSERT_EQ(seq.messages.size(), 1u);
    EXPECT_EQ(seq.messages[0].rfind("process next action: step limit", 0), 0u);
    // The message list keeps its first lines only.
    run({"label a", "jmp nowhere", "jmp a"});
    seq.Update();
    EXPECT_EQ(seq.messages.size(), sequence_max_messages);
    // The list is already full when the step limit is reached, so its message is dropped and the
    // last entry is still a jump error.
    EXPECT_EQ(seq.messages.back(), "process next action: missing label nowhere");
}

// A loop over a video that fails to load: the failure is remembered (one message, no second
// attempt until the script is reset), and an Update ends when its time is spent, before the step
// limit.
TEST_F(Sequence, ALoopOverAMissingVideoTriesItOnceAndKeepsToItsTime) {
    run({"label a", "load Videos\\none.zbx", "jmp a"});
    int readings = 0;
    seq.clock = [&] {
        ++readings;
        // Time passes just by being read, so the number of readings shows how long the Update went
        // on before it gave up.
        return now++;  // each reading 1 ms later
    };
    seq.Update();
    EXPECT_FALSE(seq.finished);
    EXPECT_EQ(seq.messages, (std::vector<std::string>{"C_load_video: unable to load Videos\\none.zbx"}));
    EXPECT_EQ(seq.failed_videos, (std::vector<std::string>{"Videos\\none.zbx"}));
    // One reading sets the start and each further one adds 1 ms, so a loop that checks its time at
    // every step needs at most the limit plus one.
    EXPECT_LE(readings, static_cast<int>(sequence_step_time_limit_ms) + 1);
    seq.Update();
    EXPECT_EQ(seq.messages.size(), 1u);
    // Once the file is there, a reset script loads it.
    dir.write("Videos/none.zbx", test::zbx_file({{4, 2, zibx_whole, 0, std::string(8, '\1')}}));
    seq.Reset();
    EXPECT_TRUE(seq.failed_videos.empty());
    seq.Update();
    EXPECT_EQ(seq.videos.size(), 1u);
}

TEST_F(Sequence, SpeechWaitsAndBackgroundSoundsRepeat) {
    run({"sound Videos\\talk.wav", "sound other.wav", "s_wait", "bgsound loop.wav", "nop", "nop", "nop"});
    seq.Update();
    // The name passed to the sound service has its folder in small letters, unlike the script
    // line.
    EXPECT_EQ(sounds.started, (std::vector<std::string>{"videos\\talk.wav"}));  // the second waits
    EXPECT_EQ(seq.pc, 2);
    seq.Update();
    // The script stays on s_wait for as long as the speech plays; erasing it below is what lets it
    // go on.
    EXPECT_EQ(seq.pc, 2);
    sounds.playing.erase(seq.sound_id);
    seq.Update();
    EXPECT_EQ(seq.bg_sound_name, "loop.wav");
    const int32_t first = seq.bg_sound_id;
    seq.Update();
    // While the background sound is still playing, an Update must not start it again.
    EXPECT_EQ(seq.bg_sound_id, first);
    sounds.playing.erase(first);
    seq.Update();
    // Once the sound has ended, the next Update starts the same name again, and the new id shows
    // that this is a fresh start.
    EXPECT_NE(seq.bg_sound_id, first);
    EXPECT_EQ(sounds.started.back(), "loop.wav");
    // freeall stops both.
    run({"sound a.wav", "bgsound b.wav", "freeall", "nop"});
    seq.Update();
    EXPECT_TRUE(sounds.playing.empty());
    // The ids go back to 0 as well, so a later Update does not ask about sounds that are gone or
    // start the background one again.
    EXPECT_EQ(seq.sound_id, 0);
    EXPECT_EQ(seq.bg_sound_id, 0);
}

}  // namespace
}  // namespace vnta
