#!/usr/bin/env python3
"""Writes N cycles of typical star pairs, one pair a line, to standard output.

The default catalogue has short literals, as people type them; --long
writes every value with 17 significant digits, as a program printing a
double in full does; --mixed writes each value either way, at random, as
a catalogue merged from both kinds of source has them. The same arguments
always give the same bytes.
usage: generate_input.py [--long | --mixed] N [SEED]
"""
import random
import sys


def short_values(rng):
    r1 = round(rng.uniform(0.05, 1.0), rng.choice((1, 2, 3, 6)))
    r2 = round(rng.uniform(0.05, 1.0), rng.choice((1, 2, 3, 6)))
    t1 = rng.choice((round(rng.uniform(2500, 40000)), round(rng.uniform(2500, 40000), 2)))
    t2 = rng.choice((round(rng.uniform(2500, 40000)), round(rng.uniform(2500, 40000), 2)))
    w = rng.choice((round(rng.uniform(3000, 10000)), round(rng.uniform(3000, 10000), 1), "5.5e3"))
    return (r1, r2, t1, t2, w)


def long_values(rng):
    ranges = ((0.05, 1.0), (0.05, 1.0), (2500, 40000), (2500, 40000), (3000, 10000))
    return tuple(f"{rng.uniform(low, high):.17g}" for low, high in ranges)


def mixed_values(rng):
    return tuple(rng.choice(pair) for pair in zip(short_values(rng), long_values(rng)))


def main():
    args = sys.argv[1:]
    kinds = {"--long": long_values, "--mixed": mixed_values}
    values = kinds.get(args[0], short_values) if args else short_values
    if values is not short_values:
        args = args[1:]
    cycles = int(args[0])
    rng = random.Random(int(args[1]) if len(args) > 1 else 2026)
    out = sys.stdout
    lines = []
    for _ in range(cycles):
        lines.append(" ".join(str(v) for v in values(rng)) + "\n")
        if len(lines) == 10000:
            out.write("".join(lines))
            lines.clear()
    out.write("".join(lines))


if __name__ == "__main__":
    main()
