// The replay record (.rpd): its bytes, its bounded reader (truncated and damaged at every record
// boundary), names, the orders a recording keeps, its fuzz seeds; and a battle recorded by the runner and
// played back from the file to the same state on every frame, also when a general falls.
#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/Unit.h"
#include "battle/ReplayBttlData.h"
#include "army/ArmyFormation.h"
#include "support/BattleDescriptions.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeeds.h"
#include "support/InSampleTree.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#define LLVMFuzzerTestOneInput BattleReplayFuzzTarget
#include "../../fuzz/battle_replay_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

COrderInformation* NewEntry(int32_t nStart, int32_t nArmy, int32_t nDivision, int32_t nType, bool bArmyOrder)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = nStart;
    pEntry->m_nArmyId = nArmy;
    pEntry->m_nDivision = nDivision;
    auto* pOrder = new COrder(nType, CPt2i(3000 + 100 * nDivision, 4200), -1, COrientation::FromDegrees(90.0f));
    pOrder->SetArmyOrder(bArmyOrder);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

// A small formation set: one army formation whose slots name default division and battalion formations.
void SmallSet(CFormationSet& set)
{
    set.Clear();
    set.GetArmyFormations().Add(new CArmyFormation(0));
    set.CheckReferences();
}

// A replay as a recording makes it: a filled description, a seed, local army 1 with its set, three orders.
void FillReplay(CReplayBttlData& replay)
{
    CBattleInfo info;
    info.m_strBattlefieldName.Assign("vellgard_plain");
    info.m_nWeatherKind = 5;
    info.m_nBattleKind = 1;
    info.m_ArmyInfos[1].m_nNationID = 3;
    ASSERT_TRUE(replay.BeginRecording(info, 1234567u));
    replay.SetLocalArmy(1);
    CFormationSet set;
    SmallSet(set);
    ASSERT_TRUE(replay.CopyFormationSet(1, set));
    replay.m_Orders.InsertSorted(NewEntry(12, 1, 0, 2, false));
    replay.m_Orders.InsertSorted(NewEntry(12, 1, -1, 7, true));
    replay.m_Orders.InsertSorted(NewEntry(30, 1, 3, 64, false));
}

rt::Bytes ReplayBytes()
{
    CReplayBttlData replay;
    FillReplay(replay);
    return rt::WriteToBytes(replay);
}

void PutInt(rt::Bytes& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

} // namespace

TEST(ReplayBttlData, WritesReadsAndWritesTheSameBytesWithTheNonHumanSetsEmpty)
{
    const rt::Bytes bytes = ReplayBytes();
    CReplayBttlData read;
    ASSERT_TRUE(rt::ReadFromBytes(read, bytes));
    EXPECT_EQ(read.m_nVersion, 1);
    EXPECT_EQ(read.m_nSeed, 1234567);
    EXPECT_EQ(read.m_nLocalArmy, 1);
    EXPECT_EQ(read.m_Orders.GetCount(), 3);
    EXPECT_EQ(read.GetDescription().m_nWeatherKind, 5) << "the description as it went in";
    EXPECT_FALSE(read.GetDescription().m_bRecord) << "the record flag is no part of the description";
    for (int nArmy = 0; nArmy < 4; ++nArmy)
    {
        EXPECT_EQ(BATTLE_IsFormationSetEmpty(read.m_aFormationSets[nArmy]), nArmy != 1) << nArmy;
        EXPECT_EQ(read.GetPlaybackSet(nArmy) != nullptr, nArmy == 1) << nArmy;
    }
    EXPECT_EQ(rt::WriteToBytes(read), bytes);
    // The layout's head: version, seed, local army, then the order list's version and count.
    ASSERT_GE(bytes.size(), 20u);
    const int32_t head[5] = {1, 1234567, 1, 1, 3};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof(head)), 0);
}

// The record's boundaries (IsAtDefaults: the fuzz target's check): each cut there fails; each boundary's field damaged fails where the field
// can be wrong (the seed cannot), and the record is left at its defaults.
TEST(ReplayBttlData, TruncatedOrDamagedAtEveryRecordBoundaryFailsCleanly)
{
    const rt::Bytes good = ReplayBytes();
    CReplayBttlData replay;
    FillReplay(replay);
    const size_t nOrdersEnd = 12 + 8 + 3 * COrderInformation::RECORD_SIZE;
    const size_t nDescriptionEnd = nOrdersEnd + rt::WriteToBytes(replay.GetDescription()).size();
    std::vector<size_t> setEnds;
    size_t nAt = nDescriptionEnd;
    for (const CFormationSet& set : replay.m_aFormationSets)
        setEnds.push_back(nAt += rt::WriteToBytes(set).size());
    ASSERT_EQ(setEnds.back(), good.size());
    struct SBoundary
    {
        const char* pszName;
        size_t nAt;
        bool bDamageFails; // a huge value there is refused
    };
    const SBoundary boundaries[] = {
        {"Version", 0, true},
        {"Seed", 4, false},
        {"LocalArmy", 8, true},
        {"OrderListVersion", 12, true},
        {"OrderCount", 16, true},
        {"Description", nOrdersEnd, true},
        {"Set0", nDescriptionEnd, true},
        {"Set1", setEnds[0], true},
        {"Set2", setEnds[1], true},
        {"Set3", setEnds[2], true},
        {"End", good.size(), true},
    };
    for (const SBoundary& b : boundaries)
    {
        SCOPED_TRACE(b.pszName);
        if (b.nAt < good.size())
        {
            const rt::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(b.nAt));
            CReplayBttlData read;
            EXPECT_FALSE(rt::ReadFromBytes(read, cut));
            EXPECT_TRUE(IsAtDefaults(read));
        }
        rt::Bytes damaged = good;
        if (b.nAt + 4 > damaged.size())
            damaged.resize(b.nAt + 4); // bytes after the record
        PutInt(damaged, b.nAt, 0x7fffffff);
        CReplayBttlData read;
        read.m_nSeed = 9;
        EXPECT_EQ(rt::ReadFromBytes(read, damaged), !b.bDamageFails);
        if (b.bDamageFails)
        {
            EXPECT_TRUE(IsAtDefaults(read));
        }
    }
    // Version 2 is refused; a count above the replay's bound is refused before any entry is read.
    rt::Bytes version2 = good;
    PutInt(version2, 0, 2);
    CReplayBttlData read;
    EXPECT_FALSE(rt::ReadFromBytes(read, version2));
    EXPECT_EQ(read.m_nVersion, 0);
    rt::Bytes many = good;
    PutInt(many, 16, CReplayBttlData::MAX_ORDER_COUNT + 1);
    many.resize(many.size() + (CReplayBttlData::MAX_ORDER_COUNT + 1) * COrderInformation::RECORD_SIZE);
    EXPECT_FALSE(rt::ReadFromBytes(read, many));
}

TEST(ReplayBttlData, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct SName
    {
        std::string name;
        bool bValid;
    };
    const SName names[] = {
        {"battle1", true},
        {"Ada's last stand", true},
        {std::string(259, 'a'), true},
        {std::string(260, 'a'), false},
        {"", false},
        {"../x", false},
        {"..", false},
        {"a..b", false},
        {"sub/x", false},
        {"sub\\x", false},
        {"tab\there", false},
        {"bell\x07", false},
        {"del\x7f", false},
    };
    for (const SName& n : names)
    {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(CReplayBttlData::IsValidName(n.name.c_str()), n.bValid);
        std::string strPath;
        EXPECT_EQ(CReplayBttlData::MakePath(n.name.c_str(), strPath), n.bValid);
        EXPECT_EQ(strPath, n.bValid ? "data\\bttl3d\\replays\\" + n.name + ".rpd" : "");
    }
    EXPECT_FALSE(CReplayBttlData::IsValidName(nullptr));
}

// A recording keeps every entry with the frame it ran in as its start frame: a player's entry (given at
// N, start N + 2) keeps its start frame; a lockstep entry that went in after its start frame F keeps
// F + 1, the frame it ran in; an entry still waiting keeps its own.
TEST(ReplayBttlData, KeepsEachEntryWithTheFrameItRanIn)
{
    struct SCase
    {
        const char* pszName;
        int32_t nQueued;
        int32_t nStart;
        int32_t nRun;
        int32_t nKept;
    };
    const SCase cases[] = {
        {"PlayerOrder", 10, 12, 12, 12},
        {"LateLockstepRecord", 10, 10, 11, 11},
        {"StartFrameZero", 0, 0, 1, 1},
        {"StillWaiting", 20, 400, CBattleJournal::NOT_RUN, 400},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CBattleJournal journal;
        std::unique_ptr<COrderInformation> pEntry(NewEntry(c.nStart, 0, 1, 2, false));
        pEntry->m_nQueuedFrame = c.nQueued;
        journal.Append(*pEntry, c.nRun);
        CReplayBttlData replay;
        replay.TakeOrders(journal);
        ASSERT_EQ(replay.m_Orders.GetCount(), 1);
        EXPECT_EQ(replay.m_Orders.GetFirst()->m_nStartFrame, c.nKept);
    }
}

TEST(ReplayBttlData, ASaveThatFailsKeepsTheOldReplayAndAMissingOneIsLogged)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "old.rpd").string();
    CReplayBttlData replay;
    FillReplay(replay);
    ASSERT_TRUE(replay.Save(strPath.c_str()));
    const rt::Bytes old = rt::ReadAll(strPath);
    replay.m_nSeed = 77;
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Write, 28);
    {
        rt::CapturedLog log;
        EXPECT_FALSE(replay.Save(strPath.c_str()));
        EXPECT_TRUE(log.Contains("old.rpd")) << log.Text();
    }
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_EQ(rt::ReadAll(strPath), old);

    rt::CapturedLog log;
    CReplayBttlData missing;
    std::string strError;
    EXPECT_FALSE(missing.Load((folder.Path() / "none.rpd").string().c_str(), &strError));
    EXPECT_TRUE(log.Contains("none.rpd")) << log.Text();
    EXPECT_NE(strError.find("none.rpd"), std::string::npos);
    EXPECT_TRUE(IsAtDefaults(missing));
}

namespace
{
std::vector<rt::FuzzSeed> Seeds()
{
    CReplayBttlData empty;
    return {{"recorded", ReplayBytes()}, {"empty", rt::WriteToBytes(empty)}};
}
} // namespace

TEST(ReplayBttlDataFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedsAreTheWritersOutput("battle_replay", Seeds());
}

TEST(ReplayBttlDataFuzzSeeds, TargetHoldsOnSeedsAndDamagedCopies)
{
    std::mt19937 rng(11u);
    for (const auto& [name, bytes] : Seeds())
    {
        SCOPED_TRACE(name);
        rt::ExpectTargetHoldsOnDamagedCopies(bytes, rng, 120, {0u, 0},
                                             [](const rt::Bytes& b) { return BattleReplayFuzzTarget(b.data(), b.size()); });
    }
}

// ---- record and play in the sample tree ---------------------------------------------------------------

namespace
{
constexpr int32_t RECORDED_FRAMES = 60;

class ReplayRecordAndPlay : public testdata::InSampleTree
{
protected:
    static std::string Fixture(const char* pszName) { return std::string(VELLGARD_FIXTURES) + "/battle/" + pszName; }

    // The state without stream 0's draw counters (the set's and the stream's own), line by line.
    static std::string StateWithoutDraws(const CBattleSession& session)
    {
        std::string strState, strOut;
        session.DumpState(strState);
        size_t nAt = 0;
        while (nAt < strState.size())
        {
            const size_t nEnd = strState.find('\n', nAt);
            const std::string strLine = strState.substr(nAt, nEnd == std::string::npos ? std::string::npos : nEnd - nAt + 1);
            if (strLine.rfind("draws", 0) != 0 && strLine.rfind("stream 0", 0) != 0)
                strOut += strLine;
            nAt = nEnd == std::string::npos ? strState.size() : nEnd + 1;
        }
        return strOut;
    }

    struct SRun
    {
        std::vector<uint64_t> hashes; // after the set-up, then after each frame
        uint32_t nDraws = 0;
        uint32_t nStreamState = 0;
        std::string strAfterBattle;
        std::string strState;
    };

    static void Run(CBattleRunner& runner, SRun& run)
    {
        run.hashes.push_back(runner.GetSession().Hash());
        for (int i = 0; i < RECORDED_FRAMES; ++i)
        {
            SBattleFrameReport report;
            std::string strError;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            run.hashes.push_back(runner.GetSession().Hash());
        }
        run.nDraws = runner.GetSession().GetDraws();
        run.nStreamState = runner.GetSession().GetRandomStreams().s0.GetState();
        run.strState = StateWithoutDraws(runner.GetSession());
        runner.FinishBattle();
        run.strAfterBattle = runner.DescribeAfterBattleData();
    }

    // The description battle with its scripted orders, recorded into strPath; bCampaign: the description
    // carries a campaign's random set instead of a seed. Weather setting 5 is resolved by a draw.
    void RecordLive(const std::string& strPath, bool bCampaign, SRun& live)
    {
        struct SDescription
        {
            CBattleInfo info;
            ~SDescription() { info.ClearArmyPersons(); }
        } description;
        std::string strError;
        ASSERT_EQ(CBattleRunner::ReadDescription(Fixture("human_with_orders.bdi"), description.info, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
        COrderInformationList orders;
        ASSERT_EQ(CBattleRunner::ReadPlayerOrders(Fixture("human_with_orders.ord"), orders, strError), BATTLE_RUNNER_DONE);
        description.info.m_nWeatherKind = 5;
        if (bCampaign)
        {
            description.info.m_bHasRandomSet = true;
            description.info.m_RandomSet.s0.Seed(98765u);
            for (int i = 0; i < 13; ++i)
                description.info.m_RandomSet.s0.Next();
            description.info.m_RandomSet.nCount = 41;
        }
        CReplayBttlData record;
        CBattleRunner runner;
        runner.SetRecord(&record);
        ASSERT_EQ(runner.SetUpFromDescription(description.info, 7u, strError), BATTLE_RUNNER_DONE) << strError;
        EXPECT_NE(description.info.m_nWeatherKind, 5) << "the set-up chose the weather";
        runner.SetPlayerOrders(orders);
        Run(runner, live);
        ASSERT_EQ(runner.WriteReplay(strPath, strError), BATTLE_RUNNER_DONE) << strError;
    }

    static void Play(const std::string& strPath, SRun& run)
    {
        CReplayBttlData replay; // outlives the runner: its description's persons fight
        std::string strError;
        ASSERT_TRUE(replay.Load(strPath.c_str(), &strError)) << strError;
        EXPECT_EQ(replay.GetDescription().m_nWeatherKind, 5) << "the description as the battle was given";
        EXPECT_GE(replay.m_nLocalArmy, 0);
        EXPECT_NE(replay.GetPlaybackSet(replay.m_nLocalArmy), nullptr);
        CBattleRunner runner;
        ASSERT_EQ(runner.SetUpReplay(replay, strError), BATTLE_RUNNER_DONE) << strError;
        Run(runner, run);
    }
};
} // namespace

// Record -> play: the same hash on every frame, the same draws and after-battle values; played ten frames
// per call, the same hash at every tenth frame. The live battle's weather setting 5 took a draw and its
// generals' records changed after the battle: the replay starts from the description as it went in.
TEST_F(ReplayRecordAndPlay, APlaybackHashesAsTheRecordedBattleOnEveryFrame)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "live.rpd").string();
    SRun live;
    RecordLive(strPath, false, live);
    SRun played;
    Play(strPath, played);
    ASSERT_EQ(played.hashes.size(), live.hashes.size());
    for (size_t i = 0; i < live.hashes.size(); ++i)
        ASSERT_EQ(played.hashes[i], live.hashes[i]) << "frame " << i;
    EXPECT_EQ(played.nDraws, live.nDraws);
    EXPECT_EQ(played.strAfterBattle, live.strAfterBattle);

    CReplayBttlData replay;
    std::string strError;
    ASSERT_TRUE(replay.Load(strPath.c_str(), &strError)) << strError;
    CBattleRunner runner;
    ASSERT_EQ(runner.SetUpReplay(replay, strError), BATTLE_RUNNER_DONE) << strError;
    runner.GetDriver().SetFramesPerCall(10);
    for (int nCall = 1; nCall * 10 <= RECORDED_FRAMES; ++nCall)
    {
        ASSERT_EQ(runner.GetDriver().Step(0).nFrames, 10);
        EXPECT_EQ(runner.GetSession().Hash(), live.hashes[static_cast<size_t>(nCall * 10)]) << "frame " << nCall * 10;
    }
}

// A campaign battle starts from the campaign's random set: the replay keeps stream 0's state as its seed,
// so the playback gives the same battle; its draw counter starts at 0, so only the counter differs.
TEST_F(ReplayRecordAndPlay, ACampaignBattlePlaysBackToTheSameStateButTheDrawCounter)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "campaign.rpd").string();
    SRun live;
    RecordLive(strPath, true, live);
    SRun played;
    Play(strPath, played);
    EXPECT_EQ(played.strState, live.strState);
    EXPECT_EQ(played.nStreamState, live.nStreamState);
    EXPECT_EQ(played.nDraws + 41, live.nDraws);
    EXPECT_EQ(played.strAfterBattle, live.strAfterBattle);
}

namespace
{
// The number of fallen generals on the field now (a division's general leads its first battalion).
int FallenLeaders(const CBattleSession& session)
{
    int n = 0;
    for (const CUnit* pUnit : session.GetBattlefield().GetUnits())
        if (pUnit->IsLeader() && pUnit->GetBattalionIndex() == 0 && !pUnit->IsPresent())
            ++n; // a division's general: its first battalion's leader
    return n;
}
} // namespace

// A battle in which a general falls, recorded and played back: two small armies drawn up close (the local
// army's general charging with his division at frame 10, the computer's two divisions), weather setting 5. The playback hashes as the
// live battle on every frame, its generals fall in the same frames, and the after-battle records count
// the fallen generals alike.
TEST_F(ReplayRecordAndPlay, ABattleInWhichAGeneralFallsReplaysIdentically)
{
    constexpr int32_t MAX_FRAMES = 1500;
    constexpr int32_t AFTER_FALL = 20;
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "fall.rpd").string();

    struct SFallRun
    {
        std::vector<uint64_t> hashes;
        std::vector<int> fallen;
        std::vector<CBattleRunner::SArmyOutcome> outcomes;
    };
    const auto runToFall = [&](CBattleRunner& runner, SFallRun& run, int32_t nFrames)
    {
        run.hashes.push_back(runner.GetSession().Hash());
        run.fallen.push_back(FallenLeaders(runner.GetSession()));
        int32_t nStop = nFrames;
        for (int32_t i = 1; i <= nStop; ++i)
        {
            SBattleFrameReport report;
            std::string strError;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            run.hashes.push_back(runner.GetSession().Hash());
            run.fallen.push_back(FallenLeaders(runner.GetSession()));
            if (nFrames == MAX_FRAMES && run.fallen.back() > 0 && nStop == MAX_FRAMES)
                nStop = i + AFTER_FALL; // live: a little past the first fall
        }
        runner.FinishBattle();
        run.outcomes = runner.GetOutcomes();
    };

    SFallRun live;
    {
        testdata::CBattleDescription description;
        ASSERT_TRUE(description.AddArmy({0, {0}, 2, 0, true, 12, 0}));
        ASSERT_TRUE(description.AddArmy({1, {0, 1}, 3, 3, false, 40, 1}));
        CBattleInfo& info = description.Finish();
        info.m_strBattlefieldName.Assign("bttl_data_TerrainDataDefault");
        info.m_nWeatherKind = 5;
        info.m_nBattleKind = 0;
        info.m_ArmyInfos[0].m_Position = CPt2i(4300, 4480);
        info.m_ArmyInfos[1].m_Position = CPt2i(4660, 4480);
        CReplayBttlData record;
        CBattleRunner runner;
        runner.SetRecord(&record);
        std::string strError;
        ASSERT_EQ(runner.SetUpFromDescription(info, 11u, strError), BATTLE_RUNNER_DONE) << strError;
        // The general's division charges the enemy at frame 10.
        COrderInformationList orders;
        orders.InsertSorted(NewEntry(10, 0, 0, 1, false));
        orders.GetFirst()->GetOrder()->SetTarget(CPt2i(4660, 4480));
        runner.SetPlayerOrders(orders);
        runToFall(runner, live, MAX_FRAMES);
        ASSERT_EQ(runner.WriteReplay(strPath, strError), BATTLE_RUNNER_DONE) << strError;
    }
    const auto firstFall = [](const SFallRun& run)
    { return std::find_if(run.fallen.begin(), run.fallen.end(), [](int n) { return n > 0; }) - run.fallen.begin(); };
    const auto nLiveFall = firstFall(live);
    ASSERT_LT(static_cast<size_t>(nLiveFall), live.fallen.size()) << "no general fell in " << MAX_FRAMES << " frames";
    int nLiveGenerals = 0;
    for (const CBattleRunner::SArmyOutcome& o : live.outcomes)
        nLiveGenerals += o.nGeneralsFallen;
    EXPECT_GT(nLiveGenerals, 0) << "the after-battle records name the fallen general";

    SFallRun played;
    {
        CReplayBttlData replay;
        std::string strError;
        ASSERT_TRUE(replay.Load(strPath.c_str(), &strError)) << strError;
        EXPECT_EQ(replay.GetDescription().m_nWeatherKind, 5);
        CBattleRunner runner;
        ASSERT_EQ(runner.SetUpReplay(replay, strError), BATTLE_RUNNER_DONE) << strError;
        runToFall(runner, played, static_cast<int32_t>(live.hashes.size()) - 1);
    }
    ASSERT_EQ(played.hashes.size(), live.hashes.size());
    for (size_t i = 0; i < live.hashes.size(); ++i)
    {
        ASSERT_EQ(played.hashes[i], live.hashes[i]) << "frame " << i;
        ASSERT_EQ(played.fallen[i], live.fallen[i]) << "frame " << i;
    }
    EXPECT_EQ(firstFall(played), nLiveFall);
    ASSERT_EQ(played.outcomes.size(), live.outcomes.size());
    for (size_t i = 0; i < live.outcomes.size(); ++i)
        EXPECT_EQ(played.outcomes[i].nGeneralsFallen, live.outcomes[i].nGeneralsFallen) << "army " << i;
}
