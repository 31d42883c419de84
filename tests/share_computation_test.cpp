#include "share_computation.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "expected_text.h"
#include "extended.h"
#include "recording_sink.h"
#include "reference_rows.h"
#include "x87_encoding.h"

namespace kestrion {
namespace {

using testing::RecordingSink;

// With ln x = 1 the product t is y itself, so the bounds can be hit exactly.
const Extended kUnitLog(1.0);
constexpr double kInf = std::numeric_limits<double>::infinity();

// x^y as the computation stores it, by the computation's own steps.
float power(const Extended& log_x, double y, RecordingSink& errors) {
    const PowerExponent e = power_exponent(log_x, Extended(y));
    write_overflow_line(e, errors);
    return stored_power(e);
}

TEST(Power, OverflowsFromTheLimitOnWithOneLine) {
    for (double y : {kPowerLimit, 709.8, 1e4, kInf}) {
        RecordingSink errors;
        EXPECT_EQ(power(kUnitLog, y, errors), INFINITY) << y;
        ASSERT_EQ(errors.lines.size(), 1u) << y;
        EXPECT_EQ(errors.lines[0], testing::kOverflowText);
    }
}

TEST(Power, BelowTheLimitIsSilentEvenWhenTheStoreOverflows) {
    for (double y : {std::nextafter(kPowerLimit, 0.0), 100.0, 88.73}) {
        RecordingSink errors;
        EXPECT_EQ(power(kUnitLog, y, errors), INFINITY) << y;
        EXPECT_TRUE(errors.lines.empty()) << y;
    }
}

TEST(Power, UnderflowsSilentlyToZero) {
    for (double y : {-kPowerLimit, -800.0, -kInf, std::nextafter(-kPowerLimit, 0.0), -104.0}) {
        RecordingSink errors;
        EXPECT_EQ(power(kUnitLog, y, errors), 0.0f) << y;
        EXPECT_TRUE(errors.lines.empty());
    }
}

TEST(Power, TheLimitAppliesToTheProductNotTheExponent) {
    // ln 2.71828182846 exceeds 1 by about 3.4e-13, so an exponent 1e-10
    // below the limit still tips t over it, and one 1e-9 below does not.
    const Extended log_base(ShareConstants<Extended>::get().log_base);
    RecordingSink errors;
    power(log_base, kPowerLimit - 1e-10, errors);
    EXPECT_EQ(errors.lines.size(), 1u);
    power(log_base, kPowerLimit - 1e-9, errors);
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST(Power, ZeroExponentGivesOneAndNaNFlowsThrough) {
    RecordingSink errors;
    EXPECT_EQ(power(kUnitLog, 0.0, errors), 1.0f);
    EXPECT_EQ(power(kUnitLog, -0.0, errors), 1.0f);
    EXPECT_TRUE(std::isnan(power(kUnitLog, std::nan(""), errors)));
    EXPECT_TRUE(errors.lines.empty());
}

// The pinned constants: ln 2.71828182846 and 10^-13 correctly rounded to
// 64 bits, and h·c and ((2·h)·c)·c as the extended arithmetic rounds them.
TEST(ShareConstants, PinnedValuesAreCorrectlyRounded) {
    using Constants = ShareConstants<Extended>;
    const Constants& constants = Constants::get();
    mpfr_t exact, pinned;
    mpfr_inits2(64, exact, pinned, static_cast<mpfr_ptr>(nullptr));
    auto expect_pinned = [&](const Extended& value, const char* what) {
        // The value's 64 bits as two doubles: the rest after the first is exact.
        const double hi = value.to_double();
        const double lo = (value - Extended(hi)).to_double();
        mpfr_set_d(pinned, hi, MPFR_RNDN);
        mpfr_add_d(pinned, pinned, lo, MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(exact, pinned)) << what;
    };
    mpfr_set_d(exact, Constants::kExpBase, MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    expect_pinned(Extended(constants.log_base), "ln 2.71828182846");
    mpfr_set_str(exact, "1e-13", 10, MPFR_RNDN);
    expect_pinned(Extended(constants.radiance_scale), "1e-13");
    mpfr_clears(exact, pinned, static_cast<mpfr_ptr>(nullptr));

    const Extended planck(Constants::kPlanck), light_speed(Constants::kLightSpeed);
    EXPECT_EQ(encoding(Extended(constants.planck_light_speed)), encoding(planck * light_speed));
    EXPECT_EQ(encoding(Extended(constants.radiance_numerator)),
              encoding(((Extended(2.0f) * planck) * light_speed) * light_speed));
}

// The reference cycles computed four side by side, as the dialogue runs
// them, in groups at every offset into the rows, on every back end: a
// group with an overflowing star writes no line and returns false, and is
// then computed a record at a time, each writing its own lines; every
// record ends with the reference's bits and every cycle with its lines.
template <class Ext>
class FourCyclesTogether : public ::testing::Test {};
#if KESTRION_LONG_DOUBLE_IS_X87
using Backends = ::testing::Types<NativeExtended, SoftExtended>;
#else
using Backends = ::testing::Types<SoftExtended>;
#endif
// Each back end named in its test's name: FourCyclesTogether/soft.…
struct BackendName {
    template <class Ext>
    static std::string GetName(int) {
        return std::is_same_v<Ext, SoftExtended> ? "soft" : "native";
    }
};
TYPED_TEST_SUITE(FourCyclesTogether, Backends, BackendName);

TYPED_TEST(FourCyclesTogether, MatchTheReferenceCyclesAtEveryOffset) {
    constexpr size_t kGroup = 4;
    const std::vector<testing::ReferenceRow> rows = testing::reference_rows();
    for (size_t offset = 0; offset < kGroup; ++offset) {
        size_t groups = 0, stopped = 0;
        for (size_t first = offset; first + kGroup <= rows.size(); first += kGroup) {
            std::array<StarPairValues, kGroup> records;
            int lines_due = 0;
            for (size_t k = 0; k < kGroup; ++k) {
                records[k] = rows[first + k].typed();
                lines_due += rows[first + k].overflow_lines();
            }
            RecordingSink errors;
            const bool together = compute_shares_together<TypeParam, kGroup>(std::span(records), errors);
            ++groups;
            ASSERT_TRUE(errors.lines.empty()) << "row " << first;
            ASSERT_EQ(together, lines_due == 0) << "row " << first;
            for (size_t k = 0; k < kGroup; ++k) {
                if (!together) {  // from the record the group left part-way, as the dialogue does
                    RecordingSink own;
                    compute_shares_together<TypeParam, 1>(std::span<StarPairValues, 1>(&records[k], 1), own);
                    ASSERT_EQ(static_cast<int>(own.lines.size()), rows[first + k].overflow_lines())
                        << "row " << first + k;
                }
                ASSERT_TRUE(testing::same_fields(records[k], rows[first + k].after)) << "row " << first + k;
            }
            stopped += together ? 0 : 1;
        }
        // Both kinds of group were reached at this offset.
        EXPECT_GT(stopped, 0u);
        EXPECT_LT(stopped, groups);
    }
}

}  // namespace
}  // namespace kestrion
