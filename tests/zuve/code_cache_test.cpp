// The compiled-code cache: code.bin written and read back, its damage refused, the validity rule
// with controlled file dates, and the fall-back to compiling the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/temp_dir.hpp"
#include "base/byte_order.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

// A script with both blocks (the 'final' one first in the source), rules, handlers, strings and
// variables of all three areas; its 'starting' block stands on line 300.
std::string cache_script() {
    std::string text = "var a, b;\nexport shared;\nfinal begin a := 'end'; end;\n";
    while (std::count(text.begin(), text.end(), '\n') < 299) text += "\n";
    text += "starting begin a := 'hello'; b := 0; shared := ''; end;\n";
    // The period comes to 45 ticks, so 0$1 counts as 35, and the rule has fired once when the test
    // stops at tick 46.
    text += "every 0$1 + 10 marked 7 do begin b := b + 1; enable; end;\n";
    // The condition stays false, as a is 'hello' and not 'x'. The rule adds a second trigger
    // record without changing what the test reads from a.
    text += "every 3 trigger a = 'x' do a := 0;\n";
    text += "on UnitDestroyed(u) do b := u;\n";
    text += "on Contact(s1, s2) do a := s1 + s2;\n";
    return text;
}

// Holds copies and no pointers, since loading a code.bin replaces the global compiled state that a
// snapshot is later compared with.
struct Snapshot {
    std::vector<int32_t> code;
    std::vector<std::string> strings;
    std::vector<std::string> triggers;  // the 25-byte records
    std::vector<std::string> handlers;
    std::string starting, final_block;
    std::vector<std::string> names;
};

// Compares records by the bytes that would be written. A missing record gives an empty string,
// which differs from the 25 bytes of a present one.
std::string record_bytes(const tzuvetrigger* t) {
    std::string r;
    if (t) write_trigger_record(r, *t);
    return r;
}

Snapshot snapshot() {
    Snapshot s;
    // Only the first zuve_code_count entries are part of the script; whatever lies beyond them in
    // the buffer must not affect the comparison.
    s.code.assign(zuve_code.begin(), zuve_code.begin() + zuve_code_count);
    for (const std::string& str : zuve_strings) s.strings.push_back(str);
    for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) s.triggers.push_back(record_bytes(d));
    // Events count from 1, and an event without a handler adds an empty string, so the position in
    // the vector still tells the event.
    for (int e = 1; e <= zuve_event_count; ++e) s.handlers.push_back(record_bytes(zuve_triggers[static_cast<size_t>(e)]));
    s.starting = record_bytes(zuve_starting_block);
    s.final_block = record_bytes(zuve_final_block);
    for (const tzuvemodule* scope : {global_scope, export_scope, module_scope})
        for (const tzuveident* e = scope->identifiers; e; e = e->next) s.names.push_back(e->name);
    return s;
}

// Each part has its own check, so a failure names the part that differs.
void expect_same(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.strings, b.strings);
    EXPECT_EQ(a.triggers, b.triggers);
    EXPECT_EQ(a.handlers, b.handlers);
    EXPECT_EQ(a.starting, b.starting);
    EXPECT_EQ(a.final_block, b.final_block);
    EXPECT_EQ(a.names, b.names);
}

TEST(CodeCache, WrittenCodeLoadsBackIdentically) {
    ScriptRunner runner;
    runner.compile({{"Main", cache_script()}});
    runner.prepare();
    // Has to be taken before load_code_bin_data below overwrites the compiled state.
    const Snapshot compiled = snapshot();
    const std::string bytes = code_bin_data();

    // Header, then tag 1 before tag 2 although 'final' stands first in the source.
    EXPECT_EQ(load_i32le(bytes.data()), 0);
    // The header counts names by area: 0 global, 1 exported (shared) and 2 local (a and b).
    EXPECT_EQ(load_i32le(bytes.data() + 4), 1);
    EXPECT_EQ(load_i32le(bytes.data() + 8), 2);
    // Byte 12 is the tag and the 25-byte record starts at 13. Its last byte, at 13 + 24, holds 300
    // % 256 = 44, and the next tag follows at 13 + 25 = 38.
    ASSERT_EQ(bytes[12], 1);
    EXPECT_EQ(static_cast<uint8_t>(bytes[13 + 24]), 300 % 256);  // the line's low byte
    EXPECT_EQ(bytes.substr(13 + 17, 3), std::string(3, '\0'));  // padding
    EXPECT_EQ(bytes[13 + 25], 2);
    // find gives npos for a miss, and npos + 1 wraps round to 0, so this checks that the name is
    // present. The leading byte 7 is the length of "$Main:a".
    EXPECT_NE(bytes.find(std::string("\x07$Main:a", 8)) + 1, 0u) << "local names carry their module";

    load_code_bin_data(bytes);
    expect_same(compiled, snapshot());
    // Writing the loaded state again must give the same bytes, so nothing is lost or reordered on
    // the way through the file.
    EXPECT_EQ(code_bin_data(), bytes);

    // The loaded script runs as the compiled one does.
    script_loaded = true;
    // The bytes went straight to load_code_bin_data and not through load_compiled_script, so the
    // flag is set by hand before the run is prepared.
    prepare_script_run();
    runner.run_ticks(46);
    EXPECT_EQ(runner.text("a"), "hello");
    EXPECT_EQ(runner.integer("b"), 1);  // at tick 45
    EXPECT_EQ(runner.variable("shared").type, zuve_string);
    EXPECT_EQ(runner.text("shared"), "");
}

TEST(CodeCache, DamagedFilesAreRefused) {
    ScriptRunner runner;
    runner.compile({{"Main", cache_script()}});
    const std::string good = code_bin_data();
    // Every cut of the file is short.
    for (size_t n = 0; n < good.size(); ++n) {
        // Each length from 0 to one byte short of the whole is tried, so a cut inside a number, a
        // record or a string must be noticed as well as one between them.
        try {
            load_code_bin_data(std::string_view(good).substr(0, n));
            ADD_FAILURE() << "a file cut to " << n << " bytes was taken";
        } catch (const EZuveLoadBinError& e) {
            EXPECT_STREQ(e.what(), "Unexpected end of file (ZUVE_load_bin)") << n;
        }
        EXPECT_FALSE(script_loaded);
    }
    // Works on a copy of the good file, so each case differs from it in one place only. A negative
    // value keeps its bit pattern through the cast.
    const auto with_int = [&good](size_t at, int32_t v) {
        std::string d = good;
        store_u32le(d.data() + at, static_cast<uint32_t>(v));
        return d;
    };
    const size_t triggers_at = 12 + 26 + 26;  // after the header and both blocks and the end tag
    // The end tag is at 12 + 26 + 26 = 64 and the trigger count at 65. After its 4 bytes and two
    // records of 25 bytes, the first event number stands at 119. A change to cache_script that
    // adds a rule or a block moves these places.
    const size_t first_event_at = triggers_at + 1 + 4 + 2 * 25;
    std::string bad_tag = good;
    bad_tag[12] = 3;
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"block tag 3", bad_tag},
        {"negative trigger count", with_int(triggers_at + 1, -1)},
        {"event 63", with_int(first_event_at, 63)},
        {"header count unlike the names", with_int(0, 3)},
        {"code count beyond the capacity", [&] {
             std::string d = good.substr(0, first_event_at);
             append_u32le(d, 0);
             // The capacity is 262144, so this count is one too many. All the code bytes it
             // announces are appended too, so that the refusal comes from the count and not from a
             // short file.
             append_u32le(d, 262145);
             d.append(262145 * 4, '\0');
             return d;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(load_code_bin_data(c.data), EZuveLoadBinError) << c.what;
        EXPECT_FALSE(script_loaded) << c.what;
        // A refused file must not leave part of its code behind.
        EXPECT_EQ(zuve_code_count, 0) << c.what;
    }
}

// A mission folder below a temporary program folder ("prog", so that the constants file beside
// it stays inside the test's own folder), with file dates set by hand.
class CacheFolder : public ::testing::Test {
public:
    // The program folder is global, so the old one is remembered before it is changed. The
    // destructor puts it back before dir_ is destroyed.
    CacheFolder() : previous_(platform::program_dir()) {
        std::filesystem::create_directories(dir_.path() / "prog");
        platform::set_program_dir(dir_.path() / "prog");
    }
    ~CacheFolder() override { platform::set_program_dir(previous_); }
    void SetUp() override {
        zuve_module_lists.modules = {"+main", "-spare"};
        // The sources are dated 100 and code.bin 200. A test makes a file newer than the cache
        // with 300 and leaves it older with 50.
        write("Missions/m1/main.src", "var a;\nstarting a := 7;\n", 100);
        write("Missions/m1/spare.src", "this does not compile", 100);
        write("Missions/m1/map.txt", "", 100);
        std::string marker;
        append_u32le(marker, zuve_cache_marker);
        write("Missions/m1/crc.bin", marker, 100);
        {
            ScriptRunner runner;
            runner.compile({{"main", "var a;\nstarting a := 7;\n"}});
            // code_bin_data reads the global compiled state, so it is called while the runner that
            // compiled the script is still alive.
            write("Missions/m1/code.bin", code_bin_data(), 200);
        }
        // Filled again after the runner's block, so that a test starts with this list whatever the
        // runner did to it.
        zuve_module_lists.modules = {"+main", "-spare"};
    }
    void TearDown() override {
        std::error_code ec;
        // This file lies beside "prog" and would outlast a case, making the next cache look old.
        // The error code keeps a missing file from throwing.
        std::filesystem::remove(dir_.path() / "ZUVE/Prg/Constants.dat", ec);
        zuve_module_lists = {};
    }
    std::filesystem::path file(const std::string& name) const { return dir_.path() / "prog" / name; }
    // Writes a file below the program folder with a modification time `minutes` after a fixed
    // moment.
    void write(const std::string& name, std::string_view bytes, int minutes) {
        set_date(dir_.write("prog/" + name, bytes), minutes);
    }
    static void set_date(const std::filesystem::path& p, int minutes) {
        // The base lies 30 days back, so even 300 minutes later is still in the past. It is taken
        // anew at each call, which the wide steps between the dates outweigh.
        const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
        std::filesystem::last_write_time(p, base + std::chrono::minutes(minutes));
    }

protected:
    test::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(CacheFolder, ValidityRules) {
    EXPECT_TRUE(script_cache_valid("Missions\\m1"));
    const struct {
        const char* what;
        std::function<void(CacheFolder&)> change;
    } cases[] = {
        {"no crc.bin", [](CacheFolder& f) { std::filesystem::remove(f.file("Missions/m1/crc.bin")); }},
        {"another marker", [](CacheFolder& f) { f.write("Missions/m1/crc.bin", "ABCD", 100); }},
        {"a short crc.bin", [](CacheFolder& f) { f.write("Missions/m1/crc.bin", "ZV", 100); }},
        {"no code.bin", [](CacheFolder& f) { std::filesystem::remove(f.file("Missions/m1/code.bin")); }},
        {"a newer module", [](CacheFolder& f) { set_date(f.file("Missions/m1/main.src"), 300); }},
        {"a newer module not compiled", [](CacheFolder& f) { set_date(f.file("Missions/m1/spare.src"), 300); }},
        {"a newer map", [](CacheFolder& f) { set_date(f.file("Missions/m1/map.txt"), 300); }},
        {"newer constants", [](CacheFolder& f) { f.write("../ZUVE/Prg/Constants.dat", "", 300); }},
    };
    for (const auto& c : cases) {
        // The cases share one test, so the folder is rebuilt by hand for each. The ASSERT shows
        // that the cache was valid just before, and so the change alone makes it invalid.
        SetUp();
        ASSERT_TRUE(script_cache_valid("Missions\\m1")) << c.what;
        c.change(*this);
        EXPECT_FALSE(script_cache_valid("Missions\\m1")) << c.what;
        TearDown();
    }
    // Missing sources are never newer; older constants do not count.
    SetUp();
    std::filesystem::remove(file("Missions/m1/map.txt"));
    std::filesystem::remove(file("Missions/m1/spare.src"));
    write("../ZUVE/Prg/Constants.dat", "", 50);
    EXPECT_TRUE(script_cache_valid("Missions\\m1"));
}

TEST_F(CacheFolder, LoadsTheCacheOrCompiles) {
    ScriptRunner runner;
    zuve_module_lists.modules = {"+main", "-spare"};
    ASSERT_TRUE(load_compiled_script("m1"));
    EXPECT_TRUE(script_loaded);
    runner.run_ticks(1);
    const tzuveident* a = find_scope_ident(module_scope, "$main:a");
    ASSERT_NE(a, nullptr);
    // The value can only come from the starting block in code.bin, as the script was loaded here
    // and not compiled.
    EXPECT_EQ(get_var_int(*variable_area_slot(zuve_scope_local, a->value)), 7);

    // A damaged cache counts as invalid: the sources are compiled instead.
    free_script_runtime();
    // The marker and the dates still pass, so only reading the content can show that this cache is
    // of no use.
    write("Missions/m1/code.bin", "\x01\x00", 200);
    zuve_module_lists.modules = {"+main", "-spare"};
    EXPECT_FALSE(load_compiled_script("m1"));
    EXPECT_FALSE(script_loaded);
    EXPECT_TRUE(compile_mission_scripts("m1"));  // "-spare" is not compiled
    EXPECT_TRUE(script_loaded);

    // Module names from the description must be plain names.
    zuve_module_lists.modules = {"+..\\..\\main"};
    // Such a name would lead out of the mission folder, so it raises an exception, while an empty
    // list below merely returns false.
    EXPECT_THROW(compile_mission_scripts("m1"), Exception);
    EXPECT_FALSE(script_loaded);
    zuve_module_lists.modules = {};
    EXPECT_FALSE(compile_mission_scripts("m1"));
}

TEST_F(CacheFolder, WriteReplacesTheFileWhole) {
    ScriptRunner runner;
    runner.compile({{"main", "var a, b;\nstarting a := 1;\n"}});
    // SetUp has already put a code.bin with other code here, so this replaces a file and does not
    // just create one.
    write_code_bin("Missions\\m1\\code.bin");
    // A file that cannot be read becomes an empty string and fails the comparison instead of
    // throwing.
    EXPECT_EQ(platform::read_file(file("Missions/m1/code.bin")).value_or(""), code_bin_data());
    for (const auto& entry : std::filesystem::directory_iterator(file("Missions/m1")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace vnta
