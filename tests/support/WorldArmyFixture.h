// Small builders for the world army tests: generals with a known unit strength, armies around them and
// a city with an owner nation. Everything is owned by the fixture and freed at its end.
#pragma once

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/Person.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class WorldArmyFixture : public ::testing::Test
{
protected:
    // A living light-infantry general whose unit strength equals his soldier count (combat skill 50,
    // no campaign).
    CPerson* MakeGeneral(int32_t nId, int32_t nSoldiers, int nLeadership = 50)
    {
        auto pPerson = std::make_unique<CPerson>();
        pPerson->SetId(nId);
        pPerson->SetAliveFlag(1);
        pPerson->StoreUnitType(0);
        pPerson->SetCombatSkill(50);
        pPerson->StoreSoldierCount(nSoldiers);
        pPerson->SetLeadership(static_cast<int8_t>(nLeadership));
        m_persons.push_back(std::move(pPerson));
        return m_persons.back().get();
    }

    // An army led by one new general of that many soldiers (morale 60 by default: strength = soldiers
    // * 1.1, truncated).
    CWorldArmy* MakeArmy(int32_t nId, int32_t nSoldiers, CCastle* pHome = nullptr)
    {
        auto pArmy = std::make_unique<CWorldArmy>();
        pArmy->SetId(nId);
        if (nSoldiers > 0)
        {
            CPerson* pGeneral = MakeGeneral(1000 + nId, nSoldiers);
            pArmy->m_Generals.AddTail(pGeneral);
            pArmy->m_nLeaderId = pGeneral->GetId();
            pGeneral->m_nWorldArmyId = nId;
        }
        if (pHome)
            pArmy->SetHomeCity(pHome);
        m_armies.push_back(std::move(pArmy));
        return m_armies.back().get();
    }

    CNation* MakeNation(int32_t nId)
    {
        auto pNation = std::make_unique<CNation>();
        pNation->SetId(nId);
        m_nations.push_back(std::move(pNation));
        return m_nations.back().get();
    }

    CCastle* MakeCity(int32_t nId, CNation* pOwner, CPt2i pos = CPt2i(300, 450))
    {
        auto pCity = std::make_unique<CCastle>();
        pCity->SetId(nId);
        pCity->SetOwnerNation(pOwner);
        pCity->m_Position = pos;
        m_cities.push_back(std::move(pCity));
        return m_cities.back().get();
    }

    // Cities and armies go before the persons and nations they point at.
    void TearDown() override
    {
        m_armies.clear();
        m_cities.clear();
        m_nations.clear();
        m_persons.clear();
    }

    std::vector<std::unique_ptr<CPerson>> m_persons;
    std::vector<std::unique_ptr<CNation>> m_nations;
    std::vector<std::unique_ptr<CCastle>> m_cities;
    std::vector<std::unique_ptr<CWorldArmy>> m_armies;
};
