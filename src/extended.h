// The extended-precision type the share computation uses, chosen when the
// build is configured (KESTRION_EXTENDED): the x87 unit in hardware
// (native), or the same format in software (soft). Both give the same bits
// for every result, NaNs included: soft makes the unit's default NaN
// (negative, quiet) for an invalid operation and passes a NaN operand's
// sign and payload on as the unit does.
#pragma once

#include "arithmetic_platform.h"
#include "extended_backend.h"
#include "extended_soft.h"

namespace kestrion {

#if KESTRION_LONG_DOUBLE_IS_X87

// Extended precision in hardware: long double in the x87 80-bit format,
// with the unit set to a 64-bit significand and rounding to nearest even
// (set_up_arithmetic).
class NativeExtended {
public:
    // Each x87 step waits on the one before it (a division 15 core cycles,
    // a store and its reload about 13), so four cycles side by side keep
    // the unit busy; eight spill its eight registers and gain nothing.
    static constexpr size_t kCyclesTogether = 4;

    explicit NativeExtended(float f) : v_(f) {}
    explicit NativeExtended(double d) : v_(d) {}

    float to_float() const { return static_cast<float>(v_); }
    double to_double() const { return static_cast<double>(v_); }

    // A constant held as the two doubles whose exact sum it is (`low` 0 for
    // a double), loaded as doubles and added, which is exact: an 80-bit
    // load costs several times as much. The empty asm keeps the compiler
    // from folding the sum into one 80-bit constant, which it would load whole.
    struct Constant {
        double high;
        double low;
    };
    explicit NativeExtended(const Constant& c) : v_(c.high) {
        if (c.low != 0) {
            __asm__("" : "+t"(v_));
            v_ += c.low;
        }
    }

    friend NativeExtended operator+(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ + b.v_); }
    friend NativeExtended operator-(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ - b.v_); }
    friend NativeExtended operator*(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ * b.v_); }
    friend NativeExtended operator/(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ / b.v_); }
    friend bool operator>=(NativeExtended a, NativeExtended b) { return a.v_ >= b.v_; }
    friend bool operator<=(NativeExtended a, NativeExtended b) { return a.v_ <= b.v_; }

private:
    explicit NativeExtended(long double v) : v_(v) {}
    long double v_;
};

#endif

static_assert(ExtendedBackend<SoftExtended> && HasStoreStep<SoftExtended> && HasSplitStep<SoftExtended>);
#if KESTRION_LONG_DOUBLE_IS_X87
static_assert(ExtendedBackend<NativeExtended> && HasOwnConstant<NativeExtended>);
#endif

#if defined(KESTRION_EXTENDED_SOFT)
using Extended = SoftExtended;
#else
static_assert(
    KESTRION_LONG_DOUBLE_IS_X87,
    "the native back end needs long double in the x87 80-bit format; configure with -DKESTRION_EXTENDED=soft");
using Extended = NativeExtended;
#endif

}  // namespace kestrion
