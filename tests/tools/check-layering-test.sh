#!/usr/bin/env bash
# Checks that scripts/check-layering.sh bites: on a copy of src/, each planted line of the table below
# must make the check fail naming the planted file and the rule (and no other file), and each
# harmless line must leave it passing. The unplanted copy passes.
# Usage: check-layering-test.sh PROJECT-FOLDER
set -u
project="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
check="$project/scripts/check-layering.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$project/src" "$work/src" || exit 2
cd "$work/src" || exit 2
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# plant FILE LINE: appends LINE to FILE (made when missing); unplant FILE: puts it back. The file's bytes
# are kept in the shell (the sources hold no NUL byte), and the output below is read by the shell too:
# the test runs the check a hundred times, and processes of its own around each run cost as much.
plant() {
    if [ -e "$1" ]; then
        had=1; saved=""; IFS= read -r -d '' saved < "$1"
    else
        had=0; mkdir -p "$(dirname "$1")"
    fi
    printf '\n%s\n' "$2" >> "$1"
}
unplant() {
    if [ $had -eq 1 ]; then printf '%s' "$saved" > "$1"; else rm -f "$1"; fi
}

# Planted lines the check must reject: file | line | the rule it breaks (a part of its text).
bites=(
    'battle/UnitTypes.cpp|    return std::sin(x);|the battle model (and netplay/) calls no libm transcendental'
    'battle/UnitTypes.cpp|    float f = logf(x) + 1.0f;|the battle model (and netplay/) calls no libm transcendental'
    'battle/UnitTypes.h|    double d = ::pow(a, b);|the battle model (and netplay/) calls no libm transcendental'
    'battle/UnitTypes.cpp|    return atan2 (y, x);|the battle model (and netplay/) calls no libm transcendental'
    'command/Division.cpp|    return std::expf(x);|the battle model (and netplay/) calls no libm transcendental'
    'plans/Plan.h|    return (cos(a) * 2);|the battle model (and netplay/) calls no libm transcendental'
    'plans/ArmyPlanExecutor.cpp|    const double a = std::atan2(y, x);|the battle model (and netplay/) calls no libm transcendental'
    'battle/UnitTypes.cpp|#include "campaign/CampaignData.h"|the battle model (and netplay/) includes only'
    'battle/UnitTypes.h|#include "engine/Renderer.h"|the battle model (and netplay/) includes only'
    'army/Army.cpp|#include "engine/3d/3DScene.h"|the battle model (and netplay/) includes only'
    'command/Battalion.h|#include "shell/gamedefs.h"|the battle model (and netplay/) includes only'
    'plans/Plan.cpp|#include "platform/win32.h"|the battle model (and netplay/) includes only'
    'battle/UnitTypes.cpp|#include "people/Nation.h"|the battle model (and netplay/) includes only'
    'battle/UnitTypes.cpp|#include <battlemode/DDModeBattle3D.h>|the battle model (and netplay/) includes only'
    'engine/3d/Mesh.h|#include "shell/gamedefs.h"|engine/ includes only'
    'engine/3d/Mesh.h|#include "engine/Renderer.h"|the 3-D records include only base/ and each other'
    'engine/3d/AltitudeMap.h|#include "engine/3d/Camera.h"|the 3-D records include only base/ and each other'
    'engine/3d/SkyBox.cpp|#include "engine/3d/3DScene.h"|the sources of the 3-D records include only base/'
    'engine/3d/DetailTexture.cpp|#include "shell/gamedefs.h"|the sources of the 3-D records include only base/'
    'people/Person.h|#include "people/Nation.h"|the person records of the battle include only base/'
    'people/UnitTypes.h|#include "campaign/CastleRules.h"|the person records of the battle include only base/'
    'engine/3d/Mesh.cpp|#include "campaign/CampaignData.h"|engine/ includes only'
    'engine/Renderer.h|#include "people/Person.h"|engine/ includes only'
    'engine/gl/GLRenderer.cpp|#include "battle/UnitTypes.h"|engine/ includes only'
    'engine/DDSprite.cpp|#include "worldmap/DDModeWrld.h"|engine/ includes only'
    'platform/Clock.cpp|#include "base/MyFile.h"|platform/ includes nothing of the project'
    'base/MyFile.cpp|#include "engine/Renderer.h"|base/ includes only'
    'campaign/Castle.cpp|#include "engine/Renderer.h"|the campaign model includes only'
    'people/Nation.cpp|#include "shell/gamedefs.h"|the campaign model includes only'
    'campaign/CampaignBattleSetUp.cpp|#include "battle/BattleRunner.h"|the campaign model includes no harness of the battle'
    'people/Person.cpp|#include <battle/BattleRunner.h>|the campaign model includes no harness of the battle'
    'worldmap/DDModeWrld.cpp|#include "battlemode/DDModeAfbt.h"|a mode folder includes no other mode folder'
    'battlemode/DDModeAfbt.h|#include "multiplayer/DPlayManager.h"|a mode folder includes no other mode folder'
    'shell/DDModeCLoad.cpp|#include "worldmap/DDModeWrld.h"|the shell includes mode and screen folders only in ModeFactory.cpp'
    'shell/gamedefs.cpp|#include "city/CityScreen.h"|the shell includes mode and screen folders only in ModeFactory.cpp'
    'shell/gamedefs.cpp|#include "multiplayer/DDModeMultiConnect.h"|the shell includes mode and screen folders only in ModeFactory.cpp'
    'worldmap/DDModeWrld.cpp|#include "../battlemode/DDModeAfbt.h"|src/ names its headers by their path from src/'
    'engine/Renderer.h|#include "Scene.h"|src/ names its headers by their path from src/'
    'engine/Renderer.h|#include "engine/../campaign/Castle.h"|src/ names its headers by their path from src/'
    'shell/SoundX.cpp|#include <SDL2/SDL.h>|SDL, FFmpeg, Asio and sockets only in platform/'
    'campaign/Castle.cpp|#include <GL/gl.h>|GL only in engine/gl/ and platform/'
    # Folder roles: modes, screens, the UI kit, network play.
    'worldmap/DDModeWrld.cpp|#include "city/DDDlgCityMain.h"|a mode folder includes no other mode folder and no screen folder'
    'worldmap/DDModeWrld.cpp|#include "palace/DDDlgPalace.h"|a mode folder includes no other mode folder and no screen folder'
    'battlemode/DDModeTctc.cpp|#include "palace/DDDlgPersonnelInfo.h"|a mode folder includes no other mode folder and no screen folder'
    'multiplayer/DDModeMultiSetup.cpp|#include "worldmap/WrldIdPlan.h"|a mode folder includes no other mode folder and no screen folder'
    'city/DDDlgCityMain.h|#include "worldmap/WrldUiNotices.h"|a screen folder includes no mode folder'
    'palace/DDDlgPalace.cpp|#include "battlemode/DDModeAfbt.h"|a screen folder includes no mode folder'
    'palace/DDDlgPalace.cpp|#include "multiplayer/DPlayManager.h"|a screen folder includes no mode folder'
    'city/DDDlgCityMain.cpp|#include "palace/DDDlgPalace.h"|city/ includes nothing of palace/'
    'ui/ButtonSet.cpp|#include "worldmap/DDModeWrld.h"|ui/ includes no mode or screen folder'
    'ui/PageTable.h|#include "city/DDDlgCityMain.h"|ui/ includes no mode or screen folder'
    'shell/DDModeSMenu.cpp|#include "palace/DDDlgPersonnelInfo.h"|the shell includes mode and screen folders only in ModeFactory.cpp'
    'shell/ScreenRegistry.cpp|#include "city/DDDlgCityMain.h"|the shell includes mode and screen folders only in ModeFactory.cpp'
    'shell/DDDlgNotice.cpp|#include "ui/ButtonSet.h"|the shell includes ui/ only in its screen modes'
    'shell/gamedefs.cpp|#include "ui/Texts.h"|the shell includes ui/ only in its screen modes'
    'shell/DDMode.h|#include "ui/PopupQueue.h"|the shell includes ui/ only in its screen modes'
    'engine/DDDialog.cpp|#include "ui/ButtonSet.h"|engine/ includes only'
    'campaign/Castle.cpp|#include "ui/Texts.h"|the campaign model includes only'
    'battle/UnitTypes.cpp|#include "ui/Texts.h"|the battle model (and netplay/) includes only'
    'netplay/PeerPort.h|    return std::atan2(y, x);|the battle model (and netplay/) calls no libm transcendental'
    'netplay/Lockstep.cpp|    const double d = exp(x);|the battle model (and netplay/) calls no libm transcendental'
    'netplay/PeerPort.h|#include "campaign/CampaignData.h"|the battle model (and netplay/) includes only'
    'netplay/Lockstep.cpp|#include "shell/gamedefs.h"|the battle model (and netplay/) includes only'
    'netplay/Lockstep.cpp|#include "platform/win32.h"|the battle model (and netplay/) includes only'
    'netplay/Lockstep.cpp|#include <SDL2/SDL_net.h>|SDL, FFmpeg, Asio and sockets only in platform/'
    'netplay/Lockstep.cpp|#include <asio.hpp>|SDL, FFmpeg, Asio and sockets only in platform/'
)
# Planted lines the check must accept.
passes=(
    'battle/UnitTypes.cpp|    return detmath::Sin(x) + detmath::Log(y);'
    'battle/UnitTypes.cpp|    return m_Table.Log(x) + p->exp(y) + q.pow(z);'
    'battle/UnitTypes.cpp|    // std::sin(x) would differ between machines'
    'battle/UnitTypes.cpp|    return mysin(x) + cos_table(y) + Exp(z);'
    'battle/UnitTypes.cpp|#include "people/Person.h"'
    'battle/UnitTypes.cpp|#include "engine/3d/MeshList.h"'
    'command/Division.h|#include "army/Army.h"'
    'campaign/Castle.cpp|    return std::sin(x);'
    'campaign/BattleHandover.cpp|#include "battle/UnitTypes.h"'
    'campaign/CampaignBattleSetUp.cpp|#include "battle/BattleInfo.h"'
    'netplay/NetBattleRun.cpp|#include "battle/BattleRunner.h"'
    'shell/ModeFactory.cpp|#include "city/DDModeCity.h"'
    'multiplayer/DDModeMultiConnect.cpp|#include "shell/MultiplayerGameInfo.h"'
    'battlemode/DDModeTctc.cpp|#include "shell/DPlayManager.h"'
    'multiplayer/DDModeMultiConnect.cpp|#include "shell/DPlayManager.h"'
    'battlemode/DDModeBattle3D.h|#include "engine/3d/3DScrollScene.h"'
    # Folder roles: what the screens, the kit and network play may include.
    'palace/DDDlgPalace.h|#include "city/DDDlgCityMain.h"'
    'city/DDDlgCityMain.h|#include "ui/NoticeSites.h"'
    'palace/DDDlgPalace.h|#include "ui/PageTable.h"'
    'city/DDDlgCityMain.cpp|#include "shell/WorldModeServices.h"'
    'city/DDDlgCityMain.cpp|#include "engine/DDDialog.h"'
    'palace/DDDlgPalace.cpp|#include "campaign/Castle.h"'
    'palace/DDDlgPalace.cpp|#include "people/Person.h"'
    'city/DDDlgCityMain.cpp|#include "platform/win32.h"'
    'city/DDDlgCityMain.cpp|#include "base/wlib_sys.h"'
    'ui/ButtonSet.cpp|#include "shell/gamedefs.h"'
    'ui/Texts.cpp|#include "campaign/CampaignData.h"'
    'ui/DlgHelp.h|#include "platform/win32.h"'
    'ui/PageTable.cpp|#include "engine/Scene.h"'
    'worldmap/DDModeWrld.cpp|#include "ui/DialogRouter.h"'
    'battlemode/DDModeTctc.cpp|#include "ui/ButtonSet.h"'
    'shell/ModeFactory.cpp|#include "palace/DDDlgPalace.h"'
    'shell/ModeFactory.cpp|#include "ui/DlgHelp.h"'
    'shell/DDModeCmpgnEnd.cpp|#include "ui/PageTable.h"'
    'netplay/Lockstep.cpp|#include "battle/BattleSession.h"'
    'netplay/PeerPort.h|#include "base/MyFile.h"'
    'netplay/Lockstep.cpp|    return detmath::Atan2(y, x);'
    'battlemode/DDModeBattle3D.cpp|#include "netplay/PeerPort.h"'
)

out="$(bash "$check" .)"
rc=$?
[ $rc -eq 0 ] || fail "the unplanted copy fails ($rc): $out"

for row in "${bites[@]}"; do
    IFS='|' read -r file line rule <<< "$row"
    plant "$file" "$line"
    out="$(bash "$check" .)"
    rc=$?
    unplant "$file"
    # Violations in other files, and whether one in the planted file names the rule.
    others=""; named=0
    while IFS= read -r hit; do
        if [[ $hit == *"./$file:"* ]]; then
            [[ $hit == *"<- $rule"* ]] && named=1
        elif [[ $hit == *'   <- '* ]]; then
            others+="$hit"$'\n'
        fi
    done <<< "$out"
    if [ $rc -ne 1 ]; then
        fail "$file: '$line' passes (exit $rc)"
    elif [ -n "$others" ] || [ $named -eq 0 ]; then
        fail "$file: '$line' expected a violation of '$rule' in that file only, got: $out"
    fi
done

for row in "${passes[@]}"; do
    IFS='|' read -r file line <<< "$row"
    plant "$file" "$line"
    out="$(bash "$check" .)"
    rc=$?
    unplant "$file"
    [ $rc -eq 0 ] || fail "$file: '$line' is rejected: $out"
done

[ $failures -eq 0 ] && echo "check-layering-test: all ${#bites[@]} plants bite, ${#passes[@]} harmless lines pass"
[ $failures -eq 0 ]
