#!/usr/bin/env bash
# Installs what the game needs on Debian 12, and does nothing when it is
# already there:
#   scripts/install-deps.sh play      building and playing the game
#   scripts/install-deps.sh package   that, and building its Debian package
#   scripts/install-deps.sh [test]    that, and everything the test suite uses
set -euo pipefail

set_name=${1:-test}

# Building and playing: the compiler, Qt's Widgets, Qt's translation tools
# (lrelease, and the CMake package that runs it), the Japanese font that
# every text of the game is written in, SDL for pads, and the home router's
# port mapping (UPnP and NAT-PMP).
play_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-l10n-tools qt6-tools-dev
    fonts-ipafont-gothic fontconfig
    libsdl2-dev
    libminiupnpc-dev libnatpmp-dev
)
# The Debian package: its dependencies are read from the binary.
package_packages=(
    dpkg-dev file
)
# Testing: benchmarks, the sanitizer build, the sources' layout
# (clang-format), the pictures' generator, a held key on an X server of the
# test's own, the package's checks, and the Windows
# stage: Qt for Windows built from Debian's source (dpkg-dev unpacks it, perl
# runs Qt's header tool), the cross-build (C too, for the port-mapping
# libraries), its installer, and Wine with the font it draws small title bars
# with, on a virtual screen with a window manager, keys sent in and
# screenshots read back, and in a network namespace with a router that never
# answers (iproute2 lays it out). The small internet of network namespaces:
# routing, NAT and its connection table, miniupnpd and its clients, a STUN
# server.
test_packages=(
    libbenchmark-dev libxtst-dev ccache
    clang-14 libclang-rt-14-dev clang-format-14
    python3-minimal
    xvfb xdotool
    lintian desktop-file-utils appstream
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis perl patch iproute2
    openbox x11-utils x11-xserver-utils imagemagick locales
    nftables conntrack miniupnpd-nftables miniupnpc natpmpc coturn
)

case $set_name in
play) packages=("${play_packages[@]}") ;;
package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [play|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# The Windows stage plays the game on a Japanese Windows: Wine takes its
# system's language and code page from the Japanese locale, which must exist.
need_locale=false
if [[ $set_name == test ]] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    need_locale=true
fi
[[ ${#missing[@]} -eq 0 && $need_locale == false ]] && exit 0

if ! command -v apt-get >/dev/null; then
    echo "install-deps: no apt-get here; please install: ${missing[*]}" >&2
    exit 1
fi
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "install-deps: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    # The tests start their STUN server inside a namespace; coturn's own
    # service would answer on every address of the machine.
    if [[ " ${missing[*]} " == *" coturn "* ]] && command -v systemctl >/dev/null; then
        "${sudo[@]}" systemctl disable --now coturn >/dev/null 2>&1 || true
    fi
fi
if [[ $need_locale == true ]]; then
    echo "install-deps: making the locale ja_JP.UTF-8"
    "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
