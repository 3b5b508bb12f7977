// The nation record: construction, relations, the record in versions 16 to 25, and the link fix-up
// of posts, world armies and persons.
#include "people/Nation.h"

#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

class CWorldArmy;

namespace
{
// Distinct addresses standing for cities and armies; the nation never dereferences these links in
// the operations tested here.
template <class T> T* Fake(int n)
{
    // Each type gets its own block, and the same n gives the same address, so links can be
    // compared. n must stay below 64; the tests use up to 43.
    static char storage[64];
    return reinterpret_cast<T*>(&storage[n]);
}

std::vector<int32_t> SetValues(const CIntSet& set)
{
    return std::vector<int32_t>(set.begin(), set.end());
}

std::vector<int32_t> ListValues(const CIntList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

rt::ByteBuilder& EmptyList(rt::ByteBuilder& b)
{
    // A version word of 1 followed by a count of 0. Filled lists in this file continue with their
    // values, as in {1, 1, 11} for a list holding only 11.
    return b.I32s({1, 0});
}

rt::ByteBuilder& Date(rt::ByteBuilder& b, int32_t year, int32_t month)
{
    // A version word, the year and the month: 12 bytes, a size that the damaged-record test relies
    // on.
    return b.I32s({1, year, month});
}

// A version-2 military plan: target 4, own military strength 1234 (row 0, column 5), combined power
// 2000 (row 4, column 5), no armies.
void PlanRecord(rt::ByteBuilder& b)
{
    b.I32(2);
    // Fields 2..25: reserved A, reserved B x4, strongest, weakest, strongest id, weakest id, reserved
    // C, reserved H, reserved B[3], target, reserved I, reserved D, reserved F, reserved E, reserved
    // H, reserved G[1], G[0], G[2..4], situation word.
    b.I32s({0, 0, 0, 0, 0, 900, 12, 3, 9, 0, 0, 0, 4, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0x44});
    // The table is stored column by column, so the column loop is the outer one. Swapping the
    // loops would put 1234 and 2000 into other cells.
    for (int c = 0; c < CNationMilitaryPlan::COLUMNS; ++c)
        for (int r = 0; r < CNationMilitaryPlan::ROWS; ++r)
            b.I32(c == 5 && r == 0 ? 1234 : c == 5 && r == 4 ? 2000 : 0);
    EmptyList(b);
    EmptyList(b);
    EmptyList(b);
}

// The chronicle: a reign record (version 2) and the version-3 lists.
void ChronicleRecord(rt::ByteBuilder& b)
{
    b.I32s({2, 5, 101, 7});
    Date(b, 205, 3);
    Date(b, 1, 0);
    // Of the 22 counters only number 12 is not zero, so a reader that is off by one field shows up
    // in the version checks.
    for (int i = 0; i < 22; ++i)
        b.I32(i == 12 ? 2 : 0);
    b.I32(3);
    b.I32s({1, 2, 1000, 1100}); // population history
    b.I32s({1, 1, 4});          // declined offers
    EmptyList(b);               // reserved list
    EmptyList(b);               // recent peace
}

// A nation record of the given version, field by field from the version table. Fields a version
// lacks are left out; the extra fields of the older versions hold 900.. and 950.. values.
rt::Bytes NationBytes(int32_t version)
{
    // The position of each conditional block matters as much as its content: fields carry no tags,
    // so one value read too many or too few shifts all that follow.
    rt::ByteBuilder b;
    b.I32(version).I32(7);
    b.I32s({1, 1, 11}); // reserved list A
    EmptyList(b);       // reserved list B
    b.I32s({101, 102}); // ruler, bodyguard
    // Sits between the bodyguard and the prime minister. A reader that missed it in versions up to
    // 21 would take 999 for the prime minister.
    if (version <= 21)
        b.I32(999);
    b.I32s({103, 104, 105, 106}); // prime minister, economy, military, culture
    b.I32(3);                     // colour
    b.Str("Gallia").Str("Gauls").Str("Gaul").Str("Fourth");
    b.I32s({2, 1, 2});                  // trade treaties
    b.I32s({2, 1, 4});                  // military treaties
    b.I32s({2, 2, 5, 6});               // political treaties
    b.U32(0x80001u).I32(17).F64(0.25);  // policy flags, reserved A, tax rate
    if (version <= 22)
        b.I32s({900, 901, 902, 903, 904, 905, 906});
    b.I32(1).I32(0x21).I32(18); // flag word, army flags, reserved B
    // The values 200 to 212 follow their index, so checking element 12 for 212 confirms that the
    // whole block was read in place.
    for (int i = 0; i < 13; ++i)
        b.I32(200 + i);
    b.I32s({5, 42, 5, 42, 5, 42}); // preferred colour and capital id, three times
    PlanRecord(b);
    b.I32s({2, 1, 8}); // wars
    EmptyList(b);      // reserved list C
    // Dated entries: one entry.
    b.I32s({1, 1, 1, 3});
    Date(b, 200, 1);
    Date(b, 201, 2);
    b.I32s({1, 2, 3, 4, 5, 6, 7});
    // Two pairs of nation id and value: 80 for nation 2 and 10 for nation 8.
    b.I32s({1, 2, 2, 80, 8, 10}); // friendliness
    b.I32s({1, 1, 3, 33});        // reserved map
    b.I32s({15, 16});             // flag number, preferred flag number
    if (version <= 22)
        b.I32s({950, 951, 952});
    b.I32(5);                   // order code
    // Only ids are stored here; the pointers come later from ConvertLinkIDsToRealPointers.
    b.I32s({1, 2, 31, 32});     // world armies (ids)
    if (version >= 17)
        b.I32s({1, 2, 101, 102}); // persons (ids)
    if (version >= 18)
        b.I32s({61, 62, 71, 72, 81, 82, 83, 73, 74});
    // The four values 71 to 74 belong to one array, but the three values 81 to 83 stand between
    // its first and second half. The checks on elements 0 and 3 catch a reader that takes them in
    // one run.
    if (version >= 19)
        for (int i = 0; i < 6; ++i)
            EmptyList(b);
    if (version >= 20)
    {
        ChronicleRecord(b);
        b.I32(500); // reward fund
    }
    if (version >= 21)
    {
        b.I32s({1, 1, 0x40}); // advised situations
        b.I32s({1, 1, 103});  // advisers
    }
    if (version >= 24)
    {
        // Three maps of treaty dates: military, political and trade. Each is a bare count followed
        // by pairs of id and date, without the version word that the lists have.
        b.I32(1).I32(4);
        Date(b, 210, 3);
        b.I32(2).I32(5);
        Date(b, 211, 4);
        b.I32(6);
        Date(b, 212, 5);
        b.I32(1).I32(2);
        Date(b, 209, 0);
    }
    if (version >= 25)
    {
        // The partners of broken treaties, again military, political and trade, with the political
        // set empty. These sets start with version word 2, where the plain lists use 1.
        b.I32s({2, 1, 9});
        b.I32s({2, 0});
        b.I32s({2, 2, 10, 11});
    }
    return b.Get();
}

// What every version holds.
void CheckCommonFields(const CNation& n)
{
    EXPECT_EQ(n.m_nId, 7);
    EXPECT_EQ(ListValues(n.m_ReservedListA), std::vector<int32_t>{11});
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_RULER), 101);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_BODYGUARD), 102);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_PRIME_MINISTER), 103);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_ECONOMY_MINISTER), 104);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_MILITARY_MINISTER), 105);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_CULTURE_MINISTER), 106);
    EXPECT_EQ(n.GetRuler(), nullptr) << "ids never go into the pointer members";
    EXPECT_EQ(n.m_nColour, 3);
    EXPECT_STREQ(n.GetName(), "Gallia");
    EXPECT_EQ(n.m_strPluralName, "Gauls");
    EXPECT_EQ(n.m_strSingularName, "Gaul");
    EXPECT_EQ(n.m_strFourthText, "Fourth");
    EXPECT_EQ(SetValues(n.GetTradeTreaties()), std::vector<int32_t>{2});
    EXPECT_EQ(SetValues(n.GetMilitaryTreaties()), std::vector<int32_t>{4});
    EXPECT_EQ(SetValues(n.GetPoliticalTreaties()), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(n.m_dwPolicyFlags, 0x80001u);
    EXPECT_EQ(n.m_nReservedA, 17);
    EXPECT_EQ(n.m_dNationalTaxRate, 0.25);
    EXPECT_EQ(n.m_nFlagWord, 1);
    EXPECT_EQ(n.m_nArmyCompositionFlags, 0x21);
    EXPECT_EQ(n.m_nReservedB, 18);
    EXPECT_EQ(n.m_anReservedC[12], 212);
    EXPECT_EQ(n.m_nPreferredColour, 5);
    EXPECT_EQ(n.m_nCapitalId, 42);
    EXPECT_EQ(n.GetMilitaryPlan().GetTargetId(), 4);
    EXPECT_EQ(n.GetMilitaryPlan().GetOwnMilitaryStrength(), 1234);
    // Read from the military plan, row 4 and column 5 of the table, not from a field of the nation
    // itself.
    EXPECT_EQ(n.GetStrength(), 2000);
    EXPECT_EQ(SetValues(n.GetWars()), std::vector<int32_t>{8});
    EXPECT_EQ(n.GetDatedEntries().GetCount(), 1);
    EXPECT_EQ(n.m_Friendliness.GetCount(), 2);
    EXPECT_EQ(n.m_ReservedMap.GetCount(), 1);
    EXPECT_EQ(n.m_nFlagNumber, 15);
    EXPECT_EQ(n.m_nPreferredFlagNumber, 16);
    EXPECT_EQ(n.m_nOrderCode, 5);
    EXPECT_EQ(n.GetWorldArmies().GetCount(), 2);
    // Both armies are known by id only until the fix-up runs.
    EXPECT_EQ(n.GetWorldArmies().GetPendingCount(), 2);
}
} // namespace

// ---- construction and queries ---------------------------------------------------------------------

TEST(NationTest, ConstructedValues)
{
    CNation n;
    EXPECT_STREQ(n.GetName(), "UnknownNation");
    EXPECT_EQ(n.m_strPluralName, "UnknownNationians");
    EXPECT_EQ(n.m_strSingularName, "UnknownNationian");
    EXPECT_EQ(n.m_nCapitalId, -1);
    EXPECT_EQ(n.m_nColour, -1);
    EXPECT_EQ(n.m_nPreferredColour, -1);
    EXPECT_EQ(n.m_nFlagNumber, -1);
    EXPECT_EQ(n.m_nPreferredFlagNumber, -1);
    EXPECT_EQ(n.m_nArmyCompositionFlags, 0x423);
    EXPECT_EQ(n.m_nReservedA, -1);
    EXPECT_EQ(n.m_nOrderCode, 3);
    EXPECT_EQ(n.m_nFirstTargetCityId, -1);
    EXPECT_EQ(n.m_nSecondTargetCityId, -1);
    EXPECT_EQ(n.m_anReservedD[2], INT32_MAX);
    EXPECT_EQ(n.m_anReservedE[3], -1);
    EXPECT_EQ(n.m_dNationalTaxRate, 0.0);
    EXPECT_EQ(n.m_nRewardFund, 0);
    EXPECT_EQ(n.m_dOfficeAverage, -1.0);
    // A new nation belongs to the computer until something else is set.
    EXPECT_TRUE(n.IsComputerControlled());
    EXPECT_EQ(n.GetRuler(), nullptr);
    EXPECT_EQ(n.GetRulerId(), -1);
    EXPECT_FALSE(n.HasRuler());
    EXPECT_TRUE(n.GetMilitaryTreaties().IsEmpty());
    EXPECT_TRUE(n.GetWars().IsEmpty());
    EXPECT_TRUE(n.GetBrokenTradeTreaties().IsEmpty());
    EXPECT_EQ(n.GetJointAttack().m_nFirstId, -1);
    EXPECT_EQ(n.GetMilitaryPlan().GetTargetId(), -1);
    EXPECT_EQ(n.GetMilitaryPlan().GetWeakestStrength(), 9999999);
    EXPECT_EQ(n.GetChronicle().m_nId, -1);

    CNation other;
    other.SetId(4);
    // An entry is not needed for an answer; any nation without one reads 50.
    EXPECT_EQ(n.GetFriendliness(&other), 50);
}

TEST(NationTest, CapitalIsFoundOnlyAmongOwnCities)
{
    CNation n;
    n.GetOwnCities().Add(Fake<CCastle>(1), 11);
    // The lookup goes by the id given here, so made-up addresses are enough.
    n.GetOwnCities().Add(Fake<CCastle>(2), 12);
    EXPECT_EQ(n.GetCapital(), nullptr) << "no capital id";
    n.m_nCapitalId = 12;
    EXPECT_EQ(n.GetCapital(), Fake<CCastle>(2));
    n.m_nCapitalId = 13;
    EXPECT_EQ(n.GetCapital(), nullptr) << "a capital id of a city the nation does not own";
}

TEST(NationTest, DestroyingANationLeavesItsPersonsAlive)
{
    CPerson ruler;
    ruler.SetId(5);
    {
        auto n = std::make_unique<CNation>();
        n->SetPostHolder(CNation::POST_RULER, &ruler);
        n->GetPersons().AddTail(&ruler);
        // These addresses point into a static array. A destructor that deleted its cities or
        // armies would crash here, just as deleting the ruler, who lives on the stack, would.
        n->GetOwnCities().Add(Fake<CCastle>(3), 3);
        n->GetWorldArmies().Add(Fake<CWorldArmy>(4), 4);
    }
    EXPECT_EQ(ruler.GetId(), 5); // still a valid person (the sanitizer would catch a deletion)
}

TEST(NationTest, RelationLevels)
{
    CNation a, b, c, d, e;
    a.SetId(1);
    b.SetId(2);
    c.SetId(3);
    d.SetId(4);
    e.SetId(5);
    CNationList all;
    for (CNation* p : {&a, &b, &c, &d, &e})
        all.AddTail(p);

    // Entries are made on one side only, which is enough because the relation is read from the
    // sets of the nation that is asked. Asked from b, the same kind of question finds no entry and
    // answers neutral.
    a.GetWars().Insert(2);
    a.GetMilitaryTreaties().Insert(3);
    a.GetPoliticalTreaties().Insert(3);
    a.GetPoliticalTreaties().Insert(4);
    // e is a political partner of b, a's enemy: e is hostile to a.
    e.GetPoliticalTreaties().Insert(2);

    EXPECT_EQ(a.GetRelation(&a), NATION_RELATION_SELF);
    EXPECT_EQ(a.GetRelation(&b), NATION_RELATION_WAR);
    EXPECT_EQ(a.GetRelation(&c), NATION_RELATION_MILITARY_TREATY) << "both treaties: military wins";
    EXPECT_EQ(a.GetRelation(&d), NATION_RELATION_ALLIED);
    EXPECT_EQ(a.GetRelation(&e), NATION_RELATION_HOSTILE);
    EXPECT_EQ(b.GetRelation(&c), NATION_RELATION_NEUTRAL);
    EXPECT_EQ(a.GetRelation(nullptr), NATION_RELATION_NEUTRAL);

    // Each level has a bit of its own, rising from war to self: 1 war, 2 hostile, 4 neutral, 8
    // allied, 16 military treaty, 32 self. That lets a caller test for several levels with one
    // mask.
    EXPECT_EQ(a.GetRelationFlag(&a), 32);
    EXPECT_EQ(a.GetRelationFlag(&b), 1);
    EXPECT_EQ(a.GetRelationFlag(&c), 16);
    EXPECT_EQ(a.GetRelationFlag(&d), 8);
    EXPECT_EQ(a.GetRelationFlag(&e), 2);
    EXPECT_EQ(b.GetRelationFlag(&c), 4);
    // Numbers outside the six levels, above as well as below, share the bit 64 and never look like
    // a real relation.
    EXPECT_EQ(CNation::RelationFlagOf(6), 64);
    EXPECT_EQ(CNation::RelationFlagOf(-1), 64);

    // An ally is never hostile, even when allied with an enemy.
    d.GetPoliticalTreaties().Insert(2);
    EXPECT_EQ(a.GetRelation(&d), NATION_RELATION_ALLIED);
    EXPECT_TRUE(a.IsAllyById(4));
    EXPECT_FALSE(a.IsAllyById(1)) << "never its own ally";
    EXPECT_TRUE(a.IsAtWarWithId(2));
    EXPECT_TRUE(a.IsMilitaryAlly(&c));
}

TEST(NationTest, FriendlinessDefaultsTo50)
{
    CNation a, b;
    a.SetId(1);
    b.SetId(2);
    EXPECT_EQ(a.GetFriendliness(&b), 50);
    a.m_Friendliness.Set(2, 80);
    EXPECT_EQ(a.GetFriendliness(&b), 80);
    // A null nation gets the neutral default and is not an error.
    EXPECT_EQ(a.GetFriendliness(nullptr), 50);
}

// ---- record ---------------------------------------------------------------------------------------

TEST(NationTest, Version25RoundTripsByteForByte)
{
    const rt::Bytes bytes = NationBytes(25);
    CNation n;
    ASSERT_TRUE(rt::ReadFromBytes(n, bytes));
    CheckCommonFields(n);
    EXPECT_EQ(n.GetVersion(), 25);
    // Comparing the bytes, not just the fields, also covers the reserved values and the order in
    // which the writer puts them.
    EXPECT_EQ(rt::WriteToBytes(n), bytes);
}

TEST(NationTest, LastOfTheThreeColourAndCapitalCopiesStands)
{
    // The three copies of (preferred colour, capital id) follow the 13 reserved values, at byte 201 of
    // this record; the writer repeats the value that stood.
    rt::Bytes bytes = NationBytes(25);
    const rt::Bytes first = rt::ByteBuilder().I32s({9, 40, 9, 41}).Get();
    // The offset adds up as 8 for version and id, 20 for two lists, 24 for the posts, 4 for the
    // colour, 25 for the four texts with their terminators, 40 for the treaties, 16, 12 and 52. It
    // shifts if a text or a list in NationBytes changes length. The 16 bytes written replace the
    // first two copies only.
    std::copy(first.begin(), first.end(), bytes.begin() + 201);
    CNation n;
    ASSERT_TRUE(rt::ReadFromBytes(n, bytes));
    EXPECT_EQ(n.m_nPreferredColour, 5);
    EXPECT_EQ(n.m_nCapitalId, 42);
    // The odd values 9, 40 and 41 are gone after writing, since the third copy, 5 and 42, is
    // written three times.
    EXPECT_EQ(rt::WriteToBytes(n), NationBytes(25));
}

TEST(NationTest, ConstructedNationRoundTrips)
{
    CNation n;
    n.SetId(3);
    n.m_Friendliness.Set(1, 70);
    n.GetWars().Insert(1);
    // This entry, the broken treaty and the population history sit in blocks that came with
    // versions 24, 25 and 20, so the trip covers the late parts of the record too.
    n.m_MilitaryTreatyDates[2] = CDate(210, 1);
    n.GetBrokenPoliticalTreaties().Insert(9);
    n.GetChronicle().m_populationHistory.PushBack(1200);
    const rt::Bytes bytes = rt::ExpectRoundTrip(n);
    // A constructed nation writes its vacant posts as -1.
    CNation back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    for (int i = 0; i < CNation::POST_COUNT; ++i)
        EXPECT_EQ(back.GetPostHolderId(static_cast<CNation::EPost>(i)), -1);
}

// Each case pairs the bytes of one version with a check of what the nation must hold afterwards,
// including the constructed values of fields that the version does not have.
TEST(NationTest, OlderVersionsReadAsSpecified)
{
    std::vector<rt::VersionCase<CNation>> cases;
    cases.push_back({"Version25", NationBytes(25), [](const CNation& n) {
                         CheckCommonFields(n);
                         EXPECT_EQ(SetValues(n.GetBrokenMilitaryTreaties()), std::vector<int32_t>{9});
                         EXPECT_EQ(SetValues(n.GetBrokenTradeTreaties()), (std::vector<int32_t>{10, 11}));
                         ASSERT_EQ(n.m_PoliticalTreatyDates.size(), 2u);
                         // The second of two pairs; it is right only if the first was read at its
                         // full size.
                         EXPECT_EQ(n.m_PoliticalTreatyDates.at(6), CDate(212, 5));
                     }});
    cases.push_back({"Version24", NationBytes(24), [](const CNation& n) {
                         CheckCommonFields(n);
                         EXPECT_EQ(n.m_MilitaryTreatyDates.at(4), CDate(210, 3));
                         EXPECT_EQ(n.m_TradeTreatyDates.at(2), CDate(209, 0));
                         EXPECT_TRUE(n.GetBrokenMilitaryTreaties().IsEmpty());
                         EXPECT_TRUE(n.GetBrokenTradeTreaties().IsEmpty());
                     }});
    // One check serves both versions: version 21 merely has one more old field, which is dropped,
    // so the resulting nation is the same.
    auto checkVersion21Or22 = [](const CNation& n) {
        CheckCommonFields(n);
        EXPECT_EQ(n.m_nFirstTargetCityId, 61);
        EXPECT_EQ(n.m_nSecondTargetCityId, 62);
        EXPECT_EQ(n.m_anReservedE[0], 71);
        EXPECT_EQ(n.m_anReservedE[3], 74);
        EXPECT_EQ(n.m_anReservedD[1], 82);
        EXPECT_EQ(n.GetPersons().GetCount(), 2);
        EXPECT_EQ(n.GetChronicle().m_nRulerId, 101);
        EXPECT_EQ(n.GetChronicle().m_anCounters[12], 2);
        EXPECT_EQ(ListValues(n.GetChronicle().m_declinedOffers), std::vector<int32_t>{4});
        EXPECT_EQ(n.m_nRewardFund, 500);
        EXPECT_EQ(ListValues(n.m_AdvisedSituations), std::vector<int32_t>{0x40});
        EXPECT_EQ(ListValues(n.m_Advisers), std::vector<int32_t>{103});
        // Treaty dates begin with version 24 and broken treaties with version 25, so both stay
        // empty here.
        EXPECT_TRUE(n.m_MilitaryTreatyDates.empty());
        EXPECT_TRUE(n.m_PoliticalTreatyDates.empty());
        EXPECT_TRUE(n.m_TradeTreatyDates.empty());
        EXPECT_TRUE(n.GetBrokenMilitaryTreaties().IsEmpty());
    };
    cases.push_back({"Version22", NationBytes(22), checkVersion21Or22});
    cases.push_back({"Version21", NationBytes(21), checkVersion21Or22});
    // The oldest version ends after the world armies. Everything behind them must keep its
    // constructed value, which is not always 0: INT32_MAX and -1 occur as well.
    cases.push_back({"Version16", NationBytes(16), [](const CNation& n) {
                         CheckCommonFields(n);
                         EXPECT_EQ(n.GetPersons().GetCount(), 0);
                         EXPECT_EQ(n.m_nFirstTargetCityId, -1);
                         EXPECT_EQ(n.m_nSecondTargetCityId, -1);
                         EXPECT_EQ(n.m_anReservedE[0], -1);
                         EXPECT_EQ(n.m_anReservedD[0], INT32_MAX);
                         EXPECT_EQ(n.GetChronicle().m_nId, -1) << "the chronicle stays reset";
                         EXPECT_TRUE(n.GetChronicle().m_populationHistory.IsEmpty());
                         EXPECT_EQ(n.m_nRewardFund, 0);
                         EXPECT_TRUE(n.m_AdvisedSituations.IsEmpty());
                         EXPECT_TRUE(n.m_MilitaryTreatyDates.empty());
                         EXPECT_TRUE(n.GetBrokenPoliticalTreaties().IsEmpty());
                     }});
    // The versions between get the common checks only; these are enough to notice a block that is
    // read in the wrong version.
    for (int32_t version : {17, 18, 19, 20, 23})
        cases.push_back({"Version" + std::to_string(version), NationBytes(version),
                         [](const CNation& n) { CheckCommonFields(n); }});
    rt::ExpectVersionCases(cases);
}

TEST(NationTest, OlderVersionWritesBackAsVersion25)
{
    // Version 22's extra fields are dropped; writing gives version 25 with the fields it lacked at
    // their constructed values, which reads back to the same nation.
    CNation n;
    ASSERT_TRUE(rt::ReadFromBytes(n, NationBytes(22)));
    const rt::Bytes written = rt::WriteToBytes(n);
    CNation back;
    ASSERT_TRUE(rt::ReadFromBytes(back, written));
    EXPECT_EQ(back.GetVersion(), 25);
    CheckCommonFields(back);
    EXPECT_EQ(back.m_nRewardFund, 500);
    // Writing a second time gives the same bytes, so the conversion happens once and is then
    // stable.
    EXPECT_EQ(rt::WriteToBytes(back), written);
}

TEST(NationTest, UnknownVersionFails)
{
    // 15 and 26 lie just outside the accepted range of 16 to 25.
    for (int32_t version : {15, 26, 0, -1})
    {
        rt::Bytes bytes = NationBytes(25);
        // The version is a 32-bit number with its low byte first: 26 becomes 1a 00 00 00, while -1
        // needs ff in all four bytes.
        bytes[0] = static_cast<uint8_t>(version);
        bytes[1] = bytes[2] = bytes[3] = version < 0 ? 0xff : 0;
        CNation n;
        EXPECT_FALSE(rt::ReadFromBytes(n, bytes)) << version;
        EXPECT_STREQ(n.GetName(), "UnknownNation") << "nothing after the version is read";
    }
}

TEST(NationTest, DamagedNestedRecordsFail)
{
    // A date map announcing more pairs than the file holds, and a name without its terminator.
    rt::Bytes bytes = NationBytes(24);
    // The three date maps end the version-24 record: count 1 and one pair, count 2 and two pairs,
    // count 1 and one pair (a pair is an id and a 12-byte date).
    const size_t mapStart = bytes.size() - (4 + 16 + 4 + 32 + 4 + 16);
    // Raises the first count from 1 to 0xffff, or 65535 pairs, while 72 bytes are left. The read
    // has to end in failure once the data runs out.
    bytes[mapStart] = 0xff;
    bytes[mapStart + 1] = 0xff;
    CNation n;
    EXPECT_FALSE(rt::ReadFromBytes(n, bytes));

    // Well formed up to the first text: version, id, two empty lists, six posts and the colour.
    // The data then stops inside the name.
    const rt::Bytes cut = rt::ByteBuilder().I32(25).I32(7).I32s({1, 0, 1, 0}).I32s({1, 2, 3, 4, 5, 6, 7}).Raw("NoEnd").Get();
    CNation m;
    EXPECT_FALSE(rt::ReadFromBytes(m, cut));
}

// ---- link fix-up ----------------------------------------------------------------------------------

namespace
{
// A nation as it stands right after reading, together with the maps from id to object that the
// fix-up needs. In this state each post can be filled; a test spoils one condition before it calls
// FixUp.
struct FixUpWorld
{
    CNation nation;
    // Persons are held by pointer so that their addresses stay valid when the vector grows;
    // personMap and the posts refer to them.
    std::vector<std::unique_ptr<CPerson>> persons;
    std::map<int32_t, CPerson*> personMap;
    std::map<int32_t, CWorldArmy*> armyMap;

    FixUpWorld()
    {
        EXPECT_TRUE(rt::ReadFromBytes(nation, NationBytes(25)));
        nation.GetOwnCities().Add(Fake<CCastle>(42), 42); // the capital
        // A second city of the same nation, for a person who is based in the realm but outside the
        // capital.
        nation.GetOwnCities().Add(Fake<CCastle>(43), 43);
        // Persons 101..106 hold the six posts with the right job, of nation 7, based in the capital.
        const int32_t jobs[] = {16, 0x4000, 64, 256, 512, 1024};
        // The ids follow the order of the jobs above, which is also that of the record: ruler,
        // bodyguard, prime minister, then economy, military and culture.
        for (int i = 0; i < 6; ++i)
            AddPerson(101 + i, 7, 42, jobs[i]);
        // Army 32 of the record is left out on purpose, so that one link cannot be resolved.
        armyMap[31] = Fake<CWorldArmy>(31);
    }
    CPerson& AddPerson(int32_t id, int32_t nationId, int32_t baseCityId, int32_t job)
    {
        persons.push_back(std::make_unique<CPerson>());
        CPerson& p = *persons.back();
        p.SetId(id);
        p.SetNationId(nationId);
        p.SetBaseCityId(baseCityId);
        p.SetJob(job);
        personMap[id] = &p;
        return p;
    }
    CPerson& Person(int32_t id) { return *personMap.at(id); }
    void FixUp() { nation.ConvertLinkIDsToRealPointers(armyMap, personMap); }
};
} // namespace

TEST(NationTest, FixUpBindsPostsArmiesAndEmptiesPersons)
{
    FixUpWorld w;
    w.FixUp();
    EXPECT_TRUE(w.nation.AreLinksBound());
    EXPECT_EQ(w.nation.GetRuler(), &w.Person(101));
    EXPECT_EQ(w.nation.GetBodyguard(), &w.Person(102));
    EXPECT_EQ(w.nation.GetPrimeMinister(), &w.Person(103));
    EXPECT_EQ(w.nation.GetEconomyMinister(), &w.Person(104));
    EXPECT_EQ(w.nation.GetMilitaryMinister(), &w.Person(105));
    EXPECT_EQ(w.nation.GetCultureMinister(), &w.Person(106));
    // The record lists persons 101 and 102, but the fix-up clears this list and does not bind it.
    EXPECT_EQ(w.nation.GetPersons().GetCount(), 0);
    // Army 31 is known, 32 is not: the unknown link is dropped.
    EXPECT_EQ(w.nation.GetWorldArmies().GetCount(), 1);
    EXPECT_EQ(w.nation.GetWorldArmies().FindById(31), Fake<CWorldArmy>(31));
    // Written back, the same six post holders.
    CNation back;
    // The writer must still find the ids after binding, when the posts hold pointers.
    ASSERT_TRUE(rt::ReadFromBytes(back, rt::WriteToBytes(w.nation)));
    EXPECT_EQ(back.GetPostHolderId(CNation::POST_RULER), 101);
    EXPECT_EQ(back.GetPostHolderId(CNation::POST_CULTURE_MINISTER), 106);
}

// A wrong job does not cost the post. Nation and base city decide who may hold it, and the job is
// then corrected to match: 1024 for the culture minister, 16 for the ruler.
TEST(NationTest, FixUpGivesAPostHolderThePostsJob)
{
    FixUpWorld w;
    w.Person(106).SetJob(2); // culture minister without a post
    w.Person(101).SetJob(1); // ruler as an officer
    w.FixUp();
    EXPECT_EQ(w.nation.GetCultureMinister(), &w.Person(106));
    EXPECT_EQ(w.Person(106).GetJob(), 1024);
    EXPECT_EQ(w.nation.GetRuler(), &w.Person(101));
    EXPECT_EQ(w.Person(101).GetJob(), 16);
}

// One way in which a post holder fails the conditions, with the post that must then be vacant.
struct VacancyCase
{
    std::string name;
    int32_t personId;
    int32_t nationId;   // the holder's nation (-2: remove the person from the map)
    int32_t baseCityId;
    CNation::EPost post;
};

class NationFixUpVacancyTest : public ::testing::TestWithParam<VacancyCase>
{
};

TEST_P(NationFixUpVacancyTest, PostBecomesVacant)
{
    const VacancyCase& c = GetParam();
    FixUpWorld w;
    // Erases only the map entry, so the person lives on but the fix-up cannot find him.
    if (c.nationId == -2)
        w.personMap.erase(c.personId);
    else
    {
        w.Person(c.personId).SetNationId(c.nationId);
        w.Person(c.personId).SetBaseCityId(c.baseCityId);
    }
    // An erased person cannot be looked up, since Person throws for an unknown id; hence the
    // placeholder 0.
    const int32_t jobBefore = c.nationId == -2 ? 0 : w.Person(c.personId).GetJob();
    w.FixUp();
    EXPECT_EQ(w.nation.GetPostHolder(c.post), nullptr);
    EXPECT_EQ(w.nation.GetPostHolderId(c.post), -1);
    if (c.nationId != -2)
    {
        EXPECT_EQ(w.Person(c.personId).GetJob(), jobBefore) << "a dropped holder keeps his job";
    }
    // The other posts are held.
    for (int i = 0; i < CNation::POST_COUNT; ++i)
    {
        // One unsuitable holder must not affect the other five posts.
        if (i != c.post)
        {
            EXPECT_NE(w.nation.GetPostHolder(static_cast<CNation::EPost>(i)), nullptr) << i;
        }
    }
    // Written back, the vacant post is -1.
    CNation back;
    ASSERT_TRUE(rt::ReadFromBytes(back, rt::WriteToBytes(w.nation)));
    EXPECT_EQ(back.GetPostHolderId(c.post), -1);
}

// Each row breaks a single condition: another nation, a base city other than the capital, an id
// that is not in the map, and no base city at all.
INSTANTIATE_TEST_SUITE_P(
    Nation, NationFixUpVacancyTest,
    ::testing::Values(VacancyCase{"RulerOfAnotherNation", 101, 8, 42, CNation::POST_RULER},
                      VacancyCase{"BodyguardOutsideTheCapital", 102, 7, 43, CNation::POST_BODYGUARD},
                      VacancyCase{"UnknownPrimeMinister", 103, -2, 0, CNation::POST_PRIME_MINISTER},
                      VacancyCase{"MilitaryMinisterWithoutBaseCity", 105, 7, -1, CNation::POST_MILITARY_MINISTER}),
    [](const ::testing::TestParamInfo<VacancyCase>& info) { return info.param.name; });

TEST(NationTest, FixUpWithoutCapitalLeavesEveryPostVacant)
{
    FixUpWorld w;
    // The capital id remains 42, but the city is no longer among the nation's own, so no holder
    // can be based in the capital, although all six persons are otherwise suitable.
    w.nation.GetOwnCities().Clear();
    w.FixUp();
    for (int i = 0; i < CNation::POST_COUNT; ++i)
        EXPECT_EQ(w.nation.GetPostHolder(static_cast<CNation::EPost>(i)), nullptr) << i;
    // Vacant posts answer neutral values.
    EXPECT_FALSE(w.nation.HasRuler());
    EXPECT_EQ(w.nation.GetRulerId(), -1);
    // A vacant post holds null too, so a plain comparison of pointers would report the first
    // vacant post here. POST_COUNT stands for "no post".
    EXPECT_EQ(w.nation.FindPostOf(nullptr), CNation::POST_COUNT);
    EXPECT_EQ(w.nation.FindPostOf(&w.Person(101)), CNation::POST_COUNT);
}

TEST(NationTest, SetPostHolderKeepsTheIdInStep)
{
    CNation n;
    CPerson p;
    p.SetId(55);
    n.SetPostHolder(CNation::POST_PRIME_MINISTER, &p);
    EXPECT_EQ(n.GetPrimeMinister(), &p);
    // Pointer and id change together; a stale id would let a removed holder come back through the
    // record.
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_PRIME_MINISTER), 55);
    EXPECT_EQ(n.FindPostOf(&p), CNation::POST_PRIME_MINISTER);
    n.SetPostHolder(CNation::POST_PRIME_MINISTER, nullptr);
    EXPECT_EQ(n.GetPostHolderId(CNation::POST_PRIME_MINISTER), -1);
}

TEST(NationTest, RemoveWorldArmyLeavesNationAndPlan)
{
    CNation n;
    n.GetWorldArmies().Add(Fake<CWorldArmy>(1), 1);
    n.GetMilitaryPlan().GetAllArmies().Add(Fake<CWorldArmy>(1), 1);
    // The same army is entered in three lists: the nation's own and two of its plan. One call has
    // to take it out of all of them, or a plan would keep a pointer to an army that is gone.
    n.GetMilitaryPlan().GetEnemyArmies().Add(Fake<CWorldArmy>(1), 1);
    n.GetMilitaryPlan().GetAllArmies().Add(Fake<CWorldArmy>(2), 2);
    n.RemoveWorldArmy(Fake<CWorldArmy>(1));
    EXPECT_TRUE(n.GetWorldArmies().IsEmpty());
    EXPECT_TRUE(n.GetMilitaryPlan().GetEnemyArmies().IsEmpty());
    // Army 2 stays, so the plan's list was searched and not simply emptied.
    EXPECT_EQ(n.GetMilitaryPlan().GetAllArmies().GetCount(), 1);
}

TEST(NationTest, PopulationAndWorldArmyQueries)
{
    CNation n;
    n.SetId(2);
    // Real cities this time, because the population is read from them.
    CCastle a, b;
    a.GetResources().m_nPopulation = 3000;
    b.GetResources().m_nPopulation = 4500;
    n.GetOwnCities().Add(&a, 1);
    n.GetOwnCities().Add(&b, 2);
    EXPECT_EQ(n.GetTotalPopulation(), 7500);

    CPerson general;
    general.SetId(77);
    CWorldArmy empty, led;
    led.m_Generals.AddTail(&general);
    // The army without generals comes first, so the search has to go past it to reach the right
    // one.
    n.GetWorldArmies().Add(&empty, 1);
    n.GetWorldArmies().Add(&led, 2);
    EXPECT_EQ(n.FindWorldArmyOfPerson(&general), &led);
    EXPECT_EQ(n.FindWorldArmyOfPerson(nullptr), nullptr);
    CPerson stranger;
    stranger.SetId(78);
    // A person who leads no army gives null, the same answer as for a null person.
    EXPECT_EQ(n.FindWorldArmyOfPerson(&stranger), nullptr);
    EXPECT_EQ(n.GetTotalWorldArmySoldiers(), 0) << "no campaign";
}
