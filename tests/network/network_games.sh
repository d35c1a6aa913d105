#!/usr/bin/env bash
# Two real games on two X servers of their own, one hosting and one joining
# through a relay that loses 10 % of datagrams each way: each player holds
# keys for a while (XTest, under openbox), the host closes its window, and
# both recordings must be the same bytes, replay with every check holding,
# and show a match played to its end. Exit 77 (skipped) without the tools.
#   network_games.sh path/to/poyonpa path/to/poyonpa-sim path/to/udp_relay
set -euo pipefail
game=$1 sim=$2 relay=$3
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
stopAll() {
    local n
    for ((n = ${#pids[@]} - 1; n >= 0; n--)); do
        kill "${pids[n]}" 2>/dev/null || true
        wait "${pids[n]}" 2>/dev/null || true
    done
    pids=()
}
trap 'stopAll; rm -rf "$work"' EXIT
fail() {
    echo "network_games: $*" >&2
    for f in "$work"/*.err; do echo "--- $f" >&2; tail -n 5 "$f" >&2; done
    exit 1
}
# A command that fails outside a check says where, with the games' last words.
set -E
trap 'fail "line $LINENO: $BASH_COMMAND failed"' ERR
# Waits up to 30 s (a loaded machine) for a command to succeed.
waitFor() {
    for _ in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
base=$((22000 + ($$ % 20000)))
host_port=$base relay_port=$((base + 1))

# An X server with a window manager; its display in `display`.
screen() {
    local name=$1
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/$name.display" >/dev/null 2>"$work/$name-xvfb.log" &
    pids+=($!)
    waitFor test -s "$work/$name.display" || fail "Xvfb did not start"
    display=:$(head -n 1 "$work/$name.display")
    DISPLAY=$display openbox --sm-disable >"$work/$name-openbox.log" 2>&1 &
    pids+=($!)
    DISPLAY=$display waitFor xprop -root _NET_WORKAREA || fail "openbox did not start"
}
screen host
host_display=$display
screen join
join_display=$display

"$relay" "$relay_port" "$host_port" 0.10 20 10 11 2>"$work/relay.err" &
pids+=($!)
# No settings file: the players' keys are the written ones.
DISPLAY=$host_display XDG_CONFIG_HOME=$work/none QT_QPA_PLATFORM=xcb \
    "$game" --host "$host_port" --no-port-mapping --record "$work/host.rec" >/dev/null 2>"$work/host.err" &
pids+=($!)
DISPLAY=$join_display XDG_CONFIG_HOME=$work/none QT_QPA_PLATFORM=xcb \
    "$game" --join "127.0.0.1:$relay_port" --record "$work/join.rec" >/dev/null 2>"$work/join.err" &
pids+=($!)

playing() { xdotool search --onlyvisible --name 'network game' | head -n 1 | grep -q .; }
DISPLAY=$host_display waitFor playing || fail "the host never played"
DISPLAY=$join_display waitFor playing || fail "the joiner never played"
activate() { xdotool search --onlyvisible --name 'ぽよんぱ' | head -n 1 | xargs -r xdotool windowactivate --sync; }
DISPLAY=$host_display activate
DISPLAY=$join_display activate

# Ticks of play in the host's recording, and its key releases: it reaches
# the disk about once a second, both players' inputs confirmed.
ticksRecorded() { awk '/^tick$/ {n++} /^tick [0-9]/ {n += $2} END {print n + 0}' "$work/host.rec"; }
ticksAtLeast() { [ "$(ticksRecorded)" -ge "$1" ]; }
releases() { grep -c '^up ' "$work/host.rec" || true; }
releasesAtLeast() { [ "$(releases)" -ge "$1" ]; }

# Long pushes into the walls and into each other, until power runs out:
# four seconds of play one way, then the other way until a match ends.
DISPLAY=$host_display xdotool keydown s keydown d
DISPLAY=$join_display xdotool keydown Up keydown Left
waitFor ticksAtLeast $(($(ticksRecorded) + 400)) || fail "the game did not play on"
DISPLAY=$host_display xdotool keyup d keydown w
DISPLAY=$join_display xdotool keyup Up keydown Down
waitFor grep -q ' go=1 ' "$work/host.rec" || fail "no match ended"
released=$(releases)
DISPLAY=$host_display xdotool keyup s keyup w
DISPLAY=$join_display xdotool keyup Left keyup Down
waitFor releasesAtLeast $((released + 4)) || fail "the keys' releases never reached the recording"

# The host leaves, by the window manager's close key; the joiner plays the
# last keys out and says so. Each side has written its whole recording when
# it says how the game ended.
DISPLAY=$host_display activate
DISPLAY=$host_display xdotool key alt+F4
over() { xdotool search --name 'network game over' | head -n 1 | grep -q .; }
DISPLAY=$join_display waitFor over || fail "the joiner never heard the host leave"
DISPLAY=$join_display waitFor grep -q 'the other player left the game' "$work/join.err" || fail "no goodbye said"
waitFor grep -q 'network game left' "$work/host.err" || fail "the host never said it left"

cmp -s "$work/host.rec" "$work/join.rec" || { cp "$work"/*.rec /tmp/ 2>/dev/null; fail "the recordings differ"; }
"$sim" --quiet "$work/host.rec" >"$work/replay.txt" 2>"$work/replay.err" || fail "the recording does not replay"
grep -q ' go=1 ' "$work/host.rec" || fail "no match ended"
echo "network_games: $(grep -c '^check' "$work/host.rec") checks, a match ended, recordings identical ($(tail -n 1 "$work/relay.err"))"
