// Carrying a campaign on with a child of the player's last ruler: who may succeed him, the family a
// successor brings (decided when the choice is offered, made when he takes the throne), and the
// installation itself.
//
// Every draw is a counted draw of stream 0, one per statement, in this order for one succession:
//   CAMPAIGN_DecideSuccessorFamily for each candidate, in candidate order (one marriage draw, then one
//   Gaussian draw for the children of a married candidate of 18 or more);
//   on the choice: the spouse's home city (one draw per city tried), the spouse's age (Gaussian), the
//   random person of the spouse, then per child: its age and its random person.
// The campaign-end mode (shell/DDModeCmpgnEnd) calls these; a program without a screen can do the same.
#pragma once

#include <cstdint>

class CCampaignData;
class CPerson;
class CPersonList;

// The most candidates offered (the most popular are kept) and the youngest age a candidate may have.
constexpr int CAMPAIGN_SUCCESSOR_CANDIDATES = 5;
constexpr int CAMPAIGN_SUCCESSOR_MIN_AGE = 15;
// The job of the new ruler.
constexpr int32_t CAMPAIGN_SUCCESSOR_JOB = 16;

// The ruler's living children (CPerson::IsChildOf, alive) among the campaign's persons, in list order;
// those of 15 or more in the player's nation are appended to `candidates`, which is then sorted by
// popularity (lowest first) and cut from the front to the five most popular. Returns whether the ruler
// has a living child at all (in any nation, of any age). A null ruler has none.
bool CAMPAIGN_GatherSuccessorCandidates(CCampaignData& campaign, const CPerson* pRuler,
                                        CPersonList& candidates);

// Whether the candidate will marry (a draw 0..100 at most 5 x (age - 15)) and how many children the
// couple will have: none unless married and 18 or older; else a Gaussian draw around 0 (18..22),
// 1 (23..25), 2 (26..35) or 3 (over 35), sigma 2, held to 0..5 and rounded.
void CAMPAIGN_DecideSuccessorFamily(const CPerson& person, bool& bMarried, int& nChildren);

// The successor's spouse: a new person of the opposite sex, of the successor's nation, family (job 128),
// aged about 0.85 x the successor's age (18..40), at home in the first city of the nation (in the
// nation's list order) whose draw 1..1000 is 200 or less, else in the capital; married to the successor
// on the campaign date and sent to the successor's city when it lives elsewhere.
CPerson* CAMPAIGN_CreateSuccessorSpouse(CPerson* pSuccessor, CCampaignData* pCampaign);
// Nothing unless married; otherwise the spouse and n children of the couple.
void CAMPAIGN_CreateSuccessorFamily(CPerson* pSuccessor, bool bMarried, int nChildren,
                                    CCampaignData* pCampaign);

// Takes the player's dead ruler (the campaign's dead-ruler id) out of the campaign through the removal
// every death ends with, so that no list keeps a pointer to him, and sets the id to -1. Ids that name
// him (a child's father, a reign record) stay, as they do for anyone who died. False when the campaign
// holds no dead ruler.
bool CAMPAIGN_RemovePlayerDeadRuler(CCampaignData& campaign);

// Whether the person holds the ruler post of his nation (found by his nation id), alive or not.
bool CAMPAIGN_IsNationsRuler(CCampaignData& campaign, const CPerson& person);

// Every nation whose ruler is no longer alive but still holds the post (a campaign file may hold one:
// the read keeps him there, CCampaignData::RepairLoadedState) names his successor as his death would
// have: the death is completed (CPerson::Die with his cause of death, natural when he has none; no one
// is told, the death is no news), a spouse of the family leaves with him, the nation chooses the
// successor (CNation::ChooseSuccessor) and he leaves the campaign, unless he ruled the player's nation
// (he then becomes the player's dead ruler when none is kept yet). The player's dead ruler himself is
// left alone. Returns how many rulers were succeeded. The turn calls it first (CCampaignTurn's computer
// step), so that a dead ruler is seen only in the player's month in which the campaign was read.
int CAMPAIGN_SucceedDeadRulers(CCampaignData& campaign);

// The successor becomes the ruler of the player's nation: the present ruler (when there is one) loses
// every post and, when alive, becomes a general of the capital; the successor loses every post, goes
// to the capital when he lives elsewhere (status active), takes the ruler's job and opens his reign
// record (CNation::SetRuler). False (nothing changed) without the player's nation, its capital or a
// successor.
bool CAMPAIGN_InstallSuccessor(CCampaignData& campaign, CPerson* pSuccessor);
