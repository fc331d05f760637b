/*
 * Turns the dialog log into bytes and back, and moves those bytes between the global log and
 * files. The writer and the parser must keep the same field order, since the records carry no
 * field names. A read ends with either the complete log or an empty one, never with part of it.
 */
#include "save/dialog_log_file.hpp"

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "platform/files.hpp"
#include "base/bin_files.hpp"

namespace vnta {

namespace {

// The smallest line record: byte count, no text, four int32.
constexpr size_t min_line_bytes = 2 + 4 * 4;

// A line cut to what its byte count carries, never inside a surrogate pair.
std::u16string_view fitting_text(std::u16string_view text) {
    if (text.size() <= dialog_log_max_line) return text;
    size_t n = dialog_log_max_line;
    // The cut falls after unit 32766; when that unit is a high surrogate its partner would be
    // lost, so 32766 units are kept instead of 32767.
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return text.substr(0, n);
}

}  // namespace

std::string dialog_log_bytes(const std::vector<TDialogLog>& log) {
    BinWriter out;
    out.write_string(dialog_log_version);
    out.write_int(static_cast<int32_t>(log.size()));
    for (const TDialogLog& line : log) {
        bin_write_wide_string(out, fitting_text(line.text));
        out.write_int(line.kind);
        out.write_int(line.jump);
        out.write_int(line.x);
        out.write_int(line.y);
    }
    return out.data();
}

bool parse_dialog_log(std::string_view bytes, std::vector<TDialogLog>& log) {
    log.clear();
    try {
        BinReader in{std::string(bytes)};
        if (in.read_string() != dialog_log_version) return false;
        const int32_t count = in.read_int();
        // Dividing the bytes left by the 18 of the smallest record bounds the count before memory
        // is reserved: with 100 bytes left, 5 lines pass and 6 are refused.
        if (count < 0 || static_cast<size_t>(count) > (in.size() - in.position()) / min_line_bytes) {
            throw ESaveStreamError("dialog log: line count " + std::to_string(count) + " does not fit the file");
        }
        log.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            TDialogLog line;
            line.text = bin_read_wide_string(in);
            line.kind = static_cast<uint8_t>(in.read_int());
            line.jump = static_cast<uint8_t>(in.read_int());
            line.x = in.read_int();
            line.y = in.read_int();
            log.push_back(std::move(line));
        }
        return true;
    } catch (const Exception& e) {
        // Lines read before the error are dropped too.
        log.clear();
        log_write(1, std::string("Dialog log not read: ") + e.what());
        return false;
    }
}

void write_dialog_log(const std::filesystem::path& path) {
    platform::write_file_atomic(path, dialog_log_bytes(dialog_log));
}

void read_dialog_log(std::string_view name) {
    dialog_log.clear();
    const std::optional<std::string> bytes = load_data_file(name);
    if (!bytes) {
        log_write(1, "Dialog log not found: " + std::string(name));
        return;
    }
    parse_dialog_log(*bytes, dialog_log);
}

}  // namespace vnta
