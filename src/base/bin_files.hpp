#pragma once
// The binary form of the save stream: a flat little-endian byte stream written into memory and
// stored in one piece, and a reader over a whole file held in memory.
//
// The reader checks every read against the data's size: a truncated or damaged stream raises
// ESaveStreamError, never reads past its end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace vnta {

// A save stream that cannot be read or a value that the chosen form cannot carry.
class ESaveStreamError : public Exception {
public:
    using Exception::Exception;
};

class BinWriter {
public:
    void write_byte(uint8_t value) { data_.push_back(static_cast<char>(value)); }
    void write_int(int32_t value);
    void write_word(uint16_t value);
    void write_real(double value);
    void write_bool(bool value) { write_byte(value ? 1 : 0); }
    // One length byte, then the bytes; ESaveStreamError for more than 255 bytes.
    void write_string(std::string_view text);

    const std::string& data() const { return data_; }
    void clear() { data_.clear(); }
    // Stores the bytes written so far through a temporary file and a rename (EInOutError).
    void save_to(const std::filesystem::path& path) const;

private:
    std::string data_;
};

class BinReader {
public:
    BinReader() = default;
    explicit BinReader(std::string data) : data_(std::move(data)) {}

    void reset(std::string data);
    uint8_t read_byte() {
        need(1);
        return static_cast<uint8_t>(data_[pos_++]);
    }
    int32_t read_int() {
        need(4);
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
        pos_ += 4;
        return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    uint16_t read_word() {
        need(2);
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
        pos_ += 2;
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    double read_real();
    bool read_bool() { return read_byte() != 0; }  // any non-zero byte is true
    std::string read_string() { return std::string(read_string_view()); }
    // The bytes of a string as read_string reads them, without a copy: valid until the next reset.
    std::string_view read_string_view() {
        const size_t length = read_byte();
        need(length);
        const std::string_view text(data_.data() + pos_, length);
        pos_ += length;
        return text;
    }

    size_t position() const { return pos_; }
    size_t size() const { return data_.size(); }
    bool at_end() const { return pos_ >= data_.size(); }

private:
    // Refuses a read of n bytes that the data does not hold. Inline: a saved world is read a few
    // bytes at a time.
    void need(size_t n) const {
        if (n > data_.size() - pos_) ends_early(n);
    }
    [[noreturn]] void ends_early(size_t n) const;

    std::string data_;
    size_t pos_ = 0;
};

// A 16-bit byte count, then that many bytes of UTF-16 little-endian text; an odd last byte is
// read and dropped. ESaveStreamError for text of more than 32,767 characters.
void bin_write_wide_string(BinWriter& writer, std::u16string_view text);
std::u16string bin_read_wide_string(BinReader& reader);

}  // namespace vnta
