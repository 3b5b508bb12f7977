// Damaged saved games: sample campaign 0 read with the project's readers, one field damaged, written
// with the project's writers and loaded by the runner. A damaged campaign is either refused with its
// reason or loads into a campaign that keeps the runner's checks and write -> read -> write.
#include "campaign/CampaignRunner.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "support/KeptCostsFolder.h"
#include "support/SampleDataCache.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class DamagedCampaigns : public ::testing::Test
{
protected:
    // The runners play in a folder of the suite's own, where the sample campaigns' cost tables are
    // flooded once for all the tests (support/KeptCostsFolder.h).
    static void SetUpTestSuite() { s_bMade = testdata::SharedSampleData(s_dir) == 0 && s_Folder.Enter("damagedcampaigns"); }
    static void TearDownTestSuite() { s_Folder.Leave(); }
    void SetUp() override { ASSERT_TRUE(s_bMade); }

    static std::string SampleList() { return (s_dir / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string(); }

    // Sample campaign 0, damaged by `damage`, written alone as a campaign list in the test's folder.
    std::string WriteDamaged(const std::function<void(CCampaignData&)>& damage)
    {
        CCampaignDataList list;
        {
            CMyFile in;
            EXPECT_TRUE(in.Open(SampleList().c_str(), "rb"));
            EXPECT_TRUE(list.Read(in, nullptr));
        }
        CCampaignData* pCampaign = list.GetCampaign(0);
        EXPECT_NE(pCampaign, nullptr);
        if (!pCampaign)
            return "";
        damage(*pCampaign);
        CCampaignDataList out;
        out.AddTail(pCampaign);
        const std::string path = (m_temp.Path() / ("damaged" + std::to_string(m_nFiles++) + ".ste")).string();
        CMyFile file;
        EXPECT_TRUE(file.Open(path.c_str(), "wb"));
        EXPECT_TRUE(out.Write(file));
        out.Clear(false);
        return path;
    }

    // A living person of campaign 0 who holds no post of a nation (neither ruler nor the player's dead ruler).
    static CPerson* Commoner(CCampaignData& c, int nSkip = 0)
    {
        for (CPerson* p : c.GetPersons())
        {
            bool bPost = false;
            for (const CNation* n : c.GetNations())
                for (int post = 0; post < CNation::POST_COUNT; ++post)
                    bPost = bPost || n->GetPostHolder(static_cast<CNation::EPost>(post)) == p;
            if (p && p->IsAlive() && !bPost && p->GetId() != c.GetPlayerDeadRulerId() && nSkip-- == 0)
                return p;
        }
        return nullptr;
    }

    // Loads the file and expects the runner's load checks, its strict checks and write -> read ->
    // write to hold, then again after `nMonths` months.
    static void ExpectLoadsSound(const std::string& path, int nMonths)
    {
        CCampaignRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(path.c_str(), 0, 7, error)) << error;
        EXPECT_TRUE(runner.CheckInvariants(error)) << error;
        EXPECT_TRUE(runner.CheckStrict(error)) << error;
        EXPECT_TRUE(runner.CheckRoundTrip(error)) << error;
        runner.SetHashEachTurn(false);
        for (int m = 0; m < nMonths; ++m)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << "month " << m + 1 << ": " << error;
        }
        EXPECT_TRUE(runner.CheckRoundTrip(error)) << error;
    }

    rt::TempFolder m_temp;
    int m_nFiles = 0;
    static fs::path s_dir;
    static bool s_bMade;
    static inline testdata::KeptCostsFolder s_Folder;
};

fs::path DamagedCampaigns::s_dir;
bool DamagedCampaigns::s_bMade = false;

// The four states the rules never make: each loads repaired.
TEST_F(DamagedCampaigns, LoadRepairsWhatTheRulesNeverMake)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(CCampaignData&)> damage;
        std::function<void(CCampaignData&)> check;
    };
    int32_t nId = -1;
    const SCase cases[] = {
        {"satisfaction of 1,048,576",
         [&](CCampaignData& c) {
             CPerson* p = Commoner(c);
             nId = p->GetId();
             p->m_nSatisfaction = 1048576;
         },
         [&](CCampaignData& c) { EXPECT_EQ(c.GetPersons().FindById(nId)->m_nSatisfaction, 100); }},
        {"popularity of -2,147,483,602",
         [&](CCampaignData& c) {
             CPerson* p = Commoner(c);
             nId = p->GetId();
             p->m_nPopularity = -2147483602;
         },
         [&](CCampaignData& c) { EXPECT_EQ(c.GetPersons().FindById(nId)->m_nPopularity, 0); }},
        {"a dead person among the living",
         [&](CCampaignData& c) {
             CPerson* p = Commoner(c);
             nId = p->GetId();
             p->SetAliveFlag(0);
             p->m_nStatus = -1;
         },
         [&](CCampaignData& c) { EXPECT_EQ(c.GetPersons().FindById(nId), nullptr); }},
        {"a world army's general based at no city",
         [&](CCampaignData& c) {
             CWorldArmy* pArmy = nullptr;
             for (CWorldArmy* a : c.GetWorldArmies())
                 if (a && a->m_Generals.GetCount() > 0)
                 {
                     pArmy = a;
                     break;
                 }
             ASSERT_NE(pArmy, nullptr) << "sample campaign 0 holds no world army with generals";
             CPerson* g = pArmy->m_Generals.GetAt(1);
             nId = g->GetId();
             g->SetBaseCityId(-1);
             g->SetBaseCityLink(nullptr);
         },
         [&](CCampaignData& c) {
             CPerson* g = c.GetPersons().FindById(nId);
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(c.GetWorldArmies().FindByGeneral(nId), nullptr);
         }},
    };
    for (const SCase& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        const std::string path = WriteDamaged(t.damage);
        {
            CCampaignRunner runner;
            std::string error;
            ASSERT_TRUE(runner.Load(path.c_str(), 0, 7, error)) << error;
            t.check(*runner.GetCampaign());
        }
        ExpectLoadsSound(path, 3);
    }
}

// Ids that name nothing of the campaign are repaired when read, the way the rules give them, and the
// campaign keeps the runner's checks and write -> read -> write through a year of play.
TEST_F(DamagedCampaigns, IdsThatNameNothingAreRepairedWhenRead)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(CCampaignData&)> damage;
        std::function<void(CCampaignData&)> check;
    };
    int32_t nId = -1, nOwner = -1;
    const SCase cases[] = {
        {"a person's nation id 0x7F000003: his base city's owner",
         [&](CCampaignData& c) {
             CPerson* p = nullptr; // a general of a city (a queen would leave with her nation's ruler)
             for (CPerson* q : c.GetPersons())
                 if (!p && q && q->IsAlive() && q->GetJob() == PERSON_JOB_OFFICER && q->GetBaseCity() &&
                     q->GetBaseCity()->GetOwnerNation())
                     p = q;
             ASSERT_NE(p, nullptr);
             nId = p->GetId();
             nOwner = p->GetBaseCity()->GetOwnerNation()->GetId();
             p->SetNationId(0x7F000003);
         },
         [&](CCampaignData& c) { EXPECT_EQ(c.GetPersons().FindById(nId)->GetNationId(), nOwner); }},
        {"a person's home city and travel destination 9999: none",
         [&](CCampaignData& c) {
             CPerson* p = Commoner(c, 1);
             nId = p->GetId();
             p->m_nHomeCityId = 9999;
             p->m_nTravelDestinationId = 9999;
         },
         [&](CCampaignData& c) {
             EXPECT_EQ(c.GetPersons().FindById(nId)->m_nHomeCityId, -1);
             EXPECT_EQ(c.GetPersons().FindById(nId)->m_nTravelDestinationId, -1);
         }},
        {"a nation's target cities -7: none",
         [&](CCampaignData& c) {
             CNation* n = c.GetNations().GetLast();
             nId = n->GetId();
             n->m_nFirstTargetCityId = n->m_nSecondTargetCityId = -7;
         },
         [&](CCampaignData& c) {
             EXPECT_EQ(c.GetNations().FindById(nId)->m_nFirstTargetCityId, -1);
             EXPECT_EQ(c.GetNations().FindById(nId)->m_nSecondTargetCityId, -1);
         }},
    };
    for (const SCase& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        const std::string path = WriteDamaged(t.damage);
        {
            CCampaignRunner runner;
            std::string error;
            ASSERT_TRUE(runner.Load(path.c_str(), 0, 7, error)) << error;
            t.check(*runner.GetCampaign());
        }
        ExpectLoadsSound(path, 12);
    }
}

// A foreign ruler who died and holds his post still (no successor named yet) loads as he is: his nation
// keeps him as its ruler, with his queen, and the runner's checks hold. The turn's start completes his
// death as the rules do: his nation's successor rules, he and his queen are gone.
TEST_F(DamagedCampaigns, AForeignRulerWhoDiedKeepsHisPostUntilTheTurnNamesHisSuccessor)
{
    int32_t nNationId = -1, nRulerId = -1, nQueenId = -1;
    const std::string path = WriteDamaged([&](CCampaignData& c) {
        for (CNation* n : c.GetNations())
            if (n && n->GetId() != c.GetPlayerNationId() && n->GetRuler() &&
                n->GetRuler()->m_nSpouseId != -1)
            {
                nNationId = n->GetId();
                CPerson* ruler = n->GetRuler();
                nRulerId = ruler->GetId();
                nQueenId = ruler->m_nSpouseId;
                ruler->SetAliveFlag(0);
                ruler->m_nStatus = -1;
                ruler->m_nCauseOfDeath = 7;
                break;
            }
    });
    ASSERT_NE(nNationId, -1);
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load(path.c_str(), 0, 7, error)) << error;
    CCampaignData& c = *runner.GetCampaign();
    CNation* nation = c.GetNations().FindById(nNationId);
    ASSERT_NE(nation, nullptr);
    ASSERT_NE(nation->GetRuler(), nullptr);
    EXPECT_EQ(nation->GetRuler()->GetId(), nRulerId);
    EXPECT_FALSE(nation->GetRuler()->IsAlive());
    EXPECT_NE(c.GetPersons().FindById(nQueenId), nullptr);
    EXPECT_TRUE(runner.CheckInvariants(error)) << error;
    EXPECT_TRUE(runner.CheckStrict(error)) << error;
    EXPECT_TRUE(runner.CheckRoundTrip(error)) << error;

    runner.SetHashEachTurn(false);
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    ASSERT_NE(nation->GetRuler(), nullptr);
    EXPECT_TRUE(nation->GetRuler()->IsAlive());
    EXPECT_NE(nation->GetRuler()->GetId(), nRulerId);
    EXPECT_EQ(c.GetPersons().FindById(nRulerId), nullptr);
    EXPECT_EQ(c.GetPersons().FindById(nQueenId), nullptr);
    EXPECT_EQ(c.GetPlayerDeadRulerId(), -1);
    ExpectLoadsSound(path, 3);
}

// Person ids outside the plan (negative, beyond MAX_PERSON_ID) or repeated are refused with their
// reason; an id changed to another free id within the plan loads, and write -> read -> write still
// holds sixteen months later.
TEST_F(DamagedCampaigns, PersonIdsOutsideThePlanOrRepeatedAreRefused)
{
    struct SCase
    {
        const char* pszName;
        std::function<int32_t(const CCampaignData&, int32_t)> newId; // from the old id
        const char* pszReason;                                      // null: loads
    } cases[] = {
        {"a high byte set: negative", [](const CCampaignData&, int32_t id) { return id | static_cast<int32_t>(0x80000000u); },
         "outside"},
        {"the third byte set: beyond the plan", [](const CCampaignData&, int32_t id) { return id | 0x40000000; },
         "outside"},
        {"the id of another person", [](const CCampaignData& c, int32_t id) {
             for (const CPerson* p : const_cast<CCampaignData&>(c).GetPersons())
                 if (p->GetId() != id)
                     return p->GetId();
             return id;
         },
         "appears twice"},
        {"a free id within the plan", [](const CCampaignData& c, int32_t) {
             return const_cast<CCampaignData&>(c).GetPersons().GetMaxId() + 256;
         },
         nullptr},
    };
    for (const SCase& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        const std::string path = WriteDamaged([&](CCampaignData& c) {
            CPerson* p = Commoner(c);
            p->SetId(t.newId(c, p->GetId()));
        });
        if (!t.pszReason)
        {
            ExpectLoadsSound(path, 16);
            continue;
        }
        CCampaignRunner runner;
        std::string error;
        EXPECT_FALSE(runner.Load(path.c_str(), 0, 7, error));
        EXPECT_NE(error.find("cannot read the campaign list"), std::string::npos) << error;
        EXPECT_NE(error.find(t.pszReason), std::string::npos) << error;
        EXPECT_NE(error.find("person id"), std::string::npos) << error;
    }
}

// A refused list names the record, version or count that failed after the file.
TEST_F(DamagedCampaigns, RefusalsNameTheirReason)
{
    const std::string path = WriteDamaged([](CCampaignData&) {});
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 64u);
    struct SCase
    {
        const char* pszName;
        std::function<void(std::vector<char>&)> damage;
        const char* pszReason;
    } cases[] = {
        {"list version", [](std::vector<char>& b) { b[0] = 99; b[1] = 0; b[2] = 0; b[3] = 0; },
         "CCampaignDataList::Read: unknown version 99"},
        {"campaign record version", [](std::vector<char>& b) { b[16] = 7; b[17] = 0; b[18] = 0; b[19] = 0; },
         "CCampaignData::Read: unknown version 7"},
        {"cut in half", [](std::vector<char>& b) { b.resize(b.size() / 2); }, "::Read"},
    };
    for (const SCase& t : cases)
    {
        SCOPED_TRACE(t.pszName);
        std::vector<char> damaged = bytes;
        t.damage(damaged);
        const std::string bad = path + ".bad";
        {
            std::ofstream out(bad, std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        }
        CCampaignRunner runner;
        std::string error;
        EXPECT_FALSE(runner.Load(bad.c_str(), 0, 7, error));
        EXPECT_EQ(error.rfind("cannot read the campaign list " + bad + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(t.pszReason), std::string::npos) << error;
        EXPECT_TRUE(WLIB_TakeReadFailure().empty()) << "the runner took the reason";
    }
}

} // namespace
