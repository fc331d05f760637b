/*
 * Converts 16-bit samples to 4-bit codes and back by carrying a predicted sample and a step index
 * from one sample to the next. Encoder and decoder update that state with the same arithmetic, so
 * from equal starting states they hold equal predictors after every code. The block functions
 * return the final state, which the caller passes in again to continue a channel.
 */
#include "base/ima_adpcm.hpp"

#include <algorithm>

namespace vnta {

const std::array<int16_t, 89> ima_step_table = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

const std::array<int8_t, 16> ima_index_table = {-1, -1, -1, -1, 2, 4, 6, 8,
                                                -1, -1, -1, -1, 2, 4, 6, 8};

namespace {
int16_t clamp_sample(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
uint8_t step_index(int32_t index, uint8_t code) {
    // The step index stops at the table ends: code 6 at index 85 would give 91 and is held at 88.
    return static_cast<uint8_t>(std::clamp(index + ima_index_table[code], 0, 88));
}
}  // namespace

uint8_t ima_encode_sample(int16_t sample, ima_channel_state& state) {
    const int32_t step = ima_step_table[std::min<uint8_t>(state.index, 88)];
    // The difference of two 16-bit values can reach 65535 in size, hence 32 bits.
    int32_t diff = static_cast<int32_t>(sample) - state.predictor;
    uint8_t code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    // delta sums what the decoder will add for the same bits, rounding included. With step 7,
    // predictor 0 and sample 10, bits 4 and 2 are set: delta is 0 + 7 + 3 = 10, the code is 6 and
    // the index rises from 0 to 6.
    int32_t delta = step >> 3;
    if (diff >= step) {
        code |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        code |= 1;
        delta += step >> 2;
    }
    state.predictor = clamp_sample((code & 8) ? state.predictor - delta : state.predictor + delta);
    state.index = step_index(std::min<uint8_t>(state.index, 88), code);
    return code;
}

int16_t ima_decode_code(uint8_t code, ima_channel_state& state) {
    code &= 0x0F;
    const int32_t step = ima_step_table[std::min<uint8_t>(state.index, 88)];
    // The step for this code has already been read, so the new index takes effect from the next
    // code.
    state.index = step_index(std::min<uint8_t>(state.index, 88), code);
    int32_t delta = step >> 3;
    if (code & 4) delta += step;
    if (code & 2) delta += step >> 1;
    if (code & 1) delta += step >> 2;
    state.predictor = clamp_sample((code & 8) ? state.predictor - delta : state.predictor + delta);
    return state.predictor;
}

ima_channel_state ima_adpcm_encode(const int16_t* samples, uint8_t* codes, size_t count,
                                   size_t stride, ima_channel_state state) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t code = ima_encode_sample(samples[i * stride], state);
        // The even sample overwrites the whole byte, so the buffer needs no clearing, and an odd
        // count leaves the last low four bits zero.
        if (i % 2 == 0)
            codes[i / 2] = static_cast<uint8_t>(code << 4);
        else
            codes[i / 2] = static_cast<uint8_t>(codes[i / 2] | code);
    }
    return state;
}

ima_channel_state ima_adpcm_decode(const uint8_t* codes, int16_t* out, size_t count, size_t stride,
                                   ima_channel_state state) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = codes[i / 2];
        out[i * stride] = ima_decode_code(i % 2 == 0 ? byte >> 4 : byte & 0x0F, state);
    }
    return state;
}

}  // namespace vnta
