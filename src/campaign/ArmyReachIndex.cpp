// Which armies stand within reach of which cities (campaign/ArmyReachIndex.h).
#include "campaign/ArmyReachIndex.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"

#include <utility>

CArmyReachIndex::CScope::CScope(CArmyReachIndex& index) : m_index(index)
{
    ++m_index.m_nScopes;
    m_index.Forget();
}

CArmyReachIndex::CScope::~CScope()
{
    --m_index.m_nScopes;
    m_index.Forget();
}

void CArmyReachIndex::Forget()
{
    m_nBuiltAt = UINT64_MAX;
    m_CityIndex.clear();
    m_Armies.clear();
    m_ArmiesNear.clear();
}

void CArmyReachIndex::Refresh()
{
    const CCastleList& castles = m_campaign.GetCastles();
    const CWorldArmyList& armies = m_campaign.GetWorldArmies();
    const size_t nCities = static_cast<size_t>(castles.GetCount());
    const size_t nArmies = static_cast<size_t>(armies.GetCount());
    if (m_nBuiltAt == m_nChanges && nCities == m_nBuiltCities && nArmies == m_nBuiltArmies)
        return;
    // The cities in list order, each once (a city listed twice is found at its first place, as the
    // look-ups over the list find it).
    std::vector<CCastle*> cities;
    m_CityIndex.clear();
    for (CCastle* pCity : castles)
        if (pCity && m_CityIndex.emplace(pCity, static_cast<int>(cities.size())).second)
            cities.push_back(pCity);
    // Every army's cities: kept from the last build when the army stands where it stood.
    std::unordered_map<const CWorldArmy*, SArmyEntry> fresh;
    fresh.reserve(nArmies);
    for (CWorldArmy* pArmy : armies)
    {
        if (!pArmy || fresh.count(pArmy))
            continue;
        const CPt2i pt = pArmy->GetPosition();
        auto itOld = m_Armies.find(pArmy);
        if (itOld != m_Armies.end() && itOld->second.x == pt.x && itOld->second.y == pt.y)
        {
            fresh.emplace(pArmy, std::move(itOld->second));
            continue;
        }
        SArmyEntry entry;
        entry.x = pt.x;
        entry.y = pt.y;
        for (CCastle* pCity : cities)
        {
            const int32_t nCost = pCity->GetMoveCost(pt);
            if (nCost <= MAX_MOVE_COST)
                entry.cities.push_back(SCityAt{pCity, nCost});
        }
        fresh.emplace(pArmy, std::move(entry));
    }
    m_Armies = std::move(fresh);
    // Every city's armies, in army-list order (an army listed twice is near twice).
    m_ArmiesNear.assign(cities.size(), {});
    for (CWorldArmy* pArmy : armies)
    {
        if (!pArmy)
            continue;
        for (const SCityAt& c : m_Armies.find(pArmy)->second.cities)
            m_ArmiesNear[static_cast<size_t>(m_CityIndex.find(c.pCity)->second)].push_back(SArmyAt{pArmy, c.nMoveCost});
    }
    m_nBuiltAt = m_nChanges;
    m_nBuiltCities = nCities;
    m_nBuiltArmies = nArmies;
}

const std::vector<CArmyReachIndex::SArmyAt>* CArmyReachIndex::GetArmiesNear(const CCastle& city)
{
    if (!Answers() || city.GetCampaign() != &m_campaign)
        return nullptr;
    Refresh();
    const auto it = m_CityIndex.find(&city);
    return it == m_CityIndex.end() ? nullptr : &m_ArmiesNear[static_cast<size_t>(it->second)];
}

const std::vector<CArmyReachIndex::SCityAt>* CArmyReachIndex::GetCitiesNear(const CWorldArmy& army)
{
    if (!Answers() || army.m_pCampaign != &m_campaign)
        return nullptr;
    Refresh();
    const auto it = m_Armies.find(&army);
    if (it == m_Armies.end())
        return nullptr;
    // A position changed without notice is not answered for.
    const CPt2i pt = army.GetPosition();
    if (it->second.x != pt.x || it->second.y != pt.y)
        return nullptr;
    return &it->second.cities;
}

void CArmyReachIndex::NoteMismatch(const std::string& strWhat)
{
    if (m_nMismatches++ == 0)
        m_strFirstMismatch = strWhat;
}
