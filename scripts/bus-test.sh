#!/usr/bin/env bash
# The running program driven from outside, as shortcuts and scripts do: over its session-bus
# interface (gdbus) and its command line, on a private session bus, offscreen.
#   scripts/bus-test.sh path/to/vespera
set -euo pipefail
vespera=$(realpath "$1")

if [ -z "${VESPERA_BUS_TEST_INNER:-}" ]; then
    exec env VESPERA_BUS_TEST_INNER=1 dbus-run-session -- "$0" "$@"
fi

scratch=$(mktemp -d)
mkdir -m 0700 "$scratch/runtime"
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen
pid=
monitor=
cleanup() {
    [ -n "$monitor" ] && kill "$monitor" 2>/dev/null || true
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
bus=(--session --dest app.vespera.Vespera --object-path /app/vespera/Vespera)
call() { gdbus call "${bus[@]}" --method "app.vespera.Vespera.$1" "${@:2}"; }
property() {
    gdbus call "${bus[@]}" --method org.freedesktop.DBus.Properties.Get app.vespera.Vespera "$1" |
        sed -E 's/^\(<(.*)>,\)$/\1/'
}
expect_level() {
    local got
    got=$(property Level)
    [ "$got" = "$1" ] || fail "Level is $got, expected $1 ($2)"
}

"$vespera" --status >/dev/null 2>&1 && fail "--status answered with nothing running"

"$vespera" --simulated >"$scratch/log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    gdbus introspect "${bus[@]}" >/dev/null 2>&1 && break
    sleep 0.1
done
gdbus introspect "${bus[@]}" | grep -q 'SetLevel' || fail "the bus interface did not appear"

gdbus monitor --session --dest app.vespera.Vespera >"$scratch/monitor" 2>&1 &
monitor=$!
sleep 0.3

expect_level 0 "at start"
call SetLevel 5 >/dev/null
expect_level 5 "after SetLevel 5"
"$vespera" --status | grep -q 'Sub-min 5' || fail "--status does not show Sub-min 5"

# Bad input is refused with an error and changes nothing.
if out=$(call SetLevel 27 2>&1); then fail "SetLevel 27 was accepted"; fi
grep -q 'InvalidArgs' <<<"$out" || fail "SetLevel 27: $out"
if call SetLevel '"five"' >/dev/null 2>&1; then fail "SetLevel with a string was accepted"; fi
expect_level 5 "after refused calls"
if "$vespera" --level 99 2>/dev/null; then fail "--level 99 was accepted"; fi
expect_level 5 "after --level 99"

"$vespera" --brighter
expect_level 6 "after --brighter"
call Dimmer >/dev/null
expect_level 5 "after Dimmer"
"$vespera" --toggle
expect_level 0 "after --toggle"
call Toggle >/dev/null
expect_level 5 "after Toggle"
"$vespera" --level 12
expect_level 12 "after --level 12"

# A second start hands over and ends at once, leaving the first one alone.
timeout 10 "$vespera" --simulated || fail "a second start did not hand over and end"
kill -0 "$pid" || fail "the first program ended"

sleep 0.3
grep -q 'PropertiesChanged' "$scratch/monitor" || fail "no PropertiesChanged was seen"
grep -q "'Level': <12>" "$scratch/monitor" || fail "PropertiesChanged did not carry Level 12"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
if "$vespera" --status >/dev/null 2>&1; then fail "--status answered after the program ended"; fi
echo "bus: SetLevel, Brighter, Dimmer, Toggle, properties and the command line behave"
