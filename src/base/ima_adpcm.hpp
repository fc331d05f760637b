#pragma once
// IMA ADPCM: 16-bit samples as 4-bit codes, with the standard 89-entry step table and 16-entry
// index table. Codes are packed two to a byte, the first code in the high four bits.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vnta {

// The decoder state of one channel.
struct ima_channel_state {
    int16_t predictor = 0;
    uint8_t index = 0;  // 0..88
};

extern const std::array<int16_t, 89> ima_step_table;
extern const std::array<int8_t, 16> ima_index_table;

// One sample to its code, and one code to its sample; both update the state.
uint8_t ima_encode_sample(int16_t sample, ima_channel_state& state);
int16_t ima_decode_code(uint8_t code, ima_channel_state& state);

// Encodes `count` samples, taking every `stride`-th one from `samples`, into packed codes
// ((count + 1) / 2 bytes). Returns the state after the last sample.
ima_channel_state ima_adpcm_encode(const int16_t* samples, uint8_t* codes, size_t count,
                                   size_t stride, ima_channel_state state);
// Decodes `count` packed codes into samples written every `stride`-th place of `out`. Returns the
// state after the last code.
ima_channel_state ima_adpcm_decode(const uint8_t* codes, int16_t* out, size_t count, size_t stride,
                                   ima_channel_state state);

}  // namespace vnta
