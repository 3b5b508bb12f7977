#!/usr/bin/env bash
# Checks the include layering of src/. Each violation is printed as "file:line:include <- rule"; the
# exit status is 1 when there is any, 0 when the layers hold. Usage: check-layering.sh [src-folder]
set -u
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
cd "$src" || { echo "check-layering: no folder $src" >&2; exit 2; }
status=0
INC='[[:space:]]*#[[:space:]]*include[[:space:]]*'

# The include lines (file:line:text) of the source files under the given folders, except the paths
# that match the extended regex $SKIP (may be empty).
includes() {
    local path
    find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) 2>/dev/null | sort |
        while IFS= read -r path; do
            [ -n "${SKIP:-}" ] && [[ "$path" =~ $SKIP ]] && continue
            grep -HnE "^$INC" "$path"
        done
}
# report RULE: prints the lines read from standard input as violations of RULE.
report() {
    local hit found=1
    while IFS= read -r hit; do echo "$hit   <- $1"; found=0; done
    return $found
}
# rule RULE FOLDERS -- MATCH [ALLOWED]: include lines under FOLDERS that match MATCH and not ALLOWED.
rule() {
    local name="$1" folders=() match allowed
    shift
    while [ "$1" != "--" ]; do [ -e "$1" ] && folders+=("$1"); shift; done
    match="$2" allowed="${3:-\$^}"
    [ ${#folders[@]} -eq 0 ] && return
    if includes "${folders[@]}" | grep -E ":[0-9]+:$INC$match" | grep -vE ":[0-9]+:$INC$allowed" | report "$name"; then
        status=1
    fi
}

SKIP='^\./platform/' rule "SDL, FFmpeg, Asio and sockets only in platform/" . -- \
    '[<"](SDL|libav|libsw|asio|sys/socket\.h|netinet/|arpa/inet\.h|netdb\.h|winsock)'
SKIP='^\./(platform|engine/gl)/' rule "GL only in engine/gl/ and platform/" . -- '[<"]GL/'
rule "base/ includes only platform/ and base/" ./base -- '"' '"(platform|base)/'
rule "engine/ never includes the shell" ./engine -- '"shell/'
rule "the model includes only base/ and the model folders" ./people ./campaign ./battle ./command ./army ./plans -- \
    '"' '"(base|people|campaign|battle|command|army|plans)/'
SKIP='^\./shell/ModeFactory\.cpp$' rule "the shell includes subsystem modes only in ModeFactory.cpp" ./shell -- \
    '"(battlemode|worldmap|city|palace|multiplayer)/DDMode'

[ $status -eq 0 ] && echo "check-layering: the layers hold"
exit $status
