// The palace's person actions and its reactions to closing children on sample campaign 0, answers
// scripted: an appointment's question at the front of the queue, OK repeating it with the stored values
// and Cancel changing nothing; two questions one after the other; a refusal founding a rebel nation and
// closing the palace when its notice is read; the done notice and the displaced holder; unknown tags and
// tag 0 doing nothing. Every action runs inside a random set of its own, so a draw from the default set
// fails the test.
#include "PalaceFixture.h"

#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/CourtServices.h"
#include "campaign/PostAppointments.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "city/ConfirmWithPersonInfo.h"
#include "city/PhilosophySel.h"
#include "engine/DDRenderObject.h"
#include "engine/DDSprite.h"
#include "palace/PalacePersonActions.h"
#include "palace/PalaceReactions.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgTreaties.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "ui/DlgAmountSel.h"
#include "ui/NoticeSites.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class CRebelCountingWorld : public CPalaceTestWorld
{
public:
    using CPalaceTestWorld::CPalaceTestWorld;
    bool FoundRebelNation(CPerson& leader) override
    {
        m_Rebels.push_back(&leader);
        return true;
    }
    std::vector<CPerson*> m_Rebels;
};

// An option list as the player closed it: its tag, OK or Cancel, and the option chosen (1 = first).
class CAnsweredOptions : public CDDDlgMessageWithOptions
{
public:
    CAnsweredOptions(int tag, bool ok, int option, int32_t userValue = -1) : CDDDlgMessageWithOptions(CPt2i(0, 0))
    {
        SetTag(tag);
        m_bConfirmed = ok;
        m_nChosenOption = option;
        m_anUserValue[0] = userValue;
    }
};

class PalaceActsTest : public PalaceTest
{
protected:
    void SetUp() override
    {
        PalaceTest::SetUp();
        m_pWorld = std::make_unique<CRebelCountingWorld>(m_pCampaign.get());
        m_pNation = m_Nations[0];
        // Everyone of the player's nation loyal: only the questions (which do not ask loyalty) show.
        for (CPerson* p : m_pCampaign->GetPersons())
            if (p && p->GetNation() == m_pNation)
            {
                p->m_nLoyalty = 100;
                p->m_nHonour = 100; // above 90: loyal whatever the loyalty
            }
    }
    CRebelCountingWorld& World() { return static_cast<CRebelCountingWorld&>(*m_pWorld); }

    // Living officers of the city, in no army.
    static std::vector<CPerson*> Officers(CCastle& city)
    {
        std::vector<CPerson*> out;
        for (CPerson* p : city.GetGeneralList())
            if (p && p->GetJob() == PERSON_JOB_OFFICER && p->m_nWorldArmyId == -1 && p->IsAlive() && p->m_nStatus == 0)
                out.push_back(p);
        return out;
    }

    // The first officer of any city of the player's nation, other than those given.
    CPerson* AnOfficer(const std::vector<CPerson*>& besides = {})
    {
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city->GetOwnerNation() == m_pNation)
                for (CPerson* p : Officers(*city))
                    if (std::find(besides.begin(), besides.end(), p) == besides.end())
                        return p;
        return nullptr;
    }

    // The model's appointment (the set-up of a post), inside the set.
    bool Give(int32_t move, CPerson* person, CCastle* city = nullptr, int32_t job = 0)
    {
        CRandomScope scope(m_Streams);
        SPostAppointment a{move, city, person, job, person->GetJob(), person->GetBaseCity()};
        return CAMPAIGN_AppointToPost(*m_pNation, a).nResult == POST_RESULT_DONE;
    }

    // The palace's next queued dialog, taken as its child would be, then answered and closed.
    std::unique_ptr<CDDDialog> Next(CPalace& palace)
    {
        Frame(palace);
        return std::unique_ptr<CDDDialog>(palace.SetChild(nullptr));
    }
    void Answer(CPalace& palace, CDDDialog& dialog, bool ok)
    {
        if (auto* q = dynamic_cast<CDDDlgConfirm*>(&dialog))
            q->m_bConfirmed = ok;
        CRandomScope scope(m_Streams);
        palace.HandleDialogClosing(&dialog);
    }

    CRandomStreams m_Streams;
    CNation* m_pNation = nullptr;
};

TEST_F(PalaceActsTest, TheTextsFollowObjectionDemotionAndCitySize)
{
    const struct
    {
        bool governor, objects, demotion, larger;
        int32_t job;
        int text;
    } cases[] = {
        {true, true, true, true, PERSON_JOB_GOVERNOR, 21146},   {true, true, false, true, PERSON_JOB_GOVERNOR, 21144},
        {true, true, true, false, PERSON_JOB_GOVERNOR, 21145},  {true, true, false, false, PERSON_JOB_GOVERNOR, 21146},
        {false, true, true, true, PERSON_JOB_GOVERNOR, 21154},  {false, true, false, true, PERSON_JOB_GOVERNOR, 21152},
        {false, true, true, false, PERSON_JOB_GOVERNOR, 21153}, {false, true, false, false, PERSON_JOB_GOVERNOR, 21154},
        {true, false, true, false, PERSON_JOB_GOVERNOR, 20960}, {false, false, true, false, PERSON_JOB_PRIME_MINISTER, 21035},
        {false, false, true, false, PERSON_JOB_ECONOMY_MINISTER, 21149},
        {false, false, true, false, PERSON_JOB_MILITARY_MINISTER, 21148},
        {false, false, true, false, PERSON_JOB_CULTURE_MINISTER, 21150},
        {false, false, true, false, PERSON_JOB_BODYGUARD, 21151},
        // No post: the model never reports such a demotion; the governor's text.
        {false, false, true, false, PERSON_JOB_OFFICER, 20960},
    };
    for (const auto& c : cases)
    {
        SPostConcern k;
        k.bObjects = c.objects;
        k.bDemotion = c.demotion;
        k.bLargerCity = c.larger;
        EXPECT_EQ(PALACE_AppointmentQuestionText(c.governor, k, c.job), c.text)
            << c.governor << c.objects << c.demotion << c.larger << " job " << c.job;
    }
    const struct
    {
        int32_t post;
        int text;
    } refusals[] = {{PERSON_JOB_GOVERNOR, 20941},          {PERSON_JOB_PRIME_MINISTER, 21033},
                    {PERSON_JOB_ECONOMY_MINISTER, 21156},  {PERSON_JOB_MILITARY_MINISTER, 21155},
                    {PERSON_JOB_CULTURE_MINISTER, 21157},  {PERSON_JOB_BODYGUARD, 21158}};
    for (const auto& r : refusals)
    {
        EXPECT_EQ(PALACE_RefusalNoticeText(r.post), r.text);
        EXPECT_TRUE(PALACE_IsRefusalNotice(r.text));
    }
    EXPECT_FALSE(PALACE_IsRefusalNotice(21159));
}

TEST_F(PalaceActsTest, TheCurrentHolderAppointedAgainDoesNothingAndADoneAppointmentIsReported)
{
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(palace, nullptr);
    CPerson* a = AnOfficer();
    ASSERT_NE(a, nullptr);
    CCastle* base = a->GetBaseCity();
    {
        CRandomScope scope(m_Streams);
        // The bodyguard's done notice shows on every page; a second appointment of him does nothing.
        EXPECT_EQ(palace->AppointBodyguard(a, true, true, a->GetJob(), base) & NATION_APPOINT_DONE, NATION_APPOINT_DONE);
        EXPECT_EQ(palace->AppointBodyguard(a, true, true, a->GetJob(), base), 0);
    }
    EXPECT_EQ(m_pNation->GetBodyguard(), a);
    ASSERT_EQ(palace->GetQueue().GetCount(), 1);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceActionTags::MINISTER_DONE);
    // A minister's done notice only on the personnel and city control pages (the palace opens on the
    // information page).
    CPerson* b = AnOfficer({a});
    ASSERT_NE(b, nullptr);
    {
        CRandomScope scope(m_Streams);
        EXPECT_NE(palace->AppointMinister(b, PERSON_JOB_MILITARY_MINISTER, true, true, b->GetJob(), b->GetBaseCity()), 0);
    }
    EXPECT_EQ(m_pNation->GetMilitaryMinister(), b);
    EXPECT_EQ(palace->GetQueue().GetCount(), 1);
}

TEST_F(PalaceActsTest, AResentedMoveAsksFirstOkRepeatsItAndCancelChangesNothing)
{
    // The prime minister displaced by an officer would become an officer: he resents it. The question
    // shows him, stores the appointee and his old place, and waits at the front of the queue.
    CPerson* pm = AnOfficer();
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(Give(POST_MOVE_PRIME_MINISTER, pm));
    CPerson* a = AnOfficer({pm});
    ASSERT_NE(a, nullptr);
    CCastle* base = a->GetBaseCity();
    const int32_t job = a->GetJob();
    const std::vector<uint8_t> before = CampaignBytes();

    std::unique_ptr<CPalace> palace = Palace(); // one for both answers: a cancelled question leaves it as it was
    for (bool ok : {false, true})
    {
        palace->ClearQueue();
        palace->QueueTextNotice(20943); // a notice already waiting: the question goes before it
        {
            CRandomScope scope(m_Streams);
            EXPECT_EQ(palace->AppointPrimeMinister(a, true, job, base), 0);
        }
        EXPECT_EQ(m_pNation->GetPrimeMinister(), pm);
        std::unique_ptr<CDDDialog> q = Next(*palace);
        ASSERT_NE(q, nullptr);
        auto* info = dynamic_cast<CDDDlgConfirmWithPersonInfo*>(q.get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetPerson(), pm);
        EXPECT_EQ(q->GetTag(), PalaceActionTags::PRIME_MINISTER_QUESTION);
        EXPECT_EQ(q->m_anUserValue[0], a->GetId());
        EXPECT_EQ(q->m_anUserValue[1], job);
        EXPECT_EQ(q->m_anUserValue[2], base->GetId());
        Answer(*palace, *q, ok);
        if (!ok)
        {
            EXPECT_EQ(CampaignBytes(), before) << "Cancel changes nothing";
            continue;
        }
        EXPECT_EQ(m_pNation->GetPrimeMinister(), a);
        EXPECT_EQ(pm->GetJob(), PERSON_JOB_OFFICER);
        EXPECT_EQ(pm->GetBaseCityId(), base->GetId()) << "the old one takes the officer's place in his city";
    }
}

TEST_F(PalaceActsTest, TwoResentingMinistersAreAskedOneAfterTheOtherAndSwapOnTheSecondOk)
{
    CPerson* e = AnOfficer();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(Give(POST_MOVE_MINISTER, e, nullptr, PERSON_JOB_ECONOMY_MINISTER));
    CPerson* c = AnOfficer({e});
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(Give(POST_MOVE_MINISTER, c, nullptr, PERSON_JOB_CULTURE_MINISTER));
    const std::vector<uint8_t> before = CampaignBytes();

    std::unique_ptr<CPalace> palace = Palace(); // one for every round: a cancelled one leaves it as it was
    for (int cancelAt : {0, 1, 2}) // 2: both confirmed
    {
        {
            CRandomScope scope(m_Streams);
            palace->AppointMinister(e, PERSON_JOB_CULTURE_MINISTER, true, true, e->GetJob(), e->GetBaseCity());
        }
        std::unique_ptr<CDDDialog> first = Next(*palace);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<CDDDlgConfirmWithPersonInfo&>(*first).GetPerson(), e);
        EXPECT_EQ(first->GetTag(), PalaceActionTags::MINISTER_QUESTION);
        EXPECT_EQ(static_cast<CDDDlgConfirmWithPersonInfo&>(*first).m_nExtraFlag2, 1) << "the holder still to ask";
        EXPECT_TRUE(palace->GetQueue().IsEmpty()) << "the second question only after the first is confirmed";
        Answer(*palace, *first, cancelAt != 0);
        if (cancelAt == 0)
        {
            EXPECT_TRUE(palace->GetQueue().IsEmpty());
            EXPECT_EQ(CampaignBytes(), before);
            continue;
        }
        std::unique_ptr<CDDDialog> second = Next(*palace);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(static_cast<CDDDlgConfirmWithPersonInfo&>(*second).GetPerson(), c);
        Answer(*palace, *second, cancelAt != 1);
        if (cancelAt == 1)
        {
            EXPECT_EQ(CampaignBytes(), before);
            continue;
        }
        EXPECT_EQ(m_pNation->GetCultureMinister(), e);
        EXPECT_EQ(m_pNation->GetEconomyMinister(), c);
    }
}

TEST_F(PalaceActsTest, ARefusalFoundsARebelNationAndItsNoticeClosesThePalaceWithItsQueue)
{
    // A governor of a provincial city, disloyal and irresolute, displaced by an officer: he refuses.
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    CPerson* g = city->GetGovernor();
    if (!g)
    {
        CPerson* o = Officers(*city).empty() ? AnOfficer() : Officers(*city)[0];
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(Give(POST_MOVE_GOVERNOR, o, city));
        g = city->GetGovernor();
    }
    ASSERT_NE(g, nullptr);
    g->m_nLoyalty = 0;
    g->m_nHonour = 0;
    g->m_nResolve = 0;
    CPerson* a = AnOfficer({g});
    ASSERT_NE(a, nullptr);

    std::unique_ptr<CPalace> palace = Palace();
    palace->QueueTextNotice(21688); // waiting: deleted unopened when the palace closes
    {
        CRandomScope scope(m_Streams);
        EXPECT_EQ(palace->AppointGovernor(city, a, false, false, a->GetJob(), a->GetBaseCity()), 2);
    }
    ASSERT_EQ(World().m_Rebels.size(), 1u);
    EXPECT_EQ(World().m_Rebels[0], g);
    EXPECT_EQ(city->GetGovernor(), g);
    std::unique_ptr<CDDDialog> notice = Next(*palace);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTag(), 20941);
    Answer(*palace, *notice, true);
    EXPECT_TRUE(palace->IsCloseRequested());
    EXPECT_TRUE(palace->GetQueue().IsEmpty());
    // Nothing more reaches the campaign: a confirmation closing now is not acted upon.
    const std::vector<uint8_t> after = CampaignBytes();
    std::unique_ptr<CDDDlgConfirm> late(UI_NewSmallConfirm(u"x"));
    late->SetTag(PalaceActionTags::PRIME_MINISTER_QUESTION);
    late->m_anUserValue[0] = a->GetId();
    Answer(*palace, *late, true);
    EXPECT_EQ(CampaignBytes(), after);
}

TEST_F(PalaceActsTest, ATransferTheCityRefusesAndUnknownTagsDoNothing)
{
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    CPerson* a = AnOfficer();
    ASSERT_NE(a, nullptr);
    CCastle* target = a->GetBaseCity() == city ? m_Nations[0]->GetCapital() : city;
    std::unique_ptr<CPalace> palace = Palace();
    {
        CRandomScope scope(m_Streams);
        EXPECT_TRUE(palace->TransferPerson(target, a, nullptr, true, false, false, true));
        EXPECT_FALSE(palace->TransferPerson(target, a, nullptr, true, false, false, true)) << "present already";
        // Into the selected army with none selected: nothing, logged.
        palace->m_nSelectedWorldArmyId = -1;
        EXPECT_FALSE(palace->TransferPerson(target, a, nullptr, false, true, false, false));
    }
    EXPECT_EQ(a->GetBaseCityId(), target->GetId());
    ASSERT_EQ(palace->GetQueue().GetCount(), 1);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceActionTags::TRANSFERRED);

    const std::vector<uint8_t> before = CampaignBytes();
    for (int tag : {0, 12345, PalaceActionTags::GOVERNOR_QUESTION})
    {
        // A confirmation whose stored values name nobody: nothing happens.
        std::unique_ptr<CDDDlgConfirm> q(UI_NewSmallConfirm(u"x"));
        q->SetTag(tag);
        Answer(*palace, *q, true);
    }
    EXPECT_EQ(CampaignBytes(), before);
    EXPECT_FALSE(palace->IsCloseRequested());
}

TEST_F(PalaceActsTest, AmountsGiveGoldSetTheTaxRateAndTheCollectorIsCaughtByTheDraw)
{
    CCastle* city = ProvincialCity();
    CCastle* capital = m_Nations[0]->GetCapital();
    ASSERT_NE(city, nullptr);
    std::unique_ptr<CPalace> palace = Palace();
    const auto amount = [&](int tag, int value, int32_t person = -1) {
        CDDDlgAmountSel sel(0, 100000, 0, u"", CDDDlgAmountSel::GOLD_BACKGROUND, false);
        sel.SetTag(tag);
        sel.m_nAmount = value;
        sel.m_bConfirmed = true;
        sel.m_anUserValue[0] = city->GetId();
        sel.m_anUserValue[1] = person;
        CRandomScope scope(m_Streams);
        palace->HandleDialogClosing(&sel);
    };
    capital->GetResources().m_nTreasury = 500;
    city->GetResources().m_nTreasury = 100;
    amount(PalaceReactionTags::GOLD_FOR_CITY, 200);
    EXPECT_EQ(capital->GetResources().m_nTreasury, 300);
    EXPECT_EQ(city->GetResources().m_nTreasury, 300);
    amount(PalaceReactionTags::GOLD_FOR_CITY, 301);
    EXPECT_EQ(capital->GetResources().m_nTreasury, 300) << "more than the capital holds: nothing";
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceReactionTags::NOT_ENOUGH_GOLD);
    amount(PalaceReactionTags::TAX_RATE, 35);
    EXPECT_DOUBLE_EQ(city->m_dTaxRate, 0.35);

    // The risk: the whole treasury 75, a quarter of it 19 (halves up), none 0.
    EXPECT_EQ(CAMPAIGN_TaxCollectionRisk(400, 400), 75);
    EXPECT_EQ(CAMPAIGN_TaxCollectionRisk(100, 400), 19);
    EXPECT_EQ(CAMPAIGN_TaxCollectionRisk(0, 400), 0);
    EXPECT_EQ(CAMPAIGN_TaxCollectionRisk(5, 0), 0);
}

TEST_F(PalaceActsTest, ANegotiatorLostOffendsTheTreatysOtherNationNotTheMapsSelection)
{
    CPerson* negotiator = AnOfficer();
    ASSERT_NE(negotiator, nullptr);
    negotiator->SetJob(PERSON_JOB_ROYAL_FAMILY);
    std::unique_ptr<CPalace> palace = Palace();
    palace->m_nMapNationId = m_Nations[2]->GetId(); // stale: the map's selection moved on
    const int32_t before1 = m_Nations[0]->GetFriendliness(m_Nations[1]);
    const int32_t before2 = m_Nations[0]->GetFriendliness(m_Nations[2]);
    CDDDlgTreaties treaties(m_Nations[0]->GetId(), m_Nations[1]->GetId(), negotiator->GetId());
    treaties.m_bRoyalNegotiatorLost = true;
    {
        CRandomScope scope(m_Streams);
        palace->HandleDialogClosing(&treaties);
    }
    EXPECT_LT(m_Nations[0]->GetFriendliness(m_Nations[1]), before1);
    EXPECT_EQ(m_Nations[0]->GetFriendliness(m_Nations[2]), before2);
    ASSERT_NE(palace->GetQueue().Peek(), nullptr);
    EXPECT_EQ(palace->GetQueue().Peek()->GetTag(), PalaceReactionTags::NEGOTIATOR_LOST);
}

TEST_F(PalaceActsTest, ThePostQuestionAppointsToAFreePostAndAPostAlreadyHeldShowsItsNotice)
{
    // One officer dropped on a city for each post the question offers. A free post is his afterwards;
    // a post someone else holds is left alone (the list offers only free posts); the same post chosen
    // again shows the notice and changes nothing.
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    const auto holder = [&](int option) -> CPerson* {
        switch (option)
        {
        case 1: return city->GetGovernor();
        case 3: return m_pNation->GetPrimeMinister();
        case 4: return m_pNation->GetMilitaryMinister();
        case 5: return m_pNation->GetEconomyMinister();
        case 6: return m_pNation->GetCultureMinister();
        default: return m_pNation->GetBodyguard();
        }
    };
    // The question as closed over the dragged portrait of the person.
    const auto choose = [&](CPalace& palace, CPerson& person, int option) {
        CDDSprite* dragged = palace.NewSprite2(palace.GetImageSet(0x25003), 55550 + person.GetId(), 10, 400, 3000);
        EXPECT_NE(dragged, nullptr);
        palace.m_pDraggedPersonSprite = dragged;
        palace.m_nSelectedCityId = city->GetId();
        CAnsweredOptions question(PalaceReactionTags::DROPPED_POST, true, option);
        Answer(palace, question, true);
        EXPECT_EQ(palace.m_pDraggedPersonSprite, nullptr) << "option " << option;
        EXPECT_TRUE(dragged && dragged->IsHidden()) << "option " << option;
    };
    // The nation has few officers waiting in its cities: the armies' second generals wait there too.
    for (CWorldArmy* army : m_pCampaign->GetWorldArmies())
        if (army && army->GetNationId() == m_pNation->GetId())
        {
            std::vector<CPerson*> seconds;
            for (CPerson* g : army->m_Generals)
                if (g && g != army->GetLeader())
                    seconds.push_back(g);
            for (CPerson* g : seconds)
            {
                army->RemoveGeneral(g, false);
                if (CCastle* base = g->GetBaseCity())
                    base->AddGeneral(g);
            }
        }
    std::vector<CPerson*> used;
    std::unique_ptr<CPalace> palace = Palace();
    for (int option : {1, 2, 3, 4, 5, 6, 7})
    {
        // A post held by someone else: any officer tries it. A free one: an officer not yet moved (of
        // another city for the city's officers).
        CPerson* heldBy = option == 2 ? nullptr : holder(option);
        CPerson* person = heldBy && !used.empty() ? used[0] : nullptr;
        for (CPerson* p : m_pCampaign->GetPersons())
            if (!person && p && p->GetNation() == m_pNation && p->GetJob() == PERSON_JOB_OFFICER && p->IsAlive() &&
                p->m_nStatus == 0 && p->m_nWorldArmyId == -1 && p->GetBaseCity() &&
                (p->GetBaseCity() != city || option != 2) && std::find(used.begin(), used.end(), p) == used.end())
                person = p;
        ASSERT_NE(person, nullptr) << "option " << option << ", " << used.size() << " officers moved";
        if (std::find(used.begin(), used.end(), person) == used.end())
            used.push_back(person);
        const std::vector<uint8_t> before = CampaignBytes();
        choose(*palace, *person, option);
        if (heldBy)
        {
            EXPECT_EQ(holder(option), heldBy) << "option " << option;
            EXPECT_EQ(CampaignBytes(), before) << "option " << option;
            continue;
        }
        if (option == 2)
        {
            EXPECT_EQ(person->GetBaseCityId(), city->GetId());
        }
        else
        {
            EXPECT_EQ(holder(option), person) << "option " << option;
        }
        while (!palace->GetQueue().IsEmpty())
            Next(*palace); // the done notices

        // Chosen again: he holds it already.
        const std::vector<uint8_t> after = CampaignBytes();
        choose(*palace, *person, option);
        std::unique_ptr<CDDDialog> notice = Next(*palace);
        ASSERT_NE(notice, nullptr) << "option " << option;
        EXPECT_EQ(notice->GetTag(), PalaceReactionTags::ALREADY_HOLDS_POST) << "option " << option;
        EXPECT_EQ(CampaignBytes(), after) << "option " << option;
    }

    // An option outside the list: the drag is tidied, nothing moves.
    palace->m_DraggedSpriteIds = {55550 + used[0]->GetId()};
    palace->m_PersonsToTransfer = {used[0]};
    const std::vector<uint8_t> before = CampaignBytes();
    choose(*palace, *used[0], 8);
    EXPECT_TRUE(palace->m_DraggedSpriteIds.empty());
    EXPECT_TRUE(palace->m_PersonsToTransfer.empty());
    EXPECT_TRUE(palace->GetQueue().IsEmpty());
    EXPECT_EQ(CampaignBytes(), before);
}

TEST_F(PalaceActsTest, AnAssassinsTargetChoiceCancelledReturnsHimOpaqueAndCompletedLeavesHimTranslucent)
{
    // Two foreign capitals with their rulers; everyone there weaker than the assassin, who always
    // strikes home. A completed choice kills the ruler: his notice, then the new ruler's (20520, or
    // 20540 when the successor is away), once.
    std::vector<CNation*> foreign;
    for (CNation* n : m_Nations)
        if (n && n != m_pNation && n->GetCapital() && n->GetRuler() && n->GetRuler()->IsAlive())
            foreign.push_back(n);
    ASSERT_GE(foreign.size(), 2u);
    for (CPerson* p : m_pCampaign->GetPersons())
        if (p && p->GetNation() != m_pNation)
            p->SetCombatSkill(0);
    const CPt2i origin(40, 600);

    const struct
    {
        bool ok;
        CNation* nation;
        bool successorAway;
    } cases[] = {{false, foreign[0], false}, {true, foreign[0], false}, {true, foreign[1], true}};
    std::unique_ptr<CPalace> palace = Palace(); // one for every case: each ends with the palace as it was
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ok " << c.ok << " away " << c.successorAway);
        // An attempt costs the assassin his life whatever its outcome: a new one each time.
        CPerson* assassin = AnOfficer();
        ASSERT_NE(assassin, nullptr);
        assassin->SetCombatSkill(100);
        CCastle* capital = c.nation->GetCapital();
        ASSERT_NE(capital, nullptr);
        CPerson* ruler = c.nation->GetRuler();
        ASSERT_NE(ruler, nullptr);
        CDDSprite* visitor = palace->NewSprite2(palace->GetImageSet(0x25003),
                                                PalaceVisitorBases::ASSASSIN + assassin->GetId(), 300, 200, 0x7FFF);
        ASSERT_NE(visitor, nullptr);
        palace->m_pDraggedVisitorSprite = visitor;
        palace->m_ptVisitorDragOrigin = origin;
        palace->m_nVisitorAction = 2;
        palace->m_nSelectedCityId = capital->GetId();
        const int rulerOption = capital->GetGovernor() ? 2 : 1;
        const std::vector<uint8_t> before = CampaignBytes();

        CAnsweredOptions choice(PalaceReactionTags::ASSASSIN_TARGET_A, c.ok, rulerOption);
        Answer(*palace, choice, c.ok);
        EXPECT_EQ(palace->m_pDraggedVisitorSprite, nullptr);
        EXPECT_EQ(palace->m_nVisitorAction, 0);
        EXPECT_EQ(CPt2i(visitor->GetX(), visitor->GetY()), origin) << "back at its place";
        EXPECT_EQ(visitor->GetZ(), 32667);
        if (!c.ok)
        {
            EXPECT_EQ(visitor->GetFlags() & DDRO_TRANSLUCENT, 0u) << "opaque: ready to be used again";
            EXPECT_EQ(palace->m_nSelectedCityId, -1);
            EXPECT_TRUE(palace->GetQueue().IsEmpty());
            EXPECT_EQ(CampaignBytes(), before);
            continue;
        }
        EXPECT_NE(visitor->GetFlags() & DDRO_TRANSLUCENT, 0u) << "a served visitor is drawn translucent";
        EXPECT_FLOAT_EQ(visitor->GetOpacity(), 0.6f);
        EXPECT_FALSE(m_pCampaign->GetPersons().Contains(ruler) && ruler->IsAlive()) << "the ruler is dead";
        CPerson* successor = c.nation->GetRuler();
        ASSERT_NE(successor, nullptr);
        ASSERT_NE(successor, ruler);
        if (c.successorAway)
            successor->m_nStatus = 1;

        std::unique_ptr<CDDDialog> killed = Next(*palace);
        ASSERT_NE(killed, nullptr);
        EXPECT_EQ(killed->GetTag(), PalaceActionTags::KILLED_RULER);
        EXPECT_TRUE(palace->m_bShowNewRulerDialog);
        Answer(*palace, *killed, true);
        EXPECT_FALSE(palace->m_bShowNewRulerDialog);
        std::unique_ptr<CDDDialog> next = Next(*palace);
        auto* notice = dynamic_cast<CDDDlgNotice*>(next.get());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetTag(), c.successorAway ? PalaceReactionTags::NEW_RULER_NOT_ACTIVE
                                                      : PalaceReactionTags::NEW_RULER);
        EXPECT_EQ(notice->m_pPerson, successor) << "the card of the new ruler";
        Answer(*palace, *notice, true);
        EXPECT_TRUE(palace->GetQueue().IsEmpty()) << "the new ruler is announced once";
        successor->m_nStatus = 0;
    }
}

TEST_F(PalaceActsTest, ThePhilosophyChoiceAndTheControlModeSetTheCityAndCancelChangesNothing)
{
    CCastle* capital = m_pNation->GetCapital();
    ASSERT_NE(capital, nullptr);
    std::unique_ptr<CPalace> palace = Palace();
    const int32_t promoted = capital->m_nPromotedPhilosophy;
    const int32_t chosen = promoted == 3 ? 4 : 3;
    for (bool accepted : {false, true})
    {
        CDDDlgPhilosophySel choice("images\\wrld\\dlgPhilosophySel_bkgnd.bmp", CPalace::DIALOG_AT, CPt2i(465, 300),
                                   CPt2i(520, 300), promoted, *capital);
        choice.m_anUserValue[0] = capital->GetId();
        choice.m_nPhilosophy = chosen;
        choice.m_bAccepted = accepted;
        Answer(*palace, choice, accepted);
        EXPECT_EQ(capital->m_nPromotedPhilosophy, accepted ? chosen : promoted) << accepted;
    }

    // The control mode of the capital: its word, and the armies based there and the nation's own
    // automatic but under direct control.
    constexpr int32_t SELF = CCastle::CONTROL_SELF, POLICY = 0x100000, LOW = 0x7;
    const struct
    {
        int option;
        int32_t set, clear;
    } modes[] = {{2, POLICY, SELF | LOW},
                 {3, POLICY | CCastle::CONTROL_MILITARY, SELF | CCastle::CONTROL_ECONOMIC | CCastle::CONTROL_CULTURE},
                 {4, POLICY | CCastle::CONTROL_ECONOMIC, SELF | CCastle::CONTROL_MILITARY | CCastle::CONTROL_CULTURE},
                 {5, POLICY | CCastle::CONTROL_CULTURE, SELF | CCastle::CONTROL_MILITARY | CCastle::CONTROL_ECONOMIC},
                 {6, SELF, POLICY | LOW},
                 {1, 0, SELF | POLICY | LOW}};
    for (const auto& m : modes)
    {
        CAnsweredOptions question(PalaceReactionTags::CONTROL_MODE, true, m.option, capital->GetId());
        Answer(*palace, question, true);
        EXPECT_EQ(capital->m_nControlFlags & m.set, m.set) << "option " << m.option;
        EXPECT_EQ(capital->m_nControlFlags & m.clear, 0) << "option " << m.option;
        std::vector<CWorldArmy*> armies(capital->m_BasedArmies.begin(), capital->m_BasedArmies.end());
        for (const auto& e : m_pNation->GetWorldArmies())
            armies.push_back(e.pObject);
        EXPECT_FALSE(armies.empty()) << "the capital's armies";
        for (CWorldArmy* army : armies)
        {
            if (!army)
                continue;
            EXPECT_EQ(army->m_bAutomatic != 0, m.option != 1) << "option " << m.option;
        }
    }
    const std::vector<uint8_t> before = CampaignBytes();
    CAnsweredOptions cancelled(PalaceReactionTags::CONTROL_MODE, false, 6, capital->GetId());
    Answer(*palace, cancelled, false);
    EXPECT_EQ(CampaignBytes(), before);
}

} // namespace

namespace
{
// The question about a displaced prime minister whose fall the nation's governors would answer: his card,
// the governors who would side with him with their cities' strength, and the forces of both sides.
TEST_F(PalaceActsTest, GoldenPictureOfAnAppointmentQuestionWithTheDisplacedHoldersSupporters)
{
    CPerson* pm = AnOfficer();
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(Give(POST_MOVE_PRIME_MINISTER, pm));
    pm->m_nPopularity = 6000;
    pm->m_nLoyalty = 70;
    pm->m_nResolve = 10;
    CPerson* a = AnOfficer({pm});
    ASSERT_NE(a, nullptr);
    // Every provincial city has a governor, disloyal and irresolute: each would side with him.
    for (CCastle* city : m_pCampaign->GetCastles())
        if (city && city->GetOwnerNation() == m_pNation && city != m_pNation->GetCapital() && !city->GetGovernor())
        {
            CPerson* g = AnOfficer({pm, a});
            ASSERT_NE(g, nullptr);
            ASSERT_TRUE(Give(POST_MOVE_GOVERNOR, g, city));
        }
    for (CCastle* city : m_pCampaign->GetCastles())
        if (city && city->GetOwnerNation() == m_pNation && city != m_pNation->GetCapital())
            if (CPerson* g = city->GetGovernor())
            {
                g->m_nLoyalty = 0;
                g->m_nHonour = 40;
                g->m_nResolve = 20;
                g->m_nPopularity = 100;
            }
    m_pNation->GetRuler()->m_nPopularity = 1; // the rebel's following outweighs the crown's
    // Every city a full day's march from the capital (without the map's data a distance is 0, and a
    // governor so near the crown follows nobody).
    rt::ScopedWorld world(*m_pCampaign);
    world.InfluenceCost([](const CCastle&, const CPt2i&) { return 100; });
    std::unique_ptr<CPalace> palace = Palace();
    {
        CRandomScope scope(m_Streams);
        palace->AppointPrimeMinister(a, true, a->GetJob(), a->GetBaseCity());
    }
    std::unique_ptr<CDDDialog> q = Next(*palace);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(static_cast<CDDDlgConfirmWithPersonInfo&>(*q).GetPerson(), pm);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*q), "palace_appointment_question.png");
}
} // namespace
