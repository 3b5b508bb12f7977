/*
 * Turns a battle set-up and the local player's choices into the description a battle is built
 * from. BATTLE_BuildDescription runs the steps in order: it copies the set-up's plain values,
 * deploys the sides by computer or from the local choices, then gathers the persons whose ids the
 * deployment wrote. The general ids link these steps, with -1 for an empty place. The computer's
 * choices are random, so the order of the draws is part of the result. The campaign changes hands
 * only at the very end.
 */
#include "battle/BattleDeployment.h"

#include "army/ArmyFormation.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/BattleSetupData.h"
#include "battle/FormationSet.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The field's four edges and which of them a position code names.
enum EDeployEdge
{
    EDGE_NORTH,
    EDGE_EAST,
    EDGE_SOUTH,
    EDGE_WEST
};

bool DeployCodeNamesEdge(int32_t nCode, EDeployEdge eEdge)
{
    // The codes run clockwise in eighths from north, so a corner belongs to two edges: code 1 is
    // on the north and the east edge, code 2 on the east edge alone. No code names two opposite
    // edges.
    switch (eEdge)
    {
    case EDGE_NORTH: return nCode == 7 || nCode == 0 || nCode == 1;
    case EDGE_EAST: return nCode >= 1 && nCode <= 3;
    case EDGE_SOUTH: return nCode >= 3 && nCode <= 5;
    case EDGE_WEST: return nCode >= 5 && nCode <= 7;
    }
    return false;
}
} // namespace

bool BATTLE_GetBattlefieldPath(const char* pszName, std::string& strPath)
{
    // A std::string must not be built from a null pointer, so a null name is read as an empty one.
    const std::string strName = pszName != nullptr ? pszName : "";
    // The name comes from a battle description (a saved game, a network message): it stays inside the
    // battlefields' folder.
    return WLIB_JoinDataFileName("data\\bttl3d\\terrain", (strName + ".ted").c_str(), "the battlefield", strPath);
}

bool BATTLE_BattlefieldExists(const char* pszName)
{
    if (pszName == nullptr || *pszName == 0)
        return true;
    std::string strPath;
    if (!BATTLE_GetBattlefieldPath(pszName, strPath))
        return false;
    CMyFile file;
    const bool bOpen = file.Open(strPath.c_str(), "rb");
    file.Close();
    return bOpen;
}

CPt2i BATTLE_GetDeploymentPoint(int32_t nCode, const COrientation& facing)
{
    const CPt2i invalid(DEPLOYMENT_INVALID_COORD, DEPLOYMENT_INVALID_COORD);
    // Rounds to the nearest eighth of a turn, and the remainder brings the last half eighth back
    // to north: 350 degrees gives 7.78 + 0.5, floored to 8, then 0. An odd eighth is a diagonal.
    const int nEighth =
        static_cast<int>(std::floor(facing.GetDegrees() * (1.0f / 45.0f) + 0.5f)) % 8; // facings are in [0, 360)
    if (nCode < 0 || nCode > 7 || nEighth % 2 != 0)
    {
        WLIB_Log(75, "BATTLE_GetDeploymentPoint - position code %d with facing %.1f names no point\n", nCode,
                 static_cast<double>(facing.GetDegrees()));
        return invalid;
    }
    const int32_t S = DEPLOYMENT_FIELD_SIZE;
    // Per quarter facing (0 north, 1 east, 2 south, 3 west): the edge in front, the edge at the back and
    // the two edges across.
    static constexpr EDeployEdge kFront[4] = {EDGE_NORTH, EDGE_EAST, EDGE_SOUTH, EDGE_WEST};
    const int q = nEighth / 2;
    const EDeployEdge eFront = kFront[q];
    // The table runs clockwise, so two steps on is the opposite edge and one or three steps on are
    // the edges at the sides.
    const EDeployEdge eBack = kFront[(q + 2) % 4];
    // A corner code is refused for both of its edges: code 1 gives no point to an army facing
    // north or east.
    if (DeployCodeNamesEdge(nCode, eFront))
    {
        WLIB_Log(75, "BATTLE_GetDeploymentPoint - position code %d lies in front of an army facing %d\n", nCode,
                 q * 90);
        return invalid;
    }
    // A coordinate from an edge: north and west edges are at 0, south and east at S.
    const auto FromEdge = [S](EDeployEdge e, int32_t nDistance) {
        return e == EDGE_NORTH || e == EDGE_WEST ? nDistance : S - nDistance;
    };
    // Code 3 for an army facing north names its back edge, south, and its east side: along is 8960
    // - 1600 = 7360, across is 8960 - 2400 = 6560, so the point is (6560, 7360).
    const int32_t nAlong = DeployCodeNamesEdge(nCode, eBack) ? FromEdge(eBack, DEPLOYMENT_BACK_DISTANCE) : S / 2;
    const EDeployEdge eAcrossA = kFront[(q + 1) % 4];
    const EDeployEdge eAcrossB = kFront[(q + 3) % 4];
    int32_t nAcross = S / 2;
    if (DeployCodeNamesEdge(nCode, eAcrossA))
        nAcross = FromEdge(eAcrossA, DEPLOYMENT_SIDE_DISTANCE);
    else if (DeployCodeNamesEdge(nCode, eAcrossB))
        nAcross = FromEdge(eAcrossB, DEPLOYMENT_SIDE_DISTANCE);
    // Facing north or south the army's own axis is y; east or west it is x.
    return q % 2 == 0 ? CPt2i(nAcross, nAlong) : CPt2i(nAlong, nAcross);
}

uint32_t BATTLE_CivilizationCategoryBit(int32_t nCivilization)
{
    // The bits skip 4, so a shift by the civilisation number would be wrong from 3 on:
    // civilisation 3 has 8, not 4. A number outside 1..8 shares the bit of civilisation 1.
    static constexpr uint32_t kBits[8] = {1, 2, 8, 16, 32, 64, 128, 256};
    return nCivilization >= 1 && nCivilization <= 8 ? kBits[nCivilization - 1] : 1u;
}

void BATTLE_FillBattleInfoFromSetup(const CBattleSetupData& setup, CBattleInfo& info)
{
    info.m_nSetting1 = setup.m_nArmyCount;
    info.m_nWeatherKind = setup.m_nWeather;
    info.m_nBattleKind = setup.m_nBattleOrigin;
    info.m_strBattlefieldName.Assign(setup.m_strTerrainName.GetString());
    // The after-battle record reads them back by these places (BATTLE_FillAfterBattleData).
    info.m_anCampaignValues[0] = setup.m_nCastleBattle;
    info.m_anCampaignValues[1] = setup.m_nCastleId;
    info.m_anCampaignValues[2] = setup.m_nEngagementPersonId;
    info.m_anCampaignValues[3] = setup.m_nEngagementValue4;
    info.m_FirstIdMap = setup.m_StartStrengths;
    info.m_SecondIdMap = setup.m_StartUnitCounts;
    info.m_pCampaign = setup.m_pCampaign;
    for (int s = 0; s < CBattleSetupData::SIDE_COUNT; ++s)
    {
        // Formation, facing, position and generals are not set here; the deployment of the side
        // fills them in later.
        CArmyInfo& army = info.m_ArmyInfos[s];
        army.m_nNationID = setup.m_anNationId[s];
        army.m_eCivilization = setup.m_anCivilization[s];
        army.m_Player.CopyFrom(*setup.m_Players.GetPlayer(s));
        army.m_nNationColor = setup.m_anNationColor[s];
        army.mm_nNationFlagID = setup.m_anNationFlagId[s];
        army.m_nLordID = setup.m_anLordId[s];
        army.m_nMorale = setup.m_anMorale[s];
    }
}

int32_t BATTLE_ChooseComputerFormation(const CArmyFormationList& formations, int32_t nCivilization)
{
    const uint32_t nBit = BATTLE_CivilizationCategoryBit(nCivilization);
    CArmyFormationList matching;
    formations.CopyMatching(nBit, matching);
    const CArmyFormation* pChosen = matching.GetRandomOfCategory(nBit);
    // The id is read while the chosen formation is still listed. With no match it is -1, which
    // BATTLE_DeployComputerSide turns into the first formation of the full list.
    const int32_t nId = pChosen != nullptr ? pChosen->GetId() : -1;
    matching.Clear(false); // the set owns the formations
    return nId;
}

namespace
{
// The pool's next person (its first), taken out of the pool.
CPerson* TakeFirstOfPool(CPersonList& pool)
{
    // Positions in a person list count from 1.
    CPerson* p = pool.GetAt(1);
    if (p != nullptr)
        pool.Remove(p);
    return p;
}
} // namespace

void BATTLE_AssignComputerGenerals(CArmyInfo& army, const CPerson& lord, const CPersonList& persons,
                                   const CArmyFormation* pFormation)
{
    army.SetGeneralID(0, lord.GetId());
    CPersonList pool;
    persons.GetTopSubordinatesOf(lord.GetId(), CArmyInfo::GENERAL_COUNT * 100, pool);
    // The loop walks a copy, because removing from the pool while iterating over it would disturb
    // the iteration.
    for (CPerson* p : CPersonList(pool))
        if (p != nullptr && !p->IsAlive())
            pool.Remove(p);
    // The order set here decides who is taken first by every later TakeFirstOfPool.
    pool.SortBySoldierCount();

    if (lord.GetLeadership() > 0)
    {
        // Values 51 to 100 pass, an even chance. The draw is made before the pool is looked at, so
        // an empty pool uses up the same draw as a full one.
        const int nDelayDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (nDelayDraw > 50)
            if (CPerson* p = TakeFirstOfPool(pool))
                army.SetGeneralID(DEPLOYMENT_DELAY_INDEX, p->GetId());
        const int nStrikeDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        if (nStrikeDraw > 50)
        {
            // This draw is made only when the strike draw passed, so the number of draws differs
            // from lord to lord: none without leadership, otherwise two or three.
            const int nWhich = WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__);
            const int nFirst = nWhich == 1 ? DEPLOYMENT_STRIKE_B : DEPLOYMENT_STRIKE_A;
            // A pool with fewer than three persons fills the first places of the group and leaves
            // the rest as they were.
            for (int i = nFirst; i < nFirst + 3; ++i)
                if (CPerson* p = TakeFirstOfPool(pool))
                    army.SetGeneralID(i, p->GetId());
        }
    }
    if (pFormation == nullptr)
        return;

    // The tagged slots by preferred unit types.
    const int nTagsByType = std::min(pool.GetCount(), ARMY_FORMATION_SLOTS - 1);
    // The limit was fixed before the loop while the pool shrinks inside it: with 4 persons left
    // after the detachments, only tags 1 to 4 are tried by type.
    for (int t = 1; t <= nTagsByType && pool.GetCount() > 0; ++t)
    {
        const int nSlot = pFormation->FindSlotByTag(static_cast<uint8_t>(t));
        // Index 0 holds the lord, so a tag that leads there must be passed over or he would be
        // replaced.
        if (nSlot <= 0)
            continue;
        // The slot's four preferences are tried in order, and the first type that somebody in the
        // pool has settles it. If none fits, the slot stays free for the pass below.
        for (int k = 0; k < 4; ++k)
        {
            CPersonList ofType;
            pool.GetByUnitType(ofType, pFormation->GetSlotPreferredUnitType(nSlot, k));
            if (CPerson* p = ofType.GetAt(1))
            {
                // Whoever is placed leaves the pool at once, so that no later slot can get the
                // same person.
                pool.Remove(p);
                army.SetGeneralID(nSlot, p->GetId());
                break;
            }
        }
    }
    // The tagged slots still free, in tag order.
    for (int t = 1; t <= ARMY_FORMATION_SLOTS && pool.GetCount() > 0; ++t)
    {
        const int nSlot = pFormation->FindSlotByTag(static_cast<uint8_t>(t));
        // A value other than -1 means the pass by type already filled the slot. This relies on the
        // caller having cleared the ids first.
        if (nSlot <= 0 || army.GetGeneralID(nSlot) != -1)
            continue;
        if (CPerson* p = TakeFirstOfPool(pool))
            army.SetGeneralID(nSlot, p->GetId());
    }
}

bool BATTLE_DeployComputerSide(int side, const CBattleSetupData& setup, const CPersonList& persons,
                               const CFormationSet& formations, CArmyInfo& army, std::string& strWhy)
{
    const int32_t nLordId = setup.m_anLordId[side];
    const CPerson* pLord = persons.FindById(nLordId);
    // A lord missing from the common list may still be among the persons the army already carries.
    if (pLord == nullptr)
        pLord = army.m_Persons.FindById(nLordId);
    if (pLord == nullptr)
    {
        strWhy = "the lord " + std::to_string(nLordId) + " of side " + std::to_string(side) + " is no person of the battle";
        return false;
    }
    const CArmyFormationList& list = formations.GetArmyFormations();
    // The formation is drawn before the generals' draws; swapping the two would change both
    // results for the same random state.
    army.m_nArmyFormationID = BATTLE_ChooseComputerFormation(list, setup.m_anCivilization[side]);
    army.m_Facing.SetDegrees(setup.m_aFacing[side].GetDegrees());
    army.m_Position = BATTLE_GetDeploymentPoint(setup.m_anPositionCode[side], setup.m_aFacing[side]);
    army.m_nLordID = nLordId;
    // Ids left from before would look like filled slots to BATTLE_AssignComputerGenerals, so all
    // are emptied first.
    for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
        army.SetGeneralID(i, -1);
    const CArmyFormation* pFormation =
        army.m_nArmyFormationID != -1 ? list.FindByID(army.m_nArmyFormationID) : list.GetFirst();
    BATTLE_AssignComputerGenerals(army, *pLord, persons, pFormation);
    return true;
}

void BATTLE_FillLocalArmyInfo(const CBattleSetupData& setup, const SLocalDeployment& local, CArmyInfo& army)
{
    // The side must be a valid index here; BATTLE_BuildDescription calls this only when its own
    // loop index equals it.
    const int s = local.nSide;
    army.m_nArmyFormationID = local.nFormationId;
    army.m_Facing.SetDegrees(setup.m_aFacing[s].GetDegrees());
    army.m_Position = BATTLE_GetDeploymentPoint(setup.m_anPositionCode[s], setup.m_aFacing[s]);
    army.m_nLordID = setup.m_anLordId[s];
    for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
        army.SetGeneralID(i, local.anGeneralIds[i]);
}

bool BATTLE_CollectBattlePersons(CBattleInfo& info, const CPersonList& persons, CPersonList& battlePersons,
                                 std::string& strWhy)
{
    for (int s = 0; s < CBattleInfo::ARMY_COUNT; ++s)
    {
        CArmyInfo& army = info.m_ArmyInfos[s];
        if (army.m_nNationID == -1)
            continue;
        for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
        {
            const int32_t nId = army.GetGeneralID(i);
            if (nId == -1)
                continue;
            CPerson* p = persons.FindById(nId);
            if (p == nullptr)
            {
                strWhy = "general " + std::to_string(nId) + " of side " + std::to_string(s) + " is no person of the battle";
                return false;
            }
            // The reset is made on the person found in the common list, not only for this
            // description.
            if (p->GetUnitType() < 0 || p->GetUnitType() >= DEPLOYMENT_UNIT_TYPES)
                p->StoreUnitType(0);
            // A person named in two places is listed once.
            if (!army.m_Persons.Contains(p))
                army.m_Persons.AddTail(p);
        }
    }
    // This runs only after every id was found, so a failure above leaves battlePersons untouched,
    // though the sides' own lists may already have grown.
    for (int s = 0; s < CBattleInfo::ARMY_COUNT; ++s)
        for (CPerson* p : info.m_ArmyInfos[s].m_Persons)
            if (p != nullptr && !battlePersons.Contains(p))
                battlePersons.AddTail(p);
    return true;
}

bool BATTLE_BuildDescription(CBattleSetupData& setup, const CPersonList& persons, const CFormationSet& formations,
                             const SLocalDeployment& local, CBattleInfo& info, CPersonList& battlePersons,
                             std::string& strWhy)
{
    // This must come first: collecting the persons later skips a side by the nation id filled in
    // here.
    BATTLE_FillBattleInfoFromSetup(setup, info);
    if (local.bCurrentFormationFile && local.nSide >= 0 && local.nSide < CBattleInfo::ARMY_COUNT)
        info.m_ArmyInfos[local.nSide].m_bShouldUseDefaultArmyFormList = false;
    {
        // A campaign battle deploys in the campaign's set; another in the current one.
        std::optional<CRandomScope> scope;
        // The scope lasts until the end of the enclosing block, so it covers the draws of both
        // computer and local sides.
        if (setup.m_bHasRandomSet)
            scope.emplace(setup.m_RandomSet);
        for (int s = 0; s < CBattleSetupData::SIDE_COUNT; ++s)
        {
            if (!setup.IsSideInBattle(s))
                continue;
            CArmyInfo& army = info.m_ArmyInfos[s];
            const bool bComputer = !setup.m_Players.GetPlayer(s)->IsHuman();
            if (bComputer || local.bComputerDeploysAll)
            {
                if (!BATTLE_DeployComputerSide(s, setup, persons, formations, army, strWhy))
                {
                    info.m_pCampaign = nullptr;
                    // The set-up still holds the campaign after a failure, so the pointer copied
                    // at the start is taken out of the description before returning.
                    return false;
                }
            }
            else if (s == local.nSide)
                BATTLE_FillLocalArmyInfo(setup, local, army);
        }
    }
    if (!BATTLE_CollectBattlePersons(info, persons, battlePersons, strWhy))
    {
        info.m_pCampaign = nullptr;
        return false;
    }
    if (!local.strReplayName.empty())
    {
        info.SetReplayName(local.strReplayName.c_str());
        info.m_bRecord = true;
    }
    info.m_nSetting2 = setup.m_nPersonFileId;
    // The campaign and its random set move into the description.
    info.m_pCampaign = setup.m_pCampaign;
    info.m_bHasRandomSet = setup.m_bHasRandomSet;
    if (setup.m_bHasRandomSet)
        info.m_RandomSet = setup.m_RandomSet;
    // Clearing the set-up's pointer and flag leaves the description as the one holder of the
    // campaign.
    setup.m_pCampaign = nullptr;
    setup.m_bHasRandomSet = false;
    return true;
}
