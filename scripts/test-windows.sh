#!/usr/bin/env bash
# The Windows stage of the test command. Builds Qt, SDL and the port-mapping
# libraries for Windows once (cached: scripts/build-qt-windows.sh,
# scripts/build-sdl-windows.sh, scripts/build-portmap-windows.sh),
# cross-builds everything with MinGW-w64 and tries it under Wine, in a prefix
# made for this run and removed after it:
#   - the installed folder against packaging/windows/installed-files.txt;
#   - the System Info launcher's table against Wine's real registry;
#   - the state digest, pinned, the same as on this machine;
#   - port mapping: poyonpa-sim.exe hosting, in a network namespace of the
#     check's own whose router never answers, says so within 5 s;
#   - pads: SDL2.dll opened as the game opens it, and SDL's virtual pad
#     pressing player 2's keys;
#   - poyonpa-sim.exe on every golden script (same bytes as the golden trace)
#     and on random scripts (same bytes as this machine's own runner), plus
#     Windows line ends, a 0x1A byte, standard input and a wide file name;
#   - the game's installer, and the installed game itself on a virtual screen
#     with a window manager: its windows, keys, pixels, About box, System Info,
#     level dialog, rules window, Quit, and the uninstaller.
# Expects the native release build (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

seed=${POYONPA_RANDOM_SEED:-8}
random_count=${POYONPA_RANDOM_SCRIPTS:-24}

echo "== Qt for Windows"
POYONPA_QT_WINDOWS=$(scripts/build-qt-windows.sh)
export POYONPA_QT_WINDOWS
echo "== SDL for Windows"
POYONPA_SDL_WINDOWS=$(scripts/build-sdl-windows.sh)
export POYONPA_SDL_WINDOWS
echo "== port mapping for Windows"
POYONPA_PORTMAP_WINDOWS=$(scripts/build-portmap-windows.sh)
export POYONPA_PORTMAP_WINDOWS

echo "== cross-builds"
# The libraries' folder changes with its build script: found anew each run.
port_mapping_cache=(-U 'POYONPA_MINIUPNPC_*' -U 'POYONPA_NATPMP_*')
cmake --preset windows-cross "${port_mapping_cache[@]}" >/dev/null
cmake --build --preset windows-cross -j 2
cmake --preset windows "${port_mapping_cache[@]}" >/dev/null
cmake --build --preset windows -j 2
cmake --build --preset release --target poyonpa poyonpa-sim random_scripts udp_relay >/dev/null
(cd build/windows && cpack -G NSIS64 >cpack.log 2>&1) || { cat build/windows/cpack.log; exit 1; }
installer=$(ls build/windows/installer/poyonpa-*-win64.exe)
echo "installer: $installer ($(stat -c %s "$installer") bytes)"
native_sim=build/release/tools/poyonpa-sim
windows_sim=build/windows-cross/tools/poyonpa-sim.exe

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
x_pids=()
cleanup() {
    # Only this prefix's own wineserver, and this run's own X server.
    [[ -d $WINEPREFIX ]] && wineserver -k 2>/dev/null || true
    for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL $*"; }
check() { # label, then a command that must succeed
    local label=$1
    shift
    if "$@"; then
        pass
        echo "ok   $label"
    else
        fail "$label"
    fi
}

echo "== the Windows folder: every file listed, none empty, nothing more"
# A licence file whose source is missing is skipped by its install rule, so
# only the list notices that it is gone.
folder_files() {
    local folder=$work/folder expected installed
    cmake --install build/windows --prefix "$folder" >"$work/folder-install.log" 2>&1 ||
        { cat "$work/folder-install.log"; return 1; }
    expected=$(grep -v '^#' packaging/windows/installed-files.txt)
    installed=$(cd "$folder" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$installed") || return 1
    local empty
    empty=$(cd "$folder" && find . -type f -empty)
    [[ -z $empty ]] || { echo "empty: $empty"; return 1; }
}
check "installed files as packaging/windows/installed-files.txt lists them" folder_files

echo "== Wine prefix (its first start is the slow part)"
wine_start=$SECONDS
mkdir -p "$WINEPREFIX"
wineserver -p # stays up for every run below, so Wine starts once; cleanup stops it
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
echo "prefix ready in $((SECONDS - wine_start)) s"

echo "== System Info launcher against the real registry"
# A Japanese system's code page, so the cases with Japanese names run too.
status=0
LC_ALL=ja_JP.UTF-8 wine build/windows-cross/tests/test_launcher_windows.exe >"$work/launcher.crlf" 2>&1 || status=$?
tr -d '\r' <"$work/launcher.crlf" >"$work/launcher.txt" # a console program's text mode
cat "$work/launcher.txt"
# Its cases count one by one; its closing line has the figures.
if read -r cases_passed cases_failed < <(tail -n 1 "$work/launcher.txt" |
    sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p') && [[ -n $cases_passed ]]; then
    passed=$((passed + cases_passed))
    failed=$((failed + cases_failed))
fi
[[ $status -eq 0 ]] || fail "launcher test under Wine: status $status"

echo "== the state digest as pinned"
status=0
wine build/windows-cross/tests/test_state_digest.exe >"$work/digest.crlf" 2>&1 || status=$?
tr -d '\r' <"$work/digest.crlf" >"$work/digest.txt"
cat "$work/digest.txt"
if [[ $status -eq 0 ]] && grep -q '^[0-9]* passed, 0 failed$' "$work/digest.txt"; then
    pass
else
    fail "state digest under Wine: status $status"
fi

echo "== port mapping: the Windows runner hosts where no router answers"
# In a network namespace of the check's own: a LAN whose router (a
# documentation address) is not there. Wine's sockets are its server's, so the
# server runs in the namespace too and nothing reaches the machine's own
# network; the stage's own server stops meanwhile (a prefix has one).
router=198.51.100.1 lan_address=198.51.100.2 host_port=27960
offline() { # a command, under Wine in that namespace
    unshare --net sh -c '
        ip link set lo up &&
            ip link add lan0 type veth peer name lan1 && ip link set lan1 up &&
            ip link set lan0 multicast on up && ip addr add "$1/24" dev lan0 &&
            ip route add default via "$0" && wineserver -p && shift && "$@"
        status=$?
        wineserver -k && wineserver -w
        exit $status' "$router" "$lan_address" "$@"
}
mapping_start=$SECONDS
wineserver -k
wineserver -w
# Asked UPnP, then NAT-PMP, the runner says within 5 s of hosting that
# nobody outside can join and what to forward by hand, before it gives up
# waiting for a player 6 s after hosting: both by its own clock, so a loaded
# machine does not move one past the other. The time as seen from here is a
# figure only.
host_verdict() {
    local err=$work/host-verdict.err status=0 hosting="" judged=""
    : >"$err"
    WINEPATH="$POYONPA_QT_WINDOWS/bin" offline timeout 60 wine build/windows/poyonpa-sim.exe --quiet \
        --host "$host_port" --wait 6 tests/network/host_match.sim >/dev/null 2>"$err" &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        [[ -n $hosting ]] || ! grep -q 'waiting for a player' "$err" || hosting=${EPOCHREALTIME/./}
        [[ -n $judged ]] || ! grep -q 'nobody outside can join' "$err" || judged=${EPOCHREALTIME/./}
        sleep 0.1
    done
    wait "$pid" || status=$?
    cat "$err"
    [[ -n $hosting && -n $judged ]] && echo "verdict seen $(((judged - hosting) / 1000)) ms after hosting"
    [[ $status -eq 1 ]] || { echo "status $status"; return 1; }
    diff <(sed 's/ in your router by hand.*//' "$err") - <<EXPECTED
poyonpa-sim: waiting for a player on UDP port $host_port
poyonpa-sim: nobody outside can join: no router answered; forward UDP port $host_port to $lan_address
poyonpa-sim: no player joined in 6 s
EXPECTED
}
check "Windows runner hosting: no router answered, within 5 s" host_verdict
# The small internet's UPnP home with the Windows runner as its host: it
# opens its port through the router, a Linux runner joins from the other
# home, both record the same bytes, and no forward is left.
internet_host() {
    local sim=$PWD/build/release/tools/poyonpa-sim status=0
    [[ -x $sim ]] || { echo "skipped: no Linux runner in build/release to join with"; return 0; }
    SMALL_INTERNET_CASES=upnp SMALL_INTERNET_HOST="$PWD/tests/network/wine_runner.sh $PWD/build/windows/poyonpa-sim.exe" \
        WINEPATH="$POYONPA_QT_WINDOWS/bin" tests/network/small_internet.sh "$sim" "$PWD/tests/network" || status=$?
    [[ $status -ne 77 ]] || return 0
    return "$status"
}
check "Windows runner hosting behind a UPnP router, a Linux runner joining" internet_host
wineserver -p
echo "port mapping checked in $((SECONDS - mapping_start)) s"

echo "== pads: SDL's virtual pad plays player 2"
# Qt's DLLs from Qt's folder, SDL2.dll beside the program as in the game's.
status=0
WINEPATH="$POYONPA_QT_WINDOWS/bin" wine build/windows/test_pads_windows.exe >"$work/pads.crlf" 2>&1 || status=$?
tr -d '\r' <"$work/pads.crlf" >"$work/pads.txt"
cat "$work/pads.txt"
if read -r cases_passed cases_failed < <(tail -n 1 "$work/pads.txt" |
    sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p') && [[ -n $cases_passed ]]; then
    passed=$((passed + cases_passed))
    failed=$((failed + cases_failed))
fi
[[ $status -eq 0 ]] || fail "pads under Wine: status $status"

echo "== poyonpa-sim.exe on the golden scripts"
printf '%-22s %6s  %s\n' script ticks result
for script in tests/golden/*.sim; do
    name=$(basename "$script" .sim)
    status=0
    wine "$windows_sim" "$script" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    ticks=$(($(wc -l <"$work/$name.out") - 1))
    if [[ $status -eq 0 ]] && cmp -s "$work/$name.out" "tests/golden/$name.trace" && [[ ! -s $work/$name.err ]]; then
        pass
        printf '%-22s %6d  identical\n' "$name" "$ticks"
    else
        fail "golden $name: status $status, $(cmp "$work/$name.out" "tests/golden/$name.trace" 2>&1 | head -1)"
    fi
done

echo "== poyonpa-sim.exe on recordings made on Linux: every check holds"
for recording in tests/recordings/*.rec; do
    name=$(basename "$recording")
    status=0
    wine "$windows_sim" --quiet "$recording" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if [[ $status -eq 0 && ! -s $work/$name.err ]]; then
        pass
        printf '%-22s %6s  checks hold\n' "$name" ""
    else
        fail "recording $name: status $status, $(head -c 300 "$work/$name.err")"
    fi
done

echo "== a network game, Linux against Windows, through a relay losing a tenth"
# The Windows runner with Qt Network joins the Linux one's game; both must
# confirm the same ticks and write the same recording.
network_match() {
    WINEPATH="$POYONPA_QT_WINDOWS/bin" tests/network/network_match.sh "$native_sim" "wine build/windows/poyonpa-sim.exe" \
        build/release/tests/udp_relay tests/network
}
check "Linux hosts, Windows joins: same recordings, replayed" network_match

# Same stdout, stderr and exit status from both runners.
compare_runs() { # label, then the runner's arguments; input on stdin
    local label=$1
    shift
    local input=$work/input native_status=0 windows_status=0
    cat >"$input"
    "$native_sim" "$@" <"$input" >"$work/native.out" 2>"$work/native.err" || native_status=$?
    wine "$windows_sim" "$@" <"$input" >"$work/windows.out" 2>"$work/windows.err" || windows_status=$?
    if [[ $native_status -eq $windows_status ]] && cmp -s "$work/native.out" "$work/windows.out" &&
        cmp -s "$work/native.err" "$work/windows.err"; then
        pass
        printf '%-22s %6d  identical (status %d)\n' "$label" "$(($(wc -l <"$work/native.out") - 1))" "$native_status"
    else
        fail "$label: status $native_status here, $windows_status on Windows; $(cmp "$work/native.out" "$work/windows.out" 2>&1 | head -1)"
    fi
}

echo "== random scripts (seed $seed): this machine's runner against poyonpa-sim.exe"
mkdir "$work/random"
build/release/tests/random_scripts "$seed" "$random_count" "$work/random"
printf '%-22s %6s  %s\n' script ticks result
for script in "$work"/random/*.sim; do
    compare_runs "$(basename "$script" .sim)" "$script" </dev/null
done

echo "== input and output as bytes"
sed 's/$/\r/' tests/golden/two_player_match.sim >"$work/crlf.sim"
compare_runs "CRLF script" "$work/crlf.sim" </dev/null
if cmp -s "$work/windows.out" tests/golden/two_player_match.trace; then pass; else fail "CRLF script differs from the golden trace"; fi
printf 'tick 2\n\x1a\ntick 3\n' >"$work/eof.sim"
compare_runs "0x1A on stdin" <"$work/eof.sim"
compare_runs "0x1A in a file" "$work/eof.sim" </dev/null
compare_runs "script on stdin" <tests/golden/restart_mid_match.sim
compare_runs "quiet on stdin" --quiet <tests/golden/one_player_level2.sim
for recording in tests/recordings/*.rec; do
    compare_runs "$(basename "$recording") traced" "$recording" </dev/null
done
# Outside every ANSI code page at once: kana and Greek together.
wide="$work/ぽよんぱ αβγ.sim"
cp tests/golden/secret_faces.sim "$wide"
status=0
wine "$windows_sim" "$wide" >"$work/wide.out" 2>"$work/wide.err" || status=$?
if [[ $status -eq 0 ]] && cmp -s "$work/wide.out" tests/golden/secret_faces.trace; then
    pass
    echo "wide file name          opens, golden trace identical"
else
    fail "wide file name: status $status: $(cat "$work/wide.err")"
fi

echo "== the game for Windows, installed and played on a virtual screen"
# shellcheck source=windows-game-checks.sh
source scripts/windows-game-checks.sh

echo "windows stage: $((SECONDS - started)) s"
echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
