// The two unit-type tables of the battle world that the campaign reads: the weight of one soldier of
// each unit type and the factor a civilisation gives its strongest unit types.
//
// Unit types: 0 light infantry, 1 heavy infantry, 2 cavalry, 3 horse archers, 4 archers, 5 chariots,
// 6 elephants, 7 catapults, 8 ships. Civilisations 1 Rome .. 8 Gaul; any other value is none.
#pragma once

enum EUnitType
{
    UNITTYPE_NONE = -1,
    UNITTYPE_LIGHT_INFANTRY = 0,
    UNITTYPE_HEAVY_INFANTRY = 1,
    UNITTYPE_CAVALRY = 2,
    UNITTYPE_HORSE_ARCHERS = 3,
    UNITTYPE_ARCHERS = 4,
    UNITTYPE_CHARIOTS = 5,
    UNITTYPE_ELEPHANTS = 6,
    UNITTYPE_CATAPULTS = 7,
    UNITTYPE_SHIPS = 8,
    UNITTYPE_COUNT = 9,
};

// Weight of one soldier: light infantry 1, heavy infantry 1.5, cavalry 4, archers 1, elephants 60,
// ships 200; horse archers, chariots, catapults and any other value 1.
float UNITS_GetUnitTypeWeight(int nUnitType);

// 2 for Rome's heavy infantry, Persia's cavalry and India's archers; 3 for Mongolia's cavalry and
// horse archers; 1 for every other pair, out-of-range values included.
float UNITS_GetCivUnitFactor(int nUnitType, int nCivilization);
