// The lobby's generals panel: Recruit makes a general and opens his person card at once (the city
// screen's card outside a campaign, its recruitment buying his troops from the budget left): OK keeps
// him on the next holder, Cancel (or a dismissal) takes him out again. Each general stands on his holder
// as his portrait with his name under it (shortened to the holder's width; the division icon shows while
// the pointer rests on him), and a right click opens his card again: editable until the player is
// ready, only shown afterwards. The budget is always the game's budget less what each general cost.
#include "shell/FrontEndFixture.h"

#include "base/TextConv.h"
#include "campaign/Castle.h"
#include "city/PersonCard.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "multiplayer/DDModeMultiSetup.h"
#include "multiplayer/MultiScreenKit.h"
#include "people/Person.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DPlayManager.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/MultiSession.h"

#include "support/NetworkTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using Lobby = CDDModeMultiSetup;

class LobbyGenerals : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        CDPlayManager::SetTestSettings(rt::GameLoopbackNetwork());
        GAME_BuildFontFileMaps();
    }
    void TearDown() override
    {
        if (g_pCurrentMode)
            StopShell();
        CDPlayManager::ClearTestSettings();
        FrontEndTest::TearDown();
    }
    static CPt2i Middle(const CDDSprite* sprite)
    {
        return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
    static void Press(int id)
    {
        const CDDSprite* sprite = g_pCurrentMode->GetScene()->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << "sprite " << id;
        Click(Middle(sprite).x, Middle(sprite).y);
    }
    // A press on a button of the open dialog (or of its child), as the player would.
    static void PressInDialog(const CDDDialog* dialog, int id)
    {
        ASSERT_NE(dialog, nullptr);
        const CDDSprite* sprite = dialog->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << "dialog sprite " << id;
        Click(Middle(sprite).x, Middle(sprite).y);
        ASSERT_EQ(Frame(), S_OK);
    }
    static const CDDSprite* Portrait(const CPerson* general)
    {
        return g_pCurrentMode->GetScene()->GetSprite(Lobby::PortraitId(general->GetId()));
    }
    static CDDDialog* OpenCard(const CPerson* general)
    {
        const CPt2i at = Middle(Portrait(general));
        Send(WM_RBUTTONDOWN, MK_RBUTTON, at.x, at.y);
        Send(WM_RBUTTONUP, 0, at.x, at.y);
        EXPECT_EQ(Frame(), S_OK);
        return g_pCurrentMode->GetCurrentDialog();
    }
    // A host alone in its lobby, with the given budget.
    Lobby* StartHost(int budget)
    {
        auto* session = new CMultiSession();
        session->m_bIsHost = 1;
        session->m_GameInfo.m_nArmyBudget = budget;
        session->m_GameInfo.m_nDeploymentToggle = 1;
        session->m_GameInfo.m_strVersion = GAME_MakeVersionText(u"test");
        GAME_CopyFixedText(session->m_szPlayerName, u"Hal", CMultiSession::PLAYER_NAME_CHARS);
        GAME_CopyFixedText(session->m_szPort, u"0", CMultiSession::PORT_CHARS);
        EXPECT_EQ(GAME_InitDirectPlay(), 0);
        EXPECT_EQ(StartShellWith(session, MODE_MULTI_SETUP), S_OK);
        auto* lobby = dynamic_cast<Lobby*>(g_pCurrentMode);
        for (int i = 0; i < 400 && lobby && lobby->GetLocalSlot() < 0; ++i)
        {
            EXPECT_EQ(Frame(), S_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lobby;
    }
    // The general recruited n-th (0 the first): the list keeps descending ids.
    static CPerson* Recruit(Lobby& lobby, int n)
    {
        return lobby.GetLocalGenerals().GetAt(lobby.GetLocalGenerals().GetCount() - n);
    }
    // The open card's recruitment (null when none is open).
    static CRecruitmentDialog* Recruitment()
    {
        CDDDialog* card = g_pCurrentMode->GetCurrentDialog();
        return card ? dynamic_cast<CRecruitmentDialog*>(card->GetChild()) : nullptr;
    }
    // The recruitment's knob dragged past the end of its track: the whole division, or what the gold pays.
    static void BuyAFullDivision()
    {
        const CRecruitmentDialog* recruitment = Recruitment();
        ASSERT_NE(recruitment, nullptr);
        const CDDSprite* knob = recruitment->GetSprite(CRecruitmentDialog::KNOB);
        const CDDSprite* track = recruitment->GetSprite(CRecruitmentDialog::TRACK);
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(track, nullptr);
        const CPt2i from = Middle(knob);
        const int to = track->GetX() + track->GetWidth() + 20;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to, from.y);
        Send(WM_LBUTTONUP, 0, to, from.y);
        ASSERT_EQ(Frame(), S_OK);
    }
    // A click beside the card's buttons closes it.
    static void CloseCard()
    {
        Click(5, 5);
        ASSERT_EQ(Frame(), S_OK);
        EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    }
    enum class EEnd
    {
        Ok,      // the recruitment's OK, then the card closed
        Cancel,  // the recruitment's Cancel, then the card closed
        Dismiss, // the recruitment's OK, then the card's dismissal
    };
    // Recruit pressed, the new general's card run as a player would: a full division bought or not, the
    // recruitment ended. His id.
    // (`press` false: his card is open already.)
    static int32_t RecruitThrough(Lobby& lobby, bool buyAFullDivision, EEnd end, bool press = true)
    {
        if (press)
        {
            Press(Lobby::RECRUIT_ID);
            EXPECT_EQ(Frame(), S_OK);
        }
        const int32_t id = lobby.GetPendingGeneralId();
        EXPECT_NE(id, -1) << "his card is open";
        if (!Recruitment())
        {
            ADD_FAILURE() << "no recruitment open on the new general's card";
            return id;
        }
        if (buyAFullDivision)
            BuyAFullDivision();
        PressInDialog(Recruitment(), end == EEnd::Cancel ? CRecruitmentDialog::CANCEL_BUTTON
                                                         : CRecruitmentDialog::OK_BUTTON);
        CDDDialog* card = g_pCurrentMode->GetCurrentDialog();
        if (end == EEnd::Dismiss)
        {
            PressInDialog(card, CPersonCard::DISMISS_BUTTON);
            PressInDialog(card->GetChild(), CDDDlgConfirm::OK_BUTTON_ID);
            EXPECT_EQ(Frame(), S_OK);
            EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr) << "a dismissal closes the card";
        }
        else
            CloseCard();
        EXPECT_EQ(lobby.GetPendingGeneralId(), -1);
        return id;
    }
    // Every coin the budget lacks was spent on some general.
    static void ExpectEveryCoinSpentOnAGeneral(const Lobby& lobby, int budget)
    {
        int spent = 0;
        for (const CPerson* general : lobby.GetLocalGenerals())
            spent += lobby.GetSpending(general->GetId());
        EXPECT_EQ(lobby.GetBudget(), budget - spent);
    }
    static int LightInfantryPrice() { return CCastle::GetUnitSupplyCostForCivilization(0, 1); }
};

TEST_F(LobbyGenerals, EachRecruitStandsOnHisHolderAsHisPortraitWithHisName)
{
    Lobby* lobby = StartHost(20000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    for (int i = 0; i < 3; ++i)
        RecruitThrough(*lobby, false, EEnd::Ok);
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 3);
    CDDScene* scene = g_pCurrentMode->GetScene();
    for (int n = 0; n < 3; ++n)
    {
        CPerson* general = Recruit(*lobby, n);
        const CDDSprite* portrait = Portrait(general);
        ASSERT_NE(portrait, nullptr) << "general " << n;
        EXPECT_FALSE(portrait->IsHidden());
        const CDDImageSet* picture = scene->GetImageSet(Lobby::PortraitSetId(general->GetId()));
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->GetCellWidth(), 0) << "his picture from the sample data";
        // On his holder, in the order of recruitment.
        const CDDSprite* holder = scene->GetSprite(Lobby::FIRST_HOLDER_ID + n);
        ASSERT_NE(holder, nullptr);
        const CPt2i centre = Middle(portrait);
        EXPECT_GE(centre.x, holder->GetX());
        EXPECT_LT(centre.x, holder->GetX() + holder->GetWidth());
        EXPECT_GE(centre.y, holder->GetY());
        EXPECT_LT(centre.y, holder->GetY() + holder->GetHeight());
        ASSERT_NE(portrait->GetTextBlock(), nullptr);
        const std::u16string caption = portrait->GetTextBlock()->GetText();
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(caption, CPerson::CutShortName(general->GetShortName(), caption.size()))
            << "his name (perhaps shortened), no soldier count";
        ASSERT_NE(scene->GetSprite(Lobby::JobIconId(general->GetId())), nullptr);
        const CDDSprite* division = scene->GetSprite(Lobby::DivisionIconId(general->GetId()));
        ASSERT_NE(division, nullptr);
        EXPECT_TRUE(division->IsHidden()) << "until the pointer rests on him";
    }
    // A computer opponent in the other place: he, like every new place, starts on the first side.
    Press(Lobby::KindLeftId(1));
    for (int slot = 0; slot < 2; ++slot)
    {
        const CTextBlock* side = scene->GetTextBlock(Lobby::SideTextId(slot));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetText(), multiscreen::LocalText(Lobby::TEXT_SIDE_0)) << "slot " << slot;
    }
    // The pointer on the second: his division shows, the others' stay hidden.
    const CPt2i over = Middle(Portrait(Recruit(*lobby, 1)));
    Send(WM_MOUSEMOVE, 0, over.x, over.y);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(scene->GetSprite(Lobby::DivisionIconId(Recruit(*lobby, n)->GetId()))->IsHidden(), n != 1) << n;
    Shot("lobby_portraits.bmp");
    Send(WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_TRUE(scene->GetSprite(Lobby::DivisionIconId(Recruit(*lobby, 1)->GetId()))->IsHidden());

    // Disbanded: no portrait is left.
    const int32_t firstId = Recruit(*lobby, 0)->GetId();
    Press(Lobby::DISBAND_ID);
    EXPECT_EQ(scene->GetSprite(Lobby::PortraitId(firstId)), nullptr);
    EXPECT_EQ(scene->GetImageSet(Lobby::PortraitSetId(firstId)), nullptr);
}

TEST_F(LobbyGenerals, ARightClickOpensTheCardThatDismissesAndRefundsWhatHeCost)
{
    Lobby* lobby = StartHost(20000);
    ASSERT_NE(lobby, nullptr);
    RecruitThrough(*lobby, false, EEnd::Ok);
    RecruitThrough(*lobby, false, EEnd::Ok);
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 2);
    Press(Lobby::REFILL_ID);
    CPerson* first = Recruit(*lobby, 0);
    CPerson* second = Recruit(*lobby, 1);
    const int32_t firstId = first->GetId();
    const int32_t secondId = second->GetId();
    EXPECT_EQ(lobby->GetBudget(), 20000 - lobby->GetSpending(firstId) - lobby->GetSpending(secondId))
        << "every coin spent is some general's";

    // The card of the first (the army's leader): the recruitment of his troops opens at once.
    CDDDialog* card = OpenCard(first);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
    EXPECT_EQ(static_cast<CDDDlgPersonnelInfo*>(card)->m_pPerson, first);
    ASSERT_NE(card->GetChild(), nullptr);
    EXPECT_EQ(card->GetChild()->GetTypeId(), DDDLG_TYPE_RECRUITMENT);
    Shot("lobby_person_card.bmp");
    PressInDialog(card->GetChild(), CRecruitmentDialog::CANCEL_BUTTON);
    ASSERT_EQ(g_pCurrentMode->GetCurrentDialog(), card) << "the card stays after recruitment";
    EXPECT_EQ(card->GetChild(), nullptr);
    // Dismissed: he goes, his gold comes back and the second leads the army.
    PressInDialog(card, CPersonCard::DISMISS_BUTTON);
    ASSERT_NE(card->GetChild(), nullptr);
    PressInDialog(card->GetChild(), CDDDlgConfirm::OK_BUTTON_ID);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 1);
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(firstId), nullptr);
    EXPECT_EQ(g_pCurrentMode->GetScene()->GetSprite(Lobby::PortraitId(firstId)), nullptr);
    EXPECT_EQ(lobby->GetBudget(), 20000 - lobby->GetSpending(secondId));
    EXPECT_EQ(second->m_nSuperiorId, -1) << "the one left leads";
    ASSERT_NE(Portrait(second), nullptr);
    const CDDSprite* firstHolder = g_pCurrentMode->GetScene()->GetSprite(Lobby::FIRST_HOLDER_ID);
    EXPECT_GE(Middle(Portrait(second)).x, firstHolder->GetX()) << "moved onto the first holder";
    EXPECT_LT(Middle(Portrait(second)).x, firstHolder->GetX() + firstHolder->GetWidth());
}

TEST_F(LobbyGenerals, AReadyPlayersCardOnlyShowsTheGeneral)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    RecruitThrough(*lobby, true, EEnd::Ok);
    Press(Lobby::READY_ID);
    CPerson* general = Recruit(*lobby, 0);
    const int budget = lobby->GetBudget();
    CDDDialog* card = OpenCard(general);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
    EXPECT_EQ(card->GetChild(), nullptr) << "no recruitment";
    EXPECT_EQ(card->GetSprite(CPersonCard::DISMISS_BUTTON), nullptr);
    // The recruit button is greyed and opens nothing.
    const CDDSprite* recruit = card->GetSprite(CPersonCard::RECRUIT_BUTTON);
    ASSERT_NE(recruit, nullptr);
    EXPECT_TRUE(GAME_IsSpriteTranslucent(recruit));
    PressInDialog(card, CPersonCard::RECRUIT_BUTTON);
    ASSERT_EQ(g_pCurrentMode->GetCurrentDialog(), card);
    EXPECT_EQ(card->GetChild(), nullptr);
    // A click beside the buttons closes it; nothing changed.
    Click(5, 5);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(lobby->GetLocalGenerals().GetCount(), 1);
    EXPECT_EQ(lobby->GetBudget(), budget);
    EXPECT_NE(Portrait(general), nullptr);

    // Nor can he recruit.
    Press(Lobby::RECRUIT_ID);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    EXPECT_EQ(lobby->GetLocalGenerals().GetCount(), 1);
    EXPECT_EQ(lobby->GetPendingGeneralId(), -1);
    EXPECT_EQ(lobby->GetBudget(), budget);
}

TEST_F(LobbyGenerals, RecruitOpensTheNewGeneralsCardWhoseOkKeepsHimAndCancelTakesHimOut)
{
    constexpr int BUDGET = 20000;
    Lobby* lobby = StartHost(BUDGET);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    const int price = LightInfantryPrice();
    // A recruit comes with one soldier of light infantry, free; the recruitment's refund of that soldier
    // makes a full division of 80 cost 79 soldiers.
    const struct
    {
        const char* what;
        bool buy;
        EEnd end;
        bool kept;
        int soldiers;
        int budget;
    } cases[] = {
        {"OK after buying a full division", true, EEnd::Ok, true, 80, BUDGET - 79 * price},
        {"OK with nothing bought: the soldier he came with", false, EEnd::Ok, true, 1, BUDGET},
        {"Cancel after moving the knob", true, EEnd::Cancel, false, 0, BUDGET},
        {"Cancel at once", false, EEnd::Cancel, false, 0, BUDGET},
        {"dismissed after buying", true, EEnd::Dismiss, false, 0, BUDGET},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The card opens at once on the new general, buying from the lobby's budget; he has no holder yet.
        Press(Lobby::RECRUIT_ID);
        ASSERT_EQ(Frame(), S_OK);
        CDDDialog* card = g_pCurrentMode->GetCurrentDialog();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->GetTypeId(), DDDLG_TYPE_PERSONNEL_INFO);
        CPerson* recruit = static_cast<CDDDlgPersonnelInfo*>(card)->m_pPerson;
        ASSERT_NE(recruit, nullptr);
        EXPECT_EQ(recruit->GetId(), 0) << "the first id of place 0";
        EXPECT_EQ(lobby->GetPendingGeneralId(), 0);
        EXPECT_EQ(recruit->GetUnitType(), 0);
        EXPECT_EQ(recruit->GetSoldierCount(), 1);
        ASSERT_NE(Recruitment(), nullptr);
        EXPECT_TRUE(Recruitment()->IsBuying());
        EXPECT_EQ(Recruitment()->GetPlan().nGold, BUDGET);
        EXPECT_EQ(Portrait(recruit), nullptr);
        EXPECT_EQ(lobby->GetPortraitCount(), 0);
        EXPECT_EQ(lobby->GetBudget(), BUDGET);

        const int32_t id = RecruitThrough(*lobby, c.buy, c.end, false);
        EXPECT_EQ(lobby->GetBudget(), c.budget);
        ExpectEveryCoinSpentOnAGeneral(*lobby, BUDGET);
        CPerson* general = lobby->GetLocalGenerals().FindById(id);
        EXPECT_EQ(general != nullptr, c.kept);
        EXPECT_EQ(lobby->GetPortraitCount(), c.kept ? 1 : 0);
        if (general)
        {
            EXPECT_EQ(general->GetSoldierCount(), c.soldiers);
            EXPECT_EQ(general->m_nSuperiorId, -1) << "the first general leads";
            ASSERT_NE(Portrait(general), nullptr);
            const CDDSprite* holder = g_pCurrentMode->GetScene()->GetSprite(Lobby::FIRST_HOLDER_ID);
            EXPECT_GE(Middle(Portrait(general)).x, holder->GetX()) << "on the first holder";
            EXPECT_LT(Middle(Portrait(general)).x, holder->GetX() + holder->GetWidth());
        }
        else
            EXPECT_EQ(g_pCurrentMode->GetScene()->GetSprite(Lobby::PortraitId(id)), nullptr);
        Press(Lobby::DISBAND_ID);
        ASSERT_EQ(lobby->GetBudget(), BUDGET);
    }
}

// Recruits, a refill, a second card on a kept general and a cancelled one: whatever the path, the budget
// is the game's less what the generals kept cost, and a cancelled card's general gives his cost back.
TEST_F(LobbyGenerals, TheBudgetKeepsWhatEachGeneralCostOnEveryPath)
{
    constexpr int BUDGET = 20000;
    Lobby* lobby = StartHost(BUDGET);
    ASSERT_NE(lobby, nullptr);
    const int price = LightInfantryPrice();
    const int32_t first = RecruitThrough(*lobby, true, EEnd::Ok);
    const int32_t second = RecruitThrough(*lobby, false, EEnd::Ok);
    const int32_t cancelled = RecruitThrough(*lobby, true, EEnd::Cancel);
    EXPECT_EQ(cancelled, second + 1);
    const int32_t third = RecruitThrough(*lobby, false, EEnd::Ok);
    EXPECT_EQ(third, cancelled) << "the id of the general cancelled comes back";
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 3);
    EXPECT_EQ(lobby->GetSpending(first), 79 * price);
    EXPECT_EQ(lobby->GetSpending(second), 0);
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(second)->m_nSuperiorId, first)
        << "a later recruit serves under the first";
    ExpectEveryCoinSpentOnAGeneral(*lobby, BUDGET);

    // A refill: the second and third grow by a quarter of their division, the first is full.
    Press(Lobby::REFILL_ID);
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(second)->GetSoldierCount(), 21);
    EXPECT_EQ(lobby->GetSpending(second), 20 * price);
    ExpectEveryCoinSpentOnAGeneral(*lobby, BUDGET);

    // The second's card: his division bought up to 80 (the 21 he has are refunded first).
    CDDDialog* card = OpenCard(lobby->GetLocalGenerals().FindById(second));
    ASSERT_NE(card, nullptr);
    BuyAFullDivision();
    PressInDialog(Recruitment(), CRecruitmentDialog::OK_BUTTON);
    CloseCard();
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(second)->GetSoldierCount(), 80);
    EXPECT_EQ(lobby->GetSpending(second), 79 * price);
    ExpectEveryCoinSpentOnAGeneral(*lobby, BUDGET);

    // The first's card, its recruitment cancelled: he goes, what he cost comes back, the second leads.
    card = OpenCard(lobby->GetLocalGenerals().FindById(first));
    ASSERT_NE(card, nullptr);
    PressInDialog(Recruitment(), CRecruitmentDialog::CANCEL_BUTTON);
    CloseCard();
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(first), nullptr);
    EXPECT_EQ(g_pCurrentMode->GetScene()->GetSprite(Lobby::PortraitId(first)), nullptr);
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(second)->m_nSuperiorId, -1);
    EXPECT_EQ(lobby->GetLocalGenerals().FindById(third)->m_nSuperiorId, second);
    EXPECT_EQ(lobby->GetBudget(), BUDGET - 79 * price - lobby->GetSpending(third));
    ExpectEveryCoinSpentOnAGeneral(*lobby, BUDGET);
}

// A caption wider than its holder is cut as short names are elsewhere: the longest cut ending in a dot
// that fits; one that fits stays whole.
TEST_F(LobbyGenerals, ANameWiderThanItsHolderIsShortenedToTheHoldersWidth)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    const char* names[] = {"Metellus", "Cato"};
    for (const char* name : names)
    {
        CPerson* general = lobby->GetLocalGenerals().FindById(RecruitThrough(*lobby, false, EEnd::Ok));
        ASSERT_NE(general, nullptr);
        general->SetKnownAsName(name);
        general->UpdateShortName();
        general->m_strWideShortName.Assign(nullptr);
    }
    RecruitThrough(*lobby, false, EEnd::Ok); // the portraits are built afresh
    const CDDSprite* holder = g_pCurrentMode->GetScene()->GetSprite(Lobby::FIRST_HOLDER_ID);
    ASSERT_NE(holder, nullptr);
    for (int n = 0; n < 2; ++n)
    {
        const std::u16string name = WLIB_AnsiToWideString(names[n]);
        SCOPED_TRACE(names[n]);
        CPerson* general = Recruit(*lobby, n);
        ASSERT_EQ(general->GetShortName(), name);
        const CTextBlock* caption = Portrait(general) ? Portrait(general)->GetTextBlock() : nullptr;
        ASSERT_NE(caption, nullptr);
        const CGameFont* font = g_FontManager.FindFont(caption->m_nFont);
        ASSERT_NE(font, nullptr);
        const auto width = [font](const std::u16string& text)
        { return font->GetTextExtent(text.c_str(), FONT_EXTENT_WIDEST).cx; };
        const std::u16string shown = caption->GetText();
        EXPECT_LE(width(shown), holder->GetWidth());
        if (n == 0)
        {
            ASSERT_GT(width(name), holder->GetWidth())
                << "the fault: the whole name is wider than its holder";
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown, CPerson::CutShortName(name, shown.size()));
            EXPECT_EQ(shown.back(), u'.');
            EXPECT_GT(width(CPerson::CutShortName(name, shown.size() + 1)), holder->GetWidth())
                << "the longest cut that fits";
        }
        else
            EXPECT_EQ(shown, name);
        // Centred under the picture.
        EXPECT_NEAR(caption->m_nX + width(shown) / 2.0, Portrait(general)->GetWidth() / 2.0, 1.0);
    }
    Shot("lobby_short_names.bmp");
}
} // namespace
