# Helpers shared by the scripts that test the whole program. Sourced; the caller calls
# start_scratch first (its folder is $work, the processes it starts go into the array pids)
# and defines fail.

# A scratch folder, removed with every process in pids when the script exits: newest first,
# each waited for, since the program saves its settings on the way out.
start_scratch() {
    work=$(mktemp -d)
    pids=()
    trap stop_scratch EXIT
}
stop_scratch() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# Exits 77, which CTest counts as skipped, naming whichever of the programs $2... is missing;
# $1 names the test that needs them.
require_programs() {
    local what=$1 missing=()
    shift
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 || missing+=("$program")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIP: $what needs ${missing[*]}"
        exit 77
    fi
}

# Polls a command until it succeeds, for up to $1 tenths of a second.
poll() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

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

# Starts a private D-Bus daemon of the type $1 (system or session) that lets anyone do
# anything; its address is then in $work/$1.address.
start_bus() {
    cat >"$work/$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/>
    <allow send_type="method_call"/><allow send_type="signal"/>
    <allow send_type="method_return"/><allow send_type="error"/>
    <allow receive_type="method_call"/><allow receive_type="signal"/>
    <allow receive_type="method_return"/><allow receive_type="error"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$work/$1.conf" --nofork --print-address=3 3>"$work/$1.address" \
        >/dev/null 2>"$work/$1.log" &
    pids+=($!)
    poll 50 test -s "$work/$1.address" || fail "dbus-daemon ($1) did not start"
}

# A session bus of the program's own, as in a desktop session (without one, Qt's tray code
# starts dbus-launch at every start); "none" gives it none.
start_session_bus() {
    if [ "${1:-}" = none ]; then
        unset DBUS_SESSION_BUS_ADDRESS
        return
    fi
    start_bus session
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# A runtime folder of the program's own, and with it its own instance channel: a Vespera
# running elsewhere on this machine (another test, the user's own) never takes a start here
# over.
private_runtime_dir() {
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

# The awk program that picks the Vespera icon's line (ending in +X+Y) out of trayer's part
# of the window tree: the icon docked, wherever trayer has it yet.
tray_icon_program='/"panel": \("panel" "trayer"\)/ {p=1; next} p && /"Vespera": \("vespera"/ {print $NF; exit}'

# The same, printing +X+Y only while the icon lies inside trayer's panel and the panel inside
# the screen, whose width is given as the variable width.
tray_icon_inside_program='
function box(field, n, b,    size, at) {
    split(field[n - 1], size, /[x+]/)
    split(field[n], at, /[+]/)
    b["w"] = size[1] + 0; b["h"] = size[2] + 0; b["x"] = at[2] + 0; b["y"] = at[3] + 0
}
/"panel": \("panel" "trayer"\)/ {n = split($0, f, / +/); box(f, n, panel); p = 1; next}
p && /"Vespera": \("vespera"/ {
    n = split($0, f, / +/)
    box(f, n, icon)
    if (panel["x"] + panel["w"] <= width && icon["x"] >= panel["x"] && icon["y"] >= panel["y"] &&
        icon["x"] + icon["w"] <= panel["x"] + panel["w"] &&
        icon["y"] + icon["h"] <= panel["y"] + panel["h"]) print f[n]
    exit
}'

# Prints +X+Y of the Vespera icon once trayer has laid it out, looking again and again for up
# to $1 seconds. trayer docks an icon in a 1x1 slot beyond its own edge, then grows and
# moves it in steps, slower under load: a click at a place seen on the way lands beside the
# icon, and the start seems to take no click. The place counts once the icon lies inside
# the panel and holds still from one look to the next.
tray_icon_place() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000)) previous="" found="" width
    width=$(xwininfo -root 2>/dev/null | awk '/Width:/ {print $2}')
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        found=$(xwininfo -root -tree 2>/dev/null | awk -v width="${width:-0}" "$tray_icon_inside_program")
        if [ -n "$found" ] && [ "$found" = "$previous" ]; then
            echo "$found"
            return 0
        fi
        previous=$found
        sleep 0.02
    done
    return 1
}

# Starts Xvfb and trayer, the tray host, as an X11 desktop of their own and points the
# program there.
start_desktop() {
    start_x_server
    start_tray
}

# Starts Xvfb alone, a desktop without a tray yet: DISPLAY is exported, and nothing of a
# desktop around us (Wayland, Qt's platform) is inherited.
start_x_server() {
    exec 4<>"$work/displayfd"
    Xvfb -displayfd 4 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    poll 50 test -s "$work/displayfd" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/displayfd")"
    export XDG_SESSION_TYPE=x11
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
}

# Starts trayer on the X server in DISPLAY and waits for its panel; its pid is the last in
# pids.
start_tray() {
    trayer --edge top --align right --widthtype request --height 28 --transparent false \
        --tint 0x333333 --SetDockType true >"$work/trayer.log" 2>&1 &
    pids+=($!)
    poll 150 xwininfo -name panel || fail "trayer did not start"
}

# Calls a method of upowerd's keyboard backlight: kbd GetMaxBrightness, kbd SetBrightness 3.
kbd() {
    gdbus call --system -d org.freedesktop.UPower -o /org/freedesktop/UPower/KbdBacklight \
        -m "org.freedesktop.UPower.KbdBacklight.$1" "${@:2}"
}

# Starts the real upowerd on the system bus in DBUS_SYSTEM_BUS_ADDRESS, serving the fake LED
# of the umockdev device file $1, and turns the LED dark; $led is then its brightness file.
start_upowerd() {
    umockdev-run -d "$1" -- sh -c 'echo "$UMOCKDEV_DIR" >"$1"; exec /usr/libexec/upowerd' \
        sh "$work/umockdev-dir" >"$work/upowerd.log" 2>&1 &
    pids+=($!)
    poll 100 kbd GetMaxBrightness || fail "upowerd does not serve the keyboard backlight"
    led="$(cat "$work/umockdev-dir")/sys/class/leds/kbd_backlight/brightness"
    printf '0\n' >"$led"
}

# Calls a method on logind's manager object: login1 -m org.freedesktop.login1.Manager.X.
login1() {
    gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 "$@"
}

# Starts logind, mocked by python-dbusmock on the system bus in DBUS_SYSTEM_BUS_ADDRESS:
# Inhibit hands out a real pipe and ListInhibitors tells whether it is held.
start_logind_mock() {
    /usr/bin/python3 -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
    pids+=($!)
    poll 100 login1 -m org.freedesktop.login1.Manager.ListInhibitors ||
        fail "the logind mock did not start"
}
