// The seeds of fuzz/deployment_exchange_fuzz.cpp and fuzz/lobby_exchange_fuzz.cpp are the writers'
// output: a host's formation set and description sent to the client (the client's exchange takes them),
// with a chat line and an acknowledgement; a lobby's generals message; the lobby's place messages, start
// and generals. This test rebuilds them and compares them with the
// committed files (VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them after a format change), then runs the target
// over the seeds and damaged copies of them.
#include "support/FuzzSeeds.h"

#include "base/IntList.h"

#define LLVMFuzzerTestOneInput DeploymentExchangeFuzzTarget
#include "../../fuzz/deployment_exchange_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#define LLVMFuzzerTestOneInput LobbyExchangeFuzzTarget
#include "../../fuzz/lobby_exchange_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
rt::Bytes Message(uint8_t nType, const rt::Bytes& record)
{
    rt::Bytes bytes(1 + record.size());
    bytes[0] = nType;
    std::copy(record.begin(), record.end(), bytes.begin() + 1);
    return bytes;
}

// The role byte, then each message from the other player: sender byte 0, 16-bit length, the bytes.
rt::Bytes ExchangeInput(bool bHost, const std::vector<rt::Bytes>& messages)
{
    rt::Bytes input{static_cast<uint8_t>(bHost ? 1 : 0)};
    for (const rt::Bytes& message : messages)
    {
        input.push_back(0);
        input.push_back(static_cast<uint8_t>(message.size() & 0xFF));
        input.push_back(static_cast<uint8_t>(message.size() >> 8));
        input.insert(input.end(), message.begin(), message.end());
    }
    return input;
}

std::vector<rt::FuzzSeed> DeploymentSeeds()
{
    // The host's army 0: two generals of place 0 in army formation 100 of its own set.
    CBattleInfo host;
    FillDeploySetUp(host);
    CArmyInfo& army = host.m_ArmyInfos[0];
    army.m_eCivilization = 2;
    army.m_nNationColor = 0;
    army.m_nArmyFormationID = 100;
    army.m_bShouldUseDefaultArmyFormList = false;
    for (int i = 0; i < 2; ++i)
    {
        auto* p = new CPerson(true);
        p->SetId(i);
        p->StoreUnitType(i + 1);
        p->StoreSoldierCount(30);
        army.m_Persons.AddTail(p);
        army.SetGeneralID(i, i);
    }
    host.m_nRandomSeed = 1765000000;
    CFormationSet set;
    set.GetArmyFormations().Add(new CArmyFormation(100));
    rt::Bytes setBytes;
    rt::Bytes infoBytes;
    EXPECT_TRUE(set.GetBytes(setBytes));
    EXPECT_TRUE(host.GetBytes(infoBytes));

    CPersonList generals;
    for (int i = 0; i < 2; ++i)
    {
        auto* p = new CPerson(true);
        p->SetId(50000 + i);
        p->StoreUnitType(2);
        p->StoreSoldierCount(40);
        generals.AddTail(p);
    }
    rt::Bytes generalBytes = rt::WriteToBytes(generals);
    generals.Clear(true);
    army.ClearPersons();

    rt::Bytes chat(103, 0);
    chat[0] = NETMSG_CHAT;
    chat[1] = 'h';
    chat[3] = 'i';
    return {{"client_takes_host_set_and_description.bin",
             ExchangeInput(false, {Message(NETMSG_FORMATION_SET, setBytes), Message(NETMSG_BATTLE_INFO, infoBytes), chat,
                                   {NETMSG_ACK, NETMSG_BATTLE_INFO}})},
            {"host_gets_generals.bin", ExchangeInput(true, {Message(NETMSG_GENERALS, generalBytes)})}};
}

std::vector<rt::FuzzSeed> LobbySeeds()
{
    CPersonList generals;
    for (int i = 0; i < 3; ++i)
    {
        auto* p = new CPerson(true);
        p->SetId(50000 + i);
        p->StoreUnitType(i);
        p->StoreSoldierCount(20);
        generals.AddTail(p);
    }
    const rt::Bytes generalBytes = rt::WriteToBytes(generals);
    generals.Clear(true);
    const rt::Bytes noEntries{1, 0, 0, 0, 0, 0, 0, 0};
    CIntList closedPlaces;
    closedPlaces.PushBack(1);
    const rt::Bytes closed = rt::WriteToBytes(closedPlaces);
    rt::Bytes chat(403, 0);
    chat[0] = NETMSG_CHAT;
    chat[1] = 'g';
    chat[3] = 'o';
    // Role byte 3: the host, its start made; 0: the client.
    rt::Bytes hostInput = ExchangeInput(true, {Message(NETMSG_GENERALS, generalBytes), chat, {NETMSG_ACK, NETMSG_GENERALS}});
    hostInput[0] = 3;
    return {{"host_started_gets_generals.bin", hostInput},
            {"client_gets_places_and_start.bin",
             ExchangeInput(false, {Message(NETMSG_HUMAN_ENTRIES, noEntries), Message(NETMSG_COMPUTER_ENTRIES, noEntries),
                                   Message(NETMSG_CLOSED_PLACES, closed), {NETMSG_START_GAME}})}};
}
} // namespace

TEST(LobbyFuzzSeeds, DeploymentSeedsAreTheWritersOutputAndHold)
{
    const auto seeds = DeploymentSeeds();
    rt::ExpectSeedsAreTheWritersOutput("deployment_exchange", seeds);
    std::mt19937 rng(125);
    for (const rt::FuzzSeed& seed : seeds)
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 40, {}, [](const rt::Bytes& b) {
            return DeploymentExchangeFuzzTarget(b.data(), b.size());
        });
}

TEST(LobbyFuzzSeeds, LobbySeedsAreTheWritersOutputAndHold)
{
    const auto seeds = LobbySeeds();
    rt::ExpectSeedsAreTheWritersOutput("lobby_exchange", seeds);
    std::mt19937 rng(139);
    for (const rt::FuzzSeed& seed : seeds)
        rt::ExpectTargetHoldsOnDamagedCopies(seed.bytes, rng, 40, {}, [](const rt::Bytes& b) {
            return LobbyExchangeFuzzTarget(b.data(), b.size());
        });
}
