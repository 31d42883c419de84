// set_up_arithmetic against a process that starts with subnormals flushed
// to zero, as one linked with -ffast-math does.
#include "arithmetic_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdint>

#include "compiler.h"
#include "float_control.h"

namespace kestrion {
namespace {

// A subnormal operand doubled, and the smallest normal halved into a
// subnormal, in float and in double, computed now (volatile) in the current
// mode, and compared by their bits: with denormals-are-zero a comparison
// would take a subnormal for 0 too.
[[maybe_unused]] std::array<uint64_t, 4> subnormal_arithmetic() {
    volatile float float_tiny = 0x1p-140f, float_least_normal = FLT_MIN, float_two = 2.0f;
    volatile double double_tiny = 0x1p-1070, double_least_normal = DBL_MIN, double_two = 2.0;
    return {kestrion::bit_cast<uint32_t>(float_tiny * float_two),
            kestrion::bit_cast<uint32_t>(float_least_normal / float_two),
            kestrion::bit_cast<uint64_t>(double_tiny * double_two),
            kestrion::bit_cast<uint64_t>(double_least_normal / double_two)};
}

TEST(ArithmeticSetUp, KeepsSubnormalsThatStartUpFlushedToZero) {
#if !KESTRION_HAS_FLOAT_CONTROL
    GTEST_SKIP() << "this processor has no mode that flushes subnormals to zero";
#else
    const float_control::Register saved = float_control::read();
    float_control::write(saved | float_control::kFlushing);
    const auto flushed = subnormal_arithmetic();
    set_up_arithmetic();
    const auto kept = subnormal_arithmetic();
    float_control::write(saved);

    // Flushing was on: every result was 0.
    EXPECT_EQ(flushed, (std::array<uint64_t, 4>{}));
    const std::array<uint64_t, 4> ieee = {
        kestrion::bit_cast<uint32_t>(0x1p-139f), kestrion::bit_cast<uint32_t>(0x1p-127f),
        kestrion::bit_cast<uint64_t>(0x1p-1069), kestrion::bit_cast<uint64_t>(0x1p-1023)};
    EXPECT_EQ(kept, ieee);
#endif
}

}  // namespace
}  // namespace kestrion
