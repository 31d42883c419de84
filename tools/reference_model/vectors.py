"""The reference cycles: one first cycle a row, from its five typed values,
with the printed report values, the stars that wrote the overflow line and
the bits of every record field after the cycle."""
from .arithmetic import single_bits
from .computation import FIELDS, TYPED
from .dialogue import REPORT, dialogue
from .text import format_fixed6

REPORTED = [field for _, field in REPORT]
# The report's values in the columns' order: radii, temperatures, shares,
# then the wavelength, as the report prints them.
HEADER = (["in_" + f for f in TYPED] + ["out_" + f for f in REPORTED] + ["overflow"] +
          ["bits_" + f for f in FIELDS])


def vector_row(typed):
    """The row for one first cycle of the five typed texts."""
    cycles = []

    def record_cycle(record, overflowed):
        cycles.append((dict(record), overflowed))

    for _ in dialogue((" ".join(typed) + "\n").encode("ascii"), record_cycle):
        pass
    if len(cycles) != 1:
        raise ValueError("not one whole cycle: %r" % (typed,))
    record, overflowed = cycles[0]
    return (list(typed) + [format_fixed6(record[f]) for f in REPORTED] + ["".join(overflowed) or "-"] +
            ["%08x" % single_bits(record[f]) for f in FIELDS])
