#!/usr/bin/env bash
# Instructions per tick of a running match, engine and view calls included:
# callgrind over the headless runner replaying long stretches of held keys
# (so that reading the script is a negligible share). Prints three lines:
# the match's tick, the session's around it (with its answer to whether the
# tick changed anything, and its observers), and the whole runner's: the
# session's tick with the stepping through the script.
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

# The runner as a whole: 20000 ticks of a running match in one wait, both
# bodies sent across the arena once and bouncing off the side walls without
# meeting, so that the figure is the stepping and the tick, not the reading
# of lines.
printf 'down 68\ndown 39\ntick\nup 68\nup 39\ntick 20000\n' >"$work/running.sim"
if "$sim" "$work/running.sim" | grep -q ' go=1 '; then
    echo "engine_cost: the running match ended" >&2
    exit 1
fi
valgrind --tool=callgrind --callgrind-out-file="$work/runner.out" \
    "$sim" --quiet "$work/running.sim" >/dev/null 2>>"$work/valgrind.log"
callgrind_annotate --inclusive=yes "$work/runner.out" >"$work/runner.txt"
runner=$(grep -m1 'poyonpa::runScript(' "$work/runner.txt" | awk '{gsub(",", "", $1); print $1}')

awk -v ir="$ir" -v session="$session" -v total="$total" -v ticks="$ticks" -v runner="$runner" 'BEGIN {
    printf "engine: %.1f instructions per running tick (%d ticks; the tick is %.0f%% of the whole run)\n",
        ir / ticks, ticks, 100 * ir / total
    printf "session: %.1f instructions per running tick (the engine, the rest answer, the observers)\n",
        session / ticks
    printf "runner: %.1f instructions per running tick (poyonpa-sim, 20001 ticks in one wait, start and last line included)\n",
        runner / 20001 }'
