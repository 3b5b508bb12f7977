/*
 * Keeps city values at two levels: a sum is looked up by the address of its list or nation, and on
 * a miss it is added up from per-city values, which both kinds of sum share.
 */
#include "people/CityValueTable.h"

#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"

int32_t CCityValueTable::ValueOf(CCastle& city)
{
    const auto it = m_values.find(&city);
    if (it != m_values.end())
        return it->second;
    const int32_t n = city.GetOverallValue();
    m_values.emplace(&city, n);
    return n;
}

int64_t CCityValueTable::GetSum(const CCastleList& cities)
{
    const auto it = m_sums.find(&cities);
    if (it != m_sums.end())
        return it->second;
    // Added in 64 bits, since a total of many 32-bit values could overflow 32.
    int64_t n = 0;
    for (CCastle* p : cities)
        if (p)
            n += ValueOf(*p);
    m_sums.emplace(&cities, n);
    return n;
}

int64_t CCityValueTable::GetSum(const CNation& nation)
{
    const auto it = m_nationSums.find(&nation);
    if (it != m_nationSums.end())
        return it->second;
    int64_t n = 0;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            n += ValueOf(*e.pObject);
    m_nationSums.emplace(&nation, n);
    return n;
}
