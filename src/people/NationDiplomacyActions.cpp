// The diplomatic acts between two nations (NationDiplomacyActions.h) and the three questions the
// player's diplomacy asks of a nation: its price for peace, its recent treaties and its decision about
// a negotiator of the player's court.
#include "people/NationDiplomacyActions.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The answers to a treaty request pass its code on as the proposal kind.
static_assert(NATION_REQUEST_MILITARY_TREATY == NATION_PROPOSAL_MILITARY &&
              NATION_REQUEST_POLITICAL_TREATY == NATION_PROPOSAL_POLITICAL &&
              NATION_REQUEST_TRADE_TREATY == NATION_PROPOSAL_TRADE);

namespace
{
// The treaty set and the broken-treaty record of a kind; null for a kind that is no treaty's.
CIntSet* DiploActTreatySet(CNation& nation, int32_t nKind)
{
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY: return &nation.GetMilitaryTreaties();
    case NATION_PROPOSAL_POLITICAL: return &nation.GetPoliticalTreaties();
    case NATION_PROPOSAL_TRADE: return &nation.GetTradeTreaties();
    default: return nullptr;
    }
}

CIntSet* DiploActBrokenSet(CNation& nation, int32_t nKind)
{
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY: return &nation.GetBrokenMilitaryTreaties();
    case NATION_PROPOSAL_POLITICAL: return &nation.GetBrokenPoliticalTreaties();
    case NATION_PROPOSAL_TRADE: return &nation.GetBrokenTradeTreaties();
    default: return nullptr;
    }
}

int32_t DiploActSaturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

// ---- the nation's questions ------------------------------------------------------------------------

int32_t CNation::GetPeacePrice(const CNation* pOther) const
{
    const CCastle* pCapital = GetCapital();
    if (!pCapital || !pOther)
        return NATION_MIN_PEACE_PRICE;
    const double own = GetStrength();
    const double sum = own + static_cast<double>(pOther->GetStrength());
    if (!(sum > 0.0))
        return NATION_MIN_PEACE_PRICE;
    const double price = std::floor(static_cast<double>(pCapital->GetResources().m_nTreasury) * 0.5 * own / sum);
    if (!(price > NATION_MIN_PEACE_PRICE))
        return NATION_MIN_PEACE_PRICE;
    return price >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(price);
}

bool CNation::DecidesAgainstRoyalNegotiator(const CNation* pSender, const CPerson* pNegotiator) const
{
    if (!pSender || !pNegotiator)
        return false;
    // The court's best person: the most popular active adult of this nation at its capital, the ruler
    // excepted.
    const CPerson* pBest = nullptr;
    if (const CCastle* pCapital = GetCapital())
        for (const CPerson* p : pCapital->GetResidentList())
            if (p && p != m_pRuler && p != pNegotiator && p->GetNationId() == m_nId && p->IsActiveAdult() &&
                (!pBest || p->m_nPopularity > pBest->m_nPopularity))
                pBest = p;
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    if (!pBest)
        return r < GetFriendliness(pSender) + 50;
    auto ratio = [](int32_t a, int32_t b)
    { return std::min(1.0, std::max(0.0, static_cast<double>(a)) / std::max(1.0, static_cast<double>(b))); };
    const double p = ratio(pBest->m_nPopularity, pNegotiator->m_nPopularity) *
                     ratio(pBest->m_nPoliticalSkill, pNegotiator->m_nPoliticalSkill) *
                     std::clamp(static_cast<double>(pBest->m_nAmbition) / 100.0, 0.0, 1.0);
    return r <= p * 100.0;
}

// ---- the acts -------------------------------------------------------------------------------------

bool NATION_MakePeace(CNation& granter, CNation& asker, CPerson* pEnvoy, double dChance)
{
    if (&granter == &asker)
        return false;
    if (!granter.MakePeace(&asker, pEnvoy, dChance))
        return false;
    // The nations' own peace leaves both sides; this holds it whatever path the peace took.
    granter.GetWars().Remove(asker.GetId());
    asker.GetWars().Remove(granter.GetId());
    return true;
}

bool NATION_NamesPeacePrice(CNation& granter, const CNation& asker, const CPerson* pEnvoy)
{
    const double chance = granter.GetTreatyAcceptanceChance(&asker, NATION_PROPOSAL_PEACE, pEnvoy);
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    const double limit = std::trunc(2.0 * chance * 100.0);
    return r <= limit;
}

SPeaceDeal NATION_MakePeaceForPrice(CNation& granter, CNation& asker, CPerson* pEnvoy, double dChance,
                                    int32_t nPrice)
{
    SPeaceDeal deal;
    deal.nPrice = nPrice;
    CCastle* pCapital = asker.GetCapital();
    if (pCapital)
        deal.nGoldAfter = pCapital->GetResources().m_nTreasury;
    deal.bMade = NATION_MakePeace(granter, asker, pEnvoy, dChance);
    if (!deal.bMade)
        return deal;
    if (!pCapital)
    {
        WLIB_Log(100, "Peace for a price: nation %d has no capital to pay %d gold to nation %d\n", asker.GetId(),
                 nPrice, granter.GetId());
        return deal;
    }
    int32_t& gold = pCapital->GetResources().m_nTreasury;
    gold = DiploActSaturate(int64_t{gold} - nPrice);
    deal.nPaid = nPrice;
    deal.nGoldAfter = gold;
    return deal;
}

bool NATION_DeclareWar(CNation& declarer, CNation& target)
{
    bool bReacted = false;
    declarer.DeclareWar(&target, &bReacted, nullptr);
    return bReacted;
}

bool NATION_SignTreaty(CNation& receiver, CNation& offerer, int32_t nKind, double dChance, CPerson* pEnvoy)
{
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY: return receiver.OfferMilitaryTreaty(&offerer, dChance, pEnvoy);
    case NATION_PROPOSAL_POLITICAL: return receiver.OfferPoliticalTreaty(&offerer, dChance, pEnvoy);
    case NATION_PROPOSAL_TRADE: return receiver.OfferTradeTreaty(&offerer, dChance, pEnvoy);
    default: return false;
    }
}

bool NATION_BreakTreaty(CNation& breaker, CNation& other, int32_t nKind)
{
    if (&breaker == &other || !NATION_HasTreaty(breaker, other, nKind))
        return false;
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY: breaker.BreakMilitaryTreaty(&other, true); break;
    case NATION_PROPOSAL_POLITICAL: breaker.BreakPoliticalTreaty(&other, true); break;
    default: breaker.BreakTradeTreaty(&other, true); break;
    }
    // A treaty broken by agreement of the player's court leaves no grudge on record either way.
    DiploActBrokenSet(breaker, nKind)->Remove(other.GetId());
    DiploActBrokenSet(other, nKind)->Remove(breaker.GetId());
    return true;
}

bool NATION_HasTreaty(const CNation& nation, const CNation& other, int32_t nKind)
{
    const CIntSet* set = DiploActTreatySet(const_cast<CNation&>(nation), nKind);
    return set && set->Contains(other.GetId());
}
