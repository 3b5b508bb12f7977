// The three screens of network play on the generated sample data, headless: the connect screen (the
// boxes from the command line, where a search asks, the list's rows and arrows, a game of another
// version, the frames going on during a search), the create-game screen (the name and port from the
// command line, the terrain ring, the budget box, the weather and toggle arrows, OK's session record) and
// the lobby of a host with a computer opponent (the places, a general within the budget, readiness, the
// start and its hand-over to the deployment); a golden picture of each.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "multiplayer/DDModeMULTICREATEGAME.h"
#include "multiplayer/DDModeMultiConnect.h"
#include "multiplayer/DDModeMultiSetup.h"
#include "people/Person.h"
#include "shell/BattleSetup.h"
#include "shell/DPlayManager.h"
#include "shell/ModeIds.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiJoinInfo.h"
#include "shell/MultiSession.h"
#include "shell/OptionsInfo.h"
#include "shell/PlayerNameFile.h"

#include "support/Golden.h"
#include "support/NetworkTest.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One tolerance serves the three golden pictures at the end, so changing it loosens or tightens
// all of them together.
constexpr rt::GoldenTolerance SCREEN_TOLERANCE{8, 200};

// Widens char by char with no decoding, so it is meant for plain ASCII literals; a UTF-8 sequence
// would come out as several wrong units. The pointer must not be null.
std::u16string U(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// N is deduced from the array, so the limit handed on is one less than the field's own size and no
// caller has to state a length.
template <size_t N> void SetText(std::array<char16_t, N>& field, const char* text)
{
    GAME_CopyFixedText(field, U(text).c_str(), N - 1);
}

// Integer halves: a sprite at x 100 with width 41 gives 120. The sprite must not be null, so
// callers check it first.
CPt2i Middle(const CDDSprite* sprite)
{
    return CPt2i(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
}

// The static helpers look up g_pCurrentMode anew on each call and keep nothing, so they go on
// working after a test stops one screen and starts the next.
class MultiplayerScreens : public KeptPicturesTest<FrontEndTest>
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Set before a test starts its shell, so that the screen already finds the loopback
        // settings when it first asks for the network.
        CDPlayManager::SetTestSettings(rt::GameLoopbackNetwork());
        GAME_BuildFontFileMaps();
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test early with its screen still up. The shell is stopped here
        // before the network settings are cleared, so no running screen loses them; a test that
        // has stopped its own shell skips this.
        if (g_pCurrentMode)
            StopShell();
        CDPlayManager::ClearTestSettings();
        FrontEndTest::TearDown();
    }

    static CDDScene* Scene() { return g_pCurrentMode ? g_pCurrentMode->GetScene() : nullptr; }
    static CDDSprite* Sprite(int id) { return Scene() ? Scene()->GetSprite(id) : nullptr; }
    static std::u16string Text(int id)
    {
        const CTextBlock* block = Scene() ? Scene()->GetTextBlock(id) : nullptr;
        return block ? block->GetText() : u"<none>";
    }
    // A missing sprite counts as not shown. A check that something is hidden therefore also passes
    // when the id does not exist, while a check that it is shown needs both.
    static bool Shown(int id)
    {
        const CDDSprite* sprite = Sprite(id);
        return sprite && !sprite->IsHidden();
    }
    // Clicks through the window messages at the sprite's middle, as a player would. Hidden sprites
    // are not refused: the click still goes to that point. A failed ASSERT returns from this
    // helper alone, and the calling test runs on.
    static void Press(int id)
    {
        const CDDSprite* sprite = Sprite(id);
        ASSERT_NE(sprite, nullptr) << "sprite " << id;
        const CPt2i p = Middle(sprite);
        Click(p.x, p.y);
    }
    // Sends one WM_CHAR for each char, so \x08 acts as Backspace and \r as Enter. The cast to
    // uint8_t keeps a char above 0x7F from being sign-extended in the message parameter.
    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Send(WM_CHAR, static_cast<uint8_t>(*c));
    }
    // Every shown text of the screen lies on the screen, and the labels of the buttons inside them.
    static void ExpectScreenTextFits(std::initializer_list<std::pair<int, int>> labelsInButtons)
    {
        // Faults are gathered first and reported one by one with ADD_FAILURE, which does not stop
        // the test, so a single run names every text that does not fit.
        std::vector<std::string> faults;
        for (const auto& entry : Scene()->GetTextBlockMap())
            if (!entry.second->IsHidden())
                rt::AddTextFitFaults(*entry.second, 0, 0, CRect(0, 0, 1024, 768), "text block", faults);
        // Each pair is a label's text id and its button's sprite id. A pair whose block is
        // missing, or whose button is missing or hidden, is passed over without a failure, so a
        // wrong id here checks nothing.
        for (const auto& [label, button] : labelsInButtons)
        {
            const CTextBlock* block = Scene()->GetTextBlock(label);
            const CDDSprite* sprite = Sprite(button);
            if (block && sprite && !sprite->IsHidden())
                rt::AddTextFitFaults(*block, 0, 0, sprite->GetRect(), "button label", faults);
        }
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    }
    // The matching version text is built from g_pOptions in the same way as the tests' expected
    // value, so the options must be loaded before this is called. The budget of 4200 is what the
    // selection test later looks for on the screen and in the session.
    static CMultiplayerGameInfo GameInfo(bool ownVersion)
    {
        CMultiplayerGameInfo info;
        info.m_strVersion = ownVersion ? GAME_MakeVersionText(g_pOptions->m_VersionText.GetString()) : u"9.9 other";
        info.m_strTerrainName = "";
        info.m_nArmyBudget = 4200;
        info.m_nGameSetting = 1;
        info.m_nDeploymentToggle = 1;
        return info;
    }
    static std::vector<CDDModeMultiConnect::SGameRow> Games(int count, bool ownVersion = true)
    {
        std::vector<CDDModeMultiConnect::SGameRow> rows;
        for (int i = 0; i < count; ++i)
        {
            CDDModeMultiConnect::SGameRow row;
            row.strSessionName = U(("Game " + std::to_string(i + 1)).c_str());
            row.gameInfo.CopyFrom(GameInfo(ownVersion));
            row.strHostAddress = "127.0.0.1:" + std::to_string(31000 + i);
            rows.push_back(std::move(row));
        }
        return rows;
    }
    CDDModeMultiConnect* StartConnect(const char* name, const char* address, const char* port)
    {
        auto* join = new CMultiJoinInfo();
        SetText(join->m_szPlayerName, name);
        SetText(join->m_szAddress, address);
        SetText(join->m_szPort, port);
        // EXPECT and not ASSERT, because a googletest ASSERT can return only from a void function.
        // The cast then gives null if another mode is up, and the callers assert on that.
        EXPECT_EQ(StartShellWith(join, MODE_MULTI_CONNECT), S_OK);
        return dynamic_cast<CDDModeMultiConnect*>(g_pCurrentMode);
    }
};

using Connect = CDDModeMultiConnect;
using Create = CDDModeMULTICREATEGAME;
using Lobby = CDDModeMultiSetup;

// ---- the connect screen

TEST_F(MultiplayerScreens, ConnectTakesTheCommandLineOrSearchesTheLocalNetwork)
{
    // The file's name differs from the one in the first case, so that case shows the command line
    // winning and the second shows the file being read as the fallback.
    ASSERT_TRUE(GAME_SavePlayerNameFile(u"FromFile"));
    // In the second case the boxes stay empty on the screen while the search still has a port: no
    // port text means 20000, and no address means an empty host.
    struct
    {
        const char *name, *address, *port;
        const char* shownName;
        std::string searchedHost;
        DWORD searchedPort;
    } const cases[] = {
        {"Player1", "127.0.0.1", "2300", "Player1", "127.0.0.1", 2300},
        {"", "", "", "FromFile", "", 20000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shownName);
        Connect* mode = StartConnect(c.name, c.address, c.port);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(Text(Connect::NAME_TEXT_ID), U(c.shownName)) << "the name file is read only without a name";
        EXPECT_EQ(Text(Connect::ADDRESS_TEXT_ID), U(c.address));
        EXPECT_EQ(Text(Connect::PORT_TEXT_ID), U(c.port));
        EXPECT_TRUE(mode->IsSearching());
        EXPECT_EQ(mode->GetSearchedHost(), c.searchedHost);
        EXPECT_EQ(mode->GetSearchedPort(), c.searchedPort);
        StopShell();
    }
}

TEST_F(MultiplayerScreens, ConnectKeepsDrawingDuringASearchAndListsWhenItEnds)
{
    Connect* mode = StartConnect("Ann", "127.0.0.1", "1");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsSearching());
    const CTextBlock* busy = Scene()->GetTextBlock(Connect::BUSY_TEXT_ID);
    ASSERT_NE(busy, nullptr);
    // The frames run at 0, 700, 1400, 2100 and 2800 on the test clock, all within the search. The
    // loop leaves the clock at 3500 and the step of 1000 after it brings 4500, by which time the
    // search must have ended.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(Frame(), S_OK);
        EXPECT_TRUE(mode->IsSearching());
        EXPECT_FALSE(busy->IsHidden());
        m_Clock.Advance(700);
    }
    Type("x"); // input goes on: the name box takes nothing while inactive, and nothing breaks
    m_Clock.Advance(1000);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_FALSE(mode->IsSearching());
    EXPECT_TRUE(busy->IsHidden());
    EXPECT_EQ(mode->GetListedCount(), 0) << "nothing hosts on that port";
    EXPECT_FALSE(Shown(Connect::UP_ID));
}

TEST_F(MultiplayerScreens, ConnectShowsSixRowsAndScrollsAHundred)
{
    Connect* mode = StartConnect("Ann", "127.0.0.1", "1");
    ASSERT_NE(mode, nullptr);
    // The rows are handed straight to the screen, so scrolling is tested without a real host
    // answering.
    mode->ListGames(Games(7));
    // Collects the numbers of the visible rows counted from 1, to match the texts: row index 0 is
    // reported as 1. It walks all MAX_ROWS, so a row left visible outside the six would show up
    // too.
    auto shownRows = [&] {
        std::vector<int> rows;
        for (int i = 0; i < Connect::MAX_ROWS; ++i)
            if (Shown(Connect::RowId(i)))
                rows.push_back(i + 1);
        return rows;
    };
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Shown(Connect::UP_ID) && Shown(Connect::DOWN_ID));
    // The seventh row's text is filled in although the row itself is still scrolled out of view.
    EXPECT_EQ(Text(Connect::FIRST_ROW_TEXT_ID + 6), u"7. Game 7");
    Press(Connect::DOWN_ID);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // After one step down the second game stands in the top place: scrolling moves the row sprites
    // and does not rewrite their texts.
    EXPECT_EQ(Sprite(Connect::RowId(1))->GetPos(), mode->GetGameRowPos(0));
    Press(Connect::DOWN_ID);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 3, 4, 5, 6, 7})) << "no row follows";
    Press(Connect::UP_ID);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The list holds at most 100 games, so the last of 101 is dropped. Listing again replaces the
    // old rows, and with five there is nothing to scroll, so the arrows go.
    mode->ListGames(Games(101));
    EXPECT_EQ(mode->GetListedCount(), 100);
    mode->ListGames(Games(5));
    EXPECT_FALSE(Shown(Connect::UP_ID) || Shown(Connect::DOWN_ID));
}

TEST_F(MultiplayerScreens, ConnectSelectsAGameOfItsOwnVersionOnly)
{
    Connect* mode = StartConnect("Ann", "127.0.0.1", "1");
    ASSERT_NE(mode, nullptr);
    std::vector<Connect::SGameRow> rows = Games(2);
    // Only the second row gets a foreign version, so the same list shows a refusal and then a
    // selection.
    rows[1].gameInfo.m_strVersion = u"another build";
    mode->ListGames(std::move(rows));
    EXPECT_FALSE(mode->IsJoinEnabled());

    Press(Connect::RowId(1));
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr) << "the notice of another version";
    // A refused click leaves nothing selected, so Join cannot be reached with a game of another
    // version.
    EXPECT_EQ(mode->GetSelectedRow(), -1);
    EXPECT_FALSE(mode->IsJoinEnabled());
    g_pCurrentMode->CloseDialog();
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested()) << "the notice closes while the network runs";

    Press(Connect::RowId(0));
    EXPECT_EQ(mode->GetSelectedRow(), 0);
    EXPECT_TRUE(mode->IsJoinEnabled());
    EXPECT_EQ(Text(Connect::BUDGET_ID), u"4200");
    EXPECT_TRUE(Shown(Connect::MINIMAP_ID));
    EXPECT_FALSE(Scene()->GetTextBlock(Connect::SETTING_LABEL_ID)->IsHidden());

    Press(Connect::JOIN_ID);
    // The change is only requested at this point. No frame runs in between, so the session can
    // still be read from the leaving mode's data before the next mode takes over.
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MULTI_SETUP);
    auto* session = dynamic_cast<CMultiSession*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->m_strChosenHost, "127.0.0.1:31000");
    EXPECT_EQ(session->m_bIsHost, 0);
    EXPECT_EQ(session->m_GameInfo.m_nArmyBudget, 4200);
}

TEST_F(MultiplayerScreens, ConnectBoxesTakeOnlyTheirCharacters)
{
    Connect* mode = StartConnect("", "", "");
    ASSERT_NE(mode, nullptr);
    Press(Connect::PORT_BOX_ID);
    Type("12a3");
    EXPECT_EQ(mode->GetPort(), u"123") << "a letter in the port is ignored";
    Press(Connect::ADDRESS_BOX_ID); // leaving the port box with a port searches again
    EXPECT_TRUE(mode->IsSearching());
    // 22 characters are typed; the second dot and the last 9 fall beyond the limit of 20 and are
    // dropped.
    Type("1234567890.234567890.9");
    EXPECT_EQ(mode->GetAddress(), u"1234567890.234567890") << "20 characters";
    Press(Connect::NAME_BOX_ID);
    // The name may have come from the name file, so eleven Backspaces are sent: enough for the
    // longest name of ten, and one more that must do no harm in an empty box.
    Type("\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08");
    // A call of its own, not one literal with the Backspaces: a hex escape takes in all the hex
    // digits that follow, so "\x08ABC" would be read as one number. Of the eleven letters the K is
    // refused.
    Type("ABCDEFGHIJK");
    EXPECT_EQ(mode->GetPlayerName(), u"ABCDEFGHIJ") << "10 characters";
    Type("\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\r");
    EXPECT_EQ(mode->GetPlayerName(), u"");
    EXPECT_EQ(Sprite(Connect::NAME_BOX_ID)->GetCol(), 1) << "Enter in an empty name box keeps it active";
    Press(Connect::CREATE_ID);
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr) << "no name: a notice";
    EXPECT_FALSE(g_pCurrentMode->IsChangeRequested());
    g_pCurrentMode->CloseDialog();
    // Leaving for the menu works without a name, unlike creating a game.
    Press(Connect::NO_ID);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MENU);
}

// ---- the create-game screen

TEST_F(MultiplayerScreens, CreateGameFromTheCommandLine)
{
    auto* host = new CMultiHostInfo();
    SetText(host->m_szPlayerName, "Hal");
    SetText(host->m_szPort, "2400");
    ASSERT_EQ(StartShellWith(host, MODE_MULTI_CREATE), S_OK);
    auto* mode = dynamic_cast<Create*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Text(Create::PORT_TEXT_ID), u"2400");
    EXPECT_EQ(mode->GetGameName(), u"Hal--" + multiscreen::LocalText(Create::TEXT_NAME_SUFFIX));
    PlayerName stored{};
    ASSERT_TRUE(GAME_LoadPlayerNameFile(stored));
    EXPECT_EQ(std::u16string(stored.data()), u"Hal") << "the name file is rewritten";

    // The terrain ring: the chosen terrain and the four after it, arrows with more than five.
    const int count = static_cast<int>(mode->GetTerrains().size());
    ASSERT_GT(count, 0) << "the sample data has battlefields";
    EXPECT_EQ(mode->GetChosenTerrain(), 0);
    EXPECT_EQ(Shown(Create::NEXT_TERRAIN_ID), count > 5);
    // With three terrains the strip shows 1, 2, -1, -1, where -1 marks an empty slot; with seven
    // it shows 1, 2, 3, 4. The chosen terrain is not repeated in the strip.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(mode->GetStripTerrain(slot), slot + 1 < count ? (slot + 1) % count : -1) << slot;
    // With six terrains, one step back from 0 wraps to 5 and puts terrain 0 first in the strip;
    // two steps forward then pass 0 and end at 1. Up to five terrains show no arrows, so there is
    // nothing to press.
    if (count > 5)
    {
        Press(Create::PREVIOUS_TERRAIN_ID);
        EXPECT_EQ(mode->GetChosenTerrain(), count - 1);
        EXPECT_EQ(mode->GetStripTerrain(0), 0);
        Press(Create::NEXT_TERRAIN_ID);
        Press(Create::NEXT_TERRAIN_ID);
        EXPECT_EQ(mode->GetChosenTerrain(), 1);
    }

    // Weather 2 -> 1 -> 0 -> 4 on the down arrow; toggle 0 -> 1 -> 0 on the up arrow.
    for (int i = 0; i < 3; ++i)
        Press(Create::SETTING_DOWN_ID);
    EXPECT_EQ(mode->GetGameSetting(), 4);
    Press(Create::TOGGLE_UP_ID);
    EXPECT_EQ(mode->GetDeploymentToggle(), 1);
    Press(Create::TOGGLE_UP_ID);
    EXPECT_EQ(mode->GetDeploymentToggle(), 0);

    // The budget box: six digits at most; OK stores them.
    Press(Create::BUDGET_BOX_ID);
    // The Backspaces must empty the box first, or the typed digits would follow what is left of
    // the starting budget. The 7 is the seventh digit and is ignored.
    Type("\x08\x08\x08\x08");
    Type("1234567");
    EXPECT_EQ(mode->GetBudgetText(), "123456");
    // Carries the earlier steps of this test into the session: the weather at 4, the budget typed
    // above and the port from the command line.
    Press(Create::OK_ID);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MULTI_SETUP);
    auto* session = dynamic_cast<CMultiSession*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->m_GameInfo.m_nArmyBudget, 123456);
    EXPECT_EQ(session->m_GameInfo.m_nGameSetting, 4);
    EXPECT_EQ(session->m_bIsHost, 1);
    EXPECT_EQ(std::u16string(session->m_szPort.data()), u"2400");
    EXPECT_EQ(session->m_GameInfo.m_strVersion, GAME_MakeVersionText(g_pOptions->m_VersionText.GetString()));
}

TEST_F(MultiplayerScreens, CreateGameWithAnEmptyBudgetStoresNothingAndNoGoesBack)
{
    ASSERT_EQ(StartShell(MODE_MULTI_CREATE), S_OK);
    auto* mode = dynamic_cast<Create*>(g_pCurrentMode);
    ASSERT_NE(mode, nullptr);
    Press(Create::NAME_BOX_ID);
    // Sixty characters overfill the box whatever name it starts with, so the length is compared
    // and not the text.
    Type(std::string(60, 'n').c_str());
    EXPECT_EQ(mode->GetGameName().size(), 51u) << "a 52nd character is ignored";
    Press(Create::BUDGET_BOX_ID);
    // Six Backspaces match the box's six-digit limit, so it ends up empty whatever the starting
    // budget. OK is still accepted then and stores a budget of 0.
    Type("\x08\x08\x08\x08\x08\x08");
    EXPECT_EQ(mode->GetBudgetText(), "");
    Press(Create::OK_ID);
    auto* session = dynamic_cast<CMultiSession*>(g_pCurrentMode->GetPrevModeData()->m_pModeData);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->m_GameInfo.m_nArmyBudget, 0);
    // The first screen has already asked to change mode, so the No button is tried on a fresh one.
    StopShell();

    ASSERT_EQ(StartShell(MODE_MULTI_CREATE), S_OK);
    Press(Create::NO_ID);
    ASSERT_TRUE(g_pCurrentMode->IsChangeRequested());
    EXPECT_EQ(g_pCurrentMode->GetPrevModeData()->m_nNextModeId, MODE_MULTI_CONNECT);
}

// ---- the lobby of a host with a computer opponent

class MultiplayerLobby : public MultiplayerScreens
{
protected:
    // Starts the lobby as a host's session would reach it from the create-game screen, without
    // going through that screen. The toggle of 1 set here decides the position codes that the
    // hand-over test expects.
    Lobby* StartHost(int budget)
    {
        auto* session = new CMultiSession();
        session->m_bIsHost = 1;
        session->m_GameInfo.m_nArmyBudget = budget;
        session->m_GameInfo.m_nDeploymentToggle = 1;
        session->m_GameInfo.m_strVersion = GAME_MakeVersionText(u"test");
        SetText(session->m_szPlayerName, "Hal");
        SetText(session->m_szSessionName, "Hal--game");
        SetText(session->m_szPort, "0");
        EXPECT_EQ(GAME_InitDirectPlay(), 0);
        EXPECT_EQ(StartShellWith(session, MODE_MULTI_SETUP), S_OK);
        auto* lobby = dynamic_cast<Lobby*>(g_pCurrentMode);
        // The local player arrives from the session's thread: frames until the lobby has taken him.
        for (int i = 0; i < 400 && lobby && lobby->GetLocalSlot() < 0; ++i)
        {
            EXPECT_EQ(Frame(), S_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lobby;
    }
    // Recruit, as a player does it: on the new general's card (open at once) the recruitment's knob
    // dragged to the end (a full division, or what the budget pays), OK, and the card closed.
    static void RecruitAFullDivision()
    {
        // The dialogs are looked up after a frame has run: first the general's card as the current
        // dialog, then the recruitment as its child. Both must be open before the drag can start.
        Press(Lobby::RECRUIT_ID);
        ASSERT_EQ(Frame(), S_OK);
        CDDDialog* card = g_pCurrentMode->GetCurrentDialog();
        ASSERT_NE(card, nullptr);
        const CDDDialog* recruitment = card->GetChild();
        ASSERT_NE(recruitment, nullptr);
        const CDDSprite* knob = recruitment->GetSprite(CRecruitmentDialog::KNOB);
        const CDDSprite* track = recruitment->GetSprite(CRecruitmentDialog::TRACK);
        const CDDSprite* ok = recruitment->GetSprite(CRecruitmentDialog::OK_BUTTON);
        ASSERT_TRUE(knob && track && ok);
        const CPt2i from = Middle(knob);
        // Twenty pixels past the track's right end, so the knob is pulled against its stop and the
        // result does not depend on the exact width.
        const int to = track->GetX() + track->GetWidth() + 20;
        // Button down on the knob, a move with the button held, then the release at the same end
        // point: a drag needs all three in this order.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to, from.y);
        Send(WM_LBUTTONUP, 0, to, from.y);
        Click(Middle(ok).x, Middle(ok).y);
        ASSERT_EQ(Frame(), S_OK);
        Click(5, 5); // beside the card's buttons
        ASSERT_EQ(Frame(), S_OK);
        // A card left open would still be the current dialog when the test presses the lobby's
        // buttons, so the helper makes sure that none remains.
        ASSERT_EQ(g_pCurrentMode->GetCurrentDialog(), nullptr);
    }
};

TEST_F(MultiplayerLobby, AHostWithAComputerOpponentStartsAtOnce)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_FALSE(lobby->HasFailed());
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    EXPECT_TRUE(lobby->IsAcceptingPlayers());
    EXPECT_EQ(Text(Lobby::KindTextId(0)), u"Hal");
    EXPECT_EQ(Text(Lobby::KindTextId(1)), multiscreen::LocalText(Lobby::TEXT_OPEN));
    EXPECT_TRUE(Shown(Lobby::SwatchId(0, 0)));
    EXPECT_TRUE(Shown(Lobby::KindLeftId(1))) << "the host's arrows of an open place";
    EXPECT_TRUE(Shown(Lobby::START_ID));

    Press(Lobby::READY_ID);
    EXPECT_NE(g_pCurrentMode->GetCurrentDialog(), nullptr) << "no general: no readiness";
    g_pCurrentMode->CloseDialog();

    // A computer on place 1 (open -> computer on the left arrow) takes the first free colour; its side
    // arrow puts it on the other side.
    Press(Lobby::KindLeftId(1));
    EXPECT_EQ(lobby->GetPlaces().GetKind(1), CLobbyPlaces::EKind::Computer);
    EXPECT_TRUE(Shown(Lobby::SwatchId(1, 1)));
    // Giving place 1 to the computer closes the game to newcomers, though the start has not been
    // pressed.
    EXPECT_FALSE(lobby->IsAcceptingPlayers());
    Press(Lobby::SideRightId(1));
    EXPECT_EQ(lobby->GetPlaces().Find(1)->values.nSide, 1);
    // The host has colour 0 and the computer colour 1. To the right, 1 is taken, so the host gets
    // 2; to the left from 2, 1 is skipped again and he is back at 0.
    Press(Lobby::ColourRightId(0));
    EXPECT_EQ(lobby->GetPlaces().Find(0)->values.nColour, 2) << "the arrow skips the computer's colour";
    Press(Lobby::ColourLeftId(0));
    EXPECT_EQ(lobby->GetPlaces().Find(0)->values.nColour, 0);

    // Generals within the budget: ids from 0 upwards, the budget shown as it falls.
    RecruitAFullDivision();
    ASSERT_EQ(lobby->GetLocalGenerals().GetCount(), 1);
    // The list counts its places from 1, so GetAt(1) is its first general.
    EXPECT_EQ(lobby->GetLocalGenerals().GetAt(1)->GetId(), 0);
    EXPECT_LT(lobby->GetBudget(), 5000);
    RecruitAFullDivision();
    // After the second recruit the ids stand as 1, 0: the newest is at the front, yet the
    // commander is the general with the lowest id and not the first in the list.
    EXPECT_EQ(lobby->GetLocalGenerals().GetAt(1)->GetId(), 1) << "kept in descending ids";
    EXPECT_EQ(LOBBY_GetCommanderId(lobby->GetLocalGenerals()), 0) << "the first recruit leads";
    // One press removes both generals, not just the last one, and the whole 5000 is back.
    Press(Lobby::DISBAND_ID);
    EXPECT_EQ(lobby->GetLocalGenerals().GetCount(), 0);
    EXPECT_EQ(lobby->GetBudget(), 5000) << "disbanding gives the whole budget back";
    // Readiness needs a general, as the notice at the start of this test showed, so one is
    // recruited again before the button is pressed.
    RecruitAFullDivision();
    Press(Lobby::READY_ID);
    EXPECT_TRUE(lobby->GetPlaces().Find(0)->values.bReady);
    EXPECT_FALSE(Shown(Lobby::SideRightId(0))) << "a ready player's arrows are gone";

    // The chat: a line and an empty Enter, which sends nothing.
    Press(Lobby::CHAT_BOX_ID);
    // The first Enter sends the line and empties the box; the second finds it empty. The window
    // must therefore hold a single entry, the name with a colon and the quoted text beneath it.
    Type("hello\r\r");
    EXPECT_EQ(lobby->GetChatWindow(), u"Hal:\n\"hello\"\n");

    Press(Lobby::START_ID);
    ASSERT_EQ(GAME_Action(), S_OK); // the start is complete at once: no other human to wait for
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_EQ(g_nCurrentModeId, MODE_TCTC) << "the deployment took the battle set-up";
}

TEST_F(MultiplayerLobby, TheHandOverFillsTheBattleSetUpAndThePersonFile)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    Press(Lobby::KindLeftId(1)); // a computer on place 1, side 0 like the host
    RecruitAFullDivision();
    // The set-up is built directly, without pressing Start, so it can be examined here before a
    // deployment takes it. The unique_ptr frees the set-up itself; the session's entries are
    // deleted by hand at the end.
    std::unique_ptr<CBattleSetup> setup(lobby->BuildBattleSetup());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->m_nArmyCount, 2);
    EXPECT_EQ(setup->m_Session.m_nLocalSlot, 0);
    EXPECT_EQ(setup->m_Session.m_HumanEntries.GetCount(), 1);
    EXPECT_EQ(setup->m_Session.m_ComputerEntries.GetCount(), 1);
    // Two armies on side 0 with the toggle at 1: position codes 3 and 5, both facing 0 degrees.
    EXPECT_EQ(setup->m_anPositionCode[0], 3);
    EXPECT_EQ(setup->m_anPositionCode[1], 5);
    CPersonList persons;
    CMyFile file;
    // The persons are read back from the file and not from the lobby, so the check covers what a
    // battle would load.
    ASSERT_TRUE(file.Open("data\\cmn\\cmn_data_MultiplayerBattle.per", "rb"));
    ASSERT_TRUE(persons.Read(file));
    EXPECT_GE(persons.GetCount(), 2) << "the host's general and the computer's army";
    EXPECT_NE(persons.FindById(0), nullptr);
    EXPECT_NE(persons.FindById(50000), nullptr) << "the computer's first general in place 1";
    // The host has one general, and the computer's army may add up to LOBBY_MAX_GENERALS. Its size
    // is not fixed, so the count is only bounded, from 2 to this sum.
    EXPECT_LE(persons.GetCount(), 1 + LOBBY_MAX_GENERALS);
    setup->m_Session.DeleteEntries();
    persons.Clear(true);
}

// ---- golden pictures

TEST_F(MultiplayerScreens, GoldenPictureOfTheConnectScreenWithGamesFound)
{
    Connect* connect = StartConnect("Ann", "127.0.0.1", "1");
    ASSERT_NE(connect, nullptr);
    // Well past the end of the search, which the drawing test above finds finished by 4500. The
    // games are listed after that, so that the search's own empty result cannot replace them in
    // the picture.
    m_Clock.Advance(5000);
    ASSERT_EQ(Frame(), S_OK); // the search ends
    connect->ListGames(Games(7));
    // Selecting the third game puts a chosen row and the game's details into the picture as well.
    Press(Connect::RowId(2));
    ASSERT_EQ(Frame(), S_OK);
    // The text check comes before the picture, so a text that has outgrown its box is named and
    // does not appear just as differing pixels.
    ExpectScreenTextFits({{0, Connect::JOIN_ID}, {1, Connect::CREATE_ID}, {2, Connect::SEARCH_ID}});
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "multiplayer_connect.png", SCREEN_TOLERANCE);
    Shot("connect");
}

TEST_F(MultiplayerScreens, GoldenPictureOfTheCreateGameScreen)
{
    // Started without data from a command line, so the picture shows the screen's own starting
    // values.
    ASSERT_EQ(StartShell(MODE_MULTI_CREATE), S_OK);
    ASSERT_EQ(Frame(), S_OK);
    ExpectScreenTextFits({});
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "multiplayer_create.png", SCREEN_TOLERANCE);
    Shot("create");
}

// The text-fit walk's stop in the lobby with two places filled (support/TextFit.h, SceneTextFaults):
// every text in its box and on the screen, under no sprite drawn after it and over no other text.
TEST_F(MultiplayerLobby, TwoPlacesFilledKeepTheirTextsInTheirBoxes)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    Press(Lobby::KindLeftId(1));
    // The computer begins on the host's side, so this step gives the screen two different sides to
    // show.
    Press(Lobby::SideRightId(1));
    ASSERT_EQ(Frame(), S_OK);
    for (const std::string& fault : rt::SceneTextFaults(*lobby->GetScene()))
        ADD_FAILURE() << "lobby: " << fault;
}

TEST_F(MultiplayerLobby, GoldenPictureOfTwoPlacesFilled)
{
    Lobby* lobby = StartHost(5000);
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->GetLocalSlot(), 0);
    Press(Lobby::KindLeftId(1));
    Press(Lobby::SideRightId(1));
    // No generals: their names are drawn at random.
    ASSERT_EQ(Frame(), S_OK);
    // The numbers 5 and 1 are text ids of the lobby's scene, paired with the buttons that must
    // contain them; they follow the lobby's own numbering and not that of the connect screen.
    ExpectScreenTextFits({{5, Lobby::READY_ID}, {1, Lobby::START_ID}});
    rt::ExpectMatchesGolden(*g_pRenderer->GetScreenImage(), "multiplayer_lobby.png", SCREEN_TOLERANCE);
    Shot("lobby");
}
} // namespace
