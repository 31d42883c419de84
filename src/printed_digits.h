// The eight ASCII digits of numbers below 10^8, as the printer writes them:
// the same word as eight_digits (decimal_words.h) gives, first digit in
// the lowest byte, leading zeros kept. On x86 (compiler.h) they come from
// SSE2's 16-bit lanes; elsewhere from eight_digits. On x86 the words'
// route takes six integer multiplications a number, which queue for the
// one integer multiplier with the reader's; the vector's go to the vector
// unit, which the printer otherwise leaves idle, and that made printing
// about 8% faster on the whole program.
//
// The vector's steps, for n < 10^8:
// - n / 10^4 is (n · 3518437209) >> 45 (the factor exceeds 2^45 / 10^4 by
//   0.12, too little over n < 2^32 to reach the next whole number), and
//   n's two halves of four digits, f and l, are that and the remainder;
// - each half x < 10^4 goes to four 16-bit lanes, which hold x / 1000,
//   x / 100, x / 10 and x, each as floor(4x · m / 2^16) / 2^s by two
//   multiplications that keep a product's high half (4x < 2^16): 1000
//   from m = 8389 and s = 9 (8389 / 2^23 exceeds 1 / 1000 by 4.7 · 10^-8,
//   under 4.7 · 10^-4 over x < 10^4, short of the next multiple's 10^-3),
//   100 from 5243 and s = 5 (2.3 · 10^-7, under 2.3 · 10^-3 against
//   10^-2), 10 from 13108 and s = 3 (6.1 · 10^-6, under 0.061 against
//   0.1), and x itself from 2^15 and s = 1;
// - each digit is its lane less ten times the lane before it (x / 10^k -
//   10 · x / 10^(k+1)), the last lane's product shifted out of the group.
#pragma once

#include <cassert>
#include <cstdint>

#include "compiler.h"
#include "decimal_words.h"

#if KESTRION_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace kestrion {

#if KESTRION_SIMD_SSE2
// The eight digits, one a 16-bit lane, of a number's two halves of four,
// f and l, each in four 16-bit lanes of `groups` (f f f f l l l l).
KESTRION_INLINE __m128i digits_of_groups(__m128i groups) {
    const __m128i scaled = _mm_mulhi_epu16(_mm_slli_epi16(groups, 2),
                                           _mm_setr_epi16(8389, 5243, 13108, -0x8000, 8389, 5243, 13108, -0x8000));
    const __m128i quotients =
        _mm_mulhi_epu16(scaled, _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -0x8000, 1 << 7, 1 << 11, 1 << 13, -0x8000));
    return _mm_sub_epi16(quotients, _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16));
}

// n / 10^4 and its remainder, f and l, for n below 10^8 in the low 32
// bits of `number`: as 16-bit lanes f l 0 0 0 0 0 0.
KESTRION_INLINE __m128i halves_of_four(__m128i number) {
    const __m128i first = _mm_srli_epi64(_mm_mul_epu32(number, _mm_set1_epi32(static_cast<int>(3518437209u))), 45);
    const __m128i last = _mm_sub_epi32(number, _mm_mul_epu32(first, _mm_set1_epi32(10'000)));
    return _mm_or_si128(first, _mm_slli_epi32(last, 16));
}

KESTRION_INLINE uint64_t low_word(__m128i v) {
    uint64_t word;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&word), v);
    return word;
}
#endif

// n's eight digits, n < 10^8.
KESTRION_INLINE uint64_t printed_eight_digits(uint64_t n) {
    assert(n < 100'000'000);
#if KESTRION_SIMD_SSE2
    __m128i groups = halves_of_four(_mm_cvtsi32_si128(static_cast<int>(n)));
    groups = _mm_unpacklo_epi16(groups, groups);  // f f l l
    groups = _mm_unpacklo_epi32(groups, groups);  // f f f f l l l l
    const __m128i digits = digits_of_groups(groups);
    return low_word(_mm_add_epi8(_mm_packus_epi16(digits, digits), _mm_set1_epi8('0')));
#else
    return eight_digits(n);
#endif
}

}  // namespace kestrion
