# shellcheck shell=bash
# Sourced by CI and the scripts that check a built or packaged program.
#
# smoke_session [LAUNCHER…] PROGRAM: one session of a typical pair, the
# report's shares checked; says what it got and fails where they differ.
smoke_session() {
    local got
    got=$(echo "1 1 5800 4000 5500" | "$@" | sed -n 13,15p)
    [ "$got" = $'Luminosity\n    star1=0.884857\n    star2=0.115143' ] && return 0
    echo "unexpected session from $*: $got" >&2
    return 1
}
