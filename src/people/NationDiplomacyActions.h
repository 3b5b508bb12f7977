// The diplomatic acts between two nations as model functions: peace (plain or for a price), war, and the
// signing and breaking of the three treaties. The player's treaties dialog, the world map's answer to a
// computer nation's offer, the computer nations' foreign policy and the campaign runner's fixed answers
// all act through these, so that one act is the same writes and the same draws whoever asks for it.
// Each takes its nations (and the envoy, null for none) and returns what happened; its draws (counted
// draws of stream 0 in the current random set) and its writes happen inside it.
//
// A program without a screen runs them so, with the campaign's random set current
// (CRandomScope of CCampaignSession::GetStreams() or the runner's):
//   const int32_t price = other.GetPeacePrice(&player);
//   if (NATION_NamesPeacePrice(other, player, envoy))                 // one draw 1..100
//       NATION_MakePeaceForPrice(other, player, envoy, 1.0, price);   // one draw (always made at 1.0)
//   else
//       NATION_MakePeaceForPrice(other, player, envoy, -1.0, price);  // the nation's own roll
//   const bool reacted = NATION_DeclareWar(player, other);            // no draw
//   NATION_SignTreaty(other, player, NATION_PROPOSAL_TRADE, -1.0, envoy); // one draw
//   NATION_BreakTreaty(player, other, NATION_PROPOSAL_TRADE);        // no draw
//   if (other.DecidesAgainstRoyalNegotiator(&player, envoy)) ...     // one draw
#pragma once

#include <cstdint>

class CNation;
class CPerson;

// The least gold a nation asks for peace (CNation::GetPeacePrice).
constexpr int32_t NATION_MIN_PEACE_PRICE = 3000;

// What a peace for a price did.
struct SPeaceDeal
{
    bool bMade = false;     // the granting nation made peace
    int32_t nPrice = 0;     // the price asked
    int32_t nPaid = 0;      // taken from the asking nation's capital (the price when made, else 0)
    int32_t nGoldAfter = 0; // the capital's gold after it (0 without a capital)
};

// The granting nation makes peace with the asking one (granter.MakePeace (asker, envoy, chance); a
// negative chance is computed by the granter, 1.0 always makes it; one draw 1..100 and, when the asker
// still holds the war, the asker's own peace at 1.0, one more draw). On success neither nation holds
// the other in its war set. True when made. Nothing (no draw) for a nation with itself.
bool NATION_MakePeace(CNation& granter, CNation& asker, CPerson* pEnvoy, double dChance);

// Whether the granting nation names its price before a peace the asker proposes: one draw r of 1..100,
// true when r <= trunc (2 x granter's acceptance chance of a peace (kind 4) through the envoy x 100).
bool NATION_NamesPeacePrice(CNation& granter, const CNation& asker, const CPerson* pEnvoy);

// Peace for a price: NATION_MakePeace, and on success the price is taken from the gold of the asking
// nation's capital - whatever that leaves, below zero too (a treasury may be negative; it saturates at
// the int32 range). Without a capital nothing is paid (logged).
SPeaceDeal NATION_MakePeaceForPrice(CNation& granter, CNation& asker, CPerson* pEnvoy, double dChance,
                                    int32_t nPrice);

// The declaring nation declares war on the target (CNation::DeclareWar: the war both ways, the treaties
// between them broken, allies drawn in). True when third nations changed their friendliness toward it
// (a broken word). No draw.
bool NATION_DeclareWar(CNation& declarer, CNation& target);

// The receiving nation answers the offering nation's proposal of a treaty of the kind
// (NATION_PROPOSAL_MILITARY, _POLITICAL, _TRADE): CNation::Offer...Treaty (offerer, chance, envoy), a
// negative chance computed by the receiver; one draw 1..100. True when signed (both ways). False
// without a draw for any other kind.
bool NATION_SignTreaty(CNation& receiver, CNation& offerer, int32_t nKind, double dChance, CPerson* pEnvoy);

// The breaking nation breaks its treaty of the kind with the other (CNation::Break...Treaty with the
// other nations' reaction: the treaty gone both ways, friendliness lowered), then neither nation keeps
// a record of a broken treaty of that kind with the other. False (nothing changes) when there was no
// such treaty or the kind is not a treaty's. No draw.
bool NATION_BreakTreaty(CNation& breaker, CNation& other, int32_t nKind);

// Whether the nation holds a treaty of the kind with the other (false for any other kind).
bool NATION_HasTreaty(const CNation& nation, const CNation& other, int32_t nKind);
