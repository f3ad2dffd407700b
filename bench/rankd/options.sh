# Sourced by the bench/rankd scripts: reads [--seconds S] [--no-build] into SECONDS_EACH and BUILD
# (usage text in USAGE), then builds ricochet-rankd and rankd-load in build/bench unless --no-build.
SECONDS_EACH=${SECONDS_EACH:-10}
BUILD=1
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    *) echo "usage: $USAGE" >&2; exit 2 ;;
  esac
done
if [ "$BUILD" = 1 ]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "${JOBS:-6}" --target ricochet-rankd rankd-load >/dev/null
fi
