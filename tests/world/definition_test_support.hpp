#pragma once
// Shared helpers of the definition tests: fresh tables around each test, reading a definition
// text, and the text of the error it raises.
#include <gtest/gtest.h>

#include <string>

#include "base/language_texts.hpp"
#include "base/read_exception.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_texts.hpp"
#include "world/def_tuning.hpp"
#include "world/definition_loader.hpp"

namespace vnta::test {

// Every definition table back to its state at program start.
inline void reset_definition_tables() { clear_game_definitions(); }

class Definitions : public ::testing::Test {
protected:
    void SetUp() override { reset_definition_tables(); }
    void TearDown() override { reset_definition_tables(); }
};

// The kind and text of the error a definition text raises ("" when it raises none).
struct ReadResult {
    enum Kind { none, read, convert, plain } kind = none;
    std::string message;
};

inline ReadResult read_result(const std::string& text) {
    try {
        read_game_definition_text(text);
    } catch (const EReadException& e) {
        return {ReadResult::read, e.what()};
    } catch (const EConvertError& e) {
        return {ReadResult::convert, e.what()};
    } catch (const Exception& e) {
        return {ReadResult::plain, e.what()};
    }
    return {};
}

// The words of a definition text wrapped in GAMEINIT ... END_OF_GAMEINIT on one line.
inline std::string gameinit(const std::string& body) { return "GAMEINIT " + body + " END_OF_GAMEINIT"; }

// A UTF-16 LE ".wri" image with its byte-order mark.
inline std::string wri_bytes(std::u16string_view text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace vnta::test
