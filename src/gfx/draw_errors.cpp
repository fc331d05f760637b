/*
 * Turns a numeric display result into a sentence and wraps it, with the caller's text and the raw
 * code, in an exception.
 */
#include "gfx/draw_errors.hpp"

#include <cstdio>

namespace vnta {

std::string directdraw_error_text(int32_t code) {
    // Failure codes are negative as int32_t, so the cast is needed to match the labels:
    // -2005532292 becomes 0x8876017C.
    switch (static_cast<uint32_t>(code)) {
        case 0x00000000: return "The request completed successfully.";
        case 0x80004001: return "The operation is not supported.";
        case 0x80004005: return "An undetermined error occurred.";
        case 0x8007000E: return "There is not enough memory to perform the operation.";
        case 0x80070057: return "One or more of the parameters are not valid.";
        case 0x88760082: return "The object is not valid.";
        case 0x88760096: return "The rectangle is not valid.";
        case 0x8876017C: return "There is not enough display memory to perform the operation.";
        case 0x887601AE: return "The surface is busy.";
        case 0x887601C2: return "The surface memory has been lost and must be restored.";
        case 0x8876021C: return "The previous drawing operation has not finished yet.";
        default: return "Unknown error.";
    }
}

void raise_directdraw_error(std::string_view text, int32_t code) {
    // Eight digits and the terminating zero; a 32-bit code never needs more.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    // The raw code stays in the message, so a result without its own sentence can still be
    // identified.
    throw EDirectDrawError(std::string(text) + "\nUnexpected DirectDraw error: " + hex + "\nDescription: " +
                           directdraw_error_text(code));
}

}  // namespace vnta
