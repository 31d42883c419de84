#!/usr/bin/env bash
# Cycles per second and peak resident memory of a build, on three generated
# catalogues piped in with output to /dev/null: short literals, as people
# type them, 17-digit literals, as other programs write them, and the two
# mixed. Each program runs RUNS times, and the figure is the median of its
# CPU times (user plus system, to the millisecond), which other work on the
# machine disturbs less than the elapsed time. The programs on one
# catalogue run in turn, round after round, so that the machine's drift
# over a minute touches them alike and their ratios hold; each ratio is
# also given for the programs' fastest runs, which a slow spell touches
# least.
# usage: bench/throughput.sh [BUILD_DIR] [CYCLES] [RUNS]
# With the benchmarks built (-DKESTRION_BENCHMARKS=ON) it also measures the
# two other renditions of the program, for scale, and how many times faster
# kestrion is than each: the plain scanf/printf one (stdio_baseline) and the
# one with block reads and writes and <charconv> (charconv_baseline, where
# the C++ library has floating-point from_chars).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cycles=${2:-1000000}
runs=${3:-5}

stats=$(mktemp)
trap 'rm -f "$stats"' EXIT

# shellcheck source=bench/lib/timing.sh
source "$here/lib/timing.sh"

# Prints a line for one program: name binary input seconds.
report() {
    local kib
    "$here/peak_memory.sh" "$stats" "$2" < "$3" > /dev/null 2>/dev/null
    kib=$(tail -n 1 "$stats" | cut -d ' ' -f 2)
    awk -v n="$1" -v c="$cycles" -v s="$4" -v k="$kib" \
        'BEGIN { if (s < 0.001) s = 0.001; printf "%-27s %9d cycles  CPU %7.3f s  %10.0f cycles/s  peak RSS %6.2f MiB\n", n, c, s, c / s, k / 1024 }'
}

peers=()
for peer in "stdio_baseline:plain rendition" "charconv_baseline:charconv rendition"; do
    [ -x "$build/bench/${peer%%:*}" ] && peers+=("$peer")
done
for kind in short mixed long; do
    input=$(catalogue "$kind" "$cycles")
    programs=("$build/kestrion")
    for peer in ${peers[@]+"${peers[@]}"}; do programs+=("$build/bench/${peer%%:*}"); done
    times=()  # round after round, each program's time in turn
    for _ in $(seq "$runs"); do
        for program in "${programs[@]}"; do times+=("$(cpu_seconds "$program" "$input")"); done
    done
    seconds=() best=()
    for i in "${!programs[@]}"; do
        own=$(for ((j = i; j < ${#times[@]}; j += ${#programs[@]})); do echo "${times[j]}"; done)
        seconds+=("$(median <<< "$own")") best+=("$(fastest <<< "$own")")
    done
    report "kestrion ($kind)" "${programs[0]}" "$input" "${seconds[0]}"
    for i in "${!peers[@]}"; do
        peer=${peers[i]}
        report "${peer%%:*} ($kind)" "${programs[i + 1]}" "$input" "${seconds[i + 1]}"
        awk -v a="${seconds[i + 1]}" -v b="${seconds[0]}" -v fa="${best[i + 1]}" -v fb="${best[0]}" -v p="${peer#*:}" -v k="$kind" \
            'BEGIN { printf "kestrion is %.1f times the %s (%s; %.1f on the fastest runs)\n", a / (b < 0.001 ? 0.001 : b), p, k, fa / (fb < 0.001 ? 0.001 : fb) }'
    done
done
exit 0
