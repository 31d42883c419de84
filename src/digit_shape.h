// Where a literal's digits lie: the run of digits at its start, and,
// where a point follows that run, the run after the point. The reader's
// usual route finds them first and converts the digits after, each run
// from its known bounds (number_reader.cpp). Eight bytes a step,
// classified at once (text_words.h); a run stops at the bytes past those
// read so far, whose zero padding is neither digit nor point.
#pragma once

#include "compiler.h"
#include "text_words.h"

namespace kestrion {

struct DigitShape {
    int whole = 0;       // the digits before the point, or all of them without one
    bool point = false;  // a point follows them
    int fraction = 0;    // the digits after the point
};

// The length of the run of digits at p.
KESTRION_INLINE int digit_run_length(const char* p) {
    int count = 0;
    for (int n = 8; n == 8; count += n) n = words::leading_digits(words::load(p + count));
    return count;
}

KESTRION_INLINE DigitShape digit_shape(const char* p) {
    DigitShape shape;
    shape.whole = digit_run_length(p);
    shape.point = p[shape.whole] == '.';
    if (shape.point) shape.fraction = digit_run_length(p + shape.whole + 1);
    return shape;
}

}  // namespace kestrion
