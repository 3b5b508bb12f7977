#!/usr/bin/env bash
# Measures what the game costs while the player does nothing: starts the release game under Xvfb
# (1024 x 768, a plain window) in a fresh sample game folder, goes to the main menu, the new-campaign
# menu and the world map with xdotool, and on each screen reads the process's CPU time (all its
# threads, /proc/PID/stat) over a quiet stretch with the mouse still. Prints one line per screen:
#
#   idle-cpu <screen> <percent of one core> (<cpu seconds> over <wall seconds>)
#
# Usage: scripts/idle-cpu.sh [BUILD_DIR] [SECONDS]   (default: build, 10)
# Environment: SHOTS=DIR saves a picture of the window on each screen (xwd, converted to PNG with
# netpbm's xwdtopnm and pnmtopng when they are there); KEEP=1 keeps the game folder (printed).
# Needs: xvfb-run, xdotool. Not part of ./test: a measurement, not a check.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
seconds="${2:-10}"
for tool in xvfb-run xdotool; do
    command -v "$tool" > /dev/null || { echo "idle-cpu: $tool is needed" >&2; exit 2; }
done
[ -x "$build/bin/vellgard" ] || { echo "idle-cpu: no game in $build/bin" >&2; exit 2; }

work="$(mktemp -d /tmp/vellgard-idle.XXXXXX)"
"$build/bin/vellgard-sampledata" "$work" > /dev/null
if [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; else echo "idle-cpu: game folder $work"; fi

# The part that runs inside the X server.
cat > "$work/inside.sh" << 'EOF'
#!/usr/bin/env bash
set -u
game="$1"; seconds="$2"; shots="${3:-}"
cd "$(dirname "$0")"
VELLGARD_WINDOWED=1 SDL_AUDIODRIVER=dummy "$game" > game.out 2>&1 &
pid=$!
ticks=$(getconf CLK_TCK)
cputicks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    xwd -root -silent > "$shots/idle-$1.xwd" 2> /dev/null || return 0
    if command -v xwdtopnm > /dev/null && command -v pnmtopng > /dev/null; then
        xwdtopnm "$shots/idle-$1.xwd" 2> /dev/null | pnmtopng > "$shots/idle-$1.png" && rm -f "$shots/idle-$1.xwd"
    fi
}
measure() {
    # The pointer rests on a plain spot away from the edges (an edge scrolls the world map).
    xdotool mousemove 760 450; sleep 2
    local t0 w0 t1 w1
    t0=$(cputicks); w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(cputicks); w1=$(date +%s.%N)
    awk -v name="$1" -v a="$t0" -v b="$t1" -v c="$w0" -v d="$w1" -v hz="$ticks" \
        'BEGIN { cpu = (b - a) / hz; wall = d - c; printf "idle-cpu %s %.1f %% (%.2f s CPU over %.1f s)\n", name, 100 * cpu / wall, cpu, wall }'
    shot "$1"
}
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep "${3:-1}"; }
xdotool search --sync --onlyvisible --pid "$pid" > /dev/null 2>&1 || sleep 3
sleep 2
xdotool key Escape; sleep 2 # the opening clip gives way to the intro
click 512 384 2             # the intro to the main menu
measure menu
click 516 262 4             # New Campaign
click 220 74 2              # the first campaign
measure campaign-menu
click 137 375               # a nation's button on the menu's map
click 763 704 12            # OK: the world map opens with its help
for _ in 1 2 3; do click 852 585; done # the help's Next, three pages
measure world-map
kill -TERM "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
EOF
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/inside.sh" "$build/bin/vellgard" "$seconds" "${SHOTS:-}"
