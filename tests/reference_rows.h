// The reference cycles (data/reference_vectors.tsv), worked out by the
// exact-rational model in tools/: per row, five values as typed, the seven
// printed values, the stars that overflow ("-", "1", "2" or "12"), and the
// bits of all thirteen fields of the record after the cycle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler.h"
#include "star_pair_values.h"

namespace kestrion::testing {

inline constexpr int kReferenceRows = 2140;

// The record's fields in the file's order of bits.
inline float StarPairValues::*const kRecordFields[] = {
    &StarPairValues::star1_radius,      &StarPairValues::star2_radius,        &StarPairValues::star1_temperature,
    &StarPairValues::star2_temperature, &StarPairValues::wavelength_angstrom, &StarPairValues::wavelength_m,
    &StarPairValues::wavelength_m5,     &StarPairValues::star1_radiance,      &StarPairValues::star2_radiance,
    &StarPairValues::star1_luminosity,  &StarPairValues::star2_luminosity,    &StarPairValues::star1_share,
    &StarPairValues::star2_share,
};

struct ReferenceRow {
    std::vector<std::string> columns;  // as in the file, 26 of them
    StarPairValues after;              // every field, from its bits
    const std::string& overflow() const { return columns[12]; }
    int overflow_lines() const { return overflow() == "-" ? 0 : static_cast<int>(overflow().size()); }
    // The record as the cycle starts it: the typed values, the rest zero.
    StarPairValues typed() const {
        StarPairValues v;
        for (int i = 0; i < 5; ++i) v.*kRecordFields[i] = after.*kRecordFields[i];
        return v;
    }
};

// Every row, or none (with a failure) where the file cannot be read whole.
inline std::vector<ReferenceRow> reference_rows() {
    std::vector<ReferenceRow> rows;
    std::ifstream file(KESTRION_TEST_DATA "/reference_vectors.tsv");
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        ReferenceRow row;
        std::stringstream stream(line);
        for (std::string column; std::getline(stream, column, '\t');) row.columns.push_back(column);
        if (row.columns.size() != 26) break;
        for (int i = 0; i < 13; ++i) {
            const auto bits = static_cast<uint32_t>(std::stoul(row.columns[13 + i], nullptr, 16));
            row.after.*kRecordFields[i] = kestrion::bit_cast<float>(bits);
        }
        rows.push_back(row);
    }
    if (rows.size() != kReferenceRows) {
        ADD_FAILURE() << "read " << rows.size() << " reference rows of " << kReferenceRows;
        rows.clear();
    }
    return rows;
}

// Whether every field of `got` has `want`'s bits (any NaN for a NaN).
inline ::testing::AssertionResult same_fields(const StarPairValues& got, const StarPairValues& want) {
    for (int i = 0; i < 13; ++i) {
        const float g = got.*kRecordFields[i], w = want.*kRecordFields[i];
        const bool same =
            std::isnan(w) ? std::isnan(g) : kestrion::bit_cast<uint32_t>(g) == kestrion::bit_cast<uint32_t>(w);
        if (!same) return ::testing::AssertionFailure() << "field " << i << ": " << g << ", not " << w;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kestrion::testing
