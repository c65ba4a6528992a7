#!/bin/sh
# Installs the Debian packages that building and testing DRAFTPEN need,
# only those that are missing. Usage: tools/deps.sh [extra-package ...]
set -eu
wanted="cmake make g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux ncurses-term libcairo2-dev fonts-dejavu-core poppler-utils dpkg-dev $*"
missing=""
for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
echo "installing:$missing" >&2
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing >&2
