// The texts of the palace's person actions: the question by what the person thinks of the move, the
// notice of a refusal by the post the refusing person held, and the tags the questions carry (their
// answers repeat the action with the stored values: palace/PalaceReactions.cpp).
#pragma once

#include "campaign/PostAppointments.h"

#include <cstdint>

namespace PalaceActionTags
{
constexpr int GOVERNOR_QUESTION = 21893;
constexpr int TRANSFER_QUESTION = 21895;
constexpr int PRIME_MINISTER_QUESTION = 21896;
constexpr int BODYGUARD_QUESTION = 21897;
constexpr int MINISTER_QUESTION = 21898;
// The success notices.
constexpr int GOVERNOR_DONE = 20943, PRIME_MINISTER_DONE = 21034, MINISTER_DONE = 21159;
constexpr int TRANSFERRED = 21160;
// The assassination notices.
constexpr int KILLED_RULER = 20519, KILLED = 20493, CAUGHT = 20945, FLED = 20947, FAILED = 20996;
} // namespace PalaceActionTags

// The question before a move the person resents or objects to: an objection by whether the city is
// larger than his base city and whether the move demotes him (the governor's wording or the court's);
// a demotion alone by his current post (the first of governor, prime minister, economy, military,
// culture minister, bodyguard). A demotion of a person holding none of the six posts (the model never
// reports one) takes the governor's text, logged.
int PALACE_AppointmentQuestionText(bool bGovernorPost, const SPostConcern& concern, int32_t nPersonJob);
// The transfer's question: the objection's text, else the demotion's by his post.
int PALACE_TransferQuestionText(const SPostConcern& concern, int32_t nPersonJob);
// The notice of a refusal that founded a rebel nation, by the post he held (a job flag of the six; 0:
// the governor's, logged).
int PALACE_RefusalNoticeText(int32_t nPost);
// Whether a notice of the tag reports such a refusal (the palace closes when it is read).
bool PALACE_IsRefusalNotice(int nTag);
