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
    int64_t n = 0;
    for (CCastle* p : cities)
        if (p)
            n += ValueOf(*p);
    return n;
}

int64_t CCityValueTable::GetSum(const CNation& nation)
{
    int64_t n = 0;
    for (const auto& e : nation.GetOwnCities())
        if (e.pObject)
            n += ValueOf(*e.pObject);
    return n;
}
