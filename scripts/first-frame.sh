#!/usr/bin/env bash
# Measures how long the game takes from its start to the first frame in its window: starts the release
# game under Xvfb (1024 x 768, a plain window) in a fresh sample game folder ROUNDS times, with a small
# preloaded library (first-frame-shim.c, compiled here with cc) that notes when each start-up step ends
# and ends the game at its first frame. Prints one line per round and the best and median of the first
# frame:
#
#   first-frame round N: libraries-loaded 0.041 sdl-init 0.093 window 0.512 gl-context 0.530 first-frame 0.771
#   first-frame best 0.771 s median 0.802 s (ROUNDS rounds, load L)
#
# Usage: scripts/first-frame.sh [BUILD_DIR] [ROUNDS]   (default: build, 5)
# Environment: VELLGARD_RENDERER=display measures the software display instead of OpenGL.
# Needs: xvfb-run, cc. Not part of ./test: a measurement, not a check.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
rounds="${2:-5}"
for tool in xvfb-run cc; do
    command -v "$tool" > /dev/null || { echo "first-frame: $tool is needed" >&2; exit 2; }
done
[ -x "$build/bin/vellgard" ] || { echo "first-frame: no game in $build/bin" >&2; exit 2; }

work="$(mktemp -d /tmp/vellgard-first-frame.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$build/bin/vellgard-sampledata" "$work/game" > /dev/null
cc -O2 -shared -fPIC -o "$work/shim.so" "$root/scripts/first-frame-shim.c" -ldl

cat > "$work/inside.sh" << 'INSIDE'
#!/usr/bin/env bash
set -u
game="$1"; shim="$2"; rounds="$3"
cd "$(dirname "$0")/game"
for round in $(seq 1 "$rounds"); do
    rm -f vellgard.lock
    t0=$(date +%s.%N)
    # Only the game gets the shim (not timeout).
    line=$(timeout 30 env FIRST_FRAME_T0="$t0" LD_PRELOAD="$shim" VELLGARD_WINDOWED=1 SDL_AUDIODRIVER=dummy \
        "$game" 2>&1 > /dev/null | sed -n 's/^first-frame-mark //p' | tr '\n' ' ')
    echo "first-frame round $round: $line"
done
INSIDE
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside.sh" "$build/bin/vellgard" "$work/shim.so" "$rounds" \
    | tee "$work/rounds.txt"
load=$(cut -d' ' -f1 /proc/loadavg)
sed -nE 's/.*first-frame ([0-9.]+).*/\1/p' "$work/rounds.txt" | sort -n | awk -v n="$rounds" -v load="$load" \
    '{ v[NR] = $1 } END { if (NR == 0) { print "first-frame: no round reached a frame"; exit 1 }
       printf "first-frame best %.3f s median %.3f s (%d of %d rounds reached a frame, load %s)\n", v[1], v[int((NR + 1) / 2)], NR, n, load }'
