// CNation: questions about the map around a nation: its neighbours and the distant nations, the
// world armies close to its cities and armies, the enemy or own armies that reach a point, the
// armies that chase one army, and what a computer nation does with the persons of a city it has
// taken. None of them changes the nation; the list queries append to the caller's list.
#include "people/Nation.h"

#include "base/PathMapInformation.h"
#include "base/Pt2i.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/NationArmies.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Whether a position lies within the reach of an army's position: both coordinate differences at
// most the reach (a square around the army, the shape of the map view that follows it).
bool QueryWithinReach(const CPt2i& other, const CPt2i& army, int32_t nReach)
{
    const int64_t dx = std::llabs(int64_t{other.x} - army.x);
    const int64_t dy = std::llabs(int64_t{other.y} - army.y);
    return dx <= nReach && dy <= nReach;
}

// The nations of the campaign (the campaign's list, else the military plan's link; null for none).
CNationList* QueryCampaignNations(const CNation& nation)
{
    if (CCampaignData* pCampaign = nation.GetCampaign())
        return &pCampaign->GetNations();
    return nation.GetCampaignNations();
}

// CNation::GetEnemyArmiesInReach as a walk of the campaign's armies: every army is asked, the
// cheapest test first, the war (most armies are of nations at peace with this one), then the sea (a
// look-up on the land grid). The armies found are appended to out in list order.
void NqEnemyArmiesInReach(const CWorldArmyList& armies, int32_t nNationId, const CPt2i& pt, CWorldArmyList& out,
                          bool bAtSea)
{
    for (CWorldArmy* w : armies)
    {
        if (!w)
            continue;
        const CNation* pNation = w->GetNation();
        WLIB_ASSERT(pNation != nullptr);
        // An army without a nation threatens nobody.
        if (!pNation || !pNation->IsAtWarWithId(nNationId) || w->IsAtSea() != bAtSea || !w->IsInReach(pt))
            continue;
        WLIB_ASSERT(!out.Contains(w));
        out.AddTail(w);
    }
}

} // namespace

bool CNation::OwnsCityAt(const CWorldArmy* pArmy) const
{
    if (!pArmy || !m_pCampaign || !m_pCampaign->GetInfluenceMap().IsInitialised())
        return false;
    const CWrldInfluenceMap& map = m_pCampaign->GetInfluenceMap();
    const CCastle* pCity = map.GetCityAt(map.GetGrid()->WorldToCell(pArmy->GetPosition()));
    return pCity && pCity->GetOwnerNationId() == m_nId;
}

void CNation::GetNeighbourNations(CNationList& out, int32_t nMask) const
{
    const CNationList* pNations = QueryCampaignNations(*this);
    if (!pNations)
        return;
    // q is a neighbour when one of its cities lies within move cost 1200 of one of the own cities
    // (the own city's cost at q's city) whose owner passes q's relation test.
    const auto literal = [this, nMask](const CNation& q) {
        for (const auto& c : q.GetOwnCities())
        {
            if (!c.pObject)
                continue;
            for (const auto& x : m_OwnCities)
            {
                int32_t nBits = 0;
                if (x.pObject && x.pObject->GetMoveCost(c.pObject->GetPosition()) <= 1200 &&
                    x.pObject->MatchesRelation(&q, nMask, nBits, nullptr))
                    return true;
            }
        }
        return false;
    };
    // While a turn runs: the own cities grouped by owner (the relation test asks only for the owner
    // city's nation), each group's points of cities within 1200 (the union of its cities' points the
    // reach index keeps), then q's cities looked up by their points; a city of q standing at no
    // campaign city's point is priced by the group's cities as before. Both tests only read, so the
    // answer does not depend on the order they are made in.
    CArmyReachIndex* pReach = m_pCampaign ? &m_pCampaign->GetArmyReach() : nullptr;
    const CPointSet* pAllPoints = pReach ? pReach->GetCityPoints() : nullptr;
    struct SGroup
    {
        const CNation* pOwner;
        std::vector<const CCastle*> cities;
        std::vector<CPt2i> points;
        CPointSet set;
    };
    std::vector<SGroup> groups;
    bool bIndexed = pAllPoints != nullptr;
    for (const auto& x : m_OwnCities)
    {
        if (!bIndexed)
            break;
        if (!x.pObject)
            continue;
        const std::vector<CPt2i>* pWithin = pReach->GetCityPointsWithin(*x.pObject, 1200);
        if (!pWithin)
        {
            bIndexed = false;
            break;
        }
        const CNation* pOwner = x.pObject->GetOwnerNation();
        auto it = std::find_if(groups.begin(), groups.end(), [pOwner](const SGroup& g) { return g.pOwner == pOwner; });
        if (it == groups.end())
            it = groups.insert(groups.end(), SGroup{pOwner, {}, {}, {}});
        it->cities.push_back(x.pObject);
        it->points.insert(it->points.end(), pWithin->begin(), pWithin->end());
    }
    for (SGroup& g : groups)
        g.set.Assign(g.points);
    for (CNation* q : *pNations)
    {
        if (!q || q == this)
            continue;
        bool bNeighbour = false;
        if (!bIndexed)
            bNeighbour = literal(*q);
        else
        {
            for (const SGroup& g : groups)
            {
                int32_t nBits = 0;
                if (bNeighbour || !g.cities.front()->MatchesRelation(q, nMask, nBits, nullptr))
                    continue;
                for (const auto& c : q->GetOwnCities())
                {
                    if (!c.pObject)
                        continue;
                    const CPt2i& pt = c.pObject->GetPosition();
                    if (g.set.Contains(pt))
                        bNeighbour = true;
                    else if (!pAllPoints->Contains(pt))
                        bNeighbour = std::any_of(g.cities.begin(), g.cities.end(),
                                                 [&pt](const CCastle* x) { return x->GetMoveCost(pt) <= 1200; });
                    if (bNeighbour)
                        break;
                }
            }
            m_pCampaign->GetCaches().Check(bNeighbour, [&] { return literal(*q); }, [&] {
                return "neighbour " + std::to_string(q->GetId()) + " of nation " + std::to_string(m_nId);
            });
        }
        if (bNeighbour)
            out.AddTail(q);
    }
}

void CNation::GetDistantNations(CNationList& out, int32_t nMask, int32_t nDistance) const
{
    const CNationList* pNations = QueryCampaignNations(*this);
    if (!pNations)
        return;
    for (CNation* p : *pNations)
        if (p && (GetRelationFlag(p) & nMask) != 0 && IsFarFrom(p, nDistance))
            out.AddTail(p);
}

void CNation::GetNeighboursWithRelation(CNationList& out, int32_t nMask) const
{
    const CNationList* pNations = QueryCampaignNations(*this);
    if (!pNations)
        return;
    for (CNation* p : *pNations)
        if (p && (GetRelationFlag(p) & nMask) != 0 && IsNeighbourOf(p))
            out.AddTail(p);
}

bool CNation::IsArmyNearCities(const CWorldArmy* pArmy, int32_t nDistance) const
{
    if (!pArmy)
        return false;
    const CPt2i a = pArmy->GetPosition();
    for (const CityLinks* pList : {&m_BorderCities, &m_InlandCities})
        for (const auto& e : *pList)
            if (e.pObject)
            {
                const CPt2i& c = e.pObject->GetPosition();
                if (WLIB_Round(WLIB_Distance(c.x, c.y, a.x, a.y)) < nDistance)
                    return true;
            }
    return false;
}

bool CNation::IsArmyNear(const CWorldArmy* pArmy, int32_t nReach, bool bTestCities, bool bTestCell,
                         bool bTestArmies) const
{
    if (!pArmy)
        return false;
    if (bTestCell && OwnsCityAt(pArmy))
        return true;
    const CPt2i a = pArmy->GetPosition();
    if (bTestCities)
        for (const auto& e : m_OwnCities)
            if (e.pObject && QueryWithinReach(e.pObject->GetPosition(), a, nReach))
                return true;
    if (bTestArmies)
    {
        for (const auto& e : m_WorldArmies)
            if (e.pObject && QueryWithinReach(e.pObject->GetPosition(), a, nReach))
                return true;
        for (const auto& e : m_OwnCities)
            if (e.pObject)
                for (const CWorldArmy* pOther : e.pObject->m_BasedArmies)
                    if (pOther && QueryWithinReach(pOther->GetPosition(), a, nReach))
                        return true;
    }
    return false;
}

int32_t CNation::CountArmiesTargeting(const CWorldArmy* pArmy) const
{
    if (!pArmy)
        return 0;
    int32_t n = 0;
    for (const auto& e : m_OwnCities)
        if (e.pObject)
            for (const CWorldArmy* pOther : e.pObject->m_BasedArmies)
                if (pOther && pOther->m_nTargetArmyId == pArmy->m_nId)
                    ++n;
    return n;
}

bool CNation::GetEnemyArmiesInReach(const CPt2i& pt, CWorldArmyList& out, bool bAtSea) const
{
    WLIB_ASSERT(out.IsEmpty());
    if (!m_pCampaign)
        return !out.IsEmpty();
    // Asked after each army's step. While the campaign's nation armies table answers, only the armies
    // of nations at war with this one are read (its groups, each in list order): the answer is the
    // walk's when the armies found come from one group or none. Found in several groups (their order
    // in the list is not kept), or with armies without a nation (the walk's assertion), the list is
    // walked as below.
    CNationArmies& table = m_pCampaign->GetNationArmies();
    if (table.AnswerGroups())
    {
        std::vector<CWorldArmy*> found;
        size_t nFoundIn = SIZE_MAX;
        bool bWalk = false;
        for (size_t k = 0; k < table.GetGroupCount() && !bWalk; ++k)
        {
            const CNation* pNation = table.GetGroupNation(k);
            if (!pNation)
            {
                bWalk = true;
                break;
            }
            if (!pNation->IsAtWarWithId(m_nId))
                continue;
            for (CWorldArmy* w : table.GetGroupArmies(k))
            {
                if (w->IsAtSea() != bAtSea || !w->IsInReach(pt))
                    continue;
                if (nFoundIn != SIZE_MAX && nFoundIn != k)
                {
                    bWalk = true;
                    break;
                }
                nFoundIn = k;
                found.push_back(w);
            }
        }
        if (!bWalk)
        {
            m_pCampaign->GetCaches().Check(
                found,
                [&] {
                    CWorldArmyList literal;
                    NqEnemyArmiesInReach(m_pCampaign->GetWorldArmies(), m_nId, pt, literal, bAtSea);
                    return std::vector<CWorldArmy*>(literal.begin(), literal.end());
                },
                [this] { return "enemy armies in reach of nation " + std::to_string(m_nId); });
            for (CWorldArmy* w : found)
            {
                WLIB_ASSERT(!out.Contains(w));
                out.AddTail(w);
            }
            return !out.IsEmpty();
        }
    }
    NqEnemyArmiesInReach(m_pCampaign->GetWorldArmies(), m_nId, pt, out, bAtSea);
    return !out.IsEmpty();
}

bool CNation::GetWorldArmiesNearPoint(const CPt2i& pt, CWorldArmyList& out, bool bAtSea, int32_t nDistance) const
{
    WLIB_ASSERT(out.IsEmpty());
    if (!m_pCampaign)
        return !out.IsEmpty();
    for (CWorldArmy* w : m_pCampaign->GetWorldArmies())
    {
        if (!w)
            continue;
        const CNation* pNation = w->GetNation();
        WLIB_ASSERT(pNation != nullptr);
        // An army without a nation belongs to nobody; the nation before the sea (the cheaper test).
        if (pNation != this || w->IsAtSea() != bAtSea)
            continue;
        // Within the radius (when one is given), or else within the army's reach.
        const bool bNear = (nDistance != -1 && WLIB_IsInRange(pt, w->GetPosition(), nDistance)) || w->IsInReach(pt);
        if (!bNear)
            continue;
        WLIB_ASSERT(!out.Contains(w));
        out.AddTail(w);
    }
    return !out.IsEmpty();
}

int32_t CNation::ChooseCapturedCityPersonnelOption(const CCastle* /*pCity*/) const
{
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    if (r >= 10)
        return WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
    if (!m_pRuler)
    {
        WLIB_Log(WLIB_LOG_TRACE, "CNation::ChooseCapturedCityPersonnelOption: nation %d has no ruler; nothing is done\n", m_nId);
        return 2;
    }
    const int32_t s = m_pRuler->m_nSusceptibility;
    if (s > 70)
        return 2;
    if (s > 40)
        return 1;
    return 0;
}
