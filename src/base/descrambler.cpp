/*
 * Shifts printable text by the digits of a list of keys, and back again. Descrambling runs the
 * keys in the order they were added and scrambling in reverse, both through one routine that
 * differs in the sign of the shift. The process-wide object has to be created first; until then
 * descramble_text hands its input back unchanged.
 */
#include "base/descrambler.hpp"

#include <memory>

namespace vnta {

void TENDE::AddKey(std::string_view digits, bool backwards) {
    keys_.push_back({std::string(digits), backwards});
}

void TENDE::Clear() { keys_.clear(); }

std::string TENDE::apply(std::string_view input, int sign) const {
    std::string text(input);
    auto pass = [&](const TKEY& key) {
        if (key.digits.empty()) return;
        const size_t n = text.size();
        for (size_t k = 0; k < n; ++k) {
            // The direction changes only the place in the text: the digits are always taken from
            // the first one and repeat when the text is longer.
            size_t index = key.backwards ? n - 1 - k : k;
            int digit = key.digits[k % key.digits.size()] - '0';
            if (digit < 0 || digit > 9) digit = 0;
            int code = static_cast<unsigned char>(text[index]) + sign * digit;
            // A digit is at most 9, so one wrap is enough for printable input: 32 less 5 is 27,
            // stored as 122, and 122 plus 5 is 127, back to 32.
            if (code < 32) code += 95;
            if (code > 126) code -= 95;
            text[index] = static_cast<char>(code);
        }
    };
    if (sign < 0) {
        for (const auto& key : keys_) pass(key);
    } else {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) pass(*it);
    }
    return text;
}

std::string TENDE::Descramble(std::string_view text) const { return apply(text, -1); }
std::string TENDE::Scramble(std::string_view text) const { return apply(text, +1); }

namespace {
std::unique_ptr<TENDE> builtin;

// The two built-in keys of 200 digits each; the first runs forwards, the second backwards.
constexpr const char* kKey1 =
    "71019011530005979721210873187191890481475433780810527620197218320518247064024242"
    "70965759770792787441266181764351294257116304038154719416316378353862934058278752"
    "2092281520012306653648465928144669481643";
constexpr const char* kKey2 =
    "49605737264017646726724959532897707105712955449594938418935855741899813452060032"
    "58568144793581095932772899128328865289899705156099153935869700714652730595621033"
    "9982824097595466534059418903899582545427";
}  // namespace

void init_descrambler() {
    builtin = std::make_unique<TENDE>();
    builtin->AddKey(kKey1, false);
    builtin->AddKey(kKey2, true);
}

std::string descramble_text(std::string_view text) {
    return builtin ? builtin->Descramble(text) : std::string(text);
}

}  // namespace vnta
