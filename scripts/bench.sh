#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them all; extra arguments go to every benchmark binary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset bench
cmake --build --preset bench -j "$jobs"
for b in build/bench/bench/*_bench build/bench/bench/*/*_bench; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@"
done
