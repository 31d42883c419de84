# shellcheck shell=bash
# Sourced by the bench scripts that time whole runs of a program.
#
# cpu_seconds PROGRAM INPUT: the CPU time (user plus system, to the
# millisecond) of one run on INPUT, output discarded; other work on the
# machine disturbs it less than the elapsed time.
cpu_seconds() {
    local t
    t=$( { TIMEFORMAT='%3U %3S'; time "$1" < "$2" > /dev/null 2>/dev/null; } 2>&1 )
    awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f\n", a[1] + a[2] }'
}

# median, fastest: of the numbers on standard input, one a line. The
# fastest run is the one a slow spell of the machine touches least.
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
fastest() { sort -n | head -n 1; }

# catalogue KIND CYCLES: the path of the generated catalogue of KIND
# (short, mixed or long) with CYCLES cycles, written the first time.
catalogue() {
    local path=${TMPDIR:-/tmp}/kestrion-catalogue-$1-$2.txt
    if [ ! -s "$path" ]; then
        python3 "$(dirname "${BASH_SOURCE[0]}")/../generate_input.py" $([ "$1" = short ] || echo "--$1") "$2" > "$path"
    fi
    echo "$path"
}
