#!/usr/bin/env bash
# The browser build: WebAssembly + WebGL2, put together in build/web/ and served on loopback.
#   scripts/web.sh [--build-only | --deps-only] [--port N] [--jobs N]
# Installs what is missing (Debian's emscripten, node-acorn, chromium, a deb-src entry), builds the
# libraries Debian ships only as native binaries (Bullet, Dear ImGui, SDL2) with emcc from Debian's
# source packages of the very versions the desktop build links, and keeps them under
# ~/.cache/ricochet/web-deps/<versions>/ (RICOCHET_CACHE moves it), so a fresh clone rebuilds them
# only when a version changes. Then builds the game with the CMake preset "web" and copies the page
# (index.html, loader.js, style.css, ricochet.js, ricochet.wasm, ricochet.data) to build/web/.
# Without --build-only it serves build/web/ on http://127.0.0.1:PORT/ until interrupted: through a
# built ricochet-rankd --static when there is one (the page's ranking board then works), else as
# plain files.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PORT=8080
BUILD_ONLY=0
DEPS_ONLY=0
JOBS="${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"

usage() {
  echo "usage: scripts/web.sh [--build-only | --deps-only] [--port N] [--jobs N]" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) BUILD_ONLY=1 ;;
    --deps-only) DEPS_ONLY=1 ;;  # only the cached third-party libraries (CI warms its cache so)
    --port)
      [ $# -ge 2 ] || usage
      PORT="$2"
      shift
      ;;
    --jobs)
      [ $# -ge 2 ] || usage
      JOBS="$2"
      shift
      ;;
    -h | --help) usage ;;
    *)
      echo "web.sh: unknown argument $1" >&2
      usage
      ;;
  esac
  shift
done
if ! [[ "$PORT" =~ ^[0-9]+$ ]] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  echo "web.sh: --port wants a number from 1 to 65535, got '$PORT'" >&2
  exit 2
fi
[[ "$JOBS" =~ ^[1-9][0-9]*$ ]] || {
  echo "web.sh: --jobs wants a positive number, got '$JOBS'" >&2
  exit 2
}

log() { echo "web.sh: $*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# ---------------------------------------------------------------------------------------------
# Packages: the compiler, the JS parser its optimiser needs, the browser the tests drive, and what
# `apt-get source` unpacks with. The game's header-only libraries come from the desktop's packages.
WEB_PACKAGES=(
  emscripten node-acorn chromium dpkg-dev cmake ninja-build python3
  libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev fonts-dejavu-core
  # The desktop's own packages of the three libraries: their versions name the sources to build.
  libbullet-dev libimgui-dev libsdl2-dev
)

install_missing() {
  local missing=()
  for pkg in "${WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# `apt-get source` needs a deb-src entry; one is added beside the machine's own binary entries,
# for the same mirrors and suites.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  log "adding a deb-src entry for the machine's Debian sources"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/ricochet-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/ricochet-deb-src.list >/dev/null
  else
    log "no Debian binary entry found to mirror as deb-src; add one by hand"
    exit 1
  fi
  return 0
}

# The folder where Debian's node-acorn puts its module: emcc's optimiser requires "acorn", and the
# machine's node does not look there by itself.
acorn_path() {
  local file
  file="$(dpkg -L node-acorn | grep -m1 -E '/acorn/package\.json$')"
  dirname "$(dirname "$file")"
}

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# Runs a build step with its chatter in LOG, shown only when the step fails.
quietly() {
  local log="$1"
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    log "failed: $*  (whole log: $log)"
    return 1
  fi
}

install_missing
export NODE_PATH
NODE_PATH="$(acorn_path)"
EMCC_VERSION="$(emcc -dumpversion)"
BULLET_VERSION="$(source_version libbullet-dev)"
IMGUI_VERSION="$(source_version libimgui-dev)"
SDL2_VERSION="$(source_version libsdl2-dev)"
STB_VERSION="$(source_version libstb-dev)"
KEY="bullet-${BULLET_VERSION}_imgui-${IMGUI_VERSION}_sdl2-${SDL2_VERSION}_stb-${STB_VERSION}_emcc-${EMCC_VERSION}"
CACHE="${RICOCHET_CACHE:-$HOME/.cache/ricochet}/web-deps"
DEPS="$CACHE/$KEY"

# ---------------------------------------------------------------------------------------------
# The third-party libraries, built once per version key. Built in a scratch folder and moved into
# place whole, so an interrupted build never leaves a cache that looks complete.

build_bullet() {
  local src="$1" out="$2"
  local log="$src/../build.log"
  quietly "$log" emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  quietly "$log" cmake --build "$src/build-web" -j "$JOBS" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$out/lib" "$out/include/bullet"
  find "$src/build-web" \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' \) \
    -exec cp {} "$out/lib/" \;
  (cd "$src/src" && find . \( -name '*.h' -o -name '*.hpp' \) -print0 | tar --null -cf - -T -) |
    tar -xf - -C "$out/include/bullet"
}

build_sdl2() {
  local src="$1" out="$2"
  # No threads (the page runs without SharedArrayBuffer); SDL's own emscripten back ends for video
  # (WebGL through the canvas), events, audio and timers.
  local log="$src/../build.log"
  quietly "$log" emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
  quietly "$log" cmake --build "$src/build-web" -j "$JOBS"
  quietly "$log" cmake --install "$src/build-web"
}

# stb's implementations, as Debian's libstb carries them for the desktop: the font rasteriser and
# rectangle packer ImGui bakes its atlas with, and the PNG writer of screenshots. From libstb-dev's
# headers, seen through a folder of their own (never all of /usr/include).
build_stb() {
  local scratch="$1" out="$2"
  mkdir -p "$scratch/stb-include" "$out/lib"
  ln -sfn /usr/include/stb "$scratch/stb-include/stb"
  cat >"$scratch/stb.c" <<'C'
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#include <stb/stb_image_write.h>
C
  emcc -O2 -I"$scratch/stb-include" -c "$scratch/stb.c" -o "$scratch/stb.o"
  emar rcs "$out/lib/libstb.a" "$scratch/stb.o"
}

# Dear ImGui as Debian builds its libimgui.a (debian/patches' Makefile: stb from libstb), with the
# SDL2 and OpenGL3 back ends, the latter for WebGL2's GLSL ES 3.00.
build_imgui() {
  local src="$1" out="$2" stb="$3"
  local obj="$src/build-web"
  mkdir -p "$obj" "$out/lib" "$out/include/imgui/backends"
  local units=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp
    backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp)
  local pids=() objects=()
  for unit in "${units[@]}"; do
    local o
    o="$obj/$(basename "${unit%.cpp}").o"
    objects+=("$o")
    em++ -O2 -std=c++11 -I"$src" -I"$stb" -I"$out/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 \
      -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_STB_RECT_PACK_FILENAME="<stb/stb_rect_pack.h>" \
      -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION -DIMGUI_STB_TRUETYPE_FILENAME="<stb/stb_truetype.h>" \
      -c "$src/$unit" -o "$o" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  emar rcs "$out/lib/libimgui.a" "${objects[@]}"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$out/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
    "$src"/backends/imgui_impl_opengl3_loader.h "$out/include/imgui/backends/"
}

# Unpacks Debian's source package (its patches applied) in a folder of its own under the current
# one; prints the unpacked tree's path.
fetch_source() {
  local package="$1" version="$2"
  mkdir -p "$package"
  # apt's note that root fetches without its sandbox is noise; anything else is shown.
  (cd "$package" && apt-get source -qq "$package=$version" >/dev/null 2>"../$package.log") || {
    cat "$package.log" >&2
    log "apt-get source $package=$version failed"
    return 1
  }
  find "$PWD/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_deps() {
  if [ -f "$DEPS/.complete" ]; then
    log "third-party libraries from the cache: $DEPS"
    return
  fi
  if ensure_deb_src; then
    $SUDO apt-get update -qq
  elif ! apt-get source --print-uris -qq "bullet=$BULLET_VERSION" >/dev/null 2>&1; then
    $SUDO apt-get update -qq  # a deb-src entry whose lists were never fetched
  fi
  local started=$SECONDS
  mkdir -p "$CACHE"
  SCRATCH="$(mktemp -d "$CACHE/.build.XXXXXX")"
  trap 'rm -rf "$SCRATCH"' EXIT
  local scratch="$SCRATCH"
  local out="$scratch/out"
  mkdir -p "$out" "$scratch/src"
  (
    cd "$scratch/src"
    log "building Bullet $BULLET_VERSION, Dear ImGui $IMGUI_VERSION, SDL2 $SDL2_VERSION and stb $STB_VERSION with emcc $EMCC_VERSION"
    local bullet imgui sdl2
    bullet="$(fetch_source bullet "$BULLET_VERSION")"
    imgui="$(fetch_source imgui "$IMGUI_VERSION")"
    sdl2="$(fetch_source libsdl2 "$SDL2_VERSION")"
    build_bullet "$bullet" "$out" &
    local bullet_pid=$!
    build_stb "$scratch" "$out"
    build_sdl2 "$sdl2" "$out"
    build_imgui "$imgui" "$out" "$scratch/stb-include"
    wait "$bullet_pid"
  )
  rm -rf "$DEPS"
  mv "$out" "$DEPS"
  echo "$KEY" >"$DEPS/.complete"
  rm -rf "$scratch"
  trap - EXIT
  log "third-party libraries built in $((SECONDS - started)) s: $DEPS"
}

# ---------------------------------------------------------------------------------------------
build_page() {
  export RICOCHET_WEB_DEPS="$DEPS"
  cd "$ROOT"
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$JOBS"
  local out="$ROOT/build/web"
  mkdir -p "$out"
  local app="$ROOT/build/web-cmake/apps/ricochet"
  cp "$app/ricochet.js" "$app/ricochet.wasm" "$app/ricochet.data" "$out/"
  cp "$ROOT"/apps/ricochet/web/{index.html,loader.js,style.css} "$out/"
  local raw=0 packed=0
  for file in "$out"/ricochet.{js,wasm,data}; do
    raw=$((raw + $(stat -c %s "$file")))
    packed=$((packed + $(gzip -9 -c "$file" | wc -c)))
  done
  log "page in $out: $(awk -v r="$raw" -v p="$packed" 'BEGIN { printf "%.2f MB, %.2f MB gzipped", r / 1e6, p / 1e6 }')"
}

# The page with the ranking of its own origin when a ricochet-rankd is built (it serves the files
# beside its API, its data under build/web-ranking/); the files alone otherwise.
serve() {
  local page="$ROOT/build/web" rankd=""
  for candidate in "$ROOT"/build/{release,debug}/apps/rankd/ricochet-rankd; do
    if [ -x "$candidate" ]; then
      rankd="$candidate"
      break
    fi
  done
  echo "http://127.0.0.1:$PORT/"
  if [ -n "$rankd" ]; then
    mkdir -p "$ROOT/build/web-ranking"
    exec "$rankd" --port "$PORT" --data "$ROOT/build/web-ranking" --static "$page"
  fi
  log "no ricochet-rankd built (cmake --build --preset release --target ricochet-rankd): the page's ranking board stays offline"
  exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$page"
}

build_deps
[ "$DEPS_ONLY" -eq 1 ] && exit 0
build_page
[ "$BUILD_ONLY" -eq 1 ] && exit 0
serve
