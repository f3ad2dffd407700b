#!/usr/bin/env bash
# Soak: plays the optimised headless game with the autoplay bot over many seeds and miss rates, a
# million frames each, as many at a time as there are cores (or -j N), and reports what the README
# promises: errors, warnings by text, saves that could not be made, pools, peak memory (a short pass
# of the same runs shows it flat as the frames grow) and speed against real time. Fails when a run
# fails, logs an error, cannot save or says anything on stderr.
#
#   scripts/soak.sh [-j N] [--frames N] [--short-frames N] [--seeds "1 2 3"] [--miss-rates "0 0.1"]
#                   [--keep DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
frames=1000000
short=100000
seeds="1 2 3 4 5 6 7 8"
missRates="0 0.02 0.1 0.3"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --short-frames) short=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --miss-rates) missRates=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target ricochet >/dev/null

if [ -n "$keep" ]; then out=$keep; mkdir -p "$out"; else out=$(mktemp -d); trap 'rm -rf "$out"' EXIT; fi
export GAME="$PWD/build/release/apps/ricochet/ricochet" OUT="$out"

# One run: its summary line in <name>.json, its stderr in <name>.err, its exit status in <name>.rc.
run() {
  local frames=$1 seed=$2 miss=$3 name="$1-$2-$3"
  set +e
  "$GAME" --headless --autoplay --seed "$seed" --miss-rate "$miss" --frames "$frames" \
    --prefs "$OUT/$name.prefs" >"$OUT/$name.json" 2>"$OUT/$name.err"
  echo $? >"$OUT/$name.rc"
}
export -f run

list=()
for f in $short $frames; do
  for s in $seeds; do
    for m in $missRates; do list+=("$f" "$s" "$m"); done
  done
done
runs=$(( ${#list[@]} / 3 ))
echo "soak: $runs runs ($(wc -w <<<"$seeds") seeds x $(wc -w <<<"$missRates") miss rates, at $short and $frames frames), $jobs at a time"
started=$(date +%s)
printf '%s\n' "${list[@]}" | xargs -P "$jobs" -n 3 bash -c 'run "$@"' _
echo "soak: done in $(( $(date +%s) - started )) s"

status=0
for rc in "$out"/*.rc; do
  name=$(basename "$rc" .rc)
  if [ "$(cat "$rc")" != 0 ]; then echo "soak: $name exited with $(cat "$rc")"; status=1; fi
  if [ -s "$out/$name.err" ]; then echo "soak: $name said on stderr:"; sed 's/^/  /' "$out/$name.err"; status=1; fi
done

# One report per length: summed counts, the warnings by text, the largest pools, memory and speed.
for f in $short $frames; do
  cat "$out"/"$f"-*.json | jq -s --argjson frames "$f" '
    def speed: (.frames / 60) / .wallSeconds;
    {
      frames: $frames,
      runs: length,
      errors: (map(.errors) | add),
      saveErrors: (map(.saveErrors) | add),
      warnings: (map(.warnings) | add),
      warningsByText: (map(.warningsByText | to_entries[]) | group_by(.key)
                       | map({key: .[0].key, value: (map(.value) | add)}) | from_entries),
      poolsCreatedMax: (map(.pools | map_values(.created)) as $p | $p[0] | keys
                        | map(. as $k | {key: $k, value: ([$p[] | .[$k]] | max)}) | from_entries),
      peakMemoryMiB: {min: (map(.peakMemoryKiB) | min / 1024 * 10 | round / 10),
                      max: (map(.peakMemoryKiB) | max / 1024 * 10 | round / 10)},
      realTimeX: {min: (map(speed) | min | round), mean: (map(speed) | add / length | round),
                  max: (map(speed) | max | round)},
      runsAndResults: {runs: (map(.runs) | add), results: (map(.results) | add),
                       revives: (map(.revives) | add), bestScoreMax: (map(.bestScore) | max)}
    }'
done | tee "$out/report.json"

errors=$(jq -s 'map(.errors + .saveErrors) | add' "$out/report.json")
if [ "$errors" != 0 ]; then echo "soak: $errors errors or failed saves"; status=1; fi
exit $status
