#!/bin/sh
# Runs the real upowerd on the fake /sys of the umockdev-run this runs under. Prints the fake
# tree's directory, then takes "start" and "stop" on stdin; stops upowerd at the end of input.
echo "dir $UMOCKDEV_DIR"
pid=
stop() {
    if [ -n "$pid" ]; then kill "$pid"; wait "$pid"; pid=; fi
}
while read -r command; do
    case $command in
    start) /usr/libexec/upowerd >/dev/null 2>&1 & pid=$!; echo "started $pid" ;;
    stop) stop; echo stopped ;;
    esac
done
stop
