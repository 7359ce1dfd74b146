#!/usr/bin/env bash
# Fails, naming the files, when a C++ file does not follow .clang-format; `clang-format -i FILE`
# mends one. scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencies.sh clang-format >/dev/null
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
    echo "these files do not follow .clang-format (clang-format -i FILE mends them):" >&2
    grep -o '^[^:]*\.\(cpp\|h\)' "$report" | sort -u >&2
    exit 1
fi
