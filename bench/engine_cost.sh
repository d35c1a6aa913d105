#!/usr/bin/env bash
# Instructions per tick of a running match, engine and view calls included:
# callgrind over the headless runner replaying long stretches of held keys
# (so that reading the script is a negligible share). Prints two lines: the
# match's tick, and the session's around it (with its answer to whether
# the tick changed anything, and its observers).
#   bench/engine_cost.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
sim=$build/tools/poyonpa-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 400 rounds of 250 ticks with keys held throughout, each cut short by
# Restart before a body runs out of power: 100000 running ticks.
for r in $(seq 0 399); do
    case $((r % 4)) in
    0) printf 'down 83\ndown 37\ntick 12\nup 83\ndown 68\ntick 40\ndown 87\ndown 40\ntick 198\n' ;;
    1) printf 'down 68\ndown 83\ndown 39\ntick 250\n' ;;
    2) printf 'down 65\ndown 83\ndown 37\ntick 250\n' ;;
    3) printf 'vscp\ndown 37\ndown 38\ntick 30\nup 38\ntick 220\nvsman\n' ;;
    esac
    printf 'up 37\nup 38\nup 39\nup 40\nup 65\nup 68\nup 83\nup 87\nrestart\n'
done >"$work/held_keys.sim"

# Every tick must be one of a running match, or the figure would flatter.
if "$sim" "$work/held_keys.sim" | grep -q ' go=1 '; then
    echo "engine_cost: a match ended inside the script" >&2
    exit 1
fi

valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
    "$sim" --quiet "$work/held_keys.sim" >/dev/null 2>"$work/valgrind.log"
callgrind_annotate --inclusive=yes "$work/cg.out" >"$work/annotated.txt"
inclusive() { grep -m1 "$1" "$work/annotated.txt" | awk '{gsub(",", "", $1); print $1}'; }
ir=$(inclusive 'poyonpa::Match::tick()')
session=$(inclusive 'poyonpa::Session::tick()')
total=$(inclusive 'PROGRAM TOTALS')
ticks=100000
awk -v ir="$ir" -v session="$session" -v total="$total" -v ticks="$ticks" 'BEGIN {
    printf "engine: %.1f instructions per running tick (%d ticks; the tick is %.0f%% of the whole run)\n",
        ir / ticks, ticks, 100 * ir / total
    printf "session: %.1f instructions per running tick (the engine, the rest answer, the observers)\n",
        session / ticks }'
