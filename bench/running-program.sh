#!/usr/bin/env bash
# The running program, measured from outside: under Xvfb with a real tray (trayer), driven
# with real clicks and keys (xdotool). Prints the time from start to the tray icon (median
# of 5), then for each state the resident and private memory, the CPU share and the context
# switches per second (all threads) over VESPERA_BENCH_SECONDS (default 60), with the goals.
# The program gets a session bus of its own, as in a desktop session (without one, Qt's tray
# code starts dbus-launch at every start); VESPERA_BENCH_BUS=none measures it without.
# VESPERA_BENCH_STATES, an extended regular expression, keeps only the states whose names
# match it ("start" names the start-up time), e.g. 'window shown|onboarding'.
# VESPERA_BENCH_PROFILE, a folder, has each state recorded there with `perf record --call-graph dwarf`
# while it is measured (the figures then include perf's own cost).
# Usage: bench/running-program.sh <vespera>
set -euo pipefail
app=$(realpath "$1")
seconds=${VESPERA_BENCH_SECONDS:-60}
states=${VESPERA_BENCH_STATES:-}
profile=${VESPERA_BENCH_PROFILE:-}
settle=${VESPERA_BENCH_SETTLE:-3}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb trayer xcompmgr xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "running-program: $tool is missing" >&2; exit 1; }
done

# --- the desktop ----------------------------------------------------------------------------
exec 3<>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
unset QT_QPA_PLATFORM
fail() {
    echo "running-program: $*" >&2
    exit 1
}
if [ "${VESPERA_BENCH_BUS:-session}" = session ]; then
    # shellcheck source=../scripts/lib/program-test.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/program-test.sh"
    start_bus session
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session.address")
    export DBUS_SESSION_BUS_ADDRESS
else
    unset DBUS_SESSION_BUS_ADDRESS
fi
# A runtime folder of our own, so another Vespera on this machine (a test, another run of
# this benchmark) is not taken for this one's running instance.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
trayer --edge top --align right --widthtype request --height 28 --transparent false \
    --tint 0x333333 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)
sleep 1

now_ns() { date +%s%N; }

# Prints +X+Y of the Vespera icon in the tray once it is there, polling for up to $1 s.
icon_position() {
    local deadline=$(($(now_ns) + $1 * 1000000000))
    while [ "$(now_ns)" -lt "$deadline" ]; do
        local found
        found=$(xwininfo -root -tree 2>/dev/null |
            awk '/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"Vespera": \("vespera"/ {print $NF; exit}')
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
    done
    return 1
}

# Waits until a window with this exact name is mapped (or, with "gone", is not).
wait_window() {
    local name=$1 want=${2:-shown}
    for _ in $(seq 100); do
        if xwininfo -name "$name" 2>/dev/null | grep -q "IsViewable"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.05
    done
    echo "running-program: window \"$name\" not $want" >&2
    return 1
}

# Starts the program in a fresh home whose settings hold $1 (JSON members); sets $pid, $ix,
# $iy and $startup_ms (start to tray icon).
launch() {
    local home="$work/home-$RANDOM"
    mkdir -p "$home/.config/Vespera"
    echo "{ $1 }" >"$home/.config/Vespera/Vespera.json"
    local t0
    t0=$(now_ns)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$work/vespera.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    local icon
    icon=$(icon_position 20) || { echo "running-program: no tray icon" >&2; cat "$work/vespera.log" >&2; exit 1; }
    startup_ms=$((($(now_ns) - t0) / 1000000))
    ix=$(($(echo "$icon" | cut -d+ -f2) + 11))
    iy=$(($(echo "$icon" | cut -d+ -f3) + 11))
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Prints WxH+X+Y of the open panel (the icon's window has the same name), polling for 5 s.
panel_geometry() {
    for _ in $(seq 100); do
        local found
        found=$(xwininfo -root -tree 2>/dev/null |
            awk '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $(NF-1); exit}')
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Opens the panel and puts the pointer over it, so its keys reach it on a desktop without a
# window manager.
open_panel() {
    local at=""
    for _ in 1 2 3; do
        xdotool mousemove "$ix" "$iy" click 1
        at=$(panel_geometry) && break
    done
    [ -n "$at" ] || { echo "running-program: the panel did not open" >&2; return 0; }
    local width x y
    width=${at%%x*}
    x=$(echo "$at" | cut -d+ -f2)
    y=$(echo "$at" | cut -d+ -f3)
    xdotool mousemove $((x + width / 2)) $((y + 40))
    sleep 0.3
}

close_panel() {
    xdotool key Escape
    sleep 0.3
}

level() { "$app" --status 2>/dev/null | awk '/^level:/ {print $2}' || true; }

# Sets level $1 from off with the panel's Up key (level 1 is the dimmest sub-minimum level,
# 12 a standard one), checked with --status; says so if it could not.
set_level() {
    for _ in 1 2 3; do
        open_panel
        local now
        now=$(level)
        for _ in $(seq $(($1 - ${now:-0}))); do
            xdotool key Up
            sleep 0.05
        done
        close_panel
        [ "$(level)" = "$1" ] && return 0
    done
    echo "running-program: level $1 not reached (at $(level))" >&2
}

# The tray menu's items from the top: Show Simulated Mac, Settings…, Quit.
menu_item() {
    xdotool mousemove "$ix" "$iy" click 3
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

close_simulated_mac() {
    local id
    id=$(xdotool search --name '^Simulated Mac$' | head -n1)
    xdotool windowfocus "$id"
    sleep 0.3
    xdotool key ctrl+w
    wait_window "Simulated Mac" gone
}

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# "tid switches" for every thread.
switches() {
    for status in /proc/"$pid"/task/*/status; do
        awk -v tid="$(basename "$(dirname "$status")")" \
            '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {n += $2} END {print tid, n}' \
            "$status" 2>/dev/null || true
    done
}

kib() { awk -v k="$1" '$1 == k":" {print $2}' "$2"; }

# The mappings that hold the most resident memory, with their private dirty part, in KiB.
top_mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anonymous]" : $6}
         /^Rss:/ {rss[name] += $2} /^Private_Dirty:/ {dirty[name] += $2}
         END {for (n in rss) printf "%8d %8d   %s\n", rss[n], dirty[n], n}' "/proc/$pid/smaps" |
        sort -nr | head -n "$1"
}

# Measures the running program for $seconds and prints one row of the table.
measure() {
    local name=$1 goal=$2
    sleep "$settle"
    local t0 c0 s0
    t0=$(now_ns)
    c0=$(ticks)
    switches >"$work/s0"
    if [ -n "$profile" ]; then
        mkdir -p "$profile"
        perf record -q --call-graph dwarf -p "$pid" -o "$profile/${name//[^a-z]/-}.data" -- sleep "$seconds" \
            >/dev/null 2>&1 || sleep "$seconds"
    else
        sleep "$seconds"
    fi
    local t1 c1
    t1=$(now_ns)
    c1=$(ticks)
    switches >"$work/s1"
    local hz
    hz=$(getconf CLK_TCK)
    local rss anon private
    rss=$(kib VmRSS "/proc/$pid/status")
    anon=$(kib RssAnon "/proc/$pid/status")
    private=$(awk '/^Private_(Clean|Dirty):/ {n += $2} END {print n}' "/proc/$pid/smaps_rollup")
    local threads
    threads=$(ls "/proc/$pid/task" | wc -l)
    # A thread that started meanwhile counts from zero; one that ended is lost.
    local delta
    delta=$(awk 'NR == FNR {a[$1] = $2; next} {d += $2 - ($1 in a ? a[$1] : 0)} END {print d}' \
        "$work/s0" "$work/s1")
    awk -v name="$name" -v goal="$goal" -v rss="$rss" -v anon="$anon" -v priv="$private" \
        -v cpu=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) -v cs="$delta" -v th="$threads" \
        'BEGIN {s = ns / 1e9; printf "%-34s %8.1f %8.1f %8.1f %7.2f %9.2f %4d   %s\n",
                name, rss / 1024, anon / 1024, priv / 1024, 100 * cpu / hz / s, cs / s, th, goal}'
}

done_onboarding='"hasCompletedOnboarding": true, "autoUpdateChoiceMade": true'

# Whether the state named $1 is measured.
wanted() { [ -z "$states" ] || [[ $1 =~ $states ]]; }

echo "The running program under Xvfb with trayer: $seconds s per state (VESPERA_BENCH_SECONDS)," \
    "session bus: ${VESPERA_BENCH_BUS:-session}"
echo
if wanted "start to tray icon"; then
    times=()
    for _ in 1 2 3 4 5; do
        launch "$done_onboarding"
        times+=("$startup_ms")
        stop
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    echo "Start to tray icon: median $median ms of ${times[*]} ms"
    echo
fi
printf "%-34s %8s %8s %8s %7s %9s %4s   %s\n" state "RSS MiB" "anon" "private" "CPU %" "switch/s" thr goal
row() { measure "$@"; stop; }

if wanted "off"; then
    launch "$done_onboarding"
    measure "off" "RSS <= 30 MiB"
    top_mappings 12 >"$work/top-off"
    stop
fi

if wanted "standard level lit"; then
    launch "$done_onboarding"
    set_level 12
    row "standard level lit" "nothing runs"
fi

if wanted "sub-minimum held, window shown"; then
    launch "$done_onboarding"
    set_level 1
    row "sub-minimum held, window shown" "CPU <= 1 %"
fi

if wanted "sub-minimum held, window hidden"; then
    launch "$done_onboarding"
    set_level 1
    close_simulated_mac
    row "sub-minimum held, window hidden" "<= ~0.6 wake-ups/s"
fi

if wanted "dark for inactivity"; then
    launch "$done_onboarding, \"idleOffTimeout\": 5"
    set_level 1
    sleep 6
    "$app" --status | grep -q "off for inactivity: yes" ||
        echo "running-program: not dark for inactivity" >&2
    row "dark for inactivity" "nothing runs"
fi

if wanted "panel open"; then
    launch "$done_onboarding"
    open_panel
    row "panel open" "RSS <= 30 MiB"
fi

if wanted "settings open"; then
    launch "$done_onboarding"
    menu_item 2
    sleep 1
    row "settings open" "RSS <= 40 MiB"
fi

if wanted "onboarding shown"; then
    launch ""
    wait_window Vespera
    row "onboarding shown" "CPU <= 2 %"
fi

# As on most desktops: a compositor shows the onboarding window translucent, with its shadow.
if wanted "onboarding shown, composited"; then
    xcompmgr >"$work/xcompmgr.log" 2>&1 &
    compositor=$!
    pids+=("$compositor")
    sleep 1
    launch ""
    wait_window Vespera
    row "onboarding shown, composited" "CPU <= 2 %"
    kill "$compositor" 2>/dev/null || true
fi

if [ -s "$work/top-off" ]; then
    echo
    echo "Resident memory when off, by mapping (KiB): resident, private dirty"
    cat "$work/top-off"
fi
