#!/usr/bin/env bash
# The real program on a real keyboard-backlight stack: vespera under Xvfb with trayer as the
# tray host, against the real upowerd serving a fake LED that umockdev makes, on a private
# system bus. Clicks the tray icon, presses Brighter and waits for the LED's brightness file
# to change; quits, starts again and checks that a normal launch leaves the LED as it is.
# umockdev's attribute files are not truncated when written ("0" over "31" reads "01"), so
# the LED given should count to 9 at most: every value is then one whole digit.
# Usage: e2e-linux-backlight.sh <vespera> <outdir> <umockdev device file>
set -euo pipefail
app=$1
out=$2
device=$3
. "$(dirname "$0")/lib/program-test.sh"
require_programs "the end-to-end backlight test" dbus-daemon gdbus umockdev-run \
    /usr/libexec/upowerd Xvfb trayer xdotool xwininfo
mkdir -p "$out"
start_scratch

fail() {
    echo "FAIL: $*"
    import -window root "$out/e2e-failure.png" 2>/dev/null || true
    for f in "$out"/vespera*.log; do echo "== $f"; cat "$f"; done
    exit 1
}

# The private system bus.
start_bus system
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/system.address")
export DBUS_SYSTEM_BUS_ADDRESS

# The real upowerd on the fake LED; the LED starts dark.
start_upowerd "$device"
brightness() { tr -d '[:space:]' <"$led"; }

start_desktop

# A fresh home: its own settings, nothing of the user's touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

start_vespera() {
    "$app" >"$out/vespera-$1.log" 2>&1 &
    vespera=$!
    pids+=($vespera)
    icon=$(tray_icon_place 10)
    [ -n "$icon" ] || fail "no Vespera icon in the tray"
    x=$(echo "$icon" | cut -d+ -f2)
    y=$(echo "$icon" | cut -d+ -f3)
}
open_panel() {
    xdotool mousemove $((x + 11)) $((y + 11)) click 1
    read_panel
}
read_panel() {
    # "280xH+x+y +X+Y": the panel's size, and its place on the screen. A window may be mapped
    # before it is moved under the icon: the place counts once it holds still there.
    local program='/"Vespera": \("vespera" "Vespera"\)  280x/ {print $(NF-1), $NF; exit}'
    local previous=""
    panel=""
    for _ in $(seq 50); do
        panel=$(xwininfo -root -tree 2>/dev/null | awk "$program")
        if [ -n "$panel" ] && [ "$panel" = "$previous" ]; then
            py=$(echo "$panel" | cut -d' ' -f2 | cut -d+ -f3)
            [ "$py" -ge $((y + 20)) ] && break
        fi
        previous=$panel
        sleep 0.1
    done
    [ -n "$panel" ] || fail "the panel did not open"
    ph=$(echo "$panel" | cut -d' ' -f1 | cut -dx -f2 | cut -d+ -f1)
    px=$(echo "$panel" | cut -d' ' -f2 | cut -d+ -f2)
    py=$(echo "$panel" | cut -d' ' -f2 | cut -d+ -f3)
    [ "$py" -ge $((y + 20)) ] || fail "the panel did not settle under the icon (at $panel)"
}
# The panel's buttons, as offsets from its corner (280 logical pixels wide, scale 1): Brighter
# is the last of the three step buttons under the slider, Quit the last button of the footer.
# The pointer rests on a button a moment before the click: a popup just shown may still be
# taking its pointer grab.
press_brighter() {
    xdotool mousemove $((px + 203)) $((py + 157)) sleep 0.2 click 1
}
# Presses Brighter until the LED leaves $1. Under Xvfb with no window manager, a click on a
# popup just shown is now and then not delivered (seen about once in fifteen runs under
# load); that is said, and the button pressed once more.
brighter_from() {
    press_brighter
    if ! poll 15 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" != $1 ]"; then
        echo "note: a click on the panel was not taken; pressing Brighter again"
        press_brighter
    fi
}
quit_vespera() {
    # The panel's height follows what it shows: find the footer afresh.
    read_panel
    xdotool mousemove $((px + 244)) $((py + ph - 26)) sleep 0.2 click 1
    poll 50 sh -c "! kill -0 $vespera" || fail "vespera did not quit from the panel's Quit button"
}

start_vespera first
if xwininfo -name "Simulated Mac" >/dev/null 2>&1; then
    fail "the simulated Mac was chosen although upowerd serves a keyboard backlight"
fi
open_panel
[ "$(brightness)" = 0 ] || fail "opening the panel changed the LED to $(brightness)"
brighter_from 0
poll 30 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" != 0 ]" || fail "Brighter did not light the LED"
lit=$(brightness)
echo "Brighter: the LED went from 0 to $lit"
# Four more presses, each to the next level that changes the light, so that quitting has a
# fade of several steps to finish.
for _ in 1 2 3 4; do
    before=$(brightness)
    brighter_from "$before"
    poll 30 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" != $before ]" ||
        fail "Brighter did not change the LED from $before"
done
poll 10 false || true
bright=$(brightness)
import -window root "$out/e2e-panel.png" 2>/dev/null || true
[ "$bright" -ge 4 ] || fail "four more presses left the LED at $bright"
echo "Four more: the LED shows $bright"
# The keys change the LED behind the program's back (sysfs, no signal) while the panel is
# closed: opening it shows that level, and Brighter goes on from there, not from 5.
xdotool key Escape
poll 30 sh -c '! xwininfo -root -tree | grep -q "\"Vespera\": (\"vespera\" \"Vespera\")  280x"' ||
    fail "the panel did not close"
printf '8\n' >"$led"
open_panel
brighter_from 8
poll 30 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" = 9 ]" ||
    fail "after the keys set 8, Brighter left the LED at $(brightness), not 9"
echo "Keys set 8; Brighter went on to 9"
# A shortcut's command, handed to the running program, steps to the next level that changes
# the light: 9 of 9 is level 26; levels 25 and 24 both show 8, level 23 shows 7.
for expected in 8 7; do
    "$app" --dimmer >"$out/vespera-command.log" 2>&1 || fail "vespera --dimmer failed"
    poll 30 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" = $expected ]" ||
        fail "vespera --dimmer left the LED at $(brightness), not $expected"
done
echo "vespera --dimmer twice: 8, then 7"
quit_vespera
after_quit=$(brightness)
# Quitting turns the backlight off.
[ "$after_quit" = 0 ] || fail "after Quit the LED still shows $after_quit"

# A normal launch does not touch the backlight: the LED keeps what the last run left.
start_vespera second
open_panel
sleep 0.5
[ "$(brightness)" = "$after_quit" ] || fail "the next start changed the LED from $after_quit to $(brightness)"
quit_vespera
# Lit before the program starts (the keys before login, an instance that was killed): the
# start leaves it lit, and its level is the one shown, so Brighter goes on from it (5 is
# level 19, the next level that changes the light shows 6) instead of lighting level 1.
printf '5\n' >"$led"
start_vespera third
open_panel
sleep 0.5
[ "$(brightness)" = 5 ] || fail "a start with the LED lit changed it from 5 to $(brightness)"
brighter_from 5
poll 30 sh -c "[ \"\$(tr -d '[:space:]' <'$led')\" = 6 ]" ||
    fail "with the LED lit at 5 before start, Brighter left it at $(brightness), not 6"
quit_vespera
echo "OK: Brighter lit the LED ($lit, then $bright); keys and commands followed; Quit left it dark; the next start left it so; a start with it lit took its level"
