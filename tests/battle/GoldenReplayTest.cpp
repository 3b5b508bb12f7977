// The golden replay: tests/fixtures/replays/skirmish.rpd, a short scripted battle of three armies on the
// sample default battlefield (army 0 the local human player, army 2 its computer ally, army 1 the enemy)
// with orders of every kind, and its golden lines skirmish.golden (the frame line every 10 frames with
// its state hash and stream-0 draws, the final hash and draw count, the after-battle values). Any change
// that moves the simulation parts the playback from the golden lines and fails here, naming the first
// line that parted. scripts/bless-golden-replays.sh (VELLGARD_BLESS_GOLDEN_REPLAYS=1) writes the replay
// and its golden lines anew, on purpose; the commit that does so says which rule moved.
// skirmish-v1.rpd is the same battle as the game wrote it in the replay's version 1 (its orders by start
// frame, no checksum), kept as it was written and never blessed: it plays to the same golden lines.
#include "base/wlib_math.h"
#include "battle/BattleDriver.h"
#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "battle/BattleServices.h"
#include "battle/BattleSession.h"
#include "battle/ReplayBttlData.h"
#include "support/BattleDescriptions.h"
#include "support/InSampleTree.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
constexpr int32_t GOLDEN_FRAMES = 120;
constexpr int32_t GOLDEN_HASH_EVERY = 10;
constexpr uint32_t GOLDEN_SEED = 20240611u;

std::string FixturePath(const char* pszName)
{
    return std::string(VELLGARD_FIXTURES) + "/replays/" + pszName;
}

bool Blessing()
{
    const char* psz = std::getenv("VELLGARD_BLESS_GOLDEN_REPLAYS");
    return psz != nullptr && *psz != '\0' && std::string(psz) != "0";
}

COrderInformation* Entry(int32_t nArmy, int32_t nDivision, int32_t nStart, int32_t nType, CPt2i target,
                         int32_t nFormation, bool bArmyOrder)
{
    auto* pEntry = new COrderInformation();
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    pEntry->m_nStartFrame = nStart;
    auto* pOrder = new COrder(nType, target, nFormation, COrientation::FromDegrees(90.0f));
    pOrder->SetArmyOrder(bArmyOrder);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

// The replay composed with the writers, no battle run: the description, the seed, the local army with
// the default formation set, and the journal of the orders a player gives (each queued two frames before
// its start frame): a division move (16) and a charge (1), a formation for the army (army order 10), the
// army forward (army order 3), an ally order (13).
bool ComposeGoldenReplay(CReplayBttlData& replay)
{
    testdata::CBattleDescription description;
    if (!description.AddArmy({0, {0, 1, 2}, 2, 0, true, 40, 0}) || !description.AddArmy({1, {0, 1, 2}, 3, 3, false, 40, 1}) ||
        !description.AddArmy({2, {0, 1}, 1, 5, false, 40, 0}))
        return false;
    CBattleInfo& info = description.Finish();
    info.m_strBattlefieldName.Assign("bttl_data_TerrainDataDefault");
    info.m_nWeatherKind = 5; // chosen by the field: a stream-0 draw at the set-up
    info.m_nBattleKind = 0;
    info.m_ArmyInfos[0].m_bShouldUseDefaultArmyFormList = true;
    if (!replay.BeginRecording(info, GOLDEN_SEED))
        return false;
    replay.SetLocalArmy(0);
    CMyFile file;
    CFormationSet set;
    if (!BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_DEFAULT_FORMATIONS, "rb") || !set.Read(file) ||
        !replay.CopyFormationSet(0, set))
        return false;
    CBattleJournal journal;
    for (COrderInformation* pEntry : {Entry(0, 1, 20, 16, CPt2i(3700, 3900), -1, false),
                                      Entry(0, 2, 40, 1, CPt2i(6000, 4480), -1, false),
                                      Entry(0, -1, 60, 10, CPt2i(2600, 4480), 0, true),
                                      Entry(0, -1, 80, 3, CPt2i(0, -10000), -1, true),
                                      Entry(2, -1, 90, 13, CPt2i(5000, 3000), -1, true)})
    {
        const std::unique_ptr<COrderInformation> pOwned(pEntry);
        pOwned->m_nQueuedFrame = pOwned->m_nStartFrame - BATTLE_PLAYER_ORDER_LEAD;
        journal.Append(*pOwned, CBattleJournal::RunFrameOf(pOwned->m_nQueuedFrame, pOwned->m_nStartFrame));
    }
    replay.TakeJournal(journal);
    return true;
}

// The replay played headless: a frame line every GOLDEN_HASH_EVERY frames, the final hash and draws, the
// after-battle values. nPlantAfterFrame > 0: one extra stream-0 draw after that frame (a planted change).
std::string PlayGolden(const std::string& strPath, int32_t nPlantAfterFrame = -1)
{
    CReplayBttlData replay;
    std::string strError;
    if (!replay.Load(strPath.c_str(), &strError))
        return "unreadable: " + strError;
    CBattleRunner runner;
    if (runner.SetUpReplay(replay, strError) != BATTLE_RUNNER_DONE)
        return "not set up: " + strError;
    std::string strLines = runner.MakeReport().ToString() + "\n";
    for (int32_t nFrame = 1; nFrame <= GOLDEN_FRAMES; ++nFrame)
    {
        SBattleFrameReport report;
        if (!runner.RunFrame(report, strError))
            return strLines + "broken: " + strError + "\n";
        if (nFrame == nPlantAfterFrame)
            runner.GetSession().SetUp([](CBattleSession&) { WLIB_RandomInt(0, 1, 0, __FILE__, __LINE__); });
        if (nFrame % GOLDEN_HASH_EVERY == 0)
            strLines += runner.MakeReport().ToString() + "\n";
    }
    char szFinal[96];
    std::snprintf(szFinal, sizeof(szFinal), "final hash %016llx draws %u\n",
                  static_cast<unsigned long long>(runner.GetSession().Hash()), runner.GetSession().GetDraws());
    strLines += szFinal;
    runner.FinishBattle();
    return strLines + runner.DescribeAfterBattleData();
}

// The first line where the lines part from the golden lines, empty when they are the same.
std::string FirstPartedLine(const std::string& strGolden, const std::string& strPlayed)
{
    std::istringstream golden(strGolden), played(strPlayed);
    std::string a, b;
    for (int nLine = 1;; ++nLine)
    {
        const bool bA = static_cast<bool>(std::getline(golden, a));
        const bool bB = static_cast<bool>(std::getline(played, b));
        if (!bA && !bB)
            return "";
        if (!bA || !bB || a != b)
            return "line " + std::to_string(nLine) + ": golden \"" + (bA ? a : "(none)") + "\", played \"" +
                   (bB ? b : "(none)") + "\"";
    }
}

std::string ReadText(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GoldenReplay : public testdata::InSampleTree
{
};
} // namespace

TEST_F(GoldenReplay, PlaysToItsGoldenLines)
{
    const std::string strReplay = FixturePath("skirmish.rpd");
    const std::string strGoldenPath = FixturePath("skirmish.golden");
    if (Blessing())
    {
        CReplayBttlData replay;
        ASSERT_TRUE(ComposeGoldenReplay(replay));
        ASSERT_TRUE(replay.Save(strReplay.c_str()));
        std::ofstream(strGoldenPath, std::ios::binary) << PlayGolden(strReplay);
    }
    const std::string strGolden = ReadText(strGoldenPath);
    ASSERT_FALSE(strGolden.empty()) << strGoldenPath << " is missing: scripts/bless-golden-replays.sh writes it";
    const std::string strParted = FirstPartedLine(strGolden, PlayGolden(strReplay));
    EXPECT_EQ(strParted, "") << "the golden replay moved: a rule of the simulation changed. If on purpose, run "
                                "scripts/bless-golden-replays.sh and say in the commit which rule moved.";
}

// The battle as the game wrote it in version 1 plays to the same golden lines.
TEST_F(GoldenReplay, TheVersion1ReplayPlaysToTheSameGoldenLines)
{
    const std::string strGolden = ReadText(FixturePath("skirmish.golden"));
    ASSERT_FALSE(strGolden.empty());
    CReplayBttlData replay;
    std::string strError;
    ASSERT_TRUE(replay.Load(FixturePath("skirmish-v1.rpd").c_str(), &strError)) << strError;
    EXPECT_EQ(replay.m_nVersion, CReplayBttlData::RECORD_VERSION_1);
    EXPECT_EQ(FirstPartedLine(strGolden, PlayGolden(FixturePath("skirmish-v1.rpd"))), "");
}

// The test sees one draw moved: a draw planted after frame 45 parts the lines at frame 50's.
TEST_F(GoldenReplay, ADrawMovedPartsTheLinesAtTheNextFrameLine)
{
    const std::string strGolden = ReadText(FixturePath("skirmish.golden"));
    ASSERT_FALSE(strGolden.empty());
    const std::string strParted = FirstPartedLine(strGolden, PlayGolden(FixturePath("skirmish.rpd"), 45));
    EXPECT_EQ(strParted.rfind("line 6: golden \"frame 50 ", 0), 0u) << strParted;
}
