#!/usr/bin/env bash
# Cross-builds kestrion.exe for 64-bit Windows with mingw-w64 (the native
# back end: the x87 unit), checks what `cmake --install` puts in place,
# runs the whole test suite, the long sweeps included (the exhaustive
# checks not), under Wine, Ctrl+Z at a console among them, and checks that
# the program prints byte for byte what the Linux build prints, on a
# generated catalogue. GMP and MPFR are
# built statically for Windows from Debian's own source packages, and
# GoogleTest from Debian's googletest sources, all into BUILD_DIR/deps,
# where a second run finds them. Installs with apt-get what it needs.
# usage: scripts/test-windows.sh [BUILD_DIR]   (BUILD_DIR: build-win64)
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "${1:-build-win64}"
build=$(cd "${1:-build-win64}" && pwd)
deps=$build/deps
export WINEPREFIX=$build/wine WINEDEBUG=-all DEBIAN_FRONTEND=noninteractive

source scripts/lib/apt.sh
apt_install_missing g++-mingw-w64-x86-64-posix wine64 cmake googletest python3

source scripts/lib/windows-libraries.sh
windows_libraries "$deps"
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$deps/build-googletest" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-windows.cmake" -DKESTRION_WINDOWS_DEPS="$deps" \
        -DCMAKE_INSTALL_PREFIX="$deps" > /dev/null
    cmake --build "$deps/build-googletest" -j2 > /dev/null
    cmake --install "$deps/build-googletest" > /dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-windows.cmake" -DKESTRION_WINDOWS_DEPS="$deps" \
    -DCMAKE_PREFIX_PATH="$deps" -DKESTRION_EXTENDED=auto -DKESTRION_TESTS=ON > /dev/null
chosen=$(sed -n 's/^KESTRION_EXTENDED_BACKEND:INTERNAL=//p' "$build/CMakeCache.txt")
[ "$chosen" = native ] || { echo "expected the Windows build to choose the native back end, got '$chosen'" >&2; exit 1; }
cmake --build "$build" -j2
file "$build/kestrion.exe" | grep -q "PE32+ executable.*x86-64" || { echo "$build/kestrion.exe is not a Windows program" >&2; exit 1; }
rm -rf "$build/stage"
cmake --install "$build" --prefix "$build/stage" > /dev/null
installed=$(cd "$build/stage" && find . -type f | sort)
[ "$installed" = $'./bin/kestrion.exe\n./share/doc/kestrion/LICENSE' ] ||
    { echo "cmake --install of the Windows build put in place: $installed" >&2; exit 1; }

# One Wine server for the whole run, rather than one started for every
# test, with Wine's own services started first, away from the tests'
# pipes: they would otherwise inherit the first test's output, and CTest
# would wait on it for ever.
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
/usr/lib/wine/wine64 cmd /c exit < /dev/null > /dev/null 2>&1
# Now and then Wine fails to start a test's process, which then ends at
# once without a line of output (seen once, in a run of the whole
# suite that passed when run again); a test that fails is run once more,
# so that only a test that fails twice fails the step.
ctest --test-dir "$build" -j2 --output-on-failure -LE exhaustive --repeat until-pass:2

# Ctrl+Z then Enter at a console. CTest starts the tests from pipes, where
# Wine gives them no console to type on and the test skips; started from a
# terminal (script's), Wine gives it one.
report=$build/console-test.xml
rm -f "$report"
script -qec "/usr/lib/wine/wine64 '$build/tests/fd_stream_test.exe' \
    --gtest_filter=FdStreams.CtrlZThenEnterEndsInputAtAConsole --gtest_output=xml:'Z:$report'" /dev/null > /dev/null || true
grep -q 'name="CtrlZThenEnterEndsInputAtAConsole".* status="run" result="completed"' "$report" &&
    ! grep -q '<failure\|<skipped' "$report" ||
    { echo "Ctrl+Z then Enter at Wine's console did not end the session" >&2; exit 1; }
echo "win64: Ctrl+Z then Enter ends input at a console"

# The same bytes as the Linux program, whose build is README's run command.
cmake --preset release > /dev/null && cmake --build --preset release > /dev/null
catalogue=$build/catalogue.txt
source scripts/lib/smoke.sh
hostile_catalogue > "$catalogue"
./build-release/kestrion < "$catalogue" > "$build/linux.out" 2> "$build/linux.err"
/usr/lib/wine/wine64 "$build/kestrion.exe" < "$catalogue" > "$build/windows.out" 2> "$build/windows.err"
for stream in out err; do
    cmp "$build/linux.$stream" "$build/windows.$stream" ||
        { echo "kestrion.exe and the Linux program write different bytes (std$stream)" >&2; exit 1; }
done
echo "win64: kestrion.exe prints what the Linux program prints ($(wc -c < "$build/linux.out") bytes)"
