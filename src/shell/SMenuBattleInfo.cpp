/*
 * Holds the table of preset single battles and turns one of them into a battle setup. The
 * constructor looks up the preset's two civilisations; FillBattleSetup copies the terrain and
 * weather, then fills each side from its table row and from the world army that row names. The
 * campaign must therefore hold its world armies before the call. A last pass, which needs all
 * sides filled in, gives a new colour to allies that would share the human side's.
 */
#include "shell/SMenuBattleInfo.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Player.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "shell/BattleSetup.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t A = 1; // ally (and the side itself)
constexpr int32_t E = 3; // enemy
constexpr int32_t N = 0; // side not in the battle
constexpr int NATION_COLOURS = 18;

using SSide = CSMenuBattleInfo::SSide;
using SPreset = CSMenuBattleInfo::SPreset;

// Relations are indexed by the number of the other side: {A, A, E, N} for side 0 means allied with
// side 1, enemy of side 2, and no side 3. Each row is copied on its own, so the rows of two sides
// must agree about each other. Side numbers may have gaps: a battle of two can use sides 0 and 2.
const SPreset PRESETS[CSMenuBattleInfo::PRESET_COUNT] = {
    {3, "bttl_data_TerrainData_LunessaPlain3_Desertv15g", 2, 3,
     {{0, 1, 7, 180.0f, {A, A, E, N}, 3656, -1},
      {1, 3, 1, 180.0f, {A, A, E, N}, 3661, -1},
      {2, 2, 4, 0.0f, {E, E, A, N}, 3657, -1}}},
    {4, "bttl_data_TerrainData_Orvik_Plain3_Grass2v1", 2, 4,
     {{0, 1, 7, 90.0f, {A, A, E, E}, 1527, -1},
      {1, 2, 5, 90.0f, {A, A, E, E}, 3653, -1},
      {2, 3, 1, 270.0f, {E, E, A, A}, 1522, -1},
      {3, 4, 3, 270.0f, {E, E, A, A}, 3665, -1}}},
    {4, "bttl_data_TerrainData_Orvik_Plain6_Grass1v1", 4, 4,
     {{0, 1, 1, 270.0f, {A, A, E, E}, 3642, -1},
      {1, 3, 3, 270.0f, {A, A, E, E}, 3656, -1},
      {2, 4, 7, 90.0f, {E, E, A, A}, 3650, -1},
      {3, 5, 5, 90.0f, {E, E, A, A}, 3672, -1}}},
    {2, "bttl_data_TerrainData_Orvik_Valley8_Grass1v1", 0, 2,
     {{0, 1, 0, 180.0f, {A, N, E, N}, 3652, -1}, {2, 2, 4, 0.0f, {E, N, A, N}, 3667, -1}}},
    {3, "bttl_data_TerrainData_Orvik_Valley7_Grass1v1", 2, 3,
     {{0, 1, 4, 0.0f, {A, N, E, E}, 1537, -1},
      {2, 2, 7, 180.0f, {E, N, A, A}, 3658, -1},
      {3, 3, 1, 180.0f, {E, N, A, A}, 3659, -1}}},
    {4, "bttl_data_TerrainData_Orvik_Hills1_Grass1v1", 3, 4,
     {{0, 1, 7, 180.0f, {A, A, E, E}, 3643, -1},
      {1, 2, 1, 180.0f, {A, A, E, E}, 3642, -1},
      {2, 3, 5, 0.0f, {E, E, A, A}, 3644, 6},
      {3, 4, 3, 0.0f, {E, E, A, A}, 3645, 6}}},
    {2, "bttl_data_TerrainData_Tavo_Valley5_Grass3", 2, 2,
     {{0, 2, 6, 90.0f, {A, N, E, N}, 3654, -1}, {2, 1, 2, 270.0f, {E, N, A, N}, 3653, -1}}},
    {4, "bttl_data_TerrainData_Orvik_Plain3_Grass2v1", 2, 4,
     {{0, 3, 1, 270.0f, {A, A, E, E}, 1577, -1},
      {1, 4, 3, 270.0f, {A, A, E, E}, 3664, -1},
      {2, 1, 7, 90.0f, {E, E, A, A}, 1542, -1},
      {3, 2, 5, 90.0f, {E, E, A, A}, 3641, -1}}},
    {3, "bttl_data_TerrainData_Orvik_Plain3_Grass2v1", 2, 3,
     {{0, 1, 5, 0.0f, {A, A, E, N}, 1542, -1},
      {1, 2, 3, 0.0f, {A, A, E, N}, 3641, -1},
      {2, 3, 0, 180.0f, {E, E, A, N}, 1572, -1}}},
};

// The two civilisations of each preset (first, second).
const int32_t CIVILIZATIONS[CSMenuBattleInfo::PRESET_COUNT][2] = {{1, 4}, {4, 3}, {5, 3}, {8, 1}, {2, 1},
                                                                   {1, 1}, {1, 3}, {6, 6}, {6, 6}};
} // namespace

const SPreset* CSMenuBattleInfo::GetPreset(int index)
{
    // Callers have to test for null, which stands for an index outside the table.
    return index >= 0 && index < PRESET_COUNT ? &PRESETS[index] : nullptr;
}

CSMenuBattleInfo::CSMenuBattleInfo(int presetIndex) : m_nPresetIndex(presetIndex)
{
    SetCivilizations();
}

void CSMenuBattleInfo::SetCivilizations()
{
    // A bad index is logged and leaves both civilisations as they were.
    if (m_nPresetIndex < 0 || m_nPresetIndex >= PRESET_COUNT)
    {
        WLIB_Log(75, "CSMenuBattleInfo::SetCivilizations - no preset %d\n", m_nPresetIndex);
        return;
    }
    m_nCivilization1 = CIVILIZATIONS[m_nPresetIndex][0];
    m_nCivilization2 = CIVILIZATIONS[m_nPresetIndex][1];
}

void CSMenuBattleInfo::FillBattleSetup(CBattleSetup* setup, CCampaignData* campaign) const
{
    if (!setup)
        return;
    // Done before the early returns, so a side that gets no row, or whose army is not found, ends
    // with lord -1 and not with one from an earlier setup.
    for (int32_t& lord : setup->m_anLordId)
        lord = -1;
    setup->m_pCampaign = campaign;
    // Not a reason to stop: terrain, weather and army count are still set, but each side is then
    // skipped below for want of an army.
    if (!campaign)
        WLIB_Log(75, "CSMenuBattleInfo::FillBattleSetup - preset %d without a campaign\n", m_nPresetIndex);

    const SPreset* preset = GetPreset(m_nPresetIndex);
    if (!preset)
        return;
    setup->m_nArmyCount = preset->armyCount;
    setup->m_strTerrainName.Assign(preset->terrain);
    setup->m_nBattleOrigin = CBattleSetup::ORIGIN_SINGLE_BATTLE;
    setup->m_nWeather = preset->weather;

    std::vector<int32_t> coloursInUse;
    for (int k = 0; k < preset->sideCount; ++k)
    {
        const SSide& row = preset->sides[k];
        // The setup's arrays are indexed by the side number, not by the row number k: in the
        // fourth preset row 1 describes side 2.
        const int s = row.side;
        CWorldArmy* army = campaign ? campaign->GetWorldArmies().FindById(row.army) : nullptr;
        if (!army)
        {
            WLIB_Log(75, "CSMenuBattleInfo::FillBattleSetup - preset %d: no world army %d for side %d\n",
                     m_nPresetIndex, row.army, s);
            // The whole side is skipped, so apart from the lord its entries in the setup keep the
            // values they came with.
            continue;
        }
        setup->m_anNationId[s] = army->GetNationId();
        const CCastle* home = army->GetHomeCity();
        // An army without a home city gets civilisation -1.
        setup->m_anCivilization[s] = home ? home->GetCivilization() : -1;
        setup->m_aFacing[s].SetDegrees(row.facing);
        setup->m_anPositionCode[s] = row.position;

        CPlayer* player = setup->m_Players.GetPlayer(s);
        player->m_nPlayerId = s;
        // The preset does not say who is human; m_nPlayerSide does, and the other sides go to the
        // computer.
        player->m_nKind = s == m_nPlayerSide ? CBattleSetup::PLAYER_HUMAN : CBattleSetup::PLAYER_COMPUTER;
        player->m_nSlotIndex = PLAYER_DEFAULT_LOCAL_SLOT;
        for (int other = 0; other < CBattleSetup::SIDE_COUNT; ++other)
            player->SetRelation(other, row.relations[other]);

        const CNation* nation = army->GetNation();
        // A colour in the row wins, then the nation's own, then 0. The sixth preset gives colour 6
        // to sides 2 and 3, while its sides 0 and 1 have -1 and take their nation's colour.
        setup->m_anNationColor[s] = row.colour >= 0 ? row.colour : nation ? nation->m_nColour : 0;
        setup->m_anNationFlagId[s] = nation ? nation->m_nFlagNumber : 0;
        setup->m_anLordId[s] = row.lord;
        coloursInUse.push_back(setup->m_anNationColor[s]);
    }

    // Colour separation: the human side's allies must not show its colour.
    int human = -1;
    // Stops at the first human side, the one whose colour is kept.
    for (int s = 0; s < CBattleSetup::SIDE_COUNT && human < 0; ++s)
        if (setup->IsSideInBattle(s) && setup->m_Players.GetPlayer(s)->IsHuman())
            human = s;
    if (human < 0)
        return;
    const CPlayer* humanPlayer = setup->m_Players.GetPlayer(human);
    for (int s = 0; s < CBattleSetup::SIDE_COUNT; ++s)
    {
        // Only an ally with exactly the human side's colour is changed; an enemy may share it. The
        // relation is read from the human player's own row.
        if (s == human || !setup->IsSideInBattle(s) || humanPlayer->GetRelation(s) != PLAYER_RELATION_ALLY ||
            setup->m_anNationColor[s] != setup->m_anNationColor[human])
            continue;
        // Every colour in use is one of at most four, so a free one is always found.
        int32_t colour = 0;
        // Draws until the colour is new to the battle: with 6, 6 and 2 in use, a 6 or a 2 is drawn
        // again. Testing against all sides keeps the ally from taking an enemy's colour instead.
        do
        {
            colour = WLIB_RandomInt(0, NATION_COLOURS - 1, 0, __FILE__, __LINE__);
        } while (std::find(coloursInUse.begin(), coloursInUse.end(), colour) != coloursInUse.end());
        setup->m_anNationColor[s] = colour;
        // Recorded so that a second ally recoloured later in this loop cannot draw the same one.
        coloursInUse.push_back(colour);
    }
}
