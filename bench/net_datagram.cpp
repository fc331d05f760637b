// The datagram path of a 608-byte record (seal, scramble, unscramble, copy and check) against a
// memcpy of the same bytes. The counter `memcpy_ratio` is the path's time per record over the
// memcpy's; it reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "net/datagram.hpp"
#include "net/sock_thread.hpp"

namespace {

using namespace vnta;

// The body is written straight through its pointer, so write_pos is set by hand to the full wire
// length.
tmultidatagram full_record() {
    tmultidatagram r;
    clear_datagram(r);
    r.set_type(31);
    // The cast keeps the low eight bits, so the pattern wraps: i = 19 gives 247, i = 20 gives 260
    // and is stored as 4.
    for (size_t i = 0; i < datagram_max_body; ++i) r.body()[i] = uint8_t(i * 13);
    r.write_pos = datagram_max_wire;
    return r;
}

// Averages 200,000 copies in a loop of its own, so the ratio does not depend on BM_memcpy_608
// having run.
double seconds_per_memcpy() {
    std::vector<uint8_t> a(datagram_max_wire, 1), b(datagram_max_wire);
    constexpr int rounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(b.data(), a.data(), a.size());
        // Makes the compiler treat the copied bytes as observed; without it the repeated copies
        // could be dropped.
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_memcpy_608(benchmark::State& state) {
    std::vector<uint8_t> a(datagram_max_wire, 1), b(datagram_max_wire);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(datagram_max_wire));
}
BENCHMARK(BM_memcpy_608);

void BM_datagram_path_608(benchmark::State& state) {
    tmultidatagram sent = full_record();
    tmultidatagram got;
    std::vector<uint8_t> plain;
    // Reserved before the clock starts, so growing this buffer is not charged to the first
    // records.
    plain.reserve(sock_receive_buffer);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        seal_datagram(sent);
        auto wire = TSockThread::Scramble(sent.bytes.data(), sent.wire_size(), 17, 99);
        TSockThread::Unscramble(wire.data(), wire.size(), plain);
        bool ok = datagram_from_bytes(plain.data(), plain.size(), got);
        benchmark::DoNotOptimize(ok);
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(datagram_max_wire));
    // The baseline is measured after total is taken and so stays out of it. A path of 2 us against
    // a memcpy of 10 ns gives 200.
    state.counters["memcpy_ratio"] = total / double(state.iterations()) / seconds_per_memcpy();
}
BENCHMARK(BM_datagram_path_608);

}  // namespace
