#include "base/log_channels.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

class LogChannels : public ::testing::Test {
protected:
    void SetUp() override {
        log_switch = false;
        log_flush_every_line = false;
        local_player_number = 0;
        log_init();  // a fresh start in the new program folder
        prefix_ = "LOG_" + log_computer_name() + "_";
    }
    void TearDown() override {
        log_flush_all();
        log_switch = false;
        log_flush_every_line = false;
        local_player_number = 0;
    }
    fs::path debug() const { return dir_.path() / "debug"; }
    std::string file_text(std::string_view name) const {
        return platform::read_file(debug() / (prefix_ + std::string(name))).value_or("<none>");
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : platform::list_folder(debug())) names.insert(e.name);
        return names;
    }
    void write_every_channel() {
        for (uint8_t c = 1; c <= log_channel_count; ++c) log_write(c, "line " + std::to_string(c));
        log_flush_all();
    }

    test::TempDir dir_{true};
    std::string prefix_;
};

TEST_F(LogChannels, WithoutLogOnlyTheScriptAndCrashLogsAreWritten) {
    EXPECT_FALSE(platform::folder_exists(debug()));  // made with the first file written into it
    write_every_channel();
    EXPECT_EQ(files(), (std::set<std::string>{prefix_ + "Crash.txt", prefix_ + "zuve.txt_0_.txt"}));
    EXPECT_EQ(file_text("Crash.txt"), "line 16\r\n");
    EXPECT_EQ(file_text("zuve.txt_0_.txt"), "line 11\r\n\r\n");  // the flush adds an empty line
}

TEST_F(LogChannels, WithLogEveryNamedChannelHasItsFile) {
    log_switch = true;
    local_player_number = 2;  // part of the names of channels 7 and 11
    write_every_channel();
    std::set<std::string> expected;
    for (const char* name : {"UsedFiles.txt", "DX.txt", "Engine.txt", "Multi2.txt_2_.txt",
                             "prmem.txt", "zuve.txt_2_.txt", "times.txt", "grerror.txt", "Crash.txt"})
        expected.insert(prefix_ + name);
    // Switched-off channels (3, 5, 6, 8) and reserved ones (10, 14, 15) never make a file.
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(log_file_path(3), fs::path());
    EXPECT_EQ(log_file_path(10), fs::path());
    EXPECT_EQ(log_file_path(7), debug() / (prefix_ + "Multi2.txt_2_.txt"));
}

TEST_F(LogChannels, ImmediateChannelsAndBufferedChannels) {
    log_switch = true;
    // Channels 1, 2 and 16 reach their file with every line.
    for (uint8_t c : {uint8_t{1}, uint8_t{2}, uint8_t{16}}) log_write(c, "now");
    EXPECT_EQ(file_text("UsedFiles.txt"), "now\r\n");
    EXPECT_EQ(file_text("DX.txt"), "now\r\n");
    EXPECT_EQ(file_text("Crash.txt"), "now\r\n");

    // Channel 12 holds its lines until the buffer exceeds 3900 characters...
    const std::string line(98, 'x');  // 100 characters with CR LF
    for (int i = 0; i < 39; ++i) log_write(log_channel_times, line);
    EXPECT_EQ(file_text("times.txt"), "");  // created by the first line, still empty
    log_write(log_channel_times, "x");      // 3903 characters
    EXPECT_EQ(file_text("times.txt").size(), 3903u);

    // ... or a flush-now write, or the flush-every-line flag.
    log_write(log_channel_times, "held");
    EXPECT_EQ(file_text("times.txt").size(), 3903u);
    log_write(log_channel_times, "now", true);
    EXPECT_EQ(file_text("times.txt").substr(3903), "held\r\nnow\r\n");
    log_flush_every_line = true;
    log_write(log_channel_engine, "every");
    EXPECT_EQ(file_text("Engine.txt"), "every\r\n");
    log_flush_every_line = false;

    // log_flush_all writes the pending text and an empty line; a channel without any gets nothing.
    log_write(log_channel_engine, "pending");
    log_flush_all();
    EXPECT_EQ(file_text("Engine.txt"), "every\r\npending\r\n\r\n");
    EXPECT_EQ(file_text("DX.txt"), "now\r\n");
}

TEST_F(LogChannels, ConcurrentWritersLoseNoLine) {
    log_switch = true;
    constexpr int threads = 8;
    constexpr int lines = 2000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < lines; ++i) {
                std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i);
                log_write(log_channel_script, text);
                log_write(log_channel_crash, text);  // written line by line
            }
        });
    for (auto& w : writers) w.join();
    log_flush_all();
    for (const char* name : {"zuve.txt_0_.txt", "Crash.txt"}) {
        std::string text = file_text(name);
        std::multiset<std::string> seen;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find("\r\n", pos);
            ASSERT_NE(end, std::string::npos);
            if (end > pos) seen.insert(text.substr(pos, end - pos));
            pos = end + 2;
        }
        ASSERT_EQ(seen.size(), size_t{threads * lines}) << name;
        for (int t = 0; t < threads; ++t)
            for (int i = 0; i < lines; i += 97)
                EXPECT_EQ(seen.count("thread " + std::to_string(t) + " line " + std::to_string(i)), 1u);
    }
}

// A second program on the same program folder neither empties nor writes into the logs of the
// first: it finds them locked and writes its own, named with its process number.
TEST_F(LogChannels, AnotherProgramsLogIsLeftAlone) {
    log_switch = true;
    fs::create_directories(debug());
    const fs::path theirs = debug() / (prefix_ + "Engine.txt");
    platform::write_file_atomic(theirs, "their line\r\n");
    const int fd = ::open(theirs.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as the other program holds it
    log_write(log_channel_engine, "our line");
    log_flush_all();
    ::close(fd);
    EXPECT_EQ(file_text("Engine.txt"), "their line\r\n");
    EXPECT_EQ(file_text("Engine_" + std::to_string(::getpid()) + ".txt"), "our line\r\n\r\n");  // the flush adds a line
    // A log nobody holds is emptied and written under its own name.
    log_write(log_channel_dx, "dx line");
    EXPECT_EQ(file_text("DX.txt"), "dx line\r\n");
}

TEST_F(LogChannels, AChannelThatCannotBeCreatedStaysSilent) {
    log_switch = true;
    fs::create_directories(debug() / (prefix_ + "DX.txt"));  // a folder where the file should be
    log_write(log_channel_dx, "lost");                         // does not fail its caller
    fs::remove(debug() / (prefix_ + "DX.txt"));
    log_write(log_channel_dx, "still lost");
    EXPECT_FALSE(fs::exists(debug() / (prefix_ + "DX.txt")));
    log_write(log_channel_used_files, "others go on");
    EXPECT_EQ(file_text("UsedFiles.txt"), "others go on\r\n");
}

TEST_F(LogChannels, DisplayResults) {
    log_switch = true;
    log_dx_result(0, "SetDisplayMode");
    log_dx_result(-1, "Surface lost");
    log_dx_result(static_cast<int32_t>(0x887600E1u), "Flip");
    log_dx_result(5, "Odd");
    EXPECT_EQ(file_text("DX.txt"),
              "SetDisplayMode OK.\r\nSurface lost\r\nFlip887600E1 225\r\nOdd00000005 -2289434619\r\n");
}

TEST_F(LogChannels, ObjectRegistries) {
    log_switch = true;
    struct Named : TObjLog {
        using TObjLog::TObjLog;
        void LogObject(const void* object) override {
            log_write(log_channel_objects, *static_cast<const std::string*>(object));
        }
    };
    std::string a = "picture a", b = "picture b", c = "picture c";
    Named pictures("TRegPic");
    pictures.Add(&a);
    pictures.Add(&b);
    pictures.Add(&c);
    pictures.Remove(&b);
    EXPECT_THROW(pictures.Remove(&b), EListError);
    EXPECT_THROW(pictures.Add(&a), EListError);
    pictures.LogAll();
    TObjLog plain("layer");
    plain.Add(&a);
    plain.LogAll();
    log_flush_all();
    EXPECT_EQ(file_text("prmem.txt"),
              "start of TRegPic\r\npicture a\r\npicture c\r\nend of TRegPic\r\n"
              "start of layer\r\nlayer unknow object\r\nend of layer\r\n\r\n");
}

TEST_F(LogChannels, WarningAndFatalExitBoxes) {
    std::vector<std::string> boxes;
    platform::set_message_box_hook([&](std::u16string_view text, std::u16string_view caption,
                                       platform::BoxKind) {
        boxes.push_back(platform::utf16_to_utf8(caption) + "|" + platform::utf16_to_utf8(text));
    });
    int exit_code = -1;
    platform::set_exit_hook([&](int code) {
        exit_code = code;
        throw std::runtime_error("exit");
    });
    EXPECT_FALSE(show_warning(false, "quiet"));
    EXPECT_TRUE(show_warning(true, "low memory"));
    log_write(log_channel_script, "kept");
    EXPECT_THROW(fatal_exit("Cannot open pak"), std::runtime_error);
    platform::set_message_box_hook(nullptr);
    platform::set_exit_hook(nullptr);
    EXPECT_EQ(exit_code, fatal_exit_code);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Warning|WARNING: low memory");
    EXPECT_EQ(boxes[1], "Fatal Application Exit|Cannot open pak");
    EXPECT_EQ(file_text("zuve.txt_0_.txt"), "kept\r\n\r\n");  // written out before the end
}

}  // namespace
}  // namespace vnta
