// Generals of a city and the world armies it raises: gathering generals, division counts, raising
// land armies and fleets, staffing from the city screen, generals on duty and orders; the world army's
// own AddGeneral and SetLeader.
#include "support/CampaignRulesFixture.h"
#include "support/NameListFolder.h"
#include "campaign/CampaignCaches.h"
#include "campaign/WrldInfluenceMap.h"

#include <gtest/gtest.h>

#include <vector>

using rules::World;

namespace
{

// A Roman city of its own nation with ample reserves.
struct RomanCity
{
    testdata::NameListFolder names; // new generals are named from the lists
    World w{-270, 4};
    CNation* n = nullptr;
    CCastle* city = nullptr;

    RomanCity()
    {
        n = w.AddNation(1);
        city = w.AddCity(1, n, true);
        city->SetStoredCivilization(1);
        city->m_nRegion = 5;
        city->m_strName.Assign("Roma");
        CCastleResource& r = city->GetResources();
        r.m_nHeavyInfantryCount = 2000;
        r.m_nLightInfantryCount = 2000;
        r.m_nCavalryCount = 1000;
        r.m_nArcherCount = 1000;
        r.m_nShipCount = 50;
        for (int t : {0, 1, 2, 4, 6, 8})
            r.SetReserveLimit(t, 100000);
        WLIB_SeedRandom(0, 7);
    }

    CPerson* General(int nLeadership = 50)
    {
        CPerson* p = w.AddPerson(city, PERSON_JOB_OFFICER, 30);
        p->SetLeadership(static_cast<int8_t>(nLeadership));
        return p;
    }
    int ArmyCount() const { return w.c->GetWorldArmies().GetCount(); }
};

int CountOfType(const CWorldArmy& a, int32_t t)
{
    int n = 0;
    for (const CPerson* p : a.m_Generals)
        if (p && p->GetUnitType() == t)
            ++n;
    return n;
}

// The campaign's map gets the site of the city's harbour (id 1) at (10, 10).
void InstallHarbourSite(RomanCity& t)
{
    auto pSite = std::make_unique<CMapSite>();
    pSite->m_nId = 1;
    pSite->m_nCityId = t.city->GetId();
    pSite->m_nKind = 50;
    pSite->m_Position = CPt2i(10, 10);
    t.w.c->GetMapSites().Add(std::move(pSite));
}

TEST(CityArmies, DivisionCountsFollowCivilisationAndWord)
{
    struct Case
    {
        int nCivilization;
        int32_t nWord;
        int nType;
        int32_t nExpected;
    };
    const Case cases[] = {
        {1, 0x423, 1, 9},  // Rome: heavy infantry 8 x 5 of 48 at factor 0.8
        {1, 0x423, 0, 1},
        {1, 0x423, 2, 0},  // cavalry allowed but round(0.43) = 0
        {1, 0x423, 4, 0},  // archers need all three archer bits
        {1, 0xE405, 4, 2}, // factor 1: archers 2 of 16 x 13 = 1.6
        {1, 0x405, 2, 2},  // cavalry 2 of 16 x 13 = 1.6
        {1, 0x005, 2, 0},  // cavalry not allowed
        {1, 0x42F, 1, 0},  // factor 0
        {2, 0xF405, 0, 4}, // Carthage, elephants allowed: 3 of 11 x 13
        {2, 0xF405, 1, 6},
        {2, 0xF405, 6, 1},
        {2, 0xE405, 6, 0}, // elephants not allowed by the word
        {7, 0x405, 2, 8},  // Mongolia: cavalry 5 of 8 x 13 = 8.1
        {0, 0x405, 1, 0},  // no civilisation
    };
    for (const Case& c : cases)
    {
        CCastle city;
        city.SetStoredCivilization(c.nCivilization);
        EXPECT_EQ(city.GetDivisionCount(c.nType, c.nWord), c.nExpected)
            << "civ " << c.nCivilization << " word " << c.nWord << " type " << c.nType;
    }
    CCastle port;
    port.SetStoredCivilization(1);
    EXPECT_EQ(port.GetDivisionCount(8, 0x423), 0); // no harbour
    port.m_nHarbour = 3;
    EXPECT_EQ(port.GetDivisionCount(8, 0x423), 10);
}

TEST(CityArmies, SetArmyCompositionFlagsStoresTheWord)
{
    CCastle city;
    EXPECT_TRUE(city.SetArmyCompositionFlags(0x40F));
    EXPECT_EQ(city.m_nArmyCompositionFlags, 0x40F);
}

TEST(CityArmies, RomanWord0x423RaisesNineHeavyAndOneLightInfantry)
{
    RomanCity t;
    ASSERT_EQ(t.city->GetGeneralList().GetCount(), 0); // the generals are created as needed
    t.city->m_nRaisedArmyOrders = 0x10000 | 0x40;
    CWorldArmy* a = t.city->RaiseWorldArmy(0, 0x423, 5, false, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Generals.GetCount(), 10);
    EXPECT_EQ(CountOfType(*a, 1), 9);
    EXPECT_EQ(CountOfType(*a, 0), 1);
    for (const CPerson* p : a->m_Generals)
    {
        // 80 x 0.8; the light infantry general keeps the one soldier he had.
        EXPECT_EQ(p->GetSoldierCount(), p->GetUnitType() == 1 ? 64 : 65);
        if (p->GetId() != a->m_nLeaderId)
        {
            EXPECT_EQ(p->m_nSuperiorId, a->m_nLeaderId);
        }
    }
    EXPECT_EQ(a->m_Generals.GetAt(1)->GetId(), a->m_nLeaderId);
    // The leader reports to the city's best candidate (the generals still live there).
    const CPerson* pBest = t.city->GetBestCandidatePerson();
    EXPECT_EQ(a->m_Generals.GetAt(1)->m_nSuperiorId, pBest ? pBest->GetId() : -1);
    EXPECT_EQ(a->GetHomeCity(), t.city);
    EXPECT_DOUBLE_EQ(a->m_dRaisingFraction, 0.8);
    EXPECT_EQ(a->m_nOrders, 0x40);
    EXPECT_EQ(t.city->m_BasedArmies.size(), 1u);
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 0); // every general went into the army
    EXPECT_EQ(t.city->GetResources().m_nHeavyInfantryCount, 2000 - 9 * 64);
}

// Every general a city puts into the army it raises carries the army's id (land army and fleet).
TEST(CityArmies, RaisedGeneralsCarryTheirArmysId)
{
    RomanCity t;
    t.city->m_nHarbour = 1;
    InstallHarbourSite(t);
    std::vector<CPerson*> waiting{t.General(), t.General(70)};
    for (const CPerson* p : waiting)
        ASSERT_EQ(p->m_nWorldArmyId, -1);
    waiting[1]->m_nWorldArmyId = 99; // a stale id
    CWorldArmy* a = t.city->RaiseWorldArmy(0, 0x423, 5, false, 0);
    CWorldArmy* f = t.city->RaiseFleet(1, 0x423, 2, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(a->m_nId, f->m_nId);
    for (const CWorldArmy* army : {a, f})
        for (const CPerson* p : army->m_Generals)
            EXPECT_EQ(p->m_nWorldArmyId, army->m_nId) << "general " << p->GetId();
    EXPECT_EQ(waiting[0]->m_nWorldArmyId, a->m_nId);
    EXPECT_EQ(waiting[1]->m_nWorldArmyId, a->m_nId);
}

// No army id free: the raise is refused before anything moves (reserves, generals, draws).
TEST(CityArmies, NoArmyIdFreeRaisesNothing)
{
    RomanCity t;
    t.city->m_nHarbour = 1;
    InstallHarbourSite(t);
    CPerson* g = t.General();
    t.w.c->GetWorldArmyIds().SetRange({1, 1});
    ASSERT_NE(t.w.c->NewWorldArmy(), nullptr); // holds the plan's one id
    const int nPersons = t.w.c->GetPersons().GetCount();
    const int nDraws = WLIB_GetRandomCount();
    EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x423, 5, false, 0), nullptr);
    EXPECT_EQ(t.city->RaiseFleet(1, 0x423, 2, true), nullptr);
    EXPECT_EQ(t.city->CreateWorldArmy(0, 5, 0.0, 0, 0, 0, 0, 0, false, 0), nullptr);
    EXPECT_EQ(t.ArmyCount(), 1);
    EXPECT_TRUE(t.city->m_BasedArmies.empty());
    EXPECT_EQ(t.n->GetWorldArmies().GetCount(), 0);
    EXPECT_EQ(t.city->GetResources().m_nHeavyInfantryCount, 2000);
    EXPECT_EQ(t.city->GetResources().m_nShipCount, 50);
    EXPECT_EQ(t.w.c->GetPersons().GetCount(), nPersons);
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 1);
    EXPECT_EQ(g->m_nWorldArmyId, -1);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
}

TEST(CityArmies, LowBits15RaiseNothingAndTheArmyIsDeleted)
{
    RomanCity t;
    EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x42F, 5, false, 0), nullptr);
    EXPECT_EQ(t.ArmyCount(), 0);
    EXPECT_TRUE(t.city->m_BasedArmies.empty());
    EXPECT_EQ(t.city->GetResources().m_nHeavyInfantryCount, 2000);
}

// A raise that keeps no army deletes the army it made without searching every city's and nation's
// army lists: none holds it yet. In every mode of the look-ups the army is gone and the other lists
// are as they were; in check mode each such deletion searches them too and finds nothing (the next
// test shows a find counted).
TEST(CityArmies, AnArmyARaiseDoesNotKeepIsDeletedFromNoOtherList)
{
    for (const CCampaignCaches::EMode mode :
         {CCampaignCaches::MODE_CHECK, CCampaignCaches::MODE_ON, CCampaignCaches::MODE_OFF})
    {
        RomanCity t;
        CCampaignData& c = *t.w.c;
        c.GetCaches().SetMode(mode);
        CNation* other = t.w.AddNation(2);
        CCastle* otherCity = t.w.AddCity(2, other, true);
        CWorldArmy* kept = c.NewWorldArmy();
        kept->SetHomeCity(otherCity);
        otherCity->m_BasedArmies.push_back(kept);
        otherCity->m_OwnArmiesInReach.push_back(kept);
        for (CNation* n : {t.n, other})
            n->GetMilitaryPlan().GetAllArmies().Add(kept, kept->m_nId);
        other->GetWorldArmies().Add(kept, kept->m_nId);

        EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x42F, 5, false, 0), nullptr) << mode; // kept empty, then deleted
        EXPECT_EQ(t.city->RaiseFleet(1, 0x423, 2, true), nullptr) << mode;         // no harbour site
        t.city->GetResources().m_nHeavyInfantryCount = 0;
        t.city->GetResources().m_nLightInfantryCount = 0;
        t.city->GetResources().m_nCavalryCount = 0;
        t.city->GetResources().m_nArcherCount = 0;
        EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x423, 5, false, 0), nullptr) << mode; // no reserves
        EXPECT_EQ(t.ArmyCount(), 1) << mode;
        EXPECT_EQ(c.GetWorldArmies().FindById(kept->m_nId), kept) << mode;
        EXPECT_TRUE(t.city->m_BasedArmies.empty()) << mode;
        EXPECT_EQ(otherCity->m_BasedArmies, std::vector<CWorldArmy*>{kept}) << mode;
        EXPECT_EQ(otherCity->m_OwnArmiesInReach, std::vector<CWorldArmy*>{kept}) << mode;
        for (CNation* n : {t.n, other})
            EXPECT_EQ(n->GetMilitaryPlan().GetAllArmies().GetCount(), 1) << mode;
        EXPECT_EQ(other->GetWorldArmies().GetCount(), 1) << mode;
        EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << mode;
    }
}

// Deleted as unlisted, an army some lists hold after all is taken out of them in check mode (and with
// the look-ups off), and check mode counts it as a mismatch: no list keeps a deleted army unnoticed.
TEST(CityArmies, AnArmyDeletedAsUnlistedButListedIsAMismatchInCheckMode)
{
    for (const CCampaignCaches::EMode mode : {CCampaignCaches::MODE_CHECK, CCampaignCaches::MODE_OFF})
    {
        RomanCity t;
        CCampaignData& c = *t.w.c;
        c.GetCaches().SetMode(mode);
        CWorldArmy* a = c.NewWorldArmy();
        t.city->m_EnemyArmiesInReach.push_back(a);
        t.n->GetMilitaryPlan().GetEnemyArmies().Add(a, a->m_nId);
        c.DeleteUnlistedWorldArmy(a);
        EXPECT_EQ(t.ArmyCount(), 0) << mode;
        EXPECT_TRUE(t.city->m_EnemyArmiesInReach.empty()) << mode;
        EXPECT_EQ(t.n->GetMilitaryPlan().GetEnemyArmies().GetCount(), 0) << mode;
        EXPECT_EQ(c.GetCaches().GetMismatches(), mode == CCampaignCaches::MODE_CHECK ? 1 : 0) << mode;
    }
}

TEST(CityArmies, RaisingStopsAtTheMaximumAndWithoutReserves)
{
    RomanCity t;
    ASSERT_NE(t.city->RaiseWorldArmy(0, 0x423, 1, false, 0), nullptr);
    EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x423, 1, false, 0), nullptr); // one land army already
    EXPECT_EQ(t.ArmyCount(), 1);

    RomanCity empty;
    CCastleResource& r = empty.city->GetResources();
    r.m_nHeavyInfantryCount = r.m_nLightInfantryCount = r.m_nCavalryCount = r.m_nArcherCount = 0;
    EXPECT_EQ(empty.city->RaiseWorldArmy(0, 0x423, 5, false, 0), nullptr);
    EXPECT_EQ(empty.ArmyCount(), 0);
}

TEST(CityArmies, ShortHeavyInfantryFallsBackToCavalry)
{
    RomanCity t;
    t.city->GetResources().m_nHeavyInfantryCount = 10; // not above keep + 10
    CWorldArmy* a = t.city->RaiseWorldArmy(0, 0x423, 5, false, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CountOfType(*a, 1), 0);
    EXPECT_EQ(CountOfType(*a, 2), 9); // the heavy divisions became cavalry
    EXPECT_EQ(CountOfType(*a, 0), 1);
}

TEST(CityArmies, NationalArmyIsListedByItsNation)
{
    RomanCity t;
    CWorldArmy* a = t.city->RaiseWorldArmy(0, 0x423, 1, true, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->m_bNational);
    EXPECT_TRUE(t.city->m_BasedArmies.empty());
    EXPECT_TRUE(t.n->GetWorldArmies().Contains(a));
    EXPECT_EQ(t.city->RaiseWorldArmy(0, 0x423, 1, true, 0), nullptr); // the nation's maximum
}

TEST(CityArmies, FractionZeroGivesTheCityScreenAnEmptyArmy)
{
    RomanCity t;
    CWorldArmy* a = t.city->CreateWorldArmy(0, 5, 0.0, 0, 0, 0, 0, 0, false, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Generals.GetCount(), 0);
    EXPECT_EQ(a->m_nLeaderId, -1);
}

TEST(CityArmies, HoldingBackTheBestGenerals)
{
    RomanCity t;
    std::vector<CPerson*> best;
    for (int i = 0; i < 7; ++i)
        best.push_back(t.General(90));
    CPersonList out;
    t.city->CollectAvailableGenerals(out, true, -1, true);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.GetAt(1), best[0]);
    EXPECT_EQ(out.GetAt(2), best[6]);

    CPersonList all;
    t.city->CollectAvailableGenerals(all, true, -1, false);
    EXPECT_EQ(all.GetCount(), 7);
}

TEST(CityArmies, PresentGeneralsOnlyAndCreatedToTheMaximum)
{
    RomanCity t;
    CPerson* travelling = t.General();
    travelling->m_nStatus = 2;
    CPerson* young = t.General();
    young->m_nBirthYear = t.w.Year() - 14;
    CPerson* ready = t.General();
    CPersonList out;
    t.city->CollectAvailableGenerals(out, true, 3, false);
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out.GetAt(1), ready);
    EXPECT_EQ(out.GetAt(2)->GetJob(), PERSON_JOB_OFFICER); // two new officers of the city
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 5);
    CPersonList any;
    t.city->CollectAvailableGenerals(any, false, 2, false);
    EXPECT_EQ(any.GetAt(1), travelling);
}

TEST(CityArmies, FleetRaisedWithAHarbourSite)
{
    RomanCity t;
    t.city->m_nHarbour = 1;
    InstallHarbourSite(t);
    CWorldArmy* f = t.city->RaiseFleet(1, 0x423, 2, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_nKind, CWorldArmy::KIND_FLEET);
    EXPECT_EQ(f->m_Generals.GetCount(), 10);
    EXPECT_EQ(CountOfType(*f, 8), 10);
    EXPECT_EQ(f->m_nOrders, CWorldArmy::ORDERS_FLEET);
    EXPECT_EQ(f->GetPosition(), CPt2i(10, 10));
    EXPECT_EQ(t.city->GetResources().m_nShipCount, 40);
}

TEST(CityArmies, FleetRefusedWhenTheShipReserveIsShort)
{
    RomanCity t;
    t.city->m_nHarbour = 1;
    InstallHarbourSite(t);
    t.city->GetResources().m_nShipCount = 5;
    EXPECT_EQ(t.city->RaiseFleet(1, 0x423, 2, false), nullptr);
    EXPECT_EQ(t.ArmyCount(), 0);
}

// Mend: a national fleet of a city without a harbour site used to be placed at a site that does not
// exist. The raise fails, the fleet is removed and nothing else changes.
TEST(CityArmies, NationalFleetWithoutAHarbourSiteLeavesNothingChanged)
{
    RomanCity t;
    t.city->m_nHarbour = 1; // a harbour, but the map has no site for it
    CPerson* g = t.General();
    const int nPersons = t.w.c->GetPersons().GetCount();
    const int nDraws = WLIB_GetRandomCount();
    EXPECT_EQ(t.city->CreateFleet(1, 2, 0.8, 10, true, 0), nullptr);
    EXPECT_EQ(t.ArmyCount(), 0);
    EXPECT_EQ(t.n->GetWorldArmies().GetCount(), 0);
    EXPECT_EQ(t.city->GetResources().m_nShipCount, 50);
    EXPECT_EQ(t.w.c->GetPersons().GetCount(), nPersons);
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 1);
    EXPECT_EQ(g->GetUnitType(), 0);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);

    // With the site a national fleet stands even without generals.
    InstallHarbourSite(t);
    CWorldArmy* f = t.city->CreateFleet(1, 2, 0.0, 0, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(t.n->GetWorldArmies().Contains(f));
}

TEST(CityArmies, StaffingAFleetFromTheCityScreen)
{
    RomanCity t;
    t.city->m_nHarbour = 1;
    InstallHarbourSite(t);
    CWorldArmy* f = t.city->CreateFleet(1, 2, 0.0, 0, true, 0);
    ASSERT_NE(f, nullptr);
    t.General();
    t.General();
    t.city->GetResources().m_nShipCount = 1;
    t.city->AssignGeneralsToArmy(f);
    ASSERT_EQ(f->m_Generals.GetCount(), 1); // one ship in reserve
    EXPECT_EQ(f->m_Generals.GetAt(1)->GetUnitType(), 8);
    EXPECT_EQ(f->m_nLeaderId, f->m_Generals.GetAt(1)->GetId());
    EXPECT_EQ(f->m_Generals.GetAt(1)->m_nWorldArmyId, f->m_nId);
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 1);
}

TEST(CityArmies, StaffingALandArmyDrawsUnitTypesFromTheReserves)
{
    RomanCity t;
    CCastleResource& r = t.city->GetResources();
    r.m_nLightInfantryCount = r.m_nCavalryCount = r.m_nArcherCount = 0;
    r.m_nHeavyInfantryCount = 2000; // every draw lands on heavy infantry
    CWorldArmy* a = t.city->CreateWorldArmy(0, 5, 0.0, 0, 0, 0, 0, 0, false, 0);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 15; ++i)
        t.General();
    const int nDraws = WLIB_GetRandomCount();
    t.city->AssignGeneralsToArmy(a);
    EXPECT_EQ(a->m_Generals.GetCount(), 13);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws + 13);
    EXPECT_EQ(CountOfType(*a, 1), 13);
    for (const CPerson* p : a->m_Generals)
        EXPECT_EQ(p->GetSoldierCount(), 80); // filled at 100 %
    EXPECT_EQ(t.city->GetGeneralList().GetCount(), 2);
}

TEST(CityArmies, GeneralsOnDutyAndOrders)
{
    RomanCity t;
    CPerson* g = t.General();
    CPerson* idle = t.General();
    auto* a = t.w.c->NewWorldArmy();
    auto* b = t.w.c->NewWorldArmy();
    t.city->m_BasedArmies = {a, b};
    a->m_Generals.AddTail(g);
    EXPECT_TRUE(t.city->IsGeneralOnDuty(g->GetId()));
    EXPECT_FALSE(t.city->IsGeneralOnDuty(idle->GetId()));
    t.city->SetGovernor(idle);
    EXPECT_TRUE(t.city->IsGeneralOnDuty(idle->GetId()));
    CPerson* away = t.w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    a->m_Generals.AddTail(away);
    EXPECT_FALSE(t.city->IsGeneralOnDuty(away->GetId()));
    b->m_Generals.AddTail(away);
    EXPECT_TRUE(t.city->IsGeneralOnDuty(away->GetId()));
    EXPECT_FALSE(t.city->IsGeneralOnDuty(-1));

    t.city->m_nArmyOrders = 0x10000 | 0x8;
    a->m_nOrders = 0x2;
    b->m_nOrders = 0x10000;
    t.city->PassOrdersToArmies();
    EXPECT_EQ(a->m_nOrders, 0x8);
    EXPECT_EQ(b->m_nOrders, 0x10000);
    a->m_Generals.Clear();
    b->m_Generals.Clear();
}

TEST(WorldArmyLeaders, FirstGeneralLeadsAndTheLeaderStaysInFront)
{
    World w;
    CWorldArmy* a = w.c->NewWorldArmy();
    CPerson* officer = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    CPerson* governor = w.AddPerson(nullptr, PERSON_JOB_GOVERNOR, 30);
    officer->m_nSuperiorId = 99;
    a->AddGeneral(officer, false, true);
    EXPECT_EQ(a->m_nLeaderId, officer->GetId());
    EXPECT_EQ(officer->m_nSuperiorId, -1);
    EXPECT_EQ(officer->m_nWorldArmyId, a->m_nId);
    a->AddGeneral(governor, false, true); // ranks above the leader, who is moved back to the front
    ASSERT_EQ(a->m_Generals.GetCount(), 2);
    EXPECT_EQ(a->m_Generals.GetAt(1), officer);
    EXPECT_EQ(governor->m_nSuperiorId, officer->GetId());

    CPerson* chief = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    a->AddGeneral(chief, true, false);
    EXPECT_EQ(a->m_Generals.GetAt(1), chief);
    EXPECT_EQ(a->m_nLeaderId, chief->GetId());
    for (const CPerson* p : a->m_Generals)
        EXPECT_EQ(p->m_nSuperiorId, chief->GetId()); // the new leader's own too
    a->m_Generals.Clear();
}

TEST(WorldArmyLeaders, SetLeaderChoosesByRankOrLeadership)
{
    World w;
    CWorldArmy* a = w.c->NewWorldArmy();
    a->SetLeader(-1);
    EXPECT_EQ(a->m_nLeaderId, -1);
    CPerson* weak = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    CPerson* strong = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
    weak->SetLeadership(20);
    strong->SetLeadership(90);
    a->m_Generals.AddTail(weak);
    a->m_Generals.AddTail(strong);
    a->SetLeader(-1); // officers rank below a governor: the best leadership leads
    EXPECT_EQ(a->m_nLeaderId, strong->GetId());
    EXPECT_EQ(a->m_Generals.GetAt(1), strong);
    EXPECT_EQ(weak->m_nSuperiorId, strong->GetId());
    EXPECT_EQ(strong->m_nSuperiorId, -1); // no home city: nobody above the leader

    CPerson* governor = w.AddPerson(nullptr, PERSON_JOB_GOVERNOR, 30);
    governor->SetLeadership(10);
    a->m_Generals.AddTail(governor);
    a->SetLeader(-1); // a governor ranks first
    EXPECT_EQ(a->m_nLeaderId, governor->GetId());
    EXPECT_EQ(a->m_Generals.GetAt(1), governor);

    a->SetLeader(weak->GetId());
    EXPECT_EQ(a->m_nLeaderId, weak->GetId());
    EXPECT_EQ(governor->m_nSuperiorId, weak->GetId());
    a->m_Generals.Clear();
}

} // namespace
