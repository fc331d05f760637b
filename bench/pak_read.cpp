// Reading every entry of a large pak of zlib entries (kind 2) through TPak::LoadFile, against
// zlib's own uncompress of the same streams already in memory (the limit).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "base/pak.hpp"
#include "platform/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vnta;

// One pass over all entries yields 1000 * 49,152 = 49,152,000 bytes. kEntrySize is also the size
// of the output buffer in the zlib benchmark, so no entry may be longer than it.
constexpr int kEntries = 1000;
constexpr size_t kEntrySize = 48 * 1024;

// Text-like data that compresses about as well as the game's definition files.
std::string make_text(uint32_t seed, size_t size) {
    static const char* const words[] = {"UNIT ",  "SIDE ",  "12 ",     "345 ",   "HEALTH ",
                                        "{comment} ", "NAME \"Soldier\" ", "\r\n", "WEAPON ",
                                        "0 ",     "BUILDING ", "DEPOT ",  "77 ",    "SPEED "};
    std::string out;
    // The last round starts at size - 1 at most and adds up to 15 characters of a word and 5
    // digits, so 32 spare bytes rule out a reallocation.
    out.reserve(size + 32);
    while (out.size() < size) {
        // Unsigned wrap-around is defined, so a seed gives the same text in every run.
        seed = seed * 1664525u + 1013904223u;
        // The word comes from bits 16 and up, because the low bits of such a generator repeat
        // after short periods.
        out += words[(seed >> 16) % (sizeof words / sizeof words[0])];
        if ((seed & 0xFF) < 8) out += std::to_string(seed % 100000);
    }
    out.resize(size);
    return out;
}

// Builds a pak from generated files, reopens it for LoadFile, and keeps the raw streams for the
// zlib benchmark. names, streams and sizes run in parallel: index i is directory entry i in all
// three.
struct Fixture {
    fs::path folder;
    std::unique_ptr<TPak> pak;
    std::vector<std::string> names;
    std::vector<std::string> streams;  // the zlib streams as stored, after undoing xor_with_crc
    std::vector<size_t> sizes;
    size_t total = 0;

    Fixture() {
        folder = fs::temp_directory_path() / ("vnta_bench_pak_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so that only the files
        // written below go into the pak.
        fs::remove_all(folder);
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "data/f" + std::to_string(i) + ".txt";
            platform::write_file_atomic(folder / "src" / name, make_text(static_cast<uint32_t>(i), kEntrySize));
        }
        const std::string pak_name = "|" + (folder / "bench").string();
        { TPak build("bench", (folder / "src").string(), pak_name); }
        // The building object is already destroyed here; this second one opens the finished pak
        // under the same name and serves every load.
        pak = std::make_unique<TPak>("bench", "", pak_name);
        const std::string file = platform::read_file(pak->pak_path()).value();
        for (size_t i = 0; i < pak->directory_count(); ++i) {
            const tpakentry& e = pak->directory_entry(i);
            names.push_back(e.name);
            std::string stream = file.substr(static_cast<size_t>(e.data_offset),
                                             static_cast<size_t>(e.stored_size));
            // Works in place on the copy made by substr. Done once here, so the zlib loop times
            // decompression alone.
            xor_with_crc(stream.data(), stream.size());
            streams.push_back(std::move(stream));
            sizes.push_back(static_cast<size_t>(e.file_size));
            total += static_cast<size_t>(e.file_size);
        }
    }
    ~Fixture() {
        // Members are destroyed only after this body, so the pak has to be released by hand before
        // its folder is removed.
        pak.reset();
        std::error_code ec;
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        fs::remove_all(folder, ec);
    }
};

Fixture& fixture() {
    // Built on the first call, before that benchmark's timed loop, and then shared by both
    // benchmarks.
    static Fixture f;
    return f;
}

void BM_PakLoadEveryEntry(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const auto& name : f.names) {
            auto data = f.pak->LoadFile(name);
            benchmark::DoNotOptimize(data);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.total));
}
BENCHMARK(BM_PakLoadEveryEntry)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressSameStreams(benchmark::State& state) {
    Fixture& f = fixture();
    std::string out(kEntrySize, '\0');
    for (auto _ : state) {
        for (size_t i = 0; i < f.streams.size(); ++i) {
            // uncompress reads the buffer's capacity from size and writes the real length back, so
            // it must be set again for each stream.
            uLongf size = static_cast<uLongf>(f.sizes[i]);
            int ret = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(f.streams[i].data()),
                                 static_cast<uLong>(f.streams[i].size()));
            if (ret != Z_OK) state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.total));
}
BENCHMARK(BM_ZlibUncompressSameStreams)->Unit(benchmark::kMillisecond);

}  // namespace
