// The world map's side of the campaign turn (campaign/CampaignTurnParties.h). A computer nation's offer
// is put to the player in its confirmation and booked as refused until he accepts it (a declaration of
// war is carried out all the same); a nation's joining is refused. The civil rewards' page waits in the
// popup queue with the turn waiting for it (its Cancel taken unopened under autoplay or without a
// maker); a captured city's question waits in the popup queue, the turn waiting for its answer. The
// nation notices (the yearly ranking, a declaration of war, a capital moved, a nation eliminated, a new
// nation, a colour changed, a joint attack ended, broken treaties) are queued as their dialogs (none
// under autoplay); the old-age warning opens at once; a city that changed hands is redrawn. The end of
// turn runs across frames: an army that must walk becomes the map's moving army, which the timed update
// walks; each nation that acts becomes the acting nation. When the turn is over, the front shows the
// player's turn.
#pragma once

#include "campaign/CampaignTurnParties.h"
#include "worldmap/WrldNationNotices.h"

#include <cstdint>

class CDDModeWrld;
class CNation;

class CWrldTurnFront : public ICampaignTurnFront
{
public:
    explicit CWrldTurnFront(CDDModeWrld& mode) : m_mode(mode) {}

    // The offer is put to the player in its confirmation; the turn books it as refused now, and an OK
    // signs it when the dialog closes. A declaration of war is shown as its notice alone.
    bool AnswerRequest(CNation& from, CNation& player, int32_t nCode) override;
    // The player's engagements ask him and show their reports on the map.
    IEngagementFront* GetEngagementFront() override;
    bool IsAutoPlay() const override;
    void WalkArmy(CCampaignTurn& turn, CWorldArmy& army) override;
    void Progress(bool bBusy) override;
    void NationActs(CNation& nation) override;
    // The elimination of a city's owner is built before the city changes hands (CWrldNationNotices).
    void PrepareNotice(const SCampaignNotice& notice) override;
    // The nation notices wait in the popup queue; the old-age warning opens at once.
    void Notice(const SCampaignNotice& notice) override;
    int32_t AskPlayer(const SCampaignQuestion& question) override;
    void RefreshCastleSprite(CCastle& city) override;

    // A computer nation's offer (kind 1 military, 2 political, 3 trade, 4 peace, 5 war) to the
    // receiving nation: the confirmation with the envoy (the offering nation's prime minister) waits in
    // the popup queue; its closing carries out the answer. `bRefusalBooked`: the turn has already
    // booked the offer as refused. Any other kind queues nothing (false).
    bool OfferTreatyToPlayer(CNation* pFrom, CNation* pTo, int32_t nKind, bool bRefusalBooked);

    // The start of the player's turn when no end of turn ran before it (a new campaign, one loaded or
    // back in the player's turn): the model's start (campaign/PlayerTurn.h: the player's armies may act
    // again, with the refill flag their movement back; the old-age warning, not under autoplay, opens
    // when it is due), then ShowPlayerTurn; with the refill the armies that keep a route march on.
    void StartPlayerTurn(bool bRefillMovement);
    // What the map shows of the player's turn once it has started (after an end of turn, whose close
    // started it): the view goes to the centre kept, the player's nation acts, the date panel shows his
    // turn; under autoplay the turn ends again at once (until the autoplay turns, if counted, run out).
    void ShowPlayerTurn();

private:
    CDDModeWrld& m_mode;
    CWrldNationNotices m_notices;
};
