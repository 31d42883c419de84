# shellcheck shell=bash
# Sourced by the scripts that make a release of the last commit.
#
# commit_version: the version in the last commit's CMakeLists.txt
# project(), the release's one version, or nothing where there is none.
commit_version() {
    git show HEAD:CMakeLists.txt | sed -n 's/^project(kestrion VERSION \([0-9][0-9.]*\)[ )].*/\1/p'
}
