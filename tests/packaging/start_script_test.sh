#!/usr/bin/env bash
# scripts/start.sh outside a desktop session says so at once, before it installs or builds
# anything: start_script_test.sh SOURCE_DIR
set -uo pipefail
start=$1/scripts/start.sh
expected="scripts/start.sh: no display: start it in a desktop session, or use tq7ctl for the LAN side (scripts/test.sh builds it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stand-ins, first on the PATH, that note each call of what installing or building runs.
mkdir "$work/bin"
for tool in apt-get cmake dpkg-query ninja sudo; do
    printf '#!/bin/sh\necho %s >>"%s/called"\n' "$tool" "$work" >"$work/bin/$tool"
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
exit $((failures > 0))
