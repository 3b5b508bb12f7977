/*
 * Gathers what the palace shows of a nation and turns nation names into display text.
 * PALACE_NationSummary adds up the figures of the nation's cities in one pass, then calls
 * PALACE_StrongestWithRelation once for partners and once for enemies. The name functions work
 * separately, on a look-up file and a list such as those partners or enemies.
 */
#include "palace/NationSummary.h"

#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "city/CityFigures.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/UnitTypes.h"
#include "shell/GameHelpers.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>

std::vector<CNation*> PALACE_StrongestWithRelation(const CNationList& all, const CNation& nation, int32_t nMask,
                                                   int nMax, bool* pMore)
{
    CNationList related;
    all.GetNationsWithRelation(related, &nation, nMask);
    // Sorting must come before the cut below, or the first nMax would not be the strongest.
    related.SortByStrength();
    std::vector<CNation*> out;
    for (CNation* other : related)
        if (other && other != &nation && static_cast<int>(out.size()) < nMax)
            out.push_back(other);
    // With five related nations and nMax 3, three are returned and this is true.
    if (pMore)
        *pMore = related.GetCount() > static_cast<int>(out.size());
    return out;
}

SPalaceNationSummary PALACE_NationSummary(const CNationList& all, const CCastleList& cities, const CNation& nation,
                                          const CNation* pViewer)
{
    SPalaceNationSummary s;
    s.soldiers = nation.GetTotalWorldArmySoldiers();
    CCastleList own;
    cities.CollectNationCastles(nation.GetId(), own);
    // The sums are 64-bit so that adding many cities cannot overflow before the clamp below.
    int64_t weighted = 0, strength = 0, economy = 0;
    for (CCastle* city : own)
    {
        if (!city)
            continue;
        strength += CITY_MilitaryStrength(*city);
        economy += CITY_Wealth(*city);
        ++s.cities;
        s.population += city->GetPopulation();
        // The cast widens the product before it is formed; in 32 bits a large population could
        // overflow it.
        weighted += static_cast<int64_t>(city->GetHappiness()) * city->GetPopulation();
    }
    s.strength = static_cast<int32_t>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
    s.economy = static_cast<int32_t>(std::clamp<int64_t>(economy, INT32_MIN, INT32_MAX));
    // Cities of 1000 people at 80 and 3000 at 40 give 200000 / 4000 = 50; fractions are dropped.
    // The test also keeps an empty nation from dividing by zero.
    s.happiness = s.population > 0 && weighted > 0 ? static_cast<int32_t>(weighted / s.population) : 0;
    // Friendliness is read from the viewer's side, toward the nation.
    s.friendliness = pViewer ? pViewer->GetFriendliness(&nation) : 50;
    s.partners = PALACE_StrongestWithRelation(all, nation, PALACE_RELATION_MILITARY_TREATY, PALACE_STRONGEST_SHOWN,
                                              &s.morePartners);
    s.enemies = PALACE_StrongestWithRelation(all, nation, PALACE_RELATION_WAR, PALACE_STRONGEST_SHOWN, &s.moreEnemies);
    return s;
}

std::u16string PALACE_NationName(const CBglLookupFile& names, const CNation& nation)
{
    std::u16string name = GAME_GetNationText(names, nation.GetName());
    if (!UI_IsUnknownText(name))
        return name;
    const std::string stored = nation.GetName() ? nation.GetName() : "";
    // Each stored byte becomes one UTF-16 unit, with no decoding; a null name gives an empty text.
    return std::u16string(stored.begin(), stored.end());
}

std::u16string PALACE_NationNameLines(const CBglLookupFile& names, const std::vector<CNation*>& nations,
                                      size_t nMaxChars, bool bMore)
{
    std::u16string out;
    for (const CNation* nation : nations)
    {
        if (!nation)
            continue;
        const std::u16string name = PALACE_NationName(names, *nation);
        // The line break is added after the cut, so it does not count toward nMaxChars.
        out += CPerson::CutShortName(name, nMaxChars);
        out += u'\n';
    }
    if (bMore)
        out += u"...\n";
    return out;
}
