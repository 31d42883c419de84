# shellcheck shell=bash
# Sourced by the scripts that build for Windows (scripts/test-windows.sh,
# scripts/build-archive.sh) and by the release, which ships the sources of
# what it links. Needs scripts/lib/apt.sh sourced first.
#
# debian_sources DEST APT_GET_SOURCE_OPTION… -- PACKAGE…: Debian's source
# packages, for the archive this machine installs from, into DEST (the
# .dsc and its tarballs, unpacked too unless --download-only is among the
# options), through an apt configuration of its own in DEST/apt: the
# machine's stays as it is.
debian_sources() {
    local dest=$1 apt=$1/apt options=()
    shift
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    : > "$apt/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt/sources.list"
    fi
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && grep -q 'debian' "$f" || continue
        sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
    done
    local config=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
                  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    apt_update "${config[@]}"
    (cd "$dest" && apt-get "${config[@]}" source -qq "${options[@]}" "$@" 2>/dev/null)
}

# linked_sources PACKAGE…: each installed package's source package, as
# SOURCE=VERSION, for debian_sources: the source of the very version linked.
linked_sources() {
    apt_install_missing "$@"
    dpkg-query -W -f '${source:Package}=${source:Version}\n' "$@"
}

# windows_libraries DEPS: GMP and MPFR built statically for 64-bit Windows
# with mingw-w64 from Debian's source packages (in DEPS/src) of the versions
# the Linux programs link, installed into
# DEPS; a second call finds them there. Their sources' paths are mapped
# away, so that no build path of this machine's lands in a program.
windows_libraries() {
    local deps=$1 host=x86_64-w64-mingw32
    [ -f "$deps/lib/libmpfr.a" ] && return 0
    apt_install_missing g++-mingw-w64-x86-64-posix m4 make dpkg-dev xz-utils
    mkdir -p "$deps/src"
    debian_sources "$deps/src" -- $(linked_sources libgmp-dev libmpfr-dev)
    local gmp mpfr
    gmp=$(ls -d "$deps"/src/gmp-*/)
    mpfr=$(ls -d "$deps"/src/mpfr4-*/)
    # Debian's GMP source leaves out the manual, which its build still names.
    mkdir -p "$gmp/doc"
    printf 'all install install-strip check clean distclean installcheck uninstall info dvi pdf html:\n\t@:\n' \
        > "$gmp/doc/Makefile.in"
    local name source
    for name in gmp mpfr; do
        source=$([ $name = gmp ] && echo "$gmp" || echo "$mpfr")
        mkdir -p "$deps/build-$name"
        (cd "$deps/build-$name" &&
            "$source/configure" --host=$host --build=x86_64-pc-linux-gnu --prefix="$deps" \
                --enable-static --disable-shared CC=$host-gcc-posix CPPFLAGS="-ffile-prefix-map=$deps=deps" \
                $([ $name = mpfr ] && echo "--with-gmp=$deps") > configure.log &&
            make -j2 > make.log && make install > install.log)
    done
}
