/*
 * Draws work on the single state word S; random_seeds parks a state per stream while S serves
 * another. Seeding fills the table, and stream 1's state is then the one left in S.
 */
#include "base/random_streams.hpp"

#include <stdexcept>

#include "platform/clock.hpp"

namespace vnta {

std::array<uint32_t, random_stream_count + 1> random_seeds{};

namespace {
uint32_t S = 0;
constexpr uint32_t kMultiplier = 0x08088405u;
constexpr int kCurrentStream = 1;
}  // namespace

uint32_t random_state() { return S; }
void set_random_state(uint32_t s) { S = s; }

// From S = 1, S becomes 0x08088406, and with n = 100 the high word of the product is 3.
int32_t random_draw(int32_t n) {
    S = S * kMultiplier + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(S) * static_cast<uint32_t>(n)) >> 32);
}

void randomize_from_clock() { S = platform::milliseconds_since_midnight_utc(); }

int32_t random_start_seed = 0;

void init_random_streams(int32_t seed) {
    random_start_seed = seed;
    S = static_cast<uint32_t>(seed);
    for (int i = 1; i <= random_stream_count; ++i)
        random_seeds[i] = static_cast<uint32_t>(random_draw(0x7FFFFFFF));
    // The seeding draws have moved S on, so stream 1's own seed is loaded.
    S = random_seeds[kCurrentStream];
}

void save_random_stream() { random_seeds[kCurrentStream] = S; }
void restore_random_stream() { S = random_seeds[kCurrentStream]; }
int current_random_stream() { return kCurrentStream; }

int32_t random_stream(int stream, int32_t n) {
    if (stream < 1 || stream > random_stream_count) throw std::out_of_range("random stream number");
    // S is overwritten and keeps this stream's new state; stream 1 progress held in S alone is
    // lost unless save_random_stream ran first.
    S = random_seeds[stream];
    int32_t r = random_draw(n);
    random_seeds[stream] = S;
    return r;
}

void set_random_stream_seed(int stream, int32_t state) {
    if (stream < 1 || stream > random_stream_count) throw std::out_of_range("random stream number");
    random_seeds[stream] = static_cast<uint32_t>(state);
}

bool random_stream_is_local(int stream) {
    return stream == 2 || stream == 7 || stream == 8 || stream == 9 || (stream >= 17 && stream <= 20);
}

}  // namespace vnta
