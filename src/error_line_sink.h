// Where the computation writes its one diagnostic, the overflow line.
#pragma once

#include <string_view>

namespace kestrion {

// What a star whose power function overflows writes, unbuffered, to
// standard error.
inline constexpr std::string_view kOverflowLine = "\r\npow: OVERFLOW error\r\n";

// Receives the overflow line: the computation's only way out. It must not
// throw, so that compute_shares always completes and leaves a whole record;
// a sink that cannot write keeps the failure to report it afterwards.
class ErrorLineSink {
public:
    virtual void write_error_line(std::string_view line) noexcept = 0;

protected:
    ~ErrorLineSink() = default;
};

}  // namespace kestrion
