#!/usr/bin/env bash
# The game on X screens of a few sizes, under a window manager (openbox):
# it opens at the largest zoom that fits, up to the one in its settings file,
# with its frame inside the screen's available area, and says in one line on
# the error output when it took less. Without a settings file it opens at 1×
# and says nothing. Exit 77 (skipped) without Xvfb, openbox or the X tools.
#   zoom_on_screens.sh path/to/poyonpa
set -euo pipefail
game=$1
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
# The last started goes first: the game before its X server.
stopAll() {
    local n
    for ((n = ${#pids[@]} - 1; n >= 0; n--)); do
        kill "${pids[n]}" 2>/dev/null || true
        wait "${pids[n]}" 2>/dev/null || true
    done
    pids=()
}
trap 'stopAll; rm -rf "$work"' EXIT
failed=0

# Waits up to 90 s (a loaded machine, a sanitizer build) for a command to succeed.
waitFor() {
    for _ in $(seq 900); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The numbers of an X property, the first four (the work area has one set
# of four for each desktop).
numbers() { sed -n 's/.*= *//p' | tr -d ',' | cut -d ' ' -f 1-4; }
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# screen (WxH), zoom in the settings file (none: no file), zoom expected
check() {
    local screen=$1 wanted=$2 expected=$3 row="$1, zoom $2"
    local home=$work/$screen-$wanted
    mkdir -p "$home/config/poyonpa"
    [[ $wanted == none ]] || printf '[window]\nzoom=%s\n' "$wanted" >"$home/config/poyonpa/controls.ini"

    Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" 3>"$home/display" 2>"$home/xvfb.log" &
    pids+=($!)
    waitFor test -s "$home/display" || { echo "$row: Xvfb did not start"; failed=1; stopAll; return; }
    export DISPLAY=:$(head -n 1 "$home/display")
    openbox --sm-disable >"$home/openbox.log" 2>&1 &
    pids+=($!)
    waitFor xprop -root _NET_WORKAREA || { echo "$row: openbox did not start"; failed=1; stopAll; return; }

    XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=xcb "$game" >/dev/null 2>"$home/err" &
    pids+=($!)
    # The main window, once the splash is gone and its frame is placed.
    local window=
    findMain() {
        window=$(xdotool search --onlyvisible --name 'ぽよんぱ' | head -n 1)
        [[ -n $window ]] && xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='
    }
    if ! waitFor findMain; then
        echo "$row: no main window"; cat "$home/err"; failed=1; stopAll; return
    fi
    sleep 0.5 # the window is centred again once its frame is known
    local info x y width height left right top bottom ax ay aw ah
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | numbers)
    read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | numbers)
    stopAll

    local frame="$((x - left)),$((y - top)) $((width + left + right))x$((height + top + bottom))"
    echo "$row: window ${width}x${height}, frame $frame, available $ax,$ay ${aw}x${ah}"
    if ((width != 721 * expected)); then
        echo "  FAIL: opened at ${width} pixels wide, not at ${expected}× ($((721 * expected)))"; failed=1
    fi
    if ((x - left < ax || y - top < ay || x + width + right > ax + aw || y + height + bottom > ay + ah)); then
        echo "  FAIL: the frame is not inside the available area"; failed=1
    fi
    local said
    said=$(cat "$home/err")
    if [[ $wanted != none && $expected -lt $wanted ]]; then
        local line="poyonpa: zoom ${wanted}× does not fit the screen (${aw} × ${ah} free); using ${expected}×"
        [[ $said == "$line" ]] || { echo "  FAIL: error output '$said', not '$line'"; failed=1; }
    elif [[ -n $said ]]; then
        echo "  FAIL: error output '$said', not nothing"; failed=1
    fi
}

check 800x600 3 1
check 1280x1024 3 1
check 1920x1080 3 2
check 2560x1600 3 3
check 3840x2160 2 2
check 1920x1080 none 1
exit $failed
