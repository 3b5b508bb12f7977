// The court campaign's content for the palace's pages, as the generator builds it and a read gives it
// back: the player's nation's cities, persons and armies for the lists and the army page; its posts,
// a foreign heir and the guests for the palace's acts; the treaties and an offer for its diplomacy; the
// trade routes of its map.
#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleReadings.h"
#include "campaign/WrldInfluenceMap.h"
#include "campaign/PostAppointments.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "palace/PalaceLists.h"
#include "palace/PalaceMapLayers.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include "sampledata/CampaignSampleData.h"

#include "support/NameListFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace
{
// The court as read back, with its world set up (move costs, the influence map and the trade routes), built
// once for the suite.
class CourtSampleData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pList = new CCampaignDataList;
        CRandomStreams set;
        CRandomScope scope(set);
        std::string error;
        ASSERT_TRUE(BuildSampleCampaignAsRead(SAMPLE_COURT_CAMPAIGN, *s_pList, error)) << error;
        ComputeSampleMoveCosts(Court());
    }
    static void TearDownTestSuite()
    {
        delete s_pList;
        s_pList = nullptr;
    }
    static CCampaignData& Court() { return **s_pList->begin(); }
    static CNation& Player() { return *Court().GetNations().FindById(Court().GetPlayerNationId()); }
    static CCastle& Capital() { return *Player().GetCapital(); }
    static CNation* OwnerOf(int32_t nCityId) { return Court().GetCastles().FindById(nCityId)->GetOwnerNation(); }

    static CCampaignDataList* s_pList;
};
CCampaignDataList* CourtSampleData::s_pList = nullptr;

// Twelve of the sixteen cities are the player's; Hesperon and Karsa (the city between the player's land and
// the Nisapuri's) stay the Hesperians', Nisapur and Orchon the Nisapuri's; every person of a city is of its
// owner's nation.
TEST_F(CourtSampleData, ThePlayersNationHoldsTwelveCitiesWithTheirPeople)
{
    EXPECT_EQ(Player().GetCityCount(), 12);
    ASSERT_NE(OwnerOf(8), &Player());
    EXPECT_EQ(OwnerOf(8)->GetCapital()->GetId(), 8);
    EXPECT_EQ(OwnerOf(11), OwnerOf(8));
    EXPECT_EQ(OwnerOf(8)->GetCityCount(), 2);
    ASSERT_NE(OwnerOf(14), &Player());
    EXPECT_EQ(OwnerOf(15), OwnerOf(14));
    EXPECT_EQ(OwnerOf(14)->GetCapital()->GetId(), 14);
    for (const CPerson* p : Court().GetPersons())
    {
        const CCastle* city = p->GetBaseCity();
        if (city && city->GetOwnerNation())
        {
            EXPECT_EQ(p->GetNationId(), city->GetOwnerNationId()) << p->GetFullName() << " of " << city->GetId();
        }
    }
}

// The personnel list of the capital holds more than thirteen rows (the adults it lists).
TEST_F(CourtSampleData, TheCapitalListsMoreThanThirteenPersons)
{
    const int32_t year = Court().GetDate().GetYear();
    int listed = 0;
    for (CPerson* p : Capital().GetResidentList())
        listed += p && PALACE_IsListedPerson(*p, Player().GetRuler(), year) ? 1 : 0;
    EXPECT_GE(listed, 14);
}

// Eleven free generals at the capital: one full page of ten and one on the second.
TEST_F(CourtSampleData, TheCapitalHasElevenFreeGenerals)
{
    CPersonList free;
    Capital().CollectAvailableGenerals(free, true, -1, false);
    EXPECT_EQ(free.GetCount(), 11);
}

// Four land armies of the player's, one exactly 40 units from the capital; two are the nation's own.
TEST_F(CourtSampleData, ThePlayerLeadsFourArmiesOneFortyUnitsFromTheCapital)
{
    int armies = 0, at40 = 0;
    for (const CWorldArmy* army : Court().GetWorldArmies())
    {
        if (!army || army->GetNationId() != Player().GetId())
            continue;
        ++armies;
        EXPECT_EQ(army->m_nKind, CWorldArmy::KIND_LAND);
        for (const CPerson* general : army->m_Generals)
            EXPECT_EQ(general->m_nWorldArmyId, army->m_nId);
        const double dx = army->GetPosition().x - Capital().GetPosition().x;
        const double dy = army->GetPosition().y - Capital().GetPosition().y;
        at40 += std::hypot(dx, dy) == 40.0 ? 1 : 0;
    }
    EXPECT_EQ(armies, 4);
    EXPECT_EQ(at40, 1);
    // Two of them are the nation's own (the army page's), raised at the capital; the one at 40 is one.
    int own = 0, ownAt40 = 0;
    for (const auto& entry : Player().GetWorldArmies())
    {
        const CWorldArmy* army = entry.pObject;
        ASSERT_NE(army, nullptr);
        ++own;
        EXPECT_TRUE(army->m_bNational);
        EXPECT_EQ(army->GetHomeCity(), &Capital());
        const double dx = army->GetPosition().x - Capital().GetPosition().x;
        const double dy = army->GetPosition().y - Capital().GetPosition().y;
        ownAt40 += std::hypot(dx, dy) == 40.0 ? 1 : 0;
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(ownAt40, 1);
}
// The three ministries and the bodyguard are held at the capital; the military minister resents a demotion
// (made an officer he objects: dishonourable, popular enough for the disloyal governors to follow him),
// the economy minister does not; Gadira's governor, without resolve, refuses a demotion outright.
TEST_F(CourtSampleData, TheMinistersAndTheBodyguardSitAndOneResentsADemotion)
{
    const struct
    {
        CNation::EPost post;
        int32_t nJob;
    } POSTS[] = {{CNation::POST_PRIME_MINISTER, PERSON_JOB_PRIME_MINISTER},
                 {CNation::POST_ECONOMY_MINISTER, PERSON_JOB_ECONOMY_MINISTER},
                 {CNation::POST_MILITARY_MINISTER, PERSON_JOB_MILITARY_MINISTER},
                 {CNation::POST_CULTURE_MINISTER, PERSON_JOB_CULTURE_MINISTER},
                 {CNation::POST_BODYGUARD, PERSON_JOB_BODYGUARD}};
    for (const auto& p : POSTS)
    {
        const CPerson* holder = Player().GetPostHolder(p.post);
        ASSERT_NE(holder, nullptr) << p.nJob;
        EXPECT_EQ(holder->GetJob(), p.nJob);
        EXPECT_EQ(holder->GetBaseCity(), &Capital());
        EXPECT_TRUE(holder->IsActiveAdult());
    }
    const SPostConcern military = CAMPAIGN_ConcernAboutJob(Player().GetPostHolder(CNation::POST_MILITARY_MINISTER),
                                                           PERSON_JOB_OFFICER, PERSON_JOB_MILITARY_MINISTER, &Capital());
    EXPECT_TRUE(military.bDemotion);
    EXPECT_TRUE(military.bObjects);
    const SPostConcern economy = CAMPAIGN_ConcernAboutJob(Player().GetPostHolder(CNation::POST_ECONOMY_MINISTER),
                                                          PERSON_JOB_OFFICER, PERSON_JOB_ECONOMY_MINISTER, &Capital());
    EXPECT_TRUE(economy.bDemotion);
    EXPECT_FALSE(economy.bObjects);
    CCastle* port = Court().GetCastles().FindById(7);
    const CPerson* governor = port->GetGovernor();
    ASSERT_NE(governor, nullptr);
    EXPECT_TRUE(governor->ObjectsToJobChange(PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, port, false, 100));
}

// The Hesperian ruler has a grown son, who would succeed him.
TEST_F(CourtSampleData, TheForeignRulerHasAGrownHeir)
{
    const CNation* foreign = OwnerOf(8);
    const CPerson* ruler = foreign->GetRuler();
    ASSERT_NE(ruler, nullptr);
    int heirs = 0;
    for (const CPerson* p : Court().GetPersons())
        heirs += p->IsAlive() && p->IsChildOf(ruler->GetId()) && p->GetAge() >= 15 ? 1 : 0;
    EXPECT_EQ(heirs, 1);
}

// Guests at the capital (court members of age, active, without family) of each talent a campaign keeps
// through a read: philosopher, assassin, beauty, tax collector, negotiator.
TEST_F(CourtSampleData, TheCapitalsGuestsHaveEveryTalentACampaignKeeps)
{
    constexpr int32_t TALENTS = 0x1 | 0x8 | 0x200 | 0x400 | 0x800;
    CPersonList court;
    Capital().CollectPersonsWithJob8(court);
    int32_t seen = 0;
    for (const CPerson* p : court)
        if (p->IsActiveAdult() && p->m_nFatherId == -1)
            seen |= p->m_nPhilosophyFlag & TALENTS;
    EXPECT_EQ(seen, TALENTS);
}
// The Hesperians hold each of the three treaties with the player's nation (both ways) and the Nisapuri are
// at war with it; in the first month the Nisapuri's foreign policy (under the successor of their dead
// ruler, named first as the turn names him) puts a peace offer to the player whatever the draws.
TEST_F(CourtSampleData, OneNationHoldsEachTreatyAndTheEnemyOffersPeaceWhateverTheDraws)
{
    CNation& ally = *OwnerOf(8);
    CNation& enemy = *OwnerOf(14);
    for (auto [a, b] : {std::pair{&Player(), &ally}, std::pair{&ally, &Player()}})
    {
        EXPECT_TRUE(a->HasMilitaryTreatyWith(b));
        EXPECT_TRUE(a->HasPoliticalTreatyWith(b));
        EXPECT_TRUE(a->HasTradeTreatyWith(b));
    }
    EXPECT_TRUE(Player().IsAtWarWithId(enemy.GetId()));
    EXPECT_TRUE(enemy.IsAtWarWithId(Player().GetId()));
    testdata::NameListFolder names; // a successor who is a new person is named from the lists
    for (uint32_t seed : {1u, 2026u})
    {
        SCOPED_TRACE(seed);
        CCampaignDataList copy;
        CRandomStreams set;
        CRandomScope scope(set);
        std::string error;
        ASSERT_TRUE(BuildSampleCampaignAsRead(SAMPLE_COURT_CAMPAIGN, copy, error)) << error;
        CCampaignData& c = **copy.begin();
        ComputeSampleMoveCosts(c);
        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(CAMPAIGN_SucceedDeadRulers(c), 1);
        CNation* nisapuri = c.GetNations().FindById(enemy.GetId());
        ASSERT_TRUE(nisapuri->GetRuler() && nisapuri->GetRuler()->IsAlive());
        nisapuri->UpdateMonthlyStatistics();
        nisapuri->ClassifyCities(&c);
        nisapuri->ProcessMonth(false);
        EXPECT_EQ(nisapuri->DecideForeignPolicy(false), NATION_REQUEST_PEACE);
    }
}
// The palace's trade layer: Istra and Lumeth trade on their road at the brightest level, and the routes of
// Carthalo and Ferrox to them, which share part of that road, at dimmer levels; every segment is drawn once
// in its busiest route's level.
TEST_F(CourtSampleData, TradeRoutesOnSharedRoadsHaveDifferentLevels)
{
    const CCastleList& cities = Court().GetCastles();
    const CCastle& istra = *cities.FindById(9);
    const CCastle& lumeth = *cities.FindById(12);
    EXPECT_GE(CASTLE_ReadTradeIncomeWith(istra, lumeth), 45);
    EXPECT_GE(CASTLE_ReadTradeIncomeWith(lumeth, istra), 45);
    const int32_t carthalo = CASTLE_ReadTradeIncomeWith(*cities.FindById(3), lumeth);
    EXPECT_GT(carthalo, 0);
    EXPECT_LT(carthalo, 30);
    std::vector<int32_t> ids;
    for (const auto& e : Player().GetOwnCities())
        ids.push_back(e.pObject->GetId());
    const std::vector<SPalaceRouteSegment> segments = PALACE_CollectTradeRoutes(Court(), ids);
    std::set<int32_t> levels;
    for (const SPalaceRouteSegment& s : segments)
        levels.insert(s.nLevel);
    EXPECT_EQ(*levels.rbegin(), 4);
    EXPECT_GE(levels.size(), 3u);
    EXPECT_EQ(levels.count(0), 0u);
    // The busy road's segments and the dimmer routes' share at least one.
    const CWrldInfluenceMap& map = Court().GetInfluenceMap();
    const auto segmentsOf = [&](int32_t a, int32_t b)
    {
        const int i = map.FindCityIndex(a), j = map.FindCityIndex(b);
        const std::vector<int32_t>& path = map.GetPath(std::min(i, j), std::max(i, j));
        std::set<std::pair<int32_t, int32_t>> out;
        for (size_t k = 0; k + 1 < path.size(); ++k)
            out.insert({std::min(path[k], path[k + 1]), std::max(path[k], path[k + 1])});
        return out;
    };
    const auto busy = segmentsOf(9, 12);
    int shared = 0;
    for (int32_t from : {3, 6})
        for (const auto& s : segmentsOf(from, 12))
            shared += busy.count(s) > 0 ? 1 : 0;
    EXPECT_GT(shared, 0);
}
} // namespace
