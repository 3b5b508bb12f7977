// How the city screens turn the model's figures into the numbers they show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCastle;
class CWorldArmy;

// round(100 x value).
int32_t CITY_Percent(double dValue);
// round(100 x (philosophy factor of the aspect - 1)): negative when the philosophy lowers it.
int32_t CITY_PhilosophyBonus(const CCastle& city, int nAspect);
// The city's military strength over the default skill factor, rounded in single precision.
int32_t CITY_MilitaryStrength(CCastle& city);
// The city's wealth as CCastle::GetWealth counts it (0.07 x economy efficiency x population + half the
// treasury, truncated), without storing the income per head: a screen changes nothing.
int32_t CITY_Wealth(const CCastle& city);
// Soldiers on duty: the unit count of the world armies based at the city.
int32_t CITY_UnitsOnDuty(const CCastle& city);
// The world armies based at the city of a kind (-1: all, 0: land armies, 1: fleets), in list order.
std::vector<CWorldArmy*> CITY_ArmiesOfKind(const CCastle& city, int32_t nKind);
// " " and the city's control: by the crown (delegated when its automatic bit is set) or by its governor.
std::u16string CITY_ControlText(const CCastle& city);
// " " and the policy of a delegated city by its focus bits (economy before military before culture,
// else balanced); "not applicable" for every other city.
std::u16string CITY_PolicyText(const CCastle& city);
