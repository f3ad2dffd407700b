#!/usr/bin/env bash
# Builds the libFuzzer targets (the clang preset: ASan + UBSan) and runs each for a bounded time,
# several at once, starting from the seed corpus kept in the tree. Prints one line per target (runs,
# coverage, new inputs found) and fails when a target crashed, leaked, hung or broke its checks; the
# input that did it is kept under build/clang/fuzz/findings, and running the target on that file
# alone replays it.
#
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--keep] [--extended] [name ...]
#     --seconds N  time per target (default 60)
#     --extended   the slow targets too (a taken scene file played for ten seconds, per input)
#     --jobs N     targets run at once (default: the number of cores)
#     --keep       merge the new inputs that reach new code into the tree's corpus (a developer's
#                  longer run grows it; commit what it adds)
#     name ...     only these targets (e.g. prefs_file); default every one but the slow ones
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=$(nproc 2>/dev/null || echo 2)
keep=0
extended=0
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --extended) extended=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done

scripts/install-deps.sh
cmake --preset clang >/dev/null
cmake --build --preset clang --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)" -- --quiet

out=build/clang/fuzz
mkdir -p "$out/logs" "$out/new" "$out/findings"

# Runs one target: its own scratch corpus first (libFuzzer writes new inputs to the first folder),
# then the tree's corpus and any further seed folders, which are only read.
run_one() {
  local exe=$1 dict=$2 corpus=$3
  shift 3
  local name
  name=$(basename "$exe")
  name=${name#fuzz_}
  # What an earlier run of this target left; other targets' files stay (they may be running).
  rm -rf "$out/new/$name" "$out/logs/$name".* "$out/findings/$name"-*
  mkdir -p "$out/new/$name"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$out/findings/$name-")
  [ "$dict" != "-" ] && args+=(-dict="$dict")
  local dirs=("$out/new/$name") dir
  for dir in "$corpus" "$@"; do [ -d "$dir" ] && dirs+=("$dir"); done
  local status=0
  "$exe" "${args[@]}" "${dirs[@]}" >"$out/logs/$name.log" 2>&1 || status=$?
  if [ "$keep" -eq 1 ] && [ "$status" -eq 0 ]; then
    mkdir -p "$corpus"
    "$exe" -merge=1 "$corpus" "$out/new/$name" >>"$out/logs/$name.log" 2>&1 || status=$?
  fi
  echo "$status" >"$out/logs/$name.status"
}

running=0
names=()
while IFS=$'\t' read -r exe kind dict corpus seeds; do
  [ -n "$exe" ] || continue
  name=$(basename "$exe")
  name=${name#fuzz_}
  if [ ${#only[@]} -gt 0 ]; then
    [[ " ${only[*]} " == *" $name "* ]] || continue
  elif [ "$kind" = extended ] && [ "$extended" -eq 0 ]; then
    continue
  fi
  names+=("$name")
  read -r -a seed_dirs <<<"${seeds//$'\t'/ }"
  run_one "$exe" "$dict" "$corpus" "${seed_dirs[@]}" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done <build/clang/fuzz_targets.txt
wait

if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no target matched" >&2
  exit 2
fi

figure() {  # figure NAME FIELD: a figure from libFuzzer's final statistics
  sed -n "s/^stat::$2: *//p" "$out/logs/$1.log" | tail -1 || true
}
failed=0
printf '%-20s %10s %8s %7s %5s %s\n' target runs "exec/s" cov new result
for name in "${names[@]}"; do
  status=$(cat "$out/logs/$name.status")
  cov=$(grep -o 'cov: [0-9]*' "$out/logs/$name.log" | tail -1 | cut -d' ' -f2 || true)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAILED (exit $status), see $out/logs/$name.log"
    failed=1
  fi
  printf '%-20s %10s %8s %7s %5s %s\n' "$name" "$(figure "$name" number_of_executed_units)" \
    "$(figure "$name" average_exec_per_sec)" "${cov:-?}" "$(figure "$name" new_units_added)" "$result"
done
# A target may say more about its run on lines of its own that start with "report: ".
for name in "${names[@]}"; do
  sed -n "s/^report: /$name: /p" "$out/logs/$name.log" | tail -1
done
for name in "${names[@]}"; do
  if [ "$(cat "$out/logs/$name.status")" -ne 0 ]; then
    echo "== $name"
    grep -m1 -A25 -E '^==[0-9]+==ERROR|^SUMMARY|ALARM|runtime error|deadly signal' "$out/logs/$name.log" || tail -25 "$out/logs/$name.log"
  fi
done
for name in "${names[@]}"; do
  for f in "$out/findings/$name"-*; do [ -e "$f" ] && echo "finding: $f"; done
done
exit $failed
