#include "console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrion {
namespace {

// A console that answers each read with the next of `reads`, as a console
// host hands over what was typed, and then 0 bytes.
class ScriptedConsole final : public ByteSource {
public:
    explicit ScriptedConsole(std::vector<std::string> reads) : reads_(std::move(reads)) {}
    size_t read(char* buffer, size_t size) override {
        if (next_ == reads_.size()) return 0;
        const std::string& text = reads_[next_++];
        EXPECT_LE(text.size(), size);
        text.copy(buffer, size);
        return text.size();
    }

private:
    std::vector<std::string> reads_;
    size_t next_ = 0;
};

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
        ScriptedConsole host(c.reads);
        ConsoleSource console(host);
        EXPECT_EQ(read_all(console), c.read) << "first read: " << testing::PrintToString(c.reads[0]);
    }
}

}  // namespace
}  // namespace kestrion
