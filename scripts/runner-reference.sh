#!/usr/bin/env bash
# Prints the campaign runner's reference lines: every sample campaign of the master list (ids 0..15)
# in three configurations (the whole turn with every world-map step, the rules only, and the campaign's
# own player nation with the write/read round trip and seeded answers), then the generated 30/120/240-city
# campaigns (the whole turn and the rules only). A change that must not move the campaign compares this
# output before and after, byte for byte.
#
# Usage: runner-reference.sh BUILD_DIR [TURNS] [> FILE]
#   BUILD_DIR  a build folder with bin/vellgard-campaign and the sample data in data/ (./play makes
#              build/data; the script writes it when missing)
#   TURNS      turns of three months for the sample campaigns (default 40); the generated ones run 40
set -uo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [TURNS]}" && pwd)
turns=${2:-40}
runner="$build/bin/vellgard-campaign"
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
for id in $(seq 0 15); do
  run --campaign "$id" --seed 1 --turns "$turns" --steps 3
  run --campaign "$id" --seed 1 --turns "$turns" --steps 3 --no-world-steps
  run --campaign "$id" --seed 2026 --turns "$turns" --steps 3 --roundtrip --answer seeded
done
for size in 30,5 120,20 240,40; do
  run --generate "$size" --seed 2026 --turns 40 --steps 3
  run --generate "$size" --seed 2026 --turns 40 --steps 3 --no-world-steps
done
run --generate 120,20 --seed 7 --turns 20 --steps 3 --roundtrip
