#!/usr/bin/env bash
# Fails when an include points against the layers: eng <- sdk <- src, the
# game reaches SDL and GL only through the engine (SDL only from main.cpp),
# and inside src/ no folder reaches above its level but as listed below.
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

# Inside src/: the folders from the bottom up, one level a line; a folder may
# include its own level and those below it. Every other folder under src/ is
# refused until it has a level here.
src_levels='
base
tables
services
effects pieces board steps
platform
ui popups/ingame popups/lobby
app
drive
'
# The includes upward that the game is built on, each with its reason: the
# managers of the game's design reach one another through Instance().
# FROM is a folder or a file under src/, TO a header or a folder (ending in /).
src_upward='
*                          app/AWGameDefine.h           the game definition: constants and tuning every level reads
tables/AWTableManager.cpp  app/AWEditor.h               the editor mode moves the stage folder
tables/AWWeightTable.cpp   services/RandomSeed.h        a weight table draws from the seeded generator
services/AWObjectPool.cpp  pieces/                      the pool'"'"'s factories make the pieces and panels,
services/AWObjectPool.cpp  board/AWCell.h               ... the cells,
services/AWObjectPool.cpp  board/AWStoneUnderLayer.h    ... the hidden stones
services/AWObjectPool.cpp  effects/AWParticleManager.h  ... and the effects
pieces/AWJellyMonBlock.cpp ui/AWPopupSystem.h           the jelly monster opens the board focus
steps/AWTurnSteps.cpp      ui/AWUIGame.h                a clear locks the in-game buttons
board                      app/AWGameManager.h          the live save and the stage in play
board                      app/AWEditor.h               the editor mode
board                      platform/AWPlugin_AdMob.h    a stage end shows an interstitial
board                      platform/AWPlugin_Analytics.h  a stage start and end are reported
board                      ui/AWUISystem.h              a stage is left for the map
board                      ui/AWUIGame.h                the board drives the in-game screen
board                      ui/AWPopupSystem.h           ... opens its popups
board                      ui/AWTutorialSteps.h         ... and steps through the tutorial
platform                   app/AWGameManager.h          a front pays into the live save
platform                   ui/AWUISystem.h              an answer reaches the screen shown,
platform                   ui/AWUIMainMenu.h            ... the stage map,
platform                   ui/AWPopupSystem.h           ... the popups,
platform                   popups/ingame/AWPopupInClear.h  ... the result'"'"'s video prize,
platform                   popups/lobby/AWPopupFlyGold.h   ... the flying gold
platform                   popups/lobby/AWPopupGoogle.h    ... and the Play Games popup
platform/AWPlugin_GooglePlayGameCloud.cpp  popups/lobby/AWPopupLoadingBar.h  a cloud request knows whether its indicator still shows
ui                         app/AWGameManager.h          the screens read and change the live save
popups                     app/AWGameManager.h          the popups read and change the live save
app/main.cpp               drive/                       the program runs the game as its command line asks
'

check_src_levels() {
    [ -d src ] || return 0
    local hits
    local quoted='[[:space:]]*#[[:space:]]*include[[:space:]]*"'
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "^${quoted}" src | grep -vE ":[0-9]+:${quoted}(eng|sdk)/") || true
    [ -z "$hits" ] && return 0
    local out
    out=$(awk -v levels="$src_levels" -v upward="$src_upward" '
        function folder(path,   n, part) {
            n = split(path, part, "/")
            if (n < 2) return ""
            return part[1] == "popups" && n > 2 ? part[1] "/" part[2] : part[1]
        }
        function covers(from, file, dir) { return from == "*" || from == file || from == dir || index(dir, from "/") == 1 }
        function reaches(to, target) { return to == target || (to ~ /\/$/ && index(target, to) == 1) }
        BEGIN {
            n = split(levels, line, "\n")
            for (i = 1; i <= n; ++i) {
                m = split(line[i], name, " ")
                for (j = 1; j <= m; ++j) level[name[j]] = i
            }
            n = split(upward, line, "\n")
            rules = 0
            for (i = 1; i <= n; ++i) {
                if (split(line[i], word, " ") < 2) continue
                ++rules; from[rules] = word[1]; to[rules] = word[2]
            }
        }
        {
            # file:line:#include "target"
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
            target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
            rel = substr(file, 5)  # past "src/"
            dir = folder(rel)
            if (dir == "") next
            if (!(dir in level)) {
                if (!(file in told)) print file ":" lineno ": " dir " is a folder with no level in scripts/check-layers.sh"
                told[file] = 1
                next
            }
            there = folder(target)
            if (there == "" || there == dir || !(there in level)) next
            if (level[there] <= level[dir]) next
            for (r = 1; r <= rules; ++r)
                if (covers(from[r], rel, dir) && reaches(to[r], target)) next
            print file ":" lineno ": " dir " may not include " target " (upward; see the levels in scripts/check-layers.sh)"
        }' <<<"$hits")
    [ -z "$out" ] && return 0
    echo "$out"
    status=1
}
check_src_levels

[ $status -eq 0 ] && echo "layers: clean"
exit $status
