# Helpers shared by the scripts that test the whole program. Sourced; the caller keeps its
# scratch folder in $work, the processes it started in the array pids, and defines fail.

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
