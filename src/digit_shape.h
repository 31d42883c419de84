// Where a literal's digits lie: the run of digits at its start, and,
// where a point follows that run, the run after the point. The reader's
// usual route finds them first and converts the digits after, each run
// from its known bounds (number_reader.cpp).
//
// Two routes give the same shape for any bytes. By words: eight bytes a
// step, classified at once (text_words.h). By one 16-byte vector, where the
// target has one (compiler.h): each byte marked digit or point in one step,
// the runs then read off the marks; a run that reaches the vector's end
// goes on by words. Both stop at the bytes past those read so far, whose
// zero padding is neither digit nor point; the vector loads the 16 bytes
// at the literal, which begins at or before that end.
#pragma once

#include <bit>
#include <cstdint>

#include "compiler.h"
#include "text_words.h"

#if KESTRION_SIMD_SSE2
#include <emmintrin.h>
#elif KESTRION_SIMD_NEON
#include <arm_neon.h>
#endif

namespace kestrion {

struct DigitShape {
    int whole = 0;       // the digits before the point, or all of them without one
    bool point = false;  // a point follows them
    int fraction = 0;    // the digits after the point
};

// The bytes the vector route may load past the bytes read so far.
inline constexpr int kVectorBytes = 16;

// The length of the run of digits at p, eight bytes a step.
KESTRION_INLINE int digit_run_length(const char* p) {
    int count = 0;
    for (int n = 8; n == 8; count += n) n = words::leading_digits(words::load(p + count));
    return count;
}

KESTRION_INLINE DigitShape digit_shape_by_words(const char* p) {
    DigitShape shape;
    shape.whole = digit_run_length(p);
    shape.point = p[shape.whole] == '.';
    if (shape.point) shape.fraction = digit_run_length(p + shape.whole + 1);
    return shape;
}

#if KESTRION_SIMD_SSE2 || KESTRION_SIMD_NEON

// The 16 bytes at p marked: kMarkBits set bits a byte where it is a digit
// (or a point), the first byte's lowest.
struct ByteMarks {
    uint64_t digits;
    uint64_t points;
};

#if KESTRION_SIMD_SSE2
// One bit a byte, its top bit, gathered by movemask.
inline constexpr int kMarkBits = 1;
KESTRION_INLINE ByteMarks marks_of_16(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A digit's distance from '0' is 0 to 9, which the unsigned minimum
    // with 9 leaves unchanged; every other byte's, wrapped, is above 9.
    const __m128i from_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero);
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    return {static_cast<uint32_t>(_mm_movemask_epi8(digit)), static_cast<uint32_t>(_mm_movemask_epi8(point))};
}
#else
// Four bits a byte: each 16-bit lane's all-ones or all-zeros bytes
// narrowed by a shift of four, so every byte's mark keeps four bits.
inline constexpr int kMarkBits = 4;
KESTRION_INLINE uint64_t nibble_marks(uint8x16_t marked) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(marked), 4)), 0);
}
KESTRION_INLINE ByteMarks marks_of_16(const char* p) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const uint8_t*>(p));
    const uint8x16_t digit = vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(10));
    const uint8x16_t point = vceqq_u8(bytes, vdupq_n_u8('.'));
    return {nibble_marks(digit), nibble_marks(point)};
}
#endif

// The shape from the marks. A run is the bytes before the first unmarked
// one; where none of the bytes after the run's start is unmarked, it runs
// on to the vector's end, and words count the rest.
KESTRION_INLINE DigitShape digit_shape(const char* p) {
    constexpr uint64_t kAllBytes =
        kMarkBits * kVectorBytes == 64 ? ~uint64_t{0} : (uint64_t{1} << (kMarkBits * kVectorBytes)) - 1;
    const ByteMarks marks = marks_of_16(p);
    const uint64_t not_digits = ~marks.digits & kAllBytes;
    if (not_digits == 0) [[unlikely]]
        return digit_shape_by_words(p);
    DigitShape shape;
    shape.whole = std::countr_zero(not_digits) / kMarkBits;  // below kVectorBytes
    shape.point = ((marks.points >> (kMarkBits * shape.whole)) & 1) != 0;
    if (shape.point) {
        const int after = shape.whole + 1;  // up to kVectorBytes
        const uint64_t rest = after < kVectorBytes ? not_digits >> (kMarkBits * after) : 0;
        shape.fraction =
            rest != 0 ? std::countr_zero(rest) / kMarkBits : kVectorBytes - after + digit_run_length(p + kVectorBytes);
    }
    return shape;
}

#else

KESTRION_INLINE DigitShape digit_shape(const char* p) { return digit_shape_by_words(p); }

#endif

}  // namespace kestrion
