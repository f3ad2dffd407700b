#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or plays with, and only those missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libglew-dev libglm-dev libbullet-dev libopenal-dev libimgui-dev libstb-dev
  fonts-dejavu-core libfontconfig-dev
  nlohmann-json3-dev libspdlog-dev libcurl4-openssl-dev libboost-dev libsqlite3-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev redis-server wrk
  postgresql libpq-dev haproxy
  xvfb xauth libgl1-mesa-dri
  jq
  # The checks of scripts/test.sh: Clang 14 with its sanitizer and libFuzzer runtimes (only
  # recommended by clang-14, so named here), llvm-symbolizer for readable reports, clang-format 14.
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14
  # The browser build and its tests: Emscripten (with the acorn module its optimiser needs) builds
  # the page, headless Chromium plays it (node and npm, for the tests' puppeteer-core, come with the
  # machine).
  emscripten node-acorn chromium
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
