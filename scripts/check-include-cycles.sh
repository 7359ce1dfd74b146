#!/usr/bin/env bash
# Fails, naming them, when two modules include each other (a header and its source file are one
# module): each would have to be read before the other, and neither can be taken out alone.
# scripts/check-include-cycles.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
    from=${file%.*}
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | while IFS= read -r included; do
        to=${included%.*}
        if [ -f "$included" ] && [ "$to" != "$from" ]; then printf '%s %s\n' "$from" "$to"; fi
    done
done < <(printf '%s\n' "${files[@]}") | sort -u >"$edges"
pairs=$(awk '{ edge[$1 " " $2] = 1 } END { for (e in edge) { split(e, m, " "); if (m[1] < m[2] && (m[2] " " m[1]) in edge) print m[1] " <-> " m[2] } }' "$edges" | sort)
if [ -n "$pairs" ]; then
    echo "these modules include each other (a header and its source count as one):" >&2
    echo "$pairs" >&2
    exit 1
fi
