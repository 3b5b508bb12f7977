// The person card's actions on the campaign. The player's dismissal of a person, as one action of the
// model: the player's ruler's marriage to him is undone and the ruler's pending spouse request cleared,
// then the owner nation of his base city lets him go (CNation::FirePerson). The computer's own
// dismissals call FirePerson directly and keep what they do.
#pragma once

#include <cstdint>

class CPerson;

// -1 when he cannot be dismissed (no person, no base city with an owner, not eligible for a post:
// nothing changed), 0 dismissed (the pointer is nulled when he left the campaign), 1 he rebels instead.
int32_t CAMPAIGN_DismissPerson(CPerson*& pPerson, CPerson* pPlayerRuler);

// The ruler's request for a spouse, from his card: his request is pending until the court answers it.
// Nothing for a person who is not a ruler or who is married or has a request pending.
void CAMPAIGN_RequestSpouse(CPerson& ruler);
