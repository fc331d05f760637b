/*
 * Holds a few process-wide values and thin wrappers over the platform layer. Until
 * init_base_services has run, the version text and the title are empty. The heap text takes
 * allocator counters and hands them to a formatter that works on plain numbers.
 */
#include "base/services.hpp"

#include <malloc.h>

#include <filesystem>
#include <system_error>

#include "base/descrambler.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"

#ifndef VNTA_VERSION_TEXT
#define VNTA_VERSION_TEXT ""
#endif

namespace vnta {

std::string program_version;
bool league_allowed = true;
std::u16string application_title;

std::string exe_file_version() { return VNTA_VERSION_TEXT; }

void init_version_string() {
    program_version = exe_file_version();
    // Three folders above the current one: the launcher's folder.
    std::error_code ec;
    // With ec a failing lookup does not throw; the launcher test is then skipped and the version
    // keeps no suffix.
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (!program_version.empty() && !ec &&
        platform::file_exists(platform::resolve_path(current, "..\\..\\..\\Steam.exe")))
        program_version += " (Steam)";
}

void init_base_services(std::u16string_view title) {
    init_version_string();
    league_allowed = true;
    application_title = title;
    init_descrambler();
}

std::u16string TUniClipboard::GetText() const { return platform::clipboard_text(); }
void TUniClipboard::SetText(std::u16string_view text) const { platform::set_clipboard_text(text); }

namespace {
// Inserts a full stop before the last three digits and another before the last six.
std::string group_digits(std::string digits, bool second_dot) {
    // The sign is set aside so it is not counted as a digit; otherwise -123456 would come out as
    // -.123.456.
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (digits.size() > 3) digits.insert(digits.size() - 3, ".");
    // The first stop is already in, hence 7 and not 6: 123456 stays 123.456, while 1234567 goes
    // from 1234.567 to 1.234.567.
    if (second_dot && digits.size() > 7) digits.insert(digits.size() - 7, ".");
    return negative ? "-" + digits : digits;
}
}  // namespace

std::string TM::status_text(int64_t allocated, int64_t committed) {
    std::string third = group_digits(std::to_string(committed - allocated), false);
    // The third number gets its second full stop only when it is longer than 8 characters.
    if (third.size() > 8) third = group_digits(std::to_string(committed - allocated), true);
    return "TotAlloc: " + group_digits(std::to_string(allocated), true) +
           "  HeapSize: " + group_digits(std::to_string(committed), true) + " (TA-HS= " + third + ")";
}

std::string TM::HeapStatusText() const {
    struct mallinfo2 info = mallinfo2();
    // Directly mapped blocks lie outside the arenas, so hblkhd goes into both sums and cancels in
    // their difference, which leaves the unused arena bytes.
    int64_t allocated = static_cast<int64_t>(info.uordblks + info.hblkhd);
    int64_t committed = static_cast<int64_t>(info.arena + info.hblkhd);
    return status_text(allocated, committed);
}

bool text_starts_with(std::string_view prefix, std::string_view text) {
    return text.size() >= prefix.size() && platform::iequals_ascii(prefix, text.substr(0, prefix.size()));
}

void beep() { platform::beep(); }

void post_console_message(std::string_view) {}

}  // namespace vnta
