#!/usr/bin/env bash
# Runs one test command on a virtual X server of its own. Editor and host tests move the pointer
# (XTest), take the keyboard focus and count repaints: on a shared display, tests running side by
# side would see each other's windows and input.
set -uo pipefail

dir=$(mktemp -d)
# -displayfd: the server picks a free display number and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 2560x1800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 1000); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
done
if [ ! -s "$dir/display" ]; then
    echo "run-on-own-display: Xvfb did not start" >&2
    cat "$dir/log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
export DISPLAY=":$(tr -d '\n' < "$dir/display")"

"$@"
status=$?

kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
