#!/usr/bin/env bash
# Builds the page and the native window benchmark, then measures the browser build against the
# native windowed game on this machine (bench/web/web_bench.mjs says what and how).
#   bench/web/run.sh [--no-build] [web_bench.mjs flags: --seed 3 --frames 3600 --loads 3]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=1
if [ "${1:-}" = "--no-build" ]; then build=0; shift; fi
if [ $build -eq 1 ]; then
  scripts/web.sh --build-only
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)" --target window_bench -- --quiet
fi
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node bench/web/web_bench.mjs --page build/web --window-bench build/bench/bench/window/window_bench "$@"
