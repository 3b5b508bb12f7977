// The sample persons: name lists every culture can draw from, portraits for every civilisation, sex
// and mood, a default person list that the person list reader reads back, and the sample campaigns'
// persons named apart from those lists.
#include "base/MyFile.h"
#include "base/RandomStreams.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"

#include "sampledata/CampaignSampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The build's shared sample tree (only read here).
const fs::path& SampleTree()
{
    static const fs::path dir = [] {
        fs::path tree;
        EXPECT_EQ(testdata::SharedSampleData(tree), 0);
        return tree;
    }();
    return dir;
}
} // namespace

TEST(PersonSampleData, EveryNameListHasEverySectionWithNames)
{
    const std::string folder = (SampleTree() / "data" / "cmn").string();
    CPersonNameLists::Reset();
    const CPersonNameLists& lists = CPersonNameLists::Get(folder.c_str());
    ASSERT_TRUE(lists.IsComplete());
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
    {
        SCOPED_TRACE(pszFile);
        const auto* pLines = lists.GetLines(pszFile);
        ASSERT_NE(pLines, nullptr);
        CNameListReader reader(*pLines);
        for (const char* pszTitle : {"Personal Name Male", "Personal Name Female", "Family Name Male",
                                     "Family Name Female", "Other Name Male"})
        {
            std::string name;
            EXPECT_EQ(reader.Pick(pszTitle, name), CNameListReader::EResult::Picked) << pszTitle;
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos);
        }
    }
    CPersonNameLists::Reset();
}

TEST(PersonSampleData, DefaultPersonListReadsBackWithNamesAndPortraits)
{
    CMyFile file;
    ASSERT_TRUE(file.Open((SampleTree() / "data/cmn/cmn_data_DefaultPersonList.per").string().c_str(), "rb"));
    CPersonList list;
    ASSERT_TRUE(list.Read(file, false));
    EXPECT_EQ(list.GetCount(), 24);
    int nWomen = 0;
    for (CPerson* p : list)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_STRNE(p->GetKnownAsName(), "");
        EXPECT_STRNE(p->GetNarrowShortName(), "");
        nWomen += p->IsMale() ? 0 : 1;
        std::string path = p->GetPortraitPath();
        for (char& c : path)
            if (c == '\\')
                c = '/';
        EXPECT_TRUE(fs::exists(SampleTree() / path)) << path;
        EXPECT_EQ(path.find("tiny"), std::string::npos);
    }
    EXPECT_EQ(nWomen, 6);
    list.Clear(true);
}

TEST(PersonSampleData, PortraitTreeHasEveryCivilisationSexAndMood)
{
    for (const char* pszCiv : {"rome", "carthage", "persia", "egypt", "india", "china", "mongolia", "gaul"})
        for (const char* pszSex : {"male", "female"})
        {
            for (const char* pszMood : {"serious", "dopySilly", "happyFriendly"})
            {
                const std::string folder = SampleTree().string() + "/images/cmn/portraits/" + pszCiv + "/" + pszSex + "/" + pszMood;
                EXPECT_EQ(PERSON_ListPortraits(folder).size(), 2u) << folder;
            }
            EXPECT_EQ(PERSON_ListPortraits(SampleTree().string() + "/images/cmn/portraits/" + pszCiv + "/children/" + pszSex).size(), 1u);
        }
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(fs::exists(SampleTree() / ("images/cmn/portraits/cmn_icon_Portrait" + std::to_string(i) + ".bmp")));
    EXPECT_TRUE(fs::exists(SampleTree() / "images/cmn/portraits/cmn_icon_PortraitChild.bmp"));
}

// Every sample campaign names its persons apart: no two share a full name, and the commanders of each
// world army (a historical battle's army is one) show distinct names on their cards. The names come
// from the name lists of data\cmn, the single battles' lords aside.
TEST(PersonSampleData, EverySampleCampaignNamesItsPersonsApart)
{
    std::set<std::string> listed;
    for (const std::string& name : SampleCampaignNames().persons)
        listed.insert(name);
    for (int nId = 0; nId < SAMPLE_CAMPAIGN_COUNT; ++nId)
    {
        SCOPED_TRACE("campaign " + std::to_string(nId));
        CRandomStreams set;
        CRandomScope scope(set);
        CCampaignData campaign;
        std::string error;
        ASSERT_TRUE(BuildSampleCampaign(nId, campaign, error)) << error;
        std::set<std::string> full;
        for (CPerson* p : campaign.GetPersons())
        {
            EXPECT_TRUE(full.insert(p->GetFullName()).second) << p->GetFullName();
            EXPECT_TRUE(listed.count(p->GetKnownAsName())) << p->GetKnownAsName();
        }
        for (CWorldArmy* army : campaign.GetWorldArmies())
        {
            std::set<std::string> shown; // the name the game looks up for the card
            for (CPerson* p : army->m_Generals)
            {
                if (p)
                {
                    EXPECT_TRUE(shown.insert(p->GetKnownAsName()).second)
                        << "army " << army->m_nId << ": " << p->GetFullName();
                }
            }
        }
    }
}
