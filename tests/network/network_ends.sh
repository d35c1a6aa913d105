#!/usr/bin/env bash
# network_ends.sh SIM RELAY: two headless peers through a relay on loopback,
# ended from outside while they play. A side killed (SIGKILL) and the side
# left alone both leave recordings that replay with every check holding and
# agree tick for tick; a side sent SIGTERM leaves as on Quit: it says
# goodbye and exits 0, the other side hears it and exits 0, and the two
# recordings are the same bytes and replay; SIGINT does the same; a second
# signal to a side still leaving ends it at once.
set -euo pipefail
sim=$1 relay=$2
work=$(mktemp -d)
pids=()
cleanup() { kill -9 "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() {
    echo "network_ends: $*" >&2
    for f in "$work"/*.err; do echo "--- $f" >&2; tail -n 5 "$f" >&2; done
    exit 1
}
# Waits up to 60 s (a loaded machine) for a command to succeed.
waitFor() {
    for _ in $(seq 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
checks() { [[ $(grep -c '^check' "$1" 2>/dev/null || true) -ge $2 ]]; }
# Each side pushes its body about for longer than the test plays.
printf 'down 65\ntick 150\nup 65\ndown 87\ntick 80\nup 87\ndown 68\ntick 100000\n' >"$work/host.sim"
printf 'down 38\ntick 120\nup 38\ndown 37\ntick 200\nup 37\ndown 40\ntick 100000\n' >"$work/join.sim"

# Starts the relay and both sides of round $1; their pids in host_pid and
# join_pid. Returns once both files hold three checks: three seconds played.
start() {
    local round=$1
    local base=$((24000 + ($$ % 20000) + 2 * round))
    "$relay" $((base + 1)) "$base" 0.05 15 5 "$round" 2>"$work/relay$round.err" &
    pids+=($!)
    "$sim" --quiet --host "$base" --no-port-mapping --wait 60 --record "$work/host$round.rec" "$work/host.sim" \
        >/dev/null 2>"$work/host$round.err" &
    host_pid=$!
    pids+=("$host_pid")
    waitFor grep -q 'waiting for a player' "$work/host$round.err" || fail "round $round: the host did not start"
    "$sim" --quiet --join "127.0.0.1:$((base + 1))" --record "$work/join$round.rec" "$work/join.sim" \
        >/dev/null 2>"$work/join$round.err" &
    join_pid=$!
    pids+=("$join_pid")
    waitFor checks "$work/host$round.rec" 3 || fail "round $round: the host's recording holds no 3 s of play"
    waitFor checks "$work/join$round.rec" 3 || fail "round $round: the joiner's recording holds no 3 s of play"
}
# A child that has ended: reaped by the shell, or a zombie still.
ended() { ! kill -0 "$1" 2>/dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }
# endOf PID NAME: the side's exit status into NAME once it has ended.
endOf() {
    waitFor ended "$1" || fail "a side ran on for a minute"
    local s=0
    wait "$1" || s=$?
    printf -v "$2" '%s' "$s"
}

# Both recordings replay with their checks, and agree up to the shorter:
# its trace's length into `agreed`.
replayBoth() {
    local a=$1 b=$2
    "$sim" "$a" >"$a.trace" 2>"$work/replay.err" || fail "$a does not replay (exit $?)"
    "$sim" "$b" >"$b.trace" 2>"$work/replay.err" || fail "$b does not replay (exit $?)"
    local n
    n=$(( $(wc -l <"$a.trace") < $(wc -l <"$b.trace") ? $(wc -l <"$a.trace") : $(wc -l <"$b.trace") ))
    [[ $n -gt 300 ]] || fail "only $n ticks replayed"
    cmp -s <(head -n "$n" "$a.trace") <(head -n "$n" "$b.trace") || fail "$a and $b part before tick $n"
    agreed=$n
}

# The joiner is killed: nothing of it runs on, not even its writer.
start 0
kill -9 "$join_pid"
endOf "$join_pid" join_status
[[ $join_status -eq 137 ]] || fail "the killed joiner exited with $join_status"
endOf "$host_pid" host_status
[[ $host_status -eq 1 ]] || fail "the host left alone exited with $host_status"
grep -q 'nothing heard for' "$work/host0.err" || fail "the host did not hear the joiner go"
replayBoth "$work/host0.rec" "$work/join0.rec"
killed=$agreed

# The host is sent SIGTERM. A side starved of the processor for seconds
# hears nothing and ends the game as a player's machine would: that round
# says nothing of the code, and is played again, at most twice.
round=1
while :; do
    start "$round"
    kill -TERM "$host_pid"
    endOf "$host_pid" host_status
    endOf "$join_pid" join_status
    if grep -qs -e 'nothing heard for' "$work/host$round.err" "$work/join$round.err" && [[ $round -lt 3 ]]; then
        echo "network_ends: a side went unheard (a starved process?); playing again" >&2
        round=$((round + 1))
        continue
    fi
    break
done
[[ $host_status -eq 0 ]] || fail "the host sent SIGTERM exited with $host_status"
grep -q 'network game left' "$work/host$round.err" || fail "the host did not leave as on Quit"
[[ $join_status -eq 0 ]] || fail "the joiner exited with $join_status"
grep -q 'the other player left the game' "$work/join$round.err" || fail "the joiner did not hear the goodbye"
cmp -s "$work/host$round.rec" "$work/join$round.rec" || fail "the recordings after SIGTERM differ"
replayBoth "$work/host$round.rec" "$work/join$round.rec"
echo "network_ends: a killed joiner: both replay, agreeing over $killed trace lines; SIGTERM: a goodbye, the same bytes, $agreed trace lines"

# SIGINT leaves as SIGTERM does.
round=4
start "$round"
kill -INT "$host_pid"
endOf "$host_pid" host_status
endOf "$join_pid" join_status
[[ $host_status -eq 0 ]] || fail "the host sent SIGINT exited with $host_status"
grep -q 'network game left' "$work/host$round.err" || fail "the host sent SIGINT did not leave as on Quit"

# A second signal while the side still plays out its leave (its other side
# frozen, so the leave waits its whole second) ends it at once.
catches() { (( 0x$(awk '/^SigCgt/ {print $2}' "/proc/$1/status") & (1 << ($2 - 1)) )); }
round=5
start "$round"
kill -STOP "$join_pid"
kill -TERM "$host_pid"
# The first is taken once the program no longer catches the signal.
for _ in $(seq 3000); do catches "$host_pid" 15 || break; sleep 0.01; done
catches "$host_pid" 15 && fail "the host never took the first SIGTERM"
kill -TERM "$host_pid"
endOf "$host_pid" host_status
[[ $host_status -eq 143 ]] || fail "the host sent a second SIGTERM while leaving exited with $host_status"
grep -q 'network game left' "$work/host$round.err" && fail "the host sent a second SIGTERM played its leave out"
kill -9 "$join_pid"
echo "network_ends: SIGINT leaves as SIGTERM does; a second SIGTERM while leaving ends the side at once"
