# shellcheck shell=bash
# Sourced by CI and the scripts that check a built or packaged program:
# the sessions they give it.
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

# hostile_catalogue: on standard output, 20,000 generated pairs (short and
# 17-digit literals mixed), then lines a program built elsewhere must read
# as this one does: an overflowing star, junk, a dangling exponent, hex
# and inf, NUL and CR, a header, four values, subnormals and overflowing
# singles, and a last line without its line end. Run from the source folder.
hostile_catalogue() {
    python3 bench/generate_input.py --mixed 20000
    printf '1 1 202.70840454101562 5800 1000\njunk\n1e 2.5E- 0x10 inf 5e3\n\0\r\n1 0.79 7963.075 6000 7336.4067\n'
    printf '# r1 r2 T1 T2 lambda\n1 2 3 4\n-1 1e-40 1e39 -5800 4.5e17\n0.5 0.5 5800 5800'
}
