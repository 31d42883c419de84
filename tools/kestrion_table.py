#!/usr/bin/env python3
"""Runs a catalogue through kestrion and writes the shares as a CSV table:
for each report, the five typed values as stored and the two shares, as
the report prints them. Streams in constant memory, with the standard
library alone; the table is written to TABLE.part and renamed to TABLE
once whole. The table's rule is tools/report-table.awk's; the Dask recipe
(tools/kestrion-dask) takes it from here.
usage: kestrion_table.py CATALOGUE TABLE [--kestrion PROGRAM]
"""
import csv
import os
import subprocess
import sys

HEADER = ["star1_radius", "star2_radius", "star1_temperature", "star2_temperature", "wavelength",
          "star1_share", "star2_share"]

def report_rows(lines):
    """The table's rows from the lines of kestrion's standard output."""
    group, value = None, {}
    for line in lines:
        line = line.rstrip("\n")
        if line in ("Radius", "Temperture", "Luminosity"):
            group = line
        elif line.startswith(("    star1=", "    star2=")):
            value[group, line[8]] = line[10:]
        elif line.startswith("WaveLength "):
            yield [value["Radius", "1"], value["Radius", "2"], value["Temperture", "1"],
                   value["Temperture", "2"], line.split(" ")[1], value["Luminosity", "1"],
                   value["Luminosity", "2"]]


def main():
    args = sys.argv[1:]
    kestrion = "kestrion"
    if "--kestrion" in args:
        at = args.index("--kestrion")
        kestrion = args[at + 1]
        del args[at:at + 2]
    if len(args) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    catalogue, table = args
    part = table + ".part"
    with open(catalogue, "rb") as source, open(part, "w", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(HEADER)
        run = subprocess.Popen([kestrion], stdin=source, stdout=subprocess.PIPE, text=True)
        writer.writerows(report_rows(run.stdout))
        status = run.wait()
    if status != 0:
        os.remove(part)
        sys.exit(f"kestrion ended with status {status}; no table written")
    os.replace(part, table)


if __name__ == "__main__":
    main()
