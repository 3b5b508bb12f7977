#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install missing Debian packages, configure and build.
# Usage: scripts/setup.sh BUILD_DIR [--target T]... CMAKE_ARGS...
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libasio-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

build_dir=$1; shift
targets=()
while [ "${1:-}" = "--target" ]; do
  targets+=(--target "$2"); shift 2
done
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# Configured every time (a second or two), so that changed settings of ./play and ./test take effect in
# an existing build folder.
cmake -S "$top" -B "$top/$build_dir" -G Ninja "$@" > "$top/$build_dir.configure.log" 2>&1 || {
  cat "$top/$build_dir.configure.log"
  exit 1
}
cmake --build "$top/$build_dir" -j "$jobs" "${targets[@]}"
