// CNation: friendliness between nations, breaking treaties and the reaction of the others, the test
// of recent treaties, the travel-cost relations between two nations' cities and the end of a
// joint-attack agreement. (The relation queries themselves are in Nation.cpp.)
#include "people/Nation.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/HistoryList.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace
{

// Treaty kinds, in the order of the three treaty sets.
enum ERelTreatyKind
{
    REL_TREATY_MILITARY,
    REL_TREATY_POLITICAL,
    REL_TREATY_TRADE,
};

// The nations of the campaign: the campaign's own list, else the list the military plan was given;
// null when the nation belongs to neither.
CNationList* RelCampaignNations(const CNation& nation)
{
    if (CCampaignData* pCampaign = nation.GetCampaign())
        return &pCampaign->GetNations();
    return nation.GetCampaignNations();
}

// The travel cost between two cities, truncated to an integer (saturating).
int32_t RelTravelCost(const CCastle& from, const CCastle& to)
{
    const double d = std::trunc(from.GetMoveCostFromCity(to));
    if (!(d < static_cast<double>(INT32_MAX)))
        return INT32_MAX;
    if (!(d > static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    return static_cast<int32_t>(d);
}

// The reaction of every other nation when this nation breaks a treaty of that kind while its
// friendliness toward the partner is f: (applies, amount).
bool RelTreatyReaction(ERelTreatyKind kind, int32_t f, int32_t& nAmount)
{
    switch (kind)
    {
    case REL_TREATY_MILITARY:
        nAmount = (f - 50) / -5;
        return f > 75;
    case REL_TREATY_POLITICAL:
        nAmount = (f - 70) / -10;
        return f > 80;
    default:
        nAmount = -1;
        return f > 90;
    }
}

} // namespace

CHistory* CNation::GetRulerReignRecord() const
{
    if (!m_pRuler)
        return nullptr;
    CHistory* pLatest = nullptr;
    for (CHistory* p : m_pRuler->GetHistoryList())
        if (p && p->m_nNationId == m_nId && (!pLatest || pLatest->m_start < p->m_start))
            pLatest = p;
    return pLatest;
}

void CNation::AdjustFriendliness(CNation* pNation, int32_t nAmount, int32_t nCause)
{
    WLIB_ASSERT(pNation != nullptr);
    if (!pNation || pNation == this)
        return;
    // A nation the map does not hold starts from the value the queries answer for it.
    int32_t nOld = NATION_DEFAULT_FRIENDLINESS;
    m_Friendliness.Find(static_cast<uint32_t>(pNation->m_nId), nOld);
    WLIB_ASSERT(nOld <= 100);
    const int32_t nNew = static_cast<int32_t>(std::clamp<int64_t>(int64_t{nOld} + nAmount, 0, 100));
    m_Friendliness.Set(static_cast<uint32_t>(pNation->m_nId), nNew);
    pNation->m_Friendliness.Set(static_cast<uint32_t>(m_nId), nNew);
    WLIB_Log(WLIB_LOG_TRACE,
             "Adjusted friendness of nation %d toward nation %d by %d.  Old Friendness is %u, New Friendness is %u, "
             "Casue-%d\n",
             m_nId, pNation->m_nId, nAmount, static_cast<unsigned>(nOld), static_cast<unsigned>(nNew), nCause);
}

void CNation::AdjustFriendlinessOfNations(const CNationList& nations, int32_t nAmount, int32_t nCause)
{
    // A copy: nothing here changes the list, but the caller's list may be one the rules rebuild.
    const CNationList copy(nations);
    for (CNation* p : copy)
        if (p)
            p->AdjustFriendliness(this, nAmount, nCause);
}

void CNation::ResetFriendliness()
{
    const CNationList* pNations = RelCampaignNations(*this);
    if (!pNations)
        return;
    for (CNation* p : *pNations)
        if (p)
        {
            m_Friendliness.Set(static_cast<uint32_t>(p->m_nId), NATION_DEFAULT_FRIENDLINESS);
            p->m_Friendliness.Set(static_cast<uint32_t>(m_nId), NATION_DEFAULT_FRIENDLINESS);
        }
}

namespace
{

// The parts of a nation that one kind of treaty concerns.
struct SRelTreatyParts
{
    CIntSet& treaties;
    CIntSet& broken;
    CNationDateMap& dates;
};

SRelTreatyParts RelPartsOf(CNation& n, ERelTreatyKind kind)
{
    switch (kind)
    {
    case REL_TREATY_MILITARY:
        return {n.m_MilitaryTreaties, n.m_BrokenMilitaryTreaties, n.m_MilitaryTreatyDates};
    case REL_TREATY_POLITICAL:
        return {n.m_PoliticalTreaties, n.m_BrokenPoliticalTreaties, n.m_PoliticalTreatyDates};
    default:
        return {n.m_TradeTreaties, n.m_BrokenTradeTreaties, n.m_TradeTreatyDates};
    }
}

// Breaks the treaty of that kind between the two nations (see CNation::BreakMilitaryTreaty).
void RelBreakTreaty(CNation& self, CNation* pOther, bool bReaction, ERelTreatyKind kind)
{
    if (!pOther || pOther == &self)
        return;
    SRelTreatyParts own = RelPartsOf(self, kind);
    const int32_t nOtherId = pOther->GetId();
    if (!own.treaties.Contains(nOtherId))
        return;
    own.broken.Insert(nOtherId);

    const int32_t f = self.GetFriendliness(pOther);
    int32_t nReaction = 0;
    if (bReaction && RelTreatyReaction(kind, f, nReaction))
        if (const CNationList* pNations = RelCampaignNations(self))
        {
            const CNationList others(*pNations);
            for (CNation* s : others)
            {
                if (!s || s == &self || s == pOther)
                    continue;
                if (kind == REL_TREATY_MILITARY && self.IsMilitaryAlly(s))
                    continue;
                s->AdjustFriendliness(&self, nReaction, 18 + static_cast<int32_t>(kind));
            }
        }

    own.treaties.Remove(nOtherId);
    own.dates.erase(nOtherId);
    static const int32_t kOwnChange[] = {-25, -15, -10};
    self.AdjustFriendliness(pOther, kOwnChange[kind], 2);

    // The partner's side goes too (counted there as well), without a second reaction.
    if (RelPartsOf(*pOther, kind).treaties.Contains(self.GetId()))
        RelBreakTreaty(*pOther, &self, false, kind);

    static const int kCounters[] = {HISTORY_MILITARY_TREATIES_BROKEN, HISTORY_POLITICAL_TREATIES_BROKEN,
                                    HISTORY_TRADE_TREATIES_BROKEN};
    if (CHistory* pReign = self.GetRulerReignRecord())
        ++pReign->m_anCounters[kCounters[kind]];
    else
        WLIB_Log(100, "CNation::BreakTreaty: nation %d has no reign record to count the broken treaty\n", self.GetId());
}

} // namespace

void CNation::BreakMilitaryTreaty(CNation* pNation, bool bReaction)
{
    RelBreakTreaty(*this, pNation, bReaction, REL_TREATY_MILITARY);
}

void CNation::BreakPoliticalTreaty(CNation* pNation, bool bReaction)
{
    RelBreakTreaty(*this, pNation, bReaction, REL_TREATY_POLITICAL);
}

void CNation::BreakTradeTreaty(CNation* pNation, bool bReaction)
{
    RelBreakTreaty(*this, pNation, bReaction, REL_TREATY_TRADE);
}

bool CNation::SignedTreatyWithin(const CNation* pNation, int32_t nYears) const
{
    if (!pNation || !m_pCampaign)
        return false;
    const CDate& now = m_pCampaign->GetDate();
    const int64_t nLimit = int64_t{12} * nYears;
    for (const CNationDateMap* pDates : {&m_MilitaryTreatyDates, &m_PoliticalTreatyDates, &m_TradeTreatyDates})
    {
        const auto it = pDates->find(pNation->m_nId);
        if (it != pDates->end() && now.MonthsSince(it->second) <= nLimit)
            return true;
    }
    return false;
}

int32_t CNation::GetMinTravelCost(const CNation* pNation) const
{
    int32_t nMin = INT32_MAX;
    if (!pNation)
        return nMin;
    for (const auto& a : m_OwnCities)
        if (a.pObject)
            for (const auto& b : pNation->m_OwnCities)
                if (b.pObject)
                    nMin = std::min(nMin, RelTravelCost(*a.pObject, *b.pObject));
    return nMin;
}

bool CNation::IsFarFrom(const CNation* pNation, int32_t nLimit) const
{
    if (!pNation)
        return true;
    // One running minimum over the whole walk, never reset between own cities.
    int32_t nMin = INT32_MAX;
    for (const auto& a : m_OwnCities)
    {
        if (!a.pObject)
            continue;
        for (const auto& b : pNation->m_OwnCities)
        {
            if (!b.pObject)
                continue;
            const int32_t nCost = RelTravelCost(*a.pObject, *b.pObject);
            if (nCost < 2400)
                return false;
            nMin = std::min(nMin, nCost);
        }
        if (nMin > nLimit)
            return false;
    }
    return true;
}

bool CNation::IsNeighbourOf(const CNation* pNation) const
{
    if (!pNation)
        return false;
    for (const auto& a : m_OwnCities)
        if (a.pObject)
            for (const auto& b : pNation->m_OwnCities)
                if (b.pObject && RelTravelCost(*a.pObject, *b.pObject) < 1200)
                    return true;
    return false;
}

bool CNation::IsMuchWeakerNeighbour(const CNation* pNation, int32_t nCost) const
{
    if (!pNation)
        return false;
    return 2 * int64_t{GetStrength()} < pNation->GetStrength() && GetMinTravelCost(pNation) < nCost;
}

bool CNation::IsMuchStrongerNeighbour(const CNation* pNation, int32_t nCost) const
{
    if (!pNation)
        return false;
    return 3 * int64_t{pNation->GetStrength()} < GetStrength() && GetMinTravelCost(pNation) < nCost;
}

void CNation::CancelJointAttack(CNation* pOther)
{
    m_JointAttack.Reset();
    if (!pOther)
        return;
    pOther->m_JointAttack.Reset();
    if (pOther->IsComputerControlled())
    {
        pOther->m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
        pOther->m_MilitaryPlan.SetTargetId(-1);
    }
}
