// The campaign's change counters (people/CampaignRevisions.h), its counted fields (base/Counted.h) and
// the one check of its kept look-ups (campaign/CampaignCaches.h): each campaign counts its own objects'
// changes, so two campaigns in one process keep their figures apart; a counted field is written only
// through its owner's setter; a kept value answers while its key stands and is compared in check mode.
#include "base/Counted.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignCaches.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "people/CampaignRevisions.h"
#include "people/Nation.h"
#include "people/Person.h"

#include "support/CampaignCheckMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

// A direct write of a counted field does not compile; reading it gives the value.
static_assert(!std::is_assignable_v<decltype((std::declval<CPerson&>().m_nJob)), int32_t>);
static_assert(!std::is_assignable_v<decltype((std::declval<CPerson&>().m_pCampaign)), CCampaignData*>);
static_assert(!std::is_assignable_v<decltype((std::declval<CCastle&>().m_pOwnerNation)), CNation*>);
static_assert(!std::is_assignable_v<decltype((std::declval<CCastle&>().m_nCivilization)), int32_t>);
static_assert(!std::is_assignable_v<decltype((std::declval<CWorldArmy&>().m_nId)), int32_t>);
static_assert(!std::is_assignable_v<decltype((std::declval<CWorldArmy&>().m_pHomeCity)), CCastle*>);
static_assert(std::is_convertible_v<const CCounted<int32_t, CPerson>&, int32_t>);

namespace
{
// A city of the campaign with an army based there that has generals.
CCastle* CityWithArmy(CCampaignData& c)
{
    for (CCastle* pCity : c.GetCastles())
        for (CWorldArmy* pArmy : pCity->m_BasedArmies)
            if (pArmy && pArmy->m_Generals.GetCount() > 0)
                return pCity;
    return nullptr;
}

struct SCounts
{
    uint64_t persons, epoch, personIds, owners, civilisations, armyIds, homes, nations;
    bool operator==(const SCounts&) const = default;
};

SCounts CountsOf(const CCampaignRevisions& r)
{
    return {r.GetPersonChanges(),   r.GetPersonEpoch(),     r.GetPersonIdChanges(), r.GetOwnerChanges(),
            r.GetCivilizationChanges(), r.GetArmyIdChanges(), r.GetHomeCityChanges(), r.GetNationsJoined()};
}
} // namespace

// Every counted change of one campaign's objects moves that campaign's counters and no other's: B's
// kept figures stay kept (found no more often) while A's are found again.
TEST(CampaignRevisions, TwoCampaignsInOneProcessKeepTheirFiguresApart)
{
    CCampaignRunner ra, rb;
    ASSERT_TRUE(testdata::GenerateInCheckMode(ra, 12));
    ASSERT_TRUE(testdata::GenerateInCheckMode(rb, 12));
    CCampaignData& a = *ra.GetCampaign();
    CCampaignData& b = *rb.GetCampaign();
    ASSERT_NE(&a.GetRevisions(), &b.GetRevisions());
    CArmyReachIndex::CScope scopeA(a.GetArmyReach());
    CArmyReachIndex::CScope scopeB(b.GetArmyReach());
    CCastle* pCityA = CityWithArmy(a);
    CCastle* pCityB = CityWithArmy(b);
    ASSERT_TRUE(pCityA && pCityB);
    CWorldArmy& armyA = *pCityA->m_BasedArmies.front();
    CPerson& generalA = **armyA.m_Generals.begin();

    CCastle::SArmySums sums;
    ASSERT_TRUE(pCityA->GetKeptArmySums(sums));
    ASSERT_TRUE(pCityB->GetKeptArmySums(sums));
    const int32_t nStrengthB = (*b.GetCastles().begin())->GetReserveStrength(0);
    const uint64_t nFindsA = pCityA->GetArmySumsFinds();
    const uint64_t nFindsB = pCityB->GetArmySumsFinds();
    const SCounts before = CountsOf(b.GetRevisions());

    struct SChange
    {
        const char* pszWhat;
        std::function<void()> change;
    };
    const SChange changes[] = {
        {"a general's soldiers", [&] { generalA.StoreSoldierCount(generalA.GetSoldierCount() + 5); }},
        {"a general's unit type", [&] { generalA.StoreUnitType(generalA.GetUnitType() == 1 ? 2 : 1); }},
        {"a general's job", [&] { generalA.SetJob(generalA.GetJob() ^ 0x1); }},
        {"a person's id", [&] { generalA.SetId(generalA.GetId() + 100000); }},
        {"a city's civilisation", [&] { pCityA->SetStoredCivilization(pCityA->GetStoredCivilization() % 8 + 1); }},
        {"a city's owner", [&] {
             CNation* pOther = nullptr;
             for (CNation* pNation : a.GetNations())
                 if (pNation != pCityA->GetOwnerNation())
                     pOther = pNation;
             pCityA->SetOwnerNation(pOther);
         }},
        {"an army's id", [&] { armyA.SetId(armyA.m_nId + 100000); }},
        {"an army's home city", [&] {
             for (CCastle* pCity : a.GetCastles())
                 if (pCity != armyA.GetHomeCity())
                 {
                     armyA.SetHomeCity(pCity);
                     break;
                 }
         }},
        {"the person links replaced", [&] { a.GetRevisions().NotePersonEpoch(); }},
    };
    for (const SChange& change : changes)
    {
        SCOPED_TRACE(change.pszWhat);
        const SCounts beforeA = CountsOf(a.GetRevisions());
        change.change();
        EXPECT_FALSE(CountsOf(a.GetRevisions()) == beforeA);
        EXPECT_TRUE(CountsOf(b.GetRevisions()) == before);
        // B's figures are still kept: answered without being found again.
        ASSERT_TRUE(pCityB->GetKeptArmySums(sums));
        EXPECT_EQ(pCityB->GetArmySumsFinds(), nFindsB);
        EXPECT_EQ((*b.GetCastles().begin())->GetReserveStrength(0), nStrengthB);
    }
    // A's were found again.
    pCityA->GetKeptArmySums(sums);
    EXPECT_GT(pCityA->GetArmySumsFinds(), nFindsA);
    EXPECT_EQ(a.GetCaches().GetMismatches(), 0) << a.GetCaches().GetFirstMismatch();
    EXPECT_EQ(b.GetCaches().GetMismatches(), 0) << b.GetCaches().GetFirstMismatch();
}

// Objects outside any campaign count in the detached revisions of their thread; one joining a
// campaign is stamped there above every revision the campaign gave before and above its own.
TEST(CampaignRevisions, DetachedObjectsCountApartAndAreStampedAnewWhenTheyJoin)
{
    CCampaignData c;
    CCampaignRevisions& detached = CCampaignRevisions::Detached();
    CPerson p(true);
    EXPECT_EQ(&p.GetRevisions(), &detached);
    const uint64_t nDetached = detached.GetPersonChanges();
    const uint64_t nCampaign = c.GetRevisions().GetPersonChanges();
    p.StoreSoldierCount(p.GetSoldierCount() + 1);
    EXPECT_GT(detached.GetPersonChanges(), nDetached);
    EXPECT_EQ(c.GetRevisions().GetPersonChanges(), nCampaign);

    const uint64_t nOwnRevision = p.GetMilitaryRevision();
    p.SetCampaign(&c);
    EXPECT_EQ(&p.GetRevisions(), &c.GetRevisions());
    EXPECT_GT(p.GetMilitaryRevision(), nOwnRevision);
    EXPECT_EQ(p.GetMilitaryRevision(), c.GetRevisions().GetPersonChanges());
    const uint64_t nStamp = p.GetMilitaryRevision();
    p.SetJob(p.GetJob() ^ 0x1);
    EXPECT_GT(p.GetMilitaryRevision(), nStamp);
    EXPECT_EQ(detached.GetPersonChanges(), nDetached + 1); // the soldiers; joining moves no detached count
    // Leaving a campaign moves its person epoch: what it kept of him is found again.
    const uint64_t nEpoch = c.GetRevisions().GetPersonEpoch();
    p.SetCampaign(nullptr);
    EXPECT_GT(c.GetRevisions().GetPersonEpoch(), nEpoch);

    // A city's resources stamps only grow, across its joining too.
    CCastle city;
    const uint64_t nRevision = city.GetResourcesRevision();
    city.SetCampaign(&c);
    EXPECT_GT(city.GetResourcesRevision(), nRevision);
    const uint64_t nJoined = city.GetResourcesRevision();
    city.GetResources().m_nTreasury += 1;
    EXPECT_GT(city.GetResourcesRevision(), nJoined);
}

// The one check: a kept value answers while its key stands, is found again when it does not, and in
// check mode is compared with the literal finding (a difference counted and the first described).
TEST(CampaignCaches, AMemoAnswersWhileItsKeyStandsAndCheckModeComparesIt)
{
    CCampaignCaches caches;
    CMemo<int, int> memo;
    int nFinds = 0;
    int nTruth = 7;
    const auto find = [&] {
        ++nFinds;
        return nTruth;
    };
    EXPECT_EQ(memo.Get(caches, memo.Holds(1), 1, 0, find, "value", 1), 7);
    EXPECT_EQ(memo.Get(caches, memo.Holds(1), 1, 0, find, "value", 1), 7);
    EXPECT_EQ(nFinds, 1); // kept, not compared outside check mode
    nTruth = 8;           // a change the key does not see: kept on
    EXPECT_EQ(memo.Get(caches, memo.Holds(1), 1, 0, find, "value", 1), 7);
    EXPECT_EQ(caches.GetChecks(), 0);

    caches.SetMode(CCampaignCaches::MODE_CHECK);
    EXPECT_EQ(memo.Get(caches, memo.Holds(1), 1, 0, find, "value", 1), 7);
    EXPECT_EQ(caches.GetChecks(), 1);
    EXPECT_EQ(caches.GetMismatches(), 1);
    EXPECT_EQ(caches.GetFirstMismatch(), "value 1");
    EXPECT_EQ(memo.Get(caches, memo.Holds(2), 2, 0, find, "value", 1), 8); // another key: found afresh
    EXPECT_EQ(memo.Get(caches, memo.Holds(2), 2, 0, find, "value", 1), 8);
    EXPECT_EQ(caches.GetChecks(), 2);
    EXPECT_EQ(caches.GetMismatches(), 1);

    caches.Check(3, [] { return 4; }, [] { return "three"; });
    EXPECT_EQ(caches.GetMismatches(), 2);
    EXPECT_EQ(caches.GetFirstMismatch(), "value 1");
    caches.SetMode(CCampaignCaches::MODE_OFF);
    caches.Check(3, [] { return 4; }, [] { return "three"; });
    EXPECT_EQ(caches.GetMismatches(), 2);
    EXPECT_FALSE(caches.IsOn());
}
