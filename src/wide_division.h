// The 128-by-64-bit division of the software extended format's quotients,
// one route for every target: it calls no library division routine (which
// a 128-bit division, and on 32-bit ARM even a 64-bit one, compiles to);
// 32-bit targets call one to convert its double to a 64-bit integer.
#pragma once

#include <cassert>
#include <cstdint>

#include "compiler.h"
#include "wide_integer.h"

namespace kestrion::wide {

// (high · 2^64 + low) / d, with its remainder in `remainder`.
// Needs 2^63 <= d < 2^64 and high < d, so that the quotient fits 64 bits.
// Estimates the quotient's top bits, then the rest, from a 53-bit
// reciprocal of d, each a slight underestimate made exact in integers.
//
// Why it is exact. Let U = high · 2^64 + low, and Q = U / d < 2^64 (the
// real quotient).
// - The reciprocal. d's top 53 bits, d >> 11, put under the exponent of
//   [1, 2) make the double m = (d >> 11) · 2^-52 exactly, so 2^53 / m is
//   2^116 / d' with d' = (d >> 11) · 2^11 in (d - 2^11, d]: from 2^116 / d
//   to 4 above it (2^116 / d <= 2^53, d / d' < 1 + 2^-51). Its one
//   rounding, within a relative 2^-52 whatever the rounding mode, adds
//   at most 2.01 either way. So inv = trunc(2^53 / m) - 7 lies in
//   (2^116 / d - 10.01, 2^116 / d).
// - Top: high · inv / 2^64 is at most high · 2^52 / d <= Q / 2^12, and
//   above it less 10.01 (high < 2^64), which Q / 2^12 exceeds by less than
//   2^-11 (low < 2^64). So q1, its whole part, lies in
//   (Q / 2^12 - 11.02, Q / 2^12], and R1 = U - q1 · 2^12 · d in
//   [0, 11.02 · 2^12 · d): below 2^80; and q1 · 2^12 <= Q, below 2^64.
// - Rest: X = R1 >> 52, below 2^28, gives X · inv / 2^64 at most R1 / d,
//   and above R1 / d - 2^-11 - 2^-32 ((X + 1) · 2^52 > R1). So q2, its whole
//   part, is floor(R1 / d) or one below, R2 = R1 - q2 · d lies in [0, 2d),
//   and one conditional step of d makes it the remainder.
// Every step stays in 64-bit words, or 128-bit ones of wide_integer.h.
KESTRION_INLINE constexpr uint64_t divide(uint64_t high_part, uint64_t low_part, uint64_t d, uint64_t& remainder) {
    assert((d >> 63) != 0 && high_part < d);
    constexpr uint64_t kOneToTwo = uint64_t{0x3fe} << 52;  // added to 2^52 + f, the exponent of [1, 2)
    const double m = kestrion::bit_cast<double>((d >> 11) + kOneToTwo);
    const uint64_t inv = static_cast<uint64_t>(static_cast<int64_t>(0x1p53 / m)) - 7;
    const uint64_t q1 = high(multiply(high_part, inv));
    const Uint128 r1 = subtract(make(high_part, low_part), multiply(q1 << 12, d));
    assert(high(r1) < (uint64_t{1} << 16));
    const uint64_t q2 = high(multiply(low(shift_right(r1, 52)), inv));
    const Uint128 r2 = subtract(r1, multiply(q2, d));
    const bool over = high(r2) != 0 || low(r2) >= d;
    remainder = low(r2) - (over ? d : 0);
    return (q1 << 12) + q2 + (over ? 1 : 0);
}

}  // namespace kestrion::wide
