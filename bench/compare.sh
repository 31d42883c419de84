#!/usr/bin/env bash
# Two builds of the program on the same catalogues, run alternately in one
# session, so that the machine's drift touches both alike: the median CPU
# time (user plus system) of each, and their ratio, and the same of their
# fastest runs, which a slow spell of the machine touches least (on a
# virtual machine whose neighbours take turns, a program that keeps the
# core busy can run half as fast again in one), on the short, the mixed
# and the 17-digit catalogue (generated as bench/throughput.sh does). Also checks
# that both print the same bytes.
# usage: bench/compare.sh BEFORE_PROGRAM AFTER_PROGRAM [CYCLES] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
before=${1:?usage: bench/compare.sh BEFORE_PROGRAM AFTER_PROGRAM [CYCLES] [ROUNDS]}
after=${2:?usage: bench/compare.sh BEFORE_PROGRAM AFTER_PROGRAM [CYCLES] [ROUNDS]}
cycles=${3:-1000000}
rounds=${4:-11}

# shellcheck source=bench/lib/timing.sh
source "$here/lib/timing.sh"

for kind in short mixed long; do
    input=$(catalogue "$kind" "$cycles")
    cmp -s <("$before" < "$input" 2>&1) <("$after" < "$input" 2>&1) || { echo "the two programs print different bytes ($kind)" >&2; exit 1; }
    a=() b=()
    for _ in $(seq "$rounds"); do
        a+=("$(cpu_seconds "$before" "$input")")
        b+=("$(cpu_seconds "$after" "$input")")
    done
    ma=$(printf '%s\n' "${a[@]}" | median) fa=$(printf '%s\n' "${a[@]}" | fastest)
    mb=$(printf '%s\n' "${b[@]}" | median) fb=$(printf '%s\n' "${b[@]}" | fastest)
    awk -v k="$kind" -v a="$ma" -v b="$mb" -v fa="$fa" -v fb="$fb" 'BEGIN {
        printf "%-6s before %.3f s  after %.3f s  after/before %.3f  (fastest runs %.3f s, %.3f s: %.3f)\n", k, a, b, b / a, fa, fb, fb / fa }'
done
