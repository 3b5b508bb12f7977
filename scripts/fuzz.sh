#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (build folder build-fuzz) and runs them.
#
#   scripts/fuzz.sh                 every target, 60 seconds each, one after the other
#   scripts/fuzz.sh TARGET [SECS]   one target (the name of fuzz/TARGET_fuzz.cpp), or several: a,b,c
#   scripts/fuzz.sh all SECS        every target for SECS seconds each
#   FUZZ_JOBS=3 scripts/fuzz.sh all 600   up to three targets at once
#   scripts/fuzz.sh build           builds every target and runs none (./test --long does this, so that
#                                   the clang build of the targets cannot rot unnoticed)
#
# Each run starts from the seeds (fuzz/corpus/TARGET) and the inputs that once failed
# (fuzz/regressions/TARGET); what it finds new goes to build-fuzz/corpus/TARGET (not committed). A crash
# or broken promise leaves its input in build-fuzz/findings/TARGET/: after fixing the fault, copy it to
# fuzz/regressions/TARGET/ so that ./test replays it. The log of each run is build-fuzz/logs/TARGET.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "Installing clang (needed for libFuzzer only)"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang
fi

target=${1:-all}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-1}
build_jobs=${FUZZ_BUILD_JOBS:-4}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLGARD_SANITIZE=ON -DVELLGARD_FUZZ=ON
fi

if [ "$target" = "build" ]; then
  cmake --build "$build" -j "$build_jobs" --target fuzz_all
  echo "fuzz targets built with clang in $build"
  exit 0
fi

if [ "$target" = "all" ]; then
  targets=()
  for f in "$top"/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    targets+=("$n")
  done
  cmake --build "$build" -j "$build_jobs" --target fuzz_all
else
  IFS=, read -r -a targets <<<"$target"
  build_targets=()
  for n in "${targets[@]}"; do
    if [ ! -f "$top/fuzz/${n}_fuzz.cpp" ]; then
      echo "no fuzz target $n (fuzz/${n}_fuzz.cpp)" >&2
      exit 2
    fi
    build_targets+=(--target "fuzz_$n")
  done
  cmake --build "$build" -j "$build_jobs" "${build_targets[@]}"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy VELLGARD_HEADLESS=1
mkdir -p "$build/logs"

run_one() {
  local name=$1
  local corpus="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  local dirs=("$corpus" "$top/fuzz/corpus/$name")
  [ -d "$top/fuzz/regressions/$name" ] && dirs+=("$top/fuzz/regressions/$name")
  local rc=0
  (cd "$findings" && "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
     -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dirs[@]}") \
     >"$build/logs/$name.log" 2>&1 || rc=$?
  local execs
  execs=$(grep -m1 "stat::number_of_executed_units" "$build/logs/$name.log" | awk '{print $2}')
  if [ "$rc" -eq 0 ]; then
    echo "fuzz_$name: ${seconds}s, ${execs:-?} executions, no finding"
  else
    echo "fuzz_$name: FINDING (exit $rc) - see $build/logs/$name.log and $findings/"
  fi
  return "$rc"
}

status=0
running=0
for name in "${targets[@]}"; do
  if [ "$jobs" -le 1 ]; then
    run_one "$name" || status=1
  else
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
