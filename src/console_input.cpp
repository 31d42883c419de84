#include "console_input.h"

namespace kestrion {

size_t ConsoleSource::read(char* buffer, size_t size) {
    if (ended_) return 0;
    size_t n = console_.read(buffer, size);
    // A host may hand over more than one line in a read (typed ahead, or
    // pasted), so every line start in it is looked at.
    for (size_t i = 0; i < n; ++i) {
        const bool line_start = i == 0 ? at_line_start_ : buffer[i - 1] == '\n';
        if (line_start && buffer[i] == kConsoleEndOfInput) {
            ended_ = true;
            n = i;
            break;
        }
    }
    if (n == 0) {
        ended_ = true;
        return 0;
    }
    at_line_start_ = buffer[n - 1] == '\n';
    return n;
}

}  // namespace kestrion
