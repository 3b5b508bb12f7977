// The session manager between two processes on 127.0.0.1, each in its own copy of the sample tree: the
// test starts a second copy of this program (the hidden child test below, told its part through the
// environment), which stops by itself at its deadline; the two talk through the manager and the child
// reports what it sees on a pipe, one line per event.
#include "shell/DPlayManager.h"
#include "shell/gamedefs.h"
#include "support/NetworkTest.h"
#include "support/SampleDataCache.h"
#include "support/ShadowTree.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace dplay_manager_test
{

constexpr const char* kRoleVariable = "VELLGARD_NET_CHILD_ROLE";

plat::net::Settings TestNetwork()
{
    return rt::LoopbackNetwork();
}

std::vector<uint8_t> Payload(uint8_t type, uint8_t side)
{
    return rt::NetPayload(type, side);
}

// How long a second copy of this program may take to start, and how late a thread may run, on a machine
// busy with other tests (the sanitized program is large): generous, since a test only waits that long
// when it is about to fail anyway.
constexpr std::chrono::milliseconds kStartLimit = 30000ms;
constexpr std::chrono::milliseconds kEventLimit = 10000ms;
constexpr std::chrono::milliseconds kSchedulingSlack = 1000ms;

const std::vector<uint8_t> kGameInfo = {1, 0, 0, 0, 'h', 'i', 'l', 'l', 's', 0, 0x88, 0x13, 0, 0, 2, 0, 0, 0};

std::string Ascii(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// --- what one process sees, as lines ("create <id> <flags> <name>", "recv <from> <type> ok|self|bad",
// "left <id> <reason>", "migrated <id>", "connect <hr> <timed out>", "found <address> <data ok>")
class CEventLines
{
public:
    void Add(const std::string& line)
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Lines.push_back(line);
        }
        m_Changed.notify_all();
        if (m_Fd >= 0)
        {
            const std::string out = line + "\n";
            [[maybe_unused]] const ssize_t n = write(m_Fd, out.data(), out.size());
        }
    }
    template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [&] { return pred(m_Lines); });
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Lines;
    }
    void SetFd(int fd) { m_Fd = fd; }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Lines.clear();
    }
    uint8_t m_nSide = 0;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Lines;
    int m_Fd = -1;
};

CEventLines g_Events;

std::string Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

HRESULT RecordEvent(void*, DWORD messageType, void* message)
{
    switch (messageType)
    {
    case DPN_MSGID_CREATE_PLAYER:
    {
        auto* m = static_cast<DPNMSG_CREATE_PLAYER*>(message);
        g_Events.Add(Format("create %08x %u %s", m->dpnidPlayer, m->dwPlayerFlags, Ascii(m->name).c_str()));
        break;
    }
    case DPN_MSGID_RECEIVE:
    {
        auto* m = static_cast<DPNMSG_RECEIVE*>(message);
        const std::vector<uint8_t> bytes(m->pReceiveData, m->pReceiveData + m->dwReceiveDataSize);
        const uint8_t type = bytes.empty() ? 255 : bytes[0];
        const char* verdict = bytes == Payload(type, 1 - g_Events.m_nSide) ? "ok"
                              : bytes == Payload(type, g_Events.m_nSide)   ? "self"
                                                                           : "bad";
        g_Events.Add(Format("recv %08x %u %s", m->dpnidSender, type, verdict));
        break;
    }
    case DPN_MSGID_DESTROY_PLAYER:
    {
        auto* m = static_cast<DPNMSG_DESTROY_PLAYER*>(message);
        g_Events.Add(Format("left %08x %u", m->dpnidPlayer, m->dwReason));
        break;
    }
    case DPN_MSGID_HOST_MIGRATE:
        g_Events.Add(Format("migrated %08x", static_cast<DPNMSG_HOST_MIGRATE*>(message)->dpnidNewHost));
        break;
    case DPN_MSGID_CONNECT_COMPLETE:
    {
        auto* m = static_cast<DPNMSG_CONNECT_COMPLETE*>(message);
        g_Events.Add(Format("connect %08x %d", static_cast<uint32_t>(m->hResultCode), m->bTimedOut ? 1 : 0));
        break;
    }
    case DPN_MSGID_ENUM_HOSTS_QUERY:
        return S_OK; // a host here always answers
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
    {
        auto* m = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
        const bool same = m->applicationDescription.applicationData == kGameInfo &&
                          m->applicationDescription.sessionName == u"Evening game";
        g_Events.Add(Format("found %s %s", m->senderAddress.c_str(), same ? "ok" : "bad"));
        break;
    }
    default:
        break;
    }
    return S_OK;
}

size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void SendEveryType(CDPlayManager& manager, DPNID other, uint8_t side)
{
    for (uint8_t type = 0; type < 16; ++type)
    {
        const std::vector<uint8_t> bytes = Payload(type, side);
        const DPN_BUFFER_DESC desc{static_cast<DWORD>(bytes.size()), bytes.data()};
        const HRESULT hr = type % 2 ? manager.SendDirectPlayMessageToAllPlayers(&desc, nullptr, false)
                                    : manager.SendDirectPlayMessageToThisPlayer(other, &desc, nullptr, false);
        EXPECT_EQ(hr, S_OK);
    }
}

// The id in a "create <id> <flags> <name>" line whose flags are `flags`.
DPNID CreatedWithFlags(const std::vector<std::string>& lines, unsigned flags)
{
    for (const std::string& line : lines)
    {
        unsigned id = 0, f = 0;
        if (std::sscanf(line.c_str(), "create %x %u", &id, &f) == 2 && f == flags)
            return id;
    }
    return 0;
}

// --- the second process
class CChild
{
public:
    // Starts this program's hidden child test in `folder` with the role ("host" or "join"), the host's port
    // for a joiner, the version text and the deadline after which the child ends by itself.
    CChild(const std::filesystem::path& folder, const std::string& role, uint16_t port, const std::string& version,
           int deadlineMs)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        m_Read = fds[0];
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args = {exe, "--gtest_filter=DPlayManagerChild.DISABLED_Peer",
                                         "--gtest_also_run_disabled_tests"};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("GTEST_", 0) != 0) // the child's report is not ours
                env.emplace_back(*e);
        env.push_back(std::string(kRoleVariable) + "=" + role);
        env.push_back("VELLGARD_NET_CHILD_FD=" + std::to_string(fds[1]));
        env.push_back("VELLGARD_NET_CHILD_PORT=" + std::to_string(port));
        env.push_back("VELLGARD_NET_CHILD_VERSION=" + version);
        env.push_back("VELLGARD_NET_CHILD_DEADLINE_MS=" + std::to_string(deadlineMs));
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string dir = folder.string();
        const int devnull = open("/dev/null", O_WRONLY);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(fds[0]);
            dup2(devnull, 1); // the child's test report is not ours
            if (chdir(dir.c_str()) != 0)
                _exit(3);
            execve(exe.c_str(), argv.data(), envp.data());
            _exit(4);
        }
        close(devnull);
        close(fds[1]);
        m_Reader = std::thread([this] { ReadLines(); });
    }
    ~CChild()
    {
        Kill(SIGKILL);
        m_Reader.join();
        close(m_Read);
    }
    void Kill(int signal)
    {
        if (m_Pid > 0 && !m_bReaped)
        {
            kill(m_Pid, signal);
            if (signal == SIGKILL)
            {
                waitpid(m_Pid, nullptr, 0);
                m_bReaped = true;
            }
        }
    }
    // Waits for the child to end by itself; its exit status (-1 when it had to be killed).
    int Wait(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            int status = 0;
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_bReaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        Kill(SIGKILL);
        return -1;
    }
    CEventLines& Events() { return m_Events; }

private:
    void ReadLines()
    {
        std::string pending;
        char buffer[512];
        for (;;)
        {
            const ssize_t n = read(m_Read, buffer, sizeof buffer);
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos)
            {
                m_Events.Add(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }

    pid_t m_Pid = -1;
    bool m_bReaped = false;
    int m_Read = -1;
    std::thread m_Reader;
    CEventLines m_Events;
};

// Each process plays in its own copy of the sample tree (links to the shared tree's entries, with data\cmn
// a folder of its own, where the network's files go).
class DPlayManagerTwoProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared tree is made ready once per test program (asking the generator costs a second).
        static std::filesystem::path tree;
        static const int ready = testdata::SharedSampleData(tree);
        ASSERT_EQ(ready, 0);
        rt::ShadowTree(tree, m_Ours.Path() / "game", "data/cmn/cmn_multiplay_playersName.mpn");
        rt::ShadowTree(tree, m_Theirs.Path() / "game", "data/cmn/cmn_multiplay_playersName.mpn");
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Ours.Path() / "game");
        g_Events.Clear();
        CDPlayManager::SetTestSettings(TestNetwork());
        m_Manager.SetVersionText(u"1.0 test");
        ASSERT_EQ(m_Manager.InitDirectPlay(RecordEvent), S_OK);
    }
    void TearDown() override
    {
        m_Manager.Shutdown();
        CDPlayManager::ClearTestSettings();
        std::filesystem::current_path(m_Previous);
    }
    std::unique_ptr<CChild> Start(const std::string& role, uint16_t port, const std::string& version = "1.0 test",
                                  int deadlineMs = 40000)
    {
        return std::make_unique<CChild>(m_Theirs.Path() / "game", role, port, version, deadlineMs);
    }

    rt::TempFolder m_Ours, m_Theirs;
    std::filesystem::path m_Previous;
    CDPlayManager m_Manager;
};

auto Has(const std::string& prefix, size_t count = 1)
{
    return [prefix, count](const std::vector<std::string>& lines) { return Count(lines, prefix) >= count; };
}

} // namespace dplay_manager_test

using namespace dplay_manager_test;

TEST(DPlayManagerChild, DISABLED_Peer)
{
    const char* role = std::getenv(kRoleVariable);
    if (!role)
        GTEST_SKIP() << "run by DPlayManagerTwoProcesses";
    const bool host = std::string(role) == "host";
    g_Events.SetFd(std::atoi(std::getenv("VELLGARD_NET_CHILD_FD")));
    g_Events.m_nSide = host ? 0 : 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(std::getenv("VELLGARD_NET_CHILD_DEADLINE_MS")));
    CDPlayManager::SetTestSettings(TestNetwork());
    CDPlayManager manager;
    const std::string version = std::getenv("VELLGARD_NET_CHILD_VERSION");
    manager.SetVersionText(std::u16string(version.begin(), version.end()));
    ASSERT_EQ(manager.InitDirectPlay(RecordEvent), S_OK);
    const std::vector<uint8_t> data = {0x51, 0x52};
    if (host)
    {
        ASSERT_EQ(manager.HostSession(DPLAY_APPLICATION_GUID, u"Evening game", u"Hosta", 2, data.data(), 2,
                                      kGameInfo.data(), static_cast<DWORD>(kGameInfo.size()), 0, true),
                  S_OK);
        g_Events.Add(Format("port %u", manager.GetHostPort()));
    }
    else
    {
        const CDPlayAddress address{"127.0.0.1", static_cast<DWORD>(std::atoi(std::getenv("VELLGARD_NET_CHILD_PORT"))), true};
        const HRESULT hr = manager.JoinSession(DPLAY_APPLICATION_GUID, address, u"Joe", 10000, data.data(), 2);
        g_Events.Add(Format("joined %08x", static_cast<uint32_t>(hr)));
        if (FAILED(hr))
        {
            // Nothing more to do: end now rather than at the deadline.
            manager.Shutdown();
            g_Events.Add("done");
            return;
        }
    }
    // Once the other player is there, every message type goes to it; then wait for the deadline.
    const unsigned otherFlags = host ? 0 : DPNPLAYER_HOST;
    if (g_Events.WaitFor([&](const auto& lines) { return CreatedWithFlags(lines, otherFlags) != 0; },
                         std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())))
        SendEveryType(manager, CreatedWithFlags(g_Events.Lines(), otherFlags), g_Events.m_nSide);
    std::this_thread::sleep_until(deadline);
    g_Events.Add("done");
    manager.Shutdown();
}

TEST_F(DPlayManagerTwoProcesses, SearchJoinPlayersAndEveryMessageTypeBothWaysThenTheHostIsKilled)
{
    auto child = Start("host", 0);
    ASSERT_TRUE(child->Events().WaitFor(Has("port "), kStartLimit));
    unsigned port = 0;
    // The host's "port" line, wherever it stands among the child's first lines.
    for (const std::string& line : child->Events().Lines())
        if (std::sscanf(line.c_str(), "port %u", &port) == 1)
            break;
    ASSERT_NE(port, 0u);

    // A directed search lists the session with its game-info bytes.
    ASSERT_EQ(m_Manager.SearchForHosts(DPLAY_APPLICATION_GUID, "127.0.0.1", port), S_OK);
    ASSERT_TRUE(g_Events.WaitFor(Has("found "), kEventLimit));
    m_Manager.CancelHostSearch();
    EXPECT_EQ(g_Events.Lines()[0], "found 127.0.0.1:" + std::to_string(port) + " ok");

    g_Events.m_nSide = 1;
    const std::vector<uint8_t> data = {0x61};
    ASSERT_EQ(m_Manager.JoinSession(DPLAY_APPLICATION_GUID, {"127.0.0.1", port, true}, u"Joe", 10000, data.data(), 1),
              S_OK);
    EXPECT_FALSE(m_Manager.IsConnectTimedOut());
    const DPNID local = m_Manager.GetLocalPlayerID();
    ASSERT_TRUE(g_Events.WaitFor([](const auto& l) { return CreatedWithFlags(l, DPNPLAYER_HOST) != 0; }, kEventLimit));
    const DPNID hostId = CreatedWithFlags(g_Events.Lines(), DPNPLAYER_HOST);
    // Both processes see both players, with names and flags.
    EXPECT_TRUE(g_Events.WaitFor(Has(Format("create %08x %u Joe", local, DPNPLAYER_LOCAL)), kEventLimit));
    EXPECT_TRUE(g_Events.WaitFor(Has(Format("create %08x %u Hosta", hostId, DPNPLAYER_HOST)), kEventLimit));
    EXPECT_TRUE(child->Events().WaitFor(Has(Format("create %08x %u Hosta", hostId, DPNPLAYER_HOST | DPNPLAYER_LOCAL)), kEventLimit));
    EXPECT_TRUE(child->Events().WaitFor(Has(Format("create %08x 0 Joe", local)), kEventLimit));
    DPN_PLAYER_INFO info;
    ASSERT_EQ(m_Manager.GetPeerInfo(hostId, &info), S_OK);
    EXPECT_EQ(info.name, u"Hosta");
    EXPECT_EQ(info.data, (std::vector<uint8_t>{0x51, 0x52}));

    // Every message type both ways, byte for byte; no send comes back to its sender.
    SendEveryType(m_Manager, hostId, 1);
    ASSERT_TRUE(g_Events.WaitFor(Has("recv ", 16), kEventLimit));
    ASSERT_TRUE(child->Events().WaitFor(Has("recv ", 16), kEventLimit));
    for (CEventLines* events : {&g_Events, &child->Events()})
    {
        int type = 0;
        for (const std::string& line : events->Lines())
        {
            if (line.rfind("recv ", 0) == 0)
            {
                EXPECT_EQ(line.substr(14), Format("%d ok", type)) << line;
                ++type;
            }
        }
        EXPECT_EQ(type, 16);
    }

    // Killing the host: player-left for it, then host-migrated naming this player, within the heartbeat.
    const auto killed = std::chrono::steady_clock::now();
    child->Kill(SIGKILL);
    ASSERT_TRUE(g_Events.WaitFor(Has("migrated "), kEventLimit));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, TestNetwork().silence + TestNetwork().heartbeat + kSchedulingSlack);
    const std::vector<std::string> lines = g_Events.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], Format("left %08x %u", hostId, DPNDESTROYPLAYERREASON_CONNECTIONLOST));
    EXPECT_EQ(lines.back(), Format("migrated %08x", local));
    EXPECT_TRUE(m_Manager.IsHost());
}

TEST_F(DPlayManagerTwoProcesses, JoinerKilledOrSilentLeavesTheHost)
{
    for (int signal : {SIGKILL, SIGSTOP})
    {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        m_Manager.InitDirectPlayObj(RecordEvent);
        g_Events.Clear();
        g_Events.m_nSide = 0;
        const std::vector<uint8_t> data = {0x71};
        ASSERT_EQ(m_Manager.HostSession(DPLAY_APPLICATION_GUID, u"Evening game", u"Hosta", 2, data.data(), 1,
                                        kGameInfo.data(), static_cast<DWORD>(kGameInfo.size()), 0, true),
                  S_OK);
        auto child = Start("join", static_cast<uint16_t>(m_Manager.GetHostPort()));
        ASSERT_TRUE(child->Events().WaitFor(Has("joined 00000000"), kStartLimit));
        ASSERT_TRUE(g_Events.WaitFor(Has("create ", 2), kEventLimit));
        const DPNID joiner = CreatedWithFlags(g_Events.Lines(), 0);
        EXPECT_TRUE(g_Events.WaitFor(Has(Format("create %08x 0 Joe", joiner)), 100ms));
        ASSERT_TRUE(g_Events.WaitFor(Has("recv ", 16), kEventLimit)); // the joiner has spoken
        const auto gone = std::chrono::steady_clock::now();
        child->Kill(signal);
        ASSERT_TRUE(g_Events.WaitFor(Has("left "), kEventLimit));
        EXPECT_LT(std::chrono::steady_clock::now() - gone, TestNetwork().silence + TestNetwork().heartbeat + kSchedulingSlack);
        EXPECT_EQ(g_Events.Lines().back(), Format("left %08x %u", joiner, DPNDESTROYPLAYERREASON_CONNECTIONLOST));
        EXPECT_FALSE(Has("migrated ")(g_Events.Lines()));
        child->Kill(SIGKILL);
    }
}

TEST_F(DPlayManagerTwoProcesses, PeerWithAnotherVersionTextIsRefused)
{
    const std::vector<uint8_t> data = {0x71};
    ASSERT_EQ(m_Manager.HostSession(DPLAY_APPLICATION_GUID, u"Evening game", u"Hosta", 2, data.data(), 1,
                                    kGameInfo.data(), static_cast<DWORD>(kGameInfo.size()), 0, true),
              S_OK);
    auto child = Start("join", static_cast<uint16_t>(m_Manager.GetHostPort()), "1.1 test", 1500);
    ASSERT_TRUE(child->Events().WaitFor(Has("joined "), kStartLimit));
    EXPECT_TRUE(child->Events().WaitFor(Has("connect 80004005 0"), 100ms));
    EXPECT_FALSE(Has("joined 00000000")(child->Events().Lines()));
    EXPECT_EQ(Count(g_Events.Lines(), "create "), 1u); // the host alone
    EXPECT_EQ(child->Wait(kStartLimit), 0); // the refused child stops by itself
    EXPECT_TRUE(Has("done")(child->Events().Lines()));
}

// The main thread may hold the shell lock while it closes the network (a mode's release does); the I/O
// thread, waiting for that lock to hand a message to the mode, must then give up instead of making the
// close wait for it forever.
TEST(DPlayManagerShellLock, ClosingWhileHoldingTheShellLockDoesNotWaitForTheNetworkThread)
{
    CDPlayManager::SetTestSettings(TestNetwork());
    auto host = std::make_unique<CDPlayManager>();
    CDPlayManager joiner;
    for (CDPlayManager* manager : {host.get(), &joiner})
    {
        manager->SetVersionText(u"1.0 test");
        ASSERT_EQ(manager->InitDirectPlay(manager == host.get() ? GAME_DirectPlayCallback : RecordEvent), S_OK);
    }
    ASSERT_EQ(host->HostSession(DPLAY_APPLICATION_GUID, u"Evening game", u"Hosta", 2, nullptr, 0, nullptr, 0, 0, true),
              S_OK);
    ASSERT_EQ(joiner.JoinSession(DPLAY_APPLICATION_GUID, {"127.0.0.1", host->GetHostPort(), true}, u"Joe", 10000,
                                 nullptr, 0),
              S_OK);
    GAME_LockShell();
    const std::vector<uint8_t> bytes = Payload(8, 1);
    const DPN_BUFFER_DESC desc{static_cast<DWORD>(bytes.size()), bytes.data()};
    ASSERT_EQ(joiner.SendDirectPlayMessageToAllPlayers(&desc, nullptr, false), S_OK);
    std::this_thread::sleep_for(200ms); // the host's network thread now waits for the shell lock
    std::promise<void> closed;
    std::thread closer(
        [&]
        {
            host.reset();
            closed.set_value();
        });
    const bool inTime = closed.get_future().wait_for(kEventLimit) == std::future_status::ready;
    GAME_UnlockShell(); // lets a stuck close finish, so that the test can report it
    closer.join();
    EXPECT_TRUE(inTime);
    joiner.Shutdown();
    CDPlayManager::ClearTestSettings();
}
