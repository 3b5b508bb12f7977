// The world map's side of the campaign's life: the marriage offer's and the visitor's advice, the dialog
// results carrying the answers of the visitor, assassin, marriage and event dialogs to the events
// object, and golden pictures of an event with options, a marriage offer with the minister's advice
// and a death notice.
#include "DialogsFixture.h"

#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "engine/Renderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirmTreaty.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "worldmap/DlgMarriageOffer.h"
#include "worldmap/DlgNonVendorVisitor.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldDialogRouter.h"
#include "worldmap/WrldEngagementFront.h"
#include "worldmap/WrldEventFront.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// What the events object shows, recorded.
class CRecordingFront : public ICampaignEventFront
{
public:
    void AssassinationResult(const char* pszKey, bool bSuccess) override
    {
        results.push_back(pszKey);
        (void)bSuccess;
    }
    std::vector<std::string> results;
};

class CEventsMap : public IWrldDialogMap
{
public:
    CCampaignEvents* GetCampaignEvents() override { return pEvents; }
    void ResolveSpouseCorruption(int32_t n) override { corrupted.push_back(n); }
    bool IsLeaving() const override { return bLeaving; }
    CCampaignEvents* pEvents = nullptr;
    std::vector<int32_t> corrupted;
    bool bLeaving = false;
};

class WorldEvents : public SampleCampaignDialogsTest
{
protected:
    void SetUp() override
    {
        SampleCampaignDialogsTest::SetUp();
        ASSERT_NE(m_pCampaign, nullptr);
        m_nYear = m_pCampaign->GetDate().GetYear();
    }

    // A person of the nation other than its ruler and prime minister.
    CPerson* Subject(CNation* nation) const
    {
        for (CPerson* p : m_pCampaign->GetPersons())
            if (p && p->IsAlive() && p->GetNationId() == nation->GetId() && p != nation->GetRuler() &&
                p != nation->GetPrimeMinister())
                return p;
        return nullptr;
    }
    // Makes the nation's prime minister one of its persons of the age, other than the subject.
    CPerson* MakeMinister(CNation* nation, CPerson* subject, int32_t nAge)
    {
        for (CPerson* p : m_pCampaign->GetPersons())
            if (p && p->IsAlive() && p->GetNationId() == nation->GetId() && p != nation->GetRuler() && p != subject)
            {
                p->m_nBirthYear = m_nYear - nAge;
                p->m_nStatus = 0;
                nation->SetPrimeMinister(p);
                return p;
            }
        return nullptr;
    }

    int32_t m_nYear = 0;
};
} // namespace

TEST(WorldEventsAdvice, TheVisitorsAdviceFollowsHisLoyalty)
{
    const struct
    {
        int32_t loyalty;
        const char* key;
    } cases[] = {{0, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_BAD"},
                 {33, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_BAD"},
                 {34, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_MEDIUM"},
                 {67, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_MEDIUM"},
                 {68, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_GOOD"},
                 {100, "LOCALTEXT_VISITORDLG_APPROACH_ADVICE_GOOD"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CDlgNonVendorVisitor::GetAdviceKey(c.loyalty), c.key) << c.loyalty;
    EXPECT_STREQ(CDlgNonVendorVisitor::GetQuestionKey(64), "LOCALTEXT_VISITORDLG_BASICQUESTION_ALCHEMIST");
    for (int32_t kind : {0, 4, 16, 4096})
        EXPECT_EQ(CDlgNonVendorVisitor::GetQuestionKey(kind), nullptr) << kind;
    EXPECT_EQ(CDDDlgConfirmTreaty::GetOfferKey(0), nullptr);
    EXPECT_EQ(CDDDlgConfirmTreaty::GetOfferKey(6), nullptr);
}

// An assassin or corruptor offered in marriage never gets the good advice, anyone else never the bad
// one; without a minister of 15 or more there is no advice and no draw.
TEST_F(WorldEvents, TheMinistersMarriageAdviceDependsOnThePartner)
{
    StopTextFitCheck(); // the offers are built without their background picture: no layout to check
    CNation* nation = m_Nations[0];
    CPerson* partner = Subject(nation);
    ASSERT_NE(partner, nullptr);
    const int32_t kind = partner->m_nPhilosophyFlag;

    nation->SetPrimeMinister(nullptr);
    int before = WLIB_GetRandomCount();
    EXPECT_EQ(CDlgMarriageOffer(partner, u"offer", "", m_nYear).GetAdvice(), -1);
    ASSERT_NE(MakeMinister(nation, partner, 14), nullptr);
    EXPECT_EQ(CDlgMarriageOffer(partner, u"offer", "", m_nYear).GetAdvice(), -1);
    EXPECT_EQ(WLIB_GetRandomCount(), before);

    ASSERT_NE(MakeMinister(nation, partner, 15), nullptr);
    for (int32_t philosophy : {8, 512, 1, 2048})
    {
        partner->m_nPhilosophyFlag = philosophy;
        const bool bSuspect = philosophy == 8 || philosophy == 512;
        for (int i = 0; i < 12; ++i)
        {
            before = WLIB_GetRandomCount();
            CDlgMarriageOffer offer(partner, u"offer", "", m_nYear);
            EXPECT_EQ(WLIB_GetRandomCount(), before + 1);
            EXPECT_EQ(offer.GetTypeId(), DDDLG_TYPE_MARRIAGE_OFFER);
            EXPECT_EQ(offer.m_nPartnerId, partner->GetId());
            if (bSuspect)
                EXPECT_NE(offer.GetAdvice(), 2) << philosophy;
            else
                EXPECT_NE(offer.GetAdvice(), 0) << philosophy;
        }
    }
    partner->m_nPhilosophyFlag = kind;
    // 'N' leaves the offer open, 'Y' closes it accepted.
    CDlgMarriageOffer offer(partner, u"offer", "", m_nYear);
    bool bPass = true;
    offer.HandleMessage(nullptr, WM_CHAR, 'N', 0, &bPass);
    EXPECT_FALSE(offer.m_bConfirmed);
    EXPECT_FALSE(offer.IsCloseRequested());
    offer.HandleMessage(nullptr, WM_CHAR, 'Y', 0, &bPass);
    EXPECT_TRUE(offer.m_bConfirmed);
    EXPECT_TRUE(offer.IsCloseRequested());
}

// The visitor's dialog: its type by whether he is the disguised assassin, the kind shown, the advice
// only with a minister of age.
TEST_F(WorldEvents, TheVisitorsDialogShowsTheKindItIsGiven)
{
    CNation* nation = m_Nations[0];
    CPerson* visitor = Subject(nation);
    ASSERT_NE(visitor, nullptr);
    nation->SetPrimeMinister(nullptr);
    CDlgNonVendorVisitor plain(visitor, 1, false, m_nYear);
    EXPECT_EQ(plain.GetTypeId(), DDDLG_TYPE_NON_VENDOR_VISITOR);
    EXPECT_EQ(plain.m_nVisitorId, visitor->GetId());
    EXPECT_FALSE(plain.HasAdvice());
    ASSERT_NE(MakeMinister(nation, visitor, 40), nullptr);
    CDlgNonVendorVisitor assassin(visitor, 2048, true, m_nYear);
    EXPECT_EQ(assassin.GetTypeId(), DDDLG_TYPE_NON_VENDOR_VISITOR_ASSASSINATION);
    EXPECT_TRUE(assassin.HasAdvice());
    EXPECT_NE(assassin.GetTextBlock(CDlgNonVendorVisitor::ADVICE_BLOCK_ID), nullptr);
    CDlgNonVendorVisitor alchemist(visitor, 64, false, m_nYear);
    EXPECT_NE(alchemist.GetTextBlock(CDlgNonVendorVisitor::PRICE_BLOCK_ID), nullptr);
    EXPECT_EQ(plain.GetTextBlock(CDlgNonVendorVisitor::PRICE_BLOCK_ID), nullptr);
}

// The dialog results carry the answers of the real dialogs to the events object: a received assassin
// makes the attempt, a sent-away one nothing; a received corruptor works on the spouse, one sent away
// does not; after the map left nothing is carried out.
TEST_F(WorldEvents, TheVisitorRowsCarryOutTheAnswers)
{
    CNation* player = m_Nations[0];
    m_pCampaign->SetPlayerNationId(player->GetId());
    CPerson* assassinPerson = Subject(m_Nations[1]);
    ASSERT_NE(assassinPerson, nullptr);
    CRecordingFront front;
    CCampaignEvents events(*m_pCampaign, front);
    CEventsMap map;
    map.pEvents = &events;
    CWrldDialogResults results(*m_pCampaign, map, [](const char* k) { return CWrldEngagementFront::TextIndex(k); });

    CDlgNonVendorVisitor sentAway(assassinPerson, 1, true, m_nYear);
    EXPECT_TRUE(results.HandleDialogClosing(sentAway));
    EXPECT_TRUE(front.results.empty());

    map.bLeaving = true;
    CDlgNonVendorVisitor late(assassinPerson, 1, true, m_nYear);
    late.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(late));
    EXPECT_TRUE(front.results.empty());
    map.bLeaving = false;

    CDlgNonVendorVisitor received(assassinPerson, 1, true, m_nYear);
    received.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(received));
    ASSERT_EQ(front.results.size(), 1u);
    EXPECT_EQ(front.results[0].rfind("LOCALTEXT_VISITORDLG_ASSASSIN_", 0), 0u) << front.results[0];

    CPerson* corruptor = Subject(player);
    ASSERT_NE(corruptor, nullptr);
    corruptor->m_nPhilosophyFlag = 512;
    const int32_t corruptorId = corruptor->GetId();
    CDlgNonVendorVisitor visitor(corruptor, 512, false, m_nYear);
    visitor.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(visitor));
    EXPECT_EQ(map.corrupted, std::vector<int32_t>{corruptorId});
    // Sent away, he is the model's (a coin toss), not the spouse's.
    visitor.m_bConfirmed = false;
    EXPECT_TRUE(results.HandleDialogClosing(visitor));
    EXPECT_EQ(map.corrupted, std::vector<int32_t>{corruptorId});
}

// A treaty offer refused when the turn put it changes nothing more when the player cancels it, and is
// signed when he accepts it.
TEST_F(WorldEvents, ATreatyOfferBookedAsRefusedIsSignedOnlyByOk)
{
    CNation* from = m_Nations[1];
    CNation* to = m_Nations[0];
    CEventsMap map;
    CWrldDialogResults results(*m_pCampaign, map, [](const char* k) { return CWrldEngagementFront::TextIndex(k); });
    const char* key = CDDDlgConfirmTreaty::GetOfferKey(3);
    const int nTag = CWrldEngagementFront::TextIndex(key);
    ASSERT_NE(nTag, 0);
    if (to->HasTradeTreatyWith(from))
        to->BreakTradeTreaty(from, false);
    ASSERT_FALSE(to->HasTradeTreatyWith(from));
    const int nDeclined = from->GetChronicle().m_declinedOffers.GetCount();
    CDDDlgConfirmTreaty cancelled(from->GetPrimeMinister(), *from, *to, nTag, u"offer");
    cancelled.m_bRefusalBooked = true;
    EXPECT_EQ(cancelled.GetTypeId(), DDDLG_TYPE_CONFIRM);
    EXPECT_EQ(cancelled.GetTag(), nTag);
    EXPECT_EQ(cancelled.m_anUserValue[0], from->GetId());
    EXPECT_EQ(cancelled.m_anUserValue[1], to->GetId());
    EXPECT_TRUE(results.HandleDialogClosing(cancelled));
    EXPECT_EQ(from->GetChronicle().m_declinedOffers.GetCount(), nDeclined);
    EXPECT_FALSE(to->HasTradeTreatyWith(from));

    CDDDlgConfirmTreaty accepted(from->GetPrimeMinister(), *from, *to, nTag, u"offer");
    accepted.m_bRefusalBooked = true;
    accepted.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(accepted));
    EXPECT_TRUE(to->HasTradeTreatyWith(from) || from->HasTradeTreatyWith(to));
}

// ---- golden pictures ----------------------------------------------------------------------------------

TEST_F(WorldEvents, GoldenPictureOfAnEventWithOptions)
{
    SEventDialog dialog;
    dialog.nKind = SEventDialog::KIND_OPTIONS;
    dialog.nEventId = 1;
    dialog.strMessage = u"A comet was seen over the capital. What shall the court do?";
    dialog.options = {u"Hold a feast", u"Consult the priests", u"Ignore it"};
    std::unique_ptr<CDDDialog> p = CWrldEventFront::MakeEventDialog(*m_pCampaign, dialog);
    ASSERT_EQ(p->GetTypeId(), DDDLG_TYPE_WRLD_EVENT_WITH_OPTIONS);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*p), "world_event_with_options.png");
}

TEST_F(WorldEvents, GoldenPictureOfAMarriageOfferWithAdvice)
{
    CNation* nation = m_Nations[0];
    CPerson* partner = Subject(nation);
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(MakeMinister(nation, partner, 40), nullptr);
    partner->m_nPhilosophyFlag = 1;
    WLIB_SeedRandom(0, 5);
    SEventDialog dialog;
    dialog.nKind = SEventDialog::KIND_MARRIAGE_OFFER;
    dialog.strImage = "images\\wrld\\dlgEventWithOptions_bkgndMarriage.bmp";
    dialog.strMessage = u"A noble family offers a match for the royal house.";
    dialog.nPersonId = partner->GetId();
    std::unique_ptr<CDDDialog> p = CWrldEventFront::MakeEventDialog(*m_pCampaign, dialog);
    ASSERT_EQ(p->GetTypeId(), DDDLG_TYPE_MARRIAGE_OFFER);
    EXPECT_NE(static_cast<CDlgMarriageOffer&>(*p).GetAdvice(), -1);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*p), "world_marriage_offer.png");
}

TEST_F(WorldEvents, GoldenPictureOfADeathNotice)
{
    CNation* nation = m_Nations[0];
    CPerson* person = Subject(nation);
    ASSERT_NE(person, nullptr);
    SDeathNotice notice;
    notice.nPersonId = person->GetId();
    notice.nNationId = nation->GetId();
    notice.nCause = 1;
    notice.pszCauseKey = CCampaignEvents::GetDeathCauseKey(1);
    notice.pszRelationKey = "LOCALTEXT_WRLD_DEATH_DLG_SPOUSERULER";
    std::unique_ptr<CDDDialog> p = CWrldEventFront::MakeDeathNotice(*m_pCampaign, notice);
    ASSERT_EQ(p->GetTypeId(), DDDLG_TYPE_NOTICE);
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*p), "world_death_notice.png");
}
