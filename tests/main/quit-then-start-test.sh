#!/usr/bin/env bash
# A start while the running program is quitting: it comes up on its own, and is still
# running once the one that quit has gone (it does not hand its request to the ending one),
# and it serves the session bus. On a private session bus, offscreen.
#   tests/main/quit-then-start-test.sh path/to/vespera
set -euo pipefail
vespera=$(realpath "$1")

if [ -z "${VESPERA_QUIT_TEST_INNER:-}" ]; then
    exec env VESPERA_QUIT_TEST_INNER=1 dbus-run-session -- "$0" "$@"
fi

scratch=$(mktemp -d)
mkdir -m 0700 "$scratch/runtime"
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen
first=
second=
cleanup() {
    for pid in $first $second; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$vespera" --simulated >"$scratch/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do
    "$vespera" --status >/dev/null 2>&1 && break
    sleep 0.1
done
"$vespera" --status >/dev/null 2>&1 || fail "the first program did not answer"

kill -TERM "$first"
# Started as soon as the quit has begun, well inside its settling.
for _ in $(seq 1000); do
    grep -q 'Quitting' "$scratch/first.log" && break
    sleep 0.005
done
grep -q 'Quitting' "$scratch/first.log" || fail "the first program did not start quitting"
"$vespera" --simulated >"$scratch/second.log" 2>&1 &
second=$!

wait "$first" || true
first=
for _ in $(seq 50); do
    "$vespera" --status >/dev/null 2>&1 && break
    sleep 0.1
done
kill -0 "$second" 2>/dev/null || fail "the start during the quit ended (it handed over to the ending program)"
"$vespera" --status >/dev/null 2>&1 || fail "nothing answers after the quit"
for _ in $(seq 50); do
    gdbus introspect --session --dest app.vespera.Vespera --object-path /app/vespera/Vespera \
        2>/dev/null | grep -q SetLevel && break
    sleep 0.1
done
gdbus introspect --session --dest app.vespera.Vespera --object-path /app/vespera/Vespera \
    2>/dev/null | grep -q SetLevel || fail "the start during the quit is not on the session bus"
echo "PASS"
