#!/bin/sh
# Installs the Debian packages that building and testing DRAFTPEN need,
# only those that are missing (locales: localedef makes the decimal-comma
# locale the tests run under; lintian and mandoc check the package and the
# man page). Usage: tools/deps.sh [--run | --bench] [extra-package ...]
# --run installs only what building and running the program need: no test,
# lint or packaging tool, no print server, no books.
# --bench adds the peers the benchmark table measures the program beside.
set -eu
peers=""
run_only=false
case "${1:-}" in
--bench)
    peers="nano vim"
    shift
    ;;
--run)
    run_only=true
    shift
    ;;
esac
# The compiler and build tools, the libraries the program and its paper
# module link, the font the pages are drawn in, the terminal types.
build="cmake make g++ pkg-config libncurses-dev ncurses-term libcairo2-dev libfontconfig-dev zlib1g-dev libtomlplusplus-dev fonts-dejavu-core"
if $run_only; then
    wanted="$build $*"
    # The CUPS client library alone: the paper module prints through it.
    bare="libcups2-dev"
else
    wanted="$build clang-format clang-tidy libgtest-dev libbenchmark-dev libvterm-dev tmux poppler-utils dpkg-dev locales lintian mandoc $peers $*"
    # The CUPS client library, and the scheduler and its tools for the tests'
    # private print server; without what they recommend (avahi, colord, systemd).
    # The books a journal's exports are read by (hledger, ledger, Finance::QIF),
    # and python3's csv module that reads the journal back, likewise bare.
    bare="libcups2-dev cups-daemon cups-client hledger ledger libfinance-qif-perl python3"
fi
missing_of() {
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            printf ' %s' "$pkg"
        fi
    done
}
missing=$(missing_of $wanted)
missing_bare=$(missing_of $bare)
[ -z "$missing$missing_bare" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "installing:$missing$missing_bare" >&2
$as_root apt-get update -qq
[ -z "$missing" ] || DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing >&2
[ -z "$missing_bare" ] || DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing_bare >&2
