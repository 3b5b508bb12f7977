// The replay record (.rpd): its bytes (version 2: the journal and a checksum), its bounded reader (cut
// and damaged at every record boundary, every byte damaged), the version 1 files the game wrote before
// (read as the journal their playback made), names, the journal a recording keeps, a write that fails,
// its fuzz seeds; and a battle recorded by the runner and played back from the file to the same state on
// every frame, also when a general falls, also from a version 1 file of a local and of a network battle.
#include "base/Checksum.h"
#include "base/FileProblems.h"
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
#include <cerrno>
#include <cstring>
#include <functional>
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

// Appends the entry (taken) to the journal as queued at nQueued, run where the due-order step runs it.
void AppendRun(CBattleJournal& journal, COrderInformation* pEntry, int32_t nQueued)
{
    std::unique_ptr<COrderInformation> pOwned(pEntry);
    pOwned->m_nQueuedFrame = nQueued;
    journal.Append(*pOwned, CBattleJournal::RunFrameOf(nQueued, pOwned->m_nStartFrame));
}

// A replay as a recording makes it: a filled description (battle kind nKind), a seed with the draw counts
// and the drum switch of a battle that started from a campaign's set, local army 1 with its set, a
// campaign record (five bytes the battle model does not read), and a journal of three entries given as a
// player gives them (two frames ahead), in the order they ran.
void FillReplay(CReplayBttlData& replay, int32_t nKind = 1)
{
    CBattleInfo info;
    info.m_strBattlefieldName.Assign("vellgard_plain");
    info.m_nWeatherKind = 5;
    info.m_nBattleKind = nKind;
    info.m_ArmyInfos[1].m_nNationID = 3;
    ASSERT_TRUE(replay.BeginRecording(info, 1234567u));
    replay.m_nStartDraws = 41;
    replay.m_nStartStreamDraws = 77;
    replay.m_bDrumSwitch = true;
    replay.m_CampaignBytes = {1, 2, 3, 4, 5};
    replay.SetLocalArmy(1);
    CFormationSet set;
    SmallSet(set);
    ASSERT_TRUE(replay.CopyFormationSet(1, set));
    CBattleJournal journal;
    AppendRun(journal, NewEntry(12, 1, -1, 7, true), 10);
    AppendRun(journal, NewEntry(12, 1, 0, 2, false), 10);
    AppendRun(journal, NewEntry(30, 1, 3, 64, false), 28);
    replay.TakeJournal(journal);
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

// The bytes with their last four made the checksum of the bytes before them (a damage behind the
// checksum that the checksum does not tell).
rt::Bytes Sealed(rt::Bytes bytes)
{
    const uint32_t nCrc = CHECKSUM_Crc32(bytes.data(), bytes.size() - 4);
    PutInt(bytes, bytes.size() - 4, static_cast<int32_t>(nCrc));
    return bytes;
}

// The version 1 layout, as the game wrote it before: version 1, seed, local army, the orders (a
// COrderInformationList record: each entry that ran with the frame it ran in as its start frame, the
// waiting ones with their own), the description, the four sets; no checksum.
rt::Bytes Version1Bytes(const CReplayBttlData& replay)
{
    COrderInformationList orders;
    for (const CBattleJournal::SEntry& e : replay.m_Journal)
    {
        auto* pEntry = new COrderInformation;
        pEntry->Copy(*e.pEntry);
        if (e.nRunFrame != CBattleJournal::NOT_RUN)
            pEntry->m_nStartFrame = e.nRunFrame;
        orders.InsertSorted(pEntry);
    }
    return rt::WriteWith(
        [&](CMyFile& file)
        {
            bool ok = file.Write(int32_t{1}) && file.Write(replay.m_nSeed) && file.Write(replay.m_nLocalArmy) &&
                      orders.Write(file) && replay.GetDescription().Write(file);
            for (const CFormationSet& set : replay.m_aFormationSets)
                ok = ok && set.Write(file);
            return ok;
        });
}

rt::Bytes Version1ReplayBytes()
{
    CReplayBttlData replay;
    FillReplay(replay);
    return Version1Bytes(replay);
}

std::string ReadRefusal(CReplayBttlData& read, const rt::Bytes& bytes)
{
    WLIB_TakeReadFailure();
    if (rt::ReadFromBytes(read, bytes))
        return "";
    const std::string strWhy = WLIB_TakeReadFailure();
    return strWhy.empty() ? "(no reason)" : strWhy;
}

} // namespace

TEST(ReplayBttlData, WritesReadsAndWritesTheSameBytesWithTheNonHumanSetsEmpty)
{
    const rt::Bytes bytes = ReplayBytes();
    CReplayBttlData read;
    ASSERT_TRUE(rt::ReadFromBytes(read, bytes));
    EXPECT_EQ(read.m_nVersion, 2);
    EXPECT_EQ(read.m_nSeed, 1234567);
    EXPECT_EQ(read.m_nStartDraws, 41u);
    EXPECT_EQ(read.m_nStartStreamDraws, 77u);
    EXPECT_TRUE(read.m_bDrumSwitch);
    EXPECT_EQ(read.m_CampaignBytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read.m_nLocalArmy, 1);
    ASSERT_EQ(read.m_Journal.GetCount(), 3);
    EXPECT_EQ(read.m_Journal.GetAt(2).nQueuedFrame, 28);
    EXPECT_EQ(read.m_Journal.GetAt(2).nRunFrame, 30);
    EXPECT_EQ(read.GetDescription().m_nWeatherKind, 5) << "the description as it went in";
    EXPECT_FALSE(read.GetDescription().m_bRecord) << "the record flag is no part of the description";
    for (int nArmy = 0; nArmy < 4; ++nArmy)
    {
        EXPECT_EQ(BATTLE_IsFormationSetEmpty(read.m_aFormationSets[nArmy]), nArmy != 1) << nArmy;
        EXPECT_EQ(read.GetPlaybackSet(nArmy) != nullptr, nArmy == 1) << nArmy;
    }
    EXPECT_EQ(rt::WriteToBytes(read), bytes);
    // The layout: version, seed, the two draw counts, the drum switch, local army, the description, the
    // sets, the campaign's size and bytes, the journal, the checksum of every byte before it.
    const rt::Bytes head = rt::ByteBuilder().I32s({2, 1234567, 41, 77}).U8(1).I32(1).Get();
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const rt::Bytes journal = rt::WriteToBytes(read.m_Journal);
    ASSERT_GE(bytes.size(), journal.size() + 4);
    EXPECT_TRUE(
        std::equal(journal.begin(), journal.end(), bytes.end() - 4 - static_cast<std::ptrdiff_t>(journal.size())));
    EXPECT_EQ(Sealed(bytes), bytes);
}

// The record's boundaries (IsAtDefaults: the fuzz target's check): each cut there fails. A field damaged
// without its checksum made to match fails on the checksum; with it made to match, on the field where
// the field can be wrong (the seed cannot), and the record is left at its defaults.
TEST(ReplayBttlData, CutOrDamagedAtEveryRecordBoundaryFailsCleanly)
{
    const rt::Bytes good = ReplayBytes();
    CReplayBttlData replay;
    FillReplay(replay);
    constexpr size_t HEAD = 21; // version, seed, the two draw counts, the drum switch, the local army
    const size_t nDescriptionEnd = HEAD + rt::WriteToBytes(replay.GetDescription()).size();
    std::vector<size_t> setEnds;
    size_t nAt = nDescriptionEnd;
    for (const CFormationSet& set : replay.m_aFormationSets)
        setEnds.push_back(nAt += rt::WriteToBytes(set).size());
    const size_t nCampaignEnd = setEnds.back() + 4 + replay.m_CampaignBytes.size();
    const size_t nJournalEnd = nCampaignEnd + rt::WriteToBytes(replay.m_Journal).size();
    ASSERT_EQ(nJournalEnd + 4, good.size());
    struct SBoundary
    {
        const char* pszName;
        size_t nAt;
        const char* pszSealedReason; // null: the field takes any value
    };
    const SBoundary boundaries[] = {
        {"Version", 0, "unknown version 2147483647"},
        {"Seed", 4, nullptr},
        {"StartDraws", 8, nullptr},
        {"StreamDraws", 12, nullptr},
        {"DrumSwitch", 16, "bad drum switch"},
        {"LocalArmy", 17, "local army 2147483647"},
        {"Description", HEAD, "CBattleInfo"},
        {"Set0", nDescriptionEnd, "formation set of army 0"},
        {"Set1", setEnds[0], "formation set of army 1"},
        {"Set2", setEnds[1], "formation set of army 2"},
        {"Set3", setEnds[2], "formation set of army 3"},
        {"CampaignSize", setEnds[3], "bad campaign size 2147483647"},
        {"JournalVersion", nCampaignEnd, "unknown version 2147483647"},
        {"JournalCount", nCampaignEnd + 4, "bad order count 2147483647"},
        {"Checksum", nJournalEnd, "checksum does not match"},
    };
    for (const SBoundary& b : boundaries)
    {
        SCOPED_TRACE(b.pszName);
        const rt::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(b.nAt));
        CReplayBttlData read;
        EXPECT_NE(ReadRefusal(read, cut), "");
        EXPECT_TRUE(IsAtDefaults(read));
        rt::Bytes damaged = good;
        PutInt(damaged, b.nAt, 0x7fffffff);
        read.m_nSeed = 9;
        const std::string strWhy = ReadRefusal(read, damaged);
        EXPECT_NE(strWhy.find(b.nAt == 0 ? "unknown version" : "checksum does not match"), std::string::npos) << strWhy;
        EXPECT_TRUE(IsAtDefaults(read));
        if (b.nAt + 4 < good.size())
        {
            read.m_nSeed = 9;
            const std::string strSealed = ReadRefusal(read, Sealed(damaged));
            if (b.pszSealedReason == nullptr)
            {
                EXPECT_EQ(strSealed, "");
            }
            else
            {
                EXPECT_NE(strSealed.find(b.pszSealedReason), std::string::npos) << strSealed;
                EXPECT_TRUE(IsAtDefaults(read));
            }
        }
    }
    // Bytes between the journal and the checksum, and after the checksum.
    rt::Bytes longer = good;
    longer.insert(longer.end() - 4, {0, 0, 0, 0});
    CReplayBttlData read;
    EXPECT_NE(ReadRefusal(read, Sealed(longer)).find("4 bytes between the journal and the checksum"),
              std::string::npos);
    longer = good;
    longer.push_back(0);
    EXPECT_NE(ReadRefusal(read, longer).find("checksum does not match"), std::string::npos);
    // Version 3 is refused; a journal count above the replay's bound is refused before any entry is read.
    rt::Bytes version3 = good;
    PutInt(version3, 0, 3);
    EXPECT_NE(ReadRefusal(read, version3).find("unknown version 3"), std::string::npos);
    EXPECT_EQ(read.m_nVersion, 0);
    rt::Bytes many(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nCampaignEnd));
    rt::Bytes tail = rt::ByteBuilder().I32s({2, CReplayBttlData::MAX_ORDER_COUNT + 1}).Get();
    many.insert(many.end(), tail.begin(), tail.end());
    many.resize(many.size() + (CReplayBttlData::MAX_ORDER_COUNT + 1) * CBattleJournal::ENTRY_RECORD_SIZE + 8);
    EXPECT_NE(ReadRefusal(read, Sealed(many)).find("bad order count"), std::string::npos);
}

// Every byte of a replay damaged in turn (all its bits, and one): each copy is refused with a reason, and
// the reason of a damage behind the version is the checksum's. Load names the file.
TEST(ReplayBttlData, EveryDamagedByteIsRefusedWithAReason)
{
    const rt::Bytes good = ReplayBytes();
    for (size_t i = 0; i < good.size(); ++i)
        for (const uint8_t nMask : {uint8_t{0xff}, static_cast<uint8_t>(1u << (i % 8))})
        {
            rt::Bytes damaged = good;
            damaged[i] ^= nMask;
            CReplayBttlData read;
            const std::string strWhy = ReadRefusal(read, damaged);
            ASSERT_NE(strWhy, "") << "byte " << i << " mask " << int{nMask};
            if (i >= 4)
            {
                ASSERT_NE(strWhy.find("its checksum does not match (the file is damaged)"), std::string::npos)
                    << "byte " << i << ": " << strWhy;
            }
        }
    rt::TempFolder folder;
    rt::Bytes damaged = good;
    damaged[good.size() / 2] ^= 0x10;
    folder.MakeFile("damaged.rpd", damaged);
    const std::string strPath = (folder.Path() / "damaged.rpd").string();
    rt::CapturedLog log;
    CReplayBttlData replay;
    std::string strError;
    EXPECT_FALSE(replay.Load(strPath.c_str(), &strError));
    EXPECT_EQ(strError, "the replay " + strPath + " cannot be read: its checksum does not match (the file is damaged)");
    EXPECT_TRUE(log.Contains("damaged.rpd")) << log.Text();
}

// A version 1 file reads as the journal its playback made: each entry given (queued) its lead before the
// frame it ran in (stored as its start frame), 1 for a network battle (kind 2), 2 for every other, never
// before frame 0; it runs in that frame (frame 1 for a start frame of 0 or below). Written again it is
// version 2.
TEST(ReplayBttlData, AVersion1FileReadsAsTheJournalItsPlaybackMade)
{
    struct SCase
    {
        const char* pszName;
        int32_t nKind;
        int32_t nStart;
        int32_t nQueued;
        int32_t nRun;
    };
    const SCase cases[] = {
        {"Local", 0, 12, 10, 12},         {"Campaign", 1, 12, 10, 12},  {"Network", 2, 12, 11, 12},
        {"LocalFrame1", 0, 1, 0, 1},      {"NetworkFrame1", 2, 1, 0, 1}, {"StartFrameZero", 0, 0, 0, 1},
        {"StartFrameNegative", 2, -5, 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CReplayBttlData replay;
        FillReplay(replay, c.nKind);
        // Written in the old layout with c.nStart as its start frame.
        CBattleJournal journal;
        std::unique_ptr<COrderInformation> pEntry(NewEntry(c.nStart, 0, 1, 2, false));
        journal.Append(*pEntry, CBattleJournal::NOT_RUN);
        replay.TakeJournal(journal);
        CReplayBttlData read;
        ASSERT_EQ(ReadRefusal(read, Version1Bytes(replay)), "");
        EXPECT_EQ(read.m_nVersion, 1);
        ASSERT_EQ(read.m_Journal.GetCount(), 1);
        EXPECT_EQ(read.m_Journal.GetAt(0).nQueuedFrame, c.nQueued);
        EXPECT_EQ(read.m_Journal.GetAt(0).nRunFrame, c.nRun);
        EXPECT_EQ(read.m_Journal.GetAt(0).pEntry->m_nStartFrame, c.nStart);
        const rt::Bytes written = rt::WriteToBytes(read);
        EXPECT_EQ(written[0], 2);
        CReplayBttlData again;
        ASSERT_EQ(ReadRefusal(again, written), "");
        EXPECT_TRUE(again.m_Journal == read.m_Journal);
    }
    // Several entries: the list's order is the order they were given and ran in.
    CReplayBttlData read;
    ASSERT_EQ(ReadRefusal(read, Version1ReplayBytes()), "");
    CReplayBttlData recorded;
    FillReplay(recorded);
    EXPECT_TRUE(read.m_Journal == recorded.m_Journal);
}

// The version 1 reader's boundaries (no checksum): each cut fails; each field damaged fails where the
// field can be wrong (the seed cannot), and the record is left at its defaults.
TEST(ReplayBttlData, AVersion1FileCutOrDamagedAtEveryRecordBoundaryFailsCleanly)
{
    const rt::Bytes good = Version1ReplayBytes();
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
    // A count above the replay's bound is refused before any entry is read.
    rt::Bytes many = good;
    PutInt(many, 16, CReplayBttlData::MAX_ORDER_COUNT + 1);
    many.resize(many.size() + (CReplayBttlData::MAX_ORDER_COUNT + 1) * COrderInformation::RECORD_SIZE);
    CReplayBttlData read;
    EXPECT_NE(ReadRefusal(read, many).find("bad order count"), std::string::npos);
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

// A recording keeps the journal as it is, each entry with its queued and run frames (a player's, given at
// N to start at N + 2; a late lockstep record's, queued after its start frame; one given before the
// battle with its start frame past), then the entries still waiting, as not run.
TEST(ReplayBttlData, KeepsTheJournalWithItsFramesThenTheWaitingEntries)
{
    CBattleJournal journal;
    AppendRun(journal, NewEntry(0, 0, 1, 2, false), 0);
    AppendRun(journal, NewEntry(10, 1, -1, 7, true), 10);
    AppendRun(journal, NewEntry(12, 0, 1, 2, false), 10);
    COrderInformationList waiting;
    COrderInformation* pWaiting = NewEntry(400, 0, 2, 16, false);
    pWaiting->m_nQueuedFrame = 20;
    waiting.InsertSorted(pWaiting);
    CReplayBttlData replay;
    replay.TakeJournal(journal, &waiting);
    struct SLine
    {
        int32_t nQueued, nRun, nStart;
        bool operator==(const SLine&) const = default;
    };
    std::vector<SLine> lines;
    for (const CBattleJournal::SEntry& e : replay.m_Journal)
        lines.push_back({e.nQueuedFrame, e.nRunFrame, e.pEntry->m_nStartFrame});
    const std::vector<SLine> expected = {{0, 1, 0}, {10, 11, 10}, {10, 12, 12}, {20, CBattleJournal::NOT_RUN, 400}};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(replay.m_Journal.CheckEntries());
}

// A full disk while a replay is written: the older replay of that name stays, and the reason is said, by
// Save, in the log and in the runner's error.
TEST(ReplayBttlData, AWriteThatFailsKeepsTheOldReplayAndSaysWhyAndAMissingOneIsLogged)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "old.rpd").string();
    CReplayBttlData replay;
    FillReplay(replay);
    ASSERT_TRUE(replay.Save(strPath.c_str()));
    const rt::Bytes old = rt::ReadAll(strPath);
    replay.m_nSeed = 77;
    std::string strWhy, strError;
    CBattleRunner runner;
    runner.SetRecord(&replay);
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Write, ENOSPC);
    {
        rt::CapturedLog log;
        EXPECT_FALSE(replay.Save(strPath.c_str(), &strWhy));
        EXPECT_EQ(runner.WriteReplay(strPath, strError), BATTLE_RUNNER_DATA_UNREADABLE);
        EXPECT_TRUE(log.Contains("old.rpd could not be replaced (no space left on the device); the old file is kept"))
            << log.Text();
    }
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_EQ(strWhy, "no space left on the device (the old file is kept)");
    EXPECT_EQ(strError,
              "the replay " + strPath + " could not be written: no space left on the device (the old file is kept)");
    EXPECT_EQ(rt::ReadAll(strPath), old);
    EXPECT_EQ(folder.List(), std::vector<std::string>{"old.rpd"}) << "no temporary file stays";

    rt::CapturedLog log;
    CReplayBttlData missing;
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
    return {{"recorded", ReplayBytes()}, {"empty", rt::WriteToBytes(empty)}, {"version1", Version1ReplayBytes()}};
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

    // The frames; beforeFrame (when given) is called with the battle frame counter before each.
    static void Run(CBattleRunner& runner, SRun& run, const std::function<void(int32_t)>& beforeFrame = {})
    {
        run.hashes.push_back(runner.GetSession().Hash());
        for (int i = 0; i < RECORDED_FRAMES; ++i)
        {
            if (beforeFrame)
                beforeFrame(runner.GetSession().GetBattleFrame());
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

    enum class EKind
    {
        Local,    // the orders given as a player gives them (two frames ahead)
        Campaign, // the same, the description carrying a campaign's random set instead of a seed
        Network,  // a network battle's description (kind 2), the orders given as a lockstep applies its
                  // merged records: each at the boundary before the frame it runs in, with the
                  // boundary's frame as its start frame
    };

    // The description battle with its scripted orders, recorded into strPath. Weather setting 5 is
    // resolved by a draw.
    void RecordLive(const std::string& strPath, bool bCampaign, SRun& live)
    {
        RecordLive(strPath, bCampaign ? EKind::Campaign : EKind::Local, live);
    }
    void RecordLive(const std::string& strPath, EKind eKind, SRun& live)
    {
        const bool bCampaign = eKind == EKind::Campaign;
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
            description.info.m_bDrumSwitch = true;
        }
        CReplayBttlData record;
        CBattleRunner runner;
        runner.SetRecord(&record);
        if (eKind == EKind::Network)
            description.info.m_nBattleKind = CReplayBttlData::NETWORK_BATTLE_KIND;
        ASSERT_EQ(runner.SetUpFromDescription(description.info, 7u, strError), BATTLE_RUNNER_DONE) << strError;
        EXPECT_NE(description.info.m_nWeatherKind, 5) << "the set-up chose the weather";
        if (eKind != EKind::Network)
        {
            runner.SetPlayerOrders(orders);
            Run(runner, live);
        }
        else
            Run(runner, live,
                [&](int32_t nCounter)
                {
                    for (const COrderInformation* pEntry : orders)
                        if (std::max(pEntry->m_nStartFrame - 1, 0) == nCounter)
                        {
                            auto* pCopy = new COrderInformation;
                            pCopy->Copy(*pEntry);
                            pCopy->m_nStartFrame = nCounter;
                            runner.GetLocalOrders().Give(pCopy);
                        }
                });
        ASSERT_GE(runner.GetSession().GetJournal().GetCount(), 2) << "the orders ran";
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

// The version 1 files the game wrote before play as they always did: the same battle recorded (a local
// one, its orders given two frames ahead; a network one, its orders queued at the boundary before the
// frame they run in) and written in the old layout plays from it to the live battle's hash on every frame.
TEST_F(ReplayRecordAndPlay, AVersion1ReplayPlaysAsTheLiveBattleOnEveryFrame)
{
    for (const EKind eKind : {EKind::Local, EKind::Network})
    {
        SCOPED_TRACE(eKind == EKind::Local ? "Local" : "Network");
        rt::TempFolder folder;
        const std::string strPath = (folder.Path() / "live.rpd").string();
        SRun live;
        RecordLive(strPath, eKind, live);
        CReplayBttlData recorded;
        std::string strError;
        ASSERT_TRUE(recorded.Load(strPath.c_str(), &strError)) << strError;
        folder.MakeFile("v1.rpd", Version1Bytes(recorded));
        SRun played;
        Play((folder.Path() / "v1.rpd").string(), played);
        ASSERT_EQ(played.hashes.size(), live.hashes.size());
        for (size_t i = 0; i < live.hashes.size(); ++i)
            ASSERT_EQ(played.hashes[i], live.hashes[i]) << "frame " << i;
        EXPECT_EQ(played.nDraws, live.nDraws);
        EXPECT_EQ(played.strAfterBattle, live.strAfterBattle);
    }
}

// Every byte of a small recorded replay (two computer armies of one division, so no formation set, and
// orders for both) damaged in turn (all its bits, and one): each copy is refused with a reason, or plays
// to the recorded battle's hash on every frame; none plays another battle.
TEST_F(ReplayRecordAndPlay, EveryDamagedByteOfARecordedReplayIsRefusedOrPlaysTheSameBattle)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "small.rpd").string();
    SRun live;
    {
        testdata::CBattleDescription description;
        ASSERT_TRUE(description.AddArmy({0, {0}, 2, 0, false, 12, 0}));
        ASSERT_TRUE(description.AddArmy({1, {0}, 3, 3, false, 12, 1}));
        CBattleInfo& info = description.Finish();
        info.m_strBattlefieldName.Assign("bttl_data_TerrainDataDefault");
        info.m_nWeatherKind = 5;
        CReplayBttlData record;
        CBattleRunner runner;
        runner.SetRecord(&record);
        std::string strError;
        ASSERT_EQ(runner.SetUpFromDescription(info, 5u, strError), BATTLE_RUNNER_DONE) << strError;
        COrderInformationList orders;
        orders.InsertSorted(NewEntry(10, 0, 0, 16, false));
        orders.InsertSorted(NewEntry(20, 1, -1, 7, true));
        runner.SetPlayerOrders(orders);
        Run(runner, live);
        ASSERT_EQ(runner.GetSession().GetJournal().GetCount(), 2);
        ASSERT_EQ(runner.WriteReplay(strPath, strError), BATTLE_RUNNER_DONE) << strError;
    }
    const rt::Bytes good = rt::ReadAll(strPath);
    ASSERT_LT(good.size(), 16384u) << "a small replay";
    int nRefused = 0;
    for (size_t i = 0; i < good.size(); ++i)
        for (const uint8_t nMask : {uint8_t{0xff}, static_cast<uint8_t>(1u << (i % 8))})
        {
            rt::Bytes damaged = good;
            damaged[i] ^= nMask;
            CReplayBttlData replay;
            if (!ReadRefusal(replay, damaged).empty())
            {
                ++nRefused;
                continue;
            }
            SCOPED_TRACE("byte " + std::to_string(i) + " read");
            CBattleRunner runner;
            std::string strError;
            ASSERT_EQ(runner.SetUpReplay(replay, strError), BATTLE_RUNNER_DONE) << strError;
            SRun played;
            Run(runner, played);
            ASSERT_EQ(played.hashes, live.hashes);
        }
    EXPECT_GT(nRefused, 0);
}

// A campaign battle starts from the campaign's random set, with its drum switch: the replay keeps stream
// 0's state as its seed with both draw counts and the switch, so the playback gives the same battle with
// the same hash on every frame.
TEST_F(ReplayRecordAndPlay, ACampaignBattlePlaysBackToTheSameHashOnEveryFrame)
{
    rt::TempFolder folder;
    const std::string strPath = (folder.Path() / "campaign.rpd").string();
    SRun live;
    RecordLive(strPath, true, live);
    SRun played;
    Play(strPath, played);
    ASSERT_EQ(played.hashes.size(), live.hashes.size());
    for (size_t i = 0; i < live.hashes.size(); ++i)
        ASSERT_EQ(played.hashes[i], live.hashes[i]) << "frame " << i;
    EXPECT_EQ(played.strState, live.strState);
    EXPECT_EQ(played.nStreamState, live.nStreamState);
    EXPECT_EQ(played.nDraws, live.nDraws);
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
