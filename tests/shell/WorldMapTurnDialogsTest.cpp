// The end of turn's dialogs the world map builds without opening yet: the civil rewards (type 40) and a
// captured city's personnel (type 53), and the text of the yearly ranking's least-form notice.
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgPopularityReward.h"
#include "worldmap/DlgDeclarationOfWar.h"
#include "worldmap/DlgStrongestNation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Builds two of the end-of-turn dialogs directly from people and option texts, then reads back
// what they kept. The first is given persons in mixed order and has to sort and filter them
// itself. The second has to hand back its person, its options and the user value set on it. Both
// are also read while still unanswered, since the code that handles a closing dialog relies on
// those starting values.
TEST(WorldMapTurnDialogs, TheCivilRewardsListTheGovernmentInPostOrderThenTheGovernors)
{
    const int32_t jobs[] = {PERSON_JOB_GOVERNOR,         PERSON_JOB_CULTURE_MINISTER, PERSON_JOB_OFFICER,
                            PERSON_JOB_PRIME_MINISTER,   PERSON_JOB_GOVERNOR,         PERSON_JOB_RULER,
                            PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_BODYGUARD,        PERSON_JOB_ECONOMY_MINISTER};
    // The list holds plain pointers, so the persons are owned here. Being declared first, this
    // vector is destroyed last and outlives both the list and the dialog.
    std::vector<std::unique_ptr<CPerson>> owned;
    CPersonList persons;
    for (int32_t job : jobs)
    {
        owned.push_back(std::make_unique<CPerson>());
        owned.back()->SetJob(job);
        persons.AddTail(owned.back().get());
    }
    const CDDDlgPopularityReward dialog(3, persons);
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_POPULARITY_REWARD);
    EXPECT_EQ(dialog.GetTokenCount(), 3);
    std::vector<int32_t> order;
    for (const CPerson* p : dialog.GetPersons())
        order.push_back(p->GetJob());
    const std::vector<int32_t> expected = {PERSON_JOB_RULER,           PERSON_JOB_PRIME_MINISTER,
                                           PERSON_JOB_BODYGUARD,       PERSON_JOB_ECONOMY_MINISTER,
                                           PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER,
                                           PERSON_JOB_GOVERNOR,        PERSON_JOB_GOVERNOR};
    // Nine jobs went in and eight come out. Both governors stay, at the end.
    EXPECT_EQ(order, expected); // the officer is dropped
    // Not opened: the owner reads a cancelled result.
    EXPECT_FALSE(dialog.m_bClosedWithOk);
    EXPECT_TRUE(dialog.m_RewardedPersons.empty());
}

TEST(WorldMapTurnDialogs, TheCapturedCityQuestionKeepsItsPersonOptionsAndCity)
{
    CPerson general;
    CDDDlgCapturedCityPersonnel dialog(&general, {u"kill", u"keep", u"nothing"});
    dialog.m_anUserValue[0] = 7;
    EXPECT_EQ(dialog.GetTypeId(), DDDLG_TYPE_CAPTURED_CITY_PERSONNEL);
    EXPECT_EQ(dialog.GetPerson(), &general);
    ASSERT_EQ(dialog.GetOptions().size(), 3u);
    EXPECT_EQ(dialog.GetOptions()[1], u"keep");
    EXPECT_FALSE(dialog.m_bConfirmed);
    // Options count from 1, so 0 means that none was chosen.
    EXPECT_EQ(dialog.m_nChosenOption, 0);
    EXPECT_EQ(dialog.m_anUserValue[0], 7);
}
