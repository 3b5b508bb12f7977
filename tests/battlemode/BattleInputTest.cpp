// The player commands the battle: the headless back end's scripted events (keys, characters, the wheel,
// clicks, drags) go through the shell's real message entry into mode 4's input, with the fake clock.
// Camera, speed keys, Escape, the right click, the minimap, the commands and their order entries, the
// replay's restrictions, and a scripted player battle that the runner repeats frame for frame from the
// entries alone (through the runner's player orders, as --orders gives them).
#include "battlemode/SuiteTreeFixture.h"

#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "battle/Order.h"
#include "battle/ReplayBttlData.h"
#include "battlemode/BattleInput.h"
#include "battlemode/BattleInterface.h"
#include "battlemode/DDModeBattle3D.h"
#include "command/Division.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "netplay/Lockstep.h"
#include "netplay/NetMessages.h"
#include "netplay/PeerPort.h"
#include "platform/platform.h"
#include "shell/Battle3DData.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "support/BattleDescriptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t INPUT_SEED = 1;
constexpr const char* HUMAN = "human_with_orders";

// What the lockstep sent to the other player.
class CRecordingPort final : public IPeerPort
{
public:
    PlayerId GetLocalPlayerId() const override { return 1; }
    bool SendTo(PlayerId, std::span<const uint8_t> record) override { return Keep(record); }
    bool SendToOthers(std::span<const uint8_t> record) override { return Keep(record); }
    bool Keep(std::span<const uint8_t> record)
    {
        m_Sent.emplace_back(record.begin(), record.end());
        return true;
    }
    std::vector<std::vector<uint8_t>> m_Sent;
};

class BattleInputTest : public SuiteTreeTest
{
protected:
    void TearDown() override
    {
        StopShell();
        m_Persons.ClearArmyPersons();
        m_pAllied.reset();
        SuiteTreeTest::TearDown();
    }

    // Mode 4 on a battle of the local human army 0 (divisions 0..2) against army 1, with army 2 its ally.
    CDDModeBattle3D* StartWithAlly()
    {
        m_pAllied = std::make_unique<testdata::CBattleDescription>();
        testdata::SArmyShape local;
        local.nArmy = 0;
        local.divisions = {0, 1, 2};
        local.bHuman = true;
        testdata::SArmyShape enemy;
        enemy.nArmy = 1;
        enemy.divisions = {0, 1};
        enemy.nColor = 3;
        testdata::SArmyShape ally;
        ally.nArmy = 2;
        ally.divisions = {0, 1};
        ally.nColor = 5;
        ally.nSide = 0;
        EXPECT_TRUE(m_pAllied->AddArmy(local) && m_pAllied->AddArmy(enemy) && m_pAllied->AddArmy(ally));
        m_pAllied->Finish();
        return Start([this](CBattle3DData& d) { d.m_Info.SetEqualTo(m_pAllied->Info()); }, false);
    }

    static void ReadDescription(CBattleInfo& info)
    {
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(std::string(VELLGARD_FIXTURES) + "/battle/" + HUMAN + ".bdi", info,
                                                 strError),
                  BATTLE_RUNNER_DONE)
            << strError;
    }

    // Mode 4 on the human army's description (local army 0), seed INPUT_SEED (without bDescription an empty
    // payload); edit changes the payload.
    CDDModeBattle3D* Start(const std::function<void(CBattle3DData&)>& edit = nullptr, bool bDescription = true)
    {
        auto* payload = new CBattle3DData();
        if (bDescription)
        {
            ReadDescription(payload->m_Info);
            m_Persons.SetEqualTo(payload->m_Info);
        }
        payload->m_bHasSeed = true;
        payload->m_nSeed = INPUT_SEED;
        if (edit)
            edit(*payload);
        EXPECT_EQ(StartShellWith(payload, MODE_BATTLE3D), S_OK);
        auto* mode = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
        if (mode)
        {
            m_pScene = dynamic_cast<C3DScrollScene*>(mode->GetScene());
            EXPECT_NE(m_pScene, nullptr) << "the battle scene";
            EXPECT_NE(mode->GetInput(), nullptr);
            EXPECT_NE(mode->GetInterface(), nullptr);
        }
        return mode;
    }

    static void Char(char ch)
    {
        plat::ScriptChar(ch);
        Pump();
    }
    static void Down(const CPt2i& p)
    {
        plat::ScriptMouseButton(true, true, p.x, p.y);
        Pump();
    }
    static void Up(const CPt2i& p)
    {
        plat::ScriptMouseButton(true, false, p.x, p.y);
        Pump();
    }
    static void MoveTo(const CPt2i& p)
    {
        plat::ScriptMouseMove(p.x, p.y);
        Pump();
    }
    CPt2i Centre(int nSpriteId) const
    {
        const CDDSprite* sprite = m_pScene->GetSprite(nSpriteId);
        EXPECT_NE(sprite, nullptr) << nSpriteId;
        if (!sprite)
            return CPt2i(0, 0);
        const CRect r = sprite->GetRect();
        return CPt2i((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A screen point over the open field (no interface there).
    static CPt2i Field(int dx = 0) { return CPt2i(512 + dx, 250); }

    // The entries the mode gave for the next frame, after it ran (queued into the session's pending
    // orders or already run): the pending list and the journal, with start frames.
    static std::vector<const COrderInformation*> Entries(CDDModeBattle3D& mode)
    {
        std::vector<const COrderInformation*> entries;
        for (const CBattleJournal::SEntry& e : mode.GetSession().GetJournal())
            entries.push_back(e.pEntry.get());
        for (const COrderInformation* entry : mode.GetSession().GetPendingOrders())
            entries.push_back(entry);
        return entries;
    }

    // A network battle over a lockstep with one remote peer: 'T' opens the chat entry, which takes every
    // character while open; its line goes to the peer as message 13 and joins the chat lines, as a line
    // the peer sends does. The leave-battle button tells the peer (message 7), and the mode leaves only
    // once the peer has acknowledged it.
    void ChatAndLeave(CDDModeBattle3D& mode)
    {
        CRecordingPort port;
        CLockstep lockstep(mode.GetSession(), port);
        ASSERT_TRUE(lockstep.AddPlayer({1, 0, 0, -1, true, true, u"Ana"}));
        ASSERT_TRUE(lockstep.AddPlayer({2, 1, 1, -1, false, false, u"Bo"}));
        mode.SetOrderLockstep(&lockstep);
        struct SDetach
        {
            CDDModeBattle3D& mode;
            ~SDetach() { mode.SetOrderLockstep(nullptr); }
        } detach{mode};
        CBattleChat* chat = mode.GetInput()->GetChat();
        ASSERT_NE(chat, nullptr);
        const int32_t nZoom = m_pScene->GetZoom();
        Char('T');
        ASSERT_TRUE(chat->IsActive());
        for (const char ch : std::string("hi a"))
            Char(ch);
        EXPECT_EQ(m_pScene->GetZoom(), nZoom) << "'a' went to the entry, not to the camera";
        Char('\r');
        EXPECT_FALSE(chat->IsActive());
        ASSERT_EQ(port.m_Sent.size(), 1u);
        CNetMessage sent;
        std::string strCheck;
        ASSERT_TRUE(NETMSG_Parse(port.m_Sent[0].data(), port.m_Sent[0].size(), NETMODE_BATTLE, sent, strCheck))
            << strCheck;
        EXPECT_EQ(sent.nType, NETMSG_CHAT);
        EXPECT_EQ(sent.strChat, u"Ana: hi a");

        std::vector<uint8_t> received(port.m_Sent[0].size(), 0);
        received[0] = NETMSG_CHAT;
        const std::u16string strPeer = u"Bo: yo";
        for (size_t i = 0; i < strPeer.size(); ++i)
            received[1 + 2 * i] = static_cast<uint8_t>(strPeer[i]);
        lockstep.OnReceive(2, received.data(), received.size());
        lockstep.Check(GetTickCount());
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_EQ(chat->GetLineIds().size(), 2u);
        EXPECT_EQ(m_pScene->GetTextBlock(chat->GetLineIds()[0])->GetText(), u"Ana: hi a");
        EXPECT_EQ(m_pScene->GetTextBlock(chat->GetLineIds()[1])->GetText(), u"Bo: yo");

        CDDSprite* leave = m_pScene->GetSprite(bttlui::LEAVE_BUTTON);
        ASSERT_NE(leave, nullptr);
        leave->Show(true);
        Down(Centre(bttlui::LEAVE_BUTTON));
        Up(Centre(bttlui::LEAVE_BUTTON));
        EXPECT_TRUE(mode.IsBattleOver());
        ASSERT_FALSE(port.m_Sent.empty());
        EXPECT_EQ(port.m_Sent.back(), std::vector<uint8_t>{NETMSG_BATTLE_OVER});
        ASSERT_EQ(GAME_Action(), S_OK);
        EXPECT_FALSE(mode.IsChangeRequested()) << "the peer has not acknowledged the end";
        const uint8_t ack[2] = {NETMSG_ACK, NETMSG_BATTLE_OVER};
        lockstep.OnReceive(2, ack, sizeof ack);
        ASSERT_EQ(GAME_Action(), S_OK);
        EXPECT_TRUE(mode.IsChangeRequested());
    }

    C3DScrollScene* m_pScene = nullptr;
    CBattleInfo m_Persons;
    std::unique_ptr<testdata::CBattleDescription> m_pAllied; // owns its persons; ends after the shell
};



// The speed keys, frames per call, the pause notice, the frame-rate texts and the chat entry, in a battle
// of one player and in a network battle.
TEST_F(BattleInputTest, KeysInSingleAndNetworkBattles)
{
    for (const bool bNetwork : {false, true})
    {
        CDDModeBattle3D* mode = Start([bNetwork](CBattle3DData& d) {
            if (bNetwork)
                d.m_Info.m_nBattleKind = 2;
        });
        ASSERT_NE(mode, nullptr);
        CBattleInput& input = *mode->GetInput();
        for (int i = 0; i < 10; ++i)
            Char('F');
        EXPECT_EQ(mode->GetFramesPerCall(), bNetwork ? 1 : 10) << bNetwork;
        const CTextBlock* text = m_pScene->GetTextBlock(CBattleInput::SPEED_TEXT_ID);
        ASSERT_NE(text, nullptr);
        if (!bNetwork)
        {
            EXPECT_EQ(text->GetText(), u"FFx10");
            EXPECT_FALSE(text->IsHidden());
            for (int i = 0; i < 12; ++i)
                Char('f');
            EXPECT_EQ(mode->GetFramesPerCall(), 1) << "'f' at 1 stays at 1";
            EXPECT_TRUE(text->IsHidden());
        }
        // The speed value on the options' 15-step scale.
        struct SSpeed
        {
            int32_t nFrom;
            char key;
            int32_t nTo;
        };
        const SSpeed speeds[] = {{15, '+', 0}, {0, '+', 0}, {135, '-', 135}, {120, '-', 135}, {60, '+', 45}, {60, '-', 75}};
        for (const SSpeed& s : speeds)
        {
            g_pOptions->m_nGameSpeedDelay = s.nFrom;
            input.Attach(); // takes the options' value
            Char(s.key);
            EXPECT_EQ(input.GetSpeedDelay(), bNetwork ? s.nFrom : s.nTo) << s.nFrom << s.key << " network " << bNetwork;
            EXPECT_EQ(g_pOptions->m_nGameSpeedDelay, input.GetSpeedDelay()) << "the options keep it";
        }
        // The speed shows: "Game speed: <level> / 10" under the FFx text, also at either end, until it has
        // been shown for its time on the mode's clock.
        const CTextBlock* level = m_pScene->GetTextBlock(CBattleInput::SPEED_LEVEL_TEXT_ID);
        ASSERT_NE(level, nullptr);
        if (!bNetwork)
        {
            const std::pair<char, std::u16string> shown[] = {
                {'-', u"Game speed: 4 / 10"}, {'+', u"Game speed: 5 / 10"}, {'+', u"Game speed: 6 / 10"}};
            for (const auto& [key, strText] : shown)
            {
                Char(key);
                EXPECT_EQ(level->GetText(), strText) << key;
                EXPECT_FALSE(level->IsHidden()) << key;
                EXPECT_EQ(level->GetPos(), CPt2i(10, 25));
            }
            g_pOptions->m_nGameSpeedDelay = 0;
            input.Attach();
            Char('+');
            EXPECT_EQ(level->GetText(), u"Game speed: 10 / 10") << "the fastest, shown at its end";
            input.StepSpeedText(1000); // the first step starts its time
            EXPECT_EQ(input.GetSpeedTextShownAt(), 1000u);
            input.StepSpeedText(1000 + CBattleInput::SPEED_LEVEL_SHOWN_MS - 1);
            EXPECT_FALSE(level->IsHidden());
            input.StepSpeedText(1000 + CBattleInput::SPEED_LEVEL_SHOWN_MS);
            EXPECT_TRUE(level->IsHidden());
        }
        else
            EXPECT_TRUE(level->IsHidden()) << "the speed keys do nothing in a network battle";
        // The pause notice, not in a network battle; it closes on a key.
        plat::ScriptKeyPress(VK_PAUSE);
        Pump();
        ASSERT_EQ(GAME_Action(), S_OK);
        EXPECT_EQ(mode->GetCurrentDialog() != nullptr, !bNetwork) << "network " << bNetwork;
        if (!bNetwork)
        {
            plat::ScriptKeyPress(VK_SPACE);
            Pump();
            ASSERT_EQ(GAME_Action(), S_OK);
            EXPECT_EQ(mode->GetCurrentDialog(), nullptr);
        }
        // 'D' shows the three frame-rate texts at (800, 10), (800, 25), (800, 40), which the frames write.
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(GAME_Action(), S_OK);
        Char('D');
        for (int i = 0; i < 3; ++i)
        {
            const CTextBlock* rate = m_pScene->GetTextBlock(CBattleInput::FRAME_RATE_TEXT_FIRST + i);
            ASSERT_NE(rate, nullptr) << i;
            EXPECT_FALSE(rate->IsHidden()) << i;
            EXPECT_EQ(rate->GetPos(), CPt2i(800, CBattleInput::FRAME_RATE_TEXT_Y[i]));
            static constexpr const char16_t* PREFIXES[3] = {u"Current FPS: ", u"Average FPS: ", u"Min FPS: "};
            EXPECT_EQ(rate->GetText().rfind(PREFIXES[i], 0), 0u) << i;
        }
        Char('d');
        EXPECT_TRUE(m_pScene->GetTextBlock(CBattleInput::FRAME_RATE_TEXT_FIRST)->IsHidden());
        if (bNetwork)
            ChatAndLeave(*mode);
        else
        {
            Char('T');
            EXPECT_EQ(input.GetChat(), nullptr) << "no chat entry outside a network battle";
        }
        StopShell();
        m_Persons.ClearArmyPersons();
    }
}

// A move awaiting its target: Escape cancels it before it opens the options; a minimap click gives it at
// once, facing from the one selected division toward the target; the entry starts two frames after the
// frame it was given in. The camera: a right click centres only off the interface; the wheel zooms 2
// points a notch; camera buttons act on release wherever the mouse is then, the leave-battle button only
// when released over itself.
// The zoom keys as the player's guide (docs/playing.md) says: six presses of 'a' zoom out (the camera
// rises, farther from the ground it looks at), six of 'z' zoom in again; 'A' is the farthest view, 'Z'
// the closest, 'x' zoom 70.
TEST_F(BattleInputTest, TheZoomKeysDoWhatThePlayersGuideSays)
{
    ASSERT_NE(Start([](CBattle3DData&) {}), nullptr);
    const auto distance = [this]
    { return (m_pScene->m_Camera.m_Eye - m_pScene->m_Camera.m_Target).Length(); };
    const int32_t nStart = m_pScene->GetZoom();
    const float fStart = distance();
    for (int i = 0; i < 6; ++i)
        Char('a');
    EXPECT_EQ(m_pScene->GetZoom(), nStart - 30);
    EXPECT_GT(distance(), fStart) << "'a' zooms out";
    for (int i = 0; i < 6; ++i)
        Char('z');
    EXPECT_EQ(m_pScene->GetZoom(), nStart);
    EXPECT_FLOAT_EQ(distance(), fStart);
    Char('z');
    EXPECT_LT(distance(), fStart) << "'z' zooms in";
    const std::pair<char, int32_t> jumps[] = {{'A', 0}, {'Z', 100}, {'x', 70}};
    float fLast = 0.0f;
    for (const auto& [key, nZoom] : jumps)
    {
        Char(key);
        EXPECT_EQ(m_pScene->GetZoom(), nZoom) << key;
        if (key == 'Z')
        {
            EXPECT_LT(distance(), fLast) << "'Z' is closer than 'A'";
        }
        fLast = distance();
    }
}

TEST_F(BattleInputTest, WaitingTargetsAndTheCamera)
{
    CDDModeBattle3D* mode = Start();
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(GAME_Action(), S_OK);
    mode->GetInterface()->SelectDivision(1, true, true);
    ASSERT_EQ(GAME_Action(), S_OK);
    // Escape first cancels a move awaiting its target, only the next opens the options.
    Down(Centre(bttlui::DIV_ORDER_FIRST)); // move
    Up(Centre(bttlui::DIV_ORDER_FIRST));
    ASSERT_TRUE(mode->GetInput()->GetDivisionOrder().bAwaitingTarget);
    plat::ScriptKeyPress(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(mode->GetInput()->GetDivisionOrder().bAwaitingTarget);
    EXPECT_EQ(mode->GetCurrentDialog(), nullptr) << "no options yet";
    plat::ScriptKeyPress(VK_ESCAPE);
    Pump();
    EXPECT_NE(mode->GetCurrentDialog(), nullptr) << "the options";
    mode->CloseDialog();
    const int32_t nFrame = mode->GetSession().GetBattleFrame();
    const CPt2i position = mode->GetInterface()->FindDivision(0, 1)->GetPosition();
    Down(Centre(bttlui::DIV_ORDER_FIRST));
    Up(Centre(bttlui::DIV_ORDER_FIRST));
    const CPt2i mini(60, 650);
    Down(mini);
    Up(mini);
    EXPECT_FALSE(mode->GetInput()->GetDivisionOrder().bAwaitingTarget);
    ASSERT_EQ(GAME_Action(), S_OK);
    const auto entries = Entries(*mode);
    ASSERT_EQ(entries.size(), 1u);
    const COrderInformation& e = *entries[0];
    EXPECT_EQ(e.m_nStartFrame, nFrame + 2);
    EXPECT_EQ(e.m_nArmyId, 0);
    EXPECT_EQ(e.m_nDivision, 1);
    EXPECT_EQ(e.GetOrder()->GetType(), 16);
    const CPt2i target = e.GetOrder()->GetTargetPt();
    EXPECT_FLOAT_EQ(e.GetOrder()->GetFacing().GetDegrees(), bttlorder::InputFacing(position, target).GetDegrees());
    EXPECT_FALSE(e.GetOrder()->IsArmyOrder());

    mode->GetInterface()->ClearSelection();
    const CPt2i before = m_pScene->GetCameraPosition();
    plat::ScriptMouseButton(false, true, Centre(bttlui::ZOOM_FIRST).x, Centre(bttlui::ZOOM_FIRST).y);
    Pump();
    EXPECT_EQ(m_pScene->GetCameraPosition(), before) << "a sprite under the mouse";
    plat::ScriptMouseButton(false, true, 900, 150);
    Pump();
    EXPECT_NE(m_pScene->GetCameraPosition(), before) << "the open field";
    const std::pair<int, int> cases[] = {{1, 2}, {-1, -2}, {3, 6}};
    for (const auto& [nNotches, nPoints] : cases)
    {
        m_pScene->SetZoom(50, false);
        plat::ScriptMouseWheel(nNotches, 500, 300);
        Pump();
        EXPECT_EQ(m_pScene->GetZoom(), 50 + nPoints) << nNotches * 120;
    }
    // Zoom in a step (130): pressed, then released far from it.
    m_pScene->SetZoom(50, false);
    Down(Centre(bttlui::ZOOM_FIRST + 1));
    EXPECT_EQ(m_pScene->GetZoom(), 50) << "nothing on press";
    EXPECT_EQ(mode->GetInput()->GetPressedCameraButton(), bttlui::ZOOM_FIRST + 1);
    Up(Field());
    EXPECT_EQ(m_pScene->GetZoom(), 55);
    EXPECT_EQ(mode->GetInput()->GetPressedCameraButton(), -1);
    // View east (137): yaw 90 on release.
    Down(Centre(bttlui::VIEW_FIRST + 3));
    Up(Field());
    EXPECT_FLOAT_EQ(m_pScene->GetYaw().GetDegrees(), 90.0f);

    // The leave-battle button, once shown: released elsewhere nothing, over itself the battle ends.
    CDDSprite* leave = m_pScene->GetSprite(bttlui::LEAVE_BUTTON);
    ASSERT_NE(leave, nullptr);
    leave->Show(true);
    Down(Centre(bttlui::LEAVE_BUTTON));
    Up(Field());
    EXPECT_FALSE(mode->IsBattleOver());
    Down(Centre(bttlui::LEAVE_BUTTON));
    Up(Centre(bttlui::LEAVE_BUTTON));
    EXPECT_TRUE(mode->IsBattleOver());
}

// In a replay the field selects nothing and starts no rubber band; the camera buttons still act.
TEST_F(BattleInputTest, AReplayTakesOnlyTheCamera)
{
    // Recorded: an army order given at frame 2 is copied into the replay once, starting at frame 4.
    CDDModeBattle3D* mode = Start([](CBattle3DData& d) { d.m_Info.m_bRecord = true, d.m_Info.SetReplayName("input"); });
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsRecording());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(GAME_Action(), S_OK);
    Down(Centre(bttlui::ARMY_ORDER_FIRST + 4)); // halt
    Up(Centre(bttlui::ARMY_ORDER_FIRST + 4));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(GAME_Action(), S_OK);
    StopShell(); // the replay is written
    {
        CReplayBttlData replay;
        std::string strError;
        ASSERT_TRUE(replay.Load((m_Dir / "data" / "bttl3d" / "replays" / "input.rpd").string().c_str(), &strError))
            << strError;
        ASSERT_EQ(replay.m_Journal.GetCount(), 1);
        const COrderInformation& entry = *replay.m_Journal.GetAt(0).pEntry;
        EXPECT_EQ(entry.m_nStartFrame, 4);
        EXPECT_EQ(replay.m_Journal.GetAt(0).nRunFrame, 4);
        EXPECT_EQ(entry.GetOrder()->GetType(), 7);
        EXPECT_TRUE(entry.GetOrder()->IsArmyOrder());
    }
    m_Persons.ClearArmyPersons();
    mode = Start(
        [](CBattle3DData& d) {
            d.m_Info.m_bPlayback = true;
            d.m_Info.SetReplayName("input");
        },
        false);
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsPlayback());
    Down(Field());
    MoveTo(Field(200));
    Up(Field(200));
    EXPECT_TRUE(mode->GetInterface()->GetSelection().empty());
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    m_pScene->GetSelectionRect(fLeft, fTop, fRight, fBottom);
    EXPECT_EQ(fRight - fLeft, 0.0f) << "no rubber band";
    m_pScene->SetZoom(50, false);
    Down(Centre(bttlui::ZOOM_FIRST + 3));
    Up(Centre(bttlui::ZOOM_FIRST + 3));
    EXPECT_EQ(m_pScene->GetZoom(), 45);
}

// A battle the player commands through scripted input (a move with a facing drag, an army order, a
// Ctrl move, key C, a retreat) gives the runner's state hash on every frame when the runner is given the
// entries alone as player orders: the mode adds nothing to the battle but its entries.
TEST_F(BattleInputTest, AScriptedPlayerBattleIsTheRunnersWithTheSameEntries)
{
    constexpr int FRAMES = 60;
    CDDModeBattle3D* mode = Start();
    ASSERT_NE(mode, nullptr);
    CBattleInterface& ui = *mode->GetInterface();
    std::vector<uint64_t> live{mode->GetSession().Hash()};
    const auto press = [this](int nId) {
        Down(Centre(nId));
        Up(Centre(nId));
    };
    for (int i = 1; i <= FRAMES; ++i)
    {
        switch (i)
        {
        case 5: // divisions 0..2 move, keeping their layout, the facing dragged
            ui.SelectDivision(0, true, true);
            ui.SelectDivision(1, true, false);
            ui.SelectDivision(2, true, false);
            ASSERT_EQ(GAME_Action(), S_OK);
            live.push_back(mode->GetSession().Hash());
            ++i;
            press(bttlui::DIV_ORDER_FIRST);
            Down(Field());
            MoveTo(Field(150));
            Up(Field(150));
            break;
        case 12: // the army moves forward (nothing selected: the army buttons)
            ui.ClearSelection();
            ASSERT_EQ(GAME_Action(), S_OK);
            live.push_back(mode->GetSession().Hash());
            ++i;
            press(bttlui::ARMY_ORDER_FIRST);
            break;
        case 20: // division 1 charges, Ctrl held: to the one point
            ui.SelectDivision(1, true, true);
            ASSERT_EQ(GAME_Action(), S_OK);
            live.push_back(mode->GetSession().Hash());
            ++i;
            press(bttlui::DIV_ORDER_FIRST + 1);
            plat::ScriptKey(VK_CONTROL, true);
            Down(Field(-100));
            Up(Field(-60));
            plat::ScriptKey(VK_CONTROL, false);
            Pump();
            break;
        case 30: // key C: division 1 stands guard where it is
            press(bttlui::DIV_ORDER_FIRST + 3);
            Char('C');
            break;
        case 40: // division 1 retreats
            press(bttlui::DIV_ORDER_FIRST + 6);
            break;
        default:
            break;
        }
        ASSERT_EQ(GAME_Action(), S_OK);
        ASSERT_EQ(mode->GetSession().GetBattleFrame(), i);
        live.push_back(mode->GetSession().Hash());
    }
    COrderInformationList given;
    for (const COrderInformation* entry : Entries(*mode))
    {
        auto* copy = new COrderInformation();
        copy->Copy(*entry);
        given.InsertSorted(copy);
    }
    // 3 moves, the army's, the charge, key C's and the retreat.
    ASSERT_EQ(given.GetCount(), 7);
    for (const COrderInformation* entry : given)
        EXPECT_EQ(entry->GetOrder()->IsArmyOrder(), entry->m_nDivision < 0);

    CBattleInfo info;
    ReadDescription(info);
    struct SPersons
    {
        CBattleInfo& info;
        ~SPersons() { info.ClearArmyPersons(); }
    } persons{info};
    CBattleRunner runner; // ends before the persons
    runner.SetPlayerOrders(given);
    std::string strError;
    ASSERT_EQ(runner.SetUpFromDescription(info, INPUT_SEED, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_EQ(runner.GetSession().Hash(), live[0]);
    for (int i = 1; i <= FRAMES; ++i)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        ASSERT_EQ(runner.GetSession().Hash(), live[static_cast<size_t>(i)]) << "frame " << i;
    }
    EXPECT_EQ(runner.GetSession().GetJournal().GetCount(), mode->GetSession().GetJournal().GetCount());
}

// An allied-army order from the allied page (its target clicked, its facing dragged) and a division
// formation chosen in the division formation panel, each as its entry.
TEST_F(BattleInputTest, AlliedOrderAndFormationFromThePanel)
{
    CDDModeBattle3D* mode = StartWithAlly();
    ASSERT_NE(mode, nullptr);
    CBattleInterface& ui = *mode->GetInterface();
    ASSERT_TRUE(ui.HasAlly());
    ASSERT_EQ(ui.GetAllyArmy(), 2);
    ASSERT_EQ(GAME_Action(), S_OK);

    // The allied page, its primary attack (button 13 -> order 13) at a dragged facing.
    Down(Centre(bttlui::ALLY_FLAG_SMALL));
    Up(Centre(bttlui::ALLY_FLAG_SMALL));
    ASSERT_EQ(ui.GetPage(), 1);
    Down(Centre(bttlui::ALLY_ORDER_FIRST));
    Up(Centre(bttlui::ALLY_ORDER_FIRST));
    ASSERT_TRUE(mode->GetInput()->GetAllyOrder().bAwaitingTarget);
    EXPECT_TRUE(mode->GetInput()->IsAllyOrderGiven());
    const int32_t nFrame = mode->GetSession().GetBattleFrame();
    Down(Field());
    MoveTo(Field(100));
    Up(Field(100));
    EXPECT_FALSE(mode->GetInput()->GetAllyOrder().bDraggingFacing);
    ASSERT_EQ(GAME_Action(), S_OK);
    auto entries = Entries(*mode);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->m_nArmyId, 2);
    EXPECT_EQ(entries[0]->m_nDivision, -1);
    EXPECT_EQ(entries[0]->m_nStartFrame, nFrame + 2);
    EXPECT_EQ(entries[0]->GetOrder()->GetType(), 13);
    EXPECT_TRUE(entries[0]->GetOrder()->IsArmyOrder());
    // Once it runs, its target is marked on the minimap, the player having given the allied army an order.
    const CDDSprite* marker = m_pScene->GetSprite(bttlui::ORDER_TARGET_MARKER);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsHidden());
    ASSERT_EQ(GAME_Action(), S_OK);
    EXPECT_FALSE(marker->IsHidden());
    EXPECT_FALSE(mode->GetInput()->IsAllyOrderGiven()) << "read and cleared";

    // The own page, division 0, the Formation button: the panel; its first entry; the target.
    Down(Centre(bttlui::OWN_FLAG_SMALL));
    Up(Centre(bttlui::OWN_FLAG_SMALL));
    ui.SelectDivision(0, true, true);
    ASSERT_EQ(GAME_Action(), S_OK);
    CFormationOrderPanel& panel = ui.GetDivisionFormationPanel();
    ASSERT_GT(panel.GetEntryCount(), 0) << "the local player's formation set";
    Down(Centre(bttlui::DIV_ORDER_FIRST + 7));
    Up(Centre(bttlui::DIV_ORDER_FIRST + 7));
    ASSERT_TRUE(panel.IsShown());
    const int nEntry = panel.GetEntries().front();
    const int32_t nFormation = panel.FormationOfSprite(nEntry);
    Down(Centre(nEntry));
    Up(Centre(nEntry));
    ASSERT_TRUE(mode->GetInput()->GetDivisionOrder().bAwaitingTarget);
    EXPECT_EQ(mode->GetInput()->GetDivisionOrder().nFormationId, nFormation);
    EXPECT_TRUE(mode->GetInput()->IsDivisionFormationChosen());
    Down(Field(-50));
    Up(Field(-50));
    ASSERT_EQ(GAME_Action(), S_OK);
    entries = Entries(*mode);
    ASSERT_EQ(entries.size(), 2u);
    const COrderInformation* formation = entries[0]->m_nArmyId == 0 ? entries[0] : entries[1];
    EXPECT_EQ(formation->m_nDivision, 0);
    EXPECT_EQ(formation->GetOrder()->GetType(), 512);
    EXPECT_EQ(formation->GetOrder()->GetFormationId(), nFormation);
    EXPECT_FALSE(formation->GetOrder()->IsArmyOrder());
    // Given, a plain click on the open field clears the selection again.
    EXPECT_FALSE(mode->GetInput()->IsDivisionFormationChosen());
    ASSERT_FALSE(ui.GetSelection().empty());
    Down(CPt2i(900, 150));
    Up(CPt2i(900, 150));
    EXPECT_TRUE(ui.GetSelection().empty());
}
} // namespace
