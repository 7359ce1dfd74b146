#!/usr/bin/env bash
# Installs what is missing, checks the formatting and that no two modules include each other,
# builds and runs every test:
# scripts/test.sh [preset] [ctest options]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
scripts/check-format.sh
scripts/check-include-cycles.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j 4 "$@"
