#pragma once
// Sounds in paks and loose WAV files.
//
// A sound entry (kind 1) is a 58-byte header followed by 16-bit PCM, or by IMA ADPCM blocks of at
// most 518 bytes: the codes of up to 2048 PCM bytes and then the 6 bytes of decoder state at the
// block's end (predictor and step index of each channel). TWavFile reads such an entry, or a loose
// WAV file, as a stream of PCM bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ima_adpcm.hpp"

namespace vnta {

class TPak;

inline constexpr int32_t sound_header_size = 58;
inline constexpr int32_t sound_block_size = 518;      // a full ADPCM block
inline constexpr int32_t sound_block_pcm_size = 2048;  // PCM bytes of a full block

struct TWavFormat {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
};

// What the header of a WAV file or a sound entry says.
struct TWavHeader {
    bool ids_valid = false;   // "RIFF", "WAVE" and "fmt " in place
    uint32_t riff_size = 0;
    uint32_t fmt_size = 0;
    TWavFormat format;
    bool data_found = false;
    int64_t data_start = 0;   // file offset of the data
    int64_t data_size = 0;
    // Sound-entry fields (loop points also from cue chunks).
    bool compressed = false;
    int32_t loop_start = -1;
    int32_t loop_end = -1;
    bool loop_end_defaulted = false;
    int32_t stored_size = 0;
};

// One open sound.
class TWavFile {
public:
    ~TWavFile();  // closes the handle
    TWavFile(const TWavFile&) = delete;
    TWavFile& operator=(const TWavFile&) = delete;

    // PCM bytes in order from the start of the data; fewer than `count` at the end. A compressed
    // sound whose blocks end early, or are shorter than their state bytes, raises EPakError.
    int32_t Read(void* buffer, int32_t count);
    // Uncompressed sounds: moves to the PCM position and returns the file position (-1 on
    // failure). Compressed sounds: EPakError "Not implemented".
    int32_t Seek(int32_t position);

    int32_t handle = -1;
    TPak* pak = nullptr;
    std::string name;
    TWavFormat format;
    int32_t header_size = 0;  // 58 for a sound entry, 44 or 46 for a loose file
    int32_t data_size = 0;    // PCM bytes the sound yields
    int32_t stored_size = 0;  // bytes stored after the header
    bool compressed = false;
    int32_t loop_start = -1;
    int32_t loop_end = -1;
    bool loop_end_defaulted = false;
    bool has_loop = false;
    int32_t consumed = 0;   // stored bytes read (compressed)
    int32_t delivered = 0;  // PCM bytes handed out
    int32_t buffered = 0;   // decoded bytes not yet handed out
    std::array<uint8_t, 6> adpcm_state{};

private:
    friend class TPak;
    TWavFile() = default;
    [[noreturn]] void invalid() const;
    void decode_next_block();

    int64_t data_start_ = 0;
    std::array<uint8_t, sound_block_size> block_{};
    std::array<uint8_t, sound_block_pcm_size> pcm_{};
};

// Finds the loop points of the WAV file open at `handle` (read position at the start of its
// data) from its "cue " chunk into `header`, and returns to that position.
void read_wav_cue_points(TPak& pak, int32_t handle, TWavHeader& header);

// The stored bytes of a sound entry made from a WAV file; false when the file is not a valid WAV
// file (then stored as it is, kind 0). `path` decides about "\Effects\" and is logged.
bool pak_convert_wav(std::string_view source, std::string_view path, std::string& stored);

// A sound of the pak as a plain PCM WAV file (ADPCM decoded to 16 bits; a "cue " chunk for its
// loop points); nothing when absent or not a valid sound.
std::optional<std::string> decode_wav_file(TPak& pak, std::string_view name);

}  // namespace vnta
