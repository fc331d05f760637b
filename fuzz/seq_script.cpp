// Fuzzes the video-sequence script reader and interpreter. Each input line is a script line; the
// data folder holds a ZibX video "Videos\a.zbx", an ASCII-art video "Videos\b.frm" and its
// subtitles, so "load", "play" and "free" reach real videos. The script runs for 60 updates
// against a clock moved 40 ms an update and sound services that end each sound after three
// updates; keys (Enter, arrows, Esc, others) are pressed in turn, and every frame is drawn.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "fuzz_support.hpp"
#include "gfx/layer.hpp"
#include "platform/program_dir.hpp"
#include "support/video_files.hpp"
#include "video/video_sequence.hpp"

namespace {

void prepare_folder() {
    static const bool done = [] {
        using namespace vnta;
        const auto folder = fuzz::temp_folder();
        std::filesystem::create_directories(folder / "Videos");
        fuzz::write_temp_file("Videos/a.zbx", test::zbx_file({{8, 4, zibx_whole, 0, std::string(32, '\5')},
                                                             {8, 4, zibx_pixels, 1, test::bytes({9, 1, 0, 0})}}));
        fuzz::write_temp_file("Videos/b.frm", test::frm_file({{2, 2, test::bytes({255, 0, 65})}}));
        fuzz::write_temp_file("Videos/b.wri", test::wri_lines({"0,5:hello"}));
        platform::set_program_dir(folder);
        videos_folder = "Videos\\";
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    prepare_folder();
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
            continue;
        }
        if (data[i] != '\r') lines.back() += static_cast<char>(data[i]);
    }
    for (auto& f : sequence_flags) f.value = 0;
    uint64_t now = 1000;
    int32_t update = 0;
    std::map<int32_t, int32_t> ends;  // sound id -> update at which it ends
    int32_t next_id = 1;
    TZibXSeq seq;
    seq.clock = [&now] { return now; };
    seq.sound.play = [&](std::string_view) {
        ends[next_id] = update + 3;
        return next_id++;
    };
    seq.sound.stop = [&](int32_t id) { ends.erase(id); };
    seq.sound.is_playing = [&](int32_t id) {
        auto it = ends.find(id);
        return it != ends.end() && it->second > update;
    };
    seq.SetScript(std::move(lines));
    auto target = create_layer(64, 48, "fuzz target");
    static const int32_t keys[] = {0, seq_key_enter, seq_key_up, seq_key_down, seq_key_left, seq_key_right, 'A', seq_key_escape};
    for (update = 0; update < 60 && !seq.finished; ++update) {
        seq.Update();
        seq.Draw(target.get());
        if (update % 5 == 4) seq.KeyPress(keys[(update / 5) % 8]);
        if (seq.messages.size() > sequence_max_messages) __builtin_trap();
        now += 40;
    }
    return 0;
}
