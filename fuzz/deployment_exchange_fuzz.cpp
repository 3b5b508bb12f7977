// Fuzz target: the messages a peer sends into the deployment's exchange (CDeploymentExchange::OnReceive),
// to the host (army 0, place 0) or the client (army 2, place 1) of a two-player network battle, and the
// lobby's check of a peer's generals. Input: byte 0 chooses the role (bit 0: host); then messages, each a
// sender byte (bit 0 set: a stranger), a 16-bit little-endian length and that many bytes (the whole
// message, type byte first). The exchange's frame runs after every message, 5000 ms apart, after the own
// commit. Promises: a description the exchange keeps brings an army set-up that the peer-army check
// accepts; a message 3 that parses gives generals that the generals check judges without fault, and a
// list it accepts holds at most 12 generals of the sender's id range.
#include "FuzzSupport.h"
#include "QuietPeerPort.h"

#include "army/ArmyFormation.h"
#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/DeploymentExchange.h"
#include "netplay/LobbyRules.h"
#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr uint32_t DEPLOY_FUZZ_HOST = 11;
constexpr uint32_t DEPLOY_FUZZ_CLIENT = 22;
constexpr uint32_t DEPLOY_FUZZ_STRANGER = 999;

void FillDeploySetUp(CBattleInfo& info)
{
    const auto placement = LOBBY_PlaceArmies({true, false, true, false}, 1);
    for (int a : {0, 2})
    {
        CArmyInfo& army = info.m_ArmyInfos[a];
        army.m_Player.m_nKind = 0;
        army.m_Player.m_nSlotIndex = a == 0 ? 0 : 1;
        for (int b = 0; b < 4; ++b)
            army.m_Player.SetRelation(b, placement[a].anRelations[b]);
    }
}

void CheckGenerals(const uint8_t* data, size_t size)
{
    CNetMessage message;
    std::string strCheck;
    if (!NETMSG_Parse(data, size, NETMODE_LOBBY, message, strCheck) || message.nType != NETMSG_GENERALS)
        return;
    const SLobbyUnitCosts costs{[](int32_t nType) { return 40 + nType * 10; }, [](int32_t nType) { return nType + 1; }};
    for (int32_t nSlot = -1; nSlot <= 2; ++nSlot)
    {
        if (!LOBBY_CheckPeerGenerals(*message.pGenerals, nSlot, 5000, costs, strCheck))
            continue;
        FUZZ_CHECK(LOBBY_IsSlot(nSlot) && message.pGenerals->GetCount() <= LOBBY_MAX_GENERALS);
        for (const CPerson* p : *message.pGenerals)
            FUZZ_CHECK(p->GetId() / LOBBY_ID_STEP == nSlot && p->GetUnitType() >= 0 && p->GetUnitType() <= 8);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const bool bHost = (data[0] & 1) != 0;
    const int32_t nSlot = bHost ? 0 : 1;
    CBattleInfo setUp;
    FillDeploySetUp(setUp);
    CFormationSet defaultSet;
    defaultSet.GetArmyFormations().Add(new CArmyFormation(1));
    CQuietPeerPort port(bHost ? DEPLOY_FUZZ_HOST : DEPLOY_FUZZ_CLIENT);
    CDeploymentExchange::SSettings settings;
    settings.nLocalSlot = nSlot;
    settings.nLocalArmy = bHost ? 0 : 2;
    settings.bHost = bHost;
    settings.others.push_back({bHost ? DEPLOY_FUZZ_CLIENT : DEPLOY_FUZZ_HOST, 1 - nSlot, bHost ? 2 : 0, !bHost});
    settings.pExpected = &setUp;
    settings.pDefaultSet = &defaultSet;
    CDeploymentExchange exchange(port, settings);
    CBattleInfo own;
    own.SetEqualTo(setUp);
    CFormationSet ownSet;
    uint32_t nNow = 1000;
    exchange.Commit(own, ownSet, nNow, 1234);

    const uint32_t nOther = bHost ? DEPLOY_FUZZ_CLIENT : DEPLOY_FUZZ_HOST;
    size_t nAt = 1;
    while (nAt + 3 <= size)
    {
        const uint32_t nSender = (data[nAt] & 1) != 0 ? DEPLOY_FUZZ_STRANGER : nOther;
        const size_t nLength = static_cast<size_t>(data[nAt + 1]) | (static_cast<size_t>(data[nAt + 2]) << 8);
        nAt += 3;
        const size_t nTake = nLength < size - nAt ? nLength : size - nAt;
        exchange.OnReceive(nSender, data + nAt, nTake);
        if (nTake > 0)
            CheckGenerals(data + nAt, nTake);
        nAt += nTake;
        exchange.Tick(nNow += 5000);
    }
    if (const CBattleInfo* pReceived = exchange.GetReceivedDescription(1 - nSlot))
    {
        const int32_t nArmy = bHost ? 2 : 0;
        const CArmyInfo& army = pReceived->m_ArmyInfos[nArmy];
        FUZZ_CHECK(army.m_eCivilization >= 1 && army.m_eCivilization <= 8);
        FUZZ_CHECK(army.m_nNationColor >= 0 && army.m_nNationColor <= 18);
        FUZZ_CHECK(army.m_Player.m_nSlotIndex == 1 - nSlot);
        for (int d = 0; d < CArmyInfo::GENERAL_COUNT; ++d)
            FUZZ_CHECK(army.GetGeneralID(d) == -1 || army.m_Persons.FindById(army.GetGeneralID(d)) != nullptr);
    }
    if (exchange.IsReady())
    {
        std::vector<std::pair<int32_t, const CFormationSet*>> sets;
        FUZZ_CHECK(exchange.Finish(own, sets));
        for (CArmyInfo& army : own.m_ArmyInfos)
            army.ClearPersons();
    }
    return 0;
}
