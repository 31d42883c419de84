// Standard input typed at a Windows console. There the keys that end input
// are Ctrl+Z then Enter: a line that begins with the byte 0x1A ends it.
// Microsoft's console host answers such a line with 0 bytes itself; other
// hosts (Wine's) pass it on as text, so the rule is kept here whatever the
// host does. (The C runtime's text mode ends input at a 0x1A anywhere;
// here only one at a line's start does.) The program reads in binary mode,
// so from a file or a pipe 0x1A stays an ordinary byte; only a console
// source is wrapped in this.
#pragma once

#include <cstddef>

#include "byte_stream.h"

namespace kestrion {

inline constexpr char kConsoleEndOfInput = '\x1a';  // Ctrl+Z

// Passes on the console's bytes up to the first line that begins with
// kConsoleEndOfInput, and then ends input: that line and anything after it
// are never returned, and every later read returns 0. A 0x1A anywhere but
// at a line's start is data.
class ConsoleSource final : public ByteSource {
public:
    explicit ConsoleSource(ByteSource& console) : console_(console) {}
    size_t read(char* buffer, size_t size) override;

private:
    ByteSource& console_;
    bool at_line_start_ = true;
    bool ended_ = false;
};

}  // namespace kestrion
