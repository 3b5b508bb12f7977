// The division's and its battalions' records at the end of a battle.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/BattleInfo.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/Table.h"

namespace
{
// The survival value of a commander's unit profile (his third table); 0 without a commander, which is a
// valid set-up for the army's general.
int SurvivalValue(const CPerson* pPerson)
{
    return pPerson != nullptr ? pPerson->GetTableA().m_nSetting5 : 0;
}
} // namespace

int CDivision::GetUnitCount(bool bLiveOnly, bool bPresentOnly) const
{
    if (bLiveOnly && bPresentOnly)
        return m_Battalions.GetUnitCount(true);
    int n = 0;
    for (const CBattalion* p : m_Battalions)
        n += p->GetUnits().GetCount(bLiveOnly, bPresentOnly);
    return n;
}

int CDivision::FillBattalionResults(CBattalion& battalion, CBattleResults& results)
{
    const CArmy* pArmy = battalion.GetArmy();
    const CDivision* pDivision = battalion.GetDivision();
    const int nChance = SurvivalValue(pArmy != nullptr ? pArmy->GetGeneral() : nullptr) / 3 +
                        SurvivalValue(pDivision != nullptr ? pDivision->GetGeneral() : nullptr) +
                        SurvivalValue(battalion.GetCommander());
    int nCounted = 0;
    for (const CUnit* pUnit : battalion.GetUnits())
    {
        ++nCounted;
        if (!pUnit->IsPresent())
        {
            ++results.m_nDead;
            if (pUnit->IsLeader())
                results.m_bCommanderKilled = true;
            continue;
        }
        bool bStraggler = !pUnit->IsLeader() && pUnit->IsLost();
        if (!pUnit->IsLeader() && !pUnit->IsActive())
        {
            const int nDraw = WLIB_RandomInt(0, 120, 0, __FILE__, __LINE__);
            if (nDraw > nChance)
            {
                ++results.m_nLost;
                continue;
            }
            bStraggler = true;
        }
        if (bStraggler)
        {
            const int nDraw = WLIB_RandomInt(0, 180, 0, __FILE__, __LINE__);
            if (nDraw > nChance)
                ++results.m_nLost;
            else
                ++results.m_nSurvivors;
            continue;
        }
        ++results.m_nSurvivors;
    }
    CReward& reward = battalion.GetReward();
    reward.SetAward(7, results.m_nDead);
    reward.SetAward(8, results.m_nLost);
    results.m_nBattalionValue = reward.GetAward(6);
    results.m_pCommander = battalion.GetCommander();
    results.m_nUnitType = battalion.GetType();
    results.m_nMeritPoints = reward.GetMeritPoints();
    results.m_Reward.CopyAwards(reward);
    return nCounted;
}

void CDivision::FillResults(CDivResults* pResults)
{
    m_nResultsCount = 0;
    if (pResults == nullptr)
        return;
    for (CBattalion* pBattalion : m_Battalions)
    {
        const int nIndex = pBattalion->GetIndex();
        if (nIndex < 0 || nIndex >= CDivResults::BATTALION_COUNT || pResults->m_apBattalions[nIndex] != nullptr)
            continue; // a battalion index outside the record's four slots, or taken twice
        auto* pRecord = new CBattleResults;
        m_nResultsCount += FillBattalionResults(*pBattalion, *pRecord);
        pResults->m_apBattalions[nIndex] = pRecord;
    }
    pResults->SumBattalions();
    pResults->m_nUnitType = GetKind();
}
