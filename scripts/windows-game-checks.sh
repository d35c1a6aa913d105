# The installed game for Windows, tried under Wine as a player would: sourced
# by scripts/test-windows.sh, which has made the Wine prefix ($WINEPREFIX),
# the scratch folder ($work), the installer ($installer), and the counters
# (pass, fail, check). Keys and clicks go in through the X server (XTEST), as
# from a keyboard; what the game shows is read back from screenshots.

game_dir="$WINEPREFIX/drive_c/Program Files/poyonpa"
game_exe='C:\Program Files\poyonpa\poyonpa.exe'
stand_in='C:\stand-in\MSINFO32.EXE'
layout_width=721 layout_height=490 # the main window's client area
arena_inner="701x429+10+58"        # inside the arena's 2-pixel border
bar_inners=("229x29+82+10" "229x29+450+10")
banner_box="433x129+216+104"       # in the arena's drawing area
japanese=(env LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8)

# A virtual screen of our own with a window manager, for placement and focus
# as on a desktop. No key auto-repeat: a held key is one press, so that the
# same keys give the same ticks on both systems. Wine sees an Xvfb screen as
# 1024 x 768 whatever its size, so that is its size.
start_screen() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    x_pids+=($!)
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$work/display")
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    x_pids+=($!)
    sleep 1
    xset r off
}

# The id of a shown window whose name matches (a regular expression).
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
wait_window() { # name [seconds]
    local id
    for _ in $(seq $((${2:-30} * 10))); do
        id=$(find_window "$1")
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
wait_gone() { # name [seconds]
    for _ in $(seq $((${2:-10} * 10))); do
        [[ -z $(find_window "$1") ]] && return 0
        sleep 0.1
    done
    return 1
}
geometry() { # id: prints "x y width height" of the window itself (its client area)
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
# Where Windows itself has the client area of the window with that caption.
client_area() { "${japanese[@]}" wine build/windows-cross/tests/window_probe.exe "$1" 2>/dev/null | tr -d '\r' || true; }
shot() { import -display "$DISPLAY" -window "$1" "png:$2"; }
crop() { convert "$1" -crop "$2" +repage "png:$3"; } # picture geometry out
shift_down() { # geometry rows: the same box, that many rows lower
    local g=$1
    local size=${g%%+*} rest=${g#*+}
    echo "$size+${rest%%+*}+$((${rest#*+} + $2))"
}
inside_arena() { # geometry in the arena's drawing area, rows above the client: geometry in the window
    local g=$1
    local size=${g%%+*} rest=${g#*+}
    echo "$size+$((${rest%%+*} + 10))+$((${rest#*+} + 58 + $2))"
}
same_pixels() { # a.png a-geometry b.png b-geometry
    crop "$1" "$2" "$work/a.png" && crop "$3" "$4" "$work/b.png" &&
        [[ $(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1) == 0 ]]
}
white_pixels() { # picture geometry: how many pure white pixels
    convert "$1" -crop "$2" +repage -fill black +opaque white -fill white -opaque white \
        -format '%[fx:round(mean*w*h)]' info:
}
differ() { ! same_pixels "$@"; }
masked() { # picture geometry out: the picture with that box blacked out
    local g=$2
    local w=${g%%x*} rest=${g#*x}
    local h=${rest%%+*} xy=${rest#*+}
    local x=${xy%%+*} y=${xy#*+}
    convert "$1" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "png:$3"
}
keys() { xdotool key --delay 150 "$@"; }
hold() { # key seconds
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; sleep 0.3; }

# Starts a game (the command after it) and waits for its main window: sets
# game_pid, game_id, menu_height, game_width and splash_seen (the splash came
# first).
start_game() {
    "$@" >>"$work/game.log" 2>&1 &
    game_pid=$!
    local splash="" id
    for _ in $(seq 600); do
        [[ -z $splash ]] && splash=$(find_window '^Form3$')
        id=$(find_window '^ぽよんぱ’９９$')
        [[ -n $id ]] && break
        sleep 0.1
    done
    splash_seen=$splash game_id=$id menu_height=0 game_width=0
    [[ -n $id ]] || return 0
    sleep 1 # the first paint, and the frame's placement
    local height
    read -r _ _ game_width height < <(geometry "$id")
    menu_height=$((height - layout_height))
}

stop_game() { # quits through the menu, as a player would; the process must end
    activate "$1"
    keys alt+f x
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill "$game_pid" 2>/dev/null
    return 1
}

start_screen

# --- the Linux build, for the reference pictures
start_game env QT_QPA_PLATFORM=xcb build/release/ui/poyonpa
linux_id=$game_id linux_menu=$menu_height
check "Linux build starts on the virtual screen" test -n "$linux_id"
shot "$linux_id" "$work/linux-start.png"
activate "$linux_id"
hold Right 14 # player 2 pushes into the right wall until its power is gone
sleep 1
shot "$linux_id" "$work/linux-end.png"
stop_game "$linux_id" || fail "the Linux build did not quit"

# --- install
status=0
"${japanese[@]}" wine "$installer" /S >"$work/install.log" 2>&1 || status=$?
check "the installer installs silently (status $status)" test "$status" -eq 0 -a -f "$game_dir/poyonpa.exe"
for f in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    SDL2.dll licences/SDL2-LICENSE.txt \
    licences/Qt-NOTICE.txt licences/Qt-LGPL-3.0-only.txt licences/poyonpa-LICENSE.txt Uninstall.exe; do
    [[ -f $game_dir/$f ]] || fail "installed folder lacks $f"
done
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'ぽよんぱ’９９.lnk' | head -n 1)
check "a Start-menu shortcut: ${shortcut#"$WINEPREFIX/"}" test -n "$shortcut"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\poyonpa' >"$work/uninstall-key.txt" 2>&1 || true
check "an entry in Apps & Features with its uninstaller" grep -q 'UninstallString' "$work/uninstall-key.txt"
# Nothing of MinGW's runtime beside the game: it is linked in.
check "no MinGW runtime DLL needed" test -z "$(find "$game_dir" -iname 'lib*.dll')"

# --- the installed game (Wine says which DLLs it loads, for the pads' SDL)
start_game "${japanese[@]}" WINEDEBUG=+loaddll wine "$game_exe"
check "the installed game starts; its main window shows" test -n "$game_id"
check "the installed game opens the SDL2.dll beside it for its pads" \
    grep -Fq 'poyonpa\\SDL2.dll" at' "$work/game.log"
check "the splash shows first" test -n "$splash_seen"
read -r _ _ client_width client_height < <(client_area 'ぽよんぱ’９９')
check "main window client ${client_width:-?} x $((${client_height:-0} - menu_height)) under a menu bar ${menu_height} high" \
    test "${client_width:-0}" -eq "$layout_width" -a "${client_height:-0}" -eq $((layout_height + menu_height)) \
    -a "$game_width" -eq "$layout_width" -a "$menu_height" -ge 15 -a "$menu_height" -le 40
shot "$game_id" "$work/windows-start.png"
check "arena as on Linux" same_pixels "$work/windows-start.png" "$(shift_down "$arena_inner" "$menu_height")" \
    "$work/linux-start.png" "$(shift_down "$arena_inner" "$linux_menu")"
for b in 0 1; do
    check "power bar $b as on Linux" same_pixels "$work/windows-start.png" "$(shift_down "${bar_inners[$b]}" "$menu_height")" \
        "$work/linux-start.png" "$(shift_down "${bar_inners[$b]}" "$linux_menu")"
done

activate "$game_id"
hold Right 0.3
sleep 0.5
shot "$game_id" "$work/windows-right.png"
check "an arrow key pushes player 2" differ "$work/windows-right.png" "$(shift_down "$arena_inner" "$menu_height")" \
    "$work/windows-start.png" "$(shift_down "$arena_inner" "$menu_height")"
keys alt+f s # Restart
sleep 0.5
shot "$game_id" "$work/windows-restart.png"
check "Restart puts both back" same_pixels "$work/windows-restart.png" "$(shift_down "$arena_inner" "$menu_height")" \
    "$work/windows-start.png" "$(shift_down "$arena_inner" "$menu_height")"
hold d 0.3
sleep 0.5
shot "$game_id" "$work/windows-d.png"
check "D pushes player 1" differ "$work/windows-d.png" "$(shift_down "$arena_inner" "$menu_height")" \
    "$work/windows-start.png" "$(shift_down "$arena_inner" "$menu_height")"

keys alt+f s
sleep 0.5
hold Right 14
sleep 1
shot "$game_id" "$work/windows-end.png"
banner=$(inside_arena "$banner_box" "$menu_height")
whites=$(white_pixels "$work/windows-end.png" "$banner")
check "the banner is white at the match's end ($whites white pixels)" test "$whites" -ge 200
masked "$work/windows-end.png" "$banner" "$work/windows-end-masked.png"
masked "$work/linux-end.png" "$(inside_arena "$banner_box" "$linux_menu")" "$work/linux-end-masked.png"
check "the match's end, enlarged winner included, as on Linux (banner aside)" \
    same_pixels "$work/windows-end-masked.png" "$(shift_down "$arena_inner" "$menu_height")" \
    "$work/linux-end-masked.png" "$(shift_down "$arena_inner" "$linux_menu")"
# Kept for a look: the game under Wine mid-match and at the match's end.
cp "$work/windows-right.png" build/windows/under-wine-mid-match.png
cp "$work/windows-end.png" build/windows/under-wine-match-end.png

# About box at its place; System Info: first the message, then a stand-in.
keys alt+h v
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$' 10) || true
check "the About box opens" test -n "$about"
if [[ -n $about ]]; then
    read -r ax ay aw ah < <(client_area 'ﾊﾞｰｼﾞｮﾝ情報')
    check "the About box's client area at 156, 129, 360 x 201 (at $ax, $ay, $aw x $ah)" \
        test "${ax:-0}" -eq 156 -a "${ay:-0}" -eq 129 -a "${aw:-0}" -eq 360 -a "${ah:-0}" -eq 201
    keys alt+s
    message=$(wait_window '^ぽよんぱ$' 10) || true
    check "System Info with nothing registered: the message" test -n "$message"
    [[ -n $message ]] && { activate "$message"; keys Return; wait_gone '^ぽよんぱ$' || fail "the message stays"; }
    mkdir -p "$WINEPREFIX/drive_c/stand-in"
    cp build/windows-cross/tests/sysinfo_stand_in.exe "$WINEPREFIX/drive_c/stand-in/MSINFO32.EXE"
    wine reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /t REG_SZ /d "$stand_in" /f >/dev/null 2>&1
    activate "$about"
    keys alt+s
    for _ in $(seq 100); do [[ -f $WINEPREFIX/drive_c/stand-in/stand_in_started.txt ]] && break; sleep 0.1; done
    check "System Info registered: that program is started" test -f "$WINEPREFIX/drive_c/stand-in/stand_in_started.txt"
    activate "$about"
    keys Escape
    wait_gone '^ﾊﾞｰｼﾞｮﾝ情報$' || fail "the About box stays after Esc"
fi

# The rules window from the keyboard; the level dialog only with the mouse,
# since every key counts as a press of the game and shuts the dialog out.
activate "$game_id"
keys alt+h r
rules=$(wait_window '^ぽよんぱの説明$' 10) || true
check "the rules window opens" test -n "$rules"
[[ -n $rules ]] && { activate "$rules"; xdotool key alt+F4; wait_gone '^ぽよんぱの説明$' || true; }
activate "$game_id"
keys alt+p
sleep 0.5
popup=$(xdotool search --onlyvisible --class poyonpa 2>/dev/null | while read -r w; do
    [[ $w != "$game_id" ]] && echo "$w"; done | tail -n 1 || true)
if [[ -n $popup ]]; then
    read -r px py pw ph < <(geometry "$popup")
    read -r gx gy _ _ < <(geometry "$game_id")
    keys Escape Escape
    keys alt+f s # Restart: no key pressed since, as far as the match knows
    sleep 0.5
    xdotool mousemove "$((px + 8))" "$((gy + menu_height / 2))" click 1
    sleep 0.5
    xdotool mousemove "$((px + pw / 2))" "$((py + ph - 10))" click 1
fi
level=$(wait_window '^レベル$' 10) || true
check "the level dialog opens from the menu with the mouse" test -n "$level"
[[ -n $level ]] && { activate "$level"; keys Escape; wait_gone '^レベル$' || true; }

activate "$game_id"
check "Quit ends the program" stop_game "$game_id"
check "no window of the game left" test -z "$(find_window 'ぽよんぱ|ﾊﾞｰｼﾞｮﾝ情報|レベル')"

# --- uninstall
"${japanese[@]}" wine "$game_dir/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || true
for _ in $(seq 300); do [[ ! -e $game_dir/poyonpa.exe ]] && break; sleep 0.1; done
sleep 1
left=$( (find "$game_dir" -type f 2>/dev/null || true) | wc -l)
check "the uninstaller leaves no file of the game ($left left)" test "$left" -eq 0
