#include "arithmetic_platform.h"

#include <cfenv>
#include <cstdint>

#include "float_control.h"

namespace kestrion {
namespace {

#if KESTRION_LONG_DOUBLE_IS_X87
// The x87 control word: precision control in bits 8-9 (3: a 64-bit
// significand), rounding control in bits 10-11 (0: to nearest even).
void set_x87_precision_and_rounding() {
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>((control & ~0x0f00u) | 0x0300u);
    __asm__ volatile("fldcw %0" : : "m"(control));
}
#endif

// Subnormal operands and results as IEEE 754 has them, not flushed to zero.
void keep_subnormals() {
#if KESTRION_HAS_FLOAT_CONTROL
    float_control::write(float_control::read() & ~float_control::kFlushing);
#endif
}

}  // namespace

// Sets the modes the arithmetic assumes, whatever the process inherited:
// float and double rounding to nearest with subnormals kept, and the x87
// unit, where long double is its format, at 64 bits rounding to nearest.
//
// Why. The reader's and the exponential factor's fast paths assume
// rounding to nearest, the default, which a process may inherit changed.
// Every float and double step assumes subnormals kept, also the default,
// but a program linked with -ffast-math starts with them flushed
// (float_control.h): a radius of 1e-40 would read as 0 and the shares
// print nan. Windows and FreeBSD start the x87 unit at 53 bits, which
// rounds every extended operation to double; soft builds set it too, as
// their tests hold the software format against the unit. The soft back
// end's integer code has no modes, and the exact exponential's e^t, for
// |t| < 709.78125, fits MPFR's default exponent range.
void set_up_arithmetic() {
    std::fesetround(FE_TONEAREST);
    keep_subnormals();
#if KESTRION_LONG_DOUBLE_IS_X87
    set_x87_precision_and_rounding();
#endif
}

}  // namespace kestrion
