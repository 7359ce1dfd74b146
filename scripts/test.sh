#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test:
# scripts/test.sh [preset] [ctest options]
# With the default preset the fuzz targets are built with clang too (their corpora run as ordinary
# tests in every preset), so that no parser's target stops compiling unseen.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
scripts/check-format.sh
scripts/build.sh "$preset"
[ "$preset" = default ] && scripts/build.sh fuzz
ctest --preset "$preset" -j 4 "$@"
