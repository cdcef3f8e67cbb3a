#!/usr/bin/env bash
# Fresh starts back to back, one click each: every start opens its panel at the first click
# on its tray icon, found where trayer lays it out. A start that takes no click on its icon
# is a fault whether the program or the way it is driven is to blame: the benchmark and the
# other whole-program scripts find the icon and click it as this script does.
# VESPERA_STARTS sets how many starts (12 by default). Prints a line per start that fails.
# Usage: tray-click-starts.sh <vespera>
set -euo pipefail
app=$(realpath "$1")
starts=${VESPERA_STARTS:-12}
. "$(dirname "$0")/lib/program-test.sh"
start_scratch

fail() {
    echo "FAIL: $*"
    exit 1
}

require_programs "the tray click test" Xvfb trayer xdotool xwininfo
start_desktop
start_session_bus
private_runtime_dir

panel_program='/"Vespera": \("vespera" "Vespera"\)  280x/ {print $(NF-1); exit}'
missed=0
for start in $(seq "$starts"); do
    home="$work/home-$start"
    mkdir -p "$home/.config/Vespera"
    echo '{ "hasCompletedOnboarding": true, "autoUpdateChoiceMade": true }' \
        >"$home/.config/Vespera/Vespera.json"
    # The simulated Mac whatever this machine has: no real backlight is the test's to change.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" --simulated >"$work/vespera.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    icon=$(tray_icon_place 10) || fail "start $start: no Vespera icon in the tray"
    x=$(echo "$icon" | cut -d+ -f2)
    y=$(echo "$icon" | cut -d+ -f3)
    xdotool mousemove $((x + 11)) $((y + 11)) click 1
    if [ -z "$(find_window 50 "$panel_program")" ]; then
        echo "start $start: the click on the icon at $icon opened no panel"
        missed=$((missed + 1))
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The pointer leaves the icon, so the next start's click is a move and a press of its own.
    xdotool mousemove 0 500
done
echo "$missed of $starts starts took no click on their tray icon"
[ "$missed" = 0 ] || exit 1
