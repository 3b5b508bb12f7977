// The sample persons: name lists every culture can draw from, portraits for every civilisation, sex
// and mood, and a default person list that the person list reader reads back.
#include "base/MyFile.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "support/SampleDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
