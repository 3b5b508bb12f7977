#!/usr/bin/env bash
# Rewrites the golden replays on purpose: tests/fixtures/replays/skirmish.rpd composed anew (in the
# replay's current version) and its golden lines (skirmish.golden) played anew
# (tests/battle/GoldenReplayTest.cpp). skirmish-v1.rpd, the same battle as the game wrote it in version 1,
# is never rewritten: it must play to the same lines. Run it only when a rule of the simulation changed
# on purpose, and say in the commit which rule moved.
# Usage: scripts/bless-golden-replays.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cd "$top"
nice cmake --build "$build" -j3 --target vellgard_tests_battle
VELLGARD_BLESS_GOLDEN_REPLAYS=1 "$build/bin/vellgard_tests_battle" --gtest_filter='GoldenReplay.PlaysToItsGoldenLines'
git -C "$top" status --short tests/fixtures/replays
echo "Blessed. The commit that takes these files must say which rule of the simulation moved."
