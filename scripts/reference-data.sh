#!/usr/bin/env bash
# The tests' reference data, worked out by the reference model
# (tools/reference-model) from their inputs:
#   tests/data/reference_vectors.tsv  from its own first five columns, the
#                                     typed values of each cycle;
#   tests/data/golden_session.txt     the session, both streams as one, for
#                                     tests/data/golden_session.input.
# usage: scripts/reference-data.sh --check   exits 1, with the difference, where
#                                            the committed data is not the model's
#        scripts/reference-data.sh --write   writes the data anew
# With --check, exits 77 (a skip to CTest) where Python 3 or mpmath is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
[ "$mode" = --check ] || [ "$mode" = --write ] || { echo "usage: scripts/reference-data.sh --check|--write" >&2; exit 2; }
if ! python3 -c "import mpmath" 2>/dev/null; then
    echo "the reference model needs Python 3 and mpmath (Debian: python3-mpmath)" >&2
    [ "$mode" = --check ] && exit 77
    exit 1
fi

data=tests/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tools/reference-vectors < "$data/reference_vectors.tsv" > "$scratch/reference_vectors.tsv"
tools/reference-model < "$data/golden_session.input" > "$scratch/golden_session.txt" 2>&1

status=0
for file in reference_vectors.tsv golden_session.txt; do
    if [ "$mode" = --write ]; then
        cp "$scratch/$file" "$data/$file"
    elif ! cmp -s "$scratch/$file" "$data/$file"; then
        echo "$data/$file is not what the reference model gives:" >&2
        diff "$data/$file" "$scratch/$file" | head -20 >&2 || true
        status=1
    fi
done
[ "$mode" = --check ] && [ $status -eq 0 ] && echo "the reference data is what the reference model gives"
exit $status
