// Rebel nations founded during play, nations removed when they lose their last city, and the nation
// colours a removed nation frees; a new nation and the colour refresh with their notices and redrawn
// cities (NationFounding.h).
#include "campaign/CampaignData.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/NationFounding.h"
#include "people/HistoryList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
// A colour rests this many months after its nation was removed.
constexpr uint32_t kFoundingColourRestMonths = 3;

// The reference of the absolute month count: year -50,000, month 0.
const CDate& FoundingMonthZero()
{
    // Built on the first call and kept, so every month count is measured from the same date.
    static const CDate date(-50000, 0);
    return date;
}

// The draws of this file all go through here, so the file and line handed over name this spot and
// not the caller's.
int FoundingDraw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// An empty list gives 0.
double FoundingTotalStrength(const std::vector<CCastle*>& cities)
{
    double d = 0.0;
    for (CCastle* p : cities)
        d += p->GetStrength();
    return d;
}

bool FoundingContains(const std::vector<CCastle*>& cities, const CCastle* pCity)
{
    return std::find(cities.begin(), cities.end(), pCity) != cities.end();
}

// The governor of the old nation (the capital's left out) who is least loyal; null when there is none.
CPerson* FoundingLeastLoyalGovernor(const CNation& nation, const CCastle* pCapital)
{
    CPersonList governors;
    nation.GetGovernors(governors);
    if (pCapital && pCapital->GetGovernor())
        governors.Remove(pCapital->GetGovernor(), false);
    governors.SortByLoyaltyAscending();
    return governors.GetAt(1);
}

// The sounding and the decision ask the city's governor, or without one its best candidate person.
CPerson* FoundingSpokesman(const CCastle& city)
{
    return city.GetGovernor() ? city.GetGovernor() : city.GetBestCandidatePerson();
}
} // namespace

// ---- founding ---------------------------------------------------------------------------------------

int32_t CCampaignData::GetRebelDefectionChance(int32_t a, int32_t b)
{
    // A city on the old capital's very cell (a = 0) only defects when it is the new capital's too.
    if (a == 0)
        return b == 0 ? 100 : 0;
    // At equal distance the chance is 60, and it falls by 40 for each further multiple of a. With
    // a = 100, b = 50 gives 80, b = 200 gives 20 and b = 0 gives 100. Beyond b = 250 the result is
    // negative, which no draw from 1 up can meet; it is not clamped here.
    return 60 - WLIB_Round(40.0 * (static_cast<double>(b) / static_cast<double>(a) - 1.0));
}

// Works in rounds: a random sounding picks the candidates, their spokesmen then decide, the most
// populous joining city becomes the capital, and a last draw settles for each joining city whether
// it really passes. A city that joined can therefore still stay with the old nation. Null comes
// back when the leader is missing, his nation is unknown or no city joins.
CNation* CCampaignData::CreateNation(CPerson* pLeader)
{
    if (!pLeader)
        return nullptr;
    CNation* pOld = m_pNations->FindById(pLeader->GetNationId());
    if (!pOld)
        return nullptr;
    CCastle* pOldCapital = pOld->GetCapital();

    std::vector<CCastle*> oldCities;
    for (const auto& e : pOld->GetOwnCities())
        if (e.pObject)
            oldCities.push_back(e.pObject);

    // First sounding: which cities would listen to the leader.
    std::vector<CCastle*> candidates;
    for (CCastle* pCity : oldCities)
    {
        // The old capital is not sounded out.
        if (pCity == pOldCapital)
            continue;
        CPerson* pAsked = FoundingSpokesman(*pCity);
        // A city with nobody to ask counts as willing, here and again in the decision below.
        if (!pAsked)
        {
            candidates.push_back(pCity);
            continue;
        }
        const int32_t c = pAsked->GetChancesToJoinRebel(pLeader, 0.0f);
        const int r = FoundingDraw(1, 100);
        // A chance of 30 accepts the draws 1 to 30; a chance of 0 or less accepts none.
        if (r <= c)
            candidates.push_back(pCity);
    }
    // When no city would listen, the least loyal governor's city is put forward, but its spokesman
    // still has to agree in the decision.
    if (candidates.empty())
        if (CPerson* pGovernor = FoundingLeastLoyalGovernor(*pOld, pOldCapital))
            if (CCastle* pBase = pGovernor->GetBaseCity())
                candidates.push_back(pBase);

    std::vector<CCastle*> remaining;
    for (CCastle* pCity : oldCities)
        if (!FoundingContains(candidates, pCity))
            remaining.push_back(pCity);
    // The strength of the cities that would listen and that of the rest. Both are fixed before the
    // decision starts, so each spokesman weighs the same figures whatever the others answered.
    const double J = FoundingTotalStrength(candidates);
    const double R = FoundingTotalStrength(remaining);

    // Decision.
    std::vector<CCastle*> joining;
    for (CCastle* pCity : candidates)
    {
        CPerson* pAsked = FoundingSpokesman(*pCity);
        if (!pAsked || pAsked->DecidesToJoinRebel(pLeader, J, R))
            joining.push_back(pCity);
    }
    // A leader based in the capital brings the governors who follow him.
    if (pOldCapital && pLeader->GetBaseCityId() == pOldCapital->GetId())
    {
        CPersonList followers;
        pOld->GetFollowingGovernors(pLeader, followers);
        for (CPerson* p : followers)
        {
            CCastle* pBase = p ? p->GetBaseCity() : nullptr;
            // A city goes in only once; listed twice, it would draw twice for its defection below
            // and so have a better chance than the others.
            if (pBase && pBase != pOldCapital && !FoundingContains(joining, pBase))
                joining.push_back(pBase);
        }
    }
    // The last resort takes the least loyal governor's city without asking. The founding fails for
    // want of a city only when there is no such governor or he has no base city.
    if (joining.empty())
        if (CPerson* pGovernor = FoundingLeastLoyalGovernor(*pOld, pOldCapital))
            if (CCastle* pBase = pGovernor->GetBaseCity())
                joining.push_back(pBase);

    // The strict comparison keeps the earlier city when two have the same population.
    CCastle* pNewCapital = nullptr;
    for (CCastle* pCity : joining)
        if (!pNewCapital || pCity->GetPopulation() > pNewCapital->GetPopulation())
            pNewCapital = pCity;
    // The last exit with null; the new nation is made only after this point, so there is nothing
    // to undo.
    if (!pNewCapital)
        return nullptr;

    // The new nation, its names and its ruler.
    CNation* pNew = NewNation();
    CFourStrings names;
    PickNationNameSet(pNewCapital, names);
    pNew->m_strFourthText.Assign(names.m_astrText[0].GetString());
    pNew->m_strName.Assign(names.m_astrText[1].GetString());
    pNew->m_strPluralName.Assign(names.m_astrText[2].GetString());
    pNew->m_strSingularName.Assign(names.m_astrText[3].GetString());
    pNew->m_nCapitalId = pNewCapital->GetId();

    pLeader->RemoveFromAllPosts();
    if (CCastle* pBase = pLeader->GetBaseCity())
        pBase->SendPersonTo(pLeader, pNewCapital);
    // The new capital is in the list only while the ruler is set, and comes out again straight
    // after.
    pNew->GetOwnCities().Add(pNewCapital);
    pNew->SetRuler(pLeader, true);
    // The capital itself passes only by defection below (its chance is always 100).
    pNew->GetOwnCities().Remove(pNewCapital);

    // Defection: the nearer the new capital is than the old one, the likelier.
    const CPt2i ptOldCapital = pOldCapital ? pOldCapital->GetPosition() : CPt2i();
    const CPt2i ptNewCapital = pNewCapital->GetPosition();
    for (CCastle* pCity : joining)
    {
        // Without an old capital a is 0 for every city, so only the new capital, with b = 0, can
        // defect and the default position above is never used.
        const int32_t a = pOldCapital ? pCity->GetInfluenceCost(ptOldCapital) : 0;
        // With b = 0 the new capital's chance is 100 whether a is 0 or greater.
        const int32_t b = pCity == pNewCapital ? 0 : pCity->GetInfluenceCost(ptNewCapital);
        const int32_t nChance = GetRebelDefectionChance(a, b);
        const int r = FoundingDraw(1, 100);
        if (r > nChance)
            continue;
        // A city passes only through its governor's defection, so a vacant seat is filled first.
        // If nobody could be appointed, the city stays with the old nation.
        if (!pCity->GetGovernor())
            pCity->AppointGovernorAutomatically();
        if (CPerson* pGovernor = pCity->GetGovernor())
            pGovernor->DefectToNation(pNew);
    }

    // The remaining steps follow the defections, so that they work on the nation with the cities
    // it really got.
    pNew->ResetFriendliness();
    pNew->FillVacantPosts();
    pNew->AssessMilitarySituation(this);
    pNew->m_nFlagWord |= NATION_FLAGWORD_SPLIT_OFF;
    if (pOld)
        NATION_DeclareWar(*pNew, *pOld);
    return pNew;
}

// The city's own name sets are tried before the campaign's general ones, each list in its order. A
// set is usable when its first text is not empty and no nation is found by that name. When none is
// usable the result stays cleared, and a nation named from it gets empty texts.
void CCampaignData::PickNationNameSet(const CCastle* pCity, CFourStrings& out) const
{
    out.Clear();
    auto usable = [this](const char* pszFirst)
    { return pszFirst && pszFirst[0] != '\0' && !m_pNations->FindByName(pszFirst); };
    if (pCity)
        for (const auto& set : pCity->m_aNationNameSets)
            if (usable(set[0].GetString()))
            {
                for (int i = 0; i < 4; ++i)
                    out.m_astrText[i].Assign(set[i].GetString());
                return;
            }
    for (const CFourStrings& set : m_aNationNames)
        if (usable(set.m_astrText[0].GetString()))
        {
            out = set;
            return;
        }
}

// ---- removal ----------------------------------------------------------------------------------------

void CCampaignData::DeleteNation(CNation* pNation, CNation* pConqueror)
{
    // A nation that is not in the campaign's list is neither touched nor deleted.
    if (!pNation || !m_pNations->Contains(pNation))
        return;
    const int32_t nId = pNation->GetId();

    // The conqueror's ruler counts a nation conquered in his current reign.
    if (pConqueror && pConqueror != pNation)
        if (CPerson* pRuler = pConqueror->GetRuler())
        {
            // The reigns are put in a list of their own to search them by nation; when none is
            // found nothing is counted.
            CHistoryList reigns;
            for (CHistory* p : pRuler->GetHistoryList())
                reigns.Add(p);
            if (CHistory* pReign = reigns.FindLatestByNation(pRuler->GetNationId()))
                ++pReign->m_anCounters[HISTORY_NATIONS_CONQUERED];
        }

    // The turn passes to the next nation (none when this was the last one).
    if (m_nActiveNationId == nId)
    {
        // This has to run while the nation is still listed, since the search for the next starts
        // from its id. If the search comes back to the nation itself, no nation is active.
        CNation* pNext = m_pNations->GetNext(nId);
        m_nActiveNationId = pNext && pNext != pNation ? pNext->GetId() : -1;
    }

    // Its people go over to the nation that owns their base city. Those without a base city, or
    // whose city has no owner or still names this nation, end up with no nation (-1).
    for (CPerson* p : *m_pPersons)
        if (p && p->GetNationId() == nId)
        {
            const CCastle* pBase = p->GetBaseCity();
            const CNation* pOwner = pBase ? pBase->GetOwnerNation() : nullptr;
            p->SetNation(pOwner && pOwner != pNation ? pOwner->GetId() : -1);
        }

    // Nations refer to each other by id, so the removed id is taken out of the wars, treaties and
    // joint attacks of the others; otherwise they would name a nation that no longer exists.
    for (CNation* p : *m_pNations)
    {
        if (!p)
            continue;
        p->GetWars().Remove(nId);
        p->GetMilitaryTreaties().Remove(nId);
        p->GetPoliticalTreaties().Remove(nId);
        p->GetTradeTreaties().Remove(nId);
        if (p->GetJointAttack().m_nSecondId == nId)
        {
            p->GetJointAttack().m_nSecondId = -1;
            // A computer nation also drops the policy and the target of its military plan that
            // went with the joint attack; a nation of the player loses only the partner's id.
            if (p->IsComputerControlled())
            {
                p->m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
                p->GetMilitaryPlan().SetTargetId(-1);
            }
        }
    }

    const int32_t nColour = pNation->m_nColour;
    // The month of the removal starts the colour's rest; the value for no colour is never
    // recorded.
    if (nColour != NATION_COLOUR_NONE)
        m_freedColours.Set(static_cast<uint32_t>(nColour), GetAbsoluteMonth());

    // Taken off the list before it is destroyed, so the list never holds a dead pointer.
    m_pNations->Remove(pNation);
    delete pNation;
}

// ---- colours ----------------------------------------------------------------------------------------

int32_t CCampaignData::GetAbsoluteMonth() const
{
    return m_date.MonthsSince(FoundingMonthZero());
}

void CCampaignData::ExpireFreedColours()
{
    const uint32_t nNow = static_cast<uint32_t>(GetAbsoluteMonth());
    // Gathered first and removed afterwards, so the map does not change while it is walked.
    std::vector<uint32_t> expired;
    // A colour freed in month 100 still rests in month 103 and expires in month 104. The
    // subtraction is unsigned: a stored month later than the present one wraps to a huge number
    // and counts as expired.
    for (const auto& entry : m_freedColours)
        if (nNow - static_cast<uint32_t>(entry.second) > kFoundingColourRestMonths)
            expired.push_back(entry.first);
    for (uint32_t nColour : expired)
        m_freedColours.Remove(nColour);
}

// Leaves out the value for no colour and the colours still at rest. Colours worn by living nations
// are not filtered here, so the set may contain them. The rest is tested again with the same
// limit, so the answer does not depend on the expiry having run.
void CCampaignData::GetAvailableNationColours(CIntSet& out) const
{
    out.Clear();
    const uint32_t nNow = static_cast<uint32_t>(GetAbsoluteMonth());
    for (int32_t c = 0; c < NATION_COLOUR_COUNT; ++c)
    {
        if (c == NATION_COLOUR_NONE)
            continue;
        int32_t nFreed = 0;
        if (m_freedColours.Find(static_cast<uint32_t>(c), nFreed) &&
            nNow - static_cast<uint32_t>(nFreed) <= kFoundingColourRestMonths)
            continue;
        out.Insert(c);
    }
}

// Strength is the priority for both colours and flags. The strengths are read once, so both
// assignments rank the nations alike.
void CCampaignData::RefreshNations()
{
    CUIntMap priority;
    for (const CNation* p : *m_pNations)
        if (p)
            priority.Set(static_cast<uint32_t>(p->GetId()), p->GetStrength());
    ExpireFreedColours();
    CIntSet available;
    GetAvailableNationColours(available);
    m_pNations->AssignColours(priority, true, available);
    m_pNations->AssignFlags(priority, true, m_pCastles.get());
}

// ---------------------------------------------------------------------------------------------------
// With the notices and redrawn cities for the front (NationFounding.h)

CNation* CAMPAIGN_CreateNation(CCampaignData& campaign, ICampaignTurnFront& front, CPerson& person)
{
    WLIB_Log(25, "Entering CCampaignTurn::Create a new nation with ruler:(id:%d,job:%d)\n", person.GetId(),
             person.GetJob());
    // Read before the founding, which gives the person a new nation.
    const int32_t nOld = person.GetNationId();
    const CNation* pOldBefore = campaign.GetNations().FindById(nOld);
    // The old nation's colour is judged now, because the refresh below may give it another.
    const bool bOldShows = pOldBefore && pOldBefore->m_nColour != 10;
    CNation* pNew = campaign.CreateNation(&person);
    // Leaving before the wait cursor is shown keeps the two Progress calls paired.
    if (!pNew)
        return nullptr;
    front.Progress(true);
    CAMPAIGN_RefreshNationColours(campaign, front);
    front.Progress(false);
    // Clears the lowest bit only; the other flags, such as the split-off mark, are untouched
    // unless they share it.
    pNew->m_nFlagWord &= ~1;
    if (bOldShows)
    {
        SCampaignNotice notice;
        notice.nKind = SCampaignNotice::NOTICE_NEW_NATION;
        notice.nNationId = pNew->GetId();
        notice.nOtherId = nOld;
        front.Notice(notice);
    }
    campaign.Validate();
    return pNew;
}

void CAMPAIGN_RefreshNationColours(CCampaignData& campaign, ICampaignTurnFront& front)
{
    // The colours before the refresh, by nation id, to tell afterwards which ones changed.
    std::map<int32_t, int32_t> before;
    for (const CNation* p : campaign.GetNations())
        if (p)
            before[p->GetId()] = p->m_nColour;
    campaign.RefreshNations();
    for (CNation* p : campaign.GetNations())
    {
        if (!p)
            continue;
        // A nation missing from the earlier colours counts as changed.
        const auto it = before.find(p->GetId());
        if (it != before.end() && it->second == p->m_nColour)
            continue;
        for (const auto& e : p->GetOwnCities())
            if (e.pObject)
                front.RefreshCastleSprite(*e.pObject);
        // The cities above are redrawn for any change, but a nation whose colour is now 10 gets no
        // notice.
        if (p->m_nColour != 10)
        {
            SCampaignNotice notice;
            notice.nKind = SCampaignNotice::NOTICE_COLOUR_CHANGED;
            notice.nNationId = p->GetId();
            front.Notice(notice);
        }
    }
}
