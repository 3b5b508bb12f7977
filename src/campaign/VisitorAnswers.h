// The player's answer to a visitor at his court (not a merchant; the disguised assassin is
// CCampaignEvents::ResolveAssassinationAttempt) as a model function: it takes the visitor and the
// answer and returns a result code; its draws and writes happen inside it. The world map's closing
// visitor dialog (worldmap/WrldDialogRouter) calls it and only shows what follows (the visitor's
// reaction, the ruler's rebirth or death).
//
// A program without a screen runs it so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams()):
//   SVisitorAnswer answer = CAMPAIGN_AnswerVisitor(campaign, visitorId, true);
//   if (answer.nResult == VISITOR_ALCHEMIST_RULER_DIED) ...   // the campaign ends for the player
#pragma once

#include <cstdint>

class CCampaignData;
class CCastle;
class CPerson;

// Visitor kinds (CPerson::m_nPhilosophyFlag) the answers tell apart.
constexpr int32_t VISITOR_KIND_ALCHEMIST = 64;
constexpr int32_t VISITOR_KIND_CORRUPTOR = 512;
// The gold an alchemist asks of the capital; he is presented only when the capital holds it.
constexpr int32_t VISITOR_ALCHEMIST_PRICE = 1999;
// A ruler made younger is never made younger than this, and an alchemist comes only to an older one.
constexpr int32_t VISITOR_ALCHEMIST_MIN_AGE = 15;

// What an answer to a visitor did.
enum EVisitorAnswerResult : int32_t
{
    VISITOR_NO_VISITOR = -1,             // the visitor does not exist or is dead: nothing (logged)
    VISITOR_RECEIVED_AS_GUEST = 0,       // his job became the royal family's guest; sent to his capital
    VISITOR_TURNED_AWAY = 1,             // sent away; he stays where he is
    VISITOR_TURNED_AWAY_FURIOUS = 2,     // sent away; he left the campaign (died, cause 0)
    VISITOR_ALCHEMIST_RULER_YOUNGER = 3, // the capital paid; the ruler is nYears younger; the alchemist left
    VISITOR_ALCHEMIST_RULER_DIED = 4,    // the capital paid; the ruler died (cause 2); the alchemist left
    VISITOR_ALCHEMIST_UNPAID = 5         // no ruler, no capital or less gold than the price: nothing (logged)
};

struct SVisitorAnswer
{
    int32_t nResult = VISITOR_NO_VISITOR; // an EVisitorAnswerResult
    int32_t nYears = 0;                   // VISITOR_ALCHEMIST_RULER_YOUNGER: by how many years
};

// The player's answer to the visitor (received: bReceive).
// Received, an alchemist (kind 64): the capital of the player's nation pays VISITOR_ALCHEMIST_PRICE;
// a draw 1..100 above 20 makes the ruler younger by a draw of 5..10 years, but not below age 15 (his
// birth year moves by that much); otherwise the ruler dies (cause 2). Either way the alchemist leaves
// the campaign (dies, cause 0).
// Received, any other visitor: he becomes a guest of the royal family (CAMPAIGN_ReceiveVisitorAtCourt).
// Sent away: a coin toss; on 1 he is furious and leaves the campaign (dies, cause 0).
// Every draw is a counted draw of stream 0. A corruptor's reception is the map's spouse corruption,
// not this function's.
SVisitorAnswer CAMPAIGN_AnswerVisitor(CCampaignData& campaign, int32_t nVisitorId, bool bReceive);

// The visitor becomes a guest of the royal family (job 8), marked changed, and is sent from his base
// city to the capital (a computer nation's visitors are received so each turn, the player's by his
// answer). False when he was not sent: no capital, no base city, or the capital is his base already.
bool CAMPAIGN_ReceiveVisitorAtCourt(CPerson& visitor, CCastle* pCapital);
