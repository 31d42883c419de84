// The printer's eight digits by vector against the words' route
// (decimal_words.h, itself held to snprintf): every value of each half of
// four digits with the other at its edges, and, in the sweep, every
// number below 10^8.
#include "printed_digits.h"

#include <gtest/gtest.h>

namespace kestrion {
namespace {

TEST(PrintedDigits, EveryHalfOfFourAsByWords) {
    if (!KESTRION_SIMD_SSE2) GTEST_SKIP() << "this target prints by words only";
    for (const uint64_t edge : {0, 1, 9, 10, 99, 100, 999, 1000, 5000, 9998, 9999}) {
        for (uint64_t half = 0; half < 10'000; ++half) {
            for (const uint64_t n : {half * 10'000 + edge, edge * 10'000 + half}) {
                ASSERT_EQ(printed_eight_digits(n), eight_digits(n)) << n;
            }
        }
    }
}

TEST(PrintedDigitsSweep, EveryNumberBelowTenToTheEightAsByWords) {
    if (!KESTRION_SIMD_SSE2) GTEST_SKIP() << "this target prints by words only";
    for (uint64_t n = 0; n < 100'000'000; ++n) ASSERT_EQ(printed_eight_digits(n), eight_digits(n)) << n;
}

}  // namespace
}  // namespace kestrion
