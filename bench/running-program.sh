#!/usr/bin/env bash
# The running program, measured from outside: under Xvfb with a real tray (trayer), driven
# with real clicks and keys (xdotool), on each machine it runs on here: the simulated Mac,
# then the Linux machine (the real upowerd on a fake LED from umockdev, logind mocked, on a
# private system bus). For each, prints the time from start to the tray icon (median of 5),
# then for each state the resident memory (all of it, its anonymous part, and its proportional
# share: shared pages divided among the processes that map them), the CPU share and the context
# switches per second (all threads) over VESPERA_BENCH_SECONDS (default 60), with the goals.
# VESPERA_BENCH_MACHINES picks the machines ("simulated linux floor" by default); the Linux
# machine is skipped, saying why, where a program it needs is missing. "floor" is not
# Vespera: it is the bare Qt 6 tray utility given as the second argument, measured the same
# way, for the memory any such program takes here.
# The program gets a session bus of its own, as in a desktop session (without one, Qt's tray
# code starts dbus-launch at every start); VESPERA_BENCH_BUS=none measures it without.
# VESPERA_BENCH_STATES, an extended regular expression, keeps only the states whose names
# match it ("start" names the start-up time), e.g. 'window shown|onboarding'.
# VESPERA_BENCH_SMAPS, a folder, keeps each state's /proc/<pid>/smaps and thread names there.
# VESPERA_BENCH_PROFILE, a folder, has each state recorded there with `perf record --call-graph dwarf`
# while it is measured (the figures then include perf's own cost).
# Usage: bench/running-program.sh <vespera> [<tray floor>]
set -euo pipefail
app=$(realpath "$1")
floor=${2:+$(realpath "$2")}
app_args=()
device=$(realpath "$(dirname "$0")/../tests/main/kbd_backlight_9.umockdev")
seconds=${VESPERA_BENCH_SECONDS:-60}
states=${VESPERA_BENCH_STATES:-}
profile=${VESPERA_BENCH_PROFILE:-}
smaps=${VESPERA_BENCH_SMAPS:-}
settle=${VESPERA_BENCH_SETTLE:-3}
machines=${VESPERA_BENCH_MACHINES:-simulated linux floor}
. "$(dirname "$0")/../scripts/lib/program-test.sh"
start_scratch

fail() {
    echo "running-program: $*" >&2
    exit 1
}

for tool in Xvfb trayer xcompmgr xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done


# --- the desktop ----------------------------------------------------------------------------
start_desktop
if [ "${VESPERA_BENCH_BUS:-session}" = session ]; then
    start_session_bus
else
    start_session_bus none
fi
private_runtime_dir

now_ns() { date +%s%N; }

# Prints +X+Y of the Vespera icon in the tray once it is there, polling for up to $1 s.
icon_position() {
    local deadline=$(($(now_ns) + $1 * 1000000000))
    while [ "$(now_ns)" -lt "$deadline" ]; do
        local found
        found=$(xwininfo -root -tree 2>/dev/null | awk "$tray_icon_program")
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

# Starts the program in a fresh home whose settings hold $1 (JSON members); sets $home, $pid,
# $ix, $iy and $startup_ms (start to tray icon: docked in trayer, wherever it is yet).
launch() {
    home="$work/home-$RANDOM"
    mkdir -p "$home/.config/Vespera"
    echo "{ $1 }" >"$home/.config/Vespera/Vespera.json"
    local t0
    t0=$(now_ns)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" "${app_args[@]}" >"$work/vespera.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    local icon
    icon=$(icon_position 20) || { echo "running-program: no tray icon" >&2; cat "$work/vespera.log" >&2; exit 1; }
    startup_ms=$((($(now_ns) - t0) / 1000000))
    # Clicked where trayer lays it out, a moment after it first shows up there.
    icon=$(tray_icon_place 5) || { echo "running-program: the tray icon did not settle" >&2; exit 1; }
    ix=$(($(echo "$icon" | cut -d+ -f2) + 11))
    iy=$(($(echo "$icon" | cut -d+ -f3) + 11))
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Prints WxH+X+Y of the open panel (the icon's window has the same name), polling for 5 s.
panel_geometry() {
    local found
    found=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  280x/ {print $(NF-1); exit}')
    [ -n "$found" ] && echo "$found"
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

# Lights level $1 or the first above it from off with the panel's Up key (level 1 is the
# dimmest sub-minimum level, 12 a standard one), checked with --status; the level lit is
# then in $reached. Up steps to the next level that changes the light: one at a time on the
# simulated Mac, over the levels a coarse LED shows alike on Linux. Says so if it could not.
set_level() {
    for _ in 1 2 3; do
        open_panel
        reached=$(level)
        while [ "${reached:-0}" -lt "$1" ]; do
            local before=${reached:-0}
            xdotool key Up
            for _ in $(seq 20); do
                reached=$(level)
                [ "${reached:-0}" != "$before" ] && break
                sleep 0.05
            done
            # The key did not arrive: open the panel again.
            [ "${reached:-0}" != "$before" ] || break
        done
        close_panel
        reached=$(level)
        [ "${reached:-0}" -ge "$1" ] && return 0
    done
    echo "running-program: level $1 not reached (at $reached)" >&2
}

# Waits up to 10 s for the backlight to go dark for inactivity; says so if it does not.
wait_dark_for_inactivity() {
    poll 100 sh -c "'$app' --status | grep -q 'off for inactivity: yes'" ||
        echo "running-program: not dark for inactivity" >&2
}

# Opens item $1 of the tray menu, counted from the top.
menu_item() {
    xdotool mousemove "$ix" "$iy" click 3
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# Opens the settings, item $1 of the tray menu; says so if they did not open.
open_settings() {
    for _ in 1 2 3; do
        menu_item "$1"
        wait_window "Vespera Settings" 2>/dev/null && return 0
        xdotool key Escape
    done
    echo "running-program: the settings did not open" >&2
}

close_simulated_mac() {
    local id
    id=$(xdotool search --name '^Simulated Mac$' | head -n1)
    xdotool windowfocus "$id"
    sleep 0.3
    xdotool key ctrl+w
    wait_window "Simulated Mac" gone
}

# Goes through the onboarding by keyboard, as a person does: Return on each of its two pages.
# Waits until the settings say it is done, then for its window to fade out and go.
finish_onboarding() {
    local at id
    at=$(find_window 50 '/"Vespera": \("vespera" "Vespera"\)  480x600/ {print $1; exit}')
    [ -n "$at" ] || { echo "running-program: no onboarding window" >&2; return 0; }
    id=$((at))
    xdotool windowfocus "$id"
    sleep 0.3
    xdotool key Return
    sleep 1.5 # the second page comes in
    xdotool key Return
    poll 50 grep -q '"hasCompletedOnboarding": true' "$home/.config/Vespera/Vespera.json" ||
        echo "running-program: the onboarding did not finish" >&2
    sleep 1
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
        perf record -q --call-graph dwarf -p "$pid" -o "$profile/$machine-${name//[^a-z]/-}.data" -- sleep "$seconds" \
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
    local rss anon pss
    rss=$(kib VmRSS "/proc/$pid/status")
    anon=$(kib RssAnon "/proc/$pid/status")
    pss=$(awk '$1 == "Pss:" {print $2}' "/proc/$pid/smaps_rollup")
    local threads
    threads=$(ls "/proc/$pid/task" | wc -l)
    if [ -n "$smaps" ]; then
        mkdir -p "$smaps"
        local file="$smaps/$machine-${name//[^a-z]/-}"
        cp "/proc/$pid/smaps" "$file.smaps"
        cat /proc/"$pid"/task/*/comm >"$file.threads"
    fi
    # A thread that started meanwhile counts from zero; one that ended is lost.
    local delta
    delta=$(awk 'NR == FNR {a[$1] = $2; next} {d += $2 - ($1 in a ? a[$1] : 0)} END {print d}' \
        "$work/s0" "$work/s1")
    awk -v name="$name" -v goal="$goal" -v rss="$rss" -v anon="$anon" -v pss="$pss" \
        -v cpu=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) -v cs="$delta" -v th="$threads" \
        'BEGIN {s = ns / 1e9; printf "%-36s %8.1f %8.1f %8.1f %7.2f %9.2f %4d   %s\n",
                name, rss / 1024, anon / 1024, pss / 1024, 100 * cpu / hz / s, cs / s, th, goal}'
}

done_onboarding='"hasCompletedOnboarding": true, "autoUpdateChoiceMade": true'

# Whether the state named $1 is measured.
wanted() { [ -z "$states" ] || [[ $1 =~ $states ]]; }

# Prints the start to the tray icon, median of 5 starts by $launcher, and the table's heading.
startup_and_heading() {
    if wanted "start to tray icon"; then
        local times=()
        for _ in 1 2 3 4 5; do
            "$launcher" "$done_onboarding"
            times+=("$startup_ms")
            stop
        done
        local median
        median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
        echo "Start to tray icon: median $median ms of ${times[*]} ms"
        echo
    fi
    printf "%-36s %8s %8s %8s %7s %9s %4s   %s\n" state "RSS MiB" "anon" "PSS" "CPU %" "switch/s" thr goal
}

row() {
    measure "$@"
    stop
}

# The states every machine has, by $launcher: off (off_row: named $1, with the goal $2), and
# (window_rows) panel and settings open (the settings item $1 of the tray menu), the tray once
# the onboarding is through (and, on the simulated Mac, its window closed: $2 says so), and
# the onboarding shown on a plain desktop and under a compositor.
# Off also notes its biggest mappings, printed after the table.
off_row() {
    if wanted "$1"; then
        "$launcher" "$done_onboarding"
        measure "$1" "$2"
        top_mappings 12 >"$work/top-off"
        stop
    fi
}
window_rows() {
    if wanted "panel open"; then
        "$launcher" "$done_onboarding"
        open_panel
        row "panel open" ""
    fi
    if wanted "settings open"; then
        "$launcher" "$done_onboarding"
        open_settings "$1"
        sleep 1
        row "settings open" "RSS <= 40 MiB"
    fi
    if wanted "onboarding shown"; then
        "$launcher" ""
        wait_window Vespera
        row "onboarding shown" "CPU <= 2 %"
    fi
    if wanted "after the onboarding"; then
        "$launcher" ""
        wait_window Vespera
        finish_onboarding
        [ "$machine" = simulated ] && close_simulated_mac
        row "after the onboarding${2:+, $2}" "RSS <= 30 MiB"
    fi
    # As on most desktops: a compositor shows the onboarding window translucent, with its
    # shadow.
    if wanted "onboarding shown, composited"; then
        xcompmgr >"$work/xcompmgr.log" 2>&1 &
        local compositor=$!
        pids+=("$compositor")
        sleep 1
        "$launcher" ""
        wait_window Vespera
        row "onboarding shown, composited" "CPU <= 2 %"
        kill "$compositor" 2>/dev/null || true
    fi
}
top_off() {
    if [ -s "$work/top-off" ]; then
        echo
        echo "Resident memory when off, by mapping (KiB): resident, private dirty"
        cat "$work/top-off"
        rm "$work/top-off"
    fi
}

# The tray menu from the top: Show Simulated Mac, Settings…, Quit.
simulated_mac() {
    echo "== The simulated Mac"
    echo
    launcher=launch
    startup_and_heading
    # It starts with its window shown; the goal is for the tray alone.
    off_row "off, window shown" ""
    if wanted "off, window closed"; then
        launch "$done_onboarding"
        close_simulated_mac
        row "off, window closed" "RSS <= 30 MiB"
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
        row "sub-minimum held, window hidden" "<= ~0.6 wake-ups/s, RSS <= 30 MiB"
    fi

    if wanted "dark for inactivity"; then
        launch "$done_onboarding, \"idleOffTimeout\": 5"
        set_level 1
        wait_dark_for_inactivity
        row "dark for inactivity" "nothing runs"
    fi

    window_rows 2 "window closed"
    top_off
}

# Launches as launch does, on the Linux machine with the LED dark; fails if the program ran on
# the simulated Mac instead.
launch_dark() {
    printf '0\n' >"$led"
    launch "$@"
    grep -q "Keyboard backlight kbd_backlight found" "$work/vespera.log" ||
        fail "the Linux machine was not chosen: $(cat "$work/vespera.log")"
}

# The real upowerd on a fake LED of 9 steps and logind mocked, on a system bus of their own:
# the desktop services the program finds on a Linux laptop. The tray menu from the top:
# Settings…, Quit. Each launch starts with the LED dark. A sub-minimum level there is a
# steady raw value, as a standard one is: nothing runs while either is lit.
linux_machine() {
    echo "== The Linux machine: the real upowerd on a fake LED (umockdev), logind mocked"
    echo
    local missing=()
    for program in dbus-daemon gdbus umockdev-run /usr/libexec/upowerd; do
        command -v "$program" >/dev/null 2>&1 || missing+=("$program")
    done
    /usr/bin/python3 -c 'import dbusmock' 2>/dev/null || missing+=(python3-dbusmock)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Skipped: it needs ${missing[*]}"
        return 0
    fi
    start_bus system
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/system.address")
    export DBUS_SYSTEM_BUS_ADDRESS
    start_logind_mock
    start_upowerd "$device"
    launcher=launch_dark
    startup_and_heading
    off_row "off" "RSS <= 30 MiB"

    local standard="" sub_minimum="" standard_raw="" sub_minimum_raw=""
    if wanted "standard level lit"; then
        launch_dark "$done_onboarding"
        set_level 12
        sleep 0.5 # past the fade
        standard=$reached standard_raw=$(tr -d '[:space:]' <"$led")
        row "standard level lit" "nothing runs, RSS <= 30 MiB"
    fi

    if wanted "sub-minimum level lit"; then
        launch_dark "$done_onboarding"
        set_level 1
        sleep 0.5 # past the fade
        sub_minimum=$reached sub_minimum_raw=$(tr -d '[:space:]' <"$led")
        row "sub-minimum level lit" "nothing runs, RSS <= 30 MiB"
    fi

    if wanted "dark for inactivity"; then
        launch_dark "$done_onboarding, \"idleOffTimeout\": 5"
        set_level 1
        wait_dark_for_inactivity
        row "dark for inactivity" "nothing runs, RSS <= 30 MiB"
    fi

    window_rows 1
    if [ -n "$standard$sub_minimum" ]; then
        echo
        echo "Lit: standard level ${standard:--} (raw ${standard_raw:--} of 9)," \
            "sub-minimum level ${sub_minimum:--} (raw ${sub_minimum_raw:--} of 9)"
    fi
    top_off
}

# The floor: an icon, then a popup with two lines of text opened by a click and closed.
tray_floor() {
    echo "== For reference: a bare Qt 6 tray utility (bench/TrayFloor.cpp), not Vespera"
    echo
    if [ -z "$floor" ]; then
        echo "Skipped: no tray floor program given"
        return 0
    fi
    local vespera=$app
    # Under Vespera's window class, so the tray is searched the same way.
    app=$floor app_args=(-name vespera)
    launcher=launch
    printf "%-36s %8s %8s %8s %7s %9s %4s   %s\n" state "RSS MiB" "anon" "PSS" "CPU %" "switch/s" thr goal
    if wanted "icon only"; then
        launch ""
        row "icon only" ""
    fi
    if wanted "after its popup"; then
        launch ""
        xdotool mousemove "$ix" "$iy" click 1
        sleep 1
        close_panel
        row "after its popup" ""
    fi
    app=$vespera app_args=()
}

echo "The running program under Xvfb with trayer: $seconds s per state (VESPERA_BENCH_SECONDS)," \
    "session bus: ${VESPERA_BENCH_BUS:-session}"
for machine in $machines; do
    echo
    case "$machine" in
    simulated) simulated_mac ;;
    linux) linux_machine ;;
    floor) tray_floor ;;
    *) fail "no machine \"$machine\" (VESPERA_BENCH_MACHINES: simulated, linux, floor)" ;;
    esac
done
