#!/usr/bin/env bash
# Makes the release tarball of the last commit: OUTDIR/kestrion-VERSION.tar.gz
# holds the tracked files, under one top folder kestrion-VERSION/, and
# OUTDIR/kestrion-VERSION.tar.gz.sha256 its SHA-256 as sha256sum writes it
# (`sha256sum -c` checks it from OUTDIR); and OUTDIR/kestrion.rpmbuild, the
# RPM package's spec for it. VERSION is the one in CMakeLists.txt's
# project(), and the changelogs must begin with an entry for it. The bytes depend only on the commit: git
# archive gives every entry the commit's time, owner root and a fixed
# order, and gzip -n leaves out the name and time of its own.
# usage: scripts/release.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/release.sh OUTDIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

# A release is a commit: changes not committed would not be in it.
if ! git diff --quiet HEAD --; then
    echo "release: the tracked files have changes not committed; commit or stash them first" >&2
    exit 1
fi
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(kestrion VERSION \([0-9][0-9.]*\)[ )].*/\1/p')
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt's project()" >&2; exit 1; }

fail() { echo "release: $*" >&2; exit 1; }
git show HEAD:packaging/changelog | head -1 | grep -q "^kestrion ($version) " ||
    fail "packaging/changelog does not begin with an entry for $version"
git show HEAD:packaging/kestrion.rpmbuild.in | sed -n '/^%changelog/{n;p;q}' | grep -q -- "- $version-1\$" ||
    fail "packaging/kestrion.rpmbuild.in's %changelog does not begin with an entry for $version-1"

# The spec: the version, and packaging/description's first line (with a
# capital, as RPM wants) and the rest.
description=$(git show HEAD:packaging/description)
summary=$(head -1 <<< "$description")
git show HEAD:packaging/kestrion.rpmbuild.in | awk -v version="$version" -v summary="${summary^}" \
    -v text="$(tail -n +2 <<< "$description")" \
    '{ gsub(/@VERSION@/, version); gsub(/@SUMMARY@/, summary); if ($0 == "@DESCRIPTION@") $0 = text; print }' \
    > "$out/kestrion.rpmbuild"

name=kestrion-$version
git archive --format=tar --prefix="$name/" HEAD | gzip -9 -n > "$out/$name.tar.gz"
(cd "$out" && sha256sum "$name.tar.gz" > "$name.tar.gz.sha256")
echo "$out/$name.tar.gz"
