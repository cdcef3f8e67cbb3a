#!/usr/bin/env bash
# The program as a whole under faults, on a private X server: the panel's Quit ends it with
# the settings or the onboarding window open; the relaunch after an update replaces the
# process, and one that cannot start leaves it running without the relaunch marker; each
# termination signal runs the quit sequence and ends the process with nothing left behind;
# a tray that starts later gets the icon; a damaged settings file is moved aside; a full
# settings store leaves the file whole; no display is an error message and a status, not a
# core dump. Prints a line per case. Usage: reliability-process.sh <vespera>
set -uo pipefail
. "$(dirname "$0")/lib/program-test.sh"
start_scratch
# A copy of its own, so the relaunched process is found by its path and a failed relaunch
# can be staged by taking the copy's execute bit away.
mkdir -p "$work/bin"
cp "$1" "$work/bin/vespera"
app="$work/bin/vespera"
# The programs started here are not all in pids: a relaunch starts its own.
cleanup() {
    for p in $(pgrep -f "^$app" 2>/dev/null); do kill "$p" 2>/dev/null; done
    stop_scratch
}
trap cleanup EXIT
failures=0
report() { printf '%-44s %s\n' "$1" "$2"; }
fail() { report "$1" "FAIL: ${2:-}"; failures=$((failures + 1)); }

# No tray yet: one comes up later, in its own case.
start_x_server

# Starts the program in a fresh home with its own temporary folder; waits until it runs.
# The log goes through a pipe, so a file size limit on the program does not silence it.
start() {
    local name=$1
    home="$work/$name"
    mkdir -p "$home/.config/Vespera" "$home/tmp" "$home/runtime"
    chmod 700 "$home/runtime"
    [ -n "${settings:-}" ] && printf '%b' "$settings" >"$home/.config/Vespera/Vespera.json"
    envs=(HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp"
        XDG_RUNTIME_DIR="$home/runtime")
    env "${envs[@]}" bash -c "${limit:-true}; exec \"\$0\"" "$app" > >(cat >"$home/log") 2>&1 &
    pid=$!
    for _ in $(seq 100); do grep -q "simulated Mac\|Simulated" "$home/log" 2>/dev/null && break; sleep 0.1; done
    sleep 1
}
# Waits up to 10 s for the process to end; sets $status to its exit status, or "running".
finish() {
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; status=running; return; fi
    wait "$pid"; status=$?
}

# The panel's window (no tray here) moved clear of the others, and its Quit button pressed.
press_panel_quit() {
    local id geometry
    id=$(xwininfo -root -tree | awk '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $1; exit}')
    [ -z "$id" ] && return 1
    xdotool windowmove "$id" 960 100 windowraise "$id"
    sleep 0.5
    geometry=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
    # The button sits at the footer's trailing end, 36 and 26 points in from the corner.
    xdotool mousemove $((960 + 280 - 36)) $((100 + geometry - 26)) click 1
}
# A key of the simulated Mac's window, at its place in the window (raised, at 0,0).
press_machine_key() {
    local id
    id=$(xwininfo -root -tree | awk '/"Simulated Mac": / {print $1; exit}')
    xdotool windowmove "$id" 0 0 windowraise "$id"
    sleep 0.3
    xdotool mousemove "$1" "$2" click 1
    sleep 0.5
}
quit_steps() { grep -c "Quitting: letting go" "$home/log"; }

case="panel Quit, settings window open, lit"
settings='{"hasCompletedOnboarding": true}' start settingsOpen
env "${envs[@]}" "$app" --level 20 >/dev/null 2>&1
env "${envs[@]}" "$app" --settings >/dev/null 2>&1
sleep 1
if ! xwininfo -name "Vespera Settings" >/dev/null 2>&1; then
    fail "$case" "the settings window did not open"
else
    press_panel_quit
    finish
    if [ "$status" = 0 ] && [ "$(quit_steps)" = 1 ] &&
        sed -n '/Quitting/,$p' "$home/log" | grep -q "suspendIdleDimming(false)"; then
        report "$case" "ended 0, quit steps once, backlight and idle dimming let go"
    else
        fail "$case" "status $status, quit steps $(quit_steps)"
    fi
fi

case="panel Quit, onboarding window open"
settings="" start onboardingOpen
press_panel_quit
finish
if [ "$status" = 0 ] && [ "$(quit_steps)" = 1 ]; then
    report "$case" "ended 0, quit steps once"
else
    fail "$case" "status $status, quit steps $(quit_steps)"
fi

# An update offered and installed at display sleep: the simulated Mac's "Offer update" and
# "Sleep display" keys, then the ten seconds the screen must stay asleep.
install_update() {
    press_machine_key 684 416
    press_machine_key 822 261
    sleep 11
}

case="relaunch after an update"
settings='{"hasCompletedOnboarding": true}' start relaunch
old=$pid
install_update
finish
new=$(pgrep -f "^$app --replace" | head -n1)
if [ "$status" = 0 ] && [ -n "$new" ] && grep -q "Relaunched: letting go" "$home/log" &&
    ! grep -q relaunchedForAutomaticUpdate "$home/.config/Vespera/Vespera.json"; then
    report "$case" "old process ended 0, new one running, marker consumed"
else
    fail "$case" "old status $status, new pid '${new}'"
fi
[ -n "$new" ] && kill "$new"

case="relaunch that cannot start"
settings='{"hasCompletedOnboarding": true}' start relaunchFails
chmod -x "$app"
install_update
if kill -0 "$pid" 2>/dev/null && grep -q "relaunch after the update failed" "$home/log" &&
    ! grep -q relaunchedForAutomaticUpdate "$home/.config/Vespera/Vespera.json"; then
    report "$case" "stays running, failure logged, marker cleared"
else
    fail "$case" "$(tail -n3 "$home/log")"
fi
chmod +x "$app"
kill -TERM "$pid"
finish

case="a tray that starts after the program"
settings='{"hasCompletedOnboarding": true}' start lateTray
start_tray
floating=1
for _ in $(seq 100); do
    floating=$(xwininfo -root -tree | grep -c '"Vespera": ("vespera" "Vespera")  280x')
    [ "$floating" = 0 ] && break
    sleep 0.1
done
# The icon is docked: a window of ours inside trayer's panel.
icon=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"Vespera": \("vespera"/ {print $NF; exit}')
if [ "$floating" = 0 ] && [ -n "$icon" ] && grep -q "A system tray appeared" "$home/log"; then
    report "$case" "icon docked in the tray, floating panel gone"
else
    fail "$case" "icon '$icon', floating windows $floating"
fi
kill -TERM "$pid"
finish
kill "${pids[-1]}" 2>/dev/null

for sig in TERM INT HUP; do
    case="SIG$sig with the simulator window open"
    settings='{"hasCompletedOnboarding": true}' start "sig$sig"
    kill -s "$sig" "$pid"
    finish
    quits=$(grep -c "Quitting: letting go" "$home/log")
    left=$(ls -A "$home/tmp")
    if [ "$status" != 0 ] || [ "$quits" != 1 ] || [ -n "$left" ]; then
        fail "$case" "status $status, quit steps run $quits times, left in tmp: '$left'"
    else
        report "$case" "ended 0, quit steps once, nothing left in TMPDIR"
    fi
done

case="damaged settings (trailing comma)"
settings='{"hasCompletedOnboarding": true, "level": 5,}' start damaged
kill -TERM "$pid"; finish
aside=$(ls "$home/.config/Vespera" | grep -c 'Vespera.json.damaged-')
if [ "$aside" = 1 ] && grep -q "damaged" "$home/log" && [ "$status" = 0 ]; then
    report "$case" "moved aside, logged, defaults used"
else
    fail "$case" "aside=$aside status=$status"
fi

case="full settings store (file size limit)"
settings='{"hasCompletedOnboarding": true, "level": 5}'
limit="trap '' XFSZ; ulimit -f 0" start full
before=$(cat "$home/.config/Vespera/Vespera.json")
kill -TERM "$pid"; finish   # quitting writes level 0
after=$(cat "$home/.config/Vespera/Vespera.json")
unset limit
if [ "$before" = "$after" ] && grep -q "Could not save the settings" "$home/log" && [ "$status" = 0 ]; then
    report "$case" "old file whole, failure logged, ended 0"
else
    fail "$case" "status=$status; file before/after: '$before' / '$after'"
fi
settings=""

# Its own runtime folder: a start must not hand over to a program running elsewhere.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

case="no display at all"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" 2>&1); status=$?
if [ "$status" = 1 ] && echo "$out" | grep -q "DISPLAY"; then
    report "$case" "status 1: $(echo "$out" | head -n1)"
else fail "$case" "status $status: $out"; fi

case="a display that is not there"
out=$(DISPLAY=:987 "$app" 2>&1); status=$?
if [ "$status" = 1 ] && echo "$out" | grep -q "no usable display"; then
    report "$case" "status 1, no core dump"
else fail "$case" "status $status: $out"; fi

exit $((failures > 0))
