/*
 * Runs the share computation over the Extended back end, for one record alone, which writes its
 * own overflow line, or for kCyclesTogether records side by side.
 */
#include "star_pair.h"

#include "extended.h"
#include "share_computation.h"

namespace kestrion {

void compute_shares(StarPairValues& values, ErrorLineSink& errors) {
    compute_shares_together<Extended, 1>(std::span<StarPairValues, 1>(&values, 1), errors);
}

bool compute_shares_together(std::span<StarPairValues, kCyclesTogether> records, ErrorLineSink& errors) {
    return compute_shares_together<Extended, kCyclesTogether>(records, errors);
}

}  // namespace kestrion
