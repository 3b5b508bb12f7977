#!/usr/bin/env bash
# Prints the battle runner's reference lines: the built-in scenarios and whole battles (the duel also on
# the walled sample field) and two campaign battles, each with its state hash every frame. A change that
# must not move the battle compares this output before and after, byte for byte.
#
# Usage: battle-reference.sh BUILD_DIR [FRAMES] [> FILE]   (default 600 frames)
set -uo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [FRAMES]}" && pwd)
frames=${2:-600}
runner="$build/bin/vellgard-battle"
[ -x "$runner" ] || { echo "no $runner" >&2; exit 2; }
# A fresh sample tree from this build's generator: a kept tree can be older than the build's sample data.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/bin/vellgard-sampledata" "$data" >/dev/null || exit 2
cd "$data" || exit 2
run() {
  echo "== $*"
  "$runner" "$@" 2>&1
  echo "== exit $?"
}
for scenario in empty walk melee battalions divisions duel lines four-armies; do
  run --scenario "$scenario" --seed 1 --frames "$frames" --hash-every 1
done
run --scenario duel --field vellgard_walls --seed 1 --frames "$frames" --hash-every 1
run --campaign 0 --seed 1 --frames "$frames" --hash-every 1
run --campaign 1 --seed 3 --frames "$frames" --hash-every 10
