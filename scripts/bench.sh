#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them all. Extra arguments go to the Google Benchmark
# binaries (e.g. --benchmark_filter=Pool); the game session and window benchmarks take none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset bench
cmake --build --preset bench -j "$jobs"

status=0
for b in build/bench/bench/*/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  case "$name" in
    game_bench) "$b" || status=1 ;;
    window_bench)
      # It needs a display: a virtual one where there is none.
      if [ -n "${DISPLAY:-}" ]; then "$b" || status=1
      elif command -v xvfb-run >/dev/null; then xvfb-run -a -s "-screen 0 540x960x24" "$b" || status=1
      else echo "window_bench: no display and no xvfb-run; skipped"; fi ;;
    *) "$b" "$@" || status=1 ;;
  esac
done
exit $status
