#pragma once
// Exception classes shared by the whole engine. Every error class of the system derives from
// vnta::Exception, so a front end can catch one type and show its text.
#include <stdexcept>
#include <string>

namespace vnta {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written or closed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A text could not be converted to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A name from outside input was not a plain relative data name.
class EPathError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace vnta
