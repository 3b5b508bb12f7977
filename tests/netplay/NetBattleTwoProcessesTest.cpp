// Network battles between two processes of the battle runner on 127.0.0.1, each in its own folder, with
// the scaled clock (VELLGARD_NET_CLOCK_SCALE) so that the pacing and the 5000 ms timers pass quickly.
// Every process runs under `timeout`, and every wait of the test has its deadline: a test never hangs on
// a dead peer.
#include "army/ArmyFormation.h"
#include "battle/BattleDriver.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "battle/FormationSet.h"
#include "battle/Order.h"
#include "battle/ReplayBttlData.h"
#include "base/MyFile.h"
#include "support/SampleDataCache.h"
#include "support/Strangers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes a player order file (a COrderInformationList record) with army orders for one army.
void WriteOrders(const std::filesystem::path& path, int32_t nArmy, std::initializer_list<std::pair<int32_t, int32_t>> orders)
{
    COrderInformationList list;
    for (const auto& [nStart, nType] : orders)
    {
        auto* pEntry = new COrderInformation;
        pEntry->m_nArmyId = nArmy;
        pEntry->m_nDivision = 0;
        pEntry->m_nStartFrame = nStart;
        pEntry->SetOrder(new COrder(nType, CPt2i(nArmy == 0 ? 300 : -300, 40), -1, COrientation()));
        pEntry->GetOrder()->SetArmyOrder(true);
        list.InsertSorted(pEntry);
    }
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryWrite());
    ASSERT_TRUE(list.Write(file));
    const std::vector<uint8_t> bytes = file.TakeBytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct SPeerRun
{
    std::filesystem::path folder;
    int nExit = -1;
    std::string out, err, hashes;
};

class NetBattleTwoProcesses : public ::testing::Test
{
protected:
    // Starts a peer in the background: its pid and, at its end, its exit code go to files in its folder.
    static void Start(const std::filesystem::path& folder, const std::string& strEnv, const std::string& strArgs)
    {
        const std::string command = "cd '" + folder.string() + "' && (VELLGARD_NET_CLOCK_SCALE=20 " + strEnv +
                                    " '" VELLGARD_BATTLE_EXE "' " + strArgs +
                                    " --orders orders.bin --hash-log hashes.txt > out.txt 2> err.txt < /dev/null & "
                                    "echo $! > pid.txt; wait $!; echo $? > rc.txt) > /dev/null 2>&1 &";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Polls until the file holds the text, at most nMs.
    static bool WaitFor(const std::filesystem::path& path, const std::string& strText, int nMs)
    {
        for (int i = 0; i < nMs / 20; ++i)
        {
            if (ReadFile(path).find(strText) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    static void Kill(const std::filesystem::path& folder)
    {
        const int nPid = std::atoi(ReadFile(folder / "pid.txt").c_str());
        if (nPid > 0)
            ::kill(nPid, SIGKILL);
    }
    // Starts the host and returns its port (empty when it printed none).
    std::string StartHost(const std::string& strEnv, const std::string& strBattle)
    {
        m_Host.folder = m_HostFolder.Path();
        WriteOrders(m_Host.folder / "orders.bin", 0, {{20, 4}, {120, 7}});
        Start(m_Host.folder, strEnv, "--net host --port 0 " + strBattle);
        if (!WaitFor(m_Host.folder / "out.txt", "\n", 10000))
            return "";
        const std::string out = ReadFile(m_Host.folder / "out.txt");
        return out.rfind("port ", 0) == 0 ? out.substr(5, out.find('\n') - 5) : "";
    }
    // Waits for a peer's end (killing it after nMs) and reads what it left.
    static void Finish(SPeerRun& peer, int nMs = 25000)
    {
        if (!WaitFor(peer.folder / "rc.txt", "\n", nMs))
            Kill(peer.folder);
        ASSERT_TRUE(WaitFor(peer.folder / "rc.txt", "\n", 2000));
        peer.nExit = std::atoi(ReadFile(peer.folder / "rc.txt").c_str());
        peer.err = ReadFile(peer.folder / "err.txt");
        peer.hashes = ReadFile(peer.folder / "hashes.txt");
    }
    // Host and joiner; with nKillAt >= 0, the peer bKillHost names is killed once the other's hash log
    // reaches that frame. Each peer is killed after 25 s at the latest.
    void Play(const std::string& strHostEnv, const std::string& strJoinEnv, const std::string& strBattle,
              int nKillAt = -1, bool bKillHost = false)
    {
        m_Host.folder = m_HostFolder.Path();
        m_Join.folder = m_JoinFolder.Path();
        if (m_bSampleTree)
        {
            // Each peer in its own game folder: links to every entry of the shared sample tree (the
            // runner only reads it; what it writes goes beside the links).
            std::filesystem::path tree;
            ASSERT_EQ(testdata::SharedSampleData(tree), 0);
            for (const std::filesystem::path& folder : {m_Host.folder, m_Join.folder})
                for (const auto& entry : std::filesystem::directory_iterator(tree))
                    std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
        }
        if (m_Prepare)
            m_Prepare();
        WriteOrders(m_Host.folder / "orders.bin", 0, {{20, 4}, {120, 7}});
        WriteOrders(m_Join.folder / "orders.bin", 1, {{35, 4}, {160, 7}});
        Start(m_Host.folder, strHostEnv, "--net host --port 0 " + strBattle);
        ASSERT_TRUE(WaitFor(m_Host.folder / "out.txt", "\n", 10000))
            << "the host printed no port: " << ReadFile(m_Host.folder / "err.txt");
        const std::string out = ReadFile(m_Host.folder / "out.txt");
        ASSERT_EQ(out.rfind("port ", 0), 0u) << out;
        const std::string strPort = out.substr(5, out.find('\n') - 5);
        if (m_OnHostPort)
            m_OnHostPort(static_cast<uint16_t>(std::atoi(strPort.c_str())));
        Start(m_Join.folder, strJoinEnv, "--net join 127.0.0.1:" + strPort + " " + strBattle);
        if (nKillAt >= 0)
        {
            const std::filesystem::path& watched = bKillHost ? m_Join.folder : m_Host.folder;
            EXPECT_TRUE(WaitFor(watched / "hashes.txt", "frame " + std::to_string(nKillAt) + " ", 20000));
            Kill(bKillHost ? m_Host.folder : m_Join.folder);
        }
        for (SPeerRun* p : {&m_Host, &m_Join})
        {
            if (!WaitFor(p->folder / "rc.txt", "\n", 25000))
                Kill(p->folder);
            ASSERT_TRUE(WaitFor(p->folder / "rc.txt", "\n", 2000));
            p->nExit = std::atoi(ReadFile(p->folder / "rc.txt").c_str());
            p->err = ReadFile(p->folder / "err.txt");
            p->hashes = ReadFile(p->folder / "hashes.txt");
        }
    }

    bool m_bSampleTree = false;
    std::function<void()> m_Prepare; // after the folders are made, before the peers start
    std::function<void(uint16_t)> m_OnHostPort; // called with the host's port before the joiner starts
    rt::TempFolder m_HostFolder;
    rt::TempFolder m_JoinFolder;
    rt::TempFolder m_LateFolder;
    SPeerRun m_Host, m_Join;
};

const char* const BATTLE = "--scenario empty --seed 5 --frames 200";

// At a normal end each peer leaves once the battle is over (the host when its battle is done, the
// joiner then sees it go): neither peer's output tells of a player who left.
void ExpectNoLeave(const SPeerRun& peer)
{
    const std::string out = ReadFile(peer.folder / "out.txt");
    EXPECT_EQ(peer.err.find("left"), std::string::npos) << peer.folder << ": " << peer.err;
    EXPECT_EQ(out.find("left"), std::string::npos) << peer.folder << ": " << out;
    EXPECT_EQ(peer.err.find("now the host"), std::string::npos) << peer.folder << ": " << peer.err;
}

// The frame in a runner's "the other player (NAME) left at frame F" line, -1 without one.
int LostFrame(const std::string& strErr, const std::string& strName)
{
    const std::string strLine = "vellgard-battle: the other player (" + strName + ") left at frame ";
    const size_t nAt = strErr.find(strLine);
    return nAt == std::string::npos ? -1 : std::atoi(strErr.c_str() + nAt + strLine.size());
}

// A short battle with orders on both sides to its end: both peers end normally with the same hash at
// every turn boundary, and each prints what it measured (--net-stats) over the 200 frames.
TEST_F(NetBattleTwoProcesses, AShortBattleEndsWithIdenticalHashLogs)
{
    Play("", "", std::string(BATTLE) + " --net-stats");
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 200 hash "), std::string::npos);
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
    for (const SPeerRun* p : {&m_Host, &m_Join})
    {
        const std::string out = ReadFile(p->folder / "out.txt");
        const size_t nStats = out.find("net stats: frames 200, stalled beyond the pacing ");
        ASSERT_NE(nStats, std::string::npos) << out;
        EXPECT_NE(out.find(" us a frame, boundaries' hash ", nStats), std::string::npos) << out;
        ExpectNoLeave(*p);
    }
}

// Every message of both peers delayed: the same hashes.
TEST_F(NetBattleTwoProcesses, DelayedSendsKeepTheHashes)
{
    Play("VELLGARD_NET_SEND_DELAY_MS=2", "VELLGARD_NET_SEND_DELAY_MS=6", BATTLE);
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 200 hash "), std::string::npos);
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
}

// Every message delayed by a wait drawn anew for each (2..15 ms at the host, 0..25 at the joiner; a
// connection's messages still arrive in order): the same hashes.
TEST_F(NetBattleTwoProcesses, VaryingDelaysKeepTheHashes)
{
    Play("VELLGARD_NET_SEND_DELAY_MS=2-15", "VELLGARD_NET_SEND_DELAY_MS=0-25", BATTLE);
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 200 hash "), std::string::npos);
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
}

// The boundaries of a hash log ("frame F hash H draws D", H the low 32 bits) as the runner's lines write
// them ("frame F alive ... draws D hash H", H all 64 bits): frame -> "H D".
std::map<int, std::string> LogByFrame(const std::string& strLog, bool bRunnerLines)
{
    std::map<int, std::string> frames;
    std::istringstream in(strLog);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        if (strLine.rfind("frame ", 0) != 0)
            continue;
        const size_t nHash = strLine.find(" hash ");
        const size_t nDraws = strLine.find(" draws ");
        if (nHash == std::string::npos || nDraws == std::string::npos)
            continue;
        const int nFrame = std::atoi(strLine.c_str() + 6);
        std::string strHash, strDraws;
        if (bRunnerLines)
        {
            strHash = strLine.substr(nHash + 6);
            strHash = strHash.size() > 8 ? strHash.substr(strHash.size() - 8) : strHash;
            strDraws = strLine.substr(nDraws + 7, nHash - nDraws - 7);
        }
        else
        {
            strHash = strLine.substr(nHash + 6, nDraws - nHash - 6);
            strDraws = strLine.substr(nDraws + 7);
        }
        frames[nFrame] = strHash + " " + strDraws;
    }
    return frames;
}

// The sample tree's battle description (two computer armies on the default field), each peer in its own
// game folder and recording its replay: the same hashes at every turn boundary to the frame cap; each
// peer's replay, played by the runner, gives that peer's hash and draw count at every boundary.
TEST_F(NetBattleTwoProcesses, ADescriptionBattleInTheSampleTreeAndBothReplays)
{
    m_bSampleTree = true;
    const std::string strBattle =
        "--description data/bttl3d/descriptions/two_computer_armies.bdi --seed 1 --frames 150 --record live.rpd";
    Play("", "", strBattle);
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 150 hash "), std::string::npos) << m_Host.hashes;
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
    ExpectNoLeave(m_Host);
    ExpectNoLeave(m_Join);

    for (const SPeerRun* p : {&m_Host, &m_Join})
    {
        const std::string command = "cd '" + p->folder.string() + "' && timeout 60 '" VELLGARD_BATTLE_EXE
                                    "' --replay live.rpd --frames 150 --hash-every 5 > played.txt 2> played-err.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(p->folder / "played-err.txt");
        const std::map<int, std::string> live = LogByFrame(p->hashes, false);
        const std::map<int, std::string> played = LogByFrame(ReadFile(p->folder / "played.txt"), true);
        ASSERT_GE(live.size(), 30u) << p->hashes;
        for (const auto& [nFrame, strState] : live)
        {
            const auto it = played.find(nFrame);
            ASSERT_NE(it, played.end()) << "frame " << nFrame;
            EXPECT_EQ(it->second, strState) << p->folder << " frame " << nFrame;
        }
    }
    // The orders of both players that ran in the battle are in the replays (the joiner's second order, for
    // frame 160, lies past the frame cap), as a network battle's: each queued at the turn boundary just
    // before the frame it ran in.
    CReplayBttlData replay;
    std::string strError;
    ASSERT_TRUE(replay.Load((m_Join.folder / "live.rpd").string().c_str(), &strError)) << strError;
    ASSERT_EQ(replay.m_Journal.GetCount(), 3);
    for (const CBattleJournal::SEntry& e : replay.m_Journal)
        EXPECT_EQ(e.nRunFrame, e.nQueuedFrame + 1);
    EXPECT_EQ(replay.GetDescription().m_nBattleKind, CReplayBttlData::NETWORK_BATTLE_KIND);
}

// Bytes of a file, or empty.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::remove(path);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The link to a folder of the shared sample tree made a folder of its own holding links to the entries,
// so that files can be written into it without touching the shared tree.
void MakeOwnFolder(const std::filesystem::path& link)
{
    if (!std::filesystem::is_symlink(link))
        return;
    const std::filesystem::path target = std::filesystem::read_symlink(link);
    std::filesystem::remove(link);
    std::filesystem::create_directory(link);
    for (const auto& entry : std::filesystem::directory_iterator(target))
        std::filesystem::create_symlink(entry.path(), link / entry.path().filename());
}

template <class Record> bool ReadRecord(const std::vector<uint8_t>& bytes, Record& record)
{
    CMyFile file;
    return file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())) && record.Read(file);
}

template <class Record> std::vector<uint8_t> RecordBytes(Record& record)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(record.Write(file));
    return file.TakeBytes();
}

// A player's formation lists after he edited the army formation nBase in the deployment and saved it:
// the default lists and his copy (the lists' highest id + 1, so both players' copies have one id),
// every slot moved by his own offset.
std::vector<uint8_t> EditedLists(const std::vector<uint8_t>& defaults, int32_t nBase, const CPt2i& offset,
                                 int32_t& nNewId)
{
    CFormationSet set;
    EXPECT_TRUE(ReadRecord(defaults, set));
    const CArmyFormation* pBase =
        nBase >= 0 ? set.GetArmyFormations().FindByID(nBase) : set.GetArmyFormations().GetFirst();
    EXPECT_NE(pBase, nullptr);
    if (pBase == nullptr)
        return {};
    nNewId = set.GetArmyFormations().GetMaxID() + 1;
    auto* pEdited = new CArmyFormation(nNewId);
    pEdited->CopyWholeFrom(*pBase);
    pEdited->SetId(nNewId);
    pEdited->SetInsertAfterId(pBase->GetId());
    for (int nSlot = 0; nSlot < ARMY_FORMATION_SLOTS; ++nSlot)
        pEdited->SetSlotOffset(nSlot, pBase->GetSlotPosition(nSlot, COrientation(), 1.0f) + offset);
    set.GetArmyFormations().Add(pEdited);
    return RecordBytes(set);
}

// A network battle of two human players (the host's army 0, the joiner's army 1 of the sample tree's
// description), each of whom edited and saved an army formation of his own before the start: both copies
// have the same id and different slots. Each peer's game folder holds his own lists as the current lists
// and the other's as the deployment writes them on receipt. Every army is built alike on both machines
// (had a peer built the other's army from the default lists, it would lack the formation and be refused,
// or the hashes would part): the same hashes to the frame cap; each peer's replay keeps both players'
// lists, the two files hold the same lists, and each replay, played, gives its peer's hashes.
TEST_F(NetBattleTwoProcesses, EachPlayersEditedFormationIsBuiltAlikeAndKeptInBothReplays)
{
    m_bSampleTree = true;
    std::vector<uint8_t> hostLists, joinLists;
    m_Prepare = [&]
    {
        const std::vector<uint8_t> defaults =
            ReadBytes(m_Host.folder / "data" / "cmn" / "cmn_data_DefaultFormationLists.fed");
        CBattleInfo info;
        ASSERT_TRUE(ReadRecord(
            ReadBytes(m_Host.folder / "data" / "bttl3d" / "descriptions" / "two_computer_armies.bdi"), info));
        int32_t nHostId = -1, nJoinId = -1;
        hostLists = EditedLists(defaults, info.m_ArmyInfos[0].m_nArmyFormationID, CPt2i(240, -160), nHostId);
        joinLists = EditedLists(defaults, info.m_ArmyInfos[1].m_nArmyFormationID, CPt2i(-200, 300), nJoinId);
        ASSERT_EQ(nHostId, nJoinId);
        for (int nArmy = 0; nArmy < 2; ++nArmy)
        {
            CArmyInfo& army = info.m_ArmyInfos[nArmy];
            army.m_Player.m_nKind = 0;          // human
            army.m_Player.m_nSlotIndex = nArmy; // the host's slot 0, the joiner's 1
            army.m_bShouldUseDefaultArmyFormList = false;
            army.m_nArmyFormationID = nHostId;
        }
        const std::vector<uint8_t> description = RecordBytes(info);
        info.ClearArmyPersons();
        for (const SPeerRun* p : {&m_Host, &m_Join})
        {
            std::filesystem::remove(p->folder / "result.txt"); // each peer's own log, not the shared tree's
            MakeOwnFolder(p->folder / "data");
            MakeOwnFolder(p->folder / "data" / "cmn");
            WriteBytes(p->folder / "edited.bdi", description);
            const bool bHost = p == &m_Host;
            WriteBytes(p->folder / "data" / "cmn" / "cmn_data_CurrentFormationLists.fed",
                       bHost ? hostLists : joinLists);
            const std::string strOther = bHost ? "1" : "0";
            WriteBytes(p->folder / "data" / "cmn" /
                           ("cmn_data_Multiplay_OpponentWithArmyID" + strOther + "FormationLists.fed"),
                       bHost ? joinLists : hostLists);
        }
    };
    Play("VELLGARD_LOG_LEVEL=100", "VELLGARD_LOG_LEVEL=100",
         "--description edited.bdi --seed 3 --frames 150 --record live.rpd");
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 150 hash "), std::string::npos) << m_Host.hashes;
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
    EXPECT_NE(
        ReadFile(m_Host.folder / "result.txt").find("BTTL: read army 1's cust formation list with size "),
        std::string::npos);
    EXPECT_NE(
        ReadFile(m_Join.folder / "result.txt").find("BTTL: read army 0's cust formation list with size "),
        std::string::npos);

    CReplayBttlData replays[2];
    std::string strError;
    ASSERT_TRUE(replays[0].Load((m_Host.folder / "live.rpd").string().c_str(), &strError)) << strError;
    ASSERT_TRUE(replays[1].Load((m_Join.folder / "live.rpd").string().c_str(), &strError)) << strError;
    EXPECT_EQ(replays[0].m_nLocalArmy, 0);
    EXPECT_EQ(replays[1].m_nLocalArmy, 1);
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        const std::vector<uint8_t>& lists = nArmy == 0 ? hostLists : joinLists;
        for (CReplayBttlData& replay : replays)
        {
            CFormationSet* pSet = replay.GetPlaybackSet(nArmy);
            ASSERT_NE(pSet, nullptr) << "army " << nArmy;
            EXPECT_EQ(RecordBytes(*pSet), lists) << "army " << nArmy;
        }
    }
    for (const SPeerRun* p : {&m_Host, &m_Join})
    {
        const std::string command =
            "cd '" + p->folder.string() +
            "' && timeout 60 '" VELLGARD_BATTLE_EXE
            "' --replay live.rpd --frames 150 --hash-every 5 > played.txt 2> played-err.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(p->folder / "played-err.txt");
        const std::map<int, std::string> live = LogByFrame(p->hashes, false);
        const std::map<int, std::string> played = LogByFrame(ReadFile(p->folder / "played.txt"), true);
        ASSERT_GE(live.size(), 30u) << p->hashes;
        for (const auto& [nFrame, strState] : live)
        {
            const auto it = played.find(nFrame);
            ASSERT_NE(it, played.end()) << "frame " << nFrame;
            EXPECT_EQ(it->second, strState) << p->folder << " frame " << nFrame;
        }
    }
}

// The sample tree's description with the host's army 0 a human player's (slot 0) and army 1 human (the
// joiner's, slot 1) or the computer's, written as edited.bdi into both game folders.
void WriteDescriptionWithPlayers(const SPeerRun& host, const SPeerRun& join, bool bJoinerHuman)
{
    CBattleInfo info;
    ASSERT_TRUE(ReadRecord(
        ReadBytes(host.folder / "data" / "bttl3d" / "descriptions" / "two_computer_armies.bdi"), info));
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        CPlayer& player = info.m_ArmyInfos[nArmy].m_Player;
        player.m_nKind = nArmy == 0 || bJoinerHuman ? 0 : 1;
        player.m_nSlotIndex = nArmy;
    }
    const std::vector<uint8_t> description = RecordBytes(info);
    info.ClearArmyPersons();
    for (const SPeerRun* p : {&host, &join})
        WriteBytes(p->folder / "edited.bdi", description);
}

// The host's army is beaten (every division lost after frame 60, on both peers alike) while the other army
// is the computer's: the end is found after frame 61 on the battle's state, the reference army (present,
// undefeated, most figures) is the computer's army 1, and both peers end the battle at once, after that
// same frame, with the same hashes and the same end line.
TEST_F(NetBattleTwoProcesses, TheComputersReferenceArmyEndsTheBattleOnTheSameFrameOnBothPeers)
{
    m_bSampleTree = true;
    m_Prepare = [&] { WriteDescriptionWithPlayers(m_Host, m_Join, false); };
    const std::string strDefeat = "VELLGARD_NET_DEFEAT_ARMY=0:60";
    Play(strDefeat, strDefeat, "--description edited.bdi --seed 2 --frames 150");
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find(
                  "end found after frame 61, reference army 1 (the computer's), ended after frame 61\n"),
              std::string::npos)
        << m_Host.hashes;
    EXPECT_EQ(m_Host.hashes.find("frame 65 hash "), std::string::npos) << m_Host.hashes;
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
    ExpectNoLeave(m_Host);
    ExpectNoLeave(m_Join);
}

// The same defeat with the other army a player's (the joiner's): the reference army is his, so the battle
// is not over at once (his end dialog ends it in the game); both peers play on to the frame cap alike.
TEST_F(NetBattleTwoProcesses, APlayersReferenceArmyLeavesTheBattleRunningOnBothPeers)
{
    m_bSampleTree = true;
    m_Prepare = [&] { WriteDescriptionWithPlayers(m_Host, m_Join, true); };
    const std::string strDefeat = "VELLGARD_NET_DEFEAT_ARMY=0:60";
    Play(strDefeat, strDefeat, "--description edited.bdi --seed 2 --frames 150");
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find(
                  "end found after frame 61, reference army 1 (a player's), ended after frame 150\n"),
              std::string::npos)
        << m_Host.hashes;
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
}

// The merged record for frame 100 lost at the joiner: it stalls there, asks the host again after 5000 ms
// (of the scaled clock), gets it and goes on; the same hashes.
TEST_F(NetBattleTwoProcesses, ALostMergedRecordIsRequestedAndTheHashesAgree)
{
    Play("", "VELLGARD_NET_DROP_FRAME=100 VELLGARD_LOG_LEVEL=50", BATTLE);
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Join.err.find("frame record for frame 100 is dropped"), std::string::npos) << m_Join.err;
    EXPECT_NE(ReadFile(m_Join.folder / "result.txt").find("Sent our REQUEST"), std::string::npos);
    EXPECT_NE(m_Host.hashes.find("frame 200 hash "), std::string::npos);
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
}

// One extra draw in the joiner's battle after frame 50: both peers report the desync at the same turn
// boundary, and exit with the invariant code.
TEST_F(NetBattleTwoProcesses, APlantedDesyncIsReportedByBoth)
{
    Play("", "VELLGARD_NET_PLANT_DESYNC=50", BATTLE);
    EXPECT_EQ(m_Host.nExit, 1) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 1) << m_Join.err;
    const size_t nHost = m_Host.err.find("desync at frame ");
    const size_t nJoin = m_Join.err.find("desync at frame ");
    ASSERT_NE(nHost, std::string::npos) << m_Host.err;
    ASSERT_NE(nJoin, std::string::npos) << m_Join.err;
    const int nHostFrame = std::atoi(m_Host.err.c_str() + nHost + 16);
    const int nJoinFrame = std::atoi(m_Join.err.c_str() + nJoin + 16);
    EXPECT_GE(nHostFrame, 50);
    EXPECT_EQ(nHostFrame, nJoinFrame);
    EXPECT_EQ(nHostFrame % 5, 0) << "a turn boundary's state";
}

// Three hundred strangers at the host's port, each trickling a byte every 50 ms (a second of the scaled
// clock) and connecting again whenever the host closes them, from before the joiner comes to the
// battle's end: the joiner gets in and both play to the end with the same hashes; the host logs the
// strangers it dropped.
TEST_F(NetBattleTwoProcesses, StrangersThatNeverSayHelloDoNotKeepTheJoinerOut)
{
    std::unique_ptr<rt::CStrangers> strangers;
    m_OnHostPort = [&](uint16_t nPort)
    {
        strangers = std::make_unique<rt::CStrangers>(nPort, 300, std::chrono::milliseconds(50));
        // The host is busy with them before the joiner knocks.
        WaitFor(m_Host.folder / "result.txt", "without a hello", 10000);
    };
    Play("VELLGARD_LOG_LEVEL=75", "", BATTLE);
    ASSERT_TRUE(strangers);
    const size_t nConnects = strangers->Connects();
    strangers->Stop();
    EXPECT_EQ(m_Host.nExit, 0) << m_Host.err;
    EXPECT_EQ(m_Join.nExit, 0) << m_Join.err;
    EXPECT_NE(m_Host.hashes.find("frame 200 hash "), std::string::npos);
    EXPECT_EQ(m_Host.hashes, m_Join.hashes);
    EXPECT_GT(nConnects, 300u) << "the host closed strangers and they came again";
    const std::string strLog = ReadFile(m_Host.folder / "result.txt");
    EXPECT_NE(strLog.find("too many connections without a hello"), std::string::npos) << strLog;
    ExpectNoLeave(m_Host);
    ExpectNoLeave(m_Join);
}

// A second joiner, after the first one left a running battle: refused with the reason; it exits with
// the connection failure's code and says why, and the host logs the refusal and plays on.
TEST_F(NetBattleTwoProcesses, ALaterJoinerIsRefusedTheRunningBattle)
{
    const std::string strBattle = "--scenario empty --seed 5 --frames 1200";
    const std::string strPort = StartHost("VELLGARD_LOG_LEVEL=25", strBattle);
    ASSERT_FALSE(strPort.empty()) << ReadFile(m_Host.folder / "err.txt");
    m_Join.folder = m_JoinFolder.Path();
    WriteOrders(m_Join.folder / "orders.bin", 1, {{35, 4}});
    Start(m_Join.folder, "", "--net join 127.0.0.1:" + strPort + " " + strBattle);
    EXPECT_TRUE(WaitFor(m_Host.folder / "hashes.txt", "frame 100 ", 20000));
    Kill(m_Join.folder);
    EXPECT_TRUE(WaitFor(m_Host.folder / "result.txt", " left (connection closed)", 10000));

    SPeerRun late;
    late.folder = m_LateFolder.Path();
    WriteOrders(late.folder / "orders.bin", 1, {{35, 4}});
    Start(late.folder, "", "--net join 127.0.0.1:" + strPort + " " + strBattle);
    Finish(late);
    Finish(m_Host, 60000);
    EXPECT_EQ(late.nExit, BATTLE_RUNNER_DATA_UNREADABLE) << late.err;
    EXPECT_NE(late.err.find("the host refused us: the game has begun"), std::string::npos) << late.err;
    EXPECT_EQ(late.hashes, "");
    EXPECT_EQ(m_Host.nExit, BATTLE_RUNNER_PEER_LOST) << m_Host.err;
    EXPECT_NE(m_Host.hashes.find("frame 1200 hash "), std::string::npos);
    const std::string strLog = ReadFile(m_Host.folder / "result.txt");
    EXPECT_NE(strLog.find("refused the player at 127.0.0.1:"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find(": the game has begun"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("without a slot"), std::string::npos) << strLog;
}

// The joiner killed mid-battle: the host goes on alone to the frame cap, the army passes to the
// computer, the notice is given, and the host exits with the lost peer's code, naming the player and the
// frame he left at.
TEST_F(NetBattleTwoProcesses, TheJoinerKilledTheHostGoesOnAlone)
{
    Play("", "", "--scenario empty --seed 5 --frames 400", 100, false);
    EXPECT_EQ(m_Join.nExit, 128 + SIGKILL) << "killed";
    EXPECT_EQ(m_Host.nExit, BATTLE_RUNNER_PEER_LOST) << m_Host.err;
    const int nFrame = LostFrame(m_Host.err, "joiner");
    EXPECT_GE(nFrame, 100) << m_Host.err;
    EXPECT_LT(nFrame, 400) << m_Host.err;
    EXPECT_NE(m_Host.err.find(std::to_string(nFrame) + ": the battle was played on without him"), std::string::npos)
        << m_Host.err;
    EXPECT_NE(m_Host.err.find("vellgard-battle: Player joiner left at frame " + std::to_string(nFrame) +
                              ": his army passes to the computer."),
              std::string::npos)
        << m_Host.err;
    EXPECT_NE(m_Host.hashes.find("frame 400 hash "), std::string::npos);
}

// The host killed mid-battle: the joiner becomes the host, goes on alone to the frame cap and exits
// with the lost peer's code, naming the host and the frame.
TEST_F(NetBattleTwoProcesses, TheHostKilledTheJoinerGoesOnAlone)
{
    Play("", "", "--scenario empty --seed 5 --frames 400", 100, true);
    EXPECT_EQ(m_Host.nExit, 128 + SIGKILL) << "killed";
    EXPECT_EQ(m_Join.nExit, BATTLE_RUNNER_PEER_LOST) << m_Join.err;
    const int nFrame = LostFrame(m_Join.err, "host");
    EXPECT_GE(nFrame, 100) << m_Join.err;
    EXPECT_LT(nFrame, 400) << m_Join.err;
    EXPECT_NE(m_Join.err.find("You are now the host"), std::string::npos) << m_Join.err;
    EXPECT_NE(m_Join.hashes.find("frame 400 hash "), std::string::npos);
}

} // namespace
