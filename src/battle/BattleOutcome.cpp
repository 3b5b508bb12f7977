/*
 * Decides when a battle has ended and for whom, from the armies' relations, their active flags and
 * their remaining divisions, and then gathers the results. BATTLE_StepNetworkEnd applies
 * BATTLE_CheckEnd to the human armies and keeps the first decision with a reference army.
 * BATTLE_FillAfterBattleData sorts the armies around a reference army into a record, and moves the
 * campaign and the battalion leaders out of the battle. BATTLE_CountWinsAndLosses works on that
 * filled record, so it comes after.
 */
#include "battle/BattleOutcome.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "command/DivList.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/Reward.h"

#include <algorithm>

int BATTLE_SideOf(const CArmy& army)
{
    // The lowest index regarded as allied names the side: an army allied to 1 and 3 is on side 1.
    // Without an ally its own id stands in.
    for (int j = 0; j < 4; ++j)
        if (army.GetRelation(j) == CArmy::RELATION_ALLIED)
            return j;
    return army.GetArmyId();
}

bool BATTLE_IsArmyDefeated(const CArmy& army)
{
    return army.GetDivisions().GetCount(true) == 0;
}

namespace
{
bool AreEnemies(const CArmy& a, const CArmy& b)
{
    // Asks only how a regards b. BATTLE_CheckEnd tries each pair both ways round, so hostility
    // from either one is enough.
    return &a != &b && a.GetRelation(b.GetArmyId()) == CArmy::RELATION_ENEMY;
}
} // namespace

EBattleEndCheck BATTLE_CheckEnd(const CBattlefield& field, int32_t nLocalArmy)
{
    const CArmyList& armies = field.GetArmies();
    // A negative or unknown id leaves no local army; the battle then runs for as long as two
    // active armies are enemies.
    const CArmy* pLocal = nLocalArmy >= 0 ? armies.FindByID(nLocalArmy) : nullptr;
    if (pLocal == nullptr)
    {
        for (const CArmy* a : armies)
            for (const CArmy* b : armies)
                if (a->IsActive() && b->IsActive() && AreEnemies(*a, *b))
                    return BATTLE_CHECK_RUNNING;
        return BATTLE_CHECK_OVER;
    }
    bool bPresentEnemy = false;
    bool bPresentOther = false;
    for (const CArmy* pArmy : armies)
    {
        if (!pArmy->IsActive())
            continue;
        // The local army itself counts as other, as do allies and neutrals.
        if (pLocal->GetRelation(pArmy->GetArmyId()) == CArmy::RELATION_ENEMY && pArmy != pLocal)
            bPresentEnemy = true;
        else
            bPresentOther = true;
    }
    // With one of the two camps absent the battle is over, with neither victory nor defeat
    // reported.
    if (!bPresentEnemy || !bPresentOther)
        return BATTLE_CHECK_OVER;
    // Unlike the presence test above, this one takes inactive enemies in too: one that still has
    // divisions holds back the victory.
    bool bEveryEnemyDefeated = true;
    for (const CArmy* pArmy : armies)
        if (pArmy != pLocal && pLocal->GetRelation(pArmy->GetArmyId()) == CArmy::RELATION_ENEMY &&
            !BATTLE_IsArmyDefeated(*pArmy))
            bEveryEnemyDefeated = false;
    // Victory is tested before defeat, so if both sides lose their last divisions together, the
    // local army wins.
    if (bEveryEnemyDefeated)
        return BATTLE_CHECK_VICTORY;
    if (BATTLE_IsArmyDefeated(*pLocal))
        return BATTLE_CHECK_DEFEAT;
    return BATTLE_CHECK_RUNNING;
}

// Returns the first side, in army list order, with no active army left, or -1 when every side
// still has one.
int BATTLE_FindGoneSide(const CBattlefield& field)
{
    const CArmyList& armies = field.GetArmies();
    for (const CArmy* pArmy : armies)
    {
        const int nSide = BATTLE_SideOf(*pArmy);
        bool bPresent = false;
        for (const CArmy* pOther : armies)
            if (BATTLE_SideOf(*pOther) == nSide && pOther->IsActive())
                bPresent = true;
        if (!bPresent)
            return nSide;
    }
    return -1;
}

int32_t BATTLE_FindReferenceArmy(const CBattlefield& field)
{
    int32_t nBest = -1;
    // Starting below zero lets an army with no units counted still be chosen. Only a greater count
    // replaces the best, so with 40, 55 and 55 the first 55 stays.
    int nMost = -1;
    for (const CArmy* pArmy : field.GetArmies())
    {
        if (!pArmy->IsActive() || BATTLE_IsArmyDefeated(*pArmy))
            continue;
        const int n = pArmy->GetUnitCount(true);
        if (n > nMost)
        {
            nMost = n;
            nBest = pArmy->GetArmyId();
        }
    }
    return nBest;
}

// Returns true only in the frame the end is found; later calls leave the stored result alone.
bool BATTLE_StepNetworkEnd(const CBattlefield& field, int32_t nFrame, SNetworkBattleEnd& end)
{
    if (end.IsFound())
        return false;
    bool bFound = false;
    for (const CArmy* pArmy : field.GetArmies())
    {
        if (!pArmy->IsHuman())
            continue;
        const EBattleEndCheck eCheck = BATTLE_CheckEnd(field, pArmy->GetArmyId());
        // BATTLE_CHECK_OVER does not count as an end here, only a decided victory or defeat.
        if (eCheck == BATTLE_CHECK_VICTORY || eCheck == BATTLE_CHECK_DEFEAT)
        {
            bFound = true;
            break;
        }
    }
    if (!bFound)
        return false;
    end.nFoundFrame = nFrame;
    // No army may qualify, which gives -1, and bReferenceHuman is then false.
    end.nReferenceArmy = BATTLE_FindReferenceArmy(field);
    const CArmy* pReference =
        end.nReferenceArmy >= 0 ? field.GetArmies().FindByID(end.nReferenceArmy) : nullptr;
    end.bReferenceHuman = pReference != nullptr && pReference->IsHuman();
    return true;
}

CAfterBattleData::SArmy::SArmy()
{
    // -1 marks a division slot without a general; FillArmy overwrites only the slots it has one
    // for.
    std::fill(anDivisionGeneralIds, anDivisionGeneralIds + DIVISIONS, -1);
}

CAfterBattleData::SArmy::~SArmy() = default;

CAfterBattleData::CAfterBattleData() = default;

CAfterBattleData::SArmy* CAfterBattleData::FindArmy(int32_t nArmyId)
{
    // Refused up front, so a part holding a negative id is not returned as a match.
    if (nArmyId < 0)
        return nullptr;
    if (m_Own.nArmyId == nArmyId)
        return &m_Own;
    for (int i = 0; i < SLOTS; ++i)
    {
        if (m_Allies[i].nArmyId == nArmyId)
            return &m_Allies[i];
        if (m_Enemies[i].nArmyId == nArmyId)
            return &m_Enemies[i];
    }
    return nullptr;
}

namespace
{
void FillArmy(CArmy& army, const CBattleInfo& info, CAfterBattleData::SArmy& part)
{
    part.nArmyId = army.GetArmyId();
    part.nGeneralId = army.GetGeneral() != nullptr ? army.GetGeneral()->GetId() : -1;
    army.FillBattleResults(&part.results);
    // The id is used as an index into m_ArmyInfos, so it must lie within it.
    if (part.nArmyId >= 0 && part.nArmyId < CBattleInfo::ARMY_COUNT)
        for (CPerson* p : info.m_ArmyInfos[part.nArmyId].m_Persons)
            part.persons.AddTail(p);
    part.nDivisionCount = 0;
    for (const CDivision* pDivision : army.GetDivisions())
    {
        if (pDivision == nullptr)
            continue;
        ++part.nDivisionCount;
        // A division numbered outside the slots still adds to nDivisionCount, but its general is
        // not recorded.
        const int n = pDivision->GetNumber();
        if (n >= 0 && n < CAfterBattleData::DIVISIONS && pDivision->GetGeneral() != nullptr)
            part.anDivisionGeneralIds[n] = pDivision->GetGeneral()->GetId();
    }
    // The battalion leaders outlive the battle with the results that name them.
    for (CDivision* pDivision : army.GetDivisions())
        if (pDivision != nullptr)
            for (std::unique_ptr<CPerson>& p : pDivision->TakeSubCommanders())
                part.leaders.push_back(std::move(p));
}
} // namespace

void BATTLE_FillAfterBattleData(CBattleSession& session, CBattleInfo& info, int32_t nReference,
                                CAfterBattleData& record)
{
    CBattlefield& field = session.GetBattlefield();
    const CArmy* pReference = nReference >= 0 ? field.GetArmies().FindByID(nReference) : nullptr;
    // Victory means that the reference army is still active; without a reference army it is false.
    record.m_bVictory = pReference != nullptr && pReference->IsActive();
    record.m_nBattleOrigin = info.m_nBattleKind;
    record.m_nPersonFileId = info.m_nSetting2; // the description's person file id (-1 in a campaign)
    record.m_StartStrengths = info.m_FirstIdMap;
    record.m_StartUnitCounts = info.m_SecondIdMap;
    record.m_nCastleBattle = info.m_anCampaignValues[0];
    record.m_nCastleId = info.m_anCampaignValues[1];
    record.m_nEngagementPersonId = info.m_anCampaignValues[2];
    record.m_nFourthValue = info.m_anCampaignValues[3];
    session.SetUp(
        [&](CBattleSession& s)
        {
            // Allies and enemies fill their slots from 0 in army list order, four of each at most.
            int nAllies = 0;
            int nEnemies = 0;
            for (CArmy* pArmy : s.GetBattlefield().GetArmies())
            {
                CAfterBattleData::SArmy* pPart = nullptr;
                if (pArmy == pReference)
                    pPart = &record.m_Own;
                else if (pReference != nullptr &&
                         pReference->GetRelation(pArmy->GetArmyId()) == CArmy::RELATION_ALLIED && nAllies < 4)
                    pPart = &record.m_Allies[nAllies++];
                else if (pReference != nullptr &&
                         pReference->GetRelation(pArmy->GetArmyId()) == CArmy::RELATION_ENEMY && nEnemies < 4)
                    pPart = &record.m_Enemies[nEnemies++];
                // Armies that are neither allied nor enemy, or beyond the fourth slot, are left
                // out; without a reference army that is all of them.
                if (pPart != nullptr)
                    FillArmy(*pArmy, info, *pPart);
            }
        });
    // The campaign moves exactly once: the description no longer holds it.
    record.m_pCampaign = info.m_pCampaign;
    info.m_pCampaign = nullptr;
    // The random streams are copied out only if the description came with a set of its own.
    if (info.m_bHasRandomSet)
    {
        record.m_bHasRandomSet = true;
        session.CopyStreamsOut(record.m_RandomSet);
    }
}

// Each call adds one more to every person's count, so it must run once per filled record.
void BATTLE_CountWinsAndLosses(CAfterBattleData& record)
{
    constexpr int WON = 0, LOST = 1;
    const auto count = [](CAfterBattleData::SArmy& army, bool bWon)
    {
        for (CPerson* p : army.persons)
            if (p)
                ++p->GetReward().m_anExtra[bWon ? WON : LOST];
    };
    count(record.m_Own, record.m_bVictory);
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        count(record.m_Allies[i], record.m_bVictory);
    // Enemies get the opposite result: on a victory, own and allied persons gain in slot 0 and
    // enemy persons in slot 1. A part without persons adds nothing.
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        count(record.m_Enemies[i], !record.m_bVictory);
}
