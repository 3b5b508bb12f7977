// City cycling on the city screen: the next or previous city of the owner nation, by name.
#pragma once

#include <cstdint>
#include <vector>

class CCastle;

// The cities sorted by name (bytes, unsigned; stable) are walked from `fromId` forwards or backwards,
// wrapping at the ends, to the first city under direct control and not in unrest. -1 when the list holds
// one city or fewer, when `fromId` is not in it, or when the walk comes back to it.
int32_t CITY_FindCycledCity(std::vector<const CCastle*> cities, int32_t fromId, bool forward);
// The same over the owner nation's cities of `city`.
int32_t CITY_FindCycledCity(const CCastle& city, bool forward);
