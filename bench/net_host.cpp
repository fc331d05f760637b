// The host's game tick with 12 participants and full tick records: each participant's command
// fills a record of 255 characters, one for each of the five ticks the tick publishes to everybody. The counter
// `period_ratio` is the time of one game tick (commands included) over the host's 150 ms period;
// it reports and never fails.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "net/messages.hpp"
#include "net/session_host.hpp"

namespace {

using namespace vnta;

// Seals like the socket would and counts, sending nothing.
class CountingTransport : public THostTransport {
public:
    void send(const tipv4address&, tmultidatagram& record) override {
        seal_datagram(record);
        bytes += record.wire_size();
    }
    void wait_ms(uint32_t) override {}
    size_t bytes = 0;
};

tipv4address player_address(int i) {
    return make_ipv4_address({platform::make_ipv4(i == 0 ? 127 : 10, 0, 0, uint8_t(1 + i)), uint16_t(5000 + i)});
}

void from(TServer& host, const tipv4address& sender, tmultidatagram& record) {
    seal_datagram(record);
    host.HandleDatagram(sender, record.wire_size(), record.bytes.data());
}

void BM_host_game_tick_12(benchmark::State& state) {
    CountingTransport transport;
    TServer host(&transport);
    host.StartDetached();
    tmultidatagram r;
    for (int i = 0; i < max_participants; ++i) {
        encode_join_request({protocol_number, "P" + std::to_string(i), {}, uint8_t(i == 0), "", 0, 0, 0, ""}, r);
        from(host, player_address(i), r);
    }
    host.state = host_game;
    std::array<int32_t, max_participants> sequence{};
    int player = 0;
    const std::string text(246, 'c');  // 246 + 9 = 255 with the entry's id and time
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // One full record for each of the five ticks the game tick publishes.
        for (int k = 0; k < 5; ++k) {
            const int i = player++ % max_participants;
            encode_own_command({int32_t(uint32_t(i + 1) << 28 | uint32_t(++sequence[size_t(i)])), 0, text}, r);
            from(host, player_address(i), r);
        }
        for (TClientInfo& c : host.participants) c.last_heard = net_clock_ms();
        host.HandleTick();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["period_ratio"] = total / double(state.iterations()) / (host_tick_ms / 1000.0);
    state.counters["bytes_per_tick"] = double(transport.bytes) / double(state.iterations());
}
BENCHMARK(BM_host_game_tick_12);

}  // namespace
