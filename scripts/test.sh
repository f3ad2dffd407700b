#!/usr/bin/env bash
# Installs what is missing, then checks everything the project claims, stage by stage (CI runs this):
#   format  every tracked C++ file as .clang-format wants it (clang-format 14)
#   tests   the GCC debug build (ASan + UBSan, warnings as errors) and every test, the window and GL
#           ones under a virtual display when there is no display
#   clang   the Clang 14 build of everything (ASan + UBSan, warnings as errors) with the fuzz targets
#   tsan    the ThreadSanitizer build of the THREADED tests, and those tests
#   bench   the optimised game_bench: three seeds in memory and one saving to disk; fails when a
#           frame without a tap or an arrival allocates (and reports the speed)
#   fuzz    every fuzz target for FUZZ_SECONDS (default 20) from the corpus in the tree
#   web     the browser build (scripts/web.sh --build-only) in headless Chromium as a phone, beside the
#           optimised native game it must play like and the ranking service serving it (tests/web)
# A failing stage does not stop the others; the exit status is 0 only when all passed. The test
# run's closing summary is printed again at the very end.
#
#   scripts/test.sh                       every stage
#   scripts/test.sh --stages tests,tsan   only these
#   scripts/test.sh -R Prefs              only the tests stage, with these arguments for ctest
set -uo pipefail
cd "$(dirname "$0")/.."

stages=""
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --stages) stages=$2; shift 2 ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done
if [ -z "$stages" ]; then
  if [ ${#ctest_args[@]} -gt 0 ]; then stages=tests; else stages=format,tests,clang,tsan,bench,fuzz,web; fi
fi

scripts/install-deps.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${FUZZ_SECONDS:-20}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_SYMBOLIZER_PATH=$symbolizer
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 external_symbolizer_path=$symbolizer ${TSAN_OPTIONS:-}"
mkdir -p build
ctest_log=build/test-stage.log

# The window and GL tests need a display: a virtual one where there is none.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 540x960x24" "$@"
  fi
}

# On CI, line tables are all the debug information a sanitizer's report needs, and the debug
# builds take a quarter less time with them than with full debug information.
debug_info=()
if [ -n "${CI:-}" ]; then debug_info=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1); fi

build() {  # build PRESET [ninja target...]: configure and build quietly (warnings and errors show)
  local preset=$1
  shift
  cmake --preset "$preset" "${debug_info[@]}" >/dev/null || return 1
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}" -- --quiet
}

stage_format() {
  local files
  files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' | wc -l)
  echo "clang-format 14 over $files files"
  git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' | xargs -0 clang-format-14 --dry-run --Werror
}

stage_tests() {
  rm -f "$ctest_log"
  build debug || return 1
  with_display ctest --preset debug -j "$jobs" --no-label-summary "${ctest_args[@]}" 2>&1 | tee "$ctest_log"
  local status=${PIPESTATUS[0]}
  # A skipped case hides a fault where everything it needs is there, as it is here.
  if grep -q '(Skipped)$' "$ctest_log"; then
    echo "tests: some cases skipped themselves; every case must run here"
    return 1
  fi
  return "$status"
}

stage_clang() {
  build clang
}

stage_tsan() {
  build tsan threaded_tests || return 1
  ctest --preset tsan -j "$jobs" --no-label-summary
}

stage_bench() {
  build bench game_bench || return 1
  # Speed is reported against a third of the promised 300x: a loaded machine still passes, a
  # slowdown of several times does not.
  local bench=build/bench/bench/game/game_bench status=0 log=build/bench/game_bench.log
  for args in "--seeds 1-3" "--seeds 4 --saves-on-disk"; do
    # shellcheck disable=SC2086  # the arguments are words
    if "$bench" $args --speed-target 100 >"$log" 2>&1; then
      echo "game_bench $args"
      sed -n '/^all seeds/,$p' "$log"
    else
      echo "game_bench $args: FAILED; its whole report, with where the frames allocated:"
      cat "$log"
      status=1
    fi
  done
  return $status
}

stage_fuzz() {
  scripts/fuzz.sh --seconds "$fuzz_seconds"
}

stage_web() {
  scripts/web.sh --build-only || return 1
  # The native game the page must play like, and the ranking service that serves the page.
  build release ricochet ricochet-rankd || return 1
  tests/web/run.sh
}

results=()
failed=0
IFS=',' read -r -a chosen <<<"$stages"
for stage in "${chosen[@]}"; do
  if ! declare -F "stage_$stage" >/dev/null; then
    echo "test: unknown stage '$stage' (format, tests, clang, tsan, bench, fuzz, web)" >&2
    exit 2
  fi
done
for stage in "${chosen[@]}"; do
  echo
  echo "==== $stage"
  start=$SECONDS
  if "stage_$stage"; then result=passed; else result=FAILED; failed=1; fi
  results+=("$(printf '%-7s %-7s %4ds' "$stage" "$result" $((SECONDS - start)))")
done

echo
echo "==== stages"
printf '%s\n' "${results[@]}"
# The test run's own closing lines last, where CI reads them.
if [[ ",$stages," == *",tests,"* ]] && [ -f "$ctest_log" ]; then
  echo
  sed -n '/tests passed, .* tests failed out of/,$p' "$ctest_log"
fi
exit $failed
