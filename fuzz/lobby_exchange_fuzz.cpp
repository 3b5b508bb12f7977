// Fuzz target: the messages a peer sends into the lobby's exchange (CLobbyExchange::OnReceive), to the
// host (place 0) or the client (place 1) of a two-player game. Input: byte 0 chooses the role (bit 0:
// host) and whether the start is under way (bit 1, the host's start made before the messages); then
// messages, each a sender byte (bit 0 set: a stranger), a 16-bit little-endian length and that many bytes
// (the whole message, type byte first). The exchange's frame runs after every message, 5000 ms apart.
// Promises: the generals kept for the other place pass the generals check of that place (at most 12, of
// the place's ids); a stranger's messages keep nothing; the place messages handed to the mode are of
// types 0, 1 and 2 only.
#include "FuzzSupport.h"
#include "QuietPeerPort.h"

#include "netplay/LobbyExchange.h"
#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t LOBBY_FUZZ_HOST = 11;
constexpr uint32_t LOBBY_FUZZ_CLIENT = 22;
constexpr uint32_t LOBBY_FUZZ_STRANGER = 999;

CLobbyExchange::SSettings LobbyFuzzSettings(bool bHost)
{
    return {bHost, 5000, {[](int32_t nType) { return 40 + nType * 10; }, [](int32_t nType) { return nType + 1; }}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const bool bHost = (data[0] & 1) != 0;
    const int32_t nSlot = bHost ? 0 : 1;
    const uint32_t nOther = bHost ? LOBBY_FUZZ_CLIENT : LOBBY_FUZZ_HOST;
    CQuietPeerPort port(bHost ? LOBBY_FUZZ_HOST : LOBBY_FUZZ_CLIENT);
    CLobbyExchange exchange(port, LobbyFuzzSettings(bHost));
    exchange.SetLocalSlot(nSlot);
    exchange.SetOtherHuman(nOther, 1 - nSlot);
    CPersonList local;
    auto* pGeneral = new CPerson(true);
    pGeneral->SetId(nSlot * LOBBY_ID_STEP);
    pGeneral->StoreUnitType(1);
    pGeneral->StoreSoldierCount(10);
    local.AddTail(pGeneral);
    const std::vector<int32_t> sides{0, 1};
    uint32_t nNow = 1000;
    if ((data[0] & 2) != 0)
        exchange.Start(sides, local, nNow);

    size_t nAt = 1;
    while (nAt + 3 <= size)
    {
        const uint32_t nSender = (data[nAt] & 1) != 0 ? LOBBY_FUZZ_STRANGER : nOther;
        const size_t nLength = static_cast<size_t>(data[nAt + 1]) | (static_cast<size_t>(data[nAt + 2]) << 8);
        nAt += 3;
        const size_t nTake = nLength < size - nAt ? nLength : size - nAt;
        exchange.OnReceive(nSender, data + nAt, nTake);
        nAt += nTake;
        exchange.Tick(nNow += 5000, local, sides);
        for (const SHeldMessage& held : exchange.TakePlaceMessages())
        {
            FUZZ_CHECK(!held.bytes.empty() && held.bytes[0] <= NETMSG_CLOSED_PLACES);
            FUZZ_CHECK(held.nSender == nOther);
        }
        for (const SLobbyChatLine& line : exchange.TakeChatLines())
            FUZZ_CHECK(line.nSender == nOther && line.strText.size() < NETMSG_GetChatUnits(NETMODE_LOBBY));
    }
    FUZZ_CHECK(exchange.GetGenerals(nSlot) == nullptr);
    if (const CPersonList* pGenerals = exchange.GetGenerals(1 - nSlot))
    {
        std::string strCheck;
        FUZZ_CHECK(LOBBY_CheckPeerGenerals(*pGenerals, 1 - nSlot, 5000, LobbyFuzzSettings(bHost).costs, strCheck));
    }
    local.Clear(true);
    return 0;
}
