// Fuzzes the sound readers. The first byte chooses how the rest is read:
//   0: a WAV file converted by pak_convert_wav (as a plain or an "\Effects\" path); what it gives
//      is stored as a sound entry and read back;
//   1: a WAV file stored as it is (a loose file in a pak) and read with its cue points;
//   2: the bytes of a sound entry (its 58-byte header and blocks).
// Every sound is read whole, sought to a few places (TWavFile::Seek) and decoded by
// decode_wav_file. Damaged input must raise vnta::Exception or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/pak_test_support.hpp"
#include "fuzz_support.hpp"

namespace {

void read_sound_pak(std::string stored, uint8_t kind) {
    const std::string image = vnta::test::raw_pak({{"a.wav", std::move(stored), kind}});
    auto pak = vnta::fuzz::open_pak_image(image);
    vnta::fuzz::read_pak_entries(*pak);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0: {
                std::string stored;
                const char* path = data[0] & 0x80 ? "Sounds\\Effects\\a.wav" : "Sounds\\a.wav";
                if (vnta::pak_convert_wav(bytes, path, stored)) {
                    if (stored.size() < vnta::sound_header_size) __builtin_trap();
                    read_sound_pak(std::move(stored), vnta::pak_kind_sound);
                }
                break;
            }
            case 1: read_sound_pak(std::string(bytes), vnta::pak_kind_stored); break;
            default: read_sound_pak(std::string(bytes), vnta::pak_kind_sound); break;
        }
    } catch (const vnta::Exception&) {
    }
    return 0;
}
