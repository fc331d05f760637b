#pragma once
// The exception classes of the drawing code. Each carries only its message, which names the
// failing routine and its cause (for example "clear_layer: layer=nil").
#include "base/read_exception.hpp"  // EReadException, raised by the game-definition reader
#include "platform/error.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

// Raised by the layer routines: nil layer, missing z-buffer, a float layer where plain rows are
// needed, empty window rows.
class ELayerException : public Exception {
public:
    using Exception::Exception;
};

// Raised by the rectangle pools when they run out of free rectangles.
class ERectException : public Exception {
public:
    using Exception::Exception;
};

// An unexpected result of a display surface operation.
class EDirectDrawError : public Exception {
public:
    using Exception::Exception;
};

// The description of a display result code: "The request completed successfully." for 0, one
// sentence for each code the surfaces meet, "Unknown error." for others.
std::string directdraw_error_text(int32_t code);
// Raises EDirectDrawError with the text, a line feed, "Unexpected DirectDraw error: " and the
// code as 8 hexadecimal digits, a line feed, "Description: " and the code's description.
[[noreturn]] void raise_directdraw_error(std::string_view text, int32_t code);

}  // namespace vnta
