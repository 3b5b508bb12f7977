#!/usr/bin/env bash
# Where the time of a build folder's last build and tests went.
#
#   scripts/timings.sh build [BUILD_DIR] [TOP]
#       the last build's steps ranked by their time (Ninja's record, <build>/.ninja_log), the time per
#       target (compiles and the link) and the sum. For the compiler's own figures build from scratch
#       without the compiler cache (CCACHE_DISABLE=1), or the cache's hits count. TOP: steps listed (30).
#   scripts/timings.sh test-costs [BUILD_DIR] [MIN_SECONDS]
#       writes cmake/TestCosts.txt, the times of the CTest entries of at least MIN_SECONDS (2), from the
#       times CTest kept of the last runs in the build folder (<build>/Testing/Temporary/CTestCostData.txt:
#       "<entry> <runs> <mean seconds>"). Each entry listed gets that COST (cmake/TestSuitesDiscover.cmake),
#       so that in a new build folder, where CTest has no times yet, the long entries start first and the
#       cores stay busy to the end. Run it after a ./test on a quiet machine when suites came or grew; the
#       table takes effect when a test executable is built next (its entries are written then).
#
# BUILD_DIR: build-asan by default.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-}
dir=${2:-build-asan}
[ -d "$dir" ] || dir="$top/$dir"

case $what in
build)
  count=${3:-30}
  log="$dir/.ninja_log"
  [ -f "$log" ] || { echo "no $log" >&2; exit 1; }
  # The log holds every build of the folder; a step built again is listed again. Ninja writes a step's line
  # when it ends, with times counted from its build's start: only the last build's lines count, those after
  # the last line whose end time is lower than its predecessor's.
  awk -v top="$count" '
    /^#/ { next }
    {
      if ($2 < last) { delete t; n = 0 }
      last = $2
      if (!($4 in t)) order[++n] = $4
      t[$4] = ($2 - $1) / 1000
      if ($2 > wall) wall = $2
    }
    END {
      for (i = 1; i <= n; i++) {
        path = order[i]
        sum += t[path]
        target = path
        if (match(path, /CMakeFiles\/[^\/]+\.dir/)) target = substr(path, RSTART + 11, RLENGTH - 15)
        else if (path ~ /^bin\//) target = substr(path, 5) " (link)"
        else if (path ~ /\.a$/) { sub(/^.*\//, "", target); target = target " (archive)" }
        per[target] += t[path]
        steps[target]++
      }
      printf "%d steps, %.0f s summed over the steps, %.0f s from the first start to the last end\n\n", n, sum, wall / 1000
      printf "steps by time:\n"
      for (i = 1; i <= n; i++) printf "%9.1f  %s\n", t[order[i]], order[i] | "sort -rn | head -" top
      close("sort -rn | head -" top)
      printf "\ntargets by time (steps):\n"
      for (target in per) printf "%9.1f  %s (%d)\n", per[target], target, steps[target] | "sort -rn"
      close("sort -rn")
    }' "$log"
  ;;
test-costs)
  min=${3:-2}
  data="$dir/Testing/Temporary/CTestCostData.txt"
  [ -f "$data" ] || { echo "no $data: run the tests in $dir first" >&2; exit 1; }
  out="$top/cmake/TestCosts.txt"
  {
    echo "# The long CTest entries of ./test and their mean time in seconds where they were measured (only their"
    echo "# order counts: CTest starts the dearest first). Written by scripts/timings.sh test-costs."
    # The data ends with a line "---" and the entries that failed last.
    awk -v min="$min" '$0 == "---" { exit } NF == 3 && $3 + 0 >= min && $1 !~ /_NOT_BUILT$/ { printf "%s %.1f\n", $1, $3 }' "$data" |
      sort -k2,2 -rn -k1,1
  } > "$out.new"
  mv "$out.new" "$out"
  echo "$(grep -vc "^#" "$out") entries of at least $min s in $out"
  ;;
*)
  echo "usage: $0 build|test-costs [BUILD_DIR] [TOP|MIN_SECONDS]" >&2
  exit 2
  ;;
esac
