"""One cycle's computation, step by step in the design's order, on exact
values with each result rounded where the design rounds it: every operation
to extended, the stores to single, the power function's exponent to double.
"""
from fractions import Fraction

import mpmath

from .arithmetic import (DOUBLE, EXTENDED, SINGLE, INF, add, at_least, correctly_rounded, div, is_special,
                         is_zero, mul, neg, round_to, sub)

FIELDS = ("star1_radius", "star2_radius", "star1_temperature", "star2_temperature", "wavelength_angstrom",
          "wavelength_m", "wavelength_m5", "star1_radiance", "star2_radiance", "star1_luminosity",
          "star2_luminosity", "star1_share", "star2_share")
TYPED = FIELDS[:5]

OVERFLOW_LINE = "\r\npow: OVERFLOW error\r\n"


def double_constant(text):
    return round_to(Fraction(text), DOUBLE)


PLANCK = double_constant("6.626176e-34")
LIGHT_SPEED = double_constant("299792458")
BOLTZMANN = double_constant("1.380662e-23")
EXP_BASE = double_constant("2.71828182846")
ANGSTROM = double_constant("1e-10")
TWO = Fraction(2)
ONE = Fraction(1)
RADIANCE_SCALE = round_to(Fraction(1, 10 ** 13), EXTENDED)
LOG_BASE = correctly_rounded(mpmath.log, EXP_BASE, EXTENDED)
POWER_LIMIT = Fraction(45426, 32768) * 512  # 709.78125


def ext(value):
    return round_to(value, EXTENDED)


def store(value):
    return round_to(value, SINGLE)


def power(y):
    """The power function of EXP_BASE and the double y: (factor, overflowed),
    the factor rounded to extended."""
    if is_zero(y):
        return ONE, False
    t = ext(mul(y, LOG_BASE))
    if at_least(t, POWER_LIMIT):
        return INF, True
    if at_least(neg(POWER_LIMIT), t):
        return 0.0, False
    if is_special(t):  # NaN
        return t, False
    if t == 0:
        return ONE, False
    return correctly_rounded(mpmath.exp, t, EXTENDED), False


def compute_shares(record):
    """Fills the record's working fields and shares from its typed ones;
    returns the stars ("1", "2") whose power function overflowed, each of
    which writes OVERFLOW_LINE, in order."""
    overflowed = []
    r = record
    r["wavelength_m"] = store(ext(mul(r["wavelength_angstrom"], ANGSTROM)))
    lam = r["wavelength_m"]
    lam5 = ext(mul(ext(mul(ext(mul(ext(mul(lam, lam)), lam)), lam)), lam))
    r["wavelength_m5"] = store(lam5)
    for star in ("star1", "star2"):
        temperature = r[star + "_temperature"]
        y = round_to(ext(div(ext(div(ext(div(ext(mul(PLANCK, LIGHT_SPEED)), lam)), BOLTZMANN)), temperature)),
                     DOUBLE)
        factor, overflows = power(y)
        if overflows:
            overflowed.append(star[-1])
        r[star + "_radiance"] = store(factor)
        p = r[star + "_radiance"]
        a = ext(mul(ext(mul(ext(mul(TWO, PLANCK)), LIGHT_SPEED)), LIGHT_SPEED))
        a = ext(div(a, r["wavelength_m5"]))
        b = ext(sub(p, ONE))
        b = ext(div(ONE, b))
        a = ext(mul(a, b))
        a = ext(mul(a, RADIANCE_SCALE))
        r[star + "_radiance"] = store(a)
        radius = r[star + "_radius"]
        r[star + "_luminosity"] = store(ext(mul(ext(mul(r[star + "_radiance"], radius)), radius)))
    l1, l2 = r["star1_luminosity"], r["star2_luminosity"]
    r["star1_share"] = store(ext(div(l1, ext(add(l1, l2)))))
    r["star2_share"] = store(ext(sub(ONE, r["star1_share"])))
    return overflowed


def new_record():
    return {field: 0.0 for field in FIELDS}
