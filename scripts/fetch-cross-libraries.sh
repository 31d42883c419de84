#!/usr/bin/env bash
# Unpacks what a cross build for the Debian architecture ARCH links and
# packs against into DEST, without installing any of it: installed as
# multiarch packages, a foreign architecture's libraries must match the
# machine's own C library version for version, which the archives do not
# keep in step for every architecture at once.
#   DEST/root       GNU MPFR and GMP (headers and shared libraries),
#                   GoogleTest (headers, static archives and CMake files),
#                   and the C, C++ and GCC runtime libraries, with the
#                   dynamic loader: the root qemu-user runs the programs in,
#                   as the architecture's own system would.
#   DEST/packages/  the runtime packages the program depends on, each
#                   unpacked with its control files, from whose symbols
#                   files the Debian package's dependencies are worked out.
# A second run finds DEST complete and does nothing.
# usage: scripts/fetch-cross-libraries.sh ARCH DEST
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt.sh
arch=${1:?usage: scripts/fetch-cross-libraries.sh ARCH DEST}
dest=${2:?usage: scripts/fetch-cross-libraries.sh ARCH DEST}
linked=(libmpfr-dev libgmp-dev libgtest-dev)
runtime=(libmpfr6 libgmp10 libc6 libstdc++6 libgcc-s1)
[ -f "$dest/complete" ] && exit 0

# The architecture's package indexes, through an apt configuration of its
# own in which ARCH is the only architecture and nothing is installed: the
# machine's dpkg never hears of ARCH, and its own indexes stay as they are.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/debs"
: > "$state/status"
options=(-o APT::Architecture="$arch" -o APT::Architectures::="$arch" -o Dir::State::status="$state/status"
         -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" -o APT::Sandbox::User=root)
apt_update "${options[@]}"
(cd "$state/debs" && apt-get "${options[@]}" download -q "${linked[@]}" "${runtime[@]}" >/dev/null)
debs=$state/debs

rm -rf "$dest"
mkdir -p "$dest/root" "$dest/packages"
for p in "${linked[@]}" "${runtime[@]}"; do dpkg-deb -x "$debs/${p}_"*"_$arch.deb" "$dest/root"; done
for p in "${runtime[@]}"; do dpkg-deb -R "$debs/${p}_"*"_$arch.deb" "$dest/packages/$p"; done
# A link to an absolute path (ppc64el's /lib64/ld64.so.2) would lead out of
# the root on this machine: it is made to lead to the same path inside it.
root=$(cd "$dest/root" && pwd)
find "$root" -type l -lname '/*' | while read -r link; do ln -sfn "$root$(readlink "$link")" "$link"; done
touch "$dest/complete"
echo "$arch: MPFR, GMP, GoogleTest and the runtime unpacked into $dest/root, the runtime packages into $dest/packages"
