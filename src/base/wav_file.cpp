/*
 * Turns WAV files into the sound entries of a pak, opens such entries and loose WAV files as one
 * PCM stream, and writes them out again as plain WAV files. Header parsing and the cue search work
 * on a WavSource, so the same code serves bytes in memory when building and a pak handle when
 * reading. TPak::OpenWavFile checks the sizes, fills a TWavFile and leaves the handle at the first
 * data byte. Read then takes PCM straight from the handle or through decode_next_block, which
 * needs the blocks in order because each continues from the decoder state stored at the end of the
 * one before.
 */
#include "base/wav_file.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_order.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"

namespace vnta {

namespace {

bool id_is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Where the WAV parser reads from: an open handle of a pak, or bytes in memory.
class WavSource {
public:
    virtual ~WavSource() = default;
    virtual bool read(void* buffer, size_t count) = 0;  // all or false
    virtual bool seek(int64_t position) = 0;
    virtual int64_t position() const = 0;
    virtual int64_t size() const = 0;
};

// Keeps its own copy of the read position, which stays right only while nothing else moves the
// same handle.
class HandleSource : public WavSource {
public:
    HandleSource(TPakVFS& vfs, int32_t handle) : vfs_(vfs), handle_(handle) {
        size_ = vfs.FileSize(handle);
        // A seek by 0 from the current position asks where the handle stands, so a source can
        // start in the middle of a file.
        int32_t at = vfs.FileSeek(handle, 0, 1);
        position_ = at < 0 ? 0 : at;
    }
    bool read(void* buffer, size_t count) override {
        int32_t got = vfs_.FileRead(handle_, buffer, static_cast<int32_t>(count));
        // A short read still moves the handle, so the position follows the bytes got even when the
        // result is false.
        if (got > 0) position_ += got;
        return got == static_cast<int32_t>(count);
    }
    bool seek(int64_t position) override {
        // Checked before the cast to 32 bits, since chunk sizes from the file can add up to more
        // than an int32_t holds.
        if (position < 0 || position > pak_size_limit) return false;
        if (vfs_.FileSeek(handle_, static_cast<int32_t>(position), 0) < 0) return false;
        position_ = position;
        return true;
    }
    int64_t position() const override { return position_; }
    int64_t size() const override { return size_; }

private:
    TPakVFS& vfs_;
    int32_t handle_;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// Holds only a view, so the bytes must outlive the source.
class MemorySource : public WavSource {
public:
    explicit MemorySource(std::string_view data) : data_(data) {}
    bool read(void* buffer, size_t count) override {
        if (position_ < 0 || position_ + static_cast<int64_t>(count) > size()) return false;
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += static_cast<int64_t>(count);
        return true;
    }
    bool seek(int64_t position) override {
        // A position past the end is accepted here; the next read then fails its range check.
        if (position < 0) return false;
        position_ = position;
        return true;
    }
    int64_t position() const override { return position_; }
    int64_t size() const override { return static_cast<int64_t>(data_.size()); }

private:
    std::string_view data_;
    int64_t position_ = 0;
};

// Reads the RIFF header, the format and the chunk headers up to "data". A loose file continues
// after its whole format chunk; a sound entry has the "data" chunk right after 16 format bytes.
void parse_wav_header(WavSource& src, bool loose, TWavHeader& h) {
    uint8_t head[36];
    // The 36 bytes are the 12-byte RIFF header, the 8-byte header of the format chunk and its
    // first 16 bytes. On a shorter source h keeps its defaults, and data_found tells the caller.
    if (!src.read(head, sizeof head)) return;
    h.riff_size = load_u32le(head + 4);
    h.fmt_size = load_u32le(head + 16);
    h.ids_valid = id_is(head, "RIFF") && id_is(head + 8, "WAVE") && id_is(head + 12, "fmt ");
    h.format.format_tag = load_u16le(head + 20);
    h.format.channels = load_u16le(head + 22);
    h.format.samples_per_sec = load_u32le(head + 24);
    h.format.bytes_per_sec = load_u32le(head + 28);
    h.format.block_align = load_u16le(head + 32);
    h.format.bits_per_sample = load_u16le(head + 34);
    // The format bytes start at 20, so with fmt_size 18 the next chunk header is at 38. For 16 the
    // read above already ended in the right place, 36.
    if (loose && h.fmt_size > 16 && !src.seek(20 + static_cast<int64_t>(h.fmt_size))) return;
    // Each pass moves on by at least the 8 header bytes, so chunks of size 0 cannot hold the loop;
    // a failed read or seek ends it with data_found still false.
    for (;;) {
        uint8_t chunk[8];
        if (!src.read(chunk, sizeof chunk)) return;
        const int64_t size = load_u32le(chunk + 4);
        if (id_is(chunk, "data")) {
            h.data_found = true;
            h.data_start = src.position();
            h.data_size = size;
            return;
        }
        if (!src.seek(src.position() + size)) return;
    }
}

// Turns the first two cue points found after the data into loop start and end, as byte offsets
// into the PCM data. Needs format, data_start and data_size already filled in.
void read_cue_points(WavSource& src, TWavHeader& h) {
    const int64_t back = src.position();
    int32_t start = -1, end = -1;
    // Both factors of a position are 32-bit fields, so their product fits 64 unsigned bits.
    const uint64_t frame = h.format.samples_per_sec
                               ? h.format.bytes_per_sec / h.format.samples_per_sec
                               : 0;
    int64_t at = h.data_start + h.data_size;
    while (at < src.size()) {
        uint8_t chunk[8];
        // Seeks on each pass, since reading cue points leaves the position somewhere inside the
        // chunk.
        if (!src.seek(at) || !src.read(chunk, sizeof chunk)) break;
        const int64_t size = load_u32le(chunk + 4);
        if (id_is(chunk, "cue ")) {
            uint8_t count_bytes[4];
            if (src.read(count_bytes, 4)) {
                const uint32_t count = std::min<uint32_t>(load_u32le(count_bytes), 2);
                for (uint32_t k = 0; k < count; ++k) {
                    uint8_t point[24];
                    if (!src.read(point, sizeof point)) break;
                    // With 88200 bytes and 22050 samples per second, frame is 4 and a cue at
                    // sample 1000 becomes byte 4000. The limit is applied while the value still
                    // has 64 bits.
                    const uint64_t value = frame * load_u32le(point + 4);
                    const auto v = static_cast<int32_t>(std::min<uint64_t>(value, pak_size_limit));
                    (k == 0 ? start : end) = v;
                }
            }
        }
        at += 8 + size;
    }
    // -1 means not set. Without a point there is no loop; a single point loops to the end of the
    // data, and the flag records that this end was not in the file.
    if (start == -1) {
        end = -1;
    } else if (end == -1) {
        end = static_cast<int32_t>(std::min<int64_t>(h.data_size, pak_size_limit));
        h.loop_end_defaulted = true;
    } else if (end < start) {
        std::swap(start, end);
    }
    h.loop_start = start;
    h.loop_end = end;
    src.seek(back);
}

// Writes the 6 state bytes that close a block, 3 for each channel; load_state reads one such group
// of 3.
void store_state(uint8_t* out, const ima_channel_state& left, const ima_channel_state& right) {
    store_u16le(out, static_cast<uint16_t>(left.predictor));
    out[2] = left.index;
    store_u16le(out + 3, static_cast<uint16_t>(right.predictor));
    out[5] = right.index;
}

ima_channel_state load_state(const uint8_t* in) {
    ima_channel_state s;
    s.predictor = load_i16le(in);
    // The IMA step table has 89 entries, so a larger index from a damaged block is held at the
    // last one.
    s.index = std::min<uint8_t>(in[2], 88);
    return s;
}

const char* const kInvalidSound =
    " is invalid, run MAKE_SOUND. (Napred nezapomen najit a smazat ten VTP soubor ve kterem se "
    "nachazi)";

}  // namespace

// ---- Building --------------------------------------------------------------------------------

bool pak_convert_wav(std::string_view source, std::string_view path, std::string& stored) {
    MemorySource src(source);
    TWavHeader h;
    parse_wav_header(src, true, h);
    // The checks come before `stored` is touched, so a false result leaves it as it was.
    if (!h.ids_valid || (h.fmt_size != 16 && h.fmt_size != 18) || !h.data_found ||
        h.data_size <= 0 || h.data_start + h.data_size > src.size())
        return false;
    read_cue_points(src, h);

    std::string native(path);
    std::replace(native.begin(), native.end(), '/', '\\');
    // TWavFile::Seek refuses compressed sounds, so whatever is compressed here can only be read
    // from start to end.
    const bool compress = h.format.bits_per_sample == 16 && h.loop_start == -1 &&
                          native.find("\\Effects\\") == std::string::npos;
    if (!compress) log_write(log_channel_used_files, "Stored without compression: " + std::string(path));

    const uint8_t* data = reinterpret_cast<const uint8_t*>(source.data()) + h.data_start;
    int64_t size = h.data_size;
    int64_t stored_size = size;
    if (compress) {
        // A code byte holds two 4-bit codes, so mono needs groups of 2 samples (4 bytes) and
        // stereo 2 samples for each channel (8 bytes); the rest is cut off. For 5003 stereo bytes,
        // size becomes 5000 in 3 blocks, and stored_size is 1250 + 18 = 1268.
        const int64_t multiple = h.format.channels == 1 ? 4 : 8;
        size -= size % multiple;
        const int64_t blocks = (size + sound_block_pcm_size - 1) / sound_block_pcm_size;
        stored_size = size / 4 + 6 * blocks;
    }

    stored.clear();
    stored.reserve(static_cast<size_t>(sound_header_size + stored_size));
    // An 18-byte format keeps the size 18 in its header although only 16 of its bytes are stored,
    // which is why a sound entry is parsed without skipping by fmt_size.
    stored.append(source.substr(0, 36));  // RIFF header and format as in the source
    stored.append("data", 4);
    append_u32le(stored, static_cast<uint32_t>(size));
    // The 14 bytes from here on are what OpenWavFile reads as `fields`; their order and widths
    // must match there.
    append_u8(stored, compress ? 1 : 0);
    append_u32le(stored, static_cast<uint32_t>(h.loop_start));
    append_u32le(stored, static_cast<uint32_t>(h.loop_end));
    append_u8(stored, h.loop_end_defaulted ? 1 : 0);
    append_u32le(stored, static_cast<uint32_t>(stored_size));

    if (!compress) {
        stored.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        return true;
    }
    const bool stereo = h.format.channels == 2;
    // The states live outside the loop because the codes of each block continue from the block
    // before.
    ima_channel_state left, right;
    std::array<int16_t, sound_block_pcm_size / 2> samples;
    std::array<uint8_t, sound_block_size> block;
    for (int64_t done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(sound_block_pcm_size, size - done));
        const size_t count = n / 2;
        for (size_t i = 0; i < count; ++i) samples[i] = load_i16le(data + done + 2 * i);
        const size_t code_bytes = n / 4;
        if (stereo) {
            // Samples alternate between left and right, hence the step of 2, but the codes do not:
            // the left channel fills the first half and the right one the second. A full block has
            // 512 samples and 256 code bytes for each channel.
            left = ima_adpcm_encode(samples.data(), block.data(), count / 2, 2, left);
            right = ima_adpcm_encode(samples.data() + 1, block.data() + code_bytes / 2, count / 2, 2,
                                     right);
        } else {
            left = ima_adpcm_encode(samples.data(), block.data(), count, 1, left);
        }
        // The state after this block goes right behind its codes, so in a short last block it
        // stands before offset 512.
        store_state(block.data() + code_bytes, left, stereo ? right : ima_channel_state{});
        stored.append(reinterpret_cast<const char*>(block.data()), code_bytes + 6);
        done += static_cast<int64_t>(n);
    }
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------

void read_wav_cue_points(TPak& pak, int32_t handle, TWavHeader& header) {
    // The source picks up the handle's current position, which the search restores at its end.
    HandleSource src(pak.vfs(), handle);
    read_cue_points(src, header);
}

std::unique_ptr<TWavFile> TPak::OpenWavFile(std::string_view name, bool want_loops) {
    const int32_t handle = vfs_.FileOpen(name, false);
    if (handle < 0) return nullptr;
    // The object owns the handle from here on, so a later return of nullptr or an exception closes
    // it.
    std::unique_ptr<TWavFile> wav(new TWavFile());
    wav->handle = handle;
    wav->pak = this;
    wav->name = std::string(name);

    // Entries of kind 1 carry the sound header; anything else is read as a WAV file.
    const tpakentry& entry = vfs_.find(handle)->entry;
    const bool sound_entry = entry.marker != 0 && entry.kind == pak_kind_sound;
    HandleSource src(vfs_, handle);
    TWavHeader h;
    parse_wav_header(src, !sound_entry, h);

    if (sound_entry) {
        uint8_t fields[14];
        // 36 bytes of header and the 8-byte header of the data chunk put the fields at 44.
        if (!h.data_found || h.data_start != 44 || !src.read(fields, sizeof fields)) wav->invalid();
        h.compressed = fields[0] != 0;
        h.loop_start = load_i32le(fields + 1);
        h.loop_end = load_i32le(fields + 5);
        h.loop_end_defaulted = fields[9] != 0;
        h.stored_size = load_i32le(fields + 10);
        // Every size must fit the entry.
        const int64_t room = static_cast<int64_t>(src.size()) - sound_header_size;
        // Codes expand fourfold, but this bound also counts the state bytes: 518 stored bytes pass
        // with a data_size of 2072 though they decode to 2048. Such a shortage shows only when
        // decode_next_block runs out of bytes.
        if (h.stored_size < 0 || h.stored_size > room || h.data_size > pak_size_limit ||
            (!h.compressed && h.data_size > h.stored_size) ||
            (h.compressed && h.data_size > static_cast<int64_t>(h.stored_size) * 4))
            wav->invalid();
        wav->header_size = sound_header_size;
        wav->data_start_ = sound_header_size;
        wav->stored_size = h.stored_size;
    } else {
        // A loose file that fails here gives nullptr, while a damaged sound entry raises
        // EPakError.
        const bool valid = h.ids_valid &&
                           (h.fmt_size == 16 || h.fmt_size == 18 || h.fmt_size == 30) &&
                           h.data_found && h.data_size > 0 &&
                           h.data_start + h.data_size <= src.size();
        if (!valid) return nullptr;  // the handle is closed with the object
        if (want_loops) read_cue_points(src, h);
        wav->header_size = h.fmt_size == 18 ? 46 : 44;
        // Other chunks may stand before the data, so reading and seeking go by this offset and not
        // by header_size.
        wav->data_start_ = h.data_start;
        wav->stored_size = static_cast<int32_t>(h.data_size);
    }
    wav->format = h.format;
    wav->data_size = static_cast<int32_t>(h.data_size);
    wav->compressed = h.compressed;
    wav->loop_start = h.loop_start;
    wav->loop_end = h.loop_end;
    // The loop points are copied in either case, but has_loop can become true only when loops were
    // asked for and the range is not empty and lies within the data.
    if (want_loops) {
        wav->loop_end_defaulted = h.loop_end_defaulted;
        wav->has_loop = h.loop_start >= 0 && h.loop_start < h.loop_end && h.loop_end <= wav->data_size;
    }
    // Parsing has moved the handle, and Read relies on it standing at the first data byte.
    if (vfs_.FileSeek(handle, static_cast<int32_t>(wav->data_start_), 0) < 0) wav->invalid();
    return wav;
}

// The handle is closed through the pak, so the pak must outlive the object.
TWavFile::~TWavFile() {
    if (pak && handle >= 0) pak->vfs().FileClose(handle);
}

void TWavFile::invalid() const { throw EPakError("File " + name + kInvalidSound); }

// Replaces the contents of pcm_, so Read calls it only when buffered is 0.
void TWavFile::decode_next_block() {
    const int32_t d = std::min(stored_size - consumed, sound_block_size);
    // With 6 bytes or fewer there are no codes. This also catches stored bytes that run out before
    // data_size is reached.
    if (d <= 6) invalid();
    if (pak->vfs().FileRead(handle, block_.data(), d) != d) invalid();
    consumed += d;
    const size_t code_bytes = static_cast<size_t>(d - 6);
    // These are the state bytes of the block before, or zeros for the first block.
    ima_channel_state left = load_state(adpcm_state.data());
    ima_channel_state right = load_state(adpcm_state.data() + 3);
    std::array<int16_t, sound_block_pcm_size / 2> samples;
    size_t count;
    if (format.channels == 2) {
        const size_t half = code_bytes / 2;  // code bytes of each channel
        ima_adpcm_decode(block_.data(), samples.data(), half * 2, 2, left);
        ima_adpcm_decode(block_.data() + half, samples.data() + 1, half * 2, 2, right);
        count = half * 4;
    } else {
        ima_adpcm_decode(block_.data(), samples.data(), code_bytes * 2, 1, left);
        count = code_bytes * 2;
    }
    const size_t bytes = count * 2;
    // The samples are placed against the end of pcm_, so the next byte to hand out is at
    // pcm_.size() - buffered for a block of any length. A block of 232 bytes has 226 code bytes
    // and gives 904 PCM bytes, starting at 1144.
    uint8_t* out = pcm_.data() + pcm_.size() - bytes;
    for (size_t i = 0; i < count; ++i) store_u16le(out + 2 * i, static_cast<uint16_t>(samples[i]));
    buffered = static_cast<int32_t>(bytes);
    std::memcpy(adpcm_state.data(), block_.data() + code_bytes, 6);
}

int32_t TWavFile::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    auto out = static_cast<uint8_t*>(buffer);
    if (!compressed) {
        const int32_t wanted = std::min(count, data_size - delivered);
        if (wanted <= 0) return 0;
        const int32_t got = pak->vfs().FileRead(handle, out, wanted);
        delivered += got;
        return got;
    }
    if (consumed == 0) adpcm_state.fill(0);
    int32_t done = 0;
    while (done < count && delivered < data_size) {
        if (buffered == 0) decode_next_block();
        // A block can be split between calls: reading 3000 bytes takes 2048 from the first full
        // block and 952 from the second, and leaves 1096 buffered for the next call.
        const int32_t n = std::min({buffered, count - done, data_size - delivered});
        std::memcpy(out + done, pcm_.data() + pcm_.size() - buffered, static_cast<size_t>(n));
        buffered -= n;
        done += n;
        delivered += n;
    }
    return done;
}

int32_t TWavFile::Seek(int32_t position) {
    if (compressed) throw EPakError("Not implemented");
    if (position < 0) return -1;
    // Added in 64 bits, so a large position cannot overflow before it is compared with the limit.
    const int64_t target = data_start_ + position;
    if (target > pak_size_limit) return -1;
    const int32_t r = pak->vfs().FileSeek(handle, static_cast<int32_t>(target), 0);
    // Read works out the remaining bytes from delivered, so it must follow the seek; past the end
    // it is held at data_size and Read returns 0.
    if (r >= 0) delivered = std::min(position, data_size);
    return r;
}

// ---- Extraction ------------------------------------------------------------------------------

std::optional<std::string> decode_wav_file(TPak& pak, std::string_view name) {
    std::unique_ptr<TWavFile> wav = pak.OpenWavFile(name, true);
    if (!wav) return std::nullopt;
    std::string pcm(static_cast<size_t>(wav->data_size), '\0');
    int32_t done = 0;
    while (done < wav->data_size) {
        int32_t n = wav->Read(pcm.data() + done, wav->data_size - done);
        if (n <= 0) break;
        done += n;
    }
    // Reading may stop early, and the sizes written below must match the bytes really got.
    pcm.resize(static_cast<size_t>(done));

    TWavFormat f = wav->format;
    // The stored format may describe something other than the decoded samples, so the fields that
    // depend on them are set again: stereo at 44100 gives block_align 4 and 176400 bytes per
    // second.
    if (wav->compressed) {
        f.format_tag = 1;
        f.bits_per_sample = 16;
        f.block_align = static_cast<uint16_t>(2 * std::max<uint16_t>(f.channels, 1));
        f.bytes_per_sec = f.samples_per_sec * f.block_align;
    }
    std::string cue;
    if (wav->has_loop) {
        const uint32_t frame = f.samples_per_sec ? f.bytes_per_sec / f.samples_per_sec : 0;
        std::vector<int32_t> points = {wav->loop_start};
        // A defaulted end is left out, so read_cue_points finds one point again and sets the same
        // flag.
        if (!wav->loop_end_defaulted) points.push_back(wav->loop_end);
        cue.append("cue ", 4);
        append_u32le(cue, static_cast<uint32_t>(4 + 24 * points.size()));
        append_u32le(cue, static_cast<uint32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            // The reverse of read_cue_points: byte 4000 with 4-byte frames is sample 1000 again.
            const uint32_t sample = frame ? static_cast<uint32_t>(points[i]) / frame : 0;
            append_u32le(cue, static_cast<uint32_t>(i + 1));
            append_u32le(cue, sample);
            cue.append("data", 4);
            append_u32le(cue, 0);
            append_u32le(cue, 0);
            append_u32le(cue, sample);
        }
    }
    std::string out;
    out.reserve(44 + pcm.size() + cue.size());
    out.append("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes, so it is 36 and not 44 plus the contents: 1000 PCM
    // bytes and a 60-byte cue chunk give 1096.
    append_u32le(out, static_cast<uint32_t>(36 + pcm.size() + cue.size()));
    out.append("WAVEfmt ", 8);
    append_u32le(out, 16);
    append_u16le(out, f.format_tag);
    append_u16le(out, f.channels);
    append_u32le(out, f.samples_per_sec);
    append_u32le(out, f.bytes_per_sec);
    append_u16le(out, f.block_align);
    append_u16le(out, f.bits_per_sample);
    out.append("data", 4);
    append_u32le(out, static_cast<uint32_t>(pcm.size()));
    out += pcm;
    // The cue chunk follows the data because read_cue_points searches only from there.
    out += cue;
    return out;
}

}  // namespace vnta
