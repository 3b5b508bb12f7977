/*
 * Applies a city's barracks, stable, arena and library choices to the city's own fields. Barracks
 * shares travel as a value: copied from the city, replaced by quarters when unusable, or computed
 * from raw heights, and here they reach the city only through CAMPAIGN_SetBarracksShares, which
 * checks them first. Hosting a show looks up its row, tests the price against the treasury, and
 * only then changes gold, reserved gold, happiness and entertainment. The library part stores one
 * promoted index and ranks the philosophies by share.
 */
#include "campaign/CityBuildingActions.h"

#include "base/wlib_sys.h"
#include "campaign/CastleResource.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double CITY_BUILDING_SHARE_SUM_SLACK = 1e-9;
constexpr int32_t CITY_BUILDING_MAX_HAPPINESS = 100;
constexpr double CITY_BUILDING_MAX_ENTERTAINMENT = 1.0;

// Indexed directly by the ECityShow value, so the rows must keep that enum's order.
constexpr SCityShow CITY_BUILDING_SHOWS[CITY_SHOW_COUNT] = {
    {500, 10, 2.0},  // big
    {250, 5, 1.75},  // medium
    {100, 2, 1.5},   // small
};
} // namespace

SBarracksShares CASTLE_GetBarracksShares(const CCastle& city)
{
    SBarracksShares shares;
    std::copy(std::begin(city.m_adBarracksShares), std::end(city.m_adBarracksShares), shares.ad);
    return shares;
}

SBarracksShares CASTLE_GetBarracksSharesToEdit(const CCastle& city)
{
    SBarracksShares shares = CASTLE_GetBarracksShares(city);
    if (!CAMPAIGN_AreBarracksSharesUsable(shares))
        std::fill(std::begin(shares.ad), std::end(shares.ad), 0.25);
    return shares;
}

SBarracksShares CAMPAIGN_BarracksSharesFromRaw(const int32_t anRaw[CCastle::BARRACKS_SHARE_COUNT])
{
    // The sum is 64-bit because four large int32 heights could overflow 32 bits. Negative heights
    // drop out of both the sum and their own share: {50, -10, 30, 20} sums to 100 and gives 0.5,
    // 0, 0.3, 0.2.
    int64_t nSum = 0;
    for (int k = 0; k < CCastle::BARRACKS_SHARE_COUNT; ++k)
        nSum += std::max(0, anRaw[k]);
    SBarracksShares shares;
    for (int k = 0; k < CCastle::BARRACKS_SHARE_COUNT; ++k)
        shares.ad[k] = nSum > 0 ? static_cast<double>(std::max(0, anRaw[k])) / static_cast<double>(nSum) : 0.0;
    return shares;
}

bool CAMPAIGN_AreBarracksSharesUsable(const SBarracksShares& shares)
{
    double dSum = 0.0;
    for (double d : shares.ad)
        dSum += d;
    // Written so that a NaN sum is unusable.
    return dSum > 0.0 && dSum <= 1.0 + CITY_BUILDING_SHARE_SUM_SLACK;
}

bool CAMPAIGN_AreBarracksSharesUsable(const CCastle& city)
{
    return CAMPAIGN_AreBarracksSharesUsable(CASTLE_GetBarracksShares(city));
}

bool CAMPAIGN_SetBarracksShares(CCastle& city, const SBarracksShares& shares)
{
    // All four shares are checked before any is written, so a refusal leaves the city's old set
    // whole instead of a mix of old and new.
    for (int k = 0; k < CCastle::BARRACKS_SHARE_COUNT; ++k)
        if (!(shares.ad[k] >= 0.0 && shares.ad[k] <= 1.0)) // also a share that is not a number
        {
            WLIB_Log(100, "CAMPAIGN_SetBarracksShares: share %d of city %d is not within 0..1; nothing set\n", k,
                     static_cast<int>(city.GetId()));
            return false;
        }
    std::copy(std::begin(shares.ad), std::end(shares.ad), city.m_adBarracksShares);
    return true;
}

void CAMPAIGN_SetBarracksSharesFromRaw(CCastle& city, const int32_t anRaw[CCastle::BARRACKS_SHARE_COUNT])
{
    CAMPAIGN_SetBarracksShares(city, CAMPAIGN_BarracksSharesFromRaw(anRaw));
}

bool CAMPAIGN_ResetBarracksSharesIfUnusable(CCastle& city)
{
    if (CAMPAIGN_AreBarracksSharesUsable(city))
        return false;
    return CAMPAIGN_SetBarracksShares(city, CASTLE_GetBarracksSharesToEdit(city));
}

void CAMPAIGN_SetStableRates(CCastle& city, double dCavalry)
{
    const double c = dCavalry >= 0.0 ? std::min(dCavalry, 1.0) : 0.0; // NaN gives 0
    city.m_dCavalryShare = c;
    city.m_dElephantShare = 1.0 - c;
}

const SCityShow* CAMPAIGN_GetCityShow(int32_t nShow)
{
    return nShow >= 0 && nShow < CITY_SHOW_COUNT ? &CITY_BUILDING_SHOWS[nShow] : nullptr;
}

int32_t CAMPAIGN_HostShow(CCastle& city, int32_t nShow)
{
    const SCityShow* show = CAMPAIGN_GetCityShow(nShow);
    if (!show)
        return CITY_SHOW_NO_SUCH_SHOW;
    // The price is tested through a const view, so the writable resource record is fetched only
    // once the show is sure to be held.
    const CCastle& reading = city;
    if (reading.GetResources().m_nTreasury < show->nCost)
        return CITY_SHOW_NOT_ENOUGH_GOLD;
    CCastleResource& r = city.GetResources();
    r.m_nTreasury -= show->nCost;
    // Reserved gold may not exceed what is left after paying: with 600 gold and 300 reserved, a
    // big show leaves 100 gold and cuts the reserve to 100.
    r.m_nReservedGold = std::max(0, std::min(r.m_nReservedGold, r.m_nTreasury));
    city.m_nHappiness = static_cast<int32_t>(std::min<int64_t>(int64_t{city.m_nHappiness} + show->nHappinessStep, CITY_BUILDING_MAX_HAPPINESS));
    // The factor scales what is there, so 0 stays 0 whatever the show; 0.6 becomes 0.9 after a
    // small show, while a big one gives 1.2, cut to 1.0. A NaN product fails the comparison and
    // also ends as 1.0.
    const double e = city.m_dEntertainmentHappiness * show->dEntertainment;
    city.m_dEntertainmentHappiness = e <= CITY_BUILDING_MAX_ENTERTAINMENT ? e : CITY_BUILDING_MAX_ENTERTAINMENT;
    return CITY_SHOW_HELD;
}

bool CAMPAIGN_IsCityFullyEntertained(const CCastle& city)
{
    return city.m_dEntertainmentHappiness >= CITY_BUILDING_MAX_ENTERTAINMENT && city.GetHappiness() >= CITY_BUILDING_MAX_HAPPINESS;
}

bool CAMPAIGN_SetPromotedPhilosophy(CCastle& city, int32_t nPhilosophy)
{
    if (nPhilosophy < 0 || nPhilosophy >= PHILOSOPHY_COUNT)
        return false;
    city.m_nPromotedPhilosophy = nPhilosophy;
    return true;
}

void CASTLE_PickLeadingPhilosophies(const CCastle& city, int32_t* anOut, int nCount)
{
    // Capping the count at PHILOSOPHY_COUNT guarantees that each place still finds an unpicked
    // index, so best is valid when it is used below. The caller's array needs room for the capped
    // count only.
    nCount = std::clamp(nCount, 0, static_cast<int>(PHILOSOPHY_COUNT));
    bool abPicked[PHILOSOPHY_COUNT] = {};
    for (int place = 0; place < nCount; ++place)
    {
        int best = -1;
        // Starting below 0 lets a share of exactly 0 be picked. Shares 0.2, 0.5, 0.5 followed by
        // zeros rank as 1, 2, 0, 3 and so on.
        double dBest = -1.0;
        for (int i = 0; i < PHILOSOPHY_COUNT; ++i)
            if (!abPicked[i] && city.m_adPhilosophyShares[i] > dBest)
            {
                best = i;
                dBest = city.m_adPhilosophyShares[i];
            }
        // Only NaN shares left (or shares below -1): the lowest index not yet picked.
        if (best < 0)
            for (int i = 0; i < PHILOSOPHY_COUNT && best < 0; ++i)
                if (!abPicked[i])
                    best = i;
        abPicked[best] = true;
        anOut[place] = best;
    }
}
