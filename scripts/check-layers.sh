#!/usr/bin/env bash
# Fails when an include points against the layers: eng <- sdk <- src, and the
# game reaches SDL and GL only through the engine (SDL only from main.cpp).
# Usage: check-layers.sh [ROOT]   (default: the repository)
# Prints file:line: message for each offence; exit 0 clean, 1 otherwise.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The game's top folders, as game code includes them ("board/AWBoard.h").
game_dirs='app|tables|services|board|steps|pieces|effects|ui|popups|platform'
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
status=0

# check DIR PATTERN MESSAGE [EXCEPT]: include lines under DIR whose target matches PATTERN.
check() {
    local dir=$1 pattern=$2 message=$3 except=${4:-}
    [ -d "$dir" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "${include}(${pattern})" "$dir" |
        { if [ -n "$except" ]; then grep -v "^${except}:"; else cat; fi; })
    [ -z "$hits" ] && return 0
    while IFS= read -r hit; do
        echo "${hit%%:*}:$(echo "$hit" | cut -d: -f2): $message"
    done <<<"$hits"
    status=1
}

check src 'eng/backend/|SDL|GL/|GLES|EGL/' "the game reaches SDL and GL only through eng/ (SDL only from src/app/main.cpp)" src/app/main.cpp
check eng "src/|sdk/|(${game_dirs})/|VelloraKeys" "the engine knows no SDK and no game"
check sdk "src/|(${game_dirs})/|VelloraKeys" "the SDK stand-ins know no game"

[ $status -eq 0 ] && echo "layers: clean"
exit $status
