/*
 * Turns world armies of the campaign into the input of a battle, and ties a stored battle back to
 * its campaign. A direct way chooses two armies and fills an army info for each; the fuller way
 * lets the engagement describe the battle, converts that into set-up data, collects the persons
 * and has the battle side build the result, carrying one random set through all steps. For replays
 * the campaign is written to bytes and read back, or found by id in the campaign list. Failures
 * return false, mostly with a reason in the caller's string. Output filled before a failure is not
 * undone, so it counts only after true.
 */
#include "campaign/CampaignBattleSetUp.h"

#include "battle/BattleInfo.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleSetupData.h"
#include "campaign/BattleDescription.h"
#include "battle/Battlefield.h"
#include "battle/BattleServices.h"
#include "battle/FormationSet.h"
#include "battle/ReplayBttlData.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CastleList.h"
#include "campaign/Engagement.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/HistoryList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <algorithm>
#include <vector>

namespace
{

// The nation's capital decides first, so all armies of a nation with a capital get the same
// civilization. The army's own home city counts only when there is no nation or no capital, and 0
// is the answer when there is no city at all. Only FillInfo uses this; the way through the
// engagement takes the civilization from the description.
int32_t CivilizationOf(const CWorldArmy& army)
{
    const CNation* pNation = army.GetNation();
    const CCastle* pCity = pNation != nullptr ? pNation->GetCapital() : nullptr;
    if (pCity == nullptr)
        pCity = army.GetHomeCity();
    return pCity != nullptr ? pCity->GetCivilization() : 0;
}

// Builds the info for side 0 or 1 from the army's present state. The generals are gathered before
// anything is written, so an army without any leaves info as it was.
bool FillInfo(const CWorldArmy& army, int nSide, CArmyInfo& info, std::string& strError)
{
    std::vector<CPerson*> generals;
    // The leader goes in first and is skipped in the walk below, so he takes general slot 0 and
    // appears once. An army without a leader still passes if it has another general, who then
    // takes slot 0.
    CPerson* pLeader = army.GetLeader();
    if (pLeader != nullptr)
        generals.push_back(pLeader);
    for (CPerson* pPerson : army.m_Generals)
        if (pPerson != nullptr && pPerson != pLeader)
            generals.push_back(pPerson);
    if (generals.empty())
    {
        strError = "world army " + std::to_string(army.m_nId) + " has no general";
        return false;
    }
    // Starts from a fresh record, so nothing of an earlier fill remains in fields that are not set
    // below.
    info = CArmyInfo();
    info.m_nNationID = army.GetNationId();
    info.m_eCivilization = CivilizationOf(army);
    info.m_nMorale = army.GetMorale();
    info.m_nArmyFormationID = -1; // the first army formation of the list
    // Side 0 looks along 90 degrees and side 1 along 270. With the positions set next, at the same
    // distance from opposite edges and at half height, the two armies face each other.
    info.m_Facing.SetDegrees(nSide == 0 ? 90.0f : 270.0f);
    info.m_Position =
        CPt2i(nSide == 0 ? CAMPAIGN_BATTLE_EDGE_DISTANCE : BATTLEFIELD_SIZE - CAMPAIGN_BATTLE_EDGE_DISTANCE,
              BATTLEFIELD_SIZE / 2);
    info.m_Player.m_nPlayerId = nSide;
    info.m_Player.m_nKind = 1; // both computer players
    info.m_Player.m_nSlotIndex = -1;
    // Relations are set for the two sides of this battle only: side 0 gets ally, enemy and side 1
    // gets enemy, ally.
    for (int j = 0; j < 2; ++j)
        info.m_Player.SetRelation(j, j == nSide ? PLAYER_RELATION_ALLY : PLAYER_RELATION_ENEMY);
    // Generals beyond GENERAL_COUNT are left out. The leader stands at the front of the list, so
    // the cut falls on the others.
    const int nCount = std::min(static_cast<int>(generals.size()), CArmyInfo::GENERAL_COUNT);
    for (int i = 0; i < nCount; ++i)
    {
        // The person and his id go in within the same step, so the list and the id slots keep one
        // order. The persons are the campaign's own objects, not copies.
        info.m_Persons.AddTail(generals[static_cast<size_t>(i)]);
        info.SetGeneralID(i, generals[static_cast<size_t>(i)]->GetId());
    }
    return true;
}

// The pair of the rule in the header; false with the reason.
bool ChoosePair(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, const CWorldArmy* pair[2],
                std::string& strError)
{
    const CWorldArmyList& list = campaign.GetWorldArmies();
    pair[0] = nullptr;
    pair[1] = nullptr;
    // One id of 0 or more is enough to switch off the search. Both ids are then looked up as
    // given; a missing second one is not filled in by a search.
    if (nArmyA >= 0 || nArmyB >= 0)
    {
        pair[0] = list.FindById(nArmyA);
        pair[1] = list.FindById(nArmyB);
        for (int i = 0; i < 2; ++i)
            if (pair[i] == nullptr)
            {
                strError = "the campaign has no world army " + std::to_string(i == 0 ? nArmyA : nArmyB);
                return false;
            }
        // A battle needs two nations, so two armies with the same nation id are refused even when
        // both were named outright.
        if (pair[0]->GetNationId() == pair[1]->GetNationId())
        {
            strError = "world armies " + std::to_string(nArmyA) + " and " + std::to_string(nArmyB) +
                       " belong to one nation";
            return false;
        }
        return true;
    }
    std::vector<const CWorldArmy*> armies;
    // Only armies with a nation id of 0 or more and a non-empty list of generals take part in the
    // search.
    for (const CWorldArmy* p : list)
        if (p != nullptr && p->GetNationId() >= 0 && !p->m_Generals.GetEntries().empty())
            armies.push_back(p);
    // The first pass accepts only nations at war, the second any two different nations. With
    // armies of nations 1, 2 and 3 in list order and war only between 1 and 3, the first pass
    // takes the first and third army; without a war the second pass takes the first and second.
    // The test of pair[0] in both outer loops is needed because the break leaves only the
    // innermost one.
    for (int nPass = 0; nPass < 2 && pair[0] == nullptr; ++nPass)
        for (size_t i = 0; i < armies.size() && pair[0] == nullptr; ++i)
            for (size_t j = i + 1; j < armies.size(); ++j)
            {
                const CNation* a = armies[i]->GetNation();
                const CNation* b = armies[j]->GetNation();
                // An army whose nation does not resolve to an object is passed over here, since
                // the war test below needs both.
                if (a == b || a == nullptr || b == nullptr)
                    continue;
                if (nPass == 0 && !a->IsAtWarWith(b))
                    continue;
                pair[0] = armies[i];
                pair[1] = armies[j];
                break;
            }
    // Both halves of the pair are set together, so testing the first is enough.
    if (pair[0] == nullptr)
    {
        strError = "the campaign has no two world armies of different nations";
        return false;
    }
    return true;
}

// The default formation set of the game folder, as the battle reads it; one default formation when the
// folder has none.
void ReadDefaultFormations(CFormationSet& set)
{
    CMyFile file;
    bool bRead = BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_FORMATIONS, "rb");
    if (bRead)
    {
        // A file that reads well but holds no army formation counts as a failure too, because the
        // battle takes a first formation from the list.
        bRead = set.Read(file) && set.GetArmyFormations().GetFirst() != nullptr;
        file.Close();
    }
    if (bRead)
        return;
    WLIB_Log(75, "CAMPAIGN_DescribePairBattle - the default formation lists cannot be read: a default formation\n");
    // A failed read may have left part of the lists behind, so the set is emptied before the
    // single default formation goes in.
    set.Clear();
    set.GetArmyFormations().Add(new CArmyFormation(0));
    set.CheckReferences();
}

} // namespace

// The place in the pair is also the side: the first army becomes side 0 and the second side 1. If
// the second fill fails, infos[0] has already been overwritten.
bool CAMPAIGN_MakeBattleArmyInfos(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB, CArmyInfo infos[2],
                                  std::string& strError)
{
    const CWorldArmy* pair[2] = {nullptr, nullptr};
    if (!ChoosePair(campaign, nArmyA, nArmyB, pair, strError))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!FillInfo(*pair[i], i, infos[i], strError))
            return false;
    return true;
}

// Sets only the fields named here; the others keep the values the caller passed in. The campaign
// is stored as a bare pointer, so it must outlive info.
void CAMPAIGN_MakeBattleInfo(CCampaignData& campaign, const CArmyInfo infos[2], CBattleInfo& info)
{
    info.m_nBattleKind = 1; // a campaign battle
    info.m_ArmyInfos[0] = infos[0];
    info.m_ArmyInfos[1] = infos[1];
    info.m_pCampaign = &campaign;
}

// Runs the same steps as a battle commanded on the world map, but with computer players on each
// side. The caller's random set is only copied, so calling this again with the same set and the
// same campaign starts from the same draws.
bool CAMPAIGN_DescribePairBattle(CCampaignData& campaign, int32_t nArmyA, int32_t nArmyB,
                                 const CRandomStreams& campaignStreams, CBattleInfo& info, std::string& strError)
{
    // A copy of the campaign's set, as the world map hands the battle a copy of its own.
    CRandomStreams streams = campaignStreams;
    const CWorldArmy* pair[2] = {nullptr, nullptr};
    if (!ChoosePair(campaign, nArmyA, nArmyB, pair, strError))
        return false;
    // Stricter than ChoosePair, which accepts any general: the set-up data names a side by its
    // leader, and CAMPAIGN_CollectSetupPersons later finds the army through that leader's id.
    for (const CWorldArmy* p : pair)
        if (p->GetLeader() == nullptr)
        {
            strError = "world army " + std::to_string(p->m_nId) + " has no general";
            return false;
        }
    // The engagement's description, as the world map makes it when the first army's player commands the
    // battle (its colour draws in the campaign's set); then both sides are the computer's.
    CWorldArmyList attackers;
    CWorldArmyList defenders;
    // ChoosePair hands out const armies while the list holds plain pointers; the cast only bridges
    // the two types.
    attackers.AddTail(const_cast<CWorldArmy*>(pair[0]));
    defenders.AddTail(const_cast<CWorldArmy*>(pair[1]));
    SBattleDescription description;
    {
        // The scope makes the local copy the current random set while the description is made.
        // Without it the draws would move whichever set is current at the call.
        CRandomScope scope(streams);
        const CEngagement engagement(campaign);
        description = engagement.DescribeBattle(attackers, defenders, 0, -1, nullptr, pair[0]->m_nId);
    }
    // The description was made with the first army as the player's, so the kinds are overwritten
    // before they are copied into the set-up data. Empty sides are changed too, but the conversion
    // skips them.
    for (SBattleSide& side : description.sides)
        side.nKind = SBattleSide::KIND_COMPUTER;
    CBattleSetupData setup;
    if (!CAMPAIGN_MakeBattleSetupData(description, setup, strError))
        return false;
    // Must come after CAMPAIGN_MakeBattleSetupData, which begins by resetting the set-up, and
    // after the description's draws, so that the battle goes on from the state those draws left.
    setup.SetRandomSet(streams);
    CPersonList persons;
    // The conversion above has already collected the persons once, but only as a check on a list
    // of its own; this call gathers the ones the build uses.
    if (!CAMPAIGN_CollectSetupPersons(campaign, setup, persons, strError))
        return false;
    CFormationSet formations;
    ReadDefaultFormations(formations);
    // Every side deployed by the computer, its draws in the campaign's set, which then goes on into the
    // battle (the battle's streams are the campaign's after the deployment).
    CPersonList battlePersons;
    const bool bBuilt =
        BATTLE_BuildDescription(setup, persons, formations, SLocalDeployment(), info, battlePersons, strError);
    // The lists are emptied without deleting their persons, on success and on failure alike: they
    // came from the campaign's armies, which still hold them.
    persons.Clear(false);
    battlePersons.Clear(false);
    return bBuilt;
}

// Copies the description field by field and then checks the result, from the cheap tests to those
// that look up files and armies. Each failure leaves setup partly filled.
bool CAMPAIGN_MakeBattleSetupData(const SBattleDescription& description, CBattleSetupData& setup,
                                  std::string& strWhy)
{
    setup.Reset();
    setup.m_nArmyCount = description.nArmyCount;
    setup.m_nBattleOrigin = CBattleSetupData::ORIGIN_CAMPAIGN;
    setup.m_nPersonFileId = -1;
    setup.m_nWeather = 5;
    setup.m_strTerrainName.Assign(description.strBattlefield.c_str());
    setup.m_nCastleBattle = description.nCastleFlag;
    setup.m_nEngagementPersonId = description.nPersonId;
    setup.m_nCastleId = description.nCastleId;
    // The set-up's maps take unsigned keys, so the army ids are cast here; strengths and unit
    // counts keep their sign.
    for (const auto& [nArmy, nStrength] : description.strengthBefore)
        setup.m_StartStrengths.Set(static_cast<uint32_t>(nArmy), nStrength);
    for (const auto& [nArmy, nUnits] : description.unitsBefore)
        setup.m_StartUnitCounts.Set(static_cast<uint32_t>(nArmy), nUnits);
    setup.m_pCampaign = description.pCampaign;
    if (description.nPlayerSide < 0 || description.nPlayerSide >= SBattleDescription::SIDE_COUNT)
    {
        strWhy = "the player's side " + std::to_string(description.nPlayerSide) + " is outside 0..3";
        return false;
    }
    for (int s = 0; s < SBattleDescription::SIDE_COUNT; ++s)
    {
        const SBattleSide& side = description.sides[static_cast<size_t>(s)];
        // An empty side keeps what Reset left in its fields. CAMPAIGN_CollectSetupPersons later
        // recognises a side without an army by the lord id -1.
        if (side.IsEmpty())
            continue;
        setup.m_anLordId[s] = side.nLeaderId;
        setup.m_anPositionCode[s] = side.nDeployment;
        setup.m_aFacing[s].SetDegrees(static_cast<float>(side.nFacing));
        setup.m_anNationId[s] = side.nNationId;
        setup.m_anCivilization[s] = side.nCivilization;
        setup.m_anMorale[s] = side.nMorale;
        setup.m_anNationColor[s] = side.nColour;
        setup.m_anNationFlagId[s] = side.nFlag;
        CPlayer& player = *setup.m_Players.GetPlayer(s);
        player.m_nPlayerId = side.nPlayerId;
        player.m_nKind = side.nKind;
        // The slot is the default local one for each side, whatever the description says, and the
        // same slot is handed to Check below.
        player.m_nSlotIndex = PLAYER_DEFAULT_LOCAL_SLOT;
        // Relations are copied towards all four sides, the empty ones included, so the indices
        // stay those of the description.
        for (int t = 0; t < SBattleDescription::SIDE_COUNT; ++t)
            player.SetRelation(t, side.anRelations[static_cast<size_t>(t)]);
    }
    // Has to come before the last statement, which dereferences this pointer.
    if (setup.m_pCampaign == nullptr)
    {
        strWhy = "the description carries no campaign";
        return false;
    }
    if (!setup.Check(PLAYER_DEFAULT_LOCAL_SLOT, strWhy))
        return false;
    if (!BATTLE_BattlefieldExists(description.strBattlefield.c_str()))
    {
        strWhy = "the battlefield " + description.strBattlefield + " is missing";
        return false;
    }
    // A trial run whose list is thrown away: it proves that each lord still leads an army, so a
    // bad description fails here and not in the middle of the build.
    CPersonList persons;
    return CAMPAIGN_CollectSetupPersons(*setup.m_pCampaign, setup, persons, strWhy);
}

// Appends to out without clearing it, side by side and in army order, each person once. After a
// failure out still holds the persons of the sides already done.
bool CAMPAIGN_CollectSetupPersons(CCampaignData& campaign, const CBattleSetupData& setup, CPersonList& out,
                                  std::string& strWhy)
{
    for (int s = 0; s < CBattleSetupData::SIDE_COUNT; ++s)
    {
        if (setup.m_anLordId[s] == -1)
            continue;
        // The set-up data is searched by the lord's id, so a leader who has changed or left his
        // army since the description was made is reported as an error.
        const CWorldArmy* pArmy = campaign.GetWorldArmies().FindByLeader(setup.m_anLordId[s]);
        if (pArmy == nullptr || pArmy->GetLeader() == nullptr)
        {
            strWhy = "the lord " + std::to_string(setup.m_anLordId[s]) + " of side " + std::to_string(s) +
                     " leads no world army of the campaign";
            return false;
        }
        for (CPerson* p : pArmy->m_Generals)
            if (p != nullptr && !out.Contains(p))
                out.AddTail(p);
        // The leader is added on his own only when the army's list of generals did not contain
        // him, so he is never missing from the result.
        if (!out.Contains(pArmy->GetLeader()))
            out.AddTail(pArmy->GetLeader());
    }
    return true;
}

namespace
{
// The description's persons as the campaign's: its pointer, and each army person's campaign and base
// city (by the person's base city id).
void BindPersons(CBattleInfo& info, CCampaignData& campaign)
{
    // Person records carry ids instead of pointers after a read; the two lookups turn them into
    // objects of this campaign. Each is a plain walk of the list, and an id that is not found
    // gives null.
    CCampaignData* pCampaign = &campaign;
    CCastleList& cities = pCampaign->GetCastles();
    for (CArmyInfo& army : info.m_ArmyInfos)
        for (CPerson* pPerson : army.m_Persons)
        {
            if (pPerson == nullptr)
                continue;
            pPerson->SetCampaign(pCampaign);
            pPerson->ConvertLinkIDsToRealPointers(
                [&](int32_t nId) -> CCastle* {
                    for (CCastle* pCity : cities)
                        if (pCity != nullptr && pCity->GetId() == nId)
                            return pCity;
                    return nullptr;
                },
                [&](int32_t nId) -> CHistory* {
                    for (const CHistoryList::SEntry& e : pCampaign->GetHistories().GetEntries())
                        if (e.pRecord != nullptr && e.pRecord->m_nId == nId)
                            return e.pRecord;
                    return nullptr;
                });
        }
    info.m_pCampaign = pCampaign;
}
} // namespace

// Reads the campaign named by the description's menu campaign id, gives it to owned and links the
// persons to it. Info then points into that campaign, so owned must live as long as info is used.
// Any campaign that owned held before is deleted at the start, even if the call then fails.
bool CAMPAIGN_BindDescriptionCampaign(CBattleInfo& info, std::unique_ptr<CCampaignData>& owned,
                                      std::string& strError, const char* pszListFile)
{
    owned.reset();
    // A negative id means that the description names no campaign: this is a success, with owned
    // empty and info untouched.
    if (info.m_nMenuCampaignId < 0)
        return true;
    const char* pszList = pszListFile != nullptr ? pszListFile : CAMPAIGN_MASTER_LIST_FILE;
    CMyFile file;
    if (!file.Open(pszList, "rb"))
    {
        strError = std::string("the description's campaign ") + std::to_string(info.m_nMenuCampaignId) +
                   ": cannot open the campaign list " + pszList;
        WLIB_Log(75, "CAMPAIGN_BindDescriptionCampaign - %s\n", strError.c_str());
        return false;
    }
    // The set limits the read to the one campaign that is needed.
    CIntSet wanted;
    wanted.Insert(info.m_nMenuCampaignId);
    CCampaignDataList list;
    {
        // Reading draws (a new city draws its first philosophy, which the record then replaces): in a
        // set of its own, so that no simulation's set moves.
        CRandomStreams scratch;
        CRandomScope scope(scratch);
        // Takes away any reason left by an earlier read, so that the text fetched after a failure
        // belongs to this one.
        WLIB_TakeReadFailure();
        if (!list.Read(file, &wanted))
        {
            const std::string strReason = WLIB_TakeReadFailure();
            strError = std::string("the description's campaign: the campaign list ") + pszList + " does not read" +
                       (strReason.empty() ? std::string() : ": " + strReason);
            WLIB_Log(75, "CAMPAIGN_BindDescriptionCampaign - %s\n", strError.c_str());
            list.Clear(true);
            return false;
        }
    }
    // The list can read well and still not hold the id, which is a failure with its own message.
    CCampaignData* pCampaign = list.GetCampaign(info.m_nMenuCampaignId);
    if (pCampaign == nullptr)
    {
        strError = "the campaign list " + std::string(pszList) + " holds no campaign " +
                   std::to_string(info.m_nMenuCampaignId) + ", which the description names";
        WLIB_Log(75, "CAMPAIGN_BindDescriptionCampaign - %s\n", strError.c_str());
        list.Clear(true);
        return false;
    }
    // The order matters: the campaign is taken out without being deleted, and only then does Clear
    // delete the rest. Clearing first would leave pCampaign pointing at a deleted object.
    list.RemoveById(info.m_nMenuCampaignId, false);
    list.Clear(true);
    owned.reset(pCampaign);
    BindPersons(info, *pCampaign);
    return true;
}

// Stores the campaign in the replay as bytes, for CAMPAIGN_BindReplayCampaign to read back. Empty
// bytes are the sign that the replay carries none, so they are cleared first and stay empty on
// each way out but the last.
bool CAMPAIGN_RecordReplayCampaign(const CBattleInfo& info, CReplayBttlData& replay)
{
    replay.m_CampaignBytes.clear();
    // A description with a menu campaign id of 0 or more needs no bytes, since playback finds that
    // campaign in the list by its id. This counts as success, as does a battle without a campaign.
    if (info.m_pCampaign == nullptr || info.m_nMenuCampaignId >= 0)
        return true;
    CMyFile file;
    // The last test catches a write error that the file noted but Write did not return.
    if (!file.OpenMemoryWrite() || !info.m_pCampaign->Write(file) || file.HasWriteFailed())
    {
        WLIB_Log(75, "CAMPAIGN_RecordReplayCampaign - the campaign does not write: the replay cannot carry it\n");
        return false;
    }
    replay.m_CampaignBytes = file.TakeBytes();
    return true;
}

bool CAMPAIGN_BindReplayCampaign(CReplayBttlData& replay, std::unique_ptr<CCampaignData>& owned,
                                 std::string& strError, const char* pszListFile)
{
    owned.reset();
    // Without bytes the description's id decides, so a replay with neither bytes nor an id
    // succeeds with owned empty.
    if (replay.m_CampaignBytes.empty())
        return CAMPAIGN_BindDescriptionCampaign(replay.GetDescription(), owned, strError, pszListFile);
    // Held locally until the read has passed its checks; a failed return deletes it and leaves
    // owned empty.
    auto pCampaign = std::make_unique<CCampaignData>();
    CMyFile file;
    bool ok = file.OpenMemoryRead(replay.m_CampaignBytes.data(), static_cast<uint32_t>(replay.m_CampaignBytes.size()));
    {
        // Reading draws (a new city draws its first philosophy, which the record then replaces): in a
        // set of its own, so that no simulation's set moves.
        CRandomStreams scratch;
        CRandomScope scope(scratch);
        WLIB_TakeReadFailure();
        // Read is skipped when the memory file did not open.
        ok = ok && pCampaign->Read(file);
    }
    // The record must use up the bytes exactly. Bytes left over mean that writer and reader
    // disagree on the layout, so this fails even if Read returned true.
    if (!ok || WLIB_BytesLeft(file) != 0)
    {
        const std::string strReason = WLIB_TakeReadFailure();
        strError = "the replay's campaign does not read" + (strReason.empty() ? std::string() : ": " + strReason);
        WLIB_Log(75, "CAMPAIGN_BindReplayCampaign - %s\n", strError.c_str());
        return false;
    }
    // Binding comes before the move, because pCampaign is null afterwards. The move hands over
    // only the ownership; the campaign keeps its address, so the pointers just set stay valid.
    BindPersons(replay.GetDescription(), *pCampaign);
    owned = std::move(pCampaign);
    return true;
}
