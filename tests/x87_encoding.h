// The x87 80-bit extended format as stored, by which the tests compare the
// back ends bit for bit: the sign and 15-bit biased exponent, and the
// 64-bit significand with its explicit integer bit. Exponent 0 holds zeros
// and subnormals (value = significand × 2^-16445), 0x7fff infinities
// (significand 2^63) and NaNs; others are normal numbers,
// significand × 2^(exponent - 16383 - 63), with the integer bit set.
// Every back end's values go in and out of it: from_encoding<Ext>(e) and
// encoding(x).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "arithmetic_platform.h"
#include "extended.h"
#include "x87_format.h"

namespace kestrion {

// The significand's explicit integer bit.
inline constexpr uint64_t kX87IntegerBit = uint64_t{1} << 63;

struct X87Encoding {
    uint16_t sign_exponent;
    uint64_t significand;

    static constexpr X87Encoding nan() { return {kX87MaxExponent, uint64_t{3} << 62}; }
    static constexpr X87Encoding infinity(bool negative) {
        return {static_cast<uint16_t>(sign_bit(negative) | kX87MaxExponent), kX87IntegerBit};
    }
    static constexpr X87Encoding zero(bool negative) { return {sign_bit(negative), 0}; }
    static constexpr uint16_t sign_bit(bool negative) { return negative ? 0x8000 : 0; }

    constexpr bool negative() const { return (sign_exponent >> 15) != 0; }
    constexpr int32_t biased_exponent() const { return sign_exponent & kX87MaxExponent; }
    constexpr bool is_nan() const { return biased_exponent() == kX87MaxExponent && significand != kX87IntegerBit; }
    constexpr bool is_inf() const { return biased_exponent() == kX87MaxExponent && significand == kX87IntegerBit; }
    constexpr bool is_zero() const { return significand == 0; }
    // The exponent of the significand's lowest bit, for a finite value.
    constexpr int32_t low_bit_exponent() const {
        return (biased_exponent() == 0 ? 1 : biased_exponent()) - kX87LowBitOffset;
    }

    friend bool operator==(const X87Encoding&, const X87Encoding&) = default;
};

template <class Ext>
Ext from_encoding(X87Encoding e);

// The software format unpacked from the encoding, and packed into it.
// Every finite value of the format is exact in both forms.
template <>
constexpr SoftExtended from_encoding<SoftExtended>(X87Encoding e) {
    using namespace soft;
    const bool negative = e.negative();
    if (e.biased_exponent() == kX87MaxExponent) {
        return SoftExtended(e.is_inf() ? infinity(negative)
                                       : Value{e.significand & ~kTopBit, kX87MaxExponent, negative});
    }
    if (e.significand == 0) return SoftExtended(zero(negative));
    return SoftExtended(normalised(negative, e.significand, e.low_bit_exponent() + kX87LowBitOffset));
}

inline X87Encoding encoding(const SoftExtended& x) {
    using namespace soft;
    static_assert(sizeof(SoftExtended) == sizeof(Value) && std::is_trivially_copyable_v<SoftExtended>);
    Value v;
    std::memcpy(&v, &x, sizeof v);  // a SoftExtended is its unpacked value and nothing else
    const uint16_t sign = X87Encoding::sign_bit(v.negative);
    if (is_nan(v)) return {static_cast<uint16_t>(sign | kX87MaxExponent), kX87IntegerBit | v.significand};
    if (is_infinite(v)) return X87Encoding::infinity(v.negative);
    if (is_zero(v)) return X87Encoding::zero(v.negative);
    if (v.exponent >= 1) return {static_cast<uint16_t>(sign | v.exponent), v.significand};
    return {sign, v.significand >> (1 - v.exponent)};  // subnormal: no bit is lost
}

#if KESTRION_LONG_DOUBLE_IS_X87
// The x87 layout in memory: significand, then sign and exponent. A
// NativeExtended is its long double and nothing else.
static_assert(sizeof(NativeExtended) == sizeof(long double) && std::is_trivially_copyable_v<NativeExtended>);

template <>
inline NativeExtended from_encoding<NativeExtended>(X87Encoding e) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &e.significand, 8);
    std::memcpy(bytes + 8, &e.sign_exponent, 2);
    NativeExtended x(0.0);
    std::memcpy(static_cast<void*>(&x), bytes, sizeof bytes);
    return x;
}

inline X87Encoding encoding(const NativeExtended& x) {
    X87Encoding e;
    std::memcpy(&e.significand, &x, 8);
    std::memcpy(&e.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return e;
}
#endif

}  // namespace kestrion
