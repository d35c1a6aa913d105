#!/usr/bin/env bash
# The game as a player gets it: the Debian package builds, holds the files
# the repository lists, needs the Japanese font, passes lintian, installs
# with apt, starts and goes away again without a trace. Pass or fail, the
# machine's packages are left as they were found. (What needs no root, the
# install layout, menu entry and metainfo, is checked by CTest's package
# label.)
set -euo pipefail
cd "$(dirname "$0")/.."

pkg=poyonpa
appid=org.poyonpa.Poyonpa
fail() { echo "test-package: $*" >&2; exit 1; }

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || fail "need root or sudo to install the package"
    sudo=(sudo)
fi
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)

status() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true; }
# The library search path an ELF file carries (RUNPATH or RPATH), if any.
search_path() { readelf -d "$1" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p'; }

echo "== package"
deb=$(scripts/package.sh | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "${pkg}_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ]] || fail "$deb: not named by Debian's convention"
dpkg-deb -f "$deb" Package Version Section Maintainer Installed-Size Depends
# Qt finds no Japanese glyphs without it.
[[ ", $(dpkg-deb -f "$deb" Depends)," == *", fonts-ipafont-gothic"[\ ,]* ]] || fail "$deb: Depends lacks fonts-ipafont-gothic"
# Gamepads come through SDL: the package must bring its library.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libsdl2-2\.0-0( |,|$)' || fail "$deb: does not depend on SDL2's runtime"
grep -qx 'Exec=poyonpa --controls' packaging/$appid.desktop || fail "$appid.desktop: no action for the controls window"
echo "Size: $(stat -c %s "$deb") bytes"
# An empty entry means the folder the game is started from.
built_path=$(search_path build/package/ui/$pkg)
[[ -z $built_path || :$built_path: != *::* ]] || fail "build/package/ui/$pkg: empty entry in its library search path $built_path"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=$(grep -v '^#' packaging/installed-files.txt | sed 's|@bindir@|games|; s|^|./usr/|')
diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$contents" | grep -v '/$' | LC_ALL=C sort) ||
    fail "$deb: not the files packaging/installed-files.txt lists"

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"

# A copy that someone installed stays: this test would have to remove it.
state=$(status $pkg)
[[ -z $state || $state == not-installed ]] ||
    fail "$pkg is already on this machine ($state); remove it (apt-get purge $pkg) to run this test"

new_paths=()
while read -r p; do
    p=${p#.}; p=${p%/}
    [[ -z $p || -e $p || -L $p ]] || new_paths+=("$p")
done <<<"$contents"

# Only what this install brings is taken away again: other packages may come
# and go on the machine meanwhile.
work= brought= game=
restore() {
    set +e
    [[ -n $game ]] && kill "$game" 2>/dev/null
    local left=()
    for p in $brought; do
        state=$(status "$p")
        [[ -z $state || $state == not-installed ]] || left+=("$p")
    done
    [[ ${#left[@]} -eq 0 ]] || "${apt_get[@]}" purge "${left[@]}"
    [[ -z $work ]] || rm -rf "$work"
}
trap restore EXIT
trap 'exit 1' INT TERM HUP

echo "== install"
work=$(mktemp -d)
# apt reads local files as its own unprivileged user: give it a readable copy.
chmod 755 "$work"
install -m 644 "$deb" "$work/"
local_deb=$work/$(basename "$deb")
brought=$("${apt_get[@]}" install -s "$local_deb" | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
others=$(printf '%s\n' $brought | grep -vx "$pkg" || true)
[[ -z $others ]] || echo "apt also brings:" $others
"${apt_get[@]}" install "$local_deb"
[[ $(status $pkg) == installed ]] || fail "apt-get did not install $pkg"
[[ $(readelf -d /usr/games/$pkg | grep -cE '\(R(UN)?PATH\)') == 0 ]] || fail "/usr/games/$pkg has a library search path"

echo "== start"
mkdir -m 700 "$work/runtime" "$work/config"
# Starts the installed game with the arguments given, in a configuration
# folder of its own, and ends it after that many seconds.
run_briefly() { # seconds, then the arguments
    local seconds=$1
    shift
    XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen /usr/games/$pkg "$@" 2>"$work/stderr" &
    game=$!
    sleep "$seconds"
    kill -0 "$game" 2>/dev/null || { cat "$work/stderr" >&2; fail "/usr/games/$pkg $* ended within $seconds s"; }
    kill "$game"
    wait "$game" || true
    game=
}
# Without a settings file the game writes none.
run_briefly 3
if [[ -s $work/stderr ]]; then
    cat "$work/stderr" >&2
    fail "/usr/games/$pkg wrote to its error output"
fi
[[ -z $(ls -A "$work/config") ]] || fail "/usr/games/$pkg wrote into the configuration folder: $(ls -A "$work/config")"
echo "still running after 3 s, nothing on its error output, no file written"
run_briefly 2 --controls
[[ -z $(ls -A "$work/config") ]] || fail "the controls window wrote without OK"
echo "controls window opens, writes nothing unasked"

echo "== remove"
"${apt_get[@]}" remove $pkg
state=$(status $pkg)
[[ -z $state || $state == not-installed ]] || fail "$pkg left in state $state"
for p in "${new_paths[@]}"; do
    [[ -e $p || -L $p ]] && fail "$p left behind"
done
restore
for p in $brought; do
    state=$(status "$p")
    [[ -z $state || $state == not-installed ]] || fail "$p, brought in for $pkg, is still installed"
done
echo "removed; none of its ${#new_paths[@]} files and folders left"
