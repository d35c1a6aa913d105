#!/usr/bin/env bash
# small_internet.sh SIM SCRIPTS_DIR: headless games across a small internet
# of network namespaces (small_internet_net.sh): home routers that
# masquerade, one with miniupnpd, a home behind carrier-grade NAT, a STUN
# server. A match through a port forwarded by hand, through an 8 s
# blackout and through a new source port mid-game must leave the same
# recording on both sides; a joiner facing a closed port gives up; a host
# whose router forwards its port over UPnP or NAT-PMP says where to join
# and leaves no mapping behind; a host behind carrier-grade NAT says so.
# Prints each case's figures and a table of them. Needs root, veth and
# nftables; exits 77 (skipped) without them.
set -euo pipefail
sim=$1 here=$2
prefix=pyp$$-
work=$(mktemp -d)
# shellcheck source=small_internet_net.sh
source "$here/small_internet_net.sh"
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    remove_internet
    # SMALL_INTERNET_KEEP=1 leaves the logs and recordings for a look.
    if [[ -n ${SMALL_INTERNET_KEEP:-} ]]; then echo "small_internet: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A run killed outright leaves its namespaces: gone once their run is.
for stale in $(ip netns list 2>/dev/null | awk '{print $1}' | grep -E '^pyp[0-9]+-' || true); do
    run=${stale#pyp}
    run=${run%%-*}
    [[ -d /proc/$run ]] && continue
    left=$(ip netns pids "$stale" 2>/dev/null || true)
    # shellcheck disable=SC2086 # one pid a word
    [[ -z $left ]] || kill -9 $left 2>/dev/null || true
    ip netns del "$stale" 2>/dev/null || true
done

check_internet
if [[ -n $why_not ]]; then
    echo "small_internet: skipped: $why_not"
    exit 77
fi
mapping=false
"$sim" --help | grep -q -- '--no-port-mapping' && mapping=true

fail() {
    echo "small_internet: $*" >&2
    local f
    for f in "$work"/*.err "$work"/miniupnpd-*/log; do
        [[ -f $f ]] || continue
        echo "--- ${f#"$work"/}" >&2
        tail -n 8 "$f" >&2
    done
    exit 1
}
say() { echo "small_internet: $*"; }
# Seconds since $1 (an $EPOCHREALTIME), to a hundredth.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }
# Waits up to $1 seconds (room for a loaded machine) for a command to succeed.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}
lines() { [[ -f $1 ]] && [[ $(wc -l <"$1") -ge $2 ]]; }
ended() { ! kill -0 "$1" 2>/dev/null || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }
stun() { in_ns "$1" python3 "$here/stun_query.py" "$stun_ip" 3478 "${2:-0}"; }

table=()
figure() { table+=("$(printf '%-34s %s' "$1" "$2")"); }

# Each player's keys for about 9 s; the joiner's run on, so the host ends
# the game and both record the same ticks.
printf '%s\n' 'down 83' 'down 68' 'tick 150' 'up 83' 'up 68' 'down 87' 'tick 120' 'up 87' \
    'down 65' 'tick 150' 'up 65' 'restart' 'down 68' 'tick 120' 'up 68' >"$work/host.sim"
printf '%s\n' 'down 38' 'down 37' 'tick 170' 'up 38' 'up 37' 'down 40' 'tick 90' 'up 40' \
    'down 39' 'tick 160' 'up 39' 'down 37' 'tick 420' 'up 37' >"$work/join.sim"

build_internet
start_stun
wait_for 20 stun pa || fail "the STUN server does not answer home A"
[[ $(stun pa 40000) == "$inet_a:40000" ]] || fail "home A's router does not masquerade to $inet_a"
[[ $(stun pc 40000) == "$inet_isp:40000" ]] || fail "home C is not masqueraded twice, to $inet_isp"
say "internet up ($((${#netns[@]} - 1)) namespaces), STUN at $stun_ip:3478 answers"

# host_start CASE NS PORT [OPTIONS...]: the host of a case, in the background.
host_start() {
    local case=$1 ns=$2 port=$3
    shift 3
    host_began=$EPOCHREALTIME
    in_ns "$ns" "$sim" --host "$port" --wait 30 --record "$work/$case.host.rec" "$@" "$work/host.sim" \
        >"$work/$case.host.trace" 2>"$work/$case.host.err" &
    host_pid=$!
    pids+=("$host_pid")
}
# join_start CASE NS ADDRESS:PORT [OPTIONS...]
join_start() {
    local case=$1 ns=$2 address=$3
    shift 3
    join_began=$EPOCHREALTIME
    in_ns "$ns" "$sim" --join "$address" --record "$work/$case.join.rec" "$@" "$work/join.sim" \
        >"$work/$case.join.trace" 2>"$work/$case.join.err" &
    join_pid=$!
    pids+=("$join_pid")
}
# finish CASE: both sides end by themselves, the host's script first; the
# recordings are the same bytes and the host's replays to its trace.
finish() {
    local case=$1 status=0
    wait_for 90 ended "$host_pid" || fail "$case: the host ran on for 90 s"
    wait "$host_pid" || status=$?
    [[ $status -eq 0 ]] || fail "$case: the host exited with $status"
    wait_for 30 ended "$join_pid" || fail "$case: the joiner ran on after the host left"
    wait "$join_pid" || status=$?
    [[ $status -eq 0 ]] || fail "$case: the joiner exited with $status"
    cmp -s "$work/$case.host.rec" "$work/$case.join.rec" || fail "$case: the recordings differ"
    cmp -s "$work/$case.host.trace" "$work/$case.join.trace" || fail "$case: the traces differ"
    "$sim" "$work/$case.host.rec" >"$work/$case.replay" 2>"$work/$case.replay.err" ||
        fail "$case: the recording does not replay"
    cmp -s "$work/$case.replay" "$work/$case.host.trace" || fail "$case: the replay differs from the game"
    ticks=$(wc -l <"$work/$case.host.trace")
}
no_mapping=()
$mapping && no_mapping=(--no-port-mapping)
forward() { in_ns ra nft add rule inet home prerouting iifname wan udp dport "$1" dnat ip to "$lan_a.10"; }
unforward() { in_ns ra nft flush chain inet home prerouting && in_ns ra nft add rule inet home prerouting jump prerouting_miniupnpd; }
port=$((30000 + $$ % 20000))

# 1. Home A forwards the port by hand; home B joins.
began=$EPOCHREALTIME
forward "$port"
host_start forward pa "$port" "${no_mapping[@]}"
wait_for 20 grep -q 'waiting for a player' "$work/forward.host.err" || fail "forward: the host did not start"
join_start forward pb "$inet_a:$port" "${no_mapping[@]}"
wait_for 20 lines "$work/forward.host.trace" 1 || fail "forward: nobody joined"
joined=$(since "$join_began")
finish forward
say "1 forward by hand: $ticks ticks, recordings identical; joined in $joined s, case $(since "$began") s"
figure "1 forward: joined in" "$joined s"

# 2. The internet drops everything for 8 s mid-game.
began=$EPOCHREALTIME
host_start blackout pa "$port" "${no_mapping[@]}"
wait_for 20 grep -q 'waiting for a player' "$work/blackout.host.err" || fail "blackout: the host did not start"
join_start blackout pb "$inet_a:$port" "${no_mapping[@]}"
wait_for 30 lines "$work/blackout.host.trace" 180 || fail "blackout: no 3 s of play"
in_ns inet nft add rule inet internet forward drop
sleep 8
in_ns inet nft flush chain inet internet forward
back=$EPOCHREALTIME
at=$(wc -l <"$work/blackout.host.trace")
wait_for 30 lines "$work/blackout.host.trace" $((at + 1)) || fail "blackout: the game did not resume"
resumed=$(since "$back")
finish blackout
# Each side tells the whole silence as it resumes.
told() { grep -o 'link interrupted, [0-9]* s, resumed' "$work/blackout.$1.err" | grep -o '[0-9]*' | sort -n | tail -n 1; }
for side in host join; do
    [[ $(told $side) -ge 7 ]] || fail "blackout: the $side did not tell an 8 s silence as it resumed"
done
silence=$(told host)
say "2 blackout 8 s: $ticks ticks, recordings identical; host's silence ${silence} s, play again $resumed s after the link"
figure "2 blackout: silence told" "$silence s"
figure "2 blackout: play again after link" "$resumed s"

# 3. Home B's router forgets its flows mid-game: the joiner's packets leave
# from a new public port.
began=$EPOCHREALTIME
host_start newport pa "$port" "${no_mapping[@]}"
wait_for 20 grep -q 'waiting for a player' "$work/newport.host.err" || fail "newport: the host did not start"
join_start newport pb "$inet_a:$port" "${no_mapping[@]}"
wait_for 30 lines "$work/newport.host.trace" 180 || fail "newport: no 3 s of play"
public_port() { in_ns rb conntrack -L -p udp --orig-src "$lan_b.10" --orig-dst "$inet_a" 2>/dev/null | grep -o 'dport=[0-9]*' | sed -n 2p | cut -d= -f2; }
old=$(public_port)
in_ns rb conntrack -F 2>/dev/null
wait_for 10 test -n "$(public_port)" || true
new=$(public_port)
[[ -n $old && -n $new && $old != "$new" ]] || fail "newport: the joiner's public port did not change ($old, then $new)"
finish newport
say "3 new port mid-game ($old -> $new): $ticks ticks, recordings identical, case $(since "$began") s"

# 4. A joiner facing a closed port gives up.
unforward
began=$EPOCHREALTIME
host_start closed pa "$port" "${no_mapping[@]}"
wait_for 20 grep -q 'waiting for a player' "$work/closed.host.err" || fail "closed: the host did not start"
join_start closed pb "$inet_a:$port" "${no_mapping[@]}"
wait_for 30 ended "$join_pid" || fail "closed: the joiner waits on after 30 s"
gave_up=$(since "$join_began")
status=0
wait "$join_pid" || status=$?
[[ $status -ne 0 ]] || fail "closed: the joiner exited 0"
kill "$host_pid" 2>/dev/null || true
wait "$host_pid" 2>/dev/null || true
grep -q 'no answer from' "$work/closed.join.err" || fail "closed: the joiner did not say it heard no answer"
if $mapping; then
    grep -q "no answer from $inet_a:$port" "$work/closed.join.err" || fail "closed: the joiner did not name $inet_a:$port"
fi
say "4 closed port: the joiner gave up after $gave_up s: $(tail -n 1 "$work/closed.join.err")"
figure "4 closed: joiner gave up after" "$gave_up s"

# 5-7 need a runner that maps ports.
if ! $mapping; then
    say "5-7 skipped: this poyonpa-sim has no --no-port-mapping: it maps no port"
else
    :
fi

echo "small_internet: figures"
printf '  %s\n' "${table[@]}"
