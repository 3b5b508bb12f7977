// CNationList: an ordered list of nation pointers.
//
// The campaign record holds one that lists every nation in file and turn order; far more often a
// CNationList is a short-lived scratch list that a query fills. A list never owns its nations:
// clearing or destroying it frees its links only (the campaign deletes its nations itself).
//
// Record (version 1): int32 version, int32 count, then each nation's record (people/Nation.h) in list
// order.
//
// Sorted inserts walk the list from the front and put the new nation before the first element whose
// key is smaller (ties "after": behind equal keys) or not larger (ties "before": in front of equal
// keys); a nation that finds no such element goes to the end. All orders are descending. A re-sort
// copies the list, clears it and inserts the copied elements again in their old order.
#pragma once

#include "base/Pt2i.h"
#include "base/RecordFields.h"

#include <cstdint>
#include <functional>
#include <list>

class CMyFile;
class CNation;
class CCastle;
class CCastleList;
class CIntList;
class CIntSet;
class CUIntMap;
class CWorldArmy;

class CNationList
{
public:
    using List = std::list<CNation*>;

    static constexpr int32_t VERSION = 1;
    // Largest count a record may announce.
    static constexpr int32_t MAX_READ_COUNT = 1000;

    CNationList() = default;
    CNationList(const CNationList& other) : m_list(other.m_list) {}
    CNationList& operator=(const CNationList& other); // clears, then appends every pointer of the other
    virtual ~CNationList();                           // frees the links only

    // ---- record --------------------------------------------------------------------------------
    // Reads version 1 and appends a new nation per record (the list is not cleared first). False at
    // once, with nothing read further and the list unchanged, for another version. A count the file
    // cannot hold or a nation record that fails: false with a log line; the failed nation is deleted
    // and the nations read before it stay in the list (its owner deletes them as it deletes all its
    // nations).
    virtual bool Read(CMyFile& file);
    // False when a write failed.
    virtual bool Write(CMyFile& file);

    // ---- membership ----------------------------------------------------------------------------
    void AddTail(CNation* pNation);
    void AddHead(CNation* pNation);
    void Append(const CNationList& other);
    // Removes every link to the nation; true when one was removed. The nation is not deleted.
    bool Remove(const CNation* pNation);
    void Clear() { m_list.clear(); }
    // For the owner of the nations (the campaign record): deletes every nation, then empties the list.
    void DeleteAll();
    bool Contains(const CNation* pNation) const;
    int GetCount() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    CNation* GetFirst() const { return m_list.empty() ? nullptr : m_list.front(); }
    CNation* GetLast() const { return m_list.empty() ? nullptr : m_list.back(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

    // ---- look-ups (first match in list order wins) ---------------------------------------------
    CNation* FindById(int32_t id) const;
    // Byte for byte, case-sensitive; null text finds nothing.
    CNation* FindByName(const char* pszName) const;
    // With -1: the largest nation id, 0 when the list is empty or no id is positive. With any other id:
    // that id when a nation has it and it is positive, else 0.
    int32_t GetMaxId(int32_t id = -1) const;
    // The nation after the one with that id, wrapping from the last to the first; null when no nation
    // has the id.
    CNation* GetNext(int32_t id) const;
    // The capital nearest to the point (squared distance), over the nations other than excludedId that
    // have a capital; ties go to the earlier nation; null when there is none.
    CCastle* FindNearestCapital(const CPt2i& point, int32_t excludedId) const;
    int32_t GetMaxMilitaryStrength(int32_t excludedId) const;
    CNation* FindStrongestMilitary(int32_t excludedId) const;
    CNation* FindWeakestMilitary(int32_t excludedId) const;
    int32_t GetTotalMilitaryStrength() const;

    // ---- editing -------------------------------------------------------------------------------
    void RemoveIds(const CIntList& ids);
    // Takes a deleted world army out of every nation's list and military plan.
    void RemoveWorldArmy(const CWorldArmy* pArmy);
    // The frame's treaty consistency: a nation at war with another loses its military, political and
    // trade treaties with it. The world map runs it every frame; the campaign turn wherever the map
    // would get a frame in the middle of a turn (after each nation's step, after each engagement check).
    // Idempotent.
    void EndTreatiesAtWar();

    // ---- relation filters ----------------------------------------------------------------------
    // Clears out first; appends every nation whose relation flag toward pNation has a bit in mask.
    void GetNationsWithRelation(CNationList& out, const CNation* pNation, int32_t mask) const;
    // Appends (no clear) every nation whose relation level toward pNation equals level.
    void GetNationsWithRelationLevel(CNationList& out, const CNation* pNation, int32_t level) const;
    // The travel cost between two nations' cities (the smallest over their city pairs; INT32_MAX when
    // either has no city), as the first nation's campaign answers it (CCampaignWorldQueries::
    // GetMinTravelCost, from its influence map's move costs). Before the influence map is set up, or
    // without a campaign, every answer is INT32_MAX and no two nations are neighbours.
    static int32_t GetMinTravelCost(const CNation& a, const CNation& b);
    // Appends (no clear) every p whose relation flag seen from pNation has a bit in mask, when
    // pNation's strength exceeds three times p's and their travel cost is below maxDistance.
    void GetWeakNeighbours(CNationList& out, const CNation* pNation, int32_t mask, int32_t maxDistance) const;
    // The same when p's strength exceeds twice pNation's.
    void GetThreateningNeighbours(CNationList& out, const CNation* pNation, int32_t mask, int32_t maxDistance) const;

    // ---- sorting (descending) ------------------------------------------------------------------
    using KeyFn = std::function<int64_t(const CNation&)>;
    // Inserts one nation at its place by the key; bTiesBefore puts it in front of equal keys.
    void InsertSorted(CNation* pNation, const KeyFn& key, bool bTiesBefore);
    // Re-sorts the whole list by the key.
    void SortBy(const KeyFn& key, bool bTiesBefore);

    void SortByStrength();                              // strength, ties before
    void SortByFriendliness(const CNation* pNation);    // friendliness toward pNation, ties after
    void SortByMilitaryStrength();                      // own military strength, ties after
    void SortByAlliedMilitaryStrength();                // own + military-treaty partners', ties after
    // Total population of each nation's cities (from pCities by owner id; without pCities, the nation's
    // own city list), looked up once per nation before the re-sort; with groupByColour the colour
    // grouping of AssignColours comes first (nations with a colour first).
    void SortByPopulation(const CCastleList* pCities, int32_t nIgnored, bool bGroupByColour);

    // ---- rankings ------------------------------------------------------------------------------
    // Keeps in out the n nations with the largest key, descending (out is not cleared first).
    void GetTopByMilitaryStrength(int n, CNationList& out) const;
    void GetTopBySoldiers(int n, CNationList& out) const;
    void GetTopByEconomicPower(int n, CNationList& out) const;

    // ---- colours and flags ---------------------------------------------------------------------
    // priority: nation id -> priority (missing counts 0); available: the colours still free (0..17,
    // never 10).
    void AssignColours(const CUIntMap& priority, bool bKeepExisting, const CIntSet& available);
    void AssignFlags(const CUIntMap& priority, bool bIgnored, const CCastleList* pCities);
    // The nation's flag number if set (0..119) and free, else its preferred one, else the first free
    // number of its capital's civilisation block (civilisations 1..8: 0, 10, .. 70; otherwise 80),
    // else the first free of 80..119, else 120 (none). pCities is not consulted (the capital is the
    // nation's own).
    static int32_t ChooseFlag(const CNation& nation, const CIntSet& used, const CCastleList* pCities);
    // Whether a nation has a colour (0..17 but 10) or a flag number (0..119).
    static bool HasColour(const CNation& nation);
    static bool HasFlag(const CNation& nation);

private:
    template <class KeyOf> void GetTopBy(int n, CNationList& out, KeyOf keyOf) const;

    // The smallest nation record (version 16 with empty lists and texts) is far above this; it only
    // keeps a hostile count from asking for more nations than the file could hold.
    static constexpr uint32_t MIN_NATION_RECORD_BYTES = 64;

    // The record, read in place (RECORD_ReadRun): the nations read before one that fails stay.
    template <class V> static void VisitList(V& v, CNationList& self)
    {
        v.Version(VERSION, VERSION);
        v.List("nation",
               RecordCount{MAX_READ_COUNT, MIN_NATION_RECORD_BYTES, ERecordListCommit::Append, false, true},
               self.m_list);
    }

    List m_list;
};
