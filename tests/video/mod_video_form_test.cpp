// The mod video form: the mod's video plays from its folder and ends in the next form; a video
// that does not open, Escape and a refused name all lead straight to it, once.
#include "menus/mod_video_form.hpp"

#include <gtest/gtest.h>

#include "base/mod_state.hpp"
#include "game/startup.hpp"
#include "support/temp_dir.hpp"
#include "ui/toolkit_fixture.hpp"
#include "video/avi_control.hpp"

namespace vnta {
namespace {

// A decoder of ten plain frames that opens only when told to.
class StubDecoder : public platform::VideoDecoder {
public:
    // Holds a reference to the fixture's list, so the names outlive the decoder.
    StubDecoder(bool opens, std::vector<std::string>& log) : opens_(opens), log_(log) {}
    bool open(const std::filesystem::path& path) override {
        // Logged before the outcome is known, so a refused open counts as a try as well. Only the
        // file name is kept, not the folder.
        log_.push_back(path.filename().string());
        // Assigns and returns in one step: open_ becomes true only where opening is allowed.
        return open_ = opens_;
    }
    int32_t width() const override { return open_ ? 4 : 0; }
    int32_t height() const override { return open_ ? 2 : 0; }
    int32_t rate_num() const override { return 10; }
    int32_t rate_den() const override { return 1; }
    int32_t frame_count() const override { return open_ ? 10 : 0; }
    bool read_frame(int32_t, std::vector<uint8_t>& rgb) override {
        rgb.assign(4 * 2 * 3, 0x40);
        // The buffer is filled even when closed; the return value alone tells whether the frame
        // counts.
        return open_;
    }
    void close() override { open_ = false; }

private:
    bool opens_;
    bool open_ = false;
    std::vector<std::string>& log_;
};

class ModVideoForm : public test::ToolkitTest {
protected:
    void SetUp() override {
        test::ToolkitTest::SetUp();
        saved_factory_ = platform::make_video_decoder;
        // These are globals shared by the program, so TearDown puts the old values back.
        saved_video_ = mod_video;
        saved_folder_ = mod_folder_name;
        mod_folder_name = "testmod";
        mod_video = "intro.avi";
        dir_.write("mods/testmod/intro.avi", "stub");
        avi_sound_hooks.play = [](const std::string&, bool) { return 0; };
        // With no waiting for sound, showing the form does not hold up the test.
        avi_sound_hooks.waits = [] { return false; };
        use_decoder(true);
        menu_ = form<test::ProbeForm>(u"MainMenu", 0, 0, 640, 480);
        // Made on the desktop like the menu and linked to it by NextForm, the form shown when the
        // video ends. ProbeForm counts its shows, which is how the tests see a second finish.
        video_ = TDXControl::Create<THlavniMenu>(desktop, 0, 0, 640, 480, u"HlavniMenu");
        video_->NextForm = menu_;
    }
    void TearDown() override {
        platform::make_video_decoder = saved_factory_;
        reset_avi_sound_hooks();
        mod_video = saved_video_;
        mod_folder_name = saved_folder_;
        test::ToolkitTest::TearDown();
    }
    // Takes effect for the next decoder made, so it has to be called before Show.
    void use_decoder(bool opens) {
        platform::make_video_decoder = [this, opens] { return std::make_unique<StubDecoder>(opens, opened_); };
    }

    test::TempDir dir_{true};
    std::function<std::unique_ptr<platform::VideoDecoder>()> saved_factory_;
    std::string saved_video_, saved_folder_;
    std::vector<std::string> opened_;
    test::ProbeForm* menu_ = nullptr;
    THlavniMenu* video_ = nullptr;
};

TEST_F(ModVideoForm, PlaysTheModsVideoAndEscapeEndsItOnce) {
    // Showing the form is what opens the video; no other call is needed.
    video_->Show();
    ASSERT_EQ(opened_, std::vector<std::string>{"intro.avi"});
    ASSERT_TRUE(video_->Video->IsReady());
    EXPECT_TRUE(video_->Visible);
    EXPECT_EQ(menu_->shows, 0);
    // 27 is the virtual key code of Escape. It closes the video, hides this form and shows the
    // menu, all before KeyDown returns.
    video_->KeyDown(27, 0);
    EXPECT_FALSE(video_->Visible);
    EXPECT_FALSE(video_->Video->open);
    EXPECT_TRUE(menu_->Visible);
    EXPECT_EQ(menu_->shows, 1);
    video_->KeyDown(27, 0);  // the finish runs once
    EXPECT_EQ(menu_->shows, 1);
}

TEST_F(ModVideoForm, AVideoThatDoesNotOpenGoesStraightToTheMenu) {
    use_decoder(false);
    video_->Show();
    // One try and no more: the form gives up after the first failed open, and it is hidden again
    // by the time Show returns.
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_FALSE(video_->Visible);
    EXPECT_EQ(menu_->shows, 1);
}

TEST_F(ModVideoForm, ANameLeavingTheModsFolderIsRefused) {
    for (const char* bad : {"../x", "..\\x", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        mod_video = bad;
        // A refused name gives an empty path instead of an exception.
        EXPECT_EQ(mod_video_path(), "");
        // The menu is still showing from the round before; it is hidden, and its shows are
        // compared with the count taken here, so each name is checked by itself.
        menu_->Hide();
        const int shows = menu_->shows;
        video_->Show();
        EXPECT_TRUE(opened_.empty()) << "nothing is opened";
        EXPECT_FALSE(video_->Visible);
        EXPECT_EQ(menu_->shows, shows + 1);
    }
    // A plain name passes and gets the mod's folder in front, which shows that the refusals above
    // come from the names.
    mod_video = "intro.avi";
    EXPECT_EQ(mod_video_path(), "mods\\testmod\\intro.avi");
}

TEST_F(ModVideoForm, TheIntroSetUpGivesItTheMainMenu) {
    install_mod_video_form();
    // SetUp has already linked the menu. Without clearing it here, the check below would pass even
    // if the hook did nothing.
    video_->NextForm = nullptr;
    ASSERT_TRUE(startup_hooks.prepare_intro);
    tintro_setup setup;
    setup.mod_video_form = video_;
    setup.main_menu = menu_;
    startup_hooks.prepare_intro(setup);
    EXPECT_EQ(video_->NextForm, menu_);
    // Must take the hook out again, as startup_hooks is global and would carry it into later
    // tests.
    clear_mod_video_form();
    EXPECT_FALSE(startup_hooks.prepare_intro);
}

}  // namespace
}  // namespace vnta
