// The battle's order journal: the session journals every entry its due-order step takes off, with the
// frames it was queued and ran in; the journal is no part of the battle's state; its record (version 2,
// with a checksum; version 1 still read) reads back and refuses damage, every damaged byte of it; a
// journal file that cannot be written keeps the old one and says why; and a replay built from a finished
// battle's description, seed and journal gives the same line (hash and draws) every frame, for whole
// battles with orders (the duel to its end, the walled duel, a sample campaign's battle).
#include "battle/ArmyScenario.h"
#include "battle/BattleDriver.h"
#include "battle/BattleJournal.h"
#include "battle/BattleRunner.h"
#include "base/Checksum.h"
#include "base/FileProblems.h"
#include "campaign/CampaignRunner.h"

#include "support/CampaignPairBattle.h"
#include "support/CapturedLog.h"
#include "support/InSampleTree.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::unique_ptr<CBattleRunner> MakeEmptyBattle(uint32_t nSeed)
{
    auto pRunner = std::make_unique<CBattleRunner>();
    std::string error;
    EXPECT_EQ(pRunner->SetUp(CBattleRunner::SCENARIO_EMPTY, nSeed, error), BATTLE_RUNNER_DONE) << error;
    return pRunner;
}

struct SOrder
{
    int32_t nStart;
    int32_t nArmy;
    int32_t nDivision; // -1: an army order
    int32_t nType;
    int32_t x, y;
    int32_t nFormation;
    float fFacing;
};

COrderInformation* NewEntry(const SOrder& o)
{
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = o.nStart;
    pEntry->m_nArmyId = o.nArmy;
    pEntry->m_nDivision = o.nDivision;
    auto* pOrder = new COrder(o.nType, CPt2i(o.x, o.y), o.nFormation, COrientation::FromDegrees(o.fFacing));
    pOrder->SetArmyOrder(o.nDivision < 0);
    pEntry->SetOrder(pOrder);
    return pEntry;
}

// What the session's journal holds, entry by entry: queued frame, run frame, start frame, army.
struct SJournalLine
{
    int32_t nQueued, nRun, nStart, nArmy;
    bool operator==(const SJournalLine&) const = default;
};

std::vector<SJournalLine> Lines(const CBattleJournal& journal)
{
    std::vector<SJournalLine> lines;
    for (const CBattleJournal::SEntry& e : journal)
        lines.push_back({e.nQueuedFrame, e.nRunFrame, e.pEntry->m_nStartFrame, e.pEntry->m_nArmyId});
    return lines;
}

// A journal of a few entries that ran, and one still waiting (built once: the damage sweeps start from it
// hundreds of times).
CBattleJournal BuildSmallJournal()
{
    auto pBattle = MakeEmptyBattle(1);
    CBattleSession& session = pBattle->GetSession();
    session.QueueOrder(NewEntry({2, 1, 0, 16, 4000, 5000, -1, 90.0f}));
    session.QueueOrder(NewEntry({2, 0, -1, 7, -1, -1, -1, 0.0f}));
    for (int i = 0; i < 3; ++i)
        session.RunFrame();
    session.QueueOrder(NewEntry({1, 0, 2, 1, 4400, 4100, 3, 180.0f})); // its start frame past: runs in 4
    session.QueueOrder(NewEntry({40, 1, -1, 9, -1, -1, -1, 0.0f}));    // still waiting
    session.RunFrame();
    CBattleJournal journal;
    journal.CopyFrom(session.GetJournal());
    journal.AppendWaiting(session.GetPendingOrders());
    return journal;
}

const CBattleJournal& SmallJournal()
{
    static const CBattleJournal journal = BuildSmallJournal();
    return journal;
}

std::string JournalRefusal(const rt::Bytes& bytes)
{
    CBattleJournal journal;
    journal.CopyFrom(SmallJournal());
    const rt::Bytes before = rt::WriteToBytes(journal);
    WLIB_TakeReadFailure();
    if (rt::ReadFromBytes(journal, bytes))
        return std::string();
    EXPECT_EQ(rt::WriteToBytes(journal), before) << "a refused journal is left as it was";
    return WLIB_TakeReadFailure();
}

// The bytes with their last four made the checksum of the bytes before them.
rt::Bytes Sealed(rt::Bytes bytes)
{
    const uint32_t nCrc = CHECKSUM_Crc32(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(nCrc >> (8 * i));
    return bytes;
}

// Two entries with equal keys (start 5, army 0, division 1) that ran in frame 5, queued at the frames
// given, in that order (a version 1 record, which has no checksum).
rt::Bytes EqualKeysJournal(int32_t nFirstQueued, int32_t nSecondQueued)
{
    std::unique_ptr<COrderInformation> pEntry(NewEntry({5, 0, 1, 16, 4000, 5000, -1, 0.0f}));
    const rt::Bytes entry = rt::WriteToBytes(*pEntry);
    return rt::ByteBuilder()
        .I32s({1, 2, nFirstQueued, 5})
        .Raw(entry)
        .I32s({nSecondQueued, 5})
        .Raw(entry)
        .Get();
}

// The hashes of an empty battle (seed 1) over its first frames, the journal replayed into it.
std::vector<uint64_t> ReplayHashes(const CBattleJournal& journal, int32_t nFrames)
{
    auto pBattle = MakeEmptyBattle(1);
    pBattle->ReplayJournal(journal);
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < nFrames; ++i)
    {
        SBattleFrameReport report;
        std::string strError;
        EXPECT_TRUE(pBattle->RunFrame(report, strError)) << strError;
        hashes.push_back(report.nHash);
    }
    return hashes;
}

} // namespace

// Each entry the due-order step takes off goes into the journal in that order, with the frame it was
// queued at and the frame it ran in: max(queued + 1, start). An entry given with its start frame already
// past (a late lockstep record) runs in the frame after it was queued.
TEST(BattleJournal, TheSessionJournalsEveryEntryTakenOffWithItsFrames)
{
    auto pBattle = MakeEmptyBattle(1);
    CBattleSession& session = pBattle->GetSession();
    EXPECT_TRUE(session.QueueOrder(NewEntry({3, 1, 0, 16, 4000, 5000, -1, 0.0f})));
    EXPECT_TRUE(session.QueueOrder(NewEntry({3, 0, 1, 16, 4000, 5000, -1, 0.0f})));
    EXPECT_TRUE(session.QueueOrder(NewEntry({-4, 0, -1, 7, -1, -1, -1, 0.0f}))); // start 0 or below: frame 1
    auto* pNoOrder = new COrderInformation;
    pNoOrder->m_nArmyId = 0;
    EXPECT_FALSE(session.QueueOrder(pNoOrder)) << "an entry without an order could never run";
    EXPECT_EQ(session.GetPendingOrders().GetCount(), 3);
    for (int i = 0; i < 5; ++i)
        session.RunFrame();
    // Army 3 does not exist: the order is dropped, and journaled.
    session.QueueOrder(NewEntry({5, 3, -1, 7, -1, -1, -1, 0.0f}));
    session.RunFrame();
    const std::vector<SJournalLine> expected = {{0, 1, -4, 0}, {0, 3, 3, 0}, {0, 3, 3, 1}, {5, 6, 5, 3}};
    EXPECT_EQ(Lines(session.GetJournal()), expected);
    EXPECT_TRUE(session.GetPendingOrders().IsEmpty());
    for (const CBattleJournal::SEntry& e : session.GetJournal())
        EXPECT_EQ(e.nRunFrame, CBattleJournal::RunFrameOf(e.nQueuedFrame, e.pEntry->m_nStartFrame));
}

// The journal is not battle state: a battle whose only order did nothing (its army does not exist) hashes
// as the battle without it once the order has gone, and a state copy leaves the copy's journal alone.
TEST(BattleJournal, IsNoPartOfTheHashOrTheStateCopy)
{
    auto pWith = MakeEmptyBattle(1);
    auto pWithout = MakeEmptyBattle(1);
    CBattleSession& with = pWith->GetSession();
    CBattleSession& without = pWithout->GetSession();
    with.QueueOrder(NewEntry({2, 3, -1, 7, -1, -1, -1, 0.0f}));
    with.RunFrame();
    without.RunFrame();
    EXPECT_NE(with.Hash(), without.Hash()) << "a waiting order is state";
    with.RunFrame();
    without.RunFrame();
    EXPECT_EQ(with.GetJournal().GetCount(), 1);
    EXPECT_EQ(with.Hash(), without.Hash());
    ASSERT_TRUE(without.CopyStateFrom(with));
    EXPECT_TRUE(without.GetJournal().IsEmpty());
}

// The record: what is written reads back to the same bytes and the same journal; its last four bytes are
// the checksum of the bytes before them. A version 1 record (the same without the checksum) still reads.
TEST(BattleJournal, RecordRoundTrip)
{
    CBattleJournal journal;
    journal.CopyFrom(SmallJournal());
    ASSERT_EQ(journal.GetCount(), 4);
    EXPECT_EQ(journal.GetAt(3).nRunFrame, CBattleJournal::NOT_RUN);
    const rt::Bytes bytes = rt::ExpectRoundTrip(journal);
    EXPECT_EQ(bytes.size(), 8u + 4u * CBattleJournal::ENTRY_RECORD_SIZE + 4u);
    EXPECT_EQ(Sealed(bytes), bytes);
    CBattleJournal again;
    ASSERT_TRUE(rt::ReadFromBytes(again, bytes));
    EXPECT_TRUE(again == journal);
    EXPECT_EQ(again.GetAt(2).pEntry->m_nQueuedFrame, 3) << "the entry keeps its queued frame";
    CBattleJournal empty;
    EXPECT_EQ(rt::WriteToBytes(empty), Sealed(rt::ByteBuilder().I32s({2, 0, 0}).Get()));

    rt::Bytes version1(bytes.begin(), bytes.end() - 4);
    version1[0] = 1;
    CBattleJournal old;
    ASSERT_TRUE(rt::ReadFromBytes(old, version1));
    EXPECT_TRUE(old == journal);
    EXPECT_EQ(rt::WriteToBytes(old), bytes) << "written again as version 2";
}

// Every cut of a good record, damage that the checksum tells, and damaged counts and frames behind a
// checksum made to match, are refused with their reason; the journal is left as it was.
TEST(BattleJournal, DamagedRecordsAreRefused)
{
    CBattleJournal journal;
    journal.CopyFrom(SmallJournal());
    const rt::Bytes good = rt::WriteToBytes(journal);
    for (const auto& [name, bytes] : rt::Truncations(good))
        EXPECT_NE(JournalRefusal(bytes), "") << name;
    EXPECT_EQ(JournalRefusal(good), "");

    // Entry k's fields: queued frame at 8 + k * 53, run frame 4 later, then the entry record (version,
    // army, division, start frame, order). bSeal: the checksum made to match the damage.
    const auto patched = [&good](size_t nAt, int32_t nValue, bool bSeal = true)
    {
        rt::Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[nAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
        return bSeal ? Sealed(b) : b;
    };
    const size_t ENTRY = CBattleJournal::ENTRY_RECORD_SIZE;
    const struct
    {
        const char* pszName;
        rt::Bytes bytes;
        const char* pszReason;
    } cases[] = {
        {"Version3", patched(0, 3), "unknown version 3"},
        {"NegativeCount", patched(4, -1), "bad count -1"},
        {"CountAboveTheBound", patched(4, CBattleJournal::MAX_READ_COUNT + 1), "bad count"},
        {"CountTheBytesCannotHold", patched(4, 5), "bad count 5"},
        {"CountOneShort", patched(4, 3, false), "its checksum does not match"},
        {"EntryDamaged", patched(8 + 2 * ENTRY + 30, 77, false), "its checksum does not match"},
        {"ChecksumDamaged", patched(good.size() - 4, 1, false), "its checksum does not match"},
        {"NegativeQueuedFrame", patched(8, -3), "queued at frame -3"},
        {"RunAfterItsStartAndQueuedFrames", patched(8 + 4, 5), "cannot have run in frame 5"},
        {"RunBeforeItsStart", patched(8 + ENTRY + 4, 1), "cannot have run in frame 1"},
        {"RunBeforeItWasQueued", patched(8 + 2 * ENTRY + 4, 2), "cannot have run in frame 2"},
        {"WaitingEntryBeforeOneThatRan", patched(8 + 4, CBattleJournal::NOT_RUN), "out of the order"},
        // The first entry's army 0 becomes 7: it would leave the list after the second.
        {"SameFrameOutOfListOrder", patched(8 + 8 + 4, 7), "out of the order"},
        {"WaitingEntryThatWouldHaveRun", patched(8 + 3 * ENTRY + 8 + 12, 3), "would have run in frame 4"},
        {"DamagedOrder", patched(8 + 8 + 16, 2), "COrder::Read: unknown version 2"},
        {"EqualKeysOutOfQueuedOrder", EqualKeysJournal(3, 1), "out of the order"},
    };
    EXPECT_EQ(JournalRefusal(EqualKeysJournal(1, 3)), "") << "equal keys leave in the order they went in";
    for (const auto& c : cases)
        EXPECT_NE(JournalRefusal(c.bytes).find(c.pszReason), std::string::npos)
            << c.pszName << ": " << JournalRefusal(c.bytes);
}

// Every byte of a journal file damaged in turn (all its bits, and one): each copy is refused with a
// reason, or replays to the same hash on every frame as the journal itself; none replays another battle.
TEST(BattleJournal, EveryDamagedByteIsRefusedOrReplaysTheSameBattle)
{
    CBattleJournal journal;
    journal.CopyFrom(SmallJournal());
    const rt::Bytes bytes = rt::WriteToBytes(journal);
    const std::vector<uint64_t> hashes = ReplayHashes(journal, 45);
    int nRefused = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        for (const uint8_t nMask : {uint8_t{0xff}, static_cast<uint8_t>(1u << (i % 8))})
        {
            rt::Bytes damaged = bytes;
            damaged[i] ^= nMask;
            const std::string strWhy = JournalRefusal(damaged);
            if (!strWhy.empty())
            {
                ++nRefused;
                continue;
            }
            CBattleJournal read;
            ASSERT_TRUE(rt::ReadFromBytes(read, damaged));
            ASSERT_EQ(ReplayHashes(read, 45), hashes) << "byte " << i << " mask " << int{nMask};
        }
    EXPECT_GT(nRefused, 0);
}

// A full disk while the runner writes its journal: the older journal of that name stays, the error and
// the log say why. What was written reads back (the runner's ReadJournal), and a damaged file is refused
// with the file's name.
TEST(BattleJournal, TheRunnersJournalFileSaysWhyItCannotBeWrittenAndKeepsTheOldOne)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "run.jnl").string();
    auto pBattle = MakeEmptyBattle(1);
    pBattle->GetLocalOrders().Give(NewEntry({2, 1, 0, 16, 4000, 5000, -1, 90.0f}));
    std::string strError;
    for (int i = 0; i < 3; ++i)
    {
        SBattleFrameReport report;
        ASSERT_TRUE(pBattle->RunFrame(report, strError)) << strError;
    }
    ASSERT_EQ(pBattle->WriteJournal(strPath, strError), BATTLE_RUNNER_DONE) << strError;
    const rt::Bytes old = rt::ReadAll(strPath);
    CBattleJournal read;
    ASSERT_EQ(CBattleRunner::ReadJournal(strPath, read, strError), BATTLE_RUNNER_DONE) << strError;
    EXPECT_TRUE(read == pBattle->GetSession().GetJournal());

    pBattle->GetLocalOrders().Give(NewEntry({5, 0, -1, 7, -1, -1, -1, 0.0f}));
    SBattleFrameReport report;
    ASSERT_TRUE(pBattle->RunFrame(report, strError)) << strError;
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Write, ENOSPC);
    {
        rt::CapturedLog log;
        EXPECT_EQ(pBattle->WriteJournal(strPath, strError), BATTLE_RUNNER_DATA_UNREADABLE);
        EXPECT_TRUE(
            log.Contains("run.jnl could not be replaced (no space left on the device); the old file is kept"))
            << log.Text();
    }
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_EQ(strError, "the journal " + strPath +
                            " could not be written: no space left on the device (the old file is kept)");
    EXPECT_EQ(rt::ReadAll(strPath), old);
    EXPECT_EQ(folder.List(), std::vector<std::string>{"run.jnl"}) << "no temporary file stays";

    rt::Bytes damaged = old;
    damaged[12] ^= 0x04;
    folder.MakeFile("run.jnl", damaged);
    EXPECT_EQ(CBattleRunner::ReadJournal(strPath, read, strError), BATTLE_RUNNER_DATA_UNREADABLE);
    EXPECT_NE(strError.find("the journal " + strPath + " is damaged"), std::string::npos) << strError;
    EXPECT_NE(strError.find("its checksum does not match"), std::string::npos) << strError;
}

// ---- replays ---------------------------------------------------------------------------------------------

namespace
{

// Orders given as a player gives them in a one-division-a-side battle (division 1 of each army, on the
// open or the walled field): army orders (advance, morale drum, halt, a player order to an ally) and
// division orders (move, attack, defend in the division's formation), some at one start frame, one
// given before the battle with its start frame past, those after the cap still waiting when it ends.
void DuelOrders(COrderInformationList& list)
{
    const SOrder orders[] = {
        {-3, 1, -1, 7, -1, -1, -1, 0.0f},         {40, 0, -1, 3, -1, -1, -1, 0.0f},
        {40, 1, 1, 16, 4480, 4300, -1, 270.0f},   {40, 1, -1, 9, -1, -1, -1, 0.0f},
        {150, 1, 1, 2, 4480, 4480, -1, 270.0f},   {220, 0, 1, 512, 3600, 4480, -1, 90.0f},
        {260, 1, -1, 13, 4000, 4480, -1, 270.0f}, {290, 0, -1, 4, -1, -1, -1, 0.0f},
        {300, 0, 1, 1, 4480, 4480, -1, 90.0f},    {301, 0, -1, 9, -1, -1, -1, 0.0f},
        {621, 1, -1, 8, -1, -1, -1, 0.0f},
    };
    for (const SOrder& o : orders)
        list.InsertSorted(NewEntry(o));
}

// The runner's lines of a run (every frame, and the result of a whole battle).
std::string RunLines(CBattleRunner& runner, int32_t nFrames)
{
    std::FILE* pOut = std::tmpfile();
    EXPECT_NE(pOut, nullptr);
    std::string strError;
    EXPECT_EQ(runner.Run(nFrames, 1, pOut, strError), BATTLE_RUNNER_DONE) << strError;
    std::rewind(pOut);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pOut)) > 0;)
        text.append(buffer, n);
    std::fclose(pOut);
    return text;
}

// A battle of the table built afresh: a whole-battle scenario (on the open or a named field) or the
// battle of a sample campaign (which then lives as long as the battle).
struct SBuiltBattle
{
    std::unique_ptr<CCampaignRunner> pCampaign;
    std::unique_ptr<CBattleRunner> pRunner = std::make_unique<CBattleRunner>();
};

struct SReplayCase
{
    const char* pszName;
    const char* pszScenario; // null: campaign nCampaign
    const char* pszField;
    int32_t nCampaign;
    uint32_t nSeed;
    int32_t nFrames; // the cap
};

SBuiltBattle Build(const SReplayCase& c)
{
    SBuiltBattle b;
    std::string strError;
    if (c.pszScenario != nullptr)
    {
        SArmyScenarioShape shape;
        EXPECT_TRUE(BATTLE_GetArmyScenarioShape(c.pszScenario, shape));
        EXPECT_EQ(b.pRunner->SetUpWholeBattle(shape, c.pszField, c.nSeed, strError), BATTLE_RUNNER_DONE)
            << strError;
        return b;
    }
    b.pCampaign = std::make_unique<CCampaignRunner>();
    EXPECT_TRUE(b.pCampaign->Load(CAMPAIGN_MASTER_LIST_FILE, c.nCampaign, c.nSeed, strError)) << strError;
    EXPECT_EQ(testdata::SetUpCampaignPairBattle(*b.pRunner, *b.pCampaign->GetCampaign(), -1, -1,
                                                b.pCampaign->GetRandomStreams(), c.nSeed, strError),
              BATTLE_RUNNER_DONE)
        << strError;
    return b;
}

class BattleReplayTest : public testdata::InSampleTree
{
};

} // namespace

// A finished battle's description and seed with its journal give, in a second session, the same line
// (hash, draws, figures alive) on every frame and the same result; the replayed battle journals the
// same entries. The orders mattered: the battle without them parts from it.
TEST_F(BattleReplayTest, AReplayOfTheJournalHashesAsTheBattleEveryFrame)
{
    const SReplayCase cases[] = {
        {"Duel", "duel", "", -1, 1, 620}, // the armies meet at about frame 560
        {"WalledDuel", "duel", "vellgard_walls", -1, 1, 300},
        {"SampleCampaign0", nullptr, "", 0, 1, 300},
    };
    for (const SReplayCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SBuiltBattle live = Build(c);
        COrderInformationList orders;
        DuelOrders(orders);
        live.pRunner->SetPlayerOrders(orders);
        const std::string strLive = RunLines(*live.pRunner, c.nFrames);
        const CBattleSession& session = live.pRunner->GetSession();
        CBattleJournal journal;
        journal.CopyFrom(session.GetJournal());
        journal.AppendWaiting(session.GetPendingOrders());
        EXPECT_GE(session.GetJournal().GetCount(), 8);

        SBuiltBattle replay = Build(c);
        replay.pRunner->ReplayJournal(journal);
        EXPECT_EQ(RunLines(*replay.pRunner, c.nFrames), strLive);
        CBattleJournal replayed;
        replayed.CopyFrom(replay.pRunner->GetSession().GetJournal());
        replayed.AppendWaiting(replay.pRunner->GetSession().GetPendingOrders());
        EXPECT_TRUE(replayed == journal);

        if (c.pszScenario != nullptr && c.pszField[0] == '\0')
        {
            // The orders changed the battle: at frame 60, when no order waits, it stands otherwise than
            // the battle without them.
            SBuiltBattle plain = Build(c);
            const std::string strPlain = RunLines(*plain.pRunner, 60);
            const size_t nAt = strLive.find("\nframe 60 ");
            ASSERT_NE(nAt, std::string::npos);
            const std::string strLive60 = strLive.substr(nAt + 1, strLive.find('\n', nAt + 1) - nAt - 1);
            EXPECT_EQ(strPlain.find(strLive60), std::string::npos) << strLive60;
            EXPECT_NE(strPlain.find("\nframe 60 "), std::string::npos);
        }
    }
}

// A late lockstep record: its entries carry the start frame F of their turn but go in after frame F, so
// they run in frame F + 1. The journal keeps the frame they went in at, so the replay runs them in
// F + 1 too (not in F, as a replay that took only the start frames would) and hashes alike every frame.
TEST(BattleReplay, AnEntryQueuedAfterItsStartFrameRunsInTheSameFrameInTheReplay)
{
    auto pLive = MakeEmptyBattle(3);
    std::vector<uint64_t> hashes;
    for (int nFrame = 0; nFrame < 20; ++nFrame)
    {
        if (nFrame == 10)
        {
            pLive->GetLocalOrders().Give(NewEntry({10, 0, 1, 16, 4000, 3000, -1, 0.0f}));
            pLive->GetLocalOrders().Give(NewEntry({10, 1, -1, 7, -1, -1, -1, 0.0f}));
        }
        SBattleFrameReport report;
        std::string strError;
        ASSERT_TRUE(pLive->RunFrame(report, strError)) << strError;
        hashes.push_back(report.nHash);
    }
    const CBattleJournal& journal = pLive->GetSession().GetJournal();
    ASSERT_EQ(journal.GetCount(), 2);
    EXPECT_EQ(journal.GetAt(0).nQueuedFrame, 10);
    EXPECT_EQ(journal.GetAt(0).nRunFrame, 11);

    auto pReplay = MakeEmptyBattle(3);
    pReplay->ReplayJournal(journal);
    for (int nFrame = 0; nFrame < 20; ++nFrame)
    {
        SBattleFrameReport report;
        std::string strError;
        ASSERT_TRUE(pReplay->RunFrame(report, strError)) << strError;
        ASSERT_EQ(report.nHash, hashes[static_cast<size_t>(nFrame)]) << "frame " << nFrame + 1;
    }
    EXPECT_TRUE(pReplay->GetSession().GetJournal() == journal);
}
