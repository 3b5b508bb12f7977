// Declarations of war and the offers of treaties and joint attacks between nations.
//
// An offer is called on the receiving nation with the offering one: receiver.OfferTradeTreaty
// (offerer, chance, envoy). It is decided by one draw 1..100 on stream 0 against the chance (given,
// or computed by the receiver when negative); acceptance and refusal move friendliness and the
// popularity, achievement and temperament of the receiver's ruler and prime minister and the envoy.
#include "people/Nation.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "people/HistoryList.h"
#include "people/NationDiplomacyTerms.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonMemory.h"

#include <set>

namespace
{
// What each kind of offer changes.
struct SOfferTerms
{
    // Picks the bonus case and, for treaties, the set and date map in OfferSet and OfferDates.
    int32_t nKind;
    int32_t nFriendlinessAccepted;
    int32_t anReward[3];      // popularity and achievement: ruler, prime minister, envoy
    int32_t anTemperament[3]; // ruler, prime minister, envoy
    int32_t nFriendlinessRefused;
    // Given with nTemperamentLost to DIPLO_Penalty on a refusal, the same for ruler, prime
    // minister and envoy.
    double dShareLost;
    int32_t nTemperamentLost;
    int nCounter; // reign record counter of an accepted treaty
};

constexpr SOfferTerms OFFER_MILITARY = {NATION_PROPOSAL_MILITARY, 10, {18, 36, 18}, {2, 2, 2}, -15, 0.03, 3,
                                        HISTORY_MILITARY_TREATIES_SIGNED};
constexpr SOfferTerms OFFER_POLITICAL = {NATION_PROPOSAL_POLITICAL, 5, {9, 18, 9}, {1, 2, 1}, -10, 0.02, 2,
                                         HISTORY_POLITICAL_TREATIES_SIGNED};
constexpr SOfferTerms OFFER_TRADE = {NATION_PROPOSAL_TRADE, 3, {3, 6, 3}, {1, 2, 1}, -3, 0.01, 1,
                                     HISTORY_TRADE_TREATIES_SIGNED};
// An accepted joint attack also concludes a trade treaty, hence the trade counter.
constexpr SOfferTerms OFFER_JOINT = {NATION_PROPOSAL_JOINT_ATTACK, 10, {30, 60, 30}, {1, 2, 1}, -5, 0.05, 1,
                                     HISTORY_TRADE_TREATIES_SIGNED};

// The treaty bonus of an offer, from the treaties the receiver already holds with the offerer.
double OfferTreatyBonus(const CNation& receiver, const CNation& offerer, int32_t nKind)
{
    // Only the receiver's own treaty sets are consulted, so the bonus reflects what the receiver
    // holds and not what the offerer has recorded.
    const int32_t id = offerer.GetId();
    const bool bTrade = receiver.GetTradeTreaties().Contains(id);
    const bool bPolitical = receiver.GetPoliticalTreaties().Contains(id);
    const bool bMilitary = receiver.GetMilitaryTreaties().Contains(id);
    double b = 0.0;
    switch (nKind)
    {
    // Earlier ties of either kind help a military offer: trade alone gives 0.1, a political treaty
    // alone 0.15, both 0.25.
    case NATION_PROPOSAL_MILITARY:
        b = bTrade ? 0.1 : 0.0;
        if (bPolitical)
            b += 0.15;
        break;
    case NATION_PROPOSAL_POLITICAL:
        // A political offer has a bonus even between strangers: 0.1 without any treaty, 0.2 with
        // trade, and up to 0.45 with a military treaty on top.
        b = bTrade ? 0.2 : 0.1;
        if (bMilitary)
            b += 0.25;
        break;
    case NATION_PROPOSAL_TRADE:
        // Trade starts highest. The last step pays extra for holding both other treaties, so the
        // full sum is 0.35 + 0.15 + 0.25 + 0.15 = 0.9.
        b = 0.35;
        if (bPolitical)
            b += 0.15;
        if (bMilitary)
            b += 0.25;
        if (bPolitical && bMilitary)
            b += 0.15;
        break;
    default: // joint attack
        b = DIPLO_TreatyBonus(receiver, offerer, 0.05, -0.05);
        break;
    }
    return b;
}

// The draw of an offer: accepted when a draw 1..100 is at most trunc(chance x 100).
bool OfferDraw(double dChance)
{
    // The draw is taken even when the chance is 0 or 1, so a certain answer still advances stream
    // 0 by one number.
    const int r = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    // A chance of 0.355 becomes 35 and accepts draws 1 to 35. Chances of 0 or less refuse every
    // draw and chances of 1 or more accept every draw, so callers need not clamp.
    return r <= WLIB_Trunc(dChance * 100.0);
}

void OfferCountTreaty(const CNation& receiver, int nCounter)
{
    // Without a reign record the treaty stands but is not counted.
    if (CHistory* pReign = receiver.GetRulerReignRecord())
        ++pReign->m_anCounters[nCounter];
}

void OfferRewards(CNation& receiver, CPerson* pEnvoy, const SOfferTerms& t)
{
    // The array index fixes the person: 0 ruler, 1 prime minister, 2 envoy. The envoy is null when
    // OfferTreaty makes its mirrored call.
    DIPLO_Reward(receiver.GetRuler(), t.anReward[0], t.anTemperament[0]);
    DIPLO_Reward(receiver.GetPrimeMinister(), t.anReward[1], t.anTemperament[1]);
    DIPLO_Reward(pEnvoy, t.anReward[2], t.anTemperament[2]);
}

void OfferRefused(CNation& receiver, CNation& offerer, CPerson* pEnvoy, const SOfferTerms& t)
{
    receiver.AdjustFriendliness(&offerer, t.nFriendlinessRefused, 1);
    DIPLO_Penalty(receiver.GetRuler(), t.dShareLost, t.nTemperamentLost);
    DIPLO_Penalty(receiver.GetPrimeMinister(), t.dShareLost, t.nTemperamentLost);
    DIPLO_Penalty(pEnvoy, t.dShareLost, t.nTemperamentLost);
}

// Returns the nation's own set by reference, so an Insert on the result changes the nation. Every
// kind other than military and political lands on trade.
CIntSet& OfferSet(CNation& nation, int32_t nKind)
{
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY:
        return nation.GetMilitaryTreaties();
    case NATION_PROPOSAL_POLITICAL:
        return nation.GetPoliticalTreaties();
    default:
        return nation.GetTradeTreaties();
    }
}

// The cases must match those of OfferSet, or a treaty would be dated in the map of another kind.
CNationDateMap& OfferDates(CNation& nation, int32_t nKind)
{
    switch (nKind)
    {
    case NATION_PROPOSAL_MILITARY:
        return nation.m_MilitaryTreatyDates;
    case NATION_PROPOSAL_POLITICAL:
        return nation.m_PoliticalTreatyDates;
    default:
        return nation.m_TradeTreatyDates;
    }
}

CDate OfferToday(const CNation& nation)
{
    // Falls back to a default-constructed date when the nation has no campaign.
    return nation.GetCampaign() ? nation.GetCampaign()->GetDate() : CDate();
}

// A military, political or trade offer decided by the receiver.
bool OfferTreaty(CNation& receiver, CNation* pOfferer, double dChance, CPerson* pEnvoy, const SOfferTerms& t)
{
    // These early exits come before the draw: they use no random number and cost nobody
    // friendliness or popularity.
    if (!pOfferer || pOfferer == &receiver)
        return false;
    CNation& offerer = *pOfferer;
    // A treaty the receiver already holds is not offered twice. The same test ends the mirrored
    // exchange between the two nations.
    if (offerer.IsAtWarWith(&receiver) || OfferSet(receiver, t.nKind).Contains(offerer.GetId()))
        return false;
    // Any negative dChance means the receiver works out its own chance; a computed chance that
    // comes out negative goes straight to the draw and is refused.
    const double c = dChance < 0.0 ? receiver.GetOfferAcceptanceChance(&offerer, t.nKind, pEnvoy) : dChance;
    if (!OfferDraw(c))
    {
        OfferRefused(receiver, offerer, pEnvoy, t);
        return false;
    }
    // The receiver's entry must exist before the mirrored call below. That call swaps the roles
    // and looks for exactly this entry to decide whether to call back; without it the two nations
    // would keep offering to each other.
    OfferSet(receiver, t.nKind).Insert(offerer.GetId());
    OfferDates(receiver, t.nKind)[offerer.GetId()] = OfferToday(receiver);
    receiver.AdjustFriendliness(&offerer, t.nFriendlinessAccepted, 1);
    if (t.nKind == NATION_PROPOSAL_MILITARY)
    {
        // The partners the receiver would rather fight than the new ally are given up.
        CNationList giveUp;
        // Used here for the list it fills; the value it returns is not needed once the treaty is
        // accepted.
        receiver.GetAllianceValue(&offerer, giveUp);
        for (CNation* p : giveUp)
            receiver.BreakMilitaryTreaty(p, true);
    }
    // Gives the offerer its half of the treaty by the same route with chance 1.0, which no draw of
    // 1 to 100 can fail. It still uses one draw, and it also counts the treaty and rewards the
    // ruler and prime minister on the offerer's side, without an envoy.
    if (!OfferSet(offerer, t.nKind).Contains(receiver.GetId()))
        OfferTreaty(offerer, &receiver, 1.0, nullptr, t);
    OfferCountTreaty(receiver, t.nCounter);
    OfferRewards(receiver, pEnvoy, t);
    return true;
}
} // namespace

// The steps run in order and the first that can answer ends the method, so a grudge outweighs a
// friendship and both outweigh policy and friendliness. Only the last steps weigh the threshold t
// and the situation bits s.
bool CNation::IsWillingToAlly(const CNation* pOther) const
{
    if (!pOther || pOther == this)
        return false;
    // 1. The rulers' memories of each other (none to read with a vacant ruler).
    if (!m_pRuler || !pOther->GetRuler())
        WLIB_Log(WLIB_LOG_TRACE, "CNation::IsWillingToAlly: a ruler of nation %d or %d is vacant; no memory read\n", m_nId,
                 pOther->GetId());
    if (DIPLO_HoldsGrudge(*this, *pOther))
        return false;
    if (DIPLO_IsFriend(*this, *pOther))
        return true;
    // 2. A policy open to every alliance.
    if ((m_dwPolicyFlags & 0xf) == 0xf)
        return true;

    // 3. A dominant enemy lowers the threshold of friendliness.
    int32_t t = 75;
    const CNationList* pNations = GetCampaignNations();
    const int nAllCities = m_pCampaign ? m_pCampaign->GetCastles().GetCount() : 0;
    if (pNations && nAllCities > 0)
    {
        // Sorts a copy, so the campaign's own order of nations stays as it is.
        CNationList ranked(*pNations);
        ranked.SortByMilitaryStrength();
        const CNation* pFirst = ranked.GetFirst();
        // Dominant means more than 40 percent of all cities, tested in whole numbers: of 50 cities
        // it takes 21, since 210 > 200 but 200 is not. A nation with 10 cities facing such an
        // enemy gets t = 40 instead of 75; from 45 cities on nothing changes.
        if (pFirst && pFirst != this && pFirst->GetCityCount() * 10 > nAllCities * 4 && pFirst->IsAtWarWith(this) &&
            GetCityCount() < pFirst->GetCityCount())
            t = std::min(GetCityCount() + 30, 75);
    }

    // 4. The situation between the two nations against the policy.
    uint32_t s = 0;
    // The strength comparisons below are skipped when either side has no city.
    const bool bBothCities = GetCityCount() > 0 && pOther->GetCityCount() > 0;
    if (IsFarFrom(pOther, INT32_MAX))
    {
        // The situation bits 1, 2, 4 and 8 use the same positions as the low four policy bits.
        // Each situation the policy accepts lowers t by 15; one it does not accept stays in s for
        // the final test.
        s |= 1;
        if (m_dwPolicyFlags & 1)
            t -= 15;
    }
    if (IsNeighbourOf(pOther))
    {
        s |= 2;
        if (m_dwPolicyFlags & 2)
            t -= 15;
    }
    // Set when the other nation is more than twice as strong: 100 against 250 gives 200 < 250. The
    // 64-bit product keeps large strengths from overflowing.
    if (bBothCities && int64_t{GetStrength()} * 2 < pOther->GetStrength())
    {
        s |= 8;
        if (m_dwPolicyFlags & 8)
            t -= 15;
    }
    // The opposite case needs more than three times the other's strength: 100 against 30 gives 100
    // > 90.
    if (bBothCities && GetStrength() > int64_t{pOther->GetStrength()} * 3)
    {
        s |= 4;
        if (m_dwPolicyFlags & 4)
            t -= 15;
    }

    // 5.-7.
    if (IsAtWarWith(pOther))
        return false;
    // Friendliness must exceed t: with two accepted situations t falls from 75 to 45, so 46 is
    // enough. Even then the alliance has to be worth at least 1.0; the giveUp list is scratch here
    // and no treaty is broken.
    if (GetFriendliness(pOther) > t)
    {
        CNationList giveUp;
        if (GetAllianceValue(pOther, giveUp) >= 1.0)
            return true;
    }
    // True when the policy covers each situation found. With s = 2 + 8 and only policy bit 2 set,
    // 8 remains and the answer is no; with s = 0 it is yes.
    return (s & ~m_dwPolicyFlags) == 0;
}

// Returns an unclamped chance that may lie below 0 or above 1, which OfferDraw copes with. The
// willingness asked first is the offerer's, not the receiver's.
double CNation::GetOfferAcceptanceChance(CNation* pOfferer, int32_t nKind, const CPerson* pEnvoy) const
{
    if (!pOfferer || pOfferer == this)
        return 0.0;
    // A joint attack skips both the willingness shortcut and the alliance value, leaving only the
    // base.
    const bool bTreaty = nKind == NATION_PROPOSAL_MILITARY || nKind == NATION_PROPOSAL_POLITICAL ||
                         nKind == NATION_PROPOSAL_TRADE;
    // 1. An offerer that wants the alliance by its own policy gets it.
    if (bTreaty && pOfferer->IsWillingToAlly(this))
        return 1.0;
    // 2.-3. The base from the rulers' memories, or from friendliness, treaties, envoy and statesmen.
    double base;
    if (!m_pRuler || !pOfferer->GetRuler())
        WLIB_Log(WLIB_LOG_TRACE, "Offer to nation %d from nation %d: a ruler is vacant; no memory read\n", m_nId,
                 pOfferer->GetId());
    // A memory fixes the base at 0 or 1. Otherwise the factor 0.02 makes friendliness 50 neutral,
    // so the treaty bonus counts as it stands: 50 x 0.35 x 0.02 = 0.35, while friendliness 100
    // doubles it to 0.7. The envoy term is added and the statesmen's term taken off.
    if (DIPLO_HoldsGrudge(*this, *pOfferer))
        base = 0.0;
    else if (DIPLO_IsFriend(*this, *pOfferer))
        base = 1.0;
    else
        base = GetFriendliness(pOfferer) * OfferTreatyBonus(*this, *pOfferer, nKind) * 0.02 +
               DIPLO_EnvoyTerm(pEnvoy, true) - DIPLO_StatesmanTerm(*this);
    // 4. The worth of the alliance.
    if (bTreaty)
    {
        CNationList giveUp;
        const double v = GetAllianceValue(pOfferer, giveUp);
        // A poor alliance value counts against a military offer only. With base 0.6 and value -0.2
        // a military offer drops to 0.4, while a trade offer stays at 0.6.
        if (nKind == NATION_PROPOSAL_MILITARY || v > 0.0)
            base += v;
    }
    return base;
}

bool CNation::OfferMilitaryTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy)
{
    return OfferTreaty(*this, pOfferer, dChance, pEnvoy, OFFER_MILITARY);
}

bool CNation::OfferPoliticalTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy)
{
    return OfferTreaty(*this, pOfferer, dChance, pEnvoy, OFFER_POLITICAL);
}

bool CNation::OfferTradeTreaty(CNation* pOfferer, double dChance, CPerson* pEnvoy)
{
    return OfferTreaty(*this, pOfferer, dChance, pEnvoy, OFFER_TRADE);
}

// Called on the nation asked to join. Acceptance gives both sides a trade treaty and the same
// agreement record, then sends the offerer to war with the target; this nation declares no war
// here.
bool CNation::OfferJointAttack(CNation* pOfferer, double dChance, CPerson* pEnvoy, CNation* pTarget)
{
    if (!pTarget || !pOfferer || pOfferer == this || pTarget == this || pTarget == pOfferer)
        return false;
    // An offerer already bound to an attack on this target gets no second answer, and no draw is
    // made.
    if (pOfferer->GetJointAttack().m_nSecondId == pTarget->GetId())
        return false;
    const double c = dChance < 0.0 ? GetOfferAcceptanceChance(pOfferer, NATION_PROPOSAL_JOINT_ATTACK, pEnvoy) : dChance;
    if (!OfferDraw(c))
    {
        OfferRefused(*this, *pOfferer, pEnvoy, OFFER_JOINT);
        return false;
    }
    const CDate today = OfferToday(*this);
    // Entered before the offerer's half is requested, so the mirrored trade offer finds it and
    // does not call back. The date is set to today even if a trade treaty already stood.
    m_TradeTreaties.Insert(pOfferer->GetId());
    m_TradeTreatyDates[pOfferer->GetId()] = today;
    AdjustFriendliness(pOfferer, OFFER_JOINT.nFriendlinessAccepted, 1);
    if (!pOfferer->HasTradeTreatyWith(this))
        pOfferer->OfferTradeTreaty(this, 1.0, nullptr);
    OfferCountTreaty(*this, HISTORY_TRADE_TREATIES_SIGNED);
    OfferRewards(*this, pEnvoy, OFFER_JOINT);
    for (CNation* p : {static_cast<CNation*>(this), pOfferer})
    {
        // Both nations store the same ids: the accepting nation first, the target second.
        // ChoosePolicy later reads the second id, where -1 means no agreement.
        CDatedRecord& agreement = p->GetJointAttack();
        agreement.m_date = today;
        agreement.m_nFirstId = m_nId;
        agreement.m_nSecondId = pTarget->GetId();
    }
    if (pOfferer->IsComputerControlled())
    {
        // Takes effect at once instead of waiting for the next ChoosePolicy, which builds the
        // flags anew.
        pOfferer->m_dwPolicyFlags |= NATION_POLICY_JOINT_ATTACK;
        pOfferer->GetMilitaryPlan().SetTargetId(pTarget->GetId());
    }
    // Runs after the treaty and rewards because DeclareWar itself shifts friendliness and may
    // break treaties of third nations.
    pOfferer->DeclareWar(pTarget, nullptr, nullptr);
    return true;
}

void CNation::DeclareWar(CNation* pTarget, bool* pbReacted, CNation* pInstigator)
{
    // Cleared before any exit, so the caller reads a defined value even when no war follows.
    if (pbReacted)
        *pbReacted = false;
    if (!pTarget || pTarget == this)
        return;
    // 1. Already at war.
    if (pTarget->IsAtWarWith(this) || IsAtWarWith(pTarget))
        return;

    // 2. The world's reaction to a broken word.
    CNation* pBreaker = pInstigator ? pInstigator : this;
    // With an instigator the blame moves: the instigator is the breaker and this nation, pushed
    // into the war, the victim. Without one, this nation breaks its word to the target.
    CNation* pVictim = pInstigator ? this : pTarget;
    const bool bRecent = pBreaker->SignedTreatyWithin(pVictim, 2);
    // A recently signed treaty costs 20 points with every other nation, a mere alliance 10. With
    // neither, the world does not react.
    const int32_t nAmount = bRecent ? -20 : -10;
    if (bRecent || pBreaker->IsAlly(pVictim))
    {
        if (const CNationList* pNations = GetCampaignNations())
        {
            const CNationList all(*pNations);
            for (CNation* p : all)
                if (p && p != pBreaker)
                    p->AdjustFriendliness(pBreaker, nAmount, 14);
        }
        if (pbReacted)
            *pbReacted = true;
    }

    // 3. A war by a much stronger nation intimidates its neighbours.
    if (int64_t{m_MilitaryPlan.GetOwnMilitaryStrength()} > int64_t{pTarget->GetMilitaryPlan().GetOwnMilitaryStrength()} * 3)
    {
        CNationList neighbours;
        GetNeighboursWithRelation(neighbours, NATION_MASK_OTHERS);
        for (CNation* n : neighbours)
        {
            if (!n)
                continue;
            // What moves here is this nation's own friendliness toward the neighbour, upward by 10
            // for one that already fights the target.
            if (n->IsAtWarWith(pTarget))
                AdjustFriendliness(n, 10, 15);
            else if (n != this)
            {
                const int32_t f = n->GetFriendliness(this);
                // The cooler the neighbour, the larger the drop: its friendliness 30 gives (30 -
                // 74) / 4 = -11. Integer division rounds toward zero, so 71 to 74 change nothing.
                // Military partners are spared.
                if (f < 75 && !m_MilitaryTreaties.Contains(n->GetId()))
                    AdjustFriendliness(n, (f - 74) / 4, 15);
            }
        }
        // The neighbours close ranks.
        std::set<const CNation*> recorded;
        const CNationList copy(neighbours);
        for (CNation* o : copy)
        {
            if (!o)
                continue;
            // Neighbours that have already been the outer nation are skipped, so each pair is
            // handled once. With A, B and C, first B and C warm to A, then C to B, and the last
            // round adds nothing.
            for (CNation* n : neighbours)
                if (n && !recorded.count(n) && n != o && n->GetFriendliness(o) > 15 && !n->IsAtWarWith(o))
                    n->AdjustFriendliness(o, 15, 15);
            recorded.insert(o);
        }
    }

    // 4. Every treaty between the two ends; friendliness falls to 0 both ways.
    for (CNation* pSide : {static_cast<CNation*>(this), pTarget})
    {
        CNation* pOther = pSide == this ? pTarget : this;
        pSide->BreakMilitaryTreaty(pOther, true);
        pSide->BreakTradeTreaty(pOther, true);
        pSide->BreakPoliticalTreaty(pOther, true);
        // Clears what the breaks may have entered, so no broken treaty stays on record between the
        // two enemies.
        pSide->GetBrokenMilitaryTreaties().Remove(pOther->GetId());
        pSide->GetBrokenTradeTreaties().Remove(pOther->GetId());
        pSide->GetBrokenPoliticalTreaties().Remove(pOther->GetId());
        // Sets the value outright, overriding the adjustments made between these two in the
        // earlier steps; it therefore has to come after them.
        pSide->m_Friendliness.Set(static_cast<uint32_t>(pOther->GetId()), 0);
    }

    // 5. War.
    m_Wars.Insert(pTarget->GetId());
    pTarget->GetWars().Insert(m_nId);

    // 6. Allies of both sides choose one.
    if (const CNationList* pNations = GetCampaignNations())
    {
        const CNationList all(*pNations);
        for (CNation* n : all)
        {
            if (!n || n == this || n == pTarget || n->GetRelation(this) != NATION_RELATION_MILITARY_TREATY ||
                !n->IsMilitaryAlly(pTarget))
                continue;
            // The ally drops the side it is more likely to fight. On a tie it drops this nation,
            // the one that declared the war: chances of 0.3 and 0.3 keep the treaty with the
            // target.
            if (n->GetChanceToDeclareWar(pTarget) <= n->GetChanceToDeclareWar(this))
            {
                n->BreakMilitaryTreaty(this, false);
                n->AdjustFriendliness(this, -10, 16);
                n->AdjustFriendliness(pTarget, 25, 16);
            }
            else
            {
                n->BreakMilitaryTreaty(pTarget, false);
                n->AdjustFriendliness(pTarget, -10, 16);
                n->AdjustFriendliness(this, 25, 16);
            }
        }
    }
}
