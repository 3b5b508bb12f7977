// What the palace shows of a nation beside another: its figures and its strongest military-treaty
// partners and enemies, gathered once through read-only functions (nothing here writes the campaign or
// draws). The treaty offer's two nation blocks and the diplomacy page's summary read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBglLookupFile;
class CCastleList;
class CNation;
class CNationList;

// The relation flags the partners and the enemies are looked up by (CNation::GetRelationFlag).
constexpr int32_t PALACE_RELATION_MILITARY_TREATY = 16;
constexpr int32_t PALACE_RELATION_WAR = 1;
// How many partners or enemies a summary names.
constexpr int PALACE_STRONGEST_SHOWN = 3;

// The nations of `all` whose relation to the nation has a bit of the mask, strongest first
// (CNationList::SortByStrength), at most `nMax`; `pMore` tells whether more were found.
std::vector<CNation*> PALACE_StrongestWithRelation(const CNationList& all, const CNation& nation, int32_t nMask,
                                                   int nMax, bool* pMore = nullptr);

struct SPalaceNationSummary
{
    // The figures the other screens show for the same facts, read from the campaign as it stands: the
    // sum of the city screens' strengths (CITY_MilitaryStrength), the sum of the cities' wealth
    // (CITY_Wealth) and the soldiers of the nation's world armies, as its national information page
    // counts them (CNation::GetTotalWorldArmySoldiers).
    int32_t strength = 0;
    int32_t economy = 0;
    int32_t soldiers = 0;
    int32_t cities = 0;      // the cities the list gives the nation
    int64_t population = 0;  // their total population
    int32_t happiness = 0;   // their happiness weighted by population (0 when either sum is 0)
    int32_t friendliness = 0; // of the viewing nation toward this one (50 without a viewer)
    std::vector<CNation*> partners; // the strongest military-treaty partners, at most three
    std::vector<CNation*> enemies;  // the strongest enemies at war with it, at most three
    bool morePartners = false;
    bool moreEnemies = false;
};

// The summary of the nation among `all`, its cities from `cities`, seen by `pViewer` (may be null).
SPalaceNationSummary PALACE_NationSummary(const CNationList& all, const CCastleList& cities, const CNation& nation,
                                          const CNation* pViewer);

// The nation's name as the look-up file gives it; its stored name when the file knows none.
std::u16string PALACE_NationName(const CBglLookupFile& names, const CNation& nation);
// The names one a line, each shortened to `nMaxChars` (CPerson::CutShortName), followed by "..." on a line of its
// own when `bMore`.
std::u16string PALACE_NationNameLines(const CBglLookupFile& names, const std::vector<CNation*>& nations,
                                      size_t nMaxChars, bool bMore);
