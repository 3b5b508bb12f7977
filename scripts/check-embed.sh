#!/usr/bin/env bash
# Checks that Vellgard builds as a subdirectory of another CMake project (tests/embed). Configures that
# project in a scratch folder and checks that the generator's catalogue path is this source tree's,
# not the outer project's. With --build it also builds the game library and the generator there and
# runs the generator into a scratch data folder, checking the sample data it writes.
# Usage: check-embed.sh [--build] [scratch-folder]
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=0
if [ "${1:-}" = "--build" ]; then build=1; shift; fi
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

cmake -S "$root/tests/embed" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "check-embed: the outer project does not configure" >&2; exit 1; }
defined=$(grep -o 'VELLGARD_SAMPLEDATA_SOURCE=[^ ]*' "$work/build/compile_commands.json" | head -1 | tr -d '\\"')
if [ "$defined" != "VELLGARD_SAMPLEDATA_SOURCE=$root/tools/sampledata" ]; then
    echo "check-embed: the generator's catalogue path is '${defined#*=}', not $root/tools/sampledata" >&2
    exit 1
fi
echo "check-embed: the outer project configures; the catalogue path is the embedded tree's"
[ $build -eq 1 ] || exit 0

cmake --build "$work/build" -j"${VELLGARD_EMBED_JOBS:-4}" >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log"; echo "check-embed: the outer project does not build" >&2; exit 1; }
exe="$work/build/vellgard/bin/vellgard-sampledata"
[ -x "$exe" ] || { echo "check-embed: no generator at $exe" >&2; exit 1; }
rm -rf "$work/data"
(cd "$work" && "$exe" "$work/data") || { echo "check-embed: the generator failed" >&2; exit 1; }
for f in "data/cmn/cmn_data_EnglishTextDefs.map" "images/menu/menu_bkgnd.bmp"; do
    [ -s "$work/data/$f" ] || { echo "check-embed: the generator did not write $f" >&2; exit 1; }
done
echo "check-embed: the embedded generator wrote the sample data into $work/data ($(find "$work/data" -type f | wc -l) files)"
