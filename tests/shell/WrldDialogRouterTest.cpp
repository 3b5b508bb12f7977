// The world map's table of reactions to closing dialogs: the confirmations of offers (turning down a
// war demand means war), tag 0 matching nothing, the coin toss of a nation's answer, and the dialogs of
// later screens whose results are read and nothing else.
#include "ShellFixture.h"
#include "base/MyWideString.h"
#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "campaign/WorldArmy.h"
#include "shell/DDDlgCapturedCityPersonnel.h"
#include "shell/DDDlgCityMain.h"
#include "shell/DDDlgCityPopup.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgPalace.h"
#include "shell/DDDlgPopularityReward.h"
#include "shell/DDDlgTreaties.h"
#include "worldmap/DlgMarriageOffer.h"
#include "worldmap/DlgNonVendorVisitor.h"
#include "support/CampaignRulesFixture.h"
#include "worldmap/WrldDialogRouter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{

// Text indices of the keys the table knows: 100, 101, ... in the order asked; "MISSING" keys have none.
struct STexts
{
    std::map<std::string, int> ids;
    int operator()(const char* key)
    {
        // 0 stands for a missing text, and the router treats it as a tag that matches nothing.
        if (std::strstr(key, "MISSING"))
            return 0;
        // The size is read before the insertion, so the first key gets 100 and the second 101. A
        // key asked for again keeps its first number, because emplace leaves an existing entry
        // alone; tags looked up at different times therefore agree.
        auto [it, added] = ids.emplace(key, 100 + static_cast<int>(ids.size()));
        return it->second;
    }
};

// Stands in for the world map and notes each request instead of carrying it out, so a test can
// tell which reactions a closing dialog set off, how often and with which ids.
class CRecordingMap : public IWrldDialogMap
{
public:
    void RedrawBorders() override { ++nRedraws; }
    void OpenDialog(std::unique_ptr<CDDDialog> p) override { opened.push_back(std::move(p)); }
    // Cities, the palace and the treaties share one log, so its last entry names the screen asked
    // for last, whatever its kind. City 4 at page 2 reads "city 4 2".
    void OpenCityScreen(int32_t nCastle, int32_t nPage) override
    {
        later.push_back("city " + std::to_string(nCastle) + " " + std::to_string(nPage));
    }
    void OpenPalace() override { later.push_back("palace"); }
    void CentreViewOnCastle(int32_t nCastle) override { centred.push_back(nCastle); }
    void ReselectPlayersArmy() override { ++nReselections; }
    void ShowNewArmy(CWorldArmy* pArmy) override { shownArmies.push_back(pArmy); }
    void RefreshCitySizes() override { ++nSizeRefreshes; }
    void OpenTreaties(int32_t nCastle) override { later.push_back("treaties " + std::to_string(nCastle)); }
    void LeaveWorldMode(int n) override { left.push_back(n); }
    void QueueDeclarationOfWar(int32_t n) override { wars.push_back(n); }
    // The front is a member of this map, so the pointer is valid only as long as the map lives.
    ICampaignTurnFront* GetTurnFront() override { return &front; }
    int nRedraws = 0;
    int nSizeRefreshes = 0;
    int nReselections = 0;
    std::vector<int32_t> centred;
    std::vector<CWorldArmy*> shownArmies;
    std::vector<std::unique_ptr<CDDDialog>> opened;
    std::vector<std::string> later;
    std::vector<int> left;
    std::vector<int32_t> wars;
    // The annexation's front: counts its busy spells (one per annexation).
    struct CFront : ICampaignTurnFront
    {
        bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
        // Only the start of a busy spell counts; the call that ends it adds 0, so one annexation
        // is not counted twice.
        void Progress(bool bBusy) override { nAnnexations += bBusy ? 1 : 0; }
        int nAnnexations = 0;
    } front;
};

// Notes the answers given to the map's turn; the turn waits for them when told so.
struct CAnsweringMap : CRecordingMap
{
    // The return value decides who acts: true means that the turn took the answer, false leaves
    // the closing dialog's row to carry it out. The answer is noted in both cases.
    bool AnswerTurnQuestion(int32_t nKind, int32_t nCityId, int32_t nAnswer) override
    {
        answers.push_back({nKind, nCityId, nAnswer});
        return bTurnWaits;
    }
    bool bTurnWaits = false;
    std::vector<std::vector<int32_t>> answers;
};

// Gives each test a fresh campaign with nations 1 and 2, the player being nation 2, and a map that
// only records.
class WrldDialogRouterTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        a = campaign.NewNation(1);
        b = campaign.NewNation(2);
        campaign.SetPlayerNationId(2);
    }
    void TearDown() override
    {
        campaign.Clear(true);
        ShellTest::TearDown();
    }

    // Makes a confirmation as it stands when closing: the tag picks the row, bOk is the player's
    // answer, and the two user values name nation 1 (a) as the one offering and nation 2 (b) as
    // the player.
    std::unique_ptr<CDDDlgConfirm> Question(int nTag, bool bOk)
    {
        auto p = std::make_unique<CDDDlgConfirm>(CPt2i(213, 171), "", "", "", CPt2i(0, 0), CPt2i(0, 0),
                                                 CPt2i(0, 0), -1, -1, -1, -1, -1);
        p->SetTag(nTag);
        p->m_bConfirmed = bOk;
        p->m_anUserValue[0] = 1;
        p->m_anUserValue[1] = 2;
        return p;
    }

    CCampaignData campaign{7};
    CNation* a = nullptr;
    CNation* b = nullptr;
    STexts texts;
    CRecordingMap map;
};

} // namespace

TEST_F(WrldDialogRouterTest, ConfirmationsOfOffers)
{
    // The lambda goes through the fixture's own texts. Passing the object by value would copy its
    // map, and numbers given out later would not be shared.
    CWrldDialogResults results(campaign, map, [this](const char* k) { return texts(k); });
    const CUiDialogRouter& router = results.GetRouter();
    // Tags are asked of the router by key, since their numbers depend on the order in which the
    // keys were first looked up.
    const int war = router.GetKeyTag(CWrldDialogResults::KEY_WAR_OFFER);
    const int peace = router.GetKeyTag(CWrldDialogResults::KEY_PEACE_OFFER);
    const int military = router.GetKeyTag(CWrldDialogResults::KEY_MILITARY_OFFER);
    const int surrender = router.GetKeyTag(CWrldDialogResults::KEY_JOIN_SURRENDER);
    // With tag 0 the question would match no row and the checks below would test nothing.
    ASSERT_NE(war, 0);

    // Accepting a war demand changes nothing.
    ASSERT_TRUE(results.HandleDialogClosing(*Question(war, true)));
    EXPECT_NE(a->GetRelation(b), NATION_RELATION_WAR);
    EXPECT_TRUE(map.wars.empty());
    // Turning it down means war, noted as a refusal, with the declaration shown to the player.
    ASSERT_TRUE(results.HandleDialogClosing(*Question(war, false)));
    EXPECT_EQ(a->GetRelation(b), NATION_RELATION_WAR);
    // The declaration is queued under nation 1, which made the demand, and not under the player
    // who turned it down.
    EXPECT_EQ(map.wars, std::vector<int32_t>{1});
    EXPECT_EQ(a->GetChronicle().m_declinedOffers.GetCount(), 1);
    // A peace offer accepted makes peace.
    ASSERT_TRUE(results.HandleDialogClosing(*Question(peace, true)));
    // Relies on the war begun by the refusal above; the steps of this test share one campaign and
    // must stay in this order.
    EXPECT_NE(a->GetRelation(b), NATION_RELATION_WAR);
    // A military treaty refused is noted; nothing signed.
    ASSERT_TRUE(results.HandleDialogClosing(*Question(military, false)));
    // The count goes on from the refused war demand, so this refusal makes it 2.
    EXPECT_EQ(a->GetChronicle().m_declinedOffers.GetCount(), 2);
    EXPECT_FALSE(a->HasMilitaryTreatyWith(b));
    // A surrender accepted annexes nation A (its wars with others end); refused, nothing.
    CNation* c = campaign.NewNation(3);
    // The war is entered on both sides, so the annexation has to clear it from the list of nation
    // 1 and from that of nation 3.
    a->GetWars().Insert(3);
    c->GetWars().Insert(1);
    ASSERT_TRUE(results.HandleDialogClosing(*Question(surrender, false)));
    EXPECT_EQ(map.front.nAnnexations, 0);
    EXPECT_TRUE(a->GetWars().Contains(3));
    ASSERT_TRUE(results.HandleDialogClosing(*Question(surrender, true)));
    EXPECT_EQ(map.front.nAnnexations, 1);
    EXPECT_FALSE(a->GetWars().Contains(3));
    EXPECT_FALSE(c->GetWars().Contains(1));
    // An offer naming a nation that does not exist is skipped.
    auto stray = Question(military, true);
    stray->m_anUserValue[1] = 99;
    // The result is still true: the row was found and the question counts as handled, only its
    // effect is left out.
    EXPECT_TRUE(results.HandleDialogClosing(*stray));
    EXPECT_FALSE(a->HasMilitaryTreatyWith(b));
}

TEST_F(WrldDialogRouterTest, TagZeroMatchesNothing)
{
    // Every key of the table is missing but the war demand's.
    CUiDialogRouter router([](const char* k) { return std::strstr(k, "WAR") ? 5 : 0; });
    int nSurrender = 0;
    int nWar = 0;
    router.AddKey(DDDLG_TYPE_CONFIRM, "LOCALTEXT_MISSING_SURRENDER", [&](CDDDialog&) { ++nSurrender; });
    router.AddKey(DDDLG_TYPE_CONFIRM, "LOCALTEXT_WAR", [&](CDDDialog&) { ++nWar; });
    // Tag 0 given outright must be ignored just like a key without text. Both handlers raise the
    // same counter, so one check at the end covers them.
    router.AddTag(DDDLG_TYPE_CONFIRM, 0, [&](CDDDialog&) { ++nSurrender; });
    auto q = Question(0, true);
    EXPECT_FALSE(router.Route(*q));
    q->SetTag(5);
    EXPECT_TRUE(router.Route(*q));
    q->SetTag(6);
    EXPECT_FALSE(router.Route(*q));
    EXPECT_EQ(nSurrender, 0);
    EXPECT_EQ(nWar, 1);

    // In the world map's table: a question whose text key is missing reads as nothing.
    CWrldDialogResults results(campaign, map, [](const char*) { return 0; });
    // The answer is a refusal on purpose: if tag 0 reached the row of the war demand, this would
    // start a war.
    EXPECT_FALSE(results.HandleDialogClosing(*Question(0, false)));
    EXPECT_NE(a->GetRelation(b), NATION_RELATION_WAR);
    EXPECT_EQ(map.front.nAnnexations, 0);
}

TEST_F(WrldDialogRouterTest, ANationsAnswerIsACoinToss)
{
    CWrldDialogResults results(campaign, map, [this](const char* k) { return texts(k); });
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        WLIB_SeedRandom(0, seed);
        // Works out the expected toss on a separate stream that starts from the same state, so the
        // counted stream is not advanced. A draw of 16383 gives 32766 / 32768 = 0, one of 16384
        // gives 32768 / 32768 = 1.
        const int nExpected = []
        {
            CRandStream s(WLIB_GetRandomState(0));
            return static_cast<int>(static_cast<int64_t>(s.Next()) * 2 / 32768);
        }();
        // Seeded again so that the toss starts from the very state the expectation was taken from,
        // with the count of draws at 0.
        WLIB_SeedRandom(0, seed);
        CWideStringList options;
        options.AddString(u"yes");
        CDDDlgMessageWithOptions asked(CPt2i(0, 0), u"?", options, "", CDDDlgMessageWithOptions::DEFAULT_POS,
                                       30, 0, 10, CDDDlgMessageWithOptions::DEFAULT_POS,
                                       CDDDlgMessageWithOptions::DEFAULT_POS, false);
        asked.SetTag(CWrldDialogResults::TAG_ASK_NATION);
        // Options count from 1, so this is the first one, the only one that leads to a toss.
        asked.m_nChosenOption = 1;
        asked.m_nSubjectId = 1;
        // The map is shared by all the seeds; without this the check for exactly one opened dialog
        // would fail from the second seed on.
        map.opened.clear();
        ASSERT_TRUE(results.HandleDialogClosing(asked));
        EXPECT_EQ(WLIB_GetRandomCount(), 1) << "one counted draw";
        ASSERT_EQ(map.opened.size(), 1u);
        const CDDDialog& answer = *map.opened[0];
        // A toss of 1 brings the request for peace, a toss of 0 the declaration of war.
        EXPECT_EQ(answer.GetTag(), nExpected == 1 ? CWrldDialogResults::TAG_PEACE_REQUESTED
                                                  : CWrldDialogResults::TAG_DECLARATION_OF_WAR);
        // The cast is unchecked and relies on the answer being a message with options. The nation
        // that was asked must be carried over into it.
        EXPECT_EQ(static_cast<const CDDDlgMessageWithOptions&>(answer).m_nSubjectId, 1);
    }
    // The second option, or another tag: no toss.
    WLIB_SeedRandom(0, 1);
    CWideStringList options;
    CDDDlgMessageWithOptions other(CPt2i(0, 0), u"?", options, "", CDDDlgMessageWithOptions::DEFAULT_POS, 30,
                                   0, 10, CDDDlgMessageWithOptions::DEFAULT_POS,
                                   CDDDlgMessageWithOptions::DEFAULT_POS, false);
    other.SetTag(CWrldDialogResults::TAG_ASK_NATION);
    other.m_nChosenOption = 2;
    map.opened.clear();
    // The row is found and handles the dialog, but the second option asks for nothing. With the
    // other tag below no row matches at all, hence false.
    EXPECT_TRUE(results.HandleDialogClosing(other));
    other.SetTag(CWrldDialogResults::TAG_PEACE_REQUESTED);
    EXPECT_FALSE(results.HandleDialogClosing(other));
    EXPECT_TRUE(map.opened.empty());
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
}

TEST_F(WrldDialogRouterTest, TheScreensAClosingScreenAsksForAreOpenedAndNothingElse)
{
    CWrldDialogResults results(campaign, map, [this](const char* k) { return texts(k); });
    // Sets the count of draws to 0, so the check at the end shows that none of these closings
    // touched the random stream.
    WLIB_SeedRandom(0, 9);

    CDDDlgCityPopup popup(CPt2i(0, 0), 3);
    popup.m_nChosenAction = CDDDlgCityPopup::ACTION_DIPLOMACY;
    EXPECT_TRUE(results.HandleDialogClosing(popup));
    // The row marks the popup as handled, and this mark is what keeps a second closing from asking
    // for the treaties again.
    EXPECT_EQ(popup.m_bHandled, 1);
    EXPECT_EQ(map.later, std::vector<std::string>{"treaties 3"});
    EXPECT_TRUE(results.HandleDialogClosing(popup)); // handled already: not asked again
    EXPECT_EQ(map.later.size(), 1u);

    CDDDlgCityMain city(3, 0);
    CWorldArmy raised;
    city.m_NewArmies.AddTail(&raised);
    EXPECT_TRUE(results.HandleDialogClosing(city));
    EXPECT_EQ(map.later.size(), 1u);
    EXPECT_EQ(map.nSizeRefreshes, 1); // neither a next city nor the palace: the cities' pictures follow
    EXPECT_EQ(map.shownArmies, std::vector<CWorldArmy*>{&raised});
    // The army is a local variable, so the list must let go of it without deleting it.
    city.m_NewArmies.Clear(false);
    city.m_bGoToPalace = true;
    EXPECT_TRUE(results.HandleDialogClosing(city));
    EXPECT_EQ(map.later.back(), "palace");
    // Still 1: going on to the palace leaves the cities' pictures as they are.
    EXPECT_EQ(map.nSizeRefreshes, 1);
    city.m_nNextCityId = 4; // the next city wins over the palace
    city.m_nNextCityPage = 2;
    EXPECT_TRUE(results.HandleDialogClosing(city));
    EXPECT_EQ(map.later.back(), "city 4 2");

    CDDDlgPalace palace;
    palace.m_nOpenCityId = 3;
    const int nRedrawsBefore = map.nRedraws;
    EXPECT_TRUE(results.HandleDialogClosing(palace));
    // The palace names only a city and no page, which is passed on as -1.
    EXPECT_EQ(map.later.back(), "city 3 -1");
    EXPECT_TRUE(map.centred.empty());
    EXPECT_EQ(map.nReselections, 1) << "the selected army is selected anew on every close";
    EXPECT_EQ(map.nRedraws, nRedrawsBefore + 1);
    // A castle to centre on and no city to open.
    const size_t nCities = map.later.size();
    palace.m_nOpenCityId = -1;
    // With -1 as the city, nothing is opened and only the view moves.
    palace.m_nCentreCastleId = 4;
    EXPECT_TRUE(results.HandleDialogClosing(palace));
    EXPECT_EQ(map.later.size(), nCities);
    EXPECT_EQ(map.centred, std::vector<int32_t>{4});
    EXPECT_EQ(map.nReselections, 2);
    EXPECT_EQ(map.nRedraws, nRedrawsBefore + 2);

    CDDDlgTreaties treaties(2, 1, -1);
    const int nRedraws = map.nRedraws;
    EXPECT_TRUE(results.HandleDialogClosing(treaties));
    EXPECT_EQ(map.nRedraws, nRedraws + 1);

    const size_t nLater = map.later.size();
    // Without a visitor, a partner or an events object the answers are skipped.
    CDlgNonVendorVisitor visitor(nullptr, 1, false, 1000);
    // Confirmed, so that the row takes the path of a yes and has to cope with the null object
    // there.
    visitor.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(visitor));
    CDlgNonVendorVisitor assassin(nullptr, 8, true, 1000);
    assassin.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(assassin));
    CDlgMarriageOffer offer(nullptr, u"", "", 1000);
    offer.m_bConfirmed = true;
    EXPECT_TRUE(results.HandleDialogClosing(offer));
    EXPECT_EQ(map.later.size(), nLater);
    EXPECT_TRUE(map.opened.empty());
    EXPECT_TRUE(map.left.empty());
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    EXPECT_EQ(campaign.GetPersons().GetCount(), 0);
}

TEST_F(WrldDialogRouterTest, EveryTypeOfTheMapHasARow)
{
    CWrldDialogResults results(campaign, map, [this](const char* k) { return texts(k); });
    for (int nType : {2, 3, 4, 5, 8, 11, 13, 14, 22, 40, 49, 50, 52, 53, 55})
        EXPECT_TRUE(results.GetRouter().HasType(nType)) << nType;
    // A type without a row must be reported as such; otherwise the checks above would prove
    // little.
    EXPECT_FALSE(results.GetRouter().HasType(DDDLG_TYPE_HELP));
}

// The captured city's question closing (type 53): the chosen option goes to the turn that waits for it;
// with no turn waiting (a capture outside a turn) the row carries it out itself, friendliness included.
// Cancel does nothing.
TEST_F(WrldDialogRouterTest, TheCapturedCitysAnswerGoesToTheWaitingTurnOrIsCarriedOutAtOnce)
{
    // One closing of the question: whether a turn waits, how the dialog was closed and with which
    // option, then what must have become of the governor and of the other nation's friendliness.
    struct Case
    {
        const char* pszWhat;
        bool bTurnWaits;
        bool bOk;
        int32_t nOption;
        bool bGovernorLives;
        int32_t nFriendlinessChange;
    };
    // Friendliness starts at 50, so killing must leave 48 and keeping 49. In the first case the
    // option is also to kill, yet nothing changes here, because the waiting turn is the one to
    // act. The cancelled case carries option 1 as well, to show that cancelling outweighs it.
    const Case cases[] = {
        {"the turn waits", true, true, 1, true, 0},
        {"outside a turn: kill", false, true, 1, false, -2},
        {"outside a turn: keep the governor", false, true, 2, true, -1},
        {"outside a turn: nothing", false, true, 3, true, 0},
        {"outside a turn: cancelled", false, false, 1, true, 0},
    };
    for (const Case& t : cases)
    {
        // Each case needs a world of its own, since killing removes the governor and changes the
        // friendliness.
        rules::World w;
        CNation* player = w.AddNation(1);
        CNation* other = w.AddNation(2);
        w.c->SetPlayerNationId(1);
        CCastle* city = w.AddCity(5, player, true);
        w.AddRuler(player, w.AddCity(6, player, false), 40);
        w.AddRuler(other, w.AddCity(7, other, true), 40);
        // The id is kept and not the pointer, because the person may be gone after the dialog
        // closes; the check below looks it up again.
        const int32_t nGovernor = w.AddPerson(city, PERSON_JOB_GOVERNOR, 40)->GetId();
        other->m_Friendliness.Set(1, 50);
        player->m_Friendliness.Set(2, 50);
        const int32_t nBefore = 50;
        CAnsweringMap answering;
        answering.bTurnWaits = t.bTurnWaits;
        CWrldDialogResults results(*w.c, answering, [this](const char* k) { return texts(k); });
        // No person is given: the row finds the city through the first user value.
        CDDDlgCapturedCityPersonnel dialog(nullptr, {u"kill", u"keep", u"nothing"});
        dialog.SetTag(results.GetRouter().GetKeyTag(CDDDlgCapturedCityPersonnel::QUESTION_KEY));
        dialog.m_anUserValue[0] = city->GetId();
        dialog.m_bConfirmed = t.bOk;
        dialog.m_nChosenOption = t.nOption;
        EXPECT_TRUE(results.HandleDialogClosing(dialog)) << t.pszWhat;
        ASSERT_EQ(answering.answers.size(), 1u) << t.pszWhat;
        // A cancelled dialog is passed on as answer 0, whatever option it holds. The turn is
        // offered the answer first even when it does not wait for one.
        EXPECT_EQ(answering.answers[0],
                  (std::vector<int32_t>{SCampaignQuestion::QUESTION_CAPTURED_PERSONNEL, 5, t.bOk ? t.nOption : 0}))
            << t.pszWhat;
        EXPECT_EQ(w.c->GetPersons().FindById(nGovernor) != nullptr, t.bGovernorLives) << t.pszWhat;
        EXPECT_EQ(other->GetFriendliness(player), nBefore + t.nFriendlinessChange) << t.pszWhat;
    }
}

// The civil rewards closing (type 40) answer the turn: OK 1, a dialog closed otherwise 0.
TEST_F(WrldDialogRouterTest, TheCivilRewardsClosingAnswersTheTurn)
{
    CAnsweringMap answering;
    answering.bTurnWaits = true;
    CWrldDialogResults results(campaign, answering, [this](const char* k) { return texts(k); });
    for (const bool bOk : {true, false})
    {
        CDDDlgPopularityReward dialog(2, CPersonList());
        // This dialog reports its result in m_bClosedWithOk, unlike the questions above, which use
        // m_bConfirmed.
        dialog.m_bClosedWithOk = bOk;
        EXPECT_TRUE(results.HandleDialogClosing(dialog));
    }
    // The rewards concern no single city, so -1 takes the place of the city id. The order is that
    // of the loop, OK first.
    const std::vector<std::vector<int32_t>> expected = {
        {SCampaignQuestion::QUESTION_POPULARITY_REWARD, -1, 1},
        {SCampaignQuestion::QUESTION_POPULARITY_REWARD, -1, 0}};
    EXPECT_EQ(answering.answers, expected);
}
