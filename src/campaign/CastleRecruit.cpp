// CCastle: the free militia, recruitment from the building budgets, filling divisions from the
// reserves and from a point pool, the tests before raising an army or a fleet, supplies wanted for
// raising, and the unit totals.
#include "campaign/Castle.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace
{

constexpr int32_t MAX_POPULATION = 9999999;
constexpr int32_t MIN_POPULATION = 100;
constexpr int32_t MAX_SUPPLIES = 99999;

// Types 3, 5 and 7 have no reserve in a city; the city's GetReserveCount logs them and answers 0.
bool HasCityReserve(int t) { return t == 0 || t == 1 || t == 2 || t == 4 || t == 6 || t == 8; }

// The second operand is 64 bits wide so that the sum is formed without overflow and only then
// clamped.
int32_t AddClamped(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

// trunc of a non-negative budget product, kept within int32.
int32_t TruncBudget(double x)
{
    // Written as a negation so that NaN gives 0 too, along with zero and negative products.
    if (!(x > 0.0))
        return 0;
    return x >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(x);
}

} // namespace

bool CCastle::IsCapital() const { return m_pOwnerNation && m_pOwnerNation->GetCapital() == this; }

void CCastle::AddPopulation(int32_t nDelta)
{
    // The bounds can make a change smaller than asked: 300 people less 500 leaves 100, not a
    // negative number. The sum is formed in 64 bits so that a large delta cannot wrap before the
    // clamp.
    const int64_t n = static_cast<int64_t>(Resources().m_nPopulation) + nDelta;
    WriteResources().m_nPopulation = static_cast<int32_t>(std::clamp<int64_t>(n, MIN_POPULATION, MAX_POPULATION));
}

// AddPopulation does not call this, so code that changes the population and needs matching limits
// has to call it afterwards.
void CCastle::UpdateReserveLimits() { WriteResources().InitFromTotal(GetPopulation()); }

int32_t CCastle::GetReserveCount(int nUnitType) const
{
    if (!HasCityReserve(nUnitType))
    {
        WLIB_Log(100, "unspecified div type.");
        return 0;
    }
    return Resources().GetReserveCount(nUnitType);
}

void CCastle::TopUpMilitia()
{
    const double P4 = GetPhilosophyFactor(ASPECT_RECRUITMENT);
    const int32_t N = GetPopulation();
    // A building counts from the start of its construction, even while its level is still 0.
    auto hasSlot = [this](int s) { return m_aBuildings[s].m_nLevel > 0 || m_aBuildings[s].IsUnderConstruction(); };
    // Counts the reserve together with the soldiers of that type in the armies based here. Men
    // moved from the reserve into a based army therefore still count towards the target and are
    // not replaced for free.
    auto armyUnits = [this](int t) {
        int64_t n = Resources().GetReserveCount(t);
        for (const CWorldArmy* pArmy : m_BasedArmies)
            if (pArmy)
                for (const CPerson* p : pArmy->m_Generals)
                    if (p && p->GetUnitType() == t)
                        n += p->GetSoldierCount();
        return n;
    };
    auto fill = [&](int t, int32_t nTarget, int32_t nCap) {
        const int64_t a = armyUnits(t);
        if (a >= nTarget)
            return;
        // Each call closes the gap by at most nCap, so the militia grows in steps. With 1200 men,
        // a target of 1250 and a cap of 100, 50 men are added and 250 people leave the population,
        // five for each soldier.
        const int32_t nAdd = static_cast<int32_t>(std::min<int64_t>(nCap, nTarget - a));
        if (nAdd <= 0)
            return;
        WriteResources().SetReserveCount(t, AddClamped(Resources().GetReserveCount(t), nAdd));
        AddPopulation(-5 * nAdd);
    };
    if (GetCivilization() == CIV_MONGOLIA)
    {
        // This civilization has smaller targets, spread over cavalry from the stable and light
        // infantry from the barracks, and returns before the general rule below. With 40,000
        // people and P4 at 1, the target is 240 x 1.5 = 360 for each type and a call adds at most
        // 25. N is read once, so the people taken by the first fill do not change the target of
        // the second.
        const int32_t nBase = N < 30000 ? 120 : N < 50000 ? 240 : N < 100000 ? 360 : 500;
        const int32_t nTarget = static_cast<int32_t>(static_cast<int32_t>(nBase * 1.5) * P4);
        const int32_t nCap = static_cast<int32_t>(P4 * 25);
        if (hasSlot(SLOT_STABLE))
            fill(2, nTarget, nCap);
        if (hasSlot(SLOT_BARRACKS))
            fill(0, nTarget, nCap);
        return;
    }
    if (!hasSlot(SLOT_BARRACKS))
        return;
    const int32_t nBase = N < 30000 ? 600 : N < 50000 ? 800 : N < 100000 ? 1000 : 1200;
    // The base is enlarged and cut to an integer before P4 applies. With 60,000 people and P4 at
    // 1.5, the base 1000 becomes 1250 and the target 1875, approached by at most 150 men a call.
    const int32_t nTarget = static_cast<int32_t>(P4 * static_cast<int32_t>(nBase * 1.25));
    fill(0, nTarget, static_cast<int32_t>(P4 * 100));
}

void CCastle::RecruitFromBudgets()
{
    // The militia comes first: its men enter the same reserve count that buying tests against the
    // limit, so they use up room before any budget is spent on that type.
    TopUpMilitia();
    BuyFromBudgets();
}

void CCastle::BuyFromBudgets()
{
    double* s = m_adBarracksShares;
    const double dSum = s[0] + s[1] + s[2] + s[3];
    // Keeps the division below from dividing by zero. Otherwise the shares are scaled to sum to 1
    // and stored back in the city: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
    if (dSum == 0.0)
    {
        s[BARRACKS_SUPPLY] = 0.5;
        s[BARRACKS_HEAVY_INFANTRY] = 0.1;
        s[BARRACKS_LIGHT_INFANTRY] = 0.3;
        s[BARRACKS_ARCHERS] = 0.1;
    }
    else
        for (int k = 0; k < BARRACKS_SHARE_COUNT; ++k)
            s[k] /= dSum;
    const double G6 = GetGovernmentEfficiency(6);
    // n soldiers of type t bought, limited by the reserve limit; the count grows by round(n x G6).
    auto buy = [&](int t, int32_t n, int32_t nPerSoldier) {
        const int32_t nCount = Resources().GetReserveCount(t);
        const int32_t nLimit = Resources().GetReserveLimit(t);
        // The limit cuts n before the efficiency is applied. With 900 in reserve, a limit of 1000,
        // n 200 and G6 0.8, n becomes 100 and 80 soldiers join. A reserve already over its limit
        // gives n 0, not a negative purchase.
        if (static_cast<int64_t>(nCount) + n > nLimit)
            n = std::max(0, nLimit - nCount);
        const int32_t nAdd = WLIB_Round(n * G6);
        WriteResources().SetReserveCount(t, AddClamped(nCount, nAdd));
        // People leave for the soldiers who really join, not for those paid for. The product is
        // taken in 64 bits, since 400 people a ship grows quickly, and the upper bound of 0 means
        // that a purchase cannot raise the population.
        AddPopulation(static_cast<int32_t>(std::clamp<int64_t>(-static_cast<int64_t>(nPerSoldier) * nAdd, INT32_MIN, 0)));
    };
    auto perUnit = [this](int32_t nGold, int t) {
        const int32_t u = GetUnitSupplyCost(t);
        // A type without a price buys nothing instead of dividing by zero. The remainder is not
        // carried over: 1000 at a cost of 30 buys 33, and the last 10 buy nothing.
        return u > 0 ? nGold / u : 0;
    };
    const int32_t B = m_aBuildings[SLOT_BARRACKS].m_nBudget;
    buy(1, perUnit(TruncBudget(B * s[BARRACKS_HEAVY_INFANTRY]), 1), 5);
    buy(0, perUnit(TruncBudget(B * s[BARRACKS_LIGHT_INFANTRY]), 0), 5);
    buy(4, perUnit(TruncBudget(B * s[BARRACKS_ARCHERS]), 4), 5);
    int32_t nSupply = TruncBudget(B * s[BARRACKS_SUPPLY]);
    // Supplies are bought one for one with the budget. The amount is cut to the room below
    // MAX_SUPPLIES before the efficiency applies, and a store already above that maximum gets
    // nothing.
    if (static_cast<int64_t>(Resources().m_nSupplies) + nSupply > MAX_SUPPLIES)
        nSupply = std::max(0, MAX_SUPPLIES - Resources().m_nSupplies);
    WriteResources().m_nSupplies = AddClamped(Resources().m_nSupplies, WLIB_Round(nSupply * G6));

    const int nCiv = GetCivilization();
    // Only these two civilizations divide the stable budget between cavalry and elephants. For the
    // others the shares are overwritten with 1 and 0 on each call, whatever ResetUnitShares left
    // in them.
    if (nCiv == CIV_CARTHAGE || nCiv == CIV_INDIA)
    {
        const double d = m_dCavalryShare + m_dElephantShare;
        if (d == 0.0)
        {
            m_dCavalryShare = 0.85;
            m_dElephantShare = 0.15;
        }
        else
        {
            m_dCavalryShare /= d;
            m_dElephantShare /= d;
        }
    }
    else
    {
        m_dCavalryShare = 1.0;
        m_dElephantShare = 0.0;
    }
    const int32_t S = m_aBuildings[SLOT_STABLE].m_nBudget;
    buy(2, perUnit(TruncBudget(S * m_dCavalryShare), 2), 5);
    // Elephants have a fixed price of 200 here instead of the unit cost used by perUnit: a share
    // of 0.15 in a budget of 10,000 is 1500 and buys 7.
    if (m_dElephantShare > 0.0)
        buy(6, TruncBudget(S * m_dElephantShare) / 200, 5);
    // Ships have no share to split, so the whole shipyard budget goes to them, and each one takes
    // 400 people instead of 5.
    buy(8, perUnit(m_aBuildings[SLOT_SHIPYARD].m_nBudget, 8), 400);
}

void CCastle::ResetUnitShares()
{
    m_dShareC = 0.5;
    m_dShareD = 0.5;
    m_dShareE = 0.0;
    m_dCavalryShare = 0.9;
    m_dElephantShare = 0.1;
    const double* w = m_adSpendingWeights;
    const double dSum = w[0] + w[1] + w[2] + w[3];
    // The supply share is the fourth spending weight's part of the total, and the three troop
    // shares divide the rest 3 : 6 : 1, so the four sum to 1. Equal weights give 0.25 for
    // supplies, then 0.225, 0.45 and 0.075.
    const double x = dSum != 0.0 ? w[3] / dSum : 0.0; // no weights: nothing for supplies
    m_adBarracksShares[BARRACKS_SUPPLY] = x;
    m_adBarracksShares[BARRACKS_HEAVY_INFANTRY] = (1.0 - x) * 0.3;
    m_adBarracksShares[BARRACKS_LIGHT_INFANTRY] = (1.0 - x) * 0.6;
    m_adBarracksShares[BARRACKS_ARCHERS] = (1.0 - x) * 0.1;
}

// Brings a general's division up to a fraction of its full size from the city's reserves, changing
// its unit type if asked. False means only that the arguments gave no usable type; true is also
// returned when no soldier could be added, so callers must look at the soldier count to know.
bool CCastle::FillDivisionFromReserves(CPerson* pGeneral, double dFraction, int nUnitType, bool bPartial)
{
    if (!pGeneral || nUnitType > 8 || nUnitType < -1)
        return false;
    CCastleResource& r = WriteResources();
    const int32_t b = pGeneral->GetSoldierCount();
    const int32_t c = pGeneral->GetUnitType();
    int t = nUnitType == -1 ? c : nUnitType;
    if (t < 0 || t > 8)
        return false;
    const bool bChanged = c != t;
    const int32_t nOldReserveOfC = r.GetReserveCount(c);
    if (bChanged)
    {
        // Before a change of type the old soldiers return to their own reserve, but only up to its
        // limit; those above it are not kept. Type 3 is passed over. The count saved beforehand
        // allows this to be undone below.
        if (c >= 0 && c <= 8 && c != 3)
            r.SetReserveCount(c, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(nOldReserveOfC) + b,
                                                                         r.GetReserveLimit(c))));
        pGeneral->SetSoldierCount(0);
    }
    const int32_t nFull = GetDivisionSize(t);
    int32_t nWant = std::max(1, static_cast<int32_t>(nFull * dFraction));
    // The fraction is of the full size, not of the gap, and the room left then bounds it. For a
    // full size of 1000, a fraction of 0.5 and 700 men present, 500 are wanted but only 300 fit.
    nWant = std::min(nWant, nFull - pGeneral->GetSoldierCount());
    // The smallest strength a partial fill may leave: 5 for type 2, 1 for types 5 and up, 10 for
    // the rest, but never more than is wanted.
    const int32_t nLeast = std::min(nWant, t == 2 ? 5 : (t >= 5 ? 1 : 10));
    const int32_t nReserve = r.GetReserveCount(t);
    if (nReserve >= nWant)
    {
        r.SetReserveCount(t, nReserve - nWant);
        pGeneral->SetUnitType(t);
        pGeneral->SetSoldierCount(pGeneral->GetSoldierCount() + nWant);
        return true;
    }
    // The men already present count towards the minimum. An empty type 0 division that wants 500
    // takes a reserve of 12 whole, but leaves a reserve of 6 untouched.
    if (bPartial && static_cast<int64_t>(pGeneral->GetSoldierCount()) + nReserve >= nLeast)
    {
        pGeneral->SetUnitType(t);
        pGeneral->SetSoldierCount(pGeneral->GetSoldierCount() + nReserve);
        r.SetReserveCount(t, 0);
        return true;
    }
    // Only a division that kept its type can still have men here, because a change of type emptied
    // it above. It simply stays as it was.
    if (pGeneral->GetSoldierCount() > 0)
        return true;
    // The new type could not be supplied, so the general gets his old type and men back. The
    // reserve returns to its saved count instead of having b subtracted, which would be wrong
    // where the limit had cut the refund.
    if (bChanged)
    {
        pGeneral->SetUnitType(c);
        pGeneral->SetSoldierCount(b);
        if (c >= 0 && c <= 8 && c != 3)
            r.SetReserveCount(c, nOldReserveOfC);
    }
    return true;
}

// Spends a pool of points on soldiers in two passes and returns what is left. The first gives each
// person an equal share, the second hands the remainder out in list order. With 1000 points, two
// roomy divisions and a cost of 30, each gets 16 men for 480; the 40 points left buy the first one
// more man, and 10 are returned.
int32_t CCastle::FillDivisionsFromPool(CPersonList& persons, int32_t nPool, int32_t nPercent, int nCivilization)
{
    const int nCount = persons.GetCount();
    if (nCount == 0)
        return nPool;
    const int32_t nShare = nPool / nCount;
    std::vector<int32_t> added;
    added.reserve(static_cast<size_t>(nCount));
    // The most soldiers one division may gain in the whole call: 25 percent of a size of 1000 is
    // 250. It is at least 1, so a small percentage does not shut out small divisions.
    auto cap = [nPercent](int32_t h) { return std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(nPercent) * h / 100)); };
    for (CPerson* p : persons)
    {
        int32_t l = 0;
        // Unit type -1 has upkeep 0: such a person cannot be given soldiers.
        const int32_t g = p ? CASTLE_GetUnitSupplyCost(p->GetUnitType(), nCivilization) : 0;
        if (p && g > 0)
        {
            const int32_t h = GetDivisionSize(p->GetUnitType());
            l = std::min({nShare / g, h - p->GetSoldierCount(), cap(h)});
            // A division already above its full size gives a negative room; without this it would
            // lose men and pay points back into the pool.
            l = std::max(0, l);
            p->SetSoldierCount(p->GetSoldierCount() + l);
            nPool -= l * g;
        }
        // An entry is added for skipped persons as well, because the second pass finds each
        // person's count by position.
        added.push_back(l);
    }
    int k = 0;
    for (CPerson* p : persons)
    {
        const int32_t nDone = added[static_cast<size_t>(k++)];
        const int32_t g = p ? CASTLE_GetUnitSupplyCost(p->GetUnitType(), nCivilization) : 0;
        if (!p || g <= 0)
            continue;
        const int32_t h = GetDivisionSize(p->GetUnitType());
        int32_t l = std::min(nPool / g, h - p->GetSoldierCount());
        // Subtracting the first pass's gain keeps both passes together within the percentage.
        l = std::min(l, cap(h) - nDone);
        l = std::max(0, l);
        p->SetSoldierCount(p->GetSoldierCount() + l);
        nPool -= l * g;
    }
    return nPool;
}

int32_t CCastle::FillDivisionsFromPoolFully(CPersonList& persons, int32_t nPool, int nCivilization)
{
    // At 100 percent the cap equals the full division size, so only the free room and the points
    // limit the filling.
    return FillDivisionsFromPool(persons, nPool, 100, nCivilization);
}

bool CCastle::HasReservesFor(int32_t nWord, double dMissing, int32_t nKeptBack) const
{
    const CCastleResource& r = Resources();
    // This flag refuses the composition outright. Each of the five flags after it demands a small
    // minimum of its own troop type, whatever the total may be.
    if (nWord & 0x1000000)
        return false;
    if ((nWord & 0x80000) && r.m_nHeavyInfantryCount < 10)
        return false;
    if ((nWord & 0x100000) && r.m_nLightInfantryCount < 10)
        return false;
    if ((nWord & 0x200000) && r.m_nCavalryCount < 5)
        return false;
    if ((nWord & 0x400000) && r.m_nElephantCount < 1)
        return false;
    if ((nWord & 0x800000) && r.m_nArcherCount < 10)
        return false;
    const int32_t nNeed = static_cast<int32_t>(GetArmyFlagsFactor(nWord) * 1040);
    // Archers have their minimum above but are not part of this sum. The men kept back are
    // subtracted from the total, not from one type.
    const int64_t nAvailable = static_cast<int64_t>(r.m_nElephantCount) + r.m_nLightInfantryCount +
                               r.m_nCavalryCount + r.m_nHeavyInfantryCount - nKeptBack;
    // dMissing is the part of the full need that may be lacking: a need of 1040 with 0.25 missing
    // is met by 780 men.
    return nNeed * (1.0 - dMissing) <= static_cast<double>(nAvailable);
}

bool CCastle::HasShipsFor(int32_t nWord, double dMissing, int32_t nKeptBack) const
{
    const int32_t nNeed = WLIB_Round(GetArmyFlagsFactor(nWord) * 13);
    const int64_t nShips = std::max<int64_t>(0, static_cast<int64_t>(Resources().m_nShipCount) - nKeptBack);
    // For a factor of 1 the need is 13 ships; with 0.25 missing the bar is 9.75, so 10 ships are
    // enough and 9 are not.
    return nNeed * (1.0 - dMissing) <= static_cast<double>(nShips);
}

int32_t CCastle::GetRulerTemperamentFactor() const
{
    const CPerson* pRuler = m_pOwnerNation ? m_pOwnerNation->GetRuler() : nullptr;
    if (!pRuler)
        return 1;
    // Temperament 0 would divide by zero: it takes the upper clamp.
    const double x = pRuler->m_nTemperament > 0 ? std::clamp(75.0 / pRuler->m_nTemperament, 0.25, 1.75) : 1.75;
    // Rounding leaves only the whole factors 0, 1 and 2. Temperament 60 gives 1.25 and so 1, 40 is
    // clamped to 1.75 and gives 2, and 200 gives 0.375 and so 0, which cancels whatever is
    // multiplied by it.
    return WLIB_Round(x);
}

int32_t CCastle::GetArmiesSupplyNeed() const
{
    return GetArmiesSupplyNeed([](const CWorldArmy& army) { return army.GetRouteSupplyRequirement(); });
}

int32_t CCastle::GetArmiesSupplyNeed(const RouteRequirement& requirement) const
{
    // The route supply requirement of the armies based here; a capital adds its nation's armies.
    int64_t n = 0;
    for (const CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy)
            n += requirement(*pArmy);
    if (IsCapital())
        for (const auto& e : m_pOwnerNation->GetWorldArmies())
            if (e.pObject)
                n += requirement(*e.pObject);
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t CCastle::GetSupplyNeedForRaising() const
{
    // With this order the supplies wanted depend only on the number of based armies of kind 0, at
    // 50 each; the armies' route needs and the fixed 250 play no part.
    if (m_nArmyOrders & 0x400)
    {
        int32_t n = 0;
        for (const CWorldArmy* pArmy : m_BasedArmies)
            if (pArmy && pArmy->m_nKind == 0)
                ++n;
        return 50 * n;
    }
    int64_t a = GetArmiesSupplyNeed();
    if (IsCapital() && m_pOwnerNation->GetRuler())
        a *= GetRulerTemperamentFactor();
    int64_t n;
    // The first matching order decides, so the sequence of the tests is a ranking. For a need of
    // 100 the results are 750, 550, 450, 400 and, with none of these orders, 350.
    if (m_nArmyOrders & 0x80)
        n = 5 * a + 250;
    else if (m_nArmyOrders & 0xC)
        n = 3 * a + 250;
    else if (m_nArmyOrders & 0x4000)
        n = 2 * a + 250;
    else if (m_nArmyOrders & 0x3)
        n = static_cast<int64_t>(std::floor(1.5 * static_cast<double>(a) + 0.5)) + 250;
    else
        n = a + 250;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

double CCastle::GetSupplyRatio() const
{
    return GetSupplyRatio([](const CWorldArmy& army) { return army.GetRouteSupplyRequirement(); });
}

double CCastle::GetSupplyRatio(const RouteRequirement& requirement) const
{
    return GetSupplyRatioForNeed(GetArmiesSupplyNeed(requirement));
}

double CCastle::GetSupplyRatioForNeed(int32_t nNeed) const
{
    const int32_t a = nNeed;
    const double s = Resources().m_nSupplies;
    // A need below 250 counts as 250, and 0.004 is 1 / 250, so the ratio does not jump when the
    // need falls to zero: 500 supplies give 2 for any need from 0 to 250.
    return a > 0 ? s / std::max(a, 250) : s * 0.004;
}

CCastle::SArmySums CCastle::ArmySumsLiterally() const
{
    SArmySums sums;
    sums.nNeed = GetArmiesSupplyNeed();
    for (const CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy)
            sums.nUnits += pArmy->GetUnitCount();
    // The soldiers of the nation's armies count only when the army is national, while the need
    // above takes in all of them.
    if (IsCapital())
        for (const auto& e : m_pOwnerNation->GetWorldArmies())
            if (e.pObject && e.pObject->m_bNational)
                sums.nUnits += e.pObject->GetUnitCount();
    return sums;
}

// Answers the army sums from a kept result while nothing they depend on has changed. It compares
// the key of city and armies first, then the generals' revisions, and finds the sums again only if
// one differs. False means that sums was not filled and the caller must get the figures another
// way.
bool CCastle::GetKeptArmySums(SArmySums& sums) const
{
    if (!m_pCampaign)
        return false;
    CArmyReachIndex& reach = m_pCampaign->GetArmyReach();
    if (!reach.IsAnswering())
        return false;
    // What each army's kept route supply requirement and soldiers are found from (their keys, and
    // stricter: every civilisation change rather than the pricing city's), for every army summed.
    const CCampaignRevisions& revisions = m_pCampaign->GetRevisions();
    const uint64_t nNow = revisions.GetPersonChanges();
    SArmySumsHead head;
    head.nPersonEpoch = revisions.GetPersonEpoch();
    head.nOwnerChanges = revisions.GetOwnerChanges();
    head.nCivilizationChanges = revisions.GetCivilizationChanges();
    head.nOpenings = reach.GetOpenings();
    head.pFirstCity = m_pCampaign->GetCastles().IsEmpty() ? nullptr : *m_pCampaign->GetCastles().begin();
    head.pOwner = m_pOwnerNation;
    head.bCapital = IsCapital();
    // The armies summed, each stamped and compared in place with the kept key's; false for an army
    // whose requirement is not kept (a route to cost, no campaign).
    auto& kept = m_KeptArmySums;
    bool bSame = kept.IsValid() && kept.GetKey().head == head;
    size_t nArmies = 0;
    const auto visit = [&kept, &bSame, &nArmies](const CWorldArmy& army, std::vector<SArmyStamp>* pOut) {
        if (!army.m_pCampaign || (army.m_PlannedRoute.GetCount() > 1 && army.m_pPathMap))
            return false;
        SArmyStamp a;
        a.pArmy = &army;
        a.nGeneralRewrites = army.m_Generals.GetRewriteCount();
        a.nGenerals = army.m_Generals.GetEntries().size();
        a.pHome = army.m_pHomeCity;
        a.ptPosition = army.m_ptPosition;
        a.bEncamped = army.m_bEncamped;
        a.bNational = army.m_bNational;
        // Without a list the stamp is compared with the kept one at the same position, so a
        // changed order of armies counts as a difference too. This first walk builds no list when
        // nothing has changed.
        if (pOut)
            pOut->push_back(a);
        else
            bSame = bSame && nArmies < kept.GetKey().armies.size() && kept.GetKey().armies[nArmies] == a;
        ++nArmies;
        return true;
    };
    // Walks the armies (into pOut, else comparing); false as above.
    const auto walk = [this, &head, &visit, &nArmies](std::vector<SArmyStamp>* pOut, size_t& nBased) {
        nArmies = 0;
        for (const CWorldArmy* pArmy : m_BasedArmies)
            if (pArmy && !visit(*pArmy, pOut))
                return false;
        // Marks where the based armies end in the list; find relies on it to tell them from the
        // nation's armies.
        nBased = nArmies;
        if (head.bCapital)
            for (const auto& e : m_pOwnerNation->GetWorldArmies())
                if (e.pObject && !visit(*e.pObject, pOut))
                    return false;
        return true;
    };
    size_t nBased = 0;
    if (!walk(nullptr, nBased))
        return false;
    bSame = bSame && nArmies == kept.GetKey().armies.size() && nBased == kept.GetKey().nBased;
    // The key the sums answer from: the kept one when the same, else made afresh.
    if (!bSame)
    {
        m_ArmySumsScratch.head = head;
        m_ArmySumsScratch.armies.clear();
        // The result is not tested because the first walk has just accepted these same armies.
        walk(&m_ArmySumsScratch.armies, m_ArmySumsScratch.nBased);
    }
    const SArmySumsKey& key = bSame ? kept.GetKey() : m_ArmySumsScratch;
    // The generals' revisions since the sums were last known valid (walked only when some person's
    // counted fields changed at all).
    bool bStill = bSame;
    if (bStill && kept.Since() != nNow)
    {
        for (const SArmyStamp& a : key.armies)
        {
            uint64_t nSince = kept.Since(); // each army's generals against the same counter
            if (!CPerson::UnchangedSince(revisions, a.pArmy->m_Generals, nSince))
            {
                bStill = false;
                break;
            }
        }
        // Moves the mark forward, so the next call skips the generals until some person changes
        // again.
        if (bStill)
            kept.Since() = nNow;
    }
    const auto find = [&key] {
        SArmySums found;
        int64_t nNeed = 0;
        for (size_t i = 0; i < key.armies.size(); ++i)
        {
            const CWorldArmy& army = *key.armies[i].pArmy;
            int32_t nRequirement = 0;
            if (!army.GetKeptRouteSupplyRequirement(nRequirement))
                nRequirement = army.GetRouteSupplyRequirement();
            nNeed += nRequirement;
            // Based armies count their soldiers in any case; those after nBased came from the
            // nation's list and must be national, as in the literal walk.
            if (i < key.nBased || army.m_bNational)
                found.nUnits += army.GetKeptUnitCount();
        }
        found.nNeed = static_cast<int32_t>(std::clamp<int64_t>(nNeed, INT32_MIN, INT32_MAX));
        return found;
    };
    if (!bStill)
        ++m_nArmySumsFinds;
    CCampaignCaches& caches = m_pCampaign->GetCaches();
    sums = kept.Get(caches, bStill, key, nNow, find, "army sums of city", m_nId);
    // Check mode: the sums made from the armies' own kept figures are compared (by Get, when kept)
    // and so is every answer with the literal walk.
    caches.Check(sums, [this] { return ArmySumsLiterally(); },
                 [this] { return "army sums (literal) of city " + std::to_string(m_nId); });
    return true;
}

bool CCastle::CanRaiseArmy(bool bWithGarrison, bool bNational) const
{
    if (m_aBuildings[SLOT_BARRACKS].m_nLevel < 100)
        return false;
    // The prospective leader: the city's best candidate (the nation's capital candidate comes with
    // the nation's person rules).
    const CPerson* pLeader = GetBestCandidatePerson();
    // The leader's aggressiveness sets how incomplete an army may be: 0.6 gives b 0.4 and f 0.1,
    // so nine tenths of the need suffice. Without a candidate f is 0.0625.
    const double b = pLeader ? pLeader->GetAggressiveness() * 2.0 / 3.0 : 0.25;
    int64_t k = bWithGarrison ? GetRequiredGarrison(0) : 0;
    const bool bCapital = IsCapital();
    // The ruler's factor scales the garrison only for a capital raising an army that is not
    // national; a factor of 0 means no men are kept back.
    if (bCapital && m_pOwnerNation->GetRuler() && bWithGarrison && !bNational)
        k *= GetRulerTemperamentFactor();
    double f = b * 0.25;
    if (m_nArmyOrders & 0x400)
    {
        if (!bCapital || m_pOwnerNation->GetCityCount() < 5)
        {
            int32_t nLand = 0;
            for (const CWorldArmy* pArmy : m_BasedArmies)
                if (pArmy && pArmy->m_nKind == 0)
                    ++nLand;
            // Under this order the first armies may be very incomplete and later ones less so:
            // with no land army f is 0.8 and a fifth of the need is enough, with three it is 0.5.
            // A capital whose nation has five or more cities keeps the usual f.
            f = 4.0 / (nLand + 5);
        }
    }
    if (Resources().m_nSupplies < GetSupplyNeedForRaising())
        return false;
    return HasReservesFor(m_nArmyCompositionFlags, f, static_cast<int32_t>(std::clamp<int64_t>(k, 0, INT32_MAX)));
}

bool CCastle::CanRaiseFleet() const
{
    // Unlike for an army, the governor and not the best candidate decides, b is used without the
    // further quarter, and no ships are kept back. Without a governor three quarters of the ships
    // are enough.
    const double b = m_pGovernor ? m_pGovernor->GetAggressiveness() * 2.0 / 3.0 : 0.25;
    return m_aBuildings[SLOT_SHIPYARD].m_nLevel >= 100 && HasShipsFor(m_nArmyCompositionFlags, b, 0);
}

int32_t CCastle::GetMilitaryUnitTotalFor(int64_t nArmyUnits) const
{
    // The same total as GetMilitaryUnitTotal, for a caller that has already summed the soldiers of
    // the armies.
    const int64_t n = Resources().GetStrength(false, true, GetCivilization()) + nArmyUnits;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t CCastle::GetMilitaryUnitTotal() const
{
    int64_t n = Resources().GetStrength(false, true, GetCivilization());
    // Each army's soldiers as kept while the look-ups answer (CWorldArmy::GetKeptUnitCount).
    for (const CWorldArmy* pArmy : m_BasedArmies)
        if (pArmy)
            n += pArmy->GetKeptUnitCount();
    // The soldiers of the nation's national armies are credited to its capital, so other cities
    // count only the armies based in them.
    if (IsCapital())
        for (const auto& e : m_pOwnerNation->GetWorldArmies())
            if (e.pObject && e.pObject->m_bNational)
                n += e.pObject->GetKeptUnitCount();
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}
