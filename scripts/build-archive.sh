#!/usr/bin/env bash
# Builds the program of the last commit for TARGET, linked fully
# statically, and packs it for those who do not build software:
#   x86_64-linux, aarch64-linux: OUTDIR/kestrion-VERSION-TARGET.tar.gz, with
#     the program, its manual page, LICENSE, a README and licences/;
#   x86_64-windows: OUTDIR/kestrion-VERSION-TARGET.zip, with kestrion.exe,
#     LICENSE.txt, a README.txt (CR LF line ends) and licences\.
# The build starts from `git archive` in a fresh folder, so nothing
# uncommitted goes in, and the bytes depend only on the commit and this
# machine's toolchain: no build path in the program (none is compiled in;
# the Windows libraries map theirs away), no link time stamp in the Windows
# program, every entry stamped with the commit's time, in name order, owner
# root. The libraries come from Debian's packages (the aarch64 ones
# unpacked into build-cross-arm64/ by scripts/fetch-cross-libraries.sh) and,
# for Windows, built once into build-win64/deps (scripts/lib/windows-libraries.sh).
# usage: scripts/build-archive.sh TARGET OUTDIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/build-archive.sh x86_64-linux|aarch64-linux|x86_64-windows OUTDIR" >&2; exit 2; }
target=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/lib/apt.sh
fail() { echo "build-archive ($target): $*" >&2; exit 1; }

source scripts/lib/commit.sh
version=$(commit_version)
epoch=$(git log -1 --format=%ct HEAD)
name=kestrion-$version-$target
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git archive HEAD | tar -x -C "$work/src"

# The target's compiler and flags; the licences of what is linked in, by
# the Debian package whose copyright file names them.
# Stripped as it is linked (-s): strip run after it would stamp a Windows
# program with the time.
configure=(-DCMAKE_BUILD_TYPE=Release -DKESTRION_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s)
case $target in
    x86_64-linux)
        apt_install_missing g++ cmake libmpfr-dev
        configure+=(-DKESTRION_STATIC=ON)
        machine='Advanced Micro Devices X86-64'
        licences=(GMP:libgmp10 MPFR:libmpfr6 GNU-C-Library:libc6 GCC-runtime:libstdc++6) ;;
    aarch64-linux)
        apt_install_missing g++-aarch64-linux-gnu cmake
        scripts/fetch-cross-libraries.sh arm64 build-cross-arm64 >/dev/null
        # The release ships one source of MPFR and GMP, this machine's own.
        for p in libmpfr6 libgmp10; do
            [ "$(sed -n 's/^Version: //p' "build-cross-arm64/packages/$p/DEBIAN/control")" = \
              "$(dpkg-query -W -f '${Version}' "$p")" ] || fail "arm64's $p is not this machine's version"
        done
        configure+=(-DKESTRION_STATIC=ON -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-cross.cmake"
                    -DKESTRION_CROSS_PROCESSOR=aarch64 -DKESTRION_CROSS_TRIPLE=aarch64-linux-gnu
                    -DKESTRION_CROSS_MULTIARCH=aarch64-linux-gnu -DKESTRION_CROSS_QEMU=qemu-aarch64
                    -DKESTRION_CROSS_LIBRARIES="$repo/build-cross-arm64")
        machine=AArch64
        licences=(GMP:libgmp10 MPFR:libmpfr6 GNU-C-Library:libc6 GCC-runtime:libstdc++6) ;;
    x86_64-windows)
        apt_install_missing g++-mingw-w64-x86-64-posix cmake zip
        source scripts/lib/windows-libraries.sh
        windows_libraries "$repo/build-win64/deps"
        configure+=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-windows.cmake"
                    -DKESTRION_WINDOWS_DEPS="$repo/build-win64/deps")
        licences=(GMP:libgmp10 MPFR:libmpfr6 GCC-runtime:gcc-mingw-w64-base mingw-w64-runtime:mingw-w64-common) ;;
    *) fail "unknown target: x86_64-linux, aarch64-linux or x86_64-windows" ;;
esac

cmake -S "$work/src" -B "$work/build" "${configure[@]}" >/dev/null
cmake --build "$work/build" -j2 --target kestrion >/dev/null
stage=$work/stage/$name
mkdir -p "$stage/licences"
if [ "$target" = x86_64-windows ]; then
    program=kestrion.exe
    cp "$work/build/$program" "$stage/"
    # Only Windows' own DLLs: nothing to ship beside it.
    dlls=$(x86_64-w64-mingw32-objdump -p "$stage/$program" | sed -n 's/^\tDLL Name: //p' | sort -u | tr '\n' ' ')
    [[ "$dlls" =~ ^((KERNEL32|msvcrt|api-ms-win-[a-z0-9-]+)\.dll\ )+$ ]] || fail "kestrion.exe needs DLLs: $dlls"
else
    program=kestrion
    cp "$work/build/$program" "$stage/"
    readelf -h "$stage/$program" | grep -q "Machine: *$machine" || fail "the program is not for $target"
    ! readelf -l "$stage/$program" | grep -q INTERP || fail "the program is not static"
    cp "$work/build/kestrion.1" "$stage/"
fi
! grep -q -a -e "$work" -e "$repo" "$stage/$program" || fail "a build path is in the program"

# The README for the platform (CR LF on Windows); the licences, as Debian's
# copyright files give them, and the licence texts they refer to.
platform=$([ "$target" = x86_64-windows ] && echo "64-bit Windows" || echo "Linux on ${target%-linux}")
readme=$([ "$target" = x86_64-windows ] && echo README.txt || echo README)
sed -e "s/@VERSION@/$version/" -e "s/@PLATFORM@/$platform/" \
    "packaging/archive/README-${target#*-}.txt" > "$stage/$readme"
cp LICENSE "$stage/$([ "$target" = x86_64-windows ] && echo LICENSE.txt || echo LICENSE)"
for entry in "${licences[@]}"; do
    copyright=/usr/share/doc/${entry#*:}/copyright
    [ -f "$copyright" ] || apt_install_missing "${entry#*:}"
    cp "$copyright" "$stage/licences/${entry%%:*}.txt"
done
for text in GPL-2 GPL-3 LGPL-2.1 LGPL-3; do cp "/usr/share/common-licenses/$text" "$stage/licences/$text.txt"; done
if [ "$target" = x86_64-windows ]; then
    for f in "$stage/$readme" "$stage/LICENSE.txt" "$stage"/licences/*; do sed -i 's/\r*$/\r/' "$f"; done
fi

# Packed with fixed times and order.
chmod -R u=rwX,go=rX "$work/stage"
find "$work/stage" -exec touch -h -d "@$epoch" {} +
cd "$work/stage"
if [ "$target" = x86_64-windows ]; then
    rm -f "$out/$name.zip"
    find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -q -D -@ "$out/$name.zip"
    echo "$out/$name.zip"
else
    tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX --format=gnu \
        -cf - "$name" |
        gzip -9 -n > "$out/$name.tar.gz"
    echo "$out/$name.tar.gz"
fi
