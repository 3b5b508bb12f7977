/*
 * Picks the next or previous city by name. The overload for a city gathers its owner's cities; the
 * list version sorts its own copy and walks it as a ring.
 */
#include "city/CityCycling.h"

#include "campaign/Castle.h"
#include "people/Nation.h"

#include <algorithm>
#include <cstring>

int32_t CITY_FindCycledCity(std::vector<const CCastle*> cities, int32_t fromId, bool forward)
{
    // Nulls go first, because the sort and the search dereference each entry.
    std::erase(cities, nullptr);
    if (cities.size() <= 1)
        return -1;
    std::stable_sort(cities.begin(), cities.end(), [](const CCastle* a, const CCastle* b)
                     { return std::strcmp(a->GetNameText(), b->GetNameText()) < 0; });
    const auto at = std::find_if(cities.begin(), cities.end(), [fromId](const CCastle* c) { return c->GetId() == fromId; });
    if (at == cities.end())
        return -1;
    const size_t n = cities.size();
    const size_t start = static_cast<size_t>(at - cities.begin());
    for (size_t step = 1; step < n; ++step)
    {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n =
        // 4 and start = 0, one step back gives 3.
        const size_t i = forward ? (start + step) % n : (start + n - step) % n;
        const CCastle* c = cities[i];
        if (c->IsDirectControl() && !c->IsInRevolt())
            return c->GetId();
    }
    return -1;
}

int32_t CITY_FindCycledCity(const CCastle& city, bool forward)
{
    const CNation* owner = city.GetOwnerNation();
    if (!owner)
        return -1;
    std::vector<const CCastle*> cities;
    for (const auto& e : owner->GetOwnCities())
        cities.push_back(e.pObject);
    return CITY_FindCycledCity(std::move(cities), city.GetId(), forward);
}
