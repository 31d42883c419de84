#!/usr/bin/env bash
# Checks a release folder as its users meet it: every file against
# SHA256SUMS; each archive's contents; and each program run as its user
# would, printing on both streams the bytes LINUX_PROGRAM prints for a
# generated catalogue with hostile lines:
# - the Linux archives unpacked into an empty folder and run with that
#   folder as the root (chroot), holding nothing else: the aarch64 one
#   under qemu-user (its static build, copied into that root);
# - the Windows archive unzipped into a fresh folder and started from it
#   in a fresh Wine prefix, piped and at a console (as a double-click
#   starts it), where Ctrl+Z then Enter ends input.
# Runs as root (chroot). Installs with apt-get what it needs.
# usage: scripts/check-release.sh RELEASE_DIR LINUX_PROGRAM
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: scripts/check-release.sh RELEASE_DIR LINUX_PROGRAM" >&2; exit 2; }
release=$(cd "$1" && pwd)
linux=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh
source scripts/lib/smoke.sh
apt_install_missing qemu-user-static wine64 unzip python3
fail() { echo "release check: $*" >&2; exit 1; }
work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

(cd "$release" && sha256sum -c --quiet SHA256SUMS) || fail "a file does not match SHA256SUMS"
listed=$(cut -d' ' -f3 "$release/SHA256SUMS" | LC_ALL=C sort)
present=$(cd "$release" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS does not list exactly the release's files"

catalogue=$work/catalogue.txt
hostile_catalogue > "$catalogue"
"$linux" < "$catalogue" > "$work/want.out" 2> "$work/want.err"
same_as_linux() {  # NAME: $work/NAME.out and .err against the Linux program's
    cmp "$work/want.out" "$work/$1.out" && cmp "$work/want.err" "$work/$1.err" ||
        fail "the $1 archive's program prints other bytes than the Linux build"
    echo "release: the $1 archive's program prints the Linux build's $(wc -c < "$work/want.out") bytes"
}

version=$(basename "$release"/kestrion-*-x86_64-linux.tar.gz | sed 's/^kestrion-\(.*\)-x86_64-linux.tar.gz$/\1/')
for arch in x86_64 aarch64; do
    name=kestrion-$version-$arch-linux
    root=$work/root-$arch
    mkdir "$root"
    tar -xzf "$release/$name.tar.gz" -C "$root"
    files=$(cd "$root/$name" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    [ "$files" = "./LICENSE ./README ./kestrion ./kestrion.1 ./licences/GCC-runtime.txt ./licences/GMP.txt ./licences/GNU-C-Library.txt ./licences/GPL-2.txt ./licences/GPL-3.txt ./licences/LGPL-2.1.txt ./licences/LGPL-3.txt ./licences/MPFR.txt " ] ||
        fail "$name holds: $files"
    launcher=()
    if [ "$arch" = aarch64 ]; then
        cp /usr/bin/qemu-aarch64-static "$root/"
        launcher=(/qemu-aarch64-static)
    fi
    chroot "$root" "${launcher[@]}" "/$name/kestrion" < "$catalogue" > "$work/$arch.out" 2> "$work/$arch.err"
    same_as_linux "$arch"
done

name=kestrion-$version-x86_64-windows
unzip -q "$release/$name.zip" -d "$work/windows"
files=$(cd "$work/windows/$name" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "./LICENSE.txt ./README.txt ./kestrion.exe ./licences/GCC-runtime.txt ./licences/GMP.txt ./licences/GPL-2.txt ./licences/GPL-3.txt ./licences/LGPL-2.1.txt ./licences/LGPL-3.txt ./licences/MPFR.txt ./licences/mingw-w64-runtime.txt " ] ||
    fail "$name holds: $files"
[ "$(grep -c $'\r$' "$work/windows/$name/README.txt")" = "$(wc -l < "$work/windows/$name/README.txt")" ] ||
    fail "README.txt's lines do not all end in CR LF"
grep -q "Ctrl+Z then Enter" "$work/windows/$name/README.txt" || fail "README.txt does not name the keys that end input"
# A fresh prefix, made first: Wine says so on standard error as it makes one.
export WINEPREFIX=$work/wine WINEDEBUG=-all
/usr/lib/wine/wine64 cmd /c exit < /dev/null > /dev/null 2>&1
cd "$work/windows/$name"
/usr/lib/wine/wine64 kestrion.exe < "$catalogue" > "$work/windows.out" 2> "$work/windows.err"
same_as_linux windows
# At a console, as a double-click starts it: script gives Wine a terminal,
# where it makes one. One pair is typed once the prompt is up, then Ctrl+Z
# and Enter, which must end the session with status 0. (The terminal's own
# Ctrl+Z, which would stop Wine, is turned off first.)
{ sleep 6; printf '1 1 5800 4000 5500\r'; sleep 2; printf '\032\r'; sleep 6; } |
    timeout 120 script -qec "stty -isig; /usr/lib/wine/wine64 kestrion.exe; echo status=\$?" /dev/null |
    tr -d '\r' > "$work/console.out" || true
grep -q "star1=0.884857" "$work/console.out" && grep -q "^status=0" "$work/console.out" ||
    fail "kestrion.exe at a console did not report and end at Ctrl+Z then Enter: $(cat -v "$work/console.out")"
echo "release: kestrion.exe at a console reports and ends at Ctrl+Z then Enter"
