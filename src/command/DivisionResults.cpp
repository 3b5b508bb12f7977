// The division's and its battalions' records at the end of a battle.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/BattleInfo.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Person.h"
#include "people/Table.h"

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
    // The battalion counts its dead, lost and surviving figures (survival values from the commanders'
    // battle-local tables) and fills its record; the battle's results take it over.
    CBattalionResults r;
    battalion.FillResults(r);
    results.m_nDead = r.nDead;
    results.m_nLost = r.nLost;
    results.m_nSurvivors = r.nSurvivors;
    results.m_bCommanderKilled = r.bCommanderKilled;
    results.m_nBattalionValue = r.nBattalionValue;
    results.m_pCommander = r.pCommander;
    results.m_nUnitType = r.nUnitType;
    results.m_nMeritPoints = r.nMeritPoints;
    results.m_Reward.CopyAwards(r.reward);
    return battalion.GetUnits().GetSize();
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
