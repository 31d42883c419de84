// The reference the tests hold the program's back ends against: the x87
// extended format emulated with GNU MPFR (64-bit significand, the x87
// exponent range with its subnormals, round to nearest even, and stores to
// single and double rounded once, as the hardware does; NaNs as the unit
// makes and passes them on, sign and payload). Values live in their own
// storage: no allocation, ever. set_up() must have run first.
#pragma once

#include <mpfr.h>

#include "extended_backend.h"
#include "x87_encoding.h"

namespace kestrion {

class MpfrExtended {
public:
    explicit MpfrExtended(float f);
    explicit MpfrExtended(double d);
    static MpfrExtended from_encoding(X87Encoding e);
    X87Encoding encoding() const;
    MpfrExtended(const MpfrExtended& other);
    MpfrExtended& operator=(const MpfrExtended& other);

    float to_float() const;
    double to_double() const;

    friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b);
    friend bool operator>=(const MpfrExtended& a, const MpfrExtended& b);
    friend bool operator<=(const MpfrExtended& a, const MpfrExtended& b);

    static constexpr mpfr_prec_t kPrecision = 64;

    // Sets MPFR's exponent range to the x87 one, subnormals included. MPFR
    // keeps it per thread.
    static void set_up();

private:
    MpfrExtended();  // +0
    mpfr_ptr get() { return &value_; }
    mpfr_srcptr get() const { return &value_; }
    // Rounds a fresh result again where it falls among the x87 subnormals.
    void subnormalize(int ternary);
    // A NaN, which MPFR holds without sign or payload: those are kept here,
    // the payload as the x87 significand less its integer bit.
    void set_nan(bool negative, uint64_t fraction);
    friend MpfrExtended nan_result(const MpfrExtended& a, const MpfrExtended& b);
    template <class Operation>
    friend MpfrExtended operate(const MpfrExtended& a, const MpfrExtended& b, Operation operation);

    static constexpr size_t kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
    mp_limb_t limbs_[kLimbs];
    __mpfr_struct value_;
    bool nan_negative_ = false;
    uint64_t nan_fraction_ = 0;
};

template <>
inline MpfrExtended from_encoding<MpfrExtended>(X87Encoding e) {
    return MpfrExtended::from_encoding(e);
}
inline X87Encoding encoding(const MpfrExtended& x) { return x.encoding(); }

static_assert(ExtendedBackend<MpfrExtended>);

}  // namespace kestrion
