#!/usr/bin/env bash
# Builds the RPM package from the release tarball with rpmbuild, as an RPM
# distribution's packager would from the recipe scripts/release.sh writes
# beside it (from packaging/kestrion.rpmbuild.in), and checks
# it: rpmbuild runs the quick tests in %check and refuses any file that is
# installed but not packaged; the package holds the program, its manual
# page and the licence, marked as one; the packaged program runs a session.
# Debian's rpmbuild knows no package but its own, so the build
# dependencies it names are not asked of it (--nodeps): the machine's libraries
# stand in for them. Installs with apt-get what it needs.
# usage: scripts/check-rpm.sh [BUILD_DIR]   (BUILD_DIR: build-rpm)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh
source scripts/lib/smoke.sh
apt_install_missing rpm cpio cmake g++ libmpfr-dev libgtest-dev git

fail() { echo "rpm check: $*" >&2; exit 1; }

rm -rf "${1:-build-rpm}"
mkdir -p "${1:-build-rpm}"
build=$(cd "${1:-build-rpm}" && pwd)
tarball=$(scripts/release.sh "$build/sources" --source-only)
recipe=$build/sources/kestrion.rpmbuild
version=$(sed -n 's/^Version: *//p' "$recipe")
[ "$(basename "$tarball")" = "kestrion-$version.tar.gz" ] ||
    fail "the recipe's Version $version is not the release's ($(basename "$tarball"))"

rpmbuild -bb --nodeps --define "_topdir $build/rpmbuild" --define "_sourcedir $build/sources" \
    "$recipe" > "$build/rpmbuild.log" 2>&1 ||
    { tail -40 "$build/rpmbuild.log"; fail "rpmbuild failed (log: $build/rpmbuild.log)"; }
rpm=$(ls "$build"/rpmbuild/RPMS/*/kestrion-"$version"-*.rpm)

# Each file with its flags: l for a licence.
files=$(rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpm" | grep -v '/\.build-id')
for want in " /usr/bin/kestrion" "l /usr/share/licenses/kestrion/LICENSE"; do
    grep -qx -- "$want" <<< "$files" || fail "$(basename "$rpm") lacks '$want': $files"
done
grep -q ' /usr/share/man/man1/kestrion\.1' <<< "$files" || fail "$(basename "$rpm") has no manual page: $files"

mkdir "$build/unpacked"
(cd "$build/unpacked" && rpm2cpio "$rpm" | cpio -idm --quiet)
smoke_session "$build/unpacked/usr/bin/kestrion" || fail "the packaged program's session"
echo "rpm check passed: $(basename "$rpm"), built and tested from $(basename "$tarball")"
