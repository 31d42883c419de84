/*
 * Checks the single-cycle share computation: each reference row's five typed values are read from
 * their text, computed alone, and compared three ways, by the six-decimal text of the seven
 * printed values, by the overflow lines, and by the bits of every record field. Whether a star
 * overflows is decided apart from its row, by computing a pair of two stars both at its
 * temperature. Further tests pin relations between the shares: identical stars split evenly, a
 * zero radius takes nothing, the second share is one minus the stored first, and values left in a
 * reused record change nothing. On x87 builds, one test starts the unit at 53-bit precision and
 * expects the same results after set_up_arithmetic.
 */
#include "star_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "arithmetic_platform.h"
#include "compiler.h"
#include "expected_text.h"
#include "number_format.h"
#include "read_single.h"
#include "recording_sink.h"
#include "reference_rows.h"

namespace kestrion {
namespace {

using testing::read_single;
using testing::RecordingSink;

std::string fixed6(float v) {
    // format_fixed6 returns the count of characters it wrote, so the string takes exactly that
    // many and no terminator is needed.
    char buffer[kMaxFixed6Length];
    return std::string(buffer, format_fixed6(v, buffer));
}

float read(const std::string& text) {
    // A sentinel: if the reader leaves the value untouched, -12345 shows up in the failure rather
    // than a plausible number.
    float value = -12345;
    // The reader must consume the whole text; a shorter count means part of the field was left
    // unread.
    EXPECT_EQ(read_single(text, value), text.size()) << text;
    return value;
}

// Whether a star of this temperature overflows at this wavelength: with both
// stars alike, the pair writes two lines or none.
bool overflows(float temperature, float wavelength) {
    StarPairValues v;
    v.star1_temperature = v.star2_temperature = temperature;
    v.wavelength_angstrom = wavelength;
    RecordingSink errors;
    compute_shares(v, errors);
    // Both stars share one temperature and wavelength, so exactly one line would mean the two were
    // computed differently.
    EXPECT_NE(errors.lines.size(), 1u);
    return !errors.lines.empty();
}

// Each reference row, its typed values read from their text, computed one
// cycle alone: the printed values, the overflow lines and every field's bits.
void expect_every_reference_row_matches() {
    int row_number = 0;
    for (const testing::ReferenceRow& row : testing::reference_rows()) {
        ++row_number;
        const auto& f = row.columns;
        StarPairValues v;
        v.star1_radius = read(f[0]);
        v.star2_radius = read(f[1]);
        v.star1_temperature = read(f[2]);
        v.star2_temperature = read(f[3]);
        v.wavelength_angstrom = read(f[4]);
        RecordingSink errors;
        compute_shares(v, errors);

        // Same order as the row's printed columns 5 to 11: radii, temperatures, shares, then
        // wavelength; columns 0 to 4 hold the typed input.
        const float printed[] = {v.star1_radius, v.star2_radius, v.star1_temperature,  v.star2_temperature,
                                 v.star1_share,  v.star2_share,  v.wavelength_angstrom};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(fixed6(printed[i]), f[5 + i]) << "row " << row_number << " column " << 5 + i;

        for (const auto& l : errors.lines) EXPECT_EQ(l, testing::kOverflowText);
        std::string overflow;
        // Builds "1", "2", "12", or "-" when neither overflows, which is the form row.overflow()
        // is compared in.
        if (overflows(v.star1_temperature, v.wavelength_angstrom)) overflow += '1';
        if (overflows(v.star2_temperature, v.wavelength_angstrom)) overflow += '2';
        EXPECT_EQ(errors.lines.size(), overflow.size()) << "row " << row_number;
        EXPECT_EQ(overflow.empty() ? "-" : overflow, row.overflow()) << "row " << row_number;
        // Covers the intermediate fields as well as the printed ones, bit for bit against the
        // row's record after the cycle.
        EXPECT_TRUE(testing::same_fields(v, row.after)) << "row " << row_number;
    }
}

TEST(ReferenceVectors, EveryRowMatchesBitForBit) { expect_every_reference_row_matches(); }

StarPairValues pair(float r1, float r2, float t1, float t2, float wavelength) {
    StarPairValues v;
    v.star1_radius = r1;
    v.star2_radius = r2;
    v.star1_temperature = t1;
    v.star2_temperature = t2;
    v.wavelength_angstrom = wavelength;
    return v;
}

TEST(Shares, IdenticalStarsShareEqually) {
    for (float t : {3000.0f, 5800.0f, 12000.0f, 40000.0f}) {
        StarPairValues v = pair(0.7f, 0.7f, t, t, 5500);
        RecordingSink errors;
        compute_shares(v, errors);
        EXPECT_EQ(v.star1_share, 0.5f);
        EXPECT_EQ(v.star2_share, 0.5f);
        EXPECT_TRUE(errors.lines.empty());
    }
}

TEST(Shares, ZeroRadiusTakesNoShare) {
    StarPairValues v = pair(1, 0, 5800, 4000, 5500);
    RecordingSink errors;
    compute_shares(v, errors);
    EXPECT_EQ(v.star1_share, 1.0f);
    EXPECT_EQ(v.star2_share, 0.0f);
    EXPECT_EQ(v.star2_luminosity, 0.0f);
}

TEST(Shares, SecondShareIsOneMinusTheStoredFirst) {
    for (float r2 : {0.1f, 0.33f, 0.9f, 1.7f}) {
        StarPairValues v = pair(1, r2, 5800, 4321, 6563);
        RecordingSink errors;
        compute_shares(v, errors);
        // The long double subtraction rounds once to single, so star 2's share is tied to the
        // stored star 1 share, not to its own luminosity.
        EXPECT_EQ(v.star2_share, static_cast<float>(1.0L - v.star1_share));
    }
}

TEST(Shares, ColdStarOverflowsOncePerCycleAndGetsNothing) {
    // Star 1 at 100 K and 1000 Å overflows; three cycles on one record show the line is written
    // again every cycle.
    StarPairValues v = pair(1, 1, 100, 5800, 1000);
    for (int cycle = 0; cycle < 3; ++cycle) {
        RecordingSink errors;
        compute_shares(v, errors);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0], testing::kOverflowText);
        EXPECT_TRUE(std::isinf(v.star1_radiance) || v.star1_radiance == 0);
        EXPECT_EQ(v.star1_share, 0.0f);
        EXPECT_EQ(v.star2_share, 1.0f);
    }
}

TEST(Shares, ResultsDependOnlyOnTheTypedFields) {
    StarPairValues fresh = pair(0.4f, 0.8f, 7000, 5200, 4861);
    // Computing this record first leaves infinities and NaNs in its derived fields; after retyping
    // the inputs it must match a fresh record.
    StarPairValues reused = pair(1, 1, 100, 100, 10);  // leaves infinities and NaNs behind
    RecordingSink errors;
    compute_shares(reused, errors);
    reused.star1_radius = 0.4f;
    reused.star2_radius = 0.8f;
    reused.star1_temperature = 7000;
    reused.star2_temperature = 5200;
    reused.wavelength_angstrom = 4861;
    compute_shares(fresh, errors);
    compute_shares(reused, errors);
    // Compared as 32-bit patterns so NaNs and signed zeros match only when their bits do.
    for (auto field : testing::kRecordFields)
        EXPECT_EQ(kestrion::bit_cast<uint32_t>(fresh.*field), kestrion::bit_cast<uint32_t>(reused.*field));
}

#if KESTRION_LONG_DOUBLE_IS_X87 && !defined(KESTRION_EXTENDED_SOFT)
// A process may start with the x87 unit rounding every result to 53 bits
// (FreeBSD, 32-bit Windows do); the set-up puts it back to 64. Random
// cycles rarely show the difference; these two pairs, whose star 1 has e^t
// within an extended step of a single midpoint, show it in their shares.
TEST(ReferenceVectors, MatchAfterStartingWithTheX87AtDoublePrecision) {
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    // Bits 8 and 9 of the control word are precision control, and 10 selects 53 bits; rounding and
    // exception masks keep their bits.
    control = static_cast<uint16_t>((control & ~0x0300u) | 0x0200u);  // precision control: 53 bits
    __asm__ volatile("fldcw %0" : : "m"(control));
    set_up_arithmetic();
    expect_every_reference_row_matches();
    const struct {
        float r1, r2, t1, t2, wavelength;
        const char* share1;
    } hard[] = {{1, 0.79f, 7963.075f, 6000, 7336.4067f, "0.790422"},
                {1, 0.5f, 51797.352f, 20000, 9676.3223f, "0.929928"}};
    // Each pair's star 1 share is compared as printed text, where a 53-bit e^t would show in the
    // last digits.
    for (const auto& h : hard) {
        StarPairValues v = pair(h.r1, h.r2, h.t1, h.t2, h.wavelength);
        RecordingSink errors;
        compute_shares(v, errors);
        EXPECT_EQ(fixed6(v.star1_share), h.share1);
    }
}
#endif

}  // namespace
}  // namespace kestrion
