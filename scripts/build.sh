#!/usr/bin/env bash
# Configures and builds one preset (default: "default"), all of it or the targets named:
# scripts/build.sh [preset [target...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
extra=()
# Only the fuzz targets need clang and its libFuzzer runtime.
[ "$preset" = fuzz ] && extra=(clang libclang-rt-14-dev)
scripts/dependencies.sh "${extra[@]}"
cmake --preset "$preset" >/dev/null
targets=()
(($#)) && targets=(--target "$@")
cmake --build --preset "$preset" "${targets[@]}"
