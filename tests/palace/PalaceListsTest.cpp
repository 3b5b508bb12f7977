// The rules of the palace's two list pages: scrolling, the Ctrl selection, the drag threshold, who is
// listed on the personnel page and its thirteen sorts (over persons of sample campaign 0 given fixed
// values), and which header sorts what.
#include "PalaceFixture.h"

#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "palace/PalaceLists.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <string>

using namespace PalaceLists;

// Checks the list rules first as free functions over plain numbers, with no campaign, then over
// persons taken from the sample campaign. The campaign tests overwrite jobs, names and skills
// freely, because their fixture reads the campaign anew before each one. Persons come from one
// helper that picks four who lead no army, and a second helper turns a sorted list back into their
// indices, so that an expected order can be written as plain numbers.
TEST(PalaceListRules, ScrollingByTwelveAndTheScrollButtonsFromThirteenEntries)
{
    struct SCase
    {
        // `first` is the top row before the click; `down` and `up` are the top rows expected after
        // it.
        int first, count, down, up;
    };
    // Thirteen entries scroll down to row 12 (one row shown); up goes back by twelve, not below 0.
    for (const SCase& c : {SCase{0, 13, 12, 0}, SCase{12, 13, 12, 0}, SCase{0, 12, 0, 0}, SCase{5, 30, 17, 0},
                           SCase{12, 30, 24, 0}, SCase{24, 30, 24, 12}, SCase{0, 0, 0, 0}})
    {
        // Down moves only if the new top row exists: 12 of 30 gives 24, but 24 of 30 stays, since
        // 36 is past the end.
        EXPECT_EQ(PALACE_ScrollDown(c.first, c.count), c.down) << c.first << " of " << c.count;
        // Up needs no count, only the floor at 0: 24 gives 12, while 5 gives 0 rather than -7.
        EXPECT_EQ(PALACE_ScrollUp(c.first), c.up) << c.first;
    }
    EXPECT_TRUE(PALACE_ShowsScrollButtons(13));
    EXPECT_FALSE(PALACE_ShowsScrollButtons(12));
    // The row comes first, then the top row. Thirteen rows are shown but a click moves twelve, so
    // row 12 is both the last row of the first page and the first row of the second.
    EXPECT_TRUE(PALACE_IsRowShown(12, 0));
    EXPECT_FALSE(PALACE_IsRowShown(13, 0)) << "the fourteenth row";
    EXPECT_TRUE(PALACE_IsRowShown(12, 12));
    EXPECT_FALSE(PALACE_IsRowShown(11, 12));
}

TEST(PalaceListRules, CtrlAddsWithoutClearingAndTakesASelectedRowOutAtTheRelease)
{
    // One selection runs through the whole test, so each step starts from what the step before
    // left.
    std::vector<int> selected;
    // -1 means that the press has already changed the selection and leaves nothing for the release
    // to do.
    EXPECT_EQ(PALACE_PressRow(selected, 2, false), -1);
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_EQ(PALACE_PressRow(selected, 5, true), -1);
    EXPECT_EQ(selected, (std::vector<int>{2, 5})) << "Ctrl adds without clearing";
    // A press on a selected row waits for the release (a drag keeps the selection as it is).
    const int pressed = PALACE_PressRow(selected, 2, true);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(selected, (std::vector<int>{2, 5}));
    PALACE_ReleasePressedRow(selected, pressed, true);
    EXPECT_EQ(selected, std::vector<int>{5}) << "Ctrl released without a drag takes it out";
    EXPECT_EQ(PALACE_PressRow(selected, 7, true), -1);
    // The inner press is an argument, so it has finished before the release runs. It starts from
    // rows 5 and 7 selected.
    PALACE_ReleasePressedRow(selected, PALACE_PressRow(selected, 7, false), false);
    EXPECT_EQ(selected, std::vector<int>{7}) << "a plain click on a selected row keeps it alone";
    EXPECT_EQ(PALACE_PressRow(selected, 1, false), -1);
    EXPECT_EQ(selected, std::vector<int>{1}) << "a plain press on another row starts afresh";
}

TEST(PalaceListRules, ThreePixelsStartNoDragFourDo)
{
    const CPt2i at(100, 400);
    struct SCase
    {
        CPt2i mouse;
        int pressedRow;
        bool starts;
    };
    // Both axes count together, as a straight-line distance would: (2, 2) is about 2.8 pixels and
    // starts nothing, (3, 3) about 4.2 and does. The last case has a pressed row, which starts a
    // drag without any movement.
    for (const SCase& c : {SCase{{103, 400}, -1, false}, SCase{{104, 400}, -1, true}, SCase{{100, 397}, -1, false},
                           SCase{{100, 396}, -1, true}, SCase{{102, 402}, -1, false}, SCase{{103, 403}, -1, true},
                           SCase{{100, 400}, 3, true}})
        EXPECT_EQ(PALACE_DragStarts(at, c.mouse, c.pressedRow), c.starts) << c.mouse.x << "," << c.mouse.y;
    EXPECT_FALSE(PALACE_DragStarts(NO_PRESS, CPt2i(500, 500), -1)) << "no press stored";
}

TEST(PalaceListRules, NameAndCityHeadersSortAnyListTheValueHeadersOnlyOurOwn)
{
    struct SCase
    {
        // The sort type expected in a list of our own nation and in a foreign one; -1 means that
        // the header sorts nothing.
        int header, own, foreign;
    };
    for (const SCase& c : {SCase{767204, SORT_NAME, SORT_NAME}, SCase{767206, SORT_BASE_CITY, SORT_BASE_CITY},
                           SCase{767205, SORT_JOB, -1}, SCase{767214, SORT_POPULARITY, -1},
                           SCase{767211, SORT_YEARS_SERVED, -1}, SCase{767212, SORT_LOYALTY, -1},
                           SCase{767213, SORT_SATISFACTION, -1}, SCase{767215, SORT_ACHIEVEMENT, -1},
                           SCase{767207, SORT_POLITICAL, -1}, SCase{767208, SORT_LEADERSHIP, -1},
                           SCase{767209, SORT_COMBAT, -1}, SCase{767210, SORT_NAVAL, -1},
                           SCase{767216, SORT_ASSIGNMENT, -1}, SCase{767217, -1, -1}})
    {
        EXPECT_EQ(PALACE_PersonHeaderSortType(c.header, true), c.own) << c.header;
        EXPECT_EQ(PALACE_PersonHeaderSortType(c.header, false), c.foreign) << c.header;
    }
}

using PalaceListsTest = PalaceTest;

namespace
{
// Four adults of the campaign who serve in no army, in the campaign's order.
std::vector<CPerson*> FourFreeAdults(CCampaignData& campaign)
{
    std::vector<CPerson*> out;
    const int32_t year = campaign.GetDate().GetYear();
    // The result can hold fewer than four persons, so callers must check its size before indexing.
    for (CPerson* p : campaign.GetPersons())
        if (p && p->IsAlive() && p->GetAge(year) >= 20 && !campaign.GetWorldArmies().FindByGeneral(p->GetId()) &&
            out.size() < 4)
            out.push_back(p);
    return out;
}

// Gives each sorted person's index in `persons`; anyone not in `persons` is left out.
std::vector<int> Order(const std::vector<CPerson*>& sorted, const std::vector<CPerson*>& persons)
{
    std::vector<int> out;
    for (const CPerson* s : sorted)
        for (size_t i = 0; i < persons.size(); ++i)
            if (persons[i] == s)
                out.push_back(static_cast<int>(i));
    return out;
}
} // namespace

TEST_F(PalaceListsTest, EverySortTypeBothWaysTheSatisfactionReversedAndTheAssignmentInThreeGroups)
{
    std::vector<CPerson*> persons = FourFreeAdults(*m_pCampaign);
    ASSERT_EQ(persons.size(), 4u);
    // Each key gets the values 2, 4, 1, 3 in the persons' order: ascending is 2, 0, 3, 1.
    const int values[4] = {2, 4, 1, 3};
    const int32_t year = m_pCampaign->GetDate().GetYear();
    // With the values above, this expects the ascending job order officer, governor, bodyguard,
    // prime minister.
    const int jobs[4] = {PERSON_JOB_GOVERNOR, PERSON_JOB_PRIME_MINISTER, PERSON_JOB_OFFICER, PERSON_JOB_BODYGUARD};
    const char* names[4] = {"Bb", "Dd", "Aa", "Cc"};
    for (size_t i = 0; i < 4; ++i)
    {
        CPerson& p = *persons[i];
        const int v = values[i];
        p.SetKnownAsName(names[i]);
        p.UpdateShortName();
        p.SetJob(jobs[i]);
        p.m_nPopularity = v;
        // Value 1 joined this year and value 4 three years ago, so a higher value means longer
        // service.
        p.m_JoinDate.SetYear(year - v + 1);
        p.m_nLoyalty = v;
        p.m_nSatisfaction = v;
        p.m_nAchievement = v;
        p.m_nPoliticalSkill = v;
        p.SetLeadership(static_cast<int8_t>(v));
        p.SetCombatSkill(v);
        p.SetNavalSkill(v);
        // Clears any status from the campaign, so that later only the person given status 2 counts
        // as arriving.
        p.m_nStatus = 0;
    }
    // No two values are equal, so one order is the exact mirror of the other.
    const std::vector<int> ascending = {2, 0, 3, 1}, descending = {1, 3, 0, 2};
    for (int type : {SORT_NAME, SORT_JOB, SORT_POPULARITY, SORT_YEARS_SERVED, SORT_LOYALTY, SORT_ACHIEVEMENT,
                     SORT_POLITICAL, SORT_LEADERSHIP, SORT_COMBAT, SORT_NAVAL})
    {
        std::vector<CPerson*> list = persons;
        PALACE_SortPersons(list, type, true);
        EXPECT_EQ(Order(list, persons), ascending) << "type " << type << " set";
        PALACE_SortPersons(list, type, false);
        EXPECT_EQ(Order(list, persons), descending) << "type " << type << " clear";
    }
    std::vector<CPerson*> list = persons;
    PALACE_SortPersons(list, SORT_SATISFACTION, true);
    EXPECT_EQ(Order(list, persons), descending) << "the most satisfied first with the flag set";
    PALACE_SortPersons(list, SORT_SATISFACTION, false);
    EXPECT_EQ(Order(list, persons), ascending);

    // The assignment: arriving persons, then generals of an army, then the others (reversed when clear).
    CWorldArmy* army = nullptr;
    for (CWorldArmy* a : m_pCampaign->GetWorldArmies())
        if (a && a->m_Generals.GetCount() > 0)
            army = a;
    ASSERT_NE(army, nullptr);
    // He cannot be one of the four, since the helper passes over generals of armies.
    CPerson* general = *army->m_Generals.begin();
    persons[3]->m_nStatus = 2;
    list = {persons[0], general, persons[3], persons[1]};
    PALACE_SortPersons(list, SORT_ASSIGNMENT, true);
    EXPECT_EQ(list, (std::vector<CPerson*>{persons[3], general, persons[0], persons[1]}));
    PALACE_SortPersons(list, SORT_ASSIGNMENT, false);
    // Only the groups change places: persons 0 and 1 keep their order within their group, so this
    // is no plain mirror of the list above.
    EXPECT_EQ(list, (std::vector<CPerson*>{persons[0], persons[1], general, persons[3]}));
}

TEST_F(PalaceListsTest, ASpouseAChildAndTheRulersSpouseAreNeverListed)
{
    std::vector<CPerson*> persons = FourFreeAdults(*m_pCampaign);
    ASSERT_EQ(persons.size(), 4u);
    const int32_t year = m_pCampaign->GetDate().GetYear();
    CPerson& ruler = *persons[0];
    CPerson& other = *persons[1];
    // An officer with no spouse is the listed baseline; each refusal below changes one thing from
    // it.
    other.SetJob(PERSON_JOB_OFFICER);
    other.m_nSpouseId = -1;
    EXPECT_TRUE(PALACE_IsListedPerson(other, &ruler, year));
    // Only this person's own spouse id is set; the ruler's is left as it was.
    other.m_nSpouseId = ruler.GetId();
    EXPECT_FALSE(PALACE_IsListedPerson(other, &ruler, year)) << "the ruler's spouse";
    // Undone first, so that the next refusal comes from the job alone.
    other.m_nSpouseId = -1;
    other.SetJob(PERSON_JOB_DEPENDANT);
    EXPECT_FALSE(PALACE_IsListedPerson(other, &ruler, year)) << "a spouse";
    other.SetJob(PERSON_JOB_OFFICER);
    // The year is moved instead of the birth date: someone aged 40 in `year` is 15 in `year` - 25
    // and 16 in `year` - 24.
    EXPECT_FALSE(PALACE_IsListedPerson(other, &ruler, other.GetAge(year) < 16 ? year : year - other.GetAge(year) + 15))
        << "fifteen years old";
    EXPECT_TRUE(PALACE_IsListedPerson(other, &ruler, year - other.GetAge(year) + 16)) << "sixteen";
    other.SetJob(PERSON_JOB_NONE);
    EXPECT_FALSE(PALACE_IsListedPerson(other, &ruler, year)) << "not attached to his city";
}
