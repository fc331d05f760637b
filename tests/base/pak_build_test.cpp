// Building pak files from folders and build lists, updating them in place and saving copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>

#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "base/random_streams.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// The defaulted equality compares the data offset too, so two equal views mean that the entry's
// data was neither altered in size nor moved within the pak.
struct EntryView {
    std::string name;
    uint8_t kind;
    int32_t offset, stored;
    bool operator==(const EntryView&) const = default;
};

// Keeps the directory order, which lets a test address an earlier snapshot by index.
std::vector<EntryView> entries_of(const TPak& pak) {
    std::vector<EntryView> out;
    for (size_t i = 0; i < pak.directory_count(); ++i) {
        const tpakentry& e = pak.directory_entry(i);
        out.push_back({e.name, e.kind, e.data_offset, e.stored_size});
    }
    return out;
}

// Because the result is a vector, comparing it checks the order of the directory as well as its
// contents.
std::vector<std::string> names_of(const TPak& pak) {
    std::vector<std::string> out;
    for (const auto& e : entries_of(pak)) out.push_back(e.name);
    return out;
}

// The same size and seed give the same bytes. The cast keeps bits 23 to 30 of the state, since the
// low bits of such a generator repeat after short periods.
std::string noise(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (auto& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 23);
    }
    return out;
}

// Files left beside the paks (temporary files of a build).
size_t files_in(const fs::path& folder) {
    // Counts direct children, folders included, without descending. Tests compare the count before
    // and after a build, so a leftover temporary file shows as a difference.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(PakBuild, EmptyFolderAndReproducibleBytes) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "empty");
    TPak empty("t", (dir.path() / "empty").string(), "|" + (dir.path() / "e").string());
    EXPECT_EQ(empty.directory_count(), 0u);

    dir.write("src/b/two.txt", "two");
    dir.write("src/a/one.txt", "one");
    dir.write("src/c.wav", test::make_wav(test::test_signal(3000), 1));
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        // Both rounds start from the same random state, so whatever a build draws from it comes
        // out alike and the bytes can be compared.
        set_random_state(77);
        TPak pak("t", (dir.path() / "src").string(), "|" + (dir.path() / ("r" + std::to_string(i))).string());
        // The files were written as b, a, c, yet the directory is expected sorted and with
        // backslashes between folder and name.
        EXPECT_EQ(names_of(pak), (std::vector<std::string>{"a\\one.txt", "b\\two.txt", "c.wav"}));
        bytes[i] = platform::read_file(pak.pak_path()).value();
    }
    EXPECT_EQ(bytes[0], bytes[1]);
}

TEST(PakBuild, UpdateInPlaceKeepsTheDataOfUnchangedFiles) {
    test::TempDir dir;
    const fs::path src = dir.path() / "src";
    dir.write("src/keep.txt", "keep this");
    auto changed = dir.write("src/changed.txt", "old text");
    // The name carries no extension; the file it leads to is u.vtp, as the stat calls below show.
    const std::string pak_name = "|" + (dir.path() / "u").string();
    {
        // The first version carries a key text and the official flag, which updates keep.
        TPak builder("t", src.string(), pak_name, false, false, true);
        // Must be set before Build, which writes it into the pak. The later openings set nothing
        // and still read "key1" back.
        builder.extra = {true, true, "key1"};
        ASSERT_TRUE(builder.Build(false));
    }
    std::vector<EntryView> before;
    int64_t data_end = 0;
    {
        TPak pak("t", "", pak_name);
        before = entries_of(pak);
        // The directory follows the entry data, so its offset marks where the old data ends. Data
        // added by an update must start there or later.
        data_end = pak.directory_offset();
    }
    {
        // An update that changes nothing writes nothing: the file is not replaced.
        struct stat before_stat {}, after_stat {};
        // A pak replaced by renaming a new file over it would get another inode, and one rewritten
        // in place another modification time. Checking both rules out either kind of write.
        ASSERT_EQ(::stat((dir.path() / "u.vtp").c_str(), &before_stat), 0);
        const size_t files_before = files_in(dir.path());
        TPak unchanged("t", src.string(), pak_name);  // updates in place
        ASSERT_EQ(::stat((dir.path() / "u.vtp").c_str(), &after_stat), 0);
        EXPECT_EQ(after_stat.st_ino, before_stat.st_ino);
        EXPECT_EQ(after_stat.st_mtim.tv_nsec, before_stat.st_mtim.tv_nsec);
        EXPECT_EQ(after_stat.st_mtim.tv_sec, before_stat.st_mtim.tv_sec);
        EXPECT_EQ(files_in(dir.path()), files_before);
        EXPECT_EQ(entries_of(unchanged), before);
        EXPECT_EQ(unchanged.directory_offset(), data_end);
        EXPECT_EQ(unchanged.extra.key_text, "key1");
        EXPECT_TRUE(unchanged.extra.official);
    }
    // Both texts are 8 bytes long, so the size cannot give the change away.
    platform::write_file_atomic(changed, "new text");  // same size
    // The time is pushed 10 seconds ahead because the two writes may otherwise fall too close
    // together for their times to differ.
    fs::last_write_time(changed, fs::last_write_time(changed) + std::chrono::seconds(10));
    const auto old_size = fs::file_size(dir.path() / "u.vtp");
    TPak updated("t", src.string(), pak_name);
    EXPECT_EQ(updated.LoadFile("changed.txt").value_or(""), "new text");
    EXPECT_EQ(updated.LoadFile("keep.txt").value_or(""), "keep this");
    // The directory is sorted, so before[0] is changed.txt and before[1] is keep.txt, whose kind,
    // offset and stored size must be as they were.
    for (const auto& e : entries_of(updated)) {
        if (e.name == "changed.txt")
            EXPECT_GE(e.offset, data_end);  // written again after the old data
        else
            EXPECT_EQ(e, before[1]);
    }
    // The file grows although the new text is as long as the old one: the replaced data keeps its
    // place and the new data comes after it.
    EXPECT_GT(fs::file_size(dir.path() / "u.vtp"), old_size);
}

TEST(PakBuild, SkipsCaretsThePakItselfLinkedFoldersAndLongNames) {
    test::TempDir dir;
    dir.write("src/ok.txt", "ok");
    dir.write("src/a^b.txt", "caret");
    dir.write("src/x^y/f.txt", "caret folder");
    // 130 bytes is just over the 127 that an entry name may have.
    dir.write(std::string("src/") + std::string(130, 'n'), "long name");
    dir.write("elsewhere/e.txt", "outside");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "src" / "link");
    // This link points back at the folder that holds it, so a walk that followed links would
    // descend without end.
    fs::create_directory_symlink(dir.path() / "src", dir.path() / "src" / "loop");
    // Opening a fifo for reading normally blocks until a writer appears, so a build that tried to
    // pack it could hang.
    ASSERT_EQ(::mkfifo((dir.path() / "src" / "fifo").c_str(), 0600), 0);
    TPak pak("t", (dir.path() / "src").string(), "|" + (dir.path() / "src" / "self").string(),
             true, true);
    EXPECT_EQ(names_of(pak), std::vector<std::string>{"ok.txt"});
    EXPECT_EQ(pak.directory_entry(0).kind, pak_kind_stored);
    // Every file and folder passed over is listed with its reason (the pak itself is no loss).
    const std::string src = (dir.path() / "src").string() + "/";
    // Sorted because a folder walk gives its names in no fixed order. The folder x^y is reported
    // once, not together with the file inside it.
    std::vector<std::string> skipped = pak.build_skipped;
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           src + "a^b.txt: path holds \"^\"",
                           src + "fifo: not a regular file",
                           src + "link: linked folder",
                           src + "loop: linked folder",
                           src + std::string(130, 'n') + ": name longer than 127 bytes",
                           src + "x^y: folder path holds \"^\"",
                       }));
    // Building again does not pack the pak file it lies beside.
    TPak again("t", (dir.path() / "src").string(), "|" + (dir.path() / "src" / "self").string(),
               true, true);
    // By now self.vtp lies in the source folder, so it would show up among the names if the second
    // build took it in.
    EXPECT_EQ(names_of(again), std::vector<std::string>{"ok.txt"});
}

TEST(PakBuild, BuildListsNameEntriesRelativeToTheirBases) {
    test::TempDir dir;
    dir.write("save/state.txt", "state");
    dir.write("save/sub/more.txt", "more");
    dir.write("other/extra.txt", "extra");
    // File and base lists are paired by index, and an entry's name is its path below the base.
    // With save/ as base, save/state.txt becomes state.txt; with the temporary folder as base,
    // other/extra.txt keeps its folder. The missing file is passed over without failing the build.
    build_folder_list = {(dir.path() / "save").string() + "/"};
    build_folder_base_list = {(dir.path() / "save").string() + "/"};
    build_file_list = {(dir.path() / "other" / "extra.txt").string(),
                       (dir.path() / "other" / "missing.txt").string()};
    build_file_base_list = {dir.path().string(), dir.path().string()};
    TPak pak("savepak", "A:\\", "|" + (dir.path() / "s").string(), true, false);
    // The lists are globals, so they are emptied before another test builds a pak.
    build_folder_list.clear();
    build_folder_base_list.clear();
    build_file_list.clear();
    build_file_base_list.clear();
    EXPECT_EQ(names_of(pak), (std::vector<std::string>{"other\\extra.txt", "state.txt", "sub\\more.txt"}));
    EXPECT_EQ(pak.directory_entry(0).kind, pak_kind_scrambled);
    EXPECT_EQ(pak.LoadFile("sub\\more.txt").value_or(""), "more");
    EXPECT_EQ(pak.loose_folder(), "A:\\");
}

TEST(PakBuild, FailedWritesLeaveTheOldPakIntact) {
    test::TempDir dir;
    std::vector<std::string> boxes;
    platform::set_message_box_hook([&](std::u16string_view text, std::u16string_view, platform::BoxKind) {
        boxes.push_back(platform::utf16_to_utf8(text));
    });
    dir.write("src/small.txt", "small");
    const std::string pak_name = "|" + (dir.path() / "p").string();
    { TPak first("t", (dir.path() / "src").string(), pak_name); }
    const std::string old_bytes = platform::read_file(dir.path() / "p.vtp").value();
    dir.write("src/big.bin", noise(200000, 5));
    // Taken after big.bin is written, though that file lies in src and would not be counted here
    // anyway.
    const size_t files_before = files_in(dir.path());

    // Writes beyond 64 KiB fail as on a full disk.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ ends the process by default; while it is ignored, a write past the limit fails with
    // an error that the build can handle.
    rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    // Lowering the soft limit alone lets the test raise it again afterwards without privileges.
    limit.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &limit);
    {
        TPak updated("t", (dir.path() / "src").string(), pak_name);
        // After the failed update the object still serves the old directory, without big.bin.
        EXPECT_EQ(names_of(updated), std::vector<std::string>{"small.txt"});
    }
    bool new_built;
    {
        TPak fresh("t", (dir.path() / "src").string(), "|" + (dir.path() / "n").string(), false,
                   false, true);
        new_built = fresh.Build(false);
    }
    // Limit, signal handler and hook are put back before the checks, as a failing ASSERT would
    // leave the test early.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    platform::set_message_box_hook(nullptr);

    EXPECT_FALSE(new_built);
    EXPECT_EQ(platform::read_file(dir.path() / "p.vtp").value(), old_bytes);
    EXPECT_FALSE(fs::exists(dir.path() / "n.vtp"));
    EXPECT_EQ(files_in(dir.path()), files_before);
    ASSERT_EQ(boxes.size(), 2u);
    // Searching with rfind from position 0 tests for a prefix, so the rest of the message is left
    // open.
    EXPECT_EQ(boxes[0].rfind("WARNING: Disk full, cannot add " + (dir.path() / "src" / "big.bin").string() +
                                 " to " + (dir.path() / "p.vtp").string(), 0),
              0u);
}

TEST(PakBuild, UnwritablePakAsksAbortRetryIgnore) {
    test::TempDir dir;
    dir.write("src/a.txt", "a");
    // A regular file stands where a folder is needed, so creating the pak fails even for root,
    // whom permissions would not stop.
    dir.write("file", "not a folder");
    const std::string pak_name = "|" + (dir.path() / "file" / "p").string();
    int asked = 0;
    // The answers are indexes: 0 is Abort, 1 Retry and 2 Ignore. The hook reads this variable by
    // reference, so changing it steers the next Build.
    int answer = 1;
    platform::set_query_hook([&](std::u16string_view text, std::u16string_view caption,
                                 const std::vector<std::u16string>& answers, int default_answer) {
        ++asked;
        EXPECT_EQ(platform::utf16_to_utf8(caption), "Problem");
        EXPECT_EQ(platform::utf16_to_utf8(text).rfind("Unable to create file:\"", 0), 0u);
        EXPECT_EQ(answers.size(), 3u);
        EXPECT_EQ(default_answer, 1);
        return answer;
    });
    struct Exited {
        int code;
    };
    // Throwing carries control out of Build where the program would otherwise end, and brings the
    // exit code to the catch below.
    platform::set_exit_hook([](int code) { throw Exited{code}; });
    TPak pak("t", (dir.path() / "src").string(), pak_name, false, false, true);

    EXPECT_FALSE(pak.Build(false));  // Retry answered every time: given up after a few tries
    EXPECT_GT(asked, 1);
    asked = 0;
    answer = 2;  // Ignore
    EXPECT_FALSE(pak.Build(false));
    EXPECT_EQ(asked, 1);
    answer = 0;  // Abort: the user ends the program, normally
    // Starts at -1, so a Build that returned without exiting would fail the check for 0.
    int code = -1;
    try {
        pak.Build(false);
    } catch (const Exited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    platform::set_query_hook(nullptr);
    platform::set_exit_hook(nullptr);
}

TEST(PakBuild, SaveCopyGathersLinkedEntriesOrFailsWhole) {
    test::TempDir dir(true);
    dir.write("one/a.txt", "from one");
    dir.write("one/s.wav", test::make_wav(test::test_signal(5000), 2));
    dir.write("two/b.txt", "from two");
    dir.write("two/a.txt", "override");
    { TPak p("t", "one", "Disk2\\one"); }
    { TPak p("t", "two", "two", true, false); }
    TPak host("LangPak", "", "", false, false, true);
    ASSERT_TRUE(AddPakFile(host, "one", true, -1));
    // Both paks hold a.txt. The one added later wins, which is why the copy must yield "override".
    ASSERT_TRUE(AddPakFile(host, "two", true, -1));
    host.extra = {true, false, "lang"};
    const fs::path target = dir.path() / "copy.vtp";
    ASSERT_TRUE(host.SaveCopy(target));
    TPak copy("t", "", test::pak_arg(target));
    EXPECT_EQ(copy.directory_count(), host.directory_count());
    for (const char* name : {"a.txt", "b.txt", "s.wav"}) {
        tpakentry from_host, from_copy;
        // Compares contents and kind entry by entry, so data gathered from two paks has to arrive
        // in the copy with the kind it had there.
        EXPECT_EQ(host.ReadEntry(name, from_host), copy.ReadEntry(name, from_copy)) << name;
        EXPECT_EQ(from_host.kind, from_copy.kind);
    }
    EXPECT_EQ(copy.LoadFile("a.txt").value_or(""), "override");
    EXPECT_EQ(copy.extra.key_text, "lang");

    // The host still lists entries whose data lay in this pak. The copy must then fail as a whole,
    // leaving neither a partial target nor a temporary file.
    fs::remove(dir.path() / "two.vtp");
    const size_t files_before = files_in(dir.path());
    EXPECT_FALSE(host.SaveCopy(dir.path() / "copy2.vtp"));
    EXPECT_FALSE(fs::exists(dir.path() / "copy2.vtp"));
    EXPECT_EQ(files_in(dir.path()), files_before);
}

}  // namespace
}  // namespace vnta
