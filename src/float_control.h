// The floating-point control register of the processors that have a mode
// flushing subnormals to zero, and the bits of that mode: read and written
// here alone, for the set-up at start and its test. Where the processor
// has no such mode, KESTRION_HAS_FLOAT_CONTROL is 0 and none of it exists.
#pragma once

#include <cstdint>

#include "arithmetic_platform.h"

#define KESTRION_HAS_FLOAT_CONTROL (KESTRION_HAS_MXCSR || KESTRION_HAS_AARCH64_FPCR || KESTRION_HAS_ARM_FPSCR)

#if KESTRION_HAS_MXCSR
#include <xmmintrin.h>
#endif

namespace kestrion::float_control {

#if KESTRION_HAS_MXCSR
// MXCSR: flush-to-zero is bit 15, denormals-are-zero bit 6.
using Register = uint32_t;
inline constexpr Register kFlushing = (1u << 15) | (1u << 6);
inline Register read() { return _mm_getcsr(); }
inline void write(Register r) { _mm_setcsr(r); }
#elif KESTRION_HAS_AARCH64_FPCR
// FPCR: flush-to-zero (FZ) is bit 24.
using Register = uint64_t;
inline constexpr Register kFlushing = Register{1} << 24;
inline Register read() {
    Register r;
    __asm__ volatile("mrs %0, fpcr" : "=r"(r));
    return r;
}
inline void write(Register r) { __asm__ volatile("msr fpcr, %0" : : "r"(r)); }
#elif KESTRION_HAS_ARM_FPSCR
// FPSCR: flush-to-zero (FZ) is bit 24.
using Register = uint32_t;
inline constexpr Register kFlushing = Register{1} << 24;
inline Register read() {
    Register r;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(r));
    return r;
}
inline void write(Register r) { __asm__ volatile("vmsr fpscr, %0" : : "r"(r)); }
#endif

}  // namespace kestrion::float_control
