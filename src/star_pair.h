// The computation of each star's share of the pair's light at one
// wavelength, over the star-pair record.
#pragma once

#include <cstddef>
#include <span>

#include "error_line_sink.h"
#include "extended.h"
#include "star_pair_values.h"

namespace kestrion {

// Fills the working fields and both shares from the five typed fields.
// A star whose exponential overflows writes kOverflowLine to `errors`.
void compute_shares(StarPairValues& values, ErrorLineSink& errors);

// How many cycles' records compute_shares_together takes: four with the
// x87 unit, one with the software back end, which its instruction count
// bounds instead (four side by side measured slower there).
inline constexpr size_t kCyclesTogether = cycles_together<Extended>();

// Computes each record as compute_shares would alone, side by side. With
// more than one record, a star that reaches the overflow line stops it:
// it returns false, having written no line, and each record is then to be
// computed alone, so that its line falls in its own cycle.
bool compute_shares_together(std::span<StarPairValues, kCyclesTogether> records, ErrorLineSink& errors);

}  // namespace kestrion
