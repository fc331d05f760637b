#pragma once
// Small process-wide services: the program version, the wide-text clipboard, the heap text and a
// few integer helpers.
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

// The program's version text; " (Steam)" is appended when the storefront's launcher is found
// three folders up from the current directory.
extern std::string program_version;
// Whether the league service may be used; recomputed by the start-up and the mod switch.
extern bool league_allowed;
// The application title, named in error reports.
extern std::u16string application_title;

std::string exe_file_version();
void init_version_string();

// Sets up the services above in their order: version, league switch, clipboard, title,
// descrambler.
void init_base_services(std::u16string_view title);

class TUniClipboard {
public:
    std::u16string GetText() const;
    void SetText(std::u16string_view text) const;
};

class TM {
public:
    // "TotAlloc: <allocated>  HeapSize: <committed> (TA-HS= <committed - allocated>)"
    std::string HeapStatusText() const;
    static std::string status_text(int64_t allocated, int64_t committed);
};

inline int32_t min_int(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t max_int(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t min3_int(int32_t a, int32_t b, int32_t c) { return min_int(min_int(a, b), c); }
inline int32_t max3_int(int32_t a, int32_t b, int32_t c) { return max_int(max_int(a, b), c); }
inline int32_t min_int_b(int32_t a, int32_t b) { return min_int(a, b); }
inline uint8_t clear_bits(uint8_t value, uint8_t mask) { return static_cast<uint8_t>(value & ~mask); }
bool text_starts_with(std::string_view prefix, std::string_view text);  // ASCII case ignored
void beep();
void post_console_message(std::string_view text);  // no console is ever attached: no effect

}  // namespace vnta
