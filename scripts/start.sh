#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: scripts/start.sh [--simulate] [--help]
# Only the program is built; scripts/test.sh builds the tests, the benchmarks and the other tools.
set -euo pipefail
cd "$(dirname "$0")/.."

# Help and the version need no display. Anything else does, and is told so before the build.
needs_display=true
for argument in "$@"; do
    case $argument in
        --help | -h | --version) needs_display=false ;;
    esac
done
# A display of the desktop, or a Qt platform named in the environment or by Qt's option.
has_display() {
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && return 0
    for argument in "$@"; do
        [ "$argument" = -platform ] && return 0
    done
    return 1
}
if $needs_display && ! has_display "$@"; then
    echo "scripts/start.sh: no display: start it in a desktop session, or use tq7ctl for the LAN side" \
        "(scripts/test.sh builds it)" >&2
    exit 1
fi

scripts/build.sh default tq7config >&2
exec build/default/app/tq7config "$@"
