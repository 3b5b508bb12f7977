// Two copies of the game meet on 127.0.0.1 and play the whole road of a network game from their command
// lines (NetworkRoad.h): the host's create-game screen and the joiner's search, the lobby, the deployment,
// a short battle in lockstep, the after-battle screen and back to the connect screen. And a copy killed in
// the lobby or during the deployment: the other reports it and goes on from a usable screen.
#include "NetworkRoad.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using road::CPeer;

// Each copy ends by itself after this much real time; the test kills one that outlives it by far. A
// passing road takes a few seconds; the limits only end a copy that hangs, and are wide because a
// sanitized copy on a machine loaded three times over its cores took 40 s to get through the road.
constexpr int CHILD_DEADLINE_MS = 120000;
constexpr auto WAIT_LIMIT = 150s;

std::string Deadline()
{
    return std::string(road::DEADLINE_VARIABLE) + "=" + std::to_string(CHILD_DEADLINE_MS);
}

// Every line of `text` that starts with `prefix` (or holds it: from there on), in order.
std::vector<std::string> LinesOf(const std::string& text, const std::string& prefix, bool bAnywhere = false)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find(prefix);
        if (at == 0 || (bAnywhere && at != std::string::npos))
            lines.push_back(line.substr(at));
    }
    return lines;
}

// The host started and waiting in its lobby: its port (0 when it printed none).
int StartHost(std::unique_ptr<CPeer>& host, const rt::TempFolder& folder, std::vector<std::string> env = {})
{
    env.push_back(Deadline());
    host = std::make_unique<CPeer>(folder.Path(), "host", env);
    if (!host->WaitFor("Hosting on port ", WAIT_LIMIT, "out.txt"))
        return 0;
    return std::atoi(host->Line("Hosting on port ", "out.txt").c_str() + 16);
}

std::unique_ptr<CPeer> StartJoiner(const rt::TempFolder& folder, int port, std::vector<std::string> env = {})
{
    env.push_back(Deadline());
    env.push_back(std::string(road::PORT_VARIABLE) + "=" + std::to_string(port));
    return std::make_unique<CPeer>(folder.Path(), "join", env);
}

std::string Report(const CPeer& peer)
{
    std::string err = peer.Errors();
    if (err.size() > 40000)
        err = "..." + err.substr(err.size() - 40000);
    std::string road = peer.Road();
    if (road.size() > 6000)
        road = road.substr(0, 6000) + "...";
    std::string log = peer.Log();
    if (log.size() > 4000)
        log = "..." + log.substr(log.size() - 4000);
    return "\n--- road of " + peer.Folder().string() + "\n" + road + "--- its standard error\n" + err +
           "--- its log\n" + log;
}

TEST(NetworkRoad, HostAndJoinerPlayFromTheirScreensThroughABattleBackToTheConnectScreen)
{
    rt::TempFolder hostFolder, joinFolder;
    std::unique_ptr<CPeer> host;
    const int port = StartHost(host, hostFolder);
    ASSERT_GT(port, 0) << Report(*host);
    std::unique_ptr<CPeer> join = StartJoiner(joinFolder, port);
    const int hostExit = host->Wait(WAIT_LIMIT);
    const int joinExit = join->Wait(WAIT_LIMIT);
    EXPECT_EQ(hostExit, 0) << Report(*host) << Report(*join);
    EXPECT_EQ(joinExit, 0) << Report(*host) << Report(*join);

    // Each went the whole road: lobby, deployment, battle, after-battle, connect.
    for (const CPeer* peer : {host.get(), join.get()})
    {
        const std::string road = peer->Road();
        std::vector<std::string> modes = LinesOf(road, "mode ");
        const std::vector<std::string> expected = {"mode 19", "mode 5", "mode 4", "mode 7", "mode 17"};
        ASSERT_GE(modes.size(), expected.size()) << Report(*host) << Report(*join);
        EXPECT_EQ(std::vector<std::string>(modes.end() - 5, modes.end()), expected) << Report(*host) << Report(*join);
        EXPECT_NE(road.find("lobby with two players"), std::string::npos) << road;
        EXPECT_NE(road.find("back at the connect screen"), std::string::npos) << road;
    }
    EXPECT_EQ(LinesOf(host->Road(), "mode ").front(), "mode 18") << "the host starts on the create-game screen";
    EXPECT_EQ(LinesOf(join->Road(), "mode ").front(), "mode 17") << "the joiner on the connect screen";

    // One battle: the same description (the armies' set-ups and the seeds, byte for byte), each copy
    // on its own army.
    const std::string hostDescription = host->Line("description "), joinDescription = join->Line("description ");
    ASSERT_FALSE(hostDescription.empty());
    EXPECT_EQ(hostDescription, joinDescription);
    const std::string hostSeeds = host->Line("seeds "), joinSeeds = join->Line("seeds ");
    EXPECT_EQ(hostSeeds.substr(0, hostSeeds.find(" local")), joinSeeds.substr(0, joinSeeds.find(" local")));
    EXPECT_NE(hostSeeds.substr(hostSeeds.find(" local")), joinSeeds.substr(joinSeeds.find(" local")));
    // The client took the host's seed.
    const std::vector<std::string> created = LinesOf(host->Log(), "Host: created RSTREAM1 seed ", true);
    const std::vector<std::string> received = LinesOf(join->Log(), "Client: RSTREAM1 seed received ", true);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(created[0].substr(created[0].rfind(' ')), received[0].substr(received[0].rfind(' ')));
    // The same state at every turn boundary both reached.
    const std::vector<std::string> hostTurns = LinesOf(host->Road(), "turn frame ");
    const std::vector<std::string> joinTurns = LinesOf(join->Road(), "turn frame ");
    ASSERT_FALSE(hostTurns.empty());
    const size_t common = std::min(hostTurns.size(), joinTurns.size());
    EXPECT_GE(common, 2u);
    EXPECT_EQ(std::vector<std::string>(hostTurns.begin(), hostTurns.begin() + static_cast<long>(common)),
              std::vector<std::string>(joinTurns.begin(), joinTurns.begin() + static_cast<long>(common)));
}
// The joiner killed in the lobby: the host notes that he left and goes on accepting players.
TEST(NetworkRoad, AJoinerKilledInTheLobbyLeavesTheHostsLobbyOpenForAnother)
{
    rt::TempFolder hostFolder, joinFolder;
    std::unique_ptr<CPeer> host;
    const int port = StartHost(host, hostFolder);
    ASSERT_GT(port, 0) << Report(*host);
    std::unique_ptr<CPeer> join = StartJoiner(joinFolder, port, {std::string(road::HOLD_VARIABLE) + "=19"});
    ASSERT_TRUE(host->WaitFor("lobby with two players", WAIT_LIMIT)) << Report(*host) << Report(*join);
    join->Kill();
    EXPECT_EQ(host->Wait(WAIT_LIMIT), 0) << Report(*host);
    EXPECT_EQ(host->Line("the other player left"),
              "the other player left; slot 0, host 1, accepting players 1, start shown 1");
    EXPECT_NE(host->Line("chat ").find("B has left"), std::string::npos) << Report(*host);
}

// The host killed in the lobby: the joiner's session makes him the host; his lobby shows the start
// button and says so.
TEST(NetworkRoad, AHostKilledInTheLobbyLeavesTheJoinerHostingHisLobby)
{
    rt::TempFolder hostFolder, joinFolder;
    std::unique_ptr<CPeer> host;
    const int port = StartHost(host, hostFolder, {std::string(road::HOLD_VARIABLE) + "=19"});
    ASSERT_GT(port, 0) << Report(*host);
    std::unique_ptr<CPeer> join = StartJoiner(joinFolder, port);
    ASSERT_TRUE(join->WaitFor("lobby with two players", WAIT_LIMIT)) << Report(*host) << Report(*join);
    host->Kill();
    EXPECT_EQ(join->Wait(WAIT_LIMIT), 0) << Report(*join);
    EXPECT_EQ(join->Line("the other player left"), "the other player left; slot 1, host 1, accepting players 1, start shown 1")
        << Report(*join);
}

// The host killed during the deployment, while the joiner waits for his description: the joiner's game
// is called off with its notice, and the main menu works once the notice is closed.
TEST(NetworkRoad, AHostKilledDuringTheDeploymentCallsTheGameOffForTheJoiner)
{
    rt::TempFolder hostFolder, joinFolder;
    std::unique_ptr<CPeer> host;
    const int port = StartHost(host, hostFolder, {std::string(road::HOLD_VARIABLE) + "=5"});
    ASSERT_GT(port, 0) << Report(*host);
    std::unique_ptr<CPeer> join = StartJoiner(joinFolder, port);
    ASSERT_TRUE(join->WaitFor("deployed", WAIT_LIMIT)) << Report(*host) << Report(*join);
    ASSERT_TRUE(host->WaitFor("mode 5", WAIT_LIMIT)) << Report(*host);
    host->Kill();
    EXPECT_EQ(join->Wait(WAIT_LIMIT), 0) << Report(*join);
    const std::vector<std::string> modes = LinesOf(join->Road(), "mode ");
    ASSERT_GE(modes.size(), 2u) << Report(*join);
    EXPECT_EQ(modes[modes.size() - 2], "mode 5") << Report(*join);
    EXPECT_EQ(modes.back(), "mode 14") << Report(*join);
    EXPECT_FALSE(LinesOf(join->Road(), "in mode 14", true).empty()) << "the notice" << Report(*join);
    EXPECT_FALSE(join->Line("at the main menu").empty()) << Report(*join);
    EXPECT_NE(join->Log().find("a player left the network battle"), std::string::npos);
}
} // namespace

// The copy's part: run in a process of its own by CPeer.
TEST(NetworkRoadChild, DISABLED_Peer)
{
    if (!std::getenv(road::ROLE_VARIABLE))
        GTEST_SKIP() << "run by the network road's tests";
    EXPECT_EQ(road::RunChild(), 0);
}
