#!/usr/bin/env bash
# The code's habits, checked: clang-format (.clang-format) finds every
# tracked C++ file formatted, and clang-tidy (.clang-tidy) finds nothing in
# src/, as this machine's build compiles it (the Windows-only sources are
# left out). Installs the two tools with apt-get where they are missing.
# Exits non-zero on any finding. To format the files in place instead:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
# usage: scripts/lint.sh [BUILD_DIR]   (a configured build folder; default build-lint)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh
apt_install_missing clang-format clang-tidy
build=${1:-build-lint}

git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "clang-format: every file formatted"

cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DKESTRION_TESTS=OFF >/dev/null
sources=$(python3 -c '
import json, os, sys
root = os.getcwd() + "/src/"
print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1])) if e["file"].startswith(root)})))
' "$build/compile_commands.json")
echo "$sources" | xargs -P2 -n1 clang-tidy -p "$build" --quiet 2>&1 | { grep -v '^[0-9]* warnings generated\.$' || true; }
echo "clang-tidy: no findings in src/"
