# Sourced by CI and the scripts that install what they need with apt-get.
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
