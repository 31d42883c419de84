#!/usr/bin/env bash
# Makes the release of the last commit in OUTDIR, each file's bytes fixed by
# the commit and this machine's toolchain and packages:
# - kestrion-VERSION.tar.gz, the tracked files under one top folder
#   kestrion-VERSION/ (git archive gives every entry the commit's time,
#   owner root and a fixed order; gzip -n adds no name or time);
# - kestrion.rpmbuild, the RPM package's recipe for it;
# - kestrion-VERSION-x86_64-linux.tar.gz, kestrion-VERSION-aarch64-linux.tar.gz
#   and kestrion-VERSION-x86_64-windows.zip, the program ready to run
#   (scripts/build-archive.sh);
# - the sources of the LGPL libraries linked into those programs, as
#   Debian's source packages (.dsc and tarballs) of the very versions
#   linked: GMP, MPFR, and the GNU C Library of the x86_64 Linux program;
# - SHA256SUMS over all of them (`sha256sum -c SHA256SUMS` in OUTDIR).
# With --source-only, the tarball, the recipe and SHA256SUMS alone. VERSION
# is the one in CMakeLists.txt's project(), and the changelogs must begin
# with an entry for it. Prints the tarball's path.
# usage: scripts/release.sh OUTDIR [--source-only]
set -euo pipefail
[ $# -eq 1 ] || { [ $# -eq 2 ] && [ "$2" = --source-only ]; } ||
    { echo "usage: scripts/release.sh OUTDIR [--source-only]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
[ -z "$(ls -A "$out")" ] || { echo "release: $1 is not empty: a release goes into a folder of its own" >&2; exit 1; }
cd "$(dirname "$0")/.."

# A release is a commit: changes not committed would not be in it.
if ! git diff --quiet HEAD --; then
    echo "release: the tracked files have changes not committed; commit or stash them first" >&2
    exit 1
fi
source scripts/lib/commit.sh
version=$(commit_version)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt's project()" >&2; exit 1; }

fail() { echo "release: $*" >&2; exit 1; }
git show HEAD:packaging/changelog | head -1 | grep -q "^kestrion ($version) " ||
    fail "packaging/changelog does not begin with an entry for $version"
git show HEAD:packaging/kestrion.rpmbuild.in | sed -n '/^%changelog/{n;p;q}' | grep -q -- "- $version-1\$" ||
    fail "packaging/kestrion.rpmbuild.in's %changelog does not begin with an entry for $version-1"

# The recipe: the version, and packaging/description's first line (with a
# capital, as RPM wants) and the rest.
description=$(git show HEAD:packaging/description)
summary=$(head -1 <<< "$description")
git show HEAD:packaging/kestrion.rpmbuild.in | awk -v version="$version" -v summary="${summary^}" \
    -v text="$(tail -n +2 <<< "$description")" \
    '{ gsub(/@VERSION@/, version); gsub(/@SUMMARY@/, summary); if ($0 == "@DESCRIPTION@") $0 = text; print }' \
    > "$out/kestrion.rpmbuild"

name=kestrion-$version
git archive --format=tar --prefix="$name/" HEAD | gzip -9 -n > "$out/$name.tar.gz"

if [ "${2:-}" != --source-only ]; then
    for target in x86_64-linux aarch64-linux x86_64-windows; do
        scripts/build-archive.sh "$target" "$out" >/dev/null
    done
    # The LGPL libraries' sources, downloaded once into a folder of their own.
    source scripts/lib/apt.sh
    sources=$PWD/build-dist-cache/sources
    if [ ! -f "$sources/complete" ]; then
        rm -rf "$sources" && mkdir -p "$sources"
        apt_install_missing dpkg-dev
        debian_sources "$sources" --download-only -- $(linked_sources libgmp-dev libmpfr-dev libc6-dev)
        touch "$sources/complete"
    fi
    find "$sources" -maxdepth 1 -type f -name '*_*' -exec cp {} "$out/" \;
fi

(cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum > SHA256SUMS)
echo "$out/$name.tar.gz"
