# Sourced by CI and the scripts that install what they need with apt-get,
# or fetch Debian's source packages.
#
# apt_update [APT-GET OPTIONS…]: refreshes the package indexes. A mirror in
# the middle of a sync can fail one index (often a foreign architecture's)
# while every package needed still installs: a failure is reported and the
# caller goes on with the indexes at hand; the install or download that
# follows says whether they were enough.
# Without options, the machine's indexes are refreshed once for a whole run
# of CI, scripts it calls included.
apt_update() {
    if [ $# -eq 0 ]; then
        [ -z "${KESTRION_APT_UPDATED:-}" ] || return 0
        export KESTRION_APT_UPDATED=1
    fi
    apt-get "$@" update -qq || echo "apt-get update failed (status $?); going on with the package indexes at hand"
}

# apt_install_missing PACKAGE…: installs those of the packages that are not
# installed yet, refreshing the indexes first once there is something to
# install. Fails if an install fails.
apt_install_missing() {
    local need=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
    done
    [ ${#need[@]} -gt 0 ] || return 0
    apt_update
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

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
