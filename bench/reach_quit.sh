#!/usr/bin/env bash
# How long the runner takes to quit while its routers are still being
# asked: a host with port mapping on, sent SIGTERM a moment after it started
# waiting, timed until its exit. On a network without a router, UPnP's
# discovery and NAT-PMP's waits are still running then.
#   bench/reach_quit.sh [BUILD_DIR] [DELAY_MS] [ROUNDS]   (build/release, 300, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release} delay=${2:-300} rounds=${3:-5}
sim=$build/tools/poyonpa-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for round in $(seq "$rounds"); do
    err=$work/host$round.err
    "$sim" --host $((47200 + ($$ + round) % 700)) --wait 30 tests/network/host_match.sim >/dev/null 2>"$err" &
    pid=$!
    until grep -q 'waiting for a player' "$err"; do
        kill -0 "$pid" 2>/dev/null || { cat "$err" >&2; exit 1; }
        sleep 0.01
    done
    sleep "$(awk "BEGIN { print $delay / 1000 }")"
    start=${EPOCHREALTIME/./}
    kill -TERM "$pid"
    wait "$pid" || true
    end=${EPOCHREALTIME/./}
    verdict=$(grep -c -E 'players join at|nobody outside can join' "$err" || true)
    echo "round $round: quit ${delay} ms after waiting began, exited in $(((end - start) / 1000)) ms ($verdict verdicts said before)"
done
