#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the window: scripts/start.sh [--simulate] [--help]
# tq7config, tq7ctl and tq7sim are built, so that every command of the README runs after it;
# scripts/test.sh builds the tests and the benchmarks.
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
        "(scripts/build.sh default tq7ctl builds it)" >&2
    exit 1
fi

scripts/build.sh default tq7config tq7ctl tq7sim >&2
exec build/default/app/tq7config "$@"
