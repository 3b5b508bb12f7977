// CCastle: gathering generals, the composition of a raised army, raising and staffing world armies and
// fleets, generals on duty, the orders a city passes to its armies and the computer's army raising of
// the end of turn.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// Division weights of a civilisation: light infantry, heavy infantry, cavalry, archers, elephants.
struct SArmiesDivisionWeights
{
    int nLight, nHeavy, nCavalry, nArchers, nElephants;
};

const SArmiesDivisionWeights& ArmiesWeightsOf(int nCivilization)
{
    static const SArmiesDivisionWeights s_weights[9] = {
        {0, 0, 0, 0, 0}, // none
        {4, 8, 2, 2, 0}, // Rome
        {3, 5, 1, 1, 1}, // Carthage
        {4, 2, 3, 2, 0}, // Persia
        {6, 3, 1, 2, 0}, // Egypt
        {2, 2, 1, 3, 1}, // India
        {4, 4, 2, 2, 0}, // China
        {1, 1, 5, 1, 0}, // Mongolia
        {6, 3, 1, 2, 0}, // Gaul
    };
    return s_weights[(nCivilization >= 1 && nCivilization <= 8) ? nCivilization : 0];
}

constexpr int32_t ARMIES_ARCHER_BITS = 0x2000 | 0x4000 | 0x8000;
constexpr int32_t ARMIES_MAX_GENERALS = 13;

// Land armies (or fleets) of a list of armies.
int ArmiesCountOfKind(const CCastle::ArmyList& armies, int32_t nKind)
{
    int n = 0;
    for (const CWorldArmy* p : armies)
        if (p && p->m_nKind == nKind)
            ++n;
    return n;
}

bool ArmiesHasGeneral(const CWorldArmy* pArmy, int32_t nPersonId)
{
    return pArmy && nPersonId != -1 && pArmy->m_Generals.FindById(nPersonId) != nullptr;
}

void ArmiesRemoveFromList(CPersonList& list, const CPerson* pPerson)
{
    while (CPerson* p = list.FindById(pPerson->GetId()))
        list.Remove(p, false);
}

// The common end of raising a land army or a fleet: an army left without generals is deleted (null)
// unless bKeepEmpty; a kept one records its raising fraction, goes to the city's based armies (or, national,
// to its owner's world armies), has no leader yet and takes the orders.
CWorldArmy* ArmiesFinishRaise(CCastle& city, CWorldArmy* pArmy, double dFraction, bool bNational,
                              bool bKeepEmpty, int32_t nOrders)
{
    if (pArmy->m_Generals.GetCount() == 0 && !bKeepEmpty)
    {
        // Made by this raise and listed nowhere yet (the lists below are the first).
        city.m_pCampaign->DeleteUnlistedWorldArmy(pArmy);
        return nullptr;
    }
    pArmy->m_dRaisingFraction = dFraction;
    pArmy->m_bNational = bNational ? 1 : 0;
    if (!bNational)
        city.m_BasedArmies.push_back(pArmy);
    else if (city.GetOwnerNation())
        city.GetOwnerNation()->GetWorldArmies().Add(pArmy, pArmy->m_nId);
    pArmy->SetLeader(-1);
    pArmy->m_nOrders = nOrders;
    return pArmy;
}

constexpr int32_t kCityMaxArmies = 4;

int CityArmyCount(const CCastle& city, int32_t nKind)
{
    int n = 0;
    for (const CWorldArmy* pArmy : city.m_BasedArmies)
        if (pArmy && pArmy->m_nKind == nKind)
            ++n;
    return n;
}

} // namespace

bool CCastle::SetArmyCompositionFlags(int32_t nWord)
{
    m_nArmyCompositionFlags = nWord;
    return GetArmyFlagsFactor(nWord) >= 0.0;
}

void CCastle::CollectAvailableGenerals(CPersonList& out, bool bPresentOnly, int32_t nMax, bool bHoldBackBest)
{
    bool bBestTaken = false;
    int nHeldBack = 0;
    // Creating generals below registers them in the general list: walk what was there before.
    std::vector<CPerson*> generals;
    for (CPerson* p : m_GeneralList)
        if (p)
            generals.push_back(p);
    for (CPerson* p : generals)
    {
        if (bPresentOnly && !(p->IsAlive() && p->m_nStatus == 0 && p->GetAge() > 14))
            continue;
        const bool bBest = p->GetLeadership() >= 80;
        if (bHoldBackBest && bBest && bBestTaken && nHeldBack < 5)
        {
            ++nHeldBack;
            continue;
        }
        if (nMax == -1 || out.GetCount() < nMax)
        {
            out.AddTail(p);
            if (bBest)
                bBestTaken = true;
        }
    }
    while (nMax != -1 && out.GetCount() < nMax)
    {
        CPerson* p = CreatePerson(-1, PERSON_JOB_OFFICER, 0.0);
        if (!p)
            break; // a city outside a campaign cannot make persons
        out.AddTail(p);
    }
}

int32_t CCastle::GetDivisionCount(int nUnitType, int32_t nWord) const
{
    if (!CanRecruitUnitType(nUnitType))
        return 0;
    const double f = GetArmyFlagsFactor(nWord);
    if (nUnitType == 8)
        return static_cast<int32_t>(f * 13.0);
    if ((nUnitType == 2 && (nWord & 0x400) == 0) || (nUnitType == 7 && (nWord & 0x800) == 0) ||
        (nUnitType == 6 && (nWord & 0x1000) == 0) || (nUnitType == 4 && (nWord & ARMIES_ARCHER_BITS) != ARMIES_ARCHER_BITS))
        return 0;
    const int nCivilization = GetCivilization();
    if (nCivilization < 1 || nCivilization > 8)
        return 0;
    const SArmiesDivisionWeights& w = ArmiesWeightsOf(nCivilization);
    int64_t nHeavy = w.nHeavy;
    for (int32_t bit : {0x10, 0x40, 0x80, 0x100, 0x200})
        if (nWord & bit)
            nHeavy *= 3;
    if (nWord & 0x20)
        nHeavy *= 5;
    int64_t nWeight = 0;
    switch (nUnitType)
    {
    case 0: nWeight = w.nLight; break;
    case 1: nWeight = nHeavy; break;
    case 2: nWeight = w.nCavalry; break;
    case 4: nWeight = w.nArchers; break;
    case 6: nWeight = w.nElephants; break;
    default: nWeight = 0; break;
    }
    const double dSum = static_cast<double>(w.nLight + nHeavy + w.nCavalry + w.nArchers + w.nElephants);
    return static_cast<int32_t>(WLIB_Round(f * (static_cast<double>(nWeight) / dSum) * 13.0));
}

CWorldArmy* CCastle::RaiseWorldArmy(int32_t nKind, int32_t nWord, int32_t nMaxArmies, bool bNational, int32_t nKeptBack)
{
    const double f = GetArmyFlagsFactor(nWord);
    const int32_t h = GetDivisionCount(1, nWord);
    const int32_t l = GetDivisionCount(0, nWord);
    int32_t c = GetDivisionCount(2, nWord);
    const int32_t a = GetDivisionCount(4, nWord);
    const int nCivilization = GetCivilization();
    const int32_t e = (nCivilization == 2 || nCivilization == 5) ? GetDivisionCount(6, nWord) : 0;
    const int32_t nWanted = static_cast<int32_t>(f * 13.0);
    while (h + l + c + a + e < nWanted)
        ++c;
    CWorldArmy* pArmy = CreateWorldArmy(nKind, nMaxArmies, f, h, l, c, a, e, bNational, nKeptBack);
    // A size factor of 0 asks for no division: the computer keeps no army without generals (the
    // empty army of fraction 0 is the city screen's, which staffs it next).
    if (pArmy && pArmy->m_Generals.GetCount() == 0)
    {
        m_pCampaign->DeleteWorldArmy(pArmy);
        return nullptr;
    }
    return pArmy;
}

CWorldArmy* CCastle::CreateWorldArmy(int32_t nKind, int32_t nMaxArmies, double dFraction, int32_t nHeavyInfantry,
                                     int32_t nLightInfantry, int32_t nCavalry, int32_t nArchers, int32_t nElephants,
                                     bool bNational, int32_t nKeptBack)
{
    if (!m_pCampaign)
        return nullptr;
    // 1. The maximum of land armies: the city's own, or the nation's national ones.
    int nCounted = 0;
    if (bNational && m_pOwnerNation)
    {
        for (const auto& entry : m_pOwnerNation->GetWorldArmies())
            if (entry.pObject && entry.pObject->m_bNational && entry.pObject->m_nKind == CWorldArmy::KIND_LAND)
                ++nCounted;
    }
    else
        nCounted = ArmiesCountOfKind(m_BasedArmies, CWorldArmy::KIND_LAND);
    if (nCounted >= nMaxArmies)
        return nullptr;

    // 2. The army, placed at the city at once: a placement that fails leaves nothing else changed.
    CWorldArmy* pArmy = m_pCampaign->NewWorldArmy();
    if (!pArmy)
        return nullptr; // no army id free (logged): nothing is raised
    if (!pArmy->RaiseAtCity(this, nKind))
    {
        m_pCampaign->DeleteUnlistedWorldArmy(pArmy);
        return nullptr;
    }

    // 3. What each type keeps back: its share of the reserves kept.
    const int aTypes[5] = {1, 0, 2, 4, 6};
    int64_t nTotal = 0;
    for (int t : aTypes)
        nTotal += Resources().GetReserveCount(t);
    auto keepOf = [&](int t) -> int64_t {
        // Reserves all empty: nothing to keep back (the share would divide by zero).
        return nTotal > 0 ? static_cast<int64_t>(nKeptBack) * Resources().GetReserveCount(t) / nTotal : 0;
    };
    const int64_t keepH = keepOf(1), keepL = keepOf(0), keepC = keepOf(2), keepA = keepOf(4), keepE = keepOf(6);

    // 4. and 5. Staffing.
    if (dFraction > 0.0 && nKind == CWorldArmy::KIND_LAND)
    {
        int32_t h = nHeavyInfantry, l = nLightInfantry, c = nCavalry, a = nArchers, e = nElephants;
        CPersonList commanders;
        ChooseArmyCommanders(commanders, 1, bNational);
        int32_t N = h + l + c + a + e;
        CPersonList candidates;
        CollectAvailableGenerals(candidates, true, std::max(0, N - commanders.GetCount()), true);
        for (CPerson* p : commanders)
            candidates.AddTail(p);
        double g = 1.0;
        auto reserve = [this](int t) { return static_cast<int64_t>(Resources().GetReserveCount(t)); };
        while (candidates.GetCount() > 0 && N > 0 && g > 0.05)
        {
            int t = -1;
            if (h > 0 && reserve(1) > keepH + 10)
                t = 1;
            else if ((c > 0 || h > 0) && reserve(2) > keepC + 5)
            {
                t = 2;
                c += h;
                h = 0;
            }
            else if ((l > 0 || h + c > 0) && reserve(0) > keepL + 10)
            {
                t = 0;
                l += h + c;
                h = c = 0;
            }
            else if ((a > 0 || h + l + c > 0) && reserve(4) > keepA + 10)
            {
                t = 4;
                a += h + l + c;
                h = l = c = 0;
            }
            else if (e > 0 && reserve(6) > keepE + 1)
                t = 6;
            if (t < 0)
            {
                --N;
                continue;
            }
            CPerson* p = candidates.PickWorldArmyLeader(t, 0);
            if (!p)
                break;
            if (FillDivisionFromReserves(p, dFraction * g, t, true))
            {
                candidates.Remove(p, false);
                MoveGeneralToArmy(pArmy, p);
                switch (t)
                {
                case 1: --h; break;
                case 2: --c; break;
                case 0: --l; break;
                case 4: --a; break;
                default: --e; break;
                }
                --N;
                g = 1.0;
            }
            else
                g *= 0.75;
        }
    }

    // 6. Kept with generals (or when raised empty on purpose); removed otherwise.
    return ArmiesFinishRaise(*this, pArmy, dFraction, bNational, dFraction == 0.0,
                             m_nRaisedArmyOrders & ~CWorldArmy::ORDERS_TURNED_OUT);
}

CWorldArmy* CCastle::RaiseFleet(int32_t nKind, int32_t nWord, int32_t nMaxFleets, bool bNational)
{
    const double f = GetArmyFlagsFactor(nWord);
    const int32_t nShips = HasHarbour() ? static_cast<int32_t>(f * 13.0) : 0;
    return CreateFleet(nKind, nMaxFleets, f, nShips, bNational, 0);
}

CWorldArmy* CCastle::CreateFleet(int32_t nKind, int32_t nMaxFleets, double dFraction, int32_t nShips, bool bNational,
                                 int32_t nShipsKept)
{
    if (!m_pCampaign)
        return nullptr;
    if (ArmiesCountOfKind(m_BasedArmies, CWorldArmy::KIND_FLEET) >= nMaxFleets ||
        Resources().GetReserveCount(8) < nShips)
        return nullptr;

    // Placed at once: a city without a harbour site has nowhere to put a fleet to sea, and the raise
    // fails before any general or ship has moved.
    CWorldArmy* pArmy = m_pCampaign->NewWorldArmy();
    if (!pArmy)
        return nullptr; // no army id free (logged): nothing is raised
    if (!pArmy->RaiseAtCity(this, nKind))
    {
        m_pCampaign->DeleteUnlistedWorldArmy(pArmy);
        return nullptr;
    }

    if (dFraction > 0.0 && nKind == CWorldArmy::KIND_FLEET)
    {
        int32_t n = nShips;
        CPersonList candidates;
        CollectAvailableGenerals(candidates, true, std::max(0, n), false);
        double g = 1.0;
        while (candidates.GetCount() > 0 && n > 0 && g > 0.05)
        {
            if (static_cast<int64_t>(Resources().GetReserveCount(8)) > static_cast<int64_t>(nShipsKept) + 1)
            {
                CPerson* p = candidates.PickWorldArmyLeader(8, 0);
                if (!p)
                    break;
                if (FillDivisionFromReserves(p, dFraction * g, 8, true))
                {
                    candidates.Remove(p, false);
                    MoveGeneralToArmy(pArmy, p);
                    --n;
                    g = 1.0;
                }
                else
                    g *= 0.75;
            }
            else
                --n;
        }
    }

    // Kept with ships' generals (or when raised for the nation); removed otherwise.
    return ArmiesFinishRaise(*this, pArmy, dFraction, bNational, bNational, CWorldArmy::ORDERS_FLEET);
}

void CCastle::AssignGeneralsToArmy(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    CPersonList candidates;
    CollectAvailableGenerals(candidates, true, -1, false);
    auto takeNext = [&]() {
        CPerson* p = candidates.GetAt(1);
        candidates.Remove(p, false);
        ArmiesRemoveFromList(m_GeneralList, p);
        ReturnDivisionToReserves(p);
        return p;
    };
    if (pArmy->m_nKind == CWorldArmy::KIND_FLEET)
    {
        while (pArmy->m_Generals.GetCount(true) < ARMIES_MAX_GENERALS && candidates.GetCount() > 0 &&
               Resources().GetReserveCount(8) > 0)
        {
            CPerson* p = takeNext();
            p->SetUnitType(8);
            WriteResources().SetReserveCount(8, Resources().GetReserveCount(8) - 1);
            pArmy->AddGeneral(p, false, false);
        }
    }
    else
    {
        for (CPerson* p : pArmy->m_Generals)
            if (p)
                ReturnDivisionToReserves(p);
        while (pArmy->m_Generals.GetCount(true) < ARMIES_MAX_GENERALS && candidates.GetCount() > 0)
            pArmy->AddGeneral(takeNext(), false, false);

        // The reserves weighed per division of 80 soldiers.
        const CCastleResource& r = Resources();
        const int64_t E = static_cast<int64_t>(r.GetReserveCount(6)) * 80 / 3;
        const int64_t H = r.GetReserveCount(1);
        const int64_t C = static_cast<int64_t>(r.GetReserveCount(2)) * 80 / 40;
        const int64_t A = r.GetReserveCount(4);
        const int64_t L = r.GetReserveCount(0);
        const int64_t T = E + H + C + A + L;
        if (T > 0)
        {
            const int nHigh = static_cast<int>(std::min<int64_t>(T - 1, INT32_MAX));
            for (CPerson* p : pArmy->m_Generals)
            {
                if (!p)
                    continue;
                const int64_t x = WLIB_RandomInt(0, nHigh, 0, __FILE__, __LINE__);
                int32_t t = 0;
                if (x < E)
                {
                    if (Resources().GetReserveCount(6) > 0)
                    {
                        t = 6;
                        WriteResources().SetReserveCount(6, Resources().GetReserveCount(6) - 1);
                    }
                }
                else if (x < E + H)
                    t = 1;
                else if (x < E + H + C)
                    t = 2;
                else if (x < E + H + C + A)
                    t = 4;
                p->SetUnitType(t);
            }
        }
    }
    FillArmyFromReserves(pArmy, 100);
}

bool CCastle::IsGeneralOnDuty(int32_t nPersonId) const
{
    int nArmies = 0;
    for (const CWorldArmy* pArmy : m_BasedArmies)
        if (ArmiesHasGeneral(pArmy, nPersonId))
            ++nArmies;
    if (nArmies >= 2)
        return true;
    if (nPersonId == -1 || !m_GeneralList.FindById(nPersonId))
        return false;
    return nArmies == 1 || IsGovernor(nPersonId);
}

void CCastle::PassOrdersToArmies()
{
    for (CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy && (pArmy->m_nOrders & CWorldArmy::ORDERS_TURNED_OUT) == 0)
            pArmy->m_nOrders = m_nArmyOrders & ~CWorldArmy::ORDERS_TURNED_OUT;
}

void CCastle::UpdateArmiesAI()
{
    PassOrdersToArmies();
    // An army's orders may take it off this list (a new home, a removal): walk a copy and skip
    // whoever has left.
    const ArmyList armies = m_BasedArmies;
    for (CWorldArmy* pArmy : armies)
    {
        if (!pArmy || std::find(m_BasedArmies.begin(), m_BasedArmies.end(), pArmy) == m_BasedArmies.end())
            continue;
        if (pArmy->m_bAutomatic)
            pArmy->ThinkAI();
    }
}

void CCastle::RaiseComputerArmies(CWorldArmyRoutes* pCare)
{
    for (int i = 0; i < kCityMaxArmies; ++i)
    {
        if (!CanRaiseArmy(true, false) || CityArmyCount(*this, CWorldArmy::KIND_LAND) >= kCityMaxArmies)
            break;
        CWorldArmy* pArmy = RaiseWorldArmy(CWorldArmy::KIND_LAND, m_nArmyCompositionFlags, kCityMaxArmies,
                                           false, GetRequiredGarrison(CWorldArmy::KIND_LAND));
        if (!pArmy)
            break;
        if (pCare)
            pCare->CareForNewArmy(*pArmy, *this);
    }
    for (int i = 0; i < kCityMaxArmies; ++i)
    {
        if (!CanRaiseFleet() || CityArmyCount(*this, CWorldArmy::KIND_FLEET) >= kCityMaxArmies)
            break;
        CWorldArmy* pFleet = RaiseFleet(CWorldArmy::KIND_FLEET, m_nArmyCompositionFlags, kCityMaxArmies, false);
        if (!pFleet)
            break;
        if (pCare)
            pCare->CareForNewArmy(*pFleet, *this);
    }
}
