// CCampaignSession: one campaign in play and what plays it, held together: the campaign, its random set,
// the armies' routes, its world events object and how far its preparation has gone. The world map mode
// (CDDModeWrld) and the headless campaign runner (CCampaignRunner) each hold one, and both prepare a
// campaign in this one order, each step once per campaign taken:
//   1. Take: the campaign (owned from now on) with a copy of the random set that is current, the one it
//      was made or read with; then its geography (CCampaignData::PrepareWorld, its cost tables kept in
//      the game folder), unless it comes back with it (from a battle or the campaign's end: bPrepareWorld
//      false) or the map data's set-up follows at once and replaces it (SetWorldFromMapData).
//   2. SetUpMapData: the map data (SetUpWorldMapData: grids, highway graphs, cost tables, map points,
//      from the game folder's caches). Optional: a campaign without it answers its world queries
//      neutrally. The world map runs it for a new or loaded campaign; the runner's command line with
//      --map-data or any world step.
//   3. PrepareArmies: every army's reach and supply path and every city's share along them
//      (CWorldArmyRoutes::PrepareArmies), before the first turn in which armies walk.
//   4. LoadEventDatabase: the game folder's world events replace the campaign's own
//      (CCampaignEvents::LoadEventDatabase), before the first turn with the events step.
// PrepareForTurns(steps) runs those of steps 3 and 4 that turns with these world steps need and that have
// not run yet; the runner calls it before every turn, the world map runs both when it starts.
//
// Every draw of the campaign comes from the session's set: the holder opens a CRandomScope of
// GetStreams() around each call that may draw (loading, a turn, a player action, a closing dialog).
// Preparing draws nothing.
//
// A program without a screen plays a campaign so:
//   CCampaignSession session;
//   { CRandomScope scope(session.GetStreams()); WLIB_SeedRandom(0, seed);
//     read or build the campaign; session.Take(std::move(campaign)); }
//   session.SetUpMapData(gameFolder, {}, &error);          // when the turns need the map
//   session.MakeEvents(eventFront);                        // the answers to the world events
//   per turn: session.PrepareForTurns(steps);
//             CRandomScope scope(session.GetStreams());
//             CCampaignTurn turn(*session.GetCampaign(), turnFront);
//             turn.SetWorldSteps(steps); turn.SetEvents(session.GetEvents()); turn.Run(nMonths, error);
#pragma once

#include "base/RandomStreams.h"
#include "campaign/WorldMapData.h"

#include <cstdint>
#include <memory>
#include <string>

class CCampaignData;
class CCampaignEvents;
class CWorldArmyRoutes;
class ICampaignEventFront;

class CCampaignSession
{
public:
    CCampaignSession();
    ~CCampaignSession();
    CCampaignSession(const CCampaignSession&) = delete;
    CCampaignSession& operator=(const CCampaignSession&) = delete;

    // ---- 1. the campaign ----
    // Takes the campaign (owned from now on; null: none) and copies the current random set into the
    // session's, live while a campaign is held (a counted draw from the default set is then a fault);
    // unless told otherwise, prepares its world. The campaign held before is deleted with its routes and
    // events object (its listener is the holder's to clear first).
    void Take(std::unique_ptr<CCampaignData> pCampaign, bool bPrepareWorld = true);
    // Gives the campaign up (to a battle, to the campaign's end): the caller owns it and the session holds
    // none. Its routes and events object are no longer handed out; they go with the next Take or Clear
    // (a turn still running when an engagement hands the campaign over finishes its step on them).
    CCampaignData* Release();
    // Deletes the campaign held, with its routes and events object.
    void Clear();
    CCampaignData* GetCampaign() const { return m_pCampaign.get(); }

    // The session's random set: every draw of its campaign comes from it (a CRandomScope around each
    // call that may draw).
    CRandomStreams& GetStreams() { return m_Streams; }
    const CRandomStreams& GetStreams() const { return m_Streams; }

    // ---- 2. the map data ----
    // SetUpWorldMapData on the campaign held; false, with the reason, without a campaign or when the set-up
    // failed. Runs again when asked again (a game folder's caches may have changed).
    bool SetUpMapData(const std::string& strGameFolder, const WorldMapProgress& progress,
                      std::string* pError);
    bool HasMapData() const { return m_bMapData; }
    // For a holder that sets the map data up right after taking each campaign (the runner's command line
    // with --map-data): Take then leaves the campaign's own floods out, since the map data's cost tables
    // replace them. Should the set-up fail, or a turn be prepared without it (PrepareForTurns), the world
    // is prepared then. Off by default.
    void SetWorldFromMapData(bool bOn) { m_bWorldFromMapData = bOn; }
    bool IsWorldPending() const { return m_bWorldPending; }

    // ---- 3. the armies ----
    // The armies' routes of the campaign held (made on first need; null without a campaign).
    CWorldArmyRoutes* GetRoutes();
    // Every army's reach and supply path, every city's share along them; once per campaign.
    void PrepareArmies();
    bool AreArmiesPrepared() const { return m_bArmiesPrepared; }

    // ---- 4. the world events ----
    // The game folder's event database into the campaign's, once per campaign; false when it could not be
    // read (the campaign then plays without world events, logged) or without a campaign.
    bool LoadEventDatabase();
    bool IsEventDatabaseLoaded() const { return m_bEventDBLoaded; }
    // Why the campaign plays without the game folder's world events (the database could not be opened
    // or is damaged); empty when it was read or not yet loaded.
    const std::string& GetEventDatabaseProblem() const { return m_strEventDBProblem; }
    // The campaign's world events object, made with the front that answers its dialogs (not owned; it
    // must outlive the object or a later MakeEvents/DropEvents). A second call makes a new one.
    CCampaignEvents* MakeEvents(ICampaignEventFront& front);
    // The events object goes (its front is going).
    void DropEvents();
    CCampaignEvents* GetEvents() const { return m_pCampaign ? m_pEvents.get() : nullptr; }

    // Steps 3 and 4 as turns with the world steps (bit n: CCampaignTurn::EWorldStep n) need them: the
    // armies when they walk (the route step), the event database with the events step.
    void PrepareForTurns(uint32_t dwWorldSteps);

private:
    void PrepareWorldIfPending();

    CRandomStreams m_Streams;
    CLiveRandomSet m_LiveStreams{false}; // live while a campaign is held
    // Destroyed in reverse order: the events object and the routes before the campaign they work on.
    std::unique_ptr<CCampaignData> m_pCampaign;
    std::unique_ptr<CWorldArmyRoutes> m_pRoutes;
    std::unique_ptr<CCampaignEvents> m_pEvents;
    bool m_bMapData = false;
    bool m_bWorldFromMapData = false; // SetWorldFromMapData
    bool m_bWorldPending = false;     // taken without its world, the map data's set-up to come
    bool m_bArmiesPrepared = false;
    bool m_bEventDBLoaded = false;
    std::string m_strEventDBProblem; // GetEventDatabaseProblem
};
