/*
 * Packs numbers and text into bytes at the end of the writer's string, and unpacks them from the
 * reader's string at pos_, which moves past each field. The stream carries no type tags, so reads
 * must follow the writes in kind and order. Wide text goes through the word calls of both classes.
 */
#include "base/bin_files.hpp"

#include <bit>
#include <cstring>

#include "platform/files.hpp"

namespace vnta {

void BinWriter::write_int(int32_t value) {
    // Unsigned shifts give two's complement bytes for negatives: -2 becomes FE FF FF FF.
    const auto v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    data_.append(bytes, 4);
}

void BinWriter::write_word(uint16_t value) {
    write_byte(static_cast<uint8_t>(value & 0xFF));
    write_byte(static_cast<uint8_t>(value >> 8));
}

void BinWriter::write_real(double value) {
    // The exact bit pattern is stored, so negative zero and NaN payloads are kept; no rounding
    // through text.
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) write_byte(static_cast<uint8_t>(bits >> (8 * i)));
}

void BinWriter::write_string(std::string_view text) {
    // Checked before the length byte goes out, so a refused string leaves the stream unchanged.
    if (text.size() > 255)
        throw ESaveStreamError("String of " + std::to_string(text.size()) +
                               " bytes is too long for the binary save stream (255 at most)");
    write_byte(static_cast<uint8_t>(text.size()));
    data_.append(text);
}

void BinWriter::save_to(const std::filesystem::path& path) const {
    platform::write_file_atomic(path, data_);
}

void BinReader::reset(std::string data) {
    data_ = std::move(data);
    pos_ = 0;
}

void BinReader::ends_early(size_t n) const {
    throw ESaveStreamError("Save data ends early: " + std::to_string(n) + " bytes needed, " +
                           std::to_string(data_.size() - pos_) + " left at byte " + std::to_string(pos_));
}

double BinReader::read_real() {
    need(8);
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 8;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(p[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

void bin_write_wide_string(BinWriter& writer, std::u16string_view text) {
    // The stored count is in bytes: 32767 characters give 65534, while 32768 would give 65536 and
    // wrap to 0.
    if (text.size() > 0x7FFF)
        throw ESaveStreamError("Text of " + std::to_string(text.size()) +
                               " characters is too long for a binary field (32767 at most)");
    writer.write_word(static_cast<uint16_t>(text.size() * 2));
    for (char16_t c : text) writer.write_word(static_cast<uint16_t>(c));
}

std::u16string bin_read_wide_string(BinReader& reader) {
    const size_t count = reader.read_word();
    // The whole text is checked before the allocation; the count word is already consumed when
    // this throws.
    if (count > reader.size() - reader.position())
        throw ESaveStreamError("Save data ends early: wide text of " + std::to_string(count) +
                               " bytes at byte " + std::to_string(reader.position()));
    std::u16string text(count / 2, u'\0');
    for (char16_t& c : text) c = static_cast<char16_t>(reader.read_word());
    // A count of 5 gives two characters; taking the fifth byte leaves the reader at the next
    // field.
    if (count % 2) reader.read_byte();
    return text;
}

}  // namespace vnta
