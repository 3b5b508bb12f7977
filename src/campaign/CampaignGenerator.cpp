// The generated campaign (campaign/CampaignGenerator.h).
#include "campaign/CampaignGenerator.h"

#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <vector>

namespace
{

// The smallest c with c * c >= n.
int32_t CgCeilSqrt(int64_t n)
{
    int32_t c = 0;
    while (static_cast<int64_t>(c) * c < n)
        ++c;
    return c;
}

// A generated campaign starts empty and makes at most six persons a city and one army a nation (a
// nation per city at most): the id allocators never refuse it, so every person and army below is made.
static_assert(CCampaignGenerator::MAX_CITIES * 6 <= CIdAllocator::MAX_PERSON_ID + 1);
static_assert(CCampaignGenerator::MAX_CITIES <= CIdAllocator::MAX_WORLD_ARMY_ID);

} // namespace

bool CCampaignGenerator::CheckSizes(int32_t nCities, int32_t nNations, std::string& strError)
{
    if (nCities < MIN_CITIES || nCities > MAX_CITIES)
    {
        strError = "the number of cities must lie within " + std::to_string(MIN_CITIES) + ".." +
                   std::to_string(MAX_CITIES);
        return false;
    }
    if (nNations < 1 || nNations > nCities)
    {
        strError = "the number of nations must lie within 1 and the number of cities";
        return false;
    }
    return true;
}

std::unique_ptr<CCampaignData> CCampaignGenerator::Build(int32_t nCities, int32_t nNations, uint32_t nSeed)
{
    std::string strError;
    if (!CheckSizes(nCities, nNations, strError))
        return nullptr;
    WLIB_SeedRandom(0, nSeed);
    auto c = std::make_unique<CCampaignData>(CAMPAIGN_ID);
    c->GetDate() = CDate(-280, 0);
    c->GetLandPathMap().Init(8640, 2505, 15, 15, 2, true, 16, "");
    c->GetLandPathMap().GetNearbyVertexTable().Init(c->GetLandPathMap());
    // Twelve by ten for 120 cities: spacing 650 by 230.
    const int32_t nColumns = CgCeilSqrt(static_cast<int64_t>(nCities) * 6 / 5 + ((nCities * 6) % 5 != 0 ? 1 : 0));
    const int32_t nRows = (nCities + nColumns - 1) / nColumns;
    const int32_t nSpacingX = 7800 / nColumns;
    const int32_t nSpacingY = 2300 / nRows;
    std::vector<CNation*> nations;
    std::vector<CPerson*> rulers;
    int32_t nNextCityId = 1;
    for (int32_t n = 1; n <= nNations; ++n)
    {
        CNation* nation = c->NewNation(n);
        nation->m_nColour = n % 18;
        nations.push_back(nation);
        const int32_t nOwnCities = nCities / nNations + (n <= nCities % nNations ? 1 : 0);
        for (int32_t k = 0; k < nOwnCities; ++k)
        {
            const int32_t id = nNextCityId++;
            auto* city = new CCastle();
            city->SetId(id);
            city->SetCampaign(c.get());
            c->GetCastles().Add(city);
            city->SetOwnerNation(nation);
            nation->GetOwnCities().Add(city);
            if (k == 0)
                nation->m_nCapitalId = id;
            city->m_Position =
                CPt2i(300 + ((id - 1) % nColumns) * nSpacingX, 150 + ((id - 1) / nColumns) * nSpacingY);
            city->SetStoredCivilization(1 + n % 8);
            CCastleResource& r = city->GetResources();
            r.m_nPopulation = 40000 + 7000 * k;
            r.m_nTreasury = 6000;
            r.m_nSupplies = 3000;
            r.SetReserveCount(0, 900);
            r.SetReserveCount(1, 300);
            city->m_aBuildings[CCastle::SLOT_BARRACKS].m_nLevel = 100;
            city->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
            auto add = [&](int32_t nJob, int32_t nAge) {
                CPerson* p = c->NewPerson();
                p->m_nBirthYear = c->GetDate().GetYear() - nAge;
                p->SetJob(nJob);
                p->m_nMale = 1;
                p->m_nLoyalty = 70;
                p->m_nSatisfaction = 60;
                p->SetLeadership(55);
                p->SetCombatSkill(50);
                p->m_nPoliticalSkill = 50;
                p->m_nTemperament = 50;
                p->m_nResolve = 50;
                p->m_JoinDate = CDate(c->GetDate().GetYear() - 2, 0);
                city->RegisterPerson(p);
                return p;
            };
            if (k == 0)
                rulers.push_back(add(PERSON_JOB_RULER, 40));
            for (int i = 0; i < 4; ++i)
                add(PERSON_JOB_OFFICER, 24 + 7 * i);
            if (k == 0)
            {
                CWorldArmy* army = c->NewWorldArmy();
                army->SetHomeCity(city);
                city->m_BasedArmies.push_back(army);
                army->SetPosition(city->GetPosition());
                army->m_nSupplies = 200;
                CPerson* g = add(PERSON_JOB_OFFICER, 35);
                g->StoreUnitType(0);
                g->StoreSoldierCount(800);
                g->m_nWorldArmyId = army->m_nId;
                army->m_Generals.AddTail(g);
                army->m_nLeaderId = g->GetId();
            }
        }
    }
    // Every ruler takes office once the whole map stands, opening his reign record as a ruler of the
    // game always has one (a campaign read back without them would get them from the link fix-up, so
    // saving and loading would not give the campaign back).
    for (size_t i = 0; i < nations.size(); ++i)
        nations[i]->SetRuler(rulers[i], true);
    for (size_t i = 0; i + 1 < nations.size(); i += 2)
    {
        nations[i]->GetWars().Insert(nations[i + 1]->GetId());
        nations[i + 1]->GetWars().Insert(nations[i]->GetId());
    }
    // The advisers' hints, as every campaign starts with them (a read fills an empty queue).
    c->FillAdviceQueue();
    return c;
}
