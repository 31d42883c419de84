"""Exact IEEE arithmetic on rational numbers, rounded explicitly.

A value is a Fraction (finite and nonzero) or a float that stands for a
special value: +0.0, -0.0, inf, -inf or nan. Every operation is exact on
Fractions; rounding happens only in round_to(), which a caller applies to
each result in the format the step names. Nothing here uses the machine's
floating-point arithmetic on a finite nonzero value.
"""
import math
from fractions import Fraction

import mpmath


class Format:
    """A binary floating-point format: precision in bits (hidden bit
    included) and the exponents of its least and greatest normal binades."""

    def __init__(self, name, precision, emin, emax):
        self.name, self.precision, self.emin, self.emax = name, precision, emin, emax


SINGLE = Format("single", 24, -126, 127)
DOUBLE = Format("double", 53, -1022, 1023)
EXTENDED = Format("extended", 64, -16382, 16383)  # the x87 80-bit format

INF = float("inf")
NAN = float("nan")


def is_special(x):
    return isinstance(x, float)


def is_nan(x):
    return is_special(x) and math.isnan(x)


def is_zero(x):
    return is_special(x) and x == 0


def is_inf(x):
    return is_special(x) and math.isinf(x)


def negative(x):
    """The sign bit (NaN counts as positive; no step here looks at it)."""
    if is_special(x):
        return not math.isnan(x) and math.copysign(1.0, x) < 0
    return x < 0


def signed(special_magnitude, is_negative):
    return -special_magnitude if is_negative else special_magnitude


def binade(x):
    """floor(log2(x)) of a positive Fraction."""
    n, d = x.numerator, x.denominator
    e = n.bit_length() - d.bit_length()
    if (n << max(0, -e)) < (d << max(0, e)):
        e -= 1
    return e


def round_to(x, fmt):
    """x rounded to nearest, ties to even, in `fmt`, with gradual underflow
    and overflow to infinity."""
    if is_special(x):
        return x
    sign = x < 0
    magnitude = -x if sign else x
    exponent = max(binade(magnitude), fmt.emin)
    shift = fmt.precision - 1 - exponent  # the last place is 2^-shift
    n, d = magnitude.numerator, magnitude.denominator
    if shift >= 0:
        n <<= shift
    else:
        d <<= -shift
    q, r = divmod(n, d)
    if 2 * r > d or (2 * r == d and q & 1):
        q += 1
    if q == 0:
        return signed(0.0, sign)
    rounded = Fraction(q, 1 << shift) if shift >= 0 else Fraction(q << -shift)
    if rounded >= Fraction(2) ** (fmt.emax + 1):
        return signed(INF, sign)
    return -rounded if sign else rounded


def neg(x):
    return -x


def mul(a, b):
    if is_nan(a) or is_nan(b):
        return NAN
    sign = negative(a) != negative(b)
    if is_inf(a) or is_inf(b):
        return NAN if is_zero(a) or is_zero(b) else signed(INF, sign)
    if is_zero(a) or is_zero(b):
        return signed(0.0, sign)
    return a * b


def div(a, b):
    if is_nan(a) or is_nan(b):
        return NAN
    sign = negative(a) != negative(b)
    if is_inf(a):
        return NAN if is_inf(b) else signed(INF, sign)
    if is_inf(b):
        return signed(0.0, sign)
    if is_zero(b):
        return NAN if is_zero(a) else signed(INF, sign)
    if is_zero(a):
        return signed(0.0, sign)
    return a / b


def add(a, b):
    """a + b; an exact zero sum of nonzero operands is +0 (rounding to
    nearest)."""
    if is_nan(a) or is_nan(b):
        return NAN
    if is_inf(a) and is_inf(b):
        return a if negative(a) == negative(b) else NAN
    if is_inf(a):
        return a
    if is_inf(b):
        return b
    if is_zero(a) and is_zero(b):
        return signed(0.0, negative(a) and negative(b))
    if is_zero(a):
        return b
    if is_zero(b):
        return a
    total = a + b
    return total if total != 0 else 0.0


def sub(a, b):
    return add(a, neg(b))


def at_least(a, b):
    """a >= b, false when either is NaN."""
    if is_nan(a) or is_nan(b):
        return False
    return to_comparable(a) >= to_comparable(b)


def to_comparable(x):
    return x if not is_special(x) else (x if is_inf(x) else Fraction(0))


def from_binary(mantissa, exponent):
    """mantissa · 2^exponent as a value."""
    if mantissa == 0:
        return 0.0
    return Fraction(mantissa) * Fraction(2) ** exponent


def correctly_rounded(function, x, fmt):
    """function(x) (an mpmath function of a finite nonzero Fraction x whose
    result is transcendental, so never a rounding boundary) rounded to
    nearest in `fmt`: evaluated with more and more bits until both ends of
    its error interval round alike."""
    n, d = x.numerator, x.denominator
    bits = fmt.precision + 64
    while True:
        with mpmath.workprec(bits + 32):
            argument = mpmath.mpf(n) / d  # within an ulp of x at this precision
            value = function(argument)
            man, exp = mpmath.mpf(value).man_exp
        # The argument's error and the function's own each cost at most a
        # few units of the last place: 2^-bits of the value covers both
        # (the functions used here have derivatives of at most a few
        # hundred times their value, far below 2^32).
        approx = Fraction(man) * Fraction(2) ** exp
        error = abs(approx) / (Fraction(2) ** bits)
        low, high = round_to(approx - error, fmt), round_to(approx + error, fmt)
        if low == high:
            return low
        bits *= 2


def single_bits(x):
    """The 32 bits of a single-precision value (NaN as 7fc00000)."""
    if is_nan(x):
        return 0x7FC00000
    sign = 0x80000000 if negative(x) else 0
    if is_zero(x):
        return sign
    if is_inf(x):
        return sign | 0x7F800000
    magnitude = abs(x)
    e = binade(magnitude)
    if e < SINGLE.emin:  # subnormal: the significand in units of 2^-149
        return sign | int(magnitude * 2 ** 149)
    fraction = int(magnitude / Fraction(2) ** e * 2 ** 23) - (1 << 23)
    return sign | ((e + 127) << 23) | fraction
