// The lobby's generals panel: each recruit stands on his holder as his portrait with his name under it
// (the division icon shows while the pointer rests on him), and a right click opens his person card, the
// city screen's card outside a campaign: editable (troops bought from the budget left, dismissal giving
// back what he cost) until the player is ready, only shown afterwards.
#include "shell/FrontEndFixture.h"

#include "campaign/Castle.h"
#include "city/PersonCard.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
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
};

TEST_F(LobbyGenerals, EachRecruitStandsOnHisHolderAsHisPortraitWithHisName)
{
    Lobby* lobby = StartHost(20000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    for (int i = 0; i < 3; ++i)
        Press(Lobby::RECRUIT_ID);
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
        EXPECT_EQ(portrait->GetTextBlock()->GetText(), general->GetShortName()) << "his name, no soldier count";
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
    Press(Lobby::RECRUIT_ID);
    Press(Lobby::RECRUIT_ID);
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 2);
    for (int i = 1; i <= 2; ++i)
        lobby->GetLocalGenerals().GetAt(i)->StoreSoldierCount(1);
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
    Press(Lobby::RECRUIT_ID);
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
}
} // namespace
