#!/usr/bin/env bash
# Long network battles between two battle runners on 127.0.0.1: whole sample battles over many seeds, with
# random send delays (a wait drawn anew for every message) and a lost merged record now and then, the host
# from one build and the joiner from another (a GCC build against a Clang one, say). Each pair must end with
# identical per-turn hash logs, and each peer's replay must play back in the runner to its live hashes. A
# battle in which either peer lost the other before the end (the runner's exit code 4, or a "left at frame"
# line of either) fails, its line naming the peer, the player lost and the frame: both played on alone, and
# their logs may well agree. Prints one line per battle (seed, delays, the frame dropped, the frames played,
# the stalls the joiner's requests show, the wall time), each peer's "net stats" line under it
# (vellgard-battle --net-stats), and a summary with the turns per second. Not part of ./test: it runs for
# minutes.
#
# Usage: battle-network.sh HOST_BUILD [JOIN_BUILD] [SEEDS] [FRAMES]
#   HOST_BUILD, JOIN_BUILD: build folders holding bin/vellgard-battle (JOIN_BUILD defaults to HOST_BUILD);
#   SEEDS (default 10) battles of FRAMES frames each (default 1500; a whole battle ends earlier when a
#   side is gone). Environment: WORK (default /tmp/vellgard-network), SCALE (the clock's speed-up,
#   default 10), DESCRIPTION (default data/bttl3d/descriptions/two_computer_armies.bdi).
# Exit status: 0 every battle agreed, 1 a battle differed, desynced, lost a peer or failed, 2 bad arguments
# or no sample data.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { sed -n '2,19p' "$0" >&2; exit 2; }
host_build="$(cd "$1" && pwd)" || exit 2
join_build="$(cd "${2:-$1}" && pwd)" || exit 2
seeds="${3:-10}"
frames="${4:-1500}"
work="${WORK:-/tmp/vellgard-network}"
scale="${SCALE:-10}"
description="${DESCRIPTION:-data/bttl3d/descriptions/two_computer_armies.bdi}"
for b in "$host_build" "$join_build"; do
    [ -x "$b/bin/vellgard-battle" ] || { echo "battle-network: $b/bin/vellgard-battle is missing" >&2; exit 2; }
done
mkdir -p "$work"
tree="$work/game"
if [ ! -f "$tree/sampledata.version" ]; then
    "$host_build/bin/vellgard-sampledata" "$tree" > "$work/sampledata.log" 2>&1 ||
        { echo "battle-network: the sample data could not be written" >&2; exit 2; }
fi

# What a peer (its folder, its exit code) says of a player lost before the end: its runner's line "the
# other player (NAME) left at frame F", else the lockstep's "left at frame" line; nothing when none.
peer_lost() {
    local line
    line=$(grep -h -m 1 "the other player (.*) left at frame" "$1/err.txt" 2>/dev/null)
    [ -n "$line" ] || line=$(grep -h "left at frame" "$1/err.txt" "$1/result.txt" 2>/dev/null | head -n 1)
    [ -n "$line" ] || { [ "$2" -eq 4 ] && line="exit 4"; }
    [ -n "$line" ] && echo "$(basename "$1"): ${line#vellgard-battle: }"
}

# A peer's own game folder: links to every entry of the sample tree.
peer_folder() {
    rm -rf "$1" && mkdir -p "$1"
    for entry in "$tree"/*; do ln -s "$entry" "$1/"; done
}

status=0
total_turns=0
total_ms=0
RANDOM=1
for seed in $(seq 1 "$seeds"); do
    host_delay="$((RANDOM % 5))-$((5 + RANDOM % 30))"
    join_delay="$((RANDOM % 5))-$((5 + RANDOM % 30))"
    drop=""
    [ $((seed % 3)) -eq 0 ] && drop=$((5 * (10 + RANDOM % 40)))
    h="$work/seed$seed/host"
    j="$work/seed$seed/join"
    peer_folder "$h"
    peer_folder "$j"
    args="--description $description --seed $seed --frames $frames --record live.rpd --hash-log hashes.txt --net-stats"
    start=$(date +%s%N)
    (cd "$h" && VELLGARD_NET_CLOCK_SCALE="$scale" VELLGARD_NET_SEND_DELAY_MS="$host_delay" \
        timeout 600 "$host_build/bin/vellgard-battle" --net host --port 0 $args > out.txt 2> err.txt) &
    host_pid=$!
    port=""
    for _ in $(seq 1 500); do
        port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$h/out.txt" 2>/dev/null)
        [ -n "$port" ] && break
        sleep 0.02
    done
    if [ -z "$port" ]; then
        echo "seed $seed: the host printed no port: $(head -c 300 "$h/err.txt")"
        kill "$host_pid" 2>/dev/null
        wait "$host_pid" 2>/dev/null
        status=1
        continue
    fi
    (cd "$j" && VELLGARD_NET_CLOCK_SCALE="$scale" VELLGARD_NET_SEND_DELAY_MS="$join_delay" \
        VELLGARD_LOG_LEVEL=50 env ${drop:+VELLGARD_NET_DROP_FRAME=$drop} \
        timeout 600 "$join_build/bin/vellgard-battle" --net join "127.0.0.1:$port" $args > out.txt 2> err.txt)
    join_rc=$?
    wait "$host_pid"
    host_rc=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    turns=$(wc -l < "$h/hashes.txt" 2>/dev/null || echo 0)
    last=$(tail -n 1 "$h/hashes.txt" 2>/dev/null | cut -d' ' -f2)
    stalls=$(grep -c "Sent our REQUEST" "$j/result.txt" 2>/dev/null)
    verdict="identical"
    lost="$(peer_lost "$h" "$host_rc")$(peer_lost "$j" "$join_rc" | sed 's/^/; /')"
    lost="${lost#; }"
    if [ -n "$lost" ]; then
        verdict="a peer lost the other before the end (exit host $host_rc join $join_rc): $lost"
        status=1
    elif [ "$host_rc" -ne 0 ] || [ "$join_rc" -ne 0 ]; then
        verdict="exit host $host_rc join $join_rc: $(grep -h "vellgard-battle:" "$h/err.txt" "$j/err.txt" | head -n 2 | tr '\n' ' ')"
        status=1
    elif ! cmp -s "$h/hashes.txt" "$j/hashes.txt"; then
        verdict="hash logs differ at: $(diff "$h/hashes.txt" "$j/hashes.txt" | sed -n 2p)"
        status=1
    else
        # Each peer's replay played by the host's runner: its live hash and draws at every boundary.
        for p in "$h" "$j"; do
            (cd "$p" && timeout 600 "$host_build/bin/vellgard-battle" --replay live.rpd --frames "${last:-0}" \
                --hash-every 5 > played.txt 2> played-err.txt)
            awk '/^frame /{ h = $NF; print "frame " $2 " hash " substr(h, length(h) - 7) " draws " $(NF-2) }' \
                "$p/played.txt" > "$p/played-hashes.txt"
            if ! awk 'NR == FNR { want[$2] = $0; next } ($2 in want) && want[$2] != $0 { bad = 1 } END { exit bad }' \
                    "$p/played-hashes.txt" "$p/hashes.txt"; then
                verdict="the replay of $(basename "$p") differs from its live battle"
                status=1
            fi
        done
    fi
    total_turns=$((total_turns + turns))
    total_ms=$((total_ms + ms))
    echo "seed $seed delays host $host_delay join $join_delay ms drop ${drop:-none}: frames ${last:-0}," \
        "turns $turns, requests $stalls, $ms ms: $verdict"
    # What each peer measured (--net-stats): stalls beyond the pacing, frame time, the lockstep's and the
    # boundaries' hash time per frame.
    for p in "$h" "$j"; do
        stats=$(grep -h "^net stats: " "$p/out.txt" 2>/dev/null)
        [ -n "$stats" ] && echo "  $(basename "$p") $stats"
    done
done
if [ "$total_ms" -gt 0 ]; then
    echo "battle-network: $seeds battles, $total_turns turns in $total_ms ms of wall time" \
        "($((total_turns * 1000 / total_ms)) turns a second at clock scale $scale)"
fi
exit "$status"
