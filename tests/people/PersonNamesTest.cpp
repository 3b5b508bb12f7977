// Person names: choosing the list, composing names by culture, short names, the missing-list
// configuration error, and the regions' lists.
#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "people/Person.h"
#include "people/PersonLinks.h"
#include "people/PersonNameLists.h"
#include "people/Region.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Builds one section in the form the name list reader expects: a title line, one line that is
// passed over, the number of names, then one name a line. For "Family Name Male" with the names A
// and B the text is "-- Family Name Male --", "(skipped)", "2", "A", "B". Other tests write the
// bare title without dashes and it is found as well.
std::string Section(const char* pszTitle, const std::vector<std::string>& names)
{
    // The count comes from the vector itself, so a section built here cannot announce more names
    // than it holds; the test of a short section therefore writes its text by hand.
    std::string s = std::string("-- ") + pszTitle + " --\n(skipped)\n" + std::to_string(names.size()) + "\n";
    for (const std::string& n : names)
        s += n + "\n";
    return s;
}

// A data folder with one-name sections, so that every pick is known.
class NameFolder
{
public:
    NameFolder()
    {
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps folders within one process apart, as in the test that holds two of them at once.
        m_dir = fs::temp_directory_path() / ("vellgard-names-" + std::to_string(::getpid()) + "-" + std::to_string(++s_n));
        fs::create_directories(m_dir);
        for (const char* pszFile : PERSON_NAME_LIST_FILES)
            Write(pszFile, Section("Personal Name Male", {"Maleperson"}) + Section("Personal Name Female", {"Femaleperson"}) +
                               Section("Family Name Male", {"Malefamily"}) + Section("Family Name Female", {"Femalefamily"}) +
                               Section("Other Name Male", {"Othername"}));
        CPersonNameLists::Reset();
    }
    // The kept lists are dropped first, so that nothing read from this folder stays behind for the
    // next test once the files are gone.
    ~NameFolder()
    {
        CPersonNameLists::Reset();
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Replaces the whole file, so sections missing from the new text are gone afterwards. The
    // temporary stream is closed at the end of its statement, before the reset, and the next read
    // therefore finds the complete text on disk.
    void Write(const std::string& file, const std::string& text)
    {
        std::ofstream(m_dir / file, std::ios::binary) << text;
        CPersonNameLists::Reset();
    }
    // Takes one list away to make the set incomplete. The reset matters here too: without it,
    // lists read earlier could still be answered from memory.
    void Remove(const std::string& file)
    {
        fs::remove(m_dir / file);
        CPersonNameLists::Reset();
    }
    std::string Folder() const { return m_dir.string(); }

private:
    fs::path m_dir;
    // Raised before use, so the first folder of a process gets number 1.
    static inline int s_n = 0;
};

// Gives the same name for whatever pointer it gets and does not look at the city, which is what
// allows the name tests to pass a pointer with no city behind it.
class CNamedCityLinks : public CPersonLinks
{
public:
    const char* GetCityName(const CCastle*) const override { return "Utica"; }
};

// A non-null address that stands for a city. It points at a single char, so reading a member
// through it would be undefined behaviour; use it only where the city is tested for null or handed
// on to CNamedCityLinks.
CCastle* FakeCity()
{
    static char c;
    return reinterpret_cast<CCastle*>(&c);
}
} // namespace

TEST(PersonNames, RomanManGetsThreeNames)
{
    NameFolder folder;
    CPerson p(true);
    p.m_nCivilization = 1;
    // With neither a city nor a father given, the last argument alone chooses the culture, here 1.
    // The tests below show a father's culture taking its place.
    ASSERT_TRUE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 1));
    EXPECT_STREQ(p.GetPersonalName(), "Maleperson");
    EXPECT_STREQ(p.GetFamilyName(), "Malefamily");
    EXPECT_STREQ(p.GetOtherName(), "Othername");
    EXPECT_STREQ(p.GetKnownAsName(), "Othername");
    EXPECT_STREQ(p.GetFullName(), "Maleperson Malefamily Othername");
    // "Othername" has nine letters, one more than the short name may have, and no blank to cut at:
    // seven letters and a full stop remain.
    EXPECT_STREQ(p.GetNarrowShortName(), "Otherna.");
    EXPECT_EQ(p.m_nNameListCulture, 1);
}

TEST(PersonNames, RomanWomansFullNameIsHerFamilyNameAndABlank)
{
    NameFolder folder;
    CPerson p(true);
    // The sex has to be set before the name is generated, because it decides between the male and
    // the female sections.
    p.m_nMale = 0;
    p.m_nCivilization = 1;
    ASSERT_TRUE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 1));
    EXPECT_STREQ(p.GetPersonalName(), "Femaleperson");
    EXPECT_STREQ(p.GetKnownAsName(), "Femaleperson");
    EXPECT_STREQ(p.GetFamilyName(), "Femalefamily");
    EXPECT_STREQ(p.GetOtherName(), "");
    // The blank at the end belongs to the expected text. Trimming it would change what is shown
    // and stored for such a woman.
    EXPECT_STREQ(p.GetFullName(), "Femalefamily ");
}

// For culture 6 the family name stands first, and the known-as name is the composed full name
// rather than the personal name alone.
TEST(PersonNames, ChineseKnownAsNameIsTheFullNameFamilyFirst)
{
    NameFolder folder;
    CPerson p(true);
    p.m_nCivilization = 6;
    ASSERT_TRUE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 6));
    EXPECT_STREQ(p.GetFullName(), "Malefamily Maleperson");
    EXPECT_STREQ(p.GetKnownAsName(), "Malefamily Maleperson");
}

// For culture 2 the full name is built from a place, as the next test shows. Without a city it
// stays empty although the call succeeds, so callers cannot take success to mean that a full name
// exists.
TEST(PersonNames, OtherCulturesWithoutACityKeepAnEmptyFullName)
{
    NameFolder folder;
    CPerson p(true);
    p.m_nCivilization = 2;
    ASSERT_TRUE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 2));
    EXPECT_STREQ(p.GetKnownAsName(), "Maleperson");
    EXPECT_STREQ(p.GetFamilyName(), "");
    EXPECT_STREQ(p.GetFullName(), "");
}

TEST(PersonNames, WithACityTheNameSaysWhereFrom)
{
    NameFolder folder;
    CCampaignData campaign;
    rt::ScopedWorld world(campaign);
    // The city's name is asked through the person links, so replacing these is enough to give the
    // fake city a name.
    world.PersonLinks(std::make_unique<CNamedCityLinks>());
    CPerson p(true);
    p.SetCampaign(&campaign);
    p.m_nCivilization = 2;
    p.m_nRegionId = 13; // Carthage's list
    // The culture argument is 0 here, yet the list culture becomes 2: with a city the person's
    // region picks the list and brings its culture along.
    ASSERT_TRUE(p.GenerateName(FakeCity(), folder.Folder().c_str(), nullptr, 0));
    EXPECT_STREQ(p.GetFullName(), "Maleperson of Utica");
    EXPECT_EQ(p.m_nNameListCulture, 2);
}

// The father outranks the culture argument: 3 is passed, but his 5 is used. The family name is
// copied from him, since a draw from the list would have given "Malefamily".
TEST(PersonNames, ChildTakesTheFathersListAndFamilyName)
{
    NameFolder folder;
    CPerson father(true);
    father.m_nCivilization = 5;
    father.SetFamilyName("Maurya");
    CPerson child(true);
    child.m_nCivilization = 5;
    ASSERT_TRUE(child.GenerateName(nullptr, folder.Folder().c_str(), &father, 3));
    EXPECT_STREQ(child.GetFamilyName(), "Maurya");
    EXPECT_STREQ(child.GetFullName(), "Maleperson Maurya");
    EXPECT_EQ(child.m_nNameListCulture, 5);
}

// Names are drawn in the order personal, family, other. The empty family section ends the work at
// once: "Gaius" is already stored, "Caesar" is not reached and no full name is composed, but the
// result is still true.
TEST(PersonNames, ASectionWithNoNamesEndsWithSuccess)
{
    NameFolder folder;
    folder.Write("name list roman.txt", Section("Personal Name Male", {"Gaius"}) + Section("Family Name Male", {}) +
                                            Section("Other Name Male", {"Caesar"}));
    CPerson p(true);
    ASSERT_TRUE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 1));
    EXPECT_STREQ(p.GetPersonalName(), "Gaius");
    EXPECT_STREQ(p.GetOtherName(), "");
    EXPECT_STREQ(p.GetFullName(), "");
}

// Here the files are complete, but culture 9 belongs to none of them. That is a failure, unlike an
// empty section, which counts as success.
TEST(PersonNames, NoListForTheCultureFails)
{
    NameFolder folder;
    CPerson p(true);
    EXPECT_FALSE(p.GenerateName(nullptr, folder.Folder().c_str(), nullptr, 9));
    EXPECT_STREQ(p.GetFullName(), "");
}

TEST(PersonNames, ShortNames)
{
    struct Case
    {
        const char* pszName;
        const char* pszShort;
    };
    // The limit is eight characters. "Alexander" has nine and no blank, so seven letters and the
    // full stop fill the eight places; "Gaius Julius" has a blank at position 5 and is cut there
    // without a mark.
    const Case cases[] = {
        {"Vercingeto", "Vercing."}, // ten letters
        {"Gaius Julius", "Gaius"},  // five letters, a blank, six letters
        {"Marcus", "Marcus"},       // six letters
        {"Cornelia", "Cornelia"},   // eight letters end at position 8
        {"Alexander", "Alexand."},  // nine letters
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPerson p(true);
        p.SetKnownAsName(c.pszName);
        // The short name is derived from the known-as name by this call, so it has to come after
        // the name is set.
        p.UpdateShortName();
        EXPECT_STREQ(p.GetNarrowShortName(), c.pszShort);
    }
}

// The one cut of a name to a box's width, for persons' short names and for the screens' names alike.
TEST(PersonNames, CutToAWidth)
{
    struct Case
    {
        const char16_t* pszName;
        size_t nMax;
        const char16_t* pszCut;
    };
    // Positions count from 0. In "Kingdom of Hesperia" with limit 15 the blanks are at 7 and 10,
    // so the first ten characters stay. In "Ab   Cdefghij" the last usable blank is at 4, but
    // those at 2 and 3 are dropped too and "Ab" remains. Where nothing but blanks precedes every
    // blank in reach, the cut falls back to limit minus one characters and the mark.
    const Case cases[] = {
        {u"Kingdom of Hesperia", 19, u"Kingdom of Hesperia"}, // fits exactly
        {u"Kingdom of Hesperia", 15, u"Kingdom of"},          // the last blank at or before the limit
        {u"Aventine Republic", 15, u"Aventine"},
        {u"Aventine Republic", 8, u"Aventine"},           // a blank right at the limit
        {u"Hesperians", 8, u"Hesperi."},                  // no blank: seven characters and a full stop
        {u"Ab   Cdefghij", 8, u"Ab"},                     // the blanks before the cut go with it
        {u" Maximilianus", 8, u" Maximi."},               // a leading blank is no place to cut
        {u"    Maximilianus", 3, u"  ."},                 // only blanks before every blank
        {u"Marcus  ", 8, u"Marcus  "},                    // a name that fits stays as it is
        {u"Marcus Aurelius", 0, u""},                     // limit 0
        {u"Marcus Aurelius", 1, u"."},                    // limit 1: no room but for the mark
        {u"M Aurelius", 1, u"M"},                         // limit 1 with a blank right after one letter
        {u"", 0, u""},
    };
    for (const Case& c : cases)
    {
        const std::u16string name(c.pszName);
        SCOPED_TRACE(testing::Message() << WLIB_WideToAnsiString(name) << " to " << c.nMax);
        const std::u16string cut = CPerson::CutShortName(name, c.nMax);
        EXPECT_EQ(cut, c.pszCut);
        // The full stop counts towards the limit; a caller may size its box by nMax alone.
        EXPECT_LE(cut.size(), c.nMax);
        // The narrow form cuts the same way.
        EXPECT_EQ(CPerson::CutShortName(WLIB_WideToAnsiString(name), c.nMax), WLIB_WideToAnsiString(cut));
    }
}

namespace
{
// Supplies the wide texts by the narrow known-as name. The letter ï in one answer is absent from
// the narrow name, so a wide short name made by simply widening the narrow one would be noticed.
class CTextShell : public CCampaignShellServices
{
public:
    std::u16string GetPersonText(const char* pszName, const CPerson*, const CCastleList*) const override
    {
        // Wrapping the pointer in a string compares the characters; comparing two char pointers
        // would compare addresses.
        return std::string(pszName) == "Gaius" ? u"Gaïus" : u"Unknown";
    }
};
} // namespace

TEST(PersonNames, WideShortNameComesFromTheShellsTexts)
{
    CTextShell shell;
    // The shell must be in place before UpdateShortName, which asks it for the text. It is
    // declared before the scope and is therefore destroyed after it.
    rt::ScopedShell scope(shell);
    CPerson known(true);
    known.SetKnownAsName("Gaius");
    known.UpdateShortName();
    EXPECT_EQ(known.GetShortName(), u"Gaïus");
    CPerson unknown(true);
    unknown.SetKnownAsName("Vercingetorix");
    unknown.UpdateShortName();
    // The shell's answer is taken even when it has nothing in common with the known-as name.
    // "Unknown" has seven letters and so needs no cut.
    EXPECT_EQ(unknown.GetShortName(), u"Unknown");
}

TEST(PersonNames, MissingListIsAConfigurationErrorBeforeAnyDraw)
{
    NameFolder folder;
    folder.Remove("name list hebrew.txt");
    EXPECT_FALSE(CPersonNameLists::Get(folder.Folder().c_str()).IsComplete());
    // Seeding also sets the count of draws back to zero, which the last check relies on. A count
    // still at zero shows that the missing list was noticed before any random number was used up.
    WLIB_SeedRandom(0, 7);
    CPerson p(true);
    EXPECT_FALSE(p.GenerateRandom(1, folder.Folder().c_str(), nullptr, nullptr, 1, false, nullptr, -1, -1, nullptr));
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
}

// A folder named relative to the working folder: after the working folder changed, the same name reads
// the new folder's lists; the old folder's missing list is not taken for them, and no reset is needed.
TEST(PersonNames, ARelativeFolderIsReadInTheWorkingFolderOfTheTime)
{
    NameFolder complete;
    NameFolder incomplete;
    incomplete.Remove("name list hebrew.txt");
    const fs::path old = fs::current_path();
    fs::current_path(incomplete.Folder());
    // The resolver keeps paths it has already found, so its cache has to be emptied after each
    // change of the working folder; otherwise "." could still lead to the earlier one.
    CPathResolver::Get().ClearCache();
    EXPECT_FALSE(CPersonNameLists::Get(".").IsComplete());
    fs::current_path(complete.Folder());
    CPathResolver::Get().ClearCache();
    EXPECT_TRUE(CPersonNameLists::Get(".").IsComplete());
    // The working folder is put back before the two folders are deleted at the end of the scope.
    // The checks above are EXPECT and not ASSERT, so a failed one does not leave the test before
    // this line.
    fs::current_path(old);
    CPathResolver::Get().ClearCache();
}

TEST(PersonNames, ListsAreFoundUnderTheDataSubfolderToo)
{
    NameFolder folder;
    fs::create_directories(fs::path(folder.Folder()) / "data");
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
        fs::rename(fs::path(folder.Folder()) / pszFile, fs::path(folder.Folder()) / "data" / pszFile);
    // The files were moved without the helper's Write or Remove, so the reset has to be made by
    // hand.
    CPersonNameLists::Reset();
    EXPECT_TRUE(CPersonNameLists::Get(folder.Folder().c_str()).IsComplete());
}

TEST(PersonNames, Region16GivesTheEgyptianListAboutAThirdOfTheTime)
{
    WLIB_SeedRandom(0, 12345);
    int nEgyptian = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // Both outputs start with values the function must not leave: true for the Roman flag, and
        // a culture that is neither 4 nor -1.
        bool bRoman = true;
        int32_t nCulture = 0;
        const std::string file = CRegion::GetNameListFile(16, bRoman, nCulture);
        EXPECT_FALSE(bRoman);
        if (file == "name list egyptian.txt")
        {
            EXPECT_EQ(nCulture, 4);
            ++nEgyptian;
        }
        else
        {
            EXPECT_EQ(file, "name list greek.txt");
            EXPECT_EQ(nCulture, -1);
        }
    }
    // Exactly one draw for each call, whichever list results. A further draw would shift every
    // later random number of a seeded run.
    EXPECT_EQ(WLIB_GetRandomCount(), 1000);
    // The chance is 35 in 100. Over 1,000 calls the spread is about 15, so a margin of 50 is a
    // little over three times that, and the fixed seed makes the result the same on each run.
    EXPECT_NEAR(nEgyptian, 350, 50);
}

TEST(PersonNames, RegionTable)
{
    struct Case
    {
        int32_t nRegion;
        const char* pszFile;
        int32_t nCulture;
        bool bRoman;
    };
    // A culture of -1 goes with a list that has a file but sets no culture number, such as the
    // celtic or greek one. Regions 53 and -1 lie outside the table and give an empty file name
    // with culture 0, so the two cases can be told apart.
    const Case cases[] = {
        {0, "name list celtic.txt", -1, false},    {3, "name list germanic.txt", -1, false},
        {5, "name list roman.txt", 1, true},       {27, "name list greek.txt", -1, false},
        {15, "name list carthage.txt", 2, false},  {23, "name list hebrew.txt", -1, false},
        {42, "name list indian.txt", 5, false},    {38, "name list huns.txt", 7, false},
        {52, "name list chinese.txt", 6, false},   {53, "", 0, false},
        {-1, "", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nRegion);
        bool bRoman = false;
        // 99 occurs in no row, so the function has to write the culture even for a region it does
        // not know.
        int32_t nCulture = 99;
        EXPECT_STREQ(CRegion::GetNameListFile(c.nRegion, bRoman, nCulture), c.pszFile);
        EXPECT_EQ(nCulture, c.nCulture);
        EXPECT_EQ(bRoman, c.bRoman);
        // Ties the two questions together: a region has a list exactly when its file name is not
        // empty.
        EXPECT_EQ(CRegion::HasNameList(c.nRegion), *c.pszFile != 0);
    }
}

TEST(PersonNames, ListLinesLoseTheirLineBreaksAndStayWithin256Characters)
{
    const std::string longLine(300, 'n');
    // Traced through: "b" loses both carriage returns, the bare line break gives an empty line
    // that still counts, the 300 letters are cut to 256 with the rest dropped instead of starting
    // a new line, and "last" counts without a break after it.
    const auto lines = CPersonNameLists::SplitLines("a\r\nb\r\r\n\n" + longLine + "\nlast");
    // A fatal check, because the lines below index up to 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], std::string(256, 'n'));
    EXPECT_EQ(lines[4], "last");
}

TEST(PersonNames, ACountWithoutEnoughNamesLeavesTheNameAsItWas)
{
    // The section announces five names but holds one. A draw of the first place finds "Only"; a
    // draw of any other place runs past the end of the text.
    const auto lines = CPersonNameLists::SplitLines("Personal Name Male\n-\n5\nOnly\n");
    WLIB_SeedRandom(0, 3);
    int nMissing = 0;
    for (int i = 0; i < 50; ++i)
    {
        // A new reader for each pick, so that no pick depends on how far the one before had read.
        CNameListReader reader(lines);
        std::string name = "before";
        if (reader.Pick("Personal Name Male", name) == CNameListReader::EResult::Missing)
        {
            // The caller's string must stay untouched on a miss, since the caller may already hold
            // a name in it.
            EXPECT_EQ(name, "before");
            ++nMissing;
        }
        else
            EXPECT_EQ(name, "Only");
    }
    EXPECT_GT(nMissing, 0);
    // A pick that misses has used its random number too.
    EXPECT_EQ(WLIB_GetRandomCount(), 50);
}
