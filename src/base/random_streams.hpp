#pragma once
// The 22 random-number streams. One shared linear congruential generator S is loaded with a
// stream's state for each draw and the new state stored back, so each stream gives the same
// sequence whatever the others draw. Streams 2, 7, 8, 9 and 17 to 20 serve drawing, sound and
// the interface and stay out of the synchronisation checksum (8: the water waves, which run only
// while the local water option is on). Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

constexpr int random_stream_count = 22;

// States of streams 1..22 (index 0 unused).
extern std::array<uint32_t, random_stream_count + 1> random_seeds;

// The shared generator state S.
uint32_t random_state();
void set_random_state(uint32_t s);

// Random(n) on S: step S, then the high 32 bits of S * n. 0..n-1 for n >= 1; 0 for n = 0.
int32_t random_draw(int32_t n);
// S := milliseconds since midnight (UTC).
void randomize_from_clock();

void init_random_streams(int32_t seed);
// The seed of the last init_random_streams: the session's seed, the same on every peer.
extern int32_t random_start_seed;
void save_random_stream();     // random_seeds[current] := S
void restore_random_stream();  // S := random_seeds[current]
int32_t random_stream(int stream, int32_t n);  // stream 1..22
void set_random_stream_seed(int stream, int32_t state);
// The stream that carries S across a save and a load; always 1.
int current_random_stream();

inline int32_t random_stream_1(int32_t n) { return random_stream(1, n); }
inline int32_t random_stream_2(int32_t n) { return random_stream(2, n); }
inline int32_t random_stream_3(int32_t n) { return random_stream(3, n); }
inline int32_t random_stream_4(int32_t n) { return random_stream(4, n); }
inline int32_t random_stream_5(int32_t n) { return random_stream(5, n); }
inline int32_t random_stream_6(int32_t n) { return random_stream(6, n); }
inline int32_t random_stream_7(int32_t n) { return random_stream(7, n); }
inline int32_t random_stream_8(int32_t n) { return random_stream(8, n); }
inline int32_t random_stream_9(int32_t n) { return random_stream(9, n); }
inline int32_t random_stream_10(int32_t n) { return random_stream(10, n); }
inline int32_t random_stream_11(int32_t n) { return random_stream(11, n); }
inline int32_t random_stream_12(int32_t n) { return random_stream(12, n); }
inline int32_t random_stream_13(int32_t n) { return random_stream(13, n); }
inline int32_t random_stream_14(int32_t n) { return random_stream(14, n); }
inline int32_t random_stream_15(int32_t n) { return random_stream(15, n); }
inline int32_t random_stream_16(int32_t n) { return random_stream(16, n); }
inline int32_t random_stream_17(int32_t n) { return random_stream(17, n); }
inline int32_t random_stream_18(int32_t n) { return random_stream(18, n); }
inline int32_t random_stream_19(int32_t n) { return random_stream(19, n); }
inline int32_t random_stream_20(int32_t n) { return random_stream(20, n); }
inline int32_t random_stream_21(int32_t n) { return random_stream(21, n); }
inline int32_t random_stream_22(int32_t n) { return random_stream(22, n); }

// True for the streams that only drawing, sound and the interface use.
bool random_stream_is_local(int stream);

}  // namespace vnta
