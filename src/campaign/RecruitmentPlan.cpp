/*
 * Works out a general's unit type and soldier count on a plan, leaving the general, city and purse
 * untouched until CAMPAIGN_ApplyRecruitment writes the result back. A plan starts from a city's
 * reserves or from a purse. The methods that change it do not test bBuying, so the caller must
 * stay with those of the mode the plan was made for. A change that cannot be met returns before
 * the plan is touched.
 */
#include "campaign/RecruitmentPlan.h"

#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleRules.h"
#include "people/Person.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsWholeUnit(int32_t nUnitType)
{
    return nUnitType == 6 || nUnitType == 8;
} // elephants, ships
} // namespace

int RECRUITMENT_ReserveIndex(int32_t nUnitType)
{
    for (size_t i = 0; i < RECRUITMENT_UNIT_TYPES.size(); ++i)
        if (RECRUITMENT_UNIT_TYPES[i] == nUnitType)
            return static_cast<int>(i);
    WLIB_Log(100, "CDDDlgRecruitment::GetInvArrayIndex:  div type specified not part of array.\n");
    return 0;
}

SRecruitmentPlan SRecruitmentPlan::FromReserve(const CPerson& general, const CCastle& city)
{
    SRecruitmentPlan plan;
    plan.nType = general.GetUnitType();
    plan.nCount = general.GetSoldierCount();
    for (size_t i = 0; i < RECRUITMENT_UNIT_TYPES.size(); ++i)
        plan.reserve[i] = city.GetReserveCount(RECRUITMENT_UNIT_TYPES[i]);
    // Kept for the plan's whole life and not recomputed after a type change, so switching back and
    // forth does not pile up rounding or shortage losses.
    plan.dFill = static_cast<double>(plan.nCount) / CASTLE_GetDivisionSize(plan.nType);
    plan.nCivilization = city.GetCivilization();
    return plan;
}

SRecruitmentPlan SRecruitmentPlan::Buying(const CPerson& general, const int32_t* pPurse,
                                          int32_t nCivilization)
{
    SRecruitmentPlan plan;
    plan.nType = general.GetUnitType();
    plan.nCount = general.GetSoldierCount();
    plan.bBuying = true;
    plan.nGold = pPurse ? *pPurse : 0;
    plan.nCivilization = nCivilization;
    return plan;
}

int32_t SRecruitmentPlan::Price(int32_t nUnitType) const
{
    return CASTLE_GetUnitSupplyCost(nUnitType, nCivilization);
}

bool SRecruitmentPlan::TakeFromReserve(int32_t n)
{
    // The sum of reserve and soldiers stays constant: with 300 in reserve and 200 serving, asking
    // for 400 leaves 100 in reserve.
    int32_t& r = Reserve(nType);
    if (n > CASTLE_GetDivisionSize(nType) || int64_t{r} + nCount < n)
        return false;
    r = r + nCount - n;
    nCount = n;
    return true;
}

int32_t SRecruitmentPlan::GetMaxReserveCount() const
{
    return static_cast<int32_t>(
        std::min<int64_t>(CASTLE_GetDivisionSize(nType), int64_t{Reserve(nType)} + nCount));
}

bool SRecruitmentPlan::BuyCount(int32_t n, bool bRefund)
{
    if (n <= 0 || n > CASTLE_GetDivisionSize(nType))
        return false;
    const int64_t price = Price(nType);
    // With a refund, 100 soldiers at price 3 and 50 gold make a pool of 350; 110 soldiers then
    // cost 330 and leave 20.
    const int64_t pool = (bRefund ? price * nCount : 0) + nGold;
    if (pool < n * price)
        return false;
    nGold = static_cast<int32_t>(pool - n * price);
    nCount = n;
    return true;
}

int32_t SRecruitmentPlan::GetMaxAffordableCount(bool bRefund) const
{
    const int64_t price = Price(nType);
    const int64_t pool = (bRefund ? price * nCount : 0) + nGold;
    // Counting down makes the first affordable count the largest, and needs no division by the
    // price.
    for (int32_t i = CASTLE_GetDivisionSize(nType); i > 0; --i)
        if (i * price <= pool)
            return i;
    return 0;
}

ERecruitmentChange SRecruitmentPlan::ChangeUnitTypeFromReserve(int32_t u)
{
    const int32_t e = std::max(1, static_cast<int32_t>(std::lround(CASTLE_GetDivisionSize(u) * dFill)));
    if (IsWholeUnit(u) && Reserve(u) == 0)
        return ERecruitmentChange::NOT_ALLOWED;
    // The current soldiers go back; the first soldier of a division of men was never the reserve's.
    if (IsWholeUnit(nType))
        Reserve(nType) += nCount;
    else if (nCount > 1)
        Reserve(nType) += nCount - 1;
    if (IsWholeUnit(u))
    {
        const int32_t l = std::min(Reserve(u), e);
        nCount = l;
        Reserve(u) -= l;
    }
    else
    {
        // One soldier comes free, so only e - 1 are drawn: for e = 250 and 100 in reserve, 100 are
        // taken and the count is 101. An empty reserve still gives a division of one.
        const int32_t t = std::min(e - 1, Reserve(u));
        nCount = t + 1;
        Reserve(u) -= t;
    }
    nType = u;
    return ERecruitmentChange::CHANGED;
}

ERecruitmentChange SRecruitmentPlan::ChangeUnitTypeBuying(int32_t u)
{
    const double f = static_cast<double>(nCount) / CASTLE_GetDivisionSize(nType);
    int32_t g = static_cast<int32_t>(std::lround(CASTLE_GetDivisionSize(u) * f));
    if (g < 2)
        g = 1;
    // Only the difference is paid: going from 100 soldiers at 2 to 50 at 6 costs 300 - 200 = 100.
    // A cheaper division gives a negative delta, which passes the test and adds gold.
    const int64_t delta = int64_t{Price(u)} * g - int64_t{Price(nType)} * nCount;
    if (nGold < delta)
        return ERecruitmentChange::REFUSED;
    nCount = g;
    nType = u;
    nGold = static_cast<int32_t>(nGold - delta);
    return ERecruitmentChange::CHANGED;
}

void CAMPAIGN_ApplyRecruitment(const SRecruitmentPlan& plan, CPerson& general, CCastle* pCity,
                               int32_t* pPurse)
{
    general.SetSoldierCount(plan.nCount);
    general.SetUnitType(plan.nType);
    if (plan.bBuying)
    {
        if (pPurse)
            *pPurse = plan.nGold;
        return;
    }
    // Reserve counts are written as absolute values, so a change made to the city's reserves after
    // the plan was taken is overwritten.
    if (pCity)
        for (size_t i = 0; i < RECRUITMENT_UNIT_TYPES.size(); ++i)
            pCity->GetResources().SetReserveCount(RECRUITMENT_UNIT_TYPES[i], plan.reserve[i]);
}
