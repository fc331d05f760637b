#pragma once
// The exception classes of the drawing code. Each carries only its message, which names the
// failing routine and its cause (for example "clear_layer: layer=nil").
#include "base/read_exception.hpp"  // EReadException, raised by the game-definition reader
#include "platform/error.hpp"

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

}  // namespace vnta
