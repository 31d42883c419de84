# shellcheck shell=bash
# Sourced by the scripts that build for Windows (scripts/test-windows.sh,
# scripts/build-archive.sh). Needs scripts/lib/apt.sh sourced first.
#
# windows_libraries DEPS: GMP and MPFR built statically for 64-bit Windows
# with mingw-w64 from Debian's source packages (in DEPS/src) of the versions
# the Linux programs link, installed into DEPS; a second call finds them
# there. Their sources' paths are mapped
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
