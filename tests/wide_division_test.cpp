// The 128-by-64-bit division against GMP's: on divisors at the ends of
// their range and of every interval of their top nine bits, on random ones
// (runs of ones among them), and dividends whose quotients lie at 0 and
// 2^64 - 1 and remainders at 0 and d - 1, where the estimates' corrections
// are taken.
#include "wide_division.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gmp_wide.h"

namespace kestrion::wide {
namespace {

using testing::Mpz;
using testing::set_word;
using testing::set_words;
using testing::words_of;

std::vector<uint64_t> divisors(int random_count) {
    std::vector<uint64_t> ds = {uint64_t{1} << 63, ~uint64_t{0}, (uint64_t{1} << 63) + 1, ~uint64_t{0} - 1};
    for (uint64_t d9 = 256; d9 < 512; ++d9) {
        for (uint64_t offset :
             {uint64_t{0}, uint64_t{1}, (uint64_t{1} << 55) - 1, (uint64_t{1} << 55) - 2, uint64_t{1} << 54,
              (uint64_t{1} << 24) - 1, uint64_t{1} << 24, (uint64_t{1} << 11) - 1, uint64_t{1} << 11}) {
            ds.push_back((d9 << 55) + offset);
        }
    }
    std::mt19937_64 random(20261209);
    for (int i = 0; i < random_count; ++i) {
        const uint64_t bits = random() | (uint64_t{1} << 63);
        ds.push_back(i % 4 == 0 ? bits | (random() >> (random() % 64)) : bits);  // runs of ones too
    }
    return ds;
}

TEST(WideDivision, QuotientAndRemainderAreExact) {
    std::mt19937_64 random(7);
    Mpz u, divisor, rest;
    for (const uint64_t d : divisors(200'000)) {
        set_word(divisor, d);
        for (int i = 0; i < 8; ++i) {
            // A quotient and a remainder chosen first, at the edges now and then.
            const uint64_t q = i == 0 ? ~uint64_t{0} : i == 1 ? 0 : random();
            const uint64_t r = i < 4 ? (i % 2 == 0 ? d - 1 : 0) : random() % d;
            set_word(u, q);
            mpz_mul(u, u, divisor);
            set_word(rest, r);
            mpz_add(u, u, rest);  // q · d + r, below d · 2^64
            const testing::Words w = words_of(u);
            uint64_t got_r = 0;
            ASSERT_EQ(divide(w.high(), w.low(), d, got_r), q) << d << " " << i;
            ASSERT_EQ(got_r, r) << d << " " << i;
        }
    }
}

}  // namespace
}  // namespace kestrion::wide
