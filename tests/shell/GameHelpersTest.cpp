// The look-up text file and the shell's game helpers: name and event lookups (LF and CRLF files, a
// missing file, another version, long lines), composed person names, nation tags, colour names, icon
// cells, the portrait status cell, the loss ratio and the automatic battle resolution.
#include "ShellFixture.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Text indexes of the test's text manager.
constexpr int TEXT_NATION = 10;
// The text indexes are repeated as strings in LookupText, so a number changed here has to be
// changed there too.
constexpr int TEXT_PLURAL = 11;
constexpr int TEXT_SINGULAR = 12;
constexpr int TEXT_CITY = 13;
constexpr int TEXT_GAIUS = 20;
constexpr int TEXT_JULIUS = 21;
constexpr int TEXT_CAESAR = 22;
constexpr int TEXT_LONG = 23;
constexpr int TEXT_EVENT_MAIN = 30;
constexpr int TEXT_EVENT_MANDATORY = 31;
constexpr int TEXT_OF = 40;

// The test's look-up file with the line end given.
std::string LookupText(const std::string& eol)
{
    // The first line is the file version, then come sections of line pairs, a key followed by its
    // text index. The section lines have to stay letter for letter, odd spelling included, because
    // the look-ups depend on them. Event 7 stands in two sections with different indexes, 30 and
    // 31, so a search in the wrong section is noticed.
    const char* lines[] = {
        "1",
        "---- NATION NAME SECTION BEGINS ----",
        "Aventine Republic", "10",
        "Aventines", "11",
        "Aventine", "12",
        "---- NATION NAME SECTION ENDS ----",
        "---- CITY NAME SECTION BEGINS ----",
        "Aventia", "13",
        "---- CITY NAME SECTION ENDS ----",
        "---- PERSON NAME SECTION BEGINS ----",
        "Gaius", "20",
        "Julius", "21",
        "Caesar", "22",
        "Longus", "23",
        "---- PERSON NAME SECTION ENDS ----",
        "---- EVENT MESSAGE SECTION BEGINS ----",
        "---- MAIN MESSSAGE SECTION BEGINS ----",
        "30", "7",
        "7", "30",
        "---- MAIN MESSSAGE SECTION ENDS ----",
        "---- OPT1 TEXT SECTION BEGINS ----",
        "---- OPT1 TEXT SECTION ENDS ----",
        "---- MANATORY ACTION MESSSAGE SECTION BEGINS ----",
        "7", "31",
        "---- MANATORY ACTION MESSSAGE SECTION ENDS ----",
    };
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + eol;
    return text;
}

// Gives each test a text manager with known texts but no look-up file. A test that needs the file
// writes it itself, and one that leaves it out tests the missing file.
class LookupTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The size makes GAME_TEXT_ID_OF_CITY the last valid index, which is needed for the "of"
        // set below.
        g_pLocalTextManager = new CLocalTextManager(GAME_TEXT_ID_OF_CITY + 1);
        SetText(TEXT_NATION, u"Aventine Republic");
        // The texts differ from the keys that lead to them: the key "Aventines" gives "Aventine"
        // and the key "Aventine" gives "Aventinian". A function that returned its key without a
        // look-up would be caught.
        SetText(TEXT_PLURAL, u"Aventine");
        SetText(TEXT_SINGULAR, u"Aventinian");
        SetText(TEXT_CITY, u"Aventia");
        SetText(TEXT_GAIUS, u"Gaius");
        SetText(TEXT_JULIUS, u"Julius");
        SetText(TEXT_CAESAR, u"Caesar");
        // Longer than a name part may be, so that the cut to GAME_PERSON_PART_MAX can be seen.
        SetText(TEXT_LONG, std::u16string(2000, u'x'));
        SetText(TEXT_EVENT_MAIN, u"The harvest fails.");
        SetText(TEXT_EVENT_MANDATORY, u"Grain is bought abroad.");
        SetText(GAME_TEXT_ID_OF_CITY, u"of");
        // The folder has to exist before WriteLookup opens the file in it for writing.
        std::filesystem::create_directories(m_Dir / "data" / "cmn");
    }

    static void SetText(int index, const std::u16string& text)
    {
        g_pLocalTextManager->GetTextBlock(index)->SetText(text);
    }

    static void WriteLookup(const std::string& text)
    {
        // The file is opened in binary mode so that the line ends reach the disk as given; in text
        // mode an LF could become a CRLF and the two variants would be the same. A failed ASSERT
        // leaves only this helper, not the calling test.
        CMyFile file;
        ASSERT_TRUE(FILE_OpenById(file, FILEID_BGL_LOOKUP, "wb"));
        ASSERT_TRUE(file.Write(text.data(), static_cast<uint32_t>(text.size())));
        ASSERT_TRUE(file.Close());
    }

    // A Roman man whose three name parts are keys of the file.
    static std::unique_ptr<CPerson> RomanMan()
    {
        auto p = std::make_unique<CPerson>(true);
        // Culture 1 together with the male flag selects the Roman order with all three name parts.
        p->m_nNameListCulture = 1;
        p->m_nMale = 1;
        p->SetPersonalName("Gaius");
        p->SetFamilyName("Julius");
        p->SetOtherName("Caesar");
        p->SetKnownAsName("Caesar");
        p->SetFullName("Gaius Julius Caesar");
        // The id matches the city that the tests build, so the name gets its "of Aventia" as soon
        // as a city list is passed.
        p->SetBaseCityId(5);
        return p;
    }
};
} // namespace

// The parameter is the line end, so each TEST_P of this class runs once with LF and once with
// CRLF.
class LookupLineEndTest : public LookupTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(LookupLineEndTest, NamesAndEventsAreFound)
{
    WriteLookup(LookupText(GetParam()));
    EXPECT_EQ(GAME_GetNationText("Aventine Republic"), u"Aventine Republic");
    EXPECT_EQ(GAME_GetNationText("aVENTINE rEPUBLIC"), u"Aventine Republic"); // letter case ignored
    // A nation that is not found gives the text "Unknown", while the city look-up below returns a
    // text index and uses -1 for the same case.
    EXPECT_EQ(GAME_GetNationText("Atlantis"), u"Unknown");
    EXPECT_EQ(GAME_GetCityText("AVENTIA"), TEXT_CITY);
    EXPECT_EQ(GAME_GetCityText("Gaius"), -1); // a key of another section
    EXPECT_EQ(GAME_GetCityText("Nowhere"), -1);
    std::u16string out;
    // Without a person the name is looked up as a single key, and letter case is ignored here too.
    GAME_GetPersonText("julius", nullptr, nullptr, out);
    EXPECT_EQ(out, u"Julius");
    EXPECT_EQ(GAME_GetEventTexts(0, 7), u"The harvest fails.");
    // The first argument chooses the section: 0 reads the main messages and 7 the mandatory
    // actions, so the same event 7 gives two different texts.
    EXPECT_EQ(GAME_GetEventTexts(7, 7), u"Grain is bought abroad.");
    EXPECT_EQ(GAME_GetEventTexts(1, 7), u"Unknown");
    EXPECT_EQ(GAME_GetEventTexts(0, 8), u"Unknown");
}

// Event lines come in pairs: the text index 7 of event 30 is no event id 7.
TEST_P(LookupLineEndTest, EventIdsAreReadInPairs)
{
    CBglLookupFile file;
    // The text is handed over in memory, so this test needs no file on disk.
    file.SetText(LookupText(GetParam()));
    EXPECT_EQ(file.FindEventText(0, 30), 7);
    EXPECT_EQ(file.FindEventText(0, 7), TEXT_EVENT_MAIN);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, LookupLineEndTest, ::testing::Values(std::string("\n"), std::string("\r\n")),
                         [](const auto& info) { return info.param == "\n" ? std::string("LF") : std::string("CRLF"); });

TEST_F(LookupTest, MissingFileGivesTheFailureResults)
{
    // WriteLookup is not called here, so each look-up has to cope with a file that cannot be
    // opened and still give its usual "not found" result.
    EXPECT_EQ(GAME_GetNationText("Aventine Republic"), u"Unknown");
    EXPECT_EQ(GAME_GetCityText("Aventia"), -1);
    std::u16string out;
    GAME_GetPersonText("Gaius", nullptr, nullptr, out);
    EXPECT_EQ(out, u"Unknown");
    EXPECT_EQ(GAME_GetEventTexts(0, 7), u"Unknown");
}

TEST_F(LookupTest, AnotherVersionGivesTheFailureResults)
{
    std::string text = LookupText("\n");
    // Only the version digit changes and all sections stay intact, so a failed look-up can only
    // come from the version check.
    text[0] = '2';
    WriteLookup(text);
    EXPECT_EQ(GAME_GetNationText("Aventine Republic"), u"Unknown");
    EXPECT_EQ(GAME_GetCityText("Aventia"), -1);
    std::u16string out;
    GAME_GetPersonText("Gaius", nullptr, nullptr, out);
    EXPECT_EQ(out, u"Unknown");
    EXPECT_EQ(GAME_GetEventTexts(0, 7), u"Unknown");
}

// A line longer than the line limit is cut; the lines after it are read as before.
TEST_F(LookupTest, OverlongLinesAreCut)
{
    std::string text = LookupText("\n");
    const std::string city = "---- CITY NAME SECTION BEGINS ----\n";
    // The new pair goes directly after the section line, before "Aventia". If the rest of the
    // overlong key were read as a line of its own, it would be taken for the index, and the pairs
    // after it would be out of step.
    text.insert(text.find(city) + city.size(), std::string(5000, 'k') + "\n13\n");
    WriteLookup(text);
    // The cut key is still usable: its first BGL_LOOKUP_MAX_LINE characters are what the look-up
    // compares.
    EXPECT_EQ(GAME_GetCityText(std::string(BGL_LOOKUP_MAX_LINE, 'k').c_str()), TEXT_CITY);
    EXPECT_EQ(GAME_GetCityText("Aventia"), TEXT_CITY);
}

TEST_F(LookupTest, TextIndexOutsideTheTextsIsUnknown)
{
    // One index lies above the last text and the other is negative. Both are well-formed entries,
    // so the range has to be checked before the text is fetched.
    WriteLookup("1\n---- NATION NAME SECTION BEGINS ----\nA\n100000\nB\n-4\n---- NATION NAME SECTION ENDS ----\n");
    EXPECT_EQ(GAME_GetNationText("A"), u"Unknown");
    EXPECT_EQ(GAME_GetNationText("B"), u"Unknown");
}

TEST_F(LookupTest, RomanManIsComposedWithHisBaseCity)
{
    WriteLookup(LookupText("\r\n"));
    auto person = RomanMan();
    // Here the known-as name is the same as the full name, unlike the "Caesar" that RomanMan sets.
    person->SetKnownAsName("Gaius Julius Caesar");
    CCastle city;
    city.SetId(5);
    city.SetName("Aventia");
    CCastleList cities;
    cities.Add(&city);
    std::u16string out;
    GAME_GetPersonText("Gaius Julius Caesar", person.get(), &cities, out);
    // The city is found by the person's base city id 5, its name is looked up in the city section,
    // and the joining word is the text at GAME_TEXT_ID_OF_CITY.
    EXPECT_EQ(out, u"Gaius Julius Caesar of Aventia");
    // The second call has to start from an empty string as the first did, so its result cannot
    // contain the earlier name.
    out.clear();
    GAME_GetPersonText("Gaius Julius Caesar", person.get(), nullptr, out);
    // Without a city list the base city cannot be found, and the name simply ends before the "of".
    EXPECT_EQ(out, u"Gaius Julius Caesar");
}

// One person and the name expected for him. The first field becomes the test's name, so it may
// hold only letters and digits.
struct SCompositionCase
{
    const char* name;
    int culture;
    bool male;
    const char* personal;
    const char* family;
    const char* other;
    const char* knownAs;
    const char16_t* expected;
};

class PersonCompositionTest : public LookupTest, public ::testing::WithParamInterface<SCompositionCase>
{
};

TEST_P(PersonCompositionTest, PartsInTheCultureOrder)
{
    WriteLookup(LookupText("\n"));
    const SCompositionCase& c = GetParam();
    CPerson person(true);
    person.m_nNameListCulture = c.culture;
    person.m_nMale = c.male ? 1 : 0;
    person.SetPersonalName(c.personal);
    person.SetFamilyName(c.family);
    person.SetOtherName(c.other);
    person.SetKnownAsName(c.knownAs);
    // The full name only has to match the name passed in below. It is no key of the look-up file,
    // so the expected text can only come from the separate parts.
    person.SetFullName("Full Name");
    person.SetBaseCityId(5);
    CCastle city;
    city.SetId(5);
    city.SetName("Aventia");
    CCastleList cities;
    cities.Add(&city);
    std::u16string out;
    GAME_GetPersonText("Full Name", &person, &cities, out);
    EXPECT_EQ(out, c.expected);
}

// Culture 6 puts the family name first, culture 5 the personal name, and culture 3 uses the
// known-as name alone. The Roman woman loses her personal name and gets no city. "Nobody" is not
// in the file, and one missing part makes the whole name "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Cultures, PersonCompositionTest,
    ::testing::Values(
        SCompositionCase{"RomanWoman", 1, false, "Gaius", "Julius", "Caesar", "", u"Julius Caesar"},
        SCompositionCase{"Culture6", 6, true, "Gaius", "Julius", "", "", u"Julius Gaius of Aventia"},
        SCompositionCase{"Culture5", 5, true, "Gaius", "Julius", "", "", u"Gaius Julius of Aventia"},
        SCompositionCase{"OtherCulture", 3, true, "", "", "", "Caesar", u"Caesar of Aventia"},
        SCompositionCase{"MissingPart", 1, true, "Gaius", "Nobody", "Caesar", "", u"Unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTest, NameThatIsNotTheFullNameIsUnknown)
{
    WriteLookup(LookupText("\n"));
    auto person = RomanMan();
    std::u16string out;
    // The parts of this person could all be found, but they are used only when the name asked for
    // is his full name.
    GAME_GetPersonText("Somebody Else", person.get(), nullptr, out);
    EXPECT_EQ(out, u"Unknown");
}

// A name part adds at most 771 characters.
TEST_F(LookupTest, NamePartsAreBounded)
{
    WriteLookup(LookupText("\n"));
    CPerson person(true);
    person.m_nNameListCulture = 5;
    person.SetPersonalName("Longus");
    person.SetFamilyName("Longus");
    person.SetFullName("Longus Longus");
    std::u16string out;
    GAME_GetPersonText("Longus Longus", &person, nullptr, out);
    // "Longus" leads to a text of 2000 characters and each part is cut to 771, so with the space
    // between them the name has 2 * 771 + 1 = 1543 characters.
    EXPECT_EQ(out.size(), 2 * GAME_PERSON_PART_MAX + 1);
    out.clear();
    GAME_GetPersonText("Longus", nullptr, nullptr, out);
    // The limit also holds for a plain look-up without a person.
    EXPECT_EQ(out.size(), GAME_PERSON_PART_MAX);
}

// The shell's answers to the campaign model once GAME_Init would have installed them.
TEST_F(LookupTest, CampaignServicesAnswerThroughTheLookupFile)
{
    WriteLookup(LookupText("\n"));
    CCampaignShellServices& services = GAME_GetCampaignShellServices();
    EXPECT_EQ(services.GetPersonText("Gaius", nullptr, nullptr), u"Gaius");
    EXPECT_EQ(services.GetEventText(0, 7), u"The harvest fails.");
    // The service answers a missing event text with an empty string, where the direct look-ups
    // above give "Unknown"; the campaign model would otherwise show that word as a message.
    EXPECT_EQ(services.GetEventText(2, 7), u""); // the model's "no such text"
}

// ---- nation tags -------------------------------------------------------------------------------

struct STagCase
{
    const char* name;
    const char16_t* source;
    // The largest length of the result in characters, counted after the tags have been replaced.
    size_t capacity;
    const char16_t* expected;
};

class NationTagTest : public LookupTest, public ::testing::WithParamInterface<STagCase>
{
};

TEST_P(NationTagTest, TagsAreReplacedByTheNationTexts)
{
    WriteLookup(LookupText("\n"));
    CNation nation;
    // The three names are keys of the look-up file, not the texts to be shown. The plural name
    // "Aventines", for example, leads to index 11 and so puts "Aventine" in place of
    // [NationAdjectivePlural].
    nation.m_strName.Assign("Aventine Republic");
    nation.m_strPluralName.Assign("Aventines");
    nation.m_strSingularName.Assign("Aventine");
    // The old content has to be replaced and not added to, which the empty source shows best.
    std::u16string out = u"old";
    GAME_ReplaceNationTags(GetParam().source, out, GetParam().capacity, &nation);
    EXPECT_EQ(out, GetParam().expected);
}

// A tag directly after a letter and a tag without its closing bracket stay as they are, while a
// tag at the start or before a line feed is replaced. With a capacity of 8 the replaced text ends
// inside the nation's name, "The Aven".
INSTANTIATE_TEST_SUITE_P(
    Cases, NationTagTest,
    ::testing::Values(
        STagCase{"PluralAdjective", u"The [NationAdjectivePlural] march", 1000, u"The Aventine march"},
        STagCase{"AfterALetter", u"x[NationNounSingular] stays", 1000, u"x[NationNounSingular] stays"},
        STagCase{"NounAtTheEnd", u"Long live the [NationNounSingular]", 1000, u"Long live the Aventine Republic"},
        STagCase{"SingularBeforeLineFeed", u"[NationAdjectiveSingular]\nlegion", 1000, u"Aventinian\nlegion"},
        STagCase{"TagWithoutItsBracket", u"[NationNounSingular", 1000, u"[NationNounSingular"},
        STagCase{"CutToTheCapacity", u"The [NationAdjectivePlural] march", 8, u"The Aven"},
        STagCase{"Empty", u"", 1000, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTest, NoNationCopiesTheSource)
{
    std::u16string out;
    GAME_ReplaceNationTags(u"The [NationNounSingular]", out, 100, nullptr);
    // Without a nation the tags stay in the text, and the call does not fail.
    EXPECT_EQ(out, u"The [NationNounSingular]");
}

// ---- colours, icons, ids -----------------------------------------------------------------------

TEST(GameHelpers, ColourNames)
{
    EXPECT_STREQ(GAME_GetColorName(0), "red");
    EXPECT_STREQ(GAME_GetColorName(3), "green_cyan");
    // 17 is the last colour; the index after it and a negative one give an empty string, not null.
    EXPECT_STREQ(GAME_GetColorName(17), "pale_blue");
    EXPECT_STREQ(GAME_GetColorName(18), "");
    EXPECT_STREQ(GAME_GetColorName(-1), "");
}

TEST(GameHelpers, IconCellsAndTextIds)
{
    // The argument is a flag and the result a cell, but the cell is not simply the bit number: 128
    // (bit 7) has the last cell checked here, 14, while 1024 (bit 10) has cell 9 and 0x4000 (bit
    // 14) cell 13.
    EXPECT_EQ(GAME_GetJobIconIndex(1), 0);
    EXPECT_EQ(GAME_GetJobIconIndex(1024), 9);
    EXPECT_EQ(GAME_GetJobIconIndex(0x4000), 13);
    EXPECT_EQ(GAME_GetJobIconIndex(128), 14);
    EXPECT_EQ(GAME_GetDivTypeIconIndex(4, 1), 3);
    EXPECT_EQ(GAME_GetDivTypeIconIndex(0, 4), 4);
    EXPECT_EQ(GAME_GetDivTypeIconIndex(8, 7), 23); // another grade counts as 1
    EXPECT_EQ(GAME_GetDivTypeIconIndex(3, 2), 0);  // another type
    EXPECT_EQ(GAME_GetCivilizationTextId(1), 20349);
    // Text id look-ups answer a value outside their tables with -1.
    EXPECT_EQ(GAME_GetCivilizationTextId(9), -1);
    EXPECT_EQ(GAME_GetGameSettingTextId(4), 21537);
    EXPECT_EQ(GAME_GetGameToggleTextId(0), 20898);
    EXPECT_EQ(GAME_GetPlayerFlagTextId(1), 20758);
    EXPECT_EQ(GAME_GetPlayerTypeTextId(2), 20761);
    EXPECT_EQ(GAME_GetPlayerTypeTextId(0), -1);
    EXPECT_EQ(GAME_GetNoneId(), -1);
}

TEST(GameHelpers, JobTextOfAnOfficerDependsOnHisCity)
{
    CPerson person(true);
    person.SetId(7);
    person.SetJob(PERSON_JOB_OFFICER);
    person.SetBaseCityId(5);
    CCastle city;
    city.SetId(5);
    CCastleList cities;
    cities.Add(&city);
    // Without a city list the function cannot tell whether the officer is a general, so it falls
    // back to the plain officer text, the same as for an officer missing from his city's general
    // list.
    EXPECT_EQ(GAME_GetJobTextId(&person, nullptr), 20332);
    EXPECT_EQ(GAME_GetJobTextId(&person, &cities), 20332);
    // Being in the general list of his base city is the only thing that changes here, and it alone
    // moves the text from 20332 to 20334.
    city.GetGeneralList().AddTail(&person);
    EXPECT_EQ(GAME_GetJobTextId(&person, &cities), 20334);
    // The person lives on the stack and is used again below, so the list has to be emptied without
    // deleting him.
    city.GetGeneralList().Clear(false);
    person.SetJob(PERSON_JOB_RULER);
    EXPECT_EQ(GAME_GetJobTextId(&person, &cities), 20342);
}

// The last two fields are the cell expected, and rows is the number of rows in the image set, on
// which the row depends.
struct SStatusCase
{
    int32_t loyalty;
    int32_t popularity;
    int rows;
    int column;
    int row;
};

class PortraitStatusTest : public ::testing::TestWithParam<SStatusCase>
{
};

TEST_P(PortraitStatusTest, CellByLoyaltyAndPopularity)
{
    const SStatusCase& c = GetParam();
    CDDImageSet set(1, c.rows, 5, 4, 4, false, false, nullptr, nullptr);
    CDDSprite sprite(1, 0, 0, 0, &set);
    // A row other than 0 is set first, so a result of row 0 has to come from the function and not
    // from a new sprite.
    sprite.SetRow(3);
    CPerson person(true);
    person.m_nLoyalty = c.loyalty;
    person.m_nPopularity = c.popularity;
    GAME_SetPortraitStatusSprite(&person, &sprite);
    // The column comes from the loyalty in steps of 20, and a boundary value belongs to the lower
    // step: 81 gives column 4 but 80 gives 3, and 41 gives 2 but 40 gives 1.
    EXPECT_EQ(sprite.GetCol(), c.column);
    // The rows run from the highest popularity at the top to the lowest. With 20 rows each covers
    // 5 points: 2800 gives p = 56, and (100 - 56) / 5 = 8.8 is cut to row 8. For p = 0 the same
    // sum gives 20, which is one too many, so the last row, 19, is used.
    EXPECT_EQ(sprite.GetRow(), c.row);
}

// p = popularity x 100 / 5000.
INSTANTIATE_TEST_SUITE_P(Cells, PortraitStatusTest,
                         ::testing::Values(SStatusCase{81, 5000, 20, 4, 0}, SStatusCase{80, 2800, 20, 3, 8},
                                           SStatusCase{61, 2650, 20, 3, 9}, SStatusCase{41, 2550, 20, 2, 9},
                                           SStatusCase{40, 2500, 20, 1, 10}, SStatusCase{21, 800, 20, 1, 16},
                                           SStatusCase{20, 750, 20, 0, 17}, SStatusCase{0, 550, 20, 0, 17},
                                           SStatusCase{0, 500, 20, 0, 18}, SStatusCase{0, 250, 20, 0, 19},
                                           SStatusCase{0, 0, 20, 0, 19}, SStatusCase{50, 4600, 10, 2, 0},
                                           SStatusCase{50, 500, 10, 2, 9}, SStatusCase{50, 2600, 10, 2, 4},
                                           SStatusCase{50, 2600, 7, 2, 3}));

// ---- buttons that can be greyed out ----------------------------------------------------------

// The load screen and the save page grey out a button and its children (a slot's delete button carries its
// label) and ask the button alone whether it takes a press.
TEST(GameHelpers, GreyedButtonIsTranslucentAtHalfOpacityWithItsLabel)
{
    CDDImageSet set(1, 1, 1, 4, 4, false, false, nullptr, nullptr);
    CDDSprite button(1, 0, 0, 0, &set);
    // The label is made a child of the button through the last argument; that link is how greying
    // the button reaches it.
    CDDSprite label(2, 0, 0, 1, &set, &button);
    EXPECT_FALSE(GAME_IsSpriteTranslucent(&button));
    GAME_SetSpriteOpaque(&button, false);
    EXPECT_TRUE(GAME_IsSpriteTranslucent(&button));
    EXPECT_TRUE(GAME_IsSpriteTranslucent(&label));
    EXPECT_FLOAT_EQ(button.GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(label.GetOpacity(), 0.5f);
    // Making the button opaque again has to undo both the flag and the opacity, for the child as
    // well.
    GAME_SetSpriteOpaque(&button, true);
    EXPECT_FALSE(GAME_IsSpriteTranslucent(&button));
    EXPECT_FALSE(GAME_IsSpriteTranslucent(&label));
    EXPECT_FLOAT_EQ(button.GetOpacity(), 1.0f);
    // No sprite: not greyed, and nothing to change.
    EXPECT_FALSE(GAME_IsSpriteTranslucent(nullptr));
    GAME_SetSpriteOpaque(nullptr, false);
}

// ---- battle helpers ----------------------------------------------------------------------------

struct SLossCase
{
    const char* name;
    // The soldiers of both sides before the battle (a, b) and after it (c, d).
    int32_t a, b, c, d;
    double ratio;
};

class LossRatioTest : public ::testing::TestWithParam<SLossCase>
{
};

TEST_P(LossRatioTest, RatioAndInverse)
{
    const SLossCase& c = GetParam();
    double ratio = 0.0;
    double inverse = 0.0;
    GAME_ComputeLossRatio(c.a, c.b, c.c, c.d, ratio, inverse);
    // The ratio compares the drop in the squared strengths, B's over A's. In the case BothLost
    // that is (100² - 80²) / (100² - 50²) = 3600 / 7500 = 0.48.
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
    EXPECT_DOUBLE_EQ(inverse, 1.0 / c.ratio);
}

// The result is kept between 0.2 and 5, also when only one side lost soldiers. ClampedHigh would
// be 10000 / 199, about 50, and becomes 5. No losses, or more soldiers after the battle than
// before, count as an even 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LossRatioTest,
    ::testing::Values(SLossCase{"OnlyALost", 100, 100, 50, 100, 0.2}, SLossCase{"OnlyBLost", 100, 100, 100, 50, 5.0},
                      SLossCase{"NeitherLost", 100, 100, 100, 100, 1.0},
                      SLossCase{"AfterAboveBefore", 100, 100, 150, 180, 1.0},
                      SLossCase{"BothLost", 100, 100, 50, 80, 3600.0 / 7500.0},
                      SLossCase{"ClampedHigh", 100, 100, 99, 0, 5.0},
                      // 32-bit squares would overflow here.
                      SLossCase{"LargeArmies", 100000, 100000, 50000, 0, 1e10 / 7.5e9}),
    [](const auto& info) { return std::string(info.param.name); });

// The documented draws, replayed from the same seed.
void ExpectedResolution(int32_t a, int32_t b, double qa, double qb, bool totalDefeat, int32_t& sA, int32_t& sB,
                        double& r, bool& aWon)
{
    // This is the first of exactly two draws from stream 0. Their number, order and arguments have
    // to match GAME_AutoResolveLosses, or the two runs from the same seed drift apart.
    const double x = WLIB_RandomGaussian(qa - qb + 1.0, 0.35, 0, __FILE__, __LINE__, true, 0.05, 6.0);
    // The square spreads the drawn value, so it has to be limited again: a draw of 3 would give 9
    // and becomes 6, and 0.1 would give 0.01 and becomes 0.05.
    r = std::min(6.0, std::max(0.05, x * x));
    // v is the ratio seen from the smaller side and only decides which of the two draws below is
    // made. Equal armies take the inverse here, although they go through the first branch further
    // down.
    const double v = a >= b ? 1.0 / r : r;
    double f;
    if (v <= 1.0)
        f = WLIB_RandomGaussian(0.3, 0.7, 0, __FILE__, __LINE__, true, 0.0, 0.6);
    else
        f = WLIB_RandomGaussian(0.4, 0.1, 0, __FILE__, __LINE__, true, 0.0, 0.8);
    // The 64-bit parameter makes the product exact before it becomes a double; 120000 squared is
    // 14,400,000,000, far beyond 32 bits.
    const auto sq = [](int64_t n) { return static_cast<double>(n * n); };
    if (a <= b)
    {
        // The smaller side keeps the drawn fraction of its soldiers, and the other side's
        // survivors follow from it.
        sA = WLIB_Round(f * a);
        // The larger side's squared strength falls by r times the drop of the smaller side's. With
        // a = 300, b = 1200, f = 0.5 and r = 1, sA is 150 and sB is the root of 1440000 - 67500,
        // rounded to 1172. The lower limit of 0 keeps the root from a negative number when the
        // loss is larger than the army.
        sB = WLIB_Round(std::sqrt(std::max(0.0, sq(b) - (sq(a) - sq(sA)) * r)));
    }
    else
    {
        sB = WLIB_Round(f * b);
        // The same relation solved for side A, which is why r divides here and multiplies above.
        sA = WLIB_Round(std::sqrt(std::max(0.0, sq(a) - (sq(b) - sq(sB)) / r)));
    }
    // With equal survivors side A does not count as the winner.
    aWon = sB < sA;
    // The loser is wiped out on a total defeat or when he keeps less than a fifteenth of the
    // winner's soldiers. The division is in whole numbers: against 1000 survivors the limit is 66,
    // so 65 become 0 and 66 stay.
    if (aWon && (totalDefeat || sB < sA / 15))
        sB = 0;
    else if (!aWon && (totalDefeat || sA < sB / 15))
        sA = 0;
}

struct SResolveCase
{
    const char* name;
    int32_t a, b;
    double qa, qb;
    // When set, the losing side must end with no soldiers, whatever the draws say.
    bool totalDefeat;
};

class AutoResolveTest : public ::testing::TestWithParam<SResolveCase>
{
};

TEST_P(AutoResolveTest, ReproducibleFromTheSeededStream)
{
    const SResolveCase& c = GetParam();
    // Several seeds are used so that the result does not rest on one lucky pair of draws.
    for (uint32_t seed : {1u, 77u, 12345u})
    {
        WLIB_SeedRandom(0, seed);
        int32_t eA = 0, eB = 0;
        double eR = 0.0;
        bool eWon = false;
        ExpectedResolution(c.a, c.b, c.qa, c.qb, c.totalDefeat, eA, eB, eR, eWon);
        // The count is read before the generator is seeded again. Comparing it later works because
        // seeding starts the count anew.
        const int draws = WLIB_GetRandomCount();

        // The same seed has to be set again right before the call, so that the function sees the
        // same numbers as the replay above.
        WLIB_SeedRandom(0, seed);
        // The survivors start at -1, a value no battle can give, so an output that is never
        // written shows up.
        int32_t sA = -1, sB = -1;
        double r = 0.0, inverse = 0.0;
        bool aWon = false;
        GAME_AutoResolveLosses(c.a, c.b, c.qa, c.qb, c.totalDefeat, sA, sB, r, inverse, aWon);
        // Equal draw counts matter beyond this call: an extra draw would shift all later random
        // results of the stream even if the losses here were right.
        EXPECT_EQ(WLIB_GetRandomCount(), draws) << "seed " << seed;
        EXPECT_EQ(sA, eA) << "seed " << seed;
        EXPECT_EQ(sB, eB) << "seed " << seed;
        EXPECT_DOUBLE_EQ(r, eR);
        EXPECT_DOUBLE_EQ(inverse, 1.0 / eR);
        EXPECT_EQ(aWon, eWon);
        EXPECT_GE(sA, 0);
        EXPECT_GE(sB, 0);
        // No side may come out of a battle with more soldiers than it had; this holds apart from
        // the replay, so a mistake made in both places can still be found.
        EXPECT_LE(sA, c.a);
        EXPECT_LE(sB, c.b);
        if (c.totalDefeat)
        {
            // Either side may be the loser, depending on the draws, so the check asks only that
            // one of them is gone.
            EXPECT_TRUE(sA == 0 || sB == 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoResolveTest,
                         ::testing::Values(SResolveCase{"EqualArmies", 1000, 1000, 1.0, 1.0, false},
                                           SResolveCase{"SmallerA", 300, 1200, 1.5, 1.0, false},
                                           SResolveCase{"LargerA", 5000, 800, 1.0, 1.2, false},
                                           SResolveCase{"TotalDefeat", 1000, 900, 1.0, 1.0, true},
                                           // 32-bit squares overflow above 46,340 soldiers a side.
                                           SResolveCase{"LargeArmies", 90000, 120000, 1.0, 1.0, false},
                                           SResolveCase{"LargeArmiesLargerA", 200000, 60000, 1.2, 1.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });
