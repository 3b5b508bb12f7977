// The campaign's world events and life: the condition codes, the monthly draw (limits and chances),
// the events' actions and answers, royal heirs, visitors, death notices and the reactions to foreign
// armies, on small campaigns built through the model's operations.
#include "support/CampaignRulesFixture.h"
#include "support/InSampleTree.h"
#include "support/SampleDataCache.h"

#include "base/PathMapInformation.h"
#include "base/PathResolver.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CastleResource.h"
#include "campaign/EventData.h"
#include "campaign/WrldEvent.h"
#include "campaign/WrldEventDB.h"
#include "campaign/WrldEventTrigger.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/PersonNameLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using rules::SeedForDraw;
using rules::World;

namespace
{
// Records what the events put to the player and answers with a fixed answer.
class CRecordingFront : public ICampaignEventFront
{
public:
    int32_t QueueEventDialog(const SEventDialog& d) override
    {
        dialogs.push_back(d);
        return answer;
    }
    void DeathNotice(const SDeathNotice& n) override { deaths.push_back(n); }
    void ComingOfAge(CPerson& p) override { cameOfAge.push_back(p.GetId()); }
    int32_t PresentVisitor(const SVisitorPresentation& v) override
    {
        visitors.push_back(v);
        return 0;
    }
    void ForeignArmyNotice(const SForeignArmyNotice& n) override { armies.push_back(n); }
    int32_t answer = 1;
    std::vector<SEventDialog> dialogs;
    std::vector<SDeathNotice> deaths;
    std::vector<int32_t> cameOfAge;
    std::vector<SVisitorPresentation> visitors;
    std::vector<SForeignArmyNotice> armies;
};

// Two nations: the player's (1) with a ruler in its capital 1, and another (2) with its capital 2.
struct EventRealm
{
    World w;
    CNation* player = nullptr;
    CNation* other = nullptr;
    CCastle* capital = nullptr;
    CCastle* foreignCapital = nullptr;
    CPerson* ruler = nullptr;
    CPerson* foreignRuler = nullptr;
    CRecordingFront front;
    CCampaignEvents events{*w.c, front};

    // bForeign false: the player's nation alone (one city, one person).
    explicit EventRealm(bool bForeign = true)
    {
        player = w.AddNation(1);
        capital = w.AddCity(1, player, true);
        capital->m_nRegion = 1; // persons made here take names from the region's list
        ruler = w.AddRuler(player, capital, 40);
        if (bForeign)
        {
            other = w.AddNation(2);
            foreignCapital = w.AddCity(2, other, true);
            foreignCapital->m_nRegion = 1;
            foreignRuler = w.AddRuler(other, foreignCapital, 40);
        }
        w.c->SetPlayerNationId(1);
    }

    // An event of the kind with the conditions, and its trigger (chance, limit, amount).
    CWrldEvent* AddEvent(int32_t nId, int32_t nKind, std::vector<int32_t> codes, double dChance, int32_t nLimit = -1,
                         double dAmount = 0.0)
    {
        CWrldEventDB& db = w.c->GetEventDB();
        auto* e = new CWrldEvent;
        e->m_nId = nId;
        e->m_nSubjectKind = nKind;
        e->m_anMandatoryActionIds.fill(-1);
        for (auto& o : e->m_anOptionActionIds)
            o.fill(-1);
        e->m_anDialogKinds.fill(-1);
        db.m_listEvents.AddTail(e);
        auto* t = new CWrldEventTrigger;
        t->m_nId = nId;
        t->m_nEventId = nId;
        t->m_dChance = dChance;
        t->m_nUseLimit = nLimit;
        t->m_dValue2 = dAmount;
        for (size_t i = 0; i < codes.size() && i < t->m_anParameterIds.size(); ++i)
            t->m_anParameterIds[i] = codes[i];
        db.m_listTriggers.AddTail(t);
        return e;
    }
    CWrldEventTrigger* Trigger(size_t i) const
    {
        size_t k = 0;
        for (CWrldEventTrigger* t : w.c->GetEventDB().m_listTriggers)
            if (k++ == i)
                return t;
        return nullptr;
    }

    CCampaignEvents::CityMap Cities() const
    {
        CCampaignEvents::CityMap m;
        for (CCastle* c : w.c->GetCastles())
            m[c->GetId()] = c;
        return m;
    }
    CCampaignEvents::PersonMap Persons() const
    {
        CCampaignEvents::PersonMap m;
        for (CPerson* p : w.c->GetPersons())
            m[p->GetId()] = p;
        return m;
    }
    bool Check(std::vector<int32_t> codes, int32_t nSubject, CEventData* pData = nullptr)
    {
        codes.resize(10, -1);
        return events.CheckEventPreconditions(codes.data(), nSubject, Cities(), Persons(), pData);
    }
};

// ---------------------------------------------------------------------------------------------------
// The condition codes

struct SConditionCase
{
    const char* name;
    std::vector<int32_t> codes;
    std::function<int32_t(EventRealm&)> subject; // prepares the realm, returns the subject id
    bool expected;
};

class ConditionCodes : public testing::TestWithParam<SConditionCase>
{
};

TEST_P(ConditionCodes, PassOrFailOnTheSubject)
{
    const SConditionCase& c = GetParam();
    EventRealm r;
    const int32_t nSubject = c.subject(r);
    EXPECT_EQ(r.Check(c.codes, nSubject), c.expected) << c.name;
}

int32_t RulerOf(EventRealm& r)
{
    return r.ruler->GetId();
}
int32_t OfficerWith(EventRealm& r, int honour, int age = 30)
{
    CPerson* p = r.w.AddPerson(r.capital, PERSON_JOB_OFFICER, age);
    p->m_nHonour = honour;
    return p->GetId();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConditionCodes,
    testing::Values(
        SConditionCase{"a list that starts with -1 passes at once", {-1, 12, 6}, [](EventRealm&) { return 999; }, true},
        SConditionCase{"0: a city newly in revolt", {0}, [](EventRealm& r) { r.capital->m_bInRevolt = 1; return 1; }, true},
        SConditionCase{"0: a city in revolt already known",
                       {0},
                       [](EventRealm& r) {
                           r.capital->m_bInRevolt = 1;
                           r.events.RememberFlaggedCities();
                           return 1;
                       },
                       false},
        SConditionCase{"0: a quiet city", {0}, [](EventRealm&) { return 1; }, false},
        SConditionCase{"2: the player's ruler", {2}, RulerOf, true},
        SConditionCase{"2: another ruler", {2}, [](EventRealm& r) { return r.foreignRuler->GetId(); }, false},
        SConditionCase{"3: a capital of 5000",
                       {3},
                       [](EventRealm& r) { r.capital->GetResources().m_nTreasury = 5000; return RulerOf(r); },
                       true},
        SConditionCase{"3: a capital of 4999",
                       {3},
                       [](EventRealm& r) { r.capital->GetResources().m_nTreasury = 4999; return RulerOf(r); },
                       false},
        SConditionCase{"4: a ruler without a spouse", {4}, RulerOf, true},
        SConditionCase{"4: a married ruler",
                       {4},
                       [](EventRealm& r) {
                           World::Marry(r.ruler, r.w.AddPerson(r.capital, PERSON_JOB_DEPENDANT, 30, false));
                           return RulerOf(r);
                       },
                       false},
        SConditionCase{"4: an officer is no ruler", {4}, [](EventRealm& r) { return OfficerWith(r, 50); }, false},
        SConditionCase{"5: a capital of 10000",
                       {5},
                       [](EventRealm& r) { r.capital->GetResources().m_nTreasury = 10000; return RulerOf(r); },
                       true},
        SConditionCase{"5: a capital of 9999",
                       {5},
                       [](EventRealm& r) { r.capital->GetResources().m_nTreasury = 9999; return RulerOf(r); },
                       false},
        SConditionCase{"6: honour 24", {6}, [](EventRealm& r) { return OfficerWith(r, 24); }, true},
        SConditionCase{"6: honour 25", {6}, [](EventRealm& r) { return OfficerWith(r, 25); }, false},
        SConditionCase{"7: the least popular",
                       {7},
                       [](EventRealm& r) {
                           r.ruler->m_nPopularity = 1000;
                           CPerson* p = r.w.AddPerson(r.capital, PERSON_JOB_OFFICER, 30);
                           p->SetNation(1);
                           p->m_nPopularity = 250;
                           return p->GetId();
                       },
                       true},
        SConditionCase{"9: honour 76", {9}, [](EventRealm& r) { return OfficerWith(r, 76); }, true},
        SConditionCase{"9: honour 75", {9}, [](EventRealm& r) { return OfficerWith(r, 75); }, false},
        SConditionCase{"10: aged 50", {10}, [](EventRealm& r) { return OfficerWith(r, 50, 50); }, true},
        SConditionCase{"10: aged 51", {10}, [](EventRealm& r) { return OfficerWith(r, 50, 51); }, false},
        SConditionCase{"6 and 9 together never pass", {6, 9}, [](EventRealm& r) { return OfficerWith(r, 10); }, false},
        SConditionCase{"11: an officer is no ruler", {11}, [](EventRealm& r) { return OfficerWith(r, 50); }, false},
        SConditionCase{"a code above 11 fails", {12}, RulerOf, false},
        SConditionCase{"a subject that is gone fails", {6}, [](EventRealm&) { return 999; }, false}));

// Code 2 makes the capital of the player's nation the event's city.
TEST(ConditionCode2, TheEventsCityBecomesThePlayersCapital)
{
    EventRealm r;
    CEventData data;
    ASSERT_TRUE(r.Check({2}, r.ruler->GetId(), &data));
    EXPECT_EQ(data.GetCastleId(), r.capital->GetId());
}

// Code 11 ends the test with the child roll: the code after it (12, which always fails) is not looked
// at, and the answer is the roll's. A ruler without a spouse makes no roll and fails.
TEST(ConditionCode11, EndsTheTestWithTheChildRoll)
{
    EventRealm r;
    r.w.c->GetDate() = CDate(-270, 0);
    CPerson* spouse = r.w.AddPerson(r.capital, PERSON_JOB_DEPENDANT, 25, false);
    World::Marry(r.ruler, spouse);
    spouse->m_MarriageDate = CDate(-275, 0);
    bool sawTrue = false, sawFalse = false;
    for (uint32_t seed = 1; seed < 40 && !(sawTrue && sawFalse); ++seed)
    {
        WLIB_SeedRandom(0, seed);
        const bool roll = r.ruler->CheckForNewChild();
        WLIB_SeedRandom(0, seed);
        const int before = WLIB_GetRandomCount();
        const bool result = r.Check({11, 12}, r.ruler->GetId());
        EXPECT_EQ(result, roll) << "seed " << seed;
        EXPECT_GT(WLIB_GetRandomCount() - before, 0);
        (roll ? sawTrue : sawFalse) = true;
    }
    EXPECT_TRUE(sawTrue && sawFalse);
    EventRealm single;
    const int before = WLIB_GetRandomCount();
    EXPECT_FALSE(single.Check({11}, single.ruler->GetId()));
    EXPECT_EQ(WLIB_GetRandomCount() - before, 0);
}

// ---------------------------------------------------------------------------------------------------
// The monthly draw

// A trigger with limit 3 is counted and evaluated in three months only, whether or not it fired; one
// without a limit every month.
TEST(MonthlyDraw, ATriggerWithLimit3IsEvaluatedInThreeMonthsOnly)
{
    EventRealm r;
    r.AddEvent(1, CWrldEvent::SUBJECT_CITY, {}, 0.0, 3);
    r.AddEvent(2, CWrldEvent::SUBJECT_CITY, {}, 0.0, -1);
    WLIB_SeedRandom(0, 5);
    for (int month = 0; month < 5; ++month)
    {
        const int before = WLIB_GetRandomCount();
        r.events.ProcessPersonEvents();
        // Two cities: one draw each for every trigger evaluated.
        EXPECT_EQ(WLIB_GetRandomCount() - before, month < 3 ? 4 : 2) << "month " << month;
    }
    EXPECT_EQ(r.Trigger(0)->m_nUseCount, 3);
    EXPECT_EQ(r.Trigger(1)->m_nUseCount, 5);
}

struct SChanceCase
{
    int32_t kind;
    double chance;
    int draw;
    bool fires;
};

class ChanceRounding : public testing::TestWithParam<SChanceCase>
{
};

// Person events round chance x 100000 (halves up) and fire when it is at least the draw; cities and
// armies compare the plain product: greater than the draw.
TEST_P(ChanceRounding, PersonsRoundHalvesUpCitiesCompareThePlainProduct)
{
    const SChanceCase& c = GetParam();
    EventRealm r(false); // one city, one person
    r.AddEvent(7, c.kind, {}, c.chance);
    ASSERT_NE(SeedForDraw(1, 100000, c.draw), 0u);
    r.front.answer = 0;
    r.events.ProcessPersonEvents();
    EXPECT_EQ(r.events.GetDrawnEventCount(), c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChanceRounding,
    testing::Values(SChanceCase{CWrldEvent::SUBJECT_PERSON, 0.000005, 1, true},
                    SChanceCase{CWrldEvent::SUBJECT_PERSON, 0.000005, 4, false},
                    SChanceCase{CWrldEvent::SUBJECT_PERSON, 0.000004, 1, false},
                    SChanceCase{CWrldEvent::SUBJECT_PERSON, 0.00001, 1, true},
                    SChanceCase{CWrldEvent::SUBJECT_CITY, 0.00001, 1, false},
                    SChanceCase{CWrldEvent::SUBJECT_CITY, 0.000015, 1, true},
                    SChanceCase{CWrldEvent::SUBJECT_CITY, 1.0, 99000, true},
                    SChanceCase{CWrldEvent::SUBJECT_PERSON, 1.0, 99000, true}));

// ---------------------------------------------------------------------------------------------------
// Showing events and their actions

// A chosen option runs its actions: option 1 raises the subject's honour by the amount, option 2
// lowers his ambition; the event is shown with as many labels as it has options.
TEST(EventActions, AChosenOptionRunsItsActions)
{
    for (int32_t answer : {1, 2})
    {
        EventRealm r;
        CWrldEvent* e = r.AddEvent(4, CWrldEvent::SUBJECT_PERSON, {9}, 1.0, -1, 7.0);
        e->m_nChoiceCount = 2;
        e->m_bMainDialog = 1;
        e->m_anDialogKinds[CWrldEvent::DIALOG_MAIN] = SEventDialog::KIND_OPTIONS;
        e->m_anOptionActionIds[0] = {5, -1, -1};
        e->m_anOptionActionIds[1] = {3, -1, -1};
        r.ruler->m_nHonour = 80;
        r.ruler->m_nAmbition = 40;
        r.foreignRuler->m_nHonour = 10;
        r.front.answer = answer;
        WLIB_SeedRandom(0, 3);
        r.events.ProcessPersonEvents();
        ASSERT_EQ(r.front.dialogs.size(), 1u);
        EXPECT_EQ(r.front.dialogs[0].nKind, SEventDialog::KIND_OPTIONS);
        EXPECT_EQ(r.front.dialogs[0].options.size(), 2u);
        EXPECT_EQ(r.ruler->m_nHonour, answer == 1 ? 87 : 80);
        EXPECT_EQ(r.ruler->m_nAmbition, answer == 2 ? 47 : 40);
        EXPECT_EQ(r.events.GetCurrentEventData(), nullptr) << "the event is done";
    }
}

// A foreign event is run but not shown (its actions still act); the immediate actions run before.
TEST(EventActions, AForeignEventRunsItsActionsWithoutADialog)
{
    EventRealm r;
    CWrldEvent* e = r.AddEvent(5, CWrldEvent::SUBJECT_CITY, {}, 1.0, -1, 300.0);
    e->m_anMandatoryActionIds = {6, -1, -1};
    e->m_strMandatoryMessage.Assign("gold");
    e->m_anDialogKinds[CWrldEvent::DIALOG_MANDATORY] = SEventDialog::KIND_NOTICE;
    WLIB_SeedRandom(0, 3);
    r.events.ProcessPersonEvents();
    EXPECT_EQ(r.capital->GetResources().m_nTreasury, 300);
    EXPECT_EQ(r.foreignCapital->GetResources().m_nTreasury, 300);
    ASSERT_EQ(r.front.dialogs.size(), 1u) << "only the player's city shows it";
    EXPECT_EQ(r.front.dialogs[0].nKind, SEventDialog::KIND_NOTICE);
    EXPECT_TRUE(r.front.dialogs[0].strMessage.empty()) << "no text for the event: the empty text";
}

// A front that answers later keeps the event current until the dialog closes; the next follows then.
TEST(EventActions, AnEventWaitsForThePlayersAnswer)
{
    EventRealm r;
    CWrldEvent* e = r.AddEvent(4, CWrldEvent::SUBJECT_CITY, {}, 1.0, -1, 5.0);
    e->m_nChoiceCount = 1;
    e->m_bMainDialog = 1;
    e->m_anDialogKinds[CWrldEvent::DIALOG_MAIN] = SEventDialog::KIND_OPTIONS;
    e->m_anOptionActionIds[0] = {6, -1, -1};
    // Both cities are the player's to see.
    r.foreignCapital->SetOwnerNation(r.player);
    r.front.answer = ICampaignEventFront::ANSWER_LATER;
    WLIB_SeedRandom(0, 3);
    r.events.ProcessPersonEvents();
    ASSERT_EQ(r.front.dialogs.size(), 1u);
    EXPECT_EQ(r.events.GetWaitingEventCount(), 1u);
    ASSERT_NE(r.events.GetCurrentEventData(), nullptr);
    r.events.CloseEventDialog(1);
    EXPECT_EQ(r.capital->GetResources().m_nTreasury, 5);
    EXPECT_EQ(r.front.dialogs.size(), 2u) << "the next event is shown";
    r.events.CloseEventDialog(0);
    EXPECT_EQ(r.foreignCapital->GetResources().m_nTreasury, 0) << "closed without a choice";
    EXPECT_EQ(r.events.GetCurrentEventData(), nullptr);
}

// Action 10 makes the child the event's person.
TEST(EventActions, Action10MakesTheChildTheEventsPerson)
{
    EventRealm r;
    CPerson* spouse = r.w.AddPerson(r.capital, PERSON_JOB_DEPENDANT, 30, false);
    World::Marry(r.ruler, spouse);
    auto data = std::make_unique<CEventData>();
    data->m_nSubjectId = r.ruler->GetId();
    data->m_nSubjectKind = CWrldEvent::SUBJECT_PERSON;
    data->m_nEventId = 8;
    CWrldEvent* e = r.AddEvent(8, CWrldEvent::SUBJECT_PERSON, {}, 0.0);
    e->m_anMandatoryActionIds = {10, -1, -1};
    r.front.answer = 0;
    r.events.QueueEventData(std::move(data));
    const int nBefore = r.w.c->GetPersons().GetCount();
    // The event is foreign to nobody: the ruler is the player's; without texts nothing is shown, so
    // the current event is already gone. Run the action on a current event instead.
    ASSERT_TRUE(r.events.GetWaitingEventCount() == 1);
    r.events.TriggerNextEvent();
    ASSERT_EQ(r.w.c->GetPersons().GetCount(), nBefore + 1);
    CPerson* child = r.w.c->GetPersons().GetAt(r.w.c->GetPersons().GetCount());
    EXPECT_TRUE(child->IsChildOf(r.ruler->GetId()));
    // The event's person is the child, and the person notice names him.
    auto again = std::make_unique<CEventData>();
    again->m_nSubjectId = r.ruler->GetId();
    again->m_nSubjectKind = CWrldEvent::SUBJECT_PERSON;
    again->m_nEventId = 8;
    e->m_strMandatoryMessage.Assign("born");
    e->m_anDialogKinds[CWrldEvent::DIALOG_MANDATORY] = SEventDialog::KIND_PERSON_NOTICE;
    r.events.QueueEventData(std::move(again));
    r.events.TriggerNextEvent();
    ASSERT_EQ(r.front.dialogs.size(), 1u);
    EXPECT_EQ(r.front.dialogs[0].nKind, SEventDialog::KIND_PERSON_NOTICE);
    EXPECT_EQ(r.front.dialogs[0].nPersonId, r.w.c->GetPersons().GetAt(r.w.c->GetPersons().GetCount())->GetId());
}

// Autoplay shows nothing; a kind above 3 is refused.
TEST(EventActions, AutoplayAndUnknownKindsQueueNothing)
{
    EventRealm r;
    EXPECT_EQ(r.events.QueueEventDialog(4, "", u"x", {}, -1), -2);
    EXPECT_EQ(r.events.QueueEventDialog(SEventDialog::KIND_MARRIAGE_OFFER, "", u"x", {}, 999), -2);
    r.events.SetAutoPlay(true);
    EXPECT_EQ(r.events.QueueEventDialog(SEventDialog::KIND_NOTICE, "", u"x", {}, -1), -2);
    EXPECT_TRUE(r.front.dialogs.empty());
}

// ---------------------------------------------------------------------------------------------------
// Death notices

struct SCauseCase
{
    int32_t cause;
    const char* key;
};

class DeathCauses : public testing::TestWithParam<SCauseCase>
{
};

TEST_P(DeathCauses, NameTheirTextKey)
{
    EXPECT_STREQ(CCampaignEvents::GetDeathCauseKey(GetParam().cause), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Table, DeathCauses,
                         testing::Values(SCauseCase{2, "LOCALTEXT_WRLD_DEATH_DLG_ASSASSIN"},
                                         SCauseCase{3, "LOCALTEXT_WRLD_DEATH_DLG_PROTECTING_ASSASSINEE"},
                                         SCauseCase{4, "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_ASSASSIN"},
                                         SCauseCase{5, "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_NEG"},
                                         SCauseCase{6, "LOCALTEXT_WRLD_DEATH_DLG_PERFORMING_STEAL"},
                                         SCauseCase{7, "LOCALTEXT_WRLD_DEATH_DLG_DIED_NATURAL"},
                                         SCauseCase{8, "LOCALTEXT_WRLD_DEATH_DLG_EX_RULER"},
                                         SCauseCase{9, "LOCALTEXT_WRLD_DEATH_DLG_BATTLE"},
                                         SCauseCase{10, "LOCALTEXT_WRLD_DEATH_DLG_CAPTURED"},
                                         SCauseCase{11, "LOCALTEXT_WRLD_DEATH_DLG_NATION_TAKEN_OVER"},
                                         SCauseCase{0, "LOCALTEXT_WRLD_DEATH_DLG_UNKNOWN"},
                                         SCauseCase{1, "LOCALTEXT_WRLD_DEATH_DLG_UNKNOWN"},
                                         SCauseCase{12, "LOCALTEXT_WRLD_DEATH_DLG_UNKNOWN"}));

// The player's ruler's death queues none; his spouse's one, with the spouse line, at her city; a
// foreign ruler's one in the popup queue only when his colour is not 10; a silent removal none.
TEST(DeathNotices, AreRoutedByNationAndPost)
{
    EventRealm r;
    CPerson* spouse = r.w.AddPerson(r.capital, PERSON_JOB_DEPENDANT, 30, false);
    spouse->SetNationId(1);
    World::Marry(r.ruler, spouse);
    r.ruler->SetNationId(1);
    r.foreignRuler->SetNationId(2);

    r.events.OnPersonDied(r.ruler, 7);
    EXPECT_TRUE(r.front.deaths.empty()) << "the succession's";
    r.events.OnPersonDied(spouse, 0);
    EXPECT_TRUE(r.front.deaths.empty()) << "a silent removal";
    r.events.OnPersonDied(spouse, 9);
    ASSERT_EQ(r.front.deaths.size(), 1u);
    EXPECT_TRUE(r.front.deaths[0].bOwnNation);
    EXPECT_EQ(r.front.deaths[0].nCityId, r.capital->GetId());
    EXPECT_STREQ(r.front.deaths[0].pszRelationKey, "LOCALTEXT_WRLD_DEATH_DLG_SPOUSERULER");
    EXPECT_STREQ(r.front.deaths[0].pszCauseKey, "LOCALTEXT_WRLD_DEATH_DLG_BATTLE");

    r.other->m_nColour = 10;
    r.events.OnPersonDied(r.foreignRuler, 7);
    EXPECT_EQ(r.front.deaths.size(), 1u) << "colour 10: none";
    r.other->m_nColour = 3;
    r.events.OnPersonDied(r.foreignRuler, 7);
    ASSERT_EQ(r.front.deaths.size(), 2u);
    EXPECT_FALSE(r.front.deaths[1].bOwnNation);
    EXPECT_EQ(r.front.deaths[1].pszRelationKey, nullptr);

    // A foreign officer's death is not told.
    CPerson* officer = r.w.AddPerson(r.foreignCapital, PERSON_JOB_OFFICER, 30);
    officer->SetNationId(2);
    r.events.OnPersonDied(officer, 9);
    EXPECT_EQ(r.front.deaths.size(), 2u);
}

// ---------------------------------------------------------------------------------------------------
// Foreign armies

struct SReactionCase
{
    const char* name;
    int32_t friendliness;
    bool atWar;
    bool militaryTreaty;
    bool expectWar;
    int32_t expectFriendliness;
};

class ForeignArmies : public testing::TestWithParam<SReactionCase>
{
};

// Two armies of the player's nation stand on the other nation's land (every cell of a 6 x 3 grid belongs
// to its capital): it reacts once.
TEST_P(ForeignArmies, TheNationReactsOncePerCall)
{
    const SReactionCase& c = GetParam();
    EventRealm r;
    CPathMapInformation& land = r.w.c->GetLandPathMap();
    land.Init(6 * 15, 3 * 15, 15, 15, 2, true, 16, "");
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 3; ++y)
            land.SetCell(CPt2i(x, y), 2);
    CWrldInfluenceMap& map = r.w.c->GetInfluenceMap();
    map.Init(land, r.w.c->GetNations(), r.w.c->GetCastles());
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 3; ++y)
        {
            map.SetMoveCost(1, CPt2i(x, y), 100);
            map.SetMoveCost(2, CPt2i(x, y), 1);
        }
    map.Update();
    for (int i = 0; i < 2; ++i)
    {
        CWorldArmy* a = r.w.c->NewWorldArmy();
        a->SetHomeCity(r.capital);
        a->m_pPathMap = &land;
        a->SetPosition(land.CellToWorld(CPt2i(2 + i, 1)));
    }
    r.other->m_Friendliness.Set(1, c.friendliness);
    if (c.atWar)
    {
        r.other->GetWars().Insert(1);
        r.player->GetWars().Insert(2);
    }
    if (c.militaryTreaty)
    {
        r.other->GetMilitaryTreaties().Insert(1);
        r.player->GetMilitaryTreaties().Insert(2);
    }
    r.events.ReactToForeignArmies(*r.player);
    EXPECT_EQ(r.other->IsAtWarWith(r.player), c.atWar || c.expectWar) << c.name;
    if (!c.expectWar)
    {
        EXPECT_EQ(r.other->GetFriendliness(r.player), c.expectFriendliness) << c.name;
    }
    const bool bNotice = c.expectWar || (!c.atWar && !c.militaryTreaty);
    ASSERT_EQ(r.front.armies.size(), bNotice ? 1u : 0u) << c.name;
    if (bNotice)
    {
        EXPECT_EQ(r.front.armies[0].bWar, c.expectWar);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignArmies,
                         testing::Values(SReactionCase{"below 20: war", 19, false, false, true, 0},
                                         SReactionCase{"20: friendliness -10", 20, false, false, false, 10},
                                         SReactionCase{"at war: nothing", 5, true, false, false, 5},
                                         SReactionCase{"a military partner at 20 loses nothing", 20, false, true,
                                                       false, 20}));

// ---------------------------------------------------------------------------------------------------
// Royal heirs and visitors: new persons take their names from the sample tree's name lists.

class CampaignLife : public testdata::InSampleTree
{
};

struct SHeirCase
{
    int32_t rulerAge;
    int thresholdDraw; // -2..0: the threshold 29..31
    bool heir;
};

// The threshold draw of 29 with a ruler of 29 may give an heir (on the 30 % draw); a ruler of 14 never
// gets one; without a spouse one is made first, married before the child was born.
TEST_F(CampaignLife, RoyalHeirByAgeAndThreshold)
{
    for (const SHeirCase& c : {SHeirCase{29, -2, true}, SHeirCase{29, -1, false}, SHeirCase{14, -2, false},
                               SHeirCase{40, 0, true}})
    {
        EventRealm r;
        r.ruler->m_nBirthYear = r.w.Year() - c.rulerAge;
        r.ruler->SetNationId(1);
        // Seeds whose first draw is the threshold and whose second (1..100) is at most 30.
        bool seeded = false;
        for (uint32_t seed = 1; seed < 200000 && !seeded; ++seed)
        {
            WLIB_SeedRandom(0, seed);
            if (WLIB_RandomInt(-2, 0, 0, __FILE__, __LINE__) != c.thresholdDraw)
                continue;
            if (WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) <= 30)
            {
                WLIB_SeedRandom(0, seed);
                seeded = true;
            }
        }
        ASSERT_TRUE(seeded);
        const int nBefore = r.w.c->GetPersons().GetCount();
        r.events.ProvideRoyalHeir(*r.player);
        CPerson* spouse = r.w.c->GetPersons().FindById(r.ruler->m_nSpouseId);
        if (!c.heir)
        {
            EXPECT_EQ(r.w.c->GetPersons().GetCount(), nBefore) << "age " << c.rulerAge;
            continue;
        }
        ASSERT_NE(spouse, nullptr) << "age " << c.rulerAge;
        EXPECT_EQ(spouse->GetJob(), PERSON_JOB_DEPENDANT);
        EXPECT_EQ(spouse->m_nSpouseId, r.ruler->GetId());
        EXPECT_EQ(r.w.c->GetPersons().GetCount(), nBefore + 2);
        CPerson* child = r.w.c->GetPersons().GetAt(r.w.c->GetPersons().GetCount());
        EXPECT_TRUE(child->IsChildOf(r.ruler->GetId()));
        EXPECT_LT(spouse->m_MarriageDate.GetYear(), child->m_nBirthYear + 1);
    }
}

// With children, each child's popularity grows by 2-4 % of the ruler's, capped at 90 % of it; a child
// already above the cap is lowered to it.
TEST_F(CampaignLife, AChildsPopularityIsCappedAt90PercentOfTheRulers)
{
    EventRealm r;
    CPerson* spouse = r.w.AddPerson(r.capital, PERSON_JOB_DEPENDANT, 38, false);
    World::Marry(r.ruler, spouse);
    r.ruler->SetNationId(1);
    spouse->SetNationId(1);
    r.ruler->m_nPopularity = 1000;
    CPerson* low = r.ruler->CreateChild(10);
    CPerson* high = r.ruler->CreateChild(12);
    ASSERT_TRUE(low && high);
    low->m_nPopularity = 100;
    high->m_nPopularity = 950;
    WLIB_SeedRandom(0, 9);
    r.events.ProvideRoyalHeir(*r.player);
    EXPECT_GE(low->m_nPopularity, 120);
    EXPECT_LE(low->m_nPopularity, 140);
    EXPECT_EQ(high->m_nPopularity, 900);
}

// A city with ten visitors gets no new one (and makes no draw for it); with nine, one may come.
TEST_F(CampaignLife, ACityWithTenVisitorsGetsNoNewOne)
{
    for (int n : {10, 9})
    {
        EventRealm r;
        r.ruler->SetNationId(1);
        for (int i = 0; i < n; ++i)
        {
            CPerson* v = r.w.AddPerson(r.foreignCapital, PERSON_JOB_NONE, 30);
            v->SetNationId(2);
            v->m_nPhilosophyFlag = 1;
        }
        ASSERT_NE(SeedForDraw(1, 100, 5), 0u);
        const int nBefore = r.w.c->GetPersons().GetCount();
        r.events.ProcessCityVisitors(*r.capital); // the player's capital has no visitor yet: one comes
        const int nAfterCapital = r.w.c->GetPersons().GetCount();
        EXPECT_EQ(nAfterCapital, nBefore + 1);
        ASSERT_NE(SeedForDraw(1, 100, 5), 0u);
        r.events.ProcessCityVisitors(*r.foreignCapital);
        EXPECT_EQ(r.w.c->GetPersons().GetCount(), nAfterCapital + (n == 10 ? 0 : 1)) << n << " visitors";
    }
}
} // namespace

namespace
{
// A marriage offer to the player's unmarried ruler (condition 4, action 7, dialog kind 2) answered yes
// makes the two spouses, married on the current date; answered no, the partner leaves the campaign.
TEST_F(CampaignLife, AMarriageOfferAnsweredYesMakesTheTwoSpouses)
{
    for (int32_t answer : {1, 0})
    {
        bool seen = false;
        for (uint32_t seed = 1; seed < 60 && !seen; ++seed)
        {
            EventRealm r(false);
            r.ruler->SetNationId(1);
            CWrldEvent* e = r.AddEvent(14, CWrldEvent::SUBJECT_PERSON, {4}, 1.0);
            e->m_anMandatoryActionIds = {7, -1, -1};
            e->m_nChoiceCount = 2;
            e->m_bMainDialog = 1;
            e->m_anDialogKinds[CWrldEvent::DIALOG_MAIN] = SEventDialog::KIND_MARRIAGE_OFFER;
            r.front.answer = answer;
            const int nBefore = r.w.c->GetPersons().GetCount();
            WLIB_SeedRandom(0, seed);
            r.events.ProcessPersonEvents();
            ASSERT_EQ(r.front.dialogs.size(), 1u);
            ASSERT_EQ(r.front.dialogs[0].nKind, SEventDialog::KIND_MARRIAGE_OFFER);
            CPerson* partner = r.w.c->GetPersons().FindById(r.front.dialogs[0].nPersonId);
            if (answer == 0)
            {
                EXPECT_EQ(partner, nullptr) << "the partner declined leaves";
                EXPECT_EQ(r.w.c->GetPersons().GetCount(), nBefore);
                seen = true;
                continue;
            }
            ASSERT_NE(partner, nullptr);
            if (partner->GetJob() != PERSON_JOB_DEPENDANT)
                continue; // a secret assassin or corrupter: another seed
            EXPECT_EQ(r.ruler->m_nSpouseId, partner->GetId());
            EXPECT_EQ(partner->m_nSpouseId, r.ruler->GetId());
            EXPECT_EQ(r.ruler->m_MarriageDate, r.w.c->GetDate());
            EXPECT_EQ(partner->m_MarriageDate, r.w.c->GetDate());
            EXPECT_NE(partner->IsMale(), r.ruler->IsMale());
            seen = true;
        }
        EXPECT_TRUE(seen) << "answer " << answer;
    }
}
} // namespace
