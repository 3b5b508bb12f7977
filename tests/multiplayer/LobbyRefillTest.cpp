// The lobby's refill button on the generals panel: each local general's division grows by at most a
// quarter of its size from the budget left, the budget shown falls by what it cost, and nothing happens
// while the player is ready.
#include "shell/FrontEndFixture.h"

#include "campaign/Castle.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "multiplayer/DDModeMultiSetup.h"
#include "people/Person.h"
#include "shell/DPlayManager.h"
#include "shell/ModeIds.h"
#include "shell/MultiSession.h"

#include "support/NetworkTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace
{
using Lobby = CDDModeMultiSetup;

// Runs the real shell on a loopback network and drives the lobby with mouse clicks sent to its
// sprites. StartHost must come first in a test, since the press and text helpers dereference
// g_pCurrentMode.
class LobbyRefill : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Set before StartHost initialises DirectPlay, and cleared only after the shell has
        // stopped.
        CDPlayManager::SetTestSettings(rt::GameLoopbackNetwork());
        GAME_BuildFontFileMaps();
    }
    void TearDown() override
    {
        // A test that failed before its shell started has no current mode to stop.
        if (g_pCurrentMode)
            StopShell();
        CDPlayManager::ClearTestSettings();
        FrontEndTest::TearDown();
    }
    static void Press(const CDDSprite* sprite)
    {
        // A fatal assertion here returns from this helper only; the calling test carries on to its
        // next line.
        ASSERT_NE(sprite, nullptr);
        Click(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    }
    static void Press(int id)
    {
        const CDDSprite* sprite = g_pCurrentMode->GetScene()->GetSprite(id);
        ASSERT_NE(sprite, nullptr) << "sprite " << id;
        Press(sprite);
    }
    static std::u16string BudgetText()
    {
        const CTextBlock* block = g_pCurrentMode->GetScene()->GetTextBlock(Lobby::BUDGET_TEXT_ID);
        // The placeholder makes a missing text block fail the comparison instead of crashing the
        // test.
        return block ? block->GetText() : u"<none>";
    }
    static std::u16string Padded(int value)
    {
        std::string text = std::to_string(value);
        // Right-aligns to nine characters, so 20000 gets four leading spaces. The value must fit
        // in nine, because the unsigned subtraction would wrap.
        text.insert(0, 9 - text.size(), ' ');
        return std::u16string(text.begin(), text.end());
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
        // Runs frames until the lobby has given the host a slot, for at most 400 passes of 5 ms
        // sleep, about two seconds. The slot can still be negative afterwards, and a null lobby
        // skips the loop, so the caller checks both.
        for (int i = 0; i < 400 && lobby && lobby->GetLocalSlot() < 0; ++i)
        {
            EXPECT_EQ(Frame(), S_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lobby;
    }
};

TEST_F(LobbyRefill, TheRefillButtonTopsUpEachDivisionByAQuarterFromTheBudget)
{
    Lobby* lobby = StartHost(20000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    ASSERT_TRUE(g_pCurrentMode->GetScene()->GetSprite(Lobby::REFILL_ID)) << "the panel's refill button";
    // Two recruits whose cards bought nothing: each keeps the one soldier he came with.
    for (int i = 0; i < 2; ++i)
    {
        Press(Lobby::RECRUIT_ID);
        // The recruitment dialog opens during the card's first frame, so one must run before the
        // child is looked up.
        ASSERT_EQ(Frame(), S_OK);
        const CDDDialog* card = g_pCurrentMode->GetCurrentDialog();
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetChild(), nullptr) << "the card's recruitment, open at once";
        Press(card->GetChild()->GetSprite(CRecruitmentDialog::OK_BUTTON));
        ASSERT_EQ(Frame(), S_OK);
        Click(5, 5); // beside the card's buttons: it closes
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    }
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 2);
    // The generals are indexed from 1 here, up to and including the count.
    for (int i = 1; i <= 2; ++i)
        ASSERT_EQ(lobby->GetLocalGenerals().GetAt(i)->GetSoldierCount(), 1);
    const int budget = lobby->GetBudget();
    EXPECT_EQ(budget, 20000);

    Press(Lobby::REFILL_ID);
    int spent = 0;
    for (int i = 1; i <= 2; ++i)
    {
        const CPerson* general = lobby->GetLocalGenerals().GetAt(i);
        const int size = CCastle::GetDivisionSize(general->GetUnitType());
        // Integer division can round down to 0, hence the minimum of one. At 25 percent, a size of
        // 50 gives a step of 12, and a size of 3 gives 0, raised to 1.
        const int step = std::max(1, size * Lobby::REFILL_PERCENT / 100);
        // With size 50 this expects 13. It ignores the budget, so the starting sum must cover both
        // generals' full steps.
        EXPECT_EQ(general->GetSoldierCount(), std::min(size, 1 + step)) << "general " << i;
        // Only the added soldiers are paid for: 13 soldiers at a cost of 5 each add 60.
        spent += (general->GetSoldierCount() - 1) * CCastle::GetUnitSupplyCostForCivilization(general->GetUnitType(), 1);
    }
    EXPECT_EQ(lobby->GetBudget(), budget - spent);
    EXPECT_EQ(BudgetText(), Padded(budget - spent));

    // A ready player's panel does not react.
    Press(Lobby::READY_ID);
    // Taken after the ready press, so only the second refill press can change it.
    const int before = lobby->GetLocalGenerals().GetAt(1)->GetSoldierCount();
    Press(Lobby::REFILL_ID);
    EXPECT_EQ(lobby->GetLocalGenerals().GetAt(1)->GetSoldierCount(), before);
    EXPECT_EQ(lobby->GetBudget(), budget - spent);
}
} // namespace
