#!/bin/sh
# Runs the command on $DISPLAY with openbox managing its windows, as a
# desktop does: stacking, focus and transient windows are the window
# manager's. Openbox is stopped when the command ends.
set -u
# The display answers before the window manager opens it.
tries=0
until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "the display $DISPLAY does not answer" >&2
        exit 1
    fi
    sleep 0.1
done
config=$(mktemp -d)
mkdir -p "$config/openbox"
XDG_CONFIG_HOME="$config" openbox --sm-disable &
wm=$!
# Ready once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox did not start" >&2
        kill "$wm" 2>/dev/null
        rm -rf "$config"
        exit 1
    fi
    sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$config"
exit "$status"
