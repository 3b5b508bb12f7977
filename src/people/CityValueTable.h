// CCityValueTable: the overall value of cities (CCastle::GetOverallValue: culture points, strength and
// wealth), each found once for a stretch in which none of them can change. The joining step asks every
// nation whether it joins every other (CNation::DecidesToJoinNation), and each answer weighs the whole
// campaign's cities and the stronger nation's; the decisions only read (their one draw does not reach a
// city), so the values stay as they were while the step decides, and the table answers the sums from
// the values found the first time. Whoever holds a table must not let the cities change while it does.
//
// GetOverallValue writes the city's income per head (the same value each time while nothing changes):
// a city is valued at the latest when a sum it belongs to is first asked, as the literal walk would.
//
// The sums are kept too, by list and by nation: the joining step asks for the whole campaign's sum in each
// of its nations × nations decisions, which walked every city each time. A list or a nation's cities
// that changed while the table lives would be answered from the old sum: the same rule as above.
//
// Determinism: the values and sums are looked up, never walked; every sum walks its list in order the
// first time.
#pragma once

#include <cstdint>
#include <unordered_map>

class CCastle;
class CCastleList;
class CNation;

class CCityValueTable
{
public:
    // The sum over every city of the list (a city listed twice counts twice; null entries none).
    int64_t GetSum(const CCastleList& cities);
    // The sum over the nation's own cities.
    int64_t GetSum(const CNation& nation);

private:
    int32_t ValueOf(CCastle& city);

    std::unordered_map<const CCastle*, int32_t> m_values; // looked up, never walked
    std::unordered_map<const CCastleList*, int64_t> m_sums;    // looked up, never walked
    std::unordered_map<const CNation*, int64_t> m_nationSums; // the same
};
