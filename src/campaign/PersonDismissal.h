// The player's dismissal of a person from his card, as one action of the model: the player's ruler's
// marriage to him is undone and the ruler's pending spouse request cleared, then the owner nation of
// his base city lets him go (CNation::FirePerson). The computer's own dismissals call FirePerson
// directly and keep what they do.
#pragma once

#include <cstdint>

class CPerson;

// -1 when he cannot be dismissed (no person, no base city with an owner, not eligible for a post:
// nothing changed), 0 dismissed (the pointer is nulled when he left the campaign), 1 he rebels instead.
int32_t CAMPAIGN_DismissPerson(CPerson*& pPerson, CPerson* pPlayerRuler);
