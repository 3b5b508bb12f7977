// Starting a new campaign without the menu's screen (campaign/CampaignStart.h), on the sample master list:
// the nations a player may choose, the families the old rulers of those nations get, and what the start
// sets and draws. The menu's own test (tests/shell/CampaignMenuTest.cpp) checks that it starts a campaign
// exactly as these functions do.
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <list>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The shared sample tree as the working (game) folder, read only: new persons take their names from its
// name lists. Each ReadList reads a fresh copy of the master list.
class CampaignStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testdata::SharedSampleData(m_Tree), 0);
        m_Old = fs::current_path();
        fs::current_path(m_Tree);
        CPathResolver::Get().ClearCache();
        CPersonNameLists::Reset();
    }
    void TearDown() override
    {
        for (CCampaignDataList& list : m_Lists)
            list.Clear(true);
        CPersonNameLists::Reset();
        fs::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }

    CCampaignData* ReadCampaign(int32_t nId)
    {
        CCampaignDataList& list = m_Lists.emplace_back();
        CMyFile file;
        const std::string path =
            (m_Tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
        EXPECT_TRUE(file.Open(path.c_str(), "rb"));
        EXPECT_TRUE(list.Read(file));
        return list.GetCampaign(nId);
    }

    // Every ruler of the campaign 60 years old, single and childless.
    static void MakeRulersOldAndSingle(CCampaignData& c)
    {
        for (CNation* n : c.GetNations())
        {
            CPerson* ruler = c.GetPersons().FindById(n->GetRulerId());
            if (!ruler)
                continue;
            ruler->m_nBirthYear = c.GetDate().GetYear() - 60;
            if (CPerson* spouse = c.GetPersons().FindById(ruler->m_nSpouseId))
                spouse->m_nSpouseId = -1;
            ruler->m_nSpouseId = -1;
            for (CPerson* p : c.GetPersons())
            {
                if (p->m_nFatherId == ruler->GetId())
                    p->m_nFatherId = -1;
                if (p->m_nMotherId == ruler->GetId())
                    p->m_nMotherId = -1;
            }
        }
    }

    fs::path m_Tree;
    fs::path m_Old;
    std::list<CCampaignDataList> m_Lists;
};

struct SSelectableCase
{
    int nCampaign;
    const char* pszName;
    bool bSelectable;
};

TEST(CampaignStartNations, SelectableNamesAreThoseOfTheirCampaign)
{
    EXPECT_EQ(CAMPAIGN_GetSelectableNations(0).size(), 15u);
    EXPECT_EQ(CAMPAIGN_GetSelectableNations(1).size(), 14u);
    EXPECT_EQ(CAMPAIGN_GetSelectableNations(2).size(), 13u);
    EXPECT_TRUE(CAMPAIGN_GetSelectableNations(3).empty());
    const SSelectableCase cases[] = {
        {0, "Sparta", true}, {1, "Sparta", false},
        {2, "Han", true},    {0, "rome", false}, // compared exactly
        {1, "Huns", true},   {3, "Rome", false},
        {-1, "Rome", false}, {0, nullptr, false},
    };
    for (const SSelectableCase& c : cases)
        EXPECT_EQ(CAMPAIGN_IsSelectableNation(c.nCampaign, c.pszName), c.bSelectable)
            << c.nCampaign << " " << (c.pszName ? c.pszName : "(null)");
}

// Every selectable nation's old single ruler gets a spouse and one to three children, the same ones from
// the same seed; a campaign id without selectable nations changes nothing and draws nothing.
TEST_F(CampaignStart, OldRulersOfSelectableNationsGetFamiliesReproducibly)
{
    struct SFamily
    {
        int32_t nRuler, nSpouse, nSpouseAge, nChildren;
        std::string strSpouseName;
        bool operator==(const SFamily&) const = default;
    };
    auto run = [this](int nCampaign, int& nDraws)
    {
        CCampaignData* c = ReadCampaign(0);
        std::vector<SFamily> families;
        if (!c)
            return families;
        MakeRulersOldAndSingle(*c);
        const int nPersons = c->GetPersons().GetCount();
        WLIB_SeedRandom(0, 4321);
        const int nBefore = WLIB_GetRandomCount();
        CAMPAIGN_CompleteStartFamilies(nCampaign, *c);
        nDraws = WLIB_GetRandomCount() - nBefore;
        for (CNation* n : c->GetNations())
        {
            CPerson* ruler = c->GetPersons().FindById(n->GetRulerId());
            if (!ruler || !n->GetCapital())
                continue;
            const CPerson* spouse = c->GetPersons().FindById(ruler->m_nSpouseId);
            if (!CAMPAIGN_IsSelectableNation(nCampaign, n->GetName()))
            {
                EXPECT_EQ(spouse, nullptr) << n->GetName();
                continue;
            }
            EXPECT_NE(spouse, nullptr) << n->GetName();
            if (!spouse)
                continue;
            EXPECT_EQ(spouse->m_nSpouseId, ruler->GetId());
            EXPECT_EQ(spouse->GetNationId(), n->GetId());
            EXPECT_EQ(spouse->GetJob(), PERSON_JOB_DEPENDANT);
            const int nChildren = CAMPAIGN_CountRulerChildren(n, ruler);
            EXPECT_GE(nChildren, 1) << n->GetName();
            EXPECT_LE(nChildren, 3) << n->GetName();
            families.push_back(
                {ruler->GetId(), spouse->GetId(), spouse->GetAge(), nChildren, spouse->GetFullName()});
        }
        if (nCampaign == 3)
        {
            EXPECT_EQ(c->GetPersons().GetCount(), nPersons);
        }
        return families;
    };
    int nDrawsA = 0, nDrawsB = 0, nDrawsNone = -1;
    const std::vector<SFamily> a = run(0, nDrawsA);
    const std::vector<SFamily> b = run(0, nDrawsB);
    ASSERT_FALSE(a.empty()) << "no selectable nation with a ruler and a capital in sample campaign 0";
    EXPECT_EQ(a, b);
    EXPECT_EQ(nDrawsA, nDrawsB);
    EXPECT_GT(nDrawsA, 0);
    EXPECT_TRUE(run(3, nDrawsNone).empty());
    EXPECT_EQ(nDrawsNone, 0);
}

// The start: the player's nation becomes the active one too, and every city draws its starting value
// (one draw each, in city-list order) and sets its three shares.
TEST_F(CampaignStart, StartSetsThePlayerAndEveryCityDrawsOnce)
{
    auto run = [this](std::vector<int32_t>& values)
    {
        CCampaignData* c = ReadCampaign(0);
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->GetCastles().GetCount(), 0);
        const int32_t nNation = (*c->GetNations().begin())->GetId();
        WLIB_SeedRandom(0, 99);
        const int nBefore = WLIB_GetRandomCount();
        CAMPAIGN_StartNewCampaign(*c, nNation);
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, c->GetCastles().GetCount());
        EXPECT_EQ(c->GetPlayerNationId(), nNation);
        EXPECT_EQ(c->GetActiveNationId(), nNation);
        for (const CCastle* city : c->GetCastles())
        {
            EXPECT_GE(city->m_nSpareA, 60);
            EXPECT_LE(city->m_nSpareA, 100);
            EXPECT_EQ(city->m_dShareC, 0.5);
            EXPECT_EQ(city->m_dShareD, 0.5);
            EXPECT_EQ(city->m_dShareE, 0.5);
            values.push_back(city->m_nSpareA);
        }
    };
    std::vector<int32_t> a, b;
    run(a);
    run(b);
    EXPECT_EQ(a, b);
}
} // namespace
