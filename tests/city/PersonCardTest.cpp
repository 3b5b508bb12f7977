// The person card over sample campaign 0: the ruler's card and a general's, the card outside a campaign,
// dismissal (let go, or a rebellion announced first), the spouse request, retirement handed to the map,
// questions whose text is missing, and the city screen opening the card through the registry.
#include "CityScreenFixture.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "city/CityPersonnelPage.h"
#include "city/PersonCard.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/OptionsInfo.h"
#include "shell/gamedefs.h"
#include "support/DialogPicture.h"
#include "support/Golden.h"
#include "worldmap/DlgMarriageOffer.h"
#include "ui/Texts.h"

#include <gtest/gtest.h>

namespace
{
using Card = CPersonCard;

// The map's services that count the retirements handed to them; the campaign is the campaign end's
// afterwards, so the services give none.
class CRetiringWorld : public CCampaignWorld
{
public:
    using CCampaignWorld::CCampaignWorld;
    // One retirement is enough to make this null from then on. The fixture's m_pCampaign still
    // owns the data, so a test can go on reading persons, cities and armies after the hand-over.
    CCampaignData* GetCampaign() const override { return m_nRetired ? nullptr : CCampaignWorld::GetCampaign(); }
    void RetireToCampaignEnd() override { ++m_nRetired; }
    // Founds nothing: it notes the leader's id and reports success, so the calling screen goes on
    // as if the nation existed.
    bool FoundRebelNation(CPerson& leader) override
    {
        m_Rebels.push_back(leader.GetId());
        return true;
    }
    int m_nRetired = 0;
    std::vector<int32_t> m_Rebels;
};

// Drives cards made through the screen registry, alone or as the child of a screen or a marriage
// offer. A click opens a question, its answer is taken up on the owner's next Action, and the
// outcome is read from the card's flags (m_bFired, m_bRebelled, m_bRetired) and from what
// CRetiringWorld recorded. Whoever holds a child destroys it in Action, so references to a child
// card must not be used after its owner's frame has closed it.
class PersonCardTest : public CityScreenTest
{
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        // Replaces the plain services the base SetUp made over the same campaign. This has to
        // happen before a card or screen is made, because those are handed m_pWorld.
        m_pWorld = std::make_unique<CRetiringWorld>(m_pCampaign.get());
        m_pCity = PlayerCapital();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pCity
        // and m_pRuler without checking them.
        ASSERT_NE(m_pCity, nullptr);
        m_pRuler = m_Nations[0]->GetRuler();
        ASSERT_NE(m_pRuler, nullptr);
    }

    // The cast is valid because whatever sets m_pWorld in this class, SetUp and the dismissal
    // test, puts a CRetiringWorld there.
    CRetiringWorld& World() { return static_cast<CRetiringWorld&>(*m_pWorld); }

    // A new general of the capital (recruited; the same one whatever ran before).
    CPerson* General()
    {
        // Both random streams are set just before the recruitment; a draw in between would yield
        // another general and upset the golden picture.
        WLIB_SeedRandom(0, 11);
        WLIB_SeedRandom(1, 11);
        CPerson* general = m_pCity->RecruitGeneral();
        EXPECT_NE(general, nullptr);
        return general;
    }

    // The type id is checked before the unchecked cast to Card. The -1 stands in for a null
    // result, so that the check itself does not read through a null pointer.
    std::unique_ptr<Card> CardOf(const SPersonCardRequest& request)
    {
        std::unique_ptr<CDDDialog> made = GAME_GetScreenRegistry().MakePersonCard(m_pWorld.get(), request);
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(made ? made->GetTypeId() : -1, DDDLG_TYPE_PERSONNEL_INFO);
        return std::unique_ptr<Card>(static_cast<Card*>(made.release()));
    }
    std::unique_ptr<Card> CityCard(CPerson* person)
    {
        return CardOf(GAME_PersonCardForCityScreen(person, m_pCampaign.get(), true));
    }

    // Presses the card's button and answers the question it asks with OK; the question closes as the
    // card's owner would close it (one frame).
    static void AnswerYes(Card& card, int button)
    {
        Click(card, Middle(card.GetSprite(button)));
        // The ASSERTs leave only this helper, not the calling test, so a test still checks the
        // flags afterwards. The type check makes sure that OK is pressed on a question and not on
        // a notice.
        ASSERT_NE(card.GetChild(), nullptr);
        ASSERT_EQ(card.GetChild()->GetTypeId(), DDDLG_TYPE_CONFIRM);
        Click(*card.GetChild(), Middle(card.GetChild()->GetSprite(CDDDlgConfirm::OK_BUTTON_ID)));
        card.Action();
    }
    static std::u16string Value(const CDDDialog& d, int id)
    {
        const CTextBlock* block = d.GetTextBlock(id);
        return block ? block->GetText() : u"<none>";
    }

    // Not loyal (a governor away from the capital with no loyalty or honour) and without resolve: a
    // dismissal finds him support for a rebellion at once.
    void MakeRebel(CPerson& person)
    {
        // Looks for a city of nation 0 other than m_pCity, so m_pCity must already be the capital
        // of the campaign in use. Entries without an object are passed over, and the last match is
        // taken.
        CCastle* province = nullptr;
        for (const auto& e : m_Nations[0]->GetOwnCities())
            if (e.pObject && e.pObject != m_pCity)
                province = e.pObject;
        ASSERT_NE(province, nullptr);
        person.SetBaseCity(province->GetId(), false);
        person.SetJob(PERSON_JOB_GOVERNOR);
        person.m_nLoyalty = 0;
        person.m_nHonour = 0;
        person.m_nResolve = 0;
    }

    CCastle* m_pCity = nullptr;
    CPerson* m_pRuler = nullptr;
};

TEST_F(PersonCardTest, TheRulersCardHidesHisLoyaltyAndOffersASpouseRequestOnlyWhileUnmarriedAndNonePending)
{
    struct SCase
    {
        int32_t spouse;
        uint8_t pending;
        bool spouseButton;
    };
    // A spouse id of -1 means unmarried; 12345 only has to differ from it. The button is expected
    // for -1 with nothing pending, and either a spouse or a pending request alone takes it away.
    for (const SCase& c : {SCase{-1, 0, true}, SCase{-1, 1, false}, SCase{12345, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "spouse " << c.spouse << ", pending " << int(c.pending));
        m_pRuler->m_nSpouseId = c.spouse;
        m_pRuler->m_bSpouseRequest = c.pending;
        auto card = CityCard(m_pRuler);
        // The ruler's loyalty block is there but reads "?", while a general's shows the number.
        EXPECT_EQ(Value(*card, Card::LOYALTY_VALUE), u"?");
        EXPECT_EQ(Value(*card, Card::PANEL_TITLE), Text("LOCALTEXT_PERSONNEL_INFO_POPULARITY_TITLE_TITLE"));
        // An unavailable button is expected to have no sprite at all, not a hidden one.
        EXPECT_EQ(card->GetSprite(Card::SPOUSE_BUTTON) != nullptr, c.spouseButton);
        EXPECT_NE(card->GetSprite(Card::RETIRE_BUTTON), nullptr);
        EXPECT_EQ(card->GetSprite(Card::DISMISS_BUTTON), nullptr);
        // He does not talk to himself.
        EXPECT_FALSE(card->IsButtonAvailable(Card::TALK_BUTTON));
    }
}

TEST_F(PersonCardTest, AGeneralsCardShowsHisDataSatisfactionAndTheDismissButton)
{
    CPerson* general = General();
    auto card = CityCard(general);
    // The expected text comes from the person himself, because the recruit's loyalty is drawn and
    // not set by the test.
    EXPECT_EQ(Value(*card, Card::LOYALTY_VALUE), WLIB_FormatWString(u"%d", general->m_nLoyalty));
    EXPECT_EQ(Value(*card, Card::BASE_CITY_VALUE), UI_CityName(m_pCity));
    EXPECT_EQ(Value(*card, Card::PANEL_TITLE), Text("LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_TITLE"));
    EXPECT_TRUE(card->IsButtonAvailable(Card::DISMISS_BUTTON));
    EXPECT_TRUE(card->IsButtonAvailable(Card::TALK_BUTTON));
    EXPECT_TRUE(card->IsButtonAvailable(Card::RECRUIT_BUTTON));
    // Retire belongs to the ruler's card and Dismiss to the general's; each card is tested for
    // lacking the other's button.
    EXPECT_EQ(card->GetSprite(Card::RETIRE_BUTTON), nullptr);
    // Looking at him changes nothing of the campaign.
    const std::vector<uint8_t> before = CampaignBytes();
    // The snapshot is taken after the recruitment, which itself changes the campaign, so a
    // difference could only come from making this second card.
    auto again = CityCard(general);
    EXPECT_EQ(CampaignBytes(), before);
}

TEST_F(PersonCardTest, ACourtPhilosopherShowsHisPhilosophyUnderHisPortraitOnTheMapOnly)
{
    CPerson* person = General();
    const int32_t year = m_pCampaign->GetDate().GetYear();
    struct SCase
    {
        const char* what;
        int32_t job, talent, philosophy, birthYear;
        bool withWorld, shown;
    };
    // The first row meets every condition and shows the icon. Each later row changes exactly one
    // value of it, so a failing row names the condition that broke. Birth years are counted back
    // from the campaign's own year: an age of 30 passes and 14 does not, and the ages between are
    // not tested.
    const SCase cases[] = {
        {"a court philosopher", PERSON_JOB_ROYAL_FAMILY, 1, 3, year - 30, true, true},
        {"without the map's services", PERSON_JOB_ROYAL_FAMILY, 1, 3, year - 30, false, false},
        {"a general", PERSON_JOB_OFFICER, 1, 3, year - 30, true, false},
        {"another talent", PERSON_JOB_ROYAL_FAMILY, 8, 3, year - 30, true, false},
        {"no philosophy", PERSON_JOB_ROYAL_FAMILY, 1, 0, year - 30, true, false},
        {"a philosophy out of range", PERSON_JOB_ROYAL_FAMILY, 1, 11, year - 30, true, false},
        {"fourteen years old", PERSON_JOB_ROYAL_FAMILY, 1, 3, year - 14, true, false},
    };
    // One person serves all the rows, so all four of his fields are written anew on each pass and
    // nothing carries over.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        person->SetJob(c.job);
        person->m_nPhilosophyFlag = c.talent;
        person->m_nPhilosophyIndex = c.philosophy;
        person->m_nBirthYear = c.birthYear;
        SPersonCardRequest request = GAME_PersonCardForPalace(person, m_pCampaign.get());
        // Set after the palace request is built, so that this row differs from the first in
        // nothing but the missing services.
        request.withWorld = c.withWorld;
        auto card = CardOf(request);
        const CDDSprite* icon = card->GetSprite(Card::PHILOSOPHY_ICON);
        // Fatal on a mismatch, so past the next check an icon is known to exist; rows that show
        // none have nothing further to measure.
        ASSERT_EQ(icon != nullptr, c.shown);
        if (!icon)
            continue;
        const CDDSprite* portrait = card->GetSprite(Card::PORTRAIT);
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(icon->GetX(), portrait->GetX());
        // The icon shares the portrait's left edge and starts 10 pixels below its bottom edge.
        EXPECT_EQ(icon->GetY(), portrait->GetY() + portrait->GetHeight() + 10);
        ASSERT_NE(icon->GetToolTip(), nullptr);
        ASSERT_NE(icon->GetToolTip()->GetTextBlock(), nullptr);
        // Philosophy index 3 is the one that reads "Mercantilism".
        EXPECT_EQ(icon->GetToolTip()->GetTextBlock()->GetText(), u"Mercantilism");
    }
}

TEST_F(PersonCardTest, OutsideACampaignEveryValueButTheJobIsHiddenAndADismissalOnlySetsFired)
{
    CPerson* general = General();
    int32_t gold = 500;
    auto card = CardOf(GAME_PersonCardForMultiplayerSetup(general, false, true, &gold, 1, false));
    // These blocks exist and read "?". The base city differs: its block is missing altogether, as
    // are the talk and description buttons.
    for (int id : {Card::AGE_VALUE, Card::YEARS_VALUE, Card::LOYALTY_VALUE, Card::HONOUR_VALUE, Card::AMBITION_VALUE,
                   Card::POPULARITY_VALUE, Card::ACHIEVEMENT_VALUE, Card::PANEL_VALUE})
        EXPECT_EQ(Value(*card, id), u"?") << "text " << id;
    EXPECT_NE(Value(*card, Card::JOB_VALUE), u"?");
    EXPECT_EQ(card->GetTextBlock(Card::BASE_CITY_VALUE), nullptr);
    EXPECT_EQ(card->GetSprite(Card::TALK_BUTTON), nullptr);
    EXPECT_EQ(card->GetSprite(Card::DESCRIPTION_BUTTON), nullptr);
    ASSERT_NE(card->GetSprite(Card::DISMISS_BUTTON), nullptr);
    // 213 + 540 = 753 on the screen.
    EXPECT_EQ(card->GetSprite(Card::DISMISS_BUTTON)->GetX(), 213 + 540);

    const std::vector<uint8_t> before = CampaignBytes();
    // Outside a campaign the answer goes no further than m_bFired: the campaign's bytes and the
    // gold stay as they were, and acting on the flag is left to the card's opener.
    AnswerYes(*card, Card::DISMISS_BUTTON);
    EXPECT_TRUE(card->m_bFired);
    EXPECT_FALSE(card->m_bRebelled);
    EXPECT_TRUE(card->IsCloseRequested());
    EXPECT_EQ(CampaignBytes(), before);
    EXPECT_EQ(gold, 500);
}

TEST_F(PersonCardTest, ADismissalLetsHimGoOrAnnouncesHisRebellionBeforeClosing)
{
    struct SCase
    {
        const char* what;
        bool loyal;
    };
    for (const SCase& c : {SCase{"a loyal general", true}, SCase{"a disloyal governor of a province", false}})
    {
        SCOPED_TRACE(c.what);
        // Each case needs an untouched campaign, since the first one dismisses a general. The
        // services are remade over the new campaign, then the player nation and capital are
        // fetched from it, before General and MakeRebel use m_pCity. m_pRuler is not fetched
        // again, so it must not be used in this test.
        ReadSampleCampaign();
        m_pWorld = std::make_unique<CRetiringWorld>(m_pCampaign.get());
        m_pCampaign->SetPlayerNationId(m_Nations[0]->GetId());
        m_pCity = m_Nations[0]->GetCapital();
        CPerson* person = General();
        ASSERT_NE(person, nullptr);
        if (!c.loyal)
            MakeRebel(*person);
        else
            person->m_nLoyalty = 100;
        auto card = CardOf(GAME_PersonCardForCityScreen(person, m_pCampaign.get(), false));
        AnswerYes(*card, Card::DISMISS_BUTTON);
        if (c.loyal)
        {
            EXPECT_TRUE(card->m_bFired);
            EXPECT_TRUE(card->IsCloseRequested());
            continue;
        }
        // The two outcomes exclude each other: a rebel is not marked as fired. The card stays open
        // under its notice, and recruitment is barred meanwhile.
        EXPECT_TRUE(card->m_bRebelled);
        EXPECT_FALSE(card->m_bFired);
        ASSERT_NE(card->GetChild(), nullptr);
        EXPECT_EQ(card->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
        EXPECT_FALSE(card->IsCloseRequested());
        EXPECT_FALSE(card->IsRecruitAllowed());
        // RequestClose only marks the notice; the card's next Action removes it and then asks for
        // the card's own closing.
        card->GetChild()->RequestClose();
        card->Action();
        EXPECT_TRUE(card->IsCloseRequested());
    }
}

TEST_F(PersonCardTest, AQuestionWhoseTextIsMissingIsNotOffered)
{
    // The text manager's tag map is used when there is one, and g_pTextKeyMap otherwise.
    CStrToIntMap* keys = g_pLocalTextManager->GetTagMap() ? g_pLocalTextManager->GetTagMap() : g_pTextKeyMap;
    ASSERT_NE(keys, nullptr);
    const char* key = "LOCALTEXT_PERSONNEL_FIRE_QUESTION";
    int32_t index = -1;
    ASSERT_TRUE(keys->Get(key, index));
    // An index of -1 makes the text count as missing. The shell and its texts are shared by the
    // whole suite, so the saved index has to be put back before the test ends.
    keys->Set(key, -1);
    // The fixture holds dialogs to a text-fit check, which is stopped before a card lacking one of
    // its texts is made.
    StopTextFitCheck();
    CPerson* general = General();
    auto card = CityCard(general);
    // Results are kept in variables and judged only after the key is restored. A fatal assertion
    // placed before that would return early and leave the key missing for later tests.
    const bool offered = card->GetSprite(Card::DISMISS_BUTTON) != nullptr;
    // Asked anyway, nothing opens.
    card->AskQuestion(Card::TAG_DISMISS);
    const bool asked = card->GetChild() != nullptr;
    keys->Set(key, index);
    EXPECT_FALSE(offered);
    EXPECT_FALSE(asked);
}

TEST_F(PersonCardTest, TheSpouseRequestLeavesTheRulersRequestPending)
{
    // Unmarried with nothing pending is the state in which the card offers the button.
    m_pRuler->m_nSpouseId = -1;
    m_pRuler->m_bSpouseRequest = 0;
    auto card = CityCard(m_pRuler);
    AnswerYes(*card, Card::SPOUSE_BUTTON);
    EXPECT_EQ(m_pRuler->m_bSpouseRequest, 1);
    // The same card gives up the button at once, without being made again. The notice that follows
    // is its child, so the card itself stays open.
    EXPECT_FALSE(card->IsButtonAvailable(Card::SPOUSE_BUTTON));
    ASSERT_NE(card->GetChild(), nullptr);
    EXPECT_EQ(card->GetChild()->GetTypeId(), DDDLG_TYPE_NOTICE);
    EXPECT_FALSE(card->IsCloseRequested());
}

TEST_F(PersonCardTest, RetiringFromTheCityScreenHandsTheCampaignToItsEndOnceAndClosesTheScreen)
{
    auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    CCityPersonnelPage& page = screen->GetPersonnelPage();
    // An empty army selected: letting it go would disband it, which must not happen after the hand-over.
    CWorldArmy* army = page.NewArmy(CWorldArmy::KIND_LAND);
    ASSERT_NE(army, nullptr);
    page.OpenPersonCard(m_pRuler);
    ASSERT_NE(screen->GetChild(), nullptr);
    // The screen owns the card and drops it in its next Action, so the card's flag is read before
    // that call.
    auto& card = static_cast<Card&>(*screen->GetChild());
    AnswerYes(card, Card::RETIRE_BUTTON);
    EXPECT_TRUE(card.m_bRetired);
    // The hand-over has already happened inside the card's own frame. From here the services give
    // no campaign, and the screen's Action below has to manage without one.
    EXPECT_EQ(World().m_nRetired, 1);
    screen->Action();
    EXPECT_EQ(screen->GetChild(), nullptr);
    EXPECT_TRUE(screen->IsCloseRequested());
    // The selection is still the empty army, which shows that closing did not let go of it.
    EXPECT_EQ(page.GetSelectedArmy(), army);
}

TEST_F(PersonCardTest, ARightClickOnTheCityScreenOpensTheCardAndADismissalTakesThePortraitAway)
{
    CPerson* general = General();
    // Loyal enough that the dismissal succeeds and no rebellion comes between.
    general->m_nLoyalty = 100;
    auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    CCityPersonnelPage& page = screen->GetPersonnelPage();
    CDDSprite* portrait = page.FindPortrait(general, false);
    ASSERT_NE(portrait, nullptr);
    // The portrait must be visible at first, or its being hidden at the end would prove nothing.
    ASSERT_FALSE(portrait->IsHidden());
    Post(*screen, WM_RBUTTONDOWN, 0, Middle(portrait));
    ASSERT_NE(screen->GetChild(), nullptr);
    ASSERT_EQ(screen->GetChild()->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
    auto& card = static_cast<Card&>(*screen->GetChild());
    EXPECT_EQ(card.m_pPerson, general);
    AnswerYes(card, Card::DISMISS_BUTTON);
    EXPECT_TRUE(card.m_bFired);
    screen->Action();
    EXPECT_EQ(screen->GetChild(), nullptr);
    // The sprite is hidden and not destroyed, so the pointer found earlier can still be read. The
    // screen stays open, unlike after a retirement.
    EXPECT_TRUE(portrait->IsHidden());
    EXPECT_FALSE(screen->IsCloseRequested());
}

TEST_F(PersonCardTest, ARebellionOnTheCityScreenShowsItsMessageThenTheMapFoundsTheNationAndTheScreenCloses)
{
    CPerson* rebel = General();
    auto screen = Screen(*m_pCity, CCityMainScreen::PAGE_PERSONNEL);
    // The screen is made while he still belongs to the capital; MakeRebel then bases him in a
    // province. The card is therefore opened by a direct call and not through his portrait.
    MakeRebel(*rebel);
    screen->GetPersonnelPage().OpenPersonCard(rebel);
    ASSERT_NE(screen->GetChild(), nullptr);
    auto& card = static_cast<Card&>(*screen->GetChild());
    AnswerYes(card, Card::DISMISS_BUTTON);
    ASSERT_TRUE(card.m_bRebelled);
    card.GetChild()->RequestClose(); // the card's own notice of the refusal
    screen->Action();                // the card closes: the rebellion message follows
    ASSERT_NE(screen->GetChild(), nullptr);
    EXPECT_EQ(screen->GetChild()->GetTypeId(), DDDLG_TYPE_PICTURE_NOTICE);
    // The map is asked for the new nation only once the picture message has closed, so at this
    // point no id may be recorded.
    EXPECT_TRUE(World().m_Rebels.empty());
    screen->GetChild()->RequestClose();
    screen->Action();
    // Exactly one entry: the founding is asked for once, with his id.
    EXPECT_EQ(World().m_Rebels, std::vector<int32_t>{rebel->GetId()});
    EXPECT_TRUE(screen->IsCloseRequested());
}

TEST_F(PersonCardTest, TheMarriageOffersAboutMeButtonOpensThePartnersCard)
{
    CPerson* partner = General();
    CDlgMarriageOffer offer(partner, u"offer", "", m_pCampaign->GetDate().GetYear());
    CDDSprite* about = offer.GetSprite(CDlgMarriageOffer::ABOUT_ME_ID);
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->IsHidden());
    Click(offer, Middle(about));
    EXPECT_FALSE(offer.IsCloseRequested());
    ASSERT_NE(offer.GetChild(), nullptr);
    ASSERT_EQ(offer.GetChild()->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
    auto& card = static_cast<Card&>(*offer.GetChild());
    EXPECT_EQ(card.m_pPerson, partner);
    // A card opened from an offer is for looking only; it has no Dismiss button, although the same
    // person's card on the city screen has one.
    EXPECT_EQ(card.GetSprite(Card::DISMISS_BUTTON), nullptr);
    // Closing the card leaves the offer open and unanswered.
    Click(card, CPt2i(0, 0));
    // The offer destroys the closed card here, so the reference to it ends with this call.
    offer.Action();
    EXPECT_EQ(offer.GetChild(), nullptr);
    EXPECT_FALSE(offer.IsCloseRequested());
    EXPECT_FALSE(offer.m_bConfirmed);
}

// About opens his description (here the text for a person without one) at the description's own site,
// (320, 200), not at the small notice's.
TEST_F(PersonCardTest, AboutOpensTheDescriptionAtItsOwnSite)
{
    auto card = CityCard(General());
    ASSERT_NE(card->GetSprite(Card::DESCRIPTION_BUTTON), nullptr);
    Click(*card, Middle(card->GetSprite(Card::DESCRIPTION_BUTTON)));
    // The dynamic_cast gives null for another kind of dialog, so the check covers the type as well
    // as the opening.
    auto* notice = dynamic_cast<CDDDlgNotice*>(card->GetChild());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetDialogRect().left, 320);
    EXPECT_EQ(notice->GetDialogRect().top, 200);
    EXPECT_EQ(Value(*notice, CDDDlgNotice::MESSAGE_BLOCK_ID), Text("LOCALTEXT_PERSONNEL_INFO_NO_DSECRIPTION"));
}

TEST_F(PersonCardTest, AClickBesideTheButtonsClosesTheCard)
{
    auto card = CityCard(m_pRuler);
    // The point is (513, 321) on the screen, clear of the buttons. Such a click closes the card
    // and leaves all four outcome flags unset.
    Click(*card, CPt2i(213 + 300, 171 + 150));
    EXPECT_TRUE(card->IsCloseRequested());
    EXPECT_FALSE(card->m_bFired || card->m_bRetired || card->m_bRebelled || card->m_bRecruited);
}

TEST_F(PersonCardTest, TheCardsOfAGeneralAndOfTheRulerMatchTheirGoldenPictures)
{
    CPerson* general = General();
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*CityCard(general)), "person_card_general.png");
    // The spouse fields decide whether the spouse button is drawn, so they are fixed here to keep
    // the picture the same.
    m_pRuler->m_nSpouseId = -1;
    m_pRuler->m_bSpouseRequest = 0;
    rt::ExpectMatchesGolden(rt::DrawDialogPicture(*CityCard(m_pRuler)), "person_card_ruler.png");
}

} // namespace
