#!/usr/bin/env bash
# Builds the battle runner twice in release, with GCC and with Clang, runs the built-in whole battles
# (duel, lines, four-armies; the duel also on the walled sample field, where the figures plan their
# routes round the walls; plans:4, two armies playing a formation plan) and a few of the earlier
# scenarios and a sample campaign's battle with both (and
# twice with GCC), and compares their lines.
# The battle must give the same state hash on every frame whichever compiler built it (no fused
# multiply-add, no fast maths, the deterministic maths module). Not part of ./test: it compiles the
# game twice.
#
# Usage: battle-determinism.sh [FRAMES]   (default 600; whole battles stop earlier when a side is gone)
# Environment: JOBS (default 2), WORK (default /tmp/vellgard-determinism), CAMPAIGN (the sample campaign
# whose battle runs, default 0).
# Exit status: 0 the lines agree, 1 they differ (the first difference is printed), 2 a build or the
# sample data failed.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:-600}"
campaign="${CAMPAIGN:-0}"
jobs="${JOBS:-2}"
work="${WORK:-/tmp/vellgard-determinism}"
mkdir -p "$work"

build() { # build NAME CC CXX
    local dir="$work/build-$1"
    if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" > "$work/$1-configure.log" 2>&1; then
        echo "battle-determinism: configuring with $3 failed (see $work/$1-configure.log)" >&2
        return 1
    fi
    if ! nice -n 5 cmake --build "$dir" -j"$jobs" --target vellgard-battle vellgard-sampledata \
            > "$work/$1-build.log" 2>&1; then
        echo "battle-determinism: building with $3 failed (see $work/$1-build.log)" >&2
        return 1
    fi
}

build gcc gcc g++ || exit 2
build clang clang clang++ || exit 2

# Written again each run: a tree kept from an earlier run can be older than this build's sample data.
tree="$work/game"
rm -rf "$tree"
"$work/build-gcc/bin/vellgard-sampledata" "$tree" > "$work/sampledata.log" 2>&1 ||
    { echo "battle-determinism: the sample data could not be written" >&2; exit 2; }

status=0
# Each run: the scenario, optionally followed by the field of a whole battle; "campaign:N" is the battle
# of sample campaign N, with the plan runs by type after it.
for run in duel lines four-armies empty melee divisions "duel vellgard_walls" plans:4 campaign:$campaign; do
    read -r scenario field <<< "$run"
    name="$scenario${field:+-$field}"
    if [ "${scenario#campaign:}" != "$scenario" ]; then
        set -- --campaign "${scenario#campaign:}" --plan-stats
    else
        set -- --scenario "$scenario" ${field:+--field "$field"}
    fi
    for compiler in gcc clang gcc-again; do
        (cd "$tree" && "$work/build-${compiler%-again}/bin/vellgard-battle" "$@" --seed 1 --frames "$frames" \
            --hash-every 1) > "$work/$name-$compiler.txt" 2> "$work/$name-$compiler.err"
    done
    scenario="$name"
    if ! cmp -s "$work/$scenario-gcc.txt" "$work/$scenario-gcc-again.txt"; then
        echo "battle-determinism: $scenario: two runs of one build differ; the first difference:"
        diff "$work/$scenario-gcc.txt" "$work/$scenario-gcc-again.txt" | head -n 4
        status=1
    fi
    if cmp -s "$work/$scenario-gcc.txt" "$work/$scenario-clang.txt"; then
        echo "battle-determinism: $scenario: $(wc -l < "$work/$scenario-gcc.txt") lines agree ($(grep -m1 '^result' "$work/$scenario-gcc.txt" || tail -n1 "$work/$scenario-gcc.txt"))"
    else
        echo "battle-determinism: $scenario: GCC and Clang differ; the first difference:"
        diff "$work/$scenario-gcc.txt" "$work/$scenario-clang.txt" | head -n 4
        status=1
    fi
done
exit $status
