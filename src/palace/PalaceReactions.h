// The palace's reactions to its closing children, as one table keyed by (dialog type, tag) (the kit's
// dialog router, ui/DialogRouter.h; tag 0 never matches): the confirmations of appointments, transfers
// and the visitors' services, the notices (a rebel nation's closes the palace; the new ruler's follows an
// assassination), the option lists (targets, the post of a dropped person, a city's control mode), the
// philosophy choice, the person card, the rebellion's picture notice, the amount selections (gold, tax
// rate, tax collection) and the treaties dialog. What changes the campaign is the model's
// (campaign/PostAppointments.h, campaign/CourtServices.h); the rows turn its results into notices and
// sprites.
#pragma once

#include "ui/DialogRouter.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCastle;
class CPalace;
class CPerson;

namespace PalaceReactionTags
{
constexpr int THIEF = 20486;
constexpr int BEAUTY_GOVERNOR_FIRST = 20544, BEAUTY_GOVERNOR_LAST = 20546;
constexpr int TAX_COLLECTOR = 20553;
constexpr int PHILOSOPHER = 21422;
constexpr int ARMY_PRIME_MINISTER_A = 21035, ARMY_PRIME_MINISTER_B = 21036;
constexpr int MOVE_ALL = 21166;
constexpr int GOLD_BUTTON_A = 20682, GOLD_BUTTON_B = 20683;
constexpr int ASSASSIN_TARGET_A = 20494, ASSASSIN_TARGET_B = 21684;
constexpr int BEAUTY_TARGET = 20541;
constexpr int NOTHING_OPTIONS = 20522;
constexpr int DROPPED_POST = 21129;
constexpr int DROPPED_OTHER = 21142;
constexpr int CONTROL_MODE = 21217;
constexpr int VISITOR_OPTIONS = 20579;
constexpr int GOLD_FOR_CITY = 20681;
constexpr int TAX_RATE = 21187;
constexpr int TAX_COLLECTION = 21673;
// Notices and texts the reactions show.
constexpr int MOVED_ALL_DONE = 21688;
constexpr int ALREADY_HOLDS_POST = 21143;
constexpr int NOT_ENOUGH_GOLD = 19983;
constexpr int COLLECTOR_CAUGHT = 21672, COLLECTOR_DONE = 20554;
constexpr int NEGOTIATOR_LOST = 20571;
constexpr int NEW_RULER = 20520, NEW_RULER_NOT_ACTIVE = 20540;
constexpr int THIEF_ESCAPED = 20488, THIEF_CAUGHT = 20487;
constexpr int BEAUTY_FAILED = 20543;
constexpr int NO_GOLD_TO_COLLECT = 21671;
} // namespace PalaceReactionTags

// The visitors' drag sprites: the visitor's person id plus the service's base.
namespace PalaceVisitorBases
{
constexpr int THIEF = 467189, ASSASSIN = 517190, BEAUTY = 567191, NEGOTIATOR = 617192, TAX_COLLECTOR = 667193,
              PHILOSOPHER = 717194;
} // namespace PalaceVisitorBases

// The assassin's targets in a city, in the order his choice numbers them: the governor; the ruler (of a
// capital of a nation other than the player's, flagged true); then, in a capital, the prime minister,
// the economy, military and culture ministers and the bodyguard, as far as they are held.
std::vector<std::pair<CPerson*, bool>> PALACE_AssassinTargets(int32_t nPlayerNationId, CCastle& city);

// Fills the router with every reaction of the palace.
void PALACE_AddReactions(CPalace& palace, CUiDialogRouter& router);
