// Fuzz target: one received network-play message, its type taken from its first byte as the receiver
// takes it, parsed for each receiving mode (lobby, tactical, battle) by GAME_ParseNetMessageChecked. A
// message that fails names its check and leaves the value untouched; one that parses keeps every bound
// of the catalogue (sizes, counts, ranges, chat text), and its records write back to exactly the bytes
// received (the frame record, the entry lists, the closed places).
#include "FuzzSupport.h"

#include "battle/BattleInfo.h"
#include "battle/FormationSet.h"
#include "netplay/MultiBttlFrameData.h"
#include "people/PersonList.h"
#include "shell/LobbyMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
fuzz::Bytes Payload(const uint8_t* data, size_t size)
{
    return fuzz::Bytes(data + 1, data + size);
}

void CheckParsed(const uint8_t* data, size_t size, uint32_t nMode, CGameNetMessage& message)
{
    const SNetMessageKind& kind = NETMSG_GetKind(data[0]);
    FUZZ_CHECK(message.nType == data[0] && data[0] < NETMSG_TYPE_COUNT && data[0] != NETMSG_UNUSED);
    FUZZ_CHECK(size >= kind.nMinSize && size <= kind.nMaxSize && (kind.nReceivers & nMode) != 0);
    switch (message.nType)
    {
    case NETMSG_COMPUTER_ENTRIES:
    case NETMSG_HUMAN_ENTRIES:
        FUZZ_CHECK(message.pEntries && message.pEntries->GetCount() <= CMultiPlayerInfoList::MAX_ENTRIES);
        for (const CMultiPlayerInfo* p : *message.pEntries)
            FUZZ_CHECK(p->m_nSlot >= -1 && p->m_nSlot <= 1 && p->m_nColor >= -1 && p->m_nColor <= 17);
        FUZZ_CHECK(fuzz::WriteRecord(*message.pEntries) == Payload(data, size));
        break;
    case NETMSG_CLOSED_PLACES:
        FUZZ_CHECK(message.closedPlaces.GetCount() <= NETMSG_MAX_CLOSED_PLACES);
        for (int32_t n : message.closedPlaces)
            FUZZ_CHECK(n == 0 || n == 1);
        FUZZ_CHECK(fuzz::WriteRecord(message.closedPlaces) == Payload(data, size));
        break;
    case NETMSG_GENERALS:
        FUZZ_CHECK(message.pGenerals && message.pGenerals->GetCount() <= NETMSG_MAX_GENERALS);
        break;
    case NETMSG_BATTLE_INFO:
        FUZZ_CHECK(message.pBattleInfo != nullptr);
        break;
    case NETMSG_FORMATION_SET:
    {
        FUZZ_CHECK(message.pFormations != nullptr);
        std::string strCheck;
        FUZZ_CHECK(NETMSG_CheckFormationBaseIds(*message.pFormations, strCheck));
        // A peer's names are cut to 127 characters, never refused for their length.
        for (const CArmyFormation* p : message.pFormations->GetArmyFormations())
            FUZZ_CHECK(std::strlen(p->GetName()) < static_cast<size_t>(FORMATION_NAME_SIZE));
        break;
    }
    case NETMSG_FRAME:
        FUZZ_CHECK(message.pFrame && message.pFrame->m_Orders.GetCount() <= CMultiBttlFrameData::MAX_ORDER_ENTRIES);
        FUZZ_CHECK(fuzz::WriteRecord(*message.pFrame) == Payload(data, size));
        break;
    case NETMSG_FRAME_REQUEST:
        FUZZ_CHECK(size == 5 && message.nValue >= 0);
        break;
    case NETMSG_ACK:
        FUZZ_CHECK(size == 2 && NETMSG_GetKind(static_cast<uint8_t>(message.nValue)).bAcknowledged);
        break;
    case NETMSG_OPTIONS_DIALOG:
        FUZZ_CHECK(size == 2 && (message.nValue == 0 || message.nValue == 1));
        break;
    case NETMSG_CHAT:
        FUZZ_CHECK(size % 2 == 1 && size <= 1 + 2 * NETMSG_GetChatUnits(nMode));
        FUZZ_CHECK(message.strChat.size() < NETMSG_GetChatUnits(nMode));
        for (char16_t c : message.strChat)
            FUZZ_CHECK(c >= 0x20 && (c < 0x7F || c > 0x9F));
        break;
    default:
        FUZZ_CHECK(size == 1);
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    for (uint32_t nMode : {NETMODE_LOBBY, NETMODE_TACTICAL, NETMODE_BATTLE})
    {
        CGameNetMessage message;
        message.nValue = 77;
        std::string strCheck;
        if (!GAME_ParseNetMessageChecked(data, size, nMode, message, strCheck))
        {
            FUZZ_CHECK(!strCheck.empty());
            FUZZ_CHECK(message.nValue == 77 && message.nType == NETMSG_UNUSED && !message.pEntries && !message.pFrame);
            continue;
        }
        CheckParsed(data, size, nMode, message);
    }
    return 0;
}
