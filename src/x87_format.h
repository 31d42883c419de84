// The x87 80-bit extended format's numbers: its exponent bias and largest
// biased exponent, and where the significand's last place lies. The software back end computes
// with them (extended_soft_format.h).
#pragma once

#include <cstdint>

namespace kestrion {

inline constexpr int kX87Bias = 16383;
inline constexpr uint16_t kX87MaxExponent = 0x7fff;
// The significand's lowest bit is worth 2^(exponent - this), and a
// subnormal's 2^(1 - this) = 2^-16445.
inline constexpr int32_t kX87LowBitOffset = kX87Bias + 63;

}  // namespace kestrion
