#pragma once
// EReadException: the error of the game-definition reader. Its message is the error text followed
// by " (at line N)". The definition loader raises it; the drawing code's error header re-exports it.
#include "platform/error.hpp"

namespace vnta {

class EReadException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vnta
