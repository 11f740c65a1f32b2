#!/bin/sh
# Runs the command under xvfb-run on a display number of its own:
#   with-display.sh "SERVER ARGS" command...
# xvfb-run -a picks the first number without a lock file, and tests started
# at once can meet on one (a window manager or a test then opens another
# test's display, or none). Here a number is claimed with a lock on
# /tmp/tivora-test-displays/<number>, held by this shell and every process
# it starts, the X server among them, until the last of them ends; a number
# is taken only while no X server's lock or socket is there.
# The server keeps serving when its last client leaves (-noreset): a server
# that resets then drops every client still in its connection set-up, and a
# window manager started beside a short-lived client (a probe, a test's first
# window) could not open its display now and then on busy cores.
set -u
server_args=$1
shift
folder=/tmp/tivora-test-displays
mkdir -p "$folder" 2>/dev/null
chmod 1777 "$folder" 2>/dev/null
first=$(( 100 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 900 ))
number=$first
while :; do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
        exec 9>>"$folder/$number"
        if flock -n 9; then
            # Checked again with the claim held.
            if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
                exec xvfb-run -n "$number" -s "$server_args -noreset" "$@"
            fi
        fi
        exec 9>&-
    fi
    number=$(( number + 1 ))
    [ "$number" -ge 1000 ] && number=100
    if [ "$number" -eq "$first" ]; then
        echo "with-display.sh: no display number free" >&2
        exit 1
    fi
done
