#!/usr/bin/env bash
# The program as a whole under faults, on a private X server: each termination signal runs
# the quit sequence and ends the process with nothing left behind; a damaged settings file
# is moved aside; a full settings store leaves the file whole; no display is an error
# message and a status, not a core dump. Usage: reliability-process.sh <vespera>
set -uo pipefail
app=$1
work=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
report() { printf '%-44s %s\n' "$1" "$2"; }
fail() { report "$1" "FAIL: $2"; failures=$((failures + 1)); }

exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Starts the program in a fresh home with its own temporary folder; waits until it runs.
# The log goes through a pipe, so a file size limit on the program does not silence it.
start() {
    local name=$1
    home="$work/$name"
    mkdir -p "$home/.config/Vespera" "$home/tmp" "$home/runtime"
    chmod 700 "$home/runtime"
    [ -n "${settings:-}" ] && printf '%b' "$settings" >"$home/.config/Vespera/Vespera.json"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" \
        bash -c "${limit:-true}; exec \"\$0\"" "$app" > >(cat >"$home/log") 2>&1 &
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
