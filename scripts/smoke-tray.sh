#!/usr/bin/env bash
# Smoke test on a real X server with a real tray: the icon appears in the tray, the onboarding
# opens on top of the simulated Mac, a keyboard-only walk goes through the onboarding, the
# panel and the settings window and really changes settings, a click opens the panel under
# the icon, and screenshots are kept. Usage: smoke-tray.sh <vespera> <outdir>
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/lib/program-test.sh"
start_scratch

fail() {
    echo "FAIL: $*"
    exit 1
}

start_desktop

# A fresh home: first launch, its own settings, nothing of the user's touched.
# A runtime folder of its own too: the program runs once per user, and another copy started
# elsewhere must not take this start over.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The simulated Mac whatever this machine has: the test checks its window, and a real
# backlight is not the test's to change.
"$app" --simulated >"$out/vespera.log" 2>&1 &
pids+=($!)

# Gives the keyboard to window $1 and waits until the server says it has it.
focus_window() {
    for _ in $(seq 30); do
        xdotool windowfocus "$1" 2>/dev/null || true
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ] && return 0
        sleep 0.1
    done
    echo "FAIL: window $1 never got the keyboard"; exit 1
}

settings_file="$XDG_CONFIG_HOME/Vespera/Vespera.json"
# Polls for up to $2 tenths of a second until the settings file holds the text $1.
wait_for_setting() {
    for _ in $(seq "$2"); do
        grep -qF "$1" "$settings_file" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: the settings file never held '$1'"; cat "$settings_file" 2>/dev/null; exit 1
}

icon=$(tray_icon_place 10)
if [ -z "$icon" ]; then
    echo "FAIL: no Vespera icon in the tray"; cat "$out/vespera.log"; exit 1
fi
# $icon is +X+Y of the icon on the screen
x=$(echo "$icon" | cut -d+ -f2); y=$(echo "$icon" | cut -d+ -f3)

# First launch: the onboarding, shown last, lies above the simulated Mac's window
# (xwininfo lists the root's children top to bottom).
splash=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  (480x600|556x676)/ {print $1; exit}')
if [ -z "$splash" ]; then
    echo "FAIL: no onboarding window"; cat "$out/vespera.log"; exit 1
fi
order=$(xwininfo -root -children | awk '/"Simulated Mac"/ {print "simulator"} /"Vespera": \("vespera" "Vespera"\)  (480x600|556x676)/ {print "onboarding"}' | tr '\n' ' ')
if [ "$order" != "onboarding simulator " ]; then
    echo "FAIL: windows from top to bottom: $order"; exit 1
fi

# The onboarding by keyboard: Return continues; on the second page Shift+Tab reaches the
# "Install updates automatically" switch from "Get Started", Space turns it off, Return
# gets started.
focus_window "$splash"
sleep 0.8
import -window root "$out/onboarding-first.png" 2>/dev/null || true
xdotool key Return
sleep 1.5
xdotool key shift+Tab
sleep 0.2
xdotool key space
wait_for_setting '"VUAutomaticallyUpdate": false' 30
import -window root "$out/onboarding-second.png" 2>/dev/null || true
xdotool key Return
wait_for_setting '"hasCompletedOnboarding": true' 30
sleep 1

xdotool mousemove $((x + 11)) $((y + 11)) click 1

panel=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $0; exit}')
import -window root "$out/tray-panel.png" 2>/dev/null || true
if [ -z "$panel" ]; then
    echo "FAIL: the panel did not open"; cat "$out/vespera.log"; exit 1
fi
panelY=$(echo "$panel" | awk '{print $NF}' | cut -d+ -f3)
# The icon stands out on the tray: its darkest and lightest pixels differ by far more than
# a white glyph on a light tray would (0.08 on trayer's default grey).
spread=$(convert "$out/tray-panel.png" -crop "22x22+$x+$y" -colorspace Gray \
    -format '%[fx:maxima-minima]' info: 2>/dev/null || echo 0)
if ! awk -v s="$spread" 'BEGIN { exit !(s >= 0.4) }'; then
    echo "FAIL: the tray icon hardly stands out from the tray (grey spread $spread)"; exit 1
fi
if [ "$panelY" -lt $((y + 20)) ]; then
    echo "FAIL: the panel opened at y=$panelY, not under the icon at y=$y"; exit 1
fi
# On the simulated Mac its own window shows the backlight.
if ! xwininfo -name "Simulated Mac" >/dev/null 2>&1; then
    echo "FAIL: no Simulated Mac window"; exit 1
fi

# The panel by keyboard: Shift+Tab from the first control wraps to "Quit", once more to the
# gear; Space opens the settings window.
xdotool key shift+Tab shift+Tab
sleep 0.2
import -window root "$out/panel-focus.png" 2>/dev/null || true
xdotool key space
settings=$(find_window 50 '/"Vespera Settings": \("vespera"/ {print $1; exit}')
if [ -z "$settings" ]; then
    echo "FAIL: the gear did not open the settings window by keyboard"; exit 1
fi
# The settings window by keyboard: its first key has the focus; three Tabs reach "5 s"
# (launch at login, automatic updates, System, 5 s); Space chooses it; Escape closes.
# The panel closes as the settings window comes up, and gives the keyboard back.
for _ in $(seq 30); do
    xwininfo -root -tree | grep -q '"Vespera": ("vespera" "Vespera")  280x' || break
    sleep 0.1
done
focus_window "$settings"
sleep 0.5
xdotool key Tab Tab Tab
sleep 0.2
import -window root "$out/settings-focus.png" 2>/dev/null || true
xdotool key space
wait_for_setting '"idleOffTimeout": 5' 30
xdotool key Escape
for _ in $(seq 30); do
    xwininfo -root -tree | grep -q '"Vespera Settings"' || break
    sleep 0.1
done
if xwininfo -root -tree | grep '"Vespera Settings"' | grep -qv '1x1'; then
    if xwininfo -name "Vespera Settings" 2>/dev/null | grep -q "IsViewable"; then
        echo "FAIL: Escape left the settings window open"; exit 1
    fi
fi
echo "OK: icon at +$x+$y, panel at y=$panelY; keyboard walk changed the settings;" \
    "screenshots in $out"
