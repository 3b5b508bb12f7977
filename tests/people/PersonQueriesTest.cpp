// Person operations that ask the campaign: the yearly child check, troop power, relative popularity,
// the world army a person serves in, and random persons made in a real city of a campaign.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CampaignShell.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/CampaignRevisions.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "people/Table.h"

#include "support/CampaignRulesFixture.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// A campaign in the year 100, month 6, with one city that holds a married couple.
class CoupleTest : public ::testing::Test
{
protected:
    // The two are linked both ways by id, and both carry the same marriage date; tests that change
    // only one side thereby show whose value is read.
    void SetUp() override
    {
        m_campaign.GetDate() = CDate(100, 6);
        m_pCity = new CCastle();
        m_pCity->SetId(7);
        m_pCity->SetCampaign(&m_campaign);
        m_campaign.GetCastles().Add(m_pCity);
        m_pHusband = Add(1, true, 60);
        m_pWife = Add(2, false, 30);
        m_pHusband->m_nSpouseId = 2;
        m_pWife->m_nSpouseId = 1;
        m_pWife->m_MarriageDate = CDate(99, 6); // twelve months ago
        m_pHusband->m_MarriageDate = CDate(99, 6);
    }
    // Registers a person in both places the tests need: the campaign's list, where persons are
    // found by id, and the residents of city 7. The birth year is counted back from 100, the
    // fixture's current year, so ages shift if that date is changed.
    CPerson* Add(int32_t nId, bool bMale, int32_t nAge)
    {
        CPerson* p = new CPerson(true);
        p->SetId(nId);
        p->m_nMale = bMale ? 1 : 0;
        p->m_nBirthYear = 100 - nAge;
        p->SetCampaign(&m_campaign);
        p->SetBaseCityId(7);
        // The id and the link are separate values and are set separately; the search for a world
        // army goes by the link.
        p->SetBaseCityLink(m_pCity);
        m_campaign.GetPersons().AddTail(p);
        m_pCity->GetResidentList().AddTail(p);
        return p;
    }
    // Children are sons, tied to their parents by id only. An id such as 98 or 99 need not belong
    // to a person in the campaign, which lets a test give a child one parent from outside the
    // couple.
    CPerson* AddChild(int32_t nId, int32_t nFather, int32_t nMother, int32_t nAge)
    {
        CPerson* c = Add(nId, true, nAge);
        c->m_nFatherId = nFather;
        c->m_nMotherId = nMother;
        return c;
    }
    // The share of 2,000 checks that give a child.
    double ChildShare(CPerson* p)
    {
        // The fixed seed makes the share repeatable. Counting 2,000 checks on one couple works
        // because a successful check adds no child itself; a newborn would block the checks after
        // it.
        WLIB_SeedRandom(0, 5);
        int n = 0;
        for (int i = 0; i < 2000; ++i)
            n += p->CheckForNewChild() ? 1 : 0;
        return n / 2000.0;
    }
    // Declared first and so destroyed last. The pointers below only refer to objects handed to it,
    // and the fixture does not delete them.
    CCampaignData m_campaign;
    CCastle* m_pCity = nullptr;
    CPerson* m_pHusband = nullptr;
    CPerson* m_pWife = nullptr;
};
} // namespace

TEST_F(CoupleTest, YoungWifeGivesTheHigherChance)
{
    // With a chance of 0.4 the spread of the share over 2,000 checks is about 0.011, so 0.04
    // leaves room of more than three times that.
    EXPECT_NEAR(ChildShare(m_pHusband), 0.4, 0.04);
    m_pWife->m_nBirthYear = 100 - 40;
    EXPECT_NEAR(ChildShare(m_pHusband), 0.2, 0.04);
    // The wife is 40 and the husband 60. Asking her gives the same share as asking him, so it is
    // the woman's age that sets the chance, whichever of the two is asked.
    EXPECT_NEAR(ChildShare(m_pWife), 0.2, 0.04);
}

TEST_F(CoupleTest, AgeLimits)
{
    m_pWife->m_nBirthYear = 100 - 55;
    m_pHusband->m_nBirthYear = 100 - 70;
    WLIB_SeedRandom(0, 1);
    // The result itself is random and is ignored. The count of draws tells whether the check got
    // past the age limits to its roll.
    m_pHusband->CheckForNewChild();
    EXPECT_EQ(WLIB_GetRandomCount(), 1) << "a woman of 55 and a man of 70 still roll";
    m_pWife->m_nBirthYear = 100 - 56;
    EXPECT_FALSE(m_pHusband->CheckForNewChild());
    m_pWife->m_nBirthYear = 100 - 55;
    m_pHusband->m_nBirthYear = 100 - 71;
    EXPECT_FALSE(m_pHusband->CheckForNewChild());
    // Still the one draw from above: a couple beyond a limit is turned away without using a random
    // number.
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
}

TEST_F(CoupleTest, MarriedEightMonthsAgoIsTooSoon)
{
    // Year 99 month 10 to year 100 month 6 is 12 - 10 + 6 = 8 months. Only the wife's date is
    // moved; the husband's is still twelve months back, so a check that read his would roll.
    m_pWife->m_MarriageDate = CDate(99, 10); // 8 months
    WLIB_SeedRandom(0, 1);
    EXPECT_FALSE(m_pHusband->CheckForNewChild());
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    m_pWife->m_MarriageDate = CDate(99, 9); // 9 months
    m_pHusband->CheckForNewChild();
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
}

TEST_F(CoupleTest, BabyOfTheMotherBlocksAChildOfTwoDoesNot)
{
    // Both parents are the couple and the child is one year old, which is enough to stop a new
    // one.
    AddChild(10, 1, 2, 1);
    WLIB_SeedRandom(0, 1);
    EXPECT_FALSE(m_pHusband->CheckForNewChild());
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    // Positions in the person list count from one: the husband is 1, the wife 2 and the child just
    // added 3.
    m_campaign.GetPersons().GetAt(3)->m_nBirthYear = 98; // now two years old
    m_pHusband->CheckForNewChild();
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
}

TEST_F(CoupleTest, FiveOwnChildrenAreEnoughSpousesChildrenDoNotCount)
{
    // Four children of the husband by another mother. All are ten years old, so the rule about
    // babies cannot be what stops the check.
    for (int i = 0; i < 4; ++i)
        AddChild(20 + i, 1, 99, 10);
    for (int i = 0; i < 3; ++i)
        AddChild(30 + i, 98, 2, 10); // the wife's children by someone else
    WLIB_SeedRandom(0, 1);
    m_pHusband->CheckForNewChild();
    // Seven children belong to one or the other of the couple, but only four are the husband's
    // own, so his check still rolls.
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
    // The fifth child of his own reaches the limit.
    AddChild(24, 1, 99, 10);
    EXPECT_FALSE(m_pHusband->CheckForNewChild());
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
}

TEST_F(CoupleTest, RelativePopularity)
{
    m_pHusband->m_nNationId = 3;
    m_pWife->m_nNationId = 3;
    m_pHusband->m_nPopularity = 400;
    m_pWife->m_nPopularity = 100;
    EXPECT_DOUBLE_EQ(m_pHusband->GetRelativePopularity(), 1.0);
    EXPECT_DOUBLE_EQ(m_pWife->GetRelativePopularity(), 0.25);
    m_pHusband->m_nPopularity = 0;
    m_pWife->m_nPopularity = 0;
    EXPECT_DOUBLE_EQ(m_pWife->GetRelativePopularity(), 0.01);
}

TEST_F(CoupleTest, WorldArmyAndChangedPersons)
{
    EXPECT_EQ(m_pHusband->GetWorldArmy(), nullptr);
    auto* pArmy = new CWorldArmy();
    pArmy->m_Generals.AddTail(m_pHusband);
    m_campaign.GetWorldArmies().AddTail(pArmy);
    // The army stands in the campaign's list and at the city. The husband has a base city, so it
    // is this second entry that lets him find it.
    m_pCity->m_BasedArmies.push_back(pArmy);
    EXPECT_EQ(m_pHusband->GetWorldArmy(), pArmy);
    // She lives in the same city, but the army's generals do not include her.
    EXPECT_EQ(m_pWife->GetWorldArmy(), nullptr);

    m_pHusband->MarkChanged();
    EXPECT_TRUE(m_campaign.GetChangedPersons().Contains(m_pHusband));
    // The year comes from the campaign's date, and the age follows from it: 100 - 40 = 60.
    EXPECT_EQ(m_pHusband->GetCurrentYear(), 100);
    EXPECT_EQ(m_pHusband->GetAge(), 60);
}

// Where a person's world army is looked for: the armies based at his base city first, then the
// nation's own armies only when that city is the capital; without a base city every army of the
// campaign. An army that lists him but belongs elsewhere is not his.
TEST(PersonWorldArmy, SearchOrderFollowsTheBaseCity)
{
    // Which list an army is entered in besides the campaign's own. Each search of GetWorldArmy
    // reads a different one, so the place decides whether the person finds it.
    enum EWhere
    {
        BASED_HERE,
        BASED_ELSEWHERE,
        NATIONAL,
    };
    struct SCase
    {
        const char* pszName;
        bool bBaseCity;
        bool bCapital;
        std::vector<EWhere> armies; // in the campaign's order; each lists the person
        int nExpected;              // index into armies, -1 for none
    } cases[] = {
        {"based here", true, false, {BASED_HERE}, 0},
        {"based at another city", true, false, {BASED_ELSEWHERE}, -1},
        {"based here comes before an earlier army elsewhere", true, false, {BASED_ELSEWHERE, BASED_HERE}, 1},
        {"national army, base city is the capital", true, true, {NATIONAL}, 0},
        {"national army, base city is not the capital", true, false, {NATIONAL}, -1},
        {"the city's armies before the nation's", true, true, {NATIONAL, BASED_HERE}, 1},
        {"no base city: any army of the campaign", false, false, {BASED_ELSEWHERE}, 0},
        {"no base city: the campaign's first", false, false, {NATIONAL, BASED_HERE}, 0},
    };
    for (const SCase& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        // A new world for each case, so that armies from an earlier row cannot be found.
        rules::World w;
        CNation* n = w.AddNation(1);
        CCastle* pCapital = w.AddCity(10, n, true);
        CCastle* pTown = w.AddCity(11, n, false);
        CCastle* pOther = w.AddCity(12, n, false);
        // In both cases the base city belongs to the same nation; only its being the capital
        // changes, and that is what opens or closes the nation's army list to him.
        CCastle* pBase = t.bCapital ? pCapital : pTown;
        CPerson* p = w.AddPerson(t.bBaseCity ? pBase : nullptr, PERSON_JOB_OFFICER, 30);
        // Makes certain that no link is left, since it is the missing base city that switches the
        // search to all armies of the campaign.
        if (!t.bBaseCity)
            p->SetBaseCityLink(nullptr);
        std::vector<CWorldArmy*> armies;
        for (EWhere where : t.armies)
        {
            CWorldArmy* pArmy = w.c->NewWorldArmy();
            // He is a general in every army of the row, so membership cannot decide the outcome;
            // only the place and the order can.
            pArmy->m_Generals.AddTail(p);
            if (where == BASED_HERE)
                pBase->m_BasedArmies.push_back(pArmy);
            else if (where == BASED_ELSEWHERE)
                pOther->m_BasedArmies.push_back(pArmy);
            else
                n->GetWorldArmies().Add(pArmy, pArmy->m_nId);
            // Kept in the order of creation, so that nExpected can index it.
            armies.push_back(pArmy);
        }
        // The index is turned into an unsigned one only after -1 has been dealt with.
        EXPECT_EQ(p->GetWorldArmy(), t.nExpected < 0 ? nullptr : armies[static_cast<size_t>(t.nExpected)]);
    }
}

TEST(PersonTroops, TroopPowerUsesTheSecondaryCountForCavalry)
{
    CPerson p(true);
    p.StoreSoldierCount(30);
    p.m_nSecondaryTroopCount = 10;
    const int32_t a = p.GetTableA().GetStrength(2, false);
    const int32_t b = p.GetTableB().GetStrength(2, false);
    // Type 2 counts the 10 secondary troops and not the 30 soldiers, and each counts three times.
    // The weighted strength, seven tenths table A and three tenths table B, is cut to a whole
    // number before it is multiplied; rounding at the end would give other totals.
    EXPECT_EQ(p.GetTroopPower(2, -1), 10 * 3 * static_cast<int32_t>(0.7 * a + 0.3 * b));
    // Type 0 uses the soldier count without the factor of three.
    EXPECT_EQ(p.GetTroopPower(0, -1), 30 * static_cast<int32_t>(0.7 * p.GetTableA().GetStrength(0, false) +
                                                                0.3 * p.GetTableB().GetStrength(0, false)));
    // An unknown unit type gives 1 and not 0.
    EXPECT_EQ(p.GetTroopPower(9, -1), 1);
    // With 0 in place of -1, table A and the count of ten both drop out and three times table B's
    // strength remains.
    EXPECT_EQ(p.GetTroopPower(2, 0), 3 * b);
}

TEST(PersonTroops, UnitStrength)
{
    CPerson p(true);
    p.StoreSoldierCount(100);
    p.SetCombatSkill(50);
    EXPECT_EQ(p.GetUnitStrength(2, -1), 400); // (0.5 + 0.5) x 100 x 4
    // -1 means the person's own soldiers; any other second argument is the count to use, so 0
    // gives no strength even though he has 100.
    EXPECT_EQ(p.GetUnitStrength(2, 0), 0);
    p.SetNavalSkill(0);
    // Type 8 goes by the naval skill. At skill 0 the base of 0.5 is left, and the passed count of
    // 1 replaces his 100 soldiers.
    EXPECT_EQ(p.GetUnitStrength(8, 1), 100); // 0.5 x 1 x 200
}

// Every field a city's or an army's strength reads of a person is written through a setter that
// counts a change of value: what is kept from those fields is known stale by the count alone.
TEST(PersonMilitaryFields, EveryChangeOfValueIsCounted)
{
    // The table can hold plain function pointers because its lambdas capture nothing. A new setter
    // for a field that strength depends on belongs here as another row.
    struct Case
    {
        const char* pszField;
        void (*set)(CPerson&, int32_t);
        int32_t (*get)(const CPerson&);
    };
    const Case cases[] = {
        {"soldiers", [](CPerson& p, int32_t n) { p.StoreSoldierCount(n); }, [](const CPerson& p) { return p.GetSoldierCount(); }},
        {"soldiers (marked)", [](CPerson& p, int32_t n) { p.SetSoldierCount(n); }, [](const CPerson& p) { return p.GetSoldierCount(); }},
        {"unit type", [](CPerson& p, int32_t n) { p.StoreUnitType(n); }, [](const CPerson& p) { return p.GetUnitType(); }},
        {"unit type (marked)", [](CPerson& p, int32_t n) { p.SetUnitType(n); }, [](const CPerson& p) { return p.GetUnitType(); }},
        {"job", [](CPerson& p, int32_t n) { p.SetJob(n); }, [](const CPerson& p) { return p.GetJob(); }},
        {"leadership", [](CPerson& p, int32_t n) { p.SetLeadership(static_cast<int8_t>(n)); },
         [](const CPerson& p) { return static_cast<int32_t>(p.GetLeadership()); }},
        {"combat skill", [](CPerson& p, int32_t n) { p.SetCombatSkill(n); }, [](const CPerson& p) { return p.GetCombatSkill(); }},
        {"naval skill", [](CPerson& p, int32_t n) { p.SetNavalSkill(n); }, [](const CPerson& p) { return p.GetNavalSkill(); }},
        {"base city id", [](CPerson& p, int32_t n) { p.SetBaseCityId(n); }, [](const CPerson& p) { return p.GetBaseCityId(); }},
        {"base city (loading)", [](CPerson& p, int32_t n) { p.SetBaseCity(n, true); }, [](const CPerson& p) { return p.GetBaseCityId(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszField);
        CPerson p(true);
        // Seven above the current value, so it differs from the default whatever that is. It also
        // has to fit the narrowest field: leadership starts at 45 and 52 fits in its signed byte.
        const int32_t nNew = c.get(p) + 7;
        // A person without a campaign reports changes to the detached counter. It is shared by all
        // such persons, so only differences around a single call mean anything.
        const uint64_t nBefore = CCampaignRevisions::Detached().GetPersonChanges();
        c.set(p, nNew);
        EXPECT_EQ(c.get(p), nNew);
        const uint64_t nAfter = CCampaignRevisions::Detached().GetPersonChanges();
        // Greater, not greater by one: a setter may count more than once, but it must not leave
        // the count as it was.
        EXPECT_GT(nAfter, nBefore);
        c.set(p, nNew); // the same value again: nothing changed, nothing counted
        EXPECT_EQ(CCampaignRevisions::Detached().GetPersonChanges(), nAfter);
    }

    // The link is a pointer and does not fit the table's int32_t functions, so it is checked by
    // itself.
    CCastle city;
    CPerson p(true);
    const uint64_t nBefore = CCampaignRevisions::Detached().GetPersonChanges();
    p.SetBaseCityLink(&city);
    EXPECT_EQ(p.GetBaseCityLink(), &city);
    EXPECT_GT(CCampaignRevisions::Detached().GetPersonChanges(), nBefore);
}

// Reading a person over another and a person leaving are counted too.
TEST(PersonMilitaryFields, ReadingAndDeletingAreCounted)
{
    CPerson source(true);
    source.StoreSoldierCount(321);
    source.SetJob(PERSON_JOB_GOVERNOR);
    bool bWritten = false;
    // Written from a second person, so that the values reach the target through the record alone
    // and not through its setters.
    const rt::Bytes bytes = rt::WriteToBytes(source, &bWritten);
    ASSERT_TRUE(bWritten);

    CPerson target(true);
    uint64_t nBefore = CCampaignRevisions::Detached().GetPersonChanges();
    ASSERT_TRUE(rt::ReadFromBytes(target, bytes));
    EXPECT_EQ(target.GetSoldierCount(), 321);
    EXPECT_EQ(target.GetJob(), PERSON_JOB_GOVERNOR);
    EXPECT_GT(CCampaignRevisions::Detached().GetPersonChanges(), nBefore);

    // Held by a pointer so that the person can be destroyed at a chosen line, between two readings
    // of the counter.
    auto pLeaving = std::make_unique<CPerson>(true);
    // Read again after the construction, so that anything counted while the person was made is
    // left out.
    nBefore = CCampaignRevisions::Detached().GetPersonChanges();
    pLeaving.reset();
    EXPECT_GT(CCampaignRevisions::Detached().GetPersonChanges(), nBefore);
}

// Without a campaign the current year is taken as -260, so a birth in -300 gives an age of 40.
TEST(PersonQueries, AgeAndYearsServedWithoutACampaign)
{
    CPerson p(true);
    p.m_nBirthYear = -300;
    EXPECT_EQ(p.GetAge(), 40);
    // Born in -275 he is 15 in the year -260. Below sixteen no years are counted, even with a join
    // date forty years back.
    p.m_nBirthYear = -275;
    p.m_JoinDate = CDate(-300, 0);
    EXPECT_EQ(p.GetYearsServed(), 0) << "fifteen years old";
    p.m_nBirthYear = -276;
    p.m_JoinDate = CDate(-260, 0);
    // Sixteen now, and joined in the current year: the year of joining counts as the first.
    EXPECT_EQ(p.GetYearsServed(), 1);
    // A new person is an officer, so this is that job's rank. The form with an argument ranks
    // another job without giving it to him.
    EXPECT_EQ(p.GetJobRank(), 300);
    EXPECT_EQ(p.GetJobRank(PERSON_JOB_RULER), 1000);
    EXPECT_EQ(CPerson::JobRank(0x4000), 700);
}

TEST(PersonQueries, RandomPersonInARealCity)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vellgard-city-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
    {
        // Opened inside the loop, so each file is closed and complete before the lists are read.
        std::ofstream out(dir / pszFile);
        // All five sections hold the single name "Name", so the result is known whatever sex or
        // place is drawn.
        for (const char* pszTitle : {"Personal Name Male", "Personal Name Female", "Family Name Male",
                                     "Family Name Female", "Other Name Male"})
            out << pszTitle << "\n-\n1\nName\n";
    }
    // Drops lists kept from earlier tests before this folder is used.
    CPersonNameLists::Reset();

    CCampaignData campaign;
    campaign.GetDate() = CDate(-200, 3);
    auto* pCity = new CCastle();
    pCity->SetId(12);
    pCity->SetName("Carthago");
    // Region 13 leads to the list of culture 2, which matches the civilization set below; with
    // that culture and a city the full name takes the form "Name of Carthago".
    pCity->m_nRegion = 13;
    pCity->SetStoredCivilization(2);
    pCity->SetCampaign(&campaign);
    campaign.GetCastles().Add(pCity);
    WLIB_SeedRandom(0, 9);
    auto* p = new CPerson(true);
    // The person enters the campaign's list before being generated, and like the city is not
    // deleted here.
    campaign.GetPersons().AddTail(p);
    ASSERT_TRUE(p->GenerateRandom(40, dir.string().c_str(), pCity, &campaign, 0, false, nullptr, 0, -1, nullptr));
    // The year comes from the campaign's date, and home city, base city, civilization and region
    // all come from the city that was passed.
    EXPECT_EQ(p->m_nYearOfCreation, -200);
    EXPECT_EQ(p->m_nHomeCityId, 12);
    EXPECT_EQ(p->GetBaseCityId(), 12);
    EXPECT_EQ(p->m_nCivilization, 2);
    EXPECT_EQ(p->m_nRegionId, 13);
    EXPECT_STREQ(p->GetFullName(), "Name of Carthago");
    EXPECT_STREQ(p->GetDescription(), "This character was randomly generated (year:-200, month:3, basecityid:12).\n");
    CPersonNameLists::Reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
