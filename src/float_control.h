// The floating-point control registers that can make float and double
// arithmetic flush subnormals to zero, and the bits of that mode: read and
// written here alone, for the set-up at start and its test. Where the
// processor has no such mode, KESTRION_HAS_FLOAT_CONTROL is 0 and none of
// it exists.
//
// A program's start-up may have turned the mode on: one linked with
// -ffast-math, -Ofast or -funsafe-math-optimizations gets the compiler's
// crtfastmath.o, which sets it before main. On x86, MXCSR's flush-to-zero
// and denormals-are-zero (SSE, where 32-bit x86 builds do their float and
// double arithmetic too; the x87 unit has no such mode); on 64-bit ARM,
// FPCR's flush-to-zero; on 32-bit ARM with a floating-point unit (armhf),
// FPSCR's flush-to-zero.
#pragma once

#include <cstdint>

#if (defined(__i386__) || defined(__x86_64__)) && defined(__SSE__)
#define KESTRION_HAS_MXCSR 1
#else
#define KESTRION_HAS_MXCSR 0
#endif
#if defined(__aarch64__)
#define KESTRION_HAS_AARCH64_FPCR 1
#else
#define KESTRION_HAS_AARCH64_FPCR 0
#endif
#if defined(__arm__) && defined(__ARM_FP)
#define KESTRION_HAS_ARM_FPSCR 1
#else
#define KESTRION_HAS_ARM_FPSCR 0
#endif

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
