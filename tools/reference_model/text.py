"""Reading a typed value and printing a stored one, by their plain rules.

Reading: white space (space, and tab to carriage return) is skipped, then
the longest prefix of
    [+-] ( digits [ "." [digits] ] | "." digits ) [ (e|E) [+-] digits ]
is the value, rounded to nearest double, then stored to single. An exponent
marker without digits after it is taken with the number, which is the
digits before it. Text with no such prefix is unreadable.

Printing: "%f" of the single widened to double: the value rounded to
nearest, ties to even, at six decimals, with its sign (so -0 prints
"-0.000000"); "inf", "-inf", and "nan" for any NaN.
"""
from fractions import Fraction

from .arithmetic import DOUBLE, SINGLE, INF, is_inf, is_nan, negative, round_to, signed

WHITE_SPACE = b" \t\n\v\f\r"
DIGITS = b"0123456789"

# Past these decimal magnitudes a nonzero decimal rounds to infinity or to
# zero in double precision: 10^309 > 2^1024, and 10^-325 is below half the
# least subnormal double (2^-1075 > 2.4e-324).
OVERFLOWS_FROM_DECIMAL_EXPONENT = 309
UNDERFLOWS_BELOW_DECIMAL_EXPONENT = -325


class Reader:
    """A cursor over all the input's bytes."""

    def __init__(self, data):
        self.data, self.pos = data, 0

    def peek(self):
        return self.data[self.pos] if self.pos < len(self.data) else None

    def skip_white_space(self):
        """False at the end of the input."""
        while self.pos < len(self.data) and self.data[self.pos] in WHITE_SPACE:
            self.pos += 1
        return self.pos < len(self.data)

    def digits(self):
        start = self.pos
        while self.pos < len(self.data) and self.data[self.pos] in DIGITS:
            self.pos += 1
        return self.data[start:self.pos]

    def read_value(self):
        """The next value as a single, None for text that is not a number,
        or EOFError at the end of the input. Bytes of an unreadable value
        before the offending one are consumed."""
        if not self.skip_white_space():
            raise EOFError
        is_negative = False
        if self.peek() in b"+-":
            is_negative = self.peek() == ord("-")
            self.pos += 1
        whole = self.digits()
        fraction = b""
        if self.peek() == ord("."):
            self.pos += 1
            fraction = self.digits()
        if not whole and not fraction:
            return None
        exponent = 0
        if self.peek() is not None and self.peek() in b"eE":
            self.pos += 1
            exponent_negative = False
            if self.peek() is not None and self.peek() in b"+-":
                exponent_negative = self.peek() == ord("-")
                self.pos += 1
            exponent_digits = self.digits()
            if exponent_digits:
                exponent = int(exponent_digits) * (-1 if exponent_negative else 1)
        return round_to(decimal_to_double(whole + fraction, exponent - len(fraction), is_negative), SINGLE)

    def discard_line(self):
        """Drops the rest of the line, its line end included."""
        end = self.data.find(b"\n", self.pos)
        self.pos = len(self.data) if end < 0 else end + 1


def decimal_to_double(digits, exponent, is_negative):
    """digits · 10^exponent, with its sign, rounded to nearest double."""
    significand = int(digits)
    if significand == 0:
        return signed(0.0, is_negative)
    magnitude = exponent + len(str(significand))  # 10^(magnitude-1) <= value < 10^magnitude
    if magnitude > OVERFLOWS_FROM_DECIMAL_EXPONENT:
        return signed(INF, is_negative)
    if magnitude < UNDERFLOWS_BELOW_DECIMAL_EXPONENT:
        return signed(0.0, is_negative)
    value = Fraction(significand) * Fraction(10) ** exponent
    return round_to(-value if is_negative else value, DOUBLE)


def format_fixed6(x):
    """"%f" of a single-precision value widened to double."""
    if is_nan(x):
        return "nan"
    if is_inf(x):
        return "-inf" if x < 0 else "inf"
    sign = "-" if negative(x) else ""
    scaled = abs(Fraction(x)) * 10 ** 6
    whole, rest = divmod(scaled.numerator, scaled.denominator)
    if 2 * rest > scaled.denominator or (2 * rest == scaled.denominator and whole & 1):
        whole += 1
    return "%s%d.%06d" % (sign, whole // 10 ** 6, whole % 10 ** 6)
