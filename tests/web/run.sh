#!/usr/bin/env bash
# The browser tests: Debian's Chromium, headless, as a phone, against the page in build/web (built by
# scripts/web.sh --build-only) and beside the native release build (build/release: the headless game
# the page must play like, and ricochet-rankd, which serves the page with the ranking).
#   tests/web/run.sh                  every test file, a few at a time
#   tests/web/run.sh --screenshots    also save the start, running, result and ranking screens as
#                                     docs/screenshots/web-*.png (390 x 844)
#   tests/web/run.sh touch.test.js    only these files
# CHROMIUM, RICOCHET_WEB_PAGE, RICOCHET_NATIVE and RICOCHET_RANKD point elsewhere (support/paths.js).
set -euo pipefail
cd "$(dirname "$0")"

files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshots) export RICOCHET_WEB_SCREENSHOTS="$PWD/../../docs/screenshots"; shift ;;
    *) files+=("$1"); shift ;;
  esac
done
if [ ${#files[@]} -eq 0 ]; then files=(*.test.js); fi

# The locked versions, fresh: what CI runs is what the lock file says.
npm ci --no-audit --no-fund --loglevel=error >/dev/null

# Each file has its own browser and servers. Most of a file's time is the game's frames, one per
# animation frame as on a phone, so files overlap well even on two cores.
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -lt 2 ]; then jobs=2; fi
exec node --test --test-concurrency="$jobs" --test-timeout=300000 "${files[@]}"
