#!/usr/bin/env bash
# Checks the include layering of src/ and the battle model's maths. Each violation is printed as
# "file:line:text   <- rule"; the exit status is 1 when there is any, 0 when the layers hold, 2 when the
# folder is missing. Usage: check-layering.sh [src-folder]
#
# All include lines of src/ are read once (one grep) into a list; the rules are gathered first and then
# applied to that list by one awk process, so a run starts a handful of processes whatever the number
# of rules (the planted-line test runs the check a hundred times).
set -u
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
cd "$src" || { echo "check-layering: no folder $src" >&2; exit 2; }
status=0
INC='[[:space:]]*#[[:space:]]*include[[:space:]]*'

# The project's top folders. An include of one of them counts whether written "…" or <…>.
PROJ='(base|platform|engine|shell|ui|people|campaign|battle|command|army|plans|netplay|battlemode|worldmap|city|palace|multiplayer)/'
D='[^:]*'
ANY="(\"|<$PROJ)"                      # any include of the project (every quoted one, or <folder/…>)
# Folder roles. Modes are the screens the shell switches between; screens are the dialogs the world map
# opens (their makers are registered by shell/ModeFactory.cpp in the shell's screen registry); ui/ is
# the kit every screen and mode builds on. Modes and screens see each other only through the shell.
MODES='battlemode|worldmap|multiplayer'
SCREENS='city|palace'
BATTLE='battle|command|army|plans|netplay'    # the battle model, with the model side of network play
# The 3-D records the battle model may include: they hold data only, no renderer and no GL.
RECORDS='engine/3d/(AltitudeMap|MeshList|Mesh|Face|FrameData|Material|Math3D|SkyBox|WaterBox|DetailTexture)\.h'
# The sources of those records and the two GL-free helpers they use (mesh instances, the OBJ reader):
# the model library builds them, so they too stay free of GL, the renderer and the shell.
RECORD_SOURCES='engine/3d/(AltitudeMap|MeshList|Mesh|Face|FrameData|Material|Math3D|SkyBox|WaterBox|DetailTexture|MeshInst|ObjLoader)\.(h|cpp)'
# The person records the battle model may include: they include only base/.
PERSONS='people/(Person|PersonList|Table|Reward|UnitTypes)\.h'

list="$(mktemp)"
rules="$(mktemp)"
trap 'rm -f "$list" "$rules"' EXIT
grep -rHnE "^$INC" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' . |
    sort -t: -k1,1 -k2,2n > "$list"

# report RULE: prints the lines read from standard input as violations of RULE; fails when there were none.
report() {
    local hit found=1
    while IFS= read -r hit; do echo "$hit   <- $1"; found=0; done
    return $found
}
# rule RULE FILES MATCH [ALLOWED] [SKIP]: the include lines of the files whose path (after "./") matches
# the extended regex FILES wholly and SKIP not, that include MATCH and not ALLOWED. $D is "any path
# rest": 'engine/'"$D" is every file under engine/. The rules are only gathered here (one record per
# rule in $rules, fields separated by \037); apply_rules checks them all.
rule() {
    printf '%s\037%s\037%s\037%s\n' "$1" "^\\./($2):[0-9]+:$INC$3" "${4:+:[0-9]+:$INC$4}" "${5:+^\\./($5):}" \
        >> "$rules"
}
# apply_rules: prints the violations rule by rule, in the order the rules were given, each rule's in the
# list's order; fails when there were none. An empty ALLOWED or SKIP allows or skips nothing. The regexes
# reach awk in a file, never as program text or -v (which would read their backslashes as escapes).
apply_rules() {
    awk -F '\037' '
        NR == FNR { name[++n] = $1; sel[n] = $2; allowed[n] = $3; skip[n] = $4; next }
        { for (r = 1; r <= n; r++)
              if ($0 ~ sel[r] && (allowed[r] == "" || $0 !~ allowed[r]) && (skip[r] == "" || $0 !~ skip[r]))
                  out[r] = out[r] $0 "   <- " name[r] "\n" }
        END { for (r = 1; r <= n; r++) if (r in out) { printf "%s", out[r]; found = 1 }
              exit found ? 0 : 1 }' "$rules" "$list"
}

# Every other rule reads the folder from the include, so a header is named by its path from src/.
rule "src/ names its headers by their path from src/ (\"folder/File.h\")" "$D" '"' "\"$PROJ"
rule "src/ names its headers by their path from src/ (\"folder/File.h\")" "$D" '[<"]([^">]*/)?\.\.?/'
rule "SDL, FFmpeg, Asio and sockets only in platform/" "$D" \
    '[<"](SDL|libav|libsw|asio|sys/socket\.h|netinet/|arpa/inet\.h|netdb\.h|winsock)' '' "platform/$D"
rule "GL only in engine/gl/ and platform/" "$D" '[<"]GL/' '' "(platform|engine/gl)/$D"
rule "platform/ includes nothing of the project above it" "platform/$D" "$ANY" '[<"]platform/'
rule "base/ includes only platform/ and base/" "base/$D" "$ANY" '[<"](platform|base)/'
rule "engine/ includes only base/, platform/ and engine/ (no model, mode folder or shell)" "engine/$D" \
    "$ANY" '[<"](base|platform|engine)/'
rule "the campaign model includes only base/ and the model folders" "(people|campaign)/$D" "$ANY" \
    "[<\"](base|people|campaign|$BATTLE)/"
# The campaign describes a battle (CAMPAIGN_DescribePairBattle, the engagement's description); whoever runs
# it (the runner, the battle mode) builds it, so the model never depends on the battle's harness.
rule "the campaign model includes no harness of the battle (battle/BattleRunner.h)" "(people|campaign)/$D" \
    '[<"]battle/BattleRunner\.h'
rule "the battle model (and netplay/) includes only base/, itself, the person records and the 3-D records" "($BATTLE)/$D" \
    "$ANY" "[<\"](base/|($BATTLE)/|($PERSONS|$RECORDS)[\">])"
rule "the 3-D records include only base/ and each other" "$RECORDS" "$ANY" "[<\"](base/|${RECORDS}[\">])"
rule "the sources of the 3-D records include only base/ and the 3-D records (no GL, no renderer, no shell)" \
    "$RECORD_SOURCES" "$ANY" "[<\"](base/|${RECORD_SOURCES}[\">])"
rule "the person records of the battle include only base/" "$PERSONS" "$ANY" '[<"]base/'
for mode in ${MODES//|/ }; do
    others="|$MODES|"; others="${others/|$mode|/|}"; others="${others#|}"; others="${others%|}"
    rule "a mode folder includes no other mode folder and no screen folder" "$mode/$D" "[<\"]($others|$SCREENS)/"
done
rule "a screen folder includes no mode folder (the map and the screens meet through the shell)" \
    "($SCREENS)/$D" "[<\"]($MODES)/"
rule "city/ includes nothing of palace/ (the palace may include the city, never the reverse)" "city/$D" \
    '[<"]palace/'
rule "ui/ includes no mode or screen folder (the kit serves them all)" "ui/$D" "[<\"]($MODES|$SCREENS)/"
rule "the shell includes mode and screen folders only in ModeFactory.cpp" \
    "shell/$D" "[<\"]($MODES|$SCREENS)/" '' 'shell/ModeFactory\.cpp'
rule "the shell includes ui/ only in its screen modes (DDMode<Name>) and ModeFactory.cpp (the kit stands on the rest)" \
    "shell/$D" '[<"]ui/' '' 'shell/(DDMode[A-Z][^/]*|ModeFactory\.cpp)'

apply_rules && status=1

# The battle model and the model side of network play draw their trigonometry and logarithms from
# base/DetMath.h (detmath::Sin …): libm's results may differ between machines, and peers must agree. A call of a libm transcendental, bare, global (::) or std::, is
# reported; qualified names of other scopes (detmath::Sin) and members (x.Log, p->exp) are not. Lines
# that are wholly comments are skipped.
LIBM='(^|[^[:alnum:]_:.>])(::)?(std::)?(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|log|log2|log10|log1p|exp|exp2|expm1|pow|hypot|cbrt)[fl]?[[:space:]]*\('
folders=()
for f in ${BATTLE//|/ }; do [ -d "$f" ] && folders+=("./$f"); done
if [ ${#folders[@]} -gt 0 ] &&
    grep -rHnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "$LIBM" "${folders[@]}" |
    sort -t: -k1,1 -k2,2n | grep -vE '^[^:]*:[0-9]+:[[:space:]]*(//|/\*|\*)' |
    report "the battle model (and netplay/) calls no libm transcendental (use detmath:: of base/DetMath.h)"; then
    status=1
fi

[ $status -eq 0 ] && echo "check-layering: the layers hold"
exit $status
