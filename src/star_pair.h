// The computation of each star's share of the pair's light at one
// wavelength, over the star-pair record.
#pragma once

#include "error_line_sink.h"
#include "star_pair_values.h"

namespace kestrion {

// Fills the working fields and both shares from the five typed fields.
// A star whose exponential overflows writes kOverflowLine to `errors`.
void compute_shares(StarPairValues& values, ErrorLineSink& errors);

}  // namespace kestrion
