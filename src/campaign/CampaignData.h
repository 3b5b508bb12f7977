// CCampaignData: one whole campaign, the root of the campaign model. It owns every city (castle),
// person, nation, derived city, world army and reign record of one game through its own lists and
// deletes them itself; every other list of these objects holds pointers only. It keeps the id
// counters, a map from world-grid cells to the world armies on them, and reports person and army
// events to one listener.
//
// The world grid: 8,640 x 2,505 world units in cells of 15 x 15, 576 columns x 167 rows; a cell index
// is y x 576 + x.
#pragma once

#include "base/Date.h"
#include "base/IntList.h"
#include "base/Memo.h"
#include "base/PathMapInformation.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "campaign/CampaignCaches.h"
#include "campaign/IdAllocator.h"
#include "people/CampaignRevisions.h"
#include "people/HistoryList.h"
#include "people/PortraitLists.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CArmyReachIndex;
class CCampaignEventListener;
class CCampaignWorldQueries;
class CPathFinder;
class CPersonLinks;
class CCastle;
class CCastleList;
class CFlatKeySet;
class CIntSet;
class CDerivedCastleList;
class CMyFile;
class CNation;
class CNationArmies;
class CNationList;
class CPerson;
class CPersonList;
class CWorldArmy;
class CWorldArmyList;
class CWrldEventDB;
class CWrldInfluenceMap;
class CMapSiteList;

// Four texts (candidate names of a nation founded during play; each city holds two sets as well).
struct CFourStrings
{
    CMyString m_astrText[4];
    void Clear()
    {
        for (CMyString& s : m_astrText)
            s.Assign("");
    }
};

class CCampaignData
{
public:
    static constexpr int GRID_COLUMNS = 576;
    static constexpr int GRID_ROWS = 167;
    static constexpr int NATION_NAME_SETS = 10;
    // The campaign date after a clear.
    static constexpr int32_t CLEAR_YEAR = -200;

    // Builds every member empty, clears without deletion and stores the campaign id (-1 for a
    // campaign about to be read).
    explicit CCampaignData(int32_t nCampaignId = -1);
    // Clears with deletion.
    ~CCampaignData();
    CCampaignData(const CCampaignData&) = delete;
    CCampaignData& operator=(const CCampaignData&) = delete;

    // Empties the campaign, deleting its objects when asked. An owned listener is deleted in either
    // case (dropping it without deleting would leak it), and so are the derived cities, which
    // nothing else owns or refers to; the listener becomes null and unowned. The
    // date becomes year -200 month 0, the ids -1; the object lists, the event database, the texts,
    // the name sets, the army-cell map and the freed-colour map are emptied. The hint queue, the two
    // flags, the campaign id, the path maps and the changed-persons list are left as they are.
    void Clear(bool bDeleteObjects);

    // ---- listener -------------------------------------------------------------------------------
    // A previous owned listener is deleted; then the new one (may be null) and its ownership stored.
    void SetListener(CCampaignEventListener* pListener, bool bOwned);
    // The listener; without one a do-nothing listener is created (owned) first, so never null.
    CCampaignEventListener* GetListener();
    bool IsListenerOwned() const { return m_bListenerOwned; }

    // ---- creating and deleting objects ----------------------------------------------------------
    // New person and world army ids come from the campaign's two id allocators (IdAllocator.h): the
    // largest id + 1 while the world map's id plan holds it, else the lowest free id of the plan;
    // refused (null, logged) only when every id of the plan is held. A given id is taken as given.
    //
    // A new person (full defaults) with the given id or, for -1, the highest person id + 1; when the
    // person list holds a larger id than the counter, the list's largest id + 1 whatever was asked
    // (past the plan: the lowest free id). The counter becomes the larger of itself and the id.
    // Appended to the person list. Null when no person id is free: nothing is made or changed.
    CPerson* NewPerson(int32_t nId = -1);
    // The id NewPerson(nId) would give, taken as it takes it (the counter moves on) without making a
    // person: for a person whose making fails before it starts, who would be taken out at once.
    // Refused (the counter unmoved) when no person id is free.
    SNewId TakePersonId(int32_t nId = -1);
    // A new nation with the given id or the highest nation id + 1 (the counter becomes the larger of
    // itself and the id); its military plan reset and given the campaign's lists. Appended.
    CNation* NewNation(int32_t nId = -1);
    // The id NewWorldArmy(nId) would give: the given one, or the world army list's largest id + 1
    // (past the plan: the lowest free id); refused when no army id is free.
    SNewId TakeWorldArmyId(int32_t nId = -1);
    // A new world army with that id, appended to the list but not placed on the army-cell map. Null
    // when no army id is free: nothing is made or changed.
    CWorldArmy* NewWorldArmy(int32_t nId = -1);
    // The allocators (tests narrow their ranges).
    CIdAllocator& GetPersonIds() { return m_personIds; }
    CIdAllocator& GetWorldArmyIds() { return m_worldArmyIds; }
    // Raises OnWorldArmyRemoved, takes the army off its base city's (or the owner's) list, the
    // army-cell map, every city's and nation's army lists and the campaign's list, and deletes it.
    // The army's list of generals must be empty.
    void DeleteWorldArmy(CWorldArmy* pArmy);
    // DeleteWorldArmy for an army made just now by NewWorldArmy that no city, nation or military plan
    // lists yet (a raise that found no generals, or no place to stand): the same steps, without the
    // search of every city's and nation's army lists, which cannot hold it (a raise lists an army only
    // once it keeps it). With the look-ups off (CCampaignCaches::MODE_OFF) it is DeleteWorldArmy; in
    // check mode the lists are searched too, and an army found in one is a mismatch (and taken out).
    void DeleteUnlistedWorldArmy(CWorldArmy* pArmy);

    // ---- army-cell map --------------------------------------------------------------------------
    // Appends the army to the cell's list (nCell -1: the army's own cell).
    void AddArmyToCell(CWorldArmy* pArmy, int32_t nCell = -1);
    // Removes every occurrence of the army from the cell's list (nCell -1: the army's own cell); an
    // emptied list is erased. When the cell has no entry (the army moved), every cell's list loses
    // the army; lists emptied that way stay in the map.
    void RemoveArmyFromCell(CWorldArmy* pArmy, int32_t nCell = -1);
    // Appends the cell's armies in stacking order; false when the cell has no entry.
    bool GetArmiesAtCell(int32_t nCell, std::vector<CWorldArmy*>& out) const;
    bool GetArmiesAtCell(int32_t nCell, CWorldArmyList& out) const;
    // Cycles a cell's stack: with an army, until that army is first (an army not in the cell leaves
    // the stack as it is); without one, the first army to the end, or (backwards) the last army to
    // the front. A cell without an entry is left alone.
    void RotateArmiesAtCell(int32_t nCell, CWorldArmy* pArmy, bool bBackwards);
    // Empties the map; the armies are untouched.
    void ClearArmyCellMap();
    int GetArmyCellCount() const { return static_cast<int>(m_armyCells.size()); }
    // The world-grid cell of an army's map position on its own path map (land or sea).
    static int32_t GetArmyCell(const CWorldArmy* pArmy);

    // ---- record ---------------------------------------------------------------------------------
    // The campaign record inside a campaign list file, version 118 (older versions 100..117 are read):
    //   int32 version, int32 campaign id, city list, person list (full), nation list, derived-city
    //   list, int32 player nation id, int32 active nation id, CDate date, world army list (full),
    //   reign history list (whole records), event database, campaign texts 1 and 2, the 40 name-set
    //   texts, freed-colour map (CUIntMap), int32 highest person id, int32 highest nation id, int32
    //   player's dead ruler id, uint8 parties shown, CIntList hint queue, uint8 old-age warning.
    // docs/campaign-file.md lists the fields of each older version.
    // Write validates first. Read clears with deletion, reads, refuses person ids outside the id plan
    // (CheckPersonIds), raises the id counters to the lists' largest ids, sets the back pointers,
    // restores the links, repairs the ids that name nothing of the campaign (CAMPAIGN_RepairLoadedIds,
    // CampaignLoadIds.h), validates and repairs what the rules never make (RepairLoadedState). It
    // fails (the reason noted as a read failure, campaign cleared) on an unknown version, a damaged or
    // short record or a person id outside the plan.
    static constexpr int32_t RECORD_VERSION = 118;
    // The stored person ids a record may hold: never negative, never repeated, and leaving the counter
    // room to go on (id + 1 never overflows). New ids stay inside the world map's narrower plan
    // (CIdAllocator::PERSON_IDS).
    static constexpr int32_t MAX_PERSON_ID = 0x3FFFFFFF;
    static constexpr int32_t OLDEST_RECORD_VERSION = 100;
    bool Write(CMyFile& file);
    bool Read(CMyFile& file);

    // ---- link fix-up and validation -------------------------------------------------------------
    // Every person, nation, world army, city and derived city gets a pointer to this campaign.
    void SetBackPointers();
    // After reading: turns the stored ids into pointers and repairs the campaign (thirteen steps,
    // docs/campaign-file.md).
    void ConvertLinkIDsToRealPointers();
    // After reading: refuses (false, reason noted) a person list holding an id below 0 or above
    // MAX_PERSON_ID, or the same id twice.
    bool CheckPersonIds() const;
    // After the link fix-up and validation of a read: brings every person's loyalty, satisfaction and
    // popularity into range, takes dead persons (other than the player's dead ruler) out of the
    // campaign, and detaches world army generals based at no city (an army left without generals,
    // soldiers or a leader is removed). Each repair is logged at the warning level; returns their
    // number.
    int RepairLoadedState();
    // Fills the strategy-hint queue up to 14 entries, one draw of the counted stream 0 per entry.
    void FillAdviceQueue();
    // The consistency pass before every write, after every read and around each month; repairs a
    // few things and logs the rest at level 100. Always true.
    bool Validate();
    // Sets the barracks, market, stable, arena and library slots to level 100 wherever the matching
    // completion counter of the city's resources is positive; returns 100.
    static int32_t FixBuildingLevels(CCastle& city);

    // ---- the monthly advance (CampaignMonth.cpp) -------------------------------------------------
    // Runs the monthly step nMonths times (none for 0 or less): validate, next month, births (in the
    // first month of a year), persons coming of age, natural deaths, validate.
    void AdvanceMonth(int32_t nMonths);
    void ProcessBirths();
    void ProcessNewAdults();
    void ProcessDeaths();
    // The monthly chance of a natural death at an age, in 10,000ths (0 up to age 45, certain from 95).
    static int32_t GetNaturalDeathChance(int32_t nAge);

    // ---- nation founding, removal and colours (NationFounding.cpp) ----
    // A rebellion: the leader breaks away with the cities that follow him and rules a new nation at
    // war with the old one. Null (nothing changed but the counted draws) when no city joins him.
    CNation* CreateNation(CPerson* pLeader);
    // The first usable name set (first text not empty and no nation of that name) of the city's two
    // sets, then of the campaign's ten; out stays four empty texts when none is usable.
    void PickNationNameSet(const CCastle* pCity, CFourStrings& out) const;
    // Removes and deletes a nation (the conqueror, may be null, gets the credit in its ruler's reign
    // record). The acting nation passes to the next one; the nation's persons take the nation of
    // their base city's owner; every treaty, war and target naming it is cleared; its colour rests
    // for three months. Do not touch the nation afterwards.
    void DeleteNation(CNation* pNation, CNation* pConqueror = nullptr);
    // out = the colours 0..17 without 10 and without those freed three months ago or later.
    void GetAvailableNationColours(CIntSet& out) const;
    // Forgets freed colours older than three months.
    void ExpireFreedColours();
    // The world map's nation refresh: expires freed colours, then assigns colours and flags by
    // strength.
    void RefreshNations();
    // Months from year -50,000 month 0 to the campaign date.
    int32_t GetAbsoluteMonth() const;
    // The chance (percent) that a city joining a rebellion defects: a = move cost to the old capital,
    // b = move cost to the new one. 60 - round(40 x (b / a - 1)); with a = 0: 100 when b = 0, else 0.
    static int32_t GetRebelDefectionChance(int32_t a, int32_t b);

    // ---- members --------------------------------------------------------------------------------
    int32_t GetCampaignId() const { return m_nCampaignId; }
    void SetCampaignId(int32_t n) { m_nCampaignId = n; }
    // The first year of a campaign of the type (0: -231, 1: -260, others -44): what a campaign made in
    // memory, without a start record, counts its years from.
    static int32_t GetStartYear(int32_t nCampaignType);
    // The campaign's first year, which the yearly ranking's and the old-age warning's years since the
    // start count from: the year of its start record's date (a read sets the year of the date it read;
    // a saved game's loader sets the year of the campaign's record in the list of campaign starts,
    // CAMPAIGN_ReadStartYear); a campaign made in memory counts from its type's year, its id standing
    // for its type.
    int32_t GetStartYear() const { return m_nStartYear != NO_START_YEAR ? m_nStartYear : GetStartYear(m_nCampaignId); }
    void SetStartYear(int32_t nYear) { m_nStartYear = nYear; }
    static constexpr int32_t NO_START_YEAR = INT32_MIN;
    int32_t GetPlayerNationId() const { return m_nPlayerNationId; }
    void SetPlayerNationId(int32_t n) { m_nPlayerNationId = n; }
    int32_t GetActiveNationId() const { return m_nActiveNationId; }
    void SetActiveNationId(int32_t n) { m_nActiveNationId = n; }
    int32_t GetHighestPersonId() const { return m_nHighestPersonId; }
    void SetHighestPersonId(int32_t n) { m_nHighestPersonId = n; }
    int32_t GetHighestNationId() const { return m_nHighestNationId; }
    void SetHighestNationId(int32_t n) { m_nHighestNationId = n; }
    int32_t GetPlayerDeadRulerId() const { return m_nPlayerDeadRulerId; }
    void SetPlayerDeadRulerId(int32_t n) { m_nPlayerDeadRulerId = n; }
    CDate& GetDate() { return m_date; }
    const CDate& GetDate() const { return m_date; }
    bool GetPartiesShown() const { return m_bPartiesShown; }
    void SetPartiesShown(bool b) { m_bPartiesShown = b; }
    bool GetOldAgeWarningGiven() const { return m_bOldAgeWarningGiven; }
    void SetOldAgeWarningGiven(bool b) { m_bOldAgeWarningGiven = b; }

    CCastleList& GetCastles() { return *m_pCastles; }
    CPersonList& GetPersons() { return *m_pPersons; }
    CNationList& GetNations() { return *m_pNations; }
    CDerivedCastleList& GetDerivedCastles() { return *m_pDerivedCastles; }
    CWorldArmyList& GetWorldArmies() { return *m_pWorldArmies; }
    CWrldEventDB& GetEventDB() { return *m_pEventDB; }
    CHistoryList& GetHistories() { return m_histories; }
    const CHistoryList& GetHistories() const { return m_histories; }
    CPersonList& GetChangedPersons() { return *m_pChangedPersons; }
    CUIntMap& GetFreedColours() { return m_freedColours; }
    CIntList& GetHintQueue() { return m_hintQueue; }
    CFourStrings& GetNationNameSet(int i) { return m_aNationNames[i]; }
    CMyString& GetText1() { return m_strText1; }
    CMyString& GetText2() { return m_strText2; }
    CPathMapInformation& GetLandPathMap() { return m_landPathMap; }
    CPathMapInformation& GetSeaPathMap() { return m_seaPathMap; }
    CWrldInfluenceMap& GetInfluenceMap() { return *m_pInfluenceMap; }
    // Sets up the campaign's geography (CampaignDataWorld.cpp): the influence map over the land path
    // map for the current nations and cities, every city's move costs from its flood over that grid,
    // and the owner of every cell; a campaign without a land grid has none (the map is reset). Run by
    // whatever takes a campaign to play it, loaded or new: the
    // world map (every campaign it takes: a new one from the campaign menu, a saved one, a successor)
    // and the runner (Load, Adopt). A read alone (the menu's list, a round trip) does not pay for it.
    // bKeptCosts: the cost tables from the working folder's file of the floods' inputs, when it reads
    // and fits, and the file written after flooding (campaign/WorldGridCosts.h); the same tables either way.
    void PrepareWorld(bool bKeptCosts = false);
    const CWrldInfluenceMap& GetInfluenceMap() const { return *m_pInfluenceMap; }
    // Which armies stand within reach of which cities, kept while a turn runs
    // (campaign/ArmyReachIndex.h); told of every army made or deleted.
    CArmyReachIndex& GetArmyReach() { return *m_pArmyReach; }
    // The campaign's change counters, which its kept values key on (people/CampaignRevisions.h):
    // its persons, cities, armies and nations count their counted fields' changes here.
    CCampaignRevisions& GetRevisions() { return m_revisions; }
    const CCampaignRevisions& GetRevisions() const { return m_revisions; }
    // The policy of the campaign's kept look-ups (off, on, checked) and their one check
    // (campaign/CampaignCaches.h).
    CCampaignCaches& GetCaches() { return m_caches; }
    const CCampaignCaches& GetCaches() const { return m_caches; }
    // The path finder of the armies' reach floods (CWorldArmyRoutes::FloodReach), kept with the
    // campaign so that its padded copy of a grid and its work areas last from one turn to the next
    // (they are made again only when the grid's cost stamp changes). Made at the first flood, so that a
    // campaign made only to be read or written makes none.
    CPathFinder& GetReachFinder();
    // The persons of a nation in person-list order (an entry listed twice twice, null entries left
    // out), kept while the army reach index answers (one scope: a turn; its mode and check counters
    // serve this too); null when it does not answer. Kept true while the person list only grows and
    // every change of a listed person's nation reaches NotePersonNationChanged. The entries are read
    // from GetPersonArray (which this call may bring up to date).
    struct SNationPerson
    {
        uint64_t nOrdinal; // the entry's place in the person list
        CPerson* pPerson;
    };
    const std::vector<SNationPerson>* GetNationPersons(int32_t nNationId);
    // The first person of the person list with that id (null for none), as CPersonList::FindById
    // finds him; while the army reach index answers, from a table of the list's ids kept (from one
    // turn to the next) while the list is only appended to or has persons taken out
    // (CPersonList::GetReshapeCount) and no person's id changes: the ids of the persons removed
    // since leave the table (it is made afresh when one of them is shared by several persons, or
    // the list's log no longer holds them) and the entries appended since are added when asked;
    // the index's mode and check counters serve it too.
    CPerson* FindPersonById(int32_t nId);
    // The person list's entries in list order (null for an unbound entry), from a contiguous copy
    // kept while the list is only appended to or has persons taken out (CPersonList::GetReshapeCount):
    // when asked, the entries of the persons removed since (CPersonList::GetRemovalsSince) leave the
    // copy in one pass over it and the entries appended since are added; any other change of the
    // list makes it afresh. A walk of every person reads one block instead of the list's nodes
    // scattered over the heap, and its reads of the persons no longer wait on one another. With the
    // army reach index's mode off the copy is made afresh from the list at every call; in check mode
    // it is compared with a walk of the list (the index's check counters). The answer stays as it is
    // until the next call, whatever the list does meanwhile.
    const std::vector<CPerson*>& GetPersonArray();
    // Whether the city lists the person among its residents (false for null), as a walk of the
    // city's resident list finds, from a set of each city's residents kept while the army reach index
    // answers (one scope: a turn, in which no city is made or deleted) and the city's list keeps its
    // rewrite count and only grows (the residents appended since are added when asked): the
    // validations before and after each month of a turn read only the lists that changed since the
    // last. In check mode compared with the list. Ask only while IsKeepingResidents(); otherwise walk
    // the lists.
    bool IsKeepingResidents() const;
    bool IsListedResident(const CCastle& city, const CPerson* pPerson);
    // A person of this campaign changed nation (CPerson::SetNationId).
    void NotePersonNationChanged(const CPerson& person, int32_t nOld);
    CMapSiteList& GetMapSites() { return *m_pMapSites; }
    // Each nation's armies in army-list order, kept while the army list, the armies' home cities and
    // the cities' owners stand (campaign/NationArmies.h); a walk of the list while the army reach
    // index does not answer. Made at the first question.
    CNationArmies& GetNationArmies();

    // ---- what the rules ask of the world and of persons' surroundings (one set per campaign) -----
    // The world look-ups (never null: the default answering from this campaign's data until one is
    // set). Setting one (tests) returns the one it replaces; null restores the default.
    CCampaignWorldQueries& GetWorldQueries();
    std::unique_ptr<CCampaignWorldQueries> SetWorldQueries(std::unique_ptr<CCampaignWorldQueries> pQueries);
    // What this campaign's persons ask of it (never null: CCampaignPersonLinks until one is set).
    CPersonLinks& GetPersonLinks();
    std::unique_ptr<CPersonLinks> SetPersonLinks(std::unique_ptr<CPersonLinks> pLinks);
    // The change of one person's satisfaction (amount, cause) in this campaign: empty for the default,
    // CPerson::AdjustSatisfaction (CCastleList::ApplySatisfaction). Setting returns the previous rule.
    using SatisfactionRule = std::function<void(CPerson&, int32_t nAmount, int32_t nCause)>;
    const SatisfactionRule& GetSatisfactionRule() const { return m_satisfactionRule; }
    SatisfactionRule SetSatisfactionRule(SatisfactionRule rule);
    // The portrait folders' files, each folder read once in this campaign's game (not stored).
    CPortraitLists& GetPortraitLists() { return m_portraitLists; }

private:
    // The runs of plain fields Read and Write share (RECORD_ReadRun / RECORD_WriteRun), in file order;
    // Since gives the layouts of older versions (CampaignData.cpp). The person list, the world-army
    // list, the histories and the events between them, and the records older versions hold that are
    // dropped whole, are read and written by hand.
    template <class V> static void VisitCities(V& v, CCampaignData& self);
    template <class V> static void VisitNations(V& v, CCampaignData& self);
    template <class V> static void VisitTexts(V& v, CCampaignData& self);
    template <class V> static void VisitCounters(V& v, CCampaignData& self);

    // First, so that they outlive every object of the campaign that counts in them.
    CCampaignRevisions m_revisions;
    CCampaignCaches m_caches;
    // The world armies on each cell, in stacking order (front first).
    std::map<int32_t, std::vector<CWorldArmy*>> m_armyCells;
    CUIntMap m_freedColours; // nation colour -> absolute month it was freed
    std::unique_ptr<CCastleList> m_pCastles;
    std::unique_ptr<CPersonList> m_pPersons;
    std::unique_ptr<CNationList> m_pNations;
    std::unique_ptr<CDerivedCastleList> m_pDerivedCastles; // the list owns its records
    CFourStrings m_aNationNames[NATION_NAME_SETS];
    int32_t m_nPlayerNationId = -1;
    int32_t m_nActiveNationId = -1;
    std::unique_ptr<CWorldArmyList> m_pWorldArmies;
    CHistoryList m_histories; // owns its records
    CDate m_date;
    int32_t m_nHighestPersonId = -1;
    int32_t m_nHighestNationId = -1;
    CIdAllocator m_personIds{"person", CIdAllocator::PERSON_IDS};
    CIdAllocator m_worldArmyIds{"world army", CIdAllocator::WORLD_ARMY_IDS};
    CMyString m_strText1;
    CMyString m_strText2;
    std::unique_ptr<CWrldEventDB> m_pEventDB;
    std::unique_ptr<CWrldInfluenceMap> m_pInfluenceMap;
    CPathMapInformation m_landPathMap;
    CPathMapInformation m_seaPathMap;
    std::unique_ptr<CMapSiteList> m_pMapSites;
    std::unique_ptr<CPersonList> m_pChangedPersons; // owns nothing
    int32_t m_nPlayerDeadRulerId = -1;
    bool m_bPartiesShown = false;
    CIntList m_hintQueue;
    bool m_bOldAgeWarningGiven = false;
    int32_t m_nStartYear = NO_START_YEAR; // not stored: see GetStartYear
    CCampaignEventListener* m_pListener = nullptr;
    bool m_bListenerOwned = false;
    int32_t m_nCampaignId = -1;
    // Made on first use when none is set (the defaults).
    std::unique_ptr<CCampaignWorldQueries> m_pWorldQueries;
    std::unique_ptr<CPersonLinks> m_pPersonLinks;
    SatisfactionRule m_satisfactionRule;
    // The campaign's kept look-ups about its person list (base/Memo.h), each keyed on the list's and the
    // persons' counters it stands on. Those of one scope key on its opening too.
    struct SScopeListKey
    {
        uint64_t nOpening = 0;  // the army reach index's scope (CArmyReachIndex::GetOpenings)
        uint64_t nRewrites = 0; // the list's changes other than appends
        uint64_t nChanges = 0;  // the persons' id changes, or the unlinked nation changes
        bool operator==(const SScopeListKey&) const = default;
    };
    struct SListKey
    {
        uint64_t nReshapes = 0;  // the list's changes other than appends and removals
        uint64_t nIdChanges = 0; // the persons' id changes
        bool operator==(const SListKey&) const = default;
    };
    // The largest id in the person list (CPersonList::GetMaxId), kept while the army reach index
    // answers (one scope: a turn): true while the list was only appended to and no person's id
    // changed since it was found; the entries appended since are looked at when it is asked again.
    struct SListMax
    {
        size_t nEntries = 0; // the list's entries looked at so far
        int32_t nMax = 0;
    };
    CMemo<SScopeListKey, SListMax> m_keptMaxId;
    // Each nation's persons (GetNationPersons), keyed on the unlinked nation changes.
    struct SNationPersons
    {
        size_t nEntries = 0; // the list's entries looked at so far
        // Each nation's persons; a nation once listed keeps its (emptied) vector when the table is
        // made again, so that a new table reuses the room of the last.
        std::map<int32_t, std::vector<SNationPerson>> byNation;
    };
    CMemo<SScopeListKey, SNationPersons> m_keptNationPersons;
    struct SPersonsOfId
    {
        CPerson* pFirst = nullptr; // the first entry of the id (none while nEntries is 0)
        uint32_t nEntries = 0;     // the entries looked at that hold the id and stand
        bool bOthers = false;      // some of them hold another person than the first
    };
    // The persons by id (FindPersonById), kept from one turn to the next.
    struct SPersonsById
    {
        uint64_t nRemovals = 0; // the list's removals the table has taken in
        size_t nEntries = 0;    // the list's entries looked at so far that stand
        // Ids are handed out one after another: those from 0 to below a bound set when the table is
        // made afresh (from the list's length) are the places of one array, any other is looked up
        // in the map (never walked).
        std::vector<SPersonsOfId> dense;
        size_t nDenseBound = 0;
        std::unordered_map<int32_t, SPersonsOfId> sparse;
        // The id's place (null when absent and bAdd is false).
        SPersonsOfId* Of(int32_t nId, bool bAdd);
        // Empties the table for a list of that many entries.
        void Restart(size_t nListEntries);
    };
    CMemo<SListKey, SPersonsById> m_keptPersonsById;
    // The list's entries in one array (GetPersonArray), keyed on the list's reshapes.
    struct SPersonArray
    {
        uint64_t nRemovals = 0;
        std::vector<CPerson*> entries; // the list's entries looked at so far that stand, in order
        std::vector<const CPerson*> removed; // work room: the persons removed since, in address order
    };
    CMemo<uint64_t, SPersonArray> m_keptPersonArray;
    // Each city's residents (IsListedResident) for one scope: per city, keyed on its resident list's
    // changes other than appends.
    struct SResidents
    {
        size_t nEntries = 0;                  // the list's entries looked at so far
        std::vector<const CPerson*> few;      // the residents looked at, while few
        std::unique_ptr<CFlatKeySet> pMany;   // them all, once there are more
    };
    // Looked up, never walked.
    using CityResidents = std::unordered_map<const CCastle*, CMemo<uint64_t, SResidents>>;
    CMemo<uint64_t, CityResidents> m_keptResidents; // keyed on the scope's opening
    static const std::vector<SNationPerson> s_noNationPersons;
    // The person list's largest id (0 for none), from what is kept when the index answers.
    int32_t GetPersonListMaxId();
    // A bound no listed person's id passes (at least the list's largest id; 0 for an empty list): the
    // largest id found by the last walk of the list, raised by the persons appended since. Kept while
    // the kept look-ups are on, the list's reshape count stands (removals keep it: they can only lower
    // the largest id) and no person's id changed, and only while every listed person is bound and
    // belongs to this campaign (whose revisions count his id's changes). A new person's id needs the
    // largest id only when it passes the id counter, which is rare: the bound answers the rest.
    int32_t GetPersonIdBound();
    struct SIdBound
    {
        uint64_t nAppends = 0; // the list's appends the bound has taken in
        int32_t nBound = 0;
    };
    CMemo<SListKey, SIdBound> m_keptIdBound;
    std::unique_ptr<CArmyReachIndex> m_pArmyReach;
    std::unique_ptr<CPathFinder> m_pReachFinder;
    CPortraitLists m_portraitLists;
    std::unique_ptr<CNationArmies> m_pNationArmies;
};
