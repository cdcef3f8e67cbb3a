#!/usr/bin/env bash
# A start while the running program is quitting: it comes up on its own, and is still
# running once the one that quit has gone (it does not hand its request to the ending one),
# and it serves the session bus. On a private session bus, offscreen.
#   scripts/quit-then-start.sh path/to/vespera
set -euo pipefail
vespera=$(realpath "$1")
. "$(dirname "$0")/lib/program-test.sh"
start_scratch
start_session_bus
private_runtime_dir
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
on_bus() {
    gdbus introspect --session --dest app.vespera.Vespera --object-path /app/vespera/Vespera |
        grep -q SetLevel
}

"$vespera" --simulated >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
poll 100 "$vespera" --status || fail "the first program did not answer"

kill -TERM "$first"
# Started as soon as the quit has begun, well inside its settling.
for _ in $(seq 1000); do
    grep -q 'Quitting' "$work/first.log" && break
    sleep 0.005
done
grep -q 'Quitting' "$work/first.log" || fail "the first program did not start quitting"
"$vespera" --simulated >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")

wait "$first" || true
poll 50 "$vespera" --status || true
kill -0 "$second" 2>/dev/null || fail "the start during the quit ended (it handed over to the ending program)"
"$vespera" --status >/dev/null 2>&1 || fail "nothing answers after the quit"
poll 50 on_bus || fail "the start during the quit is not on the session bus"
echo "PASS"
