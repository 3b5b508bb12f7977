// CArmyReachIndex: which world armies stand within reach of which cities, kept once per placement of
// the armies instead of being found again for every army-city pair. The rules ask over and over
// during a turn: a city's armies within move cost 600 (the nearby-army lists behind the force ratio
// and the military assessment), an army's cities within a small move cost (the supply need) and a
// city's cities within a move cost (the month's neighbours). They depend only on the campaign's army
// list, the armies' positions, its city list and the cities' move-cost tables; the answers (armies in
// army-list order, cities in city-list order, each with its move cost) are filtered by nation and
// relation afresh on every call, since those change all the time.
//
// The index answers only while a CScope is open (CCampaignTurn::Run opens one for the whole turn:
// the cost tables and the city list do not change within a turn). Every change of the army list
// (CCampaignData::NewWorldArmy, DeleteWorldArmy) or of an army's position (CWorldArmy::SetPosition,
// RaiseAtCity) tells the index, and the next question about a city brings the cities' lists up to
// date: an army appended to the army list joins the end of its cities' lists, a removed one leaves
// them, anything else sorts every army into them again. An army's own cities are found again (over
// every city) only when it stands elsewhere than when they were last found; they are kept from turn
// to turn while the costs cannot have changed (CScope). Outside a scope the callers compute as before.
//
// Two more answers are kept the same way: per city, the points of the campaign's cities within a move
// cost of it (the neighbour nations), and, for one pass of a nation's army orders (COrdersPass), the
// nation's enemy land armies, cities at war and own and allied cities.
//
// Whether the index answers, and whether its answers are checked, is the campaign's policy
// (CCampaignCaches: off, on, checked); in check mode every answer is compared with the literal
// computation (CCampaignCaches::Check).
//
// Determinism: the look-up tables are keyed by pointers or points but only looked up, never iterated;
// every list the index hands out is in army-list or city-list order.
#pragma once

#include "base/Pt2i.h"
#include "campaign/CampaignCaches.h"
#include "campaign/WrldInfluenceMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CCampaignData;
class CCastle;
class CNation;
class CWorldArmy;

// A set of points that answers whether it holds a point in about one probe (open addressing at a
// quarter full); made once, then only asked.
class CPointSet
{
public:
    void Assign(const std::vector<CPt2i>& points);
    bool Contains(const CPt2i& pt) const
    {
        if (m_Used.empty())
            return false;
        const uint64_t k = Key(pt);
        for (size_t i = Slot(k);; i = (i + 1) & m_nMask)
        {
            if (!m_Used[i])
                return false;
            if (m_Keys[i] == k)
                return true;
        }
    }

private:
    static uint64_t Key(const CPt2i& pt)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(pt.x)) << 32) | static_cast<uint32_t>(pt.y);
    }
    size_t Slot(uint64_t k) const { return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & m_nMask; }

    std::vector<uint64_t> m_Keys;
    std::vector<uint8_t> m_Used;
    size_t m_nMask = 0;
};

class CArmyReachIndex
{
public:
    // The largest move cost the index keeps (the nearby-army lists' bound).
    static constexpr int32_t MAX_MOVE_COST = 600;

    struct SArmyAt
    {
        CWorldArmy* pArmy;
        int32_t nMoveCost; // the city's GetMoveCost at the army's position
    };
    struct SCityAt
    {
        CCastle* pCity;
        int32_t nMoveCost; // the city's GetMoveCost at the army's position
    };

    // The index of the campaign, answering under its caches' policy (CCampaignData::GetCaches).
    CArmyReachIndex(CCampaignData& campaign, const CCampaignCaches& caches) : m_campaign(campaign), m_caches(caches) {}
    CArmyReachIndex(const CArmyReachIndex&) = delete;
    CArmyReachIndex& operator=(const CArmyReachIndex&) = delete;

    // Opens the index for a stretch in which the city list and the cost tables stay as they are;
    // scopes nest. What was found about the cities near each point and army is kept from one scope
    // to the next while the campaign's world look-ups are its own (not replaced), its influence map's
    // cost tables are unchanged (CWrldInfluenceMap::GetChangeCount) and its city list holds the same
    // cities with the same ids; otherwise the outermost scope's opening forgets it. The cities' army
    // lists are made afresh in every scope.
    class CScope
    {
    public:
        explicit CScope(CArmyReachIndex& index);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CArmyReachIndex& m_index;
    };

    // True inside a scope with the campaign's kept look-ups not off (CCampaignCaches::GetMode): the
    // index and the campaign's other kept look-ups (its persons' largest id, its nations' persons)
    // answer.
    bool IsAnswering() const { return Answers(); }
    // Counts the openings of the outermost scope: what is kept for one scope only remembers it.
    uint64_t GetOpenings() const { return m_nOpenings; }

    // Counts the changes of the army list and of the armies' positions (every Note call below).
    uint64_t GetChangeCount() const { return m_nChanges; }

    // The army list or positions changed in any way: the cities' lists are sorted again as a whole.
    void NoteChange()
    {
        ++m_nChanges;
        m_bRebuild = true;
    }
    // An army was appended to the campaign's army list (CCampaignData::NewWorldArmy): it joins the end
    // of its cities' lists.
    void NoteArmyAppended(const CWorldArmy* pArmy);
    // An army left the campaign's army list (CCampaignData::DeleteWorldArmy; it may be deleted now: it
    // is only compared, never read).
    void NoteArmyRemoved(const CWorldArmy* pArmy);
    // An army's position changed (CWorldArmy::SetPosition, RaiseAtCity): nothing more for an army
    // appended since the cities' lists were last made, otherwise as NoteChange.
    void NoteArmyMoved(const CWorldArmy* pArmy);

    // The campaign's armies (army-list order, null entries left out) whose move cost from the city
    // is at most MAX_MOVE_COST; null when the index does not answer (no scope, mode off, a city
    // outside the campaign's list).
    const std::vector<SArmyAt>* GetArmiesNear(const CCastle& city);
    // The campaign's cities (city-list order, null entries left out) whose move cost at the army's
    // position is at most MAX_MOVE_COST; null when the index does not answer (as above, or an army
    // outside the campaign's list).
    const std::vector<SCityAt>* GetCitiesNear(const CWorldArmy& army);

    // The campaign's cities (city-list order as it stands, null entries left out, a city listed twice
    // twice) whose move cost at the point is at most the bound; kept per point and bound. Null when
    // the index does not answer (no scope, mode off).
    const std::vector<CCastle*>* GetCitiesWithin(const CPt2i& pt, int32_t nBound);

    // The computer's orders to one nation's armies (CNation::ChooseTargetCities: the tasks, then every
    // army's ThinkAI) give targets, camps and the cities' army lists, but move no army, make or end
    // none, change no army's kind or home, no city's owner and no nation's wars or treaties. What the
    // orders ask of the whole campaign for every army, filtered by those alone, is made once while a
    // pass is open (COrdersPass) for the pass's nation:
    struct SOrdersTable
    {
        // The nation's military plan's armies (its order) of kind land whose nation, when both have
        // one, is another one that the nation holds among its wars (the threat search's filter).
        std::vector<CWorldArmy*> threats;
        // The campaign's cities (list order, null entries left out) whose owner the nation is at war
        // with, and those it owns or whose owner is its military ally.
        std::vector<CCastle*> warCities;
        std::vector<CCastle*> friendCities;
        bool operator==(const SOrdersTable& o) const
        {
            return threats == o.threats && warCities == o.warCities && friendCities == o.friendCities;
        }
    };
    // A pass of the orders for one nation; passes nest (an inner one for another nation answers for
    // neither until it closes).
    class COrdersPass
    {
    public:
        COrdersPass(CArmyReachIndex& index, const CNation& nation);
        ~COrdersPass();
        COrdersPass(const COrdersPass&) = delete;
        COrdersPass& operator=(const COrdersPass&) = delete;

    private:
        CArmyReachIndex& m_index;
        const CNation* m_pOuterNation;
    };
    // The pass's table for the nation, made on the first call: null when the index does not answer,
    // no pass is open or it is for another nation. Made again should an army be added, removed or
    // moved or a city change owner after all (the counts the table was made at). In check mode every
    // call makes it afresh and compares.
    const SOrdersTable* GetOrdersTable(const CNation& nation);
    // The table made literally (tests, the check mode).
    static SOrdersTable MakeOrdersTable(CCampaignData& campaign, const CNation& nation);

    // The points of the campaign's cities (each point once, ordered by x, then y) whose move cost
    // from the city (its GetMoveCost at the point) is at most the bound, kept per city and bound for
    // the cities of the campaign's list (made afresh for any other); and the set of the points of all
    // the campaign's cities. A city's move cost at a point depends on the point alone, so a city
    // standing at one of the campaign's cities' points is within the bound exactly when its point is
    // listed. Null when the index does not answer (no scope, mode off).
    const std::vector<CPt2i>* GetCityPointsWithin(const CCastle& city, int32_t nBound);
    const CPointSet* GetCityPoints();
    // True when the index answers and the city is one of the campaign's list: its GetCityPointsWithin
    // answers stay where they are for the rest of the scope (another city's are made afresh in one
    // place at every call).
    bool KeepsCityPoints(const CCastle& city)
    {
        if (!Answers())
            return false;
        RefreshCities();
        return m_CityIndex.count(&city) != 0;
    }

private:
    struct SArmyEntry
    {
        bool bSet = false;
        int32_t x = 0, y = 0; // the position the cities were found for
        std::vector<SCityAt> cities;
    };
    bool Answers() const { return m_nScopes > 0 && m_caches.IsOn(); }
    // The outermost scope opens and closes.
    void Open();
    void Close();
    // Forgets everything found.
    void Forget();
    // The city list's order and index (again when the number of cities changed).
    void RefreshCities();
    // The army's cities, found again when it moved.
    const SArmyEntry& EntryOf(const CWorldArmy& army);
    // Every city's armies, again when the army list or a position changed since the last time: the
    // armies appended and removed since are put in or taken out, anything else sorts them again.
    void RefreshArmiesNear();
    // Applies the appended and removed armies; false when a whole sort is needed instead.
    bool ApplyPending(size_t nArmies);
    // The army's cities as the literal walk finds them: every city's GetMoveCost at the point.
    void FindCitiesNearLiterally(const CPt2i& pt, std::vector<SCityAt>& out) const;
    // Whether the cities near a point may be read from the influence map's per-cell table instead
    // (CellReachReady): every city's move cost is then the campaign's own world queries' (not
    // replaced), read from the map's cost table of the index its id has, and the map's per-cell table
    // is current. Made again at every opening of the scope, after any change of
    // the map's costs and whenever the city list is found again.
    bool CellReachReady();
    // The map's cell of a world point (-1 off the grid), as the world queries read it.
    int CellOf(const CPt2i& pt) const;
    void GatherCellPlaces(const CPt2i& pt, int32_t nBound, const std::vector<uint32_t>& starts,
                          const std::vector<uint32_t>& places);

    struct SPending
    {
        const CWorldArmy* pArmy;
        bool bAppended; // else removed
    };

    CCampaignData& m_campaign;
    const CCampaignCaches& m_caches;
    int m_nScopes = 0;
    uint64_t m_nOpenings = 0;
    uint64_t m_nChanges = 0;
    uint64_t m_nBuiltAt = UINT64_MAX;
    bool m_bRebuild = true;
    std::vector<SPending> m_Pending; // since the cities' lists were last made
    bool m_bCitiesBuilt = false;
    size_t m_nBuiltCities = 0;
    size_t m_nBuiltArmies = 0;
    std::vector<CCastle*> m_Cities;                               // list order, each once
    std::unordered_map<const CCastle*, int> m_CityIndex;          // look-ups only
    std::unordered_map<const CWorldArmy*, SArmyEntry> m_Armies;   // look-ups only
    std::vector<std::vector<SArmyAt>> m_ArmiesNear;               // by city index
    struct SPointKey
    {
        int32_t x, y, nBound;
        bool operator==(const SPointKey& o) const { return x == o.x && y == o.y && nBound == o.nBound; }
    };
    struct SPointHash
    {
        size_t operator()(const SPointKey& k) const
        {
            return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32) ^
                                         static_cast<uint32_t>(k.y) ^ (static_cast<uint64_t>(k.nBound) << 17));
        }
    };
    std::unordered_map<SPointKey, std::vector<CCastle*>, SPointHash> m_PointCities; // look-ups only
    std::map<std::pair<const CCastle*, int32_t>, std::vector<CPt2i>> m_CityPointsWithin; // look-ups only
    CPointSet m_CityPoints;
    bool m_bCityPointsBuilt = false;
    std::vector<CPt2i> m_ScratchPoints; // a city outside the list
    // The largest move cost bound answered from the map's per-cell table: a city missing from a cell's
    // run costs at least CELL_REACH_BOUND + 1 there, beyond every bound below 16 x that (1,807 with the
    // month's neighbours' 1,800 among them); a larger bound is answered by the walk.
    static constexpr int32_t CELL_TABLE_BOUND = 16 * (CWrldInfluenceMap::CELL_REACH_BOUND + 1) - 1;
    // The cities by the map index their id has, as of the opening, map change count and city list
    // they were found at (CellReachReady): for map index m, m_ByMapIndex[m_ByMapStart[m] ..
    // m_ByMapStart[m + 1]] are the places in m_Cities, and m_ListByMapIndex the same over the
    // campaign's city list as it stood (a city listed twice twice: GetCitiesWithin) into m_ListCities.
    bool m_bCellReachMade = false;
    bool m_bCellReachUsable = false;
    uint64_t m_nCellReachOpening = 0;
    uint64_t m_nCellReachMapChanges = 0;
    uint64_t m_nCitiesMade = 0; // counts RefreshCities' rebuilds
    uint64_t m_nCellReachCities = 0;
    std::vector<int32_t> m_MapIndexOf; // by place in m_Cities; -1 for an id the map does not hold
    std::vector<uint32_t> m_ByMapStart;
    std::vector<uint32_t> m_ByMapIndex;
    std::vector<uint32_t> m_ListByMapStart;
    std::vector<uint32_t> m_ListByMapIndex;
    std::vector<CCastle*> m_ListCities;
    std::vector<std::pair<uint32_t, int32_t>> m_ScratchPlaces; // (place, cost) to be put in order
    // What the costs depend on, as of the last opening.
    struct SWorldKey
    {
        bool bKept = false; // the world look-ups are the campaign's own
        const void* pQueries = nullptr;
        uint64_t nMapChanges = 0;
        std::vector<const CCastle*> cities;
        std::vector<int32_t> ids;
        std::vector<CPt2i> points; // the cities' positions
        bool operator==(const SWorldKey& o) const
        {
            return bKept && o.bKept && pQueries == o.pQueries && nMapChanges == o.nMapChanges && cities == o.cities &&
                   ids == o.ids && points == o.points;
        }
    };
    SWorldKey m_WorldKey;
    const CNation* m_pPassNation = nullptr;
    bool m_bPassBuilt = false;
    uint64_t m_nPassChanges = 0;
    uint64_t m_nPassOwnerChanges = 0;
    SOrdersTable m_PassTable;
};
