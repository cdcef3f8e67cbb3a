#!/usr/bin/env bash
# Smoke test on a real X server with a real tray: the icon appears in the tray, a click opens
# the panel under it, and a screenshot is kept. Usage: smoke-tray.sh <vespera> <outdir>
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Prints the first line of the window tree that the awk program picks, polling for up to
# $1 tenths of a second.
find_window() {
    local tries=$1 program=$2 found=""
    for _ in $(seq "$tries"); do
        found=$(xwininfo -root -tree 2>/dev/null | awk "$program")
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# Let the server pick a free display number.
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
unset QT_QPA_PLATFORM

trayer --edge top --align right --widthtype request --height 28 --transparent false \
    --tint 0x333333 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)
sleep 1

# A fresh home: first launch, its own settings, nothing of the user's touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$app" >"$out/vespera.log" 2>&1 &
pids+=($!)

icon=$(find_window 100 '/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"Vespera": \("vespera"/ {print $NF; exit}')
if [ -z "$icon" ]; then
    echo "FAIL: no Vespera icon in the tray"; cat "$out/vespera.log"; exit 1
fi
# $icon is +X+Y of the icon on the screen
x=$(echo "$icon" | cut -d+ -f2); y=$(echo "$icon" | cut -d+ -f3)
xdotool mousemove $((x + 11)) $((y + 11)) click 1

panel=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $0; exit}')
import -window root "$out/tray-panel.png" 2>/dev/null || true
if [ -z "$panel" ]; then
    echo "FAIL: the panel did not open"; cat "$out/vespera.log"; exit 1
fi
panelY=$(echo "$panel" | awk '{print $NF}' | cut -d+ -f3)
if [ "$panelY" -lt $((y + 20)) ]; then
    echo "FAIL: the panel opened at y=$panelY, not under the icon at y=$y"; exit 1
fi
# On the simulated Mac its own window shows the backlight.
if ! xwininfo -name "Simulated Mac" >/dev/null 2>&1; then
    echo "FAIL: no Simulated Mac window"; exit 1
fi
echo "OK: icon at +$x+$y, panel at y=$panelY; screenshot $out/tray-panel.png"
