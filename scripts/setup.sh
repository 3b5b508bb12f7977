#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install missing Debian packages, configure and build.
# Usage: scripts/setup.sh BUILD_DIR [--target T]... CMAKE_ARGS...
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache mold
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libasio-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

# One query for all packages: the installed ones are listed with their status.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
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
# Configured when the build folder is new or a CMake input or setting changed: the stamp holds the
# settings and a checksum of the CMake files. (An existing build also re-runs CMake by itself when a
# CMake file or a globbed folder changes; the settings it cannot see.)
stamp_file="$top/$build_dir/setup.stamp"
stamp=$( { printf '%s\n' "$@" "CC=${CC:-}" "CXX=${CXX:-}"; cmake --version | head -1;
  cat "$top/CMakeLists.txt" "$top"/cmake/* "$top/fuzz/CMakeLists.txt"; } | sha1sum)
if [ ! -f "$top/$build_dir/build.ninja" ] || [ "$(cat "$stamp_file" 2>/dev/null)" != "$stamp" ]; then
  rm -f "$stamp_file"
  cmake -S "$top" -B "$top/$build_dir" -G Ninja "$@" > "$top/$build_dir.configure.log" 2>&1 || {
    cat "$top/$build_dir.configure.log"
    exit 1
  }
  echo "$stamp" > "$stamp_file"
fi
cmake --build "$top/$build_dir" -j "$jobs" "${targets[@]}"
