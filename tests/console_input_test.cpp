#include "console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_streams.h"

namespace kestrion {
namespace {

// Everything the program reads through ConsoleSource, to its end.
std::string read_all(ByteSource& source) {
    std::string text;
    char buffer[64];
    while (const size_t n = source.read(buffer, sizeof buffer)) text.append(buffer, n);
    EXPECT_EQ(source.read(buffer, sizeof buffer), 0u) << "input went on after it had ended";
    return text;
}

TEST(ConsoleInput, ALineBeginningWithCtrlZEndsInput) {
    const struct {
        std::vector<std::string> reads;
        std::string read;
    } cases[] = {
        {{"1e9\r\n", "\x1a\r\n", "2\r\n"}, "1e9\r\n"},     // Wine's host passes the line on
        {{"1e9\r\n"}, "1e9\r\n"},                          // Microsoft's answers it with 0 bytes
        {{"\x1a\r\n", "2\r\n"}, ""},                       // at the first line
        {{"1\r\n2\r\n\x1a\r\n3\r\n"}, "1\r\n2\r\n"},       // several lines in one read
        {{"1\n\x1a"}, "1\n"},                              // a line end without CR
        {{"12\x1a\r\n", "3\r\n"}, "12\x1a\r\n3\r\n"},      // within a line it is data
        {{"12", "\x1a\r\n", "3\r\n"}, "12\x1a\r\n3\r\n"},  // even where a read ends mid-line
        {{"1\r", "\n", "\x1a\r\n", "3\r\n"}, "1\r\n"},     // a line end split across reads
    };
    for (const auto& c : cases) {
        testing::PieceSource host(c.reads);
        ConsoleSource console(host);
        EXPECT_EQ(read_all(console), c.read) << "first read: " << ::testing::PrintToString(c.reads[0]);
    }
}

}  // namespace
}  // namespace kestrion
