#!/usr/bin/env bash
# tq7config sent SIGTERM, SIGINT or SIGHUP closes its windows as the user would, says so, and ends
# with 128 + the signal. Run it on a loopback-only host: signal_test.sh TQ7CONFIG
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window keeps its size in the user's settings: tests side by side must not wait on one
# another's lock of that file.
export XDG_CONFIG_HOME="$work/config"
failures=0
for name in TERM INT HUP; do
    expected=$((128 + $(kill -l "$name")))
    said=no
    # A signal that comes before the program is up far enough to take it proves nothing: wait
    # longer and try again.
    for wait in 1 2 4 8; do
        # In the foreground mode timeout hands the signal to the program once; otherwise it sends it
        # to the program and again to its process group, which counts as the second signal.
        timeout --foreground -k 5 30 "$program" --simulate 2>"$work/err" &
        pid=$!
        sleep "$wait"
        kill -s "$name" "$pid"
        wait "$pid"
        status=$?
        if grep -q "^tq7config: closed its windows on SIG$name\$" "$work/err"; then
            said=yes
            break
        fi
    done
    if [ "$said" = no ]; then
        echo "SIG$name: tq7config never said it closed its windows; last standard error:"
        cat "$work/err"
        failures=$((failures + 1))
    elif [ "$status" -ne "$expected" ]; then
        echo "SIG$name: exit status $status, expected $expected"
        failures=$((failures + 1))
    fi
done
exit "$failures"
