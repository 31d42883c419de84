// Printing a stored value as "%f" prints it widened to double: fixed
// notation, six decimals, exact, ties to even; "inf", "-inf", and "nan"
// for every NaN whatever its sign.
#pragma once

#include <cstddef>

namespace kestrion {

// The decimals "%f" prints, which the printer's name, its room and its
// word splits (the last eight digits: two whole ones and the decimals) are
// built for.
inline constexpr int kFixedDecimals = 6;

// Room for the longest result, 47 characters (a sign, the 39 digits of
// FLT_MAX, the point and the decimals), rounded up to three 16-byte
// pieces: the room the dialogue reserves for each value of the report,
// which is formatted in place there.
inline constexpr size_t kFltMaxDigits = 39;
inline constexpr size_t kMaxFixed6Length = 48;
static_assert(kMaxFixed6Length >= 1 + kFltMaxDigits + 1 + kFixedDecimals && kMaxFixed6Length % 16 == 0);

// Writes the text at `out` (no terminator) and returns its end. It may use
// all kMaxFixed6Length bytes at `out` as scratch on the way.
char* format_fixed6(float value, char* out);

}  // namespace kestrion
