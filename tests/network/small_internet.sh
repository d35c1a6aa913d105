#!/usr/bin/env bash
# small_internet.sh SIM SCRIPTS_DIR: headless games across a small internet
# of network namespaces (small_internet_net.sh): home routers that
# masquerade, miniupnpd, a home behind carrier-grade NAT, a STUN server.
#   1 a match through a port forwarded by hand,
#   2 through an 8 s blackout of the internet,
#   3 through a new public source port of the joiner mid-game: the same
#     recording on both sides;
#   4 a joiner facing a closed port gives up and names the address;
#   5 6 a host whose router forwards over UPnP only, then NAT-PMP only, says
#     where to join within seconds, a match is played there, and the router
#     forwards nothing afterwards;
#   7 a host behind carrier-grade NAT says nobody outside can join;
#   8 a host whose routers are still being asked quits at once.
# Each case runs on whatever the last left behind; all run, the failed ones
# are named at the end with a table of figures. Needs root, veth and
# nftables; exits 77 (skipped) without them.
set -euo pipefail
sim=$1 here=$2
# SMALL_INTERNET_HOST: another runner for the hosts, a command of words
# (e.g. the Windows runner under Wine, tests/network/wine_runner.sh).
read -r -a host_sim <<<"${SMALL_INTERNET_HOST:-$sim}"
prefix=pyp$$-
work=$(mktemp -d)
# shellcheck source=small_internet_net.sh
source "$here/small_internet_net.sh"
cleanup() {
    remove_internet
    # SMALL_INTERNET_KEEP=1 leaves the logs and recordings for a look.
    if [[ -n ${SMALL_INTERNET_KEEP:-} ]]; then echo "small_internet: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

check_internet
if [[ -n $why_not ]]; then
    echo "small_internet: skipped: $why_not"
    exit 77
fi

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
mapping=false
"$sim" --help | grep -q -- '--no-port-mapping' && mapping=true

case_name=setup
fail() {
    echo "small_internet: $case_name: $*" >&2
    local f
    for f in "$work/$case_name".*.err "$work"/miniupnpd-*/log "$work/igd.log"; do
        [[ -f $f ]] || continue
        echo "--- ${f#"$work"/}" >&2
        tail -n 6 "$f" >&2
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
figure() { printf '%-48s %s\n' "$1" "$2" >>"$work/figures"; }

# Each player's keys for about 9 s; the joiner's run on, so the host ends
# the game and both record the same ticks.
printf '%s\n' 'down 83' 'down 68' 'tick 150' 'up 83' 'up 68' 'down 87' 'tick 120' 'up 87' \
    'down 65' 'tick 150' 'up 65' 'restart' 'down 68' 'tick 120' 'up 68' >"$work/host.sim"
printf '%s\n' 'down 38' 'down 37' 'tick 170' 'up 38' 'up 37' 'down 40' 'tick 90' 'up 40' \
    'down 39' 'tick 160' 'up 39' 'down 37' 'tick 420' 'up 37' >"$work/join.sim"

# host_start NS PORT [OPTIONS...]: the case's host, in the background.
host_start() {
    local ns=$1 port=$2
    shift 2
    host_began=$EPOCHREALTIME
    ip netns exec "$prefix$ns" "${host_sim[@]}" --host "$port" --wait 30 --record "$work/$case_name.host.rec" "$@" \
        "$work/host.sim" >"$work/$case_name.host.trace" 2>"$work/$case_name.host.err" &
    host_pid=$!
}
host_waits() {
    wait_for 20 grep -q 'waiting for a player' "$work/$case_name.host.err" || fail "the host did not start"
}
# join_start NS ADDRESS:PORT [OPTIONS...]
join_start() {
    local ns=$1 address=$2
    shift 2
    join_began=$EPOCHREALTIME
    ip netns exec "$prefix$ns" "$sim" --join "$address" --record "$work/$case_name.join.rec" "$@" \
        "$work/join.sim" >"$work/$case_name.join.trace" 2>"$work/$case_name.join.err" &
    join_pid=$!
}
# Both sides end by themselves, the host's script first; the recordings
# are the same bytes and the host's replays to its trace. Sets `ticks`.
finish() {
    local status=0
    wait_for 90 ended "$host_pid" || fail "the host ran on for 90 s"
    wait "$host_pid" || status=$?
    [[ $status -eq 0 ]] || fail "the host exited with $status"
    wait_for 30 ended "$join_pid" || fail "the joiner ran on after the host left"
    wait "$join_pid" || status=$?
    [[ $status -eq 0 ]] || fail "the joiner exited with $status"
    local c=$work/$case_name
    cmp -s "$c.host.rec" "$c.join.rec" || fail "the recordings differ"
    cmp -s "$c.host.trace" "$c.join.trace" || fail "the traces differ"
    "$sim" "$c.host.rec" >"$c.replay" 2>"$c.replay.err" || fail "the recording does not replay"
    cmp -s "$c.replay" "$c.host.trace" || fail "the replay differs from the game"
    ticks=$(wc -l <"$c.host.trace")
    [[ $ticks -ge 300 ]] || fail "only $ticks ticks played"
}
# A host left waiting for a player ends as on a player's Quit: SIGTERM.
stop_host() {
    kill -TERM "$host_pid" 2>/dev/null || true
    wait_for 20 ended "$host_pid" || fail "the host ran on after SIGTERM"
    wait "$host_pid" 2>/dev/null || true
}
# The host's first verdict line into `verdict`, its time since the host
# started into `verdict_after`.
verdicts() { grep -E 'poyonpa-sim: (players join at|nobody outside can join)' "$work/$case_name.host.err"; }
said_twice() { [[ $(verdicts | wc -l) -ge 2 ]]; }
await_verdict() {
    wait_for 30 verdicts || fail "the host said nothing of who can join"
    verdict_after=$(since "$host_began")
    verdict=$(verdicts | head -n 1)
    twice=
}
# Waits until the routers had their time (8 s from the host's start) or the
# host says it again: then `verdict` is the last, `twice` tells both.
said_once() {
    [[ -z $twice ]] || return 0
    local left
    left=$(awk -v a="$host_began" -v b="$EPOCHREALTIME" 'BEGIN { t = 8 - (b - a); print (t > 0 ? int(t) + 1 : 0) }')
    wait_for "$left" said_twice || return 0
    twice="the host said twice who can join: first after $verdict_after s: ${verdict#poyonpa-sim: }; then, $(since "$host_began") s from its start at the latest: $(verdicts | sed -n 's/^poyonpa-sim: //;2p')"
    verdict=$(verdicts | tail -n 1)
}

port=$((30000 + $$ % 20000))
no_mapping=()
$mapping && no_mapping=(--no-port-mapping)
forward_a() { in_ns ra nft add rule inet home prerouting iifname wan udp dport "$port" dnat ip to "$lan_a.10"; }
forwards_of_a() { in_ns ra nft list chain inet home prerouting_miniupnpd | grep -c dnat || true; }

# 1. Home A forwards the port by hand; home B joins.
case_forward() {
    forward_a
    host_start pa "$port" "${no_mapping[@]}"
    host_waits
    join_start pb "$inet_a:$port"
    wait_for 20 lines "$work/forward.host.trace" 1 || fail "nobody joined"
    local joined
    joined=$(since "$join_began")
    finish
    say "1 forward by hand: $ticks ticks, recordings identical; joined in $joined s"
    figure "1 forward by hand: joined after" "$joined s"
}

# 2. The internet drops everything for 8 s mid-game.
case_blackout() {
    forward_a
    host_start pa "$port" "${no_mapping[@]}"
    host_waits
    join_start pb "$inet_a:$port"
    wait_for 30 lines "$work/blackout.host.trace" 180 || fail "no 3 s of play"
    blackout 8
    local back=$EPOCHREALTIME at
    at=$(wc -l <"$work/blackout.host.trace")
    wait_for 30 lines "$work/blackout.host.trace" $((at + 1)) || fail "the game did not go on"
    local again
    again=$(since "$back")
    finish
    # Each side tells the whole silence as it resumes.
    told() { grep -o 'link interrupted, [0-9]* s, resumed' "$work/blackout.$1.err" | grep -o '[0-9]*' | sort -n | tail -n 1; }
    local side
    for side in host join; do
        [[ $(told $side) -ge 7 ]] ||
            fail "the $side did not tell an 8 s silence as it resumed: $(grep resumed "$work/blackout.$side.err" | tr '\n' '|')"
    done
    say "2 blackout of 8 s: $ticks ticks, recordings identical; silence told $(told host) s, play on $again s after the link"
    figure "2 blackout 8 s: silence told" "$(told host) s"
    figure "2 blackout 8 s: play on after the link" "$again s"
}

# 3. Home B's router forgets its flows mid-game: the joiner's packets leave
# from a new public port.
case_newport() {
    forward_a
    host_start pa "$port" "${no_mapping[@]}"
    host_waits
    join_start pb "$inet_a:$port"
    wait_for 30 lines "$work/newport.host.trace" 180 || fail "no 3 s of play"
    public_port() {
        in_ns rb conntrack -L -p udp --orig-src "$lan_b.10" --orig-dst "$inet_a" 2>/dev/null |
            grep -o 'dport=[0-9]*' | sed -n 2p | cut -d= -f2
    }
    local old new
    old=$(public_port)
    new_port rb
    has_public_port() { [[ -n $(public_port) ]]; }
    wait_for 10 has_public_port || true
    new=$(public_port)
    [[ -n $old && -n $new && $old != "$new" ]] || fail "the joiner's public port did not change ($old, then $new)"
    finish
    say "3 new port mid-game ($old, then $new): $ticks ticks, recordings identical"
}

# 4. A joiner facing a closed port gives up.
case_closed() {
    host_start pa "$port" "${no_mapping[@]}"
    host_waits
    join_start pb "$inet_a:$port"
    wait_for 30 ended "$join_pid" || fail "the joiner waits on after 30 s"
    local gave_up status=0
    gave_up=$(since "$join_began")
    wait "$join_pid" || status=$?
    [[ $status -ne 0 ]] || fail "the joiner exited 0"
    stop_host
    grep -q 'no answer from' "$work/closed.join.err" || fail "the joiner did not say it heard no answer"
    if $mapping; then
        grep -q "no answer from $inet_a:$port" "$work/closed.join.err" || fail "the joiner did not name $inet_a:$port"
    fi
    say "4 closed port: the joiner gave up after $gave_up s: $(tail -n 1 "$work/closed.join.err")"
    figure "4 closed port: the joiner gave up after" "$gave_up s"
}

# 5, 6. Home A's router forwards over UPnP only, then NAT-PMP only.
case_mapped() {
    local mode=$1 n said ready
    case $mode in
    upnp) n=5 said=UPnP ready='HTTP listening' ;;
    *) n=6 said=NAT-PMP ready='Listening for NAT-PMP' ;;
    esac
    local leases=$work/miniupnpd-ra/leases
    start_miniupnpd ra "$lan_a" "$mode"
    wait_for 20 grep -q "$ready" "$work/miniupnpd-ra/log" || fail "miniupnpd did not start"
    host_start pa "$port" --stun "$stun_ip"
    await_verdict
    say "$n $said only: the host said after $verdict_after s: ${verdict#poyonpa-sim: }"
    figure "$n $said only: the host's verdict after" "$verdict_after s"
    # A wrong first word: the right one may come late.
    if [[ $verdict != *"players join at"* ]]; then
        said_once
        [[ -z $twice ]] || say "$n $said only: $twice"
    fi
    [[ $verdict == *"players join at $inet_a:"* ]] || fail "the host did not name home A's address"
    [[ $verdict == *"$said"* ]] || fail "the host did not say the router opened the port over $said"
    local address
    address=$(grep -o "players join at $inet_a:[0-9]*" <<<"$verdict" | cut -d' ' -f4)
    grep -q "^UDP:${address#*:}:$lan_a.10:" "$leases" || fail "miniupnpd holds no forward to the host"
    join_start pb "$address"
    finish
    [[ $(forwards_of_a) -eq 0 && ! -s $leases ]] || fail "the router still forwards after the game"
    if [[ $mode == upnp ]]; then
        in_ns pa upnpc -l >"$work/upnpc.txt" 2>&1 || true
        grep -q 'Found valid IGD' "$work/upnpc.txt" || fail "upnpc finds no router after the game"
        ! grep -qE '^ *[0-9]+ +UDP' "$work/upnpc.txt" || fail "upnpc still lists a mapping after the game"
    fi
    say "$n $said only: $ticks ticks, recordings identical, no forward left"
    said_once
    [[ -z $twice ]] || fail "$twice"
}

# 7. Home C behind carrier-grade NAT. Debian 12's miniupnpd (2.3.1) tells
# no shared address and forwards nothing there: nobody outside can join,
# whatever the reason said. A router that tells it: carrier-grade NAT.
case_cgnat_miniupnpd() {
    start_miniupnpd rc "$lan_c" upnp
    wait_for 20 grep -q 'HTTP listening' "$work/miniupnpd-rc/log" || fail "miniupnpd did not start"
    host_start pc "$port" --stun "$stun_ip"
    await_verdict
    said_once
    stop_host
    [[ -z $twice ]] || fail "$twice"
    say "7 carrier-grade NAT, miniupnpd: the host said after $verdict_after s: ${verdict#poyonpa-sim: }"
    figure "7 CGNAT, miniupnpd: the host's verdict after" "$verdict_after s"
    [[ $verdict == *"forwards nothing"* ]] || fail "the host did not say the router forwards nothing"
}
case_cgnat() {
    ip netns exec "${prefix}rc" python3 "$here/plain_igd.py" "$lan_c.1" "$cgnat_c" "$work/igd.leases" \
        >"$work/igd.log" 2>&1 &
    wait_for 20 grep -q 'plain_igd: on' "$work/igd.log" || fail "the plain IGD did not start"
    host_start pc "$port" --stun "$stun_ip"
    await_verdict
    said_once
    say "7 carrier-grade NAT, a router that tells $cgnat_c: the host said after $verdict_after s: ${verdict#poyonpa-sim: }"
    figure "7 CGNAT, router tells: the host's verdict after" "$verdict_after s"
    grep -q "^UDP:$port:$lan_c.10" "$work/igd.leases" || fail "the host asked the router for no forward"
    stop_host
    [[ ! -s $work/igd.leases ]] || fail "the host left its forward behind after SIGTERM"
    [[ $verdict == *"carrier-grade NAT"* ]] || fail "the host did not say carrier-grade NAT"
    [[ $verdict != *"players join at"* ]] || fail "the host named an address to join"
    [[ -z $twice ]] || fail "$twice"
}

# 8. A host in home B, whose router answers no protocol, quits while its
# routers are still asked: it is not held by them.
case_quit() {
    host_start pb "$port"
    host_waits
    local asked=$EPOCHREALTIME
    stop_host
    local quit
    quit=$(since "$asked")
    grep -q 'network game left' "$work/quit.host.err" || fail "the host did not leave as on Quit"
    say "8 quit while the routers are asked: the host ended $quit s after SIGTERM"
    figure "8 quit while the routers are asked: ended after" "$quit s"
}

# Each case in a subshell of its own; what it started ends with it, and
# home A's router forwards nothing by hand after it.
failed=() times=()
# SMALL_INTERNET_CASES="natpmp cgnat" runs only these.
run_case() {
    case_name=$1
    shift
    [[ -z ${SMALL_INTERNET_CASES:-} || " $SMALL_INTERNET_CASES " == *" $case_name "* ]] || return 0
    local status=0
    local began=$EPOCHREALTIME
    set +e
    (
        set -e
        "$@"
    )
    status=$?
    set -e
    times+=("$case_name $(since "$began") s")
    kill_in pa pb pc ra rc
    in_ns ra nft flush chain inet home prerouting
    in_ns ra nft add rule inet home prerouting jump prerouting_miniupnpd
    [[ $status -eq 0 ]] || failed+=("$case_name")
}

build_internet
start_stun
wait_for 20 stun pa || fail "the STUN server does not answer home A"
[[ $(stun pa 40000) == "$inet_a:40000" ]] || fail "home A's router does not masquerade to $inet_a"
[[ $(stun pc 40000) == "$inet_isp:40000" ]] || fail "home C is not masqueraded twice, to $inet_isp"
say "internet up ($((${#netns[@]} - 1)) namespaces), STUN at $stun_ip:3478 answers"

run_case forward case_forward
run_case blackout case_blackout
run_case newport case_newport
run_case closed case_closed
if $mapping; then
    run_case upnp case_mapped upnp
    run_case natpmp case_mapped natpmp
    run_case cgnat-miniupnpd case_cgnat_miniupnpd
    run_case cgnat case_cgnat
    run_case quit case_quit
else
    say "5-7 skipped: this poyonpa-sim has no --no-port-mapping, so it asks no router to forward its port"
fi

say "figures"
[[ ! -f $work/figures ]] || sed 's/^/  /' "$work/figures"
say "each case took: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"
if [[ ${#failed[@]} -gt 0 ]]; then
    say "failed: ${failed[*]}"
    exit 1
fi
