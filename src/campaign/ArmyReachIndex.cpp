// Which armies stand within reach of which cities (campaign/ArmyReachIndex.h).
#include "campaign/ArmyReachIndex.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignWorldQueries.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationMilitaryPlan.h"

#include <algorithm>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>

CArmyReachIndex::CScope::CScope(CArmyReachIndex& index) : m_index(index)
{
    if (m_index.m_nScopes++ == 0)
        m_index.Open();
}

CArmyReachIndex::CScope::~CScope()
{
    if (--m_index.m_nScopes == 0)
        m_index.Close();
}

void CArmyReachIndex::Open()
{
    ++m_nOpenings;
    SWorldKey key;
    CCampaignWorldQueries& queries = m_campaign.GetWorldQueries();
    key.bKept = typeid(queries) == typeid(CCampaignWorldQueries);
    key.pQueries = &queries;
    key.nMapChanges = m_campaign.GetInfluenceMap().GetChangeCount();
    for (const CCastle* pCity : m_campaign.GetCastles())
    {
        key.cities.push_back(pCity);
        key.ids.push_back(pCity ? pCity->GetId() : -1);
        key.points.push_back(pCity ? pCity->GetPosition() : CPt2i{});
    }
    if (!(key == m_WorldKey))
        Forget();
    else
    {
        // Only the armies still in the list keep their cities (walked in list order).
        std::unordered_map<const CWorldArmy*, SArmyEntry> kept;
        for (const CWorldArmy* pArmy : m_campaign.GetWorldArmies())
        {
            auto it = m_Armies.find(pArmy);
            if (pArmy && it != m_Armies.end() && !kept.count(pArmy))
                kept.emplace(pArmy, std::move(it->second));
        }
        m_Armies = std::move(kept);
    }
    m_WorldKey = std::move(key);
    m_bRebuild = true;
    m_Pending.clear();
    m_nBuiltAt = UINT64_MAX;
    m_ArmiesNear.clear();
}

void CArmyReachIndex::Close()
{
    m_bRebuild = true;
    m_Pending.clear();
    m_nBuiltAt = UINT64_MAX;
    m_ArmiesNear.clear();
}

void CArmyReachIndex::NoteArmyAppended(const CWorldArmy* pArmy)
{
    ++m_nChanges;
    if (m_nScopes > 0)
        m_Pending.push_back(SPending{pArmy, true});
}

void CArmyReachIndex::NoteArmyRemoved(const CWorldArmy* pArmy)
{
    ++m_nChanges;
    if (m_nScopes > 0)
        m_Pending.push_back(SPending{pArmy, false});
}

void CArmyReachIndex::NoteArmyMoved(const CWorldArmy* pArmy)
{
    ++m_nChanges;
    // An army appended since the lists were made is placed where it stands when they are brought up
    // to date.
    for (auto it = m_Pending.rbegin(); it != m_Pending.rend(); ++it)
        if (it->pArmy == pArmy)
        {
            if (!it->bAppended)
                break;
            return;
        }
    m_bRebuild = true;
}

void CArmyReachIndex::Forget()
{
    m_bRebuild = true;
    m_Pending.clear();
    m_bCitiesBuilt = false;
    m_nBuiltAt = UINT64_MAX;
    m_Cities.clear();
    m_CityIndex.clear();
    m_Armies.clear();
    m_ArmiesNear.clear();
    m_PointCities.clear();
    m_CityPointsWithin.clear();
    m_bCityPointsBuilt = false;
}

void CArmyReachIndex::RefreshCities()
{
    const CCastleList& castles = m_campaign.GetCastles();
    const size_t nCities = static_cast<size_t>(castles.GetCount());
    if (m_bCitiesBuilt && nCities == m_nBuiltCities)
        return;
    m_PointCities.clear();
    m_CityPointsWithin.clear();
    m_bCityPointsBuilt = false;
    // The cities in list order, each once (a city listed twice is found at its first place, as the
    // look-ups over the list find it). A changed city list forgets every army's cities.
    m_Cities.clear();
    m_CityIndex.clear();
    m_Armies.clear();
    m_nBuiltAt = UINT64_MAX;
    for (CCastle* pCity : castles)
        if (pCity && m_CityIndex.emplace(pCity, static_cast<int>(m_Cities.size())).second)
            m_Cities.push_back(pCity);
    m_bCitiesBuilt = true;
    m_nBuiltCities = nCities;
    ++m_nCitiesMade;
}

int CArmyReachIndex::CellOf(const CPt2i& pt) const
{
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    return map.GetCellIndex(map.GetGrid()->WorldToCell(pt));
}

namespace
{

// Counting sort of places by key (keys below nKeys, -1 left out): start[k] .. start[k + 1] index the
// places of key k in out, ascending.
void ArmyReachGroupByKey(const std::vector<int32_t>& keyOf, size_t nKeys, std::vector<uint32_t>& start,
                         std::vector<uint32_t>& out)
{
    start.assign(nKeys + 1, 0);
    for (const int32_t k : keyOf)
        if (k >= 0)
            ++start[static_cast<size_t>(k) + 1];
    for (size_t k = 0; k < nKeys; ++k)
        start[k + 1] += start[k];
    out.assign(start[nKeys], 0);
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < keyOf.size(); ++i)
        if (keyOf[i] >= 0)
            out[next[static_cast<size_t>(keyOf[i])]++] = static_cast<uint32_t>(i);
}

} // namespace

bool CArmyReachIndex::CellReachReady()
{
    // Every city's move cost is 16 x CCampaignWorldQueries::GetInfluenceCost: its own campaign's
    // queries, not replaced (nor made for another campaign), over an influence map that is set up,
    // read the cost table of the map index the city's id has at the point's cell (65,535 for an id
    // the map does not hold or a cell off the grid, beyond every bound read from the table).
    CCampaignWorldQueries& queries = m_campaign.GetWorldQueries();
    if (typeid(queries) != typeid(CCampaignWorldQueries) || &queries.GetCampaign() != &m_campaign)
        return false;
    CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    if (!map.IsInitialised() || !map.GetGrid() || !map.PrepareCellReach())
        return false;
    if (m_bCellReachMade && m_nCellReachOpening == m_nOpenings && m_nCellReachMapChanges == map.GetChangeCount() &&
        m_nCellReachCities == m_nCitiesMade)
        return m_bCellReachUsable;
    // The cities' ids and campaigns, like the city list, stay as they are within a scope (what the
    // index keeps about each army and point rests on it too): found again at every opening.
    m_bCellReachMade = true;
    m_bCellReachUsable = false;
    m_nCellReachOpening = m_nOpenings;
    m_nCellReachMapChanges = map.GetChangeCount();
    m_nCellReachCities = m_nCitiesMade;
    m_MapIndexOf.assign(m_Cities.size(), -1);
    for (size_t i = 0; i < m_Cities.size(); ++i)
    {
        if (m_Cities[i]->GetCampaign() != &m_campaign)
            return false;
        m_MapIndexOf[i] = map.FindCityIndex(m_Cities[i]->GetId());
    }
    const size_t nMap = static_cast<size_t>(map.GetCityCount());
    ArmyReachGroupByKey(m_MapIndexOf, nMap, m_ByMapStart, m_ByMapIndex);
    // The city list as it stands, each entry by its city's map index.
    m_ListCities.clear();
    std::vector<int32_t> listMapIndex;
    for (CCastle* pCity : m_campaign.GetCastles())
    {
        if (!pCity)
            continue;
        const auto it = m_CityIndex.find(pCity);
        if (it == m_CityIndex.end())
            return false;
        m_ListCities.push_back(pCity);
        listMapIndex.push_back(m_MapIndexOf[static_cast<size_t>(it->second)]);
    }
    ArmyReachGroupByKey(listMapIndex, nMap, m_ListByMapStart, m_ListByMapIndex);
    m_bCellReachUsable = true;
    return true;
}

void CArmyReachIndex::FindCitiesNearLiterally(const CPt2i& pt, std::vector<SCityAt>& out) const
{
    out.clear();
    for (CCastle* pCity : m_Cities)
    {
        const int32_t nCost = pCity->GetMoveCost(pt);
        if (nCost <= MAX_MOVE_COST)
            out.push_back(SCityAt{pCity, nCost});
    }
}

// m_ScratchPlaces := the (place, cost) of every place whose city is in the cell's run at pt within
// nBound (a city not in the run costs more than the table's bound there), in place order; starts and
// places map a map index to its places (m_ByMapStart/m_ByMapIndex or the list's).
void CArmyReachIndex::GatherCellPlaces(const CPt2i& pt, int32_t nBound, const std::vector<uint32_t>& starts,
                                       const std::vector<uint32_t>& places)
{
    m_ScratchPlaces.clear();
    if (const int nCell = CellOf(pt); nCell >= 0)
        for (const CWrldInfluenceMap::SCellCity& c : m_campaign.GetInfluenceMap().GetCellReach(nCell))
        {
            const int32_t nCost = 16 * static_cast<int32_t>(c.nCost);
            if (nCost > nBound)
                continue;
            for (uint32_t k = starts[c.nCity]; k < starts[c.nCity + 1u]; ++k)
                m_ScratchPlaces.emplace_back(places[k], nCost);
        }
    if (!std::is_sorted(m_ScratchPlaces.begin(), m_ScratchPlaces.end()))
        std::sort(m_ScratchPlaces.begin(), m_ScratchPlaces.end());
}

const CArmyReachIndex::SArmyEntry& CArmyReachIndex::EntryOf(const CWorldArmy& army)
{
    // Kept while the army stands where it stood (an army made where a deleted one stood at the same
    // address finds the same cities, since they depend on the position alone).
    const CPt2i pt = army.GetPosition();
    SArmyEntry& entry = m_Armies[&army];
    if (entry.bSet && entry.x == pt.x && entry.y == pt.y)
        return entry;
    entry.bSet = true;
    entry.x = pt.x;
    entry.y = pt.y;
    if (!CellReachReady())
    {
        FindCitiesNearLiterally(pt, entry.cities);
        return entry;
    }
    // The cities of the cell's run within the bound (a city not in the run costs more than the
    // table's bound there), put in the index's order.
    GatherCellPlaces(pt, MAX_MOVE_COST, m_ByMapStart, m_ByMapIndex);
    entry.cities.clear();
    for (const auto& [nPlace, nCost] : m_ScratchPlaces)
        entry.cities.push_back(SCityAt{m_Cities[nPlace], nCost});
    m_campaign.GetCaches().Check(
        entry.cities,
        [&] {
            std::vector<SCityAt> literal;
            FindCitiesNearLiterally(pt, literal);
            return literal;
        },
        [&] { return "cities near the point " + std::to_string(pt.x) + "," + std::to_string(pt.y); },
        [](const std::vector<SCityAt>& literal, const std::vector<SCityAt>& kept) {
            const auto same = [](const SCityAt& a, const SCityAt& b) {
                return a.pCity == b.pCity && a.nMoveCost == b.nMoveCost;
            };
            return std::equal(literal.begin(), literal.end(), kept.begin(), kept.end(), same);
        });
    return entry;
}

void CArmyReachIndex::RefreshArmiesNear()
{
    const CWorldArmyList& armies = m_campaign.GetWorldArmies();
    const size_t nArmies = static_cast<size_t>(armies.GetCount());
    if (m_nBuiltAt == m_nChanges && nArmies == m_nBuiltArmies)
        return;
    if (!m_bRebuild && m_nBuiltAt != UINT64_MAX && ApplyPending(nArmies))
    {
        m_Pending.clear();
        m_nBuiltAt = m_nChanges;
        m_nBuiltArmies = nArmies;
        return;
    }
    m_bRebuild = false;
    m_Pending.clear();
    // Every city's armies, in army-list order (an army listed twice is near twice).
    m_ArmiesNear.assign(m_Cities.size(), {});
    for (CWorldArmy* pArmy : armies)
    {
        if (!pArmy)
            continue;
        for (const SCityAt& c : EntryOf(*pArmy).cities)
            m_ArmiesNear[static_cast<size_t>(m_CityIndex.find(c.pCity)->second)].push_back(SArmyAt{pArmy, c.nMoveCost});
    }
    m_nBuiltAt = m_nChanges;
    m_nBuiltArmies = nArmies;
}

bool CArmyReachIndex::ApplyPending(size_t nArmies)
{
    // The list must have changed by exactly these appends and removals (each army once in the list,
    // appended at its end): anything else sorts again.
    size_t n = m_nBuiltArmies;
    for (const SPending& op : m_Pending)
    {
        if (op.bAppended)
            ++n;
        else if (n-- == 0)
            return false;
    }
    if (n != nArmies)
        return false;
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        const SPending& op = m_Pending[i];
        if (!op.bAppended)
        {
            for (std::vector<SArmyAt>& near : m_ArmiesNear)
                near.erase(std::remove_if(near.begin(), near.end(),
                                          [&op](const SArmyAt& e) { return e.pArmy == op.pArmy; }),
                           near.end());
            continue;
        }
        // An army removed again later in the log is never read (it may be deleted).
        bool bRemovedLater = false;
        for (size_t j = i + 1; j < m_Pending.size() && !bRemovedLater; ++j)
            bRemovedLater = m_Pending[j].pArmy == op.pArmy && !m_Pending[j].bAppended;
        if (bRemovedLater)
            continue;
        CWorldArmy* pArmy = const_cast<CWorldArmy*>(op.pArmy);
        for (const SCityAt& c : EntryOf(*pArmy).cities)
            m_ArmiesNear[static_cast<size_t>(m_CityIndex.find(c.pCity)->second)].push_back(SArmyAt{pArmy, c.nMoveCost});
    }
    return true;
}

const std::vector<CArmyReachIndex::SArmyAt>* CArmyReachIndex::GetArmiesNear(const CCastle& city)
{
    if (!Answers() || city.GetCampaign() != &m_campaign)
        return nullptr;
    RefreshCities();
    const auto it = m_CityIndex.find(&city);
    if (it == m_CityIndex.end())
        return nullptr;
    RefreshArmiesNear();
    return &m_ArmiesNear[static_cast<size_t>(it->second)];
}

const std::vector<CArmyReachIndex::SCityAt>* CArmyReachIndex::GetCitiesNear(const CWorldArmy& army)
{
    if (!Answers() || army.m_pCampaign != &m_campaign)
        return nullptr;
    RefreshCities();
    return &EntryOf(army).cities;
}

const std::vector<CCastle*>* CArmyReachIndex::GetCitiesWithin(const CPt2i& pt, int32_t nBound)
{
    if (!Answers())
        return nullptr;
    RefreshCities();
    const SPointKey key{pt.x, pt.y, nBound};
    auto it = m_PointCities.find(key);
    if (it != m_PointCities.end())
        return &it->second;
    const auto literally = [this, &pt, nBound]() {
        std::vector<CCastle*> cities;
        for (CCastle* pCity : m_campaign.GetCastles())
            if (pCity && pCity->GetMoveCost(pt) <= nBound)
                cities.push_back(pCity);
        return cities;
    };
    if (nBound > CELL_TABLE_BOUND || !CellReachReady())
        return &m_PointCities.emplace(key, literally()).first->second;
    // The list's entries whose city is in the cell's run within the bound, in list order.
    GatherCellPlaces(pt, nBound, m_ListByMapStart, m_ListByMapIndex);
    std::vector<CCastle*> cities;
    cities.reserve(m_ScratchPlaces.size());
    for (const auto& place : m_ScratchPlaces)
        cities.push_back(m_ListCities[place.first]);
    m_campaign.GetCaches().Check(cities, literally, [&] {
        return "cities within " + std::to_string(nBound) + " of the point " + std::to_string(pt.x) + "," +
               std::to_string(pt.y);
    });
    return &m_PointCities.emplace(key, std::move(cities)).first->second;
}

namespace
{

// Sorts the points (x, then y) and keeps each once.
void ArmyReachSortPoints(std::vector<CPt2i>& points)
{
    std::sort(points.begin(), points.end(),
              [](const CPt2i& a, const CPt2i& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

} // namespace

const std::vector<CPt2i>* CArmyReachIndex::GetCityPointsWithin(const CCastle& city, int32_t nBound)
{
    if (!Answers())
        return nullptr;
    RefreshCities();
    const auto fill = [this, &city, nBound](std::vector<CPt2i>& points) {
        points.clear();
        for (const CCastle* pCity : m_Cities)
            if (city.GetMoveCost(pCity->GetPosition()) <= nBound)
                points.push_back(pCity->GetPosition());
        ArmyReachSortPoints(points);
    };
    const auto place = m_CityIndex.find(&city);
    if (place == m_CityIndex.end())
    {
        fill(m_ScratchPoints);
        return &m_ScratchPoints;
    }
    const auto key = std::make_pair(&city, nBound);
    auto it = m_CityPointsWithin.find(key);
    if (it != m_CityPointsWithin.end())
        return &it->second;
    it = m_CityPointsWithin.emplace(key, std::vector<CPt2i>{}).first;
    if (nBound > CELL_TABLE_BOUND || !CellReachReady())
    {
        fill(it->second);
        return &it->second;
    }
    // The city's pair in the run of each city's cell (runs are in map index order): within the bound
    // when it is there with a cost within it (a city missing from a run costs more there).
    std::vector<CPt2i>& points = it->second;
    const int32_t nMapIndex = m_MapIndexOf[static_cast<size_t>(place->second)];
    const CWrldInfluenceMap& map = m_campaign.GetInfluenceMap();
    if (nMapIndex >= 0)
        for (const CCastle* pCity : m_Cities)
        {
            const std::span<const CWrldInfluenceMap::SCellCity> run = map.GetCellReach(CellOf(pCity->GetPosition()));
            const auto at = std::lower_bound(run.begin(), run.end(), nMapIndex,
                                             [](const CWrldInfluenceMap::SCellCity& c, int32_t n) { return c.nCity < n; });
            if (at != run.end() && at->nCity == nMapIndex && 16 * static_cast<int32_t>(at->nCost) <= nBound)
                points.push_back(pCity->GetPosition());
        }
    ArmyReachSortPoints(points);
    m_campaign.GetCaches().Check(
        points,
        [&] {
            std::vector<CPt2i> literal;
            fill(literal);
            return literal;
        },
        [&] { return "city points within " + std::to_string(nBound) + " of city " + std::to_string(city.GetId()); });
    return &points;
}

const CPointSet* CArmyReachIndex::GetCityPoints()
{
    if (!Answers())
        return nullptr;
    RefreshCities();
    if (!m_bCityPointsBuilt)
    {
        std::vector<CPt2i> points;
        for (const CCastle* pCity : m_Cities)
            points.push_back(pCity->GetPosition());
        m_CityPoints.Assign(points);
        m_bCityPointsBuilt = true;
    }
    return &m_CityPoints;
}

void CPointSet::Assign(const std::vector<CPt2i>& points)
{
    size_t nSlots = 16;
    while (nSlots < 4 * points.size())
        nSlots *= 2;
    m_nMask = nSlots - 1;
    m_Keys.assign(nSlots, 0);
    m_Used.assign(nSlots, 0);
    for (const CPt2i& pt : points)
    {
        const uint64_t k = Key(pt);
        size_t i = Slot(k);
        while (m_Used[i] && m_Keys[i] != k)
            i = (i + 1) & m_nMask;
        m_Keys[i] = k;
        m_Used[i] = 1;
    }
}

CArmyReachIndex::COrdersPass::COrdersPass(CArmyReachIndex& index, const CNation& nation)
    : m_index(index), m_pOuterNation(index.m_pPassNation)
{
    // An inner pass for another nation leaves no table to answer from; for the same one it goes on
    // with the outer table.
    if (m_pOuterNation != &nation)
    {
        m_index.m_pPassNation = m_pOuterNation ? nullptr : &nation;
        m_index.m_bPassBuilt = false;
    }
}

CArmyReachIndex::COrdersPass::~COrdersPass()
{
    if (m_index.m_pPassNation != m_pOuterNation)
    {
        m_index.m_pPassNation = m_pOuterNation;
        // The outer pass's table was not kept through the inner one.
        m_index.m_bPassBuilt = false;
    }
}

CArmyReachIndex::SOrdersTable CArmyReachIndex::MakeOrdersTable(CCampaignData& campaign, const CNation& nation)
{
    SOrdersTable t;
    for (const auto& e : nation.GetMilitaryPlan().GetAllArmies())
    {
        CWorldArmy* pArmy = e.pObject;
        if (!pArmy || pArmy->m_nKind != CWorldArmy::KIND_LAND)
            continue;
        if (const CNation* pArmyNation = pArmy->GetNation())
            if (pArmyNation == &nation || !nation.GetWars().Contains(pArmyNation->GetId()))
                continue;
        t.threats.push_back(pArmy);
    }
    for (CCastle* pCity : campaign.GetCastles())
    {
        if (!pCity || !pCity->GetOwnerNation())
            continue;
        const CNation* pOwner = pCity->GetOwnerNation();
        if (nation.IsAtWarWith(pOwner))
            t.warCities.push_back(pCity);
        if (pOwner == &nation || pOwner->IsMilitaryAlly(&nation))
            t.friendCities.push_back(pCity);
    }
    return t;
}

const CArmyReachIndex::SOrdersTable* CArmyReachIndex::GetOrdersTable(const CNation& nation)
{
    if (!Answers() || m_pPassNation != &nation)
        return nullptr;
    const uint64_t nOwnerChanges = m_campaign.GetRevisions().GetOwnerChanges();
    if (m_bPassBuilt && (m_nPassChanges != m_nChanges || m_nPassOwnerChanges != nOwnerChanges))
        m_bPassBuilt = false;
    if (!m_bPassBuilt)
    {
        m_PassTable = MakeOrdersTable(m_campaign, nation);
        m_bPassBuilt = true;
        m_nPassChanges = m_nChanges;
        m_nPassOwnerChanges = nOwnerChanges;
    }
    else
        m_campaign.GetCaches().Check(m_PassTable, [&] { return MakeOrdersTable(m_campaign, nation); },
                                     [&] { return "orders table of nation " + std::to_string(nation.GetId()); });
    return &m_PassTable;
}
