// The digits' shape, found by words, against the byte-at-a-time rule:
// every byte value in every place of a word, within and after runs of
// each length, and random texts of digits, points and others.
#include "digit_shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "number_reader.h"

namespace kestrion {
namespace {

bool is_digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10; }

DigitShape plain_shape(const char* p) {
    DigitShape shape;
    while (is_digit(p[shape.whole])) ++shape.whole;
    shape.point = p[shape.whole] == '.';
    if (shape.point) {
        while (is_digit(p[shape.whole + 1 + shape.fraction])) ++shape.fraction;
    }
    return shape;
}

// The text, then zero bytes past it as the input buffer's padding has
// them, looked at from each of its first bytes.
void expect_shapes(const std::string& text) {
    std::string padded = text;
    padded.append(kMostBytesReadPastEnd, '\0');
    for (size_t at = 0; at < text.size(); ++at) {
        const char* p = padded.data() + at;
        const DigitShape want = plain_shape(p);
        const DigitShape got = digit_shape(p);
        ASSERT_EQ(got.whole, want.whole) << testing::PrintToString(text) << " at " << at;
        ASSERT_EQ(got.point, want.point) << testing::PrintToString(text) << " at " << at;
        ASSERT_EQ(got.fraction, want.fraction) << testing::PrintToString(text) << " at " << at;
    }
}

TEST(DigitShape, ByWordsAsByBytes) {
    // Every byte value after a run of digits, with or without a point
    // before it, the run of each length up to past three words.
    for (int run = 0; run <= 26; ++run) {
        for (int b = 0; b < 256; ++b) {
            const std::string digits(static_cast<size_t>(run), '7');
            expect_shapes(digits + static_cast<char>(b) + "12");
            expect_shapes("3." + digits + static_cast<char>(b) + "4");
            expect_shapes(digits + "." + static_cast<char>(b) + "5");
        }
    }
    std::mt19937 rng(16);
    const char kAlphabet[] = "0123456789......../:e-+ \n\x80\xb0\xff";
    for (int i = 0; i < 20000; ++i) {
        std::string text(rng() % 48 + 1, ' ');
        for (char& c : text)
            c = rng() % 3 == 0 ? kAlphabet[rng() % (sizeof kAlphabet - 1)] : static_cast<char>('0' + rng() % 10);
        expect_shapes(text);
    }
}

}  // namespace
}  // namespace kestrion
