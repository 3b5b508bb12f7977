// The army reach index against the full scan it replaces, and the generated campaign it is measured on.
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/wlib_math.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/Migration.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/HistoryList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "people/PersonLinks.h"
#include "people/Person.h"
#include "support/CampaignCheckMode.h"
#include "support/KeptCostsFolder.h"
#include "support/SampleDataCache.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs two runners of the same campaign turn by turn, one answering every look-up by the full scan
// (index off), the other from the index with every answer compared with the full scan (check mode):
// every turn's report line (date, counts, draws and, with hashing, the campaign's bytes) is the same,
// and no answer of the index differed.
void RunSideBySide(CCampaignRunner& literal, CCampaignRunner& indexed, int nTurns, bool bHash, const std::string& what)
{
    literal.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    indexed.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    for (CCampaignRunner* r : {&literal, &indexed})
    {
        r->SetObserverMode();
        r->SetStepsPerTurn(3);
        r->SetHashEachTurn(bHash);
    }
    std::string error;
    for (int t = 1; t <= nTurns; ++t)
    {
        SCampaignTurnReport a, b;
        ASSERT_TRUE(literal.RunTurn(a, error)) << what << " turn " << t << ": " << error;
        ASSERT_TRUE(indexed.RunTurn(b, error)) << what << " turn " << t << ": " << error;
        ASSERT_EQ(a.ToString(), b.ToString()) << what << " turn " << t;
    }
    std::vector<uint8_t> bytesA, bytesB;
    ASSERT_TRUE(literal.GetBytes(bytesA) && indexed.GetBytes(bytesB));
    EXPECT_EQ(bytesA, bytesB) << what;
    EXPECT_EQ(indexed.GetCampaign()->GetCaches().GetMismatches(), 0) << what << ": " << indexed.GetCampaign()->GetCaches().GetFirstMismatch();
    EXPECT_GT(indexed.GetCampaign()->GetCaches().GetChecks(), 0) << what;
}

// The armies within move cost 600 of the city, by the full scan.
std::vector<CWorldArmy*> ArmiesNearByScan(CCampaignData& c, const CCastle& city)
{
    std::vector<CWorldArmy*> out;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (pArmy && city.GetMoveCost(pArmy->GetPosition()) <= CArmyReachIndex::MAX_MOVE_COST)
            out.push_back(pArmy);
    return out;
}

std::vector<CWorldArmy*> ArmiesNearByIndex(CCampaignData& c, const CCastle& city)
{
    std::vector<CWorldArmy*> out;
    if (const auto* near = c.GetArmyReach().GetArmiesNear(city))
        for (const CArmyReachIndex::SArmyAt& e : *near)
            out.push_back(e.pArmy);
    return out;
}

std::vector<uint8_t> BytesOf(CCampaignData& c)
{
    CCampaignDataList list;
    list.AddTail(&c);
    CMyFile file;
    file.OpenMemoryWrite();
    EXPECT_TRUE(list.Write(file));
    list.Clear(false);
    return *file.GetMemoryBytes();
}

using testdata::GenerateInCheckMode;
using testdata::PlayInCheckMode;

} // namespace

// The suite plays in a game folder of its own where a campaign's preparation keeps the cost tables it
// floods (support/KeptCostsFolder.h): the generated campaigns here (the same sizes and seeds again and
// again, each side-by-side test making its campaign twice) flood them once. The sample campaigns' tests
// that play in the sample tree keep their tables there.
class ArmyReachIndex : public testdata::KeptCostsSuite
{
};

// The sample campaigns (every third in a short run, every one in a long run): the same turns, draws
// and bytes with and without the index.
TEST_F(ArmyReachIndex, SampleCampaignsPlayTheSameWithAndWithoutTheIndex)
{
    fs::path dir;
    ASSERT_EQ(testdata::SharedSampleData(dir), 0);
    const std::string list = (dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    int nCampaigns = 0;
    for (int32_t id = 0; id < 64; id += testsize::Pick(3, 1))
    {
        CCampaignRunner literal, indexed;
        std::string error;
        if (!literal.Load(list.c_str(), id, 7, error))
            break;
        ASSERT_TRUE(indexed.Load(list.c_str(), id, 7, error)) << error;
        // Hashing every turn in a long run; the bytes are compared after the last turn in any case.
        RunSideBySide(literal, indexed, testsize::Pick(8, 40), testsize::Long(),
                      "sample campaign " + std::to_string(id));
        ++nCampaigns;
    }
    EXPECT_GE(nCampaigns, 2);
}

// The whole turn (every world-map step: migration, the joining step's decisions over every pair of
// nations, capital armies, walking armies, engagements, events) of generated campaigns, with the kept
// look-ups off and in check mode: the same turns and bytes, and every kept figure (among them the
// cities' overall values the joining decisions weigh and the soldiers per head migration compares)
// equal to the literal one.
TEST_F(ArmyReachIndex, GeneratedCampaignsPlayTheWholeTurnTheSameWithAndWithoutTheKeptLookUps)
{
    struct
    {
        int32_t nCities, nNations;
    } sizes[] = {{30, 5}, {47, 7}};
    for (const auto& s : sizes)
    {
        if (s.nCities != 30 && !testsize::Long())
            continue;
        CCampaignRunner literal, indexed;
        std::string error;
        ASSERT_TRUE(literal.Generate(s.nCities, s.nNations, 2026, error)) << error;
        ASSERT_TRUE(indexed.Generate(s.nCities, s.nNations, 2026, error)) << error;
        for (CCampaignRunner* r : {&literal, &indexed})
            for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
                r->SetWorldStep(nStep, true);
        RunSideBySide(literal, indexed, testsize::Pick(6, 20), false,
                      "generated " + std::to_string(s.nCities) + "," + std::to_string(s.nNations) + ", whole turn");
    }
}

// Sample campaigns 0 and 13 with every world-map step, played inside the sample tree by two runners that
// setUp prepares (a literal one and one in check mode): the same turns, events, draws and bytes every
// turn; checkAfter then reads the counters of the kept answers.
static void PlaySampleCampaignsBothWays(const std::function<void(CCampaignRunner&, CCampaignRunner&)>& setUp,
                                        const std::function<void(CCampaignRunner&, CCampaignRunner&, int32_t)>& checkAfter)
{
    fs::path dir;
    ASSERT_EQ(testdata::SharedSampleData(dir), 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    CPathResolver::Get().ClearCache();
    CPersonNameLists::Reset();
    for (int32_t id : {0, 13})
    {
        CCampaignRunner literal, checked;
        std::string error;
        ASSERT_TRUE(literal.Load(CAMPAIGN_MASTER_LIST_FILE, id, 2026, error)) << error;
        ASSERT_TRUE(checked.Load(CAMPAIGN_MASTER_LIST_FILE, id, 2026, error)) << error;
        setUp(literal, checked);
        for (CCampaignRunner* r : {&literal, &checked})
        {
            r->SetObserverMode();
            r->SetStepsPerTurn(3);
            r->SetHashEachTurn(true);
            for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
                r->SetWorldStep(nStep, true);
        }
        for (int t = 1; t <= testsize::Pick(6, 40); ++t)
        {
            SCampaignTurnReport a, b;
            ASSERT_TRUE(literal.RunTurn(a, error)) << "campaign " << id << " turn " << t << ": " << error;
            ASSERT_TRUE(checked.RunTurn(b, error)) << "campaign " << id << " turn " << t << ": " << error;
            ASSERT_EQ(a.ToString() + " " + a.EventsToString(), b.ToString() + " " + b.EventsToString())
                << "campaign " << id << " turn " << t;
        }
        checkAfter(literal, checked, id);
    }
    CPersonNameLists::Reset();
    fs::current_path(old);
    CPathResolver::Get().ClearCache();
}

// The largest sample campaigns with every world-map step (the life's events and visitors, which ask for
// persons by id and for a nation's top popularity, the influence map's owners, the armies walked), played
// with the kept look-ups off (and the owners recomputed every turn) and in check mode: no kept answer
// differed.
TEST_F(ArmyReachIndex, TheWholeTurnPlaysTheSameWithAndWithoutTheKeptLookUps)
{
    PlaySampleCampaignsBothWays(
        [](CCampaignRunner& literal, CCampaignRunner& checked)
        {
            literal.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_OFF);
            literal.GetCampaign()->GetInfluenceMap().SetOwnerMode(CWrldInfluenceMap::MODE_OFF);
            checked.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
            checked.GetCampaign()->GetInfluenceMap().SetOwnerMode(CWrldInfluenceMap::MODE_CHECK);
        },
        [](CCampaignRunner&, CCampaignRunner& checked, int32_t id)
        {
            EXPECT_EQ(checked.GetCampaign()->GetCaches().GetMismatches(), 0) << "campaign " << id << ": " << checked.GetCampaign()->GetCaches().GetFirstMismatch();
            EXPECT_GT(checked.GetCampaign()->GetCaches().GetChecks(), 0);
            EXPECT_EQ(checked.GetCampaign()->GetInfluenceMap().GetOwnerMismatches(), 0u);
        });
}

// The reach floods' finder, kept with the campaign across turns, reuses its padded grid while the
// grid is unchanged: played with the copy made afresh for every flood and in check mode (made afresh
// and compared with the kept one at every reuse), sample campaigns give the same lines and hashes.
TEST_F(ArmyReachIndex, KeptFloodGridPlaysSampleCampaignsToTheSameBytes)
{
    PlaySampleCampaignsBothWays(
        [](CCampaignRunner& literal, CCampaignRunner& checked)
        {
            literal.GetCampaign()->GetReachFinder().SetFloodGridMode(CPathFinder::FLOOD_GRID_OFF);
            checked.GetCampaign()->GetReachFinder().SetFloodGridMode(CPathFinder::FLOOD_GRID_CHECK);
        },
        [](CCampaignRunner& literal, CCampaignRunner& checked, int32_t id)
        {
            const CPathFinder& finder = checked.GetCampaign()->GetReachFinder();
            EXPECT_EQ(finder.GetFloodGridMismatches(), 0) << "campaign " << id;
            EXPECT_GT(finder.GetFloodGridReuses(), 0) << "campaign " << id;
            EXPECT_EQ(literal.GetCampaign()->GetReachFinder().GetFloodGridReuses(), 0) << "campaign " << id;
        });
}

// Generated campaigns (dense enough that armies stand near several cities, wars between neighbours;
// the odd sizes and the benchmark's campaign in a long run).
TEST_F(ArmyReachIndex, GeneratedCampaignsPlayTheSameWithAndWithoutTheIndex)
{
    struct
    {
        int32_t nCities, nNations;
    } sizes[] = {{30, 5}, {47, 7}, {120, 20}};
    for (const auto& s : sizes)
    {
        if (s.nCities != 30 && !testsize::Long())
            continue;
        CCampaignRunner literal, indexed;
        std::string error;
        ASSERT_TRUE(literal.Generate(s.nCities, s.nNations, 2026, error)) << error;
        ASSERT_TRUE(indexed.Generate(s.nCities, s.nNations, 2026, error)) << error;
        RunSideBySide(literal, indexed, testsize::Pick(10, 40), false,
                      "generated " + std::to_string(s.nCities) + "," + std::to_string(s.nNations));
    }
}

// The index answers only inside a scope; there it follows armies made, moved and deleted.
TEST_F(ArmyReachIndex, FollowsArmiesMadeMovedAndDeletedWhileAScopeIsOpen)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(12, 2, 9, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CCastle* pFirst = c.GetCastles().GetAt(1);
    CCastle* pLast = c.GetCastles().GetAt(12);
    ASSERT_TRUE(pFirst && pLast);
    EXPECT_EQ(reach.GetArmiesNear(*pFirst), nullptr);
    {
        CArmyReachIndex::CScope scope(reach);
        ASSERT_NE(reach.GetArmiesNear(*pFirst), nullptr);
        for (const CCastle* pCity : c.GetCastles())
            EXPECT_EQ(ArmiesNearByIndex(c, *pCity), ArmiesNearByScan(c, *pCity)) << pCity->GetId();
        // The first nation's army goes to the last city; a new army stands at the first city; the
        // second nation's army is deleted.
        CWorldArmy* pMoved = *c.GetWorldArmies().begin();
        CWorldArmy* pDeleted = *std::next(c.GetWorldArmies().begin());
        pMoved->SetPosition(pLast->GetPosition());
        CWorldArmy* pNew = c.NewWorldArmy();
        pNew->SetPosition(pFirst->GetPosition());
        pDeleted->m_Generals.Clear();
        c.DeleteWorldArmy(pDeleted);
        for (const CCastle* pCity : c.GetCastles())
            EXPECT_EQ(ArmiesNearByIndex(c, *pCity), ArmiesNearByScan(c, *pCity)) << pCity->GetId();
        const std::vector<CWorldArmy*> atLast = ArmiesNearByIndex(c, *pLast);
        EXPECT_NE(std::find(atLast.begin(), atLast.end(), pMoved), atLast.end());
        const std::vector<CWorldArmy*> atFirst = ArmiesNearByIndex(c, *pFirst);
        ASSERT_FALSE(atFirst.empty());
        EXPECT_EQ(atFirst.back(), pNew);
        // An army's cities: those within the bound, in city-list order.
        const auto* cities = reach.GetCitiesNear(*pNew);
        ASSERT_NE(cities, nullptr);
        std::vector<const CCastle*> expected;
        for (const CCastle* pCity : c.GetCastles())
            if (pCity->GetMoveCost(pNew->GetPosition()) <= CArmyReachIndex::MAX_MOVE_COST)
                expected.push_back(pCity);
        std::vector<const CCastle*> got;
        for (const CArmyReachIndex::SCityAt& e : *cities)
            got.push_back(e.pCity);
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(reach.GetArmiesNear(*pFirst), nullptr);
}

// What the index found is kept from one scope to the next only while the costs cannot have changed: a
// cost table written between two turns is seen in the next.
TEST_F(ArmyReachIndex, ACostChangedBetweenTurnsIsSeenInTheNext)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(12, 2, 9, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    const CWorldArmy& army = **c.GetWorldArmies().begin();
    const CCastle* pHome = c.GetCastles().GetAt(1);
    auto citiesNear = [&]() {
        std::vector<const CCastle*> out;
        CArmyReachIndex::CScope scope(reach);
        if (const auto* near = reach.GetCitiesNear(army))
            for (const CArmyReachIndex::SCityAt& e : *near)
                out.push_back(e.pCity);
        return out;
    };
    const std::vector<const CCastle*> before = citiesNear();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), pHome);
    // The home city's cost at the army's cell becomes far beyond reach.
    CWrldInfluenceMap& map = c.GetInfluenceMap();
    map.SetMoveCost(pHome->GetId(), map.GetGrid()->WorldToCell(army.GetPosition()), 1000);
    const std::vector<const CCastle*> after = citiesNear();
    EXPECT_EQ(std::find(after.begin(), after.end(), pHome), after.end());
    EXPECT_EQ(after.size() + 1, before.size());
}

// The campaign's nations' persons and its persons' largest id, kept while a scope is open: persons
// made, moved between nations by each way a nation changes, given another id and taken out of the
// list; every answer is the whole list's (the check mode compares each, the test compares again).
TEST_F(ArmyReachIndex, KeepsTheNationsPersonsAndTheLargestIdThroughChanges)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    EXPECT_EQ(c.GetNationPersons(1), nullptr);
    CArmyReachIndex::CScope scope(reach);
    auto expectSameAsList = [&c](const char* what) {
        for (int32_t nation = -1; nation <= 4; ++nation)
        {
            std::vector<const CPerson*> literal, kept;
            for (const CPerson* p : c.GetPersons())
                if (p && p->GetNationId() == nation)
                    literal.push_back(p);
            const auto* pKept = c.GetNationPersons(nation);
            ASSERT_NE(pKept, nullptr);
            for (const CCampaignData::SNationPerson& e : *pKept)
                kept.push_back(e.pPerson);
            EXPECT_EQ(kept, literal) << what << ", nation " << nation;
        }
    };
    expectSameAsList("at the start");
    ASSERT_GE(c.GetPersons().GetCount(), 10);
    CPerson* pSecond = c.GetPersons().GetAt(2);
    CPerson* pFifth = c.GetPersons().GetAt(5);
    CPerson* pNinth = c.GetPersons().GetAt(9);
    pSecond->SetNationId(3);
    pFifth->SetNationId(-1);
    PERSON_GetLinks(&c).SetNation(*pNinth, 2);
    expectSameAsList("listed persons moved");
    CPerson* pMade = c.NewPerson();
    pMade->SetNationId(1);
    expectSameAsList("a person made");
    pMade->SetNationId(2); // listed and looked at: moved in list order among the second nation's
    pSecond->SetNationId(2);
    expectSameAsList("moved again");
    // A listed person given an id above every other: the next person made takes the one after it.
    const int32_t nHigh = c.GetHighestPersonId() + 40;
    pFifth->SetId(nHigh);
    EXPECT_EQ(c.NewPerson()->GetId(), nHigh + 1);
    c.GetPersons().Remove(pNinth);
    pNinth->SetNationId(1); // no longer listed
    expectSameAsList("a person taken out");
    c.GetPersons().AddTail(pNinth);
    expectSameAsList("and listed again at the end");
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// While a scope is open a person is found by id from a kept table: the first entry of the id in list
// order, as the list's own search finds him, through persons made, removed, renumbered and listed twice.
TEST_F(ArmyReachIndex, FindsPersonsByIdAsTheListDoesThroughChanges)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    ASSERT_GE(c.GetPersons().GetCount(), 10);
    CPerson* pSecond = c.GetPersons().GetAt(2);
    CPerson* pFourth = c.GetPersons().GetAt(4);
    CPerson* pSeventh = c.GetPersons().GetAt(7);
    const int32_t nSecondId = pSecond->GetId();
    CPerson* pMade = nullptr;
    std::unique_ptr<CPerson> pNamesake;
    struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"at the start", [] {}},
        {"a person made", [&] { pMade = c.NewPerson(); }},
        {"a person taken out", [&] { c.GetPersons().Remove(pFourth); }},
        {"and listed again at the end", [&] { c.GetPersons().AddTail(pFourth); }},
        {"a person renumbered", [&] { pSeventh->SetId(c.GetHighestPersonId() + 50); }},
        {"a namesake listed after the first", [&] {
             pNamesake = std::make_unique<CPerson>(true);
             pNamesake->SetId(nSecondId);
             c.GetPersons().AddTail(pNamesake.get());
         }},
        {"the first taken out: the namesake is found", [&] { c.GetPersons().Remove(pSecond); }},
    };
    for (const auto& step : steps)
    {
        step.change();
        std::vector<int32_t> ids{-1, 0, nSecondId, c.GetHighestPersonId() + 1000};
        for (const CPerson* p : c.GetPersons())
            if (p)
                ids.push_back(p->GetId());
        if (pMade)
            ids.push_back(pMade->GetId());
        for (int32_t nId : ids)
            EXPECT_EQ(c.FindPersonById(nId), c.GetPersons().FindById(nId)) << step.what << ", id " << nId;
    }
    EXPECT_EQ(c.FindPersonById(nSecondId), pNamesake.get());
    c.GetPersons().Remove(pNamesake.get());
    c.GetPersons().AddTail(pSecond);
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// While a scope is open each city's best candidate is kept; every answer stays the walk's as jobs,
// base cities and resident lists change and persons are made and deleted (the check mode compares
// each kept answer).
TEST_F(ArmyReachIndex, KeepsEachCitysBestCandidateThroughChanges)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    auto expectTheWalks = [&c](const char* what) {
        for (int pass = 0; pass < 2; ++pass) // found, then kept
            for (const CCastle* pCity : c.GetCastles())
            {
                if (!pCity)
                    continue;
                EXPECT_EQ(pCity->GetBestCandidatePerson(), pCity->FindBestCandidatePerson())
                    << what << ", city " << pCity->GetId() << ", pass " << pass;
            }
    };
    expectTheWalks("at the start");
    std::vector<CCastle*> cities;
    for (CCastle* p : c.GetCastles())
        if (p)
            cities.push_back(p);
    ASSERT_GE(cities.size(), 2u);
    CCastle* pCity = cities[0];
    CCastle* pOther = cities[1];
    CPerson* pFirst = pCity->GetBestCandidatePerson();
    ASSERT_NE(pFirst, nullptr);
    pFirst->SetJob(PERSON_JOB_NONE);
    EXPECT_NE(pCity->GetBestCandidatePerson(), pFirst);
    expectTheWalks("the best candidate without a post");
    CPerson* pSecond = pCity->GetBestCandidatePerson();
    ASSERT_NE(pSecond, nullptr);
    pSecond->SetBaseCity(pOther->GetId(), false); // leaves the resident list, joins the other's
    EXPECT_NE(pCity->GetBestCandidatePerson(), pSecond);
    expectTheWalks("the next one moved to another city");
    CPerson* pMade = c.NewPerson();
    pMade->SetJob(PERSON_JOB_GOVERNOR); // the highest rank a candidate holds, first of the list
    pMade->SetBaseCity(pCity->GetId(), true);
    pCity->GetResidentList().AddHead(pMade);
    EXPECT_EQ(pCity->GetBestCandidatePerson(), pMade);
    expectTheWalks("a governor made and listed first");
    pCity->GetResidentList().Remove(pMade);
    c.GetPersons().Remove(pMade);
    delete pMade;
    expectTheWalks("the person taken out and deleted");
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// While a scope is open a nation's top popularity (behind CPerson::GetRelativePopularity) is found
// among the nation's kept persons: it follows popularity changed in place, persons moving between
// nations, deaths and persons made, as the walk over the whole person list finds it.
TEST_F(ArmyReachIndex, TopPopularityFollowsPopularityNationsAndDeaths)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    ASSERT_GE(c.GetPersons().GetCount(), 10);
    CPerson* pFirst = c.GetPersons().GetAt(1);
    CPerson* pThird = c.GetPersons().GetAt(3);
    CPerson* pSixth = c.GetPersons().GetAt(6);
    const int32_t nNation = pFirst->GetNationId();
    const int32_t nOther = nNation == 1 ? 2 : 1;
    auto literalTop = [&c](int32_t nation) {
        int32_t nTop = -1;
        for (const CPerson* p : c.GetPersons())
            if (p && p->IsAlive() && p->GetNationId() == nation)
                nTop = std::max(nTop, p->m_nPopularity);
        return nTop;
    };
    struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"at the start", [] {}},
        {"a popularity raised in place", [&] { pThird->m_nPopularity = 9000; }},
        {"the most popular moves to another nation", [&] { pThird->SetNationId(nOther); }},
        {"the most popular dies", [&] { pThird->SetAliveFlag(0); }},
        {"a person made at the top", [&] {
             CPerson* pMade = c.NewPerson();
             pMade->SetNationId(nNation);
             pMade->m_nPopularity = 9500;
         }},
        {"everyone at zero", [&] {
             for (CPerson* p : c.GetPersons())
                 if (p)
                     p->m_nPopularity = 0;
         }},
        {"one moved back with popularity", [&] {
             pSixth->SetNationId(nNation);
             pSixth->m_nPopularity = 40;
         }},
    };
    for (const auto& step : steps)
    {
        step.change();
        for (int32_t nation = -1; nation <= 4; ++nation)
        {
            const int32_t nTop = literalTop(nation);
            CPerson probe(true);
            probe.SetCampaign(&c);
            EXPECT_EQ(PERSON_GetLinks(&c).GetTopPopularity(probe, nation), nTop) << step.what << ", nation " << nation;
        }
        const double dExpected = literalTop(nNation) <= 0 ? 0.01 : static_cast<double>(pFirst->m_nPopularity) / literalTop(nNation);
        EXPECT_EQ(pFirst->GetRelativePopularity(), dExpected) << step.what;
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// While a scope is open an army's route supply requirement, soldiers and strength are kept while
// nothing they read changed: they follow the generals' soldiers, unit types, skills, leadership and
// alive flag, the base cities' civilisation, the generals list, the owner of the city that feeds the
// army, its position, camp and morale; an army with a costed route is not kept (each kept answer is
// compared in check mode, and every answer with the literal one here).
TEST_F(ArmyReachIndex, KeepsEachArmysRouteSupplyRequirementThroughChanges)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    auto kept = [](const CWorldArmy& army) {
        int32_t n = -1;
        EXPECT_TRUE(army.GetKeptRouteSupplyRequirement(n)) << "army " << army.m_nId;
        return n;
    };
    auto expectTheLiteral = [&c, &kept](const char* what) {
        for (int pass = 0; pass < 2; ++pass) // found, then kept
            for (const CWorldArmy* pArmy : c.GetWorldArmies())
            {
                if (!pArmy)
                    continue;
                EXPECT_EQ(kept(*pArmy), pArmy->GetRouteSupplyRequirement())
                    << what << ", army " << pArmy->m_nId << ", pass " << pass;
                EXPECT_EQ(pArmy->GetKeptUnitCount(), pArmy->GetUnitCount())
                    << what << ", army " << pArmy->m_nId << ", pass " << pass;
                EXPECT_EQ(pArmy->GetKeptStrength(), pArmy->GetStrength())
                    << what << ", army " << pArmy->m_nId << ", pass " << pass;
            }
    };
    expectTheLiteral("at the start");
    CWorldArmy* pArmy = nullptr;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && !pArmy && p->m_Generals.GetCount() >= 1 && p->GetHomeCity())
            pArmy = p;
    ASSERT_NE(pArmy, nullptr);
    CPerson* pGeneral = pArmy->m_Generals.GetAt(1);
    ASSERT_NE(pGeneral, nullptr);
    int32_t nBefore = kept(*pArmy);
    pGeneral->StoreSoldierCount(pGeneral->GetSoldierCount() * 3 + 500);
    EXPECT_NE(kept(*pArmy), nBefore);
    expectTheLiteral("a general's soldiers");
    nBefore = kept(*pArmy);
    pGeneral->StoreUnitType(pGeneral->GetUnitType() == 2 ? 0 : 2);
    EXPECT_EQ(kept(*pArmy), pArmy->GetRouteSupplyRequirement());
    expectTheLiteral("a general's unit type");
    nBefore = kept(*pArmy);
    CNation* pOwner = pArmy->GetHomeCity()->GetOwnerNation();
    pArmy->GetHomeCity()->SetOwnerNation(nullptr); // no own city feeds the army now
    EXPECT_NE(kept(*pArmy), nBefore);
    expectTheLiteral("the home city without an owner");
    pArmy->GetHomeCity()->SetOwnerNation(pOwner);
    EXPECT_EQ(kept(*pArmy), nBefore);
    pArmy->m_bEncamped = pArmy->m_bEncamped ? 0 : 1;
    expectTheLiteral("the camp");
    nBefore = pArmy->GetKeptStrength();
    pGeneral->SetLeadership(static_cast<int8_t>(pGeneral->GetLeadership() == 90 ? 20 : 90));
    pGeneral->SetCombatSkill(pGeneral->GetCombatSkill() + 30);
    pArmy->m_nMorale = pArmy->m_nMorale == 100 ? 10 : 100;
    EXPECT_NE(pArmy->GetKeptStrength(), nBefore);
    expectTheLiteral("leadership, combat skill and morale");
    if (CCastle* pBase = pGeneral->GetBaseCityLink())
    {
        pBase->SetStoredCivilization(pBase->GetStoredCivilization() % 8 + 1);
        expectTheLiteral("the base city's civilisation");
    }
    pGeneral->SetAliveFlag(0);
    expectTheLiteral("a general not alive");
    pGeneral->SetAliveFlag(1);
    pArmy->SetPosition(pArmy->GetPosition() + CPt2i(900, 700));
    expectTheLiteral("the army moved away");
    pArmy->m_Generals.Remove(pGeneral);
    expectTheLiteral("a general taken out");
    EXPECT_EQ(kept(*pArmy), pArmy->m_Generals.GetCount() == 0 ? 0 : pArmy->GetRouteSupplyRequirement());
    pArmy->m_PlannedRoute.Clear();
    pArmy->m_PlannedRoute.PushBack(pArmy->GetPosition());
    pArmy->m_PlannedRoute.PushBack(pArmy->GetHomeCity()->GetPosition());
    int32_t n = 0;
    EXPECT_EQ(pArmy->GetKeptRouteSupplyRequirement(n), pArmy->m_pPathMap == nullptr)
        << "a costed route is found afresh every time";
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// An army's kept soldiers and strength are keyed on its own generals: a change of another army's
// general leaves them kept (answered without finding them again), a change of its own general finds
// them afresh, and they outlive the scope they were found in. A city's kept land reserve strength
// follows its best candidate's skill, a reserve count and the base city's civilisation. Every answer
// is the literal one.
TEST_F(ArmyReachIndex, KeptArmyAndReserveFiguresFollowOnlyTheirOwnPersons)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    std::optional<CArmyReachIndex::CScope> scope;
    scope.emplace(reach);
    std::vector<CWorldArmy*> armies;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && p->m_Generals.GetCount() >= 1 && armies.size() < 2)
            armies.push_back(p);
    ASSERT_EQ(armies.size(), 2u);
    CWorldArmy& a = *armies[0];
    CWorldArmy& b = *armies[1];
    CPerson* pOther = b.m_Generals.GetAt(1);
    CPerson* pOwn = a.m_Generals.GetAt(1);
    ASSERT_TRUE(pOther && pOwn && pOther != pOwn);
    // Whether a call answered from what was kept: only a kept answer is counted as checked.
    auto answeredKept = [&c](const std::function<int32_t()>& kept, int32_t nLiteral, const char* what) {
        const int64_t nBefore = c.GetCaches().GetChecks();
        EXPECT_EQ(kept(), nLiteral) << what;
        return c.GetCaches().GetChecks() > nBefore;
    };
    auto strength = [](CWorldArmy& army) { return [&army] { return army.GetKeptStrength(); }; };
    auto soldiers = [](CWorldArmy& army) { return [&army] { return army.GetKeptUnitCount(); }; };
    for (CWorldArmy* p : armies)
    {
        p->GetKeptStrength();
        p->GetKeptUnitCount();
    }
    pOther->SetCombatSkill(pOther->GetCombatSkill() + 25);
    pOther->StoreSoldierCount(pOther->GetSoldierCount() + 300);
    EXPECT_TRUE(answeredKept(strength(a), a.GetStrength(), "strength after another army's general changed"));
    EXPECT_TRUE(answeredKept(soldiers(a), a.GetUnitCount(), "soldiers after another army's general changed"));
    EXPECT_FALSE(answeredKept(strength(b), b.GetStrength(), "strength after its own general changed"));
    EXPECT_FALSE(answeredKept(soldiers(b), b.GetUnitCount(), "soldiers after its own general changed"));
    EXPECT_TRUE(answeredKept(strength(b), b.GetStrength(), "strength found again, then kept"));
    pOwn->StoreSoldierCount(pOwn->GetSoldierCount() + 300);
    EXPECT_FALSE(answeredKept(soldiers(a), a.GetUnitCount(), "soldiers after its own general's soldiers"));
    EXPECT_FALSE(answeredKept(strength(a), a.GetStrength(), "strength after its own general's soldiers"));
    EXPECT_TRUE(answeredKept(strength(a), a.GetStrength(), "strength kept again"));
    scope.reset();
    scope.emplace(reach);
    EXPECT_TRUE(answeredKept(strength(a), a.GetStrength(), "strength in the next scope"));
    EXPECT_TRUE(answeredKept(soldiers(a), a.GetUnitCount(), "soldiers in the next scope"));
    a.m_nMorale = a.m_nMorale == 100 ? 10 : 100;
    EXPECT_FALSE(answeredKept(strength(a), a.GetStrength(), "strength after the morale changed"));

    CCastle* pCity = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && !pCity && p->GetBestCandidatePerson() && p->GetReserveStrengthLiterally(0) > 0)
            pCity = p;
    ASSERT_NE(pCity, nullptr);
    CPerson* pCandidate = pCity->GetBestCandidatePerson();
    auto expectTheSum = [pCity](const char* what) {
        EXPECT_EQ(pCity->GetReserveStrength(0), pCity->GetReserveStrengthLiterally(0)) << what;
        EXPECT_EQ(pCity->GetReserveStrength(0), pCity->GetReserveStrengthLiterally(0)) << what << ", kept";
    };
    expectTheSum("at the start");
    pCandidate->SetCombatSkill(pCandidate->GetCombatSkill() + 40);
    expectTheSum("the candidate's combat skill");
    for (int t : {1, 0, 2, 4, 6})
    {
        pCity->GetResources().SetReserveCount(t, pCity->GetResources().GetReserveCount(t) + 50 + t);
        expectTheSum("a reserve count");
    }
    if (CCastle* pBase = pCandidate->GetBaseCityLink())
    {
        pBase->SetStoredCivilization(pBase->GetStoredCivilization() % 8 + 1);
        expectTheSum("the base city's civilisation");
    }
    scope.reset();
    scope.emplace(reach);
    expectTheSum("in the next scope");
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
}

// The military assessment's city figures (army sums and economy efficiency kept in the city across
// nation steps): a generated campaign plays some turns in check mode without a mismatch; then, in a
// scope, each input of a kept city is changed in turn and the figures stay the literal ones, found
// afresh exactly when what they were kept from changed.
TEST_F(ArmyReachIndex, KeptCityFiguresFollowTheirInputs)
{
    CCampaignRunner runner;
    ASSERT_TRUE(PlayInCheckMode(runner, 24, 3));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    std::optional<CArmyReachIndex::CScope> scope;
    scope.emplace(reach);

    // A city with an owner and a governor whose sums are kept and that has a based army with a
    // general; an army of another nation with a general.
    CCastle* pCity = nullptr;
    for (CCastle* p : c.GetCastles())
    {
        CCastle::SArmySums sums;
        if (p && !pCity && p->GetOwnerNation() && p->GetGovernor() && p->GetKeptArmySums(sums))
            for (CWorldArmy* pArmy : p->m_BasedArmies)
                if (pArmy && pArmy->m_Generals.GetCount() >= 1)
                    pCity = p;
    }
    ASSERT_NE(pCity, nullptr);
    CWorldArmy* pOwnArmy = nullptr;
    for (CWorldArmy* pArmy : pCity->m_BasedArmies)
        if (pArmy && pArmy->m_Generals.GetCount() >= 1 && !pOwnArmy)
            pOwnArmy = pArmy;
    CWorldArmy* pOtherArmy = nullptr;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (pArmy && !pOtherArmy && pArmy->m_Generals.GetCount() >= 1 && pArmy->GetNation() &&
            pArmy->GetNation() != pCity->GetOwnerNation())
            pOtherArmy = pArmy;
    ASSERT_TRUE(pOwnArmy && pOtherArmy);
    CNation& owner = *pCity->GetOwnerNation();
    ASSERT_NE(owner.GetRuler(), nullptr);

    // The figures as the assessment finds them against the literal calls; whether the sums and the
    // efficiency were answered as kept (not found afresh).
    struct SAnswered
    {
        bool bSums, bEconomy;
    };
    auto figures = [&](const std::string& what) {
        CCastle& city = *pCity;
        const int64_t nArmies = CCastle::NationalArmiesStrength(city.GetOwnerNation());
        const uint64_t nSumsFinds = city.GetArmySumsFinds();
        const uint64_t nEconomyFinds = city.GetEconomyFinds();
        CCastle::SArmySums sums;
        EXPECT_TRUE(city.GetKeptArmySums(sums)) << what;
        const int32_t nStrength = city.GetStrengthForNeed(nArmies, sums.nNeed);
        const int32_t nWealth = city.GetKeptWealth(CCastle::OwnerEconomyEfficiency(city.GetOwnerNation()));
        const SAnswered answered{city.GetArmySumsFinds() == nSumsFinds, city.GetEconomyFinds() == nEconomyFinds};
        const double dIncome = city.GetResources().m_dIncomePerHead;
        const int32_t nUnits = city.GetMilitaryUnitTotalFor(sums.nUnits);
        EXPECT_TRUE(sums == city.ArmySumsLiterally()) << what;
        EXPECT_EQ(nStrength, city.GetStrength(nArmies)) << what;
        city.GetResources().m_dIncomePerHead = -1.0;
        EXPECT_EQ(nWealth, city.GetWealth()) << what;
        EXPECT_EQ(std::bit_cast<uint64_t>(dIncome), std::bit_cast<uint64_t>(city.GetResources().m_dIncomePerHead))
            << what << ": the income per head stored";
        EXPECT_EQ(nUnits, city.GetMilitaryUnitTotal()) << what;
        return answered;
    };
    CPerson* pOwnGeneral = pOwnArmy->m_Generals.GetAt(1);
    CPerson* pOtherGeneral = pOtherArmy->m_Generals.GetAt(1);
    ASSERT_TRUE(pOwnGeneral && pOtherGeneral);
    CCastleBuilding& market = pCity->m_aBuildings[CCastle::SLOT_MARKET];
    struct SCase
    {
        const char* what;
        std::function<void()> change;
        bool bSumsKept, bEconomyKept;
    } cases[] = {
        {"nothing", [] {}, true, true},
        {"the supplies", [&] { pCity->GetResources().m_nSupplies += 1000; }, true, true},
        {"the supplies down to nothing", [&] { pCity->GetResources().m_nSupplies = 0; }, true, true},
        {"the treasury", [&] { pCity->GetResources().m_nTreasury += 5000; }, true, true},
        {"the population", [&] { pCity->GetResources().m_nPopulation += 700; }, true, true},
        {"a reserve count", [&] { pCity->GetResources().SetReserveCount(0, pCity->GetResources().GetReserveCount(0) + 90); },
         true, true},
        {"the best candidate's combat skill",
         [&] {
             if (CPerson* p = pCity->GetBestCandidatePerson())
                 p->SetCombatSkill(p->GetCombatSkill() + 30);
         },
         true, true},
        {"the owner's national armies", [&] { pOwnArmy->m_bNational = pOwnArmy->m_bNational ? 0 : 1; }, false, true},
        {"another nation's general's soldiers",
         [&] { pOtherGeneral->StoreSoldierCount(pOtherGeneral->GetSoldierCount() + 300); }, true, true},
        {"its own general's soldiers", [&] { pOwnGeneral->StoreSoldierCount(pOwnGeneral->GetSoldierCount() + 300); },
         false, true},
        {"its own general's unit type", [&] { pOwnGeneral->StoreUnitType(pOwnGeneral->GetUnitType() == 0 ? 2 : 0); },
         false, true},
        {"its army's camp", [&] { pOwnArmy->m_bEncamped = pOwnArmy->m_bEncamped ? 0 : 1; }, false, true},
        {"its army's position",
         [&] { pOwnArmy->SetPosition(CPt2i(pOwnArmy->GetPosition().x + 3, pOwnArmy->GetPosition().y)); }, false, true},
        {"a city's civilisation",
         [&] { pCity->SetStoredCivilization(pCity->GetStoredCivilization() % 8 + 1); }, false, true},
        {"the market's budget of the turn before", [&] { market.m_nPreviousBudget += 120; }, true, false},
        {"the market's level", [&] { market.m_nLevel = market.m_nLevel == 100 ? 50 : 100; }, true, false},
        {"a philosophy share", [&] { pCity->m_adPhilosophyShares[0] += 0.125; }, true, false},
        {"a philosophy share of -0 for +0",
         [&] {
             pCity->m_adPhilosophyShares[1] = 0.0;
             figures("a share of +0");
             pCity->m_adPhilosophyShares[1] = -0.0;
         },
         true, false},
        {"the governor's political skill", [&] { pCity->GetGovernor()->m_nPoliticalSkill += 7; }, true, false},
        {"the ruler's political skill", [&] { owner.GetRuler()->m_nPoliticalSkill += 9; }, true, false},
        {"the army taken off the city", [&] { std::erase(pCity->m_BasedArmies, pOwnArmy); }, false, true},
        {"the army based there again", [&] { pCity->m_BasedArmies.push_back(pOwnArmy); }, false, true},
    };
    for (const SCase& k : cases)
    {
        figures(std::string(k.what) + ", before");
        k.change();
        const SAnswered a = figures(k.what);
        EXPECT_EQ(a.bSums, k.bSumsKept) << k.what << ": the army sums answered as kept";
        EXPECT_EQ(a.bEconomy, k.bEconomyKept) << k.what << ": the efficiency answered as kept";
        const SAnswered again = figures(std::string(k.what) + ", again");
        EXPECT_TRUE(again.bSums && again.bEconomy) << k.what << ": kept once found";
    }
    // A new scope finds the sums afresh (the route requirements follow the scope), the efficiency not.
    scope.reset();
    scope.emplace(reach);
    const SAnswered next = figures("in the next scope");
    EXPECT_FALSE(next.bSums);
    EXPECT_TRUE(next.bEconomy);
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
}

// While a scope is open, a city's trade partners come from the trading nations' own cities, a
// nation's neighbours from the cities within reach of each of its cities and a capital's threats
// from the armies near it; every answer stays the whole scan's as treaties, owners, wars and
// positions change (the check mode compares each).
TEST_F(ArmyReachIndex, TradeNeighboursAndThreatsFollowTreatiesOwnersAndArmies)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner, 36));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    // Every city with a market and people enough for trade between distant cities to pay.
    for (CCastle* pCity : c.GetCastles())
    {
        pCity->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
        pCity->GetResources().m_nPopulation = 5000000;
    }
    CNation* pFirst = c.GetNations().FindById(1);
    CNation* pSecond = c.GetNations().FindById(2);
    CNation* pThird = c.GetNations().FindById(3);
    ASSERT_TRUE(pFirst && pSecond && pThird);
    const auto askEverything = [&c]() {
        std::vector<int64_t> out;
        for (CCastle* pCity : c.GetCastles())
            out.push_back(pCity->GetTradeIncome());
        for (const CNation* pNation : c.GetNations())
        {
            for (int32_t nMask : {0x7f, 0x0c, 0x01})
            {
                CNationList neighbours;
                pNation->GetNeighbourNations(neighbours, nMask);
                out.push_back(neighbours.GetCount());
            }
            out.push_back(pNation->GetSituationFlags(pNation->GetRuler(), 0));
        }
        return out;
    };
    // The generated nations start at war, and a trade route into an enemy's land never pays.
    for (CNation* pNation : {pFirst, pSecond})
        for (const CNation* pOther : c.GetNations())
            pNation->GetWars().Remove(pOther->GetId());
    const std::vector<int64_t> before = askEverything();
    pFirst->GetTradeTreaties().Insert(pSecond->GetId());
    pSecond->GetTradeTreaties().Insert(pFirst->GetId());
    const std::vector<int64_t> trading = askEverything();
    EXPECT_NE(trading, before); // the partners' cities now trade
    // A city of the second nation (not its capital) passes to the third; the first nation goes to
    // war with the third, whose army stands at the first nation's capital.
    CCastle* pTaken = nullptr;
    for (const auto& e : pSecond->GetOwnCities())
        if (e.pObject && e.pObject != pSecond->GetCapital())
            pTaken = e.pObject;
    ASSERT_NE(pTaken, nullptr);
    {
        CRandomScope randomScope(runner.GetRandomStreams()); // the change draws its losses
        pTaken->ChangeOwner(pThird, 0.1, false);
    }
    askEverything();
    pFirst->GetWars().Insert(pThird->GetId());
    pThird->GetWars().Insert(pFirst->GetId());
    ASSERT_NE(pFirst->GetCapital(), nullptr);
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (pArmy && pArmy->GetNation() == pThird)
            pArmy->SetPosition(pFirst->GetCapital()->GetPosition());
    askEverything();
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 40);
}

// An orders pass lists a nation's enemy land armies, its cities at war and its own and allied cities
// once: only inside a pass for that nation (an inner pass for another nation answers for neither),
// as the literal lists, made again when an army is added or moved or a city changes owner; a war
// declared inside a pass breaks its promise, and the check mode says so.
TEST_F(ArmyReachIndex, OrdersPassListsANationsThreatsAndCitiesOnce)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner, 36));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CNation* pFirst = c.GetNations().FindById(1);
    CNation* pSecond = c.GetNations().FindById(2);
    CNation* pThird = c.GetNations().FindById(3);
    ASSERT_TRUE(pFirst && pSecond && pThird);
    // The first nation at war with the second only, allied with the third.
    for (const CNation* pOther : c.GetNations())
        pFirst->GetWars().Remove(pOther->GetId());
    pFirst->GetWars().Insert(pSecond->GetId());
    pFirst->GetMilitaryTreaties().Insert(pThird->GetId());
    pThird->GetMilitaryTreaties().Insert(pFirst->GetId());
    pFirst->AssessMilitarySituation(&c);
    const auto ids = [](const auto& list) {
        std::vector<int32_t> out;
        for (const auto* p : list)
            out.push_back(p->GetId());
        return out;
    };
    const auto expectTheLiteral = [&](const char* what) {
        const CArmyReachIndex::SOrdersTable* pTable = reach.GetOrdersTable(*pFirst);
        ASSERT_NE(pTable, nullptr) << what;
        const CArmyReachIndex::SOrdersTable literal = CArmyReachIndex::MakeOrdersTable(c, *pFirst);
        EXPECT_TRUE(*pTable == literal) << what;
        EXPECT_FALSE(pTable->threats.empty()) << what;
        for (const CWorldArmy* pArmy : pTable->threats)
            EXPECT_EQ(pArmy->GetNation(), pSecond) << what;
        for (const CCastle* pCity : pTable->warCities)
            EXPECT_EQ(pCity->GetOwnerNation(), pSecond) << what;
        for (const CCastle* pCity : pTable->friendCities)
            EXPECT_NE(pCity->GetOwnerNation(), pSecond) << what;
        EXPECT_EQ(pTable->warCities.size() + pTable->friendCities.size(), static_cast<size_t>(c.GetCastles().GetCount()))
            << what;
    };
    EXPECT_EQ(reach.GetOrdersTable(*pFirst), nullptr) << "no scope";
    CArmyReachIndex::CScope scope(reach);
    EXPECT_EQ(reach.GetOrdersTable(*pFirst), nullptr) << "no pass";
    {
        CArmyReachIndex::COrdersPass pass(reach, *pFirst);
        EXPECT_EQ(reach.GetOrdersTable(*pSecond), nullptr) << "a pass for another nation";
        expectTheLiteral("the pass opened");
        const std::vector<int32_t> cities = ids(reach.GetOrdersTable(*pFirst)->warCities);
        {
            CArmyReachIndex::COrdersPass inner(reach, *pSecond);
            EXPECT_EQ(reach.GetOrdersTable(*pFirst), nullptr) << "an inner pass";
            EXPECT_EQ(reach.GetOrdersTable(*pSecond), nullptr) << "an inner pass";
        }
        expectTheLiteral("the inner pass closed");
        // A city of the second nation passes to the third: no longer at war, allied now.
        CCastle* pTaken = nullptr;
        for (const auto& e : pSecond->GetOwnCities())
            if (e.pObject && e.pObject != pSecond->GetCapital())
                pTaken = e.pObject;
        ASSERT_NE(pTaken, nullptr);
        {
            CRandomScope randomScope(runner.GetRandomStreams()); // the change draws its losses
            pTaken->ChangeOwner(pThird, 0.1, false);
        }
        expectTheLiteral("a city changed owner");
        EXPECT_EQ(ids(reach.GetOrdersTable(*pFirst)->warCities).size() + 1, cities.size());
        for (CWorldArmy* pArmy : c.GetWorldArmies())
            if (pArmy && pArmy->GetNation() == pSecond)
                pArmy->SetPosition(pFirst->GetCapital()->GetPosition());
        expectTheLiteral("the enemy's armies moved");
        EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
        // Nothing in a pass declares war: should something do it, the check mode notices.
        pFirst->GetWars().Insert(pThird->GetId());
        reach.GetOrdersTable(*pFirst);
        EXPECT_EQ(c.GetCaches().GetMismatches(), 1);
        EXPECT_NE(c.GetCaches().GetFirstMismatch().find("orders table"), std::string::npos) << c.GetCaches().GetFirstMismatch();
    }
    EXPECT_EQ(reach.GetOrdersTable(*pFirst), nullptr) << "the pass closed";
}

// ---- the generated campaign ---------------------------------------------------------------------------

// ---- migration ----------------------------------------------------------------------------------------

namespace
{
constexpr int32_t kLiteralMinPopulation = 100;
constexpr int32_t kLiteralMaxPopulation = 9999999;

// The migration as it read every pair's cities one by one (each pair's soldiers per head, happiness,
// move cost and friendliness asked of the cities and the nation), kept as the reference.
int64_t MigrateLiterally(CCampaignData& campaign, int* pnPairs)
{
    int64_t nMoved = 0;
    int nPairs = 0;
    CCastleList& cities = campaign.GetCastles();
    for (CCastle* pCity : cities)
        if (pCity)
            pCity->m_nMigration = 0;
    // Populations are read unchanged; only the balances move. Nor does anything the soldiers per head
    // read (resources, based and national armies) change in the loop: while the campaign's kept
    // look-ups answer, each city's figure is found once, in list order, instead of once per pair (in
    // check mode also per pair, compared).
    CArmyReachIndex& reach = campaign.GetArmyReach();
    CCampaignCaches& caches = campaign.GetCaches();
    std::vector<double> perHead;
    if (reach.IsAnswering())
    {
        perHead.reserve(static_cast<size_t>(cities.GetCount()));
        for (CCastle* b : cities)
            perHead.push_back(b ? CASTLE_GetMilitaryRatio(*b) : 0.0);
    }
    for (CNation* pNation : campaign.GetNations())
    {
        if (!pNation)
            continue;
        for (const auto& e : pNation->GetOwnCities())
        {
            CCastle* a = e.pObject;
            if (!a)
                continue;
            const double rA = CASTLE_GetMilitaryRatio(*a);
            size_t j = 0;
            for (CCastle* b : cities)
            {
                const size_t nB = j++;
                if (!b || b == a)
                    continue;
                double rB;
                if (perHead.empty())
                    rB = CASTLE_GetMilitaryRatio(*b);
                else
                {
                    rB = perHead[nB];
                    caches.Check(rB, [b] { return CASTLE_GetMilitaryRatio(*b); },
                                 [b] { return "soldiers per head of city " + std::to_string(b->GetId()); });
                }
                if (!(rA > rB) || a->GetHappiness() < b->GetHappiness())
                    continue;
                const double d = a->GetMoveCostFromCity(*b);
                // Cities with no cost between them (no geography) exchange nobody.
                if (!(d > 0.0))
                    continue;
                const double f = pNation->GetFriendliness(b->GetOwnerNation()) * 0.01;
                const double g = 1.0 / (d * 0.0333333333333333);
                const double q = std::min(rA / std::max(rB, 1.0), 5.0);
                const double x = std::min(a->GetPopulation(), b->GetPopulation()) * q * g * f;
                int64_t nAmount = WLIB_Round(x);
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(kLiteralMaxPopulation) -
                                                         (static_cast<int64_t>(a->GetPopulation()) + a->m_nMigration));
                nAmount = std::min<int64_t>(nAmount, static_cast<int64_t>(b->GetPopulation()) + b->m_nMigration -
                                                         kLiteralMinPopulation);
                if (nAmount <= 0)
                    continue;
                a->m_nMigration += static_cast<int32_t>(nAmount);
                b->m_nMigration -= static_cast<int32_t>(nAmount);
                nMoved += nAmount;
                ++nPairs;
            }
        }
    }
    for (CCastle* pCity : cities)
        if (pCity && pCity->m_nMigration != 0)
            pCity->AddPopulation(pCity->m_nMigration);
    if (pnPairs)
        *pnPairs = nPairs;
    return nMoved;
}

// The same seeded changes to a campaign: populations (empty, near the floor of 100, large), happiness,
// friendliness (beyond 0..100 too), a general's soldiers, and cities moved off the map.
void StirForMigration(CCampaignData& c, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    const auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (CCastle* pCity : c.GetCastles())
    {
        if (!pCity)
            continue;
        switch (pick(0, 5))
        {
        case 0: pCity->GetResources().m_nPopulation = pick(0, 3) == 0 ? 0 : pick(90, 160); break;
        case 1: pCity->GetResources().m_nPopulation = pick(1000, 200000); break;
        case 2: pCity->GetResources().m_nPopulation = 9999999 - pick(0, 500); break;
        default: break;
        }
        if (pick(0, 2) == 0)
            pCity->m_nHappiness = pick(0, 100);
        if (pick(0, 19) == 0)
            pCity->m_Position = CPt2i(-pick(1, 5000), pick(-100, 100000));
    }
    for (CNation* pNation : c.GetNations())
        for (const CNation* pOther : c.GetNations())
            if (pNation && pOther && pick(0, 2) == 0)
                pNation->m_Friendliness.Set(static_cast<uint32_t>(pOther->GetId()), pick(-30, 130));
    for (CWorldArmy* pArmy : c.GetWorldArmies())
        if (pArmy && pick(0, 3) == 0)
            for (CPerson* g : pArmy->m_Generals)
                if (g)
                    g->StoreSoldierCount(pick(0, 4) == 0 ? 0 : pick(1, 400000));
}

} // namespace

// Migration inside a scope reads each second city from a table taken once (its soldiers per head,
// happiness, owner's friendliness and cost table) and passes over the pairs that cannot move anyone on
// it alone: on a generated campaign stirred again and again by the same seeded changes as a copy that
// the reference migrates, every city's population, the persons moved and the pairs come out the same,
// kept look-ups on and in check mode (with no difference found).
TEST_F(ArmyReachIndex, MigrationFromItsCityTableMovesAsThePairsReadOneByOne)
{
    for (const CCampaignCaches::EMode mode : {CCampaignCaches::MODE_ON, CCampaignCaches::MODE_CHECK})
    {
        CCampaignRunner literal, table;
        std::string error;
        ASSERT_TRUE(literal.Generate(30, 5, 2026, error)) << error;
        ASSERT_TRUE(table.Generate(30, 5, 2026, error)) << error;
        CCampaignData& a = *literal.GetCampaign();
        CCampaignData& b = *table.GetCampaign();
        b.GetCaches().SetMode(mode);
        int64_t nMovedInAll = 0;
        for (uint32_t nRound = 0; nRound < 12; ++nRound)
        {
            StirForMigration(a, 100 + nRound);
            StirForMigration(b, 100 + nRound);
            int nPairsA = -1, nPairsB = -1;
            const int64_t nMovedA = MigrateLiterally(a, &nPairsA);
            int64_t nMovedB = 0;
            {
                CArmyReachIndex::CScope scope(b.GetArmyReach());
                ASSERT_TRUE(b.GetArmyReach().IsAnswering());
                nMovedB = CAMPAIGN_MigratePopulation(b, &nPairsB);
            }
            ASSERT_EQ(nMovedA, nMovedB) << "round " << nRound << " mode " << mode;
            ASSERT_EQ(nPairsA, nPairsB) << "round " << nRound << " mode " << mode;
            auto itB = b.GetCastles().begin();
            for (const CCastle* pCity : a.GetCastles())
            {
                ASSERT_NE(itB, b.GetCastles().end());
                EXPECT_EQ(pCity->GetPopulation(), (*itB)->GetPopulation()) << "round " << nRound << " city " << pCity->GetId();
                ++itB;
            }
            nMovedInAll += nMovedA;
        }
        EXPECT_GT(nMovedInAll, 0);
        EXPECT_EQ(b.GetCaches().GetMismatches(), 0) << b.GetCaches().GetFirstMismatch();
        if (mode == CCampaignCaches::MODE_CHECK)
        {
            EXPECT_GT(b.GetCaches().GetChecks(), 0);
        }
    }
}


TEST(CampaignGenerator, CitiesAreSharedOutInBlocksWithACapitalAndAnArmyEach)
{
    struct
    {
        int32_t nCities, nNations;
    } sizes[] = {{1, 1}, {7, 3}, {30, 5}, {120, 20}};
    for (const auto& s : sizes)
    {
        const std::string what = std::to_string(s.nCities) + "," + std::to_string(s.nNations);
        const auto c = CCampaignGenerator::Build(s.nCities, s.nNations, 1);
        ASSERT_TRUE(c) << what;
        ASSERT_EQ(c->GetCastles().GetCount(), s.nCities) << what;
        ASSERT_EQ(c->GetNations().GetCount(), s.nNations) << what;
        EXPECT_EQ(c->GetWorldArmies().GetCount(), s.nNations) << what;
        int32_t nNextId = 1;
        std::set<std::pair<int32_t, int32_t>> positions;
        for (const CNation* pNation : c->GetNations())
        {
            const int nExpected = s.nCities / s.nNations + (pNation->GetId() <= s.nCities % s.nNations ? 1 : 0);
            ASSERT_EQ(pNation->GetOwnCities().GetCount(), nExpected) << what << " nation " << pNation->GetId();
            EXPECT_EQ(pNation->m_nCapitalId, nNextId) << what;
            EXPECT_NE(pNation->GetRuler(), nullptr) << what;
            for (const auto& e : pNation->GetOwnCities())
            {
                EXPECT_EQ(e.pObject->GetId(), nNextId++) << what;
                const CPt2i pt = e.pObject->GetPosition();
                EXPECT_TRUE(pt.x >= 0 && pt.x < 8640 && pt.y >= 0 && pt.y < 2505) << what;
                positions.insert({pt.x, pt.y});
            }
        }
        EXPECT_EQ(static_cast<int>(positions.size()), s.nCities) << what;
    }
    // 120 cities: twelve columns by ten rows, 650 by 230 apart.
    const auto c = CCampaignGenerator::Build(120, 20, 1);
    EXPECT_EQ(c->GetCastles().GetAt(1)->GetPosition(), CPt2i(300, 150));
    EXPECT_EQ(c->GetCastles().GetAt(2)->GetPosition(), CPt2i(950, 150));
    EXPECT_EQ(c->GetCastles().GetAt(120)->GetPosition(), CPt2i(300 + 11 * 650, 150 + 9 * 230));
}

TEST(CampaignGenerator, SizesOutOfBoundsAreRefusedBeforeAnyDraw)
{
    struct
    {
        int32_t nCities, nNations;
    } bad[] = {{0, 1}, {481, 1}, {10, 0}, {10, 11}, {-3, 1}};
    for (const auto& s : bad)
    {
        std::string error;
        EXPECT_FALSE(CCampaignGenerator::CheckSizes(s.nCities, s.nNations, error)) << s.nCities << "," << s.nNations;
        EXPECT_FALSE(error.empty());
        const int32_t nBefore = WLIB_GetRandomCount();
        EXPECT_EQ(CCampaignGenerator::Build(s.nCities, s.nNations, 1), nullptr);
        EXPECT_EQ(WLIB_GetRandomCount(), nBefore);
        CCampaignRunner runner;
        EXPECT_FALSE(runner.Generate(s.nCities, s.nNations, 1, error));
        EXPECT_EQ(runner.GetCampaign(), nullptr);
    }
}

// The seed decides the campaign: the same seed the same bytes, another seed other philosophies.
TEST(CampaignGenerator, TheSameSeedGivesTheSameCampaign)
{
    const auto a = CCampaignGenerator::Build(18, 3, 77);
    const auto b = CCampaignGenerator::Build(18, 3, 77);
    const auto other = CCampaignGenerator::Build(18, 3, 78);
    EXPECT_EQ(BytesOf(*a), BytesOf(*b));
    EXPECT_NE(BytesOf(*a), BytesOf(*other));
}

// A generated campaign is one the game could have saved: every ruler holds the reign record of his
// nation and the advisers' hints are drawn, so a read repairs nothing (a ruler without a reign got one
// from the reader, an empty hint queue was drawn by it) and writing, reading and writing give the same
// bytes, as made and after turns that cross a new year (the whole turn, the round trip each year).
TEST(CampaignGenerator, SavingAndLoadingGiveTheCampaignBack)
{
    struct
    {
        int32_t nCities, nNations;
        uint32_t nSeed;
        int nTurns;
    } cases[] = {{1, 1, 1, 0}, {8, 2, 7, 0}, {30, 5, 2026, 4}, {47, 7, 3, 4}};
    for (const auto& t : cases)
    {
        const std::string what = std::to_string(t.nCities) + "," + std::to_string(t.nNations) + " seed " +
                                 std::to_string(t.nSeed);
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Generate(t.nCities, t.nNations, t.nSeed, error)) << what << ": " << error;
        for (const CNation* pNation : runner.GetCampaign()->GetNations())
        {
            const CPerson* pRuler = pNation->GetRuler();
            ASSERT_NE(pRuler, nullptr) << what;
            ASSERT_EQ(pRuler->GetHistoryList().size(), 1u) << what << " nation " << pNation->GetId();
            EXPECT_EQ(pRuler->GetHistoryList().front()->m_nNationId, pNation->GetId()) << what;
        }
        EXPECT_EQ(runner.GetCampaign()->GetHintQueue().GetCount(), 14) << what;
        EXPECT_TRUE(runner.CheckRoundTrip(error)) << what << ": " << error;
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, true);
        runner.SetStepsPerTurn(3);
        runner.SetRoundTripEachYear(true);
        for (int n = 1; n <= t.nTurns; ++n)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << what << " turn " << n << ": " << error;
        }
        EXPECT_TRUE(runner.CheckRoundTrip(error)) << what << ": " << error;
    }
}
