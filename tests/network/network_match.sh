#!/usr/bin/env bash
# network_match.sh HOST_SIM JOIN_SIM RELAY SCRIPTS_DIR: two headless peers
# play whole matches through a relay that loses 10 % of datagrams each way,
# holds the rest 20 +- 10 ms and passes nothing for 8 s from 5 s on. Both
# sides must wait and resume, and both recordings must be the same bytes,
# the same as each side's trace, and replay with every check holding.
# JOIN_SIM may be a command with words (wine poyonpa-sim.exe).
set -euo pipefail
host_sim=$1 join_sim=$2 relay=$3 scripts=$4
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
# A side starved of the processor for seconds on a loaded machine hears
# nothing and ends the game as a player's machine would: that run says
# nothing of the code, and is played again, at most twice.
starved() { grep -qs -e 'nothing heard for' -e 'no answer from ' "$work/host.err" "$work/join.err"; }
fail() {
    echo "network_match: $*" >&2
    for f in host.err join.err relay.err; do echo "--- $f" >&2; tail -n 5 "$work/$f" >&2; done
    exit 1
}
play() {
    # Ports of our own, apart from a parallel run's and the last attempt's.
    local base=$(( 20000 + ($$ % 20000) + 2 * $1 ))
    local host_port=$base relay_port=$((base + 1))
    pids=()
    "$relay" "$relay_port" "$host_port" 0.10 20 10 7 5000 8000 2>"$work/relay.err" &
    pids+=($!)
    "$host_sim" --host "$host_port" --no-port-mapping --wait 60 --record "$work/host.rec" "$scripts/host_match.sim" \
        >"$work/host.trace" 2>"$work/host.err" &
    local host_pid=$!
    pids+=($host_pid)
    sleep 0.5
    local status=0
    # shellcheck disable=SC2086 # the joiner's command may be several words
    $join_sim --join "127.0.0.1:$relay_port" --record "$work/join.rec" "$scripts/join_match.sim" \
        >"$work/join.trace" 2>"$work/join.err" || status=$?
    wait "$host_pid" || status=$?
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    return "$status"
}
attempt=0
until play "$attempt"; do
    status=$?
    starved && [[ $attempt -lt 2 ]] || fail "a peer exited with $status"
    attempt=$((attempt + 1))
    echo "network_match: a side went unheard (a starved process?); playing again" >&2
done
for side in host join; do
    grep -q 'link interrupted, [0-9]* s, resumed' "$work/$side.err" || fail "the $side did not resume after the blackout"
done
cmp -s "$work/host.rec" "$work/join.rec" || fail "the recordings differ"
cmp -s "$work/host.trace" "$work/join.trace" || fail "the traces differ"
"$host_sim" "$work/host.rec" >"$work/replay.trace" || fail "the recording does not replay (exit $?)"
cmp -s "$work/replay.trace" "$work/host.trace" || fail "the replay's trace differs from the game's"
ends=$(awk '{print $2}' "$work/host.trace" | uniq | grep -c 'go=1' || true)
[[ $ends -ge 2 ]] || fail "$ends matches ended, 2 expected"
lost=$(tail -n 1 "$work/relay.err")
echo "network_match: $(wc -l <"$work/host.trace") ticks, $ends matches ended, recordings identical ($lost)"
