// A custom army drawn at random within a budget: the single-battle menu's custom armies and the network
// lobby's computer opponent are made by it.
//
// Generals are added while the list holds fewer than nMaxPersons: each a new person with the next id (the
// first slot x CUSTOM_ARMY_ID_STEP, then the list's highest id + 1) generated at random for the
// civilisation from the person name lists of the data folder, an officer whose superior is the army's
// first general (who has none). His unit type is drawn from random stream 0, 0..8, until it is none of 3,
// 5, 7 or 8 and the civilisation recruits it without a harbour; his soldiers are the type's division
// size, fewer while their cost exceeds the budget left (CUSTOM_FitDivision). The drawing stops after the
// general whose cost used the budget up. A civilisation outside 1..8 gets no army, and a type draw that
// finds no recruitable type within CUSTOM_ARMY_TYPE_DRAWS draws ends the army there; both are logged.
#pragma once

#include <cstdint>

class CPersonList;

constexpr int32_t CUSTOM_ARMY_ID_STEP = 50000;
constexpr int CUSTOM_ARMY_TYPE_DRAWS = 1000;

// The soldiers a division of that size gets within the budget: the size, less one while their cost
// (size x unit cost) exceeds the budget; none affordable gives one soldier for free. The cost paid in
// *pCost (when given).
int CUSTOM_FitDivision(int nDivisionSize, int nUnitCost, int nBudget, int* pCost);

// Appends the army's generals to `army` (sorted by descending id) and returns the budget left; the
// first general's id in *pLeader (when given; -1 when none was made).
int CUSTOM_GenerateArmy(CPersonList& army, int nCivilization, int nSlot, int nBudget, int nMaxPersons,
                        const char* pszDataFolder, int32_t* pLeader);
