// The palace's services and amounts as model functions (see CourtServices.h).
#include "campaign/CourtServices.h"

#include "base/wlib_math.h"
#include "base/UIntMap.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleResource.h"
#include "campaign/CityControl.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The checks run in a fixed order: capital and sign first, then the capital's funds, then whether
// the city is the capital. Gold moves only after they pass, so a refused gift leaves both
// treasuries as they were.
int32_t CAMPAIGN_GiveGoldToCity(CNation& nation, CCastle& city, int32_t nAmount)
{
    CCastle* capital = nation.GetCapital();
    if (!capital || nAmount < 0)
    {
        WLIB_Log(75, "Gold for city %d: nation %d has no capital or the amount %d is negative; nothing given\n",
                 city.GetId(), nation.GetId(), nAmount);
        return COURT_GOLD_INVALID;
    }
    // This comes before the same-city test, so a gift to the capital of more than it holds still
    // answers not enough.
    if (capital->GetResources().m_nTreasury < nAmount)
        return COURT_GOLD_NOT_ENOUGH;
    // On one treasury the two bookings below would cancel out, so the gift counts as given without
    // them.
    if (capital == &city)
        return COURT_GOLD_GIVEN;
    capital->GetResources().m_nTreasury -= nAmount;
    city.GetResources().m_nTreasury += nAmount;
    return COURT_GOLD_GIVEN;
}

void CAMPAIGN_SetNationalTaxRate(CNation& nation, double dRate)
{
    // NaN is caught first because std::clamp would hand it back unchanged: its comparisons with
    // both bounds are false.
    nation.m_dNationalTaxRate = std::isnan(dRate) ? 0.0 : std::clamp(dRate, 0.0, 1.0);
}

void CAMPAIGN_SetCityTaxPercent(CCastle& city, int32_t nPercent)
{
    CAMPAIGN_SetCityTaxRate(city, nPercent * 0.01);
}

int32_t CAMPAIGN_TaxCollectionRisk(int32_t nAmount, int32_t nGold)
{
    if (nGold <= 0)
        return 0;
    // Taking 100 out of 400 gives 0.25 x 75 = 18.75, rounded to 19; taking the whole treasury
    // gives 75.
    return static_cast<int32_t>(std::floor(static_cast<double>(nAmount) / nGold * 75.0 + 0.5));
}

SCourtTaxCollection CAMPAIGN_CollectTaxes(CNation& nation, CCastle& city, CPerson* pCollector, int32_t nAmount)
{
    SCourtTaxCollection out;
    CCastle* capital = nation.GetCapital();
    if (!capital || !pCollector)
    {
        WLIB_Log(75, "Tax collection in city %d: no capital or collector; nothing collected\n", city.GetId());
        return out;
    }
    const int32_t gold = city.GetResources().m_nTreasury;
    // A negative treasury is raised to 0 for the upper bound, since std::clamp needs its bounds in
    // order; the amount then becomes 0.
    nAmount = std::clamp(nAmount, 0, std::max(gold, 0));
    out.nRisk = CAMPAIGN_TaxCollectionRisk(nAmount, gold);
    out.nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    // The comparison is strict and the draw starts at 1, so a risk of 0 or 1 is never caught, and
    // a risk of 75 is caught on draws 1 to 74.
    if (out.nDraw < out.nRisk)
    {
        out.bCaught = true;
        // A city with no culture points loses nothing and takes no second draw, which also keeps
        // the range of the draw from turning negative.
        const int32_t most = std::min(city.m_nCulturePoints, 50);
        out.nCultureLost = most > 0 ? WLIB_RandomInt(0, most, 0, __FILE__, __LINE__) : 0;
        city.m_nCulturePoints -= out.nCultureLost;
        CAMPAIGN_RemoveGuest(pCollector, 6, -1);
        return out;
    }
    out.bCollected = true;
    // In the capital itself no gold moves, yet the collection still counts as done and the
    // collector leaves as usual.
    if (capital != &city)
    {
        capital->GetResources().m_nTreasury += nAmount;
        city.GetResources().m_nTreasury -= nAmount;
    }
    CAMPAIGN_RemoveGuest(pCollector, 0, 3);
    return out;
}

bool CAMPAIGN_ResolveThief(CPerson* pThief)
{
    if (!pThief)
        return false;
    const int roll = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
    // Draws 50 to 100 let him go, which is 51 of the 100 values.
    if (roll >= 50)
    {
        CAMPAIGN_RemoveGuest(pThief, 0, 3);
        return true;
    }
    CAMPAIGN_RemoveGuest(pThief, 6, -1);
    return false;
}

SCourtBeauty CAMPAIGN_ResolveBeauty(CCampaignData& campaign, int32_t nTargetId, CPerson* pBeauty)
{
    SCourtBeauty out;
    CPerson* target = nTargetId < 0 ? nullptr : campaign.GetPersons().FindById(nTargetId);
    if (!target || !pBeauty)
    {
        WLIB_Log(75, "Beauty: target %d or the beauty is gone; nothing done\n", nTargetId);
        return out;
    }
    out.pTarget = target;
    // Read before the attempt, because the attempt may change the target's popularity and the
    // result reports both values.
    out.nPopularityBefore = target->m_nPopularity;
    out.bCorrupted = pBeauty->TryToCorrupt(*target) != 0;
    out.nPopularityAfter = target->m_nPopularity;
    if (out.bCorrupted)
    {
        CNation* player = campaign.GetNations().FindById(campaign.GetPlayerNationId());
        CPerson* ruler = player ? player->GetRuler() : nullptr;
        CHistory* reign = nullptr;
        if (ruler)
            for (CHistory* h : ruler->GetHistoryList())
                if (h && h->m_nNationId == player->GetId())
                    reign = h; // the latest of the list's order
        if (reign)
            ++reign->m_anCounters[HISTORY_PALACE_ACTION_2];
        else
            WLIB_Log(75, "Beauty: the player's ruler has no reign record to count the corruption\n");
    }
    // She is removed after a failed attempt as well as after a successful one.
    CAMPAIGN_RemoveGuest(pBeauty, 0, -1);
    return out;
}

SCourtPhilosopher CAMPAIGN_ResolvePhilosopher(CCastle* pCity, CPerson* pPhilosopher)
{
    SCourtPhilosopher out;
    if (!pCity || !pPhilosopher)
        return out;
    const int p = pCity->m_nPromotedPhilosophy;
    // The number indexes the share array below, so it must be in range. On this path the
    // philosopher is not removed.
    if (p < 0 || p >= PHILOSOPHY_COUNT)
    {
        WLIB_Log(75, "Philosopher: city %d promotes no philosophy (%d); nothing taught\n", pCity->GetId(), p);
        return out;
    }
    const int gain = WLIB_RandomInt(20, 30, 0, __FILE__, __LINE__);
    // With a share of 0.85 the limit is 100 - 85 = 15, so a draw of 24 is cut to a gain of 15 and
    // the share rises by 0.15. At a full share the gain is 0, but the lesson still counts and he
    // leaves.
    const int limit = 100 - static_cast<int>(std::floor(100.0 * pCity->m_adPhilosophyShares[p] + 0.5));
    out.nGain = std::max(0, std::min(gain, limit));
    out.nPhilosophy = p;
    out.bTaught = true;
    pCity->AddPhilosophyShare(p, out.nGain * 0.01);
    CAMPAIGN_RemoveGuest(pPhilosopher, 0, 3);
    return out;
}

// The status reaches CPerson::Die only with cause 0; with causes 1 to 12 it is ignored and -1 is
// passed instead.
bool CAMPAIGN_RemoveGuest(CPerson* pPerson, int32_t nCause, int32_t nStatus)
{
    if (!pPerson)
        return false;
    if (nCause == 0)
    {
        pPerson->Die(0, nStatus, true);
        return true;
    }
    if (nCause >= 1 && nCause <= 12)
    {
        pPerson->Die(nCause, -1, true);
        return true;
    }
    return false;
}

SCourtAssassination CAMPAIGN_AttemptAssassination(CCampaignData& campaign, int32_t nTargetId, int32_t nAssassinId,
                                                  bool bTargetIsRuler)
{
    SCourtAssassination out;
    CPerson* target = nTargetId < 0 ? nullptr : campaign.GetPersons().FindById(nTargetId);
    CPerson* assassin = nAssassinId < 0 ? nullptr : campaign.GetPersons().FindById(nAssassinId);
    if (!target || !assassin)
    {
        WLIB_Log(75, "Assassination: target %d or assassin %d is gone; nothing done\n", nTargetId, nAssassinId);
        return out;
    }
    // Both nations are taken before the attempt and the deaths, so the later steps work with the
    // nations as they stood then.
    CNation* targetNation = target->GetNation();
    CNation* ownNation = assassin->GetNation();
    CUIntMap deaths;
    out.nFlags = assassin->TryToAssassinateThisPerson(*target, deaths);
    out.bSucceeded = (out.nFlags & 1) != 0;
    if (out.bSucceeded && ownNation)
    {
        CPerson* ruler = ownNation->GetRuler();
        CHistory* reign = nullptr;
        if (ruler)
            for (CHistory* h : ruler->GetHistoryList())
                if (h && h->m_nNationId == ownNation->GetId())
                    reign = h;
        if (reign)
            ++reign->m_anCounters[HISTORY_PALACE_ACTION_1];
    }
    // The outcomes in the list's order; a person is looked up again (an earlier death may have freed
    // none, but the lists change).
    const std::vector<std::pair<uint32_t, int32_t>> entries(deaths.begin(), deaths.end());
    // The key is the person's id and the value says how he dies; codes other than 2, 3 and 4 are
    // passed over.
    for (const auto& [key, code] : entries)
    {
        CPerson* person = campaign.GetPersons().FindById(static_cast<int32_t>(key));
        if (!person)
            continue;
        if (code == 4)
            CAMPAIGN_RemoveGuest(person, 4, -1);
        else if (code == 2)
        {
            person->Die(2, -1, true);
            // Asked after the death, so this is whoever the nation names as ruler once the target
            // is gone.
            if (bTargetIsRuler && out.bSucceeded && person == target && targetNation)
                out.pNewRuler = targetNation->GetRuler();
        }
        else if (code == 3)
            person->Die(3, -1, true);
    }
    return out;
}
