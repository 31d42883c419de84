#!/usr/bin/env bash
# Runs every example of docs/catalogues.md as written, in order, in a
# scratch folder with tools/ and bench/ beside them and BUILD_DIR's
# kestrion on the PATH; then checks what the examples do not show:
# - the splitting rule: a catalogue of awkward literals that
#   tools/check-catalogue accepts gives one session's reports when cut at
#   every line;
# - an empty catalogue, and one whose last line has no line end, give one
#   session's table through both splitting recipes;
# - a line of four values, six values, a word or a header is refused by
#   both, naming it, and no table is left;
# - a Dask worker that dies in a run (killed by the first task it starts)
#   costs nothing: its partition runs again, the table complete and in order.
# Installs what it needs with apt-get. Python is Debian's own, whose
# packages Dask is among.
# usage: scripts/check-catalogues.sh [BUILD_DIR]   (BUILD_DIR: build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh
apt_install_missing parallel pv python3-distributed
build=$(cd "${1:-build-release}" && pwd)
repo=$PWD
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$scratch"' EXIT
ln -s "$repo/tools" "$repo/bench" "$scratch/"
export PATH="$build:/usr/bin:$PATH"
fail() { echo "catalogues check: $*" >&2; exit 1; }

# The examples: the indented blocks after a blank line.
awk '/^    / && (blank || code) { print substr($0, 5); code = 1; next }
     { code = 0; blank = ($0 == "") }' docs/catalogues.md > "$scratch/examples.sh"
(cd "$scratch" && bash -euo pipefail examples.sh) || fail "an example of docs/catalogues.md failed"
echo "docs/catalogues.md: $(grep -c . "$scratch/examples.sh") lines of examples ran"

cd "$scratch"
table() { kestrion < "$1" 2>/dev/null | awk -f tools/report-table.awk; }
parallel_table() {  # the GNU parallel recipe, seven lines a session
    tools/check-catalogue "$1" || return
    awk -f tools/report-table.awk /dev/null
    parallel --pipe --keep-order -N7 'kestrion 2>/dev/null | awk -v header=0 -f tools/report-table.awk' < "$1"
}

python3 - <<'EOF' || fail "an accepted catalogue of awkward literals does not split at every line"
import random, subprocess
tokens = ["1", "2.5", "5800", "4000", "5500", "1e", "2.5E-", "3e+", "5.", "-.5", ".5e1", "+7", "1e400",
          "-0", "0", "1e-50", "5.5e3", "00012", "9.9e", "4E", "1e-400", "3.4028235e38"]
rng = random.Random(5)
lines = [" ".join(rng.choice(tokens) for _ in range(5)) + rng.choice(["\n", "\r\n", " \n", "\t\n", "\n\n"])
         for _ in range(2000)]
with open("awkward.txt", "w") as f:
    f.write("".join(lines))
assert subprocess.run(["tools/check-catalogue", "awkward.txt"]).returncode == 0
one = subprocess.run(["kestrion"], input="".join(lines).encode(), capture_output=True).stdout
cut = b"".join(subprocess.run(["kestrion"], input=l.encode(), capture_output=True).stdout for l in lines)
seam = b"star1 radius (0-1) : \n\n<<< Kestrion : Ver 2.00 >>>\n\nExit with CTRL+C\n\n"
assert cut.replace(seam, b"") == one
EOF

: > empty.txt
printf '1 1 5800 4000 5500\n0.5 0.9 9000 12000 4000' > no-line-end.txt
for catalogue in empty.txt no-line-end.txt awkward.txt; do
    table "$catalogue" > one.csv
    parallel_table "$catalogue" > split.csv
    cmp one.csv split.csv || fail "the parallel recipe's table of $catalogue is not one session's"
    python3 tools/kestrion-dask "$catalogue" dask.csv --workers 2 --partition-bytes 100 2>/dev/null
    cmp one.csv dask.csv || fail "kestrion-dask's table of $catalogue is not one session's"
done

python3 bench/generate_input.py 1000 > good.txt
for line in "1 1 5800 4000" "1 1 5800 4000 5500 6000" "1 1 hot 4000 5500" "# r1 r2 T1 T2 lambda"; do
    { head -500 good.txt; echo "$line"; tail -500 good.txt; } > bad.txt
    want="bad.txt:501: not five numbers: $line"
    got=$(parallel_table bad.txt 2>&1 >/dev/null | head -1) || true
    [ "$got" = "$want" ] || fail "the parallel recipe said '$got' for '$line'"
    rm -f bad.csv
    got=$(python3 tools/kestrion-dask bad.txt bad.csv 2>&1 | head -1) && fail "kestrion-dask took '$line'"
    [ "$got" = "$want" ] || fail "kestrion-dask said '$got' for '$line'"
    [ ! -e bad.csv ] && [ ! -e bad.csv.part ] || fail "kestrion-dask left a table for '$line'"
done
echo "catalogues: both recipes refuse a line that is not five numbers, and split the rest exactly"

# A cluster whose first task kills its worker; the nanny starts it again.
python3 bench/generate_input.py 20000 > pairs-small.txt
export KESTRION_DIES_ONCE_MARKER=$scratch/died
dask scheduler --host 127.0.0.1 --port 8799 --no-dashboard --dashboard-address 127.0.0.1:0 > scheduler.log 2>&1 &
for _ in $(seq 60); do grep -q "Scheduler at" scheduler.log && break; sleep 1; done
for worker in 1 2; do
    dask worker tcp://127.0.0.1:8799 --nthreads 1 --no-dashboard \
        --preload "$repo/scripts/lib/dask_worker_dies_once.py" > "worker$worker.log" 2>&1 &
done
python3 tools/kestrion-dask pairs-small.txt dask.csv --scheduler tcp://127.0.0.1:8799 --partition-bytes 20000
[ -e died ] && grep -q "exited with status 9" worker1.log worker2.log || fail "no worker died in the Dask run"
table pairs-small.txt | cmp - dask.csv || fail "the Dask run with a dead worker gave another table"
echo "catalogues: a Dask worker died in the run, and the table is one session's"
