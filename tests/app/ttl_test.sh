#!/usr/bin/env bash
# tq7config sends its search to the group with the TTL --ttl gives, and with 64 without it: the
# datagrams are counted by TTL as they leave. Run it as root on a loopback-only host:
# ttl_test.sh TQ7CONFIG
set -u
program=$1
if [ "$(id -u)" -ne 0 ] || ! command -v nft >/dev/null 2>&1; then
    echo "skipped: counting datagrams needs root and nft"
    exit 77
fi
work=$(mktemp -d)
table="tq7ttl$$"
trap 'nft delete table ip "$table" 2>/dev/null; rm -rf "$work"' EXIT
# The window keeps its size in the user's settings: tests side by side must not share that file.
export XDG_CONFIG_HOME="$work/config"

failures=0
for entry in "9|--ttl 9" "255|--ttl=255" "64|"; do
    IFS='|' read -r ttl arguments <<<"$entry"
    nft delete table ip "$table" 2>/dev/null
    nft -f - <<EOF
table ip $table {
    chain out {
        type filter hook output priority 0;
        ip daddr 224.0.5.128 udp dport 2362 ip ttl $ttl counter
        ip daddr 224.0.5.128 udp dport 2362 ip ttl != $ttl counter
    }
}
EOF
    # shellcheck disable=SC2086 # the arguments are a list of words
    QT_QPA_PLATFORM=offscreen timeout -k 5 30 "$program" $arguments 2>"$work/err" &
    pid=$!
    # Those that left with the TTL expected, then those that left with another.
    counters=""
    for _ in $(seq 100); do
        counters=$(nft list chain ip "$table" out | grep -o "packets [0-9]*" | awk '{print $2}' | paste -sd' ')
        [ "${counters%% *}" != 0 ] && break
        sleep 0.1
    done
    kill -s TERM "$pid"
    wait "$pid"
    read -r expected other <<<"$counters"
    if [ "${expected:-0}" = 0 ] || [ "${other:-1}" != 0 ]; then
        echo "tq7config ${arguments:-without --ttl}: ${expected:-?} datagrams with TTL $ttl, ${other:-?} with another; standard error:"
        cat "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: tq7config ${arguments:-without --ttl} searches with TTL $ttl"
    fi
done
exit "$failures"
