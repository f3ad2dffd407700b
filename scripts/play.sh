#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and plays it. On a machine without a display
# it runs the headless game with the autoplay bot instead and prints its summary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs" --target ricochet

game=build/release/apps/ricochet/ricochet
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "play: no display found; running the headless game with the autoplay bot instead" >&2
exec "$game" --headless --autoplay "$@"
