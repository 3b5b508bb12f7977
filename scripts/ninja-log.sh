#!/usr/bin/env bash
# Where a build's time went, from Ninja's record of its last build (<build>/.ninja_log): the steps ranked
# by their time, the time per target (compiles and the link), and the sum. For a figure of the compiler's
# work, build from scratch without the compiler cache (CCACHE_DISABLE=1), or the cache's hits count.
#
#   scripts/ninja-log.sh [BUILD_DIR] [TOP]     BUILD_DIR: build-asan (default); TOP: steps listed (30)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-asan}
[ -d "$dir" ] || dir="$top/$dir"
count=${2:-30}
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
