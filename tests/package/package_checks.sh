#!/usr/bin/env bash
# What the game installs, checked without root: CTest runs each check on the
# release build (label "package"). Exit 77 means a tool it needs is missing.
#   package_checks.sh files|entries|depends <build dir> <source dir> <bindir>
set -euo pipefail

check=$1 build=$2 source=$3 bindir=$4
appid=org.poyonpa.Poyonpa
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

case $check in
files)
    # Exactly the files the repository lists: nothing missing, nothing more.
    expected=$(grep -v '^#' "$source/packaging/installed-files.txt" | sed "s|@bindir@|$bindir|")
    installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$installed") || fail "installed files differ from packaging/installed-files.txt"
    echo "$(printf '%s\n' "$installed" | wc -l) files, as listed"
    ;;
entries)
    desktop=$prefix/share/applications/$appid.desktop
    # The entry starts the program that is installed, with no option; its
    # actions start the same program.
    exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$desktop")
    [[ $exec_line == poyonpa ]] || fail "Exec=$exec_line: the installed program is $bindir/poyonpa"
    while read -r program _; do
        [[ -x $prefix/$bindir/$program ]] || fail "Exec=$program…: no such program in $bindir"
    done < <(sed -n 's/^Exec=//p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $prefix/share/icons/hicolor/256x256/apps/$icon.png ]] || fail "Icon=$icon: not in the icon theme"
    validated=0
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop entry"
        validated=$((validated + 1))
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$appid.metainfo.xml" || fail "metainfo"
        validated=$((validated + 1))
    fi
    [[ $validated -gt 0 ]] || skip "neither desktop-file-validate nor appstreamcli is installed"
    echo "Exec=$exec_line, Icon=$icon; $validated validators passed"
    ;;
depends)
    # The Debian package's dependencies as CPack computes them from the
    # binary, plus the font that every text of the game needs.
    command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
    command -v file >/dev/null || skip "file is not installed"
    command -v cpack >/dev/null || skip "cpack is not installed"
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack"; }
    deb=$(ls "$work"/package/*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    needed_packages=(fonts-ipafont-gothic libqt6widgets6 libqt6gui6 libc6)
    # Built with pads, the game opens SDL at run time: no binary names it.
    grep -q '^SDL2_DIR:[A-Z]*=/' "$build/CMakeCache.txt" && needed_packages+=(libsdl2-2.0-0)
    for needed in "${needed_packages[@]}"; do
        [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
    done
    ;;
*)
    fail "unknown check $check"
    ;;
esac
