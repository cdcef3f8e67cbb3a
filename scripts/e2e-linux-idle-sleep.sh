#!/usr/bin/env bash
# The real program on a real Linux stack, for inactivity and sleep: vespera under Xvfb with
# trayer, the real upowerd on a fake LED (umockdev), logind mocked by python-dbusmock on the
# same private system bus, and a private session bus. Lights a level from the panel, waits
# through the inactivity timeout (the LED goes to 0), presses a key (the level comes back),
# then sends PrepareForSleep(true) (the LED goes to 0 and the delay lock is released) and
# PrepareForSleep(false) (the level comes back, a new lock is taken).
# Prints the time from the keystroke to the first brightness write, and the program's
# main-loop wake-ups per second while dark.
# Usage: e2e-linux-idle-sleep.sh <vespera> <outdir> <umockdev device file>
set -euo pipefail
app=$1
out=$2
device=$3
timeout_s=3
. "$(dirname "$0")/lib/program-test.sh"
require_programs "the end-to-end inactivity and sleep test" dbus-daemon dbus-monitor gdbus \
    umockdev-run /usr/libexec/upowerd Xvfb trayer xdotool xwininfo
if ! /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
    echo "SKIP: the end-to-end inactivity and sleep test needs python3-dbusmock"
    exit 77
fi
mkdir -p "$out"
start_scratch

fail() {
    echo "FAIL: $*"
    import -window root "$out/e2e-idle-failure.png" 2>/dev/null || true
    echo "== vespera log"
    cat "$out/vespera-idle.log" 2>/dev/null || true
    exit 1
}


start_bus system
start_bus session
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/system.address")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session.address")
export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS

# logind, mocked.
start_logind_mock
inhibitors() { login1 -m org.freedesktop.login1.Manager.ListInhibitors; }
locks_are() { [ "$(inhibitors | grep -o Vespera | wc -l)" = "$1" ]; }
prepare_for_sleep() {
    login1 -m org.freedesktop.DBus.Mock.EmitSignal org.freedesktop.login1.Manager \
        PrepareForSleep b "[<$1>]" >/dev/null
}

# The real upowerd on the fake LED; the LED starts dark.
start_upowerd "$device"
brightness() { tr -d '[:space:]' <"$led"; }
led_is() { [ "$(brightness)" = "$1" ]; }
led_is_not() { [ "$(brightness)" != "$1" ]; }

# Every SetBrightness the program sends, with the bus's time stamp.
dbus-monitor --system "type='method_call',interface='org.freedesktop.UPower.KbdBacklight',member='SetBrightness'" \
    >"$work/writes.log" 2>&1 &
pids+=($!)

start_desktop

# A fresh home with a short inactivity timeout of the user's own; onboarding done, so no
# window animates.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Vespera"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
printf '{"idleOffTimeout": %s, "hasCompletedOnboarding": true}\n' "$timeout_s" \
    >"$XDG_CONFIG_HOME/Vespera/Vespera.json"

QT_LOGGING_RULES="com.vesp.*=true" "$app" >"$out/vespera-idle.log" 2>&1 &
vespera=$!
pids+=($vespera)
icon=$(tray_icon_place 10)
[ -n "$icon" ] || fail "no Vespera icon in the tray"
x=$(echo "$icon" | cut -d+ -f2)
y=$(echo "$icon" | cut -d+ -f3)
xdotool mousemove $((x + 11)) $((y + 11)) click 1
panel=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $(NF-1), $NF; exit}')
[ -n "$panel" ] || fail "the panel did not open"
px=$(echo "$panel" | cut -d' ' -f2 | cut -d+ -f2)
py=$(echo "$panel" | cut -d' ' -f2 | cut -d+ -f3)
# Brighter: the last of the three step buttons under the slider.
xdotool mousemove $((px + 203)) $((py + 157)) click 1
poll 30 led_is_not 0 || fail "Brighter did not light the LED"
# The fade in has ended when the value stays put.
steady() {
    local before
    for _ in $(seq 30); do
        before=$(brightness)
        sleep 0.3
        [ "$(brightness)" = "$before" ] && return 0
    done
    return 1
}
steady || fail "the LED never settled"
lit=$(brightness)
echo "lit: the LED shows $lit"
poll 30 locks_are 1 ||
    fail "no sleep delay lock while lit: $(inhibitors)"
# Close the panel with Escape, then no input at all.
xdotool key Escape

# No input for the timeout: dark.
poll $(((timeout_s + 5) * 10)) led_is 0 || fail "no input for ${timeout_s} s, but the LED shows $(brightness)"
echo "idle: the LED went to 0 after the ${timeout_s} s timeout"

# Wake-ups of the whole program while dark (every thread's poll returns).
sleep 0.5
if [ -n "${E2E_TRACE_DARK:-}" ]; then
    import -window root "$out/e2e-dark.png" 2>/dev/null || true
    timeout 2 strace -f -tt -e trace=poll,ppoll,epoll_wait,select,pselect6,futex -p "$vespera" \
        >"$out/dark-trace.log" 2>&1 || true
fi
if command -v strace >/dev/null; then
    timeout -s INT 5 strace -f -qq -c -e trace=poll,ppoll,epoll_wait,select,pselect6,futex,nanosleep,clock_nanosleep \
        -o "$work/dark-calls.txt" -p "$vespera" >/dev/null 2>&1 || true
    # strace -c writes a total line only when there was a call.
    wakeups=$(awk '/total/ {print $(NF-1)}' "$work/dark-calls.txt" 2>/dev/null)
    echo "dark: ${wakeups:-0} waits or wake-ups in 5 s, all threads of the program"
fi

# A keystroke: the level comes back; the time from the key to the first write.
writes_before=$(grep -c '^method call' "$work/writes.log" || true)
key_at=$(date +%s.%N)
xdotool key shift
poll 30 led_is "$lit" || fail "a keystroke did not bring the level back (LED $(brightness))"
first_write=$(grep '^method call' "$work/writes.log" | sed -n "$((writes_before + 1))p" |
    sed -E 's/.*time=([0-9.]+).*/\1/')
latency=$(awk -v a="$key_at" -v b="$first_write" 'BEGIN {printf "%.1f", (b - a) * 1000}')
echo "wake: the level came back; keystroke to first brightness write: ${latency} ms"

# Sleep: dark, and the lock released; wake: the level again and a new lock.
prepare_for_sleep true
poll 30 led_is 0 || fail "PrepareForSleep(true) left the LED at $(brightness)"
poll 30 locks_are 0 ||
    fail "the delay lock is still held after going dark: $(inhibitors)"
echo "sleep: the LED went to 0 and the lock was released"
prepare_for_sleep false
poll 50 led_is "$lit" || fail "after wake the LED shows $(brightness), not $lit"
poll 30 locks_are 1 ||
    fail "no new lock after wake: $(inhibitors)"
echo "wake from sleep: the level is back ($lit) and a new lock is held"

# A storm of sleeps and wakes, the last a sleep that lands during the wake's fade in.
for _ in 1 2 3 4 5; do
    prepare_for_sleep true
    prepare_for_sleep false
done
sleep 1.1
prepare_for_sleep true
poll 30 led_is 0 || fail "after the storm ending in sleep the LED shows $(brightness)"
poll 30 locks_are 0 ||
    fail "the delay lock is held after the storm ended in sleep: $(inhibitors)"
sleep 1.5
led_is 0 || fail "a wake queued before the last sleep lit the LED ($(brightness))"
prepare_for_sleep false
poll 50 led_is "$lit" || fail "after the storm's wake the LED shows $(brightness), not $lit"
poll 30 locks_are 1 || fail "after the storm the delay locks are: $(inhibitors)"
sleep 0.5
locks_are 1 || fail "after the storm the delay locks are: $(inhibitors)"
echo "storm: ended dark with no lock after a sleep, lit with one lock after the wake"
echo "OK"
