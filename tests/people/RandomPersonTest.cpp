// Random persons: the documented draws of the counted stream, the ranges of what they give, the sex
// odds, deriving a sub-commander, behaviour types, preference flags and portraits.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "people/Person.h"
#include "people/PersonLinks.h"
#include "people/PersonNameLists.h"
#include "people/PortraitLists.h"
#include "people/Table.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The replay below draws through these two helpers from the stream that the person code uses, so
// after the same seed they get the same numbers. Both ends of the range can come out: R(0, 17) +
// 15 gives 15 to 32.
int R(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, "test", 0);
}
double G(double m, double s, double lo, double hi)
{
    return WLIB_RandomGaussian(m, s, 0, "test", 0, true, lo, hi);
}

// A data folder with the eleven lists (three names a section) and an empty portrait tree.
class RandomPersonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs that go on at the same time out of each other's folder.
        m_dir = fs::temp_directory_path() / ("vellgard-random-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        for (const char* pszFile : PERSON_NAME_LIST_FILES)
        {
            // Binary mode, since the line ends are written out by hand and must not be converted.
            std::ofstream out(m_dir / pszFile, std::ios::binary);
            // Names start with their section's initials: "PNF" for the women's personal names.
            for (const char* pszTitle : {"Personal Name Male", "Personal Name Female", "Family Name Male",
                                         "Family Name Female", "Other Name Male"})
            {
                std::string strInitials;
                for (const char* c = pszTitle; *c; ++c)
                    if (*c >= 'A' && *c <= 'Z')
                        strInitials += *c;
                // A section is its title, a line of dashes, the number of names and then the
                // names; the 3 has to agree with the three names written. "Personal Name Female"
                // gives PNFone, PNFtwo and PNFthree.
                out << pszTitle << "\r\n--\r\n3\r\n" << strInitials << "one\r\n" << strInitials << "two\r\n"
                    << strInitials << "three\r\n";
            }
        }
        // The name lists outlive a single test. They are dropped here so that the new folder is
        // read, and again in TearDown so that a later test does not work with names from a deleted
        // one.
        CPersonNameLists::Reset();
    }
    void TearDown() override
    {
        CPersonNameLists::Reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Folder() const { return m_dir.string(); }
    fs::path m_dir;
};

// A city the links describe.
class CCityLinks : public CPersonLinks
{
public:
    SPersonCityView view;
    // Gives the same view for whatever city is asked about and does not touch the pointer, which
    // is what lets FakeCity pass an address with no city behind it.
    bool GetCityView(const CCastle*, SPersonCityView& v) const override
    {
        v = view;
        return true;
    }
};

// Serves as a city that is not null and nothing more: behind the address lies a single char, so it
// must not be read as a city. The char is static so that the address stays valid after the return.
CCastle* FakeCity()
{
    static char c;
    return reinterpret_cast<CCastle*>(&c);
}
} // namespace

TEST_F(RandomPersonTest, WithoutACityTheDrawsAreTheDocumentedOnes)
{
    for (uint32_t nSeed : {1u, 77u, 4242u})
    {
        SCOPED_TRACE(nSeed);
        WLIB_SeedRandom(0, nSeed);
        CPerson p(true);
        ASSERT_TRUE(p.GenerateRandom(5, Folder().c_str(), nullptr, nullptr, 3, false, Folder().c_str(), -1, -1, nullptr));
        // Read before the stream is seeded again, because seeding starts the count anew.
        const int nCount = WLIB_GetRandomCount();

        // The same draws made by hand, in the documented order (sex before the names).
        WLIB_SeedRandom(0, nSeed);
        // From here on the draws of GenerateRandom are repeated, including those whose result is
        // thrown away: leaving one out or swapping two would shift the numbers for what follows.
        const int nAge = R(0, 17) + 15;
        const int nDrawn0To3 = R(0, 3);
        const int nDrawn50To70 = R(50, 70);
        // 98 of the 100 values make a man; two draws further on, 4 of 100 make the person rare.
        const bool bMale = R(1, 100) < 99;
        R(1, 3); // personal name (Persia: no family name)
        const bool bRare = R(1, 100) < 5;
        const int nType = R(0, 13);
        for (int i = 0; i < 12; ++i)
            R(1, 100); // six traits and six behaviour flags: one draw each
        for (int i = 0; i < 3; ++i)
            R(1, 100);
        R(40, 70);
        const int nLoyalty = R(50, 70);
        // With a loyalty from 50 to 70 the sum lies between 45 and 75, so the limits 1 and 99 do
        // not come into play; the range check below uses the same 45 and 75.
        const int nSatisfaction = std::clamp(nLoyalty + R(-5, 5), 1, 99);
        int nPopularity;
        // One person in a thousand gets an even draw up to 2500. The condition is itself a draw,
        // and the branch taken decides how the stream goes on, so the replay has to branch just as
        // the code does.
        if (R(1, 1000) == 1)
            nPopularity = R(1, 2500);
        else
            nPopularity = static_cast<int>(G(65, 15, 1, 5000));
        const int nAchievement = static_cast<int>(G(1.0, 0.25, 0.05, 1.95) * nPopularity);
        G(65, 15, 1, 100);
        G(65, 15, 1, 100);
        const int nCombat = static_cast<int>(G(35, 10, 1, 80));
        G(35, 10, 1, 80);
        const int nLeadership = static_cast<int>(G(30, 10, 1, 80));
        G(40, 10, 1, 80);
        G(40, 10, 1, 80);
        G(30, 10, 1, 80);
        G(30, 10, 1, 80);
        const int nNaval = static_cast<int>(G(25, 10, 1, 70));
        G(25, 10, 1, 70);
        // Rounded, unlike the skills, which are cut. The derived value is worked out from the
        // rounded number and then cut: 41 * 1.4 = 57.4 gives 57.
        const int nResolve = WLIB_Round(G(40, 10, 1, 90));
        for (int i = 0; i < 22; ++i)
            G(65, 15, 1, 100); // two unit profile tables
        const int nPhilosophy = R(0, 10);
        const int nHonour = static_cast<int>(G(55, 20, 1, 95));
        R(1, 4);
        R(1, 5);
        const int nPortrait = R(1, 12); // no portraits in the folder
        // Equal counts show that no draw was added or left out; the values alone could hide an
        // extra one at the very end.
        EXPECT_EQ(nCount, WLIB_GetRandomCount());

        EXPECT_EQ(p.GetId(), 5);
        EXPECT_EQ(p.m_nYearOfCreation, -260);
        // Without a campaign the year of creation is -260, so an age of 20 gives the birth year
        // -280.
        EXPECT_EQ(p.m_nBirthYear, -260 - nAge);
        EXPECT_EQ(p.m_nDrawn0To3, nDrawn0To3);
        EXPECT_EQ(p.m_nDrawn50To70, nDrawn50To70);
        EXPECT_EQ(p.IsMale(), bMale);
        EXPECT_EQ(p.m_bRare != 0, bRare);
        EXPECT_EQ(p.m_nBehaviourType, nType);
        EXPECT_EQ(p.m_nLoyalty, nLoyalty);
        EXPECT_EQ(p.m_nSatisfaction, nSatisfaction);
        EXPECT_EQ(p.m_nPopularity, nPopularity);
        EXPECT_EQ(p.m_nAchievement, nAchievement);
        EXPECT_EQ(p.GetCombatSkill(), nCombat);
        EXPECT_EQ(p.GetLeadership(), nLeadership);
        EXPECT_EQ(p.GetNavalSkill(), nNaval);
        EXPECT_EQ(p.m_nResolve, nResolve);
        EXPECT_EQ(p.m_nResolveDerived, static_cast<int>(nResolve * 1.4));
        EXPECT_EQ(p.m_nPhilosophyIndex, nPhilosophy);
        EXPECT_EQ(p.m_nHonour, nHonour);
        EXPECT_EQ(std::string(p.GetPortraitPath()),
                  "images\\cmn\\portraits\\cmn_icon_Portrait" + std::to_string(nPortrait) + ".bmp");

        // Ranges.
        EXPECT_TRUE(nAge >= 15 && nAge <= 32);
        EXPECT_EQ(p.m_nCivilization, 3);
        EXPECT_EQ(p.GetUnitType(), 0);
        EXPECT_EQ(p.GetJob(), PERSON_JOB_OFFICER);
        EXPECT_EQ(p.GetSoldierCount(), 1);
        EXPECT_EQ(p.m_nCreationMarker, 1);
        EXPECT_TRUE(p.m_nLoyalty >= 50 && p.m_nLoyalty <= 70);
        EXPECT_TRUE(p.m_nSatisfaction >= 45 && p.m_nSatisfaction <= 75);
        EXPECT_TRUE(p.m_nPopularity >= 1 && p.m_nPopularity <= 5000);
        EXPECT_TRUE(p.GetCombatSkill() >= 1 && p.GetCombatSkill() <= 80);
        EXPECT_TRUE(p.GetNavalSkill() >= 1 && p.GetNavalSkill() <= 70);
        EXPECT_TRUE(p.m_nResolve >= 1 && p.m_nResolve <= 90);
        EXPECT_TRUE(p.m_nHonour >= 1 && p.m_nHonour <= 95);
        EXPECT_EQ(p.GetTableB().m_nLevel, p.m_nTemperament);
        EXPECT_FLOAT_EQ(p.m_fTemperamentFactor, p.m_nTemperament * 0.01f);
        EXPECT_EQ(p.m_nPreferenceFlags, p.m_nPreferenceFlagsCopy);
        EXPECT_STREQ(p.GetDescription(), "This character was randomly generated (year:?, month:?, basecityid:-1).\n");
        EXPECT_STRNE(p.GetKnownAsName(), "");
    }
}

TEST_F(RandomPersonTest, TwoRunsWithOneSeedAreIdentical)
{
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run)
    {
        // Seeded in each run, since the first run uses up its part of the stream.
        WLIB_SeedRandom(0, 99);
        CPerson p(true);
        ASSERT_TRUE(p.GenerateRandom(1, Folder().c_str(), nullptr, nullptr, 1, false, nullptr, -1, -1, nullptr));
        CMyFile file;
        ASSERT_TRUE(file.OpenMemoryWrite());
        // Comparing the written record covers whatever Write stores, also fields that have no
        // check of their own in these tests.
        ASSERT_TRUE(p.Write(file));
        std::vector<uint8_t> bytes = file.TakeBytes();
        if (run == 0)
            first = bytes;
        else
            EXPECT_EQ(bytes, first);
    }
}

TEST_F(RandomPersonTest, WomenGetWomensNames)
{
    WLIB_SeedRandom(0, 3);
    for (int i = 0; i < 20; ++i)
    {
        CPerson p(true);
        // The civilisation runs from 1 to 8 and starts again. The 1 after the portrait folder asks
        // for a woman, where -1 leaves the sex to the draw.
        ASSERT_TRUE(p.GenerateRandom(i, Folder().c_str(), nullptr, nullptr, 1 + i % 8, false, nullptr, 1, -1, nullptr));
        EXPECT_FALSE(p.IsMale());
        EXPECT_EQ(std::string(p.GetPersonalName()).substr(0, 3), "PNF") << p.GetPersonalName();
        if (1 + i % 8 == 1)
        {
            EXPECT_EQ(std::string(p.GetFamilyName()).substr(0, 3), "FNF") << p.GetFamilyName();
        }
    }
}

TEST_F(RandomPersonTest, ChildrenHaveNoUnitType)
{
    WLIB_SeedRandom(0, 5);
    CPerson child(true);
    ASSERT_TRUE(child.GenerateRandom(1, Folder().c_str(), nullptr, nullptr, 2, false, nullptr, 0, 0, nullptr));
    // The second 0 sets the age, so the birth year equals the year of creation, -260. A person
    // that young gets -1 as unit type, where the persons of the first test, 15 or older, have 0.
    EXPECT_EQ(child.GetUnitType(), -1);
    EXPECT_EQ(child.m_nBirthYear, -260);
}

TEST_F(RandomPersonTest, FemaleRulerAndGovernorMakeMenRarer)
{
    CPerson ruler(true), governor(true);
    ruler.m_nMale = 0;
    governor.m_nMale = 0;
    // The city as the campaign's links describe it.
    CCampaignData campaign;
    rt::ScopedWorld world(campaign);
    CCityLinks& links = world.PersonLinks(std::make_unique<CCityLinks>());
    links.view.nId = 3;
    links.view.nRegionId = 5;
    links.view.nCivilization = 1;
    links.view.nOwnerNationId = 2;
    links.view.pRuler = &ruler;
    links.view.pGovernor = &governor;
    WLIB_SeedRandom(0, 11);
    int nMen = 0;
    for (int i = 0; i < 1000; ++i)
    {
        CPerson p(true);
        ASSERT_TRUE(p.GenerateRandom(i, Folder().c_str(), FakeCity(), &campaign, 0, true, nullptr, -1, 20, nullptr));
        nMen += p.IsMale() ? 1 : 0;
        EXPECT_EQ(p.GetBaseCityId(), 3);
        EXPECT_EQ(p.GetNationId(), 2);
        EXPECT_EQ(p.m_nNameListCulture, 1);
    }
    // Without a city 98 in 100 are men; with a woman as ruler and as governor about 79 in 100 are
    // expected. For 1000 draws at 0.79 the standard deviation is near 13, so 45 leaves about three
    // and a half of them, and the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(nMen, 790, 45);
}

TEST_F(RandomPersonTest, CityShapesLoyaltyPhilosophyAndSkills)
{
    CPerson ruler(true);
    ruler.m_nPopularity = 2500;
    // The city as the campaign's links describe it.
    CCampaignData campaign;
    rt::ScopedWorld world(campaign);
    CCityLinks& links = world.PersonLinks(std::make_unique<CCityLinks>());
    links.view.nId = 3;
    links.view.nRegionId = 43;
    links.view.nCivilization = 6;
    links.view.nHappiness = 80;
    links.view.bHasHarbour = true;
    links.view.dPhilosophyShare[4] = 1.0; // every draw up to 100 takes philosophy 4 ... unless an earlier one
    links.view.dGeneralSkillFactor = 1.0;
    links.view.dCultureIndex = 1.0;
    links.view.pRuler = &ruler;
    WLIB_SeedRandom(0, 21);
    for (int i = 0; i < 50; ++i)
    {
        CPerson p(true);
        ASSERT_TRUE(p.GenerateRandom(i, Folder().c_str(), FakeCity(), &campaign, 0, false, nullptr, -1, -1, nullptr));
        // Worked out: 2500 * 2 / 50 = 100 from the ruler's popularity, plus 80 for the happiness
        // makes 180, divided by 6 is 30, plus 47 gives 77. Loyalty must lie from 72 to 82, so the
        // limit of 85 is not reached with these numbers.
        const int b = (2500 * 2 / 50 + 80) / 6 + 47;
        EXPECT_TRUE(p.m_nLoyalty >= b - 5 && p.m_nLoyalty <= std::min(85, b + 5)) << p.m_nLoyalty;
        EXPECT_EQ(p.m_nPhilosophyIndex, 4);
        EXPECT_TRUE(p.m_nPoliticalSkill <= 85);
        EXPECT_EQ(p.m_nCivilization, 6);
        EXPECT_STREQ(p.GetKnownAsName(), p.GetFullName()); // Chinese names
    }
}

TEST_F(RandomPersonTest, DeriveAttributesMakesSeventeenDrawsAndHoldsBytes)
{
    CPerson general(true);
    general.SetLeadership(90);
    // 127 is the largest value of a signed byte. Raised by a factor above 1 it no longer fits, and
    // a plain cast could turn it negative; the result has to stay at 127.
    general.GetTableB().m_nSetting5 = 127;
    general.GetTableB().m_nSetting1 = 127;
    general.GetTableB().m_nLegacyByte = 127;
    general.GetTableA().m_nLevel = 80;
    CPerson sub(true);
    WLIB_SeedRandom(0, 8);
    sub.DeriveAttributesFrom(general, 1.5);
    EXPECT_EQ(WLIB_GetRandomCount(), 17);
    EXPECT_EQ(sub.GetTableB().m_nSetting5, 127) << "held to the byte instead of wrapping";
    EXPECT_GE(sub.GetTableB().m_nSetting1, 108);
    EXPECT_GE(sub.GetTableB().m_nLegacyByte, 108);
    EXPECT_EQ(sub.GetTableB().m_nSetting3, 1);
    EXPECT_EQ(sub.GetTableB().m_nSetting4, 100);
    // With the factor 1.5, the general's level of 80 and leadership of 90 end at 99 for the level
    // and 100 for the leadership.
    EXPECT_EQ(sub.GetTableA().m_nLevel, 99);
    EXPECT_EQ(sub.GetLeadership(), 100);
    for (int t : {0, 1, 2, 3, 4, 7})
    {
        EXPECT_GE(sub.GetTableB().m_anProficiency[t], 25);
        EXPECT_LE(sub.GetTableB().m_anProficiency[t], 100);
        EXPECT_GE(sub.GetTableA().m_anProficiency[t], 1);
        EXPECT_LE(sub.GetTableA().m_anProficiency[t], 100);
    }
    sub.SaveUnitProfiles();
    EXPECT_EQ(sub.GetSavedTableB().m_nSetting5, 127);
    EXPECT_EQ(sub.GetSavedTableA().m_nLevel, 99);
}

// A general's table B level of any int32 (a damaged record) gives the sub-commander the level times
// 0.85..1.05 held to int32; the product of the level and the draw overflowed int before.
TEST_F(RandomPersonTest, DeriveAttributesTakesAnyTableLevel)
{
    const struct
    {
        int32_t nLevel;
        int64_t nLow;
        // The bounds are the level times 0.85 and 1.05 with the fraction cut: 70 gives 59.5 and
        // 73.5, so 59 to 73. INT32_MAX * 1.05 does not fit, so the upper bound there is INT32_MAX
        // itself; for INT32_MIN the same holds at the lower end.
        int64_t nHigh;
    } cases[] = {{INT32_MAX, 1825361099, INT32_MAX}, {INT32_MIN, INT32_MIN, -1825361100}, {70, 59, 73}};
    for (const auto& c : cases)
    {
        CPerson general(true);
        general.GetTableB().m_nLevel = c.nLevel;
        CPerson sub(true);
        WLIB_SeedRandom(0, 8);
        sub.DeriveAttributesFrom(general, 1.0);
        EXPECT_GE(sub.GetTableB().m_nLevel, c.nLow) << c.nLevel;
        EXPECT_LE(sub.GetTableB().m_nLevel, c.nHigh) << c.nLevel;
    }
}

TEST(PersonBehaviour, TypeFiveMakesItsSixthDrawButNeverSetsItsFlag)
{
    WLIB_SeedRandom(0, 2);
    for (int i = 0; i < 200; ++i)
    {
        CPerson p(true);
        p.m_nBehaviourType = 5;
        const int nBefore = WLIB_GetRandomCount();
        p.RollBehaviourType();
        // The twelve draws are six traits and six flags. For type 5 the draw behind flag 0x20 is
        // made and its result not used, which keeps the number of draws at twelve.
        EXPECT_EQ(WLIB_GetRandomCount() - nBefore, 12);
        EXPECT_EQ(p.m_nBehaviourFlags & 0x20, 0);
        EXPECT_EQ(p.m_nBehaviourCode[3], 7);
        EXPECT_TRUE(p.m_nAmbition >= 1 && p.m_nAmbition <= 50);
        EXPECT_TRUE(p.m_nCheer >= 71 && p.m_nCheer <= 100);
    }
    CPerson none(true);
    // GenerateRandom draws types from 0 to 13, so 14 is the first one outside: nothing is drawn
    // and the ambition keeps its start value of 50.
    none.m_nBehaviourType = 14;
    const int nBefore = WLIB_GetRandomCount();
    none.RollBehaviourType();
    EXPECT_EQ(WLIB_GetRandomCount(), nBefore);
    EXPECT_EQ(none.m_nAmbition, 50);
}

TEST(PersonBehaviour, PreferenceFlags)
{
    CPerson p(true);
    p.m_nSusceptibility = 10;
    WLIB_SeedRandom(0, 4);
    p.RollPreferenceFlags();
    // These are bits 10 to 18: four in 0x3c00 and five in 0x7c000. One bit of each group is set,
    // which fits the draws R(1, 4) and R(1, 5) in the replay above. The bits outside the mask must
    // come out fixed.
    const int32_t nRandomBits = 0x7fc00;
    EXPECT_EQ(p.m_nPreferenceFlags & ~nRandomBits, 0x11000240 | 0x1);
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(p.m_nPreferenceFlags & 0x3c00)), 1);
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(p.m_nPreferenceFlags & 0x7c000)), 1);
    EXPECT_EQ(p.m_nPreferenceFlagsCopy, p.m_nPreferenceFlags);

    CPerson q(true);
    q.m_nAmbition = 76;
    q.m_nTemperament = 80;
    q.RefreshTraitFlags();
    EXPECT_EQ(q.m_nPreferenceFlags, 0x100);
    EXPECT_FLOAT_EQ(q.m_fTemperamentFactor, 0.8f);
    q.m_nAmbition = 34;
    q.RefreshTraitFlags();
    EXPECT_EQ(q.m_nPreferenceFlags, 0x300);
}

TEST(PersonBehaviour, DefaultPhilosophyFromTheId)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {6, 8}, {12, 64}, {3, 512}, {9, 1024}, {-1, 2048}, {-5, 1}};
    for (auto [nId, nFlag] : cases)
    {
        CPerson p(true);
        p.SetId(nId);
        EXPECT_FALSE(p.HasValidPhilosophy());
        p.SetDefaultPhilosophy();
        EXPECT_EQ(p.m_nPhilosophyFlag, nFlag) << nId;
        EXPECT_TRUE(p.HasValidPhilosophy());
    }
}

TEST(PersonPortrait, Moods)
{
    CPerson p(true);
    p.m_nSusceptibility = 70;
    p.m_nResolve = 30;
    p.m_nAmbition = 70;
    EXPECT_STREQ(p.GetPortraitMood(), "happyFriendly");
    p.m_nAmbition = 60;
    p.m_nHonour = 50;
    EXPECT_STREQ(p.GetPortraitMood(), "dopySilly");
    p.m_nSusceptibility = 40;
    p.m_nResolve = 50;
    EXPECT_STREQ(p.GetPortraitMood(), "serious");
}

TEST(PersonPortrait, KthFileInCaseInsensitiveOrderWithoutTinyOrMini)
{
    const fs::path base = fs::temp_directory_path() / ("vellgard-portraits-" + std::to_string(::getpid()));
    const fs::path serious = base / "images/cmn/portraits/gaul/female/serious";
    const fs::path happy = base / "images/cmn/portraits/gaul/female/happyFriendly";
    fs::create_directories(serious);
    fs::create_directories(happy);
    // Two of the five count: names with mini or tiny drop out in whatever case they are written,
    // and so does the file that is not a bitmap.
    for (const char* pszName : {"b.bmp", "A.bmp", "c_mini.bmp", "Tiny_d.bmp", "e.txt"})
        std::ofstream(serious / pszName) << "x";
    std::ofstream(happy / "onlyMini.bmp") << "x";

    // The path is given with backslashes although the folder was made with slashes, so the
    // function has to accept both ways of writing it.
    EXPECT_EQ(PERSON_ListPortraits(base.string() + "\\images\\cmn\\portraits\\gaul\\female\\serious"),
              (std::vector<std::string>{"A.bmp", "b.bmp"}));
    CPerson p(true);
    p.m_nCivilization = 8;
    p.m_nMale = 0;
    p.m_nSusceptibility = 10;
    p.m_nResolve = 90;
    WLIB_SeedRandom(0, 31);
    // Makes the draw that ChoosePortrait is about to make: 1 takes the first name of the sorted
    // list, 2 the second. The seed is then set again so that the person gets the same number.
    const int k = R(1, 2);
    WLIB_SeedRandom(0, 31);
    p.ChoosePortrait(base.string().c_str(), false);
    EXPECT_EQ(std::string(p.GetPortraitPath()),
              std::string("images\\cmn\\portraits\\gaul\\female\\serious\\") + (k == 1 ? "A.bmp" : "b.bmp"));

    // A mood folder holding only a mini picture counts as empty: the common portraits are used.
    p.m_nSusceptibility = 90;
    p.m_nResolve = 90;
    WLIB_SeedRandom(0, 31);
    p.ChoosePortrait(base.string().c_str(), false);
    {
        // "images\cmn\portraits\cmn_icon_Portrait<1..12>.bmp"
        const std::string path = p.GetPortraitPath();
        const std::string head = "images\\cmn\\portraits\\cmn_icon_Portrait";
        // More than four characters after the head means at least one before ".bmp"; the loop then
        // refuses anything but digits and a leading zero, so 7 passes and 07 does not.
        bool ok = path.rfind(head, 0) == 0 && path.size() > head.size() + 4 && path.ends_with(".bmp");
        int number = 0;
        for (size_t i = head.size(); ok && i < path.size() - 4; ++i)
        {
            ok = path[i] >= '0' && path[i] <= '9' && (i > head.size() || path[i] != '0');
            number = number * 10 + (path[i] - '0');
        }
        EXPECT_TRUE(ok && number >= 1 && number <= 12) << path;
    }
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
    std::error_code ec;
    fs::remove_all(base, ec);
}

// A person of a campaign takes the folder's files from the campaign's lists: the same portrait and the
// same draws as listing the folder, each folder read once for the campaign; another campaign (another
// game) reads the folder again and sees what it holds now.
TEST(PersonPortrait, ACampaignListsEachFolderOnceAndChoosesAsTheFolderDoes)
{
    const fs::path base = fs::temp_directory_path() / ("vellgard-portrait-lists-" + std::to_string(::getpid()));
    const fs::path serious = base / "images/cmn/portraits/rome/male/serious";
    const fs::path happy = base / "images/cmn/portraits/rome/male/happyFriendly";
    fs::create_directories(serious);
    fs::create_directories(happy);
    for (const char* pszName : {"c.bmp", "A.bmp", "b.bmp"})
        std::ofstream(serious / pszName) << "x";
    for (const char* pszName : {"h1.bmp", "h2.bmp"})
        std::ofstream(happy / pszName) << "x";
    fs::create_directories(base / "images/cmn/portraits/rome/male/dopySilly"); // empty: happyFriendly instead

    CCampaignData first;
    auto choose = [&](CCampaignData* pCampaign, int32_t nSusceptibility, uint32_t nSeed) {
        // susceptibility 40 with resolve 50: serious; 70 with resolve 30: dopySilly
        CPerson p(true);
        p.SetCampaign(pCampaign);
        p.m_nCivilization = 1;
        p.m_nMale = 1;
        p.m_nSusceptibility = nSusceptibility;
        p.m_nResolve = nSusceptibility > 50 ? 30 : 50;
        p.m_nAmbition = 60;
        p.m_nHonour = 50;
        WLIB_SeedRandom(0, nSeed);
        p.ChoosePortrait(base.string().c_str(), false);
        return std::make_pair(std::string(p.GetPortraitPath()), WLIB_GetRandomCount());
    };
    for (uint32_t nSeed = 1; nSeed <= 12; ++nSeed)
        for (int32_t nSusceptibility : {40, 70}) // serious, dopySilly (empty, so happyFriendly)
        {
            // Without a campaign the choice is made from the folder itself; the campaign's choice
            // must give the same path and the same number of draws.
            const auto listed = choose(nullptr, nSusceptibility, nSeed);
            EXPECT_EQ(choose(&first, nSusceptibility, nSeed), listed) << nSeed << " " << nSusceptibility;
        }
    // The loops make 24 choices for this campaign, twelve of them by way of the empty folder, and
    // still each of the three folders is read once.
    EXPECT_EQ(first.GetPortraitLists().GetFoldersRead(), 3); // serious, dopySilly, happyFriendly

    std::ofstream(serious / "d.bmp") << "x";
    const std::string folder = base.string() + "\\images\\cmn\\portraits\\rome\\male\\serious";
    EXPECT_EQ(first.GetPortraitLists().Get(folder), (std::vector<std::string>{"A.bmp", "b.bmp", "c.bmp"}));
    CCampaignData second;
    EXPECT_EQ(second.GetPortraitLists().Get(folder), (std::vector<std::string>{"A.bmp", "b.bmp", "c.bmp", "d.bmp"}));
    std::error_code ec;
    fs::remove_all(base, ec);
}
