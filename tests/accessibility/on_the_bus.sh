#!/usr/bin/env bash
# Runs a screen reader's script against "tq7config --simulate" on a display and an accessibility
# bus of their own (Xvfb, dbus-run-session, AT-SPI), and fails unless the script passes and the
# program ends of itself, as the script's last act asks: on_the_bus.sh TQ7CONFIG SCRIPT [ARG...]
set -euo pipefail
program=$1
script=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# Debian's Python, which has the AT-SPI bindings, whatever python3 comes first on the path.
python=/usr/bin/python3

for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/dependencies.sh installs it" >&2; exit 1; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing" >&2; exit 1; }

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    xvfb=""
    cleanup() {
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
        rm -rf "$work"
    }
    trap cleanup EXIT
    # The display first: the bus daemons started on demand take it from the session's environment.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    # The accessibility bus puts its socket there; runs side by side must not share it.
    mkdir -m 700 "$work/runtime"
    # The window keeps its size in the user's settings: runs side by side must not share them.
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$(cat "$work/display")" \
        dbus-run-session -- "$0" "$program" "$script" --inside "$@"
    exit
fi
shift

# Qt joins the accessibility bus without a desktop session asking it to.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The program's leaks are the other tests' business; here the bus is.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The reader listens before the program joins the bus (see reader.py).
listening="$XDG_RUNTIME_DIR/reader-listening"
(cd "$here" && READER_LISTENING="$listening" exec "$python" "$script" "$@") &
reader=$!
for _ in $(seq 200); do [ -e "$listening" ] || ! kill -0 "$reader" 2>/dev/null && break; sleep 0.05; done
"$program" --simulate &
tq7config=$!
status=0
wait "$reader" || status=$?
for _ in $(seq 100); do kill -0 "$tq7config" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$tq7config" 2>/dev/null; then
    echo "tq7config did not close when asked to" >&2
    kill "$tq7config"
    status=1
fi
wait "$tq7config" || { echo "tq7config ended with status $?" >&2; status=1; }
exit "$status"
