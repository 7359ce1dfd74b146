#!/usr/bin/env bash
# scripts/start.sh outside a desktop session says so at once, before it installs or builds
# anything; in one, it builds every program the README runs and starts the window with the
# arguments given: start_script_test.sh SOURCE_DIR
set -uo pipefail
start=$1/scripts/start.sh
expected="scripts/start.sh: no display: start it in a desktop session, or use tq7ctl for the LAN side (scripts/build.sh default tq7ctl builds it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stand-ins, first on the PATH, that note each call of what installing or building runs.
mkdir "$work/bin"
for tool in apt-get cmake dpkg-query ninja sudo; do
    printf '#!/bin/sh\necho %s "$@" >>"%s/called"\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

failures=0
for arguments in "" "--simulate"; do
    rm -f "$work/called"
    # shellcheck disable=SC2086 # the arguments are a list of words
    err=$(env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" bash "$start" $arguments 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$err" != "$expected" ] || [ -e "$work/called" ]; then
        echo "FAILED: start.sh $arguments: status $status, ran: $(cat "$work/called" 2>/dev/null), said: $err"
        failures=$((failures + 1))
    else
        echo "ok: start.sh $arguments"
    fi
done
# In a desktop session: a copy of the scripts, whose built window only notes how it was started.
mkdir -p "$work/tree/scripts" "$work/tree/build/default/app"
cp "$1"/scripts/{start.sh,build.sh,dependencies.sh} "$work/tree/scripts/"
printf '#!/bin/sh\necho tq7config "$@" >>"%s/called"\n' "$work" >"$work/tree/build/default/app/tq7config"
chmod +x "$work/tree/build/default/app/tq7config"
rm -f "$work/called"
env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" DISPLAY=:0 bash "$work/tree/scripts/start.sh" --simulate >/dev/null 2>&1
status=$?
built=$(grep '^cmake --build' "$work/called")
started=$(grep '^tq7config' "$work/called")
if [ "$status" -ne 0 ] || [ "$built" != "cmake --build --preset default --target tq7config tq7ctl tq7sim" ] ||
    [ "$started" != "tq7config --simulate" ]; then
    echo "FAILED: start.sh --simulate on a display: status $status, ran:"
    sed 's/^/  /' "$work/called"
    failures=$((failures + 1))
else
    echo "ok: start.sh --simulate on a display"
fi
exit $((failures > 0))
